// Creature auras that change how the enchanted creature fights: growth with its controller's groves, forced
// blocks, blocks limited to artifacts and one colour, blocking fliers, cragwalk, and three pump auras whose
// controller buys power or toughness for the turn with mana.
#pragma once

// 1 when the blocker may block the attacker, its landwalks measured against the blocker's controller's lands.
int can_block_with_landwalk_masks(int blocker_player, int blocker_card, int attacker_player, int attacker_card);

int card_119(int player, int card, int event);  // +1/+1 for each two groves (toughness first)
int card_328(int player, int card, int event);  // every creature able to block it must
int card_295(int player, int card, int event);  // only artifacts and black creatures may block it
int card_470(int player, int card, int event);  // only artifacts and white creatures may block it
int card_115(int player, int card, int event);  // +0/+2 and may block fliers
int card_122(int player, int card, int event);  // cragwalk
int card_127(int player, int card, int event);  // white mana: +0/+1 each; +0/+2 of its own
int card_145(int player, int card, int event);  // white mana: +1/+1 each
int card_123(int player, int card, int event);  // red mana: +1/+0 each
