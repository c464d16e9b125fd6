// The portrait editor's screen: the control sprites cut from the button sheet, the 21 controls and their actions,
// the six layer slots, the composite preview, and the composition written as the portrait.
#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/page_access.h"
#include "art/text.h"
#include "portrait/face_assets.h"
#include "portrait/visagerie.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

// Cuts the editor's sprites from two pictures, then runs a table of 21 rows in which a press on a
// row calls that row's action. InitializeVisagerieAssets must come first, because it builds the
// table, the sprites and the list of sets; LoadSelectedFaceSet then fills the slots and the
// preview. Page 2 is scratch space, used first for cutting sprites and later for the full-size
// portrait; page 1 holds the finished screen picture and page 0 is the screen. The actions share
// the scroll offset and the chosen layer per group, and each redraws what it changed.
// ReleaseVisagerieAssets frees the sprites and clears the table.
FaceControl g_face_controls[FACE_CONTROL_COUNT];
EncodedSprite* g_face_slot_background = nullptr;
// Nonzero makes DrawFaceControl skip the mouse test, so a row can be drawn or fired wherever the
// pointer is.
int32_t g_ignore_mouse_hit_test = 0;
// The mouse position is in screen pixels, not design units: DrawFaceControl scales the control's
// rectangle before comparing.
int32_t visagerie_g_mouse_x = 0;
int32_t visagerie_g_mouse_y = 0;
// Nonzero: Compose may write the portrait file and Accept writes none. Zero: Compose only builds
// the picture on page 2, and Accept composes it again and writes it.
int32_t g_use_desktop_palette = 1;
std::string g_face_output_path;

