// The duel's main context menu, opened on either territory: the answers that let the human pass priority
// (go on to the next phase stop, done, concede), the display options, the graveyard, removed-cards and ante
// views, and in the debug mode the developers' entries; the next phase stop; the options dialog and the
// re-layout after it.
#include <cstdio>
#include <initializer_list>

#include "data/global_other.h"
#include "data/global_state.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/winbase_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

// Created when the texts are loaded and kept until free_territory_menus. Filling it just appends,
// so it must be empty before each fill.
HMENU g_territory_popup_menu = nullptr;
// While this is null the options dialog does not open.
DLGPROC g_duel_options_dialog_procedure = nullptr;

namespace {

constexpr int kMenuLines = 25;
HMENU g_territory_submenu = nullptr;
char g_menu_texts[kMenuLines][DUEL_MENU_TEXT_BYTES];
char g_done_text[DUEL_MENU_TEXT_BYTES];
char g_graveyard_texts[3][DUEL_MENU_TEXT_BYTES];
// The answer the territory posts; it is read when the main window's loop takes the message.
SelectionPacket g_territory_answer;

// One entry in both forms, for the menu opened on the human's territory and on the opponent's.
// Where the two commands are equal, as with 615, the choice does not depend on the territory.
struct DebugEntry {
    UINT human_command, opponent_command;
    const char* human_text;
    const char* opponent_text;
};
const DebugEntry kDebugEntries[] = {
    {619, 620, "Put a specific card IN PLAY for you", "Put a specific card IN PLAY for opponent"},
    {621, 622, "Put a specific card into your HAND", "Put a specific card into opponent's HAND"},
    {617, 618, "DRAW a card into your hand", "DRAW a card into opponent's hand"},
    {623, 624, "SET your LIFE total", "SET opponent's LIFE total"},
    {615, 615, "Win\tW", "Win\tW"},
    {611, 611, "Tie (draw)\tT", "Tie (draw)\tT"},
    {604, 604, "Show opponent's hand\tF8", "Show opponent's hand\tF8"},
    {606, 605, "Show your library", "Show opponent's library"},
};

// The MENU_TERRITORY line of the "go on" entry for the displayed phase.
int continue_line(int phase)
{
    if (phase == 1) return 0;
    if (phase >= 2 && phase <= 5) return 1;
    if (phase == 10) return 2;
    if (phase >= 20 && phase <= 24) return 3 + phase - 20;
    if (phase == 25 || phase == 26) return 8;
    if (phase == 27) return 9;
    if (phase == 30) return 10;
    if (phase == 31) return 11;
    if ((phase >= 32 && phase <= 34) || phase == 37) return 12;
    // Phases not listed, -1 among them, end here, so the result stays within 0 to 13 and can index
    // the texts directly.
    return 13;
}

// Posts nothing unless a modal action is under way and the main window exists. The packet has to
// be a global: PostMessage returns before the message is read, when a local one would be gone.
void post_pass()
{
    if (!g_duel_modal_action_active || g_duel_windows.main == nullptr) return;
    g_recorded_action_player = 0;
    g_territory_answer = SelectionPacket{SELECTION_COMMAND, -1, -1, 0};
    PostMessageA(g_duel_windows.main, WM_DUEL_NOTIFY, 0, reinterpret_cast<LPARAM>(&g_territory_answer));
}

// Skips a null handle, so callers can pass windows that may not exist.
void send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
{
    if (window != nullptr) SendMessageA(window, message, wparam, lparam);
}

// The caller passes an array of the displayed state, but the count itself is read in here, under
// the render lock.
int displayed_count(const int32_t* counts, int player)
{
    duel_render_lock();
    const int n = counts[player];
    duel_render_unlock();
    return n;
}

}  // namespace

// The three sections are read into the same line buffer, so the lines of one must be copied before
// the next is loaded. The submenu gets its entry last because AppendMenu copies the text at that
// moment, and it gets it once, when created, so that repeated loading adds no second entry.
void load_territory_menu_texts()
{
    if (g_territory_popup_menu == nullptr) g_territory_popup_menu = ValdrenneCreatePopupMenu();
    int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_TERRITORY");
    for (int i = 0; i < kMenuLines; ++i) copy_loaded_text_line(g_menu_texts[i], DUEL_MENU_TEXT_BYTES, lines, i);
    lines = load_text_with_tab_escapes(duel_ui_strings_file(), "BUTTONLABELS");
    copy_loaded_text_line(g_done_text, DUEL_MENU_TEXT_BYTES, lines, 0);
    lines = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_GRAVEYARD");
    for (int i = 0; i < 3; ++i) copy_loaded_text_line(g_graveyard_texts[i], DUEL_MENU_TEXT_BYTES, lines, i);
    if (g_territory_submenu == nullptr) {
        g_territory_submenu = ValdrenneCreatePopupMenu();
        AppendMenuA(g_territory_submenu, MF_STRING, 108, g_menu_texts[24]);
    }
}

