/*
 * Hosts a duel: it sets the duel's globals, creates the main window, pumps messages until the duel
 * ends, and tears everything down again. RunDuelEngineThreadProc is the entry that runs these
 * stages in order, with the host's begin and end hooks around them. While the loop runs,
 * dispatch_duel_engine_message offers each message to the accelerators, the hover help, the
 * prompt's keys and the cue cards before it reaches its window, and the order of those offers
 * decides who gets a key or click. The hover and cue helpers share file-level timer ids, where 0
 * means that no timer is running.
 */
#include "data/savegame_files.h"
#include "duelscreen/duel_host.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/startup_hooks.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_attack_phase_display.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_graveyard_window.h"
#include "duelscreen/duel_library_window.h"
#include "duelscreen/duel_life_window.h"
#include "duelscreen/duel_mana_window.h"
#include "duelscreen/duel_phase_display.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_table.h"
#include "duelscreen/duel_sounds.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_windows.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen/duel_scrollbar.h"
#include "duelscreen/duel_spell_chain.h"
#include "win32/cheat_options.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winmenu_compat.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// Receives the opponent's display name from duel_opponent_display_name when a duel starts.
char g_saved_player_name[50];
int g_duel_message_loop_active = 0;
int g_duel_cheats_state = 0;
HACCEL g_duel_accelerators = nullptr;

namespace {

// A copy of the host's callbacks. Each may be null, so each is tested before it is called.
DuelScreenHostHooks g_hooks = {nullptr, nullptr, nullptr, nullptr};

constexpr int kAcceleratorTable = 111;
constexpr UINT kPromptButtonsQuery = PROMPT_MSG_QUERY;
constexpr int kCueCardDelayMs = 500;
constexpr int kCueCardOffsetX = 10;
constexpr int kCueCardOffsetY = 18;
constexpr int kCueCardThreshold = 20;
constexpr int kCueTextBytes = 112;


// Both timers are set without a window, so their WM_TIMER messages arrive with a null hwnd and are
// recognised by the id the system gave them.
UINT_PTR g_hover_timer = 0;
UINT_PTR g_cue_timer = 0;
// The window last asked for its cue text and the client point it was asked about; later mouse
// moves are measured against them.
HWND g_cue_window = nullptr;
POINT g_cue_point = {0, 0};

bool prompt_visible()
{
    return g_duel_windows.prompt != nullptr && IsWindowVisible(g_duel_windows.prompt);
}

// The keyboard's answers to the prompt while a request waits: Enter, Esc and Space press its buttons.
bool answer_prompt_key(const MSG* msg)
{
    if (!g_duel_modal_action_active || !prompt_visible() || msg->message != WM_CHAR) return false;
    const int key = static_cast<int>(msg->wParam);
    if (key != 13 && key != 27 && key != 32) return false;
    // A bit mask of the buttons the prompt shows, tested as bits 1 and 2. With neither set there
    // is nothing to press, and the key goes on as an ordinary message.
    const int buttons = static_cast<int>(SendMessageA(g_duel_windows.prompt, kPromptButtonsQuery, 0, 0));
    if (buttons == 0) return false;
    const bool both = (buttons & 1) && (buttons & 2);
    HWND prompt = g_duel_windows.prompt;
    // The key's press answers this question alone: the engine asks the next on the same prompt, and a held key's
    // repeats would answer it, and the one after, passing a player's turn under one press.
    const uint32_t press = valdrenne_win32_message_tag(msg);
    const auto press_button = [&](WPARAM button) {
        valdrenne_input_key_answered(press);
        SendMessageA(prompt, PROMPT_MSG_PRESS, button, 0);
    };
    // With a single button, Enter and Space press button 0, while Esc presses only when bit 1 is
    // set. With both, Enter takes the default button and Esc the one in g_tell_user_button_state;
    // Space presses nothing but is still used up.
    if (!both) {
        if (key == 13 || key == 32)
            press_button(0);
        else if (buttons & 1)
            press_button(static_cast<WPARAM>(g_tell_user_button_state));
    } else if (key == 13) {
        press_button(static_cast<WPARAM>(g_tell_user_default_button_state));
    } else if (key == 27) {
        press_button(static_cast<WPARAM>(g_tell_user_button_state));
    }
    return true;
}

void show_cue_text(const char* text)
{
    POINT cursor{};
    ValdrenneGetCursorPos(&cursor);
    if (g_duel_windows.cue_card == nullptr) return;
    // The screen position travels as two 16-bit halves in wparam and the text in lparam. The
    // offsets keep the card from lying right under the pointer.
    SendMessageA(g_duel_windows.cue_card, CUE_CARD_MSG_SHOW, MAKELPARAM(cursor.x + kCueCardOffsetX, cursor.y + kCueCardOffsetY),
                 reinterpret_cast<LPARAM>(text));
}

void hide_cue_card()
{
    if (g_duel_windows.cue_card != nullptr) ValdrenneShowWindow(g_duel_windows.cue_card, SW_HIDE);
}

// Stopping the old timer first makes the delay count from the latest mouse move, so a cue card
// appears only after the pointer has rested for kCueCardDelayMs.
void restart_cue_timer()
{
    if (g_cue_timer != 0) ValdrenneKillTimer(nullptr, g_cue_timer);
    g_cue_timer = ValdrenneSetTimer(nullptr, 0, kCueCardDelayMs, nullptr);
}

}  // namespace

