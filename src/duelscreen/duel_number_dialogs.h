// Two small modal dialogs of the duel: the number entry (220), through which the engine asks the human for a
// number (a card's X, a life total), and the mana burn notice (243), shown when a player burns unspent mana
// and closed by a key, a click or after three seconds.
#pragma once

#include "win32/win32_compat.h"

constexpr int NUMBER_DIALOG_ID = 220;
constexpr int MANA_BURN_DIALOG_ID = 243;
constexpr UINT MANA_BURN_SHOWN_MS = 3000;

// What dialog 220 is opened with.
struct LifeTotalPrompt {
    const char* text;
    int default_value;
    int show_reset;  // 1: the reset button 1102 is shown (never asked for)
};

// The default at once when no_dialog is nonzero; otherwise the number the human enters in dialog 220, or -1
// when cancelled. A dialog that ends without an answer of its own (the program closing under it) answers the
// default.
int prompt_for_life_total(int no_dialog, const char* text, int default_value);
INT_PTR dlgproc_prompt_for_life_total(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The number field's subclass: only Backspace and the digits are typed.
LRESULT life_total_edit_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void cleanup_life_total_dialog_resources();

struct ManaBurnNotice {
    int player;  // 0 the human, 1 the computer
    int amount;
};
// Shows dialog 243 over the duel's main window until it closes; nothing while the computer simulates.
void show_mana_burn_dialog(int player, int amount);
INT_PTR dlgproc_mana_burn(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The notice's message line for the block (the opponent's name up to its first '-' for player 1).
void format_mana_burn_message(char* out, int size, const ManaBurnNotice& notice);
