// The card behaviours' routines that the engine itself calls: putting a card into play without casting it (the
// duel's set-up), the protections of a source (every target choice) and the attack costs of the auras on a
// would-be attacker (the attack test). The behaviours sit above the engine, so they hand these over when the
// card table is bound (bind_card_behaviours); until then, a card enters play with nothing to announce, no source
// has protections and no aura asks a cost, which is what an unbound card table means anyway.
#pragma once

struct DuelCardRoutines {
    // The card in (player, card) was just put into play outside a cast: its enters-play events run.
    int (*card_enters_play)(int player, int card);
    // The abilities a target of (player, card) may not have (the protections of that source).
    int (*protections_from)(int player, int card);
    // Run for each card in play before an attack: sets g_event_result when an aura's cost is refused.
    int (*attached_aura_can_pay_cost)(int player, int card, int internal_card_id);
};

// Installs the routines (copied); a null entry keeps its default.
void duel_install_card_routines(const DuelCardRoutines& routines);
// The routines in force, every entry callable.
const DuelCardRoutines& duel_card_routines();
