/*
 * Draws the world as a slanted tile map around the player and converts between world and screen
 * points. Terrain and objects are painted into a cache on page 2, which walking merely scrolls
 * until its margins run out; then the picture is shifted and the uncovered strips are painted. A
 * frame copies the view's part of the cache to page 1, lays shadows, depth-sorted sprites, frame
 * pieces and the quest label over it, and shows the result, through the reveal while one runs.
 * Queued positions are the cache's, so the scroll comes off when they are drawn.
 */
#include "adventure/world_view.h"

#include <algorithm>
#include <cstring>

#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "adventure/world_reveal.h"
#include "art/opt57_valdrenne_core.h"
#include "art/page_access.h"
#include "art/text.h"
#include "duel/duel_card_state.h"

int32_t g_world_camera_viewport_width_pixels = 1024;
int32_t g_world_camera_viewport_height_pixels = 768;
// A tile's full width and half its height, read through tile_w and half_h: at 1024 a whole tile is
// a diamond of 204 x 102 pixels.
int32_t g_world_camera_minimap_panel_x = 204;
int32_t g_world_camera_minimap_panel_y = 51;
int32_t g_world_ui_top_offset = 128;
int32_t g_world_player_world_x_cached = 0;
int32_t g_world_player_world_y_cached = 0;
int32_t g_world_player_tile_x = 0;
int32_t g_world_player_tile_y = 0;
// The world point the cached picture was last painted around; it stays put while the view merely
// scrolls.
int32_t g_world_camera_anchor_world_x = 0;
int32_t g_world_camera_anchor_world_y = 0;
int32_t g_world_camera_last_anchor_x = 0;
int32_t g_world_camera_last_anchor_y = 0;
int32_t g_world_camera_origin_screen_x = 0;
int32_t g_world_camera_origin_screen_y = 0;
int32_t g_world_scroll_x = 0;
int32_t g_world_scroll_y = 0;
int32_t g_world_camera_viewport_left = 0;
int32_t g_world_camera_viewport_top = 0;
int32_t g_world_camera_viewport_width_scaled = 0;
int32_t g_world_camera_viewport_height_scaled = 0;
int32_t g_world_camera_scroll_limit_left = 0;
int32_t g_world_camera_scroll_limit_right = 0;
int32_t g_world_camera_scroll_limit_top = 0;
int32_t g_world_camera_scroll_limit_bottom = 0;
int32_t g_world_camera_initialized = 0;
// While this or the flag above is 0, the next frame paints the whole cache again.
int32_t g_world_scroll_cache_ready = 0;
// Where each tile lies in the cached picture, indexed by tile x plus 256 times tile y. The scroll
// is worked out from these, so they must match the picture.
int32_t g_world_tile_screen_x_cache[WORLD_TILE_CACHE_ENTRIES];
int32_t g_world_tile_screen_y_cache[WORLD_TILE_CACHE_ENTRIES];
int32_t g_hide_world_map_overlays = 0;
int32_t g_world_player_animation_frame = 0;
int32_t g_world_player_animation_direction = 5;
int32_t g_adventure_ui_layout_dirty = 0;
int32_t g_world_cache_rebuild_count = 0;
int32_t g_world_cache_strip_count = 0;
int32_t g_world_draw_screen_x[WORLD_DRAW_QUEUE_CAPACITY];
int32_t g_world_draw_screen_y[WORLD_DRAW_QUEUE_CAPACITY];
int32_t g_world_draw_depth_sort_keys[WORLD_DRAW_QUEUE_CAPACITY];
const EncodedSprite* g_world_draw_sprites[WORLD_DRAW_QUEUE_CAPACITY];
// Links the queue's entries by index in order of rising depth key; -1 ends the list.
int32_t g_world_draw_next_index[WORLD_DRAW_QUEUE_CAPACITY];
int32_t g_world_draw_head_index = 0;
int32_t g_world_draw_entry_count = 0;

