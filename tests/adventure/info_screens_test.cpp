// The information screens: the world map (its projection and labels, the three views, the debug move), the city
// information table (its list and scrolling), the statistics screen (its counters, record colours and tabs), the
// journal (its texts and steps) and the stats window's feed; each screen as a player sees it, by regions.
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventureStats.h"
#include "adventure/adventure_text_files.h"
#include "adventure/cityInfoScreen.h"
#include "adventure/mapScreen.h"
#include "adventure/new_game.h"
#include "adventure/screen_kit.h"
#include "adventure/world_generation.h"
#include "adventure/world_interface.h"
#include "adventure/world_page.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "adventure_fixture.h"
#include "support/level_scope.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "win32/rng.h"

// The statistics screen shows the creatures' pictures.
ADVENTURE_TEST_FILE(
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds,"
    "creature_pictures");

namespace {

using namespace advtest;


// Reads the map store into one flat list, row by row: 192 bytes for each of 128 rows, 24576 in
// all, with each value cut to a byte. The tests take one copy before a screen opens and one after
// it closes, and compare the two whole, so a single changed byte fails.
std::vector<uint8_t> map_store()
{
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x) bytes.push_back(static_cast<uint8_t>(WorldPageRead(x, y)));
    return bytes;
}

// Land is told from water by hue: green more than 10 above blue, or red more than 20 above blue
// with green over 60. A brown of 90,80,60 passes on its green; a blue of 40,60,120 fails both
// tests.
bool land_colour(Rgb c)
{
    return c.g > c.b + 10 || (c.r > c.b + 20 && c.g > 60);
}

// Text and sprites are loaded once for the suite, while the world is generated afresh before each
// test, so a test may move the player, clear tile flags or fill the journal without spoiling the
// next one.
class InfoScreens : public AdventureTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
        LoadOpeningMenuSpriteResources();
    }
    void SetUp() override
    {
        AdventureTest::SetUp();
        g_reveal_all_world_info = 0;
        g_defeated_wizards_bitmap = 0;
        g_valdrenne_difficulty = 1;
        for (LairMonsterSlot& m : g_lair_or_monster_slots) m.creature_type = -1;
        // The fixed seed makes the generated world repeatable, so town indices and the tiles found
        // by searching do not change from run to run. It has to be set before the map is
        // generated.
        valdrenne_srand(17);
        ASSERT_EQ(GenerateAdventureWorldMap(), 1);
        ASSERT_EQ(InitializeCastleDungeonSlots(), 1);
        // The count alone would hide old entries, but they would still lie in the array behind it;
        // the wipe clears those too.
        g_journal_entry_count = 0;
        std::memset(g_journal_entries, 0, sizeof g_journal_entries);
    }
    void TearDown() override
    {
        // The click test and the city list test turn the reveal flag on. It is put back here,
        // before the base class tears down, so it does not outlive the test.
        g_reveal_all_world_info = 0;
        AdventureTest::TearDown();
    }
};

// ---- the world map -------------------------------------------------------------------------------------------------

TEST_F(InfoScreens, TheMapProjectionAndItsInverse)
{
    // The numbers follow px = 6 * (x + y) - 64 and py = 6 * (y - x) + 200. Tile 10,20 gives 180 -
    // 64 = 116 and 60 + 200 = 260. The corner cases include points with negative coordinates,
    // which the inverse must also bring back to their tile.
    const struct {
        int x, y, px, py;
    } cases[] = {{0, 0, -64, 200}, {63, 0, 314, -178}, {0, 63, 314, 578}, {63, 63, 692, 200}, {10, 20, 116, 260}};
    for (const auto& c : cases) {
        // The tile starts at -1,-1, so an inverse that wrote nothing would fail even for tile 0,0.
        int px = 0, py = 0, x = -1, y = -1;
        ConvertWorldTileToMapScreenCoords(c.x, c.y, &px, &py);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
        ConvertMapScreenToWorldTileCoords(px, py, &x, &y);
        EXPECT_EQ(x, c.x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.y) << c.x << "," << c.y;
    }
}

TEST_F(InfoScreens, NamesSplitAtTheNearerBlankAndWantedCardsReadAsTheirClass)
{
    // The middle is half the length, rounded down: "ab cd efg" has 9 characters, so 4. The blank
    // chosen for the split belongs to neither line, and with no blank the second line must come
    // back empty, not left unwritten.
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } cases[] = {
        {"ab cd efg", "ab cd", "efg"},   // middle 4: the blank after (5) is nearer than the one before (2)
        {"abc defgh", "abc", "defgh"},   // middle 4: only a blank before
        {"abcdefgh", "abcdefgh", ""},    // no blank: one line
        {"ab cdef gh", "ab cdef", "gh"}, // middle 5: after at 7 (2), before at 2 (3)
        {"abcd efghij kl", "abcd", "efghij kl"},  // middle 7: before at 4 (3) is strictly nearer than after at 11 (4)
    };
    for (const auto& c : cases) {
        char first[64], second[64];
        // One size is passed for two outputs, so both buffers must be at least that large; they
        // are declared alike for that reason.
        SplitMapTooltipTextIntoTwoLines(c.name, first, second, sizeof first);
        EXPECT_STREQ(first, c.first) << c.name;
        EXPECT_STREQ(second, c.second) << c.name;
    }
    // A number above the low byte asks for a card class instead of a colour. The number is not
    // simply the index into the names: 3 reads entry 2 while 8 reads entry 8, and 9 is past the
    // known classes and gives an empty text.
    EXPECT_STREQ(GetPluralCardClassNameFromColorMask(3 << 8), g_adv_cardclassnames_plural[2]);
    EXPECT_STREQ(GetPluralCardClassNameFromColorMask(8 << 8), g_adv_cardclassnames_plural[8]);
    EXPECT_STREQ(GetPluralCardClassNameFromColorMask(9 << 8), "");
    // With nothing above the low byte the value is a colour mask, and the bit's position picks the
    // name: 8 is bit 3, so entry 3, and 1 is bit 0, so entry 0.
    EXPECT_STREQ(GetPluralCardClassNameFromColorMask(8), g_adv_colorcards[3]) << "green";
    EXPECT_STREQ(GetPluralCardClassNameFromColorMask(1), g_adv_colorcards[0]) << "colourless";
}

