/*
 * Runs the duel's main window, from creating the child windows to posting the quit message with
 * the duel's result. WM_DUEL_START resets the screen, derives colours from both decks, sends
 * portraits and backdrops to the children and starts the duel; its result comes back through
 * WM_DUEL_FINISHED. Menu commands go through run_command, which changes duel state directly and
 * then notifies the duel or repaints the windows concerned. The children are reached through
 * g_duel_windows, so WM_CREATE must have succeeded before a duel is started.
 */
#include "duel/duel_handoff.h"
#include "duelscreen/duel_main_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>

#include "art/pic.h"
#include "cards/enchantments_control.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/savegame_files.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_draw.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_card_picking.h"
#include "duelscreen/duel_phase_display.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_save_notice.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_windows.h"
#include "duelscreen/duel_window_support.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"

int g_duel_exit_code = 0;
// Both colours are set at the start of a duel and use the indices 1 black to 5 white.
int g_last_duel_enemy_primary_color = 1;
int g_last_duel_player_primary_color = 1;
// Holds the opponent's backdrop type chosen for the duel, not who won.
int g_last_duel_result_state = 0;
int g_duel_surface_reset_state = 0;
int g_duel_dialog_refresh_state = 0;
int g_duel_palette_refresh_pending = 0;
int global_DIB_debug = 0;
// Says where the player's colour is counted from: 0 or 1 picks an initial library, -1 the deck
// pool.
int g_duel_human_deck_source = 0;

namespace {

// Tells a return from the minimised state apart from a real change of size in WM_SIZE.
int g_minimised = 0;
int g_deferred_resize = 0;

// Follows the colour indices of the deck count, 1 to 5. Entry 0 is a filler that color_word does
// not read, since it answers RED itself for anything out of range.
const char* const kColorWords[6] = {"RED", "BLACK", "BLUE", "GREEN", "RED", "WHITE"};

const char* color_word(int color)
{
    return color >= 1 && color <= 5 ? kColorWords[color] : "RED";
}

const char* type_suffix(int type)
{
    return type == 0 ? "pict" : type == 1 ? "patt" : "mana";
}

// A picture that can't be loaded is reported and returned as null, and the callers pass that null
// on to the window.
HBITMAP load_backdrop(const char* name)
{
    char path[VALDRENNE_PATH_BUFFER + 64];
    std::snprintf(path, sizeof(path), "%s\\%s.pic", global_duelart_path, name);
    HBITMAP picture = load_pic(path);
    if (picture == nullptr) report_unloaded_duel_picture(global_duelart_path, (std::string(name) + ".pic").c_str());
    return picture;
}

// Skips windows that don't exist, so callers need no test of their own. The message is handled
// before this returns, which lets start_duel rely on the order of its steps.
void send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0)
{
    if (window != nullptr) SendMessageA(window, message, wparam, lparam);
}

void both_lives_update()
{
    send(g_duel_windows.life[0], DUEL_MSG_UPDATE);
    send(g_duel_windows.life[1], DUEL_MSG_UPDATE);
}

// The territories are repainted either way; the flag chooses between the attack and spell chain
// windows and the two hands.
void repaint_card_holders(bool attack_and_chain)
{
    send(g_duel_windows.territory[0], DUEL_MSG_REPAINT_CARDS);
    send(g_duel_windows.territory[1], DUEL_MSG_REPAINT_CARDS);
    if (attack_and_chain) {
        send(g_duel_windows.attack, DUEL_MSG_REPAINT_CARDS);
        send(g_duel_windows.spell_chain, DUEL_MSG_REPAINT_CARDS);
    } else {
        send(g_duel_windows.hand[0], DUEL_MSG_REPAINT_CARDS);
        send(g_duel_windows.hand[1], DUEL_MSG_REPAINT_CARDS);
    }
}

// The option is stored in the registry at once, so it lasts beyond the duel. With notify the duel
// itself is told; otherwise a repaint of the territories, attack and spell chain is enough.
void toggle_option(int32_t* option, bool notify)
{
    *option = *option ? 0 : 1;
    save_duel_interface_options_to_registry();
    if (notify)
        notify_duel_action(nullptr, 255);
    else
        repaint_card_holders(true);
}

void draw_for(int player)
{
    draw_card_for_player(player);
    notify_duel_action(nullptr, 255);
}

