/*
 * Runs enchantments that turn lands into creatures, replace a draw, tap arriving permanents, draw
 * extra cards for life, fetch basic lands and raise mana costs. Card functions receive events and
 * keep per-turn marks in their own instance, which are cleared when the turn ends. The two land
 * animators share one handler, which attaches a hidden effect to each land it animates and removes
 * those effects when the enchantment leaves play. Cards moved by hand between library and hand
 * also need g_duel_summary kept in step. Dialogs are skipped during a simulation, where random or
 * computed choices take their place.
 */
#include "cards/enchantments_lands.h"

#include <algorithm>
#include <utility>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/instants_shared.h"
#include "cards/utility.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"

namespace {

// The mark of a card-table row that an animation made (the dynamic copy a land becomes).
constexpr uint32_t ROW_FLAG_ANIMATED_ROW = 0x8000;
// Number of turns through the payment loop of card_533.
constexpr int SECOND_PASS_LIMIT = 2;  // the ledger's two payments
constexpr int LEDGER_LIFE = 4;
// Sets the size of the pick arrays and is the upper limit for both the human's and the computer's
// choice.
constexpr int CAIRN_MOST_LANDS = 3;
constexpr int TOLL = 3;
constexpr int AI_HINT_FIRST_COPY = 48;
// Bits of the veil's amount: 0x1 the computer means to skip this draw, 0x2 it has thought about it this turn.
constexpr int VEIL_USE = 0x1;
constexpr int VEIL_THOUGHT = 0x2;

// The -1 test matters when the generated row id is itself unset: an empty slot's id would then
// compare equal and pass as an animation.
bool is_land_animation(int internal_card_id)
{
    return internal_card_id != -1 && internal_card_id == g_duel_generated_internal_card_id_28;
}

// Reads a stored count, not the slots themselves. Code that puts cards into a hand or takes them
// out directly must change the count too, as take_into_hand and ledger_payment do.
int hand_count(int player)
{
    return g_duel_summary[SUMMARY_HAND + player];
}

int lands_of(int player, int land_type)
{
    return g_basiclandtypes_controlled[player][land_type];
}

// The first dynamic row that an animation made of a land of this card id, -1 none.
int shared_animation_row(int card_id)
{
    // Rows are matched by card id, the animation mark and the creature type together, so a dynamic
    // row made for another purpose is not reused.
    for (int row = CARD_FIRST_DYNAMIC_ROW; row < CARD_TABLE_ROWS; ++row) {
        const CardData& data = global_cards_data[row];
        if (data.card_id == card_id && (data.flags & ROW_FLAG_ANIMATED_ROW) && (data.type & CARD_TYPE_CREATURE))
            return row;
    }
    return -1;
}

// The creature row a land of this row becomes: a 1/1 copy shared by every land of the same card id; -1 when
// no dynamic row is free.
int animation_row_for(int land_row)
{
    if (!card_valid_row(land_row)) return -1;
    const int shared = shared_animation_row(global_cards_data[land_row].card_id);
    if (shared != -1) return shared;
    // The creature values are written to a new row, so lands that still use the original row are
    // not changed. The mark set here is what lets shared_animation_row find the row next time.
    const int row = create_a_card_type(land_row);
    if (row == -1) return -1;
    CardData& data = global_cards_data[row];
    data.type |= CARD_TYPE_CREATURE;
    data.flags |= ROW_FLAG_ANIMATED_ROW;
    data.power = 1;
    data.toughness = 1;
    data.colored_cost = 1;
    return row;
}

// The identity query's second pass about a land of the animated type that no effect of this side animates yet.
void animate_subject(int player, int card, int land_type)
{
    if (!is_basic_land_internal_card_id_of_color(g_event_result, land_type)) return;
    // The visitor answers 1 for an animation already attached to this land. Without this test each
    // identity query would attach one more effect.
    if (dispatch_function_to_all_cards_in_play(player, card, find_land_animation_legacy, player) != -1) return;
    const int subject_row = g_event_result;
    const int effect = create_legacy_effect(player, card, g_duel_generated_internal_card_id_28, g_affected_card_controller,
                                            g_affected_card);
    if (effect == -1) return;
    CardInstance& animation = global_card_instances[player][effect];
    animation.amount = land_type;
    animation.flags |= FLAG_HIDDEN_EFFECT;
    // The effect carries the creature row in scratch. It is -1 when no row could be made.
    animation.scratch = animation_row_for(subject_row);
}

// Handles both land animators. The land type is worked out again on nearly every event, so a
// changed land word takes effect without a separate update. Leaving play destroys the effects this
// card created; an identity query creates them as lands are asked about.
int land_animator(int player, int card, int event, int base_land_type, bool needs_untapped)
{
    if (event == EVENT_CAN_CAST) return 1;
    CardInstance& self = global_card_instances[player][card];
    self.amount = get_hacked_color(player, card, base_land_type);
    if (event == EVENT_LEAVES_PLAY && card_event_is_about(player, card)) {
        dispatch_function_to_all_cards_in_play(player, card, destroy_land_animation_legacies, player);
        return 0;
    }
    if (event != EVENT_IDENTITY || !is_in_play(player, card)) return 0;
    // The artifact animates only while untapped, unless it is a creature itself.
    if (needs_untapped && (self.state & STATE_TAPPED) && !(card_instance_type(self) & CARD_TYPE_CREATURE)) return 0;
    // The first pass only notes that the identity will be replaced. Waiting for the second lets
    // land type changes made in the first pass, such as that of card_105, decide whether the land
    // qualifies.
    if (!(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS)) {
        g_land_can_be_played |= TURN_IDENTITY_REPLACED;
        return 0;
    }
    animate_subject(player, card, self.amount);
    return 0;
}

// ---- the veil ----

// The human's first creature (in slot order) that could attack and has neither flying nor the landwalk.
bool opponent_has_grounded_attacker(int player, int landwalk_bit)
{
    const int opponent = 1 - player;
    for (int c = 0; c < g_active_cards_count[opponent]; ++c) {
        if (!is_in_play(opponent, c)) continue;
        const CardInstance& creature = global_card_instances[opponent][c];
        const CardData& row = global_cards_data[creature.internal_card_id];
        if (!(row.type & CARD_TYPE_CREATURE)) continue;
        // A creature row with subtype 0 counts only when its instance carries the flag that lets a
        // wall attack.
        if (row.subtype == 0 && !(creature.flags & FLAG_WALL_MAY_ATTACK)) continue;
        // Abilities are asked for through the event system, so flying or landwalk granted by
        // another card counts as well.
        const uint32_t abilities = static_cast<uint32_t>(C_get_abilities(opponent, c, EVENT_ABILITIES, -1));
        if (abilities & (ABILITY_FLYING | static_cast<uint32_t>(landwalk_bit))) continue;
        return true;
    }
    return false;
}

// Turns the land type into its landwalk bit: type 2 gives 1 << 1 = 2. A type outside 1 to 5 gives
// 0, which adds no exception.
int islewalk_bit(int player, int card)
{
    const int isle = get_hacked_color(player, card, COLOR_BLUE);
    return isle >= 1 && isle <= 5 ? 1 << (isle - 1) : 0;
}

// True only for the draw in the controller's own draw phase, and only while scratch2 is 0, which
// limits the card to one replaced draw a turn.
bool veil_trigger(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    return g_trigger_condition == TRIGGER_DRAW_CARD && g_current_phase == PHASE_DRAW && card_event_is_about(player, card) &&
           g_current_turn == g_current_player && g_current_turn == player && self.scratch2 == 0;
}

// ---- the ledger ----

int ledger_drawn_cards(int player, int* ids, int* slots)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player] && n < DUEL_USABLE_SLOTS; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        // Masking both bits and comparing with one tests two things at once: newly drawn is set
        // and in play is clear.
        if (instance.internal_card_id == -1 || (instance.state & (STATE_NEWLY_DRAWN | STATE_IN_PLAY)) != STATE_NEWLY_DRAWN)
            continue;
        if (instance.state & STATE_ON_STACK) continue;
        ids[n] = instance.internal_card_id;
        slots[n] = c;
        ++n;
    }
    return n;
}

