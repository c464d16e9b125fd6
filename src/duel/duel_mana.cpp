/*
 * Keeps each player's mana in two pools, floating mana already produced and mana that sources
 * declare they could produce, and answers whether a cost can be met from both together. count_mana
 * clears the declarations and sends events to the cards in play so that they can be made afresh;
 * has_mana then adds up pools, either-colour entries and colour conversions. Activating a source
 * is wrapped in a payment record, a stack of levels that pairs a saved board with the mana paid,
 * so a called-off activation can be put back. Floating mana left in the pools is turned into life
 * loss by resolve_mana_burn.
 */
#include "duel/duel_mana.h"

#include <cstring>

#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_casting_board.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"

// Floating mana by colour index. The COLOR_ANY slot holds the running total of the other slots, so
// a direct write to one colour must change it too.
ManaPool g_raw_mana_available[DUEL_PLAYERS];
// Mana declared as obtainable but not produced yet, laid out like the floating pool. count_mana
// clears it, while the floating pool is left as it is.
ManaPool g_special_mana_pool[DUEL_PLAYERS];
// Mana of a choice of colours, packed as amount in the high 16 bits and colour mask in the low 16.
// The first -1 ends a player's list.
int32_t g_raw_mana_available_hex[DUEL_PLAYERS][CHOICE_SOURCE_ENTRIES];
// Packed as target colour in the high 16 bits and source colour in the low 16, again ended by -1.
int32_t g_mana_color_conversions[DUEL_PLAYERS][COLOR_CONVERSION_ENTRIES];
ManaPool g_mana_charge;
int g_x_value = 0;
int g_max_x_value = -1;
int g_mana_cost_modifiers_by_color[MANA_POOL_SLOTS];
int g_basiclandtypes_controlled[DUEL_PLAYERS][MANA_POOL_SLOTS];
int g_mana_pool_colorless_components[DUEL_PLAYERS];
int g_required_mana_color_mask = 0;
int g_ai_mana_demand_by_color[DUEL_PLAYERS][MANA_POOL_SLOTS];
// One row per nesting level, one column per colour index 0 to 6. The open record is the row at
// depth - 1.
int32_t g_recorded_mana_payments[MANA_PAYMENT_RECORDS][7];
int g_mana_payment_record_depth = 0;

const char* const g_payment_record_place_names[PAYMENT_RECORD_PLACES] = {
    "a spell cast",
    "an ability activated",
    "an upkeep cost paid",
    "an untap cost paid",
    "a mana source used on its own",
    "a mana source used for a payment",
    "a payment",
};

namespace {

int g_payment_records_opened[PAYMENT_RECORD_PLACES];
bool g_payment_records_kept = false;

// The constructor of the one global object empties the lists at program start. Zero-filled arrays
// would not do: 0 differs from -1, so the declare functions would find no free entry and has_mana
// would read the zeros as real entries.
struct ManaListsInit {
    ManaListsInit()
    {
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            for (int32_t& entry : g_raw_mana_available_hex[p]) entry = -1;
            for (int32_t& entry : g_mana_color_conversions[p]) entry = -1;
        }
    }
} g_mana_lists_init;

bool valid_player(int player)
{
    return player == 0 || player == 1;
}

// Covers the slots that hold mana of one kind. The total is kept up by the produce and declare
// functions themselves, so callers name a colour and leave COLOR_ANY alone.
bool valid_color(int color_index)
{
    return color_index >= 0 && color_index <= 6;
}

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

int modifier_for_color_byte(uint8_t color)
{
    return g_mana_cost_modifiers_by_color[single_color_test_bit_to_color_t(color)];
}

// Tests n mana of one colour plus the extra cost for cards of the given colour byte. The extra may
// be paid with any colour: with n 3 and a modifier of 2, the player needs 3 of the colour and 5 in
// total. A modifier of zero or less changes nothing here.
int has_mana_with_modifier(int player, uint8_t color, int color_index, int n)
{
    const int modifier = modifier_for_color_byte(color);
    // With n 0, has_mana would answer yes at once, so the modifier has to be asked for on its own.
    if (n == 0) return modifier <= 0 ? 1 : has_mana(player, COLOR_ANY, modifier);
    const int r = has_mana(player, color_index, n);
    if (r != 0 && modifier > 0) return has_mana(player, COLOR_ANY, n + modifier);
    return r;
}

