// The later batch's creatures whose rules are static: attack and block limits, protections with the auras they
// shed, bonuses while the opponent holds a colour or a land, dwarf lords, a colour that stays, a champion that
// grows with its auras, a goblin that cannot stand a dwarf, and three that pay with lands: a leviathan that
// eats an isle each upkeep, a behemoth that costs two fens to keep, a dryad as tough as its groves.
#pragma once

int card_632(int player, int card, int event);  // in its controller's turn only artifact creatures and golems attack
int card_605(int player, int card, int event);  // protection from red; +1/+1 while the opponent has a white card
int card_606(int player, int card, int event);  // walls cannot block it
int card_612(int player, int card, int event);  // cannot attack in the turn after it attacked
int card_616(int player, int card, int event);  // protection from red; selkies +1/+1 while the opponent has red
int card_549(int player, int card, int event);  // always red, unless a spell set its colour
int card_617(int player, int card, int event);  // its controller's dwarves +0/+1 and trample
int card_618(int player, int card, int event);  // its controller's dwarves first strike
int card_619(int player, int card, int event);  // its controller's dwarves +1/+0
int card_645(int player, int card, int event);  // attacks without tapping; +2/+2 per aura on it
int card_601(int player, int card, int event);  // +0/+1 while the opponent has an isle
int card_567(int player, int card, int event);  // protection from black, black auras on it destroyed
int card_552(int player, int card, int event);  // protection from white, white auras on it destroyed
int card_641(int player, int card, int event);  // destroyed when its controller has a dwarf
int card_638(int player, int card, int event);  // upkeep: an isle, or 6 damage and destroyed; red cannot block it
int card_622(int player, int card, int event);  // entering play: two fens, or destroyed
int card_590(int player, int card, int event);  // toughness = its controller's groves