namespace {

// Owns the memory behind the control sprites, the small arrow and the slot background. Those
// pointers are never freed singly; they die with this block.
uint8_t* g_button_block = nullptr;
EncodedSprite* g_small_arrow = nullptr;

// Design units to screen pixels, multiplying before dividing so that little is lost; the fraction
// is dropped. At a width of 800, 13 becomes 10400 / 640 = 16, and at 1280 it becomes 26.
int S(int v)
{
    return v * global_screen_width / 640;
}

PageBounds page_bounds(int page)
{
    return PageBounds{page, 0, 0, global_screen_width, global_screen_height - 1, 1, 15, 4, 0};
}

bool file_present(const char* path)
{
    return valdrenne_resolve_existing_path(path, nullptr, 0) != 0;
}

// A sprite at its own size scaled to the screen, at a design position, on page 1 and on the screen.
void draw_scaled(int page, int x, int y, const EncodedSprite* sprite)
{
    if (sprite == nullptr) return;
    const PageBounds bounds = page_bounds(page);
    DrawEncodedImageResampled(&bounds, S(x), S(y), S(sprite->width), S(sprite->height), sprite);
}

// Brings a rectangle given in design units from page 1 to the screen, so several layers can be put
// together on page 1 and shown in one copy.
void copy_to_screen(int x, int y, int width, int height)
{
    const PageBounds back = page_bounds(1), screen = page_bounds(0);
    BlitGraphicsRect(&back, S(x), S(y), S(width), S(height), &screen, S(x), S(y));
}

// The caption painted into a control's face when the button sheet was cut (Compose, Accept and the two labels), or
// null.
const char* painted_caption(int row)
{
    switch (row) {
    case 1: return g_face_button_texts.captions[1];
    case 2: return g_face_button_texts.captions[0];
    case 3: return g_face_button_texts.captions[2];
    case 4: return g_face_button_texts.captions[3];
    default: return nullptr;
    }
}

// Draws a row in one of its four looks without testing the mouse or the state. A look that has no
// sprite leaves the picture as it was; this happens for look 3 of row 0 and looks 2 and 3 of the
// label rows 3 and 4.
void draw_look(int row, int look)
{
    const FaceControl& c = g_face_controls[row];
    const EncodedSprite* sprite = c.sprites[look];
    if (sprite == nullptr) return;
    draw_scaled(1, c.x, c.y, sprite);
    draw_scaled(0, c.x, c.y, sprite);
    // The caption is part of the picture: its words are told to the record of drawn text, in its control's rectangle,
    // on the screen and on the page the screen is put back from.
    const char* caption = painted_caption(row);
    if (caption == nullptr || caption[0] == '\0') return;
    const PALETTEENTRY& ink = g_palette_entries[look == 0 ? 206 : 59];
    for (int page : {1, 0}) {
        const PageBounds bounds = page_bounds(page);
        RecordPagePictureText(&bounds, caption, S(c.x), S(c.y), S(sprite->width), S(sprite->height),
                              RGB(ink.peRed, ink.peGreen, ink.peBlue), 40);
    }
}

struct RowSpec {
    int x, y, w, h;
    FaceControlAction action;
    int argument1, argument2;
};

// Fills everything in a row but its sprites, which are cut later.
void set_row(int row, const RowSpec& spec)
{
    FaceControl& c = g_face_controls[row];
    c.x = spec.x;
    c.y = spec.y;
    c.width = spec.w;
    c.height = spec.h;
    c.draw = DrawFaceControl;
    c.action = spec.action;
    c.argument1 = spec.argument1;
    c.argument2 = spec.argument2;
    c.state = 0;
}

// Zeroes the whole table first, sprites included, so it has to run before the sprites are cut. For
// rows 5 to 8 argument1 is the step; for the slot arrows argument1 is the slot and argument2 the
// step.
void build_control_table()
{
    std::memset(g_face_controls, 0, sizeof g_face_controls);
    set_row(0, {0, 0, 64, 32, nullptr, 0, 0});
    set_row(1, {206, 36, 86, 33, ComposeSelectedFaceImage, 0, 0});
    set_row(2, {206, 86, 86, 33, AcceptFaceSelection, 0, 0});
    set_row(3, {224, 138, 48, 33, nullptr, 0, 0});
    set_row(4, {216, 188, 64, 33, nullptr, 0, 0});
    set_row(5, {185, 138, 37, 29, CycleFaceSet, -1, 0});
    set_row(6, {273, 138, 37, 29, CycleFaceSet, 1, 0});
    set_row(7, {177, 188, 37, 29, ScrollFaceSetList, -1, 0});
    set_row(8, {281, 188, 37, 29, ScrollFaceSetList, 1, 0});
    const int arrows[6][2] = {{359, 217}, {518, 217}, {41, 440}, {200, 440}, {359, 440}, {518, 440}};
    // Slot s owns rows 9 + 2s (back) and 10 + 2s (forward), so slot 2 has rows 13 and 14. Odd rows
    // step back and even rows step forward from row 5 on; the sprite loops and
    // AdjustVisibleFaceVariant depend on this.
    for (int s = 0; s < FACE_SLOT_COUNT; ++s) {
        set_row(9 + 2 * s, {arrows[s][0], arrows[s][1], 37, 29, AdjustVisibleFaceVariant, s, -1});
        set_row(10 + 2 * s, {arrows[s][0] + 45, arrows[s][1], 37, 29, AdjustVisibleFaceVariant, s, 1});
    }
}

// The screen is a grid of four columns by two rows, and the slots start at its third cell because
// the preview and the buttons fill the first two. Slot 0 gives 2 x 159 + 13 = 331, while slot 2
// wraps to column 0 at 13.
int slot_x(int slot)
{
    return ((slot + 2) % 4) * 159 + 13;
}

// The same shift by two cells picks the grid row: slots 0 and 1 lie at 36, and slots 2 to 5 at 223
// + 36 = 259.
int slot_y(int slot)
{
    return ((slot + 2) / 4) * 223 + 36;
}

// Paints a caption onto the button sheet on page 2, so it must run after the sheet is loaded and
// before its cells are cut. The look selects both the text size and the ink; a size of 0 or less
// leaves the font's size alone.
void draw_caption(int cell, int look, int offset, const char* caption)
{
    if (caption[0] == '\0') return;
    const int slot = g_face_button_texts.font_slot;
    if (g_face_button_texts.text_sizes[look] > 0) SetFontStyleSize(slot, g_face_button_texts.text_sizes[look]);
    PageBounds bounds = page_bounds(2);
    bounds.font_slot = slot;
    VisagerieDrawTextAt(&bounds, look == 0 ? 206 : 59, (cell % 5) * 112 + offset, (cell / 5) * 96 + 14, "%s", caption);
}

// The sheet has five cells to a row, 112 pixels apart across and 96 down, in page pixels that are
// not scaled. Cell 7 starts at (224, 96), and cell 23 at (336, 384).
EncodedSprite* cut_cell(int cell, int width, int height)
{
    return EncodeSpriteFromPage(2, (cell % 5) * 112, (cell / 5) * 96, width, height);
}

// The group shown in a slot, or -1 when the slot shows none.
int slot_group(int slot)
{
    const int group = g_face_list_scroll_offset + slot;
    return group < g_face_group_count ? group : -1;
}

// Switches off the arrow that has nowhere left to go, and redraws both. In a group of 4 layers,
// choice 3 stops the forward arrow and choice -1 (no layer) stops the back arrow; choice 0 leaves
// back on, since none can still be chosen.
void set_arrow_states_for_slot(int slot)
{
    const int group = slot_group(slot);
    if (group < 0) {
        DisableFaceControl(9 + 2 * slot);
        DisableFaceControl(10 + 2 * slot);
        return;
    }
    const int choice = g_face_variant_index[group];
    if (choice < 0) DisableFaceControl(9 + 2 * slot);
    else EnableFaceControl(9 + 2 * slot);
    if (choice >= g_face_group_frame_counts[group] - 1) DisableFaceControl(10 + 2 * slot);
    else EnableFaceControl(10 + 2 * slot);
}

void draw_bare_slot(int slot)
{
    draw_scaled(1, slot_x(slot), slot_y(slot), g_face_slot_background);
    copy_to_screen(slot_x(slot), slot_y(slot), FACE_SPRITE_WIDTH, FACE_SPRITE_HEIGHT + 2);
}

// Composes the chosen layers over the base face on page 2 and writes the mask beside it.
void compose_on_page_2()
{
    // Colour 0 stands for an empty pixel in the mask and in composite_has_face, so the page must
    // start filled with it.
    ClearGraphicsPageWithPaletteColor(2, 0);
    const PageBounds scratch = page_bounds(2);
    if (g_face_loaded_set.base != nullptr) DrawEncodedImageUnscaled(&scratch, 0, 0, g_face_loaded_set.base);
    // Later groups are drawn over earlier ones, in the same order as the preview. These draws are
    // unscaled, so the portrait's size does not depend on the screen's.
    for (int g = 0; g < g_face_group_count; ++g) {
        const int choice = g_face_variant_index[g];
        if (choice < 0 || choice >= g_face_group_frame_counts[g]) continue;
        if (const EncodedSprite* layer = g_face_loaded_set.layers[g][choice]) DrawEncodedImageUnscaled(&scratch, 0, 0, layer);
    }
    if (GraphicsPage* page = ArtMemoryPage(2)) {
        for (int y = 0; y < FACE_CELL_HEIGHT; ++y) {
            uint8_t* row = ArtPageRow(page, y);
            if (row == nullptr || page->width < FACE_PORTRAIT_WIDTH) break;
            // The mask is 255 where the face is empty and 0 where it has a pixel: if x = 10 holds
            // 0, then x = 148 becomes 255.
            for (int x = 0; x < FACE_CELL_WIDTH; ++x) row[FACE_CELL_WIDTH + x] = row[x] == 0 ? 255 : 0;
        }
    }
    g_face_composite_ready = 1;
}

// Whether the composite on page 2 holds any pixel of a face.
bool composite_has_face()
{
    GraphicsPage* page = ArtMemoryPage(2);
    if (page == nullptr) return false;
    for (int y = 0; y < FACE_CELL_HEIGHT; ++y) {
        const uint8_t* row = ArtPageRow(page, y);
        if (row == nullptr) return false;
        for (int x = 0; x < FACE_CELL_WIDTH && x < page->width; ++x)
            if (row[x] != 0) return true;
    }
    return false;
}

// The composed portrait (page 2's 276 x 170 corner: the face and its mask), kept when it could not be written.
std::vector<uint8_t> g_portrait_kept_for_run;

// Must run while page 2 still holds the composite. The copy goes row by row into tightly packed
// rows of 276 bytes, 46920 bytes in all. If the page is absent or too small the vector is left as
// it was, which is empty when called from AcceptFaceSelection.
void keep_portrait_for_run()
{
    GraphicsPage* page = ArtMemoryPage(2);
    if (page == nullptr || page->width < FACE_PORTRAIT_WIDTH || page->height < FACE_PORTRAIT_HEIGHT) return;
    g_portrait_kept_for_run.resize(static_cast<size_t>(FACE_PORTRAIT_WIDTH) * FACE_PORTRAIT_HEIGHT);
    for (int y = 0; y < FACE_PORTRAIT_HEIGHT; ++y)
        std::memcpy(&g_portrait_kept_for_run[static_cast<size_t>(y) * FACE_PORTRAIT_WIDTH], ArtPageRow(page, y),
                    FACE_PORTRAIT_WIDTH);
}

// Stores the file name beside the index so that visagerie_read_recent_face can tell when the table
// has changed and the index now names another set. If the file cannot be opened, no note is made.
void write_recent_face()
{
    if (g_face_set_total <= 0) return;
    char path[VALDRENNE_PATH_BUFFER];
    visagerie_recent_face_path(path, sizeof path);
    FILE* file = valdrenne_fopen(path, "w");
    if (file == nullptr) return;
    std::fprintf(file, "%d, %s\n", g_selected_face_set_index, g_face_definitions[g_selected_face_set_index].file);
    valdrenne_fclose(file);
}

}  // namespace

