// The expansion's effect rows that concern one card: the fire drake left behind, the creature that must attack,
// the granted landwalk, the wound at end of combat, the artifact that stays tapped, the artifact graft, the paid
// shield, the blocker that trades no blows and the pile a creature of the divided defenders belongs to.
#pragma once

// Fields the creators fill (the effect instance's roles):
// - row 692: amount = the landwalk bit, scratch2 = 1 while the upkeep it was made in is running;
// - row 695: scratch = the artifact-creature copy of the creature's row;
// - row 703: scratch2 = the pile, 1 or 2.
constexpr int CARD_690_TOKEN_CARD_ID = 892;

int card_690(int player, int card, int event);  // at end of turn: a 4/4 flying token, then it goes
int card_691(int player, int card, int event);  // must attack; destroyed at end of turn when it did not
int card_692(int player, int card, int event);  // a landwalk until its controller's next upkeep
int card_693(int player, int card, int event);  // 1 damage to its creature at end of combat
int card_694(int player, int card, int event);  // its artifact does not untap
int card_695(int player, int card, int event);  // an artifact creature with +1/+1
int card_697(int player, int card, int event);  // pay 1: prevent 1 damage to its card or player
int card_699(int player, int card, int event);  // its blocker deals and takes no combat damage
int card_703(int player, int card, int event);  // blocks only within the same pile
