/*
 * Handles four artifact creatures whose size or number changes during play. Two of them choose
 * their power and toughness: the instance takes a dynamic copy of its card row, the choice is
 * written into that copy, and the row is named again when the engine asks for the card's identity.
 * The other two work as a pair: the hivefather turns counters into drones and takes drones back as
 * counters during its upkeep. Activation pays or marks the choice and resolution carries it out on
 * the card named by the stack globals, so the second word and amount must survive between the two.
 */
#include "cards/artifacts_shapes.h"

#include <cstring>

#include "cards/artifacts_ability_frame.h"
#include "cards/card_registry.h"
#include "cards/enchantments_control.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_queries.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

// This is a card id, not a table row; the row is looked up with find_internal_card_id_by_csv_id
// before use.
constexpr int DRONE_CARD_ID = 891;
constexpr int HIVE_COUNTERS = 3;
constexpr int HIVE_TURN_COUNTER = 0;
constexpr int HIVE_TAKE_BACK = 0x100;   // the pending activation takes a drone back (second word)
// Power and toughness of the golem add up to this number in every split.
constexpr int GOLEM_POINTS = 7;
constexpr int GOLEM_DEFAULT_POWER = 4;
// The shapes double as dialog answers and as the results of internal_rand(3), so they have to
// remain 0, 1 and 2.
constexpr int SHAPE_WALL = 0;
constexpr int SHAPE_FLYER = 1;
constexpr int SHAPE_FIGHTER = 2;
constexpr int MESSAGE_MS = 2000;
constexpr int PROTECTION_FROM_ENCHANTMENTS = 0x20000;
// A person who picks a drone that cannot come back is told why and asked again; a chooser that needs no
// input takes the first drone that can at this bound.
constexpr int DRONE_PICK_BOUND = 8;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

bool is_dynamic_row(int row)
{
    // Dynamic rows start right behind the loaded cards, or at a fixed row while the card count is
    // zero. The last test keeps the range inside the table.
    const int first = g_card_count > 0 ? g_card_count : CARD_FIRST_DYNAMIC_ROW;
    return row >= first && row < first + CARD_DYNAMIC_ROWS && row < CARD_TABLE_ROWS;
}

// The instance takes a dynamic copy of its row and keeps it as the row it uses now: the copy, or null when
// no dynamic row is free (the card keeps its printed row).
CardData* take_own_row(CardInstance& self, uint32_t recompute_marks)
{
    const int row = create_a_card_type(self.internal_card_id);
    if (row == -1) return nullptr;
    // The row is kept in scratch as well, because answer_own_row and the clean-up on leaving play
    // look for it there.
    self.scratch = row;
    self.internal_card_id = row;
    // Marks the values derived from the old row for recomputing; without this the instance could
    // go on showing them.
    self.abilities |= recompute_marks;
    return &global_cards_data[row];
}

// The shapers name their dynamic row when the engine asks which row they use.
void answer_own_row(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_IDENTITY || (g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) || !about(player, card)) return;
    // Scratch is trusted as a row number only for a card in play or on the stack, and only if it
    // falls in the dynamic range.
    if (!(self.state & (STATE_IN_PLAY | STATE_ON_STACK)) || !is_dynamic_row(self.scratch)) return;
    // A row with card id -1 describes no card, so the engine's own answer is left alone.
    if (global_cards_data[self.scratch].card_id == -1) return;
    g_event_result = self.scratch;
}

// Returns the power for the split, from 0 to 7; an answer outside that range becomes the default.
int golem_split(int player, int card, int person_default)
{
    if (person_decides(player)) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_538");
        char text[ARTIFACT_DIALOG_BYTES];
        // Nine lines are one question and eight options, so the option number is itself the power,
        // 0 to 7.
        prompt_lines_text(text, sizeof(text), "", {0, 1, 2, 3, 4, 5, 6, 7, 8});
        const int n = duel_screen()->do_dialog(player, player, card, -1, -1, text, person_default);
        return n >= 0 && n <= GOLEM_POINTS ? n : person_default;
    }
    // The computer never takes all seven as power: it would die at once.
    const int n = artifact_ai_choice(internal_rand(GOLEM_POINTS), person_default);
    return n >= 0 && n <= GOLEM_POINTS ? n : person_default;
}