// The land types a land counts as by its card id: basic lands and the ten dual lands.
struct LandTypesById {
    // A second of 0 marks a land with a single type; first and second are colour indexes into the
    // land counts.
    int card_id;
    int first;
    int second;
};
const LandTypesById g_land_types_by_id[] = {
    {239, 1, 0}, {126, 2, 0}, {91, 3, 0},  {164, 4, 0},  {188, 5, 0},  {9, 1, 4},    {12, 1, 3},  {189, 5, 4},
    {212, 5, 3}, {216, 5, 1}, {241, 3, 4}, {252, 3, 2}, {254, 5, 2}, {258, 1, 2}, {266, 2, 4},
};

}  // namespace

// ---- pools and declarations -------------------------------------------------------------------------------------

void produce_mana(int player, int color_index, int n)
{
    if (!valid_player(player) || !valid_color(color_index)) return;
    g_raw_mana_available[player][color_index] += n;
    g_raw_mana_available[player][COLOR_ANY] += n;
    // Simulated play changes the pools without touching the screen.
    if (!duel_in_simulation()) duel_screen()->notify_mana_pools_changed();
}

void unproduce_mana(int player, int color_index, int n)
{
    produce_mana(player, color_index, -n);
}

void declare_mana_available(int player, int color_index, int n)
{
    if (!valid_player(player) || !valid_color(color_index)) return;
    g_special_mana_pool[player][color_index] += n;
    g_special_mana_pool[player][COLOR_ANY] += n;
}

void undeclare_mana_available(int player, int color_index, int n)
{
    declare_mana_available(player, color_index, -n);
}

// Turns declared mana into floating mana. has_mana adds both pools, so its answer is the same
// before and after; without the first call the mana would count twice.
void undeclare_mana_available_and_produce_it(int player, int color_index, int n)
{
    undeclare_mana_available(player, color_index, n);
    produce_mana(player, color_index, n);
}

// Appends one packed entry: 2 mana of colour 2 or 3 has mask 0x0C and is stored as 0x0002000C. The
// last array element is kept for the end mark, so a declaration that meets a full list is dropped.
void declare_mana_available_hex(int player, int color_mask, int n)
{
    if (!valid_player(player) || color_mask <= 0) return;
    int32_t* list = g_raw_mana_available_hex[player];
    for (int i = 0; i < CHOICE_SOURCE_ENTRIES - 1; ++i) {
        if (list[i] != -1) continue;
        list[i] = static_cast<int32_t>((static_cast<uint32_t>(n) << 16) | static_cast<uint32_t>(color_mask));
        list[i + 1] = -1;
        return;
    }
}

// Removes the first entry with exactly this mask and amount, so callers must pass the values they
// declared. Equal declarations are separate entries, and one call takes away one of them.
void undeclare_mana_available_hex(int player, int color_mask, int n)
{
    if (!valid_player(player)) return;
    int32_t* list = g_raw_mana_available_hex[player];
    const int32_t wanted = static_cast<int32_t>((static_cast<uint32_t>(n) << 16) | static_cast<uint32_t>(color_mask));
    for (int i = 0; i < CHOICE_SOURCE_ENTRIES && list[i] != -1; ++i) {
        if (list[i] != wanted) continue;
        // The rest moves down over the gap, since a -1 left in the middle would end the list early
        // for every reader.
        for (int j = i; j < CHOICE_SOURCE_ENTRIES - 1; ++j) list[j] = list[j + 1];
        list[CHOICE_SOURCE_ENTRIES - 1] = -1;
        return;
    }
}

