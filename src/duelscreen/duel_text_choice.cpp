/*
 * Puts a question about a card to the player, or shows the computer's choice, in a modal dialog,
 * and turns the outcome into an option index. do_dialog builds the text and decides who may
 * answer, raw_do_dialog refreshes the displayed state and runs the dialog, and the dialog
 * procedure works on one shared state that init_dialog fills and WM_DESTROY clears. Inside the
 * dialog an answer is the option's index plus one, and 0 means that nothing was chosen;
 * raw_do_dialog turns this into the index or -1, for which do_dialog puts the caller's default.
 */
#include "duelscreen/duel_text_choice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_board_cover.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// Longest question kept; with its terminating zero it fills the 600 characters that
// mark_chosen_option may scan.
constexpr int kQuestionChars = 599;
constexpr int kMarkedChars = 600;
constexpr int kDialog = 223;
constexpr UINT kSelfCloseTimer = 1;
// Total movement in pixels, across plus down, up to which a press on the dialog still counts as a
// click and not as a drag.
constexpr int kDragSlack = 4;
// A card drawn small keeps only the texts that read at its size.
constexpr int kFullCardFlags = 18 | kFullCardLegibleTextsOnly;
constexpr UINT kShowFullCard = WM_USER + 1;
constexpr int kSmallCardWindowId = 1;

// There is one such state for the program, so only one of these dialogs can be open at a time. The
// block belongs to raw_do_dialog's stack frame and is valid while the modal dialog runs; the bold
// font is owned here and has to be deleted.
struct DialogState {
    BigCardChoiceBlock* block = nullptr;
    RECT large{};
    RECT small_card{};
    HFONT bold = nullptr;
};
DialogState g_dialog;

// Both ends are included: players 0 and 1, cards 0 to 150. The other functions call it before they
// use a pair as an index.
bool on_board(int player, int card)
{
    return player >= 0 && player <= 1 && card >= 0 && card <= 150;
}

// The card the displayed slot holds (its card id), or -1 when the pair is off the board or the slot is empty.
int shown_card_id(int player, int card)
{
    if (!on_board(player, card) || get_displayed_card_internal_id(player, card) == -1) return -1;
    return get_displayed_card_id(player, card);
}

// Looks at the engine's own card table, where shown_card_id reads the displayed copy. A pair off
// the board counts as empty and is not used as an index.
bool live_slot_empty(int player, int card)
{
    return !on_board(player, card) || global_card_instances[player][card].internal_card_id == -1;
}

// A pair that names no displayed card, or one whose row is free, asks for a fresh copy of the engine's state.
void refresh_if_stale(int player, int card)
{
    if (player == -1 || card == -1) return;
    // A pair outside the board is stale without a lookup. Inside it, the internal id is checked
    // against the table's range first, so the card row is read only for a valid index.
    bool stale = player > 1 || card > 150 || player < 0 || card < 0;
    if (!stale) {
        const int internal = get_displayed_card_internal_id(player, card);
        stale = internal == -1 || internal < 0 || internal >= CARD_TABLE_ROWS || global_cards_data[internal].card_id == -1;
    }
    if (stale) refresh_duel_display_cache();
}

HWND list_of(HWND dialog)
{
    return ValdrenneGetDlgItem(dialog, BIG_CARD_CHOICE_LIST_ID);
}

// Each way of closing the dialog in this code ends here. The list is given the default font before
// the bold one is deleted, so that it does not draw with a deleted font, and the handle is cleared
// so that WM_DESTROY does not delete it again.
void end_dialog(HWND dialog, int result)
{
    ValdrenneKillTimer(dialog, kSelfCloseTimer);
    HWND list = list_of(dialog);
    if (list != nullptr && g_dialog.bold != nullptr) SendMessageA(list, WM_SETFONT, 0, 0);
    if (g_dialog.bold != nullptr) ValdrenneDeleteObject(g_dialog.bold);
    g_dialog.bold = nullptr;
    ValdrenneEndDialog(dialog, result);
}

int enabled_options(HWND list)
{
    const int count = static_cast<int>(SendMessageA(list, BIG_CARD_MSG_COUNT, 0, 0));
    int enabled = 0;
    for (int i = 0; i < count; ++i) enabled += big_card_choice_item_is_enabled(list, i);
    return enabled;
}

