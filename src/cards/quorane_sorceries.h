// The later batch's sorceries and the effect row that closes it: a wildfire over the groves, a purge of a
// hand's spells, a dawn that destroys black creatures, a rockslide paid for by its caster, an inquest into a
// hand's white cards, an eclipse over white creatures, an exile of the lightbearers that pays in cards, a leech
// of the opponent's life, a wrath measured by the opponent's isles; and the turnabout of power and toughness.
#pragma once

int card_570(int player, int card, int event);  // every grove is destroyed
int card_633(int player, int card, int event);  // look at a hand; its cards that are no lands are discarded
int card_577(int player, int card, int event);  // every black creature is destroyed
int card_610(int player, int card, int event);  // damage by the caster's crags to the opponent, half to the caster
int card_587(int player, int card, int event);  // look at a hand; 1 damage to its player per white card
int card_588(int player, int card, int event);  // 2 damage to a player per white creature of that player
int card_643(int player, int card, int event);  // white creatures leave the game; a card drawn for each
int card_628(int player, int card, int event);  // 2 damage to the opponent; life for the damage dealt
int card_599(int player, int card, int event);  // damage to the opponent by that player's isles

// Effect row 705: exchanges the cached power and toughness of the card it is attached to, once for each
// abilities query about that card since the last exchange.
int card_705(int player, int card, int event);
