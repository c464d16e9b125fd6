// What the adventure's session, frame loop and command keys call in parts of the adventure that are not built yet:
// the new game and its starter deck, the portrait and name entry, world generation, the world view and panels, the
// roaming creatures, the travel step, saving and loading, the information screens and the debug menus.
// adventure_standins.cpp defines each with the least the shell needs, as each comment says; they are plain
// functions, not weak symbols. Whoever builds one of these defines it in its own file and deletes its line here
// and its definition there.
#pragma once

#include "art/lib.h"
#include "art/sprite.h"

// ---- new game and starter deck ---------------------------------------------------------------------------------
// Reads "hints.txt" and "concise.csv". Stand-ins: read nothing, answer 0.
int LoadTownHintMetadata();
int LoadCardRaritiesAndCsvOffsets();
// Resets the card pool, journal, towns and creatures and deals the starter deck. Stand-in: nothing changes.
void InitializeNewGameState();
// Sorts the pool into the deck builder's groups after a load. Stand-in: nothing.
void RebuildDeckEntriesByCardGroup();
// Appends a journal line. Stand-in: nothing is kept.
void AddJournalEntry(int kind, int data);

// ---- portrait and name ------------------------------------------------------------------------------------------
// The portrait editor and the name entry of a new game: 1 accepted (g_player_is_male set), -1 back to the colour
// menu. Stand-in: runs the portrait step the host installed (portrait/visagerie_flow_hook.h) and answers -1 when
// it did not answer 1; without one the default portrait and name are kept. g_player_is_male 1, answers 1.
int RunVisagerieFlow();
// What the host's portrait step calls after the editor. The name being edited and the accepted name; the name
// screen's copy of the portrait. Stand-ins: a default name that is kept; the copy is made by the host's step.
extern char g_name_entry_buffer[64];
extern char g_player_name[50];
extern EncodedSprite* g_name_entry_portrait_sprite;
// The adventure's portrait sprites from the 137 x 169 corner of the bounds' page. Stand-in: none are built.
void BuildVisageriePortraitSprites(PageBounds* bounds);
// The name entry: 0 accepted, -1 cancelled. Stand-in: the name stands as it is; answers 0.
int RunNameEntryDialog(char* name);

// ---- world generation -------------------------------------------------------------------------------------------
// Stand-ins: the map page, towns, castles and dungeons stay as they are (an all-water map).
void GenerateAdventureWorldMap();
void InitializeCastleDungeonSlots();

// ---- the world screen -------------------------------------------------------------------------------------------
// Draws the world view around the player (force 1: redraw everything). Stand-in: no world is drawn; the screen a
// new game left (the interface frame and its message) is kept at the first frame and shown again every frame.
void RenderAdventureWorldScene(int x, int y, int force);
// The travel step that follows the command key: answers 0 when the speed test ends the world step for this frame,
// 1 when the step ran. Stand-in: the figure does not move; answers 1.
int RunWorldTravelStep();
// Moves the roaming creatures and sieges. Stand-in: nothing.
void UpdateWorldLairAndMonsterSlots();
// The interface panels. Stand-ins: nothing to load, register or draw.
void LoadOpeningMenuSpriteResources();
void InitializeMainMenuAndWorldMagicChoiceControls();
void UpdateWorldMagicUnlockProgress();
void RefreshAdventureInterfaceLayout();
void DrawAdventureInterfaceLayout(int full);
// Frees the world sprites of creature slots first..last. Stand-in: nothing loaded, nothing freed.
void FreeOpeningMenuSpriteWorkEntries(int first, int last);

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
void EnsureAdvfac64Loaded(int force);
void RestoreAdventureUiPaletteAndFocus();

// ---- information screens and debug menus ------------------------------------------------------------------------
// Stand-ins: each screen is left at once without drawing.
void ShowWorldMapScreen(int mode);
void ShowCityInfoScreen();
void ShowDungeonCluesScreen();
void RunAdventureStatsMenu();
void ShowStatsWindow(int mode, int value);
void RunDebugRightClickMenu();