// The box stands over the board where it covers the fewest cards a player reads there: the card it names, the card
// that card is aimed at and the cards the player could answer with stay in view beside it where the board has room
// (centred, it stood over the very card the computer's ability was aimed at), and it keeps off the full card view,
// where the card under the pointer is shown whole, and the life totals.
void place_over_board(HWND dialog, const BigCardChoiceBlock* block)
{
    RECT box{}, board{};
    if (!ValdrenneGetWindowRect(dialog, &box)) return;
    bool any = false;
    for (HWND territory : g_duel_windows.territory) {
        RECT r{};
        if (territory == nullptr || !IsWindowVisible(territory) || !ValdrenneGetWindowRect(territory, &r)) continue;
        // Grows to the smallest rectangle around the visible territories, in screen coordinates.
        // The first one is taken as it is, since joining it with the empty start value would pull
        // in the screen's origin.
        board = any ? RECT{std::min(board.left, r.left), std::min(board.top, r.top), std::max(board.right, r.right),
                           std::max(board.bottom, r.bottom)}
                    : r;
        any = true;
    }
    const int w = box.right - box.left, h = box.bottom - box.top;
    // A box larger than the board, or a board with no visible territory, leaves the dialog where
    // the template put it.
    if (!any || w > board.right - board.left || h > board.bottom - board.top) return;
    const POINT centred{board.left + (board.right - board.left - w) / 2, board.top + (board.bottom - board.top - h) / 2};
    const POINT at = find_duel_board_place(w, h, centred, {dialog}, nullptr, true,
                                           {DuelBoardCard{block->player, block->card},
                                            DuelBoardCard{block->second_player, block->second_card}});
    MoveWindow(dialog, at.x, at.y, w, h, FALSE);
}

// Order matters here: the list needs its text before its options can be counted, and its mode
// before it can be decided whether the dialog waits for an answer or closes by itself.
void init_dialog(HWND dialog, BigCardChoiceBlock* block)
{
    g_dialog = DialogState{};
    place_over_board(dialog, block);
    g_dialog.block = block;
    HWND list = list_of(dialog);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    big_card_choice_layout(duel_dialog_control_rect(dialog, BIG_CARD_CHOICE_LIST_ID), client, &g_dialog.large, &g_dialog.small_card);
    if (list != nullptr) {
        SetWindowTextA(list, block->text != nullptr ? block->text : "");
        // A question the human may answer but whose every option is unavailable could never be closed: it is
        // shown like the computer's and closes by itself, and the caller's default stands.
        const bool answerable = block->may_answer != 0 && enabled_options(list) > 0;
        SendMessageA(list, BIG_CARD_MSG_SET_MODE, answerable ? 1 : 0, 0);
    }
    // raw_do_dialog sets both numbers to -1 when there is no second card, and then no small window
    // is made. The window is two thirds of a small card in each direction.
    if (block->second_player != -1 && block->second_card != -1) {
        int pair[2] = {block->second_player, block->second_card};
        ValdrenneCreateWindowExA(0, "TOLVAGAME_BigCardCardClass", "BigCard small card", WS_CHILD | WS_VISIBLE,
                                 g_dialog.small_card.left, g_dialog.small_card.top, g_showlist_smallcard_width * 2 / 3,
                                 g_showlist_smallcard_height * 2 / 3, dialog,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kSmallCardWindowId)), nullptr, pair);
    }
    if (list != nullptr) {
        // Copies the list's own font with a weight of 700, so face and size stay the same. If the
        // font cannot be read or made, the list keeps the one it has.
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
        LOGFONTA description{};
        if (font != nullptr && valdrenne_GetObjectA(font, sizeof(description), &description) > 0) {
            description.lfWeight = 700;
            g_dialog.bold = CreateFontIndirectA(&description);
            if (g_dialog.bold != nullptr) SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(g_dialog.bold), 0);
        }
        ValdrenneSetFocus(list);
    }
    // The dialog stays open only if the list exists, has at least one option and is in the
    // answering mode. In all other cases the timer closes it with 0.
    const bool waits = list != nullptr && SendMessageA(list, BIG_CARD_MSG_COUNT, 0, 0) > 0 &&
                       big_card_choice_mode(list) == 1;
    if (!waits) {
        ValdrenneSetTimer(dialog, kSelfCloseTimer, BIG_CARD_CHOICE_SELF_CLOSE_MS, nullptr);
        // A card that goes away by itself says that a click takes it away at once. The words end the caption:
        // every line after the first option would be read as one more option.
        const char* hint = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CLICKTOGOON", 0);
        if (list != nullptr && hint[0] != '\0') {
            const char* question = block->text != nullptr ? block->text : "";
            const int caption = big_card_choice_caption_length(question);
            char text[600];
            const char* options = question + caption;
            // Rebuilds the text as caption, hint, options, adding line breaks only where needed. A
            // caption "Choose" followed by a break and the option " Yes" becomes "Choose", the
            // hint and " Yes" on three lines. A result longer than 599 characters is cut at its
            // end.
            std::snprintf(text, sizeof(text), "%.*s%s%s%s%s", caption, question,
                          caption > 0 && question[caption - 1] != '\n' ? "\n" : "", hint,
                          options[0] != '\0' ? "\n" : "", options);
            SetWindowTextA(list, text);
        }
    }
}

