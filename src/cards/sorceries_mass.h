// The sorceries that destroy many cards or damage everything: sweeps by card type and by basic land type,
// one land or one permanent destroyed, two creatures removed for life, X lands of a type destroyed with
// damage to follow, and X damage to everything with or without flying.
#pragma once

int card_164(int player, int card, int event);  // every enchantment destroyed
int card_150(int player, int card, int event);  // every land destroyed
int card_149(int player, int card, int event);  // every creature destroyed (regeneration allowed)
int card_168(int player, int card, int event);  // every land of the isle type destroyed
int card_160(int player, int card, int event);  // every land of the meadow type destroyed
int card_157(int player, int card, int event);  // a land destroyed (rows 157, 166, 320)
int card_162(int player, int card, int event);  // a land, creature, enchantment or artifact destroyed
int card_500(int player, int card, int event);  // two nonartifact creatures removed; 5 damage to the caster
int card_418(int player, int card, int event);  // X crag lands destroyed, as much damage to everything
int card_158(int player, int card, int event);  // X damage to each player and each creature without flying
int card_163(int player, int card, int event);  // X damage to each player and each creature with flying
