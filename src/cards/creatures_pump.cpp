/*
 * Runs creatures that pay mana or counters to regenerate, grow, or gain an ability or a colour. An
 * activation pays and leaves its result in the creature's own fields; the later resolve event
 * finds the source through the stack globals and applies it. Boosts are summed in the source's
 * amount, and a single PowerUp effect follows that sum, so repeated uses raise the total instead
 * of adding effects. Fields have different meanings from creature to creature, and most are
 * cleared at the end of the turn. Hints and mana demands for the computer are given along the way.
 */
#include "cards/creatures_pump.h"

#include <cstdio>
#include <cstring>

#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

// Land kinds as hint_by_lands counts them (1 is the fen, which no boost here reads).
constexpr int LAND_ISLE = 2;
constexpr int LAND_GROVE = 3;
constexpr int LAND_CRAG = 4;
constexpr int LAND_ALL = 7;
// The scratch amount of a boosting creature: its running boost (power byte, toughness byte) and this mark
// while no PowerUp follows it yet.
constexpr int NO_POWER_UP_YET = POWER_UP_FOLLOWS_SOURCE;
// The low byte is power and the next is toughness; the mask cuts off the purchase count stored
// above them.
constexpr int BOOST_BYTES = 0xffff;
// 257 is 0x101, so three boosts make 0x303, which is +3/+3. A byte must stay below 256 or it would
// carry into its neighbour.
constexpr int BOTH_BYTES = 257;     // +1 to the power byte and to the toughness byte
constexpr int COUNT_SHIFT = 16;      // the boosts bought this turn, in the stored-player field
constexpr int SOUND_COLOUR_CHANGE = 53;
constexpr int SOUND_BOOST = 58;
// The stored-player field of the random-protection creature.
constexpr int FIRST_STRIKE_ACTIVATION = 0x1;
constexpr int FIRST_STRIKE_GIVEN = 0x100;
// Covers bits 11 to 20. The two first strike marks lie below them, so all three can share one
// field.
constexpr int PROTECTION_BITS = 0x1ff800;

bool window_open()
{
    return (g_land_can_be_played & TURN_REGENERATION_WINDOW) != 0;
}

// The row a card stands for: the source's row behind a proxy.
int behaviour_row(const CardInstance& self)
{
    return self.internal_card_id == g_stack_proxy_internal_card_id ? self.base_internal_card_id : self.internal_card_id;
}

// ---- the boost table ----

struct Boost {
    int color_index;
    int per_mana;          // BOTH_BYTES (+1/+1) or 1 (+1/+0)
    int initial_power;     // the PowerUp's bonuses until it first follows the total
    int initial_toughness;
    bool answers_toughness;  // 58 as well as 57
    int hint_land;         // 199: land type counted, -1 no hint
    int hint_base;
    bool mana_demand;      // event 1: the computer plans mana of its colour
};

// A row holds colour, boost for each mana, first power and toughness, whether toughness is
// answered, hint land, hint base and mana demand. Here one mana of any kind buys +1/+1, and the
// colourless cost asks the computer to plan no colour.
const Boost kGenericBoost = {COLOR_COLORLESS, BOTH_BYTES, 1, 1, true, LAND_ALL, 24, false};
const Boost kRedPower = {COLOR_RED, 1, 0, 0, false, LAND_CRAG, 12, true};
const Boost kBlackBoost = {COLOR_BLACK, BOTH_BYTES, 1, 1, true, -1, 0, true};
const Boost kGreenBoost = {COLOR_GREEN, BOTH_BYTES, 0, 0, true, LAND_GROVE, 24, true};
const Boost kBluePower = {COLOR_BLUE, 1, 1, 0, false, LAND_ISLE, 0, true};

void hint_by_lands(int player, int land, int base)
{
    // Three lands with a base of 24 give 60. The value is added for the computer's creature and
    // subtracted for the other side's.
    const int value = 12 * lands_of_type(player, land) + base;
    g_ai_modifier += player == g_other_player ? value : -value;
}