// The structure is copied, so the caller need not keep it alive; null removes all hooks.
void duel_screen_set_host_hooks(const DuelScreenHostHooks* hooks)
{
    g_hooks = hooks != nullptr ? *hooks : DuelScreenHostHooks{nullptr, nullptr, nullptr, nullptr};
}

// Never answers null: a missing hook or a null name gives an empty string.
const char* duel_screen_player_name()
{
    const char* name = g_hooks.player_name != nullptr ? g_hooks.player_name() : nullptr;
    return name != nullptr ? name : "";
}

// The type -1 takes the fixed OPPONENT line; types from 1 up take the line of that number in
// DECKFACES, so 3 reads g_text_lines[2] if at least 3 lines were loaded. Any other type gives an
// empty name.
void duel_opponent_display_name(int creature_type, char* out, size_t out_size)
{
    if (out == nullptr || out_size == 0) return;
    out[0] = '\0';
    char line[TEXT_LINE_BYTES] = "";
    if (creature_type == -1) {
        card_data_ui_string_line("OPPONENT", 0, line, sizeof(line));
    } else {
        // A missing section or line leaves the name empty; the shared line table may still hold another
        // section's lines, which must not become the opponent's name.
        const int count = load_text("Menus.txt", "DECKFACES");
        if (creature_type >= 1 && count >= creature_type) std::snprintf(line, sizeof(line), "%s", g_text_lines[creature_type - 1]);
    }
    // At most 49 characters are kept, fewer when the buffer is smaller: a buffer of 20 bytes keeps
    // 19, one of 200 still keeps 49. One byte more is passed to snprintf for the terminator.
    const size_t limit = out_size - 1 < 49 ? out_size - 1 : 49;
    std::snprintf(out, limit + 1, "%s", line);
}

// Answers the duel's result, or -1 when the window could not be created. The globals are set
// before the begin hook and the window creation, so that both already find the new duel's values.
int RunDuelEngineThreadProc(int creature_type)
{
    g_duel_mode_flags = 1;
    g_duel_network_state = 0;
    g_duel_extra_turn_player = -1;
    g_duel_ai_mode_state = 0;
    g_duel_use_previous_backdrop_colors = 0;
    InitializeDuelUiGlobalIds();
    g_duel_run_mode = 4;
    g_duel_creature_type = creature_type;
    if (g_hooks.begin_duel != nullptr) g_hooks.begin_duel();
    duel_opponent_display_name(creature_type, g_saved_player_name, sizeof(g_saved_player_name));
    // The screen table is installed before the window exists and removed after it is gone, so it
    // is in place for the whole life of the window.
    duel_screen_install(duel_screen_table());
    if (!initialize_duel_engine_window()) {
        duel_screen_install(nullptr);
        std::fprintf(stderr, "duel screen: the duel window could not be created\n");
        // The failure path also calls the end hook, so every begin_duel is matched by an end_duel.
        if (g_hooks.end_duel != nullptr) g_hooks.end_duel();
        return -1;
    }
    const int result = run_duel_engine_message_loop();
    shutdown_duel_engine_window();
    duel_screen_install(nullptr);
    if (g_hooks.end_duel != nullptr) g_hooks.end_duel();
    return result;
}