// The large card: from the displayed state, or from the card database when the card has left its slot.
void paint_dialog(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(dialog, &ps);
    // Null before init_dialog has stored the block; then only the paint cycle is completed.
    const BigCardChoiceBlock* block = g_dialog.block;
    if (dc != nullptr && block != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        const RECT& r = g_dialog.large;
        // The id decides who draws: the card back, the special effect cards, the activation card
        // and ordinary cards have a drawing function each. An id that fits none of them leaves the
        // area as the background painted it.
        const int shown = shown_card_id(block->player, block->card);
        if (shown != -1) {
            if (shown == g_card_back_display_internal_card_id) {
                DrawCardBack(dc, &r);
            } else if (shown == g_damage_display_internal_card_id || shown == g_hunting_display_internal_card_id ||
                       shown == g_multiblock_display_internal_card_id || shown == g_effect_display_internal_card_id ||
                       shown == g_legacy_display_internal_card_id) {
                draw_special_effect_full_card(dc, &r, shown, block->player, block->card);
            } else if (shown == g_activation_display_internal_card_id) {
                draw_displayed_card_overlaid_full_card(dc, &r, block->player, block->card);
            } else if (shown >= 0 && shown < global_available_slots) {
                draw_displayed_full_card(dc, &r, &global_raw_cards_storage[shown], block->player, block->card,
                                         kFullCardFlags, 0);
            }
        } else if (on_board(block->player, block->card)) {
            // The slot no longer shows a card, so the id it started with is translated into a
            // database id. The picture then comes from the bare record, without the state of a
            // card in play.
            const int started_as = get_original_internal_card_id(block->player, block->card);
            const int id = started_as >= 0 ? CardIDFromType(started_as) : -1;
            if (id >= 0 && id < 901 && id < global_available_slots)
                DrawFullCard(dc, &r, &global_raw_cards_storage[id], 0, kFullCardFlags, 0, g_ui_artist_line);
        }
        // Writes the pair, such as 1,37, a fifth of the way down the card. Black first and white
        // one pixel up and to the left gives the digits a shadow, so they can be read on light and
        // dark art.
        if (g_duel_dialog_refresh_state != 0 && on_board(block->player, block->card)) {
            char tag[24];
            std::snprintf(tag, sizeof(tag), "%d,%d", block->player, block->card);
            const int x = r.left + 5, y = r.top + (r.bottom - r.top) / 5;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            TextOutA(dc, x, y, tag, static_cast<int>(std::strlen(tag)));
            SetTextColor(dc, RGB(255, 255, 255));
            TextOutA(dc, x - 1, y - 1, tag, static_cast<int>(std::strlen(tag)));
        }
    }
    ValdrenneEndPaint(dialog, &ps);
    // The list is repainted after the dialog, at once, so that it ends up on top of what was just
    // drawn.
    if (HWND list = list_of(dialog)) {
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
    }
}

// Finds which of the two card areas holds the point and has the full card view show that card.
// Over neither area, or over an empty slot, nothing is sent and the view is left alone.
void preview_card_under(LPARAM lparam)
{
    const BigCardChoiceBlock* block = g_dialog.block;
    if (block == nullptr || g_duel_windows.full_card == nullptr) return;
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    int pair[2] = {-1, -1};
    int card_id = -1;
    if (ValdrennePtInRect(&g_dialog.large, at) && shown_card_id(block->player, block->card) != -1) {
        pair[0] = block->player;
        pair[1] = block->card;
    } else if (ValdrennePtInRect(&g_dialog.small_card, at) &&
               shown_card_id(block->second_player, block->second_card) != -1) {
        pair[0] = block->second_player;
        pair[1] = block->second_card;
    } else {
        return;
    }
    card_id = shown_card_id(pair[0], pair[1]);
    // The pair is a local array. Sending and not posting matters, because the call returns only
    // after the view has handled the message.
    SendMessageA(g_duel_windows.full_card, kShowFullCard, static_cast<WPARAM>(card_id), reinterpret_cast<LPARAM>(pair));
}

