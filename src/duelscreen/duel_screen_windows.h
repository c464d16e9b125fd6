// The duel screen's shared frame: the messages its windows exchange, the handles of every window of the tree
// by role, and the render lock. Index 0 of a pair is always the human's window, index 1 the computer's.
#pragma once

#include "win32/win32_compat.h"

// ---- messages to the duel main window ---------------------------------------------------------------------------
constexpr UINT WM_DUEL_START = 1024;           // play the whole duel
constexpr UINT WM_DUEL_FINISHED = 1025;        // wParam: the result
constexpr UINT WM_DUEL_REQUEST_ACTION = 1027;  // wParam: ActionRequest*, lParam: SelectionPacket*
constexpr UINT WM_DUEL_NOTIFY = 1124;          // wParam: refresh code; posted with lParam = SelectionPacket*
constexpr UINT WM_DUEL_DEFERRED_RESIZE = 1281;

// ---- messages to the duel's zone windows --------------------------------------------------------------------------
constexpr UINT DUEL_MSG_ARRANGE = 1024;        // re-arrange the card windows
constexpr UINT DUEL_MSG_CARD_PAIR = 1025;      // card window: write {player, card} to wParam
constexpr UINT DUEL_MSG_COMBAT_CLEAR = 1026;
constexpr UINT DUEL_MSG_COMBAT_WITHDRAW = 1027;
constexpr UINT DUEL_MSG_COMBAT_HOST = 1030;
constexpr UINT DUEL_MSG_SHOW_CARD = 1034;      // wParam: {player, card}
constexpr UINT DUEL_MSG_WITHDRAW_CARD = 1035;  // wParam: {player, card}
constexpr UINT DUEL_MSG_RESET = 1036;          // start of a duel
constexpr UINT DUEL_MSG_CARD_PLACED = 1040;    // wParam: a card window
constexpr UINT DUEL_MSG_RESTACK = 1042;
constexpr UINT DUEL_MSG_UPDATE = 1074;         // re-read the displayed state
constexpr UINT DUEL_MSG_REPAINT_CARDS = 1077;
constexpr UINT DUEL_MSG_CUE_TEXT = 1079;       // wParam: 112-byte buffer, lParam: client point
constexpr UINT DUEL_MSG_PICTURE = 1081;        // wParam: HBITMAP

// ---- messages to the prompt window --------------------------------------------------------------------------------
constexpr UINT PROMPT_MSG_PRESS = 1025;        // wParam 1 or 2: that button; 0: the second when shown, else the first
constexpr UINT PROMPT_MSG_QUERY = 1026;        // wParam: a 200-byte text buffer (may be 0); answers the button set
constexpr UINT PROMPT_MSG_PLACE = 1027;        // places the window by the placement rule

struct DuelScreenWindows {
    HWND main;
    HWND cue_card;
    HWND player_directive;
    HWND prompt;
    HWND phase_display;
    HWND attack_phase_display;
    HWND full_card;
    HWND life[2];
    HWND graveyard[2];
    HWND library[2];
    HWND mana[2];
    HWND face[2];
    HWND chat[2];
    HWND territory[2];
    HWND hand[2];
    HWND attack;
    HWND spell_chain;
    HWND palette;
};
extern DuelScreenWindows g_duel_windows;

// Taken around every read of the displayed state and every write of the engine's display copies. The screen
// runs on one thread; the lock keeps the discipline that a second thread would need.
extern CRITICAL_SECTION g_duel_render_lock;
void duel_render_lock_init();
void duel_render_lock_delete();
void duel_render_lock();
void duel_render_unlock();
