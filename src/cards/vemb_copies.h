// The copy creatures. A copy takes a card-table row as its own, so the engine sees it with that row's name,
// type, colour, size, abilities and behaviour; it keeps that row across identity recomputations by setting
// the identity recompute mark and answering the identity query (60) with its copy identity.
//
// The mimic copies once, as it resolves: a plain creature makes it one more instance of that creature's row.
// The faceshifter copies as it resolves and may copy again once a turn in its controller's upkeep. It always
// takes a dynamic row (a copy of the copied row) that runs the faceshifter's own behaviour, and keeps a data
// card (card id 909) attached to itself: the data card's amount is the copied row, to whose behaviour the
// faceshifter forwards every event, and its scratch2 holds the flags COPY_* below. A mimic that copies a
// faceshifter copies what the faceshifter copied and becomes a faceshifter of it.
#pragma once

constexpr int COPY_ROW_HAS_ABILITY = 0x1;  // the copied row's flags have an activated ability
constexpr int COPY_USED_THIS_TURN = 0x2;   // the upkeep copy ability was used this turn
constexpr int COPY_PENDING = 0x4;          // a copy made by the upkeep ability waits to resolve

int card_054(int player, int card, int event);
int card_067(int player, int card, int event);

// A CardVisitorFunction: the data card attached to the caller stops the walk with g_event_result = its slot |
// its player << 8.
int card_054_find_data_card_callback(int player, int card, int visited_player, int visited_card,
                                     int visited_internal_card_id);
// A CardVisitorFunction: ends (kill mode 2) each lasting effect the caller created. Always 0.
int C_card_067_helper(int player, int card, int visited_player, int visited_card, int visited_internal_card_id);
