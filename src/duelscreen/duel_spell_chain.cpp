/*
 * Keeps a window's child card windows in step with the displayed stack. A restack message makes
 * the window procedure copy that stack, compare it position by position with the window's own
 * list, and create or destroy card windows where the two differ; the layout pass then places the
 * cards, sizes the window and shows or hides it. The list is one fixed-size array whose pointer
 * and count sit in the window's extra bytes, so the functions that work on it need just the window
 * handle. Pictures, pens, menu and texts are shared through file globals, and class registration
 * has to fill them before a window is created.
 */
#include "duelscreen/duel_spell_chain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "art/cardartlib_main.h"
#include "art/mana_symbols.h"
#include "art/palette.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_board_cover.h"
#include "duelscreen/duel_card_row_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_scrollbar.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

// The count begins four bytes after this slot, so what is stored here must fit in four bytes;
// kExtraBytes covers the two slots together.
constexpr int kEntriesSlot = 0;  // pointer store: the entry list
constexpr int kCountSlot = 4;
constexpr int kExtraBytes = 8;
constexpr int kMenuTextBytes = 112;
constexpr int kMargin = 5;
constexpr int kHelpTopic = 3026;
// Sent as WM_COMMAND by the two target selection functions at the end. The window procedure has no
// case for that message, so it reaches the shared card row handler through the default branch.
constexpr UINT kMinimise = 101;
constexpr UINT kRestore = 102;
const char kCardClass[] = "TOLVAGAME_CardClass";
const char kMinimizedClass[] = "SpellMinimized";

HMENU g_menu = nullptr;
char g_minimise_text[kMenuTextBytes];
char g_help_text[kMenuTextBytes];
char g_restore_text[kMenuTextBytes];
char g_bar_help_text[kMenuTextBytes];
HBITMAP g_background = nullptr;
HBITMAP g_track = nullptr;
HBITMAP g_thumb = nullptr;
HBITMAP g_minimised_picture = nullptr;
HPEN g_highlight_pen = nullptr;
HPEN g_shadow_pen = nullptr;
HPEN g_deep_pen = nullptr;
HBRUSH g_caption_brush = nullptr;
constexpr int kTitleColour = 72;

// Null for a null window, before WM_CREATE has stored the list and after WM_DESTROY has cleared
// the slot, so callers test the result before indexing.
SpellChainEntry* entries_of(HWND window)
{
    return window != nullptr ? reinterpret_cast<SpellChainEntry*>(ValdrenneGetWindowLongPtrA(window, kEntriesSlot))
                             : nullptr;
}

// Reads as 0 whenever there is no list, which lets loops over the entries run without a null test
// of their own.
int count_of(HWND window)
{
    return entries_of(window) != nullptr ? GetWindowLongA(window, kCountSlot) : 0;
}

void set_count(HWND window, int count)
{
    SetWindowLongA(window, kCountSlot, count);
}

// Holds a count from the displayed stack to the size of the targets array: -3 becomes 0 and 25
// becomes 20. Creating, storing and comparing targets must use the same limit, or an entry with
// too many targets would look changed at each synchronisation.
int clamped_targets(int count)
{
    return count < 0 ? 0 : count > SPELL_CHAIN_TARGETS ? SPELL_CHAIN_TARGETS : count;
}

// Creates the card with no size; the layout pass gives it one. The pair is a local array passed as
// the creation parameter, so the card class has to read it before the create call returns.
HWND create_card(HWND window, const char* title, int player, int card)
{
    const int pair[2] = {player, card};
    return ValdrenneCreateWindowExA(0, kCardClass, title, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(1)), nullptr,
                                    const_cast<int*>(pair));
}

// Clears the handle as well, so a second call on the same slot does nothing.
void destroy(HWND* card)
{
    if (*card != nullptr) ValdrenneDestroyWindow(*card);
    *card = nullptr;
}

// Target windows for the displayed entry's targets, all or none.
bool make_targets(HWND window, const DisplayedStackEntry& displayed, HWND* out)
{
    const int n = clamped_targets(displayed.target_count);
    for (int k = 0; k < n; ++k) {
        out[k] = create_card(window, "Spell Target Card", displayed.targets[k][0], displayed.targets[k][1]);
        if (out[k] == nullptr) {
            // A failure at k = 2 destroys windows 0 and 1 again. The callers pass a zeroed array,
            // so it is back to nulls when false is returned.
            for (int j = 0; j < k; ++j) destroy(&out[j]);
            return false;
        }
    }
    return true;
}

