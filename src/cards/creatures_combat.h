// Creatures (and one aura) whose rules change combat: who may block whom, attacking without tapping, losing
// flying in their own turn, protection from a colour (auras of it fall off), growth after damaging a player,
// a boost when unblocked, and the destruction or attack ban of the creatures they fight.
#pragma once

int card_048(int player, int card, int event);  // cannot block a creature of power 2 or more
int card_489(int player, int card, int event);  // cannot be blocked by a creature of power 3 or more
int card_490(int player, int card, int event);  // blocked only by walls and flying creatures
int card_019(int player, int card, int event);  // attacks without tapping
int card_073(int player, int card, int event);  // no flying in its controller's turn
int card_024(int player, int card, int event);  // protection from black
int card_288(int player, int card, int event);  // protection from white
int card_523(int player, int card, int event);  // protection from black; grows after damaging a player
int card_519(int player, int card, int event);  // +2/+0 when unblocked
int card_329(int player, int card, int event);  // the non-wall creatures it fights die at end of combat
int card_482(int player, int card, int event);  // the green and white creatures it fights die at end of combat
int card_483(int player, int card, int event);  // aura: the non-wall creatures its creature's attack meets die
int card_542(int player, int card, int event);  // the creatures it blocks cannot attack next turn
