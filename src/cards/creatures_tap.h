// Creatures whose ability is one tap (or mana) stroke aimed at a single target: damage to a creature or player,
// destroying a tapped creature or a permanent of a colour, tapping a wall, untapping a land, and lasting effects
// on a creature (it loses flying, cannot regenerate, cannot be blocked, gains a landwalk). The target is
// picked on 109 into the creature's first stored target and checked again when the ability resolves.
#pragma once

int card_062(int player, int card, int event);  // 1 damage to a creature or player
int card_061(int player, int card, int event);  // 1 damage; lives and attacks only by Isles
int card_026(int player, int card, int event);  // 2 damage, then 3 to its controller
int card_493(int player, int card, int event);  // 2 damage, then 3 to itself
int card_525(int player, int card, int event);  // mana: 1 damage, then 1 to its controller
int card_532(int player, int card, int event);  // mana: 1 damage to a creature in combat
int card_092(int player, int card, int event);  // destroys a tapped creature
int card_018(int player, int card, int event);  // destroys a black permanent
int card_279(int player, int card, int event);  // taps a wall
int card_327(int player, int card, int event);  // untaps a land
int card_528(int player, int card, int event);  // a creature loses flying for the turn
int card_293(int player, int card, int event);  // a creature cannot be regenerated this turn
int card_297(int player, int card, int event);  // a small creature of its side cannot be blocked this turn
int card_495(int player, int card, int event);  // a creature of its side gains Cragwalk; grows while attacking
