// Entering play without casting, and control. process_card_enters_play puts an existing instance into play
// (the duel's set-up puts the starting permanents into play with it; reanimation, tokens and copies use it);
// gain_control moves a permanent to the other player's side with everything that points at it. The two
// control auras share generic_control_aura: a chain of control auras on one permanent, the newest deciding.
#pragma once

// Puts the existing instance (player, card) into play without casting: no zone is left, no mana charged, no
// stack and no response window. The card hears the cast broadcast (108) and then resolves (113) on its own;
// trigger 219 (a card comes into play) is offered to the player whose turn it is and then to the other.
// Always 0; nothing for player or card -1. A copy creature with nothing to copy is killed instead.
int process_card_enters_play(int player, int card);

// Moves the permanent (player, card) to a free slot of the other player: the whole instance comes along, it
// leaves combat and is summoning sick, keeps its place in the event order, and every attachment, source and
// stored target naming the old slot names the new one. The old slot is freed without a trace. Answers the new
// slot, -1 when the other side had none (the permanent is then gone from the duel).
int gain_control(int player, int card);

// The whole behaviour of an aura that takes control of a permanent of the types in type_mask (2 creature, 0x40
// artifact). Answers 0, except to 116 (whether a permanent to take exists). The caller loads its prompt on 108.
int generic_control_aura(int player, int card, int event, int type_mask);

// A callback run over the cards in play while a superseded control aura leaves play (it is the event's
// subject): a control aura naming it as source takes its source instead. Always 0.
int rewire_control_aura_source(int player, int card, int internal_card_id);

// The control aura (player, card) leaves play while it is a link of its permanent's chain of control auras:
// a superseded link closes the chain over itself; the deciding one hands control to the link before it, or
// sends the permanent back to the side it came from.
void control_aura_leaves(int player, int card);

int card_415(int player, int card, int event);  // takes control of a creature
int card_416(int player, int card, int event);  // takes control of an artifact