namespace {

// Pairs (queued sprite, drawn sprite) of the location markers: cities by slot mod 16, then villages on even and
// odd tile x.
const int kTownMarkers[18][2] = {{1, 7},   {5, 11},  {28, 32}, {25, 29}, {0, 6},   {35, 36}, {13, 19}, {33, 34}, {2, 8},
                                 {12, 18}, {14, 20}, {26, 30}, {27, 31}, {38, 44}, {39, 45}, {52, 58}, {3, 9},   {4, 10}};
const int kDungeonMarkers[10][2] = {{42, 48}, {63, 67}, {54, 60}, {53, 59}, {50, 56},
                                    {51, 57}, {78, 84}, {80, 86}, {79, 85}, {55, 61}};
// Castle pairs by colour 1-5: a wizard's castle town, then a defeated wizard's.
const int kCastles[2][5][2] = {{{8, 9}, {2, 6}, {12, 16}, {14, 18}, {0, 4}}, {{10, 11}, {3, 7}, {13, 17}, {15, 19}, {1, 5}}};
const int kLairSpriteByColour[8] = {0, 4, 0, 3, 2, 1, 0, 0};

int single_colour_of_tile(int tx, int ty)
{
    return single_color_test_bit_to_color_t(GetWorldTileMagicMask(GetWorldTileType(tx, ty)));
}

int screen_w()
{
    return global_screen_width;
}

int screen_h()
{
    return global_screen_height;
}

int vw()
{
    return g_world_camera_viewport_width_pixels;
}

int vh()
{
    return g_world_camera_viewport_height_pixels;
}

int tile_w()
{
    return g_world_camera_minimap_panel_x;
}

int half_h()
{
    return g_world_camera_minimap_panel_y;
}

int view_top()
{
    // The view's first row on page 1, and in the cache at scroll 0: 80 + 102 + 16 = 198 at 1024.
    return g_world_ui_top_offset + 2 * half_h() + 16;
}

void set_resolution_constants()
{
    switch (screen_w()) {
    case 640:
        g_world_camera_viewport_width_pixels = 640;
        g_world_camera_viewport_height_pixels = 480;
        g_world_camera_minimap_panel_x = 128;
        g_world_camera_minimap_panel_y = 32;
        break;
    case 800:
        g_world_camera_viewport_width_pixels = 800;
        g_world_camera_viewport_height_pixels = 600;
        g_world_camera_minimap_panel_x = 160;
        g_world_camera_minimap_panel_y = 40;
        break;
    case 1024:
        g_world_camera_viewport_width_pixels = 1024;
        g_world_camera_viewport_height_pixels = 768;
        g_world_camera_minimap_panel_x = 204;
        g_world_camera_minimap_panel_y = 51;
        break;
    // Another width keeps the values already set.
    default: break;
    }
}

// The view rectangle on page 1 and in the cache, and where the screen shows it.
struct ViewGeometry {
    int width, height, screen_x, screen_y;
};

ViewGeometry view_geometry()
{
    const int w = screen_w();
    // The formulas below would give 819 pixels at x 100 here, so this width has its own numbers.
    // At 640 they give 512 x 280 at (64, 48).
    if (w == 1024) return {817, 448, 104, 76};
    return {w * 256 / 320, w * 140 / 320, (w / 10) & ~3, w * 24 / 320};
}

PageBounds page_bounds(int page, int top)
{
    // A page that does not exist gives an area of no width and height.
    const GraphicsPage* p = g_graphics_pages[page];
    PageBounds b{page, 0, top, p != nullptr ? p->width : 0, p != nullptr ? p->height : 0, 1, 15, 4, 0};
    return b;
}

// The pieces that frame the view on page 1 before it is shown: the quest-news marker at the view's bottom, the tips
// frame down its left edge and the two tips marks on its top edge, by the resolution's places.
void draw_frame_pieces(int top)
{
    const PageBounds one = page_bounds(1, 0);
    if (const EncodedSprite* news = g_questnew_sprite_entries[2])
        DrawEncodedImageResampled(&one, 64 + ScaleUiCoordinate(321), top + ScaleUiCoordinate(261),
                                  ScaleUiCoordinate(news->width), ScaleUiCoordinate(news->height), news);
    // These places start as those for 1024 and are replaced for the two smaller widths. Taking off
    // the scaled 64 and 48 and adding 64 and top below moves them into the view on page 1.
    int frame_y = 114, icon_left = 323, icon_right = 688;
    if (screen_w() == 640) {
        frame_y = 72;
        icon_left = 203;
        icon_right = 431;
    } else if (screen_w() == 800) {
        frame_y = 90;
        icon_left = 253;
        icon_right = 538;
    }
    if (g_tips_frame_sprite != nullptr) DrawEncodedImageUnscaledClipped(&one, 64, top + frame_y - ScaleUiCoordinate(48), g_tips_frame_sprite);
    if (g_tips_icon_sprite != nullptr) {
        for (int x : {icon_left, icon_right}) DrawEncodedImageUnscaledClipped(&one, x - ScaleUiCoordinate(64) + 64, top, g_tips_icon_sprite);
    }
}

// The target of the tile drawing: the cache below row 128 of page 2.
PageBounds g_tile_target{2, 0, 128, 0, 0, 1, 15, 4, 0};
// The target of the queue and the figures: the view rectangle of page 1.
PageBounds g_scene_target{1, 0, 128, 0, 0, 1, 15, 4, 0};

void draw_sprite(const PageBounds* target, int x, int y, const EncodedSprite* sprite)
{
    if (sprite != nullptr) DrawEncodedImageUnscaledClipped(target, x, y, sprite);
}

const EncodedSprite* table_entry(EncodedSprite* const* table, int size, int index)
{
    return index >= 0 && index < size ? table[index] : nullptr;
}

int sprite_height(const EncodedSprite* sprite)
{
    return sprite != nullptr ? sprite->height : 0;
}

// A queued object (queuing on) and, for layer 2, drawn into the target at once, its top-left at (x, top).
void object(int layer, int queue, int x, int top, int key, const EncodedSprite* sprite)
{
    // Without a sprite there is no queue entry either, so callers may pass what table_entry
    // answers for a bad index.
    if (sprite == nullptr) return;
    if (queue) QueueWorldSpriteForDraw(0, x, top, key, sprite);
    if (layer == 2) draw_sprite(&g_tile_target, x, top, sprite);
}

// A pair of place sprites: the first depth-sorted, the second drawn into the cache.
void place_pair(int layer, int queue, int x, int top, int key, const EncodedSprite* queued, const EncodedSprite* drawn)
{
    if (queued != nullptr && queue) QueueWorldSpriteForDraw(0, x, top, key, queued);
    if (layer == 2) {
        // The cached picture gets both sprites, the queued one on top. The queue draws that one
        // again each frame in depth order, which lets a figure pass behind or in front of it.
        draw_sprite(&g_tile_target, x, top, drawn);
        draw_sprite(&g_tile_target, x, top, queued);
    }
}

int neighbour_masks(int tx, int ty, int terrain, int* black)
{
    int coast = 0;
    *black = 0;
    const int own = GetWorldTileMagicMask(terrain);
    for (int d = 1; d <= 8; ++d) {
        const int n = GetWorldTileType(tx + g_neighbor_dx[d], ty + g_neighbor_dy[d]);
        // Bit d - 1 stands for direction d. An edge is due towards types 0 and 8, and towards a
        // different terrain when either side's mask holds bit 2.
        if (n == 0 || n == 8 || (n != terrain && ((own | GetWorldTileMagicMask(n)) & 4) != 0)) coast |= 1 << (d - 1);
        if (terrain != 3 && n == 3) *black |= 1 << (d - 1);
    }
    return coast;
}

void draw_edges(int mask, int first_group, int sx, int y)
{
    const int h = half_h();
    // Each side looks at three neighbours in a row and shares its corners with the next sides:
    // directions 1-3, 5-7, 7-8-1 and 3-5. Direction 1 alone gives pattern 1 for the first side and
    // 4 for the third.
    const int patterns[4] = {mask & 7, (mask >> 4) & 7, ((mask >> 6) & 3) | ((mask & 1) << 2), (mask >> 2) & 7};
    // A tile is 4h wide and 2h high, so these are its upper, lower, left and right pieces.
    const int xs[4] = {sx + h, sx + h, sx, sx + 2 * h};
    const int ys[4] = {y, y + h, y + h / 2, y + h / 2};
    for (int g = 0; g < 4; ++g) {
        if (patterns[g] == 0) continue;
        // Seven sprites per side, one for each pattern but the empty one. Direction 2 alone is
        // pattern 2 of side 0: entry 1 for the coast, entry 29 for the black edge with its first
        // group 4.
        draw_sprite(&g_tile_target, xs[g], ys[g], table_entry(g_cstline1_sprite_entries, 84, 7 * (first_group + g) + patterns[g] - 1));
    }
}

void draw_ground(int tx, int ty, int sx, int sy)
{
    const int terrain = GetWorldTileType(tx, ty);
    // sy is the row of the diamond's left corner, half a tile below the sprite's top.
    const int y = sy - half_h();
    int diamond = 0;
    // Types 0 and 8 share diamond 1; a terrain not named here keeps diamond 0.
    if ((terrain & 7) == 0)
        diamond = 1;
    else if (terrain == 1)
        diamond = 2;
    else if (terrain == 3)
        diamond = 4;
    draw_sprite(&g_tile_target, sx, y, g_land_tile_sprite_entries[diamond]);
    if (!g_hide_world_map_overlays) {
        int black = 0;
        const int coast = neighbour_masks(tx, ty, terrain, &black);
        // The black edge goes down first, so the coast covers it where both fall on one side.
        draw_edges(black, 4, sx, y);
        draw_edges(coast, 0, sx, y);
    }
    if (IsWorldMapCoordinateInBounds(tx, ty)) {
        // The road sprites are numbered two directions behind the map's: direction 1 uses entry 7,
        // 3 uses entry 1.
        for (int d = 1; d <= 8; ++d)
            if (WorldRoadTileHasDirection(tx, ty, d)) draw_sprite(&g_tile_target, sx, y, g_road_sprite_entries[(d + 5) % 8 + 1]);
    }
}

void draw_decorations(int tx, int ty, int sx, int sy, int layer, int queue)
{
    const int terrain = GetWorldTileType(tx, ty);
    int column = -1;
    bool mixed = false;
    switch (terrain) {
    case 1: column = 1; break;
    case 2: column = 2; break;
    case 3: column = 0; break;
    case 5: column = 3; break;
    case 6: column = 4; break;
    case 8: column = 0; mixed = true; break;
    case 13: column = 1; mixed = true; break;
    case 10: column = 2; mixed = true; break;
    case 15: column = 3; mixed = true; break;
    default: return;
    }
    // The variety comes from the tile's coordinates, not from chance, so a tile painted again in a
    // later strip looks the same. Tile (10, 4) gives 12 + 70 = 82.
    const int c = 3 * (ty < 0 ? -ty : ty) + 7 * (tx < 0 ? -tx : tx);
    // For c = 82 at 1024, e is 204 / 8 = 25 pixels and n the scaled 9. The two sprites are pushed
    // apart by these, except on terrain 1, where they stay in line.
    const int e = terrain == 1 ? 0 : tile_w() / (2 * (c % 5) + 4);
    const int n = terrain == 1 ? 0 : ScaleUiCoordinate(2 * (c % 4) + 5);
    const int add = mixed ? 11 : 0;
    // Five columns per row, rows 0-10 plain and 11-21 mixed, which fills the 110 entries. With c =
    // 82, column 2 and plain land the first sprite is 5 * 5 + 2 = 27.
    const EncodedSprite* first = table_entry(g_land_sprite_entries, 110, (c % 11 + add) * 5 + column);
    // Adding tx varies the second sprite: (82 + 10) % 11 = 4 picks entry 22. The sum cannot go
    // negative, since c holds at least 7 times the size of tx.
    const EncodedSprite* second = table_entry(g_land_sprite_entries, 110, ((c + tx) % 11 + add) * 5 + column);
    object(layer, queue, sx + e, sy - n - sprite_height(first), sy - n, first);
    object(layer, queue, sx - e, sy + n - sprite_height(second), sy + n, second);
}

// Where this frame's objects put the quest destination's name: its left end and top, in the coordinates of the
// queue (the cache's, the scroll not yet taken off).
struct QuestLabel {
    bool shown = false;
    int x = 0, y = 0;
    int town = -1;
} g_quest_label;

// The destination's name over the view, whole: moved in from the view's edges as far as it must be, with a dark
// shadow so that it reads on every terrain; only while the town's own point lies in the view (the objects reach
// beyond it, where the name would stand at the edge over land with no town).
void draw_quest_label(int view_left, int view_top_row, int view_width, int view_height)
{
    if (!g_quest_label.shown) return;
    // The test uses the town's own point, before the name is pushed inwards.
    const int ax = g_quest_label.x - g_world_scroll_x, ay = g_quest_label.y - g_world_scroll_y;
    if (ax < view_left || ax >= view_left + view_width || ay < view_top_row || ay >= view_top_row + view_height) return;
    PageBounds label = page_bounds(1, 0);
    label.font_slot = 1;
    const char* name = BuildQuestLocationName(g_quest_label.town, g_quest_label.town, g_current_quest_color);
    const int width = MeasureTextSpanWidth(&label, name, static_cast<int>(std::strlen(name)));
    const int height = GetFontLineHeight(1);
    const int margin = ScaleUiCoordinate(4);
    // std::clamp needs its lower bound not above its upper; the inner max keeps that true for a
    // name wider than the view. The last pixel taken off leaves room for the shadow.
    const int x = std::clamp(g_quest_label.x - g_world_scroll_x, view_left + margin,
                             std::max(view_left + margin, view_left + view_width - margin - width - 1));
    const int y = std::clamp(g_quest_label.y - g_world_scroll_y, view_top_row + margin,
                             std::max(view_top_row + margin, view_top_row + view_height - margin - height - 1));
    label.text_colour = 0;
    DrawTextLine(&label, x + 1, y + 1, name);
    label.text_colour = 255;
    DrawTextLine(&label, x, y, name);
}

void draw_places(int tx, int ty, int sx, int sy, int layer, int queue)
{
    const int byte = GetWorldMapPixelFlags(tx, ty);
    const int h = half_h();
    if ((byte & 0x40) != 0) {
        const int slot = FindCastleDungeonAtWorldCoordinates(tx, ty);
        // Slots 0-4 are the castles, drawn through their towns below. A dungeon appears once it
        // has clue bits and while its first reward card is set, the same conditions that let the
        // travel step enter it. The marker table serves slots 5 to 14.
        if (slot >= 5 && g_castle_dungeon_slots[slot].clue_bits != 0 && g_castle_dungeon_slots[slot].reward_cards[0] != -1) {
            const EncodedSprite* first = table_entry(g_location_marker_sprite_entries, 128, kDungeonMarkers[slot - 5][0]);
            const EncodedSprite* second = table_entry(g_location_marker_sprite_entries, 128, kDungeonMarkers[slot - 5][1]);
            place_pair(layer, queue, sx, sy + h - sprite_height(first), sy, first, second);
        }
    }
    if ((byte & 0x10) == 0) return;
    const int town = FindTownAtWorldCoordinates(tx, ty);
    if (town < 0) return;
    const TownSlot& t = g_town_slots[town];
    if (t.kind == 4 || t.kind == 5) {
        const int colour = single_colour_of_tile(tx, ty);
        if (colour >= 1 && colour <= 5) {
            const int* pair = kCastles[t.kind == 5 ? 1 : 0][colour - 1];
            place_pair(layer, queue, sx, sy - ScaleUiCoordinate(160), sy, table_entry(g_castles_sprite_entries, 24, pair[0]),
                       table_entry(g_castles_sprite_entries, 24, pair[1]));
        }
    } else if (t.holder_colour >= 1 && t.holder_colour <= 5) {
        place_pair(layer, queue, sx, sy - ScaleUiCoordinate(166), sy, g_wizard_controlled_town_sprite_entries[t.holder_colour - 1],
                   g_current_location_marker_sprite);
    } else {
        // Kind 1 takes one of the last two pairs by even or odd tile x; other towns take the pair
        // of their slot, so slot 18 looks like slot 2.
        const int* pair = t.kind == 1 ? kTownMarkers[16 + (tx & 1)] : kTownMarkers[town % 16];
        const EncodedSprite* first = table_entry(g_location_marker_sprite_entries, 128, pair[0]);
        place_pair(layer, queue, sx, sy + ScaleUiCoordinate(24) - sprite_height(first), sy, first,
                   table_entry(g_location_marker_sprite_entries, 128, pair[1]));
    }
    if (town == g_current_quest_destination && layer != 1) {
        // The name is drawn over the view once a frame (draw_quest_label), not into the cached terrain: the scroll
        // moves the cache's picture, which would carry the name along, draw it again with the next strip and cut
        // its end where the cache ends.
        if (queue != 0) g_quest_label = {true, sx + tile_w() / 2, sy + h / 2, town};
        // Drawing has a lasting effect here: a quest castle that comes into the drawn range gets a
        // clue bit, and the travel step opens a castle only when its clue bits are not 0.
        if (t.kind == 4) {
            const int colour = single_colour_of_tile(tx, ty);
            if (colour >= 1 && colour <= 5) g_castle_dungeon_slots[colour - 1].clue_bits |= 1;
        }
    }
}

// Moves the cached image inside page 2 (rows 128 and below) so that what was at (x, y) comes to (x - dx, y - dy).
void move_cache(int dx, int dy)
{
    GraphicsPage* page = ArtMemoryPage(2);
    if (page == nullptr) return;
    const int width = page->width, top = 128, bottom = page->height;
    auto move_row = [&](int y) {
        const int from = y + dy;
        uint8_t* to_row = ArtPageRow(page, y);
        const uint8_t* from_row = from >= top && from < bottom ? ArtPageRow(page, from) : nullptr;
        if (to_row == nullptr) return;
        // A row whose source lies outside the cache keeps its old pixels until the strips are
        // painted over it.
        if (from_row == nullptr) return;
        if (dx >= 0) {
            // memmove, because with dy = 0 source and target are the same row and overlap.
            if (dx < width) std::memmove(to_row, from_row + dx, static_cast<size_t>(width - dx));
        } else if (-dx < width) {
            std::memmove(to_row - dx, from_row, static_cast<size_t>(width + dx));
        }
    };
    // Rows are taken in the order that reads each source before it is overwritten: with dy = 10,
    // row 128 takes row 138, so the walk goes down; with a negative dy it must go up.
    if (dy >= 0)
        for (int y = top; y < bottom; ++y) move_row(y);
    else
        for (int y = bottom - 1; y >= top; --y) move_row(y);
}

}  // namespace

