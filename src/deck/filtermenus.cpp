/*
 * Decides whether one card may be offered, refusing at the first failed test: an unknown record,
 * the name "Blank" or, in pool runs, no library row.
 */
#include "deck/filtermenus.h"

#include <cstring>

#include "deck/deck_model.h"
#include "deck/deckdll.h"

int check_filters(int card_id)
{
    if (!deck_card_known(card_id)) return 0;
    if (std::strcmp(deck_card_name(card_id), "Blank") == 0) return 0;
    if (global_db_flags_1 & (DECK_RUN_HOST | DECK_RUN_FIRST_ITEM | DECK_RUN_HOST_FED)) {
        bool in_library = false;
        // One library row is enough, wherever the card's other copies lie.
        for (int i = 0; i < global_deck_num_entries && !in_library; ++i)
            in_library = global_deck[i].card_id == card_id && global_deck[i].place == POOL_PLACE_LIBRARY;
        if (!in_library) return 0;
    }
    return 1;
}