TEST_F(InfoScreens, TheMapShowsTheKnownWorldItsNamesAndTradeAndLeavesTheMapStoreAlone)
{
    const std::vector<int> towns = visit_cities(128);
    ASSERT_FALSE(towns.empty());
    // The copy is taken after the cities are visited, so that only what the map screen itself
    // writes can make the two copies differ.
    const std::vector<uint8_t> store = map_store();
    int tx = 0, ty = 0;
    MapTileScreenPoint(g_town_slots[towns[0]].tile_x, g_town_slots[towns[0]].tile_y, &tx, &ty);
    int names_ink = 0, trade_ink = 0;
    // The steps are queued first and run while ShowWorldMapScreen holds control further down. The
    // lambdas may capture locals by reference because that call returns before the locals go out
    // of scope.
    script().wait(2);
    script().call([&] {
        save_screen("map_names.png");
        EXPECT_GT(count_pixels(200, 150, 824, 600, land_colour), 40000) << "the land of the known world";
        names_ink = count_pixels(0, 0, 1024, 768, light_ink);
        EXPECT_GT(count_pixels(ScaleUiCoordinate(398), ScaleUiCoordinate(5), ScaleUiCoordinate(593), ScaleUiCoordinate(33), light_ink), 60)
            << "the captions of the city and done buttons";
    });
    script().key('i');
    script().wait(2);
    script().call([&] {
        save_screen("map_trade.png");
        trade_ink = count_pixels(0, 0, 1024, 768, light_ink);
    });
    script().key('p');
    script().wait(2);
    script().call([&] {
        save_screen("map_plain.png");
        // The limit is relative to the ink counted in the names view by an earlier step, so the
        // order of the steps matters: counted first, names_ink would still be 0 and the check
        // could not pass.
        EXPECT_LT(count_pixels(ScaleUiCoordinate(200), ScaleUiCoordinate(100), ScaleUiCoordinate(600), ScaleUiCoordinate(470),
                               light_ink),
                  names_ink / 2)
            << "the plain view has no labels";
    });
    // The last key closes the screen. Steps that look at the screen must be queued before it.
    script().key('d');
    ShowWorldMapScreen(MAP_VIEW_NAMES);
    // Both counts start at 0 and are set inside the script, so these checks also fail if the steps
    // did not run.
    EXPECT_GT(names_ink, 2000) << "the towns' names";
    EXPECT_GT(trade_ink, 2000) << "the towns' trade";
    EXPECT_EQ(map_store(), store);
}