// ---- transforms ----------------------------------------------------------------------------------------------------------

void WorldPointToScreen(int wx, int wy, int* sx, int* sy)
{
    // World x runs right and up on the screen, world y right and down. At 1024 x 768 with the
    // offset at 80, a point 32 units along x from the player comes to (512 + 102, 464 - 51) =
    // (614, 413).
    const int dx = wx - g_world_player_world_x_cached, dy = wy - g_world_player_world_y_cached;
    if (sx != nullptr) *sx = (dx + dy) * screen_w() / 320 + vw() / 2;
    if (sy != nullptr) *sy = (dy - dx) * screen_h() / 480 + vh() / 2 + g_world_ui_top_offset;
}

void WorldPointOnTheScreen(int wx, int wy, int* sx, int* sy)
{
    int px = 0, py = 0;
    WorldPointToScreen(wx, wy, &px, &py);
    const ViewGeometry view = view_geometry();
    // The view starts at (64, view_top) on page 1 and is shown at the view's screen position, so
    // the difference is added. At 1024 the player's point goes from (512, 464) to (552, 342).
    if (sx != nullptr) *sx = px - 64 + view.screen_x;
    if (sy != nullptr) *sy = py - view_top() + view.screen_y;
}

void ScreenToWorldPoint(int sx, int sy, int* wx, int* wy)
{
    // u recovers dx + dy and v recovers dy - dx; half their difference and sum give the offsets
    // back. Division drops fractions, so the way back can fall short: (614, 413) gives u = 31 and
    // v = -31, an x offset of 31 where 32 went in.
    const int u = ((sx - vw() / 2) * 640 / screen_w()) >> 1;
    const int v = (sy - g_world_ui_top_offset - vh() / 2) * 480 / screen_h();
    if (wx != nullptr) *wx = g_world_player_world_x_cached + (u - v) / 2;
    if (wy != nullptr) *wy = g_world_player_world_y_cached + (u + v) / 2;
}

