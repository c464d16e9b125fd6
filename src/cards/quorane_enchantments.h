// The later batch's global enchantments: a banner for an all-white host, a claim that makes every nonbasic land
// a crag, a ward against black and red damage, a vigil paid in life by the opponent's tapped crags, a thicket
// that lets green creatures walk through groves, a compact that grounds every creature without wings, and a
// boon of life for each player who holds a meadow in that player's upkeep.
#pragma once

int card_603(int player, int card, int event);  // its controller's creatures +1/+1 while it has no coloured non-white one
int card_635(int player, int card, int event);  // nonbasic lands are crags
int card_613(int player, int card, int event);  // {1}{W}: prevent one black or red Damage card aimed at its controller
int card_574(int player, int card, int event);  // 1 life whenever an opponent's crag becomes tapped
int card_614(int player, int card, int event);  // green creatures have grovewalk
int card_644(int player, int card, int event);  // creatures without flying cannot attack
int card_627(int player, int card, int event);  // each upkeep: 1 life to the player whose turn it is, with a meadow