// Answers 1 when the main window exists and 0 otherwise. The order counts: the render lock comes
// before any window that might paint, and the classes must be registered before the window is
// created from one of them.
int initialize_duel_engine_window()
{
    duel_render_lock_init();
    g_duel_cheats_state = valdrenne_cheat_enabled("EnableDebugMenu") ? 1 : 0;
    reset_duel_debug_flags();
    g_shared_startup_completed = 1;
    LoadDuelInterfaceRegistryOptions();
    register_window_classes();
    const int width = ValdrenneGetSystemMetrics(SM_CXSCREEN);
    const int height = ValdrenneGetSystemMetrics(SM_CYSCREEN);
    // Without the hook the duel window has no parent or owner.
    HWND parent = g_hooks.adventure_window != nullptr ? g_hooks.adventure_window() : nullptr;
    // The style is WS_POPUP with WS_CLIPCHILDREN: no frame or caption, and painting of the board
    // leaves out its child windows. WS_VISIBLE is not among the bits, so the window starts hidden.
    g_duel_windows.main = ValdrenneCreateWindowExA(0, kDuelMainClassName, g_ui_game_title, 0x82000000, 1, 0, width,
                                                   height, parent, nullptr, nullptr, nullptr);
    g_duel_accelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kAcceleratorTable));
    load_preloaded_duel_sounds();
    return g_duel_windows.main != nullptr ? 1 : 0;
}

// The answer is 1 whatever the single registrations report, so a class that failed to register
// shows itself only when a window of that class cannot be created.
int register_window_classes()
{
    InitCommonControls();
    register_TOLVAGAME_MainClass(kDuelMainClassName);
    register_TOLVAGAME_LifeClass("TOLVAGAME_LifeClass");
    register_TOLVAGAME_FullCardClass("TOLVAGAME_FullCardClass");
    register_TOLVAGAME_ManaSummaryClass("TOLVAGAME_ManaSummaryClass");
    register_TOLVAGAME_HandClass("TOLVAGAME_HandClass");
    register_TOLVAGAME_ChatClass("TOLVAGAME_ChatClass");
    register_TOLVAGAME_CardClass("TOLVAGAME_CardClass");
    register_TOLVAGAME_PhaseDisplayClass("TOLVAGAME_PhaseDisplayClass");
    register_TOLVAGAME_AttackPhaseDisplayClass("TOLVAGAME_AttackPhaseDisplayClass");
    register_TOLVAGAME_TerritoryClass("TOLVAGAME_TerritoryClass");
    register_TOLVAGAME_LibraryClass("TOLVAGAME_LibraryClass");
    register_TOLVAGAME_GraveyardClass("TOLVAGAME_GraveyardClass");
    register_TOLVAGAME_AttackClass("TOLVAGAME_AttackClass");
    register_TOLVAGAME_SpellChainClass("TOLVAGAME_SpellChainClass");
    register_TOLVAGAME_FaceClass("TOLVAGAME_FaceClass");
    register_TOLVAGAME_ScrollbarClass("TOLVAGAME_ScrollbarClass");
    register_VAVIRIRUDU_IconButtonClass("VAVIRIRUDU_IconButtonClass");
    register_TOLVAGAME_BigCardChoiceClass("TOLVAGAME_BigCardChoiceClass");
    register_TOLVAGAME_BigCardCardClass("TOLVAGAME_BigCardCardClass");
    register_TOLVA_PaletteClass("TOLVA_PaletteClass");
    register_TOLVA_CueCardClass("TOLVA_CueCardClass");
    register_TOLVA_PlayerDirectiveClass("TOLVA_PlayerDirectiveClass");
    register_TOLVA_TellUserClass("TOLVA_TellUserClass");
    return 1;
}

int run_duel_engine_message_loop()
{
    char help[VALDRENNE_PATH_BUFFER + 16];
    std::snprintf(help, sizeof(help), "%s\\duel.hlp", global_base_directory);
    // Command 2 is HELP_QUIT, which tells the help program that this file is no longer needed.
    WinHelpA(nullptr, help, 2, 0);
    g_duel_message_loop_active = 1;
    // Sent, not posted, so the main window has handled the start before the loop fetches its first
    // message.
    SendMessageA(g_duel_windows.main, WM_DUEL_START, 0, 0);
    MSG msg{};
    while (ValdrenneGetMessageA(&msg, nullptr, 0, 0) == TRUE) dispatch_duel_engine_message(&msg);
    int result = msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : g_duel_exit_code;
    // A -1 that was cut to 16 bits on its way arrives as 65535 and is turned back here.
    if (result == 0xFFFF) result = -1;
    g_duel_active = 0;
    g_duel_message_loop_active = 0;
    return result;
}

void shutdown_duel_engine_window()
{
    sound_unload_all();
    // The windows go first, while the menus, fonts and other shared things of their classes still
    // exist; destroy_windowclasses releases those afterwards. Destroying the main window takes its
    // child windows with it, so the whole table of handles is cleared.
    if (g_duel_windows.main != nullptr) ValdrenneDestroyWindow(g_duel_windows.main);
    g_duel_windows = DuelScreenWindows{};
    destroy_windowclasses();
    // The timers belong to no window, so destroying the windows does not stop them.
    if (g_hover_timer != 0) ValdrenneKillTimer(nullptr, g_hover_timer);
    if (g_cue_timer != 0) ValdrenneKillTimer(nullptr, g_cue_timer);
    g_hover_timer = g_cue_timer = 0;
    g_cue_window = nullptr;
    duel_render_lock_delete();
    GdiFlush();
}

