/*
 * Lets a creature enter play as a copy of another creature, in two forms: one normally takes over
 * the target's current row, the other gets a fresh dynamic row and may copy again in its
 * controller's upkeep. The target is chosen at EVENT_CAST, kept in the card's targets and checked
 * again at EVENT_RESOLVE. For a dynamic copy, an attached data card remembers the copied row in
 * amount and the upkeep ability's progress in scratch2. The dynamic row first runs the copied
 * card's function for its casting and resolving events, then is switched to the faceshifter's
 * function, which forwards the events it does not consume to the copied card.
 */
#include "cards/vemb_copies.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_control.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_effects.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int DATA_CARD_ID = 909;
constexpr int FACESHIFTER_CARD_ID = 263;
constexpr uint32_t DATA_CARD_FLAGS = FLAG_LEAVE_WITHOUT_TRACE | 0x10000;
// Marks the effect cards that C_card_067_helper removes when their source creature turns into
// something else.
constexpr uint32_t EFFECT_OUTLASTS_TURN = 0x20;

// Creatures in play of either side without protection from the copy; judged by the row they were made as.
TargetDescription copy_description(int player, int card)
{
    TargetDescription d = card_target_description(player, card, 2, 2, CARD_TYPE_CREATURE);
    d.special_flags |= TARGET_SPECIAL_BASE_ROW;
    return d;
}

// An invalid row gives -1, which matches neither card id above, so callers can compare without
// checking the row first.
int card_id_of_row(int internal_card_id)
{
    return card_valid_row(internal_card_id) ? global_cards_data[internal_card_id].card_id : -1;
}

bool is_faceshifter(const CardInstance& instance)
{
    // The base row is tested because copying overwrites internal_card_id and leaves
    // base_internal_card_id alone; a faceshifter is thus still recognised while it wears another
    // creature's row.
    return card_id_of_row(instance.base_internal_card_id) == FACESHIFTER_CARD_ID;
}

// The data card attached to (owner_player, owner_card), or null.
CardInstance* data_card_of(int owner_player, int owner_card)
{
    if (!duel_valid_card(owner_player, owner_card)) return nullptr;
    // Both sides are walked, since the match rests on the attached_to pair and not on whose slots
    // hold the data card.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p] && c < DUEL_USABLE_SLOTS; ++c) {
            CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == -1 || card_id_of_row(instance.internal_card_id) != DATA_CARD_ID) continue;
            if (instance.attached_to_player == owner_player && instance.attached_to_card == owner_card) return &instance;
        }
    return nullptr;
}

// What copying (target_player, target_card) copies: the row a faceshifter copied (0 when it holds none),
// otherwise the creature's current row.
int copied_identity(int target_player, int target_card)
{
    const CardInstance* target = card_instance_at(target_player, target_card);
    if (target == nullptr) return 0;
    if (!is_faceshifter(*target)) return target->internal_card_id;
    // A faceshifter's own row is a dynamic one, so the row it was made from has to be read from
    // its data card; -1 here means that no data card is attached.
    const int found = dispatch_function_to_all_cards_in_play(target_player, target_card, card_054_find_data_card_callback, -1);
    if (found == -1) return 0;
    const CardInstance* data = card_instance_at((found >> 8) & 0xff, found & 0xff);
    return data != nullptr ? data->amount : 0;
}

// A row a copy can take: a fixed or dynamic row of a creature card that is not a faceshifter (whose copy
// would only copy again).
bool copyable_row(int internal_card_id)
{
    // Row 0 is refused because 0 stands for "nothing to copy" throughout, both as the result of
    // copied_identity and in a data card's amount.
    if (internal_card_id <= 0 || !card_valid_row(internal_card_id)) return false;
    const CardData& row = global_cards_data[internal_card_id];
    // The function is tested as well as the card id: a dynamic row that has been switched to
    // card_067 would otherwise pass, and copying it would lead back here.
    return row.card_id != FACESHIFTER_CARD_ID && row.function != card_067;
}

