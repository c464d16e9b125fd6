/*
 * Holds the table of card routines that the engine calls through, filled from the start with
 * defaults that answer 0. Because no entry is ever null, callers need no test before a call.
 */
#include "duel/duel_card_routines.h"

namespace {

int enters_play_with_nothing_to_announce(int, int)
{
    return 0;
}

int no_protections(int, int)
{
    return 0;
}

int no_aura_cost(int, int, int)
{
    return 0;
}

constexpr DuelCardRoutines kDefaults = {enters_play_with_nothing_to_announce, no_protections, no_aura_cost};
DuelCardRoutines g_routines = kDefaults;

}  // namespace

void duel_install_card_routines(const DuelCardRoutines& routines)
{
    // A null entry goes back to the default, not to the routine installed before: installing one
    // routine alone resets the other two.
    g_routines.card_enters_play = routines.card_enters_play ? routines.card_enters_play : kDefaults.card_enters_play;
    g_routines.protections_from = routines.protections_from ? routines.protections_from : kDefaults.protections_from;
    g_routines.attached_aura_can_pay_cost =
        routines.attached_aura_can_pay_cost ? routines.attached_aura_can_pay_cost : kDefaults.attached_aura_can_pay_cost;
}

const DuelCardRoutines& duel_card_routines()
{
    return g_routines;
}
