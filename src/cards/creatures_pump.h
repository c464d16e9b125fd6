// Creatures whose ability works on themselves: regeneration for mana or for a counter, a boost bought with
// mana of their colour (several activations in a turn share one PowerUp that follows the running total in
// the creature's scratch amount), flying for a turn, a random colour, a random protection with a first-strike
// or random boost.
#pragma once

#include "duel/duel_types.h"

// The running boost of a creature whose boost may be bought several times a turn (power in the low byte of its
// scratch amount, toughness in the next; POWER_UP_FOLLOWS_SOURCE there while no PowerUp follows it yet).
// A PowerUp on the creature following its running boost, with these bonuses until it first follows: its slot,
// or -1 when none could be made.
int following_power_up(int player, int card, int power, int toughness);
// Adds the boost to the running total of the creature behind the proxy being resolved and clears its target;
// makes the PowerUp the first time. Answers false when the PowerUp was needed and could not be made.
bool add_running_boost(int boost, int power, int toughness);
// 109 of a boost: the creature is its own target, and a fresh turn's total waits for its PowerUp.
void target_itself(CardInstance& self, int player, int card);

int card_045(int player, int card, int event);  // one mana of its colour: regenerate
int card_463(int player, int card, int event);  // three blue: regenerate
int card_085(int player, int card, int event);  // one black: regenerate, while given regeneration
int card_319(int player, int card, int event);  // a counter: regenerate; counters as creatures die
int card_088(int player, int card, int event);  // generic: +1/+1 (X at once in its own turn)
int card_043(int player, int card, int event);  // red: +1/+0
int card_090(int player, int card, int event);  // black: +1/+1
int card_466(int player, int card, int event);  // green: +1/+1
int card_056(int player, int card, int event);  // blue: +1/+0
int card_030(int player, int card, int event);  // red: +1/+0; dies at end of turn after four
int card_097(int player, int card, int event);  // black: +1/+0, at most twice a turn
int card_032(int player, int card, int event);  // red: flying until end of turn
int card_444(int player, int card, int event);  // a random colour each upkeep, or for two mana
int card_445(int player, int card, int event);  // random protection; first strike once a turn; random boost