void count_row_in_play(int player, int row)
{
    // The tests are separate, so an artifact creature raises the artifact tally and a row with
    // both types raises both. Nothing is taken off for the row the card had before.
    const uint8_t type = global_cards_data[row].type;
    if (type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + player];
    if (type & CARD_TYPE_ENCHANTMENT) ++g_duel_summary[SUMMARY_ENCHANTMENTS + player];
    g_card_types_in_play[player] |= type;
}

// The copy (player, card) takes a dynamic copy of row copied that runs the behaviour of function_row; a data
// card records what it copied. Nothing changes when there is no slot or no dynamic row.
void become_dynamic_copy(int player, int card, int copied, int function_row, bool clears_vigilance)
{
    // The data card is made first because the copy cannot work without its record; should no
    // dynamic row be had afterwards, it is removed again and the creature is still untouched.
    const int data_row = find_internal_card_id_by_csv_id(DATA_CARD_ID);
    const int data_slot = data_row != -1 ? add_card_to_hand(player, data_row) : -1;
    if (data_slot == -1) return;
    CardInstance& data = global_card_instances[player][data_slot];
    data.state = STATE_IN_PLAY | (player == 1 ? STATE_OWNER_IS_PLAYER1 : 0);
    data.flags |= DATA_CARD_FLAGS;
    data.attached_to_player = static_cast<uint8_t>(player);
    data.attached_to_card = card;
    const int row = create_a_card_type(copied);
    if (row == -1) {
        kill_card(player, data_slot, KILL_REMOVE);
        return;
    }
    CardInstance& self = global_card_instances[player][card];
    self.internal_card_id = row;
    // copy_identity repeats the new row because EVENT_IDENTITY answers with it.
    self.copy_identity = row;
    self.abilities |= ABILITY_MARK_IDENTITY;
    if (clears_vigilance) self.state &= ~STATE_ATTACKS_WITHOUT_TAPPING;
    self.mana_color = global_cards_data[row].colors;
    count_row_in_play(player, row);
    // Recorded before the events below are dispatched, so the data card is already complete if
    // anything looks the copy up while they run.
    data.amount = copied;
    data.scratch2 |= global_cards_data[copied].flags & COPY_ROW_HAS_ABILITY;
    // The copied card's own casting and entering choices run for the copy while its row still has them.
    dispatch_event_to_single_card(player, card, EVENT_CAST, 1 - player, -1);
    dispatch_event_to_single_card(player, card, EVENT_RESOLVE, 1 - player, -1);
    // Switched only after both events. Done earlier, they would go to function_row's function and
    // not to the copied card's, as if the copying creature itself were being cast again.
    global_cards_data[row].function = global_cards_data[function_row].function;
    global_cards_data[row].flags |= ROW_FLAG_ACTIVATED_INSTANT;
}

bool choose_copy_target(int player, int card, const char* section)
{
    load_card_prompt(CARD_PROMPTS_X1_FILE, section);
    // The -1 pair lets a selection that reports success without naming a card be told apart; it
    // counts as a failure and makes the spell fizzle.
    int out[2] = {-1, -1};
    if (!select_target_by_description(copy_description(player, card), g_text_lines[0], 1, out) || out[1] == -1) {
        g_spell_fizzled = 1;
        return false;
    }
    card_store_single_target(global_card_instances[player][card], out[0], out[1]);
    return true;
}

// The stored target at resolution, when it is still a creature the copy may copy.
bool copy_target(int player, int card, int& target_player, int& target_card)
{
    CardInstance& self = global_card_instances[player][card];
    target_player = self.targets[0].player;
    target_card = self.targets[0].card;
    // The same description serves for choosing and for checking, so a target that left play or
    // gained protection in between is refused. The output pair is filled in even when the answer
    // is false.
    return self.target_count > 0 && target_card != -1 &&
           validate_target(target_player, target_card, nullptr, copy_description(player, card));
}