int boosting_creature(int player, int card, int event, const Boost& b)
{
    // The shared frame behind the five boost rows. EVENT_ACTIVATE pays and keeps the number of
    // boosts in scratch2, and EVENT_RESOLVE_ABILITY multiplies it into the running total.
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
    case CREATURE_EVENT_PUMP_POWER: return has_mana(player, COLOR_ANY, 1) ? 1 : 0;
    case CREATURE_EVENT_PUMP_TOUGHNESS: return b.answers_toughness && has_mana(player, COLOR_ANY, 1) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (!has_mana(player, COLOR_ANY, 1)) return 0;
        // Outside its controller's turn one use buys one boost. In that turn the payment is for X,
        // so several can be bought at once.
        int x = 1;
        if (player == g_current_player) {
            charge_mana(player, b.color_index, -1);
            x = g_x_value;
            // Paying nothing cancels the use, and scratch2 is cleared so that no earlier amount
            // can be applied again.
            if (x < 1) {
                g_spell_fizzled = 1;
                self.scratch2 = 0;
                return 0;
            }
        } else {
            charge_mana(player, b.color_index, 1);
        }
        self.scratch2 = x;
        // The payment itself can fail after x was set, so the stored number is withdrawn before
        // the creature becomes its own target.
        if (g_spell_fizzled == 1) {
            self.scratch2 = 0;
            return 0;
        }
        target_itself(self, player, card);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (ability_source_or_cancel() == nullptr) return 0;
        // With X at 3, a +1/+1 creature adds 3 * 257 = 0x303, while a +1/+0 creature adds 3 and
        // leaves the toughness byte alone.
        add_running_boost((self.scratch2 & 0xff) * b.per_mana, b.initial_power, b.initial_toughness);
        return 0;
    case EVENT_SPEND_BEFORE_BURN:
        // Asks to be used while mana of its colour is still in the pool.
        if (g_raw_mana_available[player][b.color_index] != 0) g_event_result |= 1;
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_code(0); return 0;
    case EVENT_SIMULATED_TURN_END:
        // The hint is skipped at -1, the mark of a row without a hint land.
        if (b.hint_land != -1) hint_by_lands(player, b.hint_land, b.hint_base);
        self.amount = 0;
        self.scratch2 = 0;
        return 0;
    case EVENT_CAST:
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = self.scratch2 = 0;
        return 0;
    case EVENT_UNTAP_COST_PAID:
        if (b.mana_demand && card_event_is_about(player, card)) add_ai_mana_demand(player, b.color_index, 1);
        return 0;
    default: return 0;
    }
}

// The X limit of one payment, put back afterwards.
int charge_with_x_limit(int player, int color_index, int limit)
{
    const int saved = g_max_x_value;
    g_max_x_value = limit;
    const int paid = charge_mana(player, color_index, -1);
    g_max_x_value = saved;
    return paid;
}

int boosts_bought(const CardInstance& self)
{
    // Reads the purchase count from bits 16 to 23: 0x20002 gives 2, whatever the boost bytes below
    // hold.
    return (self.scratch2 >> COUNT_SHIFT) & 0xff;
}

// ---- colours ----

// The creature (player, card) takes a random colour and says which.
void random_colour(int player, int card)
{
    // Picks one of five colours with equal chance; it may be the one the creature already has. The
    // colour is set in a simulation too, and only the sound and the message are left out.
    const int color = internal_rand(5) + COLOR_BLACK;
    global_card_instances[player][card].color = static_cast<uint8_t>(1 << color);
    if (duel_in_simulation()) return;
    card_play_sound(SOUND_COLOUR_CHANGE);
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_444");
    char text[TEXT_LINE_BYTES + 2];
    // The message lines are in colour order, so the colour number selects the line.
    std::snprintf(text, sizeof(text), "\n%.299s", g_text_lines[color]);
    duel_screen()->do_dialog(player, player, card, -1, -1, text, 0);
}

int protection_colour(int protection_bit)
{
    // Undoes the shift card_445 makes when it rolls: the black bit moved up by 2 gives colour 3.
    // With no protection bit the answer is 0.
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (protection_bit & (static_cast<int>(ABILITY_PROTECTION_BLACK) << (c - 1))) return c;
    return 0;
}

