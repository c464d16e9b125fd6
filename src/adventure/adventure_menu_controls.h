// The menu-control framework: the adventure's screens are not windows but sets of static MenuControl records
// (buttons, icons, hot spots) drawn into the graphics pages. A screen pushes a level on the menu-context stack,
// registers its controls there, draws them, then loops { pump; UpdateMenuControlSelection } until one of its
// controls' callbacks stores the screen's answer, and pops the level. Level 0 is the world screen, served once a
// frame by the frame loop; only the top level takes input.
//
// The state callback contract, which every control of the adventure follows:
//   1. unless g_menu_render_guard is set, answer 0 without drawing when the pointer (g_mouse_x, g_mouse_y) lies
//      outside the screen rectangle (x <= px <= x + width and y <= py <= y + height is inside);
//   2. answer 0 for a disabled control (state 3);
//   3. draw the control in the given look (0 normal, 1 highlighted, 2 pressed); for look 2 call the activate
//      callback when there is one;
//   4. answer 1.
// A keys-only control (rectangle -1, -1, -1, -1) draws nothing, acts on look 2 and answers 0.
#pragma once

#include <cstdint>

#include "art/sprite.h"

#define MENU_CONTEXT_LEVELS 50
#define MENU_CONTEXT_CONTROLS 50
#define MENU_CONTROL_DISABLED 3

struct MenuControl;
using MenuControlCallback = int (*)(MenuControl* control, int look);
using MenuControlActivateCallback = int (*)(MenuControl* control);

struct MenuControl {
    // x, y, width, height in 640 x 480 design units; all -1 for a control reached only by keys.
    int32_t design_x, design_y, design_width, design_height;
    // The same on screen: a table holds the design rectangle here, and its screen scales it once, the first time it
    // runs (recognised by x still equal to the design x). The hit tests use it.
    int32_t x, y, width, height;
    MenuControlCallback callback;
    MenuControlActivateCallback activate;
    int32_t value;         // the command, answer or step the control stands for
    int32_t aux;           // a second integer for the screen's callbacks
    const char* select_keys;    // characters that select the control (Escape 0x1B allowed); NULL none
    const char* activate_keys;  // characters that select and press it; NULL none
    int32_t key_code;      // one full key code that selects and presses it; 0 none
    int32_t state;         // 3 disabled; the screen's own values otherwise
    EncodedSprite* sprites[4];  // looks 0, 1, 2 and a spare, filled by the screen
};

extern MenuControl* g_menu_controls_by_context[MENU_CONTEXT_LEVELS][MENU_CONTEXT_CONTROLS];
extern int32_t g_menu_control_count_by_context[MENU_CONTEXT_LEVELS];
extern int32_t g_menu_allow_arrow_nav_by_context[MENU_CONTEXT_LEVELS];
extern int32_t g_menu_context_index;          // the current level; 0 the world screen
extern int32_t g_menu_current_control_index;  // the selected control of the current level, -1 none
extern int32_t g_menu_prev_control_index;     // the control drawn highlighted after the last step, -1 none
// 1 while controls are redrawn whatever the pointer: callbacks then skip their pointer test.
extern int32_t g_menu_render_guard;

// Pushes a level and answers it; the level starts empty, with arrow navigation, nothing selected. The stack
// holds 50 levels: a push beyond them reuses the top level (emptied) and the matching EndMenuContext keeps it.
int BeginMenuContext();
// Appends n consecutive records starting at first to the level (at most 50 controls a level; the rest are not
// registered); clears the render guard.
void AddMenuControlsToContext(MenuControl* first, int n, int level);
// Empties the level and allows arrow navigation on it; answers 0.
int ResetMenuContext(int level);
// Empties the current level and pops it (never below 0); nothing selected.
void EndMenuContext();
// Sets the current level's arrow navigation; answers 1.
int SetCurrentMenuContextArrowNavigation(int flag);
// One input step of the current level (keys first, then the mouse); answers g_menu_current_control_index. A key
// never moves the pointer: a control it chooses stays chosen (and Enter presses it) until the mouse moves or a
// button is used; then the control under the pointer is chosen again.
int UpdateMenuControlSelection();
// The mouse's part of the step alone, which takes no key: for the world screen, whose keys are its commands'. A key
// that comes in the frame after the command keys were read waits for the next frame's, rather than go to a step that
// has nothing to do with it.
int UpdateMenuControlPointerSelection();
// Redraws every control of the current level under the render guard, the previously highlighted one in look 1.
int RenderCurrentMenuContextControls();
// Redraws controls first .. min(count, first + n) - 1 of the current level in look 0 under the render guard.
int RenderMenuControlRange(int first, int n);
// Draws the control in look 0 under the render guard with its state set to 0; answers the state it had.
int RenderAdvMenuControlNormally(MenuControl* control);
// 1 when (x, y) lies in the control's screen rectangle, edges included.
int MenuControlContainsPoint(const MenuControl* control, int x, int y);
// Scales the control's screen rectangle from its design rectangle unless that was done already (x differs from
// the design x) or it is a keys-only control.
void ScaleMenuControlOnce(MenuControl* control);
