// Saved games: raw memory images of the program's state variables, little-endian, item after item with nothing
// between them, in a fixed order per block. Each block is moved by one routine that both writes and reads, chosen
// by global_saveload_loading, so that the write order and the read order cannot drift apart.
//
// The variables belong to the engine, the duel screen and the adventure, all above this library: each binds the
// addresses of its own (save_bind_variables) before a block moves, with a check of the bytes a file may bring.
//
// What the player keeps is never half-written or half-loaded:
//   - a block is written into memory first (g_save_image); the files of one save are then written beside their
//     places and renamed over them only when all were written whole (save_write_files_replacing), so a write
//     that fails part-way leaves every old file of the save as it was;
//   - a file is read whole and checked (its exact size, its version where it has one, every count and index the
//     program will use: save_check_layout) before any variable changes; a bad or short file changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/savegame_variables.h"

#define SAVE_BLOCK_V1_ITEMS 188
#define SAVE_BLOCK_V1_BYTES 172580
#define SAVE_BLOCK_V2_ITEMS 167
#define SAVE_BLOCK_V2_BYTES 129340
#define SAVE_DUEL_MODE_STATE_BYTES 20
// The adventure's game file is the whole-game block followed by its tail: a version int, then the items of that
// version. A file of the block alone is a game saved before the tail was kept; its items are then derived.
#define SAVE_GAME_TAIL_VERSION 1
#define SAVE_GAME_TAIL_BYTES 16
#define SAVE_GAME_FILE_BYTES (SAVE_BLOCK_V1_BYTES + SAVE_GAME_TAIL_BYTES)

// ---- the direction and the stream ---------------------------------------------------------------------------------
// 1 read the items into memory, 0 write them from memory. The caller sets it before moving a block.
extern int global_saveload_loading;
// The open save file the items go to or come from when g_save_image is not set; -1 none.
extern int g_save_file_fd;
// The system error number of the last failed write (28 the disk is full, 13 access denied); 0 before a save.
extern int g_save_errno;
// The index of the file that save_write_files_replacing could not write or put in place (-1 none): the player is
// told that file, not the first of the save.
extern int g_save_failed_file;
// When set, the items move through this memory instead of the descriptor: appended while writing, taken from
// g_save_image_cursor on while reading. Every saver and loader of the program uses it; the descriptor path
// remains for callers that move a block straight through an open file.
extern std::vector<uint8_t>* g_save_image;
extern size_t g_save_image_cursor;

// The write every save file goes through: write(2) unless a test installs another (a full disk, a fault after a
// given byte). Answers the bytes written or -1 with errno set.
using SaveWriteHook = long (*)(int descriptor, const void* data, size_t size);
extern SaveWriteHook g_save_write_hook;

// Moves one item in the direction of global_saveload_loading; 1 when all its bytes moved, else 0 after writing
// "SHIT\n" to the debug output. A short read leaves the item partly overwritten.
int save_or_load_data(void* buffer, int size);
// Writes one item to the descriptor (through g_save_write_hook); 1 on success, else 0 with the error number in
// g_save_errno (no log).
int write_save_data(int descriptor, const void* data, int size);

// ---- variables --------------------------------------------------------------------------------------------------
// The bytes a file brings for one variable are acceptable: 1, else 0.
using SaveVariableCheck = int (*)(const uint8_t* bytes);
struct SaveVariableBinding {
    SaveVariable variable;
    void* data;
    int32_t size;                // must equal save_variable_size(variable)
    SaveVariableCheck check;     // null: any bytes
    void (*before_move)();       // run before the variable moves, in both directions; null none
    void (*after_move)();        // run after it moved, in both directions; null none
};
// Record index of a stored item (its bytes may lie anywhere: they are copied out).
template <typename Record>
Record save_stored(const uint8_t* bytes, int index)
{
    Record r;
    std::memcpy(&r, bytes + static_cast<size_t>(index) * sizeof r, sizeof r);
    return r;
}
inline bool save_in_range(int32_t v, int32_t low, int32_t high)
{
    return v >= low && v <= high;
}
// A check for an item of Count ints, each in [Low, High].
template <int32_t Count, int32_t Low, int32_t High>
int save_check_ints(const uint8_t* bytes)
{
    for (int32_t i = 0; i < Count; ++i) {
        if (!save_in_range(save_stored<int32_t>(bytes, i), Low, High)) return 0;
    }
    return 1;
}

// Binds each entry; answers the number bound. An entry whose size differs from the stored size is refused and
// named on the error output: the blocks would move the wrong bytes.
int save_bind_variables(const SaveVariableBinding* bindings, int count);
// The stored size of a variable; 0 for a value that is no variable.
int save_variable_size(SaveVariable variable);
// The variable's name as the program knows it ("LIFE"), "?" for a value that is no variable.
const char* save_variable_name(SaveVariable variable);
// 1 when the variable has a binding.
int save_variable_bound(SaveVariable variable);
// The bound memory of a variable; null when it has no binding.
void* save_variable_data(SaveVariable variable);

