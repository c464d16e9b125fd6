#include "adventure/mapScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/cityInfoScreen.h"
#include "adventure/map_labels.h"
#include "adventure/openingMenu.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_core.h"
#include "art/text.h"
#include "duel/duel_card_state.h"
#include "win32/text_copy.h"

#define MAP_ROW(value, select)                                                                                       \
    {0, 5, 94, 28, 0, 5, 94, 28, RenderMapMenuControl, ActivateMapMenuControl, value, 0, select, select, 0, 0,        \
     {nullptr, nullptr, nullptr, nullptr}}
// Control k shows caption k; the values are what each selects: 0 names view, 2 plain view, 1 trade view, 3 the
// city information, 4 done.
MenuControl g_map_menu_controls[5] = {MAP_ROW(0, "Mm"), MAP_ROW(2, "Pp"), MAP_ROW(1, "Ii"), MAP_ROW(3, "Cc"),
                                      MAP_ROW(4, " \rDd")};
#undef MAP_ROW
EncodedSprite* g_map_button_sprites[15];
EncodedSprite* g_map_amulet_panel_sprite = nullptr;
EncodedSprite* g_map_summary_panel_sprite = nullptr;
EncodedSprite* g_map_scroll_track_sprite = nullptr;
EncodedSprite* g_map_scroll_thumb_sprite = nullptr;

