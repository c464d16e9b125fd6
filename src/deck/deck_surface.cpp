// The deck surface: the edited deck laid out as small card windows, one per distinct card with a count badge
// (consolidated) or one per copy, in columns by pile; its popup menu carries the deck commands.
#include <cstdlib>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "deck/card_moves.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "deck/dialog_resources.h"
#include "deck/library_lists.h"
#include "win32/cheat_options.h"
#include "win32/gdi_compat.h"
#include "win32/rng.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

// Made by build_menu on WM_CREATE; destroyed and set back to null on WM_DESTROY, which is why
// deck_surface_menu_has tests it before looking inside.
HMENU g_surface_menu = nullptr;
// One picture offset, 0 to 4, per background tile. Drawn once on WM_CREATE, so repaints show the
// same pattern.
uint8_t g_mosaic[50];
// Clearing only zeroes counts: the cards stay in global_edited_deck.entries and in the packs, so
// these two numbers and the copied pack counts are enough to undo it. Both are 0 when nothing can
// be restored.
int g_saved_entry_count = 0;  // a cleared deck waiting to be restored: its entry count and total
int g_saved_total = 0;

bool menu_has(int id)
{
    const int n = valdrenne_win32_menu_item_count(g_surface_menu);
    for (int i = 0; i < n; ++i) {
        UINT_PTR item = 0;
        valdrenne_win32_menu_item(g_surface_menu, i, nullptr, &item, nullptr);
        if (static_cast<int>(item) == id) return true;
    }
    return false;
}

// Puts the clear command back in place of the restore command.
void offer_clear_again()
{
    // Without this test a second call would insert another clear item, since callers run this
    // whether or not a clear is pending.
    if (!menu_has(SURFACE_CMD_RESTORE)) return;
    char caption[DECK_TEXT_LINE_BYTES];
    // The rebuild item serves as the anchor: the new item goes in just before it, where clear_deck
    // also puts the restore item, so the swap keeps the place in the menu.
    InsertMenuA(g_surface_menu, SURFACE_CMD_REBUILD, MF_BYCOMMAND | MF_STRING, SURFACE_CMD_CLEAR,
                deckdll_text_line("menus", "DECKCLEAR_RESTORE", 1, caption, sizeof caption));
    ValdrenneDeleteMenu(g_surface_menu, SURFACE_CMD_RESTORE, MF_BYCOMMAND);
}

// Chooses one of three command lists by run mode, standalone being tested before gauntlet, and
// appends it in order. The captions come from the chosen section of "menus".
void build_menu()
{
    g_surface_menu = ValdrenneCreatePopupMenu();
    char line[DECK_TEXT_LINE_BYTES];
    struct Item {
        int id;  // 0 separator
        int line;
    };
    const char* section = nullptr;
    // The longest list, the standalone one, takes 12 slots; the adventure list with editing and
    // the debug item takes 10. A longer list needs a larger array, as n is not checked.
    Item items[16]{};
    int n = 0;
    if (global_db_flags_1 & DECK_RUN_STANDALONE) {
        section = "DECKSURFACE_STANDALONE";
        const Item list[] = {{204, 1}, {205, 2}, {206, 3}, {0, 0}, {200, 4}, {202, 5}, {208, 6},
                             {0, 0},   {211, 7}, {209, 8}, {210, 9}, {207, 10}};
        for (const Item& item : list) items[n++] = item;
    } else if (global_db_flags_1 & DECK_RUN_GAUNTLET) {
        section = "DECKSURFACE_GAUNTLET";
        const Item list[] = {{204, 1}, {205, 2}, {206, 3}, {0, 0}, {200, 4}, {202, 5}, {208, 6}, {0, 0}, {209, 7},
                             {210, 8}, {207, 9}};
        for (const Item& item : list) items[n++] = item;
    } else {
        section = "DECKSURFACE_ADVENTURE";
        if (global_db_flags_2 & DECK_MODE_EDIT) {
            // The two group moves and the debug item appear only when the adventure visit may
            // edit; the other commands follow in either case.
            items[n++] = {212, 1};
            items[n++] = {213, 2};
            if (valdrenne_cheat_enabled("EnableDebugMenu")) {
                items[n++] = {0, 0};
                // Line -1 marks an item whose caption is the literal "Add card..." instead of a
                // text line.
                items[n++] = {24, -1};
            }
            items[n++] = {0, 0};
        }
        const Item list[] = {{200, 3}, {208, 4}, {209, 5}, {210, 6}, {207, 7}};
        for (const Item& item : list) items[n++] = item;
    }
    for (int i = 0; i < n; ++i) {
        if (items[i].id == 0) AppendMenuA(g_surface_menu, MF_SEPARATOR, 0, nullptr);
        else if (items[i].line < 0) AppendMenuA(g_surface_menu, MF_STRING, static_cast<UINT_PTR>(items[i].id), "Add card...");
        else if (items[i].id == 207 && deckdll_exit_line() != 1)
            AppendMenuA(g_surface_menu, MF_STRING, 207, deckdll_text_line("menus", "EXIT", deckdll_exit_line(), line, sizeof line));
        else
            AppendMenuA(g_surface_menu, MF_STRING, static_cast<UINT_PTR>(items[i].id),
                        deckdll_text_line("menus", section, items[i].line, line, sizeof line));
    }
}

