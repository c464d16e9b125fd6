// What a window floating over the duel board (the spell chain, the combat window and its strip) covers of what the
// player reads and clicks there, and the place where it covers the least.
#pragma once

#include <initializer_list>

#include "win32/win32_compat.h"

// What a place covers, in the order it matters to the player: first how many of the things the question on the
// screen concerns it lies over (the cards a box names, the cards that answer the pending request, the player's cards
// and hand that can act now): where every place covers something, what the player must read to answer stays in
// view. Then how many things the player reads or clicks it lies over (each card in play whose name strip or figures
// it meets, or whose body when the card is a creature; the human's hand; the prompt; the other floating window),
// then how many pixels of those, then pixels of the rest of the human's cards, then of the rest of the computer's
// cards and its hand. Counting things before pixels keeps a window off a column of lands, whose names are thin
// strips one under the other: by pixels alone a whole column of names weighed less than one creature. Between
// places that cover alike, the nearer to the place the window's own rule gives.
struct DuelBoardCover {
    int asked = 0;
    int things = 0;
    long read = 0;
    long own = 0;
    long others = 0;
    int distance = 0;
    bool operator<(const DuelBoardCover& other) const;
    bool covers_nothing() const { return asked == 0 && things == 0 && read == 0 && own == 0 && others == 0; }
};

// A card a box names (player and slot).
struct DuelBoardCard {
    int player;
    int card;
};

// What a player reads of a card window's title band, on the screen: the band (a stack step high) from the card's left
// edge to where the name written in it ends, and a little more. A card of a stack shows its band alone; past its
// name the band may lie under a window.
RECT duel_card_name_band(HWND card);

// The top-left corner (screen coordinates) for a floating window of the size: within the board (the territories and
// the hands' column) and clear of the prompt's band where the board has room above or below it for the window's
// height, at the place that covers the least. `preferred` is the place of the window's own rule. The windows
// listed are the ones being placed (the window and its strip), which cover nothing of themselves. The cover of the
// place chosen goes to `cover` when it is given. A window that asks while it is up (a box of the duel's) may stand
// over the band too (`over_band`), and names the cards it is about (`named`).
POINT find_duel_board_place(int width, int height, POINT preferred, std::initializer_list<HWND> placed,
                            DuelBoardCover* cover, bool over_band = false, std::initializer_list<DuelBoardCard> named = {});
