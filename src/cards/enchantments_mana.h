// Enchantments on lands and mana: the aura that makes a land a fen, the auras that punish the tapping of a
// land, the enchantments that react to lands tapped for mana, and the aura that turns damage into counters
// and counters into life.
#pragma once

int card_100(int player, int card, int event);  // the enchanted land is a fen
int card_120(int player, int card, int event);  // damage to its controller becomes counters; a counter: 1 life
int card_496(int player, int card, int event);  // the land is destroyed at the end of the turn it was tapped
int card_108(int player, int card, int event);  // 2 damage to the land's controller whenever it is tapped
int card_124(int player, int card, int event);  // 1 damage to a land's controller when it is tapped for mana
int card_126(int player, int card, int event);  // lands make one more mana
int card_112(int player, int card, int event);  // 1 life whenever an opponent's grove is tapped