// Back to null, so that a later load creates the menus again.
void free_territory_menus()
{
    if (g_territory_popup_menu != nullptr) ValdrenneDestroyMenu(g_territory_popup_menu);
    if (g_territory_submenu != nullptr) ValdrenneDestroyMenu(g_territory_submenu);
    g_territory_popup_menu = nullptr;
    g_territory_submenu = nullptr;
}

// Builds the menu for the territory it was opened on. The entries that answer the engine appear
// just while a modal action is under way; display and graveyard entries follow regardless, and the
// debug entries come last.
void fill_territory_menu(HWND territory)
{
    HMENU menu = g_territory_popup_menu;
    if (menu == nullptr) return;
    const int player = territory_player(territory);
    if (g_duel_modal_action_active) {
        // Done depends on the lowest bit of the prompt flags: 7 brings the entry, 6 leaves it out.
        if (g_duel_action_request_copy.prompt_flags & 1) AppendMenuA(menu, MF_STRING, 101, g_done_text);
        int shown_player = -1, shown_phase = -1;
        get_current_duel_selection(&shown_player, &shown_phase);
        AppendMenuA(menu, MF_STRING, 100, g_menu_texts[continue_line(shown_phase)]);
    }
    // No separator at the top when neither answer was added.
    if (GetMenuItemCount(menu) > 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 103, g_menu_texts[player == 0 ? 14 : 15]);
    AppendMenuA(menu, MF_STRING, 104, g_menu_texts[16]);
    const DuelInterfaceOptions& o = g_duel_interface_options;
    AppendMenuA(menu, MF_STRING | (o.show_id_tags_on_cards ? MF_CHECKED : 0), 105, g_menu_texts[17]);
    AppendMenuA(menu, MF_STRING | (o.show_invisible_effect_cards ? MF_CHECKED : 0), 106, g_menu_texts[18]);
    AppendMenuA(menu, MF_STRING | (o.show_all_cards_summon_sickness ? MF_CHECKED : 0), 107, g_menu_texts[19]);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // An empty pile leaves its entry in the menu but greyed, so the order of the entries does not
    // change.
    const bool no_graveyard = displayed_count(g_duel_displayed.graveyard_count, player) == 0;
    const bool none_removed = displayed_count(g_duel_displayed.exile_count, player) == 0;
    AppendMenuA(menu, MF_STRING | (no_graveyard ? MF_GRAYED : 0), 116, g_graveyard_texts[0]);
    AppendMenuA(menu, MF_STRING | (none_removed ? MF_GRAYED : 0), 114, g_graveyard_texts[1]);
    AppendMenuA(menu, MF_STRING, 115, g_graveyard_texts[2]);
    // The submenu is reused from one opening to the next. Emptying the menu must therefore detach
    // this item with RemoveMenu, because DeleteMenu would destroy the submenu along with it.
    if (g_duel_modal_action_active && g_territory_submenu != nullptr)
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(g_territory_submenu), g_menu_texts[23]);
    if (!g_duel_cheats_state) return;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    for (const DebugEntry& entry : kDebugEntries) {
        // 604 is the one debug entry that shows a state; its check mark follows
        // g_duel_surface_reset_state.
        const bool checked = entry.human_command == 604 && g_duel_surface_reset_state;
        AppendMenuA(menu, MF_STRING | (checked ? MF_CHECKED : 0), player == 0 ? entry.human_command : entry.opponent_command,
                    player == 0 ? entry.human_text : entry.opponent_text);
    }
}

// Carries out a choice from the menu. Numbers handled here are turned into commands for the window
// concerned; others, the debug entries included, go to the main window unchanged.
void run_territory_command(HWND territory, WPARAM wparam, LPARAM lparam)
{
    const int player = territory_player(territory);
    switch (LOWORD(wparam)) {
    case 100: {
        int stop_phase = -1;
        // The stop is stored before the pass is posted, so it is in place by the time the main
        // window takes the message.
        g_stop_phase_player = get_next_phase_stop(nullptr, &stop_phase, nullptr);
        g_stop_phase = stop_phase;
        post_pass();
        return;
    }
    case 101:
        // Both set to -1, which wipes a stop left by an earlier "go on": this answer passes
        // without naming a phase to stop at.
        g_stop_phase_player = -1;
        g_stop_phase = -1;
        post_pass();
        return;
    case 103: refresh_duel_window(territory); return;
    case 104: show_territory_options_dialog(g_duel_windows.main); return;
    case 105: send(g_duel_windows.main, WM_COMMAND, 633); return;
    case 106: send(g_duel_windows.main, WM_COMMAND, 634); return;
    case 107: send(g_duel_windows.main, WM_COMMAND, 636); return;
    case 108: send(g_duel_windows.main, WM_CLOSE); return;
    // The numbers sent are the graveyard window's own and do not follow the menu's: 114 becomes
    // 101, 115 becomes 102 and 116 becomes 100. 115 goes to player 0's window whichever territory
    // the menu was opened on.
    case 114: send(g_duel_windows.graveyard[player], WM_COMMAND, 101); return;
    case 115: send(g_duel_windows.graveyard[0], WM_COMMAND, 102); return;
    case 116: send(g_duel_windows.graveyard[player], WM_COMMAND, 100); return;
    default: send(g_duel_windows.main, WM_COMMAND, wparam, lparam); return;
    }
}