// A message line with one number in it ("%d" replaced); the text is data, never used as a format.
void text_with_number(char* out, size_t size, const char* text, int value)
{
    const char* mark = std::strstr(text, "%d");
    if (mark == nullptr) {
        std::snprintf(out, size, "%s", text);
        return;
    }
    // Joins the text before the mark, the number and the text after its two characters; size
    // bounds the result. Without a mark the text is copied as it is.
    std::snprintf(out, size, "%.*s%d%s", static_cast<int>(mark - text), text, value, mark + 2);
}

}  // namespace

// ---- the running boost ----

int following_power_up(int player, int card, int power, int toughness)
{
    // Creates the PowerUp on the creature itself with the given starting bonuses and marks it to
    // follow the creature's running total. Returns its slot, or -1 when none could be made, in
    // which case nothing has changed.
    const int slot = create_legacy_effect(player, card, LEGACY_EFFECT_PUMP, player, card);
    if (slot == -1) return -1;
    CardInstance& effect = global_card_instances[player][slot];
    effect.power_bonus = static_cast<int16_t>(power);
    effect.toughness_bonus = static_cast<int16_t>(toughness);
    effect.amount |= POWER_UP_FOLLOWS_SOURCE;
    return slot;
}

bool add_running_boost(int boost, int power, int toughness)
{
    // From a total holding only the mark, a boost of 0x101 clears the mark, leaves 0x101 and
    // creates the PowerUp. A second one finds no mark and just raises the total to 0x202. A source
    // that has gone is not a failure, so the answer is true.
    CardInstance* source = ability_source();
    if (source == nullptr) return true;
    source->amount += boost;
    source->target_count = 0;
    if (!(source->amount & NO_POWER_UP_YET)) return true;
    source->amount &= ~NO_POWER_UP_YET;
    if (following_power_up(g_card_on_stack_controller, g_card_on_stack, power, toughness) != -1) return true;
    // Without an effect the mark is put back, so the next use tries again. The boost stays in the
    // total, and false lets the caller fizzle the ability.
    source->amount |= NO_POWER_UP_YET;
    return false;
}

void target_itself(CardInstance& self, int player, int card)
{
    self.targets[0].player = player;
    self.targets[0].card = card;
    self.target_count = 1;
    // The mark is set only on an empty total. A creature with a boost running already has its
    // PowerUp, and marking it again would create a second one that counts the same total twice.
    if (self.amount == 0) self.amount = NO_POWER_UP_YET;
}

// ---- regeneration ----

int card_045(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    const int row = behaviour_row(self);
    // The colour comes from the card's row, so one handler can serve rows of different colours. An
    // invalid row gives 0 instead of indexing the table.
    const int color = card_valid_row(row) ? single_color_test_bit_to_color_t(global_cards_data[row].colors) : 0;
    if (event == EVENT_UNTAP_COST_PAID && card_event_is_about(player, card)) add_ai_mana_demand(player, color, 2);
    return generic_regeneration_ability(player, card, event, color, 1);
}

int card_463(int player, int card, int event)
{
    return generic_regeneration_ability(player, card, event, COLOR_BLUE, 3);
}

int card_085(int player, int card, int event)
{
    return generic_regeneration_ability(player, card, event, COLOR_BLACK, 1);
}

