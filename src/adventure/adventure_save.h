// Saving and loading from the adventure. A saved game is three files with one base name (g_save_file_path, data/
// savegame_files.h): the game state ("SVE", the whole-game block), the world map page as a picture ("map", the
// 320 x 200 corner of graphics page 2: the tile map, its roads and the generation work space) and the player's
// portrait as a picture ("fce", the 276 x 170 portrait page).
//
// A save writes all three beside their places and renames them over the old ones only when all were written whole;
// a load reads and checks all three before anything changes, so a save is never half-written nor a game
// half-loaded. Failures are shown as text menus naming the file and saying why in words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "art/lib.h"
#include "data/savegame.h"
#include "data/savegame_files.h"

// The portrait page (276 x 170, out of the page table while it is not being drawn); none before the first portrait.
extern GraphicsPage* g_visagerie_page4_dib;
// The slot last saved or loaded.
extern int32_t g_selected_save_slot_index;
// Which picture's palette the adventure's screens last took: 0 "advfac64.pic"; other values are set by screens
// that took another palette.
extern int32_t g_advfac64_load_state;

// Saves into slot 3-13 (-1: first asks with the text menu the caller left in g_ui_message_buffer). Leaves the
// result text in g_ui_message_buffer. 1 saved, 0 not.
int SaveGameToSlot(int slot);
// Writes the save's files for the path (its extension is replaced for each). 1 on success, 0 on failure (every old
// file of the save kept, the failure shown).
int SaveGameToPath(const char* path);
// The same, with "... save in progress." in g_ui_message_buffer first. Answers 1 when saved.
int SaveGameWithMessage(const char* path);
// Loads the save of the path: 1 loaded; 0 when a file does not open or is refused (shown; nothing changed). A save
// whose portrait file is missing loads with the default face in its place, and the player is told which file it was.
int LoadGameFromPath(const char* path);
// Whether the slot (3-13) holds a saved game: any of its three files is there. A slot that lost one of them is still
// a save, listed with its description and refused on load naming the missing file, never offered as empty.
int SaveSlotHoldsGame(int slot);
// The quit question (the text of a text menu whose second option leaves) and the quit's save into slot 3, made
// whether the player leaves or stays. When the save fails while the player leaves, the question's box is gone from
// the screen and the player is told why and that the journey since the last save is not kept, and asked whether to
// leave anyway. Answers 1 when the player leaves.
int RunQuitQuestionAndSave(const char* question);
// The drive letter of the save path, lower-cased, minus 'a'; -1 means there is no save drive.
int GetSaveDriveIndex();
// The load and save menus: the slot chosen, or -1.
int RunLoadGameMenu();
int RunSaveMenuAndSelectSlot();
// After the deck builder and other full-screen modes: focus, the adventure's palette, the card pool recounted,
// the input cleared. Answers 0.
int RestoreAdventureUiPaletteAndFocus();
// Takes the palette of "advfac64.pic" unless it was the last taken for this state.
void EnsureAdvfac64Loaded(int state);
// The stats window needs no loading (answers 1); its unloading forgets its kept data.
int LoadStatWinDllExports();
void UnloadStatWinDllExports();
// Installs what the slot chooser of the saved games needs of the adventure (its loader, text menu and cursor).
void InstallAdventureSaveHooks();

// A save read back and checked, not yet loaded.
struct SaveGameFiles {
    std::vector<uint8_t> game;      // the whole-game block
    std::vector<uint8_t> tail;      // the tail after it; empty for a game saved before the tail was kept
    std::vector<uint8_t> map;       // 320 x 200 pixels, when read (outside a duel)
    std::vector<uint8_t> portrait;  // 276 x 170 pixels, when the save has a portrait
    bool has_map = false;
    bool has_portrait = false;
    std::string missing_portrait;  // the portrait file the save lacks (as the file layer opens it), when it lacks one
};
// Reads the save's files for the path and checks them: the game block's exact size and every count, the pictures'
// sizes and that each is whole. 1 when all are sound (a missing portrait is only noted); 0 with the file at fault
// (as the file layer opens it) and the reason; missing_file tells a file that is not there at all.
int ReadSaveGameFiles(const char* path, int with_map, SaveGameFiles* files, std::string* fault_file,
                      std::string* reason, bool* missing_file);

// The save's files, built in memory: the map picture (outside a duel), the game block and its tail, the portrait picture (when
// a portrait exists). 1 when all were built; 0 with g_save_errno set otherwise.
int BuildSaveGameFiles(const char* path, std::vector<SaveFileBytes>* files);
