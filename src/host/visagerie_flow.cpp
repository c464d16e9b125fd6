/*
 * Takes a new player from the portrait editor to an entered name. Once the editor returns, the
 * graphics system, pages and fonts are set up again, and only then can the portrait be loaded onto
 * its page, turned into sprites and drawn over the pedestal for the name entry. The picture and
 * the name screen's sprite end up in two globals that outlive the flow, and the release functions
 * at the end free them. Loading a new portrait calls those same functions first, so a second run
 * does not leak the first one's.
 */
#include "host/visagerie_flow.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "adventure/adventure_save.h"
#include "adventure/portrait_sprites.h"
#include "adventure/name_entry.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/page_access.h"
#include "art/sprite.h"
#include "data/global_state.h"
#include "host/host_frame.h"
#include "host/pumps.h"
#include "portrait/face_assets.h"
#include "win32/file_io.h"
#include "win32/text_copy.h"

namespace {

constexpr int kPortraitPage = 4;

int S(int v)
{
    return ScaleUiCoordinate(v);
}

// The pedestal picture of the player's colour: the chosen wizard colour, else the colour-menu row last chosen.
const char* pedestal_picture()
{
    int colour = g_selected_wizard_color;
    // Anything outside 1 to 5 becomes 1, so entry 0 of the table is filler that lets the colour
    // index it directly: 3 gives "prdgrn.pic", while 0 or 7 gives "prdblk.pic".
    if (colour < 1 || colour > 5) colour = 1;
    static const char* const kPictures[6] = {"prdblk.pic", "prdblk.pic", "prdblu.pic",
                                             "prdgrn.pic", "prdrd.pic",  "prdwt.pic"};
    return kPictures[colour];
}

bool data_file_present(const char* path)
{
    return valdrenne_resolve_existing_path(path, nullptr, 0) != 0;
}

void replace_name_entry_portrait_sprite()
{
    valdrenne_release_name_entry_portrait_sprite();
    BeginSpriteEncodeSession();
    EncodedSprite* sprite = EncodeSpriteFromPage(kPortraitPage, 0, 0, FACE_SPRITE_WIDTH, FACE_SPRITE_HEIGHT);
    FinalizeSpriteEncodeSession();
    // The old sprite is already released and its pointer null, so after a failed encode
    // show_pedestal simply draws no portrait.
    if (sprite == nullptr) {
        FreeSpriteBlob(g_sprite_blob_base);
        return;
    }
    // The sprite is the first record of the session's block, which it now owns.
    g_name_entry_portrait_sprite = sprite;
    // The session must let go of the block here, or its globals would still point at memory that
    // is later freed through the sprite.
    g_sprite_blob_base = nullptr;
    g_sprite_blob_cursor = nullptr;
    g_sprite_blob_byte_count = 0;
}

// face.pic, or the portrait the editor kept for the run when it could not write it, onto a new page 4, the portrait
// sprites built from it; the page is then kept out of the table.
bool load_portrait_page(const char* path, const std::vector<uint8_t>& kept)
{
    valdrenne_release_visagerie_portrait_page();
    GraphicsPage* page = CreateGraphicsPage(kPortraitPage, FACE_PORTRAIT_WIDTH, FACE_PORTRAIT_HEIGHT, 8);
    if (page == nullptr) return false;
    SetGraphicsPage(kPortraitPage, page);
    ClearGraphicsPageWithPaletteColor(kPortraitPage, 0);
    PageBounds bounds{kPortraitPage, 0, 0, FACE_PORTRAIT_WIDTH - 1, FACE_PORTRAIT_HEIGHT - 1, 1, 15, 4, 0};
    const auto fill = [&] {
        if (kept.empty()) {
            LoadPcxIntoPageNoPalette(kPortraitPage, path);
            return;
        }
        // The kept pixels are packed, FACE_PORTRAIT_WIDTH bytes to a row with no padding, so row y
        // starts at y times that width. Copying by row leaves the page free to space its rows
        // differently.
        for (int y = 0; y < FACE_PORTRAIT_HEIGHT; ++y)
            std::memcpy(ArtPageRow(page, y), &kept[static_cast<size_t>(y) * FACE_PORTRAIT_WIDTH], FACE_PORTRAIT_WIDTH);
    };
    fill();
    BuildVisageriePortraitSprites(&bounds);
    // Filled again so that the name-entry sprite and the kept page come from the picture as
    // loaded, whatever building the sprites did to page 4.
    fill();
    replace_name_entry_portrait_sprite();
    g_visagerie_page4_dib = page;
    g_graphics_pages[kPortraitPage] = nullptr;
    return true;
}

// A picture of the name's screen the folder does not hold leaves the screen without it: said once for each picture.
bool present_or_said(const char* picture, const char* without)
{
    if (data_file_present(picture)) return true;
    static std::set<std::string> told;
    // The set lasts as long as the process, so a later new game does not repeat the message.
    if (told.insert(picture).second)
        std::fprintf(stderr, "valdrenne: %s is missing from the data folder; the name is asked %s\n", picture, without);
    return false;
}

void show_pedestal()
{
    const int width = global_screen_width, height = global_screen_height;
    if (present_or_said("pedstls.pic", "in the portrait's own colours")) LoadPcxPalette("pedstls.pic", PALETTE_TARGET_APPLY);
    const char* pedestal = pedestal_picture();
    if (present_or_said(pedestal, "without the pedestal")) LoadPcxResource(1, width - 640, height - 480, pedestal, nullptr);
    // The bounds' right and bottom are past their last pixel: the picture reaches the screen's last row.
    const PageBounds back{1, 0, 0, width, height, 1, 15, 4, 0};
    // Enlarges the 640 x 480 picture from the bottom right corner of page 1 over the whole page;
    // at 1024 x 768 it starts at 384, 288. No source pixel lies left of or above its destination,
    // so a pass from the top left reads each one before writing over it. The screen must be at
    // least 640 x 480.
    StretchBlitGraphicsRect(&back, width - 640, height - 480, 640, 480, &back, 0, 0, width, height);
    if (g_name_entry_portrait_sprite != nullptr)
        DrawEncodedImageResampled(&back, width / 2 - S(137), S(20), S(274), S(338), g_name_entry_portrait_sprite);
    const PageBounds screen{0, 0, 0, width, height, 1, 15, 4, 0};
    BlitGraphicsRect(&back, 0, 0, width, height, &screen, 0, 0);
    g_page0_window_bounds.font_slot = 1;
}

}  // namespace