// ---- layouts ------------------------------------------------------------------------------------------------------
// A block or file layout: the variables in their stored order.
struct SaveLayout {
    const SaveVariable* variables;
    int count;
};
// Binds the variables this library owns (done by every mover and check; callable ahead of them).
void save_bind_data_variables();
// Moves the layout's variables in order in the direction of global_saveload_loading (every item is tried even
// after one failed); 1 when every item moved. An unbound variable fails its item.
int save_move_layout(const SaveLayout& layout);
// Bytes the layout occupies.
size_t save_layout_bytes(const SaveLayout& layout);
// Offset of the index-th item from the layout's start.
size_t save_layout_offset(const SaveLayout& layout, int index);
// Index of the variable's first item in the layout; -1 when it has none.
int save_layout_find(const SaveLayout& layout, SaveVariable variable);
// Checks a file's bytes against the layout before anything is loaded: every variable bound and its bytes
// accepted by its check. 1 when they are; else 0 with the reason (the variable at fault) in reason.
int save_check_layout(const SaveLayout& layout, const uint8_t* bytes, size_t size, char* reason, size_t reason_size);

// The whole-game block: 188 items, 172,580 bytes (the duel engine's state, then the adventure's).
extern const SaveLayout g_save_block_v1;
// The duel-mode block: 167 items, 129,340 bytes.
extern const SaveLayout g_save_block_v2;
// The five duel-mode ints, 20 bytes.
extern const SaveLayout g_save_duel_mode_state;
// The tail of the adventure's game file, version SAVE_GAME_TAIL_VERSION: the version, the quest's giver, the sieges
// counted for the score, the random generator's state. A later version keeps these items first and adds its own
// after them, so that a reader knows every older tail by its size.
extern const SaveLayout g_save_game_tail;

// Move the blocks: 1 when every item moved.
int save_or_load_ver1();
// After reading, every dynamic card row whose card id is not -1 takes the behaviour function of the fixed row of
// that card id.
int save_or_load_ver2();
int save_or_load_duel_mode_state();

// ---- files ----------------------------------------------------------------------------------------------------------
// One file of a save: where it goes and its bytes.
struct SaveFileBytes {
    std::string path;  // as the game logic names it; mapped by the file layer
    std::vector<uint8_t> bytes;
};
// Writes every file beside its place ("<path>.tmp") and, only when all were written whole, renames each over its
// place. A failure removes the temporary files, leaves every old file as it was, sets g_save_errno (1 when the
// system gave no number) and answers 0; 1 when all files were replaced.
int save_write_files_replacing(const SaveFileBytes* files, int count);
// Reads a whole file of at most max_bytes (one byte more counts as too long). 1 with the bytes; 0 when it cannot
// be opened or read, or is longer.
int save_read_file(const char* path, size_t max_bytes, std::vector<uint8_t>* bytes);
// The path as the save files are opened: the drive prefix ("X:") of a game-logic name is dropped where no
// user-data folder takes the player's files, so that "/:TOLVA3.SVE" becomes "TOLVA3.SVE" beside the program's
// other files rather than a name at the file-system root.
std::string save_file_open_path(const char* path);

// After a read: every dynamic card row whose card id is not -1 takes the behaviour function of the fixed row of
// that card id (a stored row carries no function).
void save_rebind_dynamic_row_functions();

// The stored form of the card instances that a loader recounts: 151 records of 300 bytes per player, the internal
// card id (-1 a free slot) at byte 108 of each.
#define SAVE_INSTANCE_BYTES 300
#define SAVE_INSTANCE_SLOTS 151
#define SAVE_INSTANCE_INTERNAL_ID_OFFSET 108
// In a whole-game image about to be loaded: each player's active-card count becomes one more than the highest slot
// 0-149 that holds a card (kept when none does).
void save_recount_active_cards(std::vector<uint8_t>* image, const SaveLayout& layout, size_t layout_offset);

// The path with the extension after its last '.' replaced (appended when the file name has none): "map" for
// "D:TOLVA3.SVE" gives "D:TOLVA3.map".
std::string save_path_with_extension(const char* path, const char* extension);

// Loads a checked whole-game image: each player's active-card count recounted in it, then every item moved in from
// it (global_saveload_loading = 1). 1 when every item moved.
int save_commit_block_v1_image(std::vector<uint8_t>* image);

// Moves the block into a new image with global_saveload_loading = 0; 1 when every item moved.
int save_write_block_image(const SaveLayout& layout, std::vector<uint8_t>* image);
// Moves a checked image of the layout into memory (global_saveload_loading = 1); 1 when every item moved.
int save_read_block_image(const SaveLayout& layout, std::vector<uint8_t>* image);
