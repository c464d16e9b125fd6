// The pump procedures of the four modes, the switches between them and the key forwarding of the duel and the
// deck builder. A pump polls SDL's events, turns them into the input its mode reads, fires due timers and
// presents one frame; every blocking point of the game logic reaches the installed one through
// valdrenne_win32_pump (win32/winuser_pump.h). A quit event or a close request seen by any pump ends the process
// with status 0 at once, without the shutdown sequence.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>

#include "win32/winuser_pump.h"

// Each mode's active flag, which its pump answers.
extern uint8_t g_duel_host_active;
extern uint8_t g_deckbuilder_host_active;
extern uint8_t g_visagerie_host_active;

// The adventure's pump: key codes appended to the adventure's key queue in the order they came, the pointer's
// moves and every button press and release into the adventure's record of presses (adventure/adventure_input.h),
// timers, the main device context copied to the frame texture and presented, then a 1 ms sleep. The adventure's own
// input routines call it directly.
void valdrenne_host_pump();
// The installed form of the adventure's pump: calls valdrenne_host_pump and answers 1 (wait is not used).
int32_t pump_valdrenne_win32_ui(int32_t wait);
// The duel's pump: events to the ImGui bridge, the compositor and the key forwarder; one frame of the emulated
// windows; 8 ms sleep when wait is nonzero. Answers g_duel_host_active.
int32_t pump_duel_ui(int32_t wait);
// The deck builder's pump: as the duel's without the compositor's mouse translation and asset servicing, with
// the deck builder's overlay in its frame. Answers g_deckbuilder_host_active.
int32_t pump_deckbuilder_ui(int32_t wait);
// The portrait editor's pump: mouse through the compositor, keys and text as messages to the focus window, no
// timers, the compositor's frame. Answers g_visagerie_host_active.
int32_t pump_visagerie_ui(int32_t wait);

// Mode switches. A begin that cannot start the ImGui bridge writes one line on standard output and leaves the
// previous pump installed.
void valdrenne_host_begin_duel();
void valdrenne_host_end_duel();
void valdrenne_host_begin_deckbuilder();
void valdrenne_host_end_deckbuilder();
// Runs the portrait editor on the data folder root with its own pump; afterwards no pump is installed. 1 when
// the editor ended with exit code 0, else 0.
int32_t valdrenne_host_run_visagerie(const char* root);

// The key forwarding of the duel and the deck builder: text and keys become WM_CHAR, WM_KEYDOWN and WM_KEYUP
// posted to the focus window; a focused edit box, list box or combo box gets only Escape from here.
void forward_deckbuilder_keyboard_event(const SDL_Event* event);