void set_life_from_prompt(int player, const char* text)
{
    const int value = duel_screen()->prompt_for_life_total(0, text, g_life[player]);
    // -1 is the prompt's answer for no change, so a life total of -1 can't be set here.
    if (value != -1) g_life[player] = value;
    notify_duel_action(nullptr, 255);
}

// The debug pick of any card of the database into a player's hand, or through the hand into play. While it
// enters play the duel must not stop at the current phase for the player whose turn it is.
void pick_card_for(int player, bool into_play)
{
    const int card = pick_internal_card_from_list_dialog(into_play ? "Pick a card to put into play"
                                                                   : "Pick a card to put into hand",
                                                         -1, -1);
    // A negative answer means no card was picked, and the duel is left untouched and unnotified.
    if (card < 0) return;
    if (into_play) {
        uint8_t* stop = nullptr;
        // Player and phase are checked before they index the table. Out of range the pointer stays
        // null, and the card enters play without any stop being lifted.
        if (g_current_player >= 0 && g_current_player < DUEL_PLAYERS && g_current_phase >= 0 &&
            g_current_phase < PHASE_STOP_PHASES)
            stop = &g_duel_phase_stop_settings.stops[g_current_player][g_current_phase];
        const uint8_t kept = stop != nullptr ? *stop : 0;
        if (stop != nullptr) *stop &= static_cast<uint8_t>(~1u);
        // A negative slot means the card did not get into the hand, so there is nothing to put
        // into play.
        const int slot = add_card_to_hand(player, card);
        if (slot >= 0) process_card_enters_play(player, slot);
        // Puts back bit 0 alone and keeps what happened to the other bits meanwhile. A byte of 5
        // is lowered to 4; if bit 1 is set while the card enters play it becomes 6, and ends as 7.
        if (stop != nullptr) *stop = static_cast<uint8_t>((*stop & ~1u) | (kept & 1u));
    } else if (add_card_to_hand(player, card) >= 0) {
        // The hand counter is raised just for a card that stays in hand; one on its way into play
        // passes through uncounted.
        ++g_duel_summary[SUMMARY_HAND + player];
    }
    notify_duel_action(nullptr, 255);
}

// In a duel of the adventure the game, duel and all, is the adventure's to save: the command says so, and when the
// adventure saved last. A duel of another run mode keeps an autosave of its own: the save question offers a file
// beside it, named as the player likes; a name already saved is replaced only when the player says so, and the
// player is told where the duel went or that it did not.
void save_game_from_duel(HWND owner)
{
    if (g_duel_run_mode == 4) {
        show_adventure_save_notice(owner);
        return;
    }
    char file[VALDRENNE_PATH_BUFFER + 16];
    // The buffer serves both ways: it proposes the autosave's folder and name, and receives the
    // path the player chose.
    std::snprintf(file, sizeof(file), "%s/%s", global_savegame_path, DUEL_SAVE_FILE_NAME);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof(file);
    dialog.lpstrTitle = g_ui_title_save_game;
    dialog.Flags = 0x2A000C | OFN_OVERWRITEPROMPT;
    // Cancelling and a failure of the dialog both end here without a message.
    if (!GetSaveFileNameA(&dialog)) return;
    // nFileOffset is where the name starts within the path: for C:\save\duel1 it is 8, so the
    // messages show duel1.
    const char* name = file + dialog.nFileOffset;
    char text[VALDRENNE_PATH_BUFFER + 64];
    // What gets saved is a copy of the autosave, not a fresh record of the duel at this moment.
    if (copy_autosave_to_save_file(file)) {
        std::snprintf(text, sizeof text, "The duel was saved as %s.", name);
        ValdrenneMessageBoxA(owner, text, g_ui_title_save_game, MB_OK | MB_ICONINFORMATION);
    } else {
        std::snprintf(text, sizeof text, "The duel could not be saved as %s.", name);
        ValdrenneMessageBoxA(owner, text, g_ui_title_save_game, MB_OK | MB_ICONERROR);
    }
}