bool answers_identity(int player, int card)
{
    return card_event_is_about(player, card) && (global_card_instances[player][card].state & STATE_IN_PLAY) &&
           !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) && global_card_instances[player][card].copy_identity > 0;
}

// ---- the faceshifter's upkeep copy ----

bool upkeep_copy_ready(int player, int card, const CardInstance* data)
{
    // Usable once a turn, in the upkeep of the creature's own controller, and only with a legal
    // target at hand. The null test comes first because the rest reads the data card.
    return data != nullptr && !(data->scratch2 & COPY_USED_THIS_TURN) && g_current_phase == PHASE_UPKEEP &&
           player == g_current_player && player == g_event_player &&
           target_available(nullptr, 0, copy_description(player, card));
}

// Activation: true when the copy ability was chosen and its target stored (the event is then not forwarded).
bool activate_upkeep_copy(int player, int card, CardInstance& data)
{
    load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_067");
    const CardInstance& self = global_card_instances[player][card];
    const CardFunction copied_function = card_valid_row(data.amount) ? global_cards_data[data.amount].function : nullptr;
    // The player is asked only when there is a real choice: the copied card has an ability of its
    // own and says it can be activated now. Otherwise the upkeep copy goes straight to its target.
    // Answer 0 picks the copy; any other returns false, and the event passes on to the copied
    // card.
    if (!(self.state & STATE_PHASED_OUT) && (data.scratch2 & COPY_ROW_HAS_ABILITY) && data.amount != 0 &&
        copied_function != nullptr && copied_function != card_067 &&
        copied_function(player, card, EVENT_CAN_ACTIVATE) != 0) {
        char text[2 * TEXT_LINE_BYTES + 8] = "";
        if (!duel_in_simulation()) std::snprintf(text, sizeof(text), " %s\n %s", g_text_lines[1], g_text_lines[2]);
        if (card_dialog(player, player, card, -1, -1, text, 0) != 0) return false;
    }
    if (!choose_copy_target(player, card, "CARD_067")) return false;
    // Set only once a target is stored, so a cancelled choice does not use up the turn. The
    // pending bit lasts until resolution, the used bit until the end of the turn.
    data.scratch2 |= COPY_USED_THIS_TURN | COPY_PENDING;
    return true;
}

void resolve_upkeep_copy(int player, int card, CardInstance& data)
{
    // The creature that changes is the one whose ability is on the stack; (player, card) is the
    // instance that holds the chosen target and may be a stack proxy.
    const int source_player = g_card_on_stack_controller;
    const int source_card = g_card_on_stack;
    int target_player = -1;
    int target_card = -1;
    const int copied = copy_target(player, card, target_player, target_card) ? copied_identity(target_player, target_card)
                                                                             : 0;
    // An illegal target or a row that cannot be copied leaves row at -1: the creature keeps its
    // present copy, and only the pending mark and the targets are cleared.
    const int row = copyable_row(copied) ? create_a_card_type(copied) : -1;
    if (row != -1) {
        CardInstance& source = global_card_instances[source_player][source_card];
        source.internal_card_id = row;
        source.copy_identity = row;
        source.abilities |= ABILITY_MARK_IDENTITY;
        source.state &= ~STATE_ATTACKS_WITHOUT_TAPPING;
        source.mana_color = global_cards_data[row].colors;
        set_special_counters(source_player, source_card, 0);
        // Only what counters give stays.
        const int plus = card_plus_one_counters(source);
        const int minus_one = (source.counters >> 16) & 0xff;
        const int minus_two_toughness = (source.counters >> 8) & 0xff;
        const int minus_one_toughness = (source.counters >> 24) & 0xff;
        // With three +1/+1 counters, one in the minus_one byte and one in the minus_two_toughness
        // byte, power gets 3 - 1 = 2 and toughness 3 - 1 - 2 = 0. Plain assignment drops whatever
        // bonus was there before.
        source.power_bonus = static_cast<int16_t>(plus - minus_one);
        source.toughness_bonus = static_cast<int16_t>(plus - minus_one - 2 * minus_two_toughness - minus_one_toughness);
        dispatch_function_to_all_cards_in_play(source_player, source_card, C_card_067_helper, -1);
        data.amount = copied;
        // The ability bit is cleared before the new one is put in, since the row copied earlier
        // may have had it while this one has not; the used and pending bits are kept.
        data.scratch2 = (data.scratch2 & ~COPY_ROW_HAS_ABILITY) | (global_cards_data[copied].flags & COPY_ROW_HAS_ABILITY);
        dispatch_event_to_single_card(source_player, source_card, EVENT_CAST, 1 - source_player, -1);
        dispatch_event_to_single_card(source_player, source_card, EVENT_RESOLVE, 1 - source_player, -1);
        const int base = global_card_instances[source_player][source_card].base_internal_card_id;
        // As in become_dynamic_copy, the switch waits until the copied card has handled its own
        // events. The base row supplies the function, with card_067 as the fallback when that row
        // is invalid.
        global_cards_data[row].function = card_valid_row(base) ? global_cards_data[base].function : card_067;
        global_cards_data[row].flags |= ROW_FLAG_ACTIVATED_INSTANT;
    }
    data.scratch2 &= ~COPY_PENDING;
    // Looked up afresh, because the events just run may have removed the creature.
    if (CardInstance* source = card_instance_at(source_player, source_card)) source->target_count = 0;
}

}  // namespace

