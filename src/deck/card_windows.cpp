// The deck builder's class registration and the windows that show single cards and texts: the small card of
// the deck surface, the full card, the cue card and the title strip.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "art/drawing.h"
#include "art/palette.h"
#include "data/card_db.h"
#include "data/card_pool_removal.h"
#include "deck/card_moves.h"
#include "art/cardartlib_main.h"
#include "win32/winbase_compat.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "deck/dialog_resources.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// A small card keeps its card id and the number of copies it stands for in window extra bytes, and
// sends the id to the full card when the mouse moves over it. Both compose their picture in the
// shared context global_hdc and then copy it to the window, so one paint must finish before
// another uses it. A sale from a small card goes from the right press through a global price to
// WM_COMMAND; a card dragged to sell reaches the title strip as DECK_MSG_SELL_HOVER. The classes
// must be registered before windows are made.
HWND global_filterbar_hwnd = nullptr;
HWND global_sideboard_hwnd = nullptr;
HWND global_trade_hwnd = nullptr;
HFONT global_card_amount_font = nullptr;
// The price shown in the title strip during a drag. A negative value means that no sellable card
// is over it, and the general hint is drawn instead.
int global_title_drag_price = -1;
// Set by the right press on a small card and read when the menu's command arrives. It belongs to
// the card whose menu was opened last.
int global_smallcard_sale_price = 0;
int global_strip_sale_card = -1;
int global_strip_sale_price = 0;

namespace {

// The flag is a 16-bit word at this byte offset in the window's extra bytes, so it must stay clear
// of the card id and inside the size given at registration.
constexpr int kFullCardExpand = 8;  // full card: the expanded-text flag
constexpr UINT kFullCardTimer = 2;

// The extra bytes are the per-window storage that the window procedures read and write by offset.
// The result is 1 or 0, so that registrations can be chained with &&.
int register_one(HINSTANCE instance, const char* name, WNDPROC procedure, UINT style, int extra)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = extra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(32512));
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0 ? 1 : 0;
}

// The id is checked before it indexes the card table; an unknown one gives null, which the callers
// pass on to the drawing code.
const RawCardRecord* record_of(int card_id)
{
    return deck_card_known(card_id) ? &global_raw_cards_storage[card_id] : nullptr;
}

// Copies the client area from the shared off-screen context to the window.
void copy_from_offscreen(HDC target, const RECT& client)
{
    ValdrenneBitBlt(target, 0, 0, client.right - client.left, client.bottom - client.top, global_hdc, 0, 0, SRCCOPY);
}

// ---- the full card's press record, shared by every full card -------------------------------------------------------
struct FullCardPress {
    // The window that took the press. It is null between presses, and the other handlers compare
    // it with themselves before they act.
    HWND window = nullptr;
    POINT point{};
    // True while the press can still become a hold. Moving too far or the timer firing clears it.
    bool active = false;
    // Outlives the release of the button, because the second press of a double click is measured
    // against it.
    DWORD first_click_tick = 0;
} g_press;

HMENU g_fullcard_menu = nullptr;
HMENU g_smallcard_menu = nullptr;

// Takes the same route as the menu item, so the flag, the menu's tick and the repaint stay in
// step.
void toggle_expand(HWND window)
{
    SendMessageA(window, WM_COMMAND, DECK_CMD_EXPAND_TEXT, 0);
}

// ---- the title strip's fonts ----------------------------------------------------------------------------------------
constexpr const char* kTitleFace = "Cheltenham ITC Bold BT";
// Both sizes are in the units of paint_title, where the text area is 70 units high whatever its
// height in pixels.
constexpr int kTitleLargeSize = 50;
constexpr int kTitleSmallSize = 30;
HFONT g_title_large = nullptr;
HFONT g_title_small = nullptr;
HFONT g_title_hint = nullptr;

// ---- the cue card's font --------------------------------------------------------------------------------------------
HFONT cue_font(HWND window)
{
    // Each cue card has its own font, kept at offset 0 of its extra bytes from WM_CREATE until
    // WM_DESTROY.
    return reinterpret_cast<HFONT>(ValdrenneGetWindowLongPtrA(window, 0));
}

