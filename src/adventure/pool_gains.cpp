#include "adventure/pool_gains.h"

#include "adventure/world_records.h"
#include "data/card_csv.h"
#include "data/card_pool_hooks.h"

const PoolGainPathInfo g_pool_gain_paths[POOL_GAIN_PATHS] = {
    {"a town shop's place", 1},
    {"the card browser's purchase", 1},
    {"the card browser's free choice", 0},
    {"a lair's card", 0},
    {"a lair beast's guarded cards", 0},
    {"a fearful creature's offer", 0},
    {"an encounter's cards won", 0},
    {"an encounter's own card", 0},
    {"an encounter's free card", 0},
    {"an encounter's copy of a card", 0},
    {"a freed town's stakes", 0},
    {"a quest's reward", 0},
    {"a treasure's card", 0},
    {"a beaten wizard's three cards", 0},
    {"a duel's card", 0},
    {"the starter deck", 0},
};

namespace {

PoolGainRecord g_records[POOL_GAIN_RECORDS];
int g_record_count = 0;
// The path of the GiveCardToPool call under way, -1 outside one: a refusal of the insertion outside it is recorded.
int g_giving_path = -1;

void note(const PoolGainRecord& record)
{
    if (g_record_count == POOL_GAIN_RECORDS) {
        for (int k = 1; k < POOL_GAIN_RECORDS; ++k) g_records[k - 1] = g_records[k];
        --g_record_count;
    }
    g_records[g_record_count++] = record;
}

bool is_path(int path)
{
    return path >= 0 && path < POOL_GAIN_PATHS;
}

}  // namespace

int AddCardToDeckSorted(int card)
{
    const int id = card & 0xFFF;
    // The journal names the card by its row: the flag bits (0x4000 for a card outside the active deck) would
    // make a kind no journal line reads.
    if (GetCardRarity(id) > 2) AddJournalEntry(8 + id / 256, id & 0xFF);
    bool room = false;
    for (int32_t entry : deck) room = room || entry == -1;
    if (!room) {
        if (g_giving_path == -1) note(PoolGainRecord{-1, id, 1, 0, 0});
        return -1;
    }
    const int key = CardPoolSortKey(id);
    for (int n = CARD_POOL_ENTRIES - 1; n >= 1; --n) {
        const int32_t e = deck[n - 1];
        if (e == -1) continue;
        if (CardPoolSortKey(e & 0xFFF) >= key) {
            deck[n] = card;
            return n;
        }
        deck[n] = e;
    }
    deck[0] = card;
    return 0;
}

int PoolRoomLeft()
{
    int room = 0;
    for (int32_t entry : deck) room += entry == -1 ? 1 : 0;
    return room;
}

int PoolCanTakePurchase(int path, int card, int copies)
{
    const int room = PoolRoomLeft() >= copies ? 1 : 0;
    note(PoolGainRecord{is_path(path) ? path : -1, card & 0xFFF, copies, 1, room});
    return room;
}

int GiveCardToPool(int path, int32_t entry)
{
    const int saved = g_giving_path;
    g_giving_path = is_path(path) ? path : -1;
    // The room is asked first: the insertion journals a rare card even where it finds none, and a card turned away
    // is not the player's to remember.
    const int at = PoolRoomLeft() > 0 ? AddCardToDeckSorted(entry) : -1;
    g_giving_path = saved;
    note(PoolGainRecord{is_path(path) ? path : -1, entry & 0xFFF, 1, 0, at != -1 ? 1 : 0});
    return at;
}

int GiveDuelCardToPool(int32_t entry)
{
    return GiveCardToPool(POOL_GAIN_DUEL, entry);
}

int PoolGainRecords(PoolGainRecord* out, int room)
{
    for (int k = 0; out != nullptr && k < g_record_count && k < room; ++k) out[k] = g_records[k];
    return g_record_count;
}

void ForgetPoolGainRecords()
{
    g_record_count = 0;
}
