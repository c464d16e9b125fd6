// The artifacts that make mana: the one-colour lanterns, the two colourless engines, the one-shot shard, the
// paid prism of any colour, the lodestone whose colours follow the opposing lands, the urns that store mana as
// counters, and the crucible that lets white mana be spent as red. All but the crucible are mana sources: they
// declare what they could make at each mana count (127; the lodestone at the second pass, 147) and make it
// when activated (109), straight into the floating pool.
#pragma once

// A lantern: tap for one mana of the colour.
int helper_card_238(int player, int card, int event, int color_index);
// An urn: tap for one mana of the colour and any of its stored counters as more of it; or pay 2 and tap to
// store a counter.
int helper_card_476(int player, int card, int event, int color_index);

int card_238(int player, int card, int event);  // green
int card_239(int player, int card, int event);  // black
int card_240(int player, int card, int event);  // white
int card_241(int player, int card, int event);  // red
int card_242(int player, int card, int event);  // blue
int card_187(int player, int card, int event);  // two colourless
int card_182(int player, int card, int event);  // three colourless, stays tapped, upkeep untap for 4
int card_243(int player, int card, int event);  // three of one colour, once
int card_245(int player, int card, int event);  // pay 2: one of any colour
int card_504(int player, int card, int event);  // one of a colour the opposing lands could make
int card_476(int player, int card, int event);  // blue urn
int card_477(int player, int card, int event);  // white urn
int card_478(int player, int card, int event);  // black urn
int card_479(int player, int card, int event);  // red urn
int card_480(int player, int card, int event);  // green urn
int card_196(int player, int card, int event);  // white spent as red