// Releases what the classes share between their windows, such as the hand's menu and title font,
// so it must run after the last window of those classes is gone.
void destroy_windowclasses()
{
    destroy_TOLVAGAME_LifeClass("TOLVAGAME_LifeClass");
    destroy_TOLVAGAME_FullCardClass("TOLVAGAME_FullCardClass");
    destroy_TOLVAGAME_ManaSummaryClass("TOLVAGAME_ManaSummaryClass");
    destroy_TOLVAGAME_HandClass("TOLVAGAME_HandClass");
    destroy_TOLVAGAME_ChatClass();
    destroy_TOLVAGAME_CardClass("TOLVAGAME_CardClass");
    destroy_TOLVAGAME_PhaseDisplayClass("TOLVAGAME_PhaseDisplayClass");
    destroy_TOLVAGAME_TerritoryClass("TOLVAGAME_TerritoryClass");
    destroy_TOLVAGAME_LibraryClass();
    destroy_TOLVAGAME_GraveyardClass();
    destroy_TOLVAGAME_FaceClass("TOLVAGAME_FaceClass");
    destroy_TOLVA_CueCardClass();
    destroy_TOLVA_TellUserClass("TOLVA_TellUserClass");
    destroy_TOLVAGAME_ScrollbarClass();
    destroy_TOLVAGAME_AttackPhaseDisplayClass();
    destroy_TOLVAGAME_AttackClass();
    destroy_TOLVAGAME_SpellChainClass();
    destroy_TOLVAGAME_BigCardChoiceClass();
    destroy_TOLVAGAME_BigCardCardClass();
}

// The steps run in order and the first one that uses the message ends the work. A step that only
// watches, such as a mouse move in the hover help, answers 0 and lets the message go on.
void dispatch_duel_engine_message(MSG* msg)
{
    // A window laid over the board that holds the mouse until the next click and the keyboard with it (a graveyard's
    // list): a key given to it is its own (Escape closes it), neither a command of the duel's keys nor an answer to
    // the prompt under it.
    HWND over = GetCapture();
    if (over != nullptr && msg->hwnd == over && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        (static_cast<DWORD>(GetWindowLongA(over, GWL_STYLE)) & WS_POPUP) != 0) {
        // Dispatched without translation, so such a key press yields no WM_CHAR that could later
        // reach answer_prompt_key.
        DispatchMessageA(msg);
        return;
    }
    if (g_duel_accelerators != nullptr && g_duel_windows.main != nullptr &&
        TranslateAcceleratorA(g_duel_windows.main, g_duel_accelerators, msg))
        return;
    if (handle_duel_hover_help_message(msg, 75)) return;
    if (answer_prompt_key(msg)) return;
    if (handle_duel_tooltip_message(msg)) return;
    // While no request waits for the player, left and right presses are dropped here. This comes
    // after the cue card step, so a dropped press still hides the cue card.
    if ((msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN) && !g_duel_modal_action_active) return;
    ValdrenneTranslateMessage(msg);
    DispatchMessageA(msg);
}

// Moves the directive window beside the pointer once the mouse has rested for period milliseconds.
// Each mouse move stops the timer and, if the option is on and the window is visible, starts a new
// one. Answers 1 only for its own timer message, which has no window to be dispatched to.
int handle_duel_hover_help_message(const MSG* msg, UINT period)
{
    HWND directive = g_duel_windows.player_directive;
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        if (g_hover_timer != 0) {
            ValdrenneKillTimer(nullptr, g_hover_timer);
            g_hover_timer = 0;
        }
        if (g_duel_interface_options.directive_tracks_mouse && directive != nullptr && IsWindowVisible(directive))
            g_hover_timer = ValdrenneSetTimer(nullptr, 0, period, nullptr);
        return 0;
    }
    if (msg->message == WM_TIMER && msg->hwnd == nullptr && g_hover_timer != 0 && msg->wParam == g_hover_timer) {
        // Windows timers repeat until they are killed; this one must fire once per rest of the
        // mouse.
        ValdrenneKillTimer(nullptr, g_hover_timer);
        g_hover_timer = 0;
        if (directive == nullptr) return 1;
        POINT at{};
        ValdrenneGetCursorPos(&at);
        // Shifted by the cursor's size so that the window does not open under the pointer.
        at.x += ValdrenneGetSystemMetrics(SM_CXCURSOR);
        at.y += ValdrenneGetSystemMetrics(SM_CYCURSOR);
        RECT rect{};
        ValdrenneGetWindowRect(directive, &rect);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        const int right = ValdrenneGetSystemMetrics(SM_CXSCREEN), bottom = ValdrenneGetSystemMetrics(SM_CYSCREEN);
        // Pushes the window back by as much as it would stick out. On a screen 1024 wide, a window
        // 200 wide at x 900 overlaps by 76 and moves to 824.
        if (at.x + w > right) at.x -= at.x + w - right;
        if (at.y + h > bottom) at.y -= at.y + h - bottom;
        ValdrenneSetWindowPos(directive, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return 1;
    }
    return 0;
}

