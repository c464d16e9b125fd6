/*
 * Answers what land type or colour a card counts as once its word changes are applied. Land types
 * run from 1 to 5 and serve both as bit numbers in colour masks and as indexes into
 * g_duel_special_land_card_ids. The type tests meet in land_type_of_row, which judges a dual land
 * by the mana colours passed in and a basic land by its card id. The landwalk masks come from the
 * controlled-land counts instead, so those must be up to date.
 */
#include "duel/duel_lands.h"

#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_mana.h"

int g_duel_special_land_card_ids[7] = {0, 239, 126, 91, 164, 188, 0};

namespace {

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// The row a land test looks at: the card's current row, or the one it was created as when the slot was freed.
int land_test_row(const CardInstance& instance)
{
    return instance.internal_card_id != -1 ? instance.internal_card_id : instance.base_internal_card_id;
}

int land_type_of_row(int row, uint8_t mana_color, int land_type)
{
    if (!valid_row(row) || land_type < 1 || land_type > 5) return 0;
    const CardData& data = global_cards_data[row];
    // A mana colour mask of 0x0A has bits 1 and 3, so that dual land counts as types 1 and 3 and
    // no other.
    if (data.subtype == CARD_SUBTYPE_DUAL_LAND) return (mana_color & (1 << land_type)) ? 1 : 0;
    if (data.subtype == CARD_SUBTYPE_BASIC_LAND) return data.card_id == g_duel_special_land_card_ids[land_type];
    return 0;
}

}  // namespace

int get_sleighted_color(int player, int card, int color_index)
{
    if (!duel_valid_card(player, card) || color_index < 0 || color_index > 5) return color_index;
    const int replacement = global_card_instances[player][card].color_word_map[color_index];
    // Entry 0 means the word is unchanged: with entry 2 holding 4, colour 2 becomes 4, and with 0
    // it stays 2. An index outside 0-5 comes back as given.
    return replacement ? replacement : color_index;
}

int get_hacked_color(int player, int card, int land_type)
{
    if (!duel_valid_card(player, card) || land_type < 0 || land_type > 5) return land_type;
    const int replacement = global_card_instances[player][card].land_word_map[land_type];
    return replacement ? replacement : land_type;
}

// Rewrites the row's colour bits through the land-word map, not the colour-word map. Colours 0x04
// with land word 2 changed to 5 give 0x20; two colours changed to the same one merge into a single
// bit, and bit 0 is dropped.
int get_card_color_after_hacks(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const int row = land_test_row(global_card_instances[player][card]);
    if (!valid_row(row)) return 0;
    const int colors = global_cards_data[row].colors;
    int result = 0;
    for (int t = 1; t <= 5; ++t)
        if (colors & (1 << t)) {
            const int replaced = get_hacked_color(player, card, t);
            if (replaced >= 0 && replaced <= 6) result |= 1 << replaced;
        }
    return result;
}

int is_basic_land(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    // Reads only the current row, so a freed slot is not a basic land here, although
    // card_has_basic_land_type would still judge it by its base id.
    const int row = global_card_instances[player][card].internal_card_id;
    return valid_row(row) && global_cards_data[row].subtype == CARD_SUBTYPE_BASIC_LAND;
}

int basic_land_matches_type_index(int internal_card_id, int type_index)
{
    if (type_index < 0 || type_index > 4 || !valid_row(internal_card_id)) return 0;
    // The type index here starts at 0, one below the land type. Index 2 matches row 2 itself, or
    // any row whose card id equals entry 3 of the table.
    if (internal_card_id == type_index) return 1;
    return global_cards_data[internal_card_id].card_id == g_duel_special_land_card_ids[type_index + 1];
}

int card_has_basic_land_type(int player, int card, int land_type)
{
    if (player == -1 || card == -1 || !duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    return land_type_of_row(land_test_row(instance), instance.mana_color, land_type);
}

// Tests a bare row, so a dual land's colours come from the affected card of the current event,
// which must be the card being asked about. With no valid affected card the mask is 0 and a dual
// land matches no type; basic lands do not depend on it.
int is_basic_land_internal_card_id_of_color(int internal_card_id, int land_type)
{
    uint8_t mana_color = 0;
    if (duel_valid_card(g_affected_card_controller, g_affected_card))
        mana_color = global_card_instances[g_affected_card_controller][g_affected_card].mana_color;
    return land_type_of_row(internal_card_id, mana_color, land_type);
}

int card_matches_excluded_land_type(int player, int card, int internal_card_id)
{
    if (internal_card_id == -1 || !valid_row(internal_card_id) || !duel_valid_card(player, card)) return 0;
    const int row = global_card_instances[player][card].internal_card_id;
    if (!valid_row(row)) return 0;
    const CardData& mine = global_cards_data[row];
    const CardData& other = global_cards_data[internal_card_id];
    // The same behaviour: the same function under the same name (rows whose behaviour is not bound yet
    // share one placeholder function, and must not all count as one land kind).
    if (duel_row_function(row) == duel_row_function(internal_card_id) &&
        duel_row_behaviour_is(internal_card_id, g_card_function_names[row]))
        return 1;
    // The test is one-sided: the card must be the dual land and the given row must not be. Colours
    // 0x06 against 0x04 share a bit and match.
    return mine.subtype == CARD_SUBTYPE_DUAL_LAND && other.subtype != CARD_SUBTYPE_DUAL_LAND &&
           (mine.colors & other.colors) != 0;
}

void get_landwalk_evasion_masks(int* player1_mask, int* player0_mask)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        int mask = 0;
        for (int t = 1; t <= 5; ++t)
            if (g_basiclandtypes_controlled[p][t] > 0) mask |= 1 << (t - 1);
        // The first parameter is player 1's mask, and a null pointer skips that player.
        int* out = p == 1 ? player1_mask : player0_mask;
        if (out != nullptr) *out = mask;
    }
}
