#include "cards/zelk_ante_shared.h"

#include "cards/card_support.h"
#include "duel/duel_kill.h"

int move_ante_to_graveyard(int player, int index)
{
    if (index < -1 || index >= DUEL_ANTE_ENTRIES || (player != 0 && player != 1)) return 1;
    int end = -1;
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i)
        if (global_graveyard_slots[player][i] == -1) {
            end = i;
            break;
        }
    if (end == -1) return 2;
    int32_t* ante = global_ante_cards[player];
    auto to_graveyard = [player](int position, int internal_card_id) {
        global_graveyard_slots[player][position] = internal_card_id;
        if (card_valid_row(internal_card_id)) g_graveyard_card_types[player] |= global_cards_data[internal_card_id].type;
    };
    if (index == -1) {
        for (int k = 0; k < DUEL_ANTE_ENTRIES && ante[k] != -1 && end + k < DUEL_ZONE_ENTRIES; ++k)
            to_graveyard(end + k, ante[k]);
        for (int k = 0; k < DUEL_ANTE_ENTRIES && ante[k] != -1; ++k) ante[k] = -1;
        return 0;
    }
    if (ante[index] == -1) return 3;
    to_graveyard(end, ante[index]);
    for (int k = index; k + 1 < DUEL_ANTE_ENTRIES; ++k) ante[k] = ante[k + 1];
    ante[DUEL_ANTE_ENTRIES - 1] = -1;
    return 0;
}

int put_card_into_ante(int ante_player, int player, int card)
{
    if (ante_player != 0 && ante_player != 1) return 0;
    int32_t* ante = global_ante_cards[ante_player];
    int entry = -1;
    for (int k = 0; k < DUEL_ANTE_ENTRIES; ++k)
        if (ante[k] == -1) {
            entry = k;
            break;
        }
    if (entry == -1) return 0;
    CardInstance* instance = card_instance_at(player, card);
    if (instance == nullptr) return 0;
    ante[entry] = instance->internal_card_id;
    instance->flags |= FLAG_LEAVE_WITHOUT_TRACE;
    kill_card(player, card, KILL_RULE);
    return 1;
}