namespace {

// The panels drawn over the map, in design units: where they stand and their size as cut from "mapbttns.pic".
// The row of buttons ends at y 33.
constexpr int kAmuletPanelX = 0, kAmuletPanelY = 133, kAmuletPanelW = 43, kAmuletPanelH = 233;
// The buttons' faces, one a look (normal, highlighted, pressed): where on the face picture the caption is written,
// its colour and size.
constexpr struct {
    int x, colour, size;
} kButtonFaces[3] = {{48, 72, 9}, {142, 63, 9}, {236, 64, 8}};
constexpr int kSummaryPanelX = 220, kSummaryPanelY = 54, kSummaryPanelW = 209, kSummaryPanelH = 28;
constexpr int kButtonRowBottom = 33;
// A terrain tile is a 14 x 14 design-unit picture.
constexpr int kTerrainSize = 14;
// What the world view makes known around its centre tile (its 15 rows and 7 columns), as offsets of x + y and
// y - x: the rows run along y - x and the columns along x + y, on the map as in the world view.
constexpr int kKnownSumFirst = -6, kKnownSumLast = 7, kKnownDifferenceFirst = -7, kKnownDifferenceLast = 7;

constexpr uint32_t kNameTint = 0x00100F0F;   // RGB (15, 15, 16)
constexpr uint32_t kTradeTint = 0x00180E0A;  // RGB (10, 14, 24)
constexpr uint32_t kLightLabelTint = 0x00E6F0F8;
constexpr int kRoadColour = 210;

int S(int v)
{
    return ScreenKitScale(v);
}

int g_map_view = MAP_VIEW_NAMES;
bool g_dim_table_built = false;
uint32_t g_dim_table_tint = 0;

// Which controls stand in the left and the right view slot in a view: the buttons of the other two views.
void view_button_slots(int view, int* left, int* right)
{
    *left = view == MAP_VIEW_TRADE || view == MAP_VIEW_PLAIN ? 0 : 1;
    *right = view == MAP_VIEW_TRADE ? 1 : 2;
}

void place_view_buttons(int view)
{
    int left = 1, right = 2;
    view_button_slots(view, &left, &right);
    const int slots[5][2] = {{0, 0}, {0, 0}, {0, 0}, {398, 5}, {499, 5}};
    for (int k = 0; k < 5; ++k) {
        MenuControl& c = g_map_menu_controls[k];
        int x = slots[k][0];
        if (k == left) x = 48;
        if (k == right) x = 148;
        c.design_x = x;
        c.x = S(x);
        c.y = S(5);
        c.width = S(94);
        c.height = S(28);
    }
}

// A town's label: its rows from the top, each a line of text on a box dimmed towards its tint or a row of the
// land's colour marks, all centred on the label's middle.
struct LabelRow {
    std::string text;
    int colour = 0;
    uint32_t tint = 0;
    int marks[5] = {};
    int mark_count = 0;
};
struct TownLabel {
    int town = -1;
    std::vector<LabelRow> rows;
};

// A row's step: its text's line and two pixels. The dimmed box round the text reaches three rows further, under the
// next row's box; a step as high as the box made the labels too tall to find a place clear of the towns' pictures on
// a crowded map.
int text_row_height(const PageBounds* one)
{
    return GetFontLineHeight(one->font_slot) + 2;
}

// The land's colour marks stand in the row of the cards the town wants, left of its text, a line high each.
int mark_size(const PageBounds* one)
{
    return GetFontLineHeight(one->font_slot);
}

int row_height(const PageBounds* one, const LabelRow&)
{
    return text_row_height(one);
}

int marks_width(const PageBounds* one, const LabelRow& row)
{
    return row.mark_count > 0 ? row.mark_count * mark_size(one) + 2 : 0;
}

int row_width(PageBounds* one, const LabelRow& row)
{
    return marks_width(one, row) + (row.text.empty() ? 0 : MeasureMultilineTextWidth(one, row.text.c_str()) + 4);
}

void add_text_row(TownLabel* label, const char* text, int colour, uint32_t tint)
{
    if (text == nullptr || text[0] == '\0') return;
    LabelRow row;
    row.text = text;
    row.colour = colour;
    row.tint = tint;
    label->rows.push_back(row);
}

void add_name_rows(TownLabel* label, int town, uint32_t tint)
{
    char first[128], second[128];
    SplitMapTooltipTextIntoTwoLines(FormatWorldLocationName(town), first, second, sizeof first);
    add_text_row(label, first, MapTownLabelColour(town), tint);
    add_text_row(label, second, MapTownLabelColour(town), tint);
}

// The trade view's label: a castle town's name, the cards the town wants after its land's colours as the wizards'
// colour marks (black rightmost), then the world magics sold there.
void add_trade_rows(TownLabel* label, int town)
{
    const TownSlot& t = g_town_slots[town];
    if (t.kind == 4) add_name_rows(label, town, kNameTint);
    LabelRow wants;
    wants.text = GetPluralCardClassNameFromColorMask(t.wanted);
    wants.colour = MapTownLabelColour(town);
    wants.tint = kTradeTint;
    const int mask = GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y));
    for (int c = 5; c >= 1; --c)
        if ((mask & (1 << c)) != 0) wants.marks[wants.mark_count++] = c;
    if (!wants.text.empty() || wants.mark_count > 0) label->rows.push_back(wants);
    if (town == 0) return;
    for (int k = 0; k < WORLD_MAGIC_COUNT; ++k)
        if (Scards[k].town == town) add_text_row(label, g_adv_worldmagic_names[k], MapTownLabelColour(town), kTradeTint);
}

// A label's box: the map under a light label darkened three quarters of the way to the label's tint, so that the
// yellow and white names read on the sand and the snow as on the forests; the map under a dark label (the towns
// the black and the white wizard hold) lightened half-way to a warm white.
void dim_box(PageBounds* one, int x, int y, int w, int h, int colour, uint32_t tint)
{
    const bool dark = colour == 0 || colour == 3;
    const uint32_t used = dark ? kLightLabelTint : tint;
    for (int pass = 0; pass < (dark ? 1 : 2); ++pass) {
        ScreenKitDimBox(one, x, y, w, h, used, g_dim_table_built && g_dim_table_tint == used ? 0 : 1);
        g_dim_table_built = true;
        g_dim_table_tint = used;
    }
}

