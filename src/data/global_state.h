// The program's data folder and the folders and state the shared start-up derives from it.
//
// Paths are kept the way the game logic names files: the data folder as the module path gives it (with
// backslashes), folders joined with a backslash. Every open goes through the file layer, which turns them
// into slashes and finds names stored in another letter case. The data folder must be absolute: the
// start-up makes it the current folder and then opens "<data folder>\CARDS.DAT", which a relative folder
// would look for below itself.
#pragma once

#include "win32/file_io.h"
#include "win32/win32_compat.h"

// The data folder, without a trailing separator; a folder the program takes (VALDRENNE_FOLDER_PATH_MAX characters at
// most) fits with room for every path below it.
constexpr int GLOBAL_BASE_DIRECTORY_BYTES = VALDRENNE_PATH_BUFFER;
extern char global_base_directory[GLOBAL_BASE_DIRECTORY_BYTES];

extern char global_playdeck_path[VALDRENNE_PATH_BUFFER];    // base + "\PlayDeck"
extern char global_faces_path[VALDRENNE_PATH_BUFFER];       // base + "\Faces"
extern char global_cardart_path[VALDRENNE_PATH_BUFFER];     // base + "\CardArt"
extern char global_duelart_path[VALDRENNE_PATH_BUFFER];     // base + "\DuelArt"
extern char global_duelsounds_path[VALDRENNE_PATH_BUFFER];  // base + "\DuelSounds"
extern char global_duel_dat_path[VALDRENNE_PATH_BUFFER];    // duel art folder + "\Duel.dat"
// The UI strings file every section load of the duel names: "UIStrings.txt" once the start-up has run.
extern char global_ui_strings_filename[GLOBAL_BASE_DIRECTORY_BYTES];
// "<user-data folder>/SaveGame", or "<base>/SaveGame" when no user-data folder is set (or it is ".").
extern char global_savegame_path[VALDRENNE_PATH_BUFFER];

// Bits per pixel times planes of the screen device context, read by the duel screen.
extern int g_display_color_depth;

// The duel's shared off-screen surface: a 32-bit top-down DIB section of the screen's size, selected into
// its own device context. The duel windows compose in it under g_card_render_lock and copy the result to
// their paint device context. Null while not made.
extern HDC g_shared_offscreen_dc;
extern HBITMAP g_shared_offscreen_bitmap;
extern HGDIOBJ g_shared_offscreen_previous_object;  // what the device context held before the section
extern void* g_shared_offscreen_bits;
// The section's header as made (width, negative height, 32 bits, BI_RGB); zeroed while not made.
extern BITMAPINFO g_duel_backbuffer_bmi;

// 1 once the shared start-up has run (the duel screen's start-up sets it too).
extern int g_shared_startup_completed;
// Locks of the shared start-up; one thread runs all of the program's code, so they guard nothing.
extern CRITICAL_SECTION g_shared_startup_lock;
extern int g_shared_startup_lock_initialized;
extern CRITICAL_SECTION g_card_render_lock;

// 1 when the host reported a platform of the Windows 9x family (never on this host).
extern int g_is_win9x;

// Writes the program's data folder into buffer (at least GLOBAL_BASE_DIRECTORY_BYTES bytes): the module
// file name cut at its last backslash ("." when it has none). A folder longer than 260 characters is cut
// and reported on stderr.
void set_global_base_directory(char* buffer);