// A new game's start, for seeds and colours whose worlds put land of the colour at every edge of the map: the world
// view's first frame makes the tiles around the figure known, and the map screen shows every one of them. A known
// tile is seen when its picture changes the map where it stands, against the map drawn with nothing known: a tile
// culled, off the screen or under a panel changes nothing.
TEST_F(InfoScreens, TheMapShowsTheWholeAreaKnownAtANewGamesStart)
{
    // Packs each pixel into one number, red in the high bits, row by row, so that pixel x,y is
    // found at y * 1024 + x. The comparison of the two maps relies on this layout.
    const auto screen = [] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                const Rgb c = screen_pixel(x, y);
                pixels.push_back(static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b));
            }
        return pixels;
    };
    // Opens the plain view once and copies its picture. The script is reset first because this
    // runs twice for each world, and steps left from one run must not feed the next.
    const auto plain_map = [&](std::vector<uint32_t>* pixels) {
        script().reset();
        script().wait(2);
        script().call([&] { *pixels = screen(); });
        script().key('d');
        ShowWorldMapScreen(MAP_VIEW_PLAIN);
    };
    // Six seeds with five colours make 30 worlds, and each is drawn twice. Names and trade labels
    // would cover tiles, which is why the plain view is used.
    for (uint32_t seed : {7u, 1u, 2u, 5u, 8u, 12u}) {
        for (int colour = 1; colour <= 5; ++colour) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", colour " + std::to_string(colour));
            // Seeding again for each colour keeps a case independent of how many random numbers
            // the cases before it drew.
            valdrenne_srand(seed);
            ASSERT_EQ(GenerateAdventureWorldMap(), 1);
            ASSERT_EQ(InitializeCastleDungeonSlots(), 1);
            // Colour n is bit n, so the masks run from 2 for colour 1 to 32 for colour 5. The mask
            // is set before the player is placed, since the start tile is expected to match it.
            g_deck_color_bitmap = 1 << colour;
            PlaceNewGamePlayerOnStartTile();
            const int tx = g_world_player_x / 32, ty = g_world_player_y / 32;
            EXPECT_NE(GetWorldTileMagicMask(GetWorldTileType(tx, ty)) & g_deck_color_bitmap, 0) << "land of the colour";
            EXPECT_EQ(GetWorldMapPixelFlags(tx, ty) & 0x10, 0) << "no town on the start";
            // Both marks are cleared so that the render below starts as a first frame, without the
            // scroll cache or camera left by the world drawn before.
            g_world_scroll_cache_ready = 0;
            g_world_camera_initialized = 0;
            RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
            std::vector<std::pair<int, int>> known;
            // Bit 0x80 marks a known tile. The coordinates are kept in a list because the flags
            // themselves are cleared before the second drawing.
            for (int y = 0; y < WORLD_TILES; ++y)
                for (int x = 0; x < WORLD_TILES; ++x)
                    if ((GetWorldMapPixelFlags(x, y) & 0x80) != 0) known.emplace_back(x, y);
            // Without a lower bound, a first frame that made nothing known would leave the loop
            // below empty and the test would pass without checking a tile.
            ASSERT_GT(known.size(), 80u) << "the first frame makes the area around the figure known";
            std::vector<uint32_t> shown, unknown;
            plain_map(&shown);
            // The flags may only be cleared after the first picture is taken. The second picture
            // then shows the same world with these tiles unknown, and any tile that was really
            // drawn must differ between the two.
            for (const auto& k : known) ClearWorldMapPixelFlags(0x80, k.first, k.second);
            plain_map(&unknown);
            ASSERT_EQ(shown.size(), unknown.size());
            int hidden = 0;
            std::string first_hidden;
            for (const auto& k : known) {
                // The player's own tile lies under the player's mark, which says where the player stands on both
                // maps alike.
                if (k.first == tx && k.second == ty) continue;
                // The middle of the tile's diamond: no other tile's picture reaches it, nor the player's mark.
                const int cx = ScaleUiCoordinate(6 * (k.first + k.second) - 63);
                // For tile 10,20 the point before scaling is 6 * 30 - 63 = 117 across and 6 * 10 +
                // 265 = 325 down, which is 1 right of and 65 below what the projection gives for
                // that tile.
                const int cy = ScaleUiCoordinate(6 * (k.second - k.first) + 265);
                // One differing pixel in the 9 by 9 square is enough. The bounds keep a square
                // near the edge from reading outside the picture or wrapping into the next row; a
                // square wholly off the screen counts 0 changes and so is reported as hidden.
                int changed = 0;
                for (int y = cy - 4; y <= cy + 4; ++y)
                    for (int x = cx - 4; x <= cx + 4; ++x)
                        if (x >= 0 && x < 1024 && y >= 0 && y < 768)
                            changed += shown[static_cast<size_t>(y) * 1024 + x] != unknown[static_cast<size_t>(y) * 1024 + x];
                // The count goes up only when nothing changed, because the second half is not
                // evaluated otherwise. Its old value is 0 just once, so the message names the
                // first hidden tile and the total.
                if (changed == 0 && hidden++ == 0)
                    first_hidden = std::to_string(k.first) + "," + std::to_string(k.second);
            }
            EXPECT_EQ(hidden, 0) << "known tiles not seen on the map, the first at " << first_hidden << " (start " << tx
                                 << "," << ty << ")";
        }
    }
}

TEST_F(InfoScreens, WithEverythingRevealedAClickOnLandMovesThePlayerAndOneOnWaterDoesNot)
{
    g_reveal_all_world_info = 1;
    int land_x = -1, land_y = -1, water_x = -1, water_y = -1;
    // Both loops also test land_x, so the search ends at the first land tile. It stays within
    // tiles 20 to 43, the middle of the world, so the click falls well inside the map.
    for (int y = 20; y < 44 && land_x < 0; ++y)
        for (int x = 20; x < 44 && land_x < 0; ++x)
            if (GetWorldTileType(x, y) != 0) land_x = x, land_y = y;
    for (int y = 0; y < 64 && water_x < 0; ++y)
        for (int x = 0; x < 64 && water_x < 0; ++x) {
            int sx = 0, sy = 0;
            MapTileScreenPoint(x, y, &sx, &sy);
            // Type 0 is water. The whole world is searched here, so the screen limits are needed
            // to choose a tile whose point lies well away from the screen's edges.
            if (GetWorldTileType(x, y) == 0 && sx > 100 && sx < 900 && sy > 200 && sy < 700) water_x = x, water_y = y;
        }
    ASSERT_GE(land_x, 0);
    ASSERT_GE(water_x, 0);
    // Tile 5,5 at its middle: 5 * 32 + 16 = 176. The water check compares this exact number, so
    // even a move within the same tile would show.
    g_world_player_x = 5 * 32 + 16;
    g_world_player_y = 5 * 32 + 16;
    int sx = 0, sy = 0;
    MapTileScreenPoint(water_x, water_y, &sx, &sy);
    script().wait(2);
    script().down(sx + 6, sy);
    script().up(sx + 6, sy);
    // This check has to run between the two clicks. After the land click the position would have
    // changed in any case.
    script().call([] { EXPECT_EQ(g_world_player_x, 5 * 32 + 16) << "water"; });
    MapTileScreenPoint(land_x, land_y, &sx, &sy);
    script().down(sx + 6, sy);
    script().up(sx + 6, sy);
    script().key('d');
    ShowWorldMapScreen(MAP_VIEW_PLAIN);
    // Only the tile is compared, by dividing by 32; the test does not fix where within the tile
    // the player is put.
    EXPECT_EQ(g_world_player_x / 32, land_x);
    EXPECT_EQ(g_world_player_y / 32, land_y);
}

// ---- city information ----------------------------------------------------------------------------------------------

