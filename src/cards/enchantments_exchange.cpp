/*
 * Answers duel events for four enchantments, each through one function that switches on the event
 * and returns at once for events it does not handle. Three of them first pass the event to
 * forced_upkeep_frame, which may consume it, and do their upkeep work when EVENT_UPKEEP_NOT_PAID
 * arrives; the fourth gathers counters as creatures leave play and spends them on a token. Results
 * travel through shared duel globals: g_event_result for queries, g_spell_fizzled for failure,
 * g_ai_modifier for the computer's scoring. Work done for an ability looks up the enchantment with
 * ability_source_of first, because player and card may name the ability rather than the permanent.
 * The swap of two permanents stands apart and relies on a strict order of copying, repointing and
 * clearing.
 */
#include "cards/enchantments_exchange.h"

#include <utility>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_control.h"
#include "cards/enchantments_shared_patterns.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr uint8_t EXCHANGED_TYPES = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT;
// Exchanged permanents get both bits, while card_104 treats a creature as sick when either one is
// set.
constexpr uint32_t SUMMONING_SICKNESS = STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
constexpr int SOUND_EXCHANGE = 54;
constexpr int SOUND_COUNTER = 37;
constexpr int SOUND_HUSK = 50;
constexpr int HUSK_CARD_ID = 900;
constexpr int HUSK_PRICE = 5;
// Adding it raises that byte by one and leaves the two lower bytes, which hold other counts, as
// they were.
constexpr int WITHERING_COUNTER = 0x10000;  // byte 2 of the counter word

void move_timestamp(int entry, int player, int card)
{
    // A permanent whose index lies outside the table has no entry to move, so it is passed over
    // without an error.
    if (entry < 0 || entry >= DUEL_TIMESTAMP_ENTRIES) return;
    TENTATIVE_timestamp_player[entry] = player;
    TENTATIVE_timestamp_card[entry] = card;
}

// The battlefield summary follows a permanent from one side to the other.
void recount(int from, int to, uint8_t type)
{
    // Each row pairs a type bit with the start of its summary group; the player number is added to
    // reach the count. Lands have no row here, and a permanent with two of these types, such as an
    // artifact creature, moves in both counts.
    const int kinds[3][2] = {{CARD_TYPE_CREATURE, SUMMARY_CREATURES},
                             {CARD_TYPE_ARTIFACT, SUMMARY_ARTIFACTS},
                             {CARD_TYPE_ENCHANTMENT, SUMMARY_ENCHANTMENTS}};
    for (const auto& kind : kinds)
        if (type & kind[0]) {
            --g_duel_summary[kind[1] + from];
            ++g_duel_summary[kind[1] + to];
        }
    // Bits are added for the receiver and not cleared for the giver, who may still hold other
    // permanents of the type.
    g_card_types_in_play[to] |= type;
}

// The permanents of the player the exchange may take: lands, creatures and artifacts in play the source may
// affect. Answers their number.
int exchangeable(int player, int protections, int* slots)
{
    // The caller's array must hold DUEL_USABLE_SLOTS entries; the loop stops at that number, so it
    // cannot write past the end.
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player] && n < DUEL_USABLE_SLOTS; ++c) {
        if (!is_in_play(player, c) || !(card_type_of(player, c) & EXCHANGED_TYPES)) continue;
        // One ability bit in common with the source's protections is enough to keep a permanent
        // out.
        if (C_get_abilities(player, c, EVENT_ABILITIES, -1) & protections) continue;
        slots[n++] = c;
    }
    return n;
}

