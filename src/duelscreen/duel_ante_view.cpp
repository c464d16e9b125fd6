#include "duelscreen/duel_ante_view.h"

#include <algorithm>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_graveyard_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kHumanFirstCard = 1200, kOpponentLabel = 1201, kHumanLabel = 1202, kOpponentFirstCard = 1203;
// Load the big picture at the size asked, the small one standing in meanwhile. The cards are drawn as large as
// shows each its name, cost and figures; their small print is the full card view's, which shows the card under the
// pointer whole.
constexpr int kArtFlags = 18 | kFullCardLegibleTextsOnly | kFullCardWithoutText;
// Between two cards of a row, and between the dialog and the full card view beside it.
constexpr int kGap = 6;

// The view's pictures live while it is open.
HBITMAP g_ante_background = nullptr;
HBITMAP g_ante_label = nullptr;
COLORREF g_ante_label_colour = RGB(0, 0, 0);

void ante_counts(int* human, int* opponent)
{
    duel_render_lock();
    *human = g_duel_displayed.ante_count[0];
    *opponent = g_duel_displayed.ante_count[1];
    duel_render_unlock();
}

int ante_card_id(int player, int k)
{
    duel_render_lock();
    const int internal = k >= 0 && k < DUEL_ANTE_ENTRIES ? g_duel_displayed.ante[player][k] : -1;
    duel_render_unlock();
    return internal == -1 ? -1 : CardIDFromType(internal);
}

void free_pictures()
{
    delete_and_close_object(g_ante_background);
    delete_and_close_object(g_ante_label);
    g_ante_background = g_ante_label = nullptr;
}

// The room between a plate's edges and its text: a third of a one-line plate's height, which keeps the letters clear of
// the studs the plate carries near its ends (with a quarter, the first letter would stand on the left stud).
int plate_margin(int one_line_height)
{
    return one_line_height / 3;
}

HFONT label_font(HWND dialog)
{
    HWND label = ValdrenneGetDlgItem(dialog, kOpponentLabel);
    return label != nullptr ? reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)) : nullptr;
}