// The card id travels as the creation parameter. All cards share child id 1, so they are told
// apart by asking each one with DECK_MSG_CARD.
HWND make_card(HWND surface, int card_id, int x, int y)
{
    HWND card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y,
                                         global_smallcard_width, global_smallcard_height, surface,
                                         reinterpret_cast<HMENU>(1), deckdll_global_hinstance,
                                         reinterpret_cast<LPVOID>(static_cast<intptr_t>(card_id)));
    // The newest card lies on top, so the order of creation decides which card covers which, and a
    // walk from GetTopWindow meets the newest first.
    if (card != nullptr) BringWindowToTop(card);
    return card;
}

// An entry packs card id and count: 0x00040123 is card 0x123 four times, giving one window with
// badge 4 when consolidated, otherwise four windows. All start at 0,0, as the relayout that ends
// rebuild places them.
void add_pile(HWND surface, const DeckPack& pack)
{
    for (int i = 0; i < pack.count; ++i) {
        const int card_id = pack_entry_card_id(pack.entries[i]);
        const int count = pack_entry_count(pack.entries[i]);
        if (global_cfg_consolidate) {
            HWND card = make_card(surface, card_id, 0, 0);
            if (card != nullptr) SendMessageA(card, DECK_MSG_COUNT, static_cast<WPARAM>(count), 0);
            continue;
        }
        for (int k = 0; k < count; ++k) make_card(surface, card_id, 0, 0);
    }
}

void relayout(HWND surface)
{
    RECT client{};
    ValdrenneGetClientRect(surface, &client);
    // Leaves a 5 pixel margin on each side: an 800 by 600 client gives the rectangle 5,5 to
    // 795,595.
    InflateRect(&client, -5, -5);
    LockWindowUpdate(deckdll_global_main_hwnd);
    reset_dim_and_pos_all_cards(surface, &client);
    LockWindowUpdate(nullptr);
}

// Makes all card windows anew from global_packs, not from the edited deck, so whoever changes the
// deck's entries must bring the packs up to date first, as group_move does with count_packs.
void rebuild(HWND surface)
{
    destroy_child_windows(surface);
    // Must come before the piles, because make_card reads the current small-card size when it
    // creates a window.
    set_smallcard_dimensions();
    LockWindowUpdate(deckdll_global_main_hwnd);
    // The lands of all six colour groups come first, then the other five type groups colour by
    // colour: (0,0) to (5,0), then (0,1) to (0,5), (1,1) and so on.
    for (int colour = 0; colour < DECK_COLOUR_GROUPS; ++colour) add_pile(surface, global_packs[colour][0]);
    for (int colour = 0; colour < DECK_COLOUR_GROUPS; ++colour)
        for (int type = 1; type < DECK_TYPE_GROUPS; ++type) add_pile(surface, global_packs[colour][type]);
    // Unlocked before the relayout, which takes the lock itself: only one window can be locked at
    // a time, and the inner release would end an outer lock.
    LockWindowUpdate(nullptr);
    SendMessageA(surface, WM_COMMAND, SURFACE_CMD_RELAYOUT, 0);
    refresh_numofcards_text();
}

