#include "adventure/adventure_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/adventureStats.h"
#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_load.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_text_files.h"
#include "adventure/cityInfoScreen.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/mapScreen.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "adventure/adventure_ui.h"
#include "adventure/openingMenu.h"
#include "adventure/valdrenne.h"
#include "adventure/visit_screen.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_only.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "deck/deckdll.h"
#include "duel/duel_globals.h"
#include "duel/duel_support.h"
#include "win32/cheat_options.h"
#include "win32/input_gestures.h"
#include "win32/winuser_pump.h"

int32_t g_mouse_x = 0;
int32_t g_mouse_y = 0;
int32_t g_mouse_button_down_mask = 0;
int32_t g_mouse_x_snapshot = 0;
int32_t g_mouse_y_snapshot = 0;
int32_t g_mouse_button_mask_snapshot = 0;
int32_t g_legacy_mouse_active = 0;
int32_t g_world_move_dir_index = 0;
int32_t g_loadsave_skip_esc = 0;

namespace {

AdventureHostPump g_adventure_host_pump = nullptr;

constexpr int32_t kKeyEscape = 0x1B;
constexpr int32_t kKeySpace = 0x20;
constexpr int32_t kKeyF1 = 0x3B00;
constexpr int32_t kKeyHome = 0x4700;
constexpr int32_t kKeyUp = 0x4800;
constexpr int32_t kKeyPageUp = 0x4900;
constexpr int32_t kKeyLeft = 0x4B00;
constexpr int32_t kKeyRight = 0x4D00;
constexpr int32_t kKeyEnd = 0x4F00;
constexpr int32_t kKeyDown = 0x5000;
constexpr int32_t kKeyPageDown = 0x5100;

// The blue amulet draws random tiles until one is land; a map without land must not hang it.
constexpr int kTeleportDrawLimit = 4096;

// ---- the record of presses ----------------------------------------------------------------------------------------

struct RecordedButton {
    int32_t button;  // 1 left, 2 right
    int32_t down;
    int32_t x, y;
    uint32_t arrival;
    uint32_t tag;  // the press's in the layer's ledger of gestures (a release carries its press's)
    uint32_t given;  // the layer's stamp: the frames presented when the pump read it
};

RecordedButton g_recorded_buttons[ADVENTURE_RECORDED_BUTTON_EVENTS];
int g_recorded_button_count = 0;
// Presses refused on a full record, whose releases are refused with them.
int32_t g_refused_presses = 0;
// Per button (left, right), the tag of its last press recorded, which its release carries.
uint32_t g_press_tag[2] = {};
// The arrival of the button event the last snapshot delivered; 0 when it delivered none.
uint32_t g_snapshot_event_arrival = 0;
// Where the pointer is now, and whether the screens' position was last set to a delivered event's instead.
int32_t g_pointer_x = 0, g_pointer_y = 0;
bool g_position_at_event = false;

void remove_recorded(int index)
{
    for (int i = index + 1; i < g_recorded_button_count; ++i) g_recorded_buttons[i - 1] = g_recorded_buttons[i];
    --g_recorded_button_count;
}

// The oldest recorded event the gesture rules let this screen take becomes what the screens see; with none, their
// position comes back to the pointer's. A press the rules drop (a double click's second, whose first press another
// screen took) goes with its release; a release they drop (its press was taken by a screen that has since changed)
// lets the button go without a click.
void deliver_next_button_event()
{
    g_snapshot_event_arrival = 0;
    while (g_recorded_button_count > 0) {
        const RecordedButton e = g_recorded_buttons[0];
        remove_recorded(0);
        // A press given before the screen was on view is left with what showed then; its release goes with it.
        if (e.down && valdrenne_input_given_before_view(e.given)) {
            valdrenne_input_gesture_discard(e.tag);
            continue;
        }
        if (valdrenne_input_gesture_take(e.tag, e.down)) {
            if (!e.down) g_mouse_button_down_mask &= ~e.button;
            continue;
        }
        if (e.down) {
            g_mouse_button_down_mask |= e.button;
        } else {
            g_mouse_button_down_mask &= ~e.button;
            g_mouse_button_released_mask |= e.button;
        }
        g_mouse_x = e.x;
        g_mouse_y = e.y;
        g_position_at_event = true;
        g_snapshot_event_arrival = e.arrival;
        MarkInputTakenUpTo(e.arrival);
        return;
    }
    if (g_position_at_event) {
        g_mouse_x = g_pointer_x;
        g_mouse_y = g_pointer_y;
        g_position_at_event = false;
    }
}

// Drops from the record what the screen before was given: the presses that arrived up to the mark, with their
// releases, and the releases of the buttons the screens see held (whose presses were delivered), which are let go.
// A press of a button the screens see held means its release never came: that button counts as let go. A press
// dropped so went to the screen before, and the second press of its double click goes with it when it comes.
void drop_recorded_input_of_the_screen_before()
{
    int32_t dropping = 0;  // presses dropped whose releases are still to come
    int32_t kept = 0;      // presses kept whose releases are still to come
    for (int i = 0; i < g_recorded_button_count;) {
        const RecordedButton& e = g_recorded_buttons[i];
        bool drop;
        if (e.down) {
            g_mouse_button_down_mask &= ~e.button;
            drop = static_cast<int32_t>(e.arrival - g_input_taken_mark) <= 0;
            if (drop) {
                valdrenne_input_gesture_discard(e.tag);
                dropping |= e.button;
            } else {
                kept |= e.button;
            }
        } else if ((kept & e.button) != 0) {
            kept &= ~e.button;
            drop = false;
        } else {
            // The release of a dropped press, of a delivered one, or of none the record knows.
            dropping &= ~e.button;
            g_mouse_button_down_mask &= ~e.button;
            drop = true;
        }
        if (drop)
            remove_recorded(i);
        else
            ++i;
    }
    g_refused_presses |= dropping;
}

// The screen count the last snapshot was taken under.
uint32_t g_snapshot_screen = 0;

// The first snapshot after the screen changed: what the screens before were given (the keys and clicks given up to
// the last input a screen took) stays with them, and a button they saw pressed is not held for this one (its release
// is theirs too, and the gesture rules drop it when it comes). A screen that opens with
// ClearInputAndWaitForMouseRelease has done this already, and waited for the release besides.
void leave_input_of_the_screens_before()
{
    if (valdrenne_input_screen_count() == g_snapshot_screen) return;
    g_snapshot_screen = valdrenne_input_screen_count();
    DropStaleQueuedKeyInput();
    ConsumeMouseButtonReleaseMask();
    drop_recorded_input_of_the_screen_before();
    g_mouse_button_down_mask = 0;
}

// The snapshot from the words the pump has just written and the next recorded button event.
void take_mouse_snapshot()
{
    valdrenne_input_screen_reads();
    if (!g_legacy_mouse_active) {
        g_mouse_x_snapshot = g_mouse_y_snapshot = g_mouse_button_mask_snapshot = 0;
        return;
    }
    leave_input_of_the_screens_before();
    deliver_next_button_event();
    g_mouse_button_mask_snapshot = ConsumeMouseButtonReleaseMask() | g_mouse_button_down_mask;
    g_mouse_x_snapshot = g_mouse_x;
    g_mouse_y_snapshot = g_mouse_y;
}

void reload_adventure_palette()
{
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
}

void run_quit_question()
{
    g_page0_window_bounds.font_slot = 4;
    const int lines = LoadTextSectionLines("ADVstrings.txt", "SHUTDOWN");
    std::snprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, "%s", lines >= 1 ? g_text_lines[0] : "");
    if (RunQuitQuestionAndSave(g_ui_message_buffer))
        g_adventure_world_exit_requested = 1;
    else
        RefreshAdventureInterfaceLayout();
}

