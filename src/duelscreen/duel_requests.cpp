/*
 * Turns a question from the duel engine into a wait for the player's click.
 * run_target_selection_modal packs the filters into an ActionRequest and sends it to the main
 * window. handle_duel_request_action then shows the prompt and pumps messages until
 * post_duel_selection delivers a packet, the duel closes or a quit arrives. The modal flag ties
 * the parts together: selections are accepted only while it is set, and the still-thinking timer
 * opens its notice only while it is clear. The answer travels back through the caller's
 * SelectionPacket, and the phase stop shown on screen is saved or cleared last.
 */
#include "duelscreen/duel_requests.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/valdrenne_global_strings.h"
#include "duel/duel.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_territory_window.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// Nonzero from the start of handle_duel_request_action to its clean-up; post_duel_selection
// refuses to post while it is 0.
int g_duel_modal_action_active = 0;
ActionRequest g_duel_action_request_copy;
// Tested after a message is fetched and again after it is dispatched, because a window procedure
// may raise it in between.
int g_duel_main_window_closing = 0;
// Set by the dialog itself in WM_INITDIALOG and cleared by the code that opened it, once
// DialogBoxParamA returns.
HWND g_still_thinking_dialog = nullptr;
int g_duel_current_selection_forced = 0;
int g_duel_request_fallbacks = 0;
int g_duel_request_count = 0;
// 0 when the latest request was passed without waiting, 1 when it went to the message loop.
int g_duel_request_waited = 1;

namespace {

// The packet a window posts; it must outlive the post, and requests never nest.
SelectionPacket g_posted_packet;

// Windows sends WM_SETCURSOR when the mouse moves, so a change of request under a resting mouse
// would leave the old cursor. This sends the same pair by hand: the hit test first, then its code
// in the low word with WM_MOUSEMOVE in the high word.
void refresh_cursor_over_window()
{
    POINT cursor{};
    ValdrenneGetCursorPos(&cursor);
    HWND under = WindowFromPoint(cursor);
    if (under == nullptr) return;
    const LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y));
    SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

// Repaints one of two windows: the phase display if it exists and is visible, otherwise the attack
// phase display if there is one.
void invalidate_visible_phase_display()
{
    HWND phase = g_duel_windows.phase_display;
    if (phase != nullptr && IsWindowVisible(phase)) {
        InvalidateRect(phase, nullptr, TRUE);
    } else if (g_duel_windows.attack_phase_display != nullptr) {
        InvalidateRect(g_duel_windows.attack_phase_display, nullptr, TRUE);
    }
}

// Both 0 and -1 mean no restriction; otherwise one shared bit is enough. Mask 6 accepts bits 4 but
// refuses bits 1.
bool mask_accepts(int mask, int bits)
{
    return mask == 0 || mask == -1 || (mask & bits) != 0;
}

}  // namespace

// All the filters must pass, and an empty slot (id -1) never matches. The player, side and zone
// filters are open only at -1. A zone_mask of 0 therefore matches nothing, unlike a type or colour
// mask of 0.
int card_matches_action_request(const ActionRequest* request, int player, int card, int side, int zone)
{
    if (request == nullptr || get_displayed_card_internal_id(player, card) == -1) return 0;
    if (request->player_filter != -1 && request->player_filter != player) return 0;
    const int type = get_displayed_card_type(player, card);
    if (!mask_accepts(request->type_mask, type)) return 0;
    const int colors = get_displayed_card_color_flags(player, card);
    const int mask = request->color_mask;
    // Two high bits of the colour mask admit a card by its type instead of its colours. With mask
    // 0x102, a card with colour flags 4 shares no bit, yet type 0x40 lets it through by way of
    // 0x100.
    if (!(mask_accepts(mask, colors) || ((mask & 0x100) && (type & 0x40)) || ((mask & 0x200) && (type & 1)))) return 0;
    if (request->side_filter != -1 && request->side_filter != side) return 0;
    if (request->zone_mask != -1 && !(request->zone_mask & zone)) return 0;
    return 1;
}

