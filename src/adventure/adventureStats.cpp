/*
 * Runs the adventure's statistics screen and what opens from it: the ledger with its creature
 * grid, the journal on the world map, the standings window and the world magic pages. The journal
 * entries are the source of the counts: draw_screen tallies them first, then the ledger and the
 * grid print them. A pressed control writes g_menu_selection_value, and RunAdventureStatsMenu acts
 * on that number. Page 0 is the screen, page 1 holds the finished picture and then the creature
 * sheet, and page 2 holds the grid's ground and scratch rows, so a visit to another screen is
 * followed by a full draw_screen. AnalyzeDeckAndMaybeShowReport stands apart and grades the deck.
 */
#include "adventure/adventureStats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/mapScreen.h"
#include "adventure/name_entry.h"
#include "adventure/new_game.h"
#include "adventure/openingMenu.h"
#include "adventure/portrait_sprites.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_panels.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/palette.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_card_state.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_focus.h"

// Derived from the journal entries by RebuildStatsJournalCounts, which clears it first; nothing
// here adds to it at any other time, so a change made directly is lost at the next draw_screen.
StatsJournalCounts g_stats_journal_counts{};
StatwinData g_statwin_data{};
int32_t g_analyzed_deck_special_rules = 0;
int32_t g_stats_grid_page = 0;
// The journal entry now shown on the map, or -1 before any has been shown. SelectStatsJournalEntry
// compares against it to avoid redrawing the same line.
int32_t g_stats_journal_line = -1;

// The rectangle is given twice, as the design place and as the working place; the working one is
// scaled later by ScaleMenuControlOnce. The order of the rows in the table matters, since the code
// reaches the track as row 3, the thumb as row 4 and the world magics as rows 10 to 21 by index.
#define STAT_ROW(x, y, w, h, render, value, keys)                                                                    \
    {x, y, w, h, x, y, w, h, render, ActivateStatsMenuControl, value, 0, keys, keys, 0, 0,                           \
     {nullptr, nullptr, nullptr, nullptr}}
// Emblem c answers 9 + c, so colours 1 to 5 give the values 10 to 14 and RunAdventureStatsMenu
// gets the colour back with value - 9. The x is the same formula draw_screen uses to paint the
// emblem: colour 3 stands at 333 + 57 * 2 = 447. Change both together.
#define EMBLEM(c) STAT_ROW(333 + 57 * ((c) - 1), 340, 48, 48, RenderStatsColorHotspot, 9 + (c), nullptr)
// Magic k answers 15 + k, the values 15 to 26. The place 0, 0 is only a filler until
// place_world_magic_buttons sets the real one, which depends on whether the magic is owned.
#define MAGIC(k) STAT_ROW(0, 0, 53, 53, RenderStatsWorldMagicControl, 15 + (k), nullptr)
// clang-format off
MenuControl g_stats_menu_controls[22] = {
    STAT_ROW(403, 7, 84, 23, RenderStatsTabButtonControl, 1, "Ww"),
    STAT_ROW(492, 7, 72, 23, RenderStatsTabButtonControl, 2, "Jj"),
    STAT_ROW(572, 7, 49, 23, RenderStatsTabButtonControl, 3, "Dd\x1B "),
    STAT_ROW(227, 43, 14, 150, RenderStatsScrollbarHotspot, 4, nullptr),
    STAT_ROW(227, 43, 14, 18, RenderStatsScrollbarHotspot, 5, nullptr),
    EMBLEM(1), EMBLEM(2), EMBLEM(3), EMBLEM(4), EMBLEM(5),
    MAGIC(0), MAGIC(1), MAGIC(2), MAGIC(3), MAGIC(4), MAGIC(5), MAGIC(6), MAGIC(7), MAGIC(8), MAGIC(9), MAGIC(10), MAGIC(11),
};
// Done takes Space, Enter and D. The track and its thumb answer the mouse only: the hot-key search starts after the
// control under the pointer, so with the pointer on Done a track holding the same keys would take them and drag to
// wherever the pointer is instead of leaving.
MenuControl g_journal_menu_controls[3] = {
    {499, 5, 94, 28, 499, 5, 94, 28, RenderJournalExitButtonControl, ActivateJournalExitButtonControl, 4, 0, " \rDd", " \rDd", 0, 0, {}},
    {1, 110, 19, 279, 1, 110, 19, 279, RenderJournalStepButtonControl, ActivateJournalStepButtonControl, 1, 0, nullptr, nullptr, 0, 0, {}},
    {2, 111, 15, 70, 2, 111, 15, 70, RenderJournalStepButtonControl, ActivateJournalStepButtonControl, 2, 0, nullptr, nullptr, 0, 0, {}},
};
// clang-format on
#undef MAGIC
#undef EMBLEM
#undef STAT_ROW

