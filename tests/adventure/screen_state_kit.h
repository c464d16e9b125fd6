// The state the tests of whole adventure screens start from: the location kit's generated world and texts, with the
// card database and card drawing loaded (the shop's and the rewards' cards), the player's portrait made as a new
// game makes it, the five amulet magics owned with one to five amulets, and no siege army.
#pragma once

#include "location_kit.h"

#include <cstring>

#include "adventure/portrait_sprites.h"
#include "adventure/valdrenne.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/opt57_valdrenne_core.h"
#include "data/card_db.h"
#include "data/rarity.h"
#include "data/valdrenne_global_strings.h"
#include "win32/text_record.h"

namespace loctest {

// The location kit's data with the card libraries' and the statistics window's.
inline constexpr char kScreenStateFamilies[] =
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds,"
    "dungeon_sprites,creature_pictures,creature_sprites,creature_decks,cards,card_palette,card_frames,card_overlays,"
    "duel_fonts,card_art,statwin_pictures";

class ScreenStateTest : public LocationTest {
protected:
    static void SetUpTestSuite()
    {
        LocationTest::SetUpTestSuite();
        // The cards the screens show are drawn from the card database as the program loads it.
        global_available_slots = read_db_guts("CARDS.DAT");
        ASSERT_GT(global_available_slots, 0);
        LoadRarityCsv("RARITY.CSV");
        CopyRawCardNamesAndRarities();
        InitCardArtGdiResources();
    }
    static void TearDownTestSuite()
    {
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
        ShutdownCardArtGdiResources();
    }
    void SetUp() override
    {
        LocationTest::SetUp();
        make_portrait();
        InitializeMainMenuAndWorldMagicChoiceControls();
        g_lair_or_monster_slots[7].creature_type = -1;  // no siege army: the quest panel shows only what a case sets
        g_world_magic_bitmap = 0x554;                      // the five amulet magics
        for (int c = 0; c < 5; ++c) g_amulet_inventory[c] = c + 1;
        RefreshAdventureInterfaceLayout();
    }
    void TearDown() override
    {
        g_world_magic_bitmap = 0;
        LocationTest::TearDown();
    }
    // The end of a game lets the shared start-up go (the card texts, the rarities, the card art's palette and
    // resources): a row that plays the game to its end starts them again as the suite did, for the rows after it.
    static void start_again_after_the_games_end()
    {
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
        ShutdownCardArtGdiResources();
        global_available_slots = read_db_guts("CARDS.DAT");
        ASSERT_GT(global_available_slots, 0);
        LoadRarityCsv("RARITY.CSV");
        CopyRawCardNamesAndRarities();
        InitCardArtGdiResources();
        start_card_drawing();
    }
    // The card drawing as the program starts it: the card libraries' fonts, frames and backgrounds, and the duel's
    // texts (the full card's artist line among them).
    static void start_card_drawing()
    {
        const std::string root = AdventureEnvironment::data_path();
        ASSERT_EQ(CardArtLib_InitializeFromRoot(root.c_str()), 1);
        ASSERT_EQ(DrawCardLib_InitializeFromRoot(root.c_str()), 1);
        load_global_ui_strings("UIStrings.txt");
        ASSERT_NE(g_ui_artist_line[0], '\0');
    }
    // The world screen a player leaves for the screen a row reaches, as the world's frame loop leaves it: the
    // frame, the view of the land round the player (its dissolve done), the status strip, the amulets and the
    // quest panel, drawn from the game's state.
    static void world_behind()
    {
        g_world_scene_reveal_effect_pending = 0;
        RefreshAdventureInterfaceLayout();
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    }
    // The player's portrait as the new game builds it from the editor's picture.
    static void make_portrait()
    {
        if (g_face_preview_sprite_group[0] != nullptr) return;
        GraphicsPage* previous = g_graphics_pages[4];
        g_graphics_pages[4] = nullptr;
        CreateGraphicsPage(4, 276, 170, 8);
        ClearGraphicsPageWithPaletteColor(4, 60);
        PageBounds b{4, 0, 0, 276, 170, 1, 15, 4, 0};
        FillGraphicsRect(&b, 30, 30, 80, 100, 120);
        FillGraphicsRect(&b, 50, 60, 40, 20, 200);
        BuildVisageriePortraitSprites(&b);
        FreeGraphicsPage(4);
        g_graphics_pages[4] = previous;
    }
};

// The same state with the record of drawn text kept while each test runs: the screens' texts are read from it.
class RecordedScreenTest : public ScreenStateTest {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        valdrenne_text_record_start();
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        ScreenStateTest::TearDown();
    }
};

// The row of the card table whose card starts a place's guardian in play, among the places of the generated world,
// whose name is the longest; -1 when no place has one.
inline int longest_opening_card()
{
    int card = -1;
    for (const CastleDungeonSlot& place : g_castle_dungeon_slots) {
        const int row = place.opening_card != -1 ? FindCardIndexByCsvid(place.opening_card) : -1;
        if (row >= 0 && (card < 0 || std::strlen(global_cards_data[row].short_name) > std::strlen(global_cards_data[card].short_name)))
            card = row;
    }
    return card;
}

}  // namespace loctest
