/*
 * Turns a saved game into the running one in two stages. LoadAdventureGame reads the slot and
 * raises a pending flag; SettleLoadedAdventure later lowers it, resets what the previous game left
 * behind and redraws the world. DeriveWorldFromGame does the recalculation that new games share.
 */
#include "adventure/adventure_load.h"

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/adventure_sound.h"
#include "adventure/new_game.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_records.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "art/gfx_palette.h"
#include "art/fileio.h"
#include "data/savegame_files.h"
#include "duel/duel_card_state.h"
#include "duel/duel_support.h"
#include "win32/magsnd_sdl_adapter.h"

namespace {

int g_load_pending = 0;
int g_loads_settled = 0;

}  // namespace

int LoadAdventureGame(int slot)
{
    if (slot < 0) return 0;
    if (load_selected_duel_save_slot(slot) == -1) return 0;
    // Raised before the jump, since a jump to the restart point does not come back here.
    g_load_pending = 1;
    if (AdventureFrameLoopRunning()) JumpToAdventureRestartPoint();
    return 1;
}

int AdventureLoadPending()
{
    return g_load_pending;
}

int AdventureGamesLoaded()
{
    return g_loads_settled;
}

void DeriveWorldFromGame()
{
    // The loop below only sets flags, so those of the previous game must be cleared first.
    for (int32_t& flag : g_world_magic_town_flags) flag = 0;
    for (const TownSlot& town : g_town_slots) {
        if (town.kind != 5) continue;
        const int colour = single_color_test_bit_to_color_t(GetWorldTileMagicMask(GetWorldTileType(town.tile_x, town.tile_y)));
        // Colours 1 to 5 map to entries 0 to 4, so colour 3 sets entry 2; other results are
        // skipped.
        if (colour >= 1 && colour <= 5) g_world_magic_town_flags[colour - 1] = 1;
    }
    UpdateWorldMagicUnlockProgress();
    RecountDeckCardTotals();
}

void SettleLoadedAdventure()
{
    g_load_pending = 0;
    // The click that chose the slot, and whatever the screens before were given, stay theirs.
    ClearInputAndWaitForMouseRelease();
    // The music of the place the game before stood at is not the loaded game's: it goes, and its track with it.
    StopWorldLocationMusic();
    if (g_world_location_music_track_id != -1) sound_unload(ADVENTURE_SOUND_MUSIC_SLOT);
    ResetAdventureStateForLoad();
    RebuildDeckEntriesByCardGroup();
    DeriveWorldFromGame();
    // Whole tiles of 32 units: position 100 gives tile 3.
    g_world_player_tile_x = g_world_player_x / 32;
    g_world_player_tile_y = g_world_player_y / 32;
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    // Matches the palette just applied, so EnsureAdvfac64Loaded(0) does not load it again.
    g_advfac64_load_state = 0;
    ShowAdventureInterfaceFrame();
    RefreshAdventureInterfaceLayout();
    ++g_loads_settled;
}