// Looks for at least one way to answer: a prompt button, a selectable player, a matching card or a
// graveyard. handle_duel_request_action waits only if this returns 1.
int duel_request_can_be_answered(const ActionRequest* request)
{
    if (request == nullptr) return 0;
    // The prompt shows its buttons only with a text.
    if ((request->prompt_flags & 3) && request->prompt_text[0] != '\0') return 1;
    if (request->computer_selectable || request->human_selectable) return 1;
    for (int player = 0; player < DUEL_PLAYERS; ++player)
        for (int card = 0; card < DUEL_USABLE_SLOTS; ++card) {
            if (get_displayed_card_internal_id(player, card) == -1) continue;
            const int shown = get_displayed_card_zone(player, card);
            // Turns the displayed zone into a zone_mask bit: 1 gives bit 1 and 0 gives bit 2.
            // Cards shown in another zone are skipped.
            const int zone = shown == 1 ? 1 : shown == 0 ? 2 : 0;
            if (zone != 0 && card_matches_action_request(request, player, card, player, zone)) return 1;
        }
    // A graveyard counts only when the request names bit 16 outright, so the open mask -1 does not
    // qualify. Its cards are not checked against the type or colour filters.
    for (int player = 0; player < DUEL_PLAYERS; ++player)
        if (g_duel_displayed.graveyard_count[player] > 0 && request->zone_mask != -1 && (request->zone_mask & 16))
            return 1;
    return 0;
}

// A chosen packet with card -1 stands for a player, not a card. Only those packets are tested:
// player 0 needs human_selectable, player 1 needs computer_selectable, and another number is
// refused. Commands and card picks pass unchanged.
int player_answer_fits_request(const ActionRequest* request, const SelectionPacket& packet)
{
    if (packet.kind != SELECTION_CHOSEN || packet.card != -1) return 1;
    if (packet.player == 0) return request->human_selectable != 0 ? 1 : 0;
    if (packet.player == 1) return request->computer_selectable != 0 ? 1 : 0;
    return 0;
}

// Returns 1 only if the message was queued. The message carries the address of the shared packet,
// not a copy, and the request loop copies the values when it reads the message.
int post_duel_selection(int kind, int player, int card, int extra)
{
    if (!g_duel_modal_action_active || g_duel_windows.main == nullptr) return 0;
    g_posted_packet = SelectionPacket{kind, player, card, extra};
    return PostMessageA(g_duel_windows.main, WM_DUEL_NOTIFY, 0, reinterpret_cast<LPARAM>(&g_posted_packet)) ? 1 : 0;
}