void run_command(int id)
{
    // Handled ahead of the range test, since this command is what switches the cheats on.
    if (id == 599) {
        g_duel_cheats_state = g_duel_cheats_state ? 0 : 1;
        return;
    }
    // Commands 604 to 631 do nothing while the cheats are off. The save command and the three
    // display options, 633 to 636, lie outside the range and work at any time.
    if (id >= 604 && id <= 631 && !g_duel_cheats_state) return;
    switch (id) {
    case 604:
        g_duel_surface_reset_state = g_duel_surface_reset_state ? 0 : 1;
        resize_duel_hand_window(g_duel_windows.hand[1]);
        break;
    case 611:
        g_life[0] = g_life[1] = 0;
        both_lives_update();
        break;
    case 615:
        g_life[1] = 0;
        both_lives_update();
        break;
    case 616:
        g_life[0] = 0;
        both_lives_update();
        break;
    // In the paired commands that follow, player 0 is the player and 1 the opponent.
    case 605: show_opponent_library_window(); break;
    case 606: show_player_library_window(); break;
    case 617: draw_for(0); break;
    case 618: draw_for(1); break;
    case 619: pick_card_for(0, true); break;
    case 620: pick_card_for(1, true); break;
    case 621: pick_card_for(0, false); break;
    case 622: pick_card_for(1, false); break;
    case 623: set_life_from_prompt(0, "Set player life to:"); break;
    case 624: set_life_from_prompt(1, "Set opponent life to:"); break;
    case 625:
        if (g_duel_windows.palette != nullptr) ValdrenneShowWindow(g_duel_windows.palette, SW_SHOW);
        break;
    case 626:
        g_duel_dialog_refresh_state = g_duel_dialog_refresh_state ? 0 : 1;
        repaint_card_holders(false);
        InvalidateRect(g_duel_windows.library[0], nullptr, TRUE);
        InvalidateRect(g_duel_windows.library[1], nullptr, TRUE);
        break;
    case 627:
        g_shared_startup_completed = g_shared_startup_completed ? 0 : 1;
        repaint_card_holders(false);
        if (g_duel_windows.full_card != nullptr) InvalidateRect(g_duel_windows.full_card, nullptr, FALSE);
        break;
    case 628: g_duel_network_state = 0; break;
    case 631:
        if (g_tessk_debug_window != nullptr)
            ValdrenneShowWindow(g_tessk_debug_window, IsWindowVisible(g_tessk_debug_window) ? SW_HIDE : SW_SHOW);
        break;
    case 630: g_duel_palette_refresh_pending = g_duel_palette_refresh_pending ? 0 : 1; break;
    case 633: toggle_option(&g_duel_interface_options.show_id_tags_on_cards, false); break;
    case 634: toggle_option(&g_duel_interface_options.show_invisible_effect_cards, true); break;
    case 635: save_game_from_duel(g_duel_windows.main); break;
    case 636: toggle_option(&g_duel_interface_options.show_all_cards_summon_sickness, false); break;
    default: break;
    }
}