// The order matters: the texts are read before they are painted, the table is built before the
// label widths are used and the sprites stored, and both pictures are checked before page 2 is
// touched.
int InitializeVisagerieAssets(char* error, size_t error_size)
{
    visagerie_face_buttons_load("FaceButtons.txt", &g_face_button_texts);
    // Without the file, or with lines of it lost, the editor's buttons lack their captions: said once for the run.
    static bool told = false;
    if (visagerie_face_buttons_fault()[0] != '\0' && !told) {
        told = true;
        std::fprintf(stderr, "valdrenne: FaceButtons.txt %s; the portrait editor's buttons go without the texts it lacks\n",
                     visagerie_face_buttons_fault());
    }
    build_control_table();
    for (const char* picture : {"FaceArt/facebut1.pcx", "FaceArt/Facfrsh2New.pcx"}) {
        if (!file_present(picture)) {
            std::snprintf(error, error_size, "The portrait editor's picture %s is missing", picture);
            return 0;
        }
    }
    ClearGraphicsPageWithPaletteColor(2, 0);
    LoadPcxIntoPageNoPalette(2, "FaceArt/facebut1.pcx");
    for (int look = 0; look < 4; ++look) {
        // Cells 0 to 3 are the looks of row 1 and cells 4 to 7 those of row 2. The offset 43 is
        // half of their 86-pixel width.
        draw_caption(look, look, 43, g_face_button_texts.captions[1]);
        draw_caption(4 + look, look, 43, g_face_button_texts.captions[0]);
    }
    // A label's caption is centred on the label's own rectangle: the first label is narrower than its picture.
    for (int look = 0; look < 2; ++look) {
        // The offsets are 48 / 2 = 24 for row 3 and 64 / 2 = 32 for row 4, although both pictures
        // are cut 64 wide.
        draw_caption(19 + look, look, g_face_controls[3].width / 2, g_face_button_texts.captions[2]);
        draw_caption(21 + look, look, g_face_controls[4].width / 2, g_face_button_texts.captions[3]);
    }
    BeginSpriteEncodeSession();
    for (int look = 0; look < 4; ++look) {
        g_face_controls[1].sprites[look] = cut_cell(look, 86, 33);
        g_face_controls[2].sprites[look] = cut_cell(4 + look, 86, 33);
        EncodedSprite* minus = cut_cell(8 + look, 37, 29);
        EncodedSprite* plus = cut_cell(12 + look, 37, 29);
        // The back arrows of rows 5 to 19 share one sprite per look, and the forward arrows of
        // rows 6 to 20 share another, so no row owns its sprite.
        for (int row = 5; row <= 19; row += 2) g_face_controls[row].sprites[look] = minus;
        for (int row = 6; row <= 20; row += 2) g_face_controls[row].sprites[look] = plus;
    }
    // Row 0 has three looks, from cells 16 to 18; its fourth stays null from the table's clearing.
    for (int look = 0; look < 3; ++look) g_face_controls[0].sprites[look] = cut_cell(16 + look, 64, 32);
    // The two labels have a plain and a lit look only. Switching a label off draws nothing, so the label drawn when
    // the rows were first switched on stays readable, under the arrows drawn after it: its picture is wider than
    // the gap between the face-set arrows.
    for (int look = 0; look < 2; ++look) {
        g_face_controls[3].sprites[look] = cut_cell(19 + look, 64, 29);
        g_face_controls[4].sprites[look] = cut_cell(21 + look, 64, 29);
    }
    g_small_arrow = cut_cell(23, 9, 29);
    // Page 2 can be reused here because the button sprites have already been encoded into the
    // block.
    ClearGraphicsPageWithPaletteColor(2, 0);
    LoadPcxIntoPageNoPalette(2, "FaceArt/Facfrsh2New.pcx");
    g_face_slot_background = EncodeSpriteFromPage(2, 0, 0, FACE_CELL_WIDTH, 172);
    FinalizeSpriteEncodeSession();
    // Takes the finished block over from the encoder and clears the encoder's globals, so that the
    // block has one owner and ReleaseVisagerieAssets can free it.
    g_button_block = g_sprite_blob_base;
    g_sprite_blob_base = nullptr;
    g_sprite_blob_cursor = nullptr;
    g_sprite_blob_byte_count = 0;

    g_face_set_total = visagerie_face_definitions_load("FaceData.txt", g_face_definitions, FACE_SET_MAX);
    if (g_face_set_total <= 0) {
        std::snprintf(error, error_size, valdrenne_resolve_existing_path("FaceData.txt", nullptr, 0)
                                             ? "The portraits cannot be made: FaceData.txt is damaged (it lists no face set)"
                                             : "The portraits cannot be made: FaceData.txt is missing from the data folder");
        return 0;
    }
    return 1;
}