int card_054_find_data_card_callback(int player, int card, int visited_player, int visited_card,
                                     int visited_internal_card_id)
{
    if (card_id_of_row(visited_internal_card_id) != DATA_CARD_ID) return 0;
    const CardInstance& visited = global_card_instances[visited_player][visited_card];
    if (visited.attached_to_player != player || visited.attached_to_card != card) return 0;
    // Slot in the low byte, player above it: slot 5 of player 1 gives 5 | 256 = 261, which
    // copied_identity splits back into 1 and 5.
    g_event_result = visited_card | visited_player << 8;
    return 1;
}

int C_card_067_helper(int player, int card, int visited_player, int visited_card, int visited_internal_card_id)
{
    if (!card_valid_row(visited_internal_card_id) || !(global_cards_data[visited_internal_card_id].type & CARD_TYPE_EFFECT))
        return 0;
    const CardInstance& visited = global_card_instances[visited_player][visited_card];
    // Only effects that came from the changing creature itself are removed; those that other cards
    // put on it stay.
    if ((visited.flags & EFFECT_OUTLASTS_TURN) && visited.source_player == player && visited.source_card == card)
        kill_card(visited_player, visited_card, KILL_RULE);
    return 0;
}

int card_054(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return target_available(nullptr, 0, copy_description(player, card));
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_copy_target(player, card, "CARD_054");
        return 0;
    case EVENT_RESOLVE: {
        int target_player = -1;
        int target_card = -1;
        const bool valid = copy_target(player, card, target_player, target_card);
        // Cleared before either outcome, so that no stored target stays behind on the creature.
        self.target_count = 0;
        if (!valid) {
            kill_card(player, card, KILL_RULE);
            return 0;
        }
        const CardInstance& target = global_card_instances[target_player][target_card];
        // Sharing a faceshifter's dynamic row would leave this card without a data card, so when
        // that faceshifter holds a copy, this one gets its own row and data card. The target's
        // base row passes the faceshifter's behaviour on.
        if (is_faceshifter(target)) {
            const int copied = copied_identity(target_player, target_card);
            if (copyable_row(copied)) {
                become_dynamic_copy(player, card, copied, target.base_internal_card_id, false);
                return 0;
            }
            // A faceshifter that holds no copy is copied as it stands.
        }
        self.copy_identity = target.internal_card_id;
        self.internal_card_id = target.internal_card_id;
        self.color = target.color;
        self.abilities |= ABILITY_MARK_IDENTITY;
        process_card_enters_play(player, card);
        return 0;
    }
    case EVENT_IDENTITY:
        if (answers_identity(player, card)) g_event_result = self.copy_identity;
        return 0;
    default: return 0;
    }
}

