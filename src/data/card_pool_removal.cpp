#include "data/card_pool_removal.h"

#include <bit>
#include <cstring>

#include "data/card_pool_hooks.h"

int32_t g_current_deck_number = 0;

namespace {

constexpr int kDecks = 3;
constexpr unsigned kAllDecks = (1u << kDecks) - 1;

PoolRemovalRecord g_last;
unsigned g_untold_trade_losses = 0;

// Lands lent to the last duel that stood among the player's stakes when it ended, a card id each: the lent copy is the
// one at stake (as it is the one a trade gives away), so a loss of the duel takes these first and costs the player
// nothing. Each duel's end sets them afresh.
constexpr int kLentStakesKept = 16;
int g_lent_stakes[kLentStakesKept];
int g_lent_stakes_count = 0;

unsigned bit_of(int deck)
{
    return deck >= 0 && deck < kDecks ? 1u << deck : 0u;
}

int active_deck()
{
    return g_current_deck_number >= 0 && g_current_deck_number < kDecks ? g_current_deck_number : 0;
}

// The decks of a pool entry: the deck that plays by the entry's 0x4000 mark, the others by their bits.
unsigned entry_marks(int32_t entry)
{
    const unsigned active = bit_of(active_deck());
    const unsigned bits = static_cast<unsigned>(entry >> 16) & kAllDecks;
    return (entry & CARD_POOL_OUTSIDE_DECK) != 0 ? bits & ~active : bits | active;
}

int32_t with_marks(int32_t entry, unsigned marks)
{
    const unsigned active = bit_of(active_deck());
    const int32_t kept = entry & ~(static_cast<int32_t>(kAllDecks) << 16) & ~CARD_POOL_OUTSIDE_DECK;
    return kept | static_cast<int32_t>(marks << 16) | ((marks & active) != 0 ? 0 : CARD_POOL_OUTSIDE_DECK);
}

// The pool entries holding the card, in pool order; answers how many.
int copies_of(int internal_card_id, int* index)
{
    int n = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
        if (deck[i] != -1 && (deck[i] & 0xFFF) == internal_card_id) index[n++] = i;
    return n;
}

PoolRemovalPlan plan(unsigned* marks, int n, int leaving, const uint8_t* in_play)
{
    PoolRemovalPlan result;
    if (n <= 0) return result;
    const unsigned leaving_bit = bit_of(leaving);
    int held[kDecks] = {};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < kDecks; ++k) held[k] += (marks[i] >> k) & 1;
    // A deck that holds every copy loses one whichever goes; each other deck on the deleted copy takes its mark to a
    // copy that lacks it, and the leaving deck, when the deleted copy was not its own, gives up its mark on another.
    unsigned must_lose = 0;
    for (int k = 0; k < kDecks; ++k)
        if (held[k] == n) must_lose |= 1u << k;
    const bool leaving_holds = leaving_bit != 0 && held[leaving] > 0;
    auto moves = [&](int c) {
        const unsigned others = marks[c] & ~leaving_bit & ~must_lose;
        return std::popcount(others) + (leaving_holds && (marks[c] & leaving_bit) == 0 ? 1 : 0);
    };
    int chosen = 0;
    for (int c = 1; c < n; ++c) {
        const int a = moves(c), b = moves(chosen);
        if (a != b) {
            if (a < b) chosen = c;
            continue;
        }
        // Among equals: the copy with fewer marks (a spare before a deck's copy), then a copy the duel holds.
        const int ma = std::popcount(marks[c]), mb = std::popcount(marks[chosen]);
        if (ma != mb) {
            if (ma < mb) chosen = c;
            continue;
        }
        if (in_play != nullptr && in_play[c] && !in_play[chosen]) chosen = c;
    }
    result.removed = chosen;
    const unsigned deleted = marks[chosen];
    for (int k = 0; k < kDecks; ++k) {
        const unsigned b = 1u << k;
        if ((deleted & b) == 0 || b == leaving_bit) continue;
        if ((must_lose & b) != 0) {
            result.other_decks_losing |= b;
            continue;
        }
        for (int j = 0; j < n; ++j)
            if (j != chosen && (marks[j] & b) == 0) {
                marks[j] |= b;
                break;
            }
    }
    if (leaving_holds && (deleted & leaving_bit) == 0)
        for (int j = 0; j < n; ++j)
            if (j != chosen && (marks[j] & leaving_bit) != 0) {
                marks[j] &= ~leaving_bit;
                break;
            }
    return result;
}

// The pool entry of a land lent to the running duel that holds the card, -1 none: a lent copy is the one that leaves
// (it is nobody's, so no deck and not the collection loses a card), one the duel holds first.
int lent_copy(const int* index, int n)
{
    int found = -1;
    for (int i = 0; i < n; ++i) {
        const int32_t e = deck[index[i]];
        if ((e & CARD_POOL_LENT) == 0) continue;
        if (found == -1 || ((e & CARD_POOL_KEPT_OUT) != 0 && (deck[found] & CARD_POOL_KEPT_OUT) == 0)) found = index[i];
    }
    return found;
}

