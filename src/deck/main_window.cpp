// The deck builder's main window: the full-screen frame that makes and lays out every child, dispatches the
// menu and button commands, checks the deck when the player leaves, and saves and loads deck files.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/card_db.h"
#include "deck/card_moves.h"
#include "deck/checks.h"
#include "deck/deck_model.h"
#include "deck/deck_pool.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "deck/dialog_resources.h"
#include "deck/drag_overlay.h"
#include "deck/filtermenus.h"
#include "deck/library_lists.h"
#include "win32/buttonclass.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/rng.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// The brush and the two pens are made in create_main, used for drawing the buttons in WM_DRAWITEM
// and deleted in WM_DESTROY.
HBRUSH g_background = nullptr;
HPEN g_light_pen = nullptr;
HPEN g_medium_pen = nullptr;
HMENU g_main_menu = nullptr;
HWND g_stats_button = nullptr;
HWND g_info_button = nullptr;
HWND g_exit_button = nullptr;
// Made only when a host launched the builder; otherwise the deck information button takes their
// place and these stay null. Code that touches either kind must allow for null.
HWND g_deck_buttons[3] = {};

// The buttons are drawn in the colours of the deck builder's wood and parchment, named by colour rather than by
// palette index: the generated card-art palette keeps no fixed meaning for an index.
constexpr COLORREF kFlesh = PALETTERGB(243, 209, 175);
constexpr COLORREF kWhite = PALETTERGB(254, 254, 254);
constexpr COLORREF kDarkGrey = PALETTERGB(64, 64, 64);
constexpr COLORREF kDisabled = PALETTERGB(170, 160, 140);

char* line_of(const char* section, int line, char* out, size_t size)
{
    return deckdll_text_line("menus", section, line, out, size);
}

void message(HWND owner, const char* text, const char* caption, UINT flags)
{
    ValdrenneMessageBoxA(owner, text, caption, flags);
}

// A message box holds the screen as it was last drawn. Leaving is often chosen from a menu, which closed in the
// frame drawn last: one frame more first, so that the question does not stand over a menu no longer there.
void draw_screen_before_box()
{
    valdrenne_win32_pump(0);
}

// The 10 by 10 size is a placeholder, since layout gives the children their real rectangles on
// WM_SIZE. For a child window the menu argument carries the control id, which later arrives in
// WM_COMMAND.
HWND make_child(HWND main, const char* cls, DWORD style, int id, const char* text = "")
{
    return ValdrenneCreateWindowExA(0, cls, text, style, 0, 0, 10, 10, main,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), deckdll_global_hinstance,
                                    nullptr);
}

void set_deck_button_captions()
{
    char caption[DECK_TEXT_LINE_BYTES];
    for (int k = 0; k < 3; ++k)
        if (g_deck_buttons[k] != nullptr)
            SetWindowTextA(g_deck_buttons[k],
                           line_of("DECKNUMBERS", k == global_current_deck ? 4 + k : 1 + k, caption, sizeof caption));
}

void build_main_menu()
{
    struct Item {
        int id;  // 0 separator
        int line;
    };
    const char* section = "MAINMENU_ADVENTURE";
    // The longest list, the standalone one, has 11 entries including separators; a longer list
    // needs a larger array.
    Item items[12]{};
    int n = 0;
    if (global_db_flags_1 & DECK_RUN_STANDALONE) {
        section = "MAINMENU_STANDALONE";
        const Item list[] = {{11, 1}, {12, 2}, {13, 3}, {0, 0}, {4001, 4}, {200, 5}, {0, 0}, {18, 6}, {14, 7}, {15, 8}, {16, 9}};
        for (const Item& item : list) items[n++] = item;
    } else if (global_db_flags_1 & DECK_RUN_GAUNTLET) {
        section = "MAINMENU_GAUNTLET";
        const Item list[] = {{11, 1}, {12, 2}, {13, 3}, {0, 0}, {4001, 4}, {200, 5}, {0, 0}, {14, 6}, {15, 7}, {16, 8}};
        for (const Item& item : list) items[n++] = item;
    } else {
        const Item list[] = {{4001, 1}, {200, 2}, {0, 0}, {16, 3}};
        for (const Item& item : list) items[n++] = item;
    }
    g_main_menu = ValdrenneCreatePopupMenu();
    char caption[DECK_TEXT_LINE_BYTES];
    for (int i = 0; i < n; ++i) {
        if (items[i].id == 0) AppendMenuA(g_main_menu, MF_SEPARATOR, 0, nullptr);
        else if (items[i].id == 16 && deckdll_exit_line() != 1)
            AppendMenuA(g_main_menu, MF_STRING, 16, line_of("EXIT", deckdll_exit_line(), caption, sizeof caption));
        else
            AppendMenuA(g_main_menu, MF_STRING, static_cast<UINT_PTR>(items[i].id),
                        line_of(section, items[i].line, caption, sizeof caption));
    }
}

