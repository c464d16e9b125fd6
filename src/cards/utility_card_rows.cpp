/*
 * Answers duel events for twelve temporary effect rows: boosts, damage shields, life paid for
 * mana, delayed damage, animation, forced attacks and counted power. A row's function takes an
 * event for its own slot and replies by changing g_event_result, by emptying a Damage card before
 * it is dealt, or by killing instances. What an effect knows sits in its instance's amount,
 * scratch, scratch2 and flags, so its creator must fill these before the first event arrives.
 * Ending follows a fixed order: fields are read and changes undone first, and the effect's own
 * slot is killed last. Two rows work as a pair, card_688 taking back the count that card_687
 * stored.
 */
#include "cards/utility_card_rows.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/utility.h"
#include "data/card_db.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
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

// Answers of more life than is held before a chooser that answers at once is given the question's own
// default, the least amount; a person is asked for as long as it takes (duel_question_bound_reached).
constexpr int LIFE_AMOUNT_QUESTIONS = 32;
constexpr int LIFE_AMOUNT_DEFAULT = 1;
constexpr int REFUSAL_SHOWN_MS = 2500;
// The record subtype code of an aura that can enchant only creatures.
constexpr int CREATURE_AURA_SUBTYPE_CODE = 44;
constexpr int DELAYED_DAMAGE_AMOUNT = 1;
constexpr int COMBAT_RECALL_DAMAGE = 5;

// The end of a turn as an effect row hears it: 34 goes to each card on its own, the simulation's 199 to all.
bool turn_ends(int player, int card, int event)
{
    return (event == EVENT_END_OF_TURN && card_event_is_about(player, card)) || event == EVENT_SIMULATED_TURN_END;
}

// Keeps the shields of card_674 and card_682 to combat: damage pending in other phases passes them
// untouched.
bool in_combat_damage_step()
{
    return g_current_phase == PHASE_FIRST_STRIKE_DAMAGE || g_current_phase == PHASE_COMBAT_DAMAGE;
}

// The Damage card the damage pass is offering (event 33), or null.
CardInstance* offered_damage_card()
{
    // The damage event names its card in the affected-card globals. A slot holding some other row
    // gives null, so callers must test the result before touching the amount.
    CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id) return nullptr;
    return damage;
}

// A trigger an effect acts on for itself: 2 on the offer, true when it is to act now (126 or the simulated end).
bool trigger_reached(int player, int card, int event, int trigger_code)
{
    if (event == EVENT_WANTS_TO_ACT && g_trigger_condition == trigger_code && card_event_is_about(player, card)) {
        g_event_result |= 2;
        return false;
    }
    // The simulated end is accepted without looking at the trigger code, the card or the player. A
    // caller that should end only in its own player's turn has to filter first, as card_681 does.
    return (event == EVENT_ACT_NOW && g_trigger_condition == trigger_code && card_event_is_about(player, card)) ||
           event == EVENT_SIMULATED_TURN_END;
}

// Asks the card which row it uses now, after its animation changed.
void recompute_identity(int player, int card)
{
    CardInstance* instance = card_instance_at(player, card);
    if (instance == nullptr) return;
    // The mark goes on before the query, which runs at once so that code after this call can read
    // the new type. An animating effect must have set its scratch to -1 by then, or it would
    // answer this very query with the animated row again.
    instance->abilities |= ABILITY_MARK_IDENTITY;
    C_get_abilities(player, card, EVENT_IDENTITY, -1);
}

bool is_creature_aura(int internal_card_id)
{
    // Both indexes are checked before use: the row into the card table, then its card_id into the
    // raw records. A row without a valid record counts as no creature aura.
    if (!card_valid_row(internal_card_id)) return false;
    const CardData& row = global_cards_data[internal_card_id];
    if (!(row.type & CARD_TYPE_ENCHANTMENT) || row.card_id < 0 || row.card_id >= CARD_DB_MAX_RECORDS) return false;
    return global_raw_cards_storage[row.card_id].subtype_code == CREATURE_AURA_SUBTYPE_CODE;
}

int count_lands_of_type(int attached_player, int attached_card, int land_type_word, int options)
{
    // The wanted land type is passed through the attached card's colour changes first, and a
    // result outside 1 to 5 counts nothing. The numbers come from the per-player land table, not
    // from a walk over the cards: with both side bits set, 3 lands here and 2 across give 5.
    const int land_type = get_hacked_color(attached_player, attached_card, land_type_word);
    if (land_type < 1 || land_type > 5) return 0;
    int count = 0;
    if (options & COUNT_CONTROLLER) count += g_basiclandtypes_controlled[attached_player][land_type];
    if (options & COUNT_OPPONENT) count += g_basiclandtypes_controlled[1 - attached_player][land_type];
    return count;
}

