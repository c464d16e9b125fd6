// Lands. The five basic lands (rows 0-4) tap for one mana of their colour; their internal card ids are below
// 5, so the engine gives their ability no Activation proxy: the land itself is the stack entry.
#pragma once

// The whole behaviour of a land that taps for one mana of colour_index (1 black ... 5 white): declares the
// mana while untapped (event 127), makes it when tapped (109), answers whether it can tap (115), and plays
// the land's sound when it is played (113). Shared by the other lands that make one mana of a fixed colour.
int mana_producer_sound_on_resolve(int player, int card, int event, int color_index);

int card_000(int player, int card, int event);  // black
int card_001(int player, int card, int event);  // blue
int card_002(int player, int card, int event);  // green
int card_003(int player, int card, int event);  // red
int card_004(int player, int card, int event);  // white