// Adds one copy of a dropped card and answers 1 when the deck took it, else 0. When consolidated,
// a card already shown only has its badge raised; otherwise a new window is made at the drop point
// and the surface laid out again.
int drop(HWND surface, int card_id, LPARAM point)
{
    int result = 0;
    HWND lowest = nullptr;
    if (global_cfg_consolidate)
        for (HWND child = GetTopWindow(surface); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
            if (SendMessageA(child, DECK_MSG_CARD, 0, 0) == card_id) lowest = child;
    if (lowest != nullptr) {
        if (insert_cards_into_deck(card_id, 1, &global_edited_deck)) {
            SendMessageA(lowest, DECK_MSG_COUNT, static_cast<WPARAM>(SendMessageA(lowest, DECK_MSG_GET_EXPAND, 0, 0) + 1), 0);
            result = 1;
        }
    } else {
        // The casts to short keep the sign, since a drop point may have negative coordinates.
        HWND card = make_card(surface, card_id, static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point)));
        // A card the deck has no room for leaves no window behind.
        if (card != nullptr && insert_cards_into_deck(card_id, 1, &global_edited_deck)) {
            SendMessageA(surface, WM_COMMAND, SURFACE_CMD_RELAYOUT, 0);
            result = 1;
        } else if (card != nullptr) {
            ValdrenneDestroyWindow(card);
        }
    }
    // After a clear the entry count is 0, so a newly inserted card overwrites the first of the
    // entries kept for restoring. The pending restore is therefore given up.
    if (g_saved_entry_count != 0 || g_saved_total != 0) {
        offer_clear_again();
        g_saved_entry_count = g_saved_total = 0;
    }
    return result;
}

// Fills column by column. Whole-number division can leave a strip that needs an extra column or
// row: 1000 by 700 gives tiles of 166 by 140, so 7 columns of 5 rows, 35 tiles. The limit of 50
// keeps k inside g_mosaic in very small windows, where the remainder adds more.
void paint_mosaic(HWND surface, HDC dc)
{
    RECT client{};
    ValdrenneGetClientRect(surface, &client);
    const int tw = client.right / 6;
    const int th = client.bottom / 5;
    // A client under 6 pixels wide or 5 high gives a zero step, with which the loops would never
    // end.
    if (tw <= 0 || th <= 0) return;
    int source_w = 0, source_h = 0;
    // The size of the first picture is used for all five tile pictures.
    CardArt_BitmapSize(deckdll_pictures[28], &source_w, &source_h);
    int k = 0;
    for (int x = 0; x < client.right; x += tw)
        for (int y = 0; y < client.bottom && k < 50; y += th, ++k) {
            RECT tile{x, y, x + tw, y + th};
            DrawBitmapSubrectToRect(dc, &tile, deckdll_pictures[28 + g_mosaic[k]], 0, 0, source_w, source_h);
        }
}

void clear_deck(HWND surface)
{
    // Clearing an already empty deck would overwrite the saved counts with zeros and lose the
    // pending restore.
    if (global_edited_deck.entry_count == 0) return;
    global_deck_was_edited = 0;
    // The copy must be taken before clear_packs zeroes the counts.
    copy_global_packs();
    clear_packs();
    g_saved_entry_count = global_edited_deck.entry_count;
    g_saved_total = global_edited_deck.total;
    // Only the two counts are reset; the sideboard and trade buckets keep their cards, unlike with
    // clear_edited_deck.
    global_edited_deck.entry_count = 0;
    global_edited_deck.total = 0;
    char caption[DECK_TEXT_LINE_BYTES];
    InsertMenuA(g_surface_menu, SURFACE_CMD_REBUILD, MF_BYCOMMAND | MF_STRING, SURFACE_CMD_RESTORE,
                deckdll_text_line("menus", "DECKCLEAR_RESTORE", 2, caption, sizeof caption));
    ValdrenneDeleteMenu(g_surface_menu, SURFACE_CMD_CLEAR, MF_BYCOMMAND);
    SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
}