// Gives the chance in percent that paying life is the default answer. Below 7 life it is 0. With
// 10 life and 3 cards in hand it is 38 - 4 * 3 = 26, and 13 if the first payment already cost
// life. With 20 life and 5 cards it is 40 + 18 = 58.
int ledger_life_inclination(int player, bool paid_life_before)
{
    const int life = g_life[player];
    if (life < 7) return 0;
    int f = life >= 19 ? life + 20 : 0;
    if (hand_count(player) < 7) f += 38 - 4 * hand_count(player);
    if (paid_life_before) f /= 2;
    return f;
}

// One of the two payments: 4 life, or a card drawn this turn put back on top. Answers the choice (0 life).
int ledger_payment(int player, bool paid_life_before)
{
    int ids[DUEL_USABLE_SLOTS];
    int slots[DUEL_USABLE_SLOTS];
    const int count = ledger_drawn_cards(player, ids, slots);
    // Answer 0 means life and 1 means a card. At an inclination of 26, a roll below 26 chooses
    // life. In a simulation this default is the final answer.
    const int default_answer = internal_rand(100) >= ledger_life_inclination(player, paid_life_before) ? 1 : 0;
    int answer = default_answer;
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_533");
        char text[2 * TEXT_LINE_BYTES + 8];
        checked_sprintf(text, sizeof(text), " %s\n %s", g_text_lines[0], g_text_lines[1]);
        answer = duel_screen()->do_dialog(player, g_card_on_stack_controller, g_card_on_stack, -1, -1, text,
                                          default_answer);
    }
    if (answer == 0) {
        g_life[player] -= LEDGER_LIFE;
        return 0;
    }
    // With no card from this turn left in hand there is nothing to put back, and this choice then
    // costs nothing.
    if (count == 0) return answer;
    int pick = -1;
    if (player == g_active_player && !duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_533");
        int selectable[DUEL_USABLE_SLOTS];
        for (int i = 0; i < count; ++i) selectable[i] = 1;
        pick = select_card_from_graveyard(player, ids, selectable, count, g_text_lines[2], 0, "");
        // A card must go back once that answer was given: a closed list puts back the first.
        if (pick < 0 || pick >= count) pick = 0;
    } else {
        pick = internal_rand(count);
    }
    real_put_on_top_of_deck(player, ids[pick]);
    // Emptying the slot completes the move to the library. It also keeps the second payment from
    // listing the same card again.
    global_card_instances[player][slots[pick]].internal_card_id = -1;
    --g_duel_summary[SUMMARY_HAND + player];
    return answer;
}

