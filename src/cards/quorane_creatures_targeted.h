// The later batch's creatures whose ability aims at one card or player: destroyers of a colour or kind of
// creature, of walls and of artifacts (two of them give themselves up for it), a sentry that shoots a creature
// in combat, two aura breakers, a flight giver, a tapper and untapper of artifacts, a weakener, a duellist, a
// channeler that splits X damage between its target and its controller, and a magistrate with two abilities.
#pragma once

int card_580(int player, int card, int event);  // {1}{W}, tap: destroy a black creature
int card_584(int player, int card, int event);  // tap, sacrifice it: destroy a wall
int card_589(int player, int card, int event);  // tap: destroy a creature with islewalk
int card_594(int player, int card, int event);  // {G}, tap, sacrifice it: destroy an artifact
int card_596(int player, int card, int event);  // tap: destroy a blue creature
int card_578(int player, int card, int event);  // tap: 1 damage to an attacking or blocking creature
int card_621(int player, int card, int event);  // tap: destroy an aura on a creature of its controller
int card_625(int player, int card, int event);  // {G}{G}, tap: destroy an aura on a land
int card_623(int player, int card, int event);  // {G}{G}{G}, tap: a creature flies until end of turn
int card_642(int player, int card, int event);  // tap: tap or untap an opponent's artifact
int card_583(int player, int card, int event);  // tap: a creature gets -1/-0 until end of turn
int card_646(int player, int card, int event);  // {G}{G}, tap: it and a creature damage each other
int card_604(int player, int card, int event);  // {X}, tap: X/2 to a target, (X+1)/2 to its controller
int card_631(int player, int card, int event);  // tap: 1 damage to a player; or {1}{W}{W}, tap: bounce a creature
