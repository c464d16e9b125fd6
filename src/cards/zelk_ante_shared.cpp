/*
 * Moves cards between play, the ante and the graveyard, both of the latter being arrays of row
 * numbers in which -1 marks a free entry. Entries are kept packed from the front, because the
 * scans stop at the first -1.
 */
#include "cards/zelk_ante_shared.h"

#include "cards/card_support.h"
#include "duel/duel_kill.h"

namespace {

int first_free_ante_entry(int player)
{
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i)
        if (global_ante_cards[player][i] == -1) return i;
    return -1;
}

void to_graveyard_end(int player, int end, int internal_card_id)
{
    global_graveyard_slots[player][end] = internal_card_id;
    if (card_valid_row(internal_card_id)) g_graveyard_card_types[player] |= global_cards_data[internal_card_id].type;
}

}  // namespace

// Index -1 moves the whole ante, any other index that single entry. Returns 0 when done, 1 for a
// bad player or index, 2 for a full graveyard and 3 for an empty entry. Later entries move up to
// close the gap.
int move_ante_to_graveyard(int player, int index)
{
    if (player != 0 && player != 1) return 1;
    if (index < -1 || index >= DUEL_ANTE_ENTRIES) return 1;
    int32_t* graveyard = global_graveyard_slots[player];
    int32_t* ante = global_ante_cards[player];
    int end = 0;
    while (end < DUEL_ZONE_ENTRIES && graveyard[end] != -1) ++end;
    if (end == DUEL_ZONE_ENTRIES) return 2;
    if (index != -1) {
        if (ante[index] == -1) return 3;
        to_graveyard_end(player, end, ante[index]);
        for (int k = index; k + 1 < DUEL_ANTE_ENTRIES; ++k) ante[k] = ante[k + 1];
        ante[DUEL_ANTE_ENTRIES - 1] = -1;
        return 0;
    }
    int moved = 0;
    while (moved < DUEL_ANTE_ENTRIES && ante[moved] != -1 && end + moved < DUEL_ZONE_ENTRIES) {
        to_graveyard_end(player, end + moved, ante[moved]);
        ++moved;
    }
    // What found no room in the graveyard stays staked rather than vanishing.
    for (int k = 0; k < DUEL_ANTE_ENTRIES; ++k) ante[k] = k + moved < DUEL_ANTE_ENTRIES ? ante[k + moved] : -1;
    return 0;
}

int put_card_into_ante(int ante_player, int player, int card)
{
    if (ante_player != 0 && ante_player != 1) return 0;
    const int entry = first_free_ante_entry(ante_player);
    if (entry == -1) return 0;
    CardInstance* instance = card_instance_at(player, card);
    if (instance == nullptr || (instance->flags & FLAG_NO_GRAVEYARD)) return 0;
    // The adventure reads the ante after the duel: it must hold a card of the catalogue, not a row made
    // during the duel.
    const int printed = instance->base_internal_card_id;
    if (!card_valid_row(printed) || printed >= CARD_FIXED_ROWS) return 0;
    global_ante_cards[ante_player][entry] = printed;
    // The flag must be set before kill_card, which takes the card out of play. All refusals come
    // earlier, so a result of 0 leaves both card and ante unchanged.
    instance->flags |= FLAG_LEAVE_WITHOUT_TRACE;
    kill_card(player, card, KILL_RULE);
    return 1;
}

