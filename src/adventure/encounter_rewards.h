// What a creature duel won gives: cards worth the creature's reward level (or, for the chance of a dungeon clue,
// none), an amulet of its wizard's colour, the special rewards of its table row, and the lesson its wizard's
// creatures learn from the player's deck.
#pragma once

#include <cstdint>

#include "adventure/words_beside_card.h"

#define ENCOUNTER_MOST_REWARD_CARDS 16

// The whole reward screen sequence after a won duel against a creature of kind 0-10.
void SettleEncounterRewards(int creature_type, int wizard_colour, int reward_level, bool special_rules);
// The screens of the rewards, without the waits that show them: the cards of the last won duel as the rewards keep
// them (the card under the pointer in front, and under them the words that they are the player's, or the plaque of the
// place whose clue is offered instead); the amulet of the wizard's colour won; the special reward's picture with the
// beaten creature and the words that introduce the reward, with the card a reward shows (-1 none).
void DrawEncounterRewardScreen();
void DrawEncounterAmuletWon(int wizard_colour);
void DrawEncounterSpecialRewardScreen(int creature_type, int card = -1);
// Where a special reward's card stands (320 x 240 units), and the room its page's words keep to beside it (with no
// card, the screen's width).
#define SPECIAL_REWARD_CARD_X 160
#define SPECIAL_REWARD_CARD_Y 112
WordsRoom SpecialRewardWordsRoom(int card);
// The cards for the budget R (internal card ids, the opponent's first three ante cards in their places); answers
// their number, at most max_cards.
int PickEncounterRewardCards(int reward_level, int wizard_colour, int* cards, int max_cards);
// The plaque that names the castle or dungeon whose clue is offered instead of the cards, with its cards and its rules
// (x, y, width, height in screen pixels).
void EncounterRewardPlaqueRect(int* rect);
// The x of card k of n on the reward screen (320 x 240 units).
int EncounterRewardCardX(int k, int n);
// Applies the special rewards of the flags in their order and answers the flags applied (the last three are one of).
int ApplyEncounterSpecialRewards(int creature_type, int flags);
// The chance rolls by which the wizard's creatures learn the player's deck colours and kind.
void LearnPlayerDeck(int wizard_colour, int reward_level);
