// The least each not-yet-built part of the adventure does for the shell (see adventure_standins.h).
#include "adventure/adventure_standins.h"

#include <cstdio>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/fileio.h"
#include "art/text.h"
#include "art/lib.h"
#include "art/palette.h"
#include "data/carddata.h"
#include "duel/duel_support.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_focus.h"

// ---- portrait ---------------------------------------------------------------------------------------------------

EncodedSprite* g_name_entry_portrait_sprite = nullptr;

void BuildVisageriePortraitSprites(PageBounds*) {}

// ---- the world screen -------------------------------------------------------------------------------------------


void AnalyzeDeckAndMaybeShowReport(int) {}

int32_t g_analyzed_deck_special_rules = -1;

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

int g_advfac64_load_state = -1;

void EnsureAdvfac64Loaded(int state)
{
    g_advfac64_load_state = state;
}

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

void RunAdventureStatsMenu() {}

void ShowStatsWindow(int, int) {}

void RunDebugRightClickMenu() {}
