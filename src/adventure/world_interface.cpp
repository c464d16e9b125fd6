/*
 * Fills the world screen's sprite tables from sprite files and pictures, and rebuilds the screen's
 * frame after another screen has covered it. LoadOpeningMenuSpriteResources does the bulk load
 * once, going through two small readers that cap each file at its table's size, and uses graphics
 * page 1 as scratch space for the sprites it cuts from pictures. Figures go into a work buffer
 * instead, one set per entry, which LoadWorldSpriteSet fills and FreeOpeningMenuSpriteWorkEntries
 * releases. RefreshAdventureInterfaceLayout keeps copies of two strips of page 1 on pages 3 and 5,
 * and a flag remembers that they are there until ForgetAdventureInterfaceStrips clears it.
 */
#include "adventure/world_interface.h"

#include <cstring>

#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_ui.h"
#include "adventure/screen_kit.h"
#include "adventure/valdrenne.h"
#include "adventure/world_magic_panel.h"
#include "art/fileio.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "duel/duel_globals.h"

EncodedSprite* g_land_tile_sprite_entries[16];
EncodedSprite* g_cstline1_sprite_entries[84];
EncodedSprite* g_road_sprite_entries[12];
EncodedSprite* g_land_sprite_entries[110];
EncodedSprite* g_sland_sprite_entries[110];
EncodedSprite* g_location_marker_sprite_entries[128];
EncodedSprite* g_castles_sprite_entries[24];
EncodedSprite* g_wizard_controlled_town_sprite_entries[5];
EncodedSprite* g_current_location_marker_sprite = nullptr;
EncodedSprite* g_location07_sprite_entries[12];
WorldSpriteSet g_opening_menu_sprite_work_buffer[WORLD_SPRITE_WORK_ENTRIES];
int32_t g_ego_sprite_width = 0;
int32_t g_ego_sprite_height = 0;
int32_t g_ego_sprite_draw_height = 0;
int32_t g_sego_sprite_width = 0;
int32_t g_sego_sprite_height = 0;
int32_t g_sego_sprite_draw_height = 0;
EncodedSprite* g_world_magic_choice_button_sprite_bank[48];
EncodedSprite* g_main_menu_button_sprites_normal[4];
EncodedSprite* g_main_menu_button_sprites_highlight[4];
EncodedSprite* g_worlds_extra_sprite_entries[4];
EncodedSprite* g_world_magic_avatar_sprites[16];
EncodedSprite* g_questnew_sprite_entries[16];
EncodedSprite* g_clocknew_sprite_entries[16];
EncodedSprite* g_daysnew_sprite_entries[16];
EncodedSprite* g_ttsprite_grid_sprite_entries[48];
EncodedSprite* g_ttsprite_aux_sprite_entries[6];
EncodedSprite* g_ttsprite_alt_sprite_entries[8];
EncodedSprite* g_ttsprite_extra_sprite_entries[10];
EncodedSprite* g_ttsprite_special_sprite_a = nullptr;
EncodedSprite* g_ttsprite_special_sprite_b = nullptr;
EncodedSprite* g_ttsprite_special_sprite_c = nullptr;
EncodedSprite* g_tips_frame_sprite = nullptr;
EncodedSprite* g_tips_icon_sprite = nullptr;
int32_t g_world_sprites_loaded = 0;

namespace {

// 1 while pages 3 and 5 hold the strips copied from page 1. It must go back to 0 when those pages
// are recreated, or the next layout would skip the copy and leave them without strips.
int32_t g_interface_strips_kept = 0;

// Reads a sprite file into a table (at most capacity entries); the reader's assertion names a missing file.
int read_into(EncodedSprite** table, int capacity, const char* path)
{
    // The pointers land in a local array first, so table slots beyond the file's count keep their
    // earlier value, which is null for a global table on its first load.
    EncodedSprite* entries[SPRITE_FILE_MAX_ENTRIES] = {};
    const int n = ReadSpriteEntryPointersWithLimit(entries, path, capacity);
    for (int i = 0; i < n && i < capacity; ++i) table[i] = entries[i];
    return n < capacity ? n : capacity;
}

int read_resolution_file(EncodedSprite** table, int capacity, const char* name)
{
    char path[256];
    std::snprintf(path, sizeof path, "%s", BuildResolutionSpritePath(name));
    return read_into(table, capacity, path);
}

}  // namespace