void WorldSubtileOffsetToScreen(int dx, int dy, int* sx, int* sy)
{
    if (sx != nullptr) *sx = (dx + dy) * screen_w() / 320;
    if (sy != nullptr) *sy = (dy - dx) * screen_h() / 480;
}

void WorldTileToScreenFromCameraAnchor(int wx, int wy, int* sx, int* sy)
{
    // Measured from the anchor, not the player, so the result is a place in the cached picture, as
    // the queue expects; take the scroll off for page 1.
    const int dx = wx - g_world_camera_last_anchor_x, dy = wy - g_world_camera_last_anchor_y;
    if (sx != nullptr) *sx = (dx + dy) * screen_w() / 320 + vw() / 2;
    if (sy != nullptr) *sy = (dy - dx) * screen_h() / 480 + vh() / 2 + g_world_ui_top_offset;
}

// ---- the queue -------------------------------------------------------------------------------------------------------------

void ResetWorldDrawQueue()
{
    g_world_draw_entry_count = 0;
    g_world_draw_head_index = 0;
}

void QueueWorldSpriteForDraw(int, int sx, int sy, int key, const EncodedSprite* sprite)
{
    const int n = g_world_draw_entry_count;
    // A full queue drops further sprites silently.
    if (n < 0 || n >= WORLD_DRAW_QUEUE_CAPACITY) return;
    g_world_draw_screen_x[n] = sx;
    g_world_draw_screen_y[n] = sy;
    g_world_draw_depth_sort_keys[n] = key;
    g_world_draw_sprites[n] = sprite;
    if (n == 0) {
        g_world_draw_next_index[n] = -1;
        g_world_draw_head_index = 0;
    } else {
        int previous = -1, at = g_world_draw_head_index;
        // Stops at the first key not smaller, so of two equal keys the later arrival is drawn
        // first and lies beneath. Keys 300, 200, 300 are drawn as second, third, first.
        while (at != -1 && g_world_draw_depth_sort_keys[at] < key) {
            previous = at;
            at = g_world_draw_next_index[at];
        }
        g_world_draw_next_index[n] = at;
        if (previous == -1)
            g_world_draw_head_index = n;
        else
            g_world_draw_next_index[previous] = n;
    }
    g_world_draw_entry_count = n + 1;
}