// Lets mana of colour from count as colour to when has_mana is asked for to. Index 0 takes no part
// on either side.
void declare_mana_color_conversion(int player, int from, int to)
{
    if (!valid_player(player) || from < 1 || to < 1) return;
    int32_t* list = g_mana_color_conversions[player];
    for (int i = 0; i < COLOR_CONVERSION_ENTRIES - 1; ++i) {
        if (list[i] != -1) continue;
        list[i] = (to << 16) | from;
        list[i + 1] = -1;
        return;
    }
}

// Returns the whole amount found when it reaches n, otherwise 0, so callers can use the result as
// a yes or as a count. An n of 0 is met even for an invalid player or colour.
int has_mana(int player, int color_index, int n)
{
    if (n == 0) return 1;
    if (!valid_player(player) || color_index < 0 || color_index > 7) return 0;
    // Indexes 0 and 6 read the total slot as well, but 6 keeps the artifact-only mana that is
    // taken off for 0 and 7 further down.
    const int slot = (color_index == 0 || color_index == 6) ? COLOR_ANY : color_index;
    int conversion_mask = 0;
    for (int i = 0; i < COLOR_CONVERSION_ENTRIES && g_mana_color_conversions[player][i] != -1; ++i) {
        const int entry = g_mana_color_conversions[player][i];
        // Collects the colours that may stand in for the wanted one. With a conversion from 1 to
        // 3, two mana of colour 1 and one of colour 3 answer a question about colour 3 with 3.
        if ((entry >> 16) == slot && (entry & 0xffff) <= 7) conversion_mask |= 1 << (entry & 0xffff);
    }
    const int32_t* pool = g_raw_mana_available[player];
    const int32_t* declared = g_special_mana_pool[player];
    int total = pool[slot] + declared[slot];
    // Skipping the slot itself keeps a conversion of a colour into itself from counting that mana
    // twice.
    for (int j = 0; j < MANA_POOL_SLOTS; ++j)
        if (j != slot && (conversion_mask & (1 << j))) total += pool[j] + declared[j];
    for (int i = 0; i < CHOICE_SOURCE_ENTRIES && g_raw_mana_available_hex[player][i] != -1; ++i) {
        const uint32_t entry = static_cast<uint32_t>(g_raw_mana_available_hex[player][i]);
        const int mask = static_cast<int>(entry & 0xffff);
        const int amount = static_cast<int>(entry >> 16);
        // An entry counts once even if several of its bits match. It does count for each colour
        // asked about in turn, so answers for two colours may rest on the same mana and must not
        // be added together.
        if (slot == COLOR_ANY || (mask & (1 << slot)) || (mask & conversion_mask)) total += amount;
    }
    // Artifact-only mana pays neither generic nor coloured costs of other cards.
    if (color_index == 0 || color_index == 7) total -= pool[COLOR_ARTIFACT] + declared[COLOR_ARTIFACT];
    return total >= n ? total : 0;
}

int has_mana_w_global_cost_mod(int player, int card, int color_index, int n)
{
    if (!duel_valid_card(player, card)) return has_mana(player, color_index, n);
    return has_mana_with_modifier(player, global_card_instances[player][card].color, color_index, n);
}

// Checks the printed cost against the pools without spending anything. For a coloured cost of 2
// and a generic cost of 3, the player needs 2 of the colour and 5 in total; the second test
// includes the coloured part because the same mana serves both.
int can_pay_card_mana_cost(int player, int card_player, int card)
{
    if (player == -1 || card_player == -1 || card == -1) return 0;
    if (!valid_player(player) || !duel_valid_card(card_player, card)) return 0;
    const CardInstance& instance = global_card_instances[card_player][card];
    if (!valid_row(instance.internal_card_id)) return 0;
    const CardData& row = global_cards_data[instance.internal_card_id];
    const int colored = row.colored_cost;
    const int generic = row.generic_cost > 0 ? row.generic_cost : 0;
    // Artifacts ask through COLOR_ARTIFACT, which lets artifact-only mana count, and they skip the
    // cost modifiers by colour.
    if (row.type & CARD_TYPE_ARTIFACT) return has_mana(player, COLOR_ARTIFACT, colored + generic) != 0;
    const int color_index = single_color_test_bit_to_color_t(row.colors);
    const int ok = has_mana_with_modifier(player, instance.color, color_index, colored) != 0;
    // A generic cost of zero or below adds no demand, so the coloured test decides alone.
    if (row.generic_cost < 1) return ok;
    return ok && has_mana_with_modifier(player, instance.color, COLOR_ANY, colored + generic) != 0;
}