// Puts back the pack counts and the two deck counts that clear_deck saved. This works only while
// the entries are untouched, so the other paths that change the deck here drop the saved counts.
// The deck then counts as edited.
void restore_deck(HWND surface)
{
    restore_global_packs();
    clear_packs_copy();
    global_deck_was_edited = 1;
    global_edited_deck.entry_count = g_saved_entry_count;
    global_edited_deck.total = g_saved_total;
    g_saved_entry_count = g_saved_total = 0;
    offer_clear_again();
    SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
}

// Unlike clear_deck this cannot be undone: the pack copy and the saved counts go too, and the menu
// offers clear again. The empty surface is drawn before the deck info dialog opens.
void new_deck(HWND surface)
{
    global_deckinfo.face = 1;
    global_edited_deck.total = 0;
    global_edited_deck.entry_count = 0;
    InvalidateRect(global_titlestrip_hwnd, nullptr, TRUE);
    clear_packs();
    clear_packs_copy();
    offer_clear_again();
    g_saved_entry_count = g_saved_total = 0;
    SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
    deck_reset_deckinfo(0);
    show_dialog_deckinfo();
}

void group_move(HWND surface, int into_deck)
{
    // The dialog is given the colours present on the side the cards leave: the library for a move
    // into the deck, the deck for a move out.
    global_dlg_parameter = check_colors_inout_edited_deck(into_deck ? 0 : 1);
    // Any answer but 1 leaves deck and pool as they were; with 1 the chosen colour bits are in
    // global_dlg_result.
    if (show_dialog_groupmove(into_deck) != 1) return;
    move_colors_fromto_global_deck(into_deck ? 1 : 0, global_dlg_result);
    // The move leaves the packs to its caller, and the rebuild below draws from them.
    count_packs();
    SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
    filter_cards_in_lists(global_listbox_hwnd, global_horzlist_hwnd);
}

}  // namespace

// Derives the three card sizes, all square, from the surface width: 1000 gives 190, 142 and 125.
// New cards get the normal size until set_smallcard_dimensions chooses by deck size.
void deck_surface_sizes(int width)
{
    global_smallcard_normal_width = global_smallcard_normal_height = width * 19 / 100;
    global_smallcard_smaller_width = global_smallcard_smaller_height = width / 7;
    global_smallcard_smallest_width = global_smallcard_smallest_height = width / 8;
    global_smallcard_width = global_smallcard_piclist_width = global_smallcard_normal_width;
    global_smallcard_height = global_smallcard_piclist_height = global_smallcard_normal_height;
}

int deck_surface_menu_has(int command)
{
    return g_surface_menu != nullptr && menu_has(command) ? 1 : 0;
}