void set_golem_row(CardData& row, int power)
{
    row.power = static_cast<int16_t>(power);
    // Toughness is derived and not asked for: power 4 gives a 4/3 golem, power 6 a 6/1.
    row.toughness = static_cast<int16_t>(GOLEM_POINTS - power);
}

bool own_upkeep_offer(int player)
{
    // The upkeep must belong to this player and the engine must be asking this same player.
    return g_current_phase == PHASE_UPKEEP && player == g_current_player && player == g_event_player;
}

bool is_drone(const CardInstance& instance)
{
    // The row is checked before it indexes the card table, since an empty slot holds -1.
    return card_valid_row(instance.internal_card_id) && global_cards_data[instance.internal_card_id].card_id == DRONE_CARD_ID;
}

void show_for_a_while(const char* text)
{
    // A simulation must neither show text nor wait for two seconds.
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text);
    duel_pause_for_person(MESSAGE_MS);
    duel_screen()->set_duel_prompt_text("");
}

// The first drone of the hivefather that may come back now, -1 none.
CardTargetPair first_returning_drone(int player, int card)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            // A drone counts if it names this hivefather as its source and its amount is 0. Amount
            // is 1 from creation until the turn ends, so a drone made this turn stays out.
            const CardInstance& drone = global_card_instances[p][c];
            if (is_in_play(p, c) && is_drone(drone) && static_cast<int>(drone.source_player) == player &&
                drone.source_card == card && drone.amount == 0)
                return CardTargetPair{p, c};
        }
    return CardTargetPair{-1, -1};
}

void take_back(int drone_player, int drone_card)
{
    // The hivefather is taken from the stack globals, because this runs while its ability
    // resolves.
    const int sp = g_card_on_stack_controller;
    const int sc = g_card_on_stack;
    add_special_counter(sp, sc);
    kill_card(drone_player, drone_card, KILL_REMOVE);
    // Counts the counters regained this upkeep, which the activation holds back from being turned
    // into drones again.
    global_card_instances[sp][sc].amount += 1;
    // Power and toughness depend on the counters, so both are marked for recomputing.
    global_card_instances[sp][sc].abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
}

}  // namespace

// Uses the same conditions as first_returning_drone. The two must agree, or the loop in the
// reabsorb step could run with no drone to find.
int count_card_654_attached_to_card_544(int player, int card)
{
    int n = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& drone = global_card_instances[p][c];
            if (is_in_play(p, c) && is_drone(drone) && static_cast<int>(drone.source_player) == player &&
                drone.source_card == card && drone.amount == 0)
                ++n;
        }
    return n;
}

// Pays for a drone at activation; the drone itself arrives at resolution.
int card_544_remove_counter_to_make_card_654(int player, int card)
{
    remove_special_counters(player, card, 1);
    CardInstance& self = global_card_instances[player][card];
    self.abilities |= ABILITY_MARK_TOUGHNESS;
    // Toughness is recomputed first, as the lost counter may have brought it below 1. Power
    // follows only for a hivefather that still has toughness and a valid row.
    if (C_get_abilities(player, card, EVENT_TOUGHNESS, -1) >= 1 && self.internal_card_id != -1) {
        self.abilities |= ABILITY_MARK_POWER;
        C_get_abilities(player, card, EVENT_POWER, -1);
    }
    if (g_ai_speculation_depth > 0) --g_ai_speculation_depth;
    return 0;
}

// Asks for a drone until a suitable one is picked, the choice is cancelled or the bound is
// reached. With no drone able to return, the loop is not entered.
int card_544_reabsorb_card_654(int player, int)
{
    const int sp = g_card_on_stack_controller;
    const int sc = g_card_on_stack;
    const int drone_row = find_internal_card_id_by_csv_id(DRONE_CARD_ID);
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, 0);
    d.land_selector = drone_row;
    for (int asked = 0; card_valid_row(drone_row) && count_card_654_attached_to_card_544(sp, sc) > 0; ++asked) {
        if (duel_question_bound_reached(player, asked, DRONE_PICK_BOUND)) {
            // At the bound the first drone that qualifies is taken, so the loop ends without an
            // answer.
            const CardTargetPair first = first_returning_drone(sp, sc);
            if (first.player != -1) take_back(first.player, first.card);
            break;
        }
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_654");
        char message[TEXT_LINE_BYTES];
        std::snprintf(message, sizeof(message), "%s", g_text_lines[1]);
        int out[2] = {-1, -1};
        // Cancelling fizzles the ability. The player and slot are checked here because they index
        // the instance table just below.
        if (!select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out) ||
            (out[0] != 0 && out[0] != 1) || out[1] < 0) {
            g_spell_fizzled = 1;
            break;
        }
        const CardInstance& drone = global_card_instances[out[0]][out[1]];
        if (static_cast<int>(drone.source_player) == sp && drone.source_card == sc) {
            std::snprintf(message, sizeof(message), "%s", g_text_lines[2]);
            if (drone.amount == 0) {
                take_back(out[0], out[1]);
                break;
            }
        }
        show_for_a_while(message);
    }
    g_ui_message_buffer[0] = '\0';
    // The pending mark is cleared however the loop ended, or the next resolution would again try
    // to take a drone back.
    if (CardInstance* source = card_instance_at(sp, sc)) artifact_second_word(*source) = 0;
    return 0;
}

