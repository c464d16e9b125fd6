/*
 * Shows a modal grid of cards and answers with the index of the one picked, or -1 for none. The
 * caller's arrays are first turned into a context, which the dialog reads through g_list while it
 * runs. Each card is a child window that paints itself and reports clicks to the dialog as
 * commands; its control id carries its index. The dialog draws its own frame and caption, where
 * the closing text acts as a button. The entry points at the end decide whether a window opens at
 * all or another screen answers.
 */
#include "duelscreen/duel_card_list_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/drawing.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_strings.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_card.h"
#include "duelscreen/duel_small_card_title.h"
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

// One card list is open at a time: the dialog keeps its context, its result and its drawing objects here.
struct OpenList {
    // Points at the context on show_cardlist's stack, so it is valid only while that call runs.
    CardListContext* context = nullptr;
    int result = -1;
    int card_width = 0;
    int card_height = 0;
    CardListGdiObjects gdi{};
    // Tells whether gdi holds a set to delete, which lets free_objects be called at any time and
    // more than once.
    bool gdi_made = false;
};
OpenList g_list;
// The card window last sent to the full-card view, so that mouse moves within one card do not send
// it again.
HWND g_show_card_list_last_preview_hwnd = nullptr;

bool must_pick(HWND dialog)
{
    // Read from the dialog's own window data, which init_dialog fills in from the context.
    return GetWindowLongA(dialog, CARD_LIST_DIALOG_MUST_PICK_OFFSET) != 0;
}

void free_objects()
{
    if (g_list.gdi_made) delete_card_list_gdi_objects(&g_list.gdi);
    g_list.gdi_made = false;
}

void end_list(HWND dialog, int result)
{
    free_objects();
    // show_cardlist reads the answer from here once the modal loop is over, so it is set before
    // the dialog is told to end.
    g_list.result = result;
    ValdrenneEndDialog(dialog, result);
    // Ended from inside a sent message, the modal loop would wait for the next message to notice.
    PostMessageA(dialog, WM_NULL, 0, 0);
}

// Closing without a pick; nothing for a list that must be picked from.
void close_without_pick(HWND dialog)
{
    if (!must_pick(dialog)) end_list(dialog, -1);
}

void pick(HWND dialog, int index)
{
    const CardListContext* context = g_list.context;
    // A click on a card that may not be picked does nothing and the list stays open. The index
    // comes from a control id, hence the range test.
    if (context == nullptr || index < 0 || index >= context->count || !context->pickable[index]) return;
    end_list(dialog, index);
}

// Moves the view in pixels. A line is one row of cards with its gap, and a page is the client
// height less one gap.
void scroll(HWND dialog, int code, int thumb)
{
    int low = 0, high = 0;
    GetScrollRange(dialog, SB_VERT, &low, &high);
    const int pos = GetScrollPos(dialog, SB_VERT);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    const int h = client.bottom - client.top;
    const int line = g_list.card_height + CARD_LIST_SPACING;
    int next = pos;
    switch (code) {
    case SB_LINEUP: next = pos - line; break;
    case SB_LINEDOWN: next = pos + line; break;
    case SB_PAGEUP: next = pos - (h - CARD_LIST_SPACING); break;
    case SB_PAGEDOWN: next = pos + h - CARD_LIST_SPACING; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = thumb; break;
    default: break;
    }
    // Holds the position within the range: at 180 of 0 to 200, a step of 110 gives 290 and is cut
    // to 200. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    next = std::clamp(next, low, std::max(low, high));
    if (next == pos) return;
    // The card windows are children and move along with the content. Scrolling down makes the
    // offset negative, which shifts them up.
    ScrollWindow(dialog, 0, pos - next, nullptr, nullptr);
    SetScrollPos(dialog, SB_VERT, next, TRUE);
}