namespace {

// The scratch rows are shared by the grid and the pressed tabs, each of which fills them just
// before copying them out. The grid's clean ground is kept lower on the same page, from row 340:
// at 1.6 times the design size the scratch grid is about 203 rows high and ends near row 331, so
// it stays clear of that copy. A taller grid needs both numbers looked at.
constexpr int kGridRowBase = 128;  // page 2's scratch rows start here
// The plate of the difficulty and the name under the portrait, and the smallest size a long name is fitted down to.
constexpr int kNamePlateWidth = 190, kNamePlateMargin = 5;
constexpr int kSmallestNameSize = 10;
// The ledger's counts that stand on the parchment: the light count colour (183) is for the wood, and on the
// parchment it reads at 1.4:1.
constexpr int kParchmentInk = STATS_RECORD_EVEN;
// A creature's name is drawn on its picture's dark ground in the light text colour, fitted inside the picture
// (the grid's records take the parchment right of it), down to this size.
constexpr int kSmallestCreatureNameSize = 7;
// The smallest size a long journal line is fitted down to on its plate.
constexpr int kSmallestJournalSize = 10;

int S(int v)
{
    return ScreenKitScale(v);
}

// The tabs' captions' colours, one a look (normal, highlighted, pressed).
constexpr int kTabCaptionColours[3] = {10, 8, 8};

// Faces: (tab - 1) x 4 + state for the tabs (slot 3 of each tab empty), then the emblems and the thumb.
EncodedSprite* g_tab_faces[12];
EncodedSprite* g_emblems[5];
EncodedSprite* g_thumb = nullptr;
// The size of one creature's cell on the sheet in real pixels, set by draw_screen from the screen
// width and not scaled again by the grid.
int g_sheet_cell_w = 128, g_sheet_cell_h = 102;

// The bit number is the colour itself, so colours 1 to 5 use bits 1 to 5: colour 3 is tested with
// 8. ShowStatsWindow sets the bits the same way.
bool wizard_defeated(int colour)
{
    return (g_defeated_wizards_bitmap & (1 << colour)) != 0;
}

// Draws the captions onto the tab faces on page 1 before encoding, so that each face carries its
// words as part of the sprite. It overwrites page 1 and therefore runs before draw_screen builds
// the ledger there. The emblems are encoded first because free_stats_sprites releases the set
// through the first emblem.
void cut_stats_sprites()
{
    LoadPcxIntoPageNoPalette(1, "statbut1.pic");
    PageBounds one = ScreenKitPage(1, 6);
    const int kept = GetFontStyleSize(6);
    const struct {
        int cell_x[3], cell_y, w, centre_x[3], centre_y;
    } tabs[3] = {{{1, 86, 171}, 1, 84, {43, 128, 213}, 12},
                 {{1, 75, 149}, 26, 73, {38, 112, 186}, 37},
                 {{1, 51, 101}, 51, 49, {26, 76, 126}, 62}};
    // The size of font style 6 is changed for each state and put back after the loop, because the
    // setting is not local to this page and other text in that style would otherwise keep the last
    // size, 8.
    const int sizes[3] = {9, 9, 8};
    for (int t = 0; t < 3; ++t)
        for (int s = 0; s < 3; ++s) {
            SetFontStyleSize(6, sizes[s]);
            DrawFormattedTextNoShadowCentered(&one, kTabCaptionColours[s], tabs[t].centre_x[s], tabs[t].centre_y, "%s",
                                              ScreenKitButtonText("statText", t));
        }
    SetFontStyleSize(6, kept);
    BeginSpriteEncodeSession();
    for (int c = 0; c < 5; ++c) g_emblems[c] = EncodeSpriteFromPage(1, 1 + 49 * c, 76, 48, 48);
    for (int t = 0; t < 3; ++t)
        for (int s = 0; s < 3; ++s) g_tab_faces[4 * t + s] = EncodeSpriteFromPage(1, tabs[t].cell_x[s], tabs[t].cell_y, tabs[t].w, 24);
    g_thumb = EncodeSpriteFromPage(1, 27, 125, 15, 18);
    ScreenKitEndEncodeSession();
}

// Only the first emblem's blob is released and the other pointers are just cleared. This relies on
// the whole set being encoded in one session with that emblem as its first sprite, so adding a
// sprite ahead of it in cut_stats_sprites means changing the pointer freed here. Clearing the
// pointers makes a second call do nothing and lets the drawing code's null checks hold.
void free_stats_sprites()
{
    if (g_emblems[0] != nullptr) FreeSpriteBlob(g_emblems[0]);
    std::memset(g_emblems, 0, sizeof g_emblems);
    std::memset(g_tab_faces, 0, sizeof g_tab_faces);
    g_thumb = nullptr;
}

// The picture's places the ledger's texts stand in (design units: x, y, w, h): the wood of the ledger's column (its
// left and right halves, a row of the gold and food, the cities and the deck, the amulets), the plate under the
// portrait, the journey counters' parchment below it, and the journey's parchment.
struct Place {
    int x, y, w, h;
};
constexpr Place kNamePlate{10, 189, 190, 34};
constexpr Place kCountersPlate{10, 377, 188, 75};
constexpr Place kJourney{200, 20, 434, 440};
constexpr int kLedgerHalves[3] = {0, 131, 200};
// The ledger's figures' rows (each figure's y centre) and captions' rows, 9 units either side.
constexpr int kLedgerRows[2] = {258, 312};
constexpr int kAmuletRow = 353;

// The width and height are differences of scaled edges rather than scaled sizes. Two places that
// share an edge in design units then still share it after rounding, with no gap or overlap of a
// pixel between them.
PageTextBox in_place(const PageBounds* b, const Place& p)
{
    return PageTextBox(b, S(p.x), S(p.y), S(p.x + p.w) - S(p.x), S(p.y + p.h) - S(p.y));
}

void centred(PageBounds* b, int colour, int x, int y, const char* text)
{
    ScreenKitCentredText(b, text, S(x), S(y), colour);
}

// Here y is the vertical middle of the line, in design units. The text is drawn twice, first in
// colour 0 one pixel lower as a shadow and then in the wanted colour; in the other order the
// shadow would cut into the letters. A null text draws nothing.
void left(PageBounds* b, int colour, int x, int y, const char* text)
{
    if (text == nullptr) return;
    const int line = GetFontLineHeight(b->font_slot);
    b->text_colour = 0;
    DrawTextLine(b, S(x), S(y) - line / 2 + 1, text);
    b->text_colour = colour;
    DrawTextLine(b, S(x), S(y) - line / 2, text);
}

const char* stats_line(int n)
{
    return n >= 0 && n < 9 && g_adv_stats[n] != nullptr ? g_adv_stats[n] : "";
}

// The portrait from the kept portrait page, stretched onto page 1 and remapped to the ledger's palette.
void draw_portrait()
{
    if (g_visagerie_page4_dib == nullptr) return;
    GraphicsPage* previous = g_graphics_pages[4];
    // ScreenKitStretch takes its source by page number, so the kept portrait is put in slot 4 just
    // for the call and the former page is put back at once. Returning between the two assignments
    // would leave the portrait standing as page 4.
    g_graphics_pages[4] = g_visagerie_page4_dib;
    ScreenKitStretch(4, 0, 0, PORTRAIT_SPRITE_WIDTH, PORTRAIT_SPRITE_HEIGHT, 1, S(40), S(17), S(137), S(169));
    g_graphics_pages[4] = previous;
    const PageBounds one = ScreenKitPage(1, 0);
    // The remapping works on the pixels just stretched onto page 1, so it must follow the stretch
    // and use the same rectangle.
    ApplyPortraitPaletteMap(&one, S(40), S(17), S(137), S(169), "prdblk.pic", "advfac64.pic");
}

// Sets place, sprites and state of the twelve magic controls anew from g_world_magic_bitmap, so it
// can be called again at will. Magics 0 and 1 have fixed places; the others go in pairs, an owned
// even one in the upper row and its odd partner in the lower. For the pair 4 and 5, n is 1: an
// owned 4 stands at 416, 210 and 5 at 397, 270. An even magic not owned shares its partner's
// place, but is disabled and so leaves it to the partner.
void place_world_magic_buttons()
{
    for (int k = 0; k < 12; ++k) {
        MenuControl& c = g_stats_menu_controls[10 + k];
        const bool owned = (g_world_magic_bitmap & (1 << k)) != 0;
        int x = 0, y = 0;
        if (k == 0) {
            x = 238;
            y = 270;
        } else if (k == 1) {
            x = 291;
            y = 270;
        } else {
            const int n = (k - 2) / 2;
            const bool even = k % 2 == 0;
            x = even && owned ? 363 + 53 * n : 344 + 53 * n;
            y = even && owned ? 210 : 270;
        }
        c.design_x = x;
        c.design_y = y;
        c.x = S(x);
        c.y = S(y);
        c.width = S(53);
        c.height = S(53);
        c.sprites[0] = g_world_magic_choice_button_sprite_bank[k];
        // The bank holds the plain faces at k and the second faces at k + 12; the second one
        // serves both the highlighted and the pressed state.
        c.sprites[1] = c.sprites[2] = g_world_magic_choice_button_sprite_bank[k + 12];
        c.state = owned ? 0 : MENU_CONTROL_DISABLED;
    }
}

int track_top()
{
    return g_stats_menu_controls[3].y;
}
int track_height()
{
    return g_stats_menu_controls[3].height;
}
// Keeps the thumb's proportions when the track is scaled: 14 is the track's design width, so a
// sprite 18 high is 18 high on a track 14 wide and 36 on one 28 wide. Without the sprite the
// scaled design height stands in, which keeps the arithmetic of the callers valid.
int thumb_height()
{
    return g_thumb != nullptr ? g_stats_menu_controls[3].width * g_thumb->height / 14 : S(18);
}

// Decides whether the scrollbar exists at all. Type 0 is left out because the grid's first cell is
// type 1, so a record under type 0 would have no picture to page to.
bool grid_has_records()
{
    if (g_reveal_all_world_info) return true;
    for (int type = 1; type < STATS_CREATURE_TYPES; ++type)
        if (g_stats_journal_counts.wins[type] + g_stats_journal_counts.losses[type] > 0) return true;
    return false;
}

// Takes the thumb's middle in screen pixels, not its top. The whole track is cleared first, since
// the thumb's former place is not remembered. It draws straight on the screen, so the ledger must
// already have been copied there.
void draw_thumb(int centre)
{
    const MenuControl& track = g_stats_menu_controls[3];
    const PageBounds screen = ScreenKitPage(0, 0);
    FillGraphicsRect(&screen, track.x, track.y, track.width, track.height, 0);
    if (g_thumb != nullptr) DrawEncodedImageResampled(&screen, track.x, centre - thumb_height() / 2, track.width, thumb_height(), g_thumb);
}

// Builds the whole screen from the game's state, in a fixed order: counts, ledger on page 1, copy
// to the screen, fade in, and only then the creature sheet, which replaces the ledger on page 1.
// After that the screen holds the only finished copy, so a caller that has covered it must call
// this again.
void draw_screen()
{
    RebuildStatsJournalCounts();
    RecountDeckCardTotals();
    const int page_height = g_graphics_pages[1] != nullptr ? g_graphics_pages[1]->height : global_screen_height;
    // The 640 x 480 picture is loaded into the lowest 480 rows of page 1 and then stretched over
    // the same page from the top. On a page 768 high the base is 288 and row y is fed from 288 + y
    // * 480 / 768, which is below y until both meet at the bottom, so source and target rows keep
    // apart for as long as possible.
    const int base = page_height - 480;
    LoadPcxResource(1, 0, base, "statbak.pic", PALETTE_TARGET_APPLY);
    static const int kFrame[6][2] = {{4, 7}, {4, 7}, {245, 243}, {207, 205}, {190, 188}, {127, 2}};
    // A starting colour outside 1 to 5 falls back to row 0 of the frame colours, which keeps the
    // table index in range.
    const int colour = g_starting_color >= 1 && g_starting_color <= 5 ? g_starting_color : 0;
    PageBounds raw = ScreenKitPage(1, 0);
    const auto frame = [&](int x1, int y1, int x2, int y2, int c) {
        DrawGraphicsLine(&raw, x1, base + y1, x2, base + y1, c);
        DrawGraphicsLine(&raw, x1, base + y2, x2, base + y2, c);
        DrawGraphicsLine(&raw, x1, base + y1, x1, base + y2, c);
        DrawGraphicsLine(&raw, x2, base + y1, x2, base + y2, c);
    };
    // The two nested frames are drawn at the picture's own size, before the stretch, so their
    // lines grow with the picture and still fit around the portrait, which is drawn afterwards at
    // the scaled place.
    frame(38, 15, 178, 187, kFrame[colour][0]);
    frame(39, 16, 177, 186, kFrame[colour][1]);
    ScreenKitStretch(1, 0, base, 640, 480, 1, 0, 0, global_screen_width, global_screen_height);
    draw_portrait();
    // Keeps the grid's empty parchment on page 2 before anything is written over it.
    // RenderStatsCreatureGridPage starts each page of creatures from this copy, so it must be
    // taken after the stretch and before page 1 is given to the creature sheet.
    ScreenKitCopy(1, S(247), S(67), S(371), S(127), 2, 0, 340);

    PageBounds one = ScreenKitPage(1, 4);
    char text[64];
    // Light counts on the wood, dark ones on the parchment.
    auto number = [&](int x, int y, int value, int colour) {
        std::snprintf(text, sizeof text, "%d", value);
        centred(&one, colour, x, y, text);
    };
    auto pair = [&](int x, int y, int a, int b, int colour) {
        std::snprintf(text, sizeof text, "%d/%d", a, b);
        centred(&one, colour, x, y, text);
    };
    // The ledger on the wood: each figure in its half of the column, under its caption.
    static const char* const kCaptions[2][2] = {{"Gold", "Food"}, {"Cities", "Deck"}};
    for (int row = 0; row < 2; ++row)
        for (int half = 0; half < 2; ++half) {
            const Place cell{kLedgerHalves[half], kLedgerRows[row] - 26, kLedgerHalves[half + 1] - kLedgerHalves[half], 17};
            RecordPagePictureText(&one, kCaptions[row][half], S(cell.x), S(cell.y), S(cell.x + cell.w) - S(cell.x),
                                  S(cell.y + cell.h) - S(cell.y), RGB(242, 232, 212), 40);
            const PageTextBox box = in_place(&one, Place{cell.x, kLedgerRows[row] - 9, cell.w, 18});
            const int x = half == 0 ? 79 : 183;
            if (row == 0) number(x, kLedgerRows[row], half == 0 ? Gold : g_food, 183);
            else if (half == 0) number(x, kLedgerRows[row], CountDuelPoolEligibleTowns(), 183);
            else pair(x, kLedgerRows[row], g_deck_active_card_count, g_deck_total_card_count, 183);
        }
    RecordPagePictureText(&one, "Amulets", S(kLedgerHalves[0]), S(319), S(kLedgerHalves[2]) - S(kLedgerHalves[0]), S(335) - S(319),
                          RGB(242, 232, 212), 40);
    for (int c = 0; c < 5; ++c) {
        const PageTextBox box = in_place(&one, Place{23 + 37 * c, kAmuletRow - 9, 36, 18});
        number(41 + 37 * c, kAmuletRow, g_amulet_inventory[c], 183);
    }
    const int difficulty = g_valdrenne_difficulty >= 0 && g_valdrenne_difficulty <= 3 ? g_valdrenne_difficulty : 0;
    // The plate under the portrait spans the ledger's column, x 10 to 200: the longest name a player can give is
    // fitted between its ends.
    const int plate = S(kNamePlateWidth - 2 * kNamePlateMargin);
    {
        const PageTextBox box = in_place(&one, kNamePlate);
        ScreenKitCentredTextFitted(&one, g_adv_difficultylevels[difficulty] != nullptr ? g_adv_difficultylevels[difficulty] : "",
                                   S(105), S(198), 28, plate, kSmallestNameSize);
        ScreenKitCentredTextFitted(&one, g_player_name, S(105), S(214), 28, plate, kSmallestNameSize);
    }
    const PageTextBox journey = in_place(&one, kJourney);
    centred(&one, 28, 270, 364, stats_line(0));
    for (int c = 1; c <= 5; ++c)
        if (wizard_defeated(c) && g_emblems[c - 1] != nullptr)
            DrawEncodedImageResampled(&one, S(333 + 57 * (c - 1)), S(340), S(48), S(48), g_emblems[c - 1]);
    centred(&one, 28, 280, 235, stats_line(1));
    const StatsJournalCounts& n = g_stats_journal_counts;
    {
        const PageTextBox box = in_place(&one, kCountersPlate);
        left(&one, 28, 20, 388, stats_line(2));
        number(178, 388, n.armies_beaten, kParchmentInk);
        left(&one, 28, 20, 406, stats_line(3));
        number(178, 406, n.towns_freed, kParchmentInk);
        left(&one, 28, 20, 424, stats_line(4));
        pair(178, 424, n.quests_completed, n.quests_failed, kParchmentInk);
        left(&one, 28, 20, 442, stats_line(5));
        pair(178, 442, n.total_wins, n.total_losses, kParchmentInk);
    }
    left(&one, 28, 233, 410, stats_line(6));
    for (int j = 0; j < 5; ++j) {
        std::snprintf(text, sizeof text, "%d", g_castle_dungeon_slots[j].entries + 1);
        left(&one, kParchmentInk, 357 + 57 * j, 410, text);
    }
    left(&one, 28, 233, 448, stats_line(7));
    number(417, 448, n.treasures_found, kParchmentInk);
    centred(&one, 28, 432, 54, stats_line(8));
    place_world_magic_buttons();

    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    // The palette is loaded before this copy and the fade comes after it, so the picture appears
    // already in the ledger's colours.
    ScreenKitCopy(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
    FadeInPaletteFromGray(0, g_default_palette_fade_steps);

    // Each of the three widths has its own sheet with ready-sized creatures, which is why the grid
    // copies cells without stretching them. The cell size must match the sheet: a 1024 wide screen
    // uses cells of 128 x 102, a 640 wide one cells of 80 x 64.
    const int w = global_screen_width;
    const char* sheet = w == 640 ? "creatures640.pic" : w == 800 ? "creatures800.pic" : w == 1024 ? "creatures1024.pic" : nullptr;
    g_sheet_cell_w = w == 640 ? 80 : w == 800 ? 100 : 128;
    g_sheet_cell_h = w == 640 ? 64 : w == 800 ? 80 : 102;
    if (sheet != nullptr) LoadPcxIntoPageNoPalette(1, sheet);
    RenderStatsCreatureGridPage(g_stats_grid_page);
    // Until a creature has been fought the grid holds nothing to page through: no track stands beside it then.
    const bool pages = grid_has_records();
    // Disabling the track also keeps it from taking the mouse, so DragStatsCreatureScrollbar
    // cannot start while there is nothing to page through.
    g_stats_menu_controls[3].state = pages ? 0 : MENU_CONTROL_DISABLED;
    if (pages)
        draw_thumb(track_top() + thumb_height() / 2 + g_stats_grid_page * (track_height() - thumb_height()) / (STATS_GRID_PAGES - 1));
}

// The even magics from 2 to 10 have a sound of their own, at index magic / 2 - 1: magic 2 takes
// the first and magic 10 the fifth. The other controls, whose value - 15 is often negative, get
// the ordinary button sound.
void play_stats_sound(const MenuControl* control)
{
    const int magic = control->value - 15;
    if (magic >= 2 && magic <= 10 && magic % 2 == 0)
        PlaySoundEffectOnChannel(g_world_magic_sound_paths[magic / 2 - 1], 15, 100, 100, 0);
    else
        ScreenKitButtonSound();
}

// The centre of a thumb dragged to the pointer, clamped inside the track.
int dragged_centre(const MenuControl& track, int thumb)
{
    // Half a thumb is kept free at either end, so the centre runs over track height minus thumb
    // height. The thumb must be no taller than the track, since std::clamp needs its lower bound
    // not above its upper one.
    return std::clamp(g_mouse_y, track.y + thumb / 2, track.y + track.height - thumb / 2);
}

const char* town_name(int town)
{
    return town >= 0 && town < WORLD_TOWN_SLOTS ? BuildTownDisplayName(town) : "";
}

// The format is a text from the game's files and is expected to hold one place for a string. A
// null format gives an empty text, which SelectStatsJournalEntry treats as a line not to be shown.
std::string with_text(const char* format, const std::string& text)
{
    char out[512];
    checked_sprintf(out, sizeof out, format != nullptr ? format : "", text.c_str());
    return out;
}

// The search goes on behind the inserted text, so a replacement that happens to contain the
// searched mark is not replaced again. The mark must not be empty: an empty string is found at
// every position and the loop would not end.
std::string replace_all(std::string text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) text.replace(at, what.size(), with);
    return text;
}

const char* log_line(int n)
{
    return n >= 0 && n < 16 && g_adv_logstrings[n] != nullptr ? g_adv_logstrings[n] : "";
}

// ---- journal screen state ----------------------------------------------------------------------------------------

int g_journal_lines = 0;
// The marker's centre in screen pixels. A negative x means no entry has been placed yet, and
// blink_marker then does nothing.
int g_marker_x = -1, g_marker_y = -1;
// The phase last drawn, or -1 to make the next blink_marker draw whatever the phase is.
int g_marker_phase = -1;

// Called on each turn of the journal's loop, but draws only when the phase changes. Ticks are
// taken in tens: at tick 37 the phase is 3 % 2 = 1 and a wake is asked for at tick 40, so the loop
// comes round again even without input. Phase 0 paints a 5 x 5 square and phase 1 restores the
// same square from page 1, which therefore must hold the map without the marker.
void blink_marker()
{
    if (g_marker_x < 0) return;
    const int tick = GetUiTickCount();
    WakeAtUiTick((tick / 10 + 1) * 10);
    const int phase = (tick / 10) % 2;
    if (phase == g_marker_phase) return;
    g_marker_phase = phase;
    if (phase == 0) {
        const PageBounds screen = ScreenKitPage(0, 0);
        FillGraphicsRect(&screen, g_marker_x - 2, g_marker_y - 2, 5, 5, 255);
    } else {
        ScreenKitCopy(1, g_marker_x - 2, g_marker_y - 2, 5, 5, 0, g_marker_x - 2, g_marker_y - 2);
    }
}

// Draws on page 1 and then copies the strip to the screen. SelectStatsJournalEntry refreshes the
// screen from page 1, so a thumb drawn on the screen alone would vanish with the next line shown.
void draw_journal_track(int centre)
{
    const MenuControl& track = g_journal_menu_controls[1];
    const PageBounds one = ScreenKitPage(1, 0);
    if (g_map_scroll_track_sprite != nullptr)
        DrawEncodedImageResampled(&one, track.x, track.y, track.width, track.height, g_map_scroll_track_sprite);
    const int t = g_journal_menu_controls[2].height;
    if (g_map_scroll_thumb_sprite != nullptr)
        DrawEncodedImageResampled(&one, g_journal_menu_controls[2].x, centre - t / 2, g_journal_menu_controls[2].width, t,
                                  g_map_scroll_thumb_sprite);
    ScreenKitCopy(1, track.x, track.y, track.width, track.height, 0, track.x, track.y);
}

}  // namespace