// A zero answer from the list (or a click on the dialog, OK, Cancel) ends only a question nobody has to
// answer by choosing.
void take_list_answer(HWND dialog, int answer)
{
    // A nonzero answer is already the index plus one and is passed on unchanged; raw_do_dialog
    // takes the one off again.
    if (answer != 0) {
        end_dialog(dialog, answer);
        return;
    }
    HWND list = list_of(dialog);
    const bool waits = list != nullptr && SendMessageA(list, BIG_CARD_MSG_COUNT, 0, 0) > 0 &&
                       big_card_choice_mode(list) == 1;
    if (!waits) end_dialog(dialog, 0);
}

}  // namespace

// Options are the lines that begin with a space. The space of the option with the given index,
// counted from 0, is overwritten with '>', so the text keeps its length: "Pick\n Yes\n No" with
// index 1 becomes "Pick\n Yes\n>No". If there are too few options the text stays as it is.
void mark_chosen_option(char* text, int index)
{
    if (text == nullptr || index < 0) return;
    int seen = 0;
    for (int i = 0; i < kMarkedChars && text[i] != '\0'; ++i) {
        if (text[i] != ' ' || (i > 0 && text[i - 1] != '\n')) continue;
        if (seen == index) {
            text[i] = '>';
            return;
        }
        ++seen;
    }
}

// Derives both card areas from the list's place. With a client of 400 by 300 and a list at (200,
// 20, 390, 240), the margin is 10 and the inner area (20, 10, 380, 290); the large card gets (20,
// 10, 180, 290). Either out pointer may be null.
void big_card_choice_layout(const RECT& list, const RECT& client, RECT* large, RECT* small_card)
{
    const int margin = client.right - list.right;
    const RECT inner{client.left + list.top, client.top + margin, client.right - list.top, client.bottom - margin};
    if (large != nullptr) {
        *large = inner;
        large->right = list.left - list.top;
    }
    if (small_card != nullptr) {
        RECT s{list.left, list.bottom, inner.right, inner.bottom};
        // The largest square that fits below the list, set at its left edge. In the example above,
        // 180 by 50 pixels are left, so the side is 50 and the area (200, 240, 250, 290).
        const int side = (s.right - s.left) < (s.bottom - s.top) ? s.right - s.left : s.bottom - s.top;
        s.right = s.left + side;
        s.bottom = s.top + side;
        *small_card = s;
    }
}

// Answers an option index. The default comes back without a dialog in AI mode 1 or when the
// decider, player or card is negative, and after the dialog whenever the human was not the one to
// answer.
int do_dialog(int decider, int player, int card, int second_player, int second_card, const char* text,
              int default_answer)
{
    if (g_duel_ai_mode_state == 1 || decider < 0 || player < 0 || card < 0) return default_answer;
    char question[kQuestionChars + 1];
    // A private copy is needed because the marking writes into the text and the caller's is const.
    // A null text becomes an empty question.
    std::snprintf(question, sizeof(question), "%s", text != nullptr ? text : "");
    g_ui_message_buffer[0] = '\0';
    // The computer decides about cards of the human's too (where the second damage of the human's card goes,
    // whether it pays for the human's spell): "<opponent> plays this card" would name the wrong player, so such
    // a question is headed by its card's name, as the human's own questions are.
    if (decider == g_other_player && player == decider) {
        checked_sprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), g_ui_prompt_new_full_card,
                        g_duel_message_text);
        std::strncat(g_ui_message_buffer, "\n\n", sizeof(g_ui_message_buffer) - std::strlen(g_ui_message_buffer) - 1);
    } else {
        std::snprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), "%s...\n", get_displayed_card_name(player, card));
    }
    // Done before the question is joined to its heading, so that only the question's own lines are
    // counted as options.
    if (decider == g_other_player) mark_chosen_option(question, default_answer);
    std::strncat(g_ui_message_buffer, question, sizeof(g_ui_message_buffer) - std::strlen(g_ui_message_buffer) - 1);
    // An empty slot in the engine's table has the cards reassessed before the dialog opens. A
    // second card of 255 or -1 means that there is none, so it does not set this off.
    if (live_slot_empty(player, card) || (second_player != -1 && second_card != -1 && second_card != 255 &&
                                          live_slot_empty(second_player, second_card)))
        TENTATIVE_reassess_all_cards(1, 255);
    const bool may_answer = decider == g_active_player && g_duel_network_state == 0;
    const int answer =
        raw_do_dialog(player, card, second_player, second_card, g_ui_message_buffer, may_answer ? 1 : 0);
    // The computer's or the network opponent's question was only shown. What closed the dialog
    // says nothing about the choice, so the default is answered.
    if (!may_answer) return default_answer;
    // A dialog that had to close by itself (no option the human could take) leaves the default in place.
    return answer >= 0 ? answer : default_answer;
}

