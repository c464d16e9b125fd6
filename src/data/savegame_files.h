// The save files built from the blocks: the adventure's slot files and the slot chooser of a resumed game, the
// standalone-duel file, the files of the three duel run modes (solo duel, gauntlet, sealed deck), the autosave at
// the start of each turn and the copy of it that the duel's Save Game command makes.
//
// The duel run mode decides which layout and autosave apply: 0 standalone duel, 1 solo duel, 2 gauntlet, 3 sealed
// deck, 4 a duel of the adventure. The duel launch sets 4 and nothing sets 1-3, so in play only the adventure's
// slot files are written; the other layouts stay readable and writable all the same.
//
// Every file is written whole beside its place and renamed over it; every loader reads the whole file and checks
// its size, version and counts before any state changes (data/savegame.h).
#pragma once

#include <cstdint>

#define SAVE_STANDALONE_FILE_BYTES 172692
#define SAVE_SOLO_FILE_BYTES 129372
#define SAVE_GAUNTLET_FILE_BYTES 129396
#define SAVE_SEALED_FILE_BYTES 436156
#define SAVEGAME_DATA_BUFFER_BYTES 306788

// "D:TOLVA0.SVE": character 0 the drive letter (the first character of the current folder when a slot is used),
// character 7 the slot character, characters 9-11 the extension ("SVE" the game, "map" the world map picture,
// "fce" the portrait). The file layer maps these names into the user-data folder ("tolva3.map").
#define SAVE_FILE_PATH_BYTES 13
extern char g_save_file_path[SAVE_FILE_PATH_BYTES];
// -1 for the whole run: each save takes the drive letter from the current folder.
extern int g_save_path_needs_init;
// 200: heads the run-mode files. 0: heads the standalone file (nothing sets another value).
extern int g_savegame_version;
extern int g_save_format_version;

// The duel modes' own saved state. Portrait numbers and pictures, the deck blocks and the gauntlet's run ints
// are kept for their files only; nothing else in the program reads them.
extern int32_t _PlayerFace;
extern int32_t _OpponFace;
extern char g_opponent_portrait_path[260];
extern char g_player_portrait_path[260];
extern uint8_t g_savegame_opponent_deck_block[1600];
extern uint8_t g_savegame_player_deck_block[1600];
// The gauntlet's five run ints (the first two once named g_duel_options_state and
// g_current_spell_internal_card_id).
extern int32_t g_gauntlet_run_state[5];
// The sealed-deck data: the saver writes what the pointer points at, the loader reads into the buffer and points
// the pointer at it.
extern uint8_t g_savegame_data_buffer[SAVEGAME_DATA_BUFFER_BYTES];
extern uint8_t* g_savegame_data_pointer;

// The duel run mode, 4 for a duel of the adventure: the duel screen's launch sets it, the duel-mode saves and
// the engine's first turn read it.
extern int g_duel_run_mode;

// What the slot chooser needs of the adventure above this library, installed by the adventure; each may be null
// (a missing text menu answers -1, a missing loader fails).
struct SaveSlotHooks {
    int (*load_game)(const char* path);                  // the adventure's loader: 1 loaded, 0 refused
    int (*text_menu)(const char* text, int x, int y);    // the adventure's text menu at (x, y): option or -1
    void (*show_cursor)();
    void (*hide_cursor)();
    int (*save_drive_index)();                           // -1: there is no save drive
    const char* (*empty_slot_text)();                    // the text of an empty slot
    int (*developer_saves_enabled)();                    // 1: the duel's developer switch is on
};
void save_set_slot_hooks(const SaveSlotHooks* hooks);

// '0'-'9' for 0-9, 'a'-'f' for 10-15, 0 otherwise.
char int_to_hex_digit(int n);
// Sets character 7 of g_save_file_path to the slot's character and characters 9-11 to the extension.
void save_set_slot_path(int slot, const char* extension);
// -1: the slot path's drive comes from the current folder each time.
int get_duel_save_slot_source();

// ---- the standalone duel and the run modes --------------------------------------------------------------------------
// Write the file; 1 when written whole, 0 when not (the old file stays).
int save_gametype0(const char* path);
int save_soloduel(const char* path);
int save_gauntlet(const char* path);
int save_sealeddeck(const char* path);
// 1 when the file had the layout's size and version and every count was accepted (then everything was loaded);
// 0 and nothing changed otherwise.
int load_gametype0(const char* path);
int load_duel_run_mode_1_save(const char* path);
int load_duel_run_mode_2_save(const char* path);
int load_duel_run_mode_3_save(const char* path);

// The autosave at the start of a turn, with the phase entered: writes the current run mode's file (run modes
// 0-3; the developer save in mode 0 under the developer switch). Nothing in other modes. 1 when written.
int TENTATIVE_savegame(int phase);
// Copies the current run mode's autosave over the path. 1 when copied; 0 when not, and in run modes without an
// autosave (an adventure duel has none), where there is nothing to copy.
int copy_autosave_to_save_file(const char* path);
// The autosave file of a run mode ("<save folder>/AUTOSAVE." for 1-3, "AUTOSAVE" for 0, "VALDRSAVE" for the
// developer save with developer 1).
void autosave_file_name(int run_mode, int developer, char* out, int out_size);

// ---- the adventure's slots --------------------------------------------------------------------------------------------
// Reads the slot file (extension set to "SVE") as a whole-game block after checking it, then recounts each
// player's active card slots. 1 loaded; 0 when it cannot be opened or is refused (nothing changed).
int load_duel_save_file_ver1(const char* path);
// With probe: 1 when the slot file opens. Without: load_duel_save_file_ver1.
int load_or_probe_duel_save_slot(const char* path, int probe);
// Loads slot 0-15 through the adventure's loader, or with -1 lets the player choose among slots 0-9 in a text
// menu. Answers the slot loaded; -1 when there is no save drive, the choice was cancelled or names an empty slot,
// or the load was refused (the game in memory is then unchanged).
int load_selected_duel_save_slot(int slot);
// The chooser's menu text for slots 0-9 and the mask of slots that hold a game file.
void build_duel_save_slot_menu(char* text, int text_size, int* valid_mask);
