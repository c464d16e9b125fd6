/*
 * Runs lands that tap for one mana of a chosen colour, and stones whose yield grows when all three
 * are in play. A handler is called with an event: it declares the land's mana while the land is
 * usable, says whether it can activate, and on activation settles a colour, produces it and taps.
 * The colour is settled against g_required_mana_color_mask, the payment under way, and reported in
 * g_produced_mana_color. A refused or cancelled activation sets g_spell_fizzled before anything is
 * produced or tapped. Colour masks hold one bit per colour index, and the mask withdrawn must be
 * the one declared.
 */
#include "cards/lands2_duals.h"

#include "cards/artifacts_ability_frame.h"
#include "cards/card_registry.h"
#include "cards/lands_special.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"

namespace {

constexpr int FIRST_DUAL_SOUND_OFFSET = 22;  // a dual land's sound is its row + 22
constexpr int GENERIC_ONLY = 0x1;
constexpr int ARTIFACT_ONLY = 0x40;
constexpr int ARTIFACT_OR_GENERIC = 0x41;
constexpr int STONE_FIRST_ID = 541;
constexpr int STONE_SECOND_ID = 543;
constexpr int STONE_THIRD_ID = 544;
// The three stone bits together, 1 + 2 + 4.
constexpr int ALL_STONES = 7;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

// The colour indexes a mana of the mask may have, in the order a default is taken: colourless, black to white,
// then the spare index.
int first_color_of(int mask)
{
    // The lowest set bit wins: mask 0x14 has bits 2 and 4 and gives 2. An empty mask gives -1,
    // which helper_dual_land treats as a land that can make nothing.
    for (int c = COLOR_COLORLESS; c <= COLOR_ARTIFACT; ++c)
        if (mask & (1 << c)) return c;
    return -1;
}

// A mask of 0, nothing being paid, is not generic only, so a land tapped outside a payment still
// goes on to the colour choice.
bool only_generic_owed(int required)
{
    return required == GENERIC_ONLY || required == ARTIFACT_ONLY || required == ARTIFACT_OR_GENERIC;
}

// The colours of the land that the payment under way takes: all of them when nothing is being paid. A colour
// the payment names is preferred; when the land makes none of those, any of its colours pays the generic part.
int acceptable_colors(int land_mask, int required)
{
    if (required == 0) return land_mask;
    // With a land of 0x06, a payment of 0x05 names 0x04 and gets 0x04. A payment of 0x09 names
    // none of the land's colours but has the generic bit, so it gets 0x06; a payment of 0x08 gets
    // 0 and cannot be met.
    const int named = land_mask & required;
    if (named != 0) return named;
    return (required & ARTIFACT_OR_GENERIC) ? land_mask : 0;
}

// The computer shows the human the colour its land made.
void show_color_made(int player, int card, const char* file, const char* section, int color, int colorless_line)
{
    // The human has just picked the colour, and a simulated activation must not open a dialog.
    if (player != g_other_player || duel_in_simulation()) return;
    load_card_prompt(file, section);
    int line = colorless_line;
    if (color >= COLOR_BLACK && color <= COLOR_WHITE) line = color;
    // A caller passes -1 as colorless_line when it has no text for a colour outside black to
    // white; then nothing is shown.
    if (line < 0) return;
    duel_screen()->do_dialog(player, player, card, -1, -1, g_text_lines[line], 0);
}

// Callers check that the land is usable and the colour is valid first, since nothing is refused
// here.
void make_chosen_color(int player, int card, int land_mask, int color)
{
    produce_mana(player, color, 1);
    // The declaration was of the land's mask: that entry is the one withdrawn.
    undeclare_mana_available_hex(player, land_mask, 1);
    global_card_instances[player][card].state |= STATE_TAPPED;
    g_produced_mana_color = color;
}

int dual_land(int player, int card, int event, const char* section)
{
    const CardInstance& self = global_card_instances[player][card];
    // The prompt is needed on activation alone, where helper_dual_land shows g_text_lines[0] with
    // the colour question.
    if (event == EVENT_ACTIVATE) load_card_prompt(CARD_PROMPTS_X1_FILE, section);
    return helper_dual_land(player, card, event, self.mana_color);
}

// Each stone has its own bit, so a second copy of the same stone adds nothing to the set.
int stones_bit(int card_id)
{
    switch (card_id) {
    case STONE_FIRST_ID: return 1;
    case STONE_SECOND_ID: return 2;
    case STONE_THIRD_ID: return 4;
    default: return 0;
    }
}

int standing_stone(int player, int card, int event, int extra)
{
    // The amount is worked out afresh at each event: with the full set, an extra of 1 makes 2 mana
    // and an extra of 2 makes 3; otherwise it is 1.
    const int amount = 1 + (get_card_349_land_types_in_play(player) == ALL_STONES ? extra : 0);
    return plain_mana_land(player, card, event, COLOR_COLORLESS, amount);
}

}  // namespace

