/*
 * Runs the two windows of a card question: a list that shows a caption with its options and
 * reports the pick to its parent, and a small card that hands its clicks on. A question's text,
 * given at creation or by WM_SETTEXT, goes through parse_text, which splits it into the window
 * text and a packed buffer of options. lay_out works out where each option stands, and painting
 * and mouse handling each call it afresh, so no positions are stored that could go stale. Keys and
 * clicks end in notify_parent, which sends WM_COMMAND with the option's index plus 1 in the high
 * word, or 0 for no option.
 */
#include "duelscreen/duel_big_card_choice.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "art/palette.h"
#include "art/shared_resources.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_window_support.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// Byte offsets into the window's own data. The last long starts at 16 and takes 4 bytes, which
// makes up the 20 passed at registration; a further field would need that figure raised too.
constexpr int kFontSlot = 0;
constexpr int kBufferSlot = 4;
constexpr int kCountLong = 8;
constexpr int kSelectedLong = 12;
constexpr int kModeLong = 16;
// Counts the terminator, so at most 499 characters of a caption are kept and shown.
constexpr int kCaptionBytes = 500;
// Pixels between the caption and the first option. An empty caption leaves this gap in place, so
// the options then start 20 pixels down.
constexpr int kCaptionGap = 20;
// The letters keep this far from the list's sides: a caption or option drawn at the edge put its first letter's
// stem a pixel from where the list begins.
constexpr int kTextInset = 2;
// The parent's shift in x and y added together, up to which a press still counts as a click: 2 + 2
// answers, 3 + 2 is a drag.
constexpr int kDragSlack = 4;
// These four are palette indexes for PALETTEINDEX, not RGB values, so they depend on the palette
// selected into the DC.
constexpr int kShadowColour = 201;
constexpr int kTextColour = 151;
constexpr int kSelectedColour = 191;
constexpr int kUnavailableColour = 195;

// Shared by the whole class: loaded at registration and deleted by the destroy function. Whoever
// gets it from big_card_choice_background only borrows it.
HBITMAP g_background = nullptr;

// Holds the options as zero-terminated strings packed one after another. The window owns the
// memory from WM_CREATE to WM_DESTROY, and the pointer is null after that.
char* option_buffer(HWND window)
{
    return reinterpret_cast<char*>(ValdrenneGetWindowLongPtrA(window, kBufferSlot));
}

// Null until a WM_SETFONT arrives; measuring and painting then both use the DC's default font, so
// they still agree.
HFONT list_font(HWND window)
{
    return reinterpret_cast<HFONT>(ValdrenneGetWindowLongPtrA(window, kFontSlot));
}

int option_count(HWND window)
{
    return GetWindowLongA(window, kCountLong);
}

// The option's text as stored (with its unavailable mark), or null past the count.
const char* stored_option(HWND window, int index)
{
    const char* buffer = option_buffer(window);
    const int count = option_count(window);
    if (buffer == nullptr || index < 0 || index >= count) return nullptr;
    const char* at = buffer;
    // Walks over the packed strings: with "Yes" and "_ No" stored, index 1 skips 3 + 1 bytes and
    // lands on '_'. The range check above keeps the walk inside what parse_text wrote.
    for (int i = 0; i < index; ++i) at += std::strlen(at) + 1;
    return at;
}

// Where an option's shown text starts: an unavailable option without its '_' and the one space after it.
const char* shown_option(const char* stored)
{
    if (stored[0] != '_') return stored;
    // "_ Draw" and "_Draw" both show "Draw"; of two spaces after the mark the second stays.
    return stored[1] == ' ' ? stored + 2 : stored + 1;
}

// Only stores the index. It neither tests whether the option is available nor repaints, so callers
// see to both.
void select_option(HWND window, int index)
{
    SetWindowLongA(window, kSelectedLong, index);
}

