// Leaving play: how a card is killed and in which mode, how a killed permanent waits in play (dying) for
// the regeneration window and the graveyard pass, and what leaving play clears.
#pragma once

#include "duel/duel_types.h"

// The handler the response loop calls for a card whose pending trigger code is being offered (a permanent
// waiting for the graveyard pass); null while no death is pending.
typedef void (*PendingKilledCardHandler)(int player, int card, int unused);
extern PendingKilledCardHandler pending_killed_card_handler;

// Starts the card's death once (modes KILL_*). Modes 1 and 2 of a land, creature or artifact in play wait
// for the graveyard pass; everything else completes at once.
void kill_card(int player, int card, int mode);
// Completes a pending or immediate death; the kill mode byte decides, the third argument is ignored.
void process_killed_card(int player, int card, int unused);
// When a death is pending: the regeneration window, then the graveyard-order and to-graveyard triggers.
void regenerate_or_graveyard_triggers();
// Detaches the permanents attached to the card, kills the rest attached to it, and resets its combat values.
void clear_card_attachments(int player, int card);
// A visitor: re-attaches the visited card to the caller's source when it is attached to the caller.
int reattach_if_attached_to_source(int player, int card, int visited_player, int visited_card,
                                   int visited_internal_card_id);