// Answers 0 for an empty text or when no device context can be had.
int closing_text_width(const char* text)
{
    if (text == nullptr || text[0] == '\0') return 0;
    HDC dc = valdrenne_GetDC(nullptr);
    if (dc == nullptr) return 0;
    SIZE extent{};
    ValdrenneGetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
    ValdrenneReleaseDC(nullptr, dc);
    return extent.cx;
}

// Lays out the dialog in a fixed order: drawing objects and title, card size and grid, scroll bar,
// window size, then the card windows. The later steps depend on the styles and sizes set before
// them.
void init_dialog(HWND dialog, CardListContext* context)
{
    // Stored first, because the calls below can send messages to the dialog, and its painting and
    // hit test read the context.
    g_list.context = context;
    g_list.result = -1;
    SetWindowLongA(dialog, CARD_LIST_DIALOG_MUST_PICK_OFFSET, context->must_pick ? 1 : 0);
    // A handle left from an earlier list could match a new window and suppress its first preview.
    g_show_card_list_last_preview_hwnd = nullptr;
    // Deletes any set still held, so creating the new one does not leak it.
    free_objects();
    create_card_list_gdi_objects(&g_list.gdi);
    g_list.gdi_made = true;
    SetWindowTextA(dialog, context->title != nullptr ? context->title : "");

    // Cards are two thirds of the show-list size. Multiplying before dividing keeps the precision:
    // 100 gives 66.
    g_list.card_width = g_showlist_smallcard_width * 2 / 3;
    g_list.card_height = g_showlist_smallcard_height * 2 / 3;
    const int cw = g_list.card_width, ch = g_list.card_height;
    int columns = 0, rows = 0;
    card_list_grid(context->count, &columns, &rows);
    // One gap stands before each column and one after the last, so three columns have four gaps.
    // The height is built in the same way.
    int width = (cw + CARD_LIST_SPACING) * columns + CARD_LIST_SPACING;
    int height = (ch + CARD_LIST_SPACING) * rows + CARD_LIST_SPACING;
    LONG style = GetWindowLongA(dialog, GWL_STYLE) & ~static_cast<LONG>(WS_VSCROLL);
    // The scroll bar is removed first and returns only for a list with too many rows.
    SetWindowLongA(dialog, GWL_STYLE, style);
    if (rows > CARD_LIST_VISIBLE_ROWS) {
        SetWindowLongA(dialog, GWL_STYLE, style | static_cast<LONG>(WS_VSCROLL));
        const int shown = CARD_LIST_SPACING + CARD_LIST_VISIBLE_ROWS * (ch + CARD_LIST_SPACING);
        // The range is the height of the hidden rows. With two rows too many it is two row steps,
        // and at its end the last row sits just above the bottom gap.
        SetScrollRange(dialog, SB_VERT, 0, height - shown, FALSE);
        SetScrollPos(dialog, SB_VERT, 0, TRUE);
        height = shown;
        // Widens the window by the scroll bar, so that it does not take the space of a column.
        width += ValdrenneGetSystemMetrics(SM_CXVSCROLL);
    }
    // The caption carries the closing text, so the dialog draws its own caption and frame (a change of
    // style gives the caption back to the layer: this comes after the last one).
    valdrenne_win32_set_render_caption(dialog, 0);
    // The frame and caption around the client area, as the window draws them.
    RECT outer{}, inner{};
    ValdrenneGetWindowRect(dialog, &outer);
    ValdrenneGetClientRect(dialog, &inner);
    // Measured on the real window after its style is settled, since the style decides how thick
    // the frame is.
    const int frame_w = (outer.right - outer.left) - (inner.right - inner.left);
    const int frame_h = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    const int window_w = width + frame_w, window_h = height + frame_h;
    const int x = (ValdrenneGetSystemMetrics(SM_CXSCREEN) - window_w) / 2;
    const int y = (ValdrenneGetSystemMetrics(SM_CYSCREEN) - window_h) / 2;
    ValdrenneSetWindowPos(dialog, nullptr, x, y, window_w, window_h, SWP_NOZORDER);

    RECT client{};
    // Read again because the window has just been resized; the wrapping below depends on the new
    // width.
    ValdrenneGetClientRect(dialog, &client);
    int cx = CARD_LIST_SPACING, cy = CARD_LIST_SPACING;
    for (int i = 0; i < context->count; ++i) {
        // The control id is the first card id plus the index, which the dialog subtracts again on
        // a click. The card id itself travels in the creation parameter as a plain value, not as a
        // pointer.
        HWND card = ValdrenneCreateWindowExA(0, "ShowListCard", "List Card", WS_CHILD | WS_VISIBLE, cx, cy, cw, ch,
                                             dialog,
                                             reinterpret_cast<HMENU>(static_cast<intptr_t>(CARD_LIST_FIRST_CARD_ID + i)),
                                             nullptr, reinterpret_cast<LPVOID>(static_cast<intptr_t>(context->card_ids[i])));
        if (card != nullptr && context->numbers_present)
            SendMessageA(card, CARD_LIST_MSG_SET_NUMBER, 1, static_cast<LPARAM>(context->numbers[i]));
        cx += cw + CARD_LIST_SPACING;
        // Starts a new row when the next card would cross the right edge, so the client width sets
        // the columns here.
        if (cx + cw > client.right) {
            cx = CARD_LIST_SPACING;
            cy += ch + CARD_LIST_SPACING;
        }
    }
    ValdrenneSetFocus(dialog);
}