// ---- the cairn ----

bool has_land_in_hand(int player)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_card_pending_resolution(player, c) &&
            (card_instance_type(global_card_instances[player][c]) & CARD_TYPE_LAND))
            return true;
    return false;
}

// The library ends at the first -1, or at the end of the array when it is full.
int library_size(int player)
{
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && global_library[player][n] != -1) ++n;
    return n;
}

bool is_basic_land_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < 5;
}

// The count goes up only when the card was really added, so a failed add does not leave the
// summary too high.
void take_into_hand(int player, int internal_card_id)
{
    if (add_card_to_hand(player, internal_card_id) != -1) ++g_duel_summary[SUMMARY_HAND + player];
}

// Lets the human choose up to three basic lands. The whole library is listed, but only basic lands
// can be selected; without any, no dialog opens. The caller shuffles afterwards in both cases.
void cairn_human_picks(int player)
{
    const int count = library_size(player);
    int selectable[DUEL_ZONE_ENTRIES];
    bool any = false;
    for (int i = 0; i < count; ++i) {
        selectable[i] = is_basic_land_row(global_library[player][i]) ? 1 : 0;
        any |= selectable[i] != 0;
    }
    if (!any) return;
    load_card_prompt(CARD_PROMPTS_FILE, "CARD_534");
    int picks[CAIRN_MOST_LANDS] = {-1, -1, -1};
    int picked = select_from_graveyard_with_dialog(player, global_library[player], selectable, count, g_text_lines[0],
                                                   g_text_lines[1], g_text_lines[2], CAIRN_MOST_LANDS, picks, 0, 3);
    // Limits the answer to the size of picks, and turns a negative one into no picks.
    picked = std::clamp(picked, 0, CAIRN_MOST_LANDS);
    // Only basic lands, each once; removed from the bottom up so that the other indexes stay valid.
    int kept[CAIRN_MOST_LANDS];
    int n = 0;
    for (int i = 0; i < picked; ++i) {
        const int index = picks[i];
        if (index < 0 || index >= count || !selectable[index]) continue;
        if (std::find(kept, kept + n, index) != kept + n) continue;
        kept[n++] = index;
    }
    // Sorts the indexes from high to low. Picks 2, 9 and 5 become 9, 5, 2, so taking out 9 does
    // not shift the cards at 5 and 2.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && kept[j - 1] < kept[j]; --j) std::swap(kept[j - 1], kept[j]);
    for (int i = 0; i < n; ++i) {
        // The row id must be read before the removal, because afterwards another card can stand at
        // this index.
        take_into_hand(player, global_library[player][kept[i]]);
        remove_card_from_deck(player, kept[i]);
    }
    TENTATIVE_reassess_all_cards(0, 255);
}

