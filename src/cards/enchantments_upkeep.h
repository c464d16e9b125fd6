// Enchantments acting in a player's upkeep: damage to the controller of an enchanted land or enchantment, a
// payment of mana or life to keep a land, damage for the fens a player holds or for the lands left untapped,
// and an upkeep cost of 2 on every artifact.
#pragma once

int card_099(int player, int card, int event);  // 1 damage to the enchanted land's controller each upkeep
int card_314(int player, int card, int event);  // 2 damage to the enchanted enchantment's controller, less what it pays
int card_512(int player, int card, int event);  // the land's controller pays 1 mana or 1 life, or loses the land
int card_136(int player, int card, int event);  // damage for each fen in its controller's upkeep
int card_322(int player, int card, int event);  // damage for each land a player left untapped
int card_359(int player, int card, int event);  // every artifact: upkeep 2 or it is destroyed