// Cards in play of the counted side(s) that the test accepts.
template <typename Accept>
int count_in_play(int attached_player, int options, Accept accept)
{
    int count = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        // A side is skipped unless its own bit is set, so options with neither bit count 0. The
        // sides are relative to the attached card's player, not to the effect's.
        if (p == attached_player ? !(options & COUNT_CONTROLLER) : !(options & COUNT_OPPONENT)) continue;
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c) && accept(global_cards_data[global_card_instances[p][c].internal_card_id])) ++count;
    }
    return count;
}

// The count of a row-687 effect for the static query (50 power, 51 toughness).
int count_of(const CardInstance& self, int event)
{
    // scratch2 packs the kind of count in four bits, the sides to count and the queries to answer.
    // The kind decides how amount is read: a land type word, a type mask, a row or a packed pair.
    const int options = self.scratch2;
    const int attached_player = self.attached_to_player;
    switch ((options >> COUNT_KIND_SHIFT) & 0xf) {
    case COUNT_KIND_LANDS: return count_lands_of_type(attached_player, self.attached_to_card, self.amount, options);
    case COUNT_KIND_CARDS: {
        const int wanted = self.amount;
        if (options & COUNT_CARDS_BY_TYPE)
            return count_in_play(attached_player, options, [wanted](const CardData& row) { return (row.type & wanted) != 0; });
        // Cards are compared by card_id, so different rows sharing one id all count. An invalid
        // row becomes -2 instead of reading outside the table.
        const int card_id = card_valid_row(wanted) ? global_cards_data[wanted].card_id : -2;
        return count_in_play(attached_player, options, [card_id](const CardData& row) { return row.card_id == card_id; });
    }
    // Low byte power, next byte toughness, both unsigned: 0x0302 answers 2 for power and 3 for
    // toughness. The side bits play no part here.
    case COUNT_KIND_FIXED: return event == EVENT_POWER ? (self.amount & 0xff) : ((self.amount >> 8) & 0xff);
    case COUNT_KIND_CREATURES:
        return count_in_play(attached_player, options, [](const CardData& row) {
            return (row.type & CARD_TYPE_CREATURE) && row.subtype != 0;
        });
    default: return 0;
    }
}

// The delayed damage comes due: its player is told, takes the damage, and the effect ends (the damage renews
// it, card_damage).
void delayed_damage_comes_due(int player, int card)
{
    if (!duel_in_simulation() && load_card_prompt(CARD_PROMPTS_FILE, "CARD_291") >= 0)
        duel_screen()->do_dialog(player, player, card, -1, -1, g_text_lines[0], 0);
    // The damage names this slot as its source, so it is made while the effect still holds the
    // slot. card_damage can still recognise the effect after the kill by the base row left in the
    // freed slot.
    damage_player(player, DELAYED_DAMAGE_AMOUNT, player, card);
    kill_card(player, card, KILL_RULE);
}

}  // namespace