// The pointers into the block are cleared along with it, so a later draw finds null sprites and
// does nothing. Setting the group count to 0 also keeps the layer loops away from the destroyed
// set.
void ReleaseVisagerieAssets()
{
    visagerie_face_sprite_set_destroy(&g_face_loaded_set);
    std::free(g_button_block);
    g_button_block = nullptr;
    g_small_arrow = nullptr;
    g_face_slot_background = nullptr;
    std::memset(g_face_controls, 0, sizeof g_face_controls);
    g_face_group_count = 0;
}

// Answers 1 when the row was hit and is enabled, else 0 with nothing drawn. At a width of 1280,
// row 1 covers x 412 to 584, both edges included.
int DrawFaceControl(int row, int look)
{
    if (row < 0 || row >= FACE_CONTROL_COUNT || look < 0 || look > 3) return 0;
    FaceControl& c = g_face_controls[row];
    if (!g_ignore_mouse_hit_test) {
        const int left = S(c.x), top = S(c.y), right = S(c.x + c.width), bottom = S(c.y + c.height);
        if (visagerie_g_mouse_x < left || visagerie_g_mouse_x > right || visagerie_g_mouse_y < top ||
            visagerie_g_mouse_y > bottom)
            return 0;
    }
    if (c.state == 3) return 0;
    draw_look(row, look);
    // Look 2 is the one that fires the action. The action runs after the pressed look is drawn, so
    // the look it gives the button, plain or disabled, ends up on top.
    if (look == 2 && c.action != nullptr) c.action(row);
    return 1;
}