// Sells up to as many copies as this window stands for, then brings the gold, the card's count and
// the layout of the surface up to date. The window may be destroyed on the way, so the caller must
// not use it afterwards.
void sell_small_card(HWND window)
{
    const int card_id = static_cast<int>(GetWindowLongA(window, SMALLCARD_CARD_INDEX));
    const int stands_for = GetWindowWord(window, SMALLCARD_COUNT_INDEX);
    if (global_smallcard_sale_price <= 0) return;
    global_dlg_result = 1;
    global_dlg_parameter = 1;
    if (stands_for > 1) {
        const int answer = show_dialog_askx("NUMBERTOSELL", 1, card_id);
        if (answer < 0) ValdrenneMessageBoxA(deckdll_global_main_hwnd, "Couldn't bring up the filter dialog box", "", MB_OK);
        // The sale goes on only with an answer of 1 and a positive number. For a card that stands
        // for one copy no dialog is shown and the preset 1 is used.
        if (answer != 1 || global_dlg_result <= 0) return;
    }
    const int wanted = global_dlg_result < stands_for ? global_dlg_result : stands_for;
    // Each copy sold leaves this deck by the pool's rule: another deck keeps its count while the pool lets it.
    int sold = 0;
    DeckSaleLosses losses;
    for (; sold < wanted; ++sold) {
        int edited_deck_lost = 0;
        const int lost = deck_remove_pool_copy(card_id, 1, POOL_REMOVAL_SALE_DECK_MENU, &edited_deck_lost);
        // A refused removal ends the loop, and sold then counts only the copies really taken. The
        // gold and the card's remaining count both follow from it.
        if (lost < 0) break;
        losses.add(static_cast<unsigned>(lost));
        remove_cards_from_deck(card_id, edited_deck_lost);
    }
    // Gold for the copies that were actually sold, not for the number asked.
    if (deckdll_host.Gold != nullptr) *deckdll_host.Gold += sold * global_smallcard_sale_price;
    count_packs();
    deck_show_gold_in_title();
    // The parent is read before the window may be destroyed, as it can't be asked for afterwards.
    HWND surface = GetParent(window);
    // With 4 copies and 3 sold the window stays and shows 1. When all of them are sold it goes.
    if (sold < stands_for) {
        SendMessageA(window, DECK_MSG_COUNT, static_cast<WPARAM>(stands_for - sold), 0);
    } else {
        ValdrenneDestroyWindow(window);
    }
    RECT client{};
    ValdrenneGetClientRect(surface, &client);
    // Holds back drawing in the main window while the cards are moved, so that the new layout
    // appears at once. The second call with null must follow, or the window would stay locked.
    LockWindowUpdate(deckdll_global_main_hwnd);
    reset_dim_and_pos_all_cards(surface, &client);
    LockWindowUpdate(nullptr);
    refresh_numofcards_text();
    deck_tell_other_decks_losses(losses);
}