// Height reserved for the scroll bar: the track picture's, but at least twice the system's
// horizontal bar. With a 20 pixel picture and a 17 pixel system bar it is 34. WM_SIZE and the
// layout both take it from here, and must, or the bar would overlap the cards.
int track_height()
{
    int height = 0;
    duel_picture_size(g_track, nullptr, &height);
    const int least = 2 * ValdrenneGetSystemMetrics(SM_CYHSCROLL);
    return height > least ? height : least;
}

// Visits an entry's item, then its targets, in list order. The count is read once at the start, so
// the visitor must not add or remove entries.
template <class F>
void for_each_card(HWND window, F visit)
{
    SpellChainEntry* list = entries_of(window);
    const int count = count_of(window);
    for (int i = 0; i < count; ++i) {
        if (list[i].item != nullptr) visit(list[i].item);
        for (int k = 0; k < list[i].target_count; ++k)
            if (list[i].targets[k] != nullptr) visit(list[i].targets[k]);
    }
}

// Finds the first entry showing the pair as its item or among its targets, touches the matching
// windows of that entry, and stops there. With the flag set the card handles an update message
// before this returns; otherwise it is just marked for repainting.
void refresh_pair(HWND window, const int* pair, bool bring_up_to_date)
{
    SpellChainEntry* list = entries_of(window);
    const int count = count_of(window);
    for (int i = 0; i < count; ++i) {
        SpellChainEntry& entry = list[i];
        bool found = false;
        auto touch = [&](HWND card) {
            if (!card_window_matches_player_and_card(card, pair)) return;
            found = true;
            if (bring_up_to_date)
                SendMessageA(card, DUEL_MSG_UPDATE, 0, 0);
            else
                InvalidateRect(card, nullptr, FALSE);
        };
        touch(entry.item);
        if (found && entry.target_count == 0) return;
        for (int k = 0; k < entry.target_count; ++k) touch(entry.targets[k]);
        if (found) return;
    }
}

// Goes through the full target array rather than target_count; unused slots are null and destroy
// skips them.
void clear_entries(HWND window)
{
    SpellChainEntry* list = entries_of(window);
    if (list == nullptr) return;
    const int count = count_of(window);
    for (int i = 0; i < count; ++i) {
        destroy(&list[i].item);
        for (int k = 0; k < SPELL_CHAIN_TARGETS; ++k) destroy(&list[i].targets[k]);
        list[i].target_count = 0;
    }
    set_count(window, 0);
}

// Walks the displayed stack from the front. Positions before q are already dealt with, so the
// search for the next card starts at q and a card found later means that the ones in between have
// left. Surviving card windows are kept, and the layout runs once at the end, and not at all if
// nothing changed.
void synchronise(HWND window)
{
    static DisplayedStackEntry displayed[DISPLAYED_STACK_ENTRIES];
    const int n = copy_spell_chain_display_entries(displayed);
    bool changed = false;
    for (int q = 0; q < n; ++q) {
        const DisplayedStackEntry& e = displayed[q];
        const int pair[2] = {e.source_player, e.source_card};
        const int j = find_spell_chain_entry(window, q, pair);
        if (j == -1) {
            add_spell_chain_entry(window, q, &e);
            changed = true;
        } else if (j == q) {
            // The same card can stand in the same place with other targets. Its item window stays;
            // the old target windows must be destroyed before the update, which overwrites their
            // handles.
            if (!spell_chain_entry_matches(spell_chain_entry(window, q), &e)) {
                destroy_spell_chain_target_windows(window, q);
                update_spell_chain_entry_targets(window, q, &e);
                changed = true;
            }
        } else {
            // Shown A B C, displayed B C: at q = 0, B is found at j = 1, so one removal at 0
            // brings it into place. Removing at q repeatedly works because the rest shift down
            // after each removal.
            for (int gone = 0; gone < j - q; ++gone) remove_spell_chain_entry(window, q);
            changed = true;
        }
    }
    // What remains past n has left the stack. Each removal at n lowers the count by one, so the
    // loop ends; with n = 0 the list is empty and the layout hides the window.
    if (count_of(window) > n) {
        while (count_of(window) > n) remove_spell_chain_entry(window, n);
        layout_phase_display_window(window, nullptr);
    } else if (changed) {
        layout_phase_display_window(window, nullptr);
    }
}