// Sets the state and redraws at once on both pages. The row is not range-checked here or in
// DisableFaceControl, so it must be 0 to 20.
void EnableFaceControl(int row)
{
    g_face_controls[row].state = 0;
    draw_look(row, 0);
}

void DisableFaceControl(int row)
{
    g_face_controls[row].state = 3;
    draw_look(row, 3);
}

// With 3 groups the answer is 14, the forward arrow of slot 2; with none it is 8, the last row
// that belongs to no slot.
int VisagerieLastUsedRow()
{
    const int groups = g_face_group_count < FACE_SLOT_COUNT ? g_face_group_count : FACE_SLOT_COUNT;
    return groups * 2 + 8;
}

void VisagerieDrawSmallArrows()
{
    // The first six fill the gaps in the slots' arrow pairs: slot 0's pair starts at 359 and 404,
    // and the 9-wide piece at 395 reaches exactly to 404.
    const int at[10][2] = {{395, 217}, {554, 217}, {77, 440}, {236, 440}, {395, 440},
                           {554, 440}, {221, 138}, {270, 138}, {213, 188}, {278, 188}};
    for (const auto& p : at) {
        draw_scaled(1, p[0], p[1], g_small_arrow);
        draw_scaled(0, p[0], p[1], g_small_arrow);
    }
}