void LoadWorldSpriteSet(int entry, const char* name, int32_t* width, int32_t* height, int32_t* draw_height)
{
    *width = *height = *draw_height = 0;
    // A bad entry number reads nothing and leaves the three sizes at the 0 set above.
    if (entry < 0 || entry >= WORLD_SPRITE_WORK_ENTRIES) return;
    // The entry is overwritten without freeing what it held, so an entry in use has to be released
    // with FreeOpeningMenuSpriteWorkEntries before it is loaded again.
    WorldSpriteSet& set = g_opening_menu_sprite_work_buffer[entry];
    set.count = read_resolution_file(set.frames, WORLD_SPRITE_SET_FRAMES, name);
    const EncodedSprite* first = set.count > 0 ? set.frames[0] : nullptr;
    *width = first != nullptr ? first->width : 0;
    *height = first != nullptr ? first->height : 0;
    // The first sprite's left marker run serves as the foot-to-top distance, unless it exceeds the
    // height. With a height of 60, a marker of 45 gives 45, while a marker of 70 gives 60 * 2 / 3
    // = 40.
    const int marker = first != nullptr ? static_cast<int16_t>(first->left_marker_run) : 0;
    *draw_height = marker > *height ? *height * 2 / 3 : marker;
}

namespace {

// The tips frame and mark, cut from "tips.pic" by the screen's width, in one encoding session whose block the frame
// sprite owns.
void cut_tips_sprites()
{
    struct Cell {
        int x, y, w, h;
    };
    // These cells apply to any screen width other than 800 and 640, which have their own below.
    Cell frame{1, 57, 8, 27}, icon{10, 57, 6, 9};
    if (global_screen_width == 800) {
        frame = {1, 29, 6, 20};
        icon = {10, 29, 5, 3};
    } else if (global_screen_width == 640) {
        frame = {1, 1, 5, 16};
        icon = {10, 1, 3, 2};
    }
    if (g_graphics_pages[1] == nullptr) return;
    LoadPcxIntoPageNoPalette(1, "tips.pic");
    BeginSpriteEncodeSession();
    // The frame is encoded before the mark because it is the sprite that owns the block they
    // share; freeing the frame therefore ends the mark as well.
    g_tips_frame_sprite = EncodeSpriteFromPage(1, frame.x, frame.y, frame.w, frame.h);
    g_tips_icon_sprite = EncodeSpriteFromPage(1, icon.x, icon.y, icon.w, icon.h);
    if (g_tips_frame_sprite == nullptr) {
        // Nothing owns the block: it goes with the session.
        FinalizeSpriteEncodeSession();
        FreeSpriteBlob(g_sprite_blob_base);
        // The mark may have been encoded into the block just freed, so its pointer must not
        // survive.
        g_tips_icon_sprite = nullptr;
        return;
    }
    ScreenKitEndEncodeSession();
}

}  // namespace

