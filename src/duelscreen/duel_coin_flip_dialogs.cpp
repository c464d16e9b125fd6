#include "duelscreen/duel_coin_flip_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "cards/card_support.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_sounds.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/vfw_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

static_assert(OPENING_HAND_STAKES == DUEL_ANTE_ENTRIES, "the opening page shows the whole ante");

namespace {

constexpr int kCoinTossSound = 59;
constexpr UINT kFirstTimer = 1;
constexpr UINT kSecondTimer = 2;
constexpr UINT kAnimatedStartMs = 10;
constexpr UINT kStillResultMs = 1000;
constexpr UINT kCoinTossLongestMs = 15000;
constexpr UINT kComputerAnswerShownMs = 1000;
constexpr UINT kComputerAnswerKeptMs = 3000;
constexpr DWORD kMulliganTextDelayMs = 500;
constexpr UINT kMulliganCloseMs = 2000;
constexpr int kTextBytes = 300;
constexpr int kButtonTextColour = 1;
constexpr int kFocusedButtonTextColour = 191;
// The ante cards are drawn small: only the texts that read at their size.
constexpr int kOpeningArtFlags = 2 | kFullCardLegibleTextsOnly;
constexpr LPARAM kKeyDownThatEndsTheToss = 0x20D;

// A section of the UI strings file read once into lines of our own, so that a later load (a card name, a
// picture) cannot change what the dialog shows; a missing section or line gives "".
struct DialogTexts {
    static constexpr int kLines = 14;
    char lines[kLines][kTextBytes] = {};
    void load(const char* section)
    {
        const int count = load_text(duel_ui_strings_file(), section);
        for (int i = 0; i < kLines; ++i) copy_loaded_text_line(lines[i], kTextBytes, count, i);
    }
    const char* operator[](int i) const { return lines[i]; }
};

// The opponent's short name filled into a line that names it.
void format_with_opponent(char* out, size_t size, const char* line)
{
    char name[64] = "";
    duel_screen_opponent_name_prefix(name);
    checked_sprintf(out, size, line, name);
}

void set_item_text_with_opponent(HWND dialog, int id, const char* line)
{
    char text[kTextBytes];
    format_with_opponent(text, sizeof(text), line);
    SetDlgItemTextA(dialog, id, text);
}

void show_item(HWND dialog, int id, bool shown)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    if (item != nullptr) ValdrenneShowWindow(item, shown ? SW_SHOW : SW_HIDE);
}

bool item_visible(HWND dialog, int id)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    return item != nullptr && IsWindowVisible(item);
}

// The width and height of a text in the control's font.
SIZE text_extent(HWND control, const char* text)
{
    SIZE extent{0, 0};
    if (control == nullptr) return extent;
    HDC dc = valdrenne_GetDC(control);
    if (dc == nullptr) return extent;
    const int saved = SaveDC(dc);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    ValdrenneGetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
    RestoreDC(dc, saved);
    ValdrenneReleaseDC(control, dc);
    return extent;
}

SIZE item_text_extent(HWND dialog, int id)
{
    char text[200] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text_extent(ValdrenneGetDlgItem(dialog, id), text);
}