// A positive slot is still owed. A slot of -1 is the open X part: it counts as paid once an X has
// been chosen and x_paid has reached it, and stays open while x_chosen is -1.
int is_mana_cost_paid(const int32_t* charge, int x_paid, int x_chosen)
{
    for (int k = 0; k <= 6; ++k) {
        if (charge[k] > 0) return 0;
        if (charge[k] == -1 && !(x_chosen != -1 && x_paid >= x_chosen)) return 0;
    }
    return 1;
}

// Sets bit k for each slot still open, the -1 of an X part included: 2 owed in slot 1 and -1 in
// slot 0 give the mask 3.
int get_required_mana_color_mask(const int32_t* charge)
{
    int mask = 0;
    for (int k = 0; k <= 6; ++k)
        if (charge[k] != 0) mask |= 1 << k;
    return mask;
}

// How much one payment step takes from a pool colour. Without all it is one mana, and the pool is
// not looked at, so the caller must know that the colour has some.
int get_mana_payment_amount(const int32_t* charge, int slot, const int32_t* pool, int color, int all, int x_chosen,
                            int x_paid)
{
    if (!all) return 1;
    if (charge[slot] == -1) {
        int amount = pool[color];
        // Stops at the chosen X: with X 5, 3 paid and 4 in the pool, the step takes 2. With no X
        // chosen, the whole pool colour goes in.
        if (x_chosen != -1 && amount > x_chosen - x_paid) amount = x_chosen - x_paid;
        return amount;
    }
    return charge[slot] < pool[color] ? charge[slot] : pool[color];
}

// ---- counting ---------------------------------------------------------------------------------------------------

void count_mana()
{
    std::memset(g_mana_cost_modifiers_by_color, 0, sizeof(g_mana_cost_modifiers_by_color));
    std::memset(g_special_mana_pool, 0, sizeof(g_special_mana_pool));
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int32_t& entry : g_raw_mana_available_hex[p]) entry = -1;
        for (int32_t& entry : g_mana_color_conversions[p]) entry = -1;
    }
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (!valid_row(instance.internal_card_id)) continue;
            const CardData& row = global_cards_data[instance.internal_card_id];
            const bool untapped_in_play = (instance.state & (STATE_PHASED_OUT | STATE_TAPPED | STATE_IN_PLAY)) ==
                                          STATE_IN_PLAY;
            if (untapped_in_play && (row.flags & CARD_FLAG_MANA_SOURCE)) dispatch_event(p, c, EVENT_DECLARE_MANA);
            // The slot is looked up again after the event rather than relying on the row read
            // before it.
            if (!valid_row(global_card_instances[p][c].internal_card_id)) continue;
            const int card_id = global_cards_data[global_card_instances[p][c].internal_card_id].card_id;
            if (untapped_in_play && card_id == 238)
                dispatch_event_to_single_card(p, c, EVENT_DECLARE_MANA, 1 - p, -1);
            // Unlike the case above, this card gets its event while tapped too; being in play and
            // not phased out is enough.
            if (card_id == 100 &&
                (global_card_instances[p][c].state & (STATE_PHASED_OUT | STATE_IN_PLAY)) == STATE_IN_PLAY)
                dispatch_event_to_single_card(p, c, EVENT_DECLARE_MANA, 1 - p, -1);
        }
    // Runs after both players' cards have had the first event, so a card handling this pass can
    // build on the finished first one.
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_SECOND_MANA_PASS)
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& instance = global_card_instances[p][c];
                if ((instance.state & (STATE_PHASED_OUT | STATE_TAPPED | STATE_IN_PLAY)) != STATE_IN_PLAY) continue;
                if (duel_row_behaviour_is(instance.internal_card_id, "card_504"))
                    dispatch_event_to_single_card(p, c, EVENT_SECOND_MANA_PASS, 1 - p, -1);
            }
}