// The names are copied because text_lines is shared: the creature dialog, for one, loads its own
// section into it. Lines beyond DECK_ARTISTS_MAX are dropped.
void read_artist_names()
{
    const int lines = deckdll_load_text("menus", "ARTISTNAMES");
    global_num_artists = 0;
    for (int i = 0; i < lines && i < DECK_ARTISTS_MAX; ++i)
        valdrenne_copy_cut(global_artist_names[global_num_artists++], sizeof global_artist_names[0], text_lines[i]);
}

// Answers WM_CREATE: 0 goes on, and -1 makes the creation of the window fail. The deck information
// and the pool are prepared before the children are made, and captions and focus come after all
// children exist.
int create_main(HWND main)
{
    deckdll_global_main_hwnd = main;
    g_background = ValdrenneCreateSolidBrush(PALETTERGB(92, 62, 40));
    g_light_pen = CreatePen(PS_SOLID, 1, PALETTERGB(214, 184, 132));
    g_medium_pen = CreatePen(PS_SOLID, 1, PALETTERGB(40, 26, 18));
    global_card_amount_font = CreateFontA(42, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Kudos Condensed SSi");

    // A builder started by a host leaves the sound system alone; WM_DESTROY uses the same test, so
    // that only what was opened here is closed.
    if (!deckdll_host_launched()) {
        init_sound_dll(main, 0, 0);
        char path[64];
        // Advancing the generator by 0 to 1023 steps, taken from the clock, varies the music from
        // one start to the next. The remainder plus one then names a track from 1 to 19.
        for (int i = static_cast<int>(ValdrenneGetTickCount() % 1024); i > 0; --i) valdrenne_rand();
        std::snprintf(path, sizeof path, "sound\\locmus%d.wav", valdrenne_rand() % 19 + 1);
        const char* names[5] = {path, "DuelSounds\\draw.wav", "DuelSounds\\discard.wav", "DuelSounds\\button.wav",
                                "DuelSounds\\cancel.wav"};
        // Slot 1 is the music, the slot that is set to loop below and stopped by the music
        // command; slots 2 to 5 hold the four effects.
        for (int slot = 1; slot <= 5; ++slot) sound_load(names[slot - 1], slot, nullptr);
        set_sound_loop(1, 1);
    }

    deck_file_path_for_name("new");
    read_artist_names();
    deck_reset_deckinfo(deckdll_host_launched() ? 1 : 0);
    if (global_db_flags_1 & (DECK_RUN_HOST | DECK_RUN_GAUNTLET | DECK_RUN_HOST_FED)) deckdll_read_pool();

    global_titlestrip_hwnd = make_child(main, DECK_TITLE_CLASS, 0x56000000, DECK_TITLE_ID);
    global_fullcard_hwnd = make_child(main, DECK_FULLCARD_CLASS, 0x56000000, DECK_FULLCARD_ID);
    global_listbox_hwnd = make_child(main, "LISTBOX", 0x46240152, DECK_LISTBOX_ID);
    if (global_listbox_hwnd != nullptr) SendMessageA(global_listbox_hwnd, LB_SETTOPINDEX, 0, 0);
    // The surface goes before the strip and the bar: its size sets the small-card sizes the strip is made with.
    global_decksurface_hwnd = make_child(main, DECK_SURFACE_CLASS, 0x56800000, DECK_SURFACE_ID);
    if (global_decksurface_hwnd != nullptr) {
        RECT client{};
        ValdrenneGetClientRect(main, &client);
        // The same width as layout computes, so the card sizes derived now agree with the later
        // layout. For a client 1024 wide, a third is 341, the surface starts at 304 and is 720
        // wide.
        const int surface_width = client.right - (client.right / 3 - 45 + 8);
        MoveWindow(global_decksurface_hwnd, 0, 0, surface_width > 0 ? surface_width : 10, 10, FALSE);
    }
    global_horzlist_hwnd = make_child(main, DECK_STRIP_CLASS, 0x56100000, DECK_STRIP_ID);
    global_filterbar_hwnd = make_child(main, DECK_FILTERBAR_CLASS, 0x56000000, DECK_FILTERBAR_ID);
    g_stats_button = make_child(main, "BUTTON", 0x5600000B, DECK_STATS_BUTTON_ID);
    g_exit_button = make_child(main, "BUTTON", 0x5600000B, DECK_EXIT_BUTTON_ID);
    if (deckdll_host_launched()) {
        for (int k = 0; k < 3; ++k) g_deck_buttons[k] = make_child(main, "BUTTON", 0x5600000B, DECK_DECK1_BUTTON_ID + k);
    } else {
        g_info_button = make_child(main, "BUTTON", 0x5600000B, DECK_DECKINFO_BUTTON_ID);
    }
    build_main_menu();
    if (global_titlestrip_hwnd == nullptr || global_fullcard_hwnd == nullptr || global_listbox_hwnd == nullptr ||
        global_horzlist_hwnd == nullptr || global_filterbar_hwnd == nullptr || global_decksurface_hwnd == nullptr ||
        g_main_menu == nullptr) {
        // The menu belongs to no window yet, so it must be destroyed by hand. Clearing the handle
        // keeps WM_DESTROY from destroying it a second time.
        if (g_main_menu != nullptr) ValdrenneDestroyMenu(g_main_menu);
        g_main_menu = nullptr;
        return -1;
    }

    SendMessageA(global_listbox_hwnd, LB_SETCURSEL, 0, 0);
    SendMessageA(global_horzlist_hwnd, LB_SETCURSEL, 0, 0);
    // The large card shows the strip's first card; with an empty strip it shows the first pool
    // row, and with no pool either it is sent -1.
    int first = library_item_card(global_horzlist_hwnd, 0);
    if (first < 0) first = global_deck_num_entries > 0 ? global_deck[0].card_id : -1;
    SendMessageA(global_fullcard_hwnd, DECK_MSG_CARD, static_cast<WPARAM>(first), 0);

    ValdrenneSetFocus(global_horzlist_hwnd);
    char caption[DECK_TEXT_LINE_BYTES];
    if (g_info_button != nullptr) SetWindowTextA(g_info_button, line_of("DECKINFO", 1, caption, sizeof caption));
    change_buttonclass_wndproc(main);
    refresh_numofcards_text();
    SetWindowTextA(g_exit_button, line_of("EXIT", deckdll_host_launched() ? deckdll_exit_line() : 2, caption, sizeof caption));
    set_deck_button_captions();
    // Where the deck is only shown, the other decks cannot be switched to: their buttons look and act disabled.
    if (!(global_db_flags_2 & DECK_MODE_EDIT))
        for (int k = 0; k < 3; ++k)
            if (g_deck_buttons[k] != nullptr && k != global_current_deck) ValdrenneEnableWindow(g_deck_buttons[k], FALSE);
    return 0;
}

// Stacks the window from both ends: title, card and surface from the top, strip and filter bar
// from the bottom, with the button row in the space between. At 1024 by 768 the title ends at 82,
// the card spans 92 to 524 and the surface starts at x 304.
void layout(HWND main, int W, int H)
{
    const int third = W / 3;
    const int title_bottom = 10 + (H - 40) / 10;
    MoveWindow(global_titlestrip_hwnd, 8, 10, third - 45 - 8, title_bottom - 10, TRUE);
    const int card_top = title_bottom + 10;
    const int card_bottom = title_bottom + (H - 40) * 64 / 100 - 23;
    MoveWindow(global_fullcard_hwnd, 8, card_top, third - 45 - 8, card_bottom - card_top, TRUE);
    const int surface_left = third - 45 + 8;
    MoveWindow(global_decksurface_hwnd, surface_left, 0, W - surface_left, card_bottom, TRUE);
    // Read only after the surface has been moved, because the surface's size sets the small-card
    // height used here. Taken earlier, the strip would be laid out for the previous card size.
    const int strip_height = global_smallcard_piclist_height + ValdrenneGetSystemMetrics(SM_CYHSCROLL) + 8;
    const int strip_top = H - 10 - strip_height;
    MoveWindow(global_horzlist_hwnd, 8, strip_top, W - 16, strip_height, TRUE);
    const int bar_height = (2 * H - 80) * 3 / 100;
    // The bar sits directly on the strip, so a taller strip pushes the bar up and shrinks the
    // button row, not the card.
    const int bar_top = strip_top - bar_height;
    MoveWindow(global_filterbar_hwnd, 8, bar_top, W - 16, bar_height, TRUE);
    SendMessageA(global_filterbar_hwnd, DECK_MSG_GET_EXPAND, 0, 0);
    // Three equal columns to the right of the card: with 720 pixels each is 240 wide, starting at
    // 304, 544 and 784. The middle one holds the deck buttons or the information button.
    const int w = (W - surface_left) / 3;
    const int top = card_bottom;
    const int height = bar_top - card_bottom - 3;
    MoveWindow(g_stats_button, surface_left, top, w, height, TRUE);
    MoveWindow(g_exit_button, surface_left + 2 * w, top, w, height, TRUE);
    if (deckdll_host_launched()) {
        // Multiplying before dividing keeps the rounding from adding up: a column of 242 gives
        // offsets 0, 80 and 161.
        for (int k = 0; k < 3; ++k) MoveWindow(g_deck_buttons[k], surface_left + w + k * w / 3, top, w / 3, height, TRUE);
    } else {
        MoveWindow(g_info_button, surface_left + w, top, w, height, TRUE);
    }
    // The strip runs sideways, so the list-box "item height" it is given is the width of a small
    // card.
    SendMessageA(global_horzlist_hwnd, LB_SETITEMHEIGHT, 0, global_smallcard_piclist_width);
    // The information button is null in host-launched runs, hence the test in the loop.
    for (HWND window : {global_titlestrip_hwnd, global_filterbar_hwnd, global_horzlist_hwnd, g_stats_button,
                        g_info_button, g_exit_button})
        if (window != nullptr) BringWindowToTop(window);
    // Music starts from here and not from create_main, so it waits until the window has been
    // sized.
    if (!deckdll_host_launched() && global_cfg.music) play_music();
    (void)main;
}

// Tiles columns 32 pixels apart and rows 29 apart, from the bottom upwards, so a partial row falls
// at the top edge. With a client 100 high and a tile 32 high, the rows end at 100, 71, 42 and 13.
void tile_background(HWND main, HDC dc)
{
    RECT client{};
    ValdrenneGetClientRect(main, &client);
    HBITMAP tile = deckdll_pictures[24];
    int tw = 0, th = 0;
    CardArt_BitmapSize(tile, &tw, &th);
    for (int x = 0; x < client.right; x += 32)
        for (int y = client.bottom; ; y -= 29) {
            RECT r{x, y - th, x + tw, y};
            if (tile != nullptr) DrawBitmapToRect(dc, &r, tile);
            // Tests after drawing, so the row that crosses the top edge is still painted. A tile
            // with no height ends the column after one pass.
            if (y - th <= 0 || th <= 0) break;
        }
}

// Offers to save an edited deck before another replaces it. The question also answers IDCANCEL
// when the save was refused or failed, so the edited deck is not lost to the load in that case.
void load_command(HWND main)
{
    if (global_deck_was_edited) {
        const int answer = ask_about_saving_deck(main);
        if (answer == IDCANCEL) return;
    }
    char loaded_from[DECK_FILENAME_BYTES];
    // Taken after the question, because saving can itself change global_deck_filename. A refused
    // load puts back this name.
    valdrenne_copy_cut(loaded_from, sizeof loaded_from, global_deck_filename);
    if (!show_dialog_loaddeck()) return;
    if (load_deck()) {
        InvalidateRect(global_titlestrip_hwnd, nullptr, TRUE);
        global_deck_was_edited = 0;
        return;
    }
    report_deck_load_error(main);
    // A refused file changes nothing: the deck in the builder keeps its name and its file, and the title shows it.
    valdrenne_copy_cut(global_deck_filename, sizeof global_deck_filename, loaded_from);
    InvalidateRect(global_titlestrip_hwnd, nullptr, TRUE);
}

void switch_deck(int k)
{
    if (!(global_db_flags_2 & DECK_MODE_EDIT)) return;
    switch_edited_deck(k);
    set_deck_button_captions();
    // The button the player clicked took the focus; the keys that pick a card by its letter belong to the strip.
    if (global_horzlist_hwnd != nullptr) ValdrenneSetFocus(global_horzlist_hwnd);
}

// Handles menu items, buttons and list notifications alike. The result matters for the save
// command, whose answer travels back through SendMessage to ask_about_saving_deck.
LRESULT command(HWND main, int id, WPARAM wparam, LPARAM lparam)
{
    switch (id) {
    case DECK_LISTBOX_ID:
    case DECK_STRIP_ID: {
        // Only notification 1, the selection change, concerns the two lists.
        if (HIWORD(wparam) != 1) return 0;
        HWND from = reinterpret_cast<HWND>(lparam);
        const int index = static_cast<int>(SendMessageA(from, LB_GETCURSEL, 0, 0));
        const int card_id = library_item_card(from, index);
        if (card_id >= 0) SendMessageA(global_fullcard_hwnd, DECK_MSG_CARD, static_cast<WPARAM>(card_id), 0);
        HWND other = from == global_listbox_hwnd ? global_horzlist_hwnd : global_listbox_hwnd;
        // The other list follows by index, which works because both hold the same order. Setting
        // it only when it differs avoids a needless redraw.
        if (index >= 0 && SendMessageA(other, LB_GETCURSEL, 0, 0) != index)
            SendMessageA(other, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return 0;
    }
    case DECK_STATS_BUTTON_ID:
        show_dialog_stats();
        return 0;
    case DECK_CMD_NEW:
        SendMessageA(global_decksurface_hwnd, WM_COMMAND, SURFACE_CMD_NEW, 0);
        return 0;
    case DECK_CMD_LOAD:
        load_command(main);
        return 0;
    case DECK_CMD_SAVE:
        return deck_save_command(main);
    case DECK_CMD_MUSIC:
        global_cfg.music = global_cfg.music ? 0 : 1;
        // The flag is changed first and the sound follows it. Effects need no such step, as
        // nothing lasting is playing for them.
        if (global_cfg.music) play_music();
        else sound_stop(1);
        return 0;
    case DECK_CMD_EFFECTS:
        global_cfg.effects = global_cfg.effects ? 0 : 1;
        return 0;
    case DECK_CMD_CLOSE:
    case DECK_CMD_EXIT:
        // Goes through WM_CLOSE rather than destroying the window, so that deck_close_checks can
        // still refuse.
        SendMessageA(main, WM_CLOSE, 0, 0);
        return 0;
    case DECK_CMD_MINIMIZE:
        SendMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 0;
    case DECK_CMD_DECKINFO:
        show_dialog_deckinfo();
        InvalidateRect(global_titlestrip_hwnd, nullptr, TRUE);
        return 0;
    case 21: case 22: case 23:
        // Ids 21 to 23 become decks 0 to 2.
        switch_deck(id - 21);
        return 0;
    case DECK_CMD_ADD_CARD:
        if (deckdll_host_launched()) add_debug_card_to_deck(main);
        return 0;
    case DECK_CMD_CONSOLIDATE:
        SendMessageA(global_decksurface_hwnd, WM_COMMAND, DECK_CMD_CONSOLIDATE, 0);
        return 0;
    case DECK_CMD_EXPAND_TEXT:
        SendMessageA(global_fullcard_hwnd, WM_COMMAND, DECK_CMD_EXPAND_TEXT, 0);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

// ---- the deck information of a new deck -----------------------------------------------------------------------------

void deck_reset_deckinfo(int host_title)
{
    char line[DECK_TEXT_LINE_BYTES];
    if (host_title) {
        // Without a Gold pointer from the host the title is made with 0.
        deckdll_format_line_number("menus", "GOLDTITLE", deckdll_host.Gold != nullptr ? *deckdll_host.Gold : 0, line,
                                   sizeof line);
        valdrenne_copy_cut(global_deckinfo.name, 13, line);
    } else if (global_db_flags_1 & DECK_RUN_HOST_FED) {
        // A single space is not an empty name, so the empty-name test in deck_save_command does
        // not stop such a deck.
        valdrenne_copy_cut(global_deckinfo.name, sizeof global_deckinfo.name, " ");
    } else {
        // deck_save_command compares the name with this same line and asks for a real name while
        // it still matches.
        valdrenne_copy_cut(global_deckinfo.name, sizeof global_deckinfo.name, line_of("NEWDECK", 1, line, sizeof line));
    }
    global_deckinfo.second[0] = '\0';
    global_deckinfo.notes[0] = '\0';
    global_deckinfo.face = 1;
    valdrenne_copy_cut(global_deckinfo.creator, sizeof global_deckinfo.creator, global_cfg.name);
    valdrenne_copy_cut(global_deckinfo.email, sizeof global_deckinfo.email, global_cfg.email);
    // The null time means today. The quoted comma is literal text, and the day always has two
    // digits.
    GetDateFormatA(0, 0, nullptr, "MMMM dd',' yyyy", global_deckinfo.date, sizeof global_deckinfo.date);
}

// ---- the checks of leaving -----------------------------------------------------------------------------------------------

int deck_copy_allowance(int total, int world_magic_owned)
{
    // The allowance grows with the deck and with the flag: 40 cards allow 3 copies, or 4 with it;
    // 100 cards allow 4, or 103 with it.
    if (total < 59) return world_magic_owned ? 4 : 3;
    return world_magic_owned ? 103 : 4;
}

int deck_collect_excess_cards()
{
    // A missing card table counts as not owned, which gives the stricter allowance.
    const bool owned = deckdll_host.Scards != nullptr && deckdll_host.Scards[5].town == 0;
    const int allowance = deck_copy_allowance(global_edited_deck.total, owned ? 1 : 0);
    int listed = 0;
    // Stops one short of the array's size, so that the closing entry with card id -1 always fits.
    for (int i = 0; i < global_edited_deck.entry_count && listed < DECK_EXCESS_ENTRIES - 1; ++i) {
        const EditedDeckEntry& entry = global_edited_deck.entries[i];
        // Basic cards are exempt whatever their number. For the others only the surplus is
        // recorded: 6 copies with an allowance of 4 give an excess of 2.
        if (check_basic(entry.card_id) || entry.count <= allowance) continue;
        global_excessive_cards[listed++] = ExcessCardEntry{entry.card_id, entry.count - allowance, entry.name};
    }
    // Written even when nothing was found, so the removal never reads entries left from an earlier
    // check.
    global_excessive_cards[listed] = ExcessCardEntry{-1, 0, nullptr};
    return listed;
}

void deck_remove_excess_cards()
{
    // Uses the list that deck_collect_excess_cards built, so that must have run on the deck as it
    // stands now.
    for (int k = 0; k < DECK_EXCESS_ENTRIES && global_excessive_cards[k].card_id != -1; ++k) {
        const int card_id = global_excessive_cards[k].card_id;
        // Counts down as rows are moved. If the excess is 3 but only 2 deck rows are found, 1 is
        // left and the edited deck loses 2, the number that truly moved.
        int left = global_excessive_cards[k].excess;
        for (int i = 0; i < global_deck_num_entries && left > 0; ++i) {
            if (global_deck[i].card_id != card_id || global_deck[i].place != POOL_PLACE_DECK) continue;
            global_deck[i].place = POOL_PLACE_LIBRARY;
            // Clears only the current deck's bit; the row keeps its membership of the other decks.
            global_deck[i].deck_bits &= ~current_deck_bit();
            --left;
        }
        // The edited deck follows the rows, so that what the surface shows is what goes back to the host.
        remove_cards_from_deck(card_id, global_excessive_cards[k].excess - left);
    }
    count_packs();
}

// Gives IDYES only when the deck was really saved, IDNO when the player gives the changes up, and
// IDCANCEL otherwise. Callers therefore need to test for IDCANCEL alone before going on.
int ask_about_saving_deck(HWND main)
{
    char format[DECK_TEXT_LINE_BYTES];
    char caption[DECK_TEXT_LINE_BYTES];
    char text[DECK_TEXT_LINE_BYTES + DECK_FILENAME_BYTES];
    line_of("SAVE", 1, format, sizeof format);
    // The text is cut at its "%s" and the file name put between the halves, so any other percent
    // sign in it is printed as it stands. A line without the mark is shown whole.
    const char* mark = std::strstr(format, "%s");
    if (mark != nullptr)
        std::snprintf(text, sizeof text, "%.*s%s%s", static_cast<int>(mark - format), format, global_deck_filename,
                      mark + 2);
    else
        valdrenne_copy_cut(text, sizeof text, format);
    const int answer =
        ValdrenneMessageBoxA(main, text, line_of("DECKBUILDER", 1, caption, sizeof caption), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) return static_cast<int>(SendMessageA(main, WM_COMMAND, DECK_CMD_SAVE, 0));
    if (answer == IDNO) return IDNO;
    // Covers a closed or failed message box as well as the Cancel button.
    return IDCANCEL;
}

// Checks in order the name, the size and an existing file, and only then writes. Every refusal
// returns IDCANCEL before the edited flag is touched, so the deck still counts as unsaved.
int deck_save_command(HWND main)
{
    char caption[DECK_TEXT_LINE_BYTES];
    char text[DECK_TEXT_LINE_BYTES * 2];
    char line[DECK_TEXT_LINE_BYTES];
    line_of("DECKBUILDER", 1, caption, sizeof caption);
    line_of("NEWDECK", 1, line, sizeof line);
    if (global_deckinfo.name[0] == '\0' || std::strcmp(global_deckinfo.name, line) == 0) {
        message(main, line_of("NAMEYOURDECK", 1, text, sizeof text), caption, MB_ICONINFORMATION);
        show_dialog_deckinfo();
        InvalidateRect(global_titlestrip_hwnd, nullptr, TRUE);
        // Naming the deck does not carry on into saving; the player gives the command again.
        return IDCANCEL;
    }
    // A deck of 39 cards is refused and one of 40 goes on.
    if (global_edited_deck.total <= 39) {
        message(main, line_of("TOOFEWCARDS", 1, text, sizeof text), caption, MB_ICONINFORMATION);
        return IDCANCEL;
    }
    // This is only a notice: the deck is saved all the same.
    if (global_edited_deck.total > 500 || global_edited_deck.entry_count > 200)
        message(main, line_of("TOOMANYCARDS", 1, text, sizeof text), caption, MB_ICONINFORMATION);
    deck_file_path_for_name(global_deckinfo.name);
    // A deck saved again under its old name overwrites its file without a question. When the
    // player declines to overwrite, the flag stays set and the next save asks again.
    if (global_deck_name_changed) {
        FILE* existing = valdrenne_fopen(global_deck_filename, "rb");
        if (existing != nullptr) {
            valdrenne_fclose(existing);
            deckdll_format_line_number("menus", "DECKEXISTS", 0, line, sizeof line);
            line_of("DECKEXISTS", 1, line, sizeof line);
            std::snprintf(text, sizeof text, "%s", line);
            if (const char* mark = std::strstr(line, "%s"))
                std::snprintf(text, sizeof text, "%.*s%s%s", static_cast<int>(mark - line), line, global_deckinfo.name,
                              mark + 2);
            if (ValdrenneMessageBoxA(main, text, caption, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return IDCANCEL;
        }
    }
    global_deck_name_changed = 0;
    // Cleared before writing and set again below if save_deck fails, so leaving still offers to
    // save after a failure.
    global_deck_was_edited = 0;
    const int saved = save_deck();
    line_of(saved ? "SAVED" : "DECKSAVEERROR", 1, line, sizeof line);
    std::snprintf(text, sizeof text, "%s", line);
    if (const char* mark = std::strstr(line, "%s"))
        std::snprintf(text, sizeof text, "%.*s%s%s", static_cast<int>(mark - line), line, global_deckinfo.name, mark + 2);
    message(main, text, caption, MB_ICONINFORMATION);
    if (!saved) global_deck_was_edited = 1;
    // In these runs the host learns the deck's name; its buffer must hold at least 260 bytes.
    if ((global_db_flags_1 & (DECK_RUN_CLOSE_ASKS | DECK_RUN_GAUNTLET | DECK_RUN_HOST_FED)) &&
        deckdll_host.szDeckName != nullptr)
        valdrenne_copy_cut(deckdll_host.szDeckName, 260, global_deckinfo.name);
    return saved ? IDYES : IDCANCEL;
}

// Returns 1 when the window may close and 0 to keep it open. WM_CLOSE destroys the window only on
// 1.
int deck_close_checks(HWND main)
{
    // Where the deck is only shown nothing can be changed, so there is nothing to mend before leaving: a question
    // about the deck's size or copies would only hold the player in a screen with no way to answer it.
    if (deckdll_host_launched() && !(global_db_flags_2 & DECK_MODE_EDIT)) return 1;
    if (deckdll_host_launched()) {
        const int minimum = deckdll_minimum_deck_size();
        // With no pool rows there is nothing to add, so the player is not held here; the size
        // question below still applies.
        if (global_edited_deck.total == 0 && global_deck_num_entries > 0) {
            draw_screen_before_box();
            message(main, "Your deck is empty!\n\nAdd at least one card from your library before exiting.",
                    "Deck Builder", MB_ICONWARNING | MB_OK);
            return 0;
        }
        // A short deck is only questioned, not refused. With a minimum of 40, a deck of 34 is told
        // of 6 lent lands.
        if (global_edited_deck.total < minimum) {
            draw_screen_before_box();
            // What a duel does with a short deck: it lends basic lands of random colours up to the minimum and
            // takes them back after the duel; none of the player's own cards is added.
            const int lent = minimum - global_edited_deck.total;
            char text[320];
            std::snprintf(text, sizeof text,
                          "Your deck has only %d cards! The minimum is %d.\n\nFor each duel, %d basic land%s of "
                          "random colours will be lent to fill it, and taken back after the duel.\n\nContinue "
                          "anyway?",
                          global_edited_deck.total, minimum, lent, lent == 1 ? "" : "s");
            if (ValdrenneMessageBoxA(main, text, "Deck Builder", MB_ICONWARNING | MB_YESNO) != IDYES) return 0;
        }
    }
    // Runs of these kinds end with the save question and never reach the check for excess copies
    // below.
    if (global_db_flags_1 & (DECK_RUN_STANDALONE | DECK_RUN_CLOSE_ASKS | DECK_RUN_GAUNTLET)) {
        if (global_deck_was_edited) {
            const int answer = ask_about_saving_deck(main);
            if (answer == IDCANCEL) return 0;
        }
        return 1;
    }
    if (deck_collect_excess_cards() > 0 && !show_dialog_infobox()) return 0;
    return 1;
}

// Creation, sizing, closing and destruction each pass to one function or block here, and the
// children's notifications and drawing requests come back through it. The globals for the child
// windows are valid only between WM_CREATE and WM_DESTROY.
LRESULT wndproc_MainClass(HWND main, UINT msg, WPARAM wparam, LPARAM lparam)
{
    switch (msg) {
    case WM_CREATE:
        return create_main(main);
    case WM_DESTROY:
        if (g_background != nullptr) ValdrenneDeleteObject(g_background);
        if (g_light_pen != nullptr) ValdrenneDeleteObject(g_light_pen);
        if (g_medium_pen != nullptr) ValdrenneDeleteObject(g_medium_pen);
        if (global_card_amount_font != nullptr) ValdrenneDeleteObject(global_card_amount_font);
        if (g_main_menu != nullptr) ValdrenneDestroyMenu(g_main_menu);
        deck_release_shared_menus();
        // Handles are cleared after deletion, so that nothing that still tests them uses a dead
        // object.
        g_background = nullptr;
        g_light_pen = g_medium_pen = nullptr;
        global_card_amount_font = nullptr;
        g_main_menu = nullptr;
        g_stats_button = g_info_button = g_exit_button = nullptr;
        for (HWND& button : g_deck_buttons) button = nullptr;
        if (!deckdll_host_launched()) {
            for (int slot = 1; slot <= 5; ++slot) sound_unload(slot);
            sound_close();
        }
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        layout(main, LOWORD(lparam), HIWORD(lparam));
        return 0;
    case WM_SETFOCUS:
        // The main window keeps no keyboard focus of its own; the strip takes the keys.
        ValdrenneSetFocus(global_horzlist_hwnd);
        return 0;
    case WM_CLOSE:
        if (deck_close_checks(main)) ValdrenneDestroyWindow(main);
        return 0;
    case WM_QUERYENDSESSION:
        // Returning 0 refuses the end of the session. Only the save question is asked here,
        // without the size and copy checks.
        if (global_deck_was_edited && ask_about_saving_deck(main) == IDCANCEL) return 0;
        return 1;
    case WM_ERASEBKGND:
        tile_background(main, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        // Focus wins over the disabled state, and disabled over the normal colour.
        const COLORREF colour = (item->itemState & ODS_FOCUS) ? kWhite : (item->itemState & ODS_DISABLED) ? kDisabled : kFlesh;
        draw_item(item, g_background, nullptr, g_light_pen, g_medium_pen, colour, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        RECT client{};
        ValdrenneGetClientRect(global_listbox_hwnd, &client);
        item->itemWidth = static_cast<UINT>(client.right);
        item->itemHeight = static_cast<UINT>(client.bottom / 8);
        return TRUE;
    }
    case WM_INITMENUPOPUP:
    case WM_INITMENU:
        // The marks are set each time a menu opens, so the commands that change these settings
        // need not touch the menu. An id that the run's menu lacks is ignored.
        ValdrenneCheckMenuItem(g_main_menu, DECK_CMD_EXPAND_TEXT,
                               SendMessageA(global_fullcard_hwnd, DECK_MSG_GET_EXPAND, 0, 0) ? MF_CHECKED : MF_UNCHECKED);
        ValdrenneCheckMenuItem(g_main_menu, DECK_CMD_EFFECTS, global_cfg.effects ? MF_CHECKED : MF_UNCHECKED);
        ValdrenneCheckMenuItem(g_main_menu, DECK_CMD_MUSIC, global_cfg.music ? MF_CHECKED : MF_UNCHECKED);
        ValdrenneCheckMenuItem(g_main_menu, DECK_CMD_CONSOLIDATE, global_cfg_consolidate ? MF_CHECKED : MF_UNCHECKED);
        return 0;
    case WM_CTLCOLORLISTBOX:
        SetTextColor(reinterpret_cast<HDC>(wparam), 0);
        // The library list box gets brush 3 and other list boxes brush 4. They are shared brushes,
        // which stay with the program after being returned.
        return reinterpret_cast<LRESULT>(global_create_brush[reinterpret_cast<HWND>(lparam) == global_listbox_hwnd ? 3 : 4]);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        // A transparent text background and an empty brush let the window's tiled picture show
        // behind the text.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ValdrenneGetFocus() == reinterpret_cast<HWND>(lparam) ? kWhite : kDarkGrey);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    case WM_RBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // The click comes in client coordinates, while the menu is placed in screen coordinates.
        // The chosen item returns to this window as WM_COMMAND.
        ValdrenneClientToScreen(main, &p);
        ValdrenneTrackPopupMenu(g_main_menu, TPM_RIGHTBUTTON, p.x, p.y, 0, main, nullptr);
        return 0;
    }
    case WM_QUERYNEWPALETTE: {
        HDC dc = valdrenne_GetDC(main);
        SelectPalette(dc, global_cart_art_hpalette, FALSE);
        // RealizePalette returns how many entries changed, so the window is repainted only when
        // colours really moved.
        if (RealizePalette(dc) != 0) InvalidateRect(main, nullptr, TRUE);
        ValdrenneReleaseDC(main, dc);
        return 1;
    }
    case WM_COMMAND:
        return command(main, LOWORD(wparam), wparam, lparam);
    case DECK_MSG_REDRAW:
        // The request is not passed on when lparam already names the full card, which keeps it
        // from being sent back to itself.
        if (reinterpret_cast<HWND>(lparam) != global_fullcard_hwnd)
            SendMessageA(global_fullcard_hwnd, DECK_MSG_REDRAW, wparam, lparam);
        return 0;
    case DECK_MSG_OVERLAY_INPUT:
        valdrenne_deck_imgui_run_deferred_input();
        return 0;
    case DECK_MSG_BUTTON_FOCUS:
        // Repaints the buttons so that the white focus colour follows the focus.
        for (HWND button : {g_stats_button, g_info_button, g_exit_button})
            if (button != nullptr) InvalidateRect(button, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(main, msg, wparam, lparam);
    }
}