int card_319(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // A nonzero amount means a use is already waiting to resolve, so no second counter can be
        // spent on the same death.
        if (!window_open() || self.amount != 0 || self.kill_mode != KILL_RULE) return 0;
        if (!(self.state & STATE_IN_PLAY) || (self.state & STATE_PHASED_OUT)) return 0;
        if (!(self.abilities & ABILITY_REGENERATION)) return 0;
        return C_get_special_counters(player, card) > 0 ? 99 : 0;
    case EVENT_ACTIVATE:
        if (!window_open()) return 0;
        // The cost is zero, but the payment step still runs because it can be cancelled.
        charge_mana(player, COLOR_COLORLESS, 0);
        // A cancelled payment keeps the counter: nothing was regenerated for it.
        if (g_spell_fizzled == 1) return 0;
        g_upkeep_payment_completed = 1;
        // Blocks further uses until EVENT_RESOLVE_ABILITY sets the amount back to zero.
        self.amount += 1;
        remove_special_counters(player, card, 1);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (!window_open()) return 0;
        if (CardInstance* source = ability_source()) source->amount = 0;
        regenerate_card(g_card_on_stack_controller, g_card_on_stack);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: {
        // When a turn ends it gains one counter for each creature counted as dead: three deaths
        // add three. With none the trigger is not offered.
        const int died = g_duel_summary[SUMMARY_CREATURES_DIED];
        if (own_trigger_acts(player, card, event, TRIGGER_TURN_ENDS, died > 0)) add_special_counters(player, card, died);
        return 0;
    }
    }
}

// ---- boosts ----

int card_088(int player, int card, int event)
{
    return boosting_creature(player, card, event, kGenericBoost);
}

int card_043(int player, int card, int event)
{
    return boosting_creature(player, card, event, kRedPower);
}

int card_090(int player, int card, int event)
{
    return boosting_creature(player, card, event, kBlackBoost);
}

int card_466(int player, int card, int event)
{
    return boosting_creature(player, card, event, kGreenBoost);
}

int card_056(int player, int card, int event)
{
    return boosting_creature(player, card, event, kBluePower);
}

int card_030(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_RED, 1) ? 1 : 0;
    case CREATURE_EVENT_PUMP_POWER: {
        // Offers at most three boosts in all, counting those already running: with five red mana
        // and one boost running the answer is 2.
        int can = has_mana(player, COLOR_RED, 1);
        can = can < 0 ? 0 : (can > 3 ? 3 : can);
        return can - (self.amount & 0xff);
    }
    case EVENT_ACTIVATE: {
        if (!has_mana(player, COLOR_RED, 1)) return 0;
        const int bought = boosts_bought(self);
        int x = 1;
        // Cleared first, so a payment that sets no X is read as zero and cancels.
        g_x_value = 0;
        if (player == g_current_player) {
            // In the one case that gets a limit it is what remains up to three boosts: one bought
            // leaves 2. In other cases -1 is passed.
            const int limit = player == g_active_player && g_recorded_action_player == 1 && bought != 3 ? 3 - bought : -1;
            charge_with_x_limit(player, COLOR_RED, limit);
            x = g_x_value;
            if (x < 1) g_spell_fizzled = 1;
        } else {
            charge_mana(player, COLOR_RED, 1);
        }
        // Written before the fizzle check, so a cancelled use keeps the purchase count but leaves
        // no boost bytes to resolve.
        self.scratch2 = bought << COUNT_SHIFT;
        if (g_spell_fizzled == 1) return 0;
        // Multiplying by 0x10001 puts x in the boost byte and in the count at once. With one
        // bought and x at 2 the result is 0x30002: two to apply now, three bought this turn.
        self.scratch2 = x * 0x10001 + (bought << COUNT_SHIFT);
        target_itself(self, player, card);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (ability_source() == nullptr) return 0;
        if (!add_running_boost(self.scratch2 & BOOST_BYTES, 0, 0)) g_spell_fizzled = 1;
        return 0;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) self.amount = self.scratch2 = 0;
        return 0;
    case EVENT_UNTAP_COST_PAID:
        if (card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_RED, 1);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_code(0); return 0;
    default: break;
    }
    if (event == EVENT_SIMULATED_TURN_END) hint_by_lands(player, LAND_CRAG, 0);
    // The power byte of the total says how many boosts have resolved, as each adds 1 to it.
    const int boosts = self.amount & 0xff;
    const bool offered = event == EVENT_SIMULATED_TURN_END ||
                         ((event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW) &&
                          g_trigger_condition == TRIGGER_TURN_ENDS && card_event_is_about(player, card) &&
                          g_current_turn == player);
    if (!offered || boosts == 0) return 0;
    // Up to three boosts end harmlessly and the fields start afresh. From the fourth on the fields
    // are kept and the turn-end trigger kills the creature.
    if (boosts < 4) {
        self.amount = self.scratch2 = 0;
        return 0;
    }
    if (own_trigger_acts(player, card, event, TRIGGER_TURN_ENDS, true)) kill_card(player, card, KILL_RULE);
    return 0;
}

