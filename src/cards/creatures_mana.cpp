/*
 * Lets creatures produce mana and keeps the duel's count of available mana in step with them. A
 * ready creature first declares what it could make; when tapped it takes that declaration back,
 * produces the mana, marks itself tapped and records the colour in g_produced_mana_color. card_481
 * pays mana and declares nothing, while card_298 declares its whole colour mask and settles on one
 * colour only when used. card_082 stands apart: it answers a spell trigger in two steps, first
 * saying whether it wants to act, then drawing.
 */
#include "cards/creatures_mana.h"

#include <cstdio>

#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_card_state.h"
#include "duel/duel_draw.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

constexpr int LAND_GROVE = 3;
constexpr int LAND_ALL = 7;
// Limits for the computer's draw in card_082: at most 7 cards in hand and at least 6 left in the
// library.
constexpr int HAND_KEPT_BELOW = 8;
constexpr int LIBRARY_KEPT_ABOVE = 5;

// The frame of a creature that taps for one mana of a colour.
int one_colour_mana(int player, int card, int event, int color_index)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DECLARE_MANA:
        // Every source's declaration is heard by every card: only its own adds the creature's mana.
        if (card_event_is_about(player, card) && creature_ready(self)) declare_mana_available(player, color_index, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return creature_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) return 0;
        // The declared mana must be taken back as it is produced, or it would count both as
        // available and as made.
        undeclare_mana_available_and_produce_it(player, color_index, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color_index;
        return 0;
    default: return 0;
    }
}

int library_size(int player)
{
    // The library ends at the first -1; the bound stops the walk when every entry is filled.
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && global_library[player][n] != -1) ++n;
    return n;
}

}  // namespace

int card_078(int player, int card, int event)
{
    // Adding 2 avoids a division by zero and shrinks the scores as groves increase: with none the
    // attacker gains 12 and the blocker loses 48, with four they are 4 and 16.
    const int forests = lands_of_type(player, LAND_GROVE) + 2;
    if (event == CREATURE_EVENT_ATTACKER_SCORE) g_ai_score += 24 / forests;
    if (event == CREATURE_EVENT_BLOCKER_SCORE) g_ai_score -= 96 / forests;
    return one_colour_mana(player, card, event, COLOR_GREEN);
}

int card_472(int player, int card, int event)
{
    return one_colour_mana(player, card, event, COLOR_RED);
}

int card_481(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return creature_ready(self) && has_mana(player, COLOR_BLUE, 1) ? 1 : 0;
    case EVENT_ACTIVATE:
        if ((self.state & STATE_TAPPED) || !has_mana(player, COLOR_BLUE, 1)) return 0;
        charge_mana(player, COLOR_BLUE, 1);
        // Checked before anything is produced, so a cancelled payment gives no mana and leaves the
        // creature untapped.
        if (g_spell_fizzled == 1) return 0;
        // It declared nothing, so the three are made without taking any declaration back.
        produce_mana(player, COLOR_COLORLESS, 3);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = COLOR_COLORLESS;
        return 0;
    default: return 0;
    }
}

int card_298(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int lands = lands_of_type(player, LAND_ALL) + 2;
    switch (event) {
    case EVENT_DECLARE_MANA:
        if (card_event_is_about(player, card) && creature_ready(self))
            declare_mana_available_hex(player, self.mana_color, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return creature_ready(self) ? 1 : 0;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score += 96 / lands; return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score -= 96 / lands; return 0;
    case EVENT_ACTIVATE: {
        if (self.state & STATE_TAPPED) return 0;
        // Only a person at this machine, in a real duel without a network game, is left without a
        // preset colour; in the other cases one is worked out below.
        const bool asks_person = player == g_active_player && !duel_in_simulation() && g_duel_network_state == 0;
        int preferred = -1;
        if (!asks_person) {
            // Takes the first colour, in index order, that is both in the creature's mask and
            // asked for by the current cost.
            for (int c = COLOR_BLACK; c <= COLOR_WHITE && preferred == -1; ++c)
                if ((self.mana_color & (1 << c)) && (g_required_mana_color_mask & (1 << c))) preferred = c;
            if (preferred == -1) {
                // None of its colours is asked for. Unless the cost has a bit of 0x41 the use
                // fizzles before any mana is made; otherwise black becomes the preferred colour.
                if (!(g_required_mana_color_mask & 0x41)) {
                    g_spell_fizzled = 1;
                    return 0;
                }
                preferred = COLOR_BLACK;
            }
        }
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_298");
        const int color = choose_a_color(player, g_text_lines[0], 1, preferred, self.mana_color);
        // A choice outside the mana colours counts as a cancel and leaves the creature untapped
        // with its declaration standing.
        if (color < 0 || color >= COLOR_ARTIFACT) {
            g_spell_fizzled = 1;
            return 0;
        }
        produce_mana(player, color, 1);
        // The declaration covered the whole mask, so the whole mask is withdrawn although one
        // colour was made.
        undeclare_mana_available_hex(player, self.mana_color, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color;
        if (player == g_other_player && !duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_298");
            duel_screen()->do_dialog(player, player, card, -1, -1, g_text_lines[color >= 1 && color <= 4 ? color : 5], 0);
        }
        return 0;
    }
    default: return 0;
    }
}

int card_082(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    if (g_trigger_condition != TRIGGER_SPELL_CAST || !card_event_is_about(player, card)) return 0;
    // Limited to its controller's own turn, and not while the card is still on the stack itself.
    if (g_current_turn != player || player != g_current_player || (self.state & STATE_ON_STACK)) return 0;
    if (!(card_type_of(g_trigger_cause_controller, g_trigger_cause) & CARD_TYPE_ENCHANTMENT)) return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        // The human's side answers with bit 1. The computer answers 2 while its hand and library
        // are within the limits, otherwise 1: with 7 in hand and 6 in the library it gives 2, with
        // 8 in hand 1.
        if (player == g_active_player)
            g_event_result |= 1;
        else
            g_event_result |= g_duel_summary[SUMMARY_HAND + player] < HAND_KEPT_BELOW &&
                                      library_size(player) > LIBRARY_KEPT_ABOVE
                                  ? 2
                                  : 1;
        return 0;
    }
    dispatch_event(player, card, EVENT_ACTIVATED_WITHOUT_TAP);
    draw_card_for_player(player);
    return 0;
}

namespace {

const CardBehaviourEntry kManaBehaviours[] = {
    {"card_078", card_078}, {"card_472", card_472}, {"card_481", card_481},
    {"card_298", card_298}, {"card_082", card_082},
};

}  // namespace

extern const CardBehaviourFamily g_creatures_mana_behaviours = card_behaviour_family("creatures_mana", kManaBehaviours);