TEST_F(InfoScreens, TheCityTableListsVisitedCitiesAndScrollsWithinIt)
{
    // A value of 1 is a line, 2 a page of 8 lines, and the sign is the direction. The top stays
    // between 0 and the number of cities less 9: with 20 cities, a page down from 8 would reach 16
    // and stops at 11. With 9 cities or fewer it remains 0.
    const struct {
        int top, n, value, expected;
    } moves[] = {{0, 9, 1, 0},  {0, 10, 1, 1}, {1, 10, 1, 1},  {0, 20, 2, 8}, {8, 20, 2, 11},
                 {5, 20, -2, 0}, {11, 20, -1, 10}, {0, 20, -1, 0}, {0, 0, 2, 0}};
    for (const auto& m : moves) EXPECT_EQ(CityInfoTopAfterMove(m.top, m.n, m.value), m.expected) << m.top << " " << m.n << " " << m.value;

    // Bit 0x02 marks a visited town. Clearing it everywhere shows that the list is empty before
    // any visit, and that the list checked next comes from the cities visited here alone.
    for (TownSlot& t : g_town_slots) t.flags &= ~0x02;
    EXPECT_TRUE(BuildCityInfoTownList().empty());
    const std::vector<int> towns = visit_cities(12);
    EXPECT_EQ(BuildCityInfoTownList(), std::vector<int32_t>(towns.begin(), towns.end()));
    g_reveal_all_world_info = 1;
    for (int i : BuildCityInfoTownList()) EXPECT_NE(g_town_slots[i].kind, 1) << "villages are never listed";
}

TEST_F(InfoScreens, TheCityScreenShowsItsRowsAndItsDownButtonsStopAtTheEnd)
{
    // Ten cities are one more than the table shows, so the list has just two positions, top 0 and
    // top 1, and one line down goes from its start straight to its end.
    visit_cities(10);
    const std::vector<uint8_t> store = map_store();
    script().wait(2);
    script().call([] {
        save_screen("city_info.png");
        // The column's left edge is 48 on a 640 wide layout: 48 * 1024 + 512 is 49664, and divided
        // by 640 that gives 77 in whole pixels.
        const int rows_left = (48 * 1024 + 512) / 640;
        for (int k = 0; k < CITY_INFO_ROWS; ++k) {
            // The row height is scaled once and then multiplied, so the rows lie at equal
            // whole-pixel steps. The row is searched 20 pixels above and below this line.
            const int y = ScaleUiCoordinate(104) + k * ScaleUiCoordinate(42);
            EXPECT_GT(count_pixels(rows_left, y - 20, rows_left + ScaleUiCoordinate(140), y + 20,
                                   [](Rgb c) { return c.r > 180 && c.g > 150; }),
                      30)
                << "the name in row " << k;
        }
        EXPECT_EQ(g_city_info_controls[0].state, MENU_CONTROL_DISABLED) << "page up at the top";
        EXPECT_NE(g_city_info_controls[2].state, MENU_CONTROL_DISABLED) << "line down with a tenth town";
    });
    // The list's pixel rows, to see the line move slide the list up rather than jump.
    const int band_top = ScaleUiCoordinate(82) + ScaleUiCoordinate(3), band_rows = 8 * ScaleUiCoordinate(42);
    const int band_left = (48 * 1024 + 512) / 640;
    // Takes every second pixel of each row in a band eight table rows high. Each pixel row yields
    // the same number of samples, which lets the comparison below drop whole pixel rows by
    // dropping samples.
    const auto band = [&](int from) {
        std::vector<int> rows;
        for (int y = from; y < from + band_rows; ++y)
            for (int x = band_left; x < band_left + ScaleUiCoordinate(400); x += 2) {
                const Rgb c = screen_pixel(x, y);
                rows.push_back(c.r << 16 | c.g << 8 | c.b);
            }
        return rows;
    };
    std::vector<int> before_slide;
    int mid_slide_shift = -1;
    script().call([&] { before_slide = band(band_top); });
    script().key(0x5000);  // Down
    script().wait(10);
    script().call([&] {
        // The top index changes only when the slide has ended, so ten steps after the key it must
        // still be 0 although the picture has already moved.
        EXPECT_EQ(g_city_info_top, 0) << "still sliding";
        // Tries each shift from 1 pixel up to just under a full row. Shift 0 is left out on
        // purpose, so a list that has not moved yet, like one that jumped a whole row, leaves the
        // result at -1.
        for (int d = 1; d < ScaleUiCoordinate(42) && mid_slide_shift < 0; ++d) {
            // The screen's row y shows what row y + d showed before the move.
            std::vector<int> shifted = band(band_top);
            std::vector<int> expected = before_slide;
            const size_t row = shifted.size() / static_cast<size_t>(band_rows);
            // For shift d the last d pixel rows are dropped from the present picture and the first
            // d from the earlier one, leaving the parts both show. With d = 5, row 0 now is
            // compared with row 5 before.
            shifted.resize(shifted.size() - row * static_cast<size_t>(d));
            expected.erase(expected.begin(), expected.begin() + static_cast<long>(row * static_cast<size_t>(d)));
            if (shifted == expected) mid_slide_shift = d;
        }
    });
    // Long enough for the slide to finish. Ten cities less nine shown is 1, so the list is then at
    // its end and both down buttons must be off.
    script().wait(30);
    script().call([&] {
        EXPECT_GT(mid_slide_shift, 0) << "mid-move the list shows its rows moved up part of a row";
        EXPECT_EQ(g_city_info_top, 1);
        EXPECT_EQ(g_city_info_controls[2].state, MENU_CONTROL_DISABLED) << "line down at the end";
        EXPECT_EQ(g_city_info_controls[3].state, MENU_CONTROL_DISABLED) << "page down at the end";
    });
    script().key('d');
    ShowCityInfoScreen();
    EXPECT_EQ(map_store(), store) << "the table draws below the world map in page 2";
}

