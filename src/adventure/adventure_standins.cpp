// The least each not-yet-built part of the adventure does for the shell (see adventure_standins.h).
#include "adventure/adventure_standins.h"

#include <cstdio>

#include "adventure/adventure_input.h"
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

void VisitTownSlot(int n)
{
    if (n < 0 || n >= WORLD_TOWN_SLOTS) return;
    TownSlot& town = g_town_slots[n];
    town.flags |= 0x02;
    town.visits += 1;
    town.last_visit = g_quest_restock_timer;
    AddJournalEntry(1, n);
    char text[300];
    std::snprintf(text, sizeof text, "%s\n %s\n", BuildTownDisplayName(n), g_done_text_table_entry);
    RunTextMenuAt(text, ScaleUiCoordinate(200), ScaleUiCoordinate(120));
}

void EnterCastleDungeon(int) {}

void StartWizardTownSiege() {}

void ResolveWizardTownSiege() {}

void AnalyzeDeckAndMaybeShowReport(int) {}

void UpdateWorldLairAndMonsterSlots() {}

void InitializeMainMenuAndWorldMagicChoiceControls() {}

void UpdateWorldMagicUnlockProgress() {}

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