// Recounts the lands of both players by type. Slot 0 takes lands without a known type, and
// COLOR_ANY counts each land once, so with dual lands the type counts can add up to more than the
// total.
void C_count_colors_of_lands_in_play()
{
    std::memset(g_basiclandtypes_controlled, 0, sizeof(g_basiclandtypes_controlled));
    std::memset(g_mana_pool_colorless_components, 0, sizeof(g_mana_pool_colorless_components));
    const int fixed_rows = g_card_count > 0 ? g_card_count : CARD_FIXED_ROWS;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& instance = global_card_instances[p][c];
            const int row = instance.internal_card_id;
            if (!(global_cards_data[row].type & CARD_TYPE_LAND)) continue;
            g_mana_pool_colorless_components[p] |= instance.mana_color;
            int* counts = g_basiclandtypes_controlled[p];
            // Rows 0 to 4 match colours 1 to 5, hence the shift by one.
            if (row >= 0 && row <= 4) {
                ++counts[row + 1];
            } else if (row >= 15 && row < fixed_rows) {
                ++counts[0];
            } else {
                const int card_id = global_cards_data[row].card_id;
                bool known = false;
                for (const LandTypesById& land : g_land_types_by_id) {
                    if (land.card_id != card_id) continue;
                    known = true;
                    // Dual lands have each type passed through get_hacked_color for this card,
                    // while single-type lands are counted as the table has them. Card id 9 adds to
                    // slots 1 and 4 if its colours are unchanged; a result outside 0 to 6 is not
                    // counted.
                    const int first = land.second == 0 ? land.first : get_hacked_color(p, c, land.first);
                    if (first >= 0 && first <= 6) ++counts[first];
                    if (land.second != 0) {
                        const int second = get_hacked_color(p, c, land.second);
                        if (second >= 0 && second <= 6) ++counts[second];
                    }
                    break;
                }
                if (!known) ++counts[0];
            }
            ++counts[COLOR_ANY];
        }
}

// ---- sources ----------------------------------------------------------------------------------------------------

int is_nonactivated_mana_source(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const int row = global_card_instances[player][card].internal_card_id;
    if (!valid_row(row)) return 0;
    const uint32_t flags = global_cards_data[row].flags;
    return (flags & CARD_FLAG_MANA_SOURCE) && !(flags & ROW_FLAG_ACTIVATED_INSTANT);
}

// Returns the flag bit itself, so test for non-zero and not for 1. A stack proxy is judged by the
// row it stands for.
int card_activation_uses_x(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    int row = instance.internal_card_id;
    if (row == g_stack_proxy_internal_card_id) row = instance.base_internal_card_id;
    if (!valid_row(row)) return 0;
    return static_cast<int>(global_cards_data[row].flags & 0x20000);
}