int card_097(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int bought = boosts_bought(self);
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // Late in its own turn, past phase 25, the computer is not offered another boost on top of
        // a running one.
        if (player == g_other_player && player == g_current_player && g_current_phase > 25 && self.amount != 0) return 0;
        return has_mana(player, COLOR_BLACK, 1) && bought < 2 ? 1 : 0;
    case CREATURE_EVENT_PUMP_POWER: {
        // A negative pool entry counts as none. With three black mana and one boost running the
        // answer is 1, the room left below two.
        const int declared = g_special_mana_pool[player][COLOR_BLACK] < 0 ? 0 : g_special_mana_pool[player][COLOR_BLACK];
        const int room = 2 - (self.amount & 0xff);
        return declared < room ? declared : room;
    }
    case EVENT_ACTIVATE: {
        if (!has_mana(player, COLOR_BLACK, 1) || bought >= 2) return 0;
        int x = 1;
        if (player == g_current_player) {
            // Holds the turn's total to two: a first payment may buy both, a later one only the
            // second.
            charge_with_x_limit(player, COLOR_BLACK, bought == 0 ? 2 : 1);
            x = g_x_value;
            if (x < 1) {
                g_spell_fizzled = 1;
                // Forgets the cancelled boost but keeps the count, so cancelling does not restore
                // purchases already used.
                self.scratch2 = bought << COUNT_SHIFT;
                return 0;
            }
        } else {
            charge_mana(player, COLOR_BLACK, 1);
        }
        if (g_spell_fizzled == 1) {
            self.scratch2 = bought << COUNT_SHIFT;
            return 0;
        }
        // Same layout as in card_030: with one bought and x at 1 this gives 0x20001, and the next
        // use is refused.
        self.scratch2 = x * 0x10001 + (bought << COUNT_SHIFT);
        target_itself(self, player, card);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (ability_source_or_cancel() == nullptr) return 0;
        if (!add_running_boost(self.scratch2 & BOOST_BYTES, 1, 0)) g_spell_fizzled = 1;
        return 0;
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END: self.amount = self.scratch2 = 0; return 0;
    case EVENT_UNTAP_COST_PAID:
        if (card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_BLACK, 1);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_code(0); return 0;
    default: return 0;
    }
}

int card_032(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // In this creature amount is no running boost: a nonzero value means the ability may be
        // offered.
        if (card_event_is_about(player, card)) self.amount = static_cast<int>(ABILITY_FLYING);
        return 0;
    case EVENT_CAN_ACTIVATE: return self.amount != 0 && has_mana(player, COLOR_RED, 1) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (!has_mana(player, COLOR_RED, 1)) return 0;
        charge_mana(player, COLOR_RED, 1);
        if (g_spell_fizzled == 1) return 0;
        // Filled in directly, because target_itself would turn a zero amount into the boost mark
        // and so offer the ability again.
        self.targets[0].player = player;
        self.targets[0].card = card;
        self.target_count = 1;
        // The computer is not offered it again until this use resolves.
        if (player == g_other_player) self.amount = 0;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source_or_cancel();
        if (source == nullptr) return 0;
        source->target_count = 0;
        // Makes the ability available again, which matters after the computer's use set it to
        // zero.
        source->amount = static_cast<int>(ABILITY_FLYING);
        const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                              g_duel_generated_internal_card_id_03, g_card_on_stack_controller,
                                              g_card_on_stack);
        // The amount names the ability this effect grants. The mark set below then has the
        // creature's abilities worked out again, so the flying shows.
        if (slot != -1) global_card_instances[g_card_on_stack_controller][slot].amount = static_cast<int>(ABILITY_FLYING);
        source->abilities |= ABILITY_MARK_ABILITIES;
        return 0;
    }
    case EVENT_UNTAP_COST_PAID:
        if (card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_RED, 1);
        return 0;
    default: return 0;
    }
}