// ---- journal counters and texts ------------------------------------------------------------------------------------

int StatsJournalLineCount()
{
    // The stored count is limited to the array first, so a count out of range cannot lead the loop
    // past it. The first entry of kind 0 ends the journal even when the count is higher.
    const int written = std::clamp(g_journal_entry_count, 0, JOURNAL_CAPACITY);
    int n = 0;
    while (n < written && g_journal_entries[n].kind != 0) ++n;
    return n;
}

// Starts from zero each time and reads the journal once, so calling it repeatedly does not count
// anything twice. Draw the ledger or the grid only after it has run, since both read the result
// and not the journal.
void RebuildStatsJournalCounts()
{
    StatsJournalCounts& c = g_stats_journal_counts;
    c = StatsJournalCounts{};
    const int lines = StatsJournalLineCount();
    for (int i = 0; i < lines; ++i) {
        const JournalEntry& e = g_journal_entries[i];
        switch (e.kind) {
        case 2: {
            // A duel's data packs the outcome in bit 0x80 and the creature type in the low seven
            // bits: 0x85 is a win against type 5 and 0x05 a loss to it. A type beyond the table is
            // still counted in the totals but has no record of its own, so the totals can exceed
            // the sum of the records.
            const bool won = (e.data & 0x80) != 0;
            const int type = e.data & 0x7f;
            if (type < STATS_CREATURE_TYPES) (won ? c.wins : c.losses)[type] += 1;
            (won ? c.total_wins : c.total_losses) += 1;
            break;
        }
        case 7: c.towns_freed += 1; break;
        case 13: c.armies_beaten += 1; break;
        case 16: c.quests_completed += 1; break;
        case 17: c.quests_failed += 1; break;
        case 19: c.treasures_found += 1; break;
        default: break;
        }
    }
}

