// The card window (TOLVAGAME_CardClass): every card the duel screen shows in a hand, a territory, the combat
// window or the spell chain is a child window made with a (player, card slot) pair. It paints its card from
// the displayed duel state (a tapped card lies turned a quarter clockwise), repaints only when the displayed
// record changed, and is where the human acts on a card: a click or double click answers the pending
// request with it, a long press shows it large, a press in a territory may drag it, a right click opens its
// menu, and the combat commands declare attackers, bands and blockers. (-1, -1) shows a card back and
// (player, -1) that player's face.
//
// Window data: the player in window long 0 and the card slot in long 4 (32-bit store); in the pointer store
// the hidden parent (8), the snapshot of the displayed record as last painted (12) and the sibling that was
// above the window before a right click raised it (16).
#pragma once

#include "duelscreen/duel_requests.h"
#include "win32/win32_compat.h"

constexpr int CARD_WINDOW_PLAYER = 0;
constexpr int CARD_WINDOW_CARD = 4;
constexpr int CARD_WINDOW_HIDDEN_PARENT = 8;
constexpr int CARD_WINDOW_SNAPSHOT = 12;
constexpr int CARD_WINDOW_SAVED_SIBLING = 16;

// Messages of the card window besides the common set.
constexpr UINT CARD_MSG_CARD_ID = 1024;        // answers the displayed card id
constexpr UINT CARD_MSG_HIDDEN_PARENT = 1026;  // wParam: the card window this one is stacked under, or null
constexpr UINT CARD_MSG_GET_HIDDEN_PARENT = 1027;
constexpr UINT CARD_MSG_CHANGED = 1028;        // nonzero when the displayed record differs from the snapshot
constexpr UINT CARD_MSG_ANNOUNCE = 1078;       // to a zone window: wParam the pair whose card changed

extern HMENU g_cardclass_popup_menu;
extern HMENU g_cardclass_alternate_card_submenu;
// The window waiting for the release that ends a double click; null when none.
extern HWND g_pending_double_click_card;
// The answer the card windows post: {kind 0, player, card slot, 0}.
extern SelectionPacket g_cardclass_click_action_result;

int register_TOLVAGAME_CardClass(const char* class_name);
void destroy_TOLVAGAME_CardClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_CardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// 1 when the window's card fits the pending request, the side and zone taken from the window's parent.
int card_window_matches_action_request(HWND window);
// 1 when a double click on the window answers the pending request: any fitting card while no mana is being
// charged (unless the request takes no card type); while mana is charged, only the spell or ability being
// paid for and a mana source ready to tap.
int card_double_click_posts_selection(HWND window);
// Posts the window's card (an ability on the stack: its source) to the main window as the answer.
void post_card_action_selection(HWND window);

// ---- for the card window's own files --------------------------------------------------------------------------
// The card's pair, and the window with the same pair in the other of the territory and the combat window.
void card_window_pair(HWND window, int* pair);
HWND card_window_counterpart(HWND window);
// Runs one of the card window's commands (menu, combat and debug commands).
void run_card_window_command(HWND window, int command);
// The menu texts, band and block prompts, read at registration.
extern char g_cardclass_menu_texts[9][112];
extern char g_cardclass_band_prompts[4][112];
extern char g_cardclass_block_prompts[4][112];