// Needs the DC of the whole window, since the frame and caption lie outside the client area that
// an ordinary paint DC covers.
void paint_frame_message(HWND window)
{
    HDC dc = GetWindowDC(window);
    if (dc == nullptr) return;
    ApplyCardArtPaletteToDc(dc);
    draw_spell_chain_frame(window, dc);
    ValdrenneReleaseDC(window, dc);
}

// Both sections are loaded into the same g_text_lines, so the first one's lines have to be copied
// out before the second load. A line that was not loaded becomes an empty text.
void load_menu_texts()
{
    const int n = load_text_with_tab_escapes(global_ui_strings_filename, "MENU_SPELLCHAIN");
    valdrenne_copy_cut(g_minimise_text, sizeof(g_minimise_text), n > 0 ? g_text_lines[0] : "");
    valdrenne_copy_cut(g_help_text, sizeof(g_help_text), n > 1 ? g_text_lines[1] : "");
    const int m = load_text_with_tab_escapes(global_ui_strings_filename, "MENU_MINIMIZEDSPELLCHAIN");
    valdrenne_copy_cut(g_restore_text, sizeof(g_restore_text), m > 0 ? g_text_lines[0] : "");
    valdrenne_copy_cut(g_bar_help_text, sizeof(g_bar_help_text), m > 1 ? g_text_lines[1] : "");
}

// Returning -1 from WM_CREATE makes the window's creation fail, so a chain window that exists has
// its list, scroll bar and minimised bar.
LRESULT create(HWND window)
{
    set_count(window, 0);
    auto* list = static_cast<SpellChainEntry*>(std::calloc(SPELL_CHAIN_ENTRIES, sizeof(SpellChainEntry)));
    if (list == nullptr) return -1;
    ValdrenneSetWindowLongPtrA(window, kEntriesSlot, reinterpret_cast<LONG_PTR>(list));
    HWND bar = ValdrenneCreateWindowExA(0, "TOLVAGAME_ScrollbarClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                                        nullptr, nullptr, nullptr);
    if (bar != nullptr) {
        SendMessageA(bar, SCROLLBAR_MSG_SET_TRACK, reinterpret_cast<WPARAM>(g_track), 0);
        SendMessageA(bar, SCROLLBAR_MSG_SET_THUMB, reinterpret_cast<WPARAM>(g_thumb), 3);
    }
    // A popup rather than a child, because a child could not be seen while the chain itself is
    // hidden.
    HWND minimised = ValdrenneCreateWindowExA(0, kMinimizedClass, "", WS_POPUP, 0, 0, 0, 0, window, nullptr,
                                              nullptr, nullptr);
    if (bar == nullptr || minimised == nullptr) {
        // The failed creation still brings WM_DESTROY, which frees whatever the slot holds.
        // Clearing it first keeps the list from being freed twice.
        ValdrenneSetWindowLongPtrA(window, kEntriesSlot, 0);
        std::free(list);
        return -1;
    }
    return 0;
}

// The minimised bar is a popup the spell chain owns.
HWND minimised_bar(HWND window)
{
    return card_row_minimised_bar(window, kMinimizedClass);
}

// Gives the card row table a plain function pointer with a value to pass on; the template with its
// capturing visitor could not stand there.
void visit_cards(HWND window, void (*visit)(HWND, LPARAM), LPARAM value)
{
    for_each_card(window, [&](HWND card) { visit(card, value); });
}

// Holds the addresses of the menu, the text buffers and the picture, not their contents, so it can
// be constant although registration fills them later.
const CardRowWindowKind kChainKind = {&g_menu,          g_minimise_text,     g_help_text,
                                      kHelpTopic,       kMinimizedClass,     &g_minimised_picture,
                                      "WINBK_SpellMin.pic", false,       paint_frame_message,
                                      visit_cards};
const MinimisedBarKind kBarKind = {&kChainKind, g_restore_text, g_bar_help_text, GRAY_BRUSH, g_ui_cue_other[1]};

}  // namespace