// Grades a record by both its margin and its percentage, so a few duels cannot give a strong
// colour. 9 to 3 is 75 percent with a margin of 6, a strong win; 6 to 2 is also 75 percent, but
// its margin of 4 makes it a plain win; 3 to 2 is 60 percent and stays even. Division rounds down,
// and max with 1 avoids dividing by zero: 0 to 0 comes out even.
int StatsRecordColour(int wins, int losses)
{
    const int total = std::max(wins + losses, 1);
    const int percent = 100 * wins / total;
    if (wins >= losses) {
        if (wins - losses >= 6 && percent >= 75) return STATS_RECORD_STRONG_WIN;
        if (wins + losses >= 5 && percent >= 61) return STATS_RECORD_WIN;
        return STATS_RECORD_EVEN;
    }
    if (losses - wins >= 6 && percent <= 25) return STATS_RECORD_STRONG_LOSS;
    if (wins + losses >= 5 && percent <= 40) return STATS_RECORD_LOSS;
    return STATS_RECORD_EVEN;
}

// Turns one stored entry into a sentence by its kind; the meaning of data differs from kind to
// kind. An empty result means there is nothing to show, either because the kind has no sentence or
// because its data is out of range, and SelectStatsJournalEntry passes over such entries. A new
// kind needs a case here as well as any count in RebuildStatsJournalCounts.
std::string BuildJournalEntryText(int n)
{
    if (n < 0 || n >= JOURNAL_CAPACITY) return "";
    const JournalEntry& e = g_journal_entries[n];
    const int d = e.data;
    switch (e.kind) {
    case 1: return with_text(log_line((d & 0x80) != 0 ? 0 : 1), town_name(d & 0x7f));
    case 2: return with_text(log_line((d & 0x80) != 0 ? 4 : 5), BuildCreatureNameWithArticle(d & 0x7f));
    case 3: return with_text(log_line(6), g_adv_dungeon_names[(d & 0x7f) % 17] != nullptr ? g_adv_dungeon_names[(d & 0x7f) % 17] : "");
    case 4: {
        const int slot = d & 0x7f;
        const char* castle = g_adv_dungeon_names[slot % 17] != nullptr ? g_adv_dungeon_names[slot % 17] : "";
        // This sentence has two numbered marks, which are replaced by name rather than formatted
        // in order, so the game's text may place castle and city in either order. The city index
        // is slot + 1, with 0 for slots past the fifth: slot 2 reads city 3 and slot 6 reads city
        // 0.
        const std::string line = replace_all(log_line((d & 0x80) != 0 ? 7 : 8), "%1", castle);
        return replace_all(line, "%2", g_adv_cityname_manacastle[slot + 1 <= 5 ? slot + 1 : 0]);
    }
    case 5: return d > 4 && d < 19 && g_adv_lair_names[d] != nullptr ? with_text(log_line(9), g_adv_lair_names[d]) : "";
    case 6: return d >= 0 && d < WORLD_MAGIC_COUNT ? with_text(log_line(10), g_adv_worldmagic_names[d] != nullptr ? g_adv_worldmagic_names[d] : "") : "";
    case 7: return with_text(log_line(2), town_name(d));
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: {
        // A card's row is too large for one byte, so the kind carries the upper part: kind 10 with
        // data 5 is row 2 * 256 + 5 = 517. Kinds 8 to 12 thus span 1280 rows, and the test against
        // CARD_TABLE_ROWS drops those beyond the table.
        const int row = (e.kind - 8) * 256 + (d & 0xFF);
        return row < CARD_TABLE_ROWS ? with_text(log_line(11), global_cards_data[row].short_name) : "";
    }
    case 13: return with_text(log_line(3), town_name(FindNearestTownIndex(e.tile_x, e.tile_y)));
    case 18:
        // The low 16 bits choose the sentence and the bits above them carry the creature type
        // where the sentence names one: 0x00070004 is sentence case 4 with creature 7. Case 5
        // names no town in its data and finds it from the tile of the entry.
        switch (d & 0xFFFF) {
        case 1:
        case 2: return log_line(12);
        case 3: return log_line(13);
        case 4: return with_text(log_line(14), BuildCreatureNameWithArticle(d >> 16));
        case 5: return with_text(log_line(15), town_name(FindNearestTownIndex(e.tile_x, e.tile_y)));
        default: return "";
        }
    default: return "";
    }
}