void LoadOpeningMenuSpriteResources()
{
    if (g_world_sprites_loaded) return;
    LoadPcxIntoPageNoPalette(1, "endtop.pic");
    BeginSpriteEncodeSession();
    g_endtop_banner_sprite = EncodeSpriteFromPage(1, 0, 0, 149, 19);
    ScreenKitEndEncodeSession();
    EncodedSprite* worlds[60] = {};
    const int n = read_into(worlds, 60, "worlds.spr");
    // The file is split by position: 0-47 are the choice buttons, 48-55 the menu buttons and 56-59
    // the extras. A short file leaves the later slots empty.
    for (int i = 0; i < 48 && i < n; ++i) g_world_magic_choice_button_sprite_bank[i] = worlds[i];
    // Normal and highlighted pictures alternate, so button 2 takes entries 52 and 53.
    for (int r = 0; r < 4; ++r) {
        g_main_menu_button_sprites_normal[r] = 48 + 2 * r < n ? worlds[48 + 2 * r] : nullptr;
        g_main_menu_button_sprites_highlight[r] = 49 + 2 * r < n ? worlds[49 + 2 * r] : nullptr;
    }
    for (int i = 0; i < 4; ++i) g_worlds_extra_sprite_entries[i] = 56 + i < n ? worlds[56 + i] : nullptr;
    EncodedSprite* tt[75] = {};
    const int t = read_into(tt, 75, "ttsprite.spr");
    // Gives null past the end of the file, so the fixed split below (48 + 6 + 8 + 10 + 3 = 75)
    // never uses a pointer that was not read.
    auto tt_entry = [&](int i) { return i < t ? tt[i] : nullptr; };
    for (int i = 0; i < 48; ++i) g_ttsprite_grid_sprite_entries[i] = tt_entry(i);
    for (int i = 0; i < 6; ++i) g_ttsprite_aux_sprite_entries[i] = tt_entry(48 + i);
    for (int i = 0; i < 8; ++i) g_ttsprite_alt_sprite_entries[i] = tt_entry(54 + i);
    for (int i = 0; i < 10; ++i) g_ttsprite_extra_sprite_entries[i] = tt_entry(62 + i);
    g_ttsprite_special_sprite_a = tt_entry(72);
    g_ttsprite_special_sprite_b = tt_entry(73);
    g_ttsprite_special_sprite_c = tt_entry(74);
    read_into(g_world_magic_avatar_sprites, 16, "amsprite.spr");
    read_into(g_questnew_sprite_entries, 16, "questnew.spr");
    read_resolution_file(g_cstline1_sprite_entries, 84, "cstline1.spr");
    read_resolution_file(g_land_tile_sprite_entries, 16, "landtile.spr");
    // Each land table is filled in two halves, 0-54 from the first file and 55-109 from the
    // second. The sland table uses the same split, so an index means the same position in the
    // paired files.
    read_resolution_file(g_land_sprite_entries, 55, "land.spr");
    read_resolution_file(g_sland_sprite_entries, 55, "sland.spr");
    read_resolution_file(g_land_sprite_entries + 55, 55, "land2.spr");
    read_resolution_file(g_sland_sprite_entries + 55, 55, "sland2.spr");
    read_resolution_file(g_road_sprite_entries, 12, "roads.spr");
    // The marker files are packed one after another, so where a file starts depends on the counts
    // before it. If the first three held 10, 12 and 8 sprites, fourth would be 30 and the picture
    // at fourth + 10 would be entry 40.
    int markers = 0, fourth = 0;
    for (int f = 1; f <= 6; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "locatn0%d.spr", f);
        if (f == 4) fourth = markers;
        if (f == 6 && markers < 128) {
            read_resolution_file(g_location_marker_sprite_entries + markers, 128 - markers, name);
            // The sixth file comes last and supplies this slot with its first sprite.
            g_wizard_controlled_town_sprite_entries[3] = g_location_marker_sprite_entries[markers];
            break;
        }
        markers += read_resolution_file(g_location_marker_sprite_entries + markers, 128 - markers, name);
    }
    g_wizard_controlled_town_sprite_entries[0] = g_location_marker_sprite_entries[fourth + 10];
    g_wizard_controlled_town_sprite_entries[1] = g_location_marker_sprite_entries[fourth + 2];
    g_wizard_controlled_town_sprite_entries[2] = g_location_marker_sprite_entries[fourth + 8];
    g_wizard_controlled_town_sprite_entries[4] = g_location_marker_sprite_entries[fourth + 3];
    g_current_location_marker_sprite = g_location_marker_sprite_entries[fourth + 6];
    // Must come before the two loads below, which fill entries 16 and 17. It only drops the
    // pointers and frees nothing.
    for (WorldSpriteSet& set : g_opening_menu_sprite_work_buffer) set = WorldSpriteSet{};
    // The figure is chosen here, so g_player_is_male has to be set before this one-time load.
    LoadWorldSpriteSet(16, g_player_is_male == 1 ? "ego_m.spr" : "ego_f.spr", &g_ego_sprite_width, &g_ego_sprite_height,
                &g_ego_sprite_draw_height);
    LoadWorldSpriteSet(17, "sego_f.spr", &g_sego_sprite_width, &g_sego_sprite_height, &g_sego_sprite_draw_height);
    // The two files take slots 0-11 and 12-19; slots 20-23 are not filled here.
    read_resolution_file(g_castles_sprite_entries, 12, "castles1.spr");
    read_resolution_file(g_castles_sprite_entries + 12, 8, "castles2.spr");
    read_resolution_file(g_location07_sprite_entries, 12, "locatn07.spr");
    read_into(g_clocknew_sprite_entries, 16, "clocknew.spr");
    read_into(g_daysnew_sprite_entries, 16, "daysnew.spr");
    cut_tips_sprites();
    g_world_sprites_loaded = 1;
}

