// The world screen's frame: the interface picture with the four buttons of the left column (deck, map, clues and
// the player's portrait) and the five amulet buttons along the bottom, the loading of the world screen's sprite
// files, the redraw of the frame after a full-screen screen, and the wizards' strength figures of the stats window.
#pragma once

#include <cstdint>

#include "art/sprite.h"

#define WORLD_SPRITE_SET_FRAMES 40  // 8 headings x 5 frames
#define WORLD_SPRITE_WORK_ENTRIES 32

// A creature's or the player's sprite file: frame heading x 5 + step; the file's buffer is frames[0].
struct WorldSpriteSet {
    EncodedSprite* frames[WORLD_SPRITE_SET_FRAMES];
    int32_t count;
};

// The world view's sprite tables (entries that the files do not hold stay none).
extern EncodedSprite* g_land_tile_sprite_entries[16];
extern EncodedSprite* g_cstline1_sprite_entries[84];
extern EncodedSprite* g_road_sprite_entries[12];
extern EncodedSprite* g_land_sprite_entries[110];
extern EncodedSprite* g_sland_sprite_entries[110];
extern EncodedSprite* g_location_marker_sprite_entries[128];
extern EncodedSprite* g_castles_sprite_entries[24];
extern EncodedSprite* g_wizard_controlled_town_sprite_entries[5];
extern EncodedSprite* g_current_location_marker_sprite;
extern EncodedSprite* g_location07_sprite_entries[12];
// Entries 0-7 the creatures of slots 0-7, 8-15 their shadows, 16 the player's figure, 17 its shadow.
extern WorldSpriteSet g_opening_menu_sprite_work_buffer[WORLD_SPRITE_WORK_ENTRIES];
extern int32_t g_ego_sprite_width;
extern int32_t g_ego_sprite_height;
extern int32_t g_ego_sprite_draw_height;
extern int32_t g_sego_sprite_width;
extern int32_t g_sego_sprite_height;
extern int32_t g_sego_sprite_draw_height;
// The panel sprites.
extern EncodedSprite* g_world_magic_choice_button_sprite_bank[48];
extern EncodedSprite* g_main_menu_button_sprites_normal[4];
extern EncodedSprite* g_main_menu_button_sprites_highlight[4];
extern EncodedSprite* g_worlds_extra_sprite_entries[4];
extern EncodedSprite* g_world_magic_avatar_sprites[16];
extern EncodedSprite* g_questnew_sprite_entries[16];
extern EncodedSprite* g_clocknew_sprite_entries[16];
extern EncodedSprite* g_daysnew_sprite_entries[16];
// "ttsprite.spr": the world map screen's terrain diamonds (terrain t, variant v at 16 v + t), its place markers
// (village, city, castle town), the wizard-colour rings (colour c at c - 1), the map furniture and three marks.
extern EncodedSprite* g_ttsprite_grid_sprite_entries[48];
extern EncodedSprite* g_ttsprite_aux_sprite_entries[6];
extern EncodedSprite* g_ttsprite_alt_sprite_entries[8];
extern EncodedSprite* g_ttsprite_extra_sprite_entries[10];
extern EncodedSprite* g_ttsprite_special_sprite_a;
extern EncodedSprite* g_ttsprite_special_sprite_b;
extern EncodedSprite* g_ttsprite_special_sprite_c;
// The tips frame and mark cut from "tips.pic" at the screen's resolution (one block, owned by the frame).
extern EncodedSprite* g_tips_frame_sprite;
extern EncodedSprite* g_tips_icon_sprite;
// 1 once LoadOpeningMenuSpriteResources ran.
extern int32_t g_world_sprites_loaded;

// Loads the world screen's sprite files (the folder by screen width); a missing file is a fatal assertion of the
// sprite reader naming it. Loads once; a second call does nothing.
void LoadOpeningMenuSpriteResources();
// Redraws the frame of the world screen (the interface picture and the left buttons) and marks the view's cache
// stale and the panel dirty. The first time keeps the bottom strip in page 3 and the left column in page 5.
void RefreshAdventureInterfaceLayout();
// The strips cut from page 1 onto pages 3 and 5 are cut again at the next layout: those pages were made anew.
void ForgetAdventureInterfaceStrips();
// Reads a figure's sprite file of the resolution's folder into work-buffer entry, and the size of its first sprite
// and the distance from its foot up to its top (two thirds of the height when the sprite marks no foot within it).
void LoadWorldSpriteSet(int entry, const char* name, int32_t* width, int32_t* height, int32_t* draw_height);
// Frees the sprite sets of work-buffer entry index and its partner, and empties entry index.
void FreeOpeningMenuSpriteWorkEntries(int index, int partner);