// ---- the creature grid -----------------------------------------------------------------------------------------------

void RenderStatsCreatureGridPage(int page)
{
    // Composes the page in page 2's scratch rows and copies it to the screen in one go at the end,
    // so no half-drawn grid is seen while dragging. It needs the creature sheet on page 1, the
    // clean ground on page 2 and current counts, all of which draw_screen prepares. The page is
    // clamped, so any number may be passed.
    g_stats_grid_page = std::clamp(page, 0, STATS_GRID_PAGES - 1);
    ScreenKitCopy(2, 0, 340, S(371), S(127), 2, 0, kGridRowBase);
    PageBounds two = ScreenKitPage(2, 4);
    const int w = g_sheet_cell_w, h = g_sheet_cell_h;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Types start at 1 and a page moves the grid by one row of three, not by a full view:
            // page 0 shows types 1 to 6, page 1 types 4 to 9. On the last pages the formula can
            // pass 55, the last type shown, and those cells stay empty.
            const int type = 3 * g_stats_grid_page + 1 + 3 * i + j;
            if (type > 55) continue;
            const int wins = g_stats_journal_counts.wins[type], losses = g_stats_journal_counts.losses[type];
            if (wins + losses == 0 && !g_reveal_all_world_info) continue;
            // The sheet has eight creatures to a row: type 10 is column 1, row 1.
            const int column = (type - 1) % 8, row = (type - 1) / 8;
            // One pixel is trimmed at each side of the cell, and at the top a further strip of
            // three scaled units, so that the neighbouring cells do not show. The text places
            // below use the same w - 2 and h - S(3) - 2 and must follow any change here.
            ScreenKitCopy(1, column * w + 1, row * h + S(3) + 1, w - 2, h - S(3) - 2, 2, S(124 * j), S(64 * i) + kGridRowBase);
            char record[32];
            std::snprintf(record, sizeof record, "%d/%d", wins, losses);
            two.font_slot = 4;
            {
                // The record on the parchment right of the picture, up to the next picture.
                const PageTextBox box(&two, S(124 * j) + w - 2, S(64 * i) + kGridRowBase, S(124 * (j + 1)) - S(124 * j) - (w - 2),
                                      h - S(3) - 2);
                ScreenKitCentredText(&two, record, S(124 * j + 94), S(64 * i - 3 + 32) + kGridRowBase, StatsRecordColour(wins, losses));
            }
            two.font_slot = 1;
            const PageTextBox picture(&two, S(124 * j), S(64 * i) + kGridRowBase, w - 2, h - S(3) - 2);
            // A few units above the picture's foot, so that a descender stands clear of its lower edge.
            ScreenKitCentredTextFitted(&two, GetCreatureName(type), S(124 * j) + (w - 2) / 2, S(64 * i + 52) + kGridRowBase, 183,
                                       w - 2 - S(4), kSmallestCreatureNameSize);
        }
    }
    ScreenKitCopy(2, 0, kGridRowBase, S(3 * 124 - 2), S(2 * 64 - 2), 0, S(246), S(67));
}

// ---- controls ------------------------------------------------------------------------------------------------------------

