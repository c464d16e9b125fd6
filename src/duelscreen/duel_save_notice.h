// What the duel's save command says in a duel of the adventure. The adventure keeps the whole game, the duel with
// it, in its save slots; a duel has no save of its own that anything could load, so the command offers no file and
// tells the player, in a duel dialog of its own, where the game is kept and when the adventure last saved it.
#pragma once

#include <ctime>
#include <string>

#include "win32/win32_compat.h"

// The notice's dialog: its message and OK.
constexpr int SAVE_NOTICE_DIALOG_ID = 251;
constexpr int SAVE_NOTICE_TEXT = 1251;

// The time the newest of the adventure's slot files was written, 0 when there is none.
std::time_t newest_adventure_save_time();
// The message: the adventure keeps the game in its save slots, saved last at `last` (0: not yet), as seen at `now`.
std::string adventure_save_notice(std::time_t last, std::time_t now);
// Shows the message over the duel until OK, Return, Escape or a click on OK closes it.
void show_adventure_save_notice(HWND owner);
INT_PTR dlgproc_save_notice(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