// A narrower question than can_activate_mana_source: it looks at tapping and summoning sickness,
// but not at the stack or the cards held from automatic payment.
int can_activate_mana_source_for_stop_prompt(int player, int card)
{
    if (!is_in_play(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    const CardData& row = global_cards_data[instance.internal_card_id];
    if (!(row.flags & CARD_FLAG_MANA_SOURCE) || (instance.state & STATE_TAPPED)) return 0;
    if ((row.type & CARD_TYPE_CREATURE) && (instance.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2))) return 0;
    return 1;
}

// Tells whether a payment may consider this source under the filter bits, each of which shuts out
// one group. It does not test whether the card is tapped.
int can_activate_mana_source(int player, int card, int filter)
{
    if (!is_in_play(player, card)) return 0;
    // A card that is on the stack, or whose ability is there through a proxy, must not be used
    // again to pay in the meantime.
    for (int i = 0; i < g_stack_size && i < DUEL_STACK_ENTRIES; ++i) {
        const CardTargetPair entry = global_stack_cards[i];
        if (entry.player == player && entry.card == card) return 0;
        if (duel_valid_card(entry.player, entry.card) &&
            global_card_instances[entry.player][entry.card].internal_card_id == g_stack_proxy_internal_card_id) {
            const CardTargetPair source = stack_proxy_source(entry.player, entry.card);
            if (source.player == player && source.card == card) return 0;
        }
    }
    const CardInstance& instance = global_card_instances[player][card];
    const int row = instance.internal_card_id;
    const CardData& data = global_cards_data[row];
    if (!(data.flags & CARD_FLAG_MANA_SOURCE) || (data.flags & CARD_FLAG_HELD_FROM_AUTOPAY)) return 0;
    const bool artifact_only = instance.mana_color == 0x40;
    // Bits 0x1 and 0x2 split the lands between them: the first refuses rows 0 to 4, card id 870
    // and artifact-only sources, the second the remaining lands. Set together they leave no land.
    if ((filter & 0x1) && ((row >= 0 && row <= 4) || data.card_id == 870 || artifact_only)) return 0;
    if ((filter & 0x2) && (data.type & CARD_TYPE_LAND) && row >= 5 && data.card_id != 870 && !artifact_only) return 0;
    if ((filter & 0x4) && (instance.state & STATE_HELD_FROM_AUTOPAY)) return 0;
    if ((filter & 0x8) && (data.type & CARD_TYPE_ARTIFACT)) return 0;
    if ((filter & 0x10) && (data.type & CARD_TYPE_CREATURE)) return 0;
    return 1;
}

// Uses one source outside any payment and returns g_produced_mana_color, which is -1 when nothing
// set it during the activation.
int activate_mana_source_card(int player, int card)
{
    if (!duel_valid_card(player, card)) return -1;
    // 62 has bits 1 to 5 set, so the five colours are all acceptable; no particular cost is
    // waiting.
    g_required_mana_color_mask = 62;
    g_produced_mana_color = -1;
    const bool was_tapped = (global_card_instances[player][card].state & STATE_TAPPED) != 0;
    // A source's own cost may take more than a tap (itself into the graveyard, a creature sacrificed) before a
    // question that calls it off (the colour): it costs nothing then.
    begin_mana_payment_record(PAYMENT_RECORD_SOURCE_ALONE);
    dispatch_event_to_single_card(player, card, EVENT_ACTIVATE, 1 - player, -1);
    // Must come before the record is closed, because it restores the board saved for the innermost
    // open level.
    if (g_spell_fizzled == 1) call_off_recorded_casting(player);
    end_mana_payment_record();
    if (g_spell_fizzled != 1) {
        // The tapped event goes out only if this activation did the tapping, so a source that
        // works without tapping, or was tapped already, does not set it off.
        if (!was_tapped && (global_card_instances[player][card].state & STATE_TAPPED))
            dispatch_event(player, card, EVENT_TAPPED);
        duel_note_play(DuelPlay::Activated, player, card);
        process_damage_prevention();
        regenerate_or_graveyard_triggers();
    }
    g_required_mana_color_mask = 0;
    return g_produced_mana_color;
}

// ---- mana burn --------------------------------------------------------------------------------------------------

void resolve_mana_burn()
{
    if (!(g_duel_network_flags & 2)) {
        // Each card gets one chance to spend the computer's floating mana: a card that answers but spends
        // nothing must not hold the burn up for ever.
        bool tried[DUEL_INSTANCE_SLOTS] = {};
        while (g_raw_mana_available[1][COLOR_ANY] > 0 && g_current_phase > 26) {
            int chosen = -1;
            for (int c = 0; c < g_active_cards_count[1]; ++c) {
                if (tried[c] || !is_in_play(1, c)) continue;
                tried[c] = true;
                dispatch_event_to_single_card(1, c, EVENT_SPEND_BEFORE_BURN, 0, -1);
                if (g_last_single_card_event_result != 0) {
                    chosen = c;
                    break;
                }
            }
            if (chosen == -1) break;
            if (activate(1, 1, chosen)) resolve_activated_ability(1, chosen);
            // A fizzled attempt must not carry over to the next card tried.
            g_spell_fizzled = 0;
        }
    }
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const int floating = g_raw_mana_available[p][COLOR_ANY];
        if (floating <= 0) continue;
        if (!duel_in_simulation()) {
            duel_screen()->play_sound_effect(42);
            duel_screen()->show_mana_burn_dialog(p, floating);
        }
        g_life[p] -= floating;
        // Clears the colours along with the total; otherwise the same mana could be spent or burnt
        // again later.
        std::memset(g_raw_mana_available[p], 0, sizeof(g_raw_mana_available[p]));
        if (!duel_in_simulation()) duel_screen()->notify_mana_pools_changed();
    }
}