// Answers 1 when both classes, the three pens and the brush were made; a missing picture or menu
// does not count as failure. The null tests keep a repeated call from creating the shared objects
// again.
int register_TOLVAGAME_SpellChainClass(const char* class_name)
{
    WNDCLASSA window_class{};
    window_class.style = CS_SAVEBITS;
    window_class.lpfnWndProc = wndproc_TOLVAGAME_SpellChainClass;
    window_class.cbWndExtra = kExtraBytes;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    window_class.lpszClassName = class_name;
    const bool chain = RegisterClassA(&window_class) != 0;
    // Starts as a copy so that the bar gets the same cursor and background; the extra bytes are
    // dropped because the bar keeps no entry list.
    WNDCLASSA bar_class = window_class;
    bar_class.style = CS_VREDRAW | CS_HREDRAW;
    bar_class.lpfnWndProc = wndproc_SpellMinimized;
    bar_class.cbWndExtra = 0;
    bar_class.lpszClassName = kMinimizedClass;
    const bool bar = RegisterClassA(&bar_class) != 0;
    if (g_menu == nullptr) g_menu = ValdrenneCreatePopupMenu();
    load_menu_texts();
    if (g_background == nullptr) g_background = load_duel_art_picture("WINBK_SpellChain.pic");
    if (g_track == nullptr) g_track = load_duel_art_picture("WINBK_SpellMushrooms.pic");
    if (g_thumb == nullptr) g_thumb = load_duel_art_picture("WINBK_SpellSnails.pic");
    if (g_minimised_picture == nullptr) g_minimised_picture = load_duel_art_picture("WINBK_SpellMin.pic");
    // PALETTEINDEX colours are looked up in the palette selected into the DC being drawn on, which
    // is why paint_frame_message applies the art palette before it draws the frame.
    if (g_highlight_pen == nullptr) g_highlight_pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(55));
    if (g_shadow_pen == nullptr) g_shadow_pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(64));
    if (g_deep_pen == nullptr) g_deep_pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(22));
    if (g_caption_brush == nullptr) g_caption_brush = ValdrenneCreateSolidBrush(PALETTEINDEX(55));
    return chain && bar && g_highlight_pen != nullptr && g_shadow_pen != nullptr && g_deep_pen != nullptr &&
                   g_caption_brush != nullptr
               ? 1
               : 0;
}

// Call it after the chain windows are gone, since their scroll bars were handed the track and
// thumb bitmaps. The handles go back to null so that a later registration creates them afresh.
void destroy_TOLVAGAME_SpellChainClass()
{
    if (g_menu != nullptr) ValdrenneDestroyMenu(g_menu);
    g_menu = nullptr;
    for (HBITMAP* picture : {&g_background, &g_track, &g_thumb, &g_minimised_picture}) {
        if (*picture != nullptr) ValdrenneDeleteObject(*picture);
        *picture = nullptr;
    }
    for (HPEN* pen : {&g_highlight_pen, &g_shadow_pen, &g_deep_pen}) {
        if (*pen != nullptr) ValdrenneDeleteObject(*pen);
        *pen = nullptr;
    }
    if (g_caption_brush != nullptr) ValdrenneDeleteObject(g_caption_brush);
    g_caption_brush = nullptr;
}

// The buffer must hold DISPLAYED_STACK_ENTRIES elements whatever the count, because the whole
// array is copied. Count and entries are read under one lock and so belong to the same state. A
// null buffer gets the count alone.
int copy_spell_chain_display_entries(DisplayedStackEntry* buffer)
{
    duel_render_lock();
    int count = g_duel_displayed.stack_count;
    if (count < 0) count = 0;
    if (count > DISPLAYED_STACK_ENTRIES) count = DISPLAYED_STACK_ENTRIES;
    if (buffer != nullptr) std::memcpy(buffer, g_duel_displayed.stack, sizeof(g_duel_displayed.stack));
    duel_render_unlock();
    return count;
}

int spell_chain_entry_count(HWND window)
{
    return count_of(window);
}

// The pointer leads into the live list: adding or removing an entry shifts others under it, so it
// should not be kept across such a call.
const SpellChainEntry* spell_chain_entry(HWND window, int index)
{
    SpellChainEntry* list = entries_of(window);
    if (list == nullptr || index < 0 || index >= count_of(window)) return nullptr;
    return &list[index];
}

