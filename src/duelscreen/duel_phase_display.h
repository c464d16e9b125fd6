// The phase bar (TOLVAGAME_PhaseDisplayClass): a narrow column listing the steps of a turn twice, the
// computer's turn above and the human's below. It lights the current step, marks the phase stops in red and a
// pending one-off stop in green, hatches the half whose turn an extra turn skips, toggles stops with a click
// (saved to the registry at once), and runs the duel on to a chosen step from its menu. The attack phase
// display borrows its menu, its texts and the accessors below.
#pragma once

#include "duelscreen/duel_displayed_state.h"
#include "win32/win32_compat.h"

constexpr int PHASE_DISPLAY_ROWS = 8;
constexpr int PHASE_MENU_TEXT_CHARS = 55;
constexpr int PHASE_MENU_HELP_CHARS = 27;

// Menu item ids (the computer's half adds 10 to the row's item).
constexpr int PHASE_MENU_HELP = 100;
constexpr int PHASE_MENU_RUN_ON = 150;
constexpr int PHASE_MENU_TOGGLE = 200;
constexpr int PHASE_MENU_ROW_HELP = 250;

// The class's popup menu and its four texts ("MENU_PHASEBAR" lines 1-4), shared with the attack phase display.
extern HMENU g_phase_display_menu;
extern char g_phase_menu_run_on_text[PHASE_MENU_TEXT_CHARS + 1];
extern char g_phase_menu_toggle_text[PHASE_MENU_TEXT_CHARS + 1];
extern char g_phase_menu_row_help_text[PHASE_MENU_TEXT_CHARS + 1];
extern char g_phase_menu_help_text[PHASE_MENU_HELP_CHARS + 1];
// The extra-turn player as the last refresh notice saw it (-1 none); the main window sets -1 at each duel start.
extern int g_phase_display_refresh_requested;

// Answers 1 when the class was registered (its menu, texts, picture and hatch brush are made either way).
int register_TOLVAGAME_PhaseDisplayClass(const char* class_name);
void destroy_TOLVAGAME_PhaseDisplayClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_PhaseDisplayClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The row of the phase on the player's half of a w x h bar; 0,0,0,0 for a phase without a row there (player 0
// is the human's lower half, any other the computer's upper half; phase 21 has a row only for player 0, 22
// only for player 1).
void get_phase_display_phase_rect(RECT* out, int player, int phase, int width, int height);
// The row under the point (0-7), the computer's half tested first; writes the half's player and the row's
// run-on phase. -1 (outs untouched) on no row.
int hit_test_phase_display(POINT point, const RECT* client, int* player, int* phase);
// The toggled and run-on phases of a row on a half.
int phase_display_toggle_phase(int player, int row);
int phase_display_run_on_phase(int player, int row);
// The red stop markers, or the green marker of a pending one-off stop.
void draw_phase_display_status_markers(HDC dc, const RECT* client);
// The displayed stop flags of player 0 or 1 (38 values, one per phase, nonzero = stop) into the buffer.
void copy_phase_stop_flags(int32_t* buffer, int player);
// The one-off stop target recorded at the end of the last request (-1, -1 when none); null outs are skipped.
void get_phase_display_action_selection(int* player, int* phase);
// The extra-turn player as last noted for the bar (-1 none).
void get_phase_display_selected_half(int* out);
// The attack phase display's message 1024 ends here.
void noop_phase_display_user_message(HWND window, WPARAM wparam, LPARAM lparam);
