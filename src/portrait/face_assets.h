// The portrait editor's face sets and its screen: the table of sets read from "FaceData.txt", one set's pictures
// cut into a base face and groups of layers (with a sprite cache beside the pictures), the editor's 21 controls
// with their sprites, captions and actions, the six layer slots, the composite preview, and the composition
// that becomes the portrait file "face.pic" (the 138 x 170 face on the left, its mask on the right).
//
// Coordinates of controls, slots and preview are in 640-wide design units and scale by the screen width / 640.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "art/lib.h"
#include "art/sprite.h"

#define FACE_SET_MAX 64
#define FACE_GROUP_MAX 10
#define FACE_LAYER_MAX 20
// A cache holds the base face and at most 200 layers.
#define FACE_RECORD_MAX 201
#define FACE_CONTROL_COUNT 21
#define FACE_SLOT_COUNT 6
#define FACE_CELL_WIDTH 138
#define FACE_CELL_HEIGHT 170
#define FACE_SPRITE_WIDTH 137
#define FACE_SPRITE_HEIGHT 169
// The portrait file: the composite and its mask side by side.
#define FACE_PORTRAIT_WIDTH 276
#define FACE_PORTRAIT_HEIGHT 170
// The key colour of the face pictures, made transparent when a set is cut.
#define FACE_KEY_COLOUR 109

struct FaceDefinition {
    char name[64];
    char file[32];
    char letter;
};

// What LoadFaceSpriteSet fills: the buffer the sprites live in, the base face, the layers by group.
struct FaceSpriteSet {
    uint8_t* buffer;
    size_t size;
    EncodedSprite* base;
    EncodedSprite* layers[FACE_GROUP_MAX][FACE_LAYER_MAX];
    int32_t layer_counts[FACE_GROUP_MAX];
    int32_t group_count;
};

struct FaceControl;
using FaceControlDraw = int (*)(int row, int look);
using FaceControlAction = void (*)(int row);

struct FaceControl {
    int32_t x, y, width, height;
    FaceControlDraw draw;
    FaceControlAction action;
    int32_t argument1, argument2;
    int32_t state;  // 3 disabled, else 0
    EncodedSprite* sprites[4];
};

// ---- the set table ------------------------------------------------------------------------------------------
extern FaceDefinition g_face_definitions[FACE_SET_MAX];
extern int32_t g_face_set_total;
extern int32_t g_selected_face_set_index;

// Reads "name, file, letter" lines (see face_assets.cpp) into table; answers the count (0 without the file).
int visagerie_face_definitions_load(const char* path, FaceDefinition* table, int max);

// ---- the loaded set -----------------------------------------------------------------------------------------
extern FaceSpriteSet g_face_loaded_set;
extern int32_t g_face_group_count;
extern int32_t g_face_group_frame_counts[FACE_GROUP_MAX];
extern int32_t g_face_variant_index[FACE_GROUP_MAX];  // the chosen layer per group, -1 none
extern int32_t g_face_list_scroll_offset;
extern int32_t g_face_composite_ready;

// Sorts the records of a cache buffer into the base face and groups of layers: a layer whose int16 at byte 8
// is 0 ends its group, and when its int16 at byte 10 is 0 too it ends the set. Answers the group count.
int visagerie_face_records_to_set(EncodedSprite* const* records, int count, FaceSpriteSet* set);
// Loads "FaceArt/<file>" from its cache, or cuts its pictures when a picture is newer than the cache, there is no
// cache, or the cache does not read whole (said in one line on standard error), and writes the cache whole beside
// its place; a cache that cannot be written is only noted. 1 with the set filled (0 groups and no base when the
// pictures hold none); 0 when there is neither cache nor picture, or a damaged cache has no pictures to cut.
int visagerie_face_sprite_set_load(const char* path, FaceSpriteSet* set);
void visagerie_face_sprite_set_destroy(FaceSpriteSet* set);
// The same as above, copying the counts out: the group count (0 on failure).
int LoadFaceSpriteSet(const char* path, int32_t* counts, EncodedSprite* (*entries)[FACE_LAYER_MAX],
                      EncodedSprite** roots);

// ---- the editor's text and button assets --------------------------------------------------------------------
struct FaceButtonTexts {
    char dialog_title[256];
    char default_file[256];
    char captions[4][32];
    int32_t font_slot;
    int32_t text_sizes[4];
};
extern FaceButtonTexts g_face_button_texts;
// Reads the seven lines of "FaceButtons.txt"; a line that is missing leaves its field as it was. 1 when the file
// was read.
int visagerie_face_buttons_load(const char* path, FaceButtonTexts* texts);
// What was wrong with the file the last load read, as said after its name ("is missing from the data folder", "is
// damaged: it holds 3 of its 7 lines"); "" when it was whole.
const char* visagerie_face_buttons_fault();

// ---- controls, slots and preview (face_controls.cpp) ----------------------------------------------------------
extern FaceControl g_face_controls[FACE_CONTROL_COUNT];
extern EncodedSprite* g_face_slot_background;
extern int32_t g_ignore_mouse_hit_test;
extern int32_t visagerie_g_mouse_x;
extern int32_t visagerie_g_mouse_y;
extern int32_t g_use_desktop_palette;
// The file the portrait is written to, whole however long the player's folder: "<user folder>/face.pic".
extern std::string g_face_output_path;

// Reads "FaceButtons.txt", cuts the control sprites (captions drawn on first) and the slot background, reads
// "FaceData.txt". 0 with a message in error when a picture is missing or no face set is listed.
int InitializeVisagerieAssets(char* error, size_t error_size);
void ReleaseVisagerieAssets();

int DrawFaceControl(int row, int look);
void EnableFaceControl(int row);
void DisableFaceControl(int row);
// The rows in use: 0 to min(groups, 6) x 2 + 8.
int VisagerieLastUsedRow();
// The small arrows between each slot's arrows and beside the set and scroll arrows.
void VisagerieDrawSmallArrows();
int LoadSelectedFaceSet(int index);
void DrawFaceSlotEntry(int slot, int redraw_preview);
void RedrawFaceCompositePreview();

void ComposeSelectedFaceImage(int row);
void AcceptFaceSelection(int row);
void CycleFaceSet(int row);
void ScrollFaceSetList(int row);
void AdjustVisibleFaceVariant(int row);
int ShowSaveFaceDialog();

// Where "FaceMostRecent.txt" lives: the user-data folder when one is set, else the current folder.
void visagerie_recent_face_path(char* out, size_t size);
// The set index noted in "FaceMostRecent.txt" ("%d, %s"): the noted index when it names that entry's file
// (case-insensitive), 0 when it does not, current when there is no note.
int visagerie_read_recent_face(int current);
// Writes the portrait (page 2's 276 x 170 corner, no palette) to the output path: 0, or -1 (errno set) when it failed.
int visagerie_export_portrait();
// The portrait accepted last when it could not be written: its 276 x 170 pixels (the face, then its mask), which the
// game goes on with for the run; empty when the portrait accepted last was written.
const std::vector<uint8_t>& visagerie_portrait_kept_for_run();
// 1 when the file is a readable 276 x 170 picture, as the editor writes the portrait; else 0 with the reason in
// error.
int visagerie_check_portrait_file(const char* path, char* error, size_t error_size);