// A slot chosen is loaded and the world starts again from it (LoadAdventureGame does not return then); a cancel
// comes back to the world as it was.
void run_load_command()
{
    g_loadsave_skip_esc = 1;
    const int slot = RunLoadGameMenu();
    g_loadsave_skip_esc = 0;
    LoadAdventureGame(slot);
    reload_adventure_palette();
    g_world_move_dir_index = 0;
    RefreshAdventureInterfaceLayout();
    DrawAdventureInterfaceLayout(1);
}

void run_save_command()
{
    g_world_move_dir_index = 0;
    const int slot = RunSaveMenuAndSelectSlot();
    if (slot != -1) SaveGameToSlot(slot);
    reload_adventure_palette();
    RefreshAdventureInterfaceLayout();
}

// What an amulet did, or that it found nothing to act on, and whether it was used up doing it: only the journal
// told what it did, and its count dropped on the strip without a word. The word stands over the world as it is
// now (the view and the strip with the new count), not over the bare frame a refresh leaves until the next frame
// draws the view again.
void say_amulet_word(const char* word, bool spent)
{
    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    g_page0_window_bounds.font_slot = 4;
    g_ui_message_buffer[0] = '\0';
    if (word != nullptr && word[0] != '\0')
        std::snprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, "%s\n", word);
    if (spent) {
        const size_t used = std::strlen(g_ui_message_buffer);
        std::snprintf(g_ui_message_buffer + used, sizeof g_ui_message_buffer - used, "%s\n", g_adv_worldmagic_spent);
    }
    if (g_ui_message_buffer[0] == '\0') return;
    RunTextMenuAtScaled(g_ui_message_buffer, 100, 80);
    RedrawAdventureInterface();
}

