/*
 * Carries out spells that act on a whole hand, a whole board or a player's life, along with
 * card_705, an attached effect that swaps power and toughness. The spells answer EVENT_CAN_CAST
 * with 1, store a player at EVENT_CAST where one is aimed at, and do their work at EVENT_RESOLVE,
 * ending in sorcery_done. Colours and land types are looked up through the spell's own slot, so
 * that must happen before sorcery_done gives the card up. card_628 also leaves a second card
 * behind to act after it has resolved.
 */
#include "cards/quorane_sorceries.h"

#include "cards/card_registry.h"
#include "cards/quorane_ability_frame.h"
#include "cards/quorane_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_kill.h"
#include "duel/duel_support.h"

using namespace quorane;

namespace {

void sorcery_done(int player, int card)
{
    global_card_instances[player][card].target_count = 0;
    kill_card(player, card, KILL_DESTROY);
}

// 108 about itself of a sorcery aimed at a player: the person may pick either, the computer its opponent.
void choose_player(int player, int card, const char* section)
{
    CardInstance& self = global_card_instances[player][card];
    load_card_prompt(CARD_PROMPTS_X2_FILE, section);
    CardTargetPair target;
    if (pick_player(player, g_text_lines[0], 1 - player, &target))
        keep_single_target(self, target.player, -1);
    else
        g_spell_fizzled = 1;
}

// Answers -1 both for no target and for a stored value that is no player, so callers can index by
// the result after one test. Most-used fallback aside, card_610 turns -1 into the opponent.
int stored_player(const CardInstance& self)
{
    if (self.target_count == 0) return -1;
    const int target = self.targets[0].player;
    return target == 0 || target == 1 ? target : -1;
}

// The cards of the player's hand, by internal card id, in slot order; their slots too when asked. Answers how many.
int hand_of(int player, int* ids, int* slots)
{
    int n = 0;
    // The second bound protects the callers' arrays, which have DUEL_USABLE_SLOTS entries. The two
    // lists run in parallel: slots[i] is where the card ids[i] lies.
    for (int c = 0; c < g_active_cards_count[player] && n < DUEL_USABLE_SLOTS; ++c) {
        if (!is_card_pending_resolution(player, c)) continue;
        ids[n] = global_card_instances[player][c].internal_card_id;
        if (slots != nullptr) slots[n] = c;
        ++n;
    }
    return n;
}

// The caster, when it is the person, looks at the cards (the list closes with the done button).
void show_hand_to_person(int caster, const char* section, const int* ids, int count)
{
    // Shown only to a person who is casting, outside a simulation and with no network duel
    // running. In the other cases the spell goes on without the display, so nothing may depend on
    // it.
    if (caster != g_active_player || duel_in_simulation() || g_duel_network_state != 0) return;
    load_card_prompt(CARD_PROMPTS_X2_FILE, section);
    int unselectable[DUEL_USABLE_SLOTS] = {};
    // The section's second line is the heading here; its first is the question choose_player
    // asked. The zeroed array marks no card as unselectable.
    duel_screen()->show_selectable_cardlist(caster, ids, unselectable, count, g_text_lines[1], g_ui_button_done);
}

// A creature of several colours passes if one of them is among the bits asked for.
bool is_creature_of_colour(int player, int card, int colour_bits)
{
    const CardInstance& instance = global_card_instances[player][card];
    return is_in_play(player, card) && (card_instance_type(instance) & CARD_TYPE_CREATURE) && (instance.color & colour_bits);
}

}  // namespace

// Hands its work to the visitor helper_destroy_basiclandtype, which is called for the cards in
// play and destroys the matching lands of both players.
int card_570(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    // Must come before the walk, since the visitor reads the land type from this field. The type
    // is looked up through the card, so a change to its land word changes which lands fall.
    global_card_instances[player][card].amount = get_hacked_color(player, card, GROVE);
    dispatch_function_to_all_cards_in_play(player, card, helper_destroy_basiclandtype, -1);
    sorcery_done(player, card);
    return 0;
}