void erase(HWND dialog, HDC dc)
{
    ApplyCardArtPaletteToDc(dc);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    // Falls back on a stock brush when the list's own objects are gone, as they are once end_list
    // has run.
    HBRUSH brush = g_list.gdi_made && g_list.gdi.background != nullptr ? g_list.gdi.background
                                                                       : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    ValdrenneFillRect(dc, &client, brush);
}

// Leaves the pen selected. paint_frame undoes that with RestoreDC, so no pen of the list is still
// in use when it is deleted.
void line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1)
{
    ValdrenneSelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The raised bevel of the frame and the caption with the title and the closing text.
void paint_frame(HWND dialog)
{
    RECT window{};
    ValdrenneGetWindowRect(dialog, &window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    if (w <= 0 || h <= 0) return;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    POINT origin{0, 0};
    ValdrenneClientToScreen(dialog, &origin);
    // The client area in window coordinates, where the frame is drawn. With the window at (100,
    // 100) and the client origin at (103, 122) on the screen, it starts at (3, 22).
    const RECT inner{origin.x - window.left, origin.y - window.top, origin.x - window.left + client.right,
                     origin.y - window.top + client.bottom};
    HDC dc = GetWindowDC(dialog);
    if (dc == nullptr) return;
    const int saved = SaveDC(dc);
    ApplyCardArtPaletteToDc(dc);
    const CardListGdiObjects& gdi = g_list.gdi;
    HPEN pen_a = gdi.pen_a != nullptr ? gdi.pen_a : static_cast<HPEN>(GetStockObject(WHITE_PEN));
    HPEN pen_b = gdi.pen_b != nullptr ? gdi.pen_b : static_cast<HPEN>(GetStockObject(WHITE_PEN));
    HPEN pen_c = gdi.pen_c != nullptr ? gdi.pen_c : static_cast<HPEN>(GetStockObject(BLACK_PEN));
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    // Each band is at least one pixel thick, so the outermost line has a place even without a
    // frame.
    const int side = std::max(1, static_cast<int>(inner.left));
    const int bottom_band = std::max(1, h - static_cast<int>(inner.bottom));
    const int right_band = std::max(1, w - static_cast<int>(inner.right));
    // Caption rectangle: between the side bands, from the top band down to the client area.
    const RECT caption{side, side, w - right_band, inner.top - 1};
    HBRUSH caption_brush = gdi.caption != nullptr ? gdi.caption : static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    if (caption.bottom > caption.top) ValdrenneFillRect(dc, &caption, caption_brush);
    // Top and left bands: the outermost line with pen B, the rest with pen A.
    line(dc, pen_b, 0, 0, w, 0);
    line(dc, pen_b, 0, 0, 0, h);
    // Each line begins one pixel further in and ends one pixel earlier than the last, so the bands
    // meet at the corners in a slant.
    for (int i = 1; i < side; ++i) {
        line(dc, pen_a, i, i, w - i, i);
        line(dc, pen_a, i, i, i, h - i);
    }
    // Right and bottom bands: the outermost line black, the rest with pen C.
    line(dc, black, w - 1, 0, w - 1, h);
    line(dc, black, 0, h - 1, w, h - 1);
    for (int i = 1; i < right_band; ++i) line(dc, pen_c, w - 1 - i, i, w - 1 - i, h - i);
    for (int i = 1; i < bottom_band; ++i) line(dc, pen_c, i, h - 1 - i, w - i, h - 1 - i);
    // The inner edge: under the caption and around the client area.
    line(dc, pen_b, side, inner.top - 1, w - right_band, inner.top - 1);
    line(dc, pen_b, inner.left - 1, inner.top - 1, inner.left - 1, inner.bottom);
    line(dc, pen_b, inner.right, inner.top - 1, inner.right, inner.bottom);
    line(dc, pen_b, inner.left - 1, inner.bottom, inner.right + 1, inner.bottom);

    // Takes at most 100 characters of the title; a longer one is cut.
    char title[101] = "";
    GetWindowTextA(dialog, title, sizeof(title));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, g_list.gdi_made ? gdi.caption_text : PALETTEINDEX(144));
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    // The title and the closing word stand in the caption strip, a few pixels in from its ends.
    const TextRecordBox strip(dc, caption);
    RECT text = caption;
    text.left += 5;
    DrawTextA(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    const CardListContext* context = g_list.context;
    // Shown under the same condition as in hit_test, so a list that must be picked from neither
    // shows the text nor reacts at its place.
    if (!must_pick(dialog) && context != nullptr) {
        RECT right = caption;
        right.right -= 5;
        DrawTextA(dc, context->closing_text, -1, &right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    RestoreDC(dc, saved);
    ValdrenneReleaseDC(dialog, dc);
}

// Lets the system decide first and changes the answer only on the caption or the minimize button,
// so the borders keep their usual behaviour.
LRESULT hit_test(HWND dialog, LPARAM lparam)
{
    const LRESULT hit = DefWindowProcA(dialog, WM_NCHITTEST, 0, lparam);
    if (hit != HTCAPTION && hit != HTMINBUTTON) return hit;
    const CardListContext* context = g_list.context;
    if (context == nullptr || must_pick(dialog)) return hit;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    POINT right{client.right, 0};
    ValdrenneClientToScreen(dialog, &right);
    const int x = GET_X_LPARAM(lparam);
    // Both values are screen coordinates. With the client's right edge at 800 and a text 60 wide,
    // the caption from 740 on counts as the closing text.
    return x >= right.x - closing_text_width(context->closing_text) ? CARD_LIST_HIT_CLOSING_TEXT : hit;
}

void preview(HWND card)
{
    if (card == g_show_card_list_last_preview_hwnd) return;
    if (g_duel_windows.full_card != nullptr)
        SendMessageA(g_duel_windows.full_card, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(GetWindowLongA(card, 0)), 0);
    g_show_card_list_last_preview_hwnd = card;
}

// Draws the whole card on an off-screen surface and copies it over in one step, so no half-drawn
// card shows. The card back has a drawing of its own, and an id outside the card table leaves a
// black card.
void paint_card(HWND window)
{
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    const int card = static_cast<int>(GetWindowLongA(window, 0));
    {
        DuelComposeSurface surface(client.right, client.bottom);
        HDC off = surface.dc();
        PAINTSTRUCT ps;
        // The paint is begun and ended even if the surface could not be made; without that pair
        // the window would stay marked for painting.
        HDC dc = ValdrenneBeginPaint(window, &ps);
        if (dc != nullptr && off != nullptr) {
            ApplyCardArtPaletteToDc(off);
            ValdrenneFillRect(off, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            if (card == g_card_back_display_internal_card_id)
                DrawCardBack(off, &client);
            else if (card >= 0 && card < global_available_slots && card < CARD_DB_MAX_RECORDS) {
                const RawCardRecord& record = global_raw_cards_storage[card];
                draw_small_card_without_title(off, &client, &record, 0, 0);
                draw_small_card_title_within(off, &client, record.second_name, 0, 1,
                                             small_card_title_right(&client, -1, -1));
                // A creature's power and toughness, as the cards on the board show them.
                const int row = CardTypeFromID(card);
                if (g_duel_interface_options.show_power_toughness_on_cards && row >= 0 &&
                    (global_cards_data[row].type & CARD_TYPE_CREATURE))
                    draw_powertoughness_on_smallcard(off, &client, record.power, record.toughness);
            }
            // A separate flag says whether there is a number, so that 0 can be shown too.
            if (GetWindowLongA(window, 4) != 0) draw_card_list_count(off, &client, static_cast<int>(GetWindowLongA(window, 8)));
            ApplyCardArtPaletteToDc(dc);
            ValdrenneBitBlt(dc, 0, 0, client.right, client.bottom, off, 0, 0, SRCCOPY);
        }
        ValdrenneEndPaint(window, &ps);
    }
}

bool simulating()
{
    return computer_opponent_simulating() != 0;
}

}  // namespace

void card_list_grid(int count, int* columns, int* rows)
{
    // A count that would leave one card over in rows of six is laid out in fives: 7 cards make
    // rows of 5 and 2 rather than 6 and 1, while 12 make two rows of 6.
    const int c = count % 6 == 1 ? 5 : 6;
    // Rounds up, so a partly filled row counts as a row. An empty list has none.
    const int r = count > 0 ? count / c + (count % c != 0 ? 1 : 0) : 0;
    if (columns != nullptr) *columns = c;
    if (rows != nullptr) *rows = r;
}

// Each object that cannot be created is replaced by a stock one, so drawing goes on in plainer
// colours. The palette indexes take effect through the palette that the drawing code selects into
// its device context.
void create_card_list_gdi_objects(CardListGdiObjects* out)
{
    if (out == nullptr) return;
    out->background = ValdrenneCreateSolidBrush(PALETTEINDEX(199));
    if (out->background == nullptr) out->background = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    out->pen_a = CreatePen(PS_SOLID, 0, PALETTEINDEX(134));
    if (out->pen_a == nullptr) out->pen_a = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    out->pen_b = CreatePen(PS_SOLID, 0, PALETTEINDEX(29));
    if (out->pen_b == nullptr) out->pen_b = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    out->pen_c = CreatePen(PS_SOLID, 0, PALETTEINDEX(201));
    if (out->pen_c == nullptr) out->pen_c = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    out->caption = ValdrenneCreateSolidBrush(PALETTEINDEX(15));
    if (out->caption == nullptr) out->caption = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    out->caption_text = PALETTEINDEX(144);
}

void delete_card_list_gdi_objects(CardListGdiObjects* objects)
{
    if (objects == nullptr) return;
    // Stock objects stand in for those that could not be made; deleting one of them does nothing.
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(objects->background), static_cast<HGDIOBJ>(objects->pen_a),
                           static_cast<HGDIOBJ>(objects->pen_b), static_cast<HGDIOBJ>(objects->pen_c),
                           static_cast<HGDIOBJ>(objects->caption)})
        if (object != nullptr) ValdrenneDeleteObject(object);
    // Cleared so that a second call finds nothing to delete and the painting code sees that it
    // must use stock objects.
    objects->background = nullptr;
    objects->pen_a = objects->pen_b = objects->pen_c = nullptr;
    objects->caption = nullptr;
}

void draw_card_list_count(HDC dc, const RECT* rect, int number)
{
    if (dc == nullptr || rect == nullptr) return;
    const int saved = SaveDC(dc);
    // Maps the card to 100 by 140 units whatever its size in pixels, so the text position below
    // holds for every card size.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 140, nullptr);
    SetViewportExtEx(dc, rect->right - rect->left, rect->bottom - rect->top, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, rect->left, rect->top, nullptr);
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    if (global_smallcard_pt_font != nullptr) ValdrenneSelectObject(dc, global_smallcard_pt_font);
    // The point given is the lower right corner of the text, so a longer number grows to the left
    // and stays on the card.
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, global_palette_col_c9);
    // Drawn twice, the second time 2 units up and to the left, which gives the number a shadow. On
    // a card of 50 by 70 pixels that is an offset of one pixel.
    TextOutA(dc, 99, 139, text, -1);
    SetTextColor(dc, global_palette_col_9e_a);
    TextOutA(dc, 97, 137, text, -1);
    RestoreDC(dc, saved);
}

int register_ShowListCard_class()
{
    // The 12 extra bytes hold three values: the card id at 0, the flag for a number at 4 and the
    // number at 8.
    return register_duel_window_class("ShowListCard", wndproc_ShowListCard, 0, 12,
                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)), true);
}

