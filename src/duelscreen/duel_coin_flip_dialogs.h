// The duel's opening: the coin toss (dialog 240, the generated coin movie when coin-flip animations are on),
// the toss winner's choice to play or draw first (dialog 244), the shuffle of both libraries, and the
// opening-hand dialog (227) that shows every card at stake on both sides and offers the human a new hand. A
// card's coin flip during the duel shows dialog 240 too. Dialogs 227 and 244 paint their push buttons from three
// pictures.
#pragma once

#include "win32/win32_compat.h"

// Dialog 240's parameter: the caption, the drawn result (0 heads, 1 tails) and whether the movie plays.
struct CoinTossBlock {
    char text[100];
    int result;
    int animate;
};

// Dialog 244's parameter. winner: 1 the computer decides (it won the toss, or starts without one), 0 the
// human. answer: 1 the winner plays first, 0 it draws first.
struct PlayOrDrawBlock {
    int winner;
    int tossed;
    int answer;
};

// The most cards at stake a side of dialog 227 shows: the whole ante.
constexpr int OPENING_HAND_STAKES = 16;

// Dialog 227's parameter. Hand conditions: 0 normal, 1 no land, 2 only lands.
struct OpeningHandBlock {
    int starting_player;       // 0 the human, 1 the computer
    // Every card at stake (card ids) in the ante's order, [0] the human's and [1] the computer's; -1 after the last.
    int stakes[2][OPENING_HAND_STAKES];
    int human_condition;
    int computer_condition;
    int computer_redraws_too;  // the computer takes a new hand as well when the human does
    int result;                // 1 when the human took a new hand
    int other_mulligan;        // a remote player's answer; always 0 here
};

// Control ids of the three dialogs.
constexpr int COIN_TOSS_DIALOG = 240;
constexpr int COIN_TOSS_CAPTION = 1051;
constexpr int COIN_TOSS_RESULT = 1052;
constexpr int PLAY_OR_DRAW_DIALOG = 244;
constexpr int PLAY_OR_DRAW_HEADLINE = 1220;
constexpr int PLAY_OR_DRAW_PLAY = 1221;
constexpr int PLAY_OR_DRAW_DRAW = 1222;
constexpr int PLAY_OR_DRAW_TEXT = 1223;
constexpr int OPENING_HAND_DIALOG = 227;
constexpr int OPENING_HAND_STARTER = 1090;
constexpr int OPENING_HAND_COMPUTER = 1091;
constexpr int OPENING_HAND_MULLIGAN = 1092;
constexpr int OPENING_HAND_AFTER = 1093;
constexpr int OPENING_HAND_COMPUTER_ANTE_LABEL = 1094;
constexpr int OPENING_HAND_HUMAN_ANTE_LABEL = 1095;
constexpr int OPENING_HAND_COMPUTER_ANTE = 1096;
constexpr int OPENING_HAND_HUMAN_ANTE = 1097;

// The screen's side of a coin flip whose result is drawn: stops the main window's still-thinking timer and
// runs dialog 240 over the main window with the card-art palette copied for its length, animated when the
// ShowCoinFlips option is on; afterwards the palette is put back into the shared off-screen DC, the main
// window and its children, and both territories are repainted.
void show_coin_flip_dialog(int player, const char* text, int result);

// The opening, as the engine's table entry describes it (duel_screen_iface.h): answers 1, or 0 for a null
// first or second pointer. The opening-hand dialog names every card at stake, read from the duel's ante
// (duel_stakes), whose first cards are the two ante cards the entry passes (internal card ids, -1 none).
int run_duel_coin_flip_dialogs(int* out_starting_player, int* out_mulligan, int starting_player, int toss,
                               int computer_ante_card, int human_ante_card, int human_condition,
                               int computer_condition, int computer_redraws_too, int* out_other_mulligan);

// Where the k-th of n cards at stake stands (dialog client coordinates), given its side's slot: each card has the
// slot's size; several fan down from the slot, each later card over the one before with that card's title band in
// sight above it, and the dialog grows to hold them.
RECT opening_stake_rect(const RECT& slot, int n, int k);
// The card id at stake that the point of the open dialog 227 falls on (the one in front where cards overlap), -1 none.
int opening_stake_at(HWND dialog, POINT at);

// Paints an owner-drawn button: the pressed picture (and the text 2 pixels down and right) while pressed,
// the disabled picture when grayed or disabled, else the normal one, each stretched over the button; then
// the window text centred in the control's font and the colour, and, when focus_flag is set and the button
// has the focus, a focus rectangle 3 pixels around the text. A missing picture leaves that face unpainted.
void draw_duel_dialog_bitmap_button(const DRAWITEMSTRUCT* item, HBITMAP normal, HBITMAP pressed, HBITMAP disabled,
                                    COLORREF text_colour, int focus_flag);

INT_PTR dlgproc_duel_coin_flip_animation(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dlgproc_duel_coin_flip(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dlgproc_duel_redraw_ante(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