// Whether the deck command is to use the black amulet (0), only show the deck (1), or nothing (-1): asked over the
// world as it stands, in the amulets' words.
int ask_deck_with_the_black_amulet()
{
    g_page0_window_bounds.font_slot = 4;
    std::snprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, "%s", g_adv_worldmagic_deck_question);
    const int answer = RunTextMenuAtScaled(g_ui_message_buffer, 100, 80);
    RedrawAdventureInterface();
    return answer;
}

void open_deck_builder(int mode)
{
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    DeckBuilderMain(g_main_window_hwnd, 1, mode);
    RestoreAdventureUiPaletteAndFocus();
}

}  // namespace

// ---- the host's adventure pump -----------------------------------------------------------------------------------

void SetAdventureHostPump(AdventureHostPump pump)
{
    g_adventure_host_pump = pump;
}

void RunAdventureHostPump()
{
    if (g_adventure_host_pump != nullptr)
        g_adventure_host_pump();
    else
        valdrenne_win32_pump(0);
}

// ---- the mouse ---------------------------------------------------------------------------------------------------------

void RecordAdventureMouseMotion(int32_t x, int32_t y)
{
    g_pointer_x = g_mouse_x = x;
    g_pointer_y = g_mouse_y = y;
    g_position_at_event = false;
}

void RecordAdventureMouseButton(int32_t button, int down, int32_t x, int32_t y, int clicks)
{
    RecordAdventureMouseMotion(x, y);
    if (button != 1 && button != 2) return;
    // Whether a screen takes it is decided as one does: the gesture rules follow the screens, not the reading.
    uint32_t& press_tag = g_press_tag[button - 1];
    if (down) press_tag = valdrenne_input_gesture_press(button == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT, clicks);
    const uint32_t tag = press_tag;
    if (down) {
        // A press of a button refused before: that press's release never came.
        g_refused_presses &= ~button;
    } else if ((g_refused_presses & button) != 0) {
        g_refused_presses &= ~button;
        return;
    }
    if (g_recorded_button_count == ADVENTURE_RECORDED_BUTTON_EVENTS) {
        // A full record keeps the presses it has with their releases, and refuses a new press with its release.
        if (down) {
            g_refused_presses |= button;
            return;
        }
        // Making room for a release of a press recorded or delivered: the oldest complete click goes.
        for (int i = 0; i < g_recorded_button_count; ++i) {
            if (!g_recorded_buttons[i].down) continue;
            for (int j = i + 1; j < g_recorded_button_count; ++j) {
                if (g_recorded_buttons[j].down || g_recorded_buttons[j].button != g_recorded_buttons[i].button) continue;
                remove_recorded(j);
                remove_recorded(i);
                i = g_recorded_button_count;
                break;
            }
        }
        if (g_recorded_button_count == ADVENTURE_RECORDED_BUTTON_EVENTS) return;
    }
    g_recorded_buttons[g_recorded_button_count++] =
        RecordedButton{button, down != 0 ? 1 : 0, x, y, CountInputArrival(), tag, valdrenne_input_frames_presented()};
}