// Handles the whole duel in one call: clean the screen, choose the art, show the windows, play,
// report. The cleaning comes first so that nothing of an earlier duel shows once the window is
// visible.
void start_duel(HWND window)
{
    DuelScreenWindows& w = g_duel_windows;
    // WM_CLOSE sets this flag, and a window used for a second duel would otherwise still count as
    // closing.
    g_duel_main_window_closing = 0;
    if (g_duel_interface_options.layout == 2) {
        if (w.full_card != nullptr) ValdrenneShowWindow(w.full_card, SW_HIDE);
    } else {
        send(w.full_card, 1025, static_cast<WPARAM>(-1));
    }
    for (HWND target : {w.hand[0], w.hand[1], w.territory[0], w.territory[1]}) reset_duel_zone_window(target);
    reset_duel_screen_state();
    // Must be set before the update below, which the phase window handles at once.
    g_phase_display_refresh_requested = -1;
    send(w.phase_display, DUEL_MSG_UPDATE);
    if (w.phase_display != nullptr) ValdrenneShowWindow(w.phase_display, SW_SHOW);
    if (w.attack_phase_display != nullptr) ValdrenneShowWindow(w.attack_phase_display, SW_HIDE);
    for (HWND target : {w.life[0], w.life[1], w.mana[0], w.mana[1], w.library[0], w.library[1], w.graveyard[0],
                        w.graveyard[1]})
        send(target, DUEL_MSG_UPDATE);
    send(w.attack, DUEL_MSG_RESET);
    // The first stack entry loses its player before the spell chain window is reset, so the window
    // can't meet the old one while handling the message.
    global_stack_cards[0].player = -1;
    send(w.spell_chain, DUEL_MSG_RESET);
    if (w.face[0] != nullptr) ValdrenneShowWindow(w.face[0], SW_HIDE);
    if (w.face[1] != nullptr) ValdrenneShowWindow(w.face[1], SW_HIDE);
    UpdateWindow(window);
    ValdrenneSetFocus(window);

    // Both colours are needed below: the opponent's for the backdrop, the player's when the
    // options leave the choice to the deck.
    g_last_duel_enemy_primary_color = get_primary_color_from_duel_deck(g_opponent_initial_library_index);
    g_last_duel_player_primary_color = get_primary_color_from_duel_deck(g_duel_human_deck_source);
    show_duel_portraits(g_duel_creature_type);

    const int random_type = std::rand() % 3;
    int p = g_duel_interface_options.player_territory_color;
    // -1 in the options means the colour of the player's own deck.
    if (p == -1) p = g_last_duel_player_primary_color;
    const int b = g_duel_interface_options.player_territory_type;
    // The opponent's type depends on the player's final colour, so it is chosen after the -1 has
    // been replaced.
    const int r = duel_opponent_backdrop_type(random_type, p, b, g_last_duel_enemy_primary_color);
    g_last_duel_result_state = r;
    apply_duel_backdrop_art(1, g_last_duel_enemy_primary_color, r);
    apply_duel_backdrop_art(0, p, b);

    // A window that is already visible from an earlier duel is neither shown again nor brought to
    // the front.
    if (!IsWindowVisible(window)) {
        ValdrenneShowWindow(window, SW_SHOW);
        ValdrenneSetForegroundWindow(window);
        UpdateWindow(window);
        if (w.hand[0] != nullptr) ValdrenneShowWindow(w.hand[0], SW_SHOW);
        if (w.hand[1] != nullptr) ValdrenneShowWindow(w.hand[1], SW_SHOW);
    }
    const int result = start_duel_thread(nullptr);
    // Sent rather than posted, so the result has been stored and the quit message posted by the
    // time this returns.
    SendMessageA(window, WM_DUEL_FINISHED, static_cast<WPARAM>(result), 0);
}

}  // namespace

void show_duel_portraits(int creature_type)
{
    const DuelScreenWindows& w = g_duel_windows;
    // -1 stands for no creature: the face window is then sent a null picture, so an earlier
    // opponent's face isn't kept. Otherwise the number is padded to three digits, 7 giving
    // 007.pic.
    if (creature_type != -1) {
        char path[VALDRENNE_PATH_BUFFER + 16];
        std::snprintf(path, sizeof(path), "%s\\%03d.pic", global_faces_path, creature_type);
        send(w.face[1], DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(load_duel_portrait(path)), 0);
    } else {
        send(w.face[1], DUEL_MSG_PICTURE, 0, 0);
    }
    // Loaded for this duel and owned by the window: the composed portrait the adventure handed over, or the
    // default face of a duel started elsewhere.
    send(w.face[0], DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(load_duel_player_portrait()), 0);
}

// Leaves g_duel_cheats_state and g_shared_startup_completed alone, though the same menu flips
// them.
void reset_duel_debug_flags()
{
    g_duel_surface_reset_state = 0;
    g_duel_dialog_refresh_state = 0;
    g_duel_palette_refresh_pending = 0;
    global_DIB_debug = 0;
}

void reset_duel_screen_state()
{
    // The selection is cleared under the render lock so that a thread holding it for drawing
    // doesn't see half of the change. The lock is given back before the display caches are reset.
    duel_render_lock();
    g_duel_selected_player_card = -1;
    g_duel_selected_opponent_card = -1;
    g_duel_selection_pending = 0;
    duel_render_unlock();
    reset_duel_display_caches();
    g_duel_modal_action_active = 0;
}