void ForgetAdventureInterfaceStrips()
{
    g_interface_strips_kept = 0;
}

void RefreshAdventureInterfaceLayout()
{
    g_adventure_ui_layout_dirty = 1;
    if (g_duel_ai_mode_state == 0) ShowAdventureInterfaceFrame();
    g_world_scroll_cache_ready = 0;
    // The flag is set only after both copies, so a call made while one of the pages is absent
    // leaves the work to a later call.
    if (!g_interface_strips_kept && g_graphics_pages[1] != nullptr && g_graphics_pages[3] != nullptr && g_graphics_pages[5] != nullptr) {
        const PageBounds one{1, 0, 0, g_graphics_pages[1]->width, g_graphics_pages[1]->height, 1, 15, 4, 0};
        const PageBounds three{3, 0, 0, g_graphics_pages[3]->width, g_graphics_pages[3]->height, 1, 15, 4, 0};
        const PageBounds five{5, 0, 0, g_graphics_pages[5]->width, g_graphics_pages[5]->height, 1, 15, 4, 0};
        // Both strips meet at this scaled row. The bottom height is the difference of two scaled
        // values, so rounding cannot open a gap; unscaled it is 480 - 328 = 152 rows, beside a
        // left column of 64 by 328.
        const int s328 = ScaleUiCoordinate(328);
        BlitGraphicsRect(&one, 0, s328, ScaleUiCoordinate(640), ScaleUiCoordinate(480) - s328, &three, 0, 0);
        BlitGraphicsRect(&one, 0, 0, ScaleUiCoordinate(64), s328, &five, 0, 0);
        g_interface_strips_kept = 1;
    }
    // Comes after the copies, so what this call draws cannot end up in strips taken during the
    // same call.
    if (g_duel_ai_mode_state == 0) RenderMainMenuButtons();
}

void FreeOpeningMenuSpriteWorkEntries(int index, int partner)
{
    // An empty or invalid index ends the call here, and the partner is then left alone too.
    if (index < 0 || index >= WORLD_SPRITE_WORK_ENTRIES || g_opening_menu_sprite_work_buffer[index].count <= 0) return;
    // The first frame owns the buffer of the whole set, so one free releases the other frames with
    // it.
    FreeSpriteBlob(g_opening_menu_sprite_work_buffer[index].frames[0]);
    g_opening_menu_sprite_work_buffer[index] = WorldSpriteSet{};
    // A partner outside the buffer, such as -1, means there is none. Creature slot 3, for example,
    // would be passed with its shadow's entry 11. Both sets are emptied after the free, so a
    // repeated call finds a count of 0 and frees nothing twice.
    if (partner >= 0 && partner < WORLD_SPRITE_WORK_ENTRIES && partner != index && g_opening_menu_sprite_work_buffer[partner].count > 0) {
        FreeSpriteBlob(g_opening_menu_sprite_work_buffer[partner].frames[0]);
        g_opening_menu_sprite_work_buffer[partner] = WorldSpriteSet{};
    }
}