int raw_do_dialog(int player, int card, int second_player, int second_card, const char* text, int may_answer)
{
    // The modal dialog keeps dispatching messages to the main window, so this timer would go on
    // firing behind the question if it were left running.
    if (g_duel_windows.main != nullptr) ValdrenneKillTimer(g_duel_windows.main, DUEL_STILL_THINKING_TIMER);
    // Both ways of saying "no second card" are brought down to -1 for the pair, the form that
    // refresh_if_stale and init_dialog test for.
    if (second_card == 255) second_card = -1;
    if (second_card == -1) second_player = -1;
    refresh_if_stale(player, card);
    refresh_if_stale(second_player, second_card);
    // May live on the stack, because DialogBoxParamA returns only after the dialog has ended.
    BigCardChoiceBlock block{player, card, second_player, second_card, text, may_answer};
    const INT_PTR result = DialogBoxParamA(nullptr, kDialog, g_duel_windows.main, big_card_choice_dialog_proc,
                                           reinterpret_cast<LPARAM>(&block));
    // A result of 3 is option 2. Zero, for a dialog closed without a choice, and -1, for one that
    // could not be opened, both become -1.
    return result > 0 ? static_cast<int>(result) - 1 : -1;
}

INT_PTR big_card_choice_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_dialog(dialog, reinterpret_cast<BigCardChoiceBlock*>(lparam));
        // Zero tells the system not to set the focus itself, since init_dialog has already given
        // it to the list.
        return 0;
    case WM_PAINT:
        paint_dialog(dialog);
        return 1;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        if (HBITMAP background = big_card_choice_background())
            DrawBitmapToRect(dc, &client, background);
        else
            ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    case WM_MOUSEMOVE:
        // With layout 2 the preview follows the right button, otherwise the moving pointer.
        if (g_duel_interface_options.layout != 2) preview_card_under(lparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_interface_options.layout == 2) preview_card_under(lparam);
        return 0;
    case WM_LBUTTONDOWN: {
        RECT before{}, after{};
        ValdrenneGetWindowRect(dialog, &before);
        // The dialog can be dragged during this call, which returns when the move is over. The
        // rectangles before and after it tell the two cases apart: 3 across and 1 down make 4,
        // still a click, while 3 and 2 make 5, a drag that answers nothing.
        SendMessageA(dialog, WM_SYSCOMMAND, 0xF012, 0);
        ValdrenneGetWindowRect(dialog, &after);
        if (std::abs(after.left - before.left) + std::abs(after.top - before.top) <= kDragSlack)
            take_list_answer(dialog, 0);
        return 1;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == IDOK || id == IDCANCEL) {
            take_list_answer(dialog, 0);
            return 1;
        }
        if (id == BIG_CARD_CHOICE_LIST_ID) {
            // The list sends its answer in the high word: 0 for none, otherwise the option's index
            // plus one.
            take_list_answer(dialog, HIWORD(wparam));
            return 1;
        }
        return 0;
    }
    case WM_TIMER:
        // Ends with 0, which reaches do_dialog as -1, so the default answer stands.
        if (wparam == kSelfCloseTimer) end_dialog(dialog, 0);
        return 1;
    case WM_DESTROY:
        // The font is still set only if the dialog is destroyed without passing through
        // end_dialog. Resetting the state also drops the pointer to the caller's block, which is
        // about to go out of scope.
        if (g_dialog.bold != nullptr) ValdrenneDeleteObject(g_dialog.bold);
        g_dialog = DialogState{};
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(dialog, message, wparam, lparam);
    default:
        return 0;
    }
}
