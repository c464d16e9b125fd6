// The expansion's enchantments that stand on their own: the storm that grows each upkeep, the one artifact
// untapped a turn, the weakest creature destroyed each upkeep, the extra land plays at a price, the creature
// traded for an artifact, the two punishers of artifact use, the anthem that lasts while its colour does, the
// life made of permanents, the river that splits the defenders into two piles, and an effect row that does
// nothing. Each of them may be cast whenever its cost can be paid (the river by the human only).
#pragma once

#include "duel/duel_types.h"

// The computer's answer to the storm's payment for n counters: 1 pay, 0 let it go.
int card_437_should_pay_upkeep(int n);
// The computer's pick among the creatures (of the player, or both for -1) tied at the given power: the least
// (power + 2) x (toughness + 2), the earlier on ties. 1 and out = {player, card}; 0 and out = {-1, -1}.
int choose_lowest_value_creature_with_power(int player, int power, int* out);
// The player puts permanents into the graveyard, one per point of damage (as many as it has that are not tokens).
void sacrifice_permanents_for_card_431_damage(int player, int amount);
// The computer divides the defender's creatures without flying into two piles of near toughness, each marked by
// a pile effect (row 703) made by the river (river_player, river_card).
void divide_creatures_into_two_piles(int defender, int river_player, int river_card);

int card_437(int player, int card, int event);  // counters each upkeep; pay green per counter or it goes
int card_355(int player, int card, int event);  // each player untaps one artifact of its choice
int card_438(int player, int card, int event);  // the weakest creature is destroyed each upkeep
int card_326(int player, int card, int event);  // any number of lands; 1 damage per land after the first
int card_363(int player, int card, int event);  // in its upkeep: a creature of one's own for an artifact
int card_364(int player, int card, int event);  // 1 damage to the controller of an artifact each time it is used
int card_377(int player, int card, int event);  // 1 life each time the opponent uses an artifact
int card_260(int player, int card, int event);  // white creatures +2/+1 while the chosen colour stands
int card_431(int player, int card, int event);  // life is the number of permanents
int card_227(int player, int card, int event);  // the defenders are split into two piles
int card_653(int player, int card, int event);  // an effect row that does nothing
