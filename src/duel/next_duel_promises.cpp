#include "duel/next_duel_promises.h"

#include "duel/duel_handoff.h"

namespace {

// A life bonus an older game kept in the card slot joins the promised life, freeing the slot for a card or the turn.
void settle_slot_life()
{
    if (g_next_duel_card_id >= 1 && g_next_duel_card_id <= 5) {
        g_next_duel_life_delta += g_next_duel_card_id;
        g_next_duel_card_id = -1;
    }
}

}  // namespace

void PromiseNextDuelLife(int amount)
{
    g_next_duel_life_delta += amount;
}

int PromiseNextDuelCard(int internal_card_id)
{
    if (internal_card_id < 6) return 0;
    settle_slot_life();
    if (g_next_duel_card_id != -1) return 0;
    g_next_duel_card_id = internal_card_id;
    return 1;
}

int PromiseNextDuelFirstTurn()
{
    settle_slot_life();
    if (g_next_duel_card_id > 0) return 0;
    g_next_duel_card_id = 0;
    return 1;
}

int NextDuelPromisePending()
{
    return g_next_duel_card_id != -1 || g_next_duel_life_delta != 0 ? 1 : 0;
}

int NextDuelPromisedLife()
{
    return g_next_duel_life_delta + (g_next_duel_card_id >= 1 && g_next_duel_card_id <= 5 ? g_next_duel_card_id : 0);
}

int NextDuelPromisedCard()
{
    return g_next_duel_card_id >= 6 ? g_next_duel_card_id : -1;
}

int NextDuelPromisedFirstTurn()
{
    return g_next_duel_card_id == 0 ? 1 : 0;
}

void SpendNextDuelPromises()
{
    g_next_duel_card_id = -1;
    g_next_duel_life_delta = 0;
}