int card_544_create_card_654(int player)
{
    const int row = find_internal_card_id_by_csv_id(DRONE_CARD_ID);
    if (!card_valid_row(row)) return 0;
    // The drone goes through the hand into play; with no slot to be had, nothing is created.
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return 0;
    process_card_enters_play(player, slot);
    CardInstance& drone = global_card_instances[player][slot];
    // Entering play can run other effects, so the slot is checked again before the drone is
    // written to.
    if (drone.internal_card_id == -1) return 0;
    // These two fields bind the drone to its hivefather and are what the counting and the
    // take-back compare.
    drone.source_player = static_cast<uint8_t>(g_card_on_stack_controller);
    drone.source_card = g_card_on_stack;
    drone.flags |= FLAG_NO_GRAVEYARD;
    // Bars the drone from being taken back until card_654 clears the amount at the end of the
    // turn.
    drone.amount = 1;
    return 0;
}

// The shape is chosen once, when the card is cast, and lives in the dynamic row until the card
// leaves play.
int card_394(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST: {
        if (!about(player, card)) return 0;
        int choice;
        if (person_decides(player)) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_394");
            char text[ARTIFACT_DIALOG_BYTES];
            prompt_lines_text(text, sizeof(text), "", {0, 1, 2, 3});
            choice = duel_screen()->do_dialog(player, player, card, -1, -1, text, SHAPE_FLYER);
        } else {
            choice = artifact_ai_choice(internal_rand(3), SHAPE_FLYER);
        }
        if (choice < SHAPE_WALL || choice > SHAPE_FIGHTER) choice = SHAPE_FLYER;
        CardData* row = take_own_row(self, ABILITY_MARKS_ALL);
        // With no free row the choice has no effect: writing to the printed row would change every
        // card that uses it.
        if (row == nullptr) return 0;
        switch (choice) {
        case SHAPE_WALL:
            row->power = 1;
            row->toughness = 6;
            // The wall alone overwrites the subtype; the other shapes keep what the copy brought
            // along.
            row->subtype = 0;
            row->abilities = 0;
            break;
        case SHAPE_FLYER:
            row->power = 2;
            row->toughness = 2;
            row->abilities = ABILITY_FLYING;
            break;
        default:
            row->power = 3;
            row->toughness = 3;
            row->abilities = 0;
            break;
        }
        return 0;
    }
    case EVENT_LEAVES_PLAY:
        // Gives up the dynamic row with the card. The range test protects the printed rows when
        // none was taken.
        if (about(player, card) && is_dynamic_row(self.scratch)) invalidate_dynamic_card_type(self.scratch);
        return 0;
    default: answer_own_row(player, card, event); return 0;
    }
}

// The golem uses its second word to count its upkeep re-splits of the turn.
int card_538(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST: {
        if (!about(player, card)) return 0;
        const int n = golem_split(player, card, GOLEM_DEFAULT_POWER);
        // The split is asked before a row is taken, so without a free row the answer is dropped
        // and the printed values stay.
        if (CardData* row = take_own_row(self, ABILITY_MARK_IDENTITY)) set_golem_row(*row, n);
        return 0;
    }
    // The second word must still be 0, which allows one new split a turn; activation raises it and
    // the end of the turn resets it.
    case EVENT_CAN_ACTIVATE: return own_upkeep_offer(player) && artifact_second_word(self) == 0 ? 1 : 0;
    case EVENT_ACTIVATE:
        // The golem is recorded as its own target; the resolution empties the list again.
        self.targets[0].player = player;
        self.targets[0].card = card;
        self.target_count = 1;
        artifact_second_word(self) += 1;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source();
        if (source == nullptr) return 0;
        source->target_count = 0;
        const int n = golem_split(player, card, GOLEM_DEFAULT_POWER);
        // The printed row is every copy's: a golem without a row of its own takes one now.
        CardData* row = is_dynamic_row(source->internal_card_id) ? &global_cards_data[source->internal_card_id]
                                                                 : take_own_row(*source, ABILITY_MARK_IDENTITY);
        if (row != nullptr) set_golem_row(*row, n);
        // The row has changed beneath the instance, so its power and toughness must be worked out
        // again.
        source->abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
        return 0;
    }
    case EVENT_END_OF_TURN: artifact_second_word(self) = 0; return 0;
    default: answer_own_row(player, card, event); return 0;
    }
}