int fill_card_list_context(CardListContext* context, const int* cards, const int* numbers, const int* pickable,
                           int count, const char* title, int must_pick, const char* closing_text)
{
    // Answers 0 when there is nothing to show, which show_cardlist turns into -1 without opening a
    // window.
    if (context == nullptr || cards == nullptr || count <= 0 || cards[0] == -1) return 0;
    std::memset(context, 0, sizeof(*context));
    // The title is kept as a pointer and must outlive the dialog, while the closing text is copied
    // below.
    context->title = title;
    if (count > CARD_LIST_MAX_CARDS) count = CARD_LIST_MAX_CARDS;
    int n = 0;
    // The list ends at the count or at the first -1, whichever comes first.
    while (n < count && cards[n] != -1) {
        // Only the low 12 bits name the card; 0x3005 is looked up as 5.
        context->card_ids[n] = CardIDFromType(cards[n] & 0xFFF);
        ++n;
    }
    context->count = n;
    context->numbers_present = numbers != nullptr ? 1 : 0;
    for (int i = 0; i < n; ++i) {
        context->numbers[i] = numbers != nullptr ? numbers[i] : 0;
        // Without a list of its own, every card can be picked.
        context->pickable[i] = pickable != nullptr ? pickable[i] : 1;
    }
    context->must_pick = must_pick;
    if (!must_pick && closing_text != nullptr) {
        std::strncpy(context->closing_text, closing_text, CARD_LIST_CLOSING_TEXT_CHARS);
        // strncpy writes no terminator when the text fills the whole length, so one is set by
        // hand.
        context->closing_text[CARD_LIST_CLOSING_TEXT_CHARS] = '\0';
    }
    return n;
}