// SendMessageA returns only when the parent has dealt with the answer, and the parent may destroy
// the list while doing so. Callers therefore leave the window alone after this call.
void notify_parent(HWND window, int high)
{
    HWND parent = GetParent(window);
    if (parent == nullptr) return;
    const WORD id = static_cast<WORD>(GetDlgCtrlID(window) & 0xFFFF);
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(high)), reinterpret_cast<LPARAM>(window));
}

// Where the caption and each option stand in the list, from one reckoning that the painting, the list's height
// and the mouse all read. An option wider than the list wraps onto as many lines of the list's font as it needs:
// drawn smaller to fit one line, a long option (the computer's choice among them) shrank below what a player reads.
struct ChoiceLayout {
    int caption_height = 0;
    int line = 0;  // the font's line height
    int step = 0;  // the pitch of one-line options: a line and a tenth
    struct Band {
        int top, height, width;  // the option's lines: client y, their height, the widest line's width
    };
    // Indexed like the options: bands[i] is the place of option i.
    std::vector<Band> bands;
    // The list's height: down to the last option's pitch.
    int bottom() const { return bands.empty() ? caption_height : bands.back().top + bands.back().height + step - line; }
};

// The rectangle the texts are laid out in: the list a little in from its sides.
RECT text_area(HWND window)
{
    // Only the sides are drawn in; top and bottom are the client's own, so y values here are
    // client coordinates.
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    return RECT{client.left + kTextInset, client.top, client.right - kTextInset, client.bottom};
}

