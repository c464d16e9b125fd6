// Phasing: taking a permanent out of the game for a while without moving it to any zone, and the artifact
// that holds a creature that way while it stays tapped.
//
// A phased-out card keeps its slot, its row, its counters, bonuses, colour, tapped bit, stored targets and the
// links of the cards attached to it; only the state bit STATE_PHASED_OUT (0x800000) says it is away. The
// engine's walks, broadcasts, activations and target choices all pass such a card by, so these routines find
// phased-out cards by the state word itself: a used slot whose state, masked with in play | entering |
// phased out, is in play | phased out.
//
// What travels with a card, decided in this order for each card attached to it directly or through a chain of
// attachments (an aura on an aura):
//   1. the enchantment that holds a creature away for as long as it stays in play (card id 447) stays, since
//      it holds the creature through its own link and must wait for it in play;
//   2. an aura (card database kind 2, subtype neither 205 nor 211) phases out and back in with the card,
//      raising its own leave-play and into-play triggers;
//   3. an effect instance that outlasts the turn (flags EFFECT_LASTING) leaves and returns silently; any other
//      effect (damage waiting to be dealt, an until-end-of-turn bonus) ends when the card leaves.
// Anything else attached (an ability waiting on the stack, a card that is not an aura) stays where it is.
//
// Leaving raises trigger 212 (a card leaves play) while the card is still in play; returning raises trigger
// 219 (a card comes into play) once it is back. A card that returns is tapped, out of combat, undamaged, and
// has its power and toughness asked afresh; its attachments return, and trigger, before it.
//
// Every routine takes the (player, card) to phase, ignores a player or card of -1, and answers 0.
#pragma once

// The attachments out, then the card.
int card_399_phase_out(int player, int card);
// The attachments that went with it back in, then the card.
int card_399_phase_in(int player, int card);
// The card alone.
int card_399_phase_out_one(int player, int card);
int card_399_phase_in_one(int player, int card);
// The attachments alone, back in.
int card_399_phase_in_attached(int player, int card);
// A CardVisitorFunction: moves the visited card out or in with (player, card) when it is one of its
// attachments (see the kinds above). Always 0, so that a walk visits every card.
int card_399_phase_attachment_callback(int player, int card, int visited_player, int visited_card,
                                       int visited_internal_card_id);

// The artifact that holds a creature: pay 3 and tap it to phase out a creature of either side; the creature
// returns when the artifact untaps or leaves play. It does not untap by itself: in its controller's untap step
// the human may choose to untap it, the computer untaps it when that pays.
int card_399(int player, int card, int event);
