// The least each not-yet-built part of the adventure does for the shell (see adventure_standins.h).
#include "adventure/adventure_standins.h"

#include <cstdio>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/lib.h"
#include "art/palette.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_focus.h"

// ---- portrait ---------------------------------------------------------------------------------------------------

EncodedSprite* g_name_entry_portrait_sprite = nullptr;

void BuildVisageriePortraitSprites(PageBounds*) {}

// ---- the world screen -------------------------------------------------------------------------------------------

void StartWizardTownSiege() {}

void ResolveWizardTownSiege() {}

void AnalyzeDeckAndMaybeShowReport(int) {}

void UpdateWorldLairAndMonsterSlots() {}

void InitializeMainMenuAndWorldMagicChoiceControls() {}

void UpdateWorldMagicUnlockProgress() {}

// ---- duels, creatures and card views of the encounters ------------------------------------------------------------

namespace {
DuelScreenRunner g_duel_screen_runner = nullptr;
}

int g_encounter_opening_hand_size_modifier = 0;

int RunDuelEngine(void*, int creature_type)
{
    return g_duel_screen_runner != nullptr ? g_duel_screen_runner(creature_type) : -1;
}

void SetDuelScreenRunner(DuelScreenRunner runner)
{
    g_duel_screen_runner = runner;
}

void LoadCreatureDuelDeck(int, int, int, int) {}

int ExitIfNoUsableDeckCards()
{
    return 0;
}

void DrawCreaturePortrait(int, int, int, int, int) {}

void PlayDuelMusic(int) {}

void WisemanChooseLairCreatureAndSetupDuel(int) {}

void LoadCreatureEncounterSprites(int, int, int) {}

void RemoveCardFromDeckById(int internal_card_id)
{
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
        if (deck[i] == -1 || (deck[i] & 0xFFF) != (internal_card_id & 0xFFF)) continue;
        for (int j = i; j < CARD_POOL_ENTRIES - 1; ++j) deck[j] = deck[j + 1];
        deck[CARD_POOL_ENTRIES - 1] = -1;
        return;
    }
}

void DrawAdventureCard(int, int, int, int, const char*) {}

void DrawAdventureCardSized(int, int, int, int, int, int, const char*) {}

void show_card_image_dialog(int, int, const char*) {}

void ShowDungeonClueDetailScreen(int) {}

const char* GetDungeonName(int n)
{
    return n >= 0 && n < 17 && g_adv_dungeon_names[n] != nullptr ? g_adv_dungeon_names[n] : "";
}

// ---- saving and loading -------------------------------------------------------------------------------------------

int SaveGameToSlot(int)
{
    return 0;
}

int RunLoadGameMenu()
{
    return -1;
}

int RunSaveMenuAndSelectSlot()
{
    return -1;
}

int load_selected_duel_save_slot(int)
{
    return -1;
}

void LoadStatWinDllExports() {}

void UnloadStatWinDllExports() {}

void EnsureAdvfac64Loaded(int) {}

// The adventure's palette and focus as they must be after the deck builder ran.
void RestoreAdventureUiPaletteAndFocus()
{
    ValdrenneSetFocus(g_main_window_hwnd);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    RecountDeckCardTotals();
    ClearInputAndWaitForMouseRelease();
}

// ---- information screens and debug menus ------------------------------------------------------------------------

void ShowWorldMapScreen(int) {}

void ShowCityInfoScreen() {}

void ShowDungeonCluesScreen() {}

void RunAdventureStatsMenu() {}

void ShowStatsWindow(int, int) {}

void RunDebugRightClickMenu() {}