// Answers the index really used: one out of range becomes 0, and with no sets the argument comes
// back untouched. A set that fails to load leaves 0 groups, so the six slots are drawn bare and
// their arrows and the scroll arrows go off.
int LoadSelectedFaceSet(int index)
{
    if (g_face_set_total <= 0) return index;
    if (index < 0 || index >= g_face_set_total) index = 0;
    g_selected_face_set_index = index;
    char path[64];
    std::snprintf(path, sizeof path, "FaceArt/%s", g_face_definitions[index].file);
    // These two only receive the call's copies; the drawing code reads the sprites from
    // g_face_loaded_set.
    EncodedSprite* entries[FACE_GROUP_MAX][FACE_LAYER_MAX];
    EncodedSprite* roots[1] = {nullptr};
    g_face_group_count = LoadFaceSpriteSet(path, g_face_group_frame_counts, entries, roots);
    // Each group starts at its first layer. The choices and the scroll offset must be reset before
    // the arrows and slots are drawn, since both are worked out from them.
    for (int g = 0; g < FACE_GROUP_MAX; ++g) g_face_variant_index[g] = 0;
    g_face_list_scroll_offset = 0;
    if (g_face_group_count > FACE_SLOT_COUNT) {
        DisableFaceControl(7);
        EnableFaceControl(8);
    } else {
        DisableFaceControl(7);
        DisableFaceControl(8);
    }
    for (int s = 0; s < FACE_SLOT_COUNT; ++s) set_arrow_states_for_slot(s);
    for (int s = 0; s < FACE_SLOT_COUNT; ++s) {
        if (slot_group(s) >= 0) DrawFaceSlotEntry(s, 0);
        else draw_bare_slot(s);
    }
    RedrawFaceCompositePreview();
    return index;
}

void DrawFaceSlotEntry(int slot, int redraw_preview)
{
    if (slot < 0 || slot >= FACE_SLOT_COUNT) return;
    // Redrawing the background on page 1 erases the layer shown before. With choice -1 nothing is
    // added, so the slot ends up empty.
    draw_scaled(1, slot_x(slot), slot_y(slot), g_face_slot_background);
    const int group = slot_group(slot);
    if (group >= 0) {
        const int choice = g_face_variant_index[group];
        if (choice >= 0 && choice < g_face_group_frame_counts[group])
            draw_scaled(1, slot_x(slot), slot_y(slot), g_face_loaded_set.layers[group][choice]);
    }
    copy_to_screen(slot_x(slot), slot_y(slot), FACE_SPRITE_WIDTH, FACE_SPRITE_HEIGHT + 2);
    if (redraw_preview) RedrawFaceCompositePreview();
}

