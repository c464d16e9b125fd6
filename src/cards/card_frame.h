// The frame every card behaviour is written in. A behaviour is a CardFunction(player, card, event): player 0
// is the human and 1 the computer, card the slot of the instance in that player's instance table, event an
// engine event code (duel/duel_types.h). It keeps no state of its own: whatever it must remember lives in
// its instance or in the engine's globals, because the computer opponent calls it again and again on saved
// and restored duel states and it must answer the same for the same state.
//
// Contracts every behaviour keeps:
// - On a broadcast a card acts for itself only when the event is about itself (card_event_is_about); a
//   single-card event is always about the callee. Static queries (50, 51, 52, 60) answer by changing
//   g_event_result; single-card events answer by their return value.
// - Cancelling the cast, activation or payment under way: g_spell_fizzled = 1.
// - During the computer's simulation (duel_in_simulation()) a behaviour shows nothing, plays nothing,
//   loads no text and chooses at random with internal_rand.
// - The "scratch amount" of the behaviour texts is the instance's `amount` field: the engine's Damage cards
//   keep their damage there, and every behaviour uses it for its amount, chosen colour or flags. The
//   "stored-player field" is `scratch2`; the "scratch word" that the engine's end-of-turn row clean-up reads
//   is `scratch`.
#pragma once

#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_types.h"

// The behaviour of the rows whose whole behaviour is in the row itself (plain creatures and artifact
// creatures whose abilities are all ability bits, the marker effect rows, the dynamic rows): answers 0 to
// every event. Other code compares a row's function with it, so it stays one distinct function.
int card_dummy(int player, int card, int event);
// The behaviour of the data row (no card type): answers 0 to every event.
int card_data_card(int player, int card, int event);

// 1 when the event being dispatched is about (player, card).
inline bool card_event_is_about(int player, int card)
{
    return g_affected_card == card && g_affected_card_controller == player;
}

// 1 when the event's subject is the card (attached player, attached card) that the instance is attached to.
inline bool card_event_is_about_attached(const CardInstance& instance)
{
    return instance.attached_to_card != -1 && instance.attached_to_player != 255 &&
           g_affected_card == instance.attached_to_card &&
           g_affected_card_controller == static_cast<int>(instance.attached_to_player);
}