int first_basic_land_index(int player)
{
    for (int i = 0; i < DUEL_ZONE_ENTRIES && global_library[player][i] != -1; ++i)
        if (is_basic_land_row(global_library[player][i])) return i;
    return -1;
}

// Takes lands for the computer, and for either player in a simulation. The ids are collected first
// and join the hand at the end, after the human has been shown what was taken.
void cairn_computer_takes(int player)
{
    if (!has_land_in_hand(player)) g_ai_modifier += AI_HINT_FIRST_COPY;
    // Aims at a hand of eight within the limits of 1 and 3: 6 cards in hand take 2 lands, 4 cards
    // take 3, and 8 or more still take 1.
    const int n = std::clamp(8 - hand_count(player), 1, CAIRN_MOST_LANDS);
    int taken[CAIRN_MOST_LANDS];
    int count = 0;
    for (int step = 0; step < n; ++step) {
        int index = find_highest_value_library_card_by_type(player, player, CARD_TYPE_LAND);
        // The highest valued land may not be a basic one, and then the first basic land in the
        // library is taken.
        if (index == -1 || !is_basic_land_row(global_library[player][index])) index = first_basic_land_index(player);
        if (index == -1) continue;
        taken[count++] = global_library[player][index];
        remove_card_from_deck(player, index);
    }
    if (count > 0 && player == g_other_player && !duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_534");
        // All entries are 0, so the list only shows the cards and none can be selected.
        const int none[CAIRN_MOST_LANDS] = {0, 0, 0};
        select_card_from_graveyard(g_active_player, taken, none, count, g_text_lines[3], 0,
                                   duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOGBUTTONS", 2));
    }
    for (int i = 0; i < count; ++i) take_into_hand(player, taken[i]);
}

}  // namespace

// Visitor that looks for an animation attached to the card the current query is about.
// animate_subject only needs to know whether one exists.
int find_land_animation_legacy(int, int, int visited_player, int visited_card, int visited_internal_card_id)
{
    if (!is_land_animation(visited_internal_card_id)) return 0;
    const CardInstance& visited = global_card_instances[visited_player][visited_card];
    if (visited.attached_to_player != g_affected_card_controller || visited.attached_to_card != g_affected_card) return 0;
    g_event_result = 1;
    return 1;
}

