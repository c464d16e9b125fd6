// The hand-over between the duel engine and the person at the duel screen: the request that says what may be
// chosen, the packet that carries the answer, the main window's nested loop that waits for it, the engine's
// blocking entry run_target_selection_modal, and the still-thinking notice.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

struct ActionRequest {
    int32_t player_filter;     // -1 any
    int32_t type_mask;         // 0 or -1 any
    int32_t color_mask;        // 0 or -1 any; 0x100 artifacts, 0x200 lands
    int32_t side_filter;       // -1 any
    int32_t zone_mask;         // -1 any; 1 in play, 2 hand, 16 graveyard
    int32_t prompt_flags;      // bit 0, bit 1: the prompt's two buttons
    char prompt_text[200];
    int32_t computer_selectable;
    int32_t human_selectable;
};
static_assert(sizeof(ActionRequest) == 232);

struct SelectionPacket {
    int32_t kind;    // 0 chosen, -2 a command, -3 a mana-pool click, -5 the duel is left
    int32_t player;
    int32_t card;
    int32_t extra;
};

constexpr int SELECTION_CHOSEN = 0;
constexpr int SELECTION_COMMAND = -2;
constexpr int SELECTION_MANA_CLICK = -3;
constexpr int SELECTION_ABORT = -5;
constexpr UINT DUEL_STILL_THINKING_TIMER = 20;
constexpr UINT DUEL_STILL_THINKING_MS = 45000;

extern int g_duel_modal_action_active;
extern ActionRequest g_duel_action_request_copy;
extern int g_duel_main_window_closing;
extern HWND g_still_thinking_dialog;
extern int g_duel_current_selection_forced;
// Requests started since the process began (the debug log and tests).
extern int g_duel_request_count;
// How often the fallback answered a request nobody could answer (tests and the debug log).
extern int g_duel_request_fallbacks;
// 0 when the last request was answered by that fallback, without waiting for a person; 1 otherwise. The
// engine's loops that ask again and again count such answers against their bounds.
extern int g_duel_request_waited;

// The main window's handling of WM_DUEL_REQUEST_ACTION: 1 when a card or player was chosen.
LRESULT handle_duel_request_action(HWND main_window, const ActionRequest* request, SelectionPacket* answer);
// Whether a posted answer is one the request asked for: a player chosen (card -1) only where the request lets that
// player be chosen; every other answer is the engine's to weigh (1).
int player_answer_fits_request(const ActionRequest* request, const SelectionPacket& packet);
// Posts an answer to the pending request (nothing while none is pending). 1 when posted.
int post_duel_selection(int kind, int player, int card, int extra);
// 1 when the person has any way to answer: a prompt button, a selectable player, or a displayed card in a
// zone window that the request accepts.
int duel_request_can_be_answered(const ActionRequest* request);
// Whether a displayed card in the zone (1 play, 2 hand, 16 graveyard) of the side fits the request.
int card_matches_action_request(const ActionRequest* request, int player, int card, int side, int zone);

int run_target_selection_modal(int chooser, int player_filter, const char* prompt, int prompt_flags, int type_mask,
                               int color_mask, int side_filter, int zone_mask, int* out_kind, int* out_pair,
                               int computer_selectable, int human_selectable);
INT_PTR still_thinking_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void run_duel_timer_tick(HWND window, UINT message, UINT_PTR timer_id, DWORD time);
// The main window's timer 20: the still-thinking dialog unless a request is pending or one is open.
void handle_still_thinking_timer(HWND main_window);