int QueuedKeyCameAfterSnapshotButton()
{
    if (g_snapshot_event_arrival == 0 || !HasQueuedKeyInput()) return 0;
    return static_cast<int32_t>(g_key_input_arrival[0] - g_snapshot_event_arrival) > 0 ? 1 : 0;
}

int PendingAdventureMouseButtonEvents()
{
    return g_recorded_button_count;
}

void ResetAdventureMouseRecord(int32_t held_buttons)
{
    g_recorded_button_count = 0;
    g_snapshot_event_arrival = 0;
    g_refused_presses = 0;
    g_position_at_event = false;
    g_mouse_button_released_mask = 0;
    g_mouse_button_down_mask = held_buttons & 3;
    MarkInputTaken();
}

// ---- the key queue ---------------------------------------------------------------------------------------------------

void PushQueuedKeyInput(int32_t code)
{
    InsertQueuedKeyInputAtFront(code);
}

int32_t NormalizeKeyCode(int32_t code)
{
    switch (code) {
    case 0x4700:
    case 0x475C: return 0x4700;
    case 0x4800:
    case 0x487E: return 0x4800;
    case 0x4B00:
    case 0x4B7C: return 0x4B00;
    case 0x4B34:
    case 0x4B43: return 0x4B34;
    case 0x4D00:
    case 0xF400: return 0x4D00;
    case 0x4D36:
    case 0x4D46: return 0x4D36;
    case 0x5000:
    case 0x5060: return 0x5000;
    case 0x4737:
    case 0x4838:
    case 0x4900:
    case 0x4939:
    case 0x4F00:
    case 0x4F31:
    case 0x5032:
    case 0x5100:
    case 0x5133: return code;
    default: return (code & 0xFF) != 0 ? (code & 0xFF) : code;
    }
}

int32_t PopNormalizedQueuedKeyInput()
{
    while (!HasQueuedKeyInput()) PumpOpeningMenuWait();
    return NormalizeKeyCode(PopQueuedKeyInput());
}

int32_t PeekQueuedKeyInput()
{
    return HasQueuedKeyInput() ? g_key_input_queue[0] : 0;
}

int IsKeyInputQueueEmpty()
{
    return HasQueuedKeyInput() ? 0 : -1;
}

void ClearQueuedKeyInput()
{
    DropAllQueuedKeyInput();
}

namespace {

void clear_input(bool screen_opens)
{
    // What the screen before was given is dropped: the keys and clicks given up to the last input a screen took, and
    // the release of a button whose press it took. A screen that opens here is on view from the next frame presented:
    // what was given before that, while the screen before showed or closed, while this one was made or an animation
    // brought it, or while the pumps here waited for a release, answers nothing on it, and the screens drop it as they
    // read (the input layer's rule).
    if (screen_opens) valdrenne_input_screen_changed();
    DropStaleQueuedKeyInput();
    if (!g_legacy_mouse_active) return;
    ConsumeMouseButtonReleaseMask();
    drop_recorded_input_of_the_screen_before();
    const bool waited = g_mouse_button_down_mask != 0;
    while (g_mouse_button_down_mask != 0) {
        RunAdventureHostPump();
        drop_recorded_input_of_the_screen_before();
    }
    g_mouse_button_mask_snapshot = 0;
    g_snapshot_screen = valdrenne_input_screen_count();
    // The frames of the wait showed the screen as it stood before it opened.
    if (screen_opens && waited) valdrenne_input_view_changed();
}

}  // namespace

void ClearInputAndWaitForMouseRelease()
{
    clear_input(true);
}

void ClearStepInputAndWaitForMouseRelease()
{
    clear_input(false);
}

void UpdateMouseSnapshot()
{
    RunAdventureHostPump();
    take_mouse_snapshot();
}

