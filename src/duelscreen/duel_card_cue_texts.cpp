/*
 * Finds the short text that explains the mark under the mouse on a card window. The counter texts
 * are loaded once into a table and serve as formats for the counts. A query turns the client point
 * into a point on the upright card, then tries the marks in a fixed order, and the first one that
 * applies gives the text. The card's facts come from the displayed state, not from the live
 * records. load_card_cue_counter_texts has to run before the counter texts can say anything.
 */
#include "duelscreen/duel_card_cue_texts.h"

#include <cstdio>
#include <cstring>

#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_small_card.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

char g_card_cue_counter_texts[CARD_CUE_COUNTER_TEXTS][CARD_CUE_TEXT_BYTES];

namespace {

// The position is the index used elsewhere: special_counter_text_index answers with 0 to 18, and
// the last five entries are standard kinds 1 to 5. Reordering the list means changing both.
const char* const kCounterSections[CARD_CUE_COUNTER_TEXTS] = {
    "CUECARD_COUNTERS_card_176", "CUECARD_COUNTERS_card_476", "CUECARD_COUNTERS_card_385",
    "CUECARD_COUNTERS_card_200", "CUECARD_COUNTERS_card_172", "CUECARD_COUNTERS_card_071",
    "CUECARD_COUNTERS_card_523", "CUECARD_COUNTERS_card_120", "CUECARD_COUNTERS_card_520",
    "CUECARD_COUNTERS_card_319", "CUECARD_COUNTERS_card_301", "CUECARD_COUNTERS_card_454",
    "CUECARD_COUNTERS_card_401", "CUECARD_COUNTERS_card_544", "CUECARD_COUNTERS_card_409",
    "CUECARD_COUNTERS_card_437", "CUECARD_COUNTERS_card_374", "CUECARD_COUNTERS_card_041",
    "CUECARD_COUNTERS_card_277", "CUECARD_COUNTERS_card_452", "CUECARD_COUNTERS_card_104",
    "CUECARD_COUNTERS_card_529", "CUECARD_COUNTERS_card_027", "CUECARD_COUNTERS_card_381",
};
constexpr int kFirstStandardText = 19;

// Which of the first 19 texts names a card's own counters.
int special_counter_text_index(int card_id)
{
    // Several cards share a text; 580, 584, 662, 765 and 852 all use entry 1. A card not listed
    // gets -1, which leaves the caller's buffer empty.
    static const struct {
        int card_id;
        int text;
    } kTexts[] = {{471, 0},  {580, 1},  {584, 1},  {662, 1},  {765, 1},  {852, 1},  {484, 2},  {38, 3},
                  {52, 4},   {123, 4},  {128, 4},  {246, 4},  {288, 4},  {94, 5},   {851, 6},  {146, 7},
                  {736, 8},  {215, 9},  {220, 10}, {871, 11}, {538, 12}, {534, 13}, {248, 14}, {405, 15},
                  {482, 16}, {207, 17}, {435, 18}};
    for (const auto& entry : kTexts)
        if (entry.card_id == card_id) return entry.text;
    return -1;
}

// The format is a line read from the strings file, and the count is the one value it is given.
void write_count(char* buffer, const char* format, int count)
{
    checked_sprintf(buffer, CARD_CUE_TEXT_BYTES, format, count);
}

// The right and bottom edges are outside, as is usual for a RECT, so an empty rectangle contains
// no point.
bool inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The hit test proper: the text for an upright card's client point (x, y); false when there is none.
bool hit_test(int player, int card, const RECT& client, int x, int y, char* text)
{
    const int W = client.right - client.left, H = client.bottom - client.top;
    // The order below decides where marks overlap: icons, damage and counters come before the
    // title band, and the texts about the card as a whole come last.
    text[0] = '\0';
    RECT r;
    get_will_untap_overlay_rect(&r, &client);
    // Both low bits must be set; one alone does not bring up the text.
    if ((get_displayed_card_untap_status(player, card) & 0x3) == 0x3 && inside(r, x, y)) {
        checked_sprintf(text, CARD_CUE_TEXT_BYTES, "%s", g_ui_cue_will_untap);
        return true;
    }
    const uint32_t abilities = get_displayed_card_regen_status(player, card);
    if (abilities != 0)
        for (int k = 0; k < SMALL_CARD_ABILITY_COUNT; ++k) {
            // The bit table and the word table run in parallel, so entry k of one belongs to entry
            // k of the other. The full ability set goes in too, since the rectangle is worked out
            // from it.
            get_ability_icon_rect(&r, g_small_card_ability_bits[k], &client, abilities);
            if (!inside(r, x, y)) continue;
            checked_sprintf(text, CARD_CUE_TEXT_BYTES, "%s", g_ui_ability_words[k]);
            return true;
        }
    const int damage = get_displayed_card_damage_on_card(player, card);
    get_damage_overlay_rect(&r, &client);
    if (damage > 0 && inside(r, x, y)) {
        write_count(text, g_ui_cue_damage_amount, damage);
        return true;
    }
    const int own = get_displayed_card_special_counter_count(player, card);
    get_special_counter_icons_rect(&r, &client, own);
    // A count of 255 is treated like no counters.
    if (own > 0 && own != 255 && inside(r, x, y)) {
        format_special_counter_cuecard_text(text, get_displayed_card_id(player, card), own);
        return true;
    }
    int c[5] = {0, 0, 0, 0, 0};
    get_displayed_card_standard_counters(player, card, &c[0], &c[1], &c[2], &c[3], &c[4]);
    // The band as a share of the height: on a card 140 high the limits are 49 and 86, so y from 50
    // to 85 counts.
    if ((c[0] > 0 || c[1] > 0 || c[2] > 0) && y > H * 35 / 100 && y < H * 62 / 100) {
        // The thirds as the counters are drawn: kind 3 on the left, kind 1 on the right.
        const int third = W / 3;
        if (x < third)
            format_standard_counter_cuecard_text(text, 1, c[2]);
        else if (x < 2 * third)
            format_standard_counter_cuecard_text(text, 2, c[1]);
        else
            format_standard_counter_cuecard_text(text, 3, c[0]);
        return true;
    }
    // On a card 140 high this covers y from 75 to 123. It overlaps the band above, which wins
    // there when the card has any of the first three kinds.
    if ((c[3] > 0 || c[4] > 0) && y > H * 53 / 100 && y < H * 89 / 100) {
        if (x < W / 2)
            format_standard_counter_cuecard_text(text, 4, c[3]);
        else
            format_standard_counter_cuecard_text(text, 5, c[4]);
        return true;
    }
    // The result is compared with the card's player, so it is used as a player number and not as
    // yes or no. Only the top 12 percent of the card answers.
    if (y < H * 12 / 100 && is_displayed_card_owned_by_opponent(player, card) != player) {
        checked_sprintf(text, CARD_CUE_TEXT_BYTES, "%s", g_ui_cue_not_controlled_by_owner);
        return true;
    }
    // From here on the texts describe the whole card, and a point on its outer border gets none of
    // them.
    const bool inner = x > W / 20 && x < W * 95 / 100 && y > H * 15 / 100 && y < H * 95 / 100;
    if (!inner) return false;
    const bool targeted = is_displayed_card_targetted(player, card) != 0;
    // An answer of 0 is what leads to the cannot-target texts.
    const bool untargetable = is_displayed_card_untargetable(player, card) == 0;
    if (targeted || untargetable) {
        const char* line = targeted && untargetable ? g_ui_cue_target_again
                           : targeted               ? g_ui_cue_is_target
                                                    : g_ui_cue_cannot_target;
        checked_sprintf(text, CARD_CUE_TEXT_BYTES, "%s", line);
        return true;
    }
    if (get_displayed_card_kill_code(player, card) == 2) {
        checked_sprintf(text, CARD_CUE_TEXT_BYTES, "%s", g_ui_cue_dying);
        return true;
    }
    const int ui = get_displayed_card_ui_flags(player, card);
    const bool creature = (get_displayed_card_type(player, card) & 0x2) != 0;
    // The flag counts for creatures only; on other cards it is passed over.
    const bool sick = creature && (ui & 0x1);
    const bool phased = (ui & 0x20) != 0;
    if (sick && phased) {
        checked_sprintf(text, CARD_CUE_TEXT_BYTES, "%s, %s", g_ui_cue_summoning_sickness, g_ui_cue_phased);
        return true;
    }
    if (sick || phased) {
        checked_sprintf(text, CARD_CUE_TEXT_BYTES, "%s", sick ? g_ui_cue_summoning_sickness : g_ui_cue_phased);
        return true;
    }
    return false;
}

}  // namespace