int show_cardlist(const int* cards, const int* numbers, const int* pickable, int count, const char* title,
                  int must_pick, const char* closing_text)
{
    // The card class has to exist before the dialog opens, because init_dialog creates windows of
    // it.
    register_ShowListCard_class();
    CardListContext context;
    if (fill_card_list_context(&context, cards, numbers, pickable, count, title, must_pick, closing_text) == 0)
        return -1;
    if (context.must_pick) {
        // A list that must be picked from but offers nothing to pick could never be closed.
        bool any = false;
        for (int i = 0; i < context.count && !any; ++i) any = context.pickable[i] != 0;
        if (!any) return -1;
    }
    // A list may open while another is still up. The outer one's context and result are kept here
    // and put back after the inner one closes.
    CardListContext* outer = g_list.context;
    const int outer_result = g_list.result;
    // Stays -1 if the dialog cannot be opened or ends without end_list.
    g_list.result = -1;
    DialogBoxParamA(nullptr, CARD_LIST_DIALOG_ID, g_duel_windows.main, dlgfunc_show_deck,
                    reinterpret_cast<LPARAM>(&context));
    // The dialog's own record of the pick: a loop ended by a quit answers 0, which is not a pick.
    const int result = g_list.result;
    // Needed when the loop ended without end_list; otherwise the objects are already gone and this
    // does nothing.
    free_objects();
    g_list.context = outer;
    g_list.result = outer_result;
    return result;
}

