// What the adventure's session, frame loop, command keys and travel step call in parts of the adventure that are not
// built yet: the adventure's portrait sprites, the town visits, castles and dungeons, the roaming creatures and sieges, the deck
// analysis, the world screen's button controls, saving and loading, the information screens and the debug menus.
// adventure_standins.cpp defines each with the least the shell needs, as each comment says; they are plain
// functions, not weak symbols. Whoever builds one of these defines it in its own file and deletes its line here
// and its definition there.
#pragma once

#include <cstdint>

#include "art/lib.h"
#include "art/sprite.h"

// ---- portrait ---------------------------------------------------------------------------------------------------
// The adventure's portrait sprites from the 137 x 169 corner of the bounds' page. Stand-in: none are built.
void BuildVisageriePortraitSprites(PageBounds* bounds);
// The name screen's copy of the portrait, made and freed by the host's portrait step.
extern EncodedSprite* g_name_entry_portrait_sprite;

// ---- the world screen -------------------------------------------------------------------------------------------
// The deck analysis after a town visit. Stand-in: nothing is shown.
void AnalyzeDeckAndMaybeShowReport(int mode);
// The variant of deck the analysis finds the player's deck to be (0 fast, 1 large, 2 direct, 6 artifact; -1 none),
// which the wizards' creatures learn. Stand-in: -1, never analysed.
extern int32_t g_analyzed_deck_special_rules;
// The left buttons and amulet buttons of the world screen, and the wizards' strengths for the stats window.
// Stand-ins: no control is registered; nothing is handed over.
void InitializeMainMenuAndWorldMagicChoiceControls();
void UpdateWorldMagicUnlockProgress();

// ---- saving and loading -------------------------------------------------------------------------------------------
// Writes the game into save slot 3-13. Stand-in: writes nothing and answers 0 (no save file is made, so the
// opening menu's load and continue rows stay disabled).
int SaveGameToSlot(int slot);
// The load and save menus: a slot, or -1. Stand-ins: -1 (no slot chosen).
int RunLoadGameMenu();
int RunSaveMenuAndSelectSlot();
// Loads a saved game; -1 lists the slots first. Stand-in: there is no saved game to load: answers -1.
int load_selected_duel_save_slot(int slot);
// The stats window's exports, the adventure's palette and focus after another mode. Stand-ins: nothing.
void LoadStatWinDllExports();
void UnloadStatWinDllExports();
// "advfac64.pic" reloaded when the state differs from the recorded one (-1: none recorded). Stand-in: only the
// state is recorded.
extern int g_advfac64_load_state;
void EnsureAdvfac64Loaded(int state);
void RestoreAdventureUiPaletteAndFocus();

// ---- information screens and debug menus ------------------------------------------------------------------------
// Stand-ins: each screen is left at once without drawing.
void ShowWorldMapScreen(int mode);
void ShowCityInfoScreen();
void RunAdventureStatsMenu();
void ShowStatsWindow(int mode, int value);
void RunDebugRightClickMenu();
