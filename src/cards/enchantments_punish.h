// Auras that tax or punish what they enchant or its controller: 1 damage each upkeep of an enchantment's
// controller, an attack that costs 3, a toughness-lowering counter at each tap, and an opponent's artifact
// whose every tap lets the aura's controller deal 1 damage or gain 1 life.
#pragma once

// The tap step of card_529 for its attached creature: one more counter lowering its toughness by 2. Always 0.
int card_529_add_counter(int player, int card);

int card_111(int player, int card, int event);  // 1 damage in each upkeep of the enchantment's controller
int card_531(int player, int card, int event);  // attacking with the creature costs 3
int card_529(int player, int card, int event);  // -0/-2 counter whenever the creature becomes tapped
int card_522(int player, int card, int event);  // the opponent's artifact tapped: 1 damage or 1 life
