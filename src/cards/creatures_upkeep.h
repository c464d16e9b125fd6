// Creatures whose rule is a cost or a drawback: a dependence on a basic land type (destroyed without one,
// cannot attack a player without one), a cost to untap or to attack, an upkeep cost with its consequence when
// it is not paid, death at the end of the turn, damage to the controller for not attacking.
#pragma once

// The land dependence of a creature whose text names the land type (read through its land-word change):
// with kill_half, the creature in play is destroyed (kill mode 2) when its controller has no such land; with
// attack_half, on 121 about itself it cannot attack a player who has none.
void land_dependence_rule(int player, int card, int event, int land_type, bool kill_half, bool attack_half);

// 1 when the player has a creature in play other than the slot card.
int has_other_creature_in_play(int player, int card);

// The player gives up two lands of the type the card's text calls Isle: 1 when they went to the graveyard, 0
// when not (g_spell_fizzled -1, the lands picked so far left in play). flag goes to the target pick as its
// flag argument: 1 while paying the untap cost, 0 while paying to attack.
int TENTATIVE_sacrifice_card_518_lands(int player, int card, int flag);

int card_053(int player, int card, int event);  // lives and attacks only by Isles
int card_057(int player, int card, int event);  // needs Isles; untaps only for three blue
int card_515(int player, int card, int event);  // does not untap after attacking; attacks only a Crag player
int card_518(int player, int card, int event);  // untaps and attacks only by giving up two Isles
int card_275(int player, int card, int event);  // upkeep two black or destroyed
int card_059(int player, int card, int event);  // upkeep one blue or destroyed
int card_076(int player, int card, int event);  // upkeep four green or 8 damage to its controller
int card_485(int player, int card, int event);  // upkeep three black and three or 7 damage and destroyed
int card_302(int player, int card, int event);  // upkeep another creature or 7 damage
int card_492(int player, int card, int event);  // attacks at once, dies at end of turn
int card_511(int player, int card, int event);  // cannot attack until it has blocked
int card_087(int player, int card, int event);  // 2 damage to its controller when it did not attack
