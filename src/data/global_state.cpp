// The data folder, the folders derived from it and the shared start-up's state (see global_state.h).
#include "data/global_state.h"

#include <cstdio>
#include <cstring>

#include "win32/assert.h"
#include "win32/winbase_compat.h"

// Holds the storage for the data folder, the folders below it and the start-up's shared handles,
// locks and flags, zero until filled. Static initialisation hands the assertion log the address of
// global_base_directory, not a copied name, so the folder may be written there later. The one
// function derives that folder from the running module's path.
char global_base_directory[GLOBAL_BASE_DIRECTORY_BYTES];

// The assertion log lives in the base directory; the report reads this buffer when it writes.
static const bool g_assert_directory_registered = (valdrenne_assert_use_directory(global_base_directory), true);
char global_playdeck_path[VALDRENNE_PATH_BUFFER];
char global_faces_path[VALDRENNE_PATH_BUFFER];
char global_cardart_path[VALDRENNE_PATH_BUFFER];
char global_duelart_path[VALDRENNE_PATH_BUFFER];
char global_duelsounds_path[VALDRENNE_PATH_BUFFER];
char global_duel_dat_path[VALDRENNE_PATH_BUFFER];
char global_ui_strings_filename[GLOBAL_BASE_DIRECTORY_BYTES];
char global_savegame_path[VALDRENNE_PATH_BUFFER];

int g_display_color_depth;

HDC g_shared_offscreen_dc;
HBITMAP g_shared_offscreen_bitmap;
HGDIOBJ g_shared_offscreen_previous_object;
void* g_shared_offscreen_bits;
BITMAPINFO g_duel_backbuffer_bmi;

int g_shared_startup_completed;
CRITICAL_SECTION g_shared_startup_lock;
int g_shared_startup_lock_initialized;
CRITICAL_SECTION g_card_render_lock;

int g_is_win9x;

void set_global_base_directory(char* buffer)
{
    if (buffer == nullptr) return;
    char module[VALDRENNE_MODULE_PATH_BUFFER];
    GetModuleFileNameA(nullptr, module, sizeof module);
    // With "C:\Game\duel.exe" the cut falls on the second backslash and leaves "C:\Game", without
    // a trailing separator.
    char* cut = std::strrchr(module, '\\');
    if (cut != nullptr)
        *cut = '\0';
    else
        std::snprintf(module, sizeof module, ".");
    // The terminator takes one byte, so a name of exactly GLOBAL_BASE_DIRECTORY_BYTES characters
    // is already too long.
    if (std::strlen(module) >= GLOBAL_BASE_DIRECTORY_BYTES)
        std::fprintf(stderr, "valdrenne: the data folder name is longer than %d characters and was cut: %s\n",
                     GLOBAL_BASE_DIRECTORY_BYTES - 1, module);
    std::snprintf(buffer, GLOBAL_BASE_DIRECTORY_BYTES, "%s", module);
}