// The scroll column's four buttons, from the top page up, line up, line down and page down, each point the way it
// scrolls: up or down (the arrow's narrow end), one arrow for a line and two for a page.
TEST_F(InfoScreens, TheCityScreensScrollButtonsPointTheWayTheyScroll)
{
    // With 20 cities the top can go from 0 to 11. One page down puts it at 8, with room both ways,
    // so all four buttons are active.
    visit_cities(20);
    struct Arrow {
        bool up;
        int arrows;
    };
    std::vector<Arrow> seen;
    script().wait(2);
    script().key(0x5100);  // page down: from the list's middle every button scrolls, none is greyed
    script().wait(10);
    script().call([&seen] {
        save_screen("city_info_scroll_buttons.png");
        for (int k = 0; k < 4; ++k) {
            const MenuControl& c = g_city_info_controls[k];
            EXPECT_NE(c.state, MENU_CONTROL_DISABLED) << "button " << k;
            // The arrows' rows: the light ink's width in each row of the button, and the runs of rows holding it.
            std::vector<int> widths;
            // Each test for light ink adds 0 or 1, so the sum is the number of light pixels in
            // that row of the button.
            for (int y = c.y; y < c.y + c.height; ++y) {
                int w = 0;
                for (int x = c.x; x < c.x + c.width; ++x) w += light_ink(screen_pixel(x, y));
                widths.push_back(w);
            }
            // A new arrow begins at a row with ink whose neighbour above has none. Ink in rows 3,
            // 4, 5, 9 and 10 gives first 3, last 10 and two arrows. Of a pair, the first row
            // belongs to the upper arrow and the last to the lower; as both point the same way,
            // comparing those two widths still tells the direction.
            int first = -1, last = -1, arrows = 0;
            for (size_t y = 0; y < widths.size(); ++y) {
                if (widths[y] == 0) continue;
                if (first < 0) first = static_cast<int>(y);
                if (last < 0 || static_cast<int>(y) > last + 1) ++arrows;
                last = static_cast<int>(y);
            }
            ASSERT_GE(first, 0) << "button " << k << " shows no arrow";
            // An arrow that points up is narrow at its top and wide at its foot.
            seen.push_back({widths[static_cast<size_t>(first)] < widths[static_cast<size_t>(last)], arrows});
        }
    });
    script().key('d');
    ShowCityInfoScreen();
    // An assertion inside the script's lambda leaves only that lambda, so this size check is what
    // stops the loop below from reading arrows that were not recorded.
    ASSERT_EQ(seen.size(), 4u);
    const Arrow meant[4] = {{true, 2}, {true, 1}, {false, 1}, {false, 2}};
    const char* const names[4] = {"page up", "line up", "line down", "page down"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(seen[static_cast<size_t>(k)].up, meant[k].up) << names[k] << " points the other way";
        EXPECT_EQ(seen[static_cast<size_t>(k)].arrows, meant[k].arrows) << names[k] << "'s arrows";
    }
}

// ---- statistics, journal, stats window ------------------------------------------------------------------------------

TEST_F(InfoScreens, RecordColoursFollowTheWinsAndLosses)
{
    // The pairs sit on either side of the limits: 4/0 is still even, 5/0 a win and 6/0 a strong
    // win. The two sides are not mirror images, since a lead of 4 is even while 1/4, only 3
    // behind, is already a loss.
    const struct {
        int w, l, colour;
    } cases[] = {{5, 0, STATS_RECORD_WIN},  {6, 0, STATS_RECORD_STRONG_WIN},  {4, 0, STATS_RECORD_EVEN},
                 {0, 6, STATS_RECORD_STRONG_LOSS}, {1, 4, STATS_RECORD_LOSS}, {0, 0, STATS_RECORD_EVEN},
                 {3, 3, STATS_RECORD_EVEN}, {1, 2, STATS_RECORD_EVEN}};
    for (const auto& c : cases) EXPECT_EQ(StatsRecordColour(c.w, c.l), c.colour) << c.w << "/" << c.l;
}

