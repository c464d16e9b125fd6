// The later batch's creatures whose abilities work on themselves or make mana: a golem that burns itself for
// red mana, a shaman that turns green into red, an acolyte whose black mana costs its controller a life, a
// lancer that strikes first once a turn, an ogre that feeds on its own creatures, hounds and shades that grow
// for the turn, a wall that trades toughness for power and may attack, a prowler that walks through groves or
// fens at a price, a ghoul that counts the dead, and a regenerating skeleton.
#pragma once

int card_637(int player, int card, int event);  // {3}, sacrifice it: three red mana
int card_639(int player, int card, int event);  // {G}, tap: one red mana
int card_608(int player, int card, int event);  // tap: one black mana, 1 damage to its controller
int card_609(int player, int card, int event);  // {G}{G}: first strike for the turn, once a turn
int card_581(int player, int card, int event);  // sacrifice a creature: +2/+1 for the turn
int card_611(int player, int card, int event);  // {R}: +1/+0 for the turn, once a turn
int card_600(int player, int card, int event);  // {X}: +X/+0 for the turn (X is 1 outside its own turn)
int card_647(int player, int card, int event);  // {2}{U}{U}: +4/-4 for the turn, and it may attack
int card_648(int player, int card, int event);  // {G}{G} grovewalk or {B}{B} fenwalk for the turn; 2 damage to it
int card_629(int player, int card, int event);  // +0/+1 per creature card in its graveyard, counted each upkeep
int card_598(int player, int card, int event);  // {B}: regenerate