INT_PTR dlgfunc_show_deck(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (lparam == 0) return 0;
        init_dialog(dialog, reinterpret_cast<CardListContext*>(lparam));
        return 1;
    case WM_CLOSE:
        close_without_pick(dialog);
        return 1;
    case WM_LBUTTONDOWN:
        // A click beside the cards closes the list when that is allowed. Clicks on a card go to
        // its own window instead.
        close_without_pick(dialog);
        return 1;
    case WM_ERASEBKGND:
        erase(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        // Handled before the card ids, so that Enter and Escape sent as dialog commands close the
        // list and are not taken for a pick.
        if (id == IDOK || id == IDCANCEL) {
            close_without_pick(dialog);
            return 1;
        }
        if (id >= CARD_LIST_FIRST_CARD_ID) pick(dialog, id - CARD_LIST_FIRST_CARD_ID);
        return 1;
    }
    case WM_KEYDOWN:
        switch (wparam) {
        case VK_ESCAPE:
            // The layer closes a dialog on WM_CLOSE whatever its procedure says: a list that must be
            // picked from is not sent one.
            if (!must_pick(dialog)) SendMessageA(dialog, WM_CLOSE, 0, 0);
            break;
        // Keys are sent on as scroll messages, so keyboard and scroll bar share the same steps and
        // limits.
        case VK_PRIOR: SendMessageA(dialog, WM_VSCROLL, SB_PAGEUP, 0); break;
        case VK_NEXT: SendMessageA(dialog, WM_VSCROLL, SB_PAGEDOWN, 0); break;
        case VK_UP: SendMessageA(dialog, WM_VSCROLL, SB_LINEUP, 0); break;
        case VK_DOWN: SendMessageA(dialog, WM_VSCROLL, SB_LINEDOWN, 0); break;
        default: break;
        }
        return 1;
    case WM_VSCROLL:
        scroll(dialog, LOWORD(wparam), static_cast<int16_t>(HIWORD(wparam)));
        return 1;
    case WM_NCHITTEST:
        return hit_test(dialog, lparam);
    case WM_NCLBUTTONDOWN:
        if (wparam == static_cast<WPARAM>(CARD_LIST_HIT_CLOSING_TEXT)) {
            if (!must_pick(dialog)) SendMessageA(dialog, WM_CLOSE, 0, 0);
            return 1;
        }
        // Leaves other clicks on the frame to the default handling, such as dragging the window by
        // its caption.
        return 0;
    case WM_PAINT: {
        // The layer's queue asks only for the client paint: the frame and caption are drawn with it.
        PAINTSTRUCT ps;
        ValdrenneBeginPaint(dialog, &ps);
        ValdrenneEndPaint(dialog, &ps);
        paint_frame(dialog);
        return 1;
    }
    case WM_NCPAINT:
        paint_frame(dialog);
        return 1;
    case WM_NCACTIVATE:
        // A change of activation would have the system redraw the caption, so the list's own one
        // is painted here.
        paint_frame(dialog);
        return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(dialog, message, wparam, lparam);
    default:
        return 0;
    }
}