void DrawQueuedWorldSprites()
{
    if (g_world_draw_entry_count <= 0) return;
    // The guard ends the walk after as many steps as there are entries, even if the links should
    // form a ring.
    for (int at = g_world_draw_head_index, guard = 0; at != -1 && guard < g_world_draw_entry_count; at = g_world_draw_next_index[at], ++guard)
        draw_sprite(&g_scene_target, g_world_draw_screen_x[at] - g_world_scroll_x, g_world_draw_screen_y[at] - g_world_scroll_y,
                    g_world_draw_sprites[at]);
}

// ---- look-ups -----------------------------------------------------------------------------------------------------------------

int IsWorldMapCoordinateInBounds(int x, int y)
{
    return x >= 0 && x < WORLD_TILES && y >= 0 && y < WORLD_TILES ? 1 : 0;
}

int FindCastleDungeonAtWorldCoordinates(int x, int y)
{
    // The first matching slot wins; empty slots are not told apart here, so callers check the
    // slot's contents themselves.
    for (int i = 0; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i)
        if (g_castle_dungeon_slots[i].tile_x == x && g_castle_dungeon_slots[i].tile_y == y) return i;
    return -1;
}

int FindTownAtWorldCoordinates(int x, int y)
{
    // Slots of kind -1 are empty, and their leftover coordinates must not match.
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind != -1 && g_town_slots[i].tile_x == x && g_town_slots[i].tile_y == y) return i;
    return -1;
}

