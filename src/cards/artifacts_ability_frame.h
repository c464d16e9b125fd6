// The small pieces the artifacts are written with: whether an artifact may use its ability now and whether it
// is switched off, who decides a choice (a person, or the computer's search with its recorded line), the
// dialog texts built from several prompt lines, and the paid generic cost of an activated ability.
#pragma once

#include <cstdio>
#include <initializer_list>

#include "cards/card_frame.h"
#include "cards/card_support.h"
#include "cards/creatures_ability_frame.h"
#include "data/global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

// The row the instance uses now is a creature (an artifact creature, or an artifact an effect animated).
// The instance word that copies keep their identity in. The engine zeroes it when the instance is made and only
// copies (and the land-type aura) write it, so an artifact that copies nothing uses it as a second scratch word.
inline int32_t& artifact_second_word(CardInstance& instance)
{
    return instance.copy_identity;
}

inline bool artifact_is_creature_now(const CardInstance& self)
{
    return (card_instance_type(self) & CARD_TYPE_CREATURE) != 0;
}

// Untapped, and not a creature that is still summoning sick: a tap ability may be used.
inline bool artifact_usable(const CardInstance& self)
{
    return !(self.state & STATE_TAPPED) && !((self.state & CREATURE_SICK) && artifact_is_creature_now(self));
}

// A tapped artifact that is no creature does nothing: its lasting and triggered abilities wait until it untaps.
inline bool artifact_switched_off(const CardInstance& self)
{
    return (self.state & STATE_TAPPED) && !artifact_is_creature_now(self);
}

// A person answers the player's questions now: the human's side, outside the computer's simulation and
// outside a duel the computer plays for both sides. Everyone else is the computer, choosing by its search.
inline bool person_decides(int player)
{
    return player == g_active_player && !duel_in_simulation() && g_duel_network_state == 0;
}

// The computer's choice of a dialog or number: in the simulation the drawn value is recorded in the trial's
// line and answered; in real play the kept line's value is replayed. fallback answers when no line is kept or
// the line holds no choice here (a recorded line that no longer fits).
inline int artifact_ai_choice(int drawn, int fallback)
{
    int values[2] = {drawn, fallback};
    ComputerQuestion q;
    q.kind = COMPUTER_AMOUNT;
    q.search_pick = [](void* context, int) { return static_cast<const int*>(context)[0]; };
    q.best = [](void* context, int) { return static_cast<const int*>(context)[1]; };
    q.context = values;
    return computer_choice(q);
}

// The dialog text of prompt lines of the section last loaded: the first line after lead, each further line
// after "\n " (the dialogs' option layout " %s\n %s ..."). Empty in the simulation.
inline void prompt_lines_text(char* out, size_t size, const char* lead, std::initializer_list<int> lines)
{
    if (size == 0) return;
    out[0] = '\0';
    if (duel_in_simulation()) return;
    size_t used = 0;
    bool first = true;
    for (int line : lines) {
        if (used + 1 >= size) break;
        const int written = std::snprintf(out + used, size - used, "%s%.299s", first ? lead : "\n ",
                                          line >= 0 && line < TEXT_LINE_TABLE_LINES ? g_text_lines[line] : "");
        if (written < 0) break;
        used += static_cast<size_t>(written);
        if (used >= size) used = size - 1;
        first = false;
    }
}

// Room for the dialogs of up to nine prompt lines.
constexpr size_t ARTIFACT_DIALOG_BYTES = 9 * (TEXT_LINE_BYTES + 4);

// Asks the player a question of the dialog text; the default answers in the simulation, where nothing is shown.
inline int artifact_dialog(int deciding_player, int player, int card, const char* text, int default_option,
                           int target_player = -1, int target_card = -1)
{
    if (duel_in_simulation()) return default_option;
    return duel_screen()->do_dialog(deciding_player, player, card, target_player, target_card, text, default_option);
}

// Charges a generic cost of an activated ability: 1 when it was paid, 0 when it could not be or was refused
// (g_spell_fizzled 1 then).
inline int artifact_pay_generic(int player, int amount)
{
    if (amount <= 0) return 1;
    if (!has_mana(player, COLOR_ANY, amount)) {
        g_spell_fizzled = 1;
        return 0;
    }
    charge_mana(player, COLOR_COLORLESS, amount);
    return g_spell_fizzled == 1 ? 0 : 1;
}

// The player's lands in play (all types).
inline int artifact_lands_in_play(int player)
{
    return lands_of_type(player, 7);
}
