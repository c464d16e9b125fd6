// What the adventure's session, frame loop, command keys and travel step call in parts of the adventure that are not
// built yet: the adventure's portrait sprites, the town visits, castles and dungeons, the roaming creatures and sieges, the deck
// analysis, the world screen's button controls, saving and loading, the information screens and the debug menus.
// adventure_standins.cpp defines each with the least the shell needs, as each comment says; they are plain
// functions, not weak symbols. Whoever builds one of these defines it in its own file and deletes its line here
// and its definition there.
#pragma once

#include "art/lib.h"
#include "art/sprite.h"

// ---- portrait ---------------------------------------------------------------------------------------------------
// The adventure's portrait sprites from the 137 x 169 corner of the bounds' page. Stand-in: none are built.
void BuildVisageriePortraitSprites(PageBounds* bounds);
// The name screen's copy of the portrait, made and freed by the host's portrait step.
extern EncodedSprite* g_name_entry_portrait_sprite;

// ---- the world screen -------------------------------------------------------------------------------------------
// A wizard's army sets out against a town, and the siege's end. Stand-ins: nothing.
void StartWizardTownSiege();
void ResolveWizardTownSiege();
// The deck analysis after a town visit. Stand-in: nothing is shown.
void AnalyzeDeckAndMaybeShowReport(int mode);
// Moves the roaming creatures and sieges. Stand-in: nothing.
void UpdateWorldLairAndMonsterSlots();
// The left buttons and amulet buttons of the world screen, and the wizards' strengths for the stats window.
// Stand-ins: no control is registered; nothing is handed over.
void InitializeMainMenuAndWorldMagicChoiceControls();
void UpdateWorldMagicUnlockProgress();

// ---- duels, creatures and card views of the encounters ------------------------------------------------------------
// One adventure duel against the creature type. Stand-in: the runner a test installs decides, else -1 (nobody won).
int RunDuelEngine(void* pointer, int creature_type);
using DuelScreenRunner = int (*)(int creature_type);
void SetDuelScreenRunner(DuelScreenRunner runner);
// The creature's deck into the opponent's deck list. Stand-in: nothing is read.
void LoadCreatureDuelDeck(int creature_type, int ignored, int colour_mask, int variant);
// 0 while the pool has a usable card; the game-over screen otherwise. Stand-in: 0.
int ExitIfNoUsableDeckCards();
// Stand-ins: nothing is drawn, played or shown.
void DrawCreaturePortrait(int creature_type, int x, int y, int dimmed, int reveal);
void PlayDuelMusic(int index);
void WisemanChooseLairCreatureAndSetupDuel(int colour);
void LoadCreatureEncounterSprites(int creature_type, int index, int shadow_index);
// Removes the first pool entry holding the card (flag bits ignored).
void RemoveCardFromDeckById(int internal_card_id);
// The encounter's handicap level, kept in saved games.
extern int g_encounter_opening_hand_size_modifier;
// A card on page 0 at 320 x 240 design coordinates, full (80 x 112) or small (48 x 48), with a banner caption; the
// sized form gives the size. Stand-ins: nothing is drawn.
void DrawAdventureCard(int card, int x, int y, int full, const char* caption);
void DrawAdventureCardSized(int card, int x, int y, int width, int height, int full, const char* caption);
// The large view of a won or riddled card. Stand-in: nothing is drawn.
void show_card_image_dialog(int card, int colour, const char* caption);
// The clue screen of a castle or dungeon slot. Stand-in: nothing is shown.
void ShowDungeonClueDetailScreen(int slot);
// Name n of "DUNGEON_NAMES".
const char* GetDungeonName(int n);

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
