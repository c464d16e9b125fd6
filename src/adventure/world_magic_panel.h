// The world screen's nine buttons on the adventure's base level of menu controls: the left column (deck, map, clues
// and the player's portrait, which opens the statistics) and the five amulet buttons along the bottom, which use the
// world magic of a colour when the player owns it and holds an amulet of that colour. A press only stores a pending
// command (1, 2, 4, 5 for the keys F1, F2, F4, F5; 49-53 for "1"-"5"), which the input step turns into its key.
//
// Also the wizards' figures the stats window keeps: strength, wins against each wizard's creatures and towns held.
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"
#include "adventure/statwin.h"
#include "art/lib.h"

extern MenuControl g_main_menu_controls[4];
extern MenuControl g_world_magic_choice_controls[5];
// Where the panel shows world magic k's icon: x, y, width, height in 640 x 480 units.
extern const int32_t g_world_magic_icon_rects[12][4];
extern const char* const g_world_magic_sound_paths[5];
// Page 0's drawing target as it was when the controls were set up.
extern PageBounds g_menu_saved_window_bounds;

// Gives the nine controls their sprites, scales them once and adds them to level 0. Answers 1.
int InitializeMainMenuAndWorldMagicChoiceControls();
// The left column's four buttons in their normal look (after the frame was drawn again).
void RenderMainMenuButtons();
// Computes the wizards' figures and hands them to the stats window.
void UpdateWorldMagicUnlockProgress();
// The figures as UpdateWorldMagicUnlockProgress computes them (per display index).
void ComputeWorldMagicUnlockProgress(StatwinData* record);
// Hands the record to the stats window's initialiser; its answer.
int UpdateStatWindowProgress(const StatwinData* record);

int HandleMainMenuButtonControlEvent(MenuControl* control, int look);
int HandlePortraitMainMenuControlEvent(MenuControl* control, int look);
int ActivateMainMenuControl(MenuControl* control);
int HandleWorldMagicChoiceControlEvent(MenuControl* control, int look);
int ActivateWorldMagicChoiceControl(MenuControl* control);
