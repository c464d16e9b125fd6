// The duel screen's entry and frame: the call with which the adventure plays one duel on screen, the
// start-up (options, window classes, main window, accelerators, duel sounds), the duel's message loop with the
// filters every message passes (accelerators, the player directive that follows the mouse, keyboard answers
// to the prompt, cue cards, swallowed clicks), the shutdown and the result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/win32_compat.h"

// What the duel screen needs of the program's host, which lives above it: the switch of the pump and
// presentation to the duel's and back, the adventure's main window (the duel window's parent) and the human
// player's name (shown under the human's face). Each may be null (nothing happens; no parent; no name).
struct DuelScreenHostHooks {
    void (*begin_duel)();
    void (*end_duel)();
    HWND (*adventure_window)();
    const char* (*player_name)();
};
void duel_screen_set_host_hooks(const DuelScreenHostHooks* hooks);
// The human player's name through the host's hook; "" without one.
const char* duel_screen_player_name();

extern char g_saved_player_name[50];
extern int g_duel_message_loop_active;
extern int g_duel_cheats_state;
extern HACCEL g_duel_accelerators;

// Plays one adventure duel on screen: 1 the human won, 0 lost, -1 nobody won or the screen could not be set
// up. The decks are the deck lists the launch prepared (g_initial_library), the opponent's creature type -1
// for none. The launch takes the result from g_duel_exit_code.
int RunDuelEngineThreadProc(int creature_type);
int initialize_duel_engine_window();
int register_window_classes();
int run_duel_engine_message_loop();
void shutdown_duel_engine_window();
void destroy_windowclasses();
void dispatch_duel_engine_message(MSG* msg);
int handle_duel_hover_help_message(const MSG* msg, UINT period);
int handle_duel_tooltip_message(const MSG* msg);
void finish_duel_video_mode_transition();
void prepare_duel_video_mode_transition();
int dispatch_duel_window_message();
// The opponent's display name for a creature type (-1: the OPPONENT text, else line type - 1 of the Menus
// file's DECKFACES), cut to 49 characters; "" when the text is missing.
void duel_opponent_display_name(int creature_type, char* out, size_t out_size);