int WaitForInputEvent()
{
    if (g_duel_ai_mode_state != 0) return 0;
    // The wait is a screen of its own (a notice, an intro, a card shown): what it takes is its own, and the second
    // press of a double click given to the screen before is not a key or click for it.
    valdrenne_input_screen_changed();
    do {
        PumpOpeningMenuWait();
    } while (g_mouse_button_mask_snapshot == 0 && !HasQueuedKeyInput());
    const int answer = g_mouse_button_mask_snapshot != 0 ? g_mouse_button_mask_snapshot : PopNormalizedQueuedKeyInput();
    ClearInputAndWaitForMouseRelease();
    return answer;
}

int WaitForInputEventUnlessBlocked()
{
    if (g_duel_ai_mode_state == 1 || g_duel_active != 0) return 0;
    return WaitForInputEvent();
}

// ---- the world screen ----------------------------------------------------------------------------------------------

int QueuePendingMenuActionInput()
{
    const int32_t code = g_pending_ui_action_code;
    if (code >= 1 && code <= 6) {
        PushQueuedKeyInput(kKeyF1 + (code - 1) * 0x100);
        g_pending_ui_action_code = 0;
        return 0;
    }
    if (code >= 49 && code <= 53) {
        PushQueuedKeyInput(code);
        g_pending_ui_action_code = 0;
        return 0;
    }
    RunAdventureHostPump();
    take_mouse_snapshot();
    if (g_legacy_mouse_active) {
        if (g_mouse_button_mask_snapshot & 2) {
            RunRightClickMenuAndQueueInput();
        } else if (g_mouse_button_mask_snapshot & 1) {
            if (IsAdventureRightClickMenuButtonHit(g_mouse_x_snapshot, g_mouse_y_snapshot)) {
                RunRightClickMenuAndQueueInput();
            } else {
                const int key = MapWorldClickToMovementKey(g_mouse_x_snapshot, g_mouse_y_snapshot);
                if (key != -1) PushQueuedKeyInput(key);
            }
        }
    }
    g_pending_ui_action_code = 0;
    return 1;
}

int MapWorldClickToMovementKey(int x, int y)
{
    if (x < ScaleUiCoordinate(64) || x > ScaleUiCoordinate(576) || y < ScaleUiCoordinate(48) ||
        y > ScaleUiCoordinate(328))
        return -1;
    if (x > ScaleUiCoordinate(304) && x < ScaleUiCoordinate(344) && y > ScaleUiCoordinate(168) &&
        y < ScaleUiCoordinate(221))
        return kKeySpace;
    const int dx = x - ScaleUiCoordinate(320);
    const int dy = ScaleUiCoordinate(188) - y;
    const int ax = std::abs(dx), ay = std::abs(dy);
    int o;
    if (dx >= 0 && dy >= 0)
        o = ay >= ax ? 0 : 1;
    else if (dx >= 0)
        o = ax >= ay ? 2 : 3;
    else if (dy < 0)
        o = ay >= ax ? 4 : 5;
    else
        o = ax >= ay ? 6 : 7;
    // 6786 / 16384 and 39557 / 16384 approximate tan 22.5 and tan 67.5 degrees.
    const bool shallow = o == 1 || o == 2 || o == 5 || o == 6;
    int t = static_cast<int>((static_cast<int64_t>(ax) * (shallow ? 6786 : 39557)) >> 14);
    if (dy < 0) t = -t;
    if (o <= 3) {
        if (dy < t) ++o;
    } else if (t < dy) {
        ++o;
    }
    static const int kKeys[9] = {kKeyUp, kKeyPageUp, kKeyRight, kKeyPageDown, kKeyDown, kKeyEnd, kKeyLeft, kKeyHome, kKeyUp};
    return kKeys[o];
}

void GetAdventureRightClickMenuButtonRect(int* rect)
{
    if (rect == nullptr) return;
    rect[0] = global_screen_width - ScaleUiCoordinate(28) - ScaleUiCoordinate(4);
    rect[1] = ScaleUiCoordinate(4);
    rect[2] = ScaleUiCoordinate(28);
    rect[3] = ScaleUiCoordinate(28);
}

int IsAdventureRightClickMenuButtonHit(int x, int y)
{
    int r[4];
    GetAdventureRightClickMenuButtonRect(r);
    return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3] ? 1 : 0;
}