// Maps the displayed phase to the one where "go on" should stop, and returns the player whose turn
// that will be. Each out pointer may be null. An unlisted phase gives -1 with the name "next
// phase" and leaves the player as displayed.
int get_next_phase_stop(int* out_player, int* out_phase, const char** out_name)
{
    int player = -1, phase = -1;
    get_current_duel_selection(&player, &phase);
    struct Stop {
        int next;
        const char* name;
    };
    Stop stop{-1, "next phase"};
    int result = player;
    // Grouped phases are left together: 2 to 5 lead to 10, and both 25 and 26 lead to 27.
    if (phase == 1) stop = {4, "Upkeep phase"};
    else if (phase >= 2 && phase <= 5) stop = {10, "Draw phase"};
    else if (phase == 10) stop = {20, "Main phase (pre-combat)"};
    else if (phase == 20) stop = {21, "Main phase (combat)"};
    else if (phase == 21) stop = {22, "Attack fast effects phase"};
    else if (phase == 22) stop = {23, "Choose defenders phase"};
    else if (phase == 23) stop = {24, "Block fast effects phase"};
    else if (phase == 24) stop = {25, "Resolve 1st strike"};
    else if (phase == 25 || phase == 26) stop = {27, "Resolve attack"};
    else if (phase == 27) stop = {30, "Main phase (post-combat)"};
    else if (phase == 30) stop = {31, "Discard phase"};
    else if (phase == 31) stop = {32, "Cleanup phase"};
    else if ((phase >= 32 && phase <= 34) || phase == 37) {
        // Past the end of the turn the stop belongs to the other player: phase 33 of player 0
        // gives phase 0 of player 1.
        stop = {0, "Start of next turn"};
        result = 1 - player;
    }
    if (out_player != nullptr) *out_player = result;
    if (out_phase != nullptr) *out_phase = stop.next;
    if (out_name != nullptr) *out_name = stop.name;
    return result;
}

void show_territory_options_dialog(HWND owner)
{
    if (g_duel_options_dialog_procedure == nullptr) return;
    // A result of 0 leaves the screen as it is.
    if (DialogBoxParamA(nullptr, 225, owner, g_duel_options_dialog_procedure, 0) == 0) return;
    apply_duel_options_to_screen(g_duel_windows.main);
}

// Brings the screen in line with the current options. The backdrop is set first, then windows are
// laid out and resized with drawing held back, and the cards are repainted once drawing is allowed
// again.
void apply_duel_options_to_screen(HWND main)
{
    const DuelInterfaceOptions& o = g_duel_interface_options;
    // -1 stands for no colour of the player's own choice; the primary colour from the last duel is
    // used then.
    const int colour = o.player_territory_color == -1 ? g_last_duel_player_primary_color : o.player_territory_color;
    apply_duel_backdrop_art(0, colour, o.player_territory_type);
    // Holds back drawing in the main window so that the half-finished arrangement is not seen. The
    // call with null further down must be reached, or the window would stay frozen.
    LockWindowUpdate(main);
    set_player_directive_value(0, 0);
    set_player_directive_value(1, 0);
    if (main != nullptr) layout_duel_child_windows(main, o.layout);
    if (g_duel_windows.prompt != nullptr) position_duel_prompt_context_window(g_duel_windows.prompt);
    refresh_duel_window(g_duel_windows.territory[0]);
    refresh_duel_window(g_duel_windows.territory[1]);
    resize_duel_hand_window(g_duel_windows.hand[0]);
    resize_duel_hand_window(g_duel_windows.hand[1]);
    LockWindowUpdate(nullptr);
    // Sent after the lock is lifted, so that the cards can draw. The attack and spell chain
    // windows are included here though the steps above do not refresh them directly; windows that
    // do not exist are skipped.
    for (HWND window : {g_duel_windows.hand[0], g_duel_windows.hand[1], g_duel_windows.territory[0],
                        g_duel_windows.territory[1], g_duel_windows.attack, g_duel_windows.spell_chain})
        send(window, DUEL_MSG_REPAINT_CARDS);
    save_duel_interface_options_to_registry();
}