// Builds the preview on page 1 at screen scale, apart from the full-size composite on page 2,
// which it neither uses nor changes.
void RedrawFaceCompositePreview()
{
    draw_scaled(1, 13, 36, g_face_slot_background);
    draw_scaled(1, 13, 36, g_face_loaded_set.base);
    for (int g = 0; g < g_face_group_count; ++g) {
        const int choice = g_face_variant_index[g];
        if (choice >= 0 && choice < g_face_group_frame_counts[g])
            draw_scaled(1, 13, 36, g_face_loaded_set.layers[g][choice]);
    }
    copy_to_screen(13, 36, FACE_SPRITE_WIDTH, FACE_SPRITE_HEIGHT);
}

// Writes whatever page 2 holds, so compose_on_page_2 must have run and nothing may have drawn on
// that page since.
int visagerie_export_portrait()
{
    return ExportEncodedImage(2, 0, 0, FACE_PORTRAIT_WIDTH, FACE_PORTRAIT_HEIGHT, 0, g_face_output_path.c_str());
}

void ComposeSelectedFaceImage(int)
{
    compose_on_page_2();
    // The message is sent only when the flag is set and a window exists. SendMessageA waits for
    // the answer, and only a nonzero one lets the file be written; the composite stays on page 2
    // either way.
    if (g_use_desktop_palette && g_main_hwnd != nullptr && SendMessageA(g_main_hwnd, WM_COMMAND, 40007, 0) != 0)
        visagerie_export_portrait();
}

void AcceptFaceSelection(int)
{
    if (!g_use_desktop_palette) {
        compose_on_page_2();
        // A set that gave no face (its pictures and cache both gone) composes nothing: a blank portrait would stand
        // for the player's face in every later run, so none is written and the player keeps the one there was.
        if (!composite_has_face()) {
            const char* text = "This face set has no face to compose; choose another set. No portrait was written.";
            std::fprintf(stderr, "valdrenne: %s\n", text);
            ValdrenneMessageBoxA(g_main_hwnd, text, "Tolva: Visagerie", 0x10);
            // Leaves before the set is noted and before the worker is told to stop, so the player
            // can choose again.
            return;
        }
        // A portrait that cannot be written (a full disk, a folder that may not be written) does not stop the new
        // game: the face goes on for this run, the player is told why in words and that it is not kept beyond it.
        g_portrait_kept_for_run.clear();
        if (visagerie_export_portrait() != 0) {
            // errno is saved first, because the calls that follow may change it before the reason
            // is put into words.
            const int error = errno;
            keep_portrait_for_run();
            const std::string shown = valdrenne_forward_slashes(g_face_output_path);
            const char* why = valdrenne_write_failure_words(error);
            std::fprintf(stderr, "valdrenne: the portrait could not be written to %s (%s); the game goes on with it for this run\n",
                         shown.c_str(), why);
            const std::string text = "The portrait could not be written to " + shown + ": " + why +
                                     ".\nThe game goes on with this face for this run only.";
            ValdrenneMessageBoxA(g_main_hwnd, text.c_str(), "Tolva: Visagerie", 0x30);
        }
    }
    write_recent_face();
    g_worker_should_exit = 1;
}

const std::vector<uint8_t>& visagerie_portrait_kept_for_run()
{
    return g_portrait_kept_for_run;
}

void CycleFaceSet(int row)
{
    if (g_face_set_total <= 0) return;  // no set to cycle through (and nothing to divide by)
    // The second modulo is needed because C++ gives a negative remainder for a negative number.
    // With 5 sets, stepping back from 0 gives (-1 + 5) % 5 = 4, and stepping on from 4 gives 0.
    const int index = ((g_selected_face_set_index + g_face_controls[row].argument1) % g_face_set_total +
                       g_face_set_total) % g_face_set_total;
    LoadSelectedFaceSet(index);
}