// Visitor that removes the animations one enchantment created, matched by source player and card
// so that those of another copy stay. It returns 0 after a match too, since one enchantment can
// have animated several lands.
int destroy_land_animation_legacies(int player, int card, int visited_player, int visited_card,
                                    int visited_internal_card_id)
{
    if (!is_land_animation(visited_internal_card_id)) return 0;
    const CardInstance& visited = global_card_instances[visited_player][visited_card];
    if (visited.source_player != player || visited.source_card != card) return 0;
    // The land is reached through the effect's attachment, so it is marked before the effect is
    // killed.
    if (CardInstance* land = card_attached_instance(visited)) land->abilities |= ABILITY_MARKS_ALL;
    kill_card(visited_player, visited_card, KILL_RULE);
    return 0;
}

int card_425(int player, int card, int event)
{
    return land_animator(player, card, event, COLOR_GREEN, false);
}

int card_426(int player, int card, int event)
{
    return land_animator(player, card, event, COLOR_BLACK, true);
}

// Offers to replace the controller's draw with a limit on attacks. The human gets a choice, while
// the computer's decision is kept in amount. Acting sets the draw as replaced and counts up
// scratch2, which closes the trigger until the turn ends.
int card_413(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_CAN_CAST) return 1;
    if (event == EVENT_CAST && card_event_is_about(player, card)) {
        if (count_permanents_by_internal_card_id(player, self.internal_card_id, player) == 0)
            g_ai_modifier += AI_HINT_FIRST_COPY;
        return 0;
    }
    if (turn_ends_for(player, card, event)) {
        self.scratch2 = 0;
        self.amount = 0;
        return 0;
    }
    if (event == EVENT_WANTS_TO_ACT && veil_trigger(player, card)) {
        if (player == g_active_player) {
            g_event_result |= 1;
            return 0;
        }
        // The computer decides once a turn. If it rolled each time this event came, the chance of
        // using the card would grow with the number of calls.
        if (!(self.amount & VEIL_THOUGHT)) {
            self.amount |= VEIL_THOUGHT;
            // It considers skipping the draw only when the limit would stop an attacker. A fuller
            // hand makes it likelier: with 5 cards the roll is one in 3, with 7 it is certain.
            if (opponent_has_grounded_attacker(player, islewalk_bit(player, card)) &&
                internal_rand(8 - hand_count(player)) == 0)
                self.amount |= VEIL_USE;
        }
        if (self.amount & VEIL_USE) g_event_result |= 2;
        return 0;
    }
    if (event == EVENT_ACT_NOW && veil_trigger(player, card)) {
        self.amount &= ~VEIL_USE;
        g_player_special_effect_flags[player] |= 1;
        const int effect = create_legacy_effect(player, card, g_duel_generated_internal_card_id_0f, -1, -1);
        if (effect != -1) {
            CardInstance& restriction = global_card_instances[player][effect];
            restriction.flags |= GENERIC_ATTACK_RESTRICTION | EFFECT_LASTING;
            // Stores the two abilities exempt from the restriction, the same pair that
            // opponent_has_grounded_attacker tests.
            restriction.amount = static_cast<int>(ABILITY_FLYING) | islewalk_bit(player, card);
        }
        g_draw_replaced = 1;
        ++self.scratch2;
    }
    return 0;
}

// Uses the cast event in two ways. For its own cast it asks for a player and keeps the answer in
// amount. For another card's cast, once it is in play, it taps that card if the chosen player
// controls it and it is a land, creature or artifact.
int card_517(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_CAST) return 0;
    if (card_event_is_about(player, card)) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_517");
        int out[2] = {-1, -1};
        if (C_real_select_target(player, 2, 1 - player, TARGET_KIND_PLAYERS, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0,
                                 g_text_lines[0], 1, out) &&
            (out[0] == 0 || out[0] == 1)) {
            self.amount = out[0];
            // The target is a player, so the card part is -1.
            self.targets[0].player = out[0];
            self.targets[0].card = -1;
            self.target_count = 1;
            if (count_permanents_by_internal_card_id(player, self.internal_card_id, -1) == 0)
                g_ai_modifier += AI_HINT_FIRST_COPY;
        } else {
            g_spell_fizzled = 1;
        }
        return 0;
    }
    if (!is_in_play(player, card) || g_affected_card_controller != self.amount) return 0;
    CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    if (subject != nullptr &&
        (card_instance_type(*subject) & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT)))
        subject->state |= STATE_TAPPED;
    return 0;
}