// Creates the windows before touching the list, so a failure returns 0 and leaves the list as it
// was. The index is held to the filled part: with three entries, 7 appends at 3 and -1 inserts at
// 0.
int add_spell_chain_entry(HWND window, int index, const DisplayedStackEntry* displayed)
{
    SpellChainEntry* list = entries_of(window);
    if (list == nullptr || displayed == nullptr) return 0;
    const int count = count_of(window);
    if (count >= SPELL_CHAIN_ENTRIES) return 0;
    if (index < 0) index = 0;
    if (index > count) index = count;
    SpellChainEntry fresh{};
    fresh.item = create_card(window, "Spell Card", displayed->source_player, displayed->source_card);
    if (fresh.item == nullptr) return 0;
    if (!make_targets(window, *displayed, fresh.targets)) {
        destroy(&fresh.item);
        return 0;
    }
    fresh.target_count = clamped_targets(displayed->target_count);
    // With three entries and index 1, entries 1 and 2 move to 2 and 3. The capacity test above
    // ensures that the last one has a slot to move into.
    std::memmove(&list[index + 1], &list[index], sizeof(SpellChainEntry) * static_cast<size_t>(count - index));
    list[index] = fresh;
    set_count(window, count + 1);
    return 1;
}

// Overwrites the target handles without destroying the old windows, so
// destroy_spell_chain_target_windows must run first. If the new ones can't be created the entry
// keeps its item with no targets; the next synchronisation then sees a mismatch and tries again.
int update_spell_chain_entry_targets(HWND window, int index, const DisplayedStackEntry* displayed)
{
    SpellChainEntry* list = entries_of(window);
    if (list == nullptr || displayed == nullptr || index < 0 || index >= count_of(window)) return 0;
    HWND fresh[SPELL_CHAIN_TARGETS] = {};
    if (!make_targets(window, *displayed, fresh)) {
        list[index].target_count = 0;
        return 0;
    }
    std::memcpy(list[index].targets, fresh, sizeof(fresh));
    list[index].target_count = clamped_targets(displayed->target_count);
    return 1;
}

// Checks the index against the capacity, not the count; an entry past the count is zeroed and has
// nothing to destroy.
void destroy_spell_chain_target_windows(HWND window, int index)
{
    SpellChainEntry* list = entries_of(window);
    if (list == nullptr || index < 0 || index >= SPELL_CHAIN_ENTRIES) return;
    for (HWND& target : list[index].targets) destroy(&target);
    list[index].target_count = 0;
}

// The windows have to go before the entries move down, since the move overwrites the handles
// needed to destroy them.
void remove_spell_chain_entry(HWND window, int index)
{
    SpellChainEntry* list = entries_of(window);
    const int count = count_of(window);
    if (list == nullptr || index < 0 || index >= count) return;
    destroy(&list[index].item);
    destroy_spell_chain_target_windows(window, index);
    std::memmove(&list[index], &list[index + 1], sizeof(SpellChainEntry) * static_cast<size_t>(count - index - 1));
    // Removing index 1 of four moves entries 2 and 3 down and leaves a second copy of the last one
    // in slot 3. Zeroing it keeps one live window from being listed twice.
    list[count - 1] = SpellChainEntry{};
    set_count(window, count - 1);
}

// First entry at or after start whose item shows the pair, or -1. One card may be on the stack
// more than once; starting past the first finds the next.
int find_spell_chain_entry(HWND window, int start, const int* pair)
{
    SpellChainEntry* list = entries_of(window);
    if (list == nullptr || pair == nullptr) return -1;
    const int count = count_of(window);
    for (int i = start < 0 ? 0 : start; i < count; ++i)
        if (card_window_matches_player_and_card(list[i].item, pair)) return i;
    return -1;
}

// Compares the targets alone, in order; that the item is the right card must be known already, as
// synchronise knows from its search. The same targets in another order count as different.
int spell_chain_entry_matches(const SpellChainEntry* entry, const DisplayedStackEntry* displayed)
{
    if (entry == nullptr || displayed == nullptr) return 0;
    if (entry->target_count != clamped_targets(displayed->target_count)) return 0;
    for (int k = 0; k < entry->target_count; ++k)
        if (!card_window_matches_player_and_card(entry->targets[k], displayed->targets[k])) return 0;
    return 1;
}