// Moves the six slots along the groups by one and does nothing with 6 groups or fewer. With 8
// groups the offset runs from 0 to 2, so no slot is ever empty here. The chosen layers do not
// change, so the preview is not redrawn.
void ScrollFaceSetList(int row)
{
    if (g_face_group_count < FACE_SLOT_COUNT + 1) return;
    const int last = g_face_group_count - FACE_SLOT_COUNT;
    int offset = g_face_list_scroll_offset + g_face_controls[row].argument1;
    if (offset < 0) offset = 0;
    if (offset > last) offset = last;
    g_face_list_scroll_offset = offset;
    for (int s = 0; s < FACE_SLOT_COUNT; ++s) set_arrow_states_for_slot(s);
    for (int s = 0; s < FACE_SLOT_COUNT; ++s) DrawFaceSlotEntry(s, 0);
    // Both scroll arrows are redrawn, which also replaces the pressed look of the one just used.
    if (offset == 0) DisableFaceControl(7);
    else EnableFaceControl(7);
    if (offset == last) DisableFaceControl(8);
    else EnableFaceControl(8);
}

void AdjustVisibleFaceVariant(int row)
{
    const FaceControl& c = g_face_controls[row];
    const int group = slot_group(c.argument1);
    if (group < 0) return;
    int choice = g_face_variant_index[group] + c.argument2;
    if (choice < 0) choice = -1;
    // The choice is held between -1 and the last layer: in a group of 4, a step forward from 3
    // stays at 3.
    if (choice > g_face_group_frame_counts[group] - 1) choice = g_face_group_frame_counts[group] - 1;
    g_face_variant_index[group] = choice;
    DrawFaceSlotEntry(c.argument1, 1);
    // At either end the pressed arrow goes off; otherwise it returns to its plain look.
    if (choice == -1 || choice == g_face_group_frame_counts[group] - 1) DisableFaceControl(row);
    else draw_look(row, 0);
    // A step one way makes room for a step back, so the partner arrow is switched on. The odd row
    // is the back arrow, so its partner is the next row, and an even row's partner is the one
    // before.
    EnableFaceControl(row % 2 == 1 ? row + 1 : row - 1);
}

// Sets g_face_output_path to a default before asking, so after a cancel the path holds that
// default and not an earlier choice. A root of "." counts as no user folder; the dialog then
// starts in "PlayFace" with the pattern "*.pic".
int ShowSaveFaceDialog()
{
    const char* root = valdrenne_user_data_root();
    const bool user_data = std::strcmp(root, ".") != 0;
    g_face_output_path = user_data ? std::string(root) + "/face.pic" : std::string("*.pic");
    // The dialog's buffer holds any path below a folder the program takes; the name it gives back is kept whole.
    char chosen[VALDRENNE_PATH_BUFFER];
    if (!valdrenne_copy_path(chosen, sizeof chosen, g_face_output_path.c_str())) return FALSE;
    char filter[300];
    std::snprintf(filter, sizeof filter - 8, "%s", g_face_button_texts.default_file);
    // A dialog filter is a description and a pattern, each ended by a zero, with one more zero
    // closing the list. The 7 bytes copied are the five of "*.pic" and those two zeros; the 8
    // bytes held back above leave room for them.
    std::memcpy(filter + std::strlen(filter) + 1, "*.pic\0", 7);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = g_main_hwnd;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = chosen;
    dialog.nMaxFile = sizeof chosen;
    dialog.lpstrInitialDir = user_data ? root : "PlayFace";
    dialog.lpstrTitle = g_face_button_texts.dialog_title;
    dialog.lpstrDefExt = "pic";
    const BOOL accepted = GetSaveFileNameA(&dialog);
    if (accepted) g_face_output_path = chosen;
    // Cleared whatever the answer, so that a press from before the dialog does not still count as
    // held.
    g_mouse_button_down = 0;
    return accepted;
}