// The price of a card dragged over the title strip, or -1.
int drag_price(HWND dragged, LPARAM point)
{
    if (dragged == nullptr || !deck_selling_possible()) return -1;
    char name[64] = "";
    GetClassNameA(dragged, name, sizeof name);
    int card_id = -1;
    // A small card counts only when it lies on the deck surface; the carried card, a child of the
    // main window, has no price here.
    if (strcasecmp(name, DECK_SMALLCARD_CLASS) == 0 && GetParent(dragged) == global_decksurface_hwnd) {
        card_id = static_cast<int>(GetWindowLongA(dragged, SMALLCARD_CARD_INDEX));
    } else if (strcasecmp(name, DECK_STRIP_CLASS) == 0 && dragged == global_horzlist_hwnd) {
        RECT client{};
        ValdrenneGetClientRect(dragged, &client);
        const POINT p{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
        const int cell = GetWindowWord(dragged, HORZLIST_WIDTHPLUSSPACE_INDEX);
        if (!ValdrennePtInRect(&client, p) || cell == 0) return -1;
        // The point is in the strip's own client coordinates. With cells of 100 and card 4 first
        // in view, x = 250 gives 2 + 4 = 6. A cell width of 0 was refused above, as it would
        // divide by zero.
        const int index = p.x / cell + GetWindowWord(dragged, HORZLIST_LEFTPIC_INDEX);
        if (index < 0 || index >= GetWindowWord(dragged, HORZLIST_LASTPIC_INDEX)) return -1;
        card_id = static_cast<int>(SendMessageA(dragged, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    } else {
        return -1;
    }
    // The first pool row with the card decides. Without a row, or with an internal id of -1, there
    // is no price.
    for (int i = 0; i < global_deck_num_entries; ++i)
        if (global_deck[i].card_id == card_id)
            return global_deck[i].internal_card_id == -1 ? -1 : deckdll_host.SellPrice(global_deck[i].internal_card_id);
    return -1;
}

// The hint line's height at the foot of the title strip's text rectangle, and the gap kept above it.
constexpr int kTitleHintHeight = 24;
constexpr int kTitleHintGap = 2;

void paint_title(HWND window)
{
    PAINTSTRUCT ps{};
    HDC dc = ValdrenneBeginPaint(window, &ps);
    ApplyCardArtPaletteToDc(dc);
    RECT text{};
    ValdrenneGetClientRect(window, &text);
    InflateRect(&text, -5, -5);
    const char* name = global_deckinfo.name;
    const bool hint = deck_selling_possible();
    // Set before SaveDC, so the transparent background is still in force for the hint line, which
    // is drawn after RestoreDC.
    SetBkMode(dc, TRANSPARENT);
    const int saved = SaveDC(dc);
    const int width = text.right - text.left;
    const int height = text.bottom - text.top;
    // The mode comes first, since the extents can only be set under it. Afterwards 70 units span
    // the text's height, and the fonts grow and shrink with the strip.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, width, 70, nullptr);
    SetViewportExtEx(dc, width, height, nullptr);
    SetViewportOrgEx(dc, text.left, text.top, nullptr);
    // With the hint line below it, the name keeps to the space above the line: its font is made smaller when
    // its line would not fit there, so that the two never run into each other.
    const int name_height = hint && height > kTitleHintHeight + kTitleHintGap
                                ? 70 * (height - kTitleHintHeight - kTitleHintGap) / height
                                : 70;
    // Names of fewer than 12 characters get the large font, longer ones the small one.
    const bool large = std::strlen(name) < 12;
    ValdrenneSelectObject(dc, large ? g_title_large : g_title_small);
    RECT measured{0, 0, width, 0};
    // DT_CALCRECT only measures; the return value is the height of the line in the same units as
    // name_height.
    const int line = DrawTextA(dc, name, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    HFONT fitted = nullptr;
    if (line > name_height) {
        // Scales the size by the space there is. At a height of 105 pixels with the hint,
        // name_height is 70 * 79 / 105 = 52; a line of 60 units then turns size 50 into 50 * 52 /
        // 60 = 43. If the font can't be made, the one already selected is used.
        const int size = (large ? kTitleLargeSize : kTitleSmallSize) * name_height / line;
        fitted = CreateFontA(size, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kTitleFace);
        if (fitted != nullptr) ValdrenneSelectObject(dc, fitted);
    }
    RECT logical{0, 0, width, name_height};
    // The dark copy is drawn first, 3 units down and to the right, so that the light name lies on
    // top of it.
    RECT shadow = logical;
    OffsetRect(&shadow, 3, 3);
    SetTextColor(dc, PALETTERGB(20, 46, 77));
    DrawTextA(dc, name, -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, PALETTERGB(243, 209, 175));
    DrawTextA(dc, name, -1, &logical, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Also puts back the font that was selected before, so the fitted font is no longer in use
    // when it is deleted. The hint below is laid out in pixels, because the mapping is undone
    // here.
    RestoreDC(dc, saved);
    if (fitted != nullptr) ValdrenneDeleteObject(fitted);
    if (hint) {
        char hint_text[64];
        if (global_title_drag_price < 0) std::snprintf(hint_text, sizeof hint_text, "Drop card here to sell");
        else deck_sale_caption(global_title_drag_price, hint_text, sizeof hint_text);
        ValdrenneSelectObject(dc, g_title_hint);
        RECT line_rect{text.left, text.bottom - kTitleHintHeight, text.right, text.bottom + 2};
        RECT line_shadow = line_rect;
        OffsetRect(&line_shadow, 2, 2);
        SetTextColor(dc, PALETTERGB(20, 46, 77));
        DrawTextA(dc, hint_text, -1, &line_shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, PALETTERGB(243, 209, 175));
        DrawTextA(dc, hint_text, -1, &line_rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ValdrenneEndPaint(window, &ps);
}

}  // namespace

// The small cards share one menu, so no single card may free it when it is destroyed. With the
// pointer back at null, the next right press makes a new one.
void deck_release_shared_menus()
{
    if (g_smallcard_menu != nullptr) ValdrenneDestroyMenu(g_smallcard_menu);
    g_smallcard_menu = nullptr;
}

// ---- registration -----------------------------------------------------------------------------------------------------

int register_DeckSurfaceClass(HINSTANCE instance)
{
    // The sideboard and trade surfaces are registered with the deck surface but no window of them is ever made.
    return register_one(instance, DECK_SURFACE_CLASS, wndproc_DeckSurfaceClass, CS_DBLCLKS, 0) &&
           register_one(instance, DECK_SIDEBOARD_CLASS, DefWindowProcA, 0, 0) &&
           register_one(instance, DECK_TRADE_CLASS, DefWindowProcA, 0, 0);
}

// The 6 extra bytes are the card id as a 4-byte long and the count as a 2-byte word. Another field
// in the window needs a larger number here.
int register_CardClass(HINSTANCE instance)
{
    return register_one(instance, DECK_SMALLCARD_CLASS, wndproc_CardClass, 0x0B, 6);
}

int register_FullCardClass(HINSTANCE instance)
{
    return register_one(instance, DECK_FULLCARD_CLASS, wndproc_FullCardClass, 0x23, 14);
}

int register_MainClass(HINSTANCE instance)
{
    return register_one(instance, DECK_MAIN_CLASS, wndproc_MainClass, 0x20, 0);
}

int register_CardListFilterClass(HINSTANCE instance)
{
    return register_one(instance, DECK_FILTERBAR_CLASS, wndproc_CardListFilterClass, 0x03, 4);
}

// The 8 extra bytes have room for the pointer-sized font handle.
int register_CueCardClass(HINSTANCE instance)
{
    return register_one(instance, DECK_CUECARD_CLASS, wndproc_CueCardClass, 0x800, 8);
}

int register_TitleClass(HINSTANCE instance)
{
    return register_one(instance, DECK_TITLE_CLASS, wndproc_TitleClass, 0, 0);
}

int register_HorzListClass(HINSTANCE instance)
{
    return register_one(instance, DECK_STRIP_CLASS, wndproc_HorzListClass, 0x0B, 14);
}

// The chain stops at the first class that fails and returns 0; the classes registered before it
// stay registered.
int deck_register_window_classes(HINSTANCE instance)
{
    return register_MainClass(instance) && register_DeckSurfaceClass(instance) && register_CardClass(instance) &&
           register_FullCardClass(instance) && register_HorzListClass(instance) &&
           register_CardListFilterClass(instance) && register_CueCardClass(instance) && register_TitleClass(instance);
}

// ---- the count badge -----------------------------------------------------------------------------------------------------

void deck_draw_count_badge(HDC dc, const RECT& rect, int count, HFONT font, COLORREF shadow, COLORREF digits)
{
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", count);
    const int saved = SaveDC(dc);
    // The badge is laid out on a grid of 200 by 280 units stretched over the card, so the digits
    // keep their place and proportion at any card size.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 200, 280, nullptr);
    SetViewportExtEx(dc, rect.right - rect.left, rect.bottom - rect.top, nullptr);
    SetViewportOrgEx(dc, rect.left, rect.top, nullptr);
    SetBkMode(dc, TRANSPARENT);
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    // The count stands on the card's frame, light on some colours, mid-toned or dark on others: its digits are
    // ringed with the shadow's colour a pixel wide, besides the shadow down and right, so that they stand out from
    // any frame.
    const int unit_x = std::max(1, (200 + (rect.right - rect.left) - 1) / std::max(1, static_cast<int>(rect.right - rect.left)));
    // Both steps are the units that make up one pixel, rounded up so that the ring doesn't vanish
    // on a small card: at 80 pixels wide, (200 + 79) / 80 gives 3 units. The inner max guards
    // against an empty rectangle.
    const int unit_y = std::max(1, (280 + (rect.bottom - rect.top) - 1) / std::max(1, static_cast<int>(rect.bottom - rect.top)));
    // Moves the start to the left for longer numbers: one digit starts at 184, two at 168.
    const int left = 200 - 16 * length;
    // The order matters: shadow, then the ring of eight copies around the place, then the digits,
    // which would otherwise be covered.
    SetTextColor(dc, shadow);
    TextOutA(dc, left + 3, 3, text, length);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0) TextOutA(dc, left + dx * unit_x, dy * unit_y, text, length);
    SetTextColor(dc, digits);
    TextOutA(dc, left, 0, text, length);
    RestoreDC(dc, saved);
}

// ---- the carried card ------------------------------------------------------------------------------------------------------

namespace {
HWND g_carried_card = nullptr;
}

// Returns a card window to move along with the pointer and keeps it for the next call. It is
// reused while the card and size are the same; otherwise the old one is destroyed first. The
// result is null for an unknown card, an empty size or a missing main window.
HWND deck_carried_card(int card_id, int width, int height)
{
    // The main window destroys its children with itself, so the stored handle may be out of date
    // and is tested with IsWindow.
    if (g_carried_card != nullptr && IsWindow(g_carried_card)) {
        RECT r{};
        ValdrenneGetWindowRect(g_carried_card, &r);
        if (GetWindowLongA(g_carried_card, SMALLCARD_CARD_INDEX) == card_id && r.right - r.left == width &&
            r.bottom - r.top == height)
            return g_carried_card;
    }
    deck_forget_carried_card();
    if (deckdll_global_main_hwnd == nullptr || !deck_card_known(card_id) || width <= 0 || height <= 0) return nullptr;
    // A small card's size sets the deck's small-card size, which this card, none of the deck's, must leave as it was.
    const int kept_width = global_smallcard_width, kept_height = global_smallcard_height;
    // The window starts far outside the view, to be moved into place by the caller. WS_DISABLED
    // keeps mouse input away from it, and the card id travels in the creation parameter that
    // WM_CREATE reads.
    g_carried_card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE | WS_DISABLED,
                                              -20000, -20000, width, height, deckdll_global_main_hwnd, nullptr,
                                              deckdll_global_hinstance,
                                              reinterpret_cast<LPVOID>(static_cast<intptr_t>(card_id)));
    // WM_SIZE arrives during the creation, so the shared sizes have already been overwritten when
    // the call returns.
    global_smallcard_width = kept_width;
    global_smallcard_height = kept_height;
    return g_carried_card;
}

void deck_forget_carried_card()
{
    if (g_carried_card != nullptr && IsWindow(g_carried_card)) ValdrenneDestroyWindow(g_carried_card);
    g_carried_card = nullptr;
}

// ---- small card -------------------------------------------------------------------------------------------------------------

LRESULT wndproc_CardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        const intptr_t card_id = reinterpret_cast<intptr_t>(create->lpCreateParams);
        // The id comes in place of a pointer to creation data. Returning -1 makes the creation
        // fail, and the caller gets a null handle.
        if (card_id < 0 || card_id >= global_available_slots) return -1;
        SetWindowLongA(window, SMALLCARD_CARD_INDEX, static_cast<LONG>(card_id));
        SetWindowWord(window, SMALLCARD_COUNT_INDEX, 1);
        return 0;
    }
    case WM_SIZE: {
        RECT outer{};
        // Measures the whole window, so a border, if there is one, is part of the shared size.
        ValdrenneGetWindowRect(window, &outer);
        global_smallcard_width = outer.right - outer.left;
        global_smallcard_height = outer.bottom - outer.top;
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ValdrenneBeginPaint(window, &ps);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        ApplyCardArtPaletteToDc(dc);
        // The shared context still holds the last picture drawn there, so the area is cleared
        // before the card and then the badge are laid on it.
        ValdrenneFillRect(global_hdc, &client, global_create_brush[0]);
        DrawSmallCard(global_hdc, &client, record_of(static_cast<int>(GetWindowLongA(window, SMALLCARD_CARD_INDEX))), 1,
                      1);
        const int count = GetWindowWord(window, SMALLCARD_COUNT_INDEX);
        if (count > 1)
            deck_draw_count_badge(global_hdc, client, count, global_card_amount_font, PALETTERGB(67, 67, 67),
                                  PALETTERGB(241, 217, 39));
        copy_from_offscreen(dc, client);
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Sent at each move over the card. The full card ignores the id it already shows, so this
        // causes no repeated painting.
        SendMessageA(global_fullcard_hwnd, DECK_MSG_CARD, static_cast<WPARAM>(GetWindowLongA(window, SMALLCARD_CARD_INDEX)),
                     0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (global_db_flags_2 & DECK_MODE_EDIT) {
            const POINT offset{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            drag_card_from_surface(window, offset, (wparam & MK_SHIFT) ? 2 : 1, message == WM_LBUTTONDOWN ? 1 : 0);
            // The relayout goes to the surface by its global handle, and this window isn't used
            // again after the drag.
            SendMessageA(global_decksurface_hwnd, WM_COMMAND, SURFACE_CMD_RELAYOUT, 0);
        } else {
            deck_refuse_view_only_move();
        }
        return 0;
    case WM_RBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        if (global_db_flags_1 & DECK_RUN_STANDALONE) {
            HWND parent = GetParent(window);
            // The parent expects the point in its own client coordinates, so the point is mapped
            // before the press is passed on.
            MapWindowPoints(window, parent, &p, 1);
            SendMessageA(parent, WM_RBUTTONDOWN, wparam, MAKELPARAM(p.x, p.y));
            return 0;
        }
        if (!deck_selling_possible()) return 0;
        const int card_id = static_cast<int>(GetWindowLongA(window, SMALLCARD_CARD_INDEX));
        for (int i = 0; i < global_deck_num_entries; ++i) {
            if (global_deck[i].card_id != card_id) continue;
            if (global_deck[i].internal_card_id == -1) return 0;
            global_smallcard_sale_price = deckdll_host.SellPrice(global_deck[i].internal_card_id);
            char caption[DECK_TEXT_LINE_BYTES];
            const int sells = deck_sale_caption(global_smallcard_sale_price, caption, sizeof caption);
            if (g_smallcard_menu == nullptr) g_smallcard_menu = ValdrenneCreatePopupMenu();
            AppendMenuA(g_smallcard_menu, sells ? MF_STRING : MF_STRING | MF_GRAYED, 1, caption);
            ValdrenneClientToScreen(window, &p);
            ValdrenneTrackPopupMenu(g_smallcard_menu, TPM_RIGHTBUTTON, p.x + 10, p.y + 10, 0, window, nullptr);
            // Empties the shared menu, so that the next card's caption is its only item.
            ValdrenneDeleteMenu(g_smallcard_menu, 0, MF_BYPOSITION);
            return 0;
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == 1) sell_small_card(window);
        return 0;
    case DECK_MSG_CARD:
        // For a small card this message asks for the card id; the full card takes a new id with
        // it, and the cue card a text.
        return GetWindowLongA(window, SMALLCARD_CARD_INDEX);
    case DECK_MSG_COUNT:
        SetWindowWord(window, SMALLCARD_COUNT_INDEX, static_cast<WORD>(wparam));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case DECK_MSG_GET_EXPAND:
        // For a small card this message returns the number of copies, not a text flag.
        return GetWindowWord(window, SMALLCARD_COUNT_INDEX);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// ---- full card ----------------------------------------------------------------------------------------------------------------

LRESULT wndproc_FullCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        // The menu is shared by the full cards, so a menu left by an earlier window is destroyed
        // before it is replaced.
        if (g_fullcard_menu != nullptr) ValdrenneDestroyMenu(g_fullcard_menu);
        g_fullcard_menu = ValdrenneCreatePopupMenu();
        char caption[DECK_TEXT_LINE_BYTES];
        AppendMenuA(g_fullcard_menu, MF_STRING, DECK_CMD_EXPAND_TEXT,
                    deckdll_text_line("menus", "FULLCARD", 1, caption, sizeof caption));
        // A negative id means that no card is chosen, and WM_PAINT then draws the card's back.
        SetWindowLongA(window, FULLCARD_CARD_INDEX, -1);
        SetWindowWord(window, kFullCardExpand, static_cast<WORD>(global_cfg.expand_text_on_big_card != 0));
        ValdrenneCheckMenuItem(g_fullcard_menu, DECK_CMD_EXPAND_TEXT,
                               global_cfg.expand_text_on_big_card ? MF_CHECKED : MF_UNCHECKED);
        return 0;
    }
    case WM_DESTROY:
        // The flag lives in the window while it is open and goes back to the settings only here,
        // so a new full card starts with the last choice.
        global_cfg.expand_text_on_big_card = static_cast<int8_t>(GetWindowWord(window, kFullCardExpand) != 0);
        if (g_fullcard_menu != nullptr) ValdrenneDestroyMenu(g_fullcard_menu);
        g_fullcard_menu = nullptr;
        if (g_press.window == window) g_press = FullCardPress{};
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ValdrenneBeginPaint(window, &ps);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        ApplyCardArtPaletteToDc(dc);
        const int card_id = static_cast<int>(GetWindowLongA(window, FULLCARD_CARD_INDEX));
        if (card_id < 0 || !deck_card_known(card_id)) {
            DrawCardBack(dc, &client);
        } else {
            ValdrenneFillRect(global_hdc, &client, global_create_brush[0]);
            DrawFullCard(global_hdc, &client, record_of(card_id), 0, 1, GetWindowWord(window, kFullCardExpand),
                         global_artistline);
            copy_from_offscreen(dc, client);
        }
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    case DECK_MSG_CARD: {
        int card_id = static_cast<int>(wparam);
        if (card_id == static_cast<int>(GetWindowLongA(window, FULLCARD_CARD_INDEX))) return 0;
        // A negative id asks for a default: the first entry of the edited deck, if it has copies.
        // With an empty deck the id stays negative and the back is shown.
        if (card_id < 0 && global_edited_deck.entry_count > 0 && global_edited_deck.entries[0].count > 0)
            card_id = global_edited_deck.entries[0].card_id;
        SetWindowLongA(window, FULLCARD_CARD_INDEX, card_id);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case DECK_MSG_EXPAND:
        SetWindowWord(window, kFullCardExpand, static_cast<WORD>(wparam != 0));
        InvalidateRect(window, nullptr, FALSE);
        ValdrenneCheckMenuItem(g_fullcard_menu, DECK_CMD_EXPAND_TEXT, wparam ? MF_CHECKED : MF_UNCHECKED);
        return static_cast<LRESULT>(wparam != 0);
    case DECK_MSG_GET_EXPAND:
        return GetWindowWord(window, kFullCardExpand);
    case DECK_MSG_REDRAW:
        // The sender names the card that changed, and windows that show another one don't repaint.
        if (static_cast<int>(wparam) == static_cast<int>(GetWindowLongA(window, FULLCARD_CARD_INDEX)))
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == DECK_CMD_EXPAND_TEXT)
            SendMessageA(window, DECK_MSG_EXPAND, SendMessageA(window, DECK_MSG_GET_EXPAND, 0, 0) ? 0 : 1, 0);
        return 0;
    case WM_RBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ValdrenneClientToScreen(window, &p);
        ValdrenneTrackPopupMenu(g_fullcard_menu, TPM_RIGHTBUTTON, p.x, p.y, 0, window, nullptr);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const DWORD now = ValdrenneGetTickCount();
        // The text is switched in two ways: by a second press within the double-click time, or by
        // holding the button that long. A short single click does nothing. The unsigned
        // subtraction stays right when the tick counter wraps around.
        if (now - g_press.first_click_tick > static_cast<DWORD>(ValdrenneGetDoubleClickTime())) {
            g_press.first_click_tick = now;
            if (g_press.window != nullptr) ValdrenneKillTimer(g_press.window, kFullCardTimer);
            g_press.window = window;
            g_press.point = POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
            g_press.active = true;
            // Capture brings the moves and the release here even when the pointer leaves the
            // window, so a press can't be left hanging.
            ValdrenneSetCapture(window);
            ValdrenneSetTimer(window, kFullCardTimer, ValdrenneGetDoubleClickTime(), nullptr);
        } else {
            if (g_press.window != nullptr) ValdrenneKillTimer(g_press.window, kFullCardTimer);
            if (GetCapture() == window) ValdrenneReleaseCapture();
            // Clears the first click's tick as well, so a third quick press starts a new count and
            // doesn't switch the text back.
            g_press = FullCardPress{};
            toggle_expand(window);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if ((wparam & MK_LBUTTON) && g_press.window == window && g_press.active) {
            const int dx = GET_X_LPARAM(lparam) - g_press.point.x;
            const int dy = GET_Y_LPARAM(lparam) - g_press.point.y;
            // A hand that trembles may move 8 pixels either way; at 9 the press no longer counts
            // as a hold. The tick stays, so a double click is still possible.
            if (dx > 8 || dx < -8 || dy > 8 || dy < -8) {
                ValdrenneKillTimer(window, kFullCardTimer);
                g_press.active = false;
            }
        }
        return 0;
    case WM_TIMER:
        if (wparam == kFullCardTimer && g_press.window == window && g_press.active) {
            // The timer would repeat, so it is stopped at its first beat and one hold switches the
            // text once.
            ValdrenneKillTimer(window, kFullCardTimer);
            g_press.active = false;
            toggle_expand(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (g_press.window == window) {
            ValdrenneKillTimer(window, kFullCardTimer);
            if (GetCapture() == window) ValdrenneReleaseCapture();
            // The record is cleared except for this tick, which the next press needs to recognise
            // a double click.
            const DWORD tick = g_press.first_click_tick;
            g_press = FullCardPress{};
            g_press.first_click_tick = tick;
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// ---- cue card --------------------------------------------------------------------------------------------------------------------

LRESULT wndproc_CueCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        HFONT font = CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 4, 0, 0, 0, "Arial");
        // Without its font the cue card can't measure or draw its text, so the creation fails.
        if (font == nullptr) return -1;
        ValdrenneSetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(font));
        return 0;
    }
    case WM_DESTROY:
        if (HFONT font = cue_font(window)) ValdrenneDeleteObject(font);
        ValdrenneSetWindowLongPtrA(window, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = ValdrenneBeginPaint(window, &ps);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        HBRUSH edge = ValdrenneCreateSolidBrush(PALETTERGB(127, 127, 127));
        HBRUSH face = ValdrenneCreateSolidBrush(PALETTERGB(210, 190, 150));
        ValdrenneFillRect(dc, &client, edge);
        // The inner rectangle ends 2 pixels early on the right and at the bottom, so the edge
        // colour stays visible there as a thin shadow.
        RECT inner{client.left, client.top, client.right - 2, client.bottom - 2};
        ValdrenneFillRect(dc, &inner, face);
        ValdrenneDeleteObject(edge);
        ValdrenneDeleteObject(face);
        char text[100] = "";
        GetWindowTextA(window, text, sizeof text);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTERGB(0, 0, 0));
        ValdrenneSelectObject(dc, cue_font(window));
        DrawTextA(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    case WM_KEYDOWN:
        ValdrenneSetFocus(deckdll_global_main_hwnd);
        // The focus is asked for again after it was given to the main window, as that window may
        // have passed it on. The key goes to whichever window has it now.
        PostMessageA(ValdrenneGetFocus(), WM_KEYDOWN, wparam, lparam);
        return 0;
    case DECK_MSG_CARD: {
        const char* text = reinterpret_cast<const char*>(lparam);
        if (text == nullptr) text = "";
        int x = static_cast<short>(LOWORD(wparam));
        const int y = static_cast<short>(HIWORD(wparam));
        SIZE size{};
        HDC dc = valdrenne_GetDC(window);
        // The text is measured with the font that WM_PAINT uses, or the width below wouldn't fit
        // it.
        ValdrenneSelectObject(dc, cue_font(window));
        ValdrenneGetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
        ValdrenneReleaseDC(window, dc);
        RECT parent{};
        ValdrenneGetClientRect(GetParent(window) != nullptr ? GetParent(window) : deckdll_global_main_hwnd, &parent);
        const int width = size.cx + 10;
        // Moves the card left when it would pass the parent's right edge: with a parent 640 wide
        // and a card 80 wide, x = 600 becomes 560.
        if (x + width > parent.right) x = parent.right - width;
        MoveWindow(window, x, y, width, size.cy + 6, FALSE);
        SetWindowTextA(window, text);
        // Shows the card without activating it, so that the window in use stays active.
        ValdrenneShowWindow(window, SW_SHOWNA);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// ---- title strip ----------------------------------------------------------------------------------------------------------------

LRESULT wndproc_TitleClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // The fonts belong to the whole program file, not to one window, so the code expects a
        // single title strip at a time.
        g_title_large = CreateFontA(kTitleLargeSize, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kTitleFace);
        g_title_small = CreateFontA(kTitleSmallSize, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kTitleFace);
        g_title_hint = CreateFontA(24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kTitleFace);
        return 0;
    case WM_DESTROY:
        for (HFONT* font : {&g_title_large, &g_title_small, &g_title_hint}) {
            if (*font != nullptr) ValdrenneDeleteObject(*font);
            *font = nullptr;
        }
        return 0;
    case WM_ERASEBKGND: {
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        DrawBitmapToRect(reinterpret_cast<HDC>(wparam), &client, deckdll_pictures[26]);
        // The background is fully drawn here, and WM_PAINT adds only the text. Repaints must
        // therefore ask for erasing, or the old text would shine through the new.
        return 1;
    }
    case WM_PAINT:
        paint_title(window);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (global_db_flags_1 & (DECK_RUN_HOST | DECK_RUN_HOST_FED)) return 0;
        show_dialog_deckinfo();
        // The name may have been changed in the dialog, so the strip is redrawn when it closes.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case DECK_MSG_SELL_HOVER: {
        const int price = drag_price(reinterpret_cast<HWND>(wparam), lparam);
        // Repaints only when the price changes, not at each move of the drag. A null window gives
        // -1, which brings the general hint back.
        if (price != global_title_drag_price) {
            global_title_drag_price = price;
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