void load_card_cue_counter_texts()
{
    for (int i = 0; i < CARD_CUE_COUNTER_TEXTS; ++i) {
        const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), kCounterSections[i]);
        copy_loaded_text_line(g_card_cue_counter_texts[i], CARD_CUE_TEXT_BYTES, lines, 0);
    }
}

void format_special_counter_cuecard_text(char* buffer, int card_id, int count)
{
    if (buffer == nullptr) return;
    buffer[0] = '\0';
    const int index = special_counter_text_index(card_id);
    if (index >= 0) write_count(buffer, g_card_cue_counter_texts[index], count);
}

void format_standard_counter_cuecard_text(char* buffer, int index, int count)
{
    if (buffer == nullptr) return;
    buffer[0] = '\0';
    // Kinds are numbered from 1, so kind 1 reads entry 19 and kind 5 entry 23.
    if (count == 0 || index < 1 || index > 5) return;
    write_count(buffer, g_card_cue_counter_texts[kFirstStandardText + index - 1], count);
}

LRESULT answer_card_cue_text_query(HWND window, char* buffer, LPARAM point)
{
    const int player = GetWindowLongA(window, 0);
    const int card = GetWindowLongA(window, 4);
    char text[CARD_CUE_TEXT_BYTES] = "";
    if (buffer != nullptr) buffer[0] = '\0';
    // A card back (-1, -1) has no record to explain or to show large.
    if (player == -1) return 0;
    bool found = false;
    // A player without a card slot means the window stands for damage to that player, so there is
    // no mark to look for.
    if (card == -1) {
        checked_sprintf(text, sizeof(text), "%s", g_ui_cue_damage_to_player);
        found = true;
    } else {
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        // The casts through 16 bits keep the sign, so a point left of or above the window stays
        // negative.
        int x = static_cast<int16_t>(point & 0xFFFF);
        int y = static_cast<int16_t>((point >> 16) & 0xFFFF);
        if (get_displayed_card_ui_flags(player, card) & 0x2) {
            // The card lies turned a quarter clockwise: ask the upright card.
            const int upright_x = y;
            // y is worked out while x still holds the old value. With a client bottom of 140, the
            // point (30, 20) becomes (20, 110).
            y = client.bottom - x;
            x = upright_x;
        }
        found = hit_test(player, card, client, x, y, text);
    }
    if (buffer != nullptr) std::snprintf(buffer, CARD_CUE_TEXT_BYTES, "%s", text);
    // Sent whether or not a text was found, and also when the caller gave no buffer.
    if (g_duel_interface_options.layout != 2) SendMessageA(window, WM_COMMAND, 110, 0);
    return found ? 1 : 0;
}