int card_633(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_player(player, card, "CARD_633");
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(global_card_instances[player][card]);
        if (target != -1) {
            int ids[DUEL_USABLE_SLOTS];
            int slots[DUEL_USABLE_SLOTS];
            const int count = hand_of(target, ids, slots);
            show_hand_to_person(player, "CARD_633", ids, count);
            // Works from the lists taken beforehand, so the count stays fixed while cards leave
            // the hand. Lands are kept: a hand of two lands and three other cards loses three.
            for (int i = 0; i < count; ++i)
                if (!(global_cards_data[ids[i]].type & CARD_TYPE_LAND)) discard_card_from_hand(target, slots[i]);
        }
        sorcery_done(player, card);
        return 0;
    }
    default: return 0;
    }
}

int card_577(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    // Looked up once, ahead of the kills, so every creature is judged by the same colour.
    const int black = colour_bit(player, card, COLOR_BLACK);
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_creature_of_colour(p, c, black)) kill_card(p, c, KILL_RULE);
    sorcery_done(player, card);
    return 0;
}

// Asks no question when cast: the opponent is stored directly. The damage to both sides comes from
// the caster's own crags, not the target's.
int card_610(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) keep_single_target(self, 1 - player, -1);
        return 0;
    case EVENT_RESOLVE: {
        // Counted once for both blows, so nothing the first one causes can alter the second.
        const int crags = lands_of_type(player, get_hacked_color(player, card, CRAG));
        const int target = stored_player(self) != -1 ? stored_player(self) : 1 - player;
        damage_player(target, crags, player, card);
        // Half, rounded up by adding one before the integer division: 5 crags deal 5 to the target
        // and 3 to the caster, 1 crag deals 1 to each, and none deals 0.
        damage_player(player, (crags + 1) / 2, player, card);
        sorcery_done(player, card);
        return 0;
    }
    default: return 0;
    }
}

int card_587(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_player(player, card, "CARD_587");
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(global_card_instances[player][card]);
        if (target != -1) {
            int ids[DUEL_USABLE_SLOTS];
            int slots[DUEL_USABLE_SLOTS];
            const int count = hand_of(target, ids, slots);
            const int white = colour_bit(player, card, COLOR_WHITE);
            int whites = 0;
            // Reads the colour of each card in the hand, lands and creatures alike, and counts a
            // card of several colours once if white is among them.
            for (int i = 0; i < count; ++i) whites += (global_card_instances[target][slots[i]].color & white) ? 1 : 0;
            show_hand_to_person(player, "CARD_587", ids, count);
            damage_player(target, whites, player, card);
        }
        sorcery_done(player, card);
        return 0;
    }
    default: return 0;
    }
}

// Unlike card_587, which counts white cards in the hand, this counts white creatures in play on
// the target's side. Three of them mean 6 damage; with none, damage_player is not called.
int card_588(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_player(player, card, "CARD_588");
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(global_card_instances[player][card]);
        if (target != -1) {
            const int white = colour_bit(player, card, COLOR_WHITE);
            int whites = 0;
            for (int c = 0; c < g_active_cards_count[target]; ++c) whites += is_creature_of_colour(target, c, white) ? 1 : 0;
            if (whites > 0) damage_player(target, 2 * whites, player, card);
        }
        sorcery_done(player, card);
        return 0;
    }
    default: return 0;
    }
}

int card_643(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    const int white = colour_bit(player, card, COLOR_WHITE);
    // Tallied by the side the creature stood on, whoever owns the card.
    int removed[DUEL_PLAYERS] = {0, 0};
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_creature_of_colour(p, c, white)) {
                kill_card(p, c, KILL_REMOVE);
                ++removed[p];
            }
    // Drawing waits until every white creature is gone. If player 0 lost two and player 1 lost
    // one, they draw two and one cards, player 0 first.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int i = 0; i < removed[p]; ++i) draw_card_for_player(p);
    sorcery_done(player, card);
    return 0;
}