int32_t valdrenne_run_visagerie_flow()
{
    const int accepted = valdrenne_host_run_visagerie(global_base_directory[0] != '\0' ? global_base_directory : ".");
    global_screen_width = VALDRENNE_SCREEN_WIDTH;
    global_screen_height = VALDRENNE_SCREEN_HEIGHT;
    if (InitializeGraphicsSystem(global_screen_width, global_screen_height, -1) == nullptr) return -1;
    CreateAdventurePages();
    LoadAdventureFonts();
    // Checked after the graphics are rebuilt, so that leaving the editor without a portrait still
    // returns the caller to working pages and fonts.
    if (!accepted) return -1;

    char path[VALDRENNE_PATH_BUFFER];
    const char* root = valdrenne_user_data_root();
    if (std::strcmp(root, ".") != 0) std::snprintf(path, sizeof path, "%s/face.pic", root);
    else std::snprintf(path, sizeof path, "face.pic");
    char error[VALDRENNE_PATH_BUFFER + 64] = "";
    const std::vector<uint8_t>& kept = visagerie_portrait_kept_for_run();
    // A portrait kept in memory needs no file check. Otherwise the file is checked first, because
    // the load ignores the picture loader's result and would not notice a bad file.
    if ((kept.empty() && !visagerie_check_portrait_file(path, error, sizeof error)) || !load_portrait_page(path, kept)) {
        std::fprintf(stderr, "valdrenne: Visagerie did not create a readable face.pic\n");
        std::fprintf(stderr, "valdrenne: %s\n", error);
        return -1;
    }
    show_pedestal();
    if (RunNameEntryDialog(g_name_entry_buffer) == -1) return -1;
    // Copied only once the entry is accepted, so a cancelled one leaves g_player_name as it was.
    valdrenne_copy_cut(g_player_name, sizeof g_player_name, g_name_entry_buffer);
    g_player_is_male = 1;
    return 1;
}

void valdrenne_release_visagerie_portrait_page()
{
    if (g_visagerie_page4_dib == nullptr) return;
    // FreeGraphicsPage works by page number, so the kept page goes back into slot 4 to be freed.
    // The slot is emptied first if it already holds this page, so that SetGraphicsPage does not
    // meet it as the old occupant.
    if (g_graphics_pages[kPortraitPage] == g_visagerie_page4_dib) g_graphics_pages[kPortraitPage] = nullptr;
    SetGraphicsPage(kPortraitPage, g_visagerie_page4_dib);
    FreeGraphicsPage(kPortraitPage);
    g_visagerie_page4_dib = nullptr;
}

void valdrenne_release_name_entry_portrait_sprite()
{
    // The sprite is the first record of its block, so freeing it frees the whole block. The null
    // set afterwards makes a repeated call do nothing.
    if (g_name_entry_portrait_sprite != nullptr) FreeSpriteBlob(g_name_entry_portrait_sprite);
    g_name_entry_portrait_sprite = nullptr;
}