// Adds amount to power and scratch2 to toughness, not the bonus fields card_power_up uses. While
// the attached card is no creature the effect adds nothing but stays, so the boost returns if the
// card becomes a creature again before the turn ends.
int card_673(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && card_event_is_about_attached(self)) {
        if (is_in_play(self.attached_to_player, self.attached_to_card) &&
            (card_type_of(self.attached_to_player, self.attached_to_card) & CARD_TYPE_CREATURE))
            g_event_result += event == EVENT_POWER ? self.amount : self.scratch2;
        return 0;
    }
    if (turn_ends(player, card, event)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_674(int player, int card, int event)
{
    if (event == EVENT_DAMAGE_PENDING && in_combat_damage_step()) {
        // The Damage card is not removed, only emptied: card_damage still handles it, with an
        // amount of 0.
        if (CardInstance* damage = offered_damage_card())
            if (source_is_creature(*damage)) damage->amount = 0;
        return 0;
    }
    if (turn_ends(player, card, event)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_675(int player, int card, int event)
{
    switch (event) {
    case EVENT_DECLARE_MANA:
        // Life converts to colourless mana one for one, so a player at 7 life declares 7
        // available.
        if (card_event_is_about(player, card) && g_life[player] > 0) declare_mana_available(player, COLOR_COLORLESS, g_life[player]);
        return 0;
    case EVENT_CAN_ACTIVATE:
        // The computer never offers its last point of life.
        if (player == g_other_player && g_life[player] == 1) return 0;
        return g_life[player] > 0 ? 1 : 0;
    case EVENT_ACTIVATE: {
        // Asks until an amount is paid, the player declines or the bound is reached. The fizzle
        // flag is tested before each question, so the loop also stops if it was set while a
        // refusal was handled.
        for (int question = 0; g_spell_fizzled != 1; ++question) {
            char refusal[TEXT_LINE_BYTES] = "";
            // The question is the first prompt line and the refusal the second. The refusal is
            // copied out because g_text_lines is shared and may be reloaded before it is shown;
            // with fewer than two lines it stays empty.
            if (load_card_prompt(CARD_PROMPTS_FILE, "CARD_325") > 1)
                std::snprintf(refusal, sizeof(refusal), "%s", g_text_lines[1]);
            const bool bound = duel_question_bound_reached(player, question, LIFE_AMOUNT_QUESTIONS);
            const int amount = bound ? LIFE_AMOUNT_DEFAULT : choose_a_number(player, g_text_lines[0], LIFE_AMOUNT_DEFAULT);
            // A negative answer declines: the activation fizzles and no life is paid.
            if (amount < 0) {
                g_spell_fizzled = 1;
                return 0;
            }
            // Paying everything is allowed: at 3 life an answer of 3 leaves 0, while 4 is refused
            // and asked again.
            if (amount <= g_life[player]) {
                undeclare_mana_available_and_produce_it(player, COLOR_COLORLESS, amount);
                g_life[player] -= amount;
                g_produced_mana_color = COLOR_COLORLESS;
                return 0;
            }
            if (bound) break;  // not even the least amount is held
            // No one reads a refusal in a simulation, so the recorded choice is rewound instead of
            // pausing, and the next pass asks again.
            if (duel_in_simulation()) {
                rewind_recorded_action();
            } else {
                duel_screen()->set_duel_prompt_text(refusal);
                duel_pause_for_person(REFUSAL_SHOWN_MS);
                duel_screen()->set_duel_prompt_text("");
            }
        }
        g_spell_fizzled = 1;
        return 0;
    }
    default:
        if (turn_ends(player, card, event)) kill_card(player, card, KILL_DESTROY);
        return 0;
    }
}

// Deals its player 1 damage at that player's draw step unless one mana is paid to end the effect.
// An amount of 0 means the damage is due; any other value holds it back until the end of the turn
// clears it.
int card_677(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_ANY, 1) ? 1 : 0;
    case EVENT_ACTIVATE:
        // The mana is checked again here, since it may have been spent after the activation was
        // offered.
        if (has_mana(player, COLOR_ANY, 1))
            charge_mana(player, COLOR_COLORLESS, 1);
        else
            g_spell_fizzled = 1;
        return 0;
    // card_activation has pointed g_card_on_stack at the effect the proxy stands for, so this ends
    // the effect itself and not the proxy in this slot.
    case EVENT_RESOLVE_ABILITY: kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_REMOVE); return 0;
    case EVENT_WANTS_TO_ACT:
        if (g_trigger_condition == TRIGGER_DRAW_STEP && card_event_is_about(player, card) && player == g_current_player &&
            player == g_current_turn && self.amount == 0)
            g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW:
        if (g_trigger_condition == TRIGGER_DRAW_STEP && card_event_is_about(player, card) && player == g_current_player &&
            self.amount == 0)
            delayed_damage_comes_due(player, card);
        return 0;
    case EVENT_SIMULATED_TURN_END:
        // In its own player's simulated turn a due effect strikes and ends. Otherwise the hold is
        // cleared and the player takes 1 while the effect stays.
        if (player == g_current_player && self.amount == 0) {
            delayed_damage_comes_due(player, card);
            return 0;
        }
        self.amount = 0;
        damage_player(player, DELAYED_DAMAGE_AMOUNT, player, card);
        return 0;
    case EVENT_END_OF_TURN:
        if (!card_event_is_about(player, card)) return 0;
        self.amount = 0;
        if (duel_in_simulation()) damage_player(player, DELAYED_DAMAGE_AMOUNT, player, card);
        return 0;
    default: return 0;
    }
}