// Counts copies of cards by colour and returns the colour with the most. A card of several colours
// counts in full for each of them. A source other than -1, 0 and 1, or a deck without coloured
// cards, gives 1, black.
int get_primary_color_from_duel_deck(int source)
{
    // Counts by colour index 1 black .. 5 white.
    int counts[6] = {0, 0, 0, 0, 0, 0};
    auto count_row = [&](int row, int amount) {
        if (row < 0 || row >= CARD_TABLE_ROWS) return;
        // Bit c stands for colour c: a value of 10 has bits 1 and 3 set and adds to black and
        // green.
        const int colors = global_cards_data[row].colors;
        for (int c = 1; c <= 5; ++c)
            if (colors & (1 << c)) counts[c] += amount;
    };
    if (source == -1) {
        for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
            const int32_t entry = deck[i];
            // -1 marks an unused entry. The flags are tested on the full value, before it is cut
            // down to the row in its low 12 bits.
            if (entry == -1 || (entry & (CARD_POOL_KEPT_OUT | 0x4000))) continue;
            count_row(entry & 0xFFF, 1);
        }
    } else if (source == 0 || source == 1) {
        for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
            const int card_id = g_initial_library[source][i][0];
            const int amount = g_initial_library[source][i][1];
            // Unused pairs are skipped rather than ending the loop, so gaps in the list do no
            // harm.
            if (card_id == -1 || amount == 0) continue;
            count_row(CardTypeFromID(card_id), amount);
        }
    }
    static const int kTieOrder[5] = {1, 5, 3, 4, 2};  // black, white, green, red, blue
    int best = 1;
    int best_count = 0;
    // A later colour must have strictly more to win, so the order above settles ties: white 8 and
    // blue 8 give white.
    for (int c : kTieOrder)
        if (counts[c] > best_count) {
            best = c;
            best_count = counts[c];
        }
    return best;
}

// TERR_ with colour 3 and type 1 gives TERR_GREENpatt; without the type, GRAVE_ gives GRAVE_GREEN.
void duel_backdrop_picture_name(char* out, int out_size, const char* prefix, int color, int type, int with_type)
{
    std::snprintf(out, static_cast<size_t>(out_size), "%s%s%s", prefix, color_word(color), with_type ? type_suffix(type) : "");
}

// Moves on to the next type when colour and type would both equal the player's, so that the two
// sides can be told apart. Type 2 wraps round to 0.
int duel_opponent_backdrop_type(int random_type, int player_color, int player_type, int opponent_color)
{
    if (player_color == opponent_color && player_type == random_type) return (random_type + 1) % 3;
    return random_type;
}

// Side 1 is the opponent and any other value the player. Territory and life pictures vary by
// colour and type, graveyard and hand pictures by colour alone.
void apply_duel_backdrop_art(int side, int color, int type)
{
    const int index = side == 1 ? 1 : 0;
    char name[64];
    duel_backdrop_picture_name(name, sizeof(name), "TERR_", color, type, 1);
    send(g_duel_windows.territory[index], DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(load_backdrop(name)), 0);
    duel_backdrop_picture_name(name, sizeof(name), "LIFE_", color, type, 1);
    send(g_duel_windows.life[index], DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(load_backdrop(name)), 0);
    duel_backdrop_picture_name(name, sizeof(name), "GRAVE_", color, type, 0);
    send(g_duel_windows.graveyard[index], DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(load_backdrop(name)), 0);
    duel_backdrop_picture_name(name, sizeof(name), "HAND_", color, type, 0);
    HBITMAP hand = load_backdrop(name);
    BITMAP info{};
    int height = 0;
    // The height stays 0 when the picture is missing or can't be measured, which makes the first
    // layout value -11; a picture 90 high gives 79.
    if (hand != nullptr && valdrenne_GetObjectA(hand, sizeof(info), &info) != 0) height = info.bmHeight;
    // The hand window gets the address of these values. Being static, they outlive this call, and
    // each side has its own row, so setting one leaves the other intact.
    static int hand_layout[2][4];
    hand_layout[index][0] = height - 11;
    hand_layout[index][1] = 11;
    hand_layout[index][2] = 7;
    hand_layout[index][3] = 4;
    send(g_duel_windows.hand[index], DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(hand),
         reinterpret_cast<LPARAM>(hand_layout[index]));
}

int register_TOLVAGAME_MainClass(const char* class_name)
{
    WNDCLASSA window_class{};
    // The window keeps a device context of its own, whose settings last from one use to the next.
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = wndproc_TOLVAGAME_MainClass;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(102));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = class_name;
    return RegisterClassA(&window_class) != 0 ? 1 : 0;
}

