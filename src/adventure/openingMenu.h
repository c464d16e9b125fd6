// The three full-screen menus before a game: the opening menu (new game, load a game, continue the last game,
// exit), the difficulty menu (four levels) and the colour menu (the player's colour). Each is a screen of menu
// controls drawn at 640 x 480 design coordinates scaled to the screen, with its texts from the button-caption file
// ("openingMenu", "diffCaption", "diffs", "colorCaption", "colorMenuColors", "colorMenuFlavor"), loaded the first
// time each menu runs. A missing table shows no text.
//
// Pictures: "menubak.pic" (the opening menu), "begin.spr" (its entry icons, entries 14-17: normal, highlighted,
// pressed, disabled), "menu2.pic" with "menu2-norm.pic" and "menu2-hi.pic" (the four level pictures, normal and
// lit, in a 164 x 413 column), "menu3.pic" with "menu3-but1.pic" and "menu3but.pic" (five 70 x 75 swatches
// each, normal and pressed).
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"

// The answer a press stores: the pressed control's value; -1 while a menu waits. Shared by the adventure's screens.
extern int32_t g_menu_selection_value;

extern MenuControl g_opening_menu_controls[4];
extern MenuControl g_difficulty_menu_controls[5];
extern MenuControl g_color_menu_controls[6];
// Whether each opening-menu row can be chosen: worked out anew each time the menu is shown.
extern int32_t g_opening_menu_entry_enabled[4];
// The colour of each colour-menu value 1-5, top to bottom: red, white, black, green, blue.
extern const int32_t g_color_menu_selection_to_deck_color[5];

// 0 new game, 1 load a game, 2 continue, 4 exit (Escape).
int RunOpeningMenu();
// 0-3, or -1 for Escape.
int RunDifficultyMenu();
// 1 black, 2 blue, 3 green, 4 red, 5 white, or -1 for Escape.
int RunColorMenu();

// The controls' callbacks (the contract of adventure_menu_controls.h).
int HandleOpeningMenuControlEvent(MenuControl* control, int look);
int HandleDifficultyMenuControlEvent(MenuControl* control, int look);
int HandleColorMenuControlEvent(MenuControl* control, int look);
int HandleOpeningMenuControlActivate(MenuControl* control);
int HandleDifficultyMenuControlActivate(MenuControl* control);
int HandleColorMenuControlActivate(MenuControl* control);
// The keys-only Escape control: look 2 stores its value as the selection; draws nothing; answers 0.
int HandleEscControlEvent(MenuControl* control, int look);
int ActivateSelectedMenuValue(MenuControl* control);
int SetSelectedMenuValue(MenuControl* control);
// Draws the control's look 3 without a hit test and marks it disabled; answers the state it had.
int RenderAdvMenuControlDisabled(MenuControl* control);
// One input step of the adventure's waits: a mouse snapshot, which pumps the host.
void PumpOpeningMenuWait();

// The text shown at the foot of the opening menu.
extern const char kValdrenneVersionText[];