LRESULT wndproc_ShowListCard(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        // The creation parameter is the card id itself. Without creation data the window holds -1,
        // which matches no card record.
        SetWindowLongA(window, 0, create != nullptr ? static_cast<LONG>(reinterpret_cast<intptr_t>(create->lpCreateParams)) : -1);
        SetWindowLongA(window, 4, 0);
        SetWindowLongA(window, 8, 0);
        return 0;
    }
    case WM_PAINT:
        paint_card(window);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased. paint_card covers the whole client area, so erasing
        // would only add flicker.
        return 1;
    case WM_GETDLGCODE:
        // Asks for every key, since the dialog manager would otherwise take the arrows and Escape
        // for itself. The keys are then passed to the dialog below.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        SendMessageA(GetParent(window), WM_KEYDOWN, wparam, lparam);
        return 0;
    case WM_MOUSEMOVE:
        // With layout 2 the preview waits for the right button; with the others it follows the
        // mouse.
        if (g_duel_interface_options.layout != 2) preview(window);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_interface_options.layout == 2) preview(window);
        return 0;
    case WM_LBUTTONDOWN:
        // Reports the click as a command with the card's control id, from which the dialog works
        // out the index for pick.
        SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 1),
                     reinterpret_cast<LPARAM>(window));
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    case CARD_LIST_MSG_SET_NUMBER:
        // wparam tells whether the card has a number and lparam is the number; init_dialog sends 1
        // with it.
        SetWindowLongA(window, 4, static_cast<LONG>(wparam));
        SetWindowLongA(window, 8, static_cast<LONG>(lparam));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case DUEL_MSG_CUE_TEXT:
        if (g_duel_interface_options.layout != 2 && g_duel_windows.full_card != nullptr)
            SendMessageA(g_duel_windows.full_card, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(GetWindowLongA(window, 0)), 0);
        // Answers 0, since a card in a list has no marks to explain and only the full-card view is
        // brought up to date.
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

