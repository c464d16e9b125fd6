#include "deck/deck_pool.h"

#include "deck/deck_model.h"
#include "deck/deckdll.h"

int32_t deckdll_pool_kept_entries[DECK_POOL_KEPT_MAX];
int32_t deckdll_pool_kept_count = 0;
uint8_t deckdll_pool_was_read = 0;

namespace {
constexpr int32_t kOutsideDeck = 0x4000;
}

void deckdll_read_pool()
{
    global_deck_num_entries = 0;
    deckdll_pool_kept_count = 0;
    global_edited_deck.total = 0;
    global_edited_deck.entry_count = 0;
    // Where the host names the deck that plays, the visit opens on it, and that deck's members are the entries the
    // world counts and the duel draws: those without the 0x4000 mark. The mark decides for it, and its bit is made to
    // agree (a card the host put into that deck carries no deck bit); the other decks are their bits.
    const bool marks_name_the_deck = deckdll_uses_host_pool() && deckdll_host.currentDeck != nullptr;
    if (deckdll_host.deck != nullptr && deckdll_host.CardIDFromType != nullptr) {
        for (int m = 0; m < DECK_POOL_HOST_ENTRIES; ++m) {
            const int32_t entry = deckdll_host.deck[m];
            if (entry == -1) break;
            const int card_id = deckdll_host.CardIDFromType(entry);
            if (!deck_card_known(card_id)) {
                deckdll_pool_kept_entries[deckdll_pool_kept_count++] = entry;
                continue;
            }
            PoolRow& row = global_deck[global_deck_num_entries++];
            row = PoolRow{card_id, entry & 0xFFF, POOL_PLACE_LIBRARY, (entry >> 16) & 7};
            if (marks_name_the_deck) {
                if (entry & kOutsideDeck) row.deck_bits &= ~current_deck_bit();
                else row.deck_bits |= current_deck_bit();
            }
            if ((row.deck_bits & current_deck_bit()) != 0 && insert_cards_into_deck(card_id, 1, &global_edited_deck))
                row.place = POOL_PLACE_DECK;
        }
    }
    count_packs();
    deckdll_pool_was_read = 1;
}

void deckdll_write_pool_back()
{
    if (deckdll_host.deck == nullptr) return;
    int i = 0;
    for (int r = 0; r < global_deck_num_entries && i < DECK_POOL_HOST_ENTRIES; ++r) {
        const PoolRow& row = global_deck[r];
        deckdll_host.deck[i++] = row.deck_bits << 16 | (row.place != POOL_PLACE_DECK ? kOutsideDeck : 0) |
                                 (row.internal_card_id & 0xFFF);
    }
    for (int k = 0; k < deckdll_pool_kept_count && i < DECK_POOL_HOST_ENTRIES; ++k)
        deckdll_host.deck[i++] = deckdll_pool_kept_entries[k];
    for (; i < DECK_POOL_HOST_ENTRIES; ++i) deckdll_host.deck[i] = -1;
    if (deckdll_host.currentDeck != nullptr) *deckdll_host.currentDeck = global_current_deck;
}
