// The world view: an isometric view of diamond tiles around the player, terrain blended at coasts and fens, roads,
// trees and hills, towns, castles and dungeons, the player's figure and the creatures near it, all depth-sorted.
//
// Pages: the scene is composed on page 1 and shown on page 0; page 2 keeps the world map in rows 0-127 and below
// row 128 the cached terrain image, into which only the strips that scrolling uncovers are redrawn. The cache holds
// the ground and the objects of a centre (the anchor); each frame copies it shifted by the scroll of the current
// centre against the anchor, and queues the objects again so that the figure passes behind and before them.
#pragma once

#include <cstdint>

#include "art/sprite.h"

#define WORLD_DRAW_QUEUE_CAPACITY 512
#define WORLD_TILE_CACHE_ENTRIES 65536

// Resolution constants (set at every scene from the screen width; other widths keep the last values).
extern int32_t g_world_camera_viewport_width_pixels;
extern int32_t g_world_camera_viewport_height_pixels;
extern int32_t g_world_camera_minimap_panel_x;  // tile width
extern int32_t g_world_camera_minimap_panel_y;  // half tile height
extern int32_t g_world_ui_top_offset;           // T: 80 from the first scene on

// Camera state.
extern int32_t g_world_player_world_x_cached;
extern int32_t g_world_player_world_y_cached;
extern int32_t g_world_player_tile_x;
extern int32_t g_world_player_tile_y;
extern int32_t g_world_camera_anchor_world_x;
extern int32_t g_world_camera_anchor_world_y;
extern int32_t g_world_camera_last_anchor_x;
extern int32_t g_world_camera_last_anchor_y;
extern int32_t g_world_camera_origin_screen_x;
extern int32_t g_world_camera_origin_screen_y;
extern int32_t g_world_scroll_x;
extern int32_t g_world_scroll_y;
extern int32_t g_world_camera_viewport_left;
extern int32_t g_world_camera_viewport_top;
extern int32_t g_world_camera_viewport_width_scaled;
extern int32_t g_world_camera_viewport_height_scaled;
extern int32_t g_world_camera_scroll_limit_left;
extern int32_t g_world_camera_scroll_limit_right;
extern int32_t g_world_camera_scroll_limit_top;
extern int32_t g_world_camera_scroll_limit_bottom;
// Clearing either makes the next scene rebuild the cache.
extern int32_t g_world_camera_initialized;
extern int32_t g_world_scroll_cache_ready;
// Where each tile (index x + y x 256) was last drawn into the cache.
extern int32_t g_world_tile_screen_x_cache[WORLD_TILE_CACHE_ENTRIES];
extern int32_t g_world_tile_screen_y_cache[WORLD_TILE_CACHE_ENTRIES];
// 1: no coast and fen blending.
extern int32_t g_hide_world_map_overlays;
// The figure: walking frame 0 standing, 1-4 walking; the last direction walked (1-8).
extern int32_t g_world_player_animation_frame;
extern int32_t g_world_player_animation_direction;
// Set when the interface panel must be drawn in full at the next scene.
extern int32_t g_adventure_ui_layout_dirty;
// Redraws of the cached terrain since the start (whole rebuilds and strip moves), for tests and benchmarks.
extern int32_t g_world_cache_rebuild_count;
extern int32_t g_world_cache_strip_count;

// The depth-sorted draw queue.
extern int32_t g_world_draw_screen_x[WORLD_DRAW_QUEUE_CAPACITY];
extern int32_t g_world_draw_screen_y[WORLD_DRAW_QUEUE_CAPACITY];
extern int32_t g_world_draw_depth_sort_keys[WORLD_DRAW_QUEUE_CAPACITY];
extern const EncodedSprite* g_world_draw_sprites[WORLD_DRAW_QUEUE_CAPACITY];
extern int32_t g_world_draw_next_index[WORLD_DRAW_QUEUE_CAPACITY];
extern int32_t g_world_draw_head_index;
extern int32_t g_world_draw_entry_count;

// One frame of the world screen centred on world position (x, y); force redraws the whole interface panel.
void RenderAdventureWorldScene(int x, int y, int force);
// Brings the cached terrain up to date for centre (x, y) and copies the visible part to page 1.
void UpdateWorldViewportBuffer(int x, int y);
// Draws or queues the cells of rows first_row .. end_row - 1 and columns first_column .. end_column - 1 of the
// staggered grid around centre (x, y): layer 1 the ground, 2 the objects drawn into the cache, 0 the objects only
// queued; queue 1 also records the tiles' positions and queues the objects.
void DrawWorldTileRange(int x, int y, int first_column, int end_column, int first_row, int end_row, int layer,
                        int queue);

// Transforms between world units and page 1 pixels (all divisions truncate toward zero).
void WorldPointToScreen(int wx, int wy, int* sx, int* sy);
// Where a world point of the view drawn last shows on the screen (page 1's view is shown at the view's place there).
void WorldPointOnTheScreen(int wx, int wy, int* sx, int* sy);
void ScreenToWorldPoint(int sx, int sy, int* wx, int* wy);
void WorldSubtileOffsetToScreen(int dx, int dy, int* sx, int* sy);
void WorldTileToScreenFromCameraAnchor(int wx, int wy, int* sx, int* sy);

// The queue: a full queue (WORLD_DRAW_QUEUE_CAPACITY entries) refuses further entries.
void ResetWorldDrawQueue();
void QueueWorldSpriteForDraw(int unused, int sx, int sy, int key, const EncodedSprite* sprite);
void DrawQueuedWorldSprites();

int IsWorldMapCoordinateInBounds(int x, int y);
// The first castle or dungeon slot (0-14) on tile (x, y), the first used town slot there; -1 when none.
int FindCastleDungeonAtWorldCoordinates(int x, int y);
int FindTownAtWorldCoordinates(int x, int y);