// Returns 1 only for SELECTION_CHOSEN, and fills the answer on each way out. The request and
// answer pointers must be valid, as neither is checked.
LRESULT handle_duel_request_action(HWND main_window, const ActionRequest* request, SelectionPacket* answer)
{
    // A notice still on screen is closed and its timer stopped first, since from here the duel
    // waits for the player.
    if (g_still_thinking_dialog != nullptr) SendMessageA(g_still_thinking_dialog, WM_CLOSE, 0, 0);
    ValdrenneKillTimer(main_window, DUEL_STILL_THINKING_TIMER);
    g_duel_modal_action_active = 1;
    ++g_duel_request_count;
    g_duel_action_request_copy = *request;
    // The combat window stands where it covers least of what this question asks about (its picks, the player's
    // cards that can act): laid out again now that the question is known.
    if (g_duel_windows.attack != nullptr && IsWindowVisible(g_duel_windows.attack))
        layout_attack_phase_window(g_duel_windows.attack);
    refresh_cursor_over_window();
    set_player_directive_value(1, request->computer_selectable);
    set_player_directive_value(0, request->human_selectable);
    set_duel_prompt_context(g_duel_windows.prompt, request->prompt_text, request->prompt_flags);
    int shown_player = -1, shown_phase = -1;
    get_current_duel_selection(&shown_player, &shown_phase);
    if (shown_player == 1 && shown_phase == 21 && g_duel_displayed.response_state != 0)
        g_duel_current_selection_forced = 1;

    LRESULT result = 0;
    g_duel_request_waited = 1;
    if (!duel_request_can_be_answered(request)) {
        // Nothing on the screen could answer this request: waiting would hold the duel for ever, so the
        // screen passes as the territory's continue command does, on to the next phase stop. The answer came
        // without waiting; the engine's loops that ask again count it against their bounds.
        ++g_duel_request_fallbacks;
        g_duel_request_waited = 0;
        // Stays -1 unless get_next_phase_stop writes a phase; run_target_selection_modal takes a
        // g_stop_phase of -1 as no stop to save.
        int stop_phase = -1;
        g_stop_phase_player = get_next_phase_stop(nullptr, &stop_phase, nullptr);
        g_stop_phase = stop_phase;
        g_recorded_action_player = 0;
        *answer = SelectionPacket{SELECTION_COMMAND, -1, -1, 0};
    } else {
        for (;;) {
            MSG msg{};
            // Takes a queued message if there is one and blocks only on an empty queue. WM_QUIT
            // can come from either call, so it is handled below for both.
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                const BOOL got = ValdrenneGetMessageA(&msg, nullptr, 0, 0);
                if (!got && !valdrenne_win32_last_get_took_quit()) {
                    // The mode ended under the request (no pump will run again) and took no quit from the
                    // queue: leave the duel, and post no quit that nobody asked for.
                    *answer = SelectionPacket{SELECTION_ABORT, -1, -1, 0};
                    break;
                }
            }
            // While closing, a selection message ends the loop at once. Other messages go on to
            // the quit test or are dispatched, and the check after dispatch then leaves.
            if (g_duel_main_window_closing) {
                *answer = SelectionPacket{SELECTION_ABORT, -1, -1, 0};
                result = 0;
                if (msg.message == WM_DUEL_NOTIFY) break;
            }
            if (msg.message == WM_QUIT) {
                // This loop has consumed the quit, so it is posted again for the outer message
                // loop to see.
                PostQuitMessage(static_cast<int>(msg.wParam));
                *answer = SelectionPacket{SELECTION_COMMAND, -1, -1, 0};
                result = 0;
                break;
            }
            if (msg.message == WM_DUEL_NOTIFY && msg.hwnd == main_window && msg.lParam != 0) {
                const SelectionPacket posted = *reinterpret_cast<const SelectionPacket*>(msg.lParam);
                // A player chosen where the request lets no player be chosen (a stray click on a life total or a
                // face in the main phase) is no answer: taken, it would end the question as if the player passed.
                if (!player_answer_fits_request(request, posted)) continue;
                *answer = posted;
                result = answer->kind == SELECTION_CHOSEN ? 1 : 0;
                break;
            }
            dispatch_duel_engine_message(&msg);
            // Checked before the next fetch, which could otherwise block on an empty queue after
            // the window has begun to close.
            if (g_duel_main_window_closing) {
                *answer = SelectionPacket{SELECTION_ABORT, -1, -1, 0};
                result = 0;
                break;
            }
        }
    }
    // Each way out of the loop arrives here, so the prompt, both directive values and the modal
    // flag are reset whatever the answer. The timer is armed again for the engine's next stretch
    // of work.
    set_duel_prompt_context(g_duel_windows.prompt, nullptr, 0);
    set_player_directive_value(1, 0);
    set_player_directive_value(0, 0);
    g_duel_modal_action_active = 0;
    ValdrenneSetTimer(main_window, DUEL_STILL_THINKING_TIMER, DUEL_STILL_THINKING_MS, nullptr);
    return result;
}

// Blocks in SendMessageA until the request is answered. Either output pointer may be null, but
// out_pair must have room for two ints: player, then card. The first argument is ignored.
int run_target_selection_modal(int, int player_filter, const char* prompt, int prompt_flags, int type_mask,
                               int color_mask, int side_filter, int zone_mask, int* out_kind, int* out_pair,
                               int computer_selectable, int human_selectable)
{
    ActionRequest request{};
    request.player_filter = player_filter;
    request.type_mask = type_mask;
    request.color_mask = color_mask;
    request.side_filter = side_filter;
    request.zone_mask = zone_mask;
    request.prompt_flags = prompt_flags;
    // A null prompt becomes empty text and a long one is cut to the field. With empty text the
    // button flags do not count as a way to answer.
    std::snprintf(request.prompt_text, sizeof(request.prompt_text), "%s", prompt != nullptr ? prompt : "");
    request.computer_selectable = computer_selectable;
    request.human_selectable = human_selectable;
    duel_render_lock();
    const bool stop_shown = g_saved_stop_phase != -1;
    if (stop_shown) g_saved_stop_phase = -1;
    duel_render_unlock();
    if (stop_shown) invalidate_visible_phase_display();
    TENTATIVE_reassess_all_cards(0, 255);
    refresh_cursor_over_window();

    // Without a main window this default stands, so the caller gets a command with player and card
    // -1.
    SelectionPacket answer{SELECTION_COMMAND, -1, -1, 0};
    int result = 0;
    if (g_duel_windows.main != nullptr)
        result = static_cast<int>(SendMessageA(g_duel_windows.main, WM_DUEL_REQUEST_ACTION,
                                               reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(&answer)));
    if (out_kind != nullptr) *out_kind = answer.kind;
    if (out_pair != nullptr) {
        out_pair[0] = answer.player;
        out_pair[1] = answer.card;
    }
    set_duel_tooltip_text(nullptr);
    if (answer.kind == SELECTION_ABORT) abort_duel_run(0);
    refresh_cursor_over_window();
    duel_render_lock();
    // The test reads the global status code, not answer.kind. out_kind was written earlier, so a
    // caller that passes this global's address has the new kind tested here.
    if (g_target_selection_status_code == SELECTION_COMMAND && g_stop_phase != -1) {
        g_saved_stop_phase_player = g_stop_phase_player;
        g_saved_stop_phase = g_stop_phase;
    } else {
        g_saved_stop_phase_player = -1;
        g_saved_stop_phase = -1;
    }
    duel_render_unlock();
    invalidate_visible_phase_display();
    return result;
}