// Places the cards as if unscrolled, derives the window size from them, finds the window a place,
// and last brings the old scroll position back within the new range. Without a list it just zeroes
// the rectangle.
void layout_phase_display_window(HWND window, RECT* out_rect)
{
    if (out_rect != nullptr) *out_rect = RECT{0, 0, 0, 0};
    SpellChainEntry* list = entries_of(window);
    if (list == nullptr) return;
    HWND bar = minimised_bar(window);
    HWND scroll = card_row_scroll_bar(window);
    // Read before the bar is set back to 0 further down, so that a change in the stack does not
    // lose the player's scroll position.
    const int position = scroll != nullptr ? static_cast<int>(SendMessageA(scroll, SBM_GETPOS, 0, 0)) : 0;
    const int count = count_of(window);
    if (count == 0) {
        // Hides both windows if either is showing, then has territory 1 carry out any pending
        // repaint at once.
        if (IsWindowVisible(window) || (bar != nullptr && IsWindowVisible(bar))) {
            ValdrenneShowWindow(window, SW_HIDE);
            if (bar != nullptr) ValdrenneShowWindow(bar, SW_HIDE);
            if (g_duel_windows.territory[1] != nullptr) UpdateWindow(g_duel_windows.territory[1]);
        }
        return;
    }
    // Targets of one entry overlap, each a quarter of a card to the right of the one before.
    const int W = g_showlist_smallcard_width, H = g_showlist_smallcard_height, d = W / 4;
    // A second row only while an entry has targets: a chain of spells without targets stands one card high, and
    // finds room on a board where two rows would cover the cards in play.
    bool targets = false;
    for (int i = 0; i < count; ++i) targets = targets || list[i].target_count > 0;
    // With H = 100 one row needs 5 + 100 + 10 = 115 pixels. Two rows need 220: the upper card runs
    // from 5 to 105 and the lower from 110 to 210.
    const int rows_height = targets ? (H + 10) + H + 10 : kMargin + H + 10;
    int x = kMargin;
    RECT extent{0, 0, 0, 0};
    auto place = [&](HWND card, int left, int top) {
        MoveWindow(card, left, top, W, H, TRUE);
        if (left + W > extent.right) extent.right = left + W;
        if (top + H > extent.bottom) extent.bottom = top + H;
    };
    for (int i = 0; i < count; ++i) {
        SpellChainEntry& entry = list[i];
        // A card window that leaves the pair unanswered stays at -1, is not taken for the human's,
        // and goes in the upper row.
        int pair[2] = {-1, -1};
        SendMessageA(entry.item, DUEL_MSG_CARD_PAIR, reinterpret_cast<WPARAM>(pair), 0);
        const bool human = pair[0] == 0;
        // Two rows for both players, the human's items in the lower and the computer's in the upper, each
        // with its targets in the other.
        const int item_row = human && targets ? H + 10 : kMargin;
        const int target_row = human ? kMargin : H + 10;
        place(entry.item, x, item_row);
        for (int k = 0; k < entry.target_count; ++k) place(entry.targets[k], x + k * d, target_row);
        // Advances past the fanned targets: with W = 80 and d = 20, three targets take 2 * 20 + 80
        // + 5 = 125 pixels. The item sits over or under the first target and needs no width of its
        // own.
        x += entry.target_count > 0 ? (entry.target_count - 1) * d + W + kMargin : W + kMargin;
    }
    if (out_rect != nullptr) *out_rect = RECT{0, 0, extent.right + kMargin, extent.bottom + kMargin};
    // The scroll bar's height as WM_SIZE will give it: before the first sizing the bar has none, and a window
    // sized without it would lay the bar over the human's cards.
    RECT wanted{0, 0, x, track_height() + rows_height};
    // Grows the client size by the borders and caption that this style has. Left and top become
    // negative, so the sizes must be taken as differences.
    const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    AdjustWindowRect(&wanted, style, FALSE);
    const int wanted_width = wanted.right - wanted.left;
    const int height = wanted.bottom - wanted.top;
    RECT territory{};
    ValdrenneGetWindowRect(g_duel_windows.territory[0], &territory);
    const int territory_width = territory.right - territory.left;
    // No wider than the human's territory; what does not fit is reached by scrolling.
    const int width = wanted_width < territory_width ? wanted_width : territory_width;
    // The rule's place: at the territories' left with its bottom on the prompt's band, which stays where the layout
    // put it. Where the window would cover cards in play there, it stands where it covers the least of them.
    RECT band{};
    get_duel_prompt_band(&band);
    // With an empty prompt band the window's bottom goes to the territory's top edge instead. A
    // window taller than the space above is held at the top of the screen.
    int y = (band.bottom > band.top ? band.top : territory.top) - height;
    if (y < 0) y = 0;
    const POINT at = find_duel_board_place(width, height, POINT{territory.left, y}, {window, bar}, nullptr);
    MoveWindow(window, at.x, at.y, width, height, TRUE);
    // Both widths include the same frame, so this is the number of client pixels out of sight: 700
    // wanted in 640 gives a scroll range of 60.
    const int overflow = wanted_width - width;
    if (scroll != nullptr) {
        if (overflow > 0) {
            SendMessageA(scroll, SBM_SETRANGE, 0, overflow);
            SendMessageA(scroll, SCROLLBAR_MSG_SHOW_THUMB, 1, 0);
            // The entries were just placed where they stand unscrolled.
            SendMessageA(scroll, SBM_SETPOS, 0, 0);
            const int target = position < 0 ? 0 : position > overflow ? overflow : position;
            // Goes through the window's own scroll handling, since moving the bar alone would
            // leave the cards behind. An old position of 90 with an overflow of 60 becomes 60.
            SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, target), reinterpret_cast<LPARAM>(scroll));
        } else {
            SendMessageA(scroll, SCROLLBAR_MSG_SHOW_THUMB, 0, 0);
            SendMessageA(scroll, SBM_SETPOS, 0, 0);
        }
    }
    // Shown just when neither window is visible, so a chain that was minimised stays a bar when
    // the stack changes.
    if (!IsWindowVisible(window) && (bar == nullptr || !IsWindowVisible(bar))) {
        ValdrenneShowWindow(window, SW_SHOW);
        restack_duel_child_windows();
    }
    UpdateWindow(window);
}