// The layout on a DC with the list's font selected.
ChoiceLayout lay_out(HWND window, HDC dc)
{
    ChoiceLayout layout;
    const RECT area = text_area(window);
    char caption[kCaptionBytes] = "";
    GetWindowTextA(window, caption, sizeof(caption));
    RECT measured = area;
    // With DT_CALCRECT nothing is drawn: the width bounds the wrapping and the rectangle's bottom
    // moves to fit the lines. The remaining flags must match those in paint, or the text would
    // wrap differently from its measured place.
    if (caption[0] != '\0') DrawTextA(dc, caption, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    layout.caption_height = caption[0] != '\0' ? measured.bottom - measured.top : 0;
    TEXTMETRICA metrics{};
    // When the metrics can't be read, a 16-pixel line stands in; the other fields stay zero, which
    // gives a step of 16 + 0 + 1 = 17.
    if (!GetTextMetricsA(dc, &metrics)) metrics.tmHeight = 16;
    layout.line = metrics.tmHeight;
    // Whole-number division: a height of 20 with a leading of 1 gives 20 + 1 + 2 = 23, so 3 pixels
    // separate neighbouring options.
    layout.step = metrics.tmHeight + metrics.tmExternalLeading + metrics.tmHeight / 10;
    int y = area.top + layout.caption_height + kCaptionGap;
    const int count = option_count(window);
    for (int i = 0; i < count; ++i) {
        const char* stored = stored_option(window, i);
        if (stored == nullptr) break;
        RECT lines = area;
        DrawTextA(dc, shown_option(stored), -1, &lines, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        // An option with no text to show, such as a lone '_', still takes one full line.
        const int height = std::max<int>(lines.bottom - lines.top, metrics.tmHeight);
        // DrawTextA widens the rectangle for a single word that can't be wrapped, so the width is
        // capped at the area's.
        layout.bands.push_back({y, height, std::min<int>(lines.right - lines.left, area.right - area.left)});
        y += height + layout.step - metrics.tmHeight;
    }
    return layout;
}

// The layout measured on a DC of the window.
ChoiceLayout measure_layout(HWND window)
{
    HDC dc = valdrenne_GetDC(window);
    // Without a DC there are no bands, and big_card_choice_option_at then finds no option.
    if (dc == nullptr) return ChoiceLayout{};
    const int saved = SaveDC(dc);
    if (HFONT font = list_font(window)) ValdrenneSelectObject(dc, font);
    ChoiceLayout layout = lay_out(window, dc);
    // Takes the list's font out of the DC before it is released.
    RestoreDC(dc, saved);
    ValdrenneReleaseDC(window, dc);
    return layout;
}

// Splits a question into its caption (the window text) and its options.
LRESULT parse_text(HWND window, const char* text)
{
    // A null text counts as an empty question: the caption and all options are cleared.
    if (text == nullptr) text = "";
    char caption[kCaptionBytes] = "";
    // The full length is kept apart from the shortened one, so that options are read from the true
    // end of the caption even when only its first 499 characters are stored.
    const size_t whole = static_cast<size_t>(big_card_choice_caption_length(text));
    size_t caption_length = whole < sizeof(caption) - 1 ? whole : sizeof(caption) - 1;
    std::memcpy(caption, text, caption_length);
    const char* at = text + whole;
    caption[caption_length] = '\0';
    while (caption_length >= 2 && caption[caption_length - 2] == '\n') {
        caption_length -= 2;
        caption[caption_length] = '\0';
    }
    // Goes straight to the default procedure because SetWindowTextA would send WM_SETTEXT and
    // bring control back here without end.
    const LRESULT answer = DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption));

    char* buffer = option_buffer(window);
    int count = 0;
    int marked = -1;
    size_t used = 0;
    // Stores one option per pass. From " Yes\n>No\n _Maybe" come "Yes", "No" and "_Maybe": count
    // is 3, marked is 1 and used goes 4, 7, 14. The '_' is stored too, since it is what tells an
    // unavailable option later.
    while (buffer != nullptr && *at != '\0') {
        while (*at == ' ') ++at;
        if (*at == '>') {
            // The index the next stored option will get. If several options carry a '>', the last
            // one wins.
            marked = count;
            ++at;
        }
        while (*at == '\n' || *at == '\r') ++at;
        // Spaces or line ends left over after the last option don't make an empty one.
        if (*at == '\0') break;
        const char* end = std::strchr(at, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
        // Lines may end in "\r\n"; the '\r' is not part of the option.
        if (length > 0 && at[length - 1] == '\r') --length;
        // Options that no longer fit the buffer are left out rather than cut into.
        if (used + length + 1 > static_cast<size_t>(BIG_CARD_OPTION_BUFFER_BYTES)) break;
        std::memcpy(buffer + used, at, length);
        buffer[used + length] = '\0';
        used += length + 1;
        ++count;
        // Without a further line end this stops on the terminating zero, which ends the loop.
        at = end != nullptr ? end + 1 : at + length;
    }
    SetWindowLongA(window, kCountLong, count);
    if (count == 0) {
        select_option(window, -1);
        SetWindowLongA(window, kModeLong, 0);
    } else {
        // A marked option that did not fit the buffer has marked equal to count, and the choice
        // then falls back to option 0.
        select_option(window, marked >= 0 && marked < count ? marked : 0);
        bool any = false;
        for (int i = 0; i < count && !any; ++i) any = big_card_choice_item_is_enabled(window, i) != 0;
        // With nothing to pick, the list turns display only, so that a click still gets an answer
        // from button_up. A later text does not set the mode back to 1; that takes
        // BIG_CARD_MSG_SET_MODE.
        if (!any) SetWindowLongA(window, kModeLong, 0);
    }
    InvalidateRect(window, nullptr, TRUE);
    return answer;
}

// Measures and draws on the same DC with the same font, so letters land in the bands that were
// measured. The list is resized to its content only after painting has ended.
void paint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(window, &ps);
    if (dc == nullptr) {
        ValdrenneEndPaint(window, &ps);
        return;
    }
    ApplyCardArtPaletteToDc(dc);
    const int saved = SaveDC(dc);
    if (HFONT font = list_font(window)) ValdrenneSelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    const ChoiceLayout layout = lay_out(window, dc);

    // Every text of the list stands in the list's rectangle, laid out a little in from its sides.
    const TextRecordBox list_box(dc, client);
    const RECT area = text_area(window);
    char caption[kCaptionBytes] = "";
    GetWindowTextA(window, caption, sizeof(caption));
    // Each text is drawn twice, first one pixel right and down in the dark colour, then in place
    // over it. The order matters: reversed, the shadow would cover the letters.
    RECT shadow = area;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, PALETTEINDEX(kShadowColour));
    DrawTextA(dc, caption, -1, &shadow, DT_WORDBREAK);
    SetTextColor(dc, PALETTEINDEX(kTextColour));
    RECT text_rect = area;
    DrawTextA(dc, caption, -1, &text_rect, DT_WORDBREAK);

    const int selected = big_card_choice_selected(window);
    const int mode = big_card_choice_mode(window);
    for (size_t k = 0; k < layout.bands.size(); ++k) {
        const int i = static_cast<int>(k);
        const ChoiceLayout::Band& band = layout.bands[k];
        // stored_option can't be null here, as lay_out made a band only for options it found.
        const char* shown = shown_option(stored_option(window, i));
        const bool available = big_card_choice_item_is_enabled(window, i) != 0;
        int colour = kTextColour;
        if (!available) {
            // Being unavailable goes before being selected, and the selected colour is used only
            // while the human may choose.
            colour = kUnavailableColour;
        } else if (i == selected && mode == 1) {
            colour = kSelectedColour;
        }
        RECT lines{area.left, band.top, area.right, band.top + band.height};
        // Availability is not asked here: a displayed choice gets its box even when the option
        // carries the '_' mark.
        if (mode == 0 && i == selected) {
            // The computer's choice on its white band: in the dark colour, which stands out there as the light
            // letters of the other lines cannot.
            RECT box{client.left, band.top, std::min<LONG>(area.left + band.width + 5, client.right), band.top + band.height};
            ValdrenneFillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            SetTextColor(dc, PALETTEINDEX(kShadowColour));
            DrawTextA(dc, shown, -1, &lines, DT_WORDBREAK | DT_NOPREFIX);
            continue;
        }
        RECT shadow_lines = lines;
        OffsetRect(&shadow_lines, 1, 1);
        SetTextColor(dc, PALETTEINDEX(kShadowColour));
        DrawTextA(dc, shown, -1, &shadow_lines, DT_WORDBREAK | DT_NOPREFIX);
        SetTextColor(dc, PALETTEINDEX(colour));
        DrawTextA(dc, shown, -1, &lines, DT_WORDBREAK | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
    ValdrenneEndPaint(window, &ps);
    // The list ends at the bottom of its last option's line, which is where the mouse counts lines from.
    if (!layout.bands.empty()) {
        const int height = layout.bottom();
        // The height follows from the texts, the font and the width, not from the present height,
        // so once the two agree a repaint asks for no further resize.
        if (height != client.bottom - client.top)
            ValdrenneSetWindowPos(window, nullptr, 0, 0, client.right - client.left, height,
                                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Copies the parent's pixels behind the list, so that the list is see-through.
void erase(HWND window, HDC dc)
{
    HWND parent = GetParent(window);
    if (parent == nullptr || dc == nullptr) return;
    RECT placed{};
    ValdrenneGetWindowRect(window, &placed);
    // Turns the screen rectangle into the parent's client coordinates; the 2 makes it convert both
    // corners.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    HDC parent_dc = valdrenne_GetDC(parent);
    if (parent_dc == nullptr) return;
    int top = placed.top;
    if (GetWindowLongA(parent, GWL_STYLE) & WS_CAPTION) top += ValdrenneGetSystemMetrics(SM_CYCAPTION);
    ValdrenneBitBlt(dc, 0, 0, placed.right - placed.left, placed.bottom - placed.top, parent_dc, placed.left, top,
                    SRCCOPY);
    ValdrenneReleaseDC(parent, parent_dc);
}

void step_selection(HWND window, int direction)
{
    const int count = option_count(window);
    if (count <= 0) return;
    const int selected = big_card_choice_selected(window);
    // With nothing selected, the start lies just outside the list, so that Down reaches option 0
    // first and Up reaches the last one.
    const int start = selected >= 0 ? selected : (direction > 0 ? -1 : count);
    for (int k = 1; k <= count; ++k) {
        // Wraps round both ends; count is added because % can give a negative result. From option
        // 0 of 3 going up: (-1 % 3 + 3) % 3 = 2. The last pass comes back to the start, and when
        // no option is available the selection stays as it was.
        const int index = ((start + direction * k) % count + count) % count;
        if (big_card_choice_item_is_enabled(window, index)) {
            select_option(window, index);
            // TRUE has the background renewed first, as the letters are drawn transparent and
            // would otherwise mix with the old ones.
            InvalidateRect(window, nullptr, TRUE);
            return;
        }
    }
}

// Looks inward from the chosen end for the first available option, so Home and End pass over
// unavailable ones.
void select_end(HWND window, bool first)
{
    const int count = option_count(window);
    for (int k = 0; k < count; ++k) {
        const int index = first ? k : count - 1 - k;
        if (big_card_choice_item_is_enabled(window, index)) {
            select_option(window, index);
            InvalidateRect(window, nullptr, TRUE);
            return;
        }
    }
}

void key_down(HWND window, WPARAM key)
{
    // In display mode keys neither move the selection nor answer through this function.
    if (big_card_choice_mode(window) != 1) return;
    // The high bit tells that Shift is down; the low bit is only its toggle state.
    const bool shift = (ValdrenneGetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (key) {
    case VK_UP: step_selection(window, -1); break;
    case VK_DOWN: step_selection(window, 1); break;
    case VK_TAB: step_selection(window, shift ? -1 : 1); break;
    case VK_HOME: select_end(window, true); break;
    case VK_END: select_end(window, false); break;
    case VK_RETURN:
    case VK_SPACE: notify_parent(window, big_card_choice_selected(window) + 1); break;
    default: break;
    }
}

void button_up(HWND window, LPARAM lparam)
{
    // While the list only displays, or has no options, a click anywhere in it answers at once,
    // without a look at its position: 0 without options, otherwise the shown choice, so option 2
    // answers 3.
    if (big_card_choice_mode(window) != 1 || option_count(window) == 0) {
        notify_parent(window, option_count(window) == 0 ? 0 : big_card_choice_selected(window) + 1);
        return;
    }
    const int index = big_card_choice_option_at(window, GET_Y_LPARAM(lparam));
    // Over the caption no option answers; the highlight stays where it was.
    if (index < 0 || !big_card_choice_item_is_enabled(window, index)) return;
    select_option(window, index);
    InvalidateRect(window, nullptr, TRUE);
    // Paints the highlight now. Left to the message queue, the paint would have to wait until
    // after the pause.
    UpdateWindow(window);
    ValdrenneSleep(BIG_CARD_CHOICE_PAUSE_MS);
    // Answers with the option that was clicked rather than reading the selection again, and only
    // if the list still exists after the pause.
    if (IsWindow(window)) notify_parent(window, index + 1);
}

// Lets the dialog be dragged by its list: the parent gets the press first, and only if it hardly
// moved does the press count as a click. Without a parent both rectangles stay zero, which also
// counts as a click.
void button_down(HWND window, LPARAM lparam)
{
    HWND parent = GetParent(window);
    RECT before{}, after{};
    if (parent != nullptr) {
        ValdrenneGetWindowRect(parent, &before);
        SendMessageA(parent, WM_SYSCOMMAND, 0xF012, 0);
        // The parent handles messages during the call above and may have destroyed the list by the
        // time it returns.
        if (!IsWindow(window)) return;
        ValdrenneGetWindowRect(parent, &after);
    }
    const int moved = std::abs(after.left - before.left) + std::abs(after.top - before.top);
    if (moved > kDragSlack) return;
    // lparam still holds the point of the press, so the option under the button when it went down
    // is the one that answers.
    button_up(window, lparam);
}

void mouse_move(HWND window, LPARAM lparam)
{
    if (big_card_choice_mode(window) != 1 || option_count(window) == 0) return;
    const int index = big_card_choice_option_at(window, GET_Y_LPARAM(lparam));
    // Leaving when the option is already selected keeps the list from repainting at every small
    // move of the mouse.
    if (index < 0 || !big_card_choice_item_is_enabled(window, index) || index == big_card_choice_selected(window))
        return;
    select_option(window, index);
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

HBITMAP big_card_choice_background()
{
    return g_background;
}

int register_TOLVAGAME_BigCardChoiceClass(const char* class_name)
{
    // Registering again keeps the loaded picture; after a failed load the next registration tries
    // once more.
    if (g_background == nullptr) g_background = load_duel_art_picture("WINBK_BigCard.pic");
    return register_duel_window_class(class_name, wndproc_TOLVAGAME_BigCardChoiceClass, 0, 20,
                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)), true);
}

void destroy_TOLVAGAME_BigCardChoiceClass()
{
    delete_and_close_object(g_background);
    // Makes the getter return null instead of a deleted handle, and lets a later registration load
    // the picture again.
    g_background = nullptr;
}

int register_TOLVAGAME_BigCardCardClass(const char* class_name)
{
    return register_duel_window_class(class_name, wndproc_TOLVAGAME_BigCardCardClass,
                                      CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 20, nullptr, true);
}

void destroy_TOLVAGAME_BigCardCardClass() {}

int big_card_choice_caption_length(const char* text)
{
    if (text == nullptr) return 0;
    const char* at = text;
    // Looks only at the first character of each line. "Pick one\n Yes" gives 9: eight letters and
    // the line end, which counts as part of the caption.
    while (*at != '\0' && *at != ' ' && *at != '>') {
        const char* end = std::strchr(at, '\n');
        at = end != nullptr ? end + 1 : at + std::strlen(at);
    }
    return static_cast<int>(at - text);
}

int big_card_choice_item_is_enabled(HWND list, int index)
{
    if (list == nullptr) return 0;
    // Since an index below 0 is tested as option 0, callers that got -1 from
    // big_card_choice_option_at must sort it out before asking here.
    const char* stored = stored_option(list, index < 0 ? 0 : index);
    return stored != nullptr && stored[0] != '_' ? 1 : 0;
}

void big_card_choice_option_text(HWND list, int index, char* out, int out_size)
{
    if (out == nullptr || out_size <= 0) return;
    out[0] = '\0';
    const char* stored = list != nullptr ? stored_option(list, index) : nullptr;
    if (stored == nullptr) return;
    std::strncpy(out, shown_option(stored), static_cast<size_t>(out_size) - 1);
    // strncpy writes no terminator when the text fills the space it is given, so the last byte is
    // set here.
    out[out_size - 1] = '\0';
}

int big_card_choice_selected(HWND list)
{
    return list != nullptr ? GetWindowLongA(list, kSelectedLong) : -1;
}

int big_card_choice_mode(HWND list)
{
    return list != nullptr ? GetWindowLongA(list, kModeLong) : 0;
}

int big_card_choice_option_at(HWND list, int y)
{
    if (list == nullptr || option_count(list) <= 0) return -1;
    RECT client{};
    ValdrenneGetClientRect(list, &client);
    if (y >= client.bottom) return -1;
    // An option's place runs from its first line's top to the next option's: the gap between them answers the
    // option above it.
    const ChoiceLayout layout = measure_layout(list);
    // Goes from the last option up and takes the first whose top is not below y. With tops at 60
    // and 103, y 101 gives option 0, y 103 option 1 and y 30 falls through to -1. Counting with
    // k-- > 0 keeps the unsigned index from wrapping below zero.
    for (size_t k = layout.bands.size(); k-- > 0;)
        if (y >= layout.bands[k].top) return static_cast<int>(k);
    return -1;
}

LRESULT wndproc_TOLVAGAME_BigCardChoiceClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        char* buffer = static_cast<char*>(std::calloc(1, BIG_CARD_OPTION_BUFFER_BYTES));
        // Returning -1 from WM_CREATE makes the window's creation fail, so no list runs without
        // its buffer.
        if (buffer == nullptr) return -1;
        ValdrenneSetWindowLongPtrA(window, kFontSlot, 0);
        ValdrenneSetWindowLongPtrA(window, kBufferSlot, reinterpret_cast<LONG_PTR>(buffer));
        SetWindowLongA(window, kCountLong, 0);
        select_option(window, -1);
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        const LONG mode = create != nullptr ? static_cast<LONG>(reinterpret_cast<intptr_t>(create->lpCreateParams)) : 0;
        // Must come before parse_text, which sets the mode to 0 when the text has no available
        // option; stored afterwards, the creation mode would undo that.
        SetWindowLongA(window, kModeLong, mode);
        // A text given at creation is a question like any later one.
        if (create != nullptr && create->lpszName != nullptr && create->lpszName[0] != '\0')
            parse_text(window, create->lpszName);
        return 0;
    }
    case WM_DESTROY:
        std::free(option_buffer(window));
        // A message that arrives after this finds a null buffer, and stored_option answers null
        // instead of reading freed memory.
        ValdrenneSetWindowLongPtrA(window, kBufferSlot, 0);
        return 0;
    case WM_SETTEXT:
        return parse_text(window, reinterpret_cast<const char*>(lparam));
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        erase(window, reinterpret_cast<HDC>(wparam));
        // Tells the system that the background is done, so it is not filled with the class brush
        // over the copied pixels.
        return 1;
    case WM_SETFONT:
        if (reinterpret_cast<HFONT>(wparam) != list_font(window)) {
            // Only the handle is kept. The list never deletes the font, so whoever set it must
            // keep it alive while the list uses it.
            ValdrenneSetWindowLongPtrA(window, kFontSlot, static_cast<LONG_PTR>(wparam));
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(list_font(window));
    case WM_GETDLGCODE:
        // Without this a dialog would keep Tab, Enter and the arrows for its own navigation and
        // key_down would not see them.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        key_down(window, wparam);
        return 0;
    case WM_CHAR:
        notify_parent(window, 0);
        return 0;
    case WM_MOUSEMOVE:
        mouse_move(window, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        button_down(window, lparam);
        return 0;
    case WM_LBUTTONUP:
        button_up(window, lparam);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    case BIG_CARD_MSG_COUNT:
        return option_count(window);
    case BIG_CARD_MSG_SET_MODE:
        SetWindowLongA(window, kModeLong, static_cast<LONG>(wparam));
        // The mode decides between the white box and the coloured highlight, so the selected
        // option has to be drawn anew.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Lends the card class's procedure only the messages for its life, painting and palette. Other
// messages don't reach that procedure: clicks go to the parent and the rest to the default
// handling.
LRESULT wndproc_TOLVAGAME_BigCardCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return wndproc_TOLVAGAME_CardClass(window, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        // The small card is part of the dialog's face: its clicks reach the dialog as the dialog's own.
        HWND parent = GetParent(window);
        if (parent == nullptr) return 0;
        POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // The parent reads the point in its own client coordinates: a click at (10, 5) on a card
        // standing at (300, 200) is passed on as (310, 205).
        MapWindowPoints(window, parent, &at, 1);
        return SendMessageA(parent, message, wparam, MAKELPARAM(at.x, at.y));
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
