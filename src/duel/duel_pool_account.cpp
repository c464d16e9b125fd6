#include "duel/duel_pool_account.h"

#include "data/card_pool_hooks.h"
#include "data/card_pool_removal.h"
#include "duel/duel_card_state.h"
#include "duel/duel_handoff.h"

namespace {

struct Gain {
    int card;
    bool waiting;  // no room yet: not in the pool
};

// A duel gives far fewer cards than the pool has entries; when it gives more, the gains that joined are forgotten
// first (they only decide which copy a later trade of the same card takes).
constexpr int kMostGains = CARD_POOL_ENTRIES;
Gain g_gains[kMostGains];
int g_gain_count = 0;
int g_pool_plays = 1;

bool pool_has_room()
{
    for (int32_t e : deck)
        if (e == -1) return true;
    return false;
}

void forget_gain(int k)
{
    for (int i = k; i + 1 < g_gain_count; ++i) g_gains[i] = g_gains[i + 1];
    --g_gain_count;
}

int find_gain(int card, bool waiting)
{
    for (int k = 0; k < g_gain_count; ++k)
        if (g_gains[k].card == card && g_gains[k].waiting == waiting) return k;
    return -1;
}

// The cards that wait join in the order the duel gave them, while the pool has an empty entry. The room is asked
// first: the pool's insertion notes a rare card in the journal even when it finds no room.
void join_waiting()
{
    for (int k = 0; k < g_gain_count; ++k) {
        if (!g_gains[k].waiting) continue;
        if (!pool_has_room() || duel_add_card_to_card_pool(g_gains[k].card) == -1) return;
        g_gains[k].waiting = false;
    }
}

}  // namespace

void duel_pool_account_open(int pool_plays)
{
    g_gain_count = 0;
    g_pool_plays = pool_plays != 0 ? 1 : 0;
}

int duel_pool_account_pool_plays()
{
    return g_pool_plays;
}

int duel_give_card_to_player_pool(int internal_card_id)
{
    if (g_gain_count == kMostGains)
        for (int k = g_gain_count - 1; k >= 0; --k)
            if (!g_gains[k].waiting) forget_gain(k);
    if (g_gain_count == kMostGains) return pool_has_room() && duel_add_card_to_card_pool(internal_card_id) != -1 ? 1 : 0;
    g_gains[g_gain_count++] = Gain{internal_card_id, true};
    join_waiting();
    return g_gains[g_gain_count - 1].waiting ? 0 : 1;
}

void duel_take_card_from_player_pool(int internal_card_id)
{
    // A card given in this duel that still waits is the copy that goes: it never reached the pool.
    const int waiting = find_gain(internal_card_id, true);
    if (waiting != -1) {
        forget_gain(waiting);
        return;
    }
    const int joined = find_gain(internal_card_id, false);
    // With another deck in the player's hands only what this duel gave can be the player's to give away.
    if (!g_pool_plays && joined == -1) return;
    RemoveCardFromPool(internal_card_id, g_current_deck_number, POOL_REMOVAL_DUEL_TRADE);
    if (joined != -1) forget_gain(joined);
    join_waiting();
}

int duel_pool_account_close(int* turned_away, int room)
{
    int stakes[DUEL_ANTE_ENTRIES];
    const int staked = duel_stakes(0, stakes);
    ReturnLentPoolCards(stakes, staked);
    join_waiting();
    int n = 0;
    for (int k = 0; k < g_gain_count; ++k)
        if (g_gains[k].waiting) {
            if (turned_away != nullptr && n < room) turned_away[n] = g_gains[k].card;
            ++n;
        }
    duel_pool_account_open(1);
    return n;
}