int RunRightClickMenuAndQueueInput()
{
    const int32_t saved_font = g_page0_window_bounds.font_slot;
    const int lines = LoadTextSectionLines("ADVstrings.txt", "STARTUP");
    g_page0_window_bounds.font_slot = 4;
    std::snprintf(g_ui_message_buffer, sizeof g_ui_message_buffer, "%s", lines >= 2 ? g_text_lines[1] : "");
    if (valdrenne_cheat_enabled("EnableDebugMenu")) {
        const size_t length = std::strlen(g_ui_message_buffer);
        std::snprintf(g_ui_message_buffer + length, sizeof g_ui_message_buffer - length, "%s DEBUG\n",
                      length > 0 && g_ui_message_buffer[length - 1] != '\n' ? "\n" : "");
    }
    // The menu goes once it is answered: the command it chose (the quit question, an amulet's word) stands over the
    // screen the menu was opened on, not over the menu.
    const ScreenKeep under;
    const int option = RunTextMenuAtWithCancel(g_ui_message_buffer, ScaleUiCoordinate(80), ScaleUiCoordinate(64));
    under.restore();
    static const int32_t kCommandKeys[9] = {'S', 'L', 'Q', 0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000};
    if (option >= 0 && option <= 8) {
        PushQueuedKeyInput(kCommandKeys[option]);
    } else if (option == 9) {
        RunDebugRightClickMenu();
        RefreshAdventureInterfaceLayout();
    } else {
        RefreshAdventureInterfaceLayout();
    }
    g_page0_window_bounds.font_slot = saved_font;
    return option + 1;
}

void DispatchAdventureWorldCommandKey(int32_t key)
{
    switch (key) {
    case kKeyHome: g_world_move_dir_index = 1; return;
    case kKeyUp: g_world_move_dir_index = 2; return;
    case kKeyPageUp: g_world_move_dir_index = 3; return;
    case kKeyRight: g_world_move_dir_index = 4; return;
    case kKeyPageDown: g_world_move_dir_index = 5; return;
    case kKeyDown: g_world_move_dir_index = 6; return;
    case kKeyEnd: g_world_move_dir_index = 7; return;
    case kKeyLeft: g_world_move_dir_index = 8; return;
    case kKeySpace: g_world_move_dir_index = 0; return;
    case kKeyF1:
        // The deck command (the key, the button, the commands' "Deck") stands for the black amulet once its world
        // magic is owned, but never spends one unasked: with an amulet held it asks, and without one it shows the deck.
        if ((g_world_magic_bitmap & (1 << 2)) && g_amulet_inventory[0] > 0) {
            const int answer = ask_deck_with_the_black_amulet();
            if (answer == 0) {
                UseWorldAmulet(1);
                return;
            }
            if (answer != 1) return;
        }
        ClearInputAndWaitForMouseRelease();
        open_deck_builder(0);
        RefreshAdventureInterfaceLayout();
        return;
    case 0x3C00:
        ClearInputAndWaitForMouseRelease();
        ShowWorldMapScreen(0);
        RefreshAdventureInterfaceLayout();
        return;
    case 0x3D00:
        ClearInputAndWaitForMouseRelease();
        ShowCityInfoScreen();
        RefreshAdventureInterfaceLayout();
        return;
    case 0x3E00:
        ClearInputAndWaitForMouseRelease();
        ShowDungeonCluesScreen();
        RefreshAdventureInterfaceLayout();
        return;
    case 0x3F00:
        RunAdventureStatsMenu();
        RefreshAdventureInterfaceLayout();
        return;
    case 0x4000:
        ClearInputAndWaitForMouseRelease();
        ShowStatsWindow(0, -1);
        RefreshAdventureInterfaceLayout();
        return;
    case kKeyEscape:
    case 'Q':
    case 'q': run_quit_question(); return;
    case 'L':
    case 'l': run_load_command(); return;
    case 'S':
    case 's': run_save_command(); return;
    case 'U': g_frontbuffer_direct_blit_enabled = g_frontbuffer_direct_blit_enabled ? 0 : 1; return;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5': UseWorldAmulet(key - '0'); return;
    default: return;
    }
}