void draw_label(PageBounds* one, const TownLabel& label, const MapLabelBox& box)
{
    const int centre = box.x + box.w / 2;
    int y = box.y;
    for (const LabelRow& row : label.rows) {
        int left = centre - row_width(one, row) / 2;
        const int size = mark_size(one);
        for (int i = 0; i < row.mark_count; ++i)
            if (const EncodedSprite* mark = g_ttsprite_alt_sprite_entries[row.marks[i] - 1])
                DrawEncodedImageResampled(one, left + i * size, y + 1, size, size, mark);
        left += marks_width(one, row);
        if (!row.text.empty()) {
            const int w = MeasureMultilineTextWidth(one, row.text.c_str());
            dim_box(one, left + 2, y + 2, w, GetFontLineHeight(one->font_slot), row.colour, row.tint);
            const PageTextBox plank(one, left, y, w + 4, GetFontLineHeight(one->font_slot) + 5);
            one->text_colour = 0;
            DrawTextLine(one, left + 2, y + 3, row.text.c_str());
            one->text_colour = row.colour;
            DrawTextLine(one, left + 2, y + 2, row.text.c_str());
        }
        y += row_height(one, row);
    }
}

// The picture of a town on the map, around its tile's point.
MapLabelBox town_picture(int sx, int sy)
{
    return MapLabelBox{sx - S(7), sy - S(18), S(13), S(20)};
}

// The part of a drawn picture its sprite's opaque pixels fill: labels may stand on the rest.
MapLabelBox visible_part(const EncodedSprite* sprite, const MapLabelBox& drawn)
{
    if (sprite == nullptr || sprite->width <= 0 || sprite->height <= 0 || sprite->row_count <= 0) return drawn;
    int min_x = 0, end_x = sprite->width;
    GetEncodedImageSpanXExtents(sprite, &min_x, &end_x);
    if (end_x <= min_x) return drawn;
    const int x0 = drawn.x + min_x * drawn.w / sprite->width, x1 = drawn.x + (end_x * drawn.w + sprite->width - 1) / sprite->width;
    const int y0 = drawn.y + sprite->first_row * drawn.h / sprite->height;
    const int y1 = drawn.y + ((sprite->first_row + sprite->row_count) * drawn.h + sprite->height - 1) / sprite->height;
    return MapLabelBox{x0, y0, x1 - x0, y1 - y0};
}

bool tile_known(int x, int y)
{
    return g_reveal_all_world_info != 0 || (GetWorldMapPixelFlags(x, y) & 0x80) != 0;
}

// Whether the terrain of a tile with x + y = sum and y - x = difference is drawn. The test compares design values
// with screen pixels, as the map was laid out for.
bool terrain_drawn(int sum, int difference)
{
    return 6 * sum >= 72 && 6 * sum - 56 <= global_screen_width && 6 * difference >= -192 &&
           6 * difference + 200 <= global_screen_height - 8;
}

// The design position of that tile's terrain picture.
int terrain_x(int sum)
{
    return 6 * sum - 70;
}
int terrain_y(int difference)
{
    return 6 * difference + 258;
}

bool overlaps(int x, int y, int w, int h, int rx, int ry, int rw, int rh)
{
    return x < rx + rw && rx < x + w && y < ry + rh && ry < y + h;
}