int show_cardlist_if_human(const int* cards, int count, const char* title, int must_pick, const char* closing_text)
{
    // While the computer is trying out moves no window opens, and the answer is 1 at once. The two
    // functions below follow the same rule.
    if (simulating()) return 1;
    return show_cardlist(cards, nullptr, nullptr, count, title, must_pick, closing_text);
}

int show_damage_assignment_cardlist(const int* cards, const int* numbers, int count, const char* title,
                                    int must_pick, const char* closing_text)
{
    if (simulating()) return 1;
    // The numbers are drawn on the cards in the same order as the cards are given, and no card is
    // barred from being picked.
    return show_cardlist(cards, numbers, nullptr, count, title, must_pick, closing_text);
}

int show_selectable_cardlist(const int* cards, const int* pickable, int count, const char* title, int must_pick,
                             const char* closing_text)
{
    if (simulating()) return 1;
    return show_cardlist(cards, nullptr, pickable, count, title, must_pick, closing_text);
}

int screen_show_selectable_cardlist(int player, const int* cards, const int* pickable, int count, const char* title,
                                    const char* cancel_text)
{
    // When no person chooses for this player, the headless screen gets the same arguments and its
    // answer is returned.
    if (!duel_person_chooses(player))
        return headless_duel_screen()->show_selectable_cardlist(player, cards, pickable, count, title, cancel_text);
    // Without a cancel text the list must be picked from.
    const int must = cancel_text == nullptr || cancel_text[0] == '\0' ? 1 : 0;
    return show_selectable_cardlist(cards, pickable, count, title, must, cancel_text);
}

int screen_show_damage_assignment_cardlist(int player, const int* cards, const int* amounts, int count,
                                           const char* title)
{
    if (!duel_person_chooses(player))
        return headless_duel_screen()->show_damage_assignment_cardlist(player, cards, amounts, count, title);
    // Must be picked from, so it has no closing text. All its cards can be picked, so
    // show_cardlist does not turn it away for having nothing to pick.
    return show_damage_assignment_cardlist(cards, amounts, count, title, 1, "");
}