int card_067(int player, int card, int event)
{
    if (!duel_valid_card(player, card)) return 0;
    CardInstance& self = global_card_instances[player][card];
    int owner_player = player;
    int owner_card = card;
    // While an ability resolves, (player, card) can be the stack proxy, but the data card is
    // attached to the real creature, so the lookup has to use the card on the stack.
    if (self.internal_card_id == g_stack_proxy_internal_card_id) {
        owner_player = g_card_on_stack_controller;
        owner_card = g_card_on_stack;
    }
    CardInstance* data = (self.state & STATE_IN_PLAY) ? data_card_of(owner_player, owner_card) : nullptr;
    int answer = 0;
    bool consumed = false;
    switch (event) {
    case EVENT_CAN_CAST: return target_available(nullptr, 0, copy_description(player, card));
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_copy_target(player, card, "CARD_067");
        break;
    case EVENT_RESOLVE: {
        int target_player = -1;
        int target_card = -1;
        const bool valid = copy_target(player, card, target_player, target_card);
        self.target_count = 0;
        const int copied = valid ? copied_identity(target_player, target_card) : 0;
        // A faceshifter that holds no copy gives 0 and ends here too, unlike in card_054, which
        // would take its row as it stands.
        if (!copyable_row(copied)) {
            kill_card(player, card, KILL_RULE);
            return 0;
        }
        become_dynamic_copy(player, card, copied, self.base_internal_card_id, true);
        // Returns at once, since become_dynamic_copy has already let the copied card handle this
        // event.
        return 0;
    }
    case EVENT_CAN_ACTIVATE:
        // The copied card's own answer is or-ed in below, so the creature can be activated when
        // either ability is ready.
        if (upkeep_copy_ready(player, card, data)) answer = 1;
        break;
    case EVENT_ACTIVATE:
        if (upkeep_copy_ready(player, card, data)) {
            consumed = activate_upkeep_copy(player, card, *data);
        }
        break;
    case EVENT_RESOLVE_ABILITY:
        // The pending bit tells the upkeep copy from an ability of the copied card; without it the
        // event is left for the copied card to resolve.
        if (data != nullptr && (data->scratch2 & COPY_PENDING) && card_ability_source() != nullptr) {
            resolve_upkeep_copy(player, card, *data);
            consumed = true;
        }
        break;
    case EVENT_IDENTITY:
        if (answers_identity(player, card)) g_event_result = self.copy_identity;
        break;
    case EVENT_END_OF_TURN:
        if (data != nullptr) data->scratch2 &= ~COPY_USED_THIS_TURN;
        break;
    default: break;
    }
    // Everything else the copied card would do, it does for the copy.
    const CardInstance& now = global_card_instances[player][card];
    // Until a data card exists there is nothing to forward to, and a consumed event must not also
    // set off the copied card's ability. The comparison with card_067 keeps this function from
    // calling itself without end.
    if (!consumed && data != nullptr && !(now.state & STATE_ON_STACK) && card_valid_row(data->amount) &&
        data->amount != 0) {
        const CardFunction copied_function = global_cards_data[data->amount].function;
        if (copied_function != nullptr && copied_function != card_067) answer |= copied_function(player, card, event);
    }
    return answer;
}

namespace {

const CardBehaviourEntry kVembCopiesBehaviours[] = {
    {"card_054", card_054},
    {"card_067", card_067},
};

}  // namespace

// A const object at namespace scope is local to its source file by default; extern makes this one
// visible to the others.
extern const CardBehaviourFamily g_vemb_copies_behaviours = card_behaviour_family("vemb_copies", kVembCopiesBehaviours);
