// The board as a casting found it. A spell cast or an ability activated may take more than mana before its last
// question: a card discarded, a permanent sacrificed or tapped, life paid, a counter removed, a card removed from
// the game; and answering its questions may use mana sources whose own costs take such parts too. A casting
// called off at any question costs nothing of any kind, so each casting's record keeps the board it began on and
// a call-off puts it back whole: every instance, zone, pool, life total and counter, with the stack as it stood.
//
// What the casting's own flow keeps (the phase, the casting window, the cost being charged, the spell being cast,
// the cancel flag) is not the board: the callers settle it as their cancel paths always have.
//
// The boards nest with the payment records (duel_mana.h), one per open record. Saving copies only the slots and
// zone entries in use, so that the computer's trials, which cast and activate many times, pay little for it.
#pragma once

// Keeps the board in the record at this depth (0 the outermost).
void save_casting_board(int depth);
// Puts back the board kept at this depth; the depth's board is then spent, and a second call puts back nothing.
// Answers 1 when a board was put back.
int restore_casting_board(int depth);
