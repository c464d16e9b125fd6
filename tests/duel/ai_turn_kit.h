// The computer's turn on a board a test laid out, for the tests of the computer opponent.
#pragma once

#include "duel/duel.h"
#include "duel/duel_turn.h"
#include "duel_fixture.h"

namespace duelfx {

// Both libraries hold three forests (a turn draws), the board is reassessed, and the computer plays one whole
// turn (its searches, their real play, its combat) inside the duel's exit point.
inline void play_computer_turn_on_board()
{
    set_library(1, {basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN)});
    set_library(0, {basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN)});
    reassess_all_cards_and_mana();
    rebuild_battlefield_summary();
    duel_call_with_exit_point(
        [](void*) {
            run_duel_turn(1);
            return 0;
        },
        nullptr);
}

}  // namespace duelfx