// Has two states. While no cue card is visible, mouse moves only restart the delay, and the timer
// then asks the window under the pointer for its text. While one is visible, moves update or hide
// it. Answers 1 only for the cue timer's message, so moves and clicks still reach their windows.
int handle_duel_tooltip_message(const MSG* msg)
{
    HWND cue = g_duel_windows.cue_card;
    switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        hide_cue_card();
        if (g_cue_timer != 0) ValdrenneKillTimer(nullptr, g_cue_timer);
        g_cue_timer = 0;
        return 0;
    case WM_MOUSEMOVE: {
        if (cue == nullptr || !IsWindowVisible(cue)) {
            restart_cue_timer();
            return 0;
        }
        const POINT at{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        // The pointer went over to another window: the old text no longer applies, and the new
        // window has to wait out the full delay.
        if (msg->hwnd != g_cue_window) {
            restart_cue_timer();
            g_cue_window = msg->hwnd;
            hide_cue_card();
            return 0;
        }
        const int distance = (at.x > g_cue_point.x ? at.x - g_cue_point.x : g_cue_point.x - at.x) +
                             (at.y > g_cue_point.y ? at.y - g_cue_point.y : g_cue_point.y - at.y);
        // Distances across and down are added. From (100, 100), a move to (112, 106) makes 18 and
        // is ignored, while (115, 106) makes 21 and asks again. Ignored moves leave g_cue_point
        // alone, so a slow drift adds up until it passes the threshold.
        if (distance <= kCueCardThreshold) return 0;
        char text[kCueTextBytes] = "";
        if (!SendMessageA(msg->hwnd, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), msg->lParam)) {
            hide_cue_card();
            return 0;
        }
        g_cue_window = msg->hwnd;
        g_cue_point = at;
        if (!g_duel_interface_options.show_cue_cards) {
            hide_cue_card();
            return 0;
        }
        char current[kCueTextBytes] = "";
        SendMessageA(cue, CUE_CARD_MSG_GET_TEXT, sizeof(current), reinterpret_cast<LPARAM>(current));
        // An unchanged text leaves the card where it stands instead of having it follow the
        // pointer.
        if (std::strcmp(current, text) != 0) show_cue_text(text);
        return 0;
    }
    case WM_TIMER: {
        if (msg->hwnd != nullptr || g_cue_timer == 0 || msg->wParam != g_cue_timer) return 0;
        ValdrenneKillTimer(nullptr, g_cue_timer);
        g_cue_timer = 0;
        // Under an open menu lies another card than the one whose menu it is: nothing is asked of it.
        if (valdrenne_win32_active_popup(nullptr, nullptr, nullptr) != nullptr) return 1;
        POINT cursor{};
        ValdrenneGetCursorPos(&cursor);
        HWND under = WindowFromPoint(cursor);
        if (under == nullptr) return 1;
        POINT client = cursor;
        // The window expects client coordinates, the same kind that a mouse move carries, so the
        // point stored here can be compared with later moves.
        ValdrenneScreenToClient(under, &client);
        char text[kCueTextBytes] = "";
        // A zero answer means that there is no cue text at this point: nothing is shown, and the
        // remembered window and point stay as they were.
        if (SendMessageA(under, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), MAKELPARAM(client.x, client.y))) {
            g_cue_window = under;
            g_cue_point = client;
            if (g_duel_interface_options.show_cue_cards) show_cue_text(text);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Loads the sounds again that prepare_duel_video_mode_transition unloaded; the two belong around a
// change of video mode, in that order.
void finish_duel_video_mode_transition()
{
    load_preloaded_duel_sounds();
}

void prepare_duel_video_mode_transition()
{
    sound_unload_all();
}

// Handles nothing and answers 0; messages are fetched and dispatched by
// run_duel_engine_message_loop.
int dispatch_duel_window_message()
{
    return 0;
}
