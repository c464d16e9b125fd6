#include "cards/card_support.h"

#include "data/global_other.h"
#include "data/global_strings.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

// Lines cleared when a section is missing: every behaviour reads at most the first lines of its sections.
constexpr int CLEARED_LINES = 16;

}  // namespace

int load_card_prompt(const char* file, const char* section)
{
    if (duel_in_simulation()) return 0;
    const int count = load_text(file, section);
    if (count < 0)
        for (int line = 0; line < CLEARED_LINES; ++line) g_text_lines[line][0] = '\0';
    return count;
}

int coin_flip(int player, const char* caption, int force)
{
    const int result = internal_rand(2);
    if (!duel_in_simulation() && (force != 0 || g_duel_interface_options.show_coin_flips != 0))
        duel_screen()->show_coin_flip(player, caption != nullptr ? caption : "", result);
    return result;
}

void card_play_sound(int number)
{
    if (!duel_in_simulation()) duel_screen()->play_sound_effect(number);
}