LRESULT wndproc_DeckSurfaceClass(HWND surface, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        if (global_db_flags_1 & (DECK_RUN_CLOSE_ASKS | DECK_RUN_GAUNTLET)) {
            clear_packs();
            clear_packs_copy();
        }
        for (uint8_t& tile : g_mosaic) tile = static_cast<uint8_t>((valdrenne_rand() & 0xFF) % 5);
        g_saved_entry_count = g_saved_total = 0;
        build_menu();
        return 0;
    case WM_DESTROY:
        if (g_surface_menu != nullptr) ValdrenneDestroyMenu(g_surface_menu);
        g_surface_menu = nullptr;
        return 0;
    case WM_SIZE:
        // The sizes come first, since both the resizing of the present cards and the rebuild
        // depend on them.
        deck_surface_sizes(LOWORD(lparam));
        resize_child_smallcard_windows(surface);
        SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
        return 0;
    case WM_ERASEBKGND:
        paint_mosaic(surface, reinterpret_cast<HDC>(wparam));
        // Tells Windows that the background is done, so it does not erase over the mosaic.
        return 1;
    case WM_INITMENUPOPUP:
        ValdrenneCheckMenuItem(g_surface_menu, DECK_CMD_CONSOLIDATE, global_cfg_consolidate ? MF_CHECKED : MF_UNCHECKED);
        ValdrenneCheckMenuItem(g_surface_menu, SURFACE_CMD_EFFECTS, global_cfg.effects ? MF_CHECKED : MF_UNCHECKED);
        ValdrenneCheckMenuItem(g_surface_menu, SURFACE_CMD_MUSIC, global_cfg.music ? MF_CHECKED : MF_UNCHECKED);
        return 0;
    case WM_LBUTTONDOWN:
        BringWindowToTop(surface);
        ValdrenneSetFocus(deckdll_global_main_hwnd);
        return 0;
    case WM_LBUTTONDBLCLK:
        SendMessageA(surface, WM_COMMAND, SURFACE_CMD_REBUILD, 0);
        return 0;
    case WM_RBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ValdrenneClientToScreen(surface, &p);
        // Sent by hand so that the check marks match the settings before the menu shows. The
        // chosen command comes back to this window as WM_COMMAND.
        SendMessageA(surface, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(g_surface_menu), 0);
        ValdrenneTrackPopupMenu(g_surface_menu, TPM_RIGHTBUTTON, p.x, p.y, 0, surface, nullptr);
        return 0;
    }
    // Here the message means a full rebuild and its parameters are ignored; sent to a card window,
    // the same message sets the badge count.
    case DECK_MSG_COUNT:
        rebuild(surface);
        return 1;
    case DECK_MSG_REDRAW:
        // Goes through all children, because without Consolidate each copy of the card has its own
        // window.
        for (HWND child = GetTopWindow(surface); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
            if (SendMessageA(child, DECK_MSG_CARD, 0, 0) == static_cast<LRESULT>(wparam))
                InvalidateRect(child, nullptr, TRUE);
        return 0;
    case DECK_MSG_DROP:
        return drop(surface, static_cast<int>(wparam), lparam);
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case DECK_CMD_ADD_CARD:
            SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, DECK_CMD_ADD_CARD, 0);
            break;
        case DECK_CMD_CONSOLIDATE:
            global_cfg_consolidate = global_cfg_consolidate ? 0 : 1;
            // The surface is rebuilt because the setting changes both the number of windows and
            // the count by which their size is chosen; the sideboard and trade windows get the
            // same message.
            SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
            SendMessageA(global_sideboard_hwnd, DECK_MSG_COUNT, 0, 0);
            SendMessageA(global_trade_hwnd, DECK_MSG_COUNT, 0, 0);
            break;
        case SURFACE_CMD_RELAYOUT:
            relayout(surface);
            break;
        case SURFACE_CMD_CLEAR:
            clear_deck(surface);
            break;
        case SURFACE_CMD_RESTORE:
            restore_deck(surface);
            break;
        case SURFACE_CMD_NEW:
            new_deck(surface);
            break;
        case SURFACE_CMD_LOAD:
            // The saved counts belong to the entries now in the deck, so they are dropped before
            // the main window is asked to load another.
            offer_clear_again();
            g_saved_entry_count = g_saved_total = 0;
            SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, DECK_CMD_LOAD, 0);
            break;
        case SURFACE_CMD_SAVE:
            SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, DECK_CMD_SAVE, 0);
            break;
        case SURFACE_CMD_CLOSE:
            SendMessageA(deckdll_global_main_hwnd, WM_CLOSE, 0, 0);
            break;
        case SURFACE_CMD_REBUILD:
            SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
            break;
        case SURFACE_CMD_MUSIC:
            SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, DECK_CMD_MUSIC, 0);
            break;
        case SURFACE_CMD_EFFECTS:
            SendMessageA(deckdll_global_main_hwnd, WM_COMMAND, DECK_CMD_EFFECTS, 0);
            break;
        case SURFACE_CMD_MINIMIZE:
            SendMessageA(deckdll_global_main_hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            SendMessageA(GetParent(deckdll_global_main_hwnd), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case SURFACE_CMD_GROUP_IN:
            group_move(surface, 1);
            break;
        case SURFACE_CMD_GROUP_OUT:
            group_move(surface, 0);
            break;
        default:
            break;
        }
        return 0;
    default:
        return DefWindowProcA(surface, message, wparam, lparam);
    }
}