// Picks one permanent of the current player at random, then looks for one of the opponent's that
// shares a type with it. When nothing matches the first pick, the effect fizzles; no second pick
// is tried.
void exchange_upkeep(int player, int card)
{
    const CardTargetPair source = ability_source_of(player, card);
    const int current = g_current_player;
    const int other = 1 - current;
    const int protections = get_protections_from(source.player, source.card);
    int mine[DUEL_USABLE_SLOTS];
    int theirs[DUEL_USABLE_SLOTS];
    const int mine_count = exchangeable(current, protections, mine);
    const int theirs_count = exchangeable(other, protections, theirs);
    if (mine_count == 0 || theirs_count == 0) {
        g_spell_fizzled = 1;
        return;
    }
    const int picked = mine[internal_rand(mine_count)];
    const uint8_t type = card_type_of(current, picked);
    // The search starts at a random place and wraps round, so each candidate is tried at most
    // once. With three candidates and start 2 the order is 2, 0, 1, and the first that shares a
    // type bit is taken.
    const int start = internal_rand(theirs_count);
    int partner = -1;
    for (int step = 0; step < theirs_count && partner == -1; ++step) {
        const int candidate = theirs[(start + step) % theirs_count];
        if (card_type_of(other, candidate) & type) partner = candidate;
    }
    if (partner == -1) {
        g_spell_fizzled = 1;
        return;
    }
    // The computer's look-ahead runs this same path, so the dialog is kept to the real duel.
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_450");
        char text[TEXT_LINE_BYTES];
        char first[TEXT_LINE_BYTES];
        // The first name is copied before the second is asked for, so the text does not depend on
        // the first pointer outliving the second call.
        checked_sprintf(first, sizeof(first), "%s", duel_screen()->get_displayed_card_name(current, picked));
        checked_sprintf(text, sizeof(text), g_text_lines[0], first, duel_screen()->get_displayed_card_name(other, partner));
        duel_screen()->do_dialog(player, player, card, -1, -1, text, 0);
    }
    // The swap can still fail for want of a free slot, and then there is no sound.
    if (card_450_exchange_permanents(current, picked, other, partner)) card_play_sound(SOUND_EXCHANGE);
}

// ---- the withering might ----

void withering(CardInstance& creature)
{
    // The loss is written into the creature's own record, while card_104 computes its +3/+3 afresh
    // for each query. A 2/2 creature thus reads 5/5, then 4/4 after one upkeep, 2/2 after three
    // and 1/1 after four; if the aura goes, the losses stay.
    creature.power_bonus = static_cast<int16_t>(creature.power_bonus - 1);
    creature.toughness_bonus = static_cast<int16_t>(creature.toughness_bonus - 1);
    creature.counters += WITHERING_COUNTER;
    creature.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
    card_play_sound(SOUND_COUNTER);
}

}  // namespace

// Reserves a new slot on each side, copies the records across, redirects what pointed at the old
// places, and empties the old slots last. Until then both originals stay valid, and the steps in
// between depend on that.
int card_450_exchange_permanents(int a, int ca, int b, int cb)
{
    if (card_instance_at(a, ca) == nullptr || card_instance_at(b, cb) == nullptr) return 0;
    // The index is copied along with each record, so the entry stays the same and only the place
    // it names has to change.
    const int ta = global_card_instances[a][ca].timestamp_index;
    const int tb = global_card_instances[b][cb].timestamp_index;
    const int na = add_card_to_hand(a, global_card_instances[b][cb].internal_card_id);
    if (na == -1) return 0;
    const int nb = add_card_to_hand(b, global_card_instances[a][ca].internal_card_id);
    if (nb == -1) {
        // The first slot is given back, so a failure on the second side leaves no stray card
        // behind.
        global_card_instances[a][na].internal_card_id = -1;
        return 0;
    }
    CardInstance& to_a = global_card_instances[a][na];
    CardInstance& to_b = global_card_instances[b][nb];
    // The whole record replaces whatever add_card_to_hand set up. Both originals are still
    // untouched here, so neither copy can read a record that was already overwritten.
    to_a = global_card_instances[b][cb];
    to_b = global_card_instances[a][ca];
    for (CardInstance* moved : {&to_a, &to_b}) {
        moved->state |= SUMMONING_SICKNESS;
        moved->state &= ~(STATE_ATTACKING | STATE_BLOCKING);
        moved->combat_link = 255;
    }
    // Each now counts as its new controller's own: a later change of control that ends sends it back there.
    for (auto [moved, owner] : {std::pair{&to_a, a}, std::pair{&to_b, b}}) {
        // The bit stands for player 1 when set and for player 0 when clear, so both cases must be
        // written; the copied value belongs to the former side.
        if (owner == 1)
            moved->state |= STATE_CAST_BY_PLAYER1;
        else
            moved->state &= ~STATE_CAST_BY_PLAYER1;
    }
    move_timestamp(ta, b, nb);
    move_timestamp(tb, a, na);
    // Both players' slots are visited, the new copies included, since the two permanents may refer
    // to each other. The old slots were still occupied when the new ones were taken, so nb differs
    // from cb, and the second call cannot catch a reference the first has just rewritten.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == -1) continue;
            repoint_instance(instance, a, ca, b, nb);
            repoint_instance(instance, b, cb, a, na);
        }
    // to_b holds what came from a, so its type leaves a's counts and joins b's; the next line is
    // the mirror case.
    recount(a, b, card_instance_type(to_b));
    recount(b, a, card_instance_type(to_a));
    // The event names the new places, so it has to follow the copying and repointing.
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_CONTROL_CHANGE_EVENT) {
        dispatch_event(a, na, EVENT_CONTROL_CHANGED);
        dispatch_event(b, nb, EVENT_CONTROL_CHANGED);
    }
    // Emptied before the reassessment below, which would otherwise meet both permanents twice.
    global_card_instances[a][ca].internal_card_id = -1;
    global_card_instances[b][cb].internal_card_id = -1;
    reassess_all_cards_and_mana();
    return 1;
}