TEST_F(InfoScreens, TheJournalCountsItsEntriesAndNamesEachKind)
{
    const int city = visit_cities(1)[0];
    // A creature as a sentence names it: its article and a blank, or its name alone (a wizard has no article).
    const auto named = [](int type) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        return (d.article[0] != '\0' ? std::string(d.article) + " " : std::string()) + d.name;
    };
    // In kinds 1 and 2 bit 0x80 of the data is the good outcome, helped or defeated, and the bits
    // below it are the town or creature. So 0x80 | 5 is a win over creature 5 and a plain 7 a
    // defeat by creature 7.
    const struct {
        int kind, data;
        std::string expected;
    } entries[] = {
        {1, 0x80 | city, "You helped the people of " + std::string(BuildTownDisplayName(city)) + "."},
        {1, city, "You visited " + std::string(BuildTownDisplayName(city)) + "."},
        {2, 0x80 | 5, "You defeated " + named(5) + "."},
        {2, 7, "You were beaten by " + named(7) + "."},
        {5, 3, ""},  // lair events 0-4 have no line
        {7, city, std::string(BuildTownDisplayName(city)) + " was set free."},
        {16, 1, ""},
        {17, 1, ""},
        {18, 3, "You rested and ate."},
        {19, 100, ""},
        {13, 2, "An army was seen near " + std::string(BuildTownDisplayName(FindNearestTownIndex(3, 4))) + "."},
    };
    // The player stands on tile 3,4 for each entry. The army line names the town nearest to where
    // it was written, which is why the table looks up the nearest town for the same tile.
    for (const auto& e : entries) {
        g_world_player_x = 3 * 32 + 16;
        g_world_player_y = 4 * 32 + 16;
        AddJournalEntry(e.kind, e.data);
    }
    // Kinds without a sentence give an empty text but keep their place, so entry i of the journal
    // still matches row i of the table.
    for (int i = 0; i < static_cast<int>(std::size(entries)); ++i) EXPECT_EQ(BuildJournalEntryText(i), entries[i].expected) << i;
    RebuildStatsJournalCounts();
    const StatsJournalCounts& c = g_stats_journal_counts;
    EXPECT_EQ(c.wins[5], 1);
    EXPECT_EQ(c.losses[7], 1);
    EXPECT_EQ(c.total_wins, 1);
    EXPECT_EQ(c.total_losses, 1);
    EXPECT_EQ(c.towns_freed, 1);
    EXPECT_EQ(c.quests_completed, 1);
    EXPECT_EQ(c.quests_failed, 1);
    EXPECT_EQ(c.treasures_found, 1);
    EXPECT_EQ(c.armies_beaten, 1);
    // A stale entry past the count written is not a line.
    g_journal_entries[static_cast<int>(std::size(entries))] = JournalEntry{2, 0x80 | 9, 0, 0};
    // All 11 entries count as lines, including the four without text; skipping those is left to
    // the stepping in the journal.
    EXPECT_EQ(StatsJournalLineCount(), static_cast<int>(std::size(entries)));
}

TEST_F(InfoScreens, ARareCardGivenOutsideTheActiveDeckHasItsJournalLine)
{
    ASSERT_GT(LoadCardRaritiesAndCsvOffsets(), 600);
    std::vector<int> rare;  // one rare row of each journal kind the table reaches
    // Rows come in rising order, so comparing with the last one kept is enough to take the first
    // rare row of each block of 256. Rare rows 40, 90 and 300 would leave 40 and 300.
    for (int row = 0; row < g_card_count && row < CARD_TABLE_ROWS; ++row)
        if (GetCardRarity(row) == 3 && (rare.empty() || rare.back() / 256 != row / 256)) rare.push_back(row);
    ASSERT_GE(rare.size(), 2u) << "rare cards above row 255 are named by a journal kind past the first";
    for (int32_t& e : deck) e = -1;
    // Bit 0x4000 puts the card outside the active deck. A result below 0 would mean the card was
    // not added, and then no journal line could be expected.
    for (int row : rare) ASSERT_GE(AddCardToDeckSorted(row | 0x4000), 0);
    // The journal was emptied in SetUp, so the count shows that each card added wrote exactly one
    // entry, in the same order as the list of rows.
    ASSERT_EQ(g_journal_entry_count, static_cast<int>(rare.size()));
    for (size_t i = 0; i < rare.size(); ++i) {
        const std::string name = global_cards_data[rare[i]].short_name;
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(BuildJournalEntryText(static_cast<int>(i)), "You took the card " + name + ".") << "row " << rare[i];
    }
    for (int32_t& e : deck) e = -1;
}

TEST_F(InfoScreens, TheJournalStepsThroughItsLinesSkippingThoseWithoutText)
{
    const int city = visit_cities(1)[0];
    // The entries are written where the player stands: at the city.
    g_world_player_x = g_town_slots[city].tile_x * 32 + 16;
    g_world_player_y = g_town_slots[city].tile_y * 32 + 16;
    AddJournalEntry(1, city);
    AddJournalEntry(16, 1);  // no text
    AddJournalEntry(7, city);
    std::vector<int> shown;
    script().wait(3);
    script().call([&] {
        shown.push_back(g_stats_journal_line);
        save_screen("journal.png");
        // The line's light text on the plate above the map.
        int plate[4];
        // The rectangle comes back as left, top, width and height, so the far edges are sums.
        GetMapJournalPlateRect(plate);
        EXPECT_GT(count_pixels(plate[0], plate[1], plate[0] + plate[2], plate[1] + plate[3],
                               [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; }),
                  20)
            << "the first line on its plate";
    });
    script().key(0x5000);
    script().wait(1);
    script().call([&] { shown.push_back(g_stats_journal_line); });
    script().key(0x5000);
    script().wait(1);
    script().call([&] { shown.push_back(g_stats_journal_line); });
    script().key('d');
    RunStatsWorldMapJournalMenu();
    EXPECT_EQ(shown, (std::vector<int>{0, 2, 2})) << "line 1 has no text; past the last line the last stays";
}

