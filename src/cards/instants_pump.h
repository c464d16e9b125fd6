// The instants that change creatures for the turn or shape a combat: boosts of one creature (some with a
// price), flying for the turn, the boosts of every attacker or every blocker, no combat damage, -2/-0 to
// every creature, and the opponent's creatures made to attack.
#pragma once

int card_224(int player, int card, int event);  // +3/+3
int card_217(int player, int card, int event);  // +X/+0
int card_207(int player, int card, int event);  // a blocking creature +7/+7
int card_487(int player, int card, int event);  // +4/-4, keeping at least 1 toughness
int card_213(int player, int card, int event);  // flying until end of turn
int card_223(int player, int card, int event);  // power doubled and trample; destroyed at end of turn if it attacked
int card_494(int player, int card, int event);  // attackers of the turn player +1/+1
int card_263(int player, int card, int event);  // blockers +0/+3
int card_539(int player, int card, int event);  // no combat damage this turn (rows 539, 571, 572)
int card_527(int player, int card, int event);  // every creature -2/-0
int card_417(int player, int card, int event);  // the opponent's creatures must attack

// The walks of the side-wide boosts; the card that boosts is named in the globals below before the walk.
int card_494_pump_attacker(int player, int card, int internal_card_id);
int card_263_pump_blocker(int player, int card, int internal_card_id);
extern int card_494_source_player;
extern int card_494_source_card;
extern int card_263_source_player;
extern int card_263_source_card;