int RenderStatsTabButtonControl(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    const int tab = control->value;
    const PageBounds screen = ScreenKitPage(0, 0);
    const int slot = (tab - 1) * 4;
    if (state == 2) {
        // The pressed face lies two pixels inside the button over its own ground, composed in page 2's scratch rows.
        const PageBounds two = ScreenKitPage(2, 0);
        // The plain face is laid down first as the ground, since the pressed face is four pixels
        // smaller each way and would leave a rim of whatever the scratch rows held before.
        if (g_tab_faces[slot] != nullptr) DrawEncodedImageResampled(&two, 0, kGridRowBase, control->width, control->height, g_tab_faces[slot]);
        if (g_tab_faces[slot + 2] != nullptr)
            DrawEncodedImageResampled(&two, 2, kGridRowBase + 2, control->width - 4, control->height - 4, g_tab_faces[slot + 2]);
        ScreenKitCopy(2, 0, kGridRowBase, control->width, control->height, 0, control->x, control->y);
        RecordPagePictureText(&screen, ScreenKitButtonText("statText", tab - 1), control->x, control->y, control->width,
                              control->height, PALETTEINDEX(kTabCaptionColours[2]), 24);
        // Runs after the pressed face is on the screen, so the press is seen before the sound and
        // the change of screen. Rendering in state 2 is what triggers a control's action; states 0
        // and 1 only draw.
        if (control->activate != nullptr) control->activate(control);
        return 1;
    }
    if (const EncodedSprite* face = g_tab_faces[slot + (state == 1 ? 1 : 0)]) {
        DrawEncodedImageResampled(&screen, control->x, control->y, control->width, control->height, face);
        RecordPagePictureText(&screen, ScreenKitButtonText("statText", tab - 1), control->x, control->y, control->width,
                              control->height, PALETTEINDEX(kTabCaptionColours[state == 1 ? 1 : 0]), 24);
    }
    return 1;
}

int RenderStatsWorldMagicControl(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    const PageBounds screen = ScreenKitPage(0, 0);
    if (state == 2) {
        if (control->sprites[1] != nullptr)
            DrawEncodedImageResampled(&screen, control->x + 2, control->y + 2, control->width - 4, control->height - 4, control->sprites[1]);
        if (control->activate != nullptr) control->activate(control);
        return 1;
    }
    if (const EncodedSprite* face = control->sprites[state == 1 ? 1 : 0])
        DrawEncodedImageResampled(&screen, control->x, control->y, control->width, control->height, face);
    return 1;
}

int RenderStatsColorHotspot(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    // The spots are parts of the picture: a press only selects, without a sound.
    if (state == 2) g_menu_selection_value = control->value;
    return 1;
}