// The journal opened from the statistics screen with J is left with one of its keys, wherever the mouse rests:
// the key that opened it leaves the pointer where it was, and the journal's track never takes the leaving keys.
TEST_F(InfoScreens, OneKeyLeavesTheJournalOpenedWithJ)
{
    const std::vector<int> cities = visit_cities(5);
    for (int i = 0; i < 9; ++i) {
        const TownSlot& t = g_town_slots[cities[static_cast<size_t>(i % 5)]];
        g_world_player_x = t.tile_x * 32 + 16;
        g_world_player_y = t.tile_y * 32 + 16;
        AddJournalEntry(1, cities[static_cast<size_t>(i % 5)]);
    }
    // The journal is recognised by the active menu: it has exactly three controls and the first is
    // the journal's own, compared by address. Both must hold.
    const auto journal_on_top = [] {
        return g_menu_control_count_by_context[g_menu_context_index] == 3 &&
               g_menu_controls_by_context[g_menu_context_index][0] == &g_journal_menu_controls[0];
    };
    const struct {
        const char* name;
        int x, y;  // where the mouse rests (the statistics screen's journal tab lies under the journal's Done)
        int32_t key;
    } cases[] = {
        {"the pointer away from the controls, Enter", 600, 700, kEnter},
        {"the pointer away from the controls, Space", 600, 700, ' '},
        {"the pointer on the journal tab and then on Done, Enter", 850, 30, kEnter},
        {"the pointer on the journal tab and then on Done, d", 850, 30, 'd'},
        {"the pointer on the journal's track, D", 15, 400, 'D'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_adventure_state();
        // The starting values are the failing ones: not opened, still open, line -1. If the
        // script's steps did not run, the checks after the menu would fail.
        bool opened = false, still_open = true;
        int line = -1;
        script().move(c.x, c.y);
        script().wait(2);
        script().key('j');
        script().wait(3);
        script().call([&] { opened = journal_on_top(); });
        script().key(c.key);
        script().wait(2);
        script().call([&] {
            still_open = journal_on_top();
            line = g_stats_journal_line;
        });
        // This key is for the statistics screen, which is on top again once the journal has
        // closed. The state of the journal is therefore read before it is sent.
        script().key('d');
        EXPECT_EQ(RunAdventureStatsMenu(), 0);
        EXPECT_TRUE(opened) << "J opens the journal";
        EXPECT_FALSE(still_open) << "the first key leaves the journal";
        EXPECT_EQ(line, 0) << "the journal still showed its first line";
        EXPECT_EQ(g_mouse_x, c.x) << "the pointer stays where the player left it";
        EXPECT_EQ(g_mouse_y, c.y);
    }
}

TEST_F(InfoScreens, TheStatisticsScreenShowsTheLedgerAndItsTabsLeadOnOrOut)
{
    g_journal_entry_count = 0;
    // Two wins over creature 3 and one loss to creature 4, so the ledger has both kinds of result
    // to show and wins[3] must come to 2.
    AddJournalEntry(2, 0x80 | 3);
    AddJournalEntry(2, 0x80 | 3);
    AddJournalEntry(2, 4);
    Gold = 345;
    g_defeated_wizards_bitmap = 1 << 2;
    // The counter keeps running from earlier use, so the test compares with its value at the start
    // and not with a fixed number.
    const int shows_before = statwin_show_count();
    script().wait(3);
    script().call([] {
        save_screen("statistics.png");
        EXPECT_GT(count_pixels(ScaleUiCoordinate(403), ScaleUiCoordinate(7), ScaleUiCoordinate(621), ScaleUiCoordinate(30),
                               [](Rgb c) { return c.r > 200 && c.g > 180; }),
                  60)
            << "the tabs' captions";
        EXPECT_GT(count_pixels(ScaleUiCoordinate(246), ScaleUiCoordinate(67), ScaleUiCoordinate(617), ScaleUiCoordinate(193),
                               [](Rgb c) { return c.r > 100 || c.g > 100 || c.b > 100; }),
                  2000)
            << "the creature grid shows the creatures fought";
        EXPECT_GT(count_pixels(ScaleUiCoordinate(20), ScaleUiCoordinate(380), ScaleUiCoordinate(200), ScaleUiCoordinate(450),
                               [](Rgb c) { return c.r > 180 && c.g > 150; }),
                  100)
            << "the counters";
        EXPECT_EQ(g_stats_journal_counts.wins[3], 2);
    });
    script().key('w');  // the standings
    script().wait(2);
    script().key('d');
    EXPECT_EQ(RunAdventureStatsMenu(), 0);
    EXPECT_EQ(statwin_show_count(), shows_before + 1);
    EXPECT_EQ(statwin_last_show_type(), 0);
}

TEST_F(InfoScreens, TheStatsWindowFeedWeighsEachWizardAndRecordsItsEvents)
{
    // Generated towns may already have holders, which would lower a wizard's strength. They are
    // cleared so that only the four given to red below count.
    for (TownSlot& t : g_town_slots) t.holder_colour = 0;
    std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
    // Each byte of the log holds the wizard's colour in its high half and 1 for a win in its low
    // half: white's entries are 0x51 and red's 0x41. Slots 0 to 30 are white's 31 wins and 31 to
    // 55 red's 25.
    for (int i = 0; i < 31; ++i) g_duel_victory_log[i] = static_cast<uint8_t>(5 << 4 | 1);  // white: 31 wins
    for (int i = 31; i < 56; ++i) g_duel_victory_log[i] = static_cast<uint8_t>(4 << 4 | 1);  // red: 25 wins
    int held = 0;
    for (TownSlot& t : g_town_slots)
        if (t.kind >= 1 && held < 4) {
            t.holder_colour = 4;
            ++held;
        }
    g_defeated_wizards_bitmap = 1 << 1;  // black
    // A wizard's strength is 30 less the player's wins over it, or 20 less its towns times the level when that is
    // more: red's four towns count nothing at Apprentice and 12 at Archmage.
    const int red[] = {20, 16, 12, 8};
    // White has 30 - 31 = -1 against 20 with no towns, so 20. Red has 30 - 25 = 5 against 20 less
    // 4 times the level, and the second is larger at all four levels, so the expected 20, 16, 12
    // and 8 come from the towns.
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        ShowStatsWindow(0, -1);
        const StatwinData& d = g_statwin_data;
        EXPECT_EQ(d.strength[0], 20) << "white: 31 wins, no town";
        EXPECT_EQ(d.strength[1], red[level]) << "red: max(5, 20 - 4 x the level) with 25 wins";
        EXPECT_EQ(d.towns[1], 4);
        EXPECT_EQ(d.strength[4], 0) << "a defeated wizard";
        EXPECT_EQ(statwin_last_show_type(), 0);
    }

    const int shows = statwin_show_count();
    // The value packs two numbers: the creature, 9, in the low 16 bits and the wizard's colour, 5
    // for white, above them. The colour is stored as a display index, which for white is 0.
    ShowStatsWindow(2, 9 | 5 << 16);
    EXPECT_EQ(statwin_show_count(), shows) << "a creature duel is recorded, not shown";
    EXPECT_EQ(g_statwin_data.event_creature, 9);
    EXPECT_EQ(g_statwin_data.event_colour, 0) << "white's display index";
    ShowStatsWindow(3, 0x120 | 7);
    EXPECT_EQ(statwin_last_show_type(), 3);
    // The value sent was 0x127; only its low byte, 0x27, is kept as the event's value.
    EXPECT_EQ(g_statwin_data.event_value, 0x27);
    ShowStatsWindow(1, 3);
    EXPECT_EQ(statwin_last_show_type(), 1);
    EXPECT_EQ(g_statwin_data.event_colour, 3) << "green's display index";
    // Event 1 does more than show the window: it also sets the wizard's bit in the defeated
    // wizards, so calling it changes the game's state.
    EXPECT_NE(g_defeated_wizards_bitmap & (1 << 3), 0);
}

