// Expansion creatures whose rules concern who may attack or block, combat itself, or their own death in it.
//
// The engine asks event 120 whether the subject may block g_attacking_card and 121 whether the subject may
// attack (an answer of 1 forbids), broadcasts 21 once attackers and 26 once blockers are declared, and 137
// before attackers are chosen while a card of a row with flag 0x1000000 is in play.
#pragma once

int card_290(int player, int card, int event);  // walls may not block it; it is pushed to attack
int card_300(int player, int card, int event);  // makes an opposing creature attack
int card_274(int player, int card, int event);  // attacking: pay 2 or take 3 damage
int card_282(int player, int card, int event);  // attacking: a lost coin call takes it out of combat, tapped
int card_436(int player, int card, int event);  // blocking: a lost coin call takes it out of combat, tapped
int card_299(int player, int card, int event);  // +2/+2 when it blocks
int card_317(int player, int card, int event);  // may block one more attacker
int card_344(int player, int card, int event);  // an attacker's power becomes 0
int card_270(int player, int card, int event);  // 2 life when unblocked; lives and attacks by the isles
int card_440(int player, int card, int event);  // dying in combat, takes those it fought with it
int card_049(int player, int card, int event);  // dying, leaves an effect that makes a flying token