void draw_terrain_and_roads(PageBounds* one)
{
    static const int kPrimes[6] = {2, 3, 5, 7, 11, 13};
    static const int kStepX[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
    static const int kStepY[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
    for (int y = 0; y < WORLD_TILES; ++y) {
        for (int x = 0; x < WORLD_TILES; ++x) {
            if (!tile_known(x, y) || !terrain_drawn(x + y, y - x)) continue;
            const int t = GetWorldTileType(x, y);
            const int v = (kPrimes[(x * y) % 6] * kPrimes[(x + y) % 6]) % 3;
            if (const EncodedSprite* tile = g_ttsprite_grid_sprite_entries[16 * v + t])
                DrawEncodedImageResampled(one, S(terrain_x(x + y)), S(terrain_y(y - x)), S(kTerrainSize), S(kTerrainSize), tile);
            int sx = 0, sy = 0;
            MapTileScreenPoint(x, y, &sx, &sy);
            for (int d : {2, 3, 4, 5, 6, 7, 8, 1}) {
                if (!WorldRoadTileHasDirection(x, y, d)) continue;
                const int n = d == 1 ? 8 : d - 1;
                const int ex = kStepX[n] * S(7), ey = kStepY[n] * S(7);
                DrawGraphicsLine(one, sx, sy, sx + ex, sy + ey, kRoadColour);
                DrawGraphicsLine(one, sx - 1, sy, sx - 1 + ex, sy + ey, kRoadColour);
            }
        }
    }
}

// What lies over the map in a view: the buttons' row and the amulet panel, or in the journal its plate, its exit
// button and its track.
std::vector<MapLabelBox> panels_over_the_map(int view)
{
    auto design_box = [](int x, int y, int w, int h) { return MapLabelBox{S(x), S(y), S(x + w) - S(x), S(y + h) - S(y)}; };
    if (view == MAP_VIEW_JOURNAL)
        return {design_box(kSummaryPanelX, kSummaryPanelY, kSummaryPanelW, kSummaryPanelH), design_box(499, 5, 94, 28),
                design_box(0, 110, 21, 279)};
    return {design_box(0, 0, 640, kButtonRowBottom), design_box(kAmuletPanelX, kAmuletPanelY, kAmuletPanelW, kAmuletPanelH)};
}

void draw_locations(PageBounds* one, int view)
{
    const int w = global_screen_width, h = global_screen_height;
    std::vector<MapLabelBox> obstacles = panels_over_the_map(view);
    std::vector<TownLabel> labels;
    std::vector<MapLabelRequest> requests;
    for (int y = 0; y < WORLD_TILES; ++y) {
        for (int x = 0; x < WORLD_TILES; ++x) {
            const int flags = GetWorldMapPixelFlags(x, y);
            int sx = 0, sy = 0;
            MapTileScreenPoint(x, y, &sx, &sy);
            if (sx < 0 || sx > w - 8 || sy < 0 || sy > h - 8 || (flags & 0x10) == 0) continue;
            const int town = FindTownAtWorldCoordinates(x, y);
            const int kind = town >= 0 ? g_town_slots[town].kind : -1;
            if (tile_known(x, y)) {
                const int sprite = kind == 1 ? 0 : kind == 4 || kind == 5 ? 2 : 1;
                MapLabelBox picture = town_picture(sx, sy);
                if (const EncodedSprite* marker = g_ttsprite_aux_sprite_entries[sprite]) {
                    DrawEncodedImageResampled(one, picture.x, picture.y, picture.w, picture.h, marker);
                    picture = visible_part(marker, picture);
                }
                obstacles.push_back(picture);
                TownLabel label;
                label.town = town;
                if (kind >= 2 && (view == MAP_VIEW_NAMES || view == MAP_VIEW_JOURNAL)) add_name_rows(&label, town, kNameTint);
                if (kind >= 2 && view == MAP_VIEW_TRADE) add_trade_rows(&label, town);
                if (!label.rows.empty()) {
                    int lw = 0, lh = 0;
                    for (const LabelRow& row : label.rows) {
                        lw = std::max(lw, row_width(one, row));
                        lh += row_height(one, row);
                    }
                    labels.push_back(label);
                    requests.push_back(MapLabelRequest{picture, lw, lh});
                }
            }
            if (g_reveal_all_world_info && (flags & 0x40) != 0) FillGraphicsRect(one, sx + 1, sy + 1, 2, 2, 246);
        }
    }
    const std::vector<MapLabelBox> boxes = PlaceMapLabels(requests, obstacles, MapLabelBox{0, 0, w, h});
    for (size_t i = 0; i < labels.size(); ++i) draw_label(one, labels[i], boxes[i]);
}

void draw_view(int view)
{
    PageBounds one = ScreenKitPage(1, 1);
    const int page_height = g_graphics_pages[1] != nullptr ? g_graphics_pages[1]->height : global_screen_height;
    ClearGraphicsPageWithPaletteColor(1, 0);
    LoadPcxResource(1, 0, page_height - 480, "mapback.pic", PALETTE_TARGET_APPLY);
    ScreenKitStretch(1, 0, page_height - 480, 640, 480, 1, 0, 0, global_screen_width, global_screen_height);
    g_dim_table_built = false;
    draw_terrain_and_roads(&one);
    draw_locations(&one, view);
    // The journal sets its plate above the map when it has a line to show there; the map's own views leave the map
    // there, and no label of the journal's view stands where the plate goes.
    if (view == MAP_VIEW_JOURNAL) {
        ScreenKitCopy(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
        return;
    }
    if (g_map_amulet_panel_sprite != nullptr)
        DrawEncodedImageResampled(&one, S(kAmuletPanelX), S(kAmuletPanelY), S(g_map_amulet_panel_sprite->width),
                                  S(g_map_amulet_panel_sprite->height), g_map_amulet_panel_sprite);
    one.font_slot = 4;
    const PageTextBox panel(&one, S(kAmuletPanelX), S(kAmuletPanelY), S(kAmuletPanelX + kAmuletPanelW) - S(kAmuletPanelX),
                            S(kAmuletPanelY + kAmuletPanelH) - S(kAmuletPanelY));
    for (int c = 0; c < 5; ++c) {
        char count[16];
        std::snprintf(count, sizeof count, "%d", g_amulet_inventory[c]);
        ScreenKitCentredText(&one, count, S(24), S(198 + 26 * c), 254);
    }
    ScreenKitCopy(1, 0, 0, global_screen_width, global_screen_height, 0, 0, 0);
}

// The player's mark at the player's tile, lit for 10 ticks and dark for the next 10: a square with an edge of the
// other look, so that it shows on light and dark land alike (a small dot of one colour is lost on the map).
int g_mark_phase = -1;
void blink_player_mark()
{
    int r[4];
    MapPlayerMarkRect(r);
    const int tick = GetUiTickCount();
    WakeAtUiTick((tick / 10 + 1) * 10);
    const int phase = tick % 20 < 10 ? 1 : 0;
    if (phase == g_mark_phase) return;
    g_mark_phase = phase;
    const PageBounds screen = ScreenKitPage(0, 0);
    const int edge = S(1) > 1 ? S(1) : 1;
    FillGraphicsRect(&screen, r[0], r[1], r[2], r[3], phase ? 0 : 255);
    FillGraphicsRect(&screen, r[0] + edge, r[1] + edge, r[2] - 2 * edge, r[3] - 2 * edge, phase ? 255 : 0);
}

// A click on land moves the player there while every world information is shown.
void move_player_to_click()
{
    const int px = g_mouse_x * 640 / global_screen_width;
    const int py = g_mouse_y * 480 / global_screen_height - 64;
    int x = 0, y = 0;
    ConvertMapScreenToWorldTileCoords(px, py, &x, &y);
    if (x < 0 || x >= WORLD_TILES || y < 0 || y >= WORLD_TILES) return;
    if (GetWorldTileMagicMask(GetWorldTileType(x, y)) == 0) return;
    int mark[4];
    MapPlayerMarkRect(mark);
    ScreenKitCopy(1, mark[0], mark[1], mark[2], mark[3], 0, mark[0], mark[1]);
    g_world_player_x = x * 32 + 16;
    g_world_player_y = y * 32 + 16;
    g_world_scroll_cache_ready = 0;
    g_mark_phase = -1;
}

// One drawing of a view and its input; answers the next view, or -1 when the screen is done.
int run_view(int view)
{
    draw_view(view);
    place_view_buttons(view);
    g_menu_selection_value = -1;
    const int level = BeginMenuContext();
    ResetMenuContext(level);
    int left = 1, right = 2;
    view_button_slots(view, &left, &right);
    AddMenuControlsToContext(&g_map_menu_controls[left], 1, level);
    AddMenuControlsToContext(&g_map_menu_controls[right], 1, level);
    AddMenuControlsToContext(&g_map_menu_controls[3], 2, level);
    RenderCurrentMenuContextControls();
    g_mark_phase = -1;
    while (g_menu_selection_value == -1) {
        blink_player_mark();
        UpdateMouseSnapshot();
        const bool held = (g_mouse_button_down_mask & 1) != 0;
        UpdateMenuControlSelection();
        if (held && g_menu_selection_value == -1 && g_reveal_all_world_info) move_player_to_click();
    }
    const int selection = g_menu_selection_value;
    EndMenuContext();
    ScreenKitWaitForRelease();
    if (selection == 4) return -1;
    if (selection == 3) {
        ShowCityInfoScreen();
        return MAP_VIEW_NAMES;
    }
    return selection >= 0 && selection <= 2 ? selection : view;
}

}  // namespace

void ConvertWorldTileToMapScreenCoords(int x, int y, int* px, int* py)
{
    *px = 6 * x + 6 * y - 64;
    *py = 6 * y - 6 * x + 200;
}

void ConvertMapScreenToWorldTileCoords(int px, int py, int* x, int* y)
{
    *x = (px - py + 264) / 12;
    *y = *x + (py - 200) / 6;
}

int MapScreenShowsWorldViewAround(int tile_x, int tile_y)
{
    const int sum = tile_x + tile_y, difference = tile_y - tile_x;
    const int first_sum = sum + kKnownSumFirst, last_sum = sum + kKnownSumLast;
    const int first_difference = difference + kKnownDifferenceFirst, last_difference = difference + kKnownDifferenceLast;
    if (!terrain_drawn(first_sum, first_difference) || !terrain_drawn(last_sum, last_difference)) return 0;
    const int x = terrain_x(first_sum), y = terrain_y(first_difference);
    const int w = terrain_x(last_sum) + kTerrainSize - x, h = terrain_y(last_difference) + kTerrainSize - y;
    if (x < 0 || y < kButtonRowBottom || x + w > 640 || y + h > 480) return 0;
    if (overlaps(x, y, w, h, kAmuletPanelX, kAmuletPanelY, kAmuletPanelW, kAmuletPanelH)) return 0;
    if (overlaps(x, y, w, h, kSummaryPanelX, kSummaryPanelY, kSummaryPanelW, kSummaryPanelH)) return 0;
    return 1;
}

void MapTownPictureRect(int tile_x, int tile_y, int* rect)
{
    int sx = 0, sy = 0;
    MapTileScreenPoint(tile_x, tile_y, &sx, &sy);
    const int town = FindTownAtWorldCoordinates(tile_x, tile_y);
    const int kind = town >= 0 ? g_town_slots[town].kind : -1;
    const MapLabelBox box = visible_part(g_ttsprite_aux_sprite_entries[kind == 1 ? 0 : kind == 4 || kind == 5 ? 2 : 1], town_picture(sx, sy));
    rect[0] = box.x;
    rect[1] = box.y;
    rect[2] = box.w;
    rect[3] = box.h;
}

void GetMapJournalPlateRect(int* rect)
{
    rect[0] = S(kSummaryPanelX);
    rect[1] = S(kSummaryPanelY);
    rect[2] = S(kSummaryPanelX + kSummaryPanelW) - S(kSummaryPanelX);
    rect[3] = S(kSummaryPanelY + kSummaryPanelH) - S(kSummaryPanelY);
}

void MapPlayerMarkRect(int* rect)
{
    int sx = 0, sy = 0;
    MapTileScreenPoint(g_world_player_x / 32, g_world_player_y / 32, &sx, &sy);
    const int size = S(7);
    rect[0] = sx - size / 2;
    rect[1] = sy - size / 2;
    rect[2] = size;
    rect[3] = size;
}

void MapTileScreenPoint(int x, int y, int* sx, int* sy)
{
    int px = 0, py = 0;
    ConvertWorldTileToMapScreenCoords(x, y, &px, &py);
    *sx = px * global_screen_width / 640;
    *sy = (py + 64) * global_screen_height / 480;
}

void SplitMapTooltipTextIntoTwoLines(const char* text, char* first, char* second, int size)
{
    const std::string name = text != nullptr ? text : "";
    const int length = static_cast<int>(name.size());
    const int middle = length / 2;
    int forward = -1, backward = -1;
    for (int i = middle; i < length; ++i)
        if (name[static_cast<size_t>(i)] == ' ') {
            forward = i;
            break;
        }
    for (int i = middle; i >= 0 && i < length; --i)
        if (name[static_cast<size_t>(i)] == ' ') {
            backward = i;
            break;
        }
    int at = forward;
    if (forward < 0 || (backward >= 0 && middle - backward < forward - middle)) at = backward;
    if (at < 0) {
        valdrenne_copy_cut(first, static_cast<size_t>(size), name.c_str());
        second[0] = '\0';
        return;
    }
    valdrenne_copy_cut(first, static_cast<size_t>(size), name.substr(0, static_cast<size_t>(at)).c_str());
    valdrenne_copy_cut(second, static_cast<size_t>(size), name.substr(static_cast<size_t>(at) + 1).c_str());
}

const char* GetPluralCardClassNameFromColorMask(int wanted)
{
    if ((wanted & 0xFF) != 0) {
        const int bits = wanted & 0xFF;
        const int colour = bits == 1 ? 0 : single_color_test_bit_to_color_t(bits);
        return colour >= 0 && colour <= 5 ? g_adv_colorcards[colour] : "";
    }
    const int k = wanted >> 8;
    const char* text = nullptr;
    if (k >= 1 && k <= 7) text = g_adv_cardclassnames_plural[k - 1];
    if (k == 8) text = g_adv_cardclassnames_plural[8];
    return text != nullptr ? text : "";
}

const char* FormatWorldLocationName(int town)
{
    if (town < 0 || town >= WORLD_TOWN_SLOTS) return "";
    const TownSlot& t = g_town_slots[town];
    if (t.kind == 4 || t.kind == 5) {
        const int colour = single_color_test_bit_to_color_t(GetWorldTileMagicMask(GetWorldTileType(t.tile_x, t.tile_y)));
        return g_adv_cityname_manacastle[colour >= 1 && colour <= 5 ? colour : 0];
    }
    return BuildTownDisplayName(town);
}

int MapTownLabelColour(int town)
{
    static const int kHolders[5] = {0, 64, 208, 190, 3};
    const TownSlot& t = g_town_slots[town];
    if (t.holder_colour >= 1 && t.holder_colour <= 5) return kHolders[t.holder_colour - 1];
    const LairMonsterSlot& army = g_lair_or_monster_slots[7];
    if (army.creature_type != -1 && FindNearestTownIndex(army.x / 32, army.y / 32) == town) return 190;
    return (t.flags & 0x01) != 0 ? 255 : 227;
}

void DrawCenteredTextLineWithShadow(const char* text, int x, int y, int colour)
{
    PageBounds screen = ScreenKitPage(0, g_page0_window_bounds.font_slot);
    const int w = MeasureMultilineTextWidth(&screen, text);
    if (colour != 0) {
        screen.text_colour = 0;
        DrawTextLine(&screen, x - w / 2, y + 1, text);
    }
    screen.text_colour = colour;
    DrawTextLine(&screen, x - w / 2, y, text);
}

void LoadMapButtonSprites()
{
    FreeMapButtonSprites();
    LoadPcxIntoPage(1, "mapbttns.pic");
    PageBounds one = ScreenKitPage(1, 7);
    const int kept_size = GetFontStyleSize(7);
    for (int k = 0; k < 5; ++k) {
        const int y = 14 + 28 * k;
        for (const auto& f : kButtonFaces) {
            SetFontStyleSize(7, f.size);
            DrawFormattedTextNoShadowCentered(&one, f.colour, f.x, y, "%s", ScreenKitButtonText("mapButtons", k));
        }
    }
    SetFontStyleSize(7, kept_size);
    BeginSpriteEncodeSession();
    for (int k = 0; k < 5; ++k) {
        const int y = 14 + 28 * k;
        g_map_button_sprites[3 * k] = EncodeSpriteFromPage(1, 1, y - 13, 93, 27);
        g_map_button_sprites[3 * k + 1] = EncodeSpriteFromPage(1, 95, y - 13, 93, 27);
        g_map_button_sprites[3 * k + 2] = EncodeSpriteFromPage(1, 189, y - 13, 93, 27);
    }
    g_map_amulet_panel_sprite = EncodeSpriteFromPage(1, 1, 141, kAmuletPanelW, kAmuletPanelH);
    g_map_summary_panel_sprite = EncodeSpriteFromPage(1, 45, 141, kSummaryPanelW, kSummaryPanelH);
    g_map_scroll_track_sprite = EncodeSpriteFromPage(1, 232, 170, 19, 279);
    g_map_scroll_thumb_sprite = EncodeSpriteFromPage(1, 252, 170, 15, 70);
    ScreenKitEndEncodeSession();
}

void FreeMapButtonSprites()
{
    if (g_map_button_sprites[0] != nullptr) FreeSpriteBlob(g_map_button_sprites[0]);
    std::memset(g_map_button_sprites, 0, sizeof g_map_button_sprites);
    g_map_amulet_panel_sprite = g_map_summary_panel_sprite = nullptr;
    g_map_scroll_track_sprite = g_map_scroll_thumb_sprite = nullptr;
}

void DrawMapButtonFace(int page, const MenuControl* control, int caption, int state)
{
    const int face = 3 * (caption >= 0 && caption < 5 ? caption : 0) + (state >= 0 && state <= 2 ? state : 0);
    const PageBounds screen = ScreenKitPage(page, 0);
    if (const EncodedSprite* sprite = g_map_button_sprites[face]) {
        DrawEncodedImageResampled(&screen, control->x, control->y, control->width, control->height, sprite);
        RecordPagePictureText(&screen, ScreenKitButtonText("mapButtons", face / 3), control->x, control->y, control->width,
                              control->height, PALETTEINDEX(kButtonFaces[face % 3].colour), 24);
    }
}

int RenderMapMenuControl(MenuControl* control, int state)
{
    if (ScreenKitControlInactive(control)) return 0;
    DrawMapButtonFace(0, control, static_cast<int>(control - g_map_menu_controls), state);
    if (state == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

int ActivateMapMenuControl(MenuControl* control)
{
    return ScreenKitSelectWithSound(control);
}

void DrawWorldMapScreen(int view)
{
    draw_view(view);
    RenderCurrentMenuContextControls();
}

void ShowWorldMapScreen(int view)
{
    EnsureAdvfac64Loaded(0);
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    LoadMapButtonSprites();
    if (view == MAP_VIEW_JOURNAL) {
        draw_view(MAP_VIEW_JOURNAL);
        return;
    }
    g_map_view = view >= 0 && view <= 2 ? view : MAP_VIEW_NAMES;
    for (;;) {
        const int next = run_view(g_map_view);
        if (next < 0) break;
        g_map_view = next;
    }
    FreeMapButtonSprites();
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
}
