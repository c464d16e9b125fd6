// Creature auras that act on damage, tapping and untapping: life for the damage the creature deals, damage to
// its controller as it leaves play, no combat damage either way, damage to the aura's controller dealt back,
// a creature kept tapped unless 4 is paid, 1 damage in each upkeep of its controller, and a free untap once a
// turn that also lets a new creature act at once.
#pragma once

int card_147(int player, int card, int event);  // its controller gains life for the damage the creature deals
int card_109(int player, int card, int event);  // the creature leaving: damage to its controller by its toughness
int card_514(int player, int card, int event);  // the creature deals and takes no combat damage
int card_510(int player, int card, int event);  // damage it deals to the aura's controller goes back
int card_305(int player, int card, int event);  // tapped; untaps only for 4
int card_116(int player, int card, int event);  // 1 damage to its controller each upkeep
int card_117(int player, int card, int event);  // untap it once a turn; it may act the turn it arrives