void UseWorldAmulet(int colour)
{
    if (colour < 1 || colour > 5) return;
    if (g_amulet_inventory[colour - 1] == 0 || !(g_world_magic_bitmap & (1 << (2 * colour)))) return;
    const bool spent = internal_rand(4 - g_valdrenne_difficulty) == 0;
    if (spent) {
        g_amulet_inventory[colour - 1] -= 1;
        RefreshAdventureInterfaceLayout();
    }
    char word[160];
    switch (colour) {
    case 1:
        open_deck_builder(1);
        ClearGraphicsPageWithPaletteColor(0, 7);
        RefreshAdventureInterfaceLayout();
        say_amulet_word("", spent);
        break;
    case 2: {
        for (int attempt = 0; attempt < kTeleportDrawLimit; ++attempt) {
            const int x = internal_rand(WORLD_TILES);
            const int y = internal_rand(WORLD_TILES);
            if (GetWorldTileType(x, y) == 0) continue;
            AddJournalEntry(18, 2);
            // Said before the journey: the new place then dissolves in behind the word's box.
            checked_sprintf(word, sizeof word, g_adv_worldmagic_done[0], BuildTownDisplayName(FindNearestTownIndex(x, y)));
            say_amulet_word(word, spent);
            g_world_player_x = x * 32 + 16;
            g_world_player_y = y * 32 + 16;
            // The strip and the amulets drawn again at once: a town under the new place opens in this very frame,
            // over the frame the refresh left bare.
            RedrawAdventureInterface();
            g_world_scene_reveal_effect_pending = 1;
            break;
        }
        break;
    }
    case 3:
        Scards[6].countdown = 150;
        AddJournalEntry(18, 3);
        say_amulet_word(g_adv_worldmagic_done[1], spent);
        break;
    case 4: {
        int nearest = -1;
        int best = 32767;
        for (int slot = 0; slot < 6; ++slot) {
            const LairMonsterSlot& m = g_lair_or_monster_slots[slot];
            if (m.creature_type <= 0) continue;
            const int d = ApproximateDistance(m.x - g_world_player_x, m.y - g_world_player_y);
            if (d < best) {
                best = d;
                nearest = slot;
            }
        }
        if (nearest >= 0) {
            LairMonsterSlot& m = g_lair_or_monster_slots[nearest];
            FreeOpeningMenuSpriteWorkEntries(nearest, nearest + 8);
            AddJournalEntry(18, m.creature_type << 16 | 4);
            checked_sprintf(word, sizeof word, g_adv_worldmagic_done[2], BuildCreatureNameWithArticle(m.creature_type));
            m.creature_type = -1;
            say_amulet_word(word, spent);
        } else {
            say_amulet_word(g_adv_worldmagic_nothing[0], spent);
        }
        break;
    }
    case 5: {
        const LairMonsterSlot& army = g_lair_or_monster_slots[7];
        if (army.creature_type != -1) {
            checked_sprintf(word, sizeof word, g_adv_worldmagic_done[3], BuildTownDisplayName(FindNearestTownIndex(army.x >> 5, army.y >> 5)));
            say_amulet_word(word, spent);
            g_world_player_x = (army.x & 0xFFE0) | 16;
            g_world_player_y = (army.y & 0xFFFF) | 31;
            AddJournalEntry(18, 5);
            RedrawAdventureInterface();
        } else {
            say_amulet_word(g_adv_worldmagic_nothing[1], spent);
        }
        g_world_scene_reveal_effect_pending = 1;
        break;
    }
    default: break;
    }
}

void UpdateAdventureWorldInputAndMovement()
{
    if (HasQueuedKeyInput()) {
        DispatchAdventureWorldCommandKey(PopNormalizedQueuedKeyInput());
        EnsureAdvfac64Loaded(0);
    }
    if (!RunWorldTravelStep()) return;
    RecountDeckCardTotals();
    DropStaleQueuedKeyInput();
}

void TickWorldMagicSlotTimers()
{
    for (WorldMagicShopEntry& entry : Scards) {
        if (entry.countdown <= 0) continue;
        if (--entry.countdown == 0) RefreshAdventureInterfaceLayout();
    }
}