// ---- payment records --------------------------------------------------------------------------------------------

void keep_payment_records(bool on)
{
    g_payment_records_kept = on;
    std::memset(g_recorded_mana_payments, 0, sizeof(g_recorded_mana_payments));
    std::memset(g_payment_records_opened, 0, sizeof(g_payment_records_opened));
}

// Opens a level and saves the board under the same index. Each call needs a matching
// end_mana_payment_record, on the called-off path as well, or the depth climbs to the limit that
// the assert guards.
int begin_mana_payment_record(PaymentRecordPlace place)
{
    DUEL_ASSERT(g_mana_payment_record_depth >= 0 && g_mana_payment_record_depth < MANA_PAYMENT_RECORDS,
                "mana payment records nest too deeply");
    if (g_payment_records_kept) {
        std::memset(g_recorded_mana_payments[g_mana_payment_record_depth], 0, sizeof(g_recorded_mana_payments[0]));
        if (place >= 0 && place < PAYMENT_RECORD_PLACES) ++g_payment_records_opened[place];
    }
    save_casting_board(g_mana_payment_record_depth);
    ++g_mana_payment_record_depth;
    return 1;
}

// Closes the innermost level and adds its amounts to the one around it: a source used during a
// spell's payment ends up in the spell's record. The outermost row keeps its sums until a record
// is opened there again.
int end_mana_payment_record()
{
    if (g_mana_payment_record_depth <= 0) return 0;
    --g_mana_payment_record_depth;
    const int level = g_mana_payment_record_depth;
    if (g_payment_records_kept && level > 0)
        for (int k = 0; k < 7; ++k) g_recorded_mana_payments[level - 1][k] += g_recorded_mana_payments[level][k];
    return 1;
}

// Puts back the board of the innermost record but leaves that record open, so the caller still has
// to end it. The amounts are zeroed so that ending it adds nothing to the outer level.
int call_off_recorded_casting(int player)
{
    if (g_mana_payment_record_depth <= 0 || !valid_player(player)) return 0;
    const int level = g_mana_payment_record_depth - 1;
    // The board as the casting found it holds the mana its payments took and the sources they used as well: the
    // record has nothing left to give.
    restore_casting_board(level);
    if (g_payment_records_kept) std::memset(g_recorded_mana_payments[level], 0, sizeof(g_recorded_mana_payments[0]));
    return 1;
}

int payment_records_opened(PaymentRecordPlace place)
{
    return place >= 0 && place < PAYMENT_RECORD_PLACES ? g_payment_records_opened[place] : 0;
}

// Adds to the innermost open record, and does nothing if none is open or amounts are not being
// kept.
void record_paid_mana(int color_index, int n)
{
    if (!g_payment_records_kept || g_mana_payment_record_depth <= 0 || !valid_color(color_index)) return;
    g_recorded_mana_payments[g_mana_payment_record_depth - 1][color_index] += n;
}

// Take this mark before asking a player about a cost and hand it to cost_called_off_by_person
// afterwards. Comparing with the mark keeps earlier cancels from being taken for an answer to the
// present question.
int cost_questions_mark()
{
    return duel_person_cancels();
}

bool cost_called_off_by_person(int player, int mark)
{
    return duel_person_chooses(player) && duel_person_cancels() != mark;
}