// ---- the still-thinking notice ------------------------------------------------------------------------------------

namespace {
int g_still_thinking_shadow = 0;
int g_still_thinking_text_colour = 0;
}  // namespace

INT_PTR still_thinking_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        g_still_thinking_dialog = dialog;
        g_still_thinking_shadow = 1;
        g_still_thinking_text_colour = 1;
        SetDlgItemTextA(dialog, 1026, g_ui_prompt_still_thinking);
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        const int w = g_showlist_smallcard_width, h = g_showlist_smallcard_height;
        static int creation[2] = {1, -1};
        // Centred across the client area and 10 pixels above its bottom. In a 300 by 200 client,
        // an 80 by 100 card lands at x 110, y 90.
        ValdrenneCreateWindowExA(0, "TOLVAGAME_CardClass", "StillThinking small card", WS_CHILD | WS_VISIBLE,
                                 (client.right - w) / 2, client.bottom - 10 - h, w, h, dialog,
                                 reinterpret_cast<HMENU>(1), nullptr, creation);
        // The notice closes itself after 3 seconds, through the WM_TIMER case below.
        ValdrenneSetTimer(dialog, 1, 3000, nullptr);
        return 1;
    }
    // Paints the background and the text here. Returning 1 tells Windows that the erasing is done,
    // so it does not paint over it.
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        HWND text_control = ValdrenneGetDlgItem(dialog, 1026);
        if (text_control == nullptr) return 1;
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(text_control, WM_GETFONT, 0, 0));
        HGDIOBJ old_font = font != nullptr ? ValdrenneSelectObject(dc, font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        RECT rect{};
        ValdrenneGetWindowRect(text_control, &rect);
        // The rectangle comes in screen coordinates, while the DC draws in the dialog's own; both
        // corners are converted.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        char text[300] = "";
        GetWindowTextA(text_control, text, sizeof(text));
        SetTextColor(dc, g_still_thinking_shadow ? PALETTEINDEX(201) : RGB(0, 0, 0));
        DrawTextA(dc, text, -1, &rect, DT_CENTER);
        // The shadow is drawn first at the control's place and the text over it, 2 pixels up and
        // left. A shadow at (20, 30) puts the text at (18, 28).
        OffsetRect(&rect, -2, -2);
        SetTextColor(dc, g_still_thinking_text_colour ? PALETTEINDEX(154) : RGB(0, 0, 0));
        DrawTextA(dc, text, -1, &rect, DT_CENTER);
        if (old_font != nullptr) ValdrenneSelectObject(dc, old_font);
        return 1;
    }
    case WM_KEYDOWN:
    case WM_COMMAND:
    case WM_TIMER:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ValdrenneEndDialog(dialog, 0);
        return 1;
    case WM_CLOSE:
        ValdrenneEndDialog(dialog, 0);
        return 1;
    default:
        return 0;
    }
}

// DialogBoxParamA runs its own message loop, so a request can arrive while the notice is open;
// handle_duel_request_action then closes it through the stored handle.
void handle_still_thinking_timer(HWND main_window)
{
    if (g_duel_modal_action_active || g_still_thinking_dialog != nullptr) return;
    DialogBoxParamA(nullptr, 249, main_window, still_thinking_dialog_proc, 0);
    g_still_thinking_dialog = nullptr;
}

// Has the shape of a Windows timer callback but ignores its arguments, taking the owner from
// g_duel_windows.main.
void run_duel_timer_tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_still_thinking_dialog == nullptr) {
        DialogBoxParamA(nullptr, 249, g_duel_windows.main, still_thinking_dialog_proc, 0);
    }
    g_still_thinking_dialog = nullptr;
}