// ---- drawing ----------------------------------------------------------------------------------------------------------------

void DrawWorldTileRange(int x, int y, int first_column, int end_column, int first_row, int end_row, int layer, int queue)
{
    // Set anew on each call, since the page's size is not known when the program starts.
    g_tile_target = page_bounds(2, 128);
    // The transforms measure from these, so drawing around another point, as the scrolling path
    // does with the anchor, changes their centre until the caller sets them back.
    g_world_player_world_x_cached = x;
    g_world_player_world_y_cached = y;
    const int w = screen_w(), h = screen_h(), top = g_world_ui_top_offset;
    for (int r = first_row; r < end_row; ++r) {
        for (int c = first_column; c < end_column; ++c) {
            // Rows lie half a tile apart and odd rows are shifted by half a tile's width, which
            // interlocks the diamonds. The low five bits of x and y move the grid against the
            // player's place within the tile.
            const int sy = r * half_h() + ((x & 31) - (y & 31)) * h / 480 + vh() / 2 + top;
            const int sx = c * tile_w() - ((x & 31) + (y & 31)) * w / 320 + vw() / 2 + ((r & 1) != 0 ? tile_w() / 2 : 0);
            const int hh = (sy - top - vh() / 2) * 480 / h;
            // Turns the position back into a tile. 10240 is 16 * 640: the point probed lies 16
            // pixels right of the tile's left corner, clear of rounding at the edge. At 1024 x 768
            // with the player at (336, 336), row 0 and column 0 give sx = 410, g = -27 and the
            // point (323, 323), tile (10, 10).
            const int g = (((sx - vw() / 2) * 640 + 10240) / w) >> 1;
            const int wy = y + (g + hh) / 2, wx = x + (g - hh) / 2;
            const int tx = wx / 32, ty = wy / 32;
            // Just the rows and columns near the centre are marked with 0x80, not the reserve
            // painted beyond them.
            if (r >= -7 && r <= 7 && c >= -3 && c <= 3) SetWorldMapPixelFlags(0x80, tx, ty);
            // 2047 is the last unit of tile 63. Passes without queuing leave the stored positions
            // alone.
            if (queue && wx >= -31 && wy >= -31 && wx <= 2047 && wy <= 2047) {
                const int index = (tx & 0xFF) + (ty & 0xFF) * 256;
                g_world_tile_screen_x_cache[index] = sx;
                g_world_tile_screen_y_cache[index] = sy;
            }
            // Layer 1 is ground, layer 2 paints objects into the cache, and layer 0 paints nothing
            // and serves the queue alone.
            if (layer == 1) {
                draw_ground(tx, ty, sx, sy);
            } else {
                // A tile flagged as a town gets no decoration, which would stand in its picture.
                if ((GetWorldMapPixelFlags(tx, ty) & 0x10) == 0) draw_decorations(tx, ty, sx, sy, layer, queue);
                draw_places(tx, ty, sx, sy, layer, queue);
            }
        }
    }
}