// scratch holds the row the attached card is to use while animated, -1 meaning none. The answer
// replaces g_event_result instead of adding to it, and is given only in the first identity pass.
int card_681(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_IDENTITY) {
        if (card_event_is_about_attached(self) && !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) && self.scratch != -1) {
            g_event_result = self.scratch;
            if (CardInstance* attached = card_attached_instance(self)) attached->flags |= FLAG_ANIMATED;
        }
        return 0;
    }
    // It ends at its player's next upkeep (or when the simulated turn of its player ends).
    if (player != g_current_player) return 0;
    // An offer made to the other player is declined, because trigger_reached does not check whose
    // offer it is.
    if (event == EVENT_WANTS_TO_ACT && player != g_current_turn) return 0;
    if (!trigger_reached(player, card, event, TRIGGER_UPKEEP_BEGINS)) return 0;
    // The animated row is given up and scratch cleared before the identity query, which then finds
    // the card's other row. The land recount comes after it so that it sees the restored card.
    if (self.scratch != -1) invalidate_dynamic_card_type(self.scratch);
    self.scratch = -1;
    recompute_identity(self.attached_to_player, self.attached_to_card);
    C_count_colors_of_lands_in_play();
    kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_682(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_DAMAGE_PENDING && in_combat_damage_step()) {
        CardInstance* damage = offered_damage_card();
        // An effect attached to a player is turned away, since its card of -1 would equal the -1
        // of damage aimed at that player.
        if (damage == nullptr || self.attached_to_card == -1) return 0;
        const bool aimed_at = damage->attached_to_player == self.attached_to_player && damage->attached_to_card == self.attached_to_card;
        const bool dealt_by =
            damage->source_player == self.attached_to_player && damage->source_card == self.attached_to_card;
        if (aimed_at || dealt_by) damage->amount = 0;
        return 0;
    }
    if (trigger_reached(player, card, event, TRIGGER_COMBAT_ENDS)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

// Animates like card_681 but sets no FLAG_ANIMATED and ends at its own end-of-turn event. A
// nonzero scratch2 keeps it in play past that, and the simulated turn end does not touch it.
int card_683(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_IDENTITY) {
        if (card_event_is_about_attached(self) && !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) && self.scratch != -1)
            g_event_result = self.scratch;
        return 0;
    }
    if (event != EVENT_END_OF_TURN || !card_event_is_about(player, card) || self.scratch2 != 0) return 0;
    // Everything is read and undone while the effect still holds its slot; it ends last.
    const int attached_player = self.attached_to_player;
    const int attached_card = self.attached_to_card;
    if (self.scratch != -1) invalidate_dynamic_card_type(self.scratch);
    self.scratch = -1;
    if (attached_player != 255) {
        recompute_identity(attached_player, attached_card);
        // Runs after the identity query because the callback tests the type the attached card has
        // now. Auras for creatures fall off if it is no longer one.
        dispatch_function_to_all_cards_in_play(player, card, card_683_kill_invalid_animation, -1);
    }
    C_count_colors_of_lands_in_play();
    kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_683_kill_invalid_animation(int player, int card, int visited_player, int visited_card, int visited_internal_card_id)
{
    const CardInstance& effect = global_card_instances[player][card];
    const CardInstance& visited = global_card_instances[visited_player][visited_card];
    // Auras are matched by comparing their attached pair with the effect's, so the effect must
    // still hold its slot while the callback runs.
    if (visited.attached_to_player != effect.attached_to_player || visited.attached_to_card != effect.attached_to_card)
        return 0;
    if (!is_creature_aura(visited_internal_card_id)) return 0;
    if (card_type_of(effect.attached_to_player, effect.attached_to_card) & CARD_TYPE_CREATURE) return 0;
    kill_card(visited_player, visited_card, KILL_DESTROY);
    return 0;
}

int card_684(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Done on whatever event arrives, before any is told apart, so a dying card is switched to
    // removal as soon as the effect hears anything. The later kill mode matters to others:
    // card_add_ability skips its follow-up for a removed card.
    if (CardInstance* attached = card_attached_instance(self))
        if (attached->flags & FLAG_DYING) attached->kill_mode = KILL_REMOVE;
    if (turn_ends(player, card, event)) {
        // The recompute mark must be set before the kill, while the attached pair can still be
        // read from this slot.
        if (CardInstance* attached = card_attached_instance(self)) attached->abilities |= ABILITY_MARK_ABILITIES;
        kill_card(player, card, KILL_DESTROY);
    }
    return 0;
}