int helper_dual_land(int player, int card, int event, int color_mask)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_RESOLVE: card_play_sound(self.internal_card_id + FIRST_DUAL_SOUND_OFFSET); return 0;
    // One mana is declared under the whole mask, not one for each colour, because the land taps
    // once for a single mana.
    case EVENT_DECLARE_MANA:
        if (about(player, card) && special_land_usable(self) && color_mask != 0)
            declare_mana_available_hex(player, color_mask, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return special_land_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        const int required = g_required_mana_color_mask;
        const int first = first_color_of(color_mask);
        if (!special_land_usable(self) || first == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        int color = first;
        // When any mana will do, no question is asked and the first colour of the mask is spent.
        if (!only_generic_owed(required)) {
            const int acceptable = acceptable_colors(color_mask, required);
            if (acceptable == 0) {
                g_spell_fizzled = 1;
                return 0;
            }
            if (person_decides(player)) {
                // A single colour that pays is the only one offered.
                const int offered = (acceptable & (acceptable - 1)) == 0 ? acceptable : color_mask;
                // When several colours pay, the land's whole mask is offered. The single colour
                // test clears the lowest bit: 0x04 & 0x03 is 0, so one colour, while 0x06 & 0x05
                // is 0x04, so more than one.
                color = choose_a_color(player, g_text_lines[0], 1, -1, offered);
                // A cancelled question or a colour that was not offered ends the activation with
                // the land untapped.
                if (color < COLOR_COLORLESS || color > COLOR_ARTIFACT || !(offered & (1 << color))) {
                    g_spell_fizzled = 1;
                    return 0;
                }
            } else {
                color = first_color_of(acceptable);
            }
        }
        make_chosen_color(player, card, color_mask, color);
        show_color_made(player, card, CARD_PROMPTS_X1_FILE, "MULTI_LANDS", color, -1);
        return 0;
    }
    default: return 0;
    }
}

int get_card_349_land_types_in_play(int player)
{
    // The player indexes the tables below, so anything but 0 or 1 gets the empty set.
    if (player != 0 && player != 1) return 0;
    int bits = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!is_in_play(player, c)) continue;
        const CardInstance& land = global_card_instances[player][c];
        if (!card_valid_row(land.internal_card_id)) continue;
        // Two copies of card id 541 and one of 543 give 1 | 1 | 2 = 3, short of ALL_STONES.
        bits |= stones_bit(global_cards_data[land.internal_card_id].card_id);
    }
    return bits;
}

int card_005(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_005");
}

int card_006(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_006");
}

int card_007(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_007");
}

int card_008(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_008");
}

int card_009(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_009");
}

int card_010(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_010");
}

int card_011(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_011");
}

int card_012(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_012");
}

int card_013(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_013");
}

int card_014(int player, int card, int event)
{
    return dual_land(player, card, event, "CARD_014");
}

int card_257(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int mask = self.mana_color;
    switch (event) {
    case EVENT_RESOLVE: land_played_sound(); return 0;
    // The damage hangs on the tapping events and not on the activation, so it falls on the
    // controller whichever way the land came to be tapped.
    case EVENT_TAPPED:
    case EVENT_ACTIVATED_WITHOUT_TAP:
        if (about(player, card)) damage_player(player, 1, player, card);
        return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && special_land_usable(self) && mask != 0) declare_mana_available_hex(player, mask, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return special_land_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (!special_land_usable(self)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const int required = g_required_mana_color_mask;
        // With nothing being paid, all five colours (bits 1 to 5) count as accepted.
        const int accepted = required == 0 ? 0x3e : required;
        // The computer's colour: one the payment names (black to red first, white last), else black for a
        // generic cost.
        int pick = -1;
        for (int c = COLOR_BLACK; c <= COLOR_RED && pick == -1; ++c)
            if (mask & accepted & (1 << c)) pick = c;
        if (pick == -1 && (mask & accepted & (1 << COLOR_WHITE))) pick = COLOR_WHITE;
        if (pick == -1 && (accepted & ARTIFACT_OR_GENERIC)) pick = COLOR_BLACK;
        // The computer keeps this pick. It stays -1 when the payment takes neither a colour of the
        // land nor generic mana, and the range check below then cancels.
        int color = pick;
        if (only_generic_owed(required)) {
            color = first_color_of(mask & 0x3e);
        } else if (person_decides(player)) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_257");
            color = choose_a_color(player, g_text_lines[0], 1, -1, mask);
            // A colour outside the mask becomes -1, so that the range check below refuses it too.
            if (color >= 0 && color <= COLOR_ARTIFACT && !(mask & (1 << color))) color = -1;
        }
        if (color < COLOR_COLORLESS || color > COLOR_ARTIFACT) {
            g_spell_fizzled = 1;
            return 0;
        }
        make_chosen_color(player, card, mask, color);
        show_color_made(player, card, CARD_PROMPTS_X1_FILE, "CARD_257", color, 6);
        return 0;
    }
    default: return 0;
    }
}

int card_349(int player, int card, int event)
{
    return standing_stone(player, card, event, 1);
}

int card_351(int player, int card, int event)
{
    return standing_stone(player, card, event, 2);
}

namespace {

// Links each card's behaviour name to its handler; a new handler has to be added here to be part
// of the family.
const CardBehaviourEntry kDualLandBehaviours[] = {
    {"card_005", card_005}, {"card_006", card_006}, {"card_007", card_007}, {"card_008", card_008},
    {"card_009", card_009}, {"card_010", card_010}, {"card_011", card_011}, {"card_012", card_012},
    {"card_013", card_013}, {"card_014", card_014}, {"card_257", card_257}, {"card_349", card_349},
    {"card_351", card_351},
};

}  // namespace

// A const object at namespace scope is private to its file in C++; extern gives this one external
// linkage.
extern const CardBehaviourFamily g_lands2_duals_behaviours = card_behaviour_family("lands2_duals", kDualLandBehaviours);