void UpdateWorldViewportBuffer(int x, int y)
{
    const ViewGeometry view = view_geometry();
    const int top = view_top();
    if (!g_world_camera_initialized || !g_world_scroll_cache_ready) {
        g_world_camera_anchor_world_x = g_world_camera_last_anchor_x = x;
        g_world_camera_anchor_world_y = g_world_camera_last_anchor_y = y;
        g_world_scroll_x = g_world_scroll_y = 0;
        g_world_camera_viewport_left = 64;
        g_world_camera_viewport_top = top;
        g_world_camera_viewport_width_scaled = view.width;
        g_world_camera_viewport_height_scaled = view.height;
        const GraphicsPage* page2 = g_graphics_pages[2];
        const int page_height = page2 != nullptr ? page2->height : screen_h() + 1;
        g_world_camera_scroll_limit_left = -64;
        g_world_camera_scroll_limit_right = 64;
        // This equals 128 - view_top, -70 at 1024: a scroll beyond it would read above row 128,
        // where the cache begins.
        g_world_camera_scroll_limit_top = 112 - (g_world_ui_top_offset + 2 * half_h());
        // Keeps the view's last row within page 2: its top plus its height plus the scroll must
        // stay below the page's height.
        g_world_camera_scroll_limit_bottom = page_height - view.height - (g_world_ui_top_offset + 2 * half_h()) - 16;
        g_world_camera_initialized = 1;
        g_world_scroll_cache_ready = 1;
        WorldPointToScreen(x, y, &g_world_camera_origin_screen_x, &g_world_camera_origin_screen_y);
        // The whole ground goes down before any object, because objects reach over neighbouring
        // tiles. Queuing in this pass stores tile positions only; the second pass adds the objects
        // to the queue.
        DrawWorldTileRange(x, y, -4, 6, -9, 9, 1, 1);
        DrawWorldTileRange(x, y, -6, 6, -9, 11, 2, 1);
        ++g_world_cache_rebuild_count;
    } else {
        const int index = ((x / 32) & 0xFF) + ((y / 32) & 0xFF) * 256;
        // The player's place in the cached picture less the view's centre. After painting at (336,
        // 336) at 1024 it is 410 + 102 - 512 = 0; a walk to x = 340 makes it 410 + 115 - 512 = 13,
        // and the line below gives -6. It must be read before a new pass overwrites the stored
        // positions.
        const int scroll_x = g_world_tile_screen_x_cache[index] + ((x & 31) + (y & 31)) * screen_w() / 320 - vw() / 2;
        const int scroll_y = g_world_tile_screen_y_cache[index] - ((x & 31) - (y & 31)) * screen_h() / 480 -
                             g_world_ui_top_offset - vh() / 2;
        if ((scroll_x == 0 && scroll_y == 0) ||
            (scroll_x > -64 && scroll_x < 64 && scroll_y > g_world_camera_scroll_limit_top && scroll_y < g_world_camera_scroll_limit_bottom)) {
            g_world_scroll_x = scroll_x;
            g_world_scroll_y = scroll_y;
            // The picture stays as it is, but the queue is emptied each frame and must be filled
            // again, around the anchor so that positions fit the cached picture.
            DrawWorldTileRange(g_world_camera_anchor_world_x, g_world_camera_anchor_world_y, -5, 4, -7, 9, 0, 1);
            g_world_player_world_x_cached = x;
            g_world_player_world_y_cached = y;
        } else {
            // Queues around the new centre and stores the new tile positions; the picture is
            // brought into line by the shift that follows.
            DrawWorldTileRange(x, y, -5, 4, -7, 9, 0, 1);
            move_cache(scroll_x, scroll_y);
            int first_column = -3, end_column = 5;
            // A negative scroll uncovers the left side, a positive one the right. The column range
            // left over is what the rows below still have to paint, so the corner is not painted
            // twice.
            if (scroll_x < 0) {
                DrawWorldTileRange(x, y, -3, -1, -7, 7, 1, 0);
                first_column = -1;
                end_column = 4;
            } else if (scroll_x > 0) {
                DrawWorldTileRange(x, y, 2, 5, -7, 7, 1, 0);
                first_column = -3;
                end_column = 2;
            }
            if (scroll_y < 0)
                DrawWorldTileRange(x, y, first_column, end_column, -7, -3, 1, 0);
            else if (scroll_y > 0)
                DrawWorldTileRange(x, y, first_column, end_column, 3, 7, 1, 0);
            // Objects are painted afresh over the whole range, since those near a strip reach
            // across its border. They are not queued again, or each would be drawn twice.
            DrawWorldTileRange(x, y, -4, 6, -9, 11, 2, 0);
            g_world_camera_anchor_world_x = g_world_camera_last_anchor_x = x;
            g_world_camera_anchor_world_y = g_world_camera_last_anchor_y = y;
            WorldPointToScreen(x, y, &g_world_camera_origin_screen_x, &g_world_camera_origin_screen_y);
            // The shifted picture is centred on the player again, so scroll and anchor start anew
            // together.
            g_world_scroll_x = g_world_scroll_y = 0;
            ++g_world_cache_strip_count;
        }
    }
    const PageBounds cache = page_bounds(2, 128);
    const PageBounds one = page_bounds(1, 0);
    // Page 1 gets a fresh picture each frame, which wipes out the last frame's figures, frame
    // pieces and label.
    BlitGraphicsRect(&cache, g_world_camera_viewport_left + g_world_scroll_x, g_world_camera_viewport_top + g_world_scroll_y,
                     g_world_camera_viewport_width_scaled, g_world_camera_viewport_height_scaled, &one, 64, top);
}

