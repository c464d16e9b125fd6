// The least each not-yet-built part of the adventure does for the shell (see adventure_standins.h).
#include "adventure/adventure_standins.h"

#include "adventure/adventure_input.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/lib.h"
#include "art/palette.h"
#include "portrait/visagerie_flow_hook.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_focus.h"

// ---- new game and starter deck ---------------------------------------------------------------------------------

int LoadTownHintMetadata()
{
    return 0;
}

int LoadCardRaritiesAndCsvOffsets()
{
    return 0;
}

void InitializeNewGameState() {}

void RebuildDeckEntriesByCardGroup() {}

void AddJournalEntry(int, int) {}

// ---- portrait and name ------------------------------------------------------------------------------------------

int RunVisagerieFlow()
{
    if (VisagerieFlowHook flow = GetVisagerieFlowHook()) {
        if (flow() != 1) return -1;
    }
    g_player_is_male = 1;
    return 1;
}

char g_name_entry_buffer[64] = "Wanderer";
char g_player_name[50] = "Wanderer";
EncodedSprite* g_name_entry_portrait_sprite = nullptr;

void BuildVisageriePortraitSprites(PageBounds*) {}

int RunNameEntryDialog(char*)
{
    return 0;
}

// ---- world generation -------------------------------------------------------------------------------------------

void GenerateAdventureWorldMap() {}

void InitializeCastleDungeonSlots() {}

// ---- the world screen -------------------------------------------------------------------------------------------

namespace {

// The screen the new game left, kept so that each frame can show it again over whatever a closed menu left.
struct KeptScreen {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};
KeptScreen g_kept_world_screen;

HDC world_screen_dc()
{
    GraphicsPage* page = g_graphics_pages[0];
    return page != nullptr ? page->dc : nullptr;
}

void keep_world_screen(HDC screen)
{
    KeptScreen& k = g_kept_world_screen;
    if (k.dc == nullptr) {
        k.dc = ValdrenneCreateCompatibleDC(screen);
        k.bitmap = ValdrenneCreateCompatibleBitmap(screen, global_screen_width, global_screen_height);
        if (k.dc == nullptr || k.bitmap == nullptr) return;
        k.previous = ValdrenneSelectObject(k.dc, k.bitmap);
    }
    ValdrenneBitBlt(k.dc, 0, 0, global_screen_width, global_screen_height, screen, 0, 0, SRCCOPY);
}

}  // namespace

void RenderAdventureWorldScene(int, int, int)
{
    HDC screen = world_screen_dc();
    if (screen == nullptr) return;
    if (g_world_scene_reveal_effect_pending || g_kept_world_screen.bitmap == nullptr) {
        keep_world_screen(screen);
        g_world_scene_reveal_effect_pending = 0;
        return;
    }
    ValdrenneBitBlt(screen, 0, 0, global_screen_width, global_screen_height, g_kept_world_screen.dc, 0, 0, SRCCOPY);
}

int RunWorldTravelStep()
{
    return 1;
}

void UpdateWorldLairAndMonsterSlots() {}

void LoadOpeningMenuSpriteResources() {}

void InitializeMainMenuAndWorldMagicChoiceControls() {}

void UpdateWorldMagicUnlockProgress() {}

void RefreshAdventureInterfaceLayout() {}

void DrawAdventureInterfaceLayout(int) {}

void FreeOpeningMenuSpriteWorkEntries(int, int) {}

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
