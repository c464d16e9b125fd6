// The guard against a question the engine asks again and again on a board that does not change. An offer
// answered with an action that did not take (a payment that failed and gave everything back, a cancelled
// choice) leaves the board as it was, so a chooser that answers from the board (the computer, a seeded or
// scripted chooser) answers the same, and a loop that repeats the offer while something was done never ends.
// Every offer of a response window and every payment the engine asks passes here: the same question on the same
// board in the same step, more than a small bound of times, is a loop. The guard then reports it once, naming
// the cards, as an engine error (the soak fails on it, the duel screen shows it) and takes the question as
// declined from then on, so that the duel goes on. A person is never cut short: a question a person answered
// since the last one like it makes it another question; only offers settled without asking the person count.
// A loop met in the computer's look-ahead is reported as the look-ahead's (a trial plays both sides, nobody is
// asked) and is an engine error all the same: the trial is on a board the duel can reach, where the same offer
// loops the same way, and the trial's line, cut short, is what the computer chooses by.
#pragma once

#include <cstdint>

enum class DuelQuestion : int {
    Offer = 1,    // a response window offered to a player (an upkeep cost, a trigger, a phase's window)
    Payment = 2,  // a cost charged to a player
};

// The times the same question may come back on an unchanged board within one step before it is a loop. Every
// bounded re-asking loop of the engine and the cards stops well below it (64 questions at most for a chooser
// that answers at once), and a chooser that answers at random meets it only by a chance far below any soak's
// reach; a loop of the kind guarded meets it within a blink.
constexpr int DUEL_QUESTION_REPEAT_BOUND = 100;
// The times a question may come in one step before its board is read at all: a loop is caught within this many
// more asks than the bound.
constexpr int DUEL_QUESTION_ASKS_UNREAD = 16;

// A fingerprint of everything an answer can change: every card slot in use of both players whole, the life
// totals, poison counters and mana pools, the stack, the lengths of libraries and graveyards, the turn and
// the phase.
uint64_t duel_board_fingerprint();

// Notes the question about to be asked of player (subject: what identifies the question besides the board, the
// window's code or the charge; subject_row: the card-table row of the card it is about, -1 none, for the report).
// Answers false when it is a loop: the caller takes the question as declined.
bool duel_question_may_be_asked(int player, DuelQuestion kind, int64_t subject, int subject_row);

// Loops caught since the last reset, those of them caught in the computer's look-ahead, and the last report's
// text ("" none).
int duel_question_loops_caught();
int duel_question_lookahead_loops_caught();
const char* duel_question_last_loop();
// The most times one question came back on an unchanged board in a step, since the last reset.
int duel_question_most_repeats();
// A new duel: no step, no counts.
void duel_question_guard_reset();