void RenderAdventureWorldScene(int x, int y, int force)
{
    // Leaving before the cursor is hidden keeps the hide and show calls paired.
    if (g_graphics_pages[1] == nullptr || ArtMemoryPage(2) == nullptr) return;
    HideMouseCursorNested();
    set_resolution_constants();
    g_world_player_world_x_cached = x;
    g_world_player_world_y_cached = y;
    g_world_player_tile_x = x >> 5;
    g_world_player_tile_y = y >> 5;
    ResetWorldDrawQueue();
    g_quest_label.shown = false;
    // Must be set before the view is built: the transforms and view_top all rest on it.
    g_world_ui_top_offset = 80;
    UpdateWorldViewportBuffer(x, y);
    g_world_player_world_x_cached = x;
    g_world_player_world_y_cached = y;

    const ViewGeometry view = view_geometry();
    const int top = view_top();
    // Clipped to the view, so sprites near its border do not spill over the rest of page 1.
    g_scene_target = page_bounds(1, 0);
    g_scene_target.clip_left = 64;
    g_scene_target.clip_top = top;
    g_scene_target.clip_right = 64 + view.width;
    g_scene_target.clip_bottom = top + view.height;

    // The figure, its foot at the player's point; the queue subtracts the scroll again.
    int px = 0, py = 0;
    WorldPointToScreen(x, y, &px, &py);
    const WorldSpriteSet& ego = g_opening_menu_sprite_work_buffer[16];
    const WorldSpriteSet& shadow = g_opening_menu_sprite_work_buffer[17];
    // Five frames per heading: direction 5, standing, is heading 7 and frame 35. A frame number
    // outside 0 to 4 falls back to the standing one.
    const int heading = (g_world_player_animation_direction + 2) % 8;
    const int frame = heading * 5 + (g_world_player_animation_frame >= 0 && g_world_player_animation_frame <= 4 ? g_world_player_animation_frame : 0);
    if (frame < ego.count && ego.frames[frame] != nullptr) {
        const int left = px - g_ego_sprite_width / 2, body_top = py - g_ego_sprite_draw_height;
        // Shadows are drawn at once and the bodies wait in the queue, so a shadow lies under every
        // queued sprite.
        if (frame < shadow.count) draw_sprite(&g_scene_target, left, body_top, shadow.frames[frame]);
        // The key is the foot's row with the scroll added, which makes it comparable with the keys
        // of the tiles' objects.
        QueueWorldSpriteForDraw(0, left + g_world_scroll_x, body_top + g_world_scroll_y, py + g_world_scroll_y, ego.frames[frame]);
    }
    // The creatures within one tile of the player.
    for (int slot = 0; slot < WORLD_CREATURE_SLOTS; ++slot) {
        const LairMonsterSlot& m = g_lair_or_monster_slots[slot];
        // Type 0 passes this test: it is a lair and has its own drawing below.
        if (m.creature_type < 0 || m.creature_type >= WORLD_CREATURE_TYPES) continue;
        const int dtx = (m.x >> 5) - g_world_player_tile_x, dty = (m.y >> 5) - g_world_player_tile_y;
        if (dtx < -1 || dtx > 1 || dty < -1 || dty > 1) continue;
        int cx = 0, cy = 0;
        WorldTileToScreenFromCameraAnchor(m.x, m.y, &cx, &cy);
        int row = m.creature_type;
        // For types with this flag the definition consulted changes every 32 counts of the timer
        // through four neighbouring rows: type 10 at timer 70 reads row 8. The picture itself
        // still comes from the slot.
        if ((g_valdrenne_monster_definitions[row].movement_flags & 0x02) != 0) row -= (g_monster_timer >> 5) & 3;
        if (row < 0) row = 0;
        // A creature with this flag is left out beyond two fifths of the screen's width from the
        // centre, 409 pixels at 1024.
        if ((g_valdrenne_monster_definitions[row].movement_flags & 0x100) != 0 &&
            ApproximateDistance(cx - g_world_scroll_x - vw() / 2, cy - g_world_scroll_y - vh() / 2 - g_world_ui_top_offset) >
                screen_w() * 128 / 320)
            continue;
        // A slot's shadow set lies eight after its body set; 16 and 17 belong to the figure, so
        // there is room for eight creature slots.
        const WorldSpriteSet& body = g_opening_menu_sprite_work_buffer[slot];
        const WorldSpriteSet& body_shadow = g_opening_menu_sprite_work_buffer[slot + 8];
        if (m.creature_type == 0) {
            const int index = kLairSpriteByColour[m.colour & 7];
            // A tenth of the screen's width is half a tile, so the lair is centred over its point.
            const int left = cx - screen_w() / 10, lair_top = cy - screen_w() * 48 / 320;
            if (index < body.count) QueueWorldSpriteForDraw(0, left, lair_top, cy, body.frames[index]);
            if (index < body_shadow.count) draw_sprite(&g_scene_target, left - g_world_scroll_x, lair_top - g_world_scroll_y, body_shadow.frames[index]);
        } else {
            // The same layout as the figure's: heading 5 after 7 steps gives 7 * 5 + 2 = 37.
            const int f = ((m.heading + 2) % 8) * 5 + m.steps % 5;
            if (f < body.count && body.frames[f] != nullptr) {
                const int left = cx - body.frames[f]->width / 2, body_top = cy - body.frames[f]->height;
                QueueWorldSpriteForDraw(0, left, body_top, cy, body.frames[f]);
                if (f < body_shadow.count) draw_sprite(&g_scene_target, left - g_world_scroll_x, body_top - g_world_scroll_y, body_shadow.frames[f]);
            }
        }
    }
    // Runs after the figure and creatures are queued, since a later entry would miss this frame.
    DrawQueuedWorldSprites();

    draw_frame_pieces(top);
    draw_quest_label(64, top, view.width, view.height);

    // Show the view: a new world or a new place dissolves in over the next frames of the frame loop, which keeps
    // taking input meanwhile.
    const PageBounds one = page_bounds(1, 0);
    const PageBounds screen{0, 0, 0, screen_w(), screen_h(), 1, 15, 4, 0};
    // The request is used up here, and the step below copies the first tiles in the same frame.
    if (g_world_scene_reveal_effect_pending) {
        BeginWorldViewReveal(view.width, view.height, screen_w() == 1024 ? 8 : 6, x, y);
        g_world_scene_reveal_effect_pending = 0;
    }
    // Answers 0 when no reveal runs or the player has moved, and the whole view is then copied at
    // once.
    if (!StepWorldViewReveal(one, 64, top, screen, view.screen_x, view.screen_y, x, y))
        BlitGraphicsRect(&one, 64, top, view.width, view.height, &screen, view.screen_x, view.screen_y);
    // The full layout is drawn on demand; otherwise two pieces are refreshed, after the view has
    // been copied to the screen.
    if (force || g_adventure_ui_layout_dirty) {
        DrawAdventureInterfaceLayout(0);
        g_adventure_ui_layout_dirty = 0;
    } else {
        DrawQuestDeadlineClock();
        DrawAdventureRightClickMenuButton();
    }
    ShowMouseCursorNested();
}
