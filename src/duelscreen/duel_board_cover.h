// What a window floating over the duel board (the spell chain, the combat window and its strip) covers of what the
// player reads and clicks there, and the place where it covers the least.
#pragma once

#include <initializer_list>

#include "win32/win32_compat.h"

// Pixels a place covers, in the order they matter to the player: the name strips and figures of the cards in play,
// the creatures whole, the human's hand, the prompt and the other floating window (what the player reads and
// clicks); then the rest of the human's cards; then the rest of the computer's cards and its hand. Between places
// that cover alike, the nearer to the place the window's own rule gives.
struct DuelBoardCover {
    long read = 0;
    long own = 0;
    long others = 0;
    int distance = 0;
    bool operator<(const DuelBoardCover& other) const;
    bool covers_nothing() const { return read == 0 && own == 0 && others == 0; }
};

// The top-left corner (screen coordinates) for a floating window of the size: within the board (the territories and
// the hands' column) and clear of the prompt's band where the board has room above or below it for the window's
// height, at the place that covers the least. `preferred` is the place of the window's own rule. The windows
// listed are the ones being placed (the window and its strip), which cover nothing of themselves. The cover of the
// place chosen goes to `cover` when it is given.
POINT find_duel_board_place(int width, int height, POINT preferred, std::initializer_list<HWND> placed,
                            DuelBoardCover* cover);