LRESULT wndproc_TOLVAGAME_MainClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        reset_duel_screen_state();
        // A window made anew is not closing, whatever window of an earlier duel was closed.
        g_duel_main_window_closing = 0;
        // Returning -1 makes Windows destroy the new window and its creation fail, so no duel runs
        // without its child windows.
        if (!create_duel_child_windows(window)) return -1;
        g_duel_windows.palette = ValdrenneCreateWindowExA(0, "TOLVA_PaletteClass", "Palette", 0x80CC0000, 20, 20, 300,
                                                          350, window, nullptr, nullptr, nullptr);
        create_tessk_debug_window();
        g_still_thinking_dialog = nullptr;
        g_minimised = 0;
        g_deferred_resize = 0;
        return 0;
    case WM_DESTROY: {
        char help[VALDRENNE_PATH_BUFFER + 16];
        std::snprintf(help, sizeof(help), "%s\\duel.hlp", global_base_directory);
        WinHelpA(window, help, 2, 0);
        ValdrenneKillTimer(window, DUEL_STILL_THINKING_TIMER);
        return 0;
    }
    case WM_SIZE:
        // Coming back from the minimised state leaves the layout as it was, so that case just
        // clears the flag; other restored sizes place the children anew.
        if (wparam == SIZE_RESTORED && !g_minimised) {
            layout_duel_child_windows(window, g_duel_interface_options.layout);
            refresh_duel_window(g_duel_windows.territory[0]);
            refresh_duel_window(g_duel_windows.territory[1]);
        } else if (wparam == SIZE_RESTORED) {
            g_minimised = 0;
        } else if (wparam == SIZE_MINIMIZED) {
            g_minimised = 1;
        }
        return 0;
    case WM_CLOSE:
        // The window isn't destroyed here. The player's life drops to 0 and the flag is raised,
        // leaving the duel to end and report through WM_DUEL_FINISHED.
        g_life[0] = 0;
        g_duel_main_window_closing = 1;
        return 0;
    case WM_QUERYOPEN:
        if (g_deferred_resize) PostMessageA(window, WM_DUEL_DEFERRED_RESIZE, 0, 0);
        return 1;
    case WM_ERASEBKGND:
        // Claims the background as erased, so the class's black brush isn't painted before each
        // redraw.
        return 1;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lparam);
        if (info != nullptr) info->ptMinTrackSize = POINT{50, 50};
        return 0;
    }
    case WM_DISPLAYCHANGE:
        g_display_color_depth = static_cast<int>(wparam);
        // lparam carries the new screen size: 1024 by 768 gives a window at x = 1, 1023 wide and
        // 768 high, ending at the right edge.
        MoveWindow(window, 1, 0, LOWORD(lparam) - 1, HIWORD(lparam), TRUE);
        return 0;
    case WM_COMMAND:
        run_command(LOWORD(wparam));
        return 0;
    case WM_TIMER:
        if (wparam == DUEL_STILL_THINKING_TIMER) handle_still_thinking_timer(window);
        return 0;
    case WM_DUEL_START:
        start_duel(window);
        return 0;
    case WM_DUEL_FINISHED:
        // The next draws are shown before the quit message is posted, because a pending quit would
        // end the message loop of anything opened after it.
        if (g_duel_interface_options.see_next_draws_at_end_of_duel) show_post_duel_draws(static_cast<int>(wparam));
        g_duel_exit_code = static_cast<int>(wparam);
        PostQuitMessage(static_cast<int>(wparam));
        return 0;
    case WM_DUEL_REQUEST_ACTION:
        // Both parameters are pointers, so the sender has to keep the request and the packet alive
        // until the answer is returned.
        return handle_duel_request_action(window, reinterpret_cast<const ActionRequest*>(wparam),
                                          reinterpret_cast<SelectionPacket*>(lparam));
    case 1075:
    case 1076:
        return 0;
    case WM_DUEL_NOTIFY:
        notify_duel_action(nullptr, static_cast<int>(wparam));
        return 0;
    case WM_DUEL_DEFERRED_RESIZE:
        g_deferred_resize = 0;
        MoveWindow(window, 1, 0, ValdrenneGetSystemMetrics(SM_CXSCREEN) - 1, ValdrenneGetSystemMetrics(SM_CYSCREEN), TRUE);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
