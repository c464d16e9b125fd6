// Which copy of a card leaves the player's pool. Every removal of a card from the pool (a sale in the deck builder,
// an ante lost, a card given up or traded away) goes through the one rule here, whoever holds the pool's copies:
// the deck the card leaves loses one copy, and every other deck keeps its count whenever the pool lets it. A copy only
// the leaving deck holds is the one deleted; else a copy no deck holds (a spare), the leaving deck's mark moved off
// the copy it shares; a deck that holds every copy of the card can keep its count no longer and loses one too, and
// the caller tells the player which. Decks are numbered 0-2; a copy's marks are the bits 1 << deck.
#pragma once

#include <cstdint>

// Which of the pool's three decks (0-2) plays: the members of this deck are the pool entries without 0x4000, the other
// decks' members the entries with their bit (16 + number). The adventure's saves keep it (adventure/world_records.h).
extern int32_t g_current_deck_number;

// Every way a card leaves the pool. A new way names itself here: the tests play each one.
enum PoolRemovalCause : int {
    POOL_REMOVAL_SALE_STRIP_MENU,      // the deck builder: the card strip's menu
    POOL_REMOVAL_SALE_STRIP_TO_TITLE,  // the deck builder: a card of the strip dropped on the title strip
    POOL_REMOVAL_SALE_DECK_MENU,       // the deck builder: a card of the deck's menu
    POOL_REMOVAL_SALE_DECK_TO_TITLE,   // the deck builder: a card of the deck dropped on the title strip
    POOL_REMOVAL_ANTE_CREATURE,        // an ante lost to a roaming creature
    POOL_REMOVAL_ANTE_RIDDLE,          // a creature's riddle not answered: its ante lost
    POOL_REMOVAL_ANTE_DUNGEON,         // an ante lost to a dungeon's creature
    POOL_REMOVAL_ANTE_CASTLE,          // an ante lost in a wizard's castle
    POOL_REMOVAL_ANTE_HELD_TOWN,       // an ante lost to the wizard's creature holding a town
    POOL_REMOVAL_SPELL_TASK,           // the wise man's task that asks for a spell
    POOL_REMOVAL_LAIR_SPIRIT,          // the card a lair's spirit asks for
    POOL_REMOVAL_DUEL_TRADE,           // a card of the player's that a duel hands to the opponent for good
    POOL_REMOVAL_CAUSES
};

// What a removal does to a card's copies: the copy deleted (-1: there was none) and the decks other than the leaving
// one that lose a copy with it (bit k: deck k).
struct PoolRemovalPlan {
    int removed = -1;
    unsigned other_decks_losing = 0;
};

// The rule on one card's copies: marks[i] holds the decks of copy i (bits 0-2), leaving is the deck the card leaves
// (-1: it leaves the collection and no deck). in_play, when given, marks the copies a running duel holds, taken first
// among equals. Answers the plan and rewrites marks[] to the marks the other copies carry afterwards (marks[removed]
// is left as it was). The cause is noted as the last removal's.
PoolRemovalPlan PlanPoolCopyRemoval(unsigned* marks, int copies, int leaving, const uint8_t* in_play, int cause);

// The same rule on the game's pool (deck[]): one copy of the internal card id leaves the pool, leaving that deck
// (-1 none). Answers the other decks that lost a copy (bit k: deck k), or -1 when the pool holds no copy. A land lent
// to the running duel (CARD_POOL_LENT) is the copy that leaves while there is one: it was never the player's; so is a
// lent land that stood at stake when the last duel ended, for the ante a lost duel takes (ReturnLentPoolCards).
int RemoveCardFromPool(int internal_card_id, int leaving_deck, int cause);
// What RemoveCardFromPool would answer, changing nothing: what a question asks before the player agrees.
int PoolRemovalWouldCost(int internal_card_id, int leaving_deck);
// Takes every land lent to a duel back out of the pool, the other entries keeping their order; answers how many.
// Whatever else the duel changed in the pool stays as the duel left it. stakes are the player's cards at stake as the
// duel ended (internal card ids): a stake the pool holds a lent copy of is that lent copy, as a trade gives a lent copy
// away first, so its loss afterwards (a removal for a lost duel's ante) takes nothing the player owns.
int ReturnLentPoolCards(const int* stakes, int staked);
// The decks (bit k: deck k) that lost a copy besides the deck that plays by a duel's trades since the last call: a
// trade happens inside the duel, where no word of the adventure can tell it. Answering forgets them.
unsigned TakeUntoldDuelTradeLosses();

// The last removal, as the rule saw it (the tests read which way each removal came).
struct PoolRemovalRecord {
    int cause = -1;
    int leaving = -1;
    unsigned other_decks_losing = 0;
};
const PoolRemovalRecord& LastPoolRemoval();
void ForgetLastPoolRemoval();