void resize_around_centre(HWND dialog, int id, int width, int height)
{
    const RECT r = duel_dialog_control_rect(dialog, id);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    ValdrenneSetWindowPos(ValdrenneGetDlgItem(dialog, id), nullptr, cx - width / 2, cy - height / 2, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

void fill_background(HWND dialog, HDC dc, HBITMAP picture)
{
    ApplyCardArtPaletteToDc(dc);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    if (picture != nullptr)
        DrawBitmapToRect(dc, &client, picture);
    else
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
}

INT_PTR transparent_black_static(HDC dc)
{
    ApplyCardArtPaletteToDc(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

// The focused button becomes the default button, and both buttons repaint with their new colours.
void take_button_focus_report(HWND dialog, WPARAM gaining, LPARAM losing)
{
    HWND gained = reinterpret_cast<HWND>(gaining);
    if (gained != nullptr) SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(gained)), 0);
    for (HWND button : {gained, reinterpret_cast<HWND>(losing)})
        if (button != nullptr) InvalidateRect(button, nullptr, FALSE);
}

// ---- the button faces of dialogs 227 and 244 ---------------------------------------------------------------

struct ButtonFaces {
    HBITMAP normal = nullptr;
    HBITMAP pressed = nullptr;
    HBITMAP disabled = nullptr;
    void load()
    {
        release();
        normal = load_duel_art_picture("WINBK_StartDuelButtonNormal.pic");
        pressed = load_duel_art_picture("WINBK_StartDuelButtonDepressed.pic");
        disabled = load_duel_art_picture("WINBK_StartDuelButtonDisabled.pic");
    }
    void release()
    {
        for (HBITMAP* picture : {&normal, &pressed, &disabled}) {
            delete_and_close_object(*picture);
            *picture = nullptr;
        }
    }
};

// ---- dialog 240 ------------------------------------------------------------------------------------------------

struct CoinTossState {
    CoinTossBlock* block = nullptr;
    HBRUSH brush = nullptr;
    HWND movie = nullptr;
};
CoinTossState g_toss;

void stop_movie()
{
    if (g_toss.block != nullptr && g_toss.block->animate && g_toss.movie != nullptr)
        SendMessageA(g_toss.movie, MCI_STOP, 0, 0);
}

void end_coin_toss(HWND dialog)
{
    if (g_toss.movie != nullptr) {
        SendMessageA(g_toss.movie, WM_CLOSE, 0, 0);
        if (IsWindow(g_toss.movie)) ValdrenneDestroyWindow(g_toss.movie);
        g_toss.movie = nullptr;
    }
    ValdrenneEndDialog(dialog, 0);
}

void end_coin_toss_early(HWND dialog)
{
    ValdrenneKillTimer(dialog, kSecondTimer);
    stop_movie();
    end_coin_toss(dialog);
}

void init_coin_toss(HWND dialog, CoinTossBlock* block)
{
    g_toss.block = block;
    g_toss.brush = ValdrenneCreateSolidBrush(PALETTEINDEX(13));
    DialogTexts texts;
    texts.load("DIALOG_COINFLIP");
    SetDlgItemTextA(dialog, COIN_TOSS_RESULT, texts[block->result == 1 ? 1 : 0]);
    show_item(dialog, COIN_TOSS_RESULT, false);

    SetDlgItemTextA(dialog, COIN_TOSS_CAPTION, block->text);
    const SIZE extent = item_text_extent(dialog, COIN_TOSS_CAPTION);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    const int width = extent.cx + extent.cy;
    ValdrenneSetWindowPos(ValdrenneGetDlgItem(dialog, COIN_TOSS_CAPTION), nullptr, (client.right - width) / 2, 20, width,
                          extent.cy + 5, SWP_NOZORDER | SWP_NOACTIVATE);

    // Without the animation the movie window holds the other face's movie, still: its first frame shows the
    // coin lying on the face it leaves, which is the drawn face.
    const bool tails = block->result == 1;
    const char* file = block->animate ? (tails ? "COINTOSS_Tails.AVI" : "COINTOSS_Heads.AVI")
                                      : (tails ? "COINTOSS_Heads.AVI" : "COINTOSS_Tails.AVI");
    char path[VALDRENNE_PATH_BUFFER + 32];
    std::snprintf(path, sizeof(path), "%s\\%s", global_duelart_path, file);
    g_toss.movie = MCIWndCreateA(dialog, nullptr, WS_CHILD | WS_VISIBLE | MCIWNDF_NOTIFYMODE | MCIWNDF_NOPLAYBAR, path);
    if (g_toss.movie != nullptr) {
        SendMessageA(g_toss.movie, MCIWNDM_SETPALETTE, reinterpret_cast<WPARAM>(global_cart_art_hpalette), 0);
        if (block->animate) {
            // The dialog's own frame (what its window adds to its client area) around the movie.
            RECT movie{}, outer{};
            ValdrenneGetWindowRect(g_toss.movie, &movie);
            ValdrenneGetWindowRect(dialog, &outer);
            const int frame_width = (outer.right - outer.left) - client.right;
            const int frame_height = (outer.bottom - outer.top) - client.bottom;
            ValdrenneSetWindowPos(dialog, nullptr, 0, 0, movie.right - movie.left + frame_width,
                                  movie.bottom - movie.top + frame_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // The caption stays centred over the smaller dialog.
            ValdrenneGetClientRect(dialog, &client);
            ValdrenneSetWindowPos(ValdrenneGetDlgItem(dialog, COIN_TOSS_CAPTION), nullptr, (client.right - width) / 2,
                                  20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (ValdrenneSetTimer(dialog, kFirstTimer, block->animate ? kAnimatedStartMs : kStillResultMs, nullptr) == 0)
        PostMessageA(dialog, WM_TIMER, kFirstTimer, 0);
    ValdrenneSetTimer(dialog, kSecondTimer, kCoinTossLongestMs, nullptr);
}

// ---- the palette lent to dialog 240 ----------------------------------------------------------------------------

BOOL restore_coin_flip_palette(HWND child, LPARAM)
{
    HDC dc = valdrenne_GetDC(child);
    if (dc != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        ValdrenneReleaseDC(child, dc);
    }
    return TRUE;
}

// A copy of the card-art palette with every flag cleared, or null when there is none.
HPALETTE copy_card_art_palette()
{
    if (global_cart_art_hpalette == nullptr) return nullptr;
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } copy{};
    copy.version = 0x300;
    copy.count = 256;
    GetPaletteEntries(global_cart_art_hpalette, 0, 256, copy.entries);
    for (PALETTEENTRY& entry : copy.entries) entry.peFlags = 0;
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&copy));
}

// ---- dialog 244 ------------------------------------------------------------------------------------------------

struct PlayOrDrawState {
    PlayOrDrawBlock* block = nullptr;
    HBITMAP background = nullptr;
    ButtonFaces faces;
    bool buttons_shown = false;
};
PlayOrDrawState g_play_or_draw;

void free_play_or_draw_pictures()
{
    delete_and_close_object(g_play_or_draw.background);
    g_play_or_draw.background = nullptr;
    g_play_or_draw.faces.release();
}

// Both buttons as wide as the longer text and two text heights, two and a half text heights high, centred;
// the second below the first by its height and half a text height.
void size_play_or_draw_buttons(HWND dialog)
{
    const SIZE play = item_text_extent(dialog, PLAY_OR_DRAW_PLAY);
    const SIZE draw = item_text_extent(dialog, PLAY_OR_DRAW_DRAW);
    const int text_height = play.cy > draw.cy ? play.cy : draw.cy;
    const int width = (play.cx > draw.cx ? play.cx : draw.cx) + 2 * text_height;
    const int height = 5 * text_height / 2;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    const int left = (client.right - width) / 2;
    const RECT first = duel_dialog_control_rect(dialog, PLAY_OR_DRAW_PLAY);
    ValdrenneSetWindowPos(ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_PLAY), nullptr, left, first.top, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE);
    ValdrenneSetWindowPos(ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_DRAW), nullptr, left,
                          first.top + height + text_height / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each static, from the top down, as high as its text wraps to (never lower than it is).
void fit_lines(HWND dialog, std::initializer_list<int> ids)
{
    for (int id : ids) grow_duel_dialog_control(dialog, id, duel_dialog_static_text_height(ValdrenneGetDlgItem(dialog, id)));
}

void init_play_or_draw(HWND dialog, PlayOrDrawBlock* block)
{
    g_play_or_draw.block = block;
    free_play_or_draw_pictures();
    g_play_or_draw.background = load_duel_art_picture("WINBK_StartDuel2.pic");
    g_play_or_draw.faces.load();
    change_buttonclass_wndproc(dialog);
    DialogTexts texts;
    texts.load("DIALOG_PLAYORDRAW");
    // A demonstration duel has nobody in the human's seat: the human's side plays first, shown like the
    // computer's choice, and the dialog closes by itself.
    const bool person = block->winner != 0 || (duel_person_chooses(g_active_player) != 0 &&
                                               ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_PLAY) != nullptr);
    if (block->winner == 1 || !person) {
        if (block->winner == 1) {
            block->answer = internal_rand(2);
            if (block->tossed) {
                set_item_text_with_opponent(dialog, PLAY_OR_DRAW_HEADLINE, texts[0]);
                SetDlgItemTextA(dialog, PLAY_OR_DRAW_TEXT, texts[block->answer == 1 ? 1 : 2]);
            } else {
                show_item(dialog, PLAY_OR_DRAW_HEADLINE, false);
                set_item_text_with_opponent(dialog, PLAY_OR_DRAW_TEXT, texts[block->answer == 1 ? 7 : 8]);
            }
        } else {
            block->answer = 1;
            SetDlgItemTextA(dialog, PLAY_OR_DRAW_HEADLINE, texts[3]);
            show_item(dialog, PLAY_OR_DRAW_HEADLINE, block->tossed != 0);
            SetDlgItemTextA(dialog, PLAY_OR_DRAW_TEXT, texts[5]);
        }
        show_item(dialog, PLAY_OR_DRAW_TEXT, false);
        show_item(dialog, PLAY_OR_DRAW_PLAY, false);
        show_item(dialog, PLAY_OR_DRAW_DRAW, false);
        g_play_or_draw.buttons_shown = false;
        ValdrenneSetTimer(dialog, kFirstTimer, kComputerAnswerShownMs, nullptr);
    } else {
        block->answer = 1;
        SetDlgItemTextA(dialog, PLAY_OR_DRAW_HEADLINE, texts[3]);
        show_item(dialog, PLAY_OR_DRAW_HEADLINE, block->tossed != 0);
        SetDlgItemTextA(dialog, PLAY_OR_DRAW_TEXT, texts[4]);
        SetDlgItemTextA(dialog, PLAY_OR_DRAW_PLAY, texts[5]);
        SetDlgItemTextA(dialog, PLAY_OR_DRAW_DRAW, texts[6]);
        g_play_or_draw.buttons_shown = true;
        ValdrenneSetFocus(ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_PLAY));
        SendMessageA(dialog, DM_SETDEFID, PLAY_OR_DRAW_PLAY, 0);
    }
    size_play_or_draw_buttons(dialog);
    // A line that names the opponent may wrap to more lines than its place holds: the place grows, and what
    // lies below it moves down.
    fit_lines(dialog, {PLAY_OR_DRAW_HEADLINE, PLAY_OR_DRAW_TEXT});
}

void end_play_or_draw(HWND dialog)
{
    ValdrenneKillTimer(dialog, kFirstTimer);
    ValdrenneKillTimer(dialog, kSecondTimer);
    ValdrenneEndDialog(dialog, 1);
}

// ---- dialog 227 ------------------------------------------------------------------------------------------------

struct OpeningHandState {
    OpeningHandBlock* block = nullptr;
    HBITMAP background = nullptr;
    ButtonFaces faces;
};
OpeningHandState g_opening;

int stake_count(const OpeningHandBlock* block, int side)
{
    int n = 0;
    while (block != nullptr && n < OPENING_HAND_STAKES && block->stakes[side][n] != -1) ++n;
    return n;
}

int stake_slot(int side)
{
    return side == 0 ? OPENING_HAND_HUMAN_ANTE : OPENING_HAND_COMPUTER_ANTE;
}

void free_opening_pictures()
{
    delete_and_close_object(g_opening.background);
    g_opening.background = nullptr;
    g_opening.faces.release();
}

void end_opening(HWND dialog)
{
    ValdrenneKillTimer(dialog, kFirstTimer);
    free_opening_pictures();
    ValdrenneEndDialog(dialog, g_opening.block != nullptr ? g_opening.block->result : 0);
}

const char* computer_hand_line(const DialogTexts& texts, int condition)
{
    switch (condition) {
    case 0: return texts[7];
    case 1: return texts[4];
    case 2: return texts[5];
    default: return texts[6];
    }
}

void size_opening_button(HWND dialog, int id)
{
    const SIZE extent = item_text_extent(dialog, id);
    resize_around_centre(dialog, id, extent.cx + 2 * extent.cy, 5 * extent.cy / 2);
}

// A one-line label that names the opponent takes the width its text needs (and a text height more, for the
// dialog font's own measure), up to `right` (dialog client x), and the height of a line with its descenders,
// so that no stroke of it is cut.
void fit_label(HWND dialog, int id, int right)
{
    HWND label = ValdrenneGetDlgItem(dialog, id);
    if (label == nullptr) return;
    const SIZE extent = item_text_extent(dialog, id);
    const RECT placed = duel_dialog_control_rect(dialog, id);
    const int most = right - placed.left;
    const int width = std::min(extent.cx + extent.cy, std::max(most, static_cast<int>(placed.right - placed.left)));
    const int height = std::max(extent.cy + extent.cy / 4, static_cast<int>(placed.bottom - placed.top));
    ValdrenneSetWindowPos(label, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The player keeps or gives back the hand while looking at it: the dialog moves left until no hand window is
// under it, its right edge 5 pixels short of the leftmost hand it met, but never further left than x = 5. The
// left edge of the screen is the place of last resort, not the first: there the dialog would lie over the
// library piles' counts.
void place_clear_of_hands(HWND dialog)
{
    RECT placed{};
    ValdrenneGetWindowRect(dialog, &placed);
    const int width = placed.right - placed.left;
    int left = placed.left;
    for (HWND hand : g_duel_windows.hand) {
        RECT r{};
        if (hand == nullptr || !IsWindowVisible(hand) || !ValdrenneGetWindowRect(hand, &r)) continue;
        const bool meets = left < r.right && r.left < left + width && placed.top < r.bottom && r.top < placed.bottom;
        if (meets) left = std::min(left, static_cast<int>(r.left) - 5 - width);
    }
    left = std::max(left, 5);
    if (left != placed.left)
        ValdrenneSetWindowPos(dialog, nullptr, left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Several cards at stake fan down below their side's place: the dialog grows to hold the longest fan with the margin
// it keeps at its left, and moves up as far as it must to stay on the screen.
void make_room_for_stakes(HWND dialog, const OpeningHandBlock* block)
{
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    int bottom = 0, margin = 0;
    for (int side = 0; side < 2; ++side) {
        const int n = stake_count(block, side);
        if (n == 0) continue;
        const RECT slot = duel_dialog_control_rect(dialog, stake_slot(side));
        bottom = std::max(bottom, static_cast<int>(opening_stake_rect(slot, n, n - 1).bottom));
        margin = std::max(margin, static_cast<int>(slot.bottom < client.bottom ? client.bottom - slot.bottom : 0));
    }
    const int grow = bottom + margin - client.bottom;
    if (grow <= 0) return;
    RECT outer{};
    ValdrenneGetWindowRect(dialog, &outer);
    const int height = outer.bottom - outer.top + grow;
    const int top = std::max(0, std::min(static_cast<int>(outer.top), ValdrenneGetSystemMetrics(SM_CYSCREEN) - height));
    ValdrenneSetWindowPos(dialog, nullptr, outer.left, top, outer.right - outer.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void init_opening(HWND dialog, OpeningHandBlock* block)
{
    g_opening.block = block;
    if (g_duel_windows.hand[0] != nullptr) BringWindowToTop(g_duel_windows.hand[0]);
    show_item(dialog, OPENING_HAND_COMPUTER_ANTE, false);
    show_item(dialog, OPENING_HAND_HUMAN_ANTE, false);
    free_opening_pictures();
    g_opening.background = load_duel_art_picture("WINBK_StartDuel.pic");
    g_opening.faces.load();
    change_buttonclass_wndproc(dialog);

    DialogTexts texts;
    texts.load("DIALOG_MULLIGAN");
    if (block->starting_player == 1)
        set_item_text_with_opponent(dialog, OPENING_HAND_STARTER, texts[0]);
    else
        SetDlgItemTextA(dialog, OPENING_HAND_STARTER, texts[1]);
    // One card at stake is "this card", several "these cards": the label names what the slot below it shows.
    set_item_text_with_opponent(dialog, OPENING_HAND_COMPUTER_ANTE_LABEL, texts[stake_count(block, 1) > 1 ? 12 : 2]);
    SetDlgItemTextA(dialog, OPENING_HAND_HUMAN_ANTE_LABEL, texts[stake_count(block, 0) > 1 ? 13 : 3]);
    set_item_text_with_opponent(dialog, OPENING_HAND_COMPUTER, computer_hand_line(texts, block->computer_condition));

    HWND mulligan = ValdrenneGetDlgItem(dialog, OPENING_HAND_MULLIGAN);
    const bool offered = block->computer_condition != 0 || block->human_condition != 0;
    if (offered) {
        SetDlgItemTextA(dialog, OPENING_HAND_MULLIGAN, texts[10]);
        show_item(dialog, OPENING_HAND_MULLIGAN, true);
        if (block->computer_condition == 0) show_item(dialog, OPENING_HAND_COMPUTER, false);
        ValdrenneSetFocus(mulligan);
        SendMessageA(dialog, DM_SETDEFID, OPENING_HAND_MULLIGAN, 0);
    } else {
        show_item(dialog, OPENING_HAND_MULLIGAN, false);
        ValdrenneSetFocus(ValdrenneGetDlgItem(dialog, IDOK));
        SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    }
    set_item_text_with_opponent(dialog, OPENING_HAND_AFTER, texts[block->computer_redraws_too ? 8 : 9]);
    show_item(dialog, OPENING_HAND_AFTER, false);
    SetDlgItemTextA(dialog, IDOK, texts[11]);
    size_opening_button(dialog, OPENING_HAND_MULLIGAN);
    size_opening_button(dialog, IDOK);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    const SIZE line = item_text_extent(dialog, OPENING_HAND_STARTER);
    fit_label(dialog, OPENING_HAND_STARTER, duel_dialog_control_rect(dialog, OPENING_HAND_COMPUTER).left - line.cy / 2);
    fit_label(dialog, OPENING_HAND_COMPUTER_ANTE_LABEL, client.right - line.cy);
    fit_label(dialog, OPENING_HAND_HUMAN_ANTE_LABEL,
              duel_dialog_control_rect(dialog, OPENING_HAND_COMPUTER_ANTE).left - line.cy / 2);
    // A name too long for the widest a label may be wraps: the label grows to its lines, and the ante cards (or
    // the buttons, in the right column) move down under it.
    fit_lines(dialog, {OPENING_HAND_STARTER, OPENING_HAND_COMPUTER, OPENING_HAND_COMPUTER_ANTE_LABEL,
                       OPENING_HAND_HUMAN_ANTE_LABEL, OPENING_HAND_AFTER});

    if (stake_count(block, 1) == 0) show_item(dialog, OPENING_HAND_COMPUTER_ANTE_LABEL, false);
    if (stake_count(block, 0) == 0) show_item(dialog, OPENING_HAND_HUMAN_ANTE_LABEL, false);
    // Without its OK button (a dialog that could not be built) nobody could close it: it closes by itself.
    if (ValdrenneGetDlgItem(dialog, IDOK) == nullptr) ValdrenneSetTimer(dialog, kFirstTimer, kMulliganCloseMs, nullptr);
    make_room_for_stakes(dialog, block);
    place_clear_of_hands(dialog);
}

void paint_opening(HWND dialog)
{
    for (int id : {OPENING_HAND_STARTER, OPENING_HAND_HUMAN_ANTE_LABEL, OPENING_HAND_COMPUTER_ANTE_LABEL})
        if (HWND item = ValdrenneGetDlgItem(dialog, id)) UpdateWindow(item);
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(dialog, &ps);
    if (dc != nullptr && g_opening.block != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        // The first card at the back, each later one over the one before, whose title stays in sight above it.
        for (int side = 0; side < 2; ++side) {
            const int n = stake_count(g_opening.block, side);
            const RECT slot = duel_dialog_control_rect(dialog, stake_slot(side));
            for (int k = 0; k < n; ++k) {
                const int card_id = g_opening.block->stakes[side][k];
                if (card_id < 0 || card_id >= global_available_slots) continue;
                const RECT r = opening_stake_rect(slot, n, k);
                DrawFullCard(dc, &r, &global_raw_cards_storage[card_id], 0, kOpeningArtFlags, 0, g_ui_artist_line);
            }
        }
    }
    ValdrenneEndPaint(dialog, &ps);
}

void preview_ante_card(HWND dialog, LPARAM lparam)
{
    if (g_opening.block == nullptr || g_duel_windows.full_card == nullptr) return;
    const int card = opening_stake_at(dialog, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    if (card != -1) SendMessageA(g_duel_windows.full_card, WM_USER + 1, static_cast<WPARAM>(card), 0);
}

void take_mulligan(HWND dialog)
{
    OpeningHandBlock* block = g_opening.block;
    if (block == nullptr) return;
    block->result = 1;
    ValdrenneEnableWindow(ValdrenneGetDlgItem(dialog, OPENING_HAND_MULLIGAN), FALSE);
    show_item(dialog, IDOK, false);
    if (block->computer_condition == 0) {
        ValdrenneSleep(kMulliganTextDelayMs);
        show_item(dialog, OPENING_HAND_AFTER, true);
        if (block->computer_redraws_too) reset_duel_zone_window(g_duel_windows.hand[1]);
    }
    ValdrenneSetTimer(dialog, kFirstTimer, kMulliganCloseMs, nullptr);
}

bool is_palette_message(UINT message)
{
    return message == WM_QUERYNEWPALETTE || message == WM_PALETTEISCHANGING || message == WM_PALETTECHANGED;
}

}  // namespace

RECT opening_stake_rect(const RECT& slot, int n, int k)
{
    // Every card keeps the slot's size, at which its title just reads (smaller, the card leaves its title out): the
    // cards step down by two fifteenths of a card, the title band and its frame, each over the one before.
    if (n <= 1 || k <= 0) return slot;
    const int step = (slot.bottom - slot.top) * 2 / 15;
    RECT r = slot;
    OffsetRect(&r, 0, step * k);
    return r;
}

int opening_stake_at(HWND dialog, POINT at)
{
    if (g_opening.block == nullptr) return -1;
    for (int side = 0; side < 2; ++side) {
        const int n = stake_count(g_opening.block, side);
        const RECT slot = duel_dialog_control_rect(dialog, stake_slot(side));
        // The card in front is the last one drawn.
        for (int k = n - 1; k >= 0; --k) {
            const RECT r = opening_stake_rect(slot, n, k);
            if (ValdrennePtInRect(&r, at)) return g_opening.block->stakes[side][k];
        }
    }
    return -1;
}

// ---- the calls -------------------------------------------------------------------------------------------------

void show_coin_flip_dialog(int, const char* text, int result)
{
    if (g_duel_windows.main != nullptr) ValdrenneKillTimer(g_duel_windows.main, DUEL_STILL_THINKING_TIMER);
    CoinTossBlock block{};
    std::snprintf(block.text, sizeof(block.text), "%s", text != nullptr ? text : "");
    block.result = result != 0 ? 1 : 0;
    block.animate = g_duel_interface_options.show_coin_flips != 0 ? 1 : 0;

    // The dialog draws through a palette of its own for its length: nothing it realises can disturb the one
    // every duel window's pictures are indexed into.
    HPALETTE saved = global_cart_art_hpalette;
    HPALETTE lent = copy_card_art_palette();
    if (lent != nullptr) global_cart_art_hpalette = lent;
    DialogBoxParamA(nullptr, COIN_TOSS_DIALOG, g_duel_windows.main, dlgproc_duel_coin_flip_animation,
                    reinterpret_cast<LPARAM>(&block));
    for (HWND territory : g_duel_windows.territory)
        if (territory != nullptr) InvalidateRect(territory, nullptr, FALSE);
    global_cart_art_hpalette = saved;
    if (g_shared_offscreen_dc != nullptr) ApplyCardArtPaletteToDc(g_shared_offscreen_dc);
    if (g_duel_windows.main != nullptr) {
        restore_coin_flip_palette(g_duel_windows.main, 0);
        EnumChildWindows(g_duel_windows.main, restore_coin_flip_palette, 0);
    }
    if (lent != nullptr) ValdrenneDeleteObject(lent);
}

int run_duel_coin_flip_dialogs(int* out_starting_player, int* out_mulligan, int starting_player, int toss,
                               int computer_ante_card, int human_ante_card, int human_condition,
                               int computer_condition, int computer_redraws_too, int* out_other_mulligan)
{
    if (out_starting_player == nullptr || out_mulligan == nullptr) return 0;
    DialogTexts texts;
    texts.load("DIALOG_STARTCOINFLIP");
    PlayOrDrawBlock choice{};
    if (toss) {
        // The coin shows 0 for the computer.
        choice.winner = coin_flip(starting_player, texts[0], 0) == 0 ? 1 : 0;
        choice.tossed = 1;
    } else {
        choice.winner = starting_player;
        choice.tossed = 0;
    }
    choice.answer = 1;
    if (g_starting_player_was_random) {
        DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, g_duel_windows.main, dlgproc_duel_coin_flip,
                        reinterpret_cast<LPARAM>(&choice));
        set_player_directive_value(1, 0);
    }
    duel_opening_shuffle_libraries();
    const int starter = duel_opening_starting_player(choice.winner, choice.answer);

    OpeningHandBlock opening{};
    opening.starting_player = starter;
    // The page names what a loss takes: every card of the ante, the one keeper of the stakes, of which the two
    // cards passed are only the first.
    (void)computer_ante_card;
    (void)human_ante_card;
    for (int side = 0; side < 2; ++side) {
        int stakes[DUEL_ANTE_ENTRIES];
        const int n = duel_stakes(side, stakes);
        int shown = 0;
        for (int k = 0; k < n && shown < OPENING_HAND_STAKES; ++k) {
            const int card_id = CardIDFromType(stakes[k]);
            if (card_id >= 0) opening.stakes[side][shown++] = card_id;
        }
        for (int k = shown; k < OPENING_HAND_STAKES; ++k) opening.stakes[side][k] = -1;
    }
    opening.human_condition = human_condition;
    opening.computer_condition = computer_condition;
    opening.computer_redraws_too = computer_redraws_too;
    HWND computer_hand = g_duel_windows.hand[1];
    if (computer_condition != 0) {
        // The computer's hand is shown face up while the human decides.
        g_duel_surface_reset_state = 1;
        if (computer_hand != nullptr) resize_duel_hand_window(computer_hand);
    }
    const INT_PTR result = DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, g_duel_windows.main, dlgproc_duel_redraw_ante,
                                           reinterpret_cast<LPARAM>(&opening));
    *out_starting_player = starter;
    *out_mulligan = result == 1 ? 1 : 0;
    if (out_other_mulligan != nullptr) *out_other_mulligan = opening.other_mulligan;
    g_duel_surface_reset_state = 0;
    if (computer_hand != nullptr) resize_duel_hand_window(computer_hand);
    // Emptied now, before the engine deals the new hand and the screen routes it: a reset that waited in the queue
    // would come after those cards and leave the hand empty until the board next changed.
    if (*out_mulligan) reset_duel_zone_window(g_duel_windows.hand[0]);
    if (g_duel_windows.main != nullptr) UpdateWindow(g_duel_windows.main);
    return 1;
}

void draw_duel_dialog_bitmap_button(const DRAWITEMSTRUCT* item, HBITMAP normal, HBITMAP pressed, HBITMAP disabled,
                                    COLORREF text_colour, int focus_flag)
{
    if (item == nullptr || item->hDC == nullptr) return;
    HDC dc = item->hDC;
    ApplyCardArtPaletteToDc(dc);
    RECT r = item->rcItem;
    OffsetRect(&r, -r.left, -r.top);
    if (item->itemState & ODS_SELECTED) {
        if (pressed != nullptr) DrawBitmapToRect(dc, &r, pressed);
        OffsetRect(&r, 2, 2);
    } else if (item->itemState & (ODS_GRAYED | ODS_DISABLED)) {
        if (disabled != nullptr) DrawBitmapToRect(dc, &r, disabled);
    } else if (normal != nullptr) {
        DrawBitmapToRect(dc, &r, normal);
    }
    char text[200] = "";
    GetWindowTextA(item->hwndItem, text, sizeof(text));
    const int saved = SaveDC(dc);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0));
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text_colour);
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focus_flag && (item->itemState & ODS_FOCUS)) {
        SIZE extent{};
        ValdrenneGetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        RECT focus{cx - extent.cx / 2 - 3, cy - extent.cy / 2 - 3, cx + (extent.cx + 1) / 2 + 3,
                   cy + (extent.cy + 1) / 2 + 3};
        DrawFocusRect(dc, &focus);
    }
    RestoreDC(dc, saved);
}

INT_PTR dlgproc_duel_coin_flip_animation(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_coin_toss(dialog, reinterpret_cast<CoinTossBlock*>(lparam));
        return 1;
    case WM_TIMER:
        if (wparam == kFirstTimer) {
            ValdrenneKillTimer(dialog, kFirstTimer);
            if (g_toss.block != nullptr && g_toss.block->animate) {
                if (g_toss.movie != nullptr) SendMessageA(g_toss.movie, MCI_PLAY, 0, 0);
                play_sound_effect(kCoinTossSound);
            } else {
                show_item(dialog, COIN_TOSS_RESULT, true);
            }
        } else if (wparam == kSecondTimer) {
            ValdrenneKillTimer(dialog, kSecondTimer);
            stop_movie();
            end_coin_toss(dialog);
        }
        return 1;
    case WM_CLOSE:
    case WM_CHAR:
        end_coin_toss_early(dialog);
        return 1;
    case WM_KEYDOWN:
        // Only the key-down that the keyboard reports for Enter ends the toss; the layer's key messages carry
        // no such lParam, so a key-down is ignored and the character that follows ends it.
        if (lparam == kKeyDownThatEndsTheToss) end_coin_toss_early(dialog);
        return 1;
    case WM_PARENTNOTIFY:
        if (LOWORD(wparam) == WM_LBUTTONDOWN || LOWORD(wparam) == WM_RBUTTONDOWN) end_coin_toss_early(dialog);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The toss goes away by itself; a click on its face ends it as a click on the movie does.
        end_coin_toss_early(dialog);
        return 1;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        ValdrenneFillRect(dc, &client, g_toss.brush != nullptr ? g_toss.brush : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTEINDEX(191));
        return reinterpret_cast<INT_PTR>(g_toss.brush);
    }
    case WM_DESTROY:
        if (g_toss.brush != nullptr) ValdrenneDeleteObject(g_toss.brush);
        g_toss = CoinTossState{};
        return 0;
    default:
        if (is_palette_message(message)) return handle_button_palette_message(dialog, message, wparam, lparam);
        return 0;
    }
}