// Draws nothing itself: draw_thumb paints the track, and this only passes a press on to the drag.
int RenderStatsScrollbarHotspot(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    if (state == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

// Holds control until the left button is let go. The body runs once before the button is tested,
// so a simple click also moves the thumb there. The thumb follows each pass, but the grid is
// redrawn only when the page number changes. UpdateMouseSnapshot has to stay in the loop: the
// pointer place and the button mask read here come from it.
int DragStatsCreatureScrollbar(MenuControl* control)
{
    const MenuControl& track = *control;
    const int t = g_stats_menu_controls[4].height;
    int shown = -1;
    do {
        const int centre = dragged_centre(track, t);
        // Maps the thumb's travel onto the pages: the top gives page 0, and as the division rounds
        // down the last page comes only at the very bottom. max with 1 guards against a thumb as
        // tall as the track.
        const int page = (centre - track.y - t / 2) * (STATS_GRID_PAGES - 1) / std::max(track.height - t, 1);
        draw_thumb(centre);
        if (page != shown) RenderStatsCreatureGridPage(page);
        shown = page;
        UpdateMouseSnapshot();
    } while ((g_mouse_button_down_mask & 1) != 0);
    return 1;
}

// The drag finishes before the selection is written. RunAdventureStatsMenu then sees value 4, for
// which it does not redraw, because the drag has already left the right page on the screen.
int ActivateStatsMenuControl(MenuControl* control)
{
    play_stats_sound(control);
    if (control->value == 4) DragStatsCreatureScrollbar(control);
    g_menu_selection_value = control->value;
    return 1;
}

int RenderJournalExitButtonControl(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    DrawMapButtonFace(0, control, kMapDoneButton, state);
    if (state == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int ActivateJournalExitButtonControl(MenuControl* control)
{
    return ScreenKitSelectWithSound(control);
}

int RenderJournalStepButtonControl(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    if (state == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int ActivateJournalStepButtonControl(MenuControl* control)
{
    // Only the track, value 1, drags; it then works like the creature scrollbar, one pass per
    // mouse reading until the left button is released.
    if (control->value != 1) return 1;
    const MenuControl& track = *control;
    const int t = g_journal_menu_controls[2].height;
    do {
        const int centre = dragged_centre(track, t);
        draw_journal_track(centre);
        // With a track of 279, a thumb of 70 and 20 lines, an offset of 104 gives 104 * 20 / 209 =
        // 9. The lowest place gives 20, one past the last line, for which SelectStatsJournalEntry
        // keeps the line already shown.
        SelectStatsJournalEntry((centre - track.y - t / 2) * g_journal_lines / std::max(track.height - t, 1));
        UpdateMouseSnapshot();
    } while ((g_mouse_button_down_mask & 1) != 0);
    return 1;
}

// ---- the screens --------------------------------------------------------------------------------------------------------

void SelectStatsJournalEntry(int n)
{
    // Shows entry n, or the next one after it that has a text. When none follows, or the search
    // ends at the line already shown, it returns before touching the screen, so the former line
    // and marker stay.
    n = std::clamp(n, 0, g_journal_lines);
    if (n == g_stats_journal_line) return;
    int line = n;
    std::string text;
    for (; line < g_journal_lines; ++line) {
        text = BuildJournalEntryText(line);
        if (!text.empty()) break;
    }
    if (line >= g_journal_lines || line == g_stats_journal_line) return;
    // Restoring the whole screen from page 1 removes the former line and marker together. It comes
    // before the new plate is drawn, which it would otherwise erase.
    ScreenKitCopy(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
    const JournalEntry& e = g_journal_entries[line];
    MapTileScreenPoint(e.tile_x, e.tile_y, &g_marker_x, &g_marker_y);
    // The line stands on the plate above the map, the marker blinking at its place: written at the place it would
    // cover the names of the towns around it.
    int plate[4];
    GetMapJournalPlateRect(plate);
    PageBounds screen = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    if (g_map_summary_panel_sprite != nullptr) DrawEncodedImageResampled(&screen, plate[0], plate[1], plate[2], plate[3], g_map_summary_panel_sprite);
    const int margin = S(4);
    ScreenKitTextInBox(&screen, text.c_str(), plate[0] + margin, plate[1] + S(2), plate[2] - 2 * margin, plate[3] - S(4), 255,
                       kSmallestJournalSize);
    // The restored screen has no marker on it, so the phase is forgotten to have blink_marker draw
    // the new one at its next call instead of waiting for the phase to turn.
    g_marker_phase = -1;
    g_stats_journal_line = line;
}

int RunStatsWorldMapJournalMenu()
{
    ShowWorldMapScreen(MAP_VIEW_JOURNAL);
    // Page 1 becomes the clean copy of the map that the marker, the thumb and each new line are
    // restored from. It replaces the creature sheet, so the caller has to run draw_screen
    // afterwards.
    ScreenKitCopy(0, 0, 0, global_screen_width, global_screen_height, 1, 0, 0);
    g_journal_lines = StatsJournalLineCount();
    g_stats_journal_line = -1;
    g_marker_x = g_marker_y = -1;
    for (MenuControl& c : g_journal_menu_controls) ScaleMenuControlOnce(&c);
    // The thumb's row serves only for its size and place; disabled, it leaves presses on it to the
    // track underneath, which does the dragging.
    g_journal_menu_controls[2].state = MENU_CONTROL_DISABLED;
    const int level = BeginMenuContext();
    ResetMenuContext(level);
    AddMenuControlsToContext(g_journal_menu_controls, 3, level);
    // Up and Down step through the journal's lines, not between the controls.
    SetCurrentMenuContextArrowNavigation(0);
    g_menu_render_guard = 1;
    const MenuControl& exit = g_journal_menu_controls[0];
    // The Done button is drawn on page 1 and then copied, so that it survives the full restore in
    // SelectStatsJournalEntry.
    DrawMapButtonFace(1, &exit, kMapDoneButton, 0);
    ScreenKitCopy(1, exit.x, exit.y, exit.width, exit.height, 0, exit.x, exit.y);
    g_menu_render_guard = 0;
    draw_journal_track(g_journal_menu_controls[1].y + g_journal_menu_controls[2].height / 2);
    SelectStatsJournalEntry(0);
    g_menu_selection_value = -1;
    while (g_menu_selection_value != 4) {
        blink_marker();
        UpdateMouseSnapshot();
        // The controls' step drops every key it does not use: the line keys are taken first.
        const int key = HasQueuedKeyInput() ? PeekQueuedKeyInput() : 0;
        if (key == 0x5000 || key == 0x4800) {
            PopQueuedKeyInput();
            // With no lines to show the current line stays -1; both keys then lead to a clamped 0
            // that finds nothing, so the screen is left alone.
            SelectStatsJournalEntry(g_stats_journal_line + (key == 0x5000 ? 1 : -1));
            ClearStepInputAndWaitForMouseRelease();
            continue;
        }
        // Cleared before every step, so that a drag or a press without a result cannot leave an
        // old value behind; only Done's value 4 ends the loop.
        g_menu_selection_value = -1;
        UpdateMenuControlSelection();
    }
    ScreenKitWaitForRelease();
    EndMenuContext();
    FreeMapButtonSprites();
    return 0;
}

void WorldMagicPagePanel(int panel[4])
{
    constexpr Place kFramed{40, 46, 560, 388};
    panel[0] = S(kFramed.x);
    panel[1] = S(kFramed.y);
    panel[2] = S(kFramed.x + kFramed.w) - panel[0];
    panel[3] = S(kFramed.y + kFramed.h) - panel[1];
}

void ShowWorldMagicStatsDetail(int k)
{
    if (k < 0 || k >= WORLD_MAGIC_COUNT) return;
    DrawWorldMagicStatsPage(k);
    // Waiting for the release first keeps the click that opened the page from closing it at once.
    ScreenKitWaitForRelease();
    WaitForInputEvent();
}

void DrawWorldMagicStatsPage(int k)
{
    if (k < 0 || k >= WORLD_MAGIC_COUNT) return;
    LoadPcxIntoPage(1, "worlbak1.pic");
    ScreenKitStretch(1, 0, 0, 640, 480, 0, 0, 0, global_screen_width, global_screen_height);
    PageBounds screen = ScreenKitPage(0, 4);
    int framed[4];
    WorldMagicPagePanel(framed);
    const PageTextBox panel(&screen, framed[0], framed[1], framed[2], framed[3]);
    const EncodedSprite* sprite = g_world_magic_choice_button_sprite_bank[k];
    const int w = sprite != nullptr ? sprite->width : 0, h = sprite != nullptr ? sprite->height : 0;
    // Centres the sprite in a box of 79 x 78 design units at 335, 76. A sprite 53 wide gets c = 13
    // and starts at 348. With no sprite, w and h are 0 and the texts are still placed around the
    // box's middle.
    const int c = (79 - w) / 2, e = (78 - h) / 2;
    if (sprite != nullptr) DrawEncodedImageResampled(&screen, S(c + 335), S(e + 76), S(w), S(h), sprite);
    // The title above the magic's box and its name and what it does below it, each clear of the box's border: on
    // the border its edge would run through their letters, and the title's words would read as one.
    const int line = GetFontLineHeight(4) * 480 / global_screen_height + 2;
    // The font's height is turned from pixels into design units because centred scales its
    // coordinates: 20 pixels on a screen 768 high are 12 units, 14 with the gap, which puts the
    // title at 76 - 7 - 2 = 67. For a sprite 53 x 53 the name then stands at 12 + 53 + 76 + 3 + 7
    // = 151 and the explanation at 165.
    centred(&screen, 123, 374, 76 - line / 2 - 2, g_adv_worldmagic_title);
    const int x = c + w / 2 + 335, below = e + h + 76 + 3 + line / 2;
    centred(&screen, 64, x, below, g_adv_worldmagic_names[k] != nullptr ? g_adv_worldmagic_names[k] : "");
    centred(&screen, 123, x, below + line, g_adv_worldmagic_explains[k] != nullptr ? g_adv_worldmagic_explains[k] : "");
}

// Runs until Done, value 3. Each turn opens a fresh menu context, waits for one selection, closes
// the context and only then opens the chosen screen, so the menus of two screens are not active
// together. The sprites are cut once at the start and released at the end, while draw_screen may
// run many times between.
int RunAdventureStatsMenu()
{
    ScreenKitButtonTable("statText");
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    ClearGraphicsPageWithPaletteColor(0, 0);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    cut_stats_sprites();
    for (MenuControl& c : g_stats_menu_controls) ScaleMenuControlOnce(&c);
    g_stats_menu_controls[4].state = MENU_CONTROL_DISABLED;
    draw_screen();
    for (;;) {
        g_menu_selection_value = -1;
        const int level = BeginMenuContext();
        ResetMenuContext(level);
        AddMenuControlsToContext(g_stats_menu_controls, 22, level);
        // The track is left out since draw_screen and the drag paint it, and disabled controls are
        // not shown. Place and state of the magics are set again after the loop, and the thumb is
        // disabled again, so presses on it go to the track.
        for (MenuControl& c : g_stats_menu_controls)
            if (c.state != MENU_CONTROL_DISABLED && c.value != 4) {
                RenderAdvMenuControlNormally(&c);
                c.state = 0;
            }
        place_world_magic_buttons();
        g_stats_menu_controls[4].state = MENU_CONTROL_DISABLED;
        while (g_menu_selection_value == -1) {
            UpdateMouseSnapshot();
            UpdateMenuControlSelection();
        }
        EndMenuContext();
        const int value = g_menu_selection_value;
        if (value == 3) break;
        if (value == 1) {
            ScreenKitWaitForRelease();
            ShowStatsWindow(0, -1);
            draw_screen();
        } else if (value == 2) {
            RunStatsWorldMapJournalMenu();
            draw_screen();
        } else if (value >= 10 && value <= 14) {
            const int colour = value - 9;
            // The emblem of an undefeated wizard only waits for the button to be released. For a
            // defeated one the mode 0x101 shows the wizard's event without marking the defeat
            // again.
            const bool defeated = wizard_defeated(colour);
            if (defeated) {
                AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
                ShowStatsWindow(0x101, colour);
            }
            ScreenKitWaitForRelease();
            if (defeated) draw_screen();
        } else if (value >= 15 && value <= 26) {
            ShowWorldMagicStatsDetail(value - 15);
            draw_screen();
        } else if (value != 4 && value != 5) {
            draw_screen();
        }
    }
    free_stats_sprites();
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    return 0;
}

// ---- the stats window's feed ---------------------------------------------------------------------------------------------

namespace {

// The window's words from the game's texts: the wizards' names, the standings' labels and legend, how to go on.
void hand_words_to_stats_window()
{
    // The window lists the wizards in its own display order while the game's names are indexed by
    // colour, so each name is moved through MapWizardColorToDisplayIndex; an index outside 0 to 4
    // is passed over.
    StatwinWords words;
    for (int colour = 1; colour <= 5; ++colour) {
        const int i = MapWizardColorToDisplayIndex(colour);
        if (i >= 0 && i < 5) words.names[i] = g_adv_wizardnames[colour];
    }
    words.strength = ScreenKitButtonText("wizardPower", 0);
    words.wins = ScreenKitButtonText("wizardPower", 1);
    words.towns = ScreenKitButtonText("wizardPower", 2);
    words.legend[0] = ScreenKitButtonText("wizardPower", 3);
    words.legend[1] = ScreenKitButtonText("wizardPower", 4);
    words.go_on = AdvLine(g_adv_encounter_postduel, 33);
    statwin_set_words(words);
}

}  // namespace

// Fills g_statwin_data for the five wizards, adds the event chosen by the low byte of mode, and
// shows the window. In the first loop the display index is used without a test, so the mapping
// must give 0 to 4 for each of the colours 1 to 5. The screen is cleared on the way, so the caller
// redraws its own picture afterwards.
void ShowStatsWindow(int mode, int value)
{
    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    ClearGraphicsPageWithPaletteColor(0, 0);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    for (int colour = 1; colour <= 5; ++colour) {
        const int i = MapWizardColorToDisplayIndex(colour);
        int towns = 0;
        for (const TownSlot& t : g_town_slots) towns += t.kind != -1 && t.holder_colour == colour;
        g_statwin_data.towns[i] = static_cast<uint8_t>(towns);
        if (wizard_defeated(colour)) {
            g_statwin_data.strength[i] = 0;
            continue;
        }
        int wins = 0;
        // The log ends at its first zero byte, and the upper four bits of an entry are the
        // wizard's colour: 0x35 counts for colour 3.
        for (int k = 0; k < DUEL_VICTORY_LOG_BYTES && g_duel_victory_log[k] != 0; ++k) wins += (g_duel_victory_log[k] >> 4) == colour;
        g_statwin_data.wins[i] = wins;
        // The strength falls with the player's wins, but not below a floor that sinks with each
        // town held, faster on higher difficulties. 12 wins, 3 towns and difficulty 2 give max(30
        // - 12, 20 - 6) = 18; with 25 wins the floor of 14 applies instead.
        g_statwin_data.strength[i] = std::max(30 - wins, 20 - towns * g_valdrenne_difficulty);
    }
    g_statwin_data.event_colour = g_statwin_data.event_creature = g_statwin_data.event_value = 0;
    const int kind = mode & 0xFF;
    int show = kind;
    if (kind == 1) {
        const int i = MapWizardColorToDisplayIndex(value);
        if (i >= 0 && i < 5) {
            // Without the flag 0x100 the call also records the defeat; with it the window is only
            // shown. The strength is set to 0 here because the loop above ran before the bit was
            // set.
            if ((mode & 0x100) == 0) g_defeated_wizards_bitmap |= 1 << value;
            g_statwin_data.event_colour = static_cast<uint8_t>(i);
            g_statwin_data.strength[i] = 0;
        }
    } else if (kind == 3) {
        g_statwin_data.event_value = static_cast<uint8_t>(value & 0xFF);
    } else if (kind == 2) {
        // The value packs the creature type in the low 16 bits and the wizard's colour above them:
        // 0x30007 is creature 7 of colour 3.
        const int type = value & 0xFFFF, colour = value >> 16;
        if (type >= 0 && type < WORLD_CREATURE_TYPES && static_cast<uint8_t>(g_valdrenne_monster_definitions[type].colours) != 0xFF) {
            const int i = MapWizardColorToDisplayIndex(colour);
            g_statwin_data.event_colour = static_cast<uint8_t>(i >= 0 ? i : 0);
            g_statwin_data.event_creature = static_cast<uint8_t>(type);
        }
        return;
    }
    hand_words_to_stats_window();
    statwin_show(&g_statwin_data, show);
    // The main window takes the foreground and the keyboard back, and its palette is loaded,
    // selected and realized again, so that the pages drawn next appear in the game's colours.
    ValdrenneSetForegroundWindow(g_main_window_hwnd);
    ValdrenneSetFocus(g_main_window_hwnd);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    ReadPalette("todpal.tr", nullptr);
    if (GraphicsPage* screen = g_graphics_pages[0]; screen != nullptr && screen->dc != nullptr) {
        SelectPalette(screen->dc, g_realized_palette_handle, FALSE);
        RealizePalette(screen->dc);
    }
}

// ---- the deck analysis -----------------------------------------------------------------------------------------------------

void AnalyzeDeckAndMaybeShowReport(int)
{
    // Sorts the deck's cards into classes; slot 0 of a class is the one the verdict at the end
    // reads.
    enum { kLand, kSmall, kLarge, kEnchantment, kSorcery, kInstant, kArtifact, kClasses };
    int counts[kClasses][6] = {};
    for (int32_t entry : deck) {
        // An entry of -1 is an empty place, and the flag marks a card that is owned but not in the
        // deck. The table row is the low 12 bits, so the flag must be tested before the mask
        // removes it.
        if (entry == -1 || (entry & CARD_POOL_OUTSIDE_DECK) != 0) continue;
        const int row = entry & 0xFFF;
        if (row >= CARD_TABLE_ROWS) continue;
        const CardData& card = global_cards_data[row];
        int cls = -1;
        // Compares the whole type and not its single bits, so a card whose type combines bits is
        // passed over unless that combination is listed, as 0x42 is with the artifacts. Creatures
        // are split by power plus toughness: 2/2 makes 4 and is small, 3/2 makes 5 and is large.
        switch (card.type) {
        case 0x01: cls = kLand; break;
        case 0x02: cls = card.power + card.toughness < 5 ? kSmall : kLarge; break;
        case 0x04: cls = kEnchantment; break;
        case 0x08: cls = kSorcery; break;
        case 0x10:
        case 0x20: cls = kInstant; break;
        case 0x40:
        case 0x42: cls = kArtifact; break;
        default: break;
        }
        if (cls < 0) continue;
        const int colour = single_color_test_bit_to_color_t(card.colors);
        if (cls != kArtifact) counts[cls][0] += 1;
        counts[cls][colour >= 0 && colour <= 5 ? colour : 0] += 1;
    }
    const int large = counts[kLarge][0], enchantments = counts[kEnchantment][0];
    const int instants = counts[kInstant][0], artifacts = counts[kArtifact][0];
    // The answer is 2 when artifacts and instants together outnumber both other groups, else 1
    // when enchantments outnumber large creatures, else 0. With 6 large, 7 enchantments and 5
    // artifacts and instants it is 1; with 9 of the latter it is 2. Ties fall to the lower answer,
    // and an empty deck gives 0.
    if (std::max(large, enchantments) < artifacts + instants)
        g_analyzed_deck_special_rules = 2;
    else
        g_analyzed_deck_special_rules = large < enchantments ? 1 : 0;
}
