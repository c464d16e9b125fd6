// Lords, which change the creatures of one kind on both sides, and creatures whose power and toughness are
// a count of cards in play. A creature's kind is its row's subtype byte (0 wall, 1 tidekin, 2 zombie,
// 3 goblin). A counting creature attaches one lasting count effect (row 687) to itself when it enters play and
// keeps its (player, slot) in its own source fields.
#pragma once

#include <cstdint>

// On entering play: the lasting count effect (row 687) on the creature itself, counting as amount and options
// say (utility_card_rows.h), with the flags; the creature keeps the effect's (player, slot) in its source fields.
void attach_count_effect(int player, int card, int amount, int options, uint32_t flags);

int card_034(int player, int card, int event);  // goblins +1/+1 and cragwalk
int card_051(int player, int card, int event);  // tidekin +1/+1 and islewalk
int card_086(int player, int card, int event);  // zombies fenwalk and regeneration
int card_091(int player, int card, int event);  // its controller's fens
int card_486(int player, int card, int event);  // the opponent's fens, in its controller's turn
int card_286(int player, int card, int event);  // every copy of itself in play
int card_038(int player, int card, int event);  // its controller's creatures that are not walls
int card_423(int player, int card, int event);  // groves; taps to make a land a grove while it stays
int card_065(int player, int card, int event);  // +0/+3 while untapped

// A callback run over the cards in play when the zombie lord leaves: every zombie recomputes its abilities
// at its next query. Always 1.
int mark_zombie_as_nonregenerable(int player, int card, int internal_card_id);