// Before attacks it makes the current player's cards attack; at the end of the turn it destroys
// the opponent's creatures that did not, then itself.
int card_685(int player, int card, int event)
{
    if (event == EVENT_BEFORE_ATTACKS) {
        dispatch_three_arg_callback_to_cards_in_play(card_417_attack_rating_callback, -1);
        return 0;
    }
    if (!turn_ends(player, card, event)) return 0;
    const int opponent = 1 - player;
    for (int c = 0; c < g_active_cards_count[opponent]; ++c) {
        if (!is_in_play(opponent, c)) continue;
        const CardInstance& creature = global_card_instances[opponent][c];
        const CardData& row = global_cards_data[creature.internal_card_id];
        // Creatures with subtype 0 are passed over, as in the creature count of card_687.
        if (!(row.type & CARD_TYPE_CREATURE) || row.subtype == 0) continue;
        // Having attacked or still being summoning sick is what spares a creature here.
        if (creature.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2 | STATE_HAS_ATTACKED)) continue;
        kill_card(opponent, c, KILL_RULE);
    }
    kill_card(player, card, KILL_RULE);
    return 0;
}

int card_417_attack_rating_callback(int player, int card, int)
{
    if (player != g_current_player) return 0;
    CardInstance& instance = global_card_instances[player][card];
    // A card already marked is left alone, and the mark is set even if the card cannot attack. The
    // count is set to 1, not raised, so it records only that at least one can.
    if (instance.state & STATE_MUST_ATTACK) return 0;
    instance.state |= STATE_MUST_ATTACK;
    if (can_attack(player, card)) g_attacking_creature_count = 1;
    return 0;
}

int card_687(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if ((event != EVENT_POWER && event != EVENT_TOUGHNESS) || !card_event_is_about_attached(self)) return 0;
    const int answers = event == EVENT_POWER ? COUNT_ANSWERS_POWER : COUNT_ANSWERS_TOUGHNESS;
    // Power and toughness have separate answer bits, so one effect can count for either or both.
    if (!(self.scratch2 & answers)) return 0;
    const int count = count_of(self, event);
    g_event_result += count;
    // The count is stored as well as added, because card_688 subtracts it from these fields.
    if (event == EVENT_POWER)
        self.power_bonus = static_cast<int16_t>(count);
    else
        self.toughness_bonus = static_cast<int16_t>(count);
    return 0;
}

int card_688(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && (self.flags & OVERRIDE_ACTIVE) &&
        card_event_is_about_attached(self)) {
        const bool power = event == EVENT_POWER;
        // Adds its own bonus and takes the stored count back, so the override stands alone: with a
        // count of 4 and a bonus of 1, card_687 adds 4 and this adds 1 - 4, leaving +1. The two
        // cancel exactly when the stored count is the one given for this same query.
        g_event_result += power ? self.power_bonus : self.toughness_bonus;
        // The last count a counting effect on the same card answered is taken back.
        for (int c = g_active_cards_count[player] - 1; c >= 0; --c) {
            // Only this player's slots are searched, from the highest down, and the first match
            // ends the search, so one count is taken back even if several are attached.
            const CardInstance& count = global_card_instances[player][c];
            if (count.internal_card_id != g_duel_generated_internal_card_id_1a || !is_in_play(player, c)) continue;
            if (count.attached_to_player != self.attached_to_player || count.attached_to_card != self.attached_to_card)
                continue;
            g_event_result -= power ? count.power_bonus : count.toughness_bonus;
            break;
        }
        return 0;
    }
    if (turn_ends(player, card, event) && !(self.flags & EFFECT_LASTING)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_689(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (!trigger_reached(player, card, event, TRIGGER_COMBAT_ENDS)) return 0;
    // The source is copied out before the damage and the kills, which may change what this slot
    // holds.
    const int source_player = self.source_player;
    const int source_card = self.source_card;
    if (self.attached_to_player != 255) damage_player(player, COMBAT_RECALL_DAMAGE, player, card);
    // A source that has already left play is skipped; the effect ends either way.
    if (source_player != 255 && is_in_play(source_player, source_card)) kill_card(source_player, source_card, KILL_DESTROY);
    kill_card(player, card, KILL_DESTROY);
    return 0;
}

namespace {

// Pairs each behaviour name with its function. The two callbacks are missing because they are
// passed straight to the dispatchers and do not answer events.
const CardBehaviourEntry kCardRowBehaviours[] = {
    {"card_673", card_673}, {"card_674", card_674}, {"card_675", card_675}, {"card_677", card_677},
    {"card_681", card_681}, {"card_682", card_682}, {"card_683", card_683}, {"card_684", card_684},
    {"card_685", card_685}, {"card_687", card_687}, {"card_688", card_688}, {"card_689", card_689},
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern lets other
// files link to it.
extern const CardBehaviourFamily g_utility_card_rows_behaviours =
    card_behaviour_family("utility_card_rows", kCardRowBehaviours);