INT_PTR dlgproc_duel_coin_flip(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_play_or_draw(dialog, reinterpret_cast<PlayOrDrawBlock*>(lparam));
        return 0;
    case WM_TIMER:
        if (wparam == kFirstTimer) {
            ValdrenneKillTimer(dialog, kFirstTimer);
            show_item(dialog, PLAY_OR_DRAW_TEXT, true);
            ValdrenneSetTimer(dialog, kSecondTimer, kComputerAnswerKeptMs, nullptr);
        } else if (wparam == kSecondTimer) {
            end_play_or_draw(dialog);
        }
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (!g_play_or_draw.buttons_shown || g_play_or_draw.block == nullptr) return 0;
        if (id == PLAY_OR_DRAW_PLAY || id == PLAY_OR_DRAW_DRAW) {
            g_play_or_draw.block->answer = id == PLAY_OR_DRAW_PLAY ? 1 : 0;
            end_play_or_draw(dialog);
            return 1;
        }
        return 0;
    }
    case WM_CLOSE:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!g_play_or_draw.buttons_shown) end_play_or_draw(dialog);
        return 1;
    case WM_ERASEBKGND:
        fill_background(dialog, reinterpret_cast<HDC>(wparam), g_play_or_draw.background);
        return 1;
    case WM_CTLCOLORSTATIC:
        return transparent_black_static(reinterpret_cast<HDC>(wparam));
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item == nullptr) return 1;
        const bool focused = (item->itemState & ODS_FOCUS) != 0;
        const ButtonFaces& faces = g_play_or_draw.faces;
        draw_duel_dialog_bitmap_button(item, faces.normal, faces.pressed, faces.normal,
                                       PALETTEINDEX(focused ? kFocusedButtonTextColour : kButtonTextColour), 0);
        return 1;
    }
    case WM_BUTTON_FOCUS_CHANGED:
        take_button_focus_report(dialog, wparam, lparam);
        return 1;
    case WM_DESTROY:
        free_play_or_draw_pictures();
        g_play_or_draw.block = nullptr;
        return 0;
    default:
        if (is_palette_message(message)) return handle_button_palette_message(dialog, message, wparam, lparam);
        return 0;
    }
}