int card_450(int player, int card, int event)
{
    int answer = 0;
    // Passing true makes the upkeep due whoever's turn it is; the two auras below pass a test on
    // the enchanted permanent's controller instead.
    if (forced_upkeep_frame(player, card, event, true, &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // Casts of other cards reach this function too, so the score changes for its own cast
        // alone.
        if (card_event_is_about(player, card)) g_ai_modifier += 24;
        return 0;
    case EVENT_UPKEEP_NOT_PAID: exchange_upkeep(player, card); return 0;
    default: return 0;
    }
}

int card_104(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    if (forced_upkeep_frame(player, card, event, attached_is_event_player(self), &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_104");
        self.target_count = 0;
        if (!select_target_creature_and_store(player, player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // A creature that cannot act yet makes the cast much less attractive to the computer.
        if (player == g_other_player) {
            const CardTargetPair target = self.targets[0];
            if (global_card_instances[target.player][target.card].state & SUMMONING_SICKNESS) g_ai_modifier -= 99;
        }
        return 0;
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE); return 0;
    case EVENT_POWER:
    case EVENT_TOUGHNESS:
        // Nothing is stored on the creature, so the bonus ends by itself once the aura is no
        // longer in play.
        if (card_event_is_about_attached(self) && is_in_play(player, card)) g_event_result += 3;
        return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        const CardTargetPair source = ability_source_of(player, card);
        // With no creature attached the pointer is null and the upkeep passes without effect.
        if (CardInstance* creature = card_attached_instance(global_card_instances[source.player][source.card]))
            withering(*creature);
        return 0;
    }
    case EVENT_SIMULATED_TURN_END: {
        CardInstance* creature = card_attached_instance(self);
        if (creature == nullptr || !is_in_play(player, card)) return 0;
        // In the simulated turn the creature is weakened ahead of time, so the position the
        // computer weighs already shows the aura's drain. A further 60 comes off if the computer's
        // own turn passed without this creature attacking.
        creature->power_bonus = static_cast<int16_t>(creature->power_bonus - 2);
        creature->toughness_bonus = static_cast<int16_t>(creature->toughness_bonus - 2);
        creature->abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
        if (player == g_other_player && g_current_player == g_other_player && !(creature->state & STATE_HAS_ATTACKED))
            g_ai_modifier -= 60;
        return 0;
    }
    default: return 0;
    }
}

int card_103(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    if (forced_upkeep_frame(player, card, event, attached_is_event_player(self), &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_ARTIFACT);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_103");
        if (!enchantment_choose_target(player, card, 1 - player, CARD_TYPE_ARTIFACT)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const CardTargetPair target = self.targets[0];
        if (is_human(target.player)) {
            // A human's artifact lowers the score by 12 for each generic mana plus 12: cost 3
            // gives 48, and a zero or negative cost gives 12. An artifact of the computer's own
            // side takes a flat 96.
            const int generic = global_cards_data[global_card_instances[target.player][target.card].internal_card_id].generic_cost;
            g_ai_modifier -= 12 * ((generic > 0 ? generic : 0) + 1);
        } else {
            g_ai_modifier -= 96;
        }
        return 0;
    }
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_ARTIFACT); return 0;
    case EVENT_UPKEEP_NOT_PAID: aura_damages_enchanted_player(ability_source_of(player, card)); return 0;
    case EVENT_SIMULATED_TURN_END: hint_enchanted_players_life(player, card); return 0;
    default: return 0;
    }
}

int card_454(int player, int card, int event)
{
    const int black = get_sleighted_color(player, card, COLOR_BLACK);
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_LEAVES_PLAY: {
        if (!is_in_play(player, card)) return 0;
        const CardInstance* dying = card_instance_at(g_affected_card_controller, g_affected_card);
        // Tokens of failure are kept out here: a spell still on the stack and a creature removed
        // rather than killed give no counter, nor does a card that is not a creature.
        if (dying == nullptr || !(card_instance_type(*dying) & CARD_TYPE_CREATURE) || (dying->state & STATE_ON_STACK) ||
            dying->kill_mode == KILL_REMOVE)
            return 0;
        // The range test comes before the shift; if the colour word gives no valid index, no
        // creature is excluded by colour.
        if (black >= 0 && black < 8 && (dying->color & (1 << black))) return 0;
        add_special_counter(player, card);
        return 0;
    }
    case EVENT_CAN_ACTIVATE:
        if (C_get_special_counters(player, card) < 1 || !has_mana_w_global_cost_mod(player, card, COLOR_ANY, HUSK_PRICE))
            return 0;
        if (player == g_other_player && g_ai_speculation_depth > 0) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE:
        if (!has_mana_w_global_cost_mod(player, card, COLOR_ANY, HUSK_PRICE)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Payment can end in a fizzle, so the counter is removed only after the mana has been
        // charged.
        charge_mana_w_global_cost_mod(player, card, COLOR_COLORLESS, HUSK_PRICE);
        if (g_spell_fizzled == 1) return 0;
        remove_special_counter(player, card);
        if (g_ai_speculation_depth > 0) --g_ai_speculation_depth;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const CardTargetPair source = ability_source_of(player, card);
        // The husk takes its colour, word changes and picture from the enchantment itself, not
        // from the ability that is resolving.
        const CardInstance& maker = global_card_instances[source.player][source.card];
        card_play_sound(SOUND_HUSK);
        const int token = add_card_to_hand(source.player, find_internal_card_id_by_csv_id(HUSK_CARD_ID));
        if (token == -1) return 0;
        process_card_enters_play(source.player, token);
        CardInstance& husk = global_card_instances[source.player][token];
        // Entering play may already have emptied the slot, so it is checked again before the
        // record is changed.
        if (husk.internal_card_id == -1) return 0;
        const int colour = get_sleighted_color(source.player, source.card, COLOR_BLACK);
        husk.color = static_cast<uint8_t>(colour >= 0 && colour < 8 ? 1 << colour : CARD_COLOR_BLACK);
        husk.flags |= FLAG_NO_GRAVEYARD;
        // The changed word is handed on, so the husk reads black the same way as its maker.
        if (maker.flags & FLAG_LAND_WORDS_CHANGED) {
            husk.flags |= FLAG_LAND_WORDS_CHANGED;
            husk.land_word_map[COLOR_BLACK] = maker.land_word_map[COLOR_BLACK];
        }
        if (card_valid_row(maker.base_internal_card_id))
            husk.display_id = static_cast<uint32_t>(global_cards_data[maker.base_internal_card_id].card_id) & 0xffffu;
        // The two draws are separate, each from 0 to 2, so the husk may gain, for example, +2/+0.
        husk.power_bonus = static_cast<int16_t>(husk.power_bonus + internal_rand(3));
        husk.toughness_bonus = static_cast<int16_t>(husk.toughness_bonus + internal_rand(3));
        husk.abilities |= ABILITY_MARKS_ALL;
        return 0;
    }
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kExchangeBehaviours[] = {
    {"card_450", card_450},
    {"card_104", card_104},
    {"card_103", card_103},
    {"card_454", card_454},
};

}  // namespace

// A const at namespace scope is local to its source file by default; extern makes this one visible
// to the others.
extern const CardBehaviourFamily g_enchantments_exchange_behaviours =
    card_behaviour_family("enchantments_exchange", kExchangeBehaviours);