int card_444(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    // A nonzero amount records an earlier use and keeps the ability closed until it is cleared.
    case EVENT_CAN_ACTIVATE: return self.amount == 0 && has_mana(player, COLOR_ANY, 2) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (has_mana(player, COLOR_ANY, 2)) charge_mana(player, COLOR_COLORLESS, 2);
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source_or_cancel();
        if (source == nullptr) return 0;
        random_colour(g_card_on_stack_controller, g_card_on_stack);
        // Shifting by the player number gives 1 or 2, so the mark is nonzero for player 0 as well.
        source->amount |= 1 << g_current_player;
        return 0;
    }
    default: break;
    }
    // The change at upkeep is tied to its controller's own turn and costs nothing, unlike the
    // activated one.
    const bool upkeep = player == g_current_player;
    if (own_trigger_acts(player, card, event, TRIGGER_UPKEEP_BEGINS, upkeep)) random_colour(player, card);
    // Any other event about it lets it be used again.
    if (card_event_is_about(player, card)) self.amount = 0;
    return 0;
}

int card_445(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // Rolled once as the creature is cast: the black protection bit moved up by 0 to 4 picks
        // one of five colours. The field starts with no first strike marks.
        if (card_event_is_about(player, card)) self.scratch2 = static_cast<int>(ABILITY_PROTECTION_BLACK) << internal_rand(5);
        return 0;
    case EVENT_RESOLVE:
        self.abilities |= static_cast<uint32_t>(self.scratch2 & PROTECTION_BITS);
        return 0;
    case EVENT_ABILITIES: {
        if (!card_event_is_about(player, card) || (self.state & STATE_ON_STACK)) return 0;
        const int protection = self.scratch2 & PROTECTION_BITS;
        g_event_result |= protection;
        // Destroying auras may run other queries that write g_event_result, so the answer is saved
        // before the call and restored after it.
        const int result = g_event_result;
        if (protection != 0) destroy_attached_auras_of_color(player, card, protection_colour(protection));
        g_event_result = result;
        return 0;
    }
    case EVENT_CAN_ACTIVATE:
        if (has_mana(player, COLOR_WHITE, 2)) return 1;
        // One mana is enough while first strike has not been bought this turn; after that only the
        // two white for the boost open the ability.
        return has_mana(player, COLOR_ANY, 1) && !(self.scratch2 & FIRST_STRIKE_GIVEN) ? 1 : 0;
    case EVENT_ACTIVATE: {
        const bool first_strike = has_mana(player, COLOR_ANY, 1) && !(self.scratch2 & FIRST_STRIKE_GIVEN);
        const bool boost = has_mana(player, COLOR_WHITE, 2) != 0;
        // Cleared for each new use, since resolution tells first strike from the boost by this bit
        // alone.
        self.scratch2 &= ~FIRST_STRIKE_ACTIVATION;
        int choice;
        // Fighting means it is blocking, or is both attacking and blocked. First strike is then
        // preferred if available; otherwise the boost comes first. If neither can be paid the
        // default is 2, the cancel option.
        const bool fighting = g_attacking_creature_count > 0 &&
                              ((self.state & STATE_BLOCKING) || (self.state & (STATE_ATTACKING | STATE_BLOCKED)) ==
                                                                    (STATE_ATTACKING | STATE_BLOCKED));
        if (fighting)
            choice = first_strike ? 1 : (boost ? 0 : 2);
        else
            choice = boost ? 0 : (first_strike ? 1 : 2);
        if (!duel_in_simulation() && player == g_active_player) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_445");
            char text[3 * TEXT_LINE_BYTES + 16];
            // An underscore in front of a line shows that option as unavailable; it can still be
            // returned, which the checks below handle.
            std::snprintf(text, sizeof(text), " %.299s%.299s\n %.299s%.299s\n %.299s", boost ? "" : "_", g_text_lines[0],
                          first_strike ? "" : "_", g_text_lines[1], g_text_lines[2]);
            choice = duel_screen()->do_dialog(player, player, card, -1, -1, text, choice);
        }
        // An option shown as unavailable cancels like the cancel option.
        if (choice == 1 && first_strike) {
            charge_mana(player, COLOR_COLORLESS, 1);
            if (g_spell_fizzled == 1) return 0;
            self.targets[0].player = player;
            self.targets[0].card = card;
            self.target_count = 1;
            // Once each turn counts the use as it is made, not as it resolves.
            self.scratch2 |= FIRST_STRIKE_ACTIVATION | FIRST_STRIKE_GIVEN;
        } else if (choice == 0 && boost) {
            charge_mana(player, COLOR_WHITE, 2);
            if (g_spell_fizzled == 1) return 0;
            target_itself(self, player, card);
        } else {
            g_spell_fizzled = 1;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source_or_cancel();
        if (source == nullptr) return 0;
        const int sp = g_card_on_stack_controller;
        const int sc = g_card_on_stack;
        if (self.scratch2 & FIRST_STRIKE_ACTIVATION) {
            // Keeps the protection and the once-a-turn mark but drops the activation bit, so a
            // later boost does not resolve as first strike.
            source->scratch2 = (source->scratch2 & PROTECTION_BITS) | FIRST_STRIKE_GIVEN;
            source->target_count = 0;
            const int slot = create_legacy_effect(sp, sc, g_duel_generated_internal_card_id_03, sp, sc);
            if (slot != -1) {
                global_card_instances[sp][slot].amount = static_cast<int>(ABILITY_FIRST_STRIKE);
                global_card_instances[sp][slot].scratch2 = 2;
            }
            source->abilities |= ABILITY_MARK_ABILITIES;
            card_play_sound(SOUND_BOOST);
            return 0;
        }
        // Grows by 0, 1 or 2 at random, so the two white mana may buy nothing.
        const int grown = internal_rand(3);
        source->amount += grown;
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_445");
            char text[TEXT_LINE_BYTES + 16];
            text_with_number(text, sizeof(text), g_text_lines[3], grown);
            duel_screen()->do_dialog(sp, sp, sc, -1, -1, text, 0);
            card_play_sound(SOUND_BOOST);
        }
        source->target_count = 0;
        // A roll of 0 creates no PowerUp and leaves the mark for the next use. After a roll of 2
        // the mark goes, the total is 2 and the effect starts at +2/+0; a further roll of 1 only
        // raises the total to 3.
        if (grown != 0 && (source->amount & NO_POWER_UP_YET)) {
            source->amount &= ~NO_POWER_UP_YET;
            const int slot = following_power_up(sp, sc, grown, 0);
            if (slot != -1) global_card_instances[sp][slot].scratch2 = 1;
            else source->amount |= NO_POWER_UP_YET;
        }
        return 0;
    }
    case CREATURE_EVENT_COMBAT_ABILITIES:
        // For combat estimates it counts as having first strike once a single mana is available,
        // before anything is paid.
        if (has_mana(player, COLOR_ANY, 1)) combat_eval_abilities |= static_cast<int>(ABILITY_FIRST_STRIKE);
        return 0;
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        self.amount = 0;
        // Only the once-a-turn mark is cleared; the protection rolled at casting shares this field
        // and must last.
        self.scratch2 &= ~FIRST_STRIKE_GIVEN;
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kPumpBehaviours[] = {
    {"card_045", card_045}, {"card_463", card_463}, {"card_085", card_085}, {"card_319", card_319},
    {"card_088", card_088}, {"card_043", card_043}, {"card_090", card_090}, {"card_466", card_466},
    {"card_056", card_056}, {"card_030", card_030}, {"card_097", card_097}, {"card_032", card_032},
    {"card_444", card_444}, {"card_445", card_445},
};

}  // namespace

extern const CardBehaviourFamily g_creatures_pump_behaviours = card_behaviour_family("creatures_pump", kPumpBehaviours);
