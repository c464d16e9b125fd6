// The remaining expansion creatures: those whose size depends on lands, counters or mana spent, and those
// that deal damage or destroy with an ability. One of them, the elder, lends its ability to both players: a
// mirror instance of the display row 698 (whose behaviour is the elder's own) stands in the other player's
// array, so that either player may pay its green; the damage always comes from the elder.
#pragma once

int card_039(int player, int card, int event);  // +1/+2 while its controller has a grove
int card_042(int player, int card, int event);  // +1/+1 while its controller has a fen; B: regenerate
int card_035(int player, int card, int event);  // X red: +0/+X until end of turn
int card_277(int player, int card, int event);  // at end of turn, a counter (+1/+1) per creature that died
int card_376(int player, int card, int event);  // as big as the artifacts the opponent has
int card_292(int player, int card, int event);  // tap: a creature +1/+1 until end of turn
int card_287(int player, int card, int event);  // tap: 1 damage of its controller's choice, 1 of the opponent's
int card_296(int player, int card, int event);  // tap: destroy a wall
int card_261(int player, int card, int event);  // tap: destroy a djinn or efreet
int card_439(int player, int card, int event);  // G (either player): 1 damage to each player and each flyer

// The computer's pick, for the opponent, of the second damage of card_287 among the victim's creatures that 1
// damage kills (out = {victim, slot}), or the victim itself (slot -1). Always 0.
int choose_card_287_auto_target(int source_player, int source_card, int victim, int* out);
// A CardVisitorFunction: 1 damage from the caller to the visited creature when it flies. Always 0.
int card_439_damage_flyer(int player, int card, int visited_player, int visited_card, int visited_internal_card_id);