// The window writes the game's words: each wizard's name over its own place, the labels of its figures and the
// legend from the button file, and the line every screen that waits gives.
TEST_F(InfoScreens, TheStatsWindowIsHandedTheGamesWords)
{
    // The words are blanked first, so what is checked below must have been handed over by this
    // call and not by an earlier one.
    statwin_set_words(StatwinWords{});
    ShowStatsWindow(0, -1);
    const StatwinWords& w = statwin_words();
    // Names are stored by display index, not by colour number, so each is looked up through the
    // mapping. White, colour 5, stands first.
    for (int colour = 1; colour <= 5; ++colour) {
        ASSERT_NE(g_adv_wizardnames[colour][0], '\0');
        EXPECT_EQ(w.names[MapWizardColorToDisplayIndex(colour)], g_adv_wizardnames[colour]) << "colour " << colour;
    }
    // The order here is the order of the entries in the button file: strength, wins, towns, then
    // the two legend lines, as entries 0 to 4.
    const std::string labels[5] = {w.strength, w.wins, w.towns, w.legend[0], w.legend[1]};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(labels[k].empty()) << "entry " << k << " of the standings' words";
        EXPECT_EQ(labels[k], ScreenKitButtonText("wizardPower", k));
    }
    EXPECT_NE(w.legend[0].find("30"), std::string::npos) << "the legend says where the bar is full";
    EXPECT_EQ(w.go_on, AdvLine(g_adv_encounter_postduel, 33));
}

TEST_F(InfoScreens, TheDeckAnalysisWeighsCreaturesEnchantmentsAndArtifacts)
{
    // Finds the first card row of exactly this type; -1 switches off the size or the colour
    // condition. The types are compared whole, so asking for 0x02, a creature, does not find 0x42,
    // an artifact creature.
    auto row_of = [](uint8_t type, int min_size, int colours) {
        for (int r = 0; r < CARD_FIXED_ROWS; ++r) {
            const CardData& c = global_cards_data[r];
            if (c.type == type && (min_size < 0 || c.power + c.toughness >= min_size) && (colours < 0 || c.colors == colours)) return r;
        }
        return -1;
    };
    // Large means power and toughness adding up to at least 5. The rows are looked up, not written
    // as numbers, so the test does not depend on where a card stands in the table.
    const int large = row_of(0x02, 5, -1), enchantment = row_of(0x04, -1, -1), instant = row_of(0x10, -1, -1),
              artifact_creature = row_of(0x42, -1, -1);
    ASSERT_GE(large, 0);
    ASSERT_GE(enchantment, 0);
    ASSERT_GE(instant, 0);
    ASSERT_GE(artifact_creature, 0);
    // Empties the deck and fills it from slot 0, then adds one more copy of the first card outside
    // the active deck. Were that copy counted, the creature's share would be one too high.
    auto deal = [](std::vector<int> rows) {
        for (int32_t& e : deck) e = -1;
        for (size_t i = 0; i < rows.size(); ++i) deck[i] = rows[i];
        deck[rows.size()] = rows[0] | 0x4000;  // outside the active deck: not counted
    };
    deal({large, large, enchantment});
    AnalyzeDeckAndMaybeShowReport(0);
    EXPECT_EQ(g_analyzed_deck_special_rules, 0);
    // Two enchantments against one large creature turn the result to 1, where the deal before,
    // with two creatures to one enchantment, gave 0. Two instants in their place give 2.
    deal({large, enchantment, enchantment});
    AnalyzeDeckAndMaybeShowReport(0);
    EXPECT_EQ(g_analyzed_deck_special_rules, 1);
    deal({large, instant, instant});
    AnalyzeDeckAndMaybeShowReport(0);
    EXPECT_EQ(g_analyzed_deck_special_rules, 2);
    deal({large, artifact_creature, artifact_creature, artifact_creature});
    AnalyzeDeckAndMaybeShowReport(0);
    // The expected result depends on the card found: a colors value of 1 is colourless and gives
    // 2, any other colour gives 0, even with three such cards to one creature.
    EXPECT_EQ(g_analyzed_deck_special_rules, global_cards_data[artifact_creature].colors == 1 ? 2 : 0)
        << "an artifact creature counts in the artifacts, and there only when colourless";
}

}  // namespace