// Works in two linked halves. While its damage is being dealt, the spell notes where the damage
// card lies; the effect card made at resolution points back to the spell. A later trigger can thus
// go from effect card to spell to damage card and find the amount really dealt.
int card_628(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_DEAL_DAMAGE: {
        const CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
        // Picks out this spell's own damage card: the right kind, attached to no card and so aimed
        // at a player, with this slot as its source, and not reduced to 0. Damage from elsewhere
        // must not overwrite the note.
        if (damage != nullptr && damage->internal_card_id == g_damage_card_internal_card_id &&
            damage->attached_to_card == -1 && damage->source_player == player && damage->source_card == card &&
            damage->amount != 0) {
            self.source_player = static_cast<uint8_t>(g_affected_card_controller);
            self.source_card = g_affected_card;
        }
        return 0;
    }
    case EVENT_RESOLVE: {
        damage_player(1 - player, 2, player, card);
        // The life comes at the damage trigger, from what the damage really dealt.
        const int slot = add_card_to_hand(player, g_duel_generated_internal_card_id_19);
        // Without a free slot the damage stands but no effect card is left for the life.
        if (slot != -1) {
            CardInstance& legacy = global_card_instances[player][slot];
            // The effect card takes on the spell's identity and picture id, the latter cut to its
            // low 16 bits. It is then flagged as in play and set to wait for the damage trigger.
            legacy.base_internal_card_id = self.internal_card_id;
            legacy.state |= STATE_IN_PLAY;
            legacy.display_id = static_cast<uint32_t>(global_cards_data[self.internal_card_id].card_id) & 0xffffu;
            legacy.pending_trigger_code = TRIGGER_DAMAGE_DEALT;
            TENTATIVE_set_timestamps(player, slot);
            legacy.source_player = static_cast<uint8_t>(player);
            // The link back to the spell's slot, where EVENT_DEAL_DAMAGE stored the whereabouts of
            // the damage card.
            legacy.source_card = card;
        }
        sorcery_done(player, card);
        return 0;
    }
    default: return 0;
    }
}

int card_599(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    // Counts the opponent's isles, not the caster's, and always strikes the opponent, so no target
    // is stored.
    damage_player(1 - player, lands_of_type(1 - player, get_hacked_color(player, card, ISLE)), player, card);
    sorcery_done(player, card);
    return 0;
}

// An ability event about the attached creature raises amount, and a raised amount makes the swap
// due. It is done in the same call if the creature can be found; if not, amount stays up and a
// later event of whatever kind tries again.
int card_705(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_ABILITIES && card_event_is_about_attached(self)) self.amount += 1;
    if (self.amount == 0) return 0;
    CardInstance* attached = card_attached_instance(self);
    if (attached == nullptr) return 0;
    // One value has to be saved before it is overwritten: a 2/5 creature becomes 5/2, where two
    // plain assignments would give 5/5.
    const int16_t power = attached->power;
    attached->power = attached->toughness;
    attached->toughness = power;
    // Cleared after the swap, or the next event would turn the creature back. However high amount
    // had risen, one swap settles it.
    self.amount = 0;
    return 0;
}

namespace {

// card_705 is registered with the sorceries although it answers none of the casting events.
const CardBehaviourEntry kQuoraneSorceryBehaviours[] = {
    {"card_570", card_570}, {"card_633", card_633}, {"card_577", card_577}, {"card_610", card_610},
    {"card_587", card_587}, {"card_588", card_588}, {"card_643", card_643}, {"card_628", card_628},
    {"card_599", card_599}, {"card_705", card_705},
};

}  // namespace

extern const CardBehaviourFamily g_quorane_sorceries_behaviours =
    card_behaviour_family("quorane_sorceries", kQuoraneSorceryBehaviours);