void delete_entry(int at)
{
    std::memmove(&deck[at], &deck[at + 1], sizeof(deck[0]) * static_cast<size_t>(CARD_POOL_ENTRIES - 1 - at));
    deck[CARD_POOL_ENTRIES - 1] = -1;
}

// The ways a duel's stakes leave the pool once the duel is lost: only these settle a lent land at stake.
bool duel_stake_lost(int cause)
{
    return cause == POOL_REMOVAL_ANTE_CREATURE || cause == POOL_REMOVAL_ANTE_DUNGEON || cause == POOL_REMOVAL_ANTE_CASTLE ||
           cause == POOL_REMOVAL_ANTE_HELD_TOWN;
}

bool take_lent_stake(int internal_card_id)
{
    for (int k = 0; k < g_lent_stakes_count; ++k)
        if (g_lent_stakes[k] == internal_card_id) {
            g_lent_stakes[k] = g_lent_stakes[--g_lent_stakes_count];
            return true;
        }
    return false;
}

int lent_copies(int internal_card_id)
{
    int n = 0;
    for (int32_t e : deck) n += e != -1 && (e & CARD_POOL_LENT) != 0 && (e & 0xFFF) == internal_card_id ? 1 : 0;
    return n;
}

}  // namespace

PoolRemovalPlan PlanPoolCopyRemoval(unsigned* marks, int copies, int leaving, const uint8_t* in_play, int cause)
{
    const PoolRemovalPlan result = plan(marks, copies, leaving, in_play);
    if (result.removed >= 0) g_last = PoolRemovalRecord{cause, leaving, result.other_decks_losing};
    return result;
}

int RemoveCardFromPool(int internal_card_id, int leaving_deck, int cause)
{
    if (duel_stake_lost(cause) && take_lent_stake(internal_card_id)) {
        g_last = PoolRemovalRecord{cause, leaving_deck, 0};
        return 0;
    }
    int index[CARD_POOL_ENTRIES];
    unsigned marks[CARD_POOL_ENTRIES];
    uint8_t in_play[CARD_POOL_ENTRIES];
    const int n = copies_of(internal_card_id, index);
    if (n == 0) return -1;
    const int lent = lent_copy(index, n);
    if (lent != -1) {
        delete_entry(lent);
        g_last = PoolRemovalRecord{cause, leaving_deck, 0};
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        marks[i] = entry_marks(deck[index[i]]);
        in_play[i] = (deck[index[i]] & CARD_POOL_KEPT_OUT) != 0 ? 1 : 0;
    }
    const PoolRemovalPlan result = PlanPoolCopyRemoval(marks, n, leaving_deck, in_play, cause);
    for (int i = 0; i < n; ++i)
        if (i != result.removed && marks[i] != entry_marks(deck[index[i]])) deck[index[i]] = with_marks(deck[index[i]], marks[i]);
    delete_entry(index[result.removed]);
    if (cause == POOL_REMOVAL_DUEL_TRADE) g_untold_trade_losses |= result.other_decks_losing;
    return static_cast<int>(result.other_decks_losing);
}

int PoolRemovalWouldCost(int internal_card_id, int leaving_deck)
{
    int index[CARD_POOL_ENTRIES];
    unsigned marks[CARD_POOL_ENTRIES];
    const int n = copies_of(internal_card_id, index);
    if (n == 0) return -1;
    if (lent_copy(index, n) != -1) return 0;
    for (int i = 0; i < n; ++i) marks[i] = entry_marks(deck[index[i]]);
    return static_cast<int>(plan(marks, n, leaving_deck, nullptr).other_decks_losing);
}

int ReturnLentPoolCards(const int* stakes, int staked)
{
    g_lent_stakes_count = 0;
    for (int k = 0; stakes != nullptr && k < staked && g_lent_stakes_count < kLentStakesKept; ++k) {
        int bound = 0;
        for (int j = 0; j < g_lent_stakes_count; ++j) bound += g_lent_stakes[j] == stakes[k] ? 1 : 0;
        if (bound < lent_copies(stakes[k])) g_lent_stakes[g_lent_stakes_count++] = stakes[k];
    }
    int kept = 0, returned = 0;
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
        const int32_t e = deck[i];
        if (e != -1 && (e & CARD_POOL_LENT) != 0) {
            ++returned;
            continue;
        }
        deck[kept++] = e;
    }
    for (int i = kept; i < CARD_POOL_ENTRIES; ++i) deck[i] = -1;
    return returned;
}

unsigned TakeUntoldDuelTradeLosses()
{
    const unsigned losses = g_untold_trade_losses;
    g_untold_trade_losses = 0;
    return losses;
}

const PoolRemovalRecord& LastPoolRemoval()
{
    return g_last;
}

void ForgetLastPoolRemoval()
{
    g_last = PoolRemovalRecord{};
}