INT_PTR dlgproc_duel_redraw_ante(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_opening(dialog, reinterpret_cast<OpeningHandBlock*>(lparam));
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == OPENING_HAND_MULLIGAN) {
            if (g_opening.block != nullptr && g_opening.block->result == 0) take_mulligan(dialog);
            return 1;
        }
        if (id == IDOK || id == IDCANCEL) {
            end_opening(dialog);
            return 1;
        }
        return 0;
    }
    case WM_TIMER:
        if (wparam == kFirstTimer) end_opening(dialog);
        return 1;
    case WM_PAINT:
        paint_opening(dialog);
        return 1;
    case WM_MOUSEMOVE:
        if (g_duel_interface_options.layout != 2) preview_ante_card(dialog, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_interface_options.layout == 2) preview_ante_card(dialog, lparam);
        return 0;
    case WM_LBUTTONDOWN: {
        RECT before{}, after{};
        ValdrenneGetWindowRect(dialog, &before);
        SendMessageA(dialog, WM_SYSCOMMAND, 0xF012, 0);
        ValdrenneGetWindowRect(dialog, &after);
        // Once no button is left to press (after a mulligan, or a dialog built without one) the dialog goes
        // away by itself; a click that did not drag it ends it at once.
        HWND ok = ValdrenneGetDlgItem(dialog, IDOK);
        const bool closes_by_itself = ok == nullptr || !IsWindowVisible(ok);
        if (closes_by_itself && std::abs(after.left - before.left) + std::abs(after.top - before.top) <= 2)
            end_opening(dialog);
        return 1;
    }
    case WM_ERASEBKGND:
        fill_background(dialog, reinterpret_cast<HDC>(wparam), g_opening.background);
        return 1;
    case WM_CTLCOLORSTATIC:
        return transparent_black_static(reinterpret_cast<HDC>(wparam));
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item == nullptr) return 1;
        const ButtonFaces& faces = g_opening.faces;
        const bool offered = item_visible(dialog, OPENING_HAND_MULLIGAN);
        const bool focused = (item->itemState & ODS_FOCUS) != 0;
        const int colour = offered && focused ? kFocusedButtonTextColour : kButtonTextColour;
        draw_duel_dialog_bitmap_button(item, faces.normal, faces.pressed, faces.disabled, PALETTEINDEX(colour),
                                       offered ? 0 : 1);
        return 1;
    }
    case WM_BUTTON_FOCUS_CHANGED:
        take_button_focus_report(dialog, wparam, lparam);
        return 1;
    case WM_DESTROY:
        free_opening_pictures();
        g_opening.block = nullptr;
        return 0;
    default:
        if (is_palette_message(message)) return handle_button_palette_message(dialog, message, wparam, lparam);
        return 0;
    }
}