// Usable once a turn in the controller's draw phase. Activation pays the cost modifier and sets
// amount to 1, resolution requires that mark, and the end of the turn clears it.
int card_533(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += AI_HINT_FIRST_COPY;
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (player != g_current_player || self.amount != 0 || g_current_phase != PHASE_DRAW ||
            !colour_cost_modifier_payable(player, card))
            return 0;
        if (player == g_other_player) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE:
        if (self.amount == 0 && pay_colour_cost_modifier(player, card)) self.amount = 1;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const CardTargetPair source = ability_source_of(player, card);
        if (global_card_instances[source.player][source.card].amount == 0) return 0;
        // Both cards are drawn before the payments, so that ledger_payment can offer them among
        // the cards to put back.
        draw_card_for_player(g_current_player);
        draw_card_for_player(g_current_player);
        bool paid_life = false;
        // Passes the first answer to the second payment, where having paid life halves the
        // inclination to pay it again.
        for (int pass = 0; pass < SECOND_PASS_LIMIT; ++pass)
            paid_life = ledger_payment(source.player, paid_life) == 0;
        return 0;
    }
    default: return 0;
    }
}

// Usable once a turn in its controller's upkeep while the opponent has more lands. Activation pays
// and raises amount; resolution fetches basic lands for the source's controller.
int card_534(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    case EVENT_CAST:
        if (card_event_is_about(player, card) &&
            count_permanents_by_internal_card_id(player, self.internal_card_id, player) == 0)
            g_ai_modifier += 12 * (lands_of(1 - player, COLOR_ANY) - lands_of(player, COLOR_ANY)) + 24;
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (g_current_phase != PHASE_UPKEEP || player != g_current_player || player != g_event_player ||
            self.amount != 0 || lands_of(1 - player, COLOR_ANY) <= lands_of(player, COLOR_ANY) ||
            !colour_cost_modifier_payable(player, card))
            return 0;
        if (player == g_other_player && library_size(player) >= 5) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE:
        if (card_event_is_about(player, card) && pay_colour_cost_modifier(player, card)) ++self.amount;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int owner = ability_source_of(player, card).player;
        if (owner == g_active_player && !duel_in_simulation())
            cairn_human_picks(owner);
        else
            cairn_computer_takes(owner);
        // Shuffles even when no land was taken.
        shuffle_duel_library(owner, owner);
        return 0;
    }
    default: return 0;
    }
}

// Raises the cost modifier for one colour, white unless its colour word was changed. The amount is
// added on the event about this card itself, so two copies raise it by 6.
int card_547(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    const int color = get_sleighted_color(player, card, COLOR_WHITE);
    if (event == EVENT_DECLARE_MANA && card_event_is_about(player, card)) {
        if (color >= 0 && color < MANA_POOL_SLOTS) g_mana_cost_modifiers_by_color[color] += TOLL;
        return 0;
    }
    const bool judged = (event == EVENT_CAST && card_event_is_about(player, card)) ||
                        (event == EVENT_SIMULATED_TURN_END && is_in_play(player, card));
    if (judged && color >= 1 && color <= 5)
        g_ai_modifier += 12 * (lands_of(1 - player, color) - 2 * lands_of(player, color)) + 12;
    return 0;
}

namespace {

// Links card names to their functions; a new card in this family needs its own row.
const CardBehaviourEntry kLandEnchantmentBehaviours[] = {
    {"card_413", card_413}, {"card_425", card_425}, {"card_426", card_426}, {"card_517", card_517},
    {"card_533", card_533}, {"card_534", card_534}, {"card_547", card_547},
};

}  // namespace

extern const CardBehaviourFamily g_enchantments_lands_behaviours =
    card_behaviour_family("enchantments_lands", kLandEnchantmentBehaviours);