// The hivefather keeps the counters it took back this upkeep in its amount and its pending take-back in its
// second word.
int card_544(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int counters = C_get_special_counters(player, card);
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) set_special_counters(player, card, HIVE_COUNTERS);
        return 0;
    case EVENT_POWER:
    case EVENT_TOUGHNESS:
        // The counters are added to the result the engine is building up, so a counter spent on a
        // drone costs one power and one toughness.
        if (about(player, card)) g_event_result += counters;
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (!own_upkeep_offer(player)) return 0;
        // Counters above amount can still be turned. With three counters, all three regained this
        // upkeep, and no drone able to return, there is nothing to offer.
        if (counters <= self.amount && count_card_654_attached_to_card_544(player, card) == 0) return 0;
        if (player == g_other_player && g_ai_speculation_depth > 0) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE: {
        const int c = counters;
        const int s = self.amount;
        const int t = count_card_654_attached_to_card_544(player, card);
        // Here c - s is the number of counters free to turn and t the drones that may return.
        // Counters 3 with amount 0 turn one at once, without a question. Counters 2, amount 1 and
        // one drone leave both ways open, so the player is asked.
        if (c - s == HIVE_COUNTERS || (c != s && t == 0)) {
            card_544_remove_counter_to_make_card_654(player, card);
        } else if (c == s && t > 0) {
            artifact_second_word(self) |= HIVE_TAKE_BACK;
        } else if (c != s && t > 0) {
            int answer;
            if (person_decides(player)) {
                load_card_prompt(CARD_PROMPTS_FILE, "CARD_544");
                char text[ARTIFACT_DIALOG_BYTES];
                prompt_lines_text(text, sizeof(text), " ", {0, 1});
                answer = duel_screen()->do_dialog(player, player, card, -1, -1, text, HIVE_TURN_COUNTER);
            } else {
                answer = artifact_ai_choice(internal_rand(2), HIVE_TURN_COUNTER);
            }
            if (answer == HIVE_TURN_COUNTER)
                card_544_remove_counter_to_make_card_654(player, card);
            else
                artifact_second_word(self) |= HIVE_TAKE_BACK;
        } else {
            // Nothing to turn and nothing to take back.
            g_spell_fizzled = 1;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        // Without the mark the activation has already paid a counter, so the resolution owes a
        // drone.
        if (artifact_second_word(self) & HIVE_TAKE_BACK) {
            if (ability_source() != nullptr) card_544_reabsorb_card_654(player, card);
            return 0;
        }
        card_544_create_card_654(player);
        return 0;
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        // Both fields cover one turn: counters regained now may be turned in the next upkeep, and
        // an unresolved take-back does not carry over.
        self.amount = 0;
        artifact_second_word(self) = 0;
        return 0;
    default: return 0;
    }
}

int card_654(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_ABILITIES && about(player, card)) g_event_result |= PROTECTION_FROM_ENCHANTMENTS;
    // Runs for either player's turn end, as there is no test of whom the event is about; from then
    // on the hivefather may take the drone back.
    if (event == EVENT_END_OF_TURN || event == EVENT_SIMULATED_TURN_END) self.amount = 0;
    return 0;
}

namespace {

const CardBehaviourEntry kShapeArtifactBehaviours[] = {
    {"card_394", card_394},
    {"card_538", card_538},
    {"card_544", card_544},
    {"card_654", card_654},
};

}  // namespace

extern const CardBehaviourFamily g_artifacts_shapes_behaviours =
    card_behaviour_family("artifacts_shapes", kShapeArtifactBehaviours);