// Draws in window coordinates with (0, 0) at the outer corner. The border thickness is measured at
// the right and bottom and used for the left and top too. In a window 300 wide with its client
// ending at 296, bx is 4: shadow lines fall on columns 1 and 2, deep ones on 298 and 297, with
// highlight and black lines on the outer and inner edges.
void draw_spell_chain_frame(HWND window, HDC dc)
{
    RECT frame{};
    ValdrenneGetWindowRect(window, &frame);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    RECT c{};
    card_row_client_in_window(window, &c);
    const int bx = w - c.right, by = h - c.bottom;
    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    // Remembers the DC's own pen so that it can be selected again after the lines, before the DC
    // is released.
    const HGDIOBJ old_pen = ValdrenneSelectObject(dc, black);
    draw_duel_frame_line(dc, g_highlight_pen, 0, 0, w - 1, 0);
    if (by > 2)
        for (int y = 1; y <= by - 2; ++y) draw_duel_frame_line(dc, g_shadow_pen, 1, y, w - bx + 1, y);
    draw_duel_frame_line(dc, g_highlight_pen, bx - 1, by - 1, c.right + 1, by - 1);
    draw_duel_frame_line(dc, g_highlight_pen, 0, 0, 0, h - 1);
    if (bx > 2)
        for (int x = 1; x <= bx - 2; ++x) draw_duel_frame_line(dc, g_shadow_pen, x, 1, x, h - 1);
    draw_duel_frame_line(dc, g_highlight_pen, c.left - 1, by - 1, c.left - 1, c.bottom + 1);
    draw_duel_frame_line(dc, black, w - 1, 0, w - 1, h);
    if (bx > 2)
        for (int x = w - 2; x >= w - bx + 1; --x) draw_duel_frame_line(dc, g_deep_pen, x, 1, x, h - 1);
    draw_duel_frame_line(dc, g_highlight_pen, c.right, by - 1, c.right, c.bottom + 1);
    draw_duel_frame_line(dc, black, 0, h - 1, w, h - 1);
    if (by > 2)
        for (int y = h - 2; y >= h - by + 1; --y) draw_duel_frame_line(dc, g_deep_pen, 1, y, w - 1, y);
    draw_duel_frame_line(dc, g_highlight_pen, bx - 1, h - by, w - 2, h - by);
    draw_duel_frame_line(dc, g_highlight_pen, c.left, c.top - 1, c.right + 1, c.top - 1);
    ValdrenneSelectObject(dc, old_pen);
    // Ends one pixel above the client area, which leaves the highlight line drawn there uncovered.
    RECT caption{c.left, by, c.right, c.top - 1};
    if (g_caption_brush != nullptr) ValdrenneFillRect(dc, &caption, g_caption_brush);
    char title[128] = "";
    GetWindowTextA(window, title, sizeof(title));
    SetBkMode(dc, TRANSPARENT);
    draw_duel_caption_title(dc, caption, title, PALETTEINDEX(kTitleColour));
    const int button = duel_minimise_button_size();
    // Tries the picture again if it was missing at registration. The square sits at the client's
    // right edge with its bottom on the client's top: 16 pixels at right 296 and top 24 cover
    // columns 280 to 295 and rows 8 to 23.
    if (g_minimised_picture == nullptr) g_minimised_picture = load_duel_art_picture("WINBK_SpellMin.pic");
    if (g_minimised_picture != nullptr) {
        const RECT square{c.right - button, c.top - button, c.right, c.top};
        DrawBitmapToRect(dc, &square, g_minimised_picture);
    }
}

