// Every card the program gives the player or sells him reaches the card pool through one function, named by the way
// it comes (its path). The pool holds CARD_POOL_ENTRIES cards and not one more, and two rules hold on every path:
//
// - No price is paid for a card the collection cannot keep: a purchase asks PoolCanTakePurchase for room for every
//   copy before anything is paid, and with no room its screen refuses the sale in words of its own.
// - No card the player gains is lost without a word: a gift is given with GiveCardToPool, and one the full collection
//   turns away is named where it is given (CollectionFullWords, adventure/visit_screen.h).
//
// A new way to give a card names itself in PoolGainPath: the tests play every path of the enumeration with a full
// collection. The pool's insertion (AddCardToDeckSorted, adventure/world_records.h) is not called from anywhere else
// but the re-sort of a loaded pool, which puts back the entries it took out and so always finds room.
#pragma once

#include <cstdint>

enum PoolGainPath : int {
    POOL_GAIN_SHOP_PLACE,       // bought at a place of a town's shop (a purchase)
    POOL_GAIN_BUY_ANY,          // bought through the card browser for gold or amulets: a lair, a town's offer (a purchase)
    POOL_GAIN_BUY_ANY_FREE,     // the card browser's free choice
    POOL_GAIN_LAIR_PRIZE,       // found in a lair
    POOL_GAIN_LAIR_GUARDED,     // the cards a lair's beast guarded, won in its duel
    POOL_GAIN_CREATURE_OFFER,   // the card a creature that fears the player offers out of its deck
    POOL_GAIN_CARDS_WON,        // the cards a won encounter gives
    POOL_GAIN_CREATURE_CARD,    // a won encounter's special reward: the creature's own card
    POOL_GAIN_FREE_CARD,        // a won encounter's special reward: a card the player chooses
    POOL_GAIN_COPY_OF_A_CARD,   // a won encounter's special reward: another copy of a card of the collection
    POOL_GAIN_FREED_TOWN,       // the cards a town's holder had at stake, won with the town
    POOL_GAIN_QUEST_REWARD,     // the card a wise man's quest gives
    POOL_GAIN_TREASURE,         // a card of a castle's or a dungeon's treasure
    POOL_GAIN_CASTLE_CARDS,     // the three cards a beaten wizard's castle gives
    POOL_GAIN_DUEL,             // a card a duel gives, and the lands lent to it (duel/duel_pool_account.h)
    POOL_GAIN_STARTER_DECK,     // the new game's starter deck, dealt into the emptied pool
    POOL_GAIN_PATHS
};

struct PoolGainPathInfo {
    const char* name;  // for the log and the tests' messages
    int purchase;      // 1: the player pays for the card
};
extern const PoolGainPathInfo g_pool_gain_paths[POOL_GAIN_PATHS];

// Empty entries of the pool.
int PoolRoomLeft();
// A purchase of `copies` copies of the card (internal card id) asks before anything is paid: 1 when the collection has
// room for every copy, 0 when it has not (the sale is refused: nothing is paid and nothing joins).
int PoolCanTakePurchase(int path, int card, int copies);
// A card (internal card id with any flag bits of the pool's entry) joins the pool on the path: the entry it took, or
// -1 when the full collection turned it away (then it is not journaled). A purchase asked PoolCanTakePurchase first.
int GiveCardToPool(int path, int32_t entry);
// The card a duel gives through the duel's world hooks (duel/duel_handoff.h): GiveCardToPool on the duel's path.
int GiveDuelCardToPool(int32_t entry);

// ---- the record of what the paths asked, newest last -----------------------------------------------------------------
// Each gift given, each purchase asked and each card the pool's insertion turned away outside GiveCardToPool (path -1):
// a card lost without its path's words shows there. The oldest records are forgotten past POOL_GAIN_RECORDS.
struct PoolGainRecord {
    int path = -1;
    int card = -1;      // internal card id
    int copies = 1;
    int purchase = 0;   // 1: a purchase asked for room
    int joined = 0;     // a gift: 1 it joined the pool; a purchase: 1 there was room
};
constexpr int POOL_GAIN_RECORDS = 64;
// Copies up to `room` records, oldest first; answers how many there are.
int PoolGainRecords(PoolGainRecord* out, int room);
void ForgetPoolGainRecords();