// Each row's first card as large as a player reads a full card at, the rows and the label between them moving down
// as the opponent's row grows; the dialog as wide as holds two cards of a row side by side.
void size_cards(HWND dialog)
{
    for (int id : {kOpponentFirstCard, kHumanFirstCard}) {
        const RECT r = duel_dialog_control_rect(dialog, id);
        ValdrenneSetWindowPos(ValdrenneGetDlgItem(dialog, id), nullptr, 0, 0, kReadableFullCardWidth, r.bottom - r.top,
                              SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        grow_duel_dialog_control(dialog, id, kReadableFullCardHeight);
    }
    const RECT first = duel_dialog_control_rect(dialog, kOpponentFirstCard);
    RECT client{}, outer{};
    ValdrenneGetClientRect(dialog, &client);
    ValdrenneGetWindowRect(dialog, &outer);
    const int wanted = static_cast<int>(first.left) * 2 + 2 * kReadableFullCardWidth + kGap;
    if (client.right < wanted)
        ValdrenneSetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + wanted - client.right,
                              outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dialog stands beside the full card view, which shows the card under the pointer, rather than over its right
// edge: right of it where the screen has the room, and on the screen.
void place_beside_full_card_view(HWND dialog)
{
    RECT placed{}, view{};
    ValdrenneGetWindowRect(dialog, &placed);
    const int w = placed.right - placed.left, h = placed.bottom - placed.top;
    const int screen_w = ValdrenneGetSystemMetrics(SM_CXSCREEN), screen_h = ValdrenneGetSystemMetrics(SM_CYSCREEN);
    int x = screen_w / 5;
    if (g_duel_windows.full_card != nullptr && ValdrenneGetWindowRect(g_duel_windows.full_card, &view))
        x = std::max(x, static_cast<int>(view.right) + kGap);
    x = std::max(0, std::min(x, screen_w - w));
    const int y = std::max(0, std::min(static_cast<int>(placed.top), screen_h - h));
    ValdrenneSetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void init_dialog(HWND dialog)
{
    for (int id : {kHumanFirstCard, kOpponentLabel, kHumanLabel, kOpponentFirstCard}) {
        HWND control = ValdrenneGetDlgItem(dialog, id);
        if (control != nullptr) ValdrenneShowWindow(control, SW_HIDE);
    }
    free_pictures();
    g_ante_background = load_duel_art_picture("WINBK_Ante.pic");
    g_ante_label = load_duel_art_picture("WINBK_AnteLabel.pic");
    g_ante_label_colour = RGB(0, 0, 0);
    char name[64] = "";
    duel_screen_opponent_name_prefix(name);
    char text[200];
    checked_sprintf(text, sizeof(text), view_antes_label(0), name);
    SetDlgItemTextA(dialog, kOpponentLabel, text);
    SetDlgItemTextA(dialog, kHumanLabel, view_antes_label(1));

    // Both plates take the width of the opponent's label: its text and a margin of one text height, as far as
    // the dialog reaches with the plate's own margin at its right too. A name too long for that wraps, and the
    // opponent's plate grows to hold its lines, the cards below moving down.
    HWND opponent_label = ValdrenneGetDlgItem(dialog, kOpponentLabel);
    HDC dc = valdrenne_GetDC(opponent_label);
    if (dc != nullptr) {
        const int saved = SaveDC(dc);
        HFONT font = label_font(dialog);
        if (font != nullptr) ValdrenneSelectObject(dc, font);
        SIZE extent{};
        ValdrenneGetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
        RestoreDC(dc, saved);
        ValdrenneReleaseDC(opponent_label, dc);
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        const RECT placed = duel_dialog_control_rect(dialog, kOpponentLabel);
        const int widest = static_cast<int>(client.right - 2 * placed.left);
        const int width = std::min(static_cast<int>(extent.cx + extent.cy), widest);
        const int height = extent.cy * 3 / 2;
        for (int id : {kOpponentLabel, kHumanLabel})
            ValdrenneSetWindowPos(ValdrenneGetDlgItem(dialog, id), nullptr, 0, 0, width, height,
                                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const int lines = duel_dialog_wrapped_text_height(opponent_label, text, width - 2 * plate_margin(height));
        // Wrapped lines keep half a line clear of the plate's edges above and below: with a quarter, as one line
        // has, the last line's letters met the plate's lower rim.
        const int room = lines > extent.cy ? extent.cy : height - extent.cy;
        grow_duel_dialog_control(dialog, kOpponentLabel, lines + room);
    }
    size_cards(dialog);
    place_beside_full_card_view(dialog);
    ValdrenneSetFocus(dialog);
}

void erase(HWND dialog, HDC dc)
{
    ApplyCardArtPaletteToDc(dc);
    const int saved = SaveDC(dc);
    HFONT font = label_font(dialog);
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    SetTextColor(dc, g_ante_label_colour);
    SetBkMode(dc, TRANSPARENT);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    if (g_ante_background != nullptr)
        DrawBitmapToRect(dc, &client, g_ante_background);
    else
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    // The human's plate keeps the height of one line: its margin is the one every plate has.
    const RECT human = duel_dialog_control_rect(dialog, kHumanLabel);
    const int margin = plate_margin(human.bottom - human.top);
    for (int id : {kOpponentLabel, kHumanLabel}) {
        const RECT plate = duel_dialog_control_rect(dialog, id);
        if (g_ante_label != nullptr) DrawBitmapToRect(dc, &plate, g_ante_label);
        char text[200] = "";
        GetDlgItemTextA(dialog, id, text, sizeof(text));
        // The lines stand in the middle of the plate.
        RECT lines{plate.left + margin, 0, plate.right - margin, 0};
        DrawTextA(dc, text, -1, &lines, DT_CALCRECT | DT_WORDBREAK);
        const int height = lines.bottom - lines.top;
        RECT area{plate.left + margin, plate.top + (plate.bottom - plate.top - height) / 2, plate.right - margin, 0};
        area.bottom = area.top + height;
        const TextRecordBox on_plate(dc, plate);
        DrawTextA(dc, text, -1, &area, DT_LEFT | DT_WORDBREAK);
    }
    RestoreDC(dc, saved);
}

void paint(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(dialog, &ps);
    if (dc == nullptr) return;
    ApplyCardArtPaletteToDc(dc);
    for (int opponent : {1, 0}) {
        for (int k = 0; k < DUEL_ANTE_ENTRIES; ++k) {
            RECT r{};
            get_view_antes_card_rect(&r, dialog, opponent, k);
            if (r.right <= r.left) break;
            const int card = ante_card_id(opponent, k);
            if (card >= 0 && card < global_available_slots)
                DrawFullCard(dc, &r, &global_raw_cards_storage[card], 0, kArtFlags, 0, g_ui_artist_line);
        }
    }
    ValdrenneEndPaint(dialog, &ps);
}

void show_card_under(HWND dialog, LPARAM lparam)
{
    const int card = view_antes_card_at(dialog, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    if (card != -1 && g_duel_windows.full_card != nullptr)
        SendMessageA(g_duel_windows.full_card, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(card), 0);
}

}  // namespace

void get_view_antes_card_rect(RECT* out, HWND dialog, int opponent, int k)
{
    if (out == nullptr) return;
    *out = RECT{0, 0, 0, 0};
    int human = 0, other = 0;
    ante_counts(&human, &other);
    const RECT first = duel_dialog_control_rect(dialog, kOpponentFirstCard);
    const int w = first.right - first.left;
    const int n = opponent ? other : human;
    if (n <= 0 || k < 0 || k >= n) return;
    const RECT row = opponent ? first : duel_dialog_control_rect(dialog, kHumanFirstCard);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    // Side by side while the row has the room, then closer and closer, each card over the right of the one before.
    const int room = client.right - first.left;
    int step = w + kGap;
    while (w + (n - 1) * step > room && step > w / 10) --step;
    *out = row;
    OffsetRect(out, k * step, 0);
}

int view_antes_card_at(HWND dialog, POINT point)
{
    for (int opponent : {0, 1}) {
        for (int k = DUEL_ANTE_ENTRIES - 1; k >= 0; --k) {
            RECT r{};
            get_view_antes_card_rect(&r, dialog, opponent, k);
            if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
                return ante_card_id(opponent, k);
        }
    }
    return -1;
}

INT_PTR dlgproc_ViewAntes(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_dialog(dialog);
        return 0;
    case WM_ERASEBKGND:
        erase(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_PAINT:
        paint(dialog);
        return 1;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, g_ante_label_colour);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_MOUSEMOVE:
        if (g_duel_interface_options.layout != 2) show_card_under(dialog, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_interface_options.layout == 2) show_card_under(dialog, lparam);
        return 0;
    case WM_KEYDOWN:
    case WM_COMMAND:
    case WM_LBUTTONDOWN:
        free_pictures();
        ValdrenneEndDialog(dialog, 0);
        return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(dialog, message, wparam, lparam);
    default:
        return 0;
    }
}