// The bar is examined before the command is sent, so 1 means that the chain was minimised already
// and this call changed nothing.
int show_spell_window_for_target_selection()
{
    HWND chain = g_duel_windows.spell_chain;
    HWND bar = minimised_bar(chain);
    const bool bar_visible = bar != nullptr && IsWindowVisible(bar);
    if (chain != nullptr && !bar_visible && IsWindowVisible(chain)) SendMessageA(chain, WM_COMMAND, kMinimise, 0);
    return bar_visible ? 1 : 0;
}

// Does not know who minimised the chain; a caller that wants an earlier bar left alone must go by
// the answer of the function above. The bar is examined again after the command, so 0 means it is
// still showing.
int restore_spell_window_after_target_selection()
{
    HWND chain = g_duel_windows.spell_chain;
    HWND bar = minimised_bar(chain);
    if (chain != nullptr && bar != nullptr && IsWindowVisible(bar) && !IsWindowVisible(chain))
        SendMessageA(chain, WM_COMMAND, kRestore, 0);
    return bar != nullptr && IsWindowVisible(bar) ? 0 : 1;
}

LRESULT wndproc_TOLVAGAME_SpellChainClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        return create(window);
    case WM_DESTROY: {
        SpellChainEntry* list = entries_of(window);
        // Emptied before the list is freed, so a message arriving during the rest of the
        // destruction finds no entries. The card windows are children and the system destroys them
        // itself.
        ValdrenneSetWindowLongPtrA(window, kEntriesSlot, 0);
        std::free(list);
        return 0;
    }
    case WM_SIZE: {
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        const int s = track_height();
        if (HWND scroll = card_row_scroll_bar(window)) MoveWindow(scroll, 0, client.bottom - s, client.right, s, TRUE);
        return 0;
    }
    case WM_ERASEBKGND:
        tile_card_row_background(window, reinterpret_cast<HDC>(wparam), &g_background, "WINBK_SpellChain.pic", GRAY_BRUSH);
        return 1;
    // Arrives when the chain is shown and when it is hidden, so the prompt is asked to place
    // itself in both cases.
    case WM_SHOWWINDOW:
        ask_prompt_to_place_itself();
        return DefWindowProcA(window, message, wparam, lparam);
    case DUEL_MSG_RESET:
        ValdrenneShowWindow(window, SW_HIDE);
        if (HWND bar = minimised_bar(window)) ValdrenneShowWindow(bar, SW_HIDE);
        clear_entries(window);
        // Without this the layout for the next chain would read the old position and start
        // scrolled.
        if (HWND scroll = card_row_scroll_bar(window)) SendMessageA(scroll, SBM_SETPOS, 0, TRUE);
        layout_phase_display_window(window, nullptr);
        return 0;
    case DUEL_MSG_RESTACK:
        synchronise(window);
        return 0;
    // wparam points to a player and card pair that must stay valid during the call; a nonzero
    // lparam updates the matching cards, zero just repaints them.
    case 1078:
        if (wparam != 0) refresh_pair(window, reinterpret_cast<const int*>(wparam), lparam != 0);
        return 0;
    // The shared card row handler goes first, and what it leaves unhandled gets the system's
    // default treatment.
    default: {
        LRESULT result = 0;
        if (handle_card_row_window_message(kChainKind, window, message, wparam, lparam, &result)) return result;
        return DefWindowProcA(window, message, wparam, lparam);
    }
    }
}

LRESULT wndproc_SpellMinimized(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return card_row_minimised_bar_message(kBarKind, window, message, wparam, lparam);
}
