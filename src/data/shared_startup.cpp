// The shared start-up and its release (see shared_startup.h).
#include "data/shared_startup.h"

#include <SDL3/SDL_log.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/rarity.h"
#include "data/startup_hooks.h"
#include "data/valdrenne_global_strings.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/legacy_io.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_geometry.h"

namespace {

char g_shared_startup_error_text[SHARED_STARTUP_ERROR_TEXT_BYTES];
SharedStartupFontHooks g_font_hooks = {};

int make_shared_fonts()
{
    return g_font_hooks.create_fonts != nullptr ? g_font_hooks.create_fonts() : 1;
}

const char* shared_fonts_failed_file()
{
    const char* file = g_font_hooks.failed_file != nullptr ? g_font_hooks.failed_file() : nullptr;
    return file != nullptr ? file : "";
}

void free_shared_fonts()
{
    if (g_font_hooks.destroy_create_fonts_resources != nullptr) g_font_hooks.destroy_create_fonts_resources();
}

// The lines of "PROMPT_STARTUPERROR" by failed step.
constexpr int kErrorLineCardFile = 1;  // "CARDS.DAT" or "RARITY.CSV": format with the file's path
constexpr int kErrorLineLegacyFile = 2;  // "LEGACY.CSV": format with the file's path
constexpr int kErrorLineScreenDc = 3;
constexpr int kErrorLinePalette = 4;
constexpr int kErrorLineOffscreen = 5;
constexpr int kErrorLineFonts = 6;
constexpr int kErrorLineCardArt = 7;

// Said when the UI strings file cannot tell what failed: the step and, for a file, its path.
const char* const kFallbackErrorLines[8] = {
    "The game could not start.",
    "The card file %s could not be read.",
    "The card effect file %s could not be read.",
    "The screen could not be opened for drawing.",
    "The duel palette could not be made.",
    "The duel's drawing surface could not be made.",
    "The duel's fonts and small-card pictures could not be made.",
    "The card art could not be prepared.",
};

// Appends the failed step's line (formatted with path when given) and a newline to the error text.
void append_error(char* error_text, size_t error_size, int line, const char* path)
{
    const int count = load_text(global_ui_strings_filename, "PROMPT_STARTUPERROR");
    const char* format = count > line ? g_text_lines[line] : kFallbackErrorLines[line];
    bool cut = false;
    bool cut_end = false;
    if (path != nullptr) {
        const FormatArg arg = format_arg(path);
        checked_format_append(error_text, error_size, format, std::span<const FormatArg>(&arg, 1), &cut);
    } else {
        checked_format_append(error_text, error_size, format, {}, &cut);
    }
    checked_format_append(error_text, error_size, "\n", {}, &cut_end);
    if (cut || cut_end)
        std::fprintf(stderr, "valdrenne: start-up: the error text is full; a report of step %d was cut\n", line);
}

// The line of the file a step stopped on, as the player knows it ("CardArt/Damage.pic is missing from the data
// folder."), after the step's own line.
void append_file_line(char* error_text, size_t error_size, const char* file)
{
    bool cut = false;
    const FormatArg arg = format_arg(file);
    checked_format_append(error_text, error_size, "%s.\n", std::span<const FormatArg>(&arg, 1), &cut);
    if (cut) std::fprintf(stderr, "valdrenne: start-up: the error text is full; the report of %s was cut\n", file);
}

// "%s\<leaf>" into a path buffer; a path that would not fit is reported and left cut.
template <size_t N>
void join_path(char (&out)[N], const char* folder, const char* leaf)
{
    const int n = std::snprintf(out, N, "%s\\%s", folder, leaf);
    if (n < 0 || static_cast<size_t>(n) >= N)
        std::fprintf(stderr, "valdrenne: start-up: the path %s\\%s is too long and was cut\n", folder, leaf);
}

void make_save_folder()
{
    const char* user_data = valdrenne_user_data_root();
    const char* root = (user_data == nullptr || user_data[0] == '\0' || std::strcmp(user_data, ".") == 0)
                           ? global_base_directory
                           : user_data;
    const int n = std::snprintf(global_savegame_path, sizeof global_savegame_path, "%s/SaveGame", root);
    if (n < 0 || static_cast<size_t>(n) >= sizeof global_savegame_path)
        std::fprintf(stderr, "valdrenne: start-up: the save folder name is too long and was cut\n");
    char mapped[VALDRENNE_PATH_BUFFER];
    valdrenne_map_file_path(global_savegame_path, mapped, sizeof mapped);
    // The user-data folder may be new too (a player's first run names one that does not exist yet).
    if (!valdrenne_make_folders(mapped))
        std::fprintf(stderr, "valdrenne: start-up: the save folder %s could not be made: %s\n", mapped,
                     std::strerror(errno));
}

void release_offscreen_surface()
{
    checked_DeleteDC_DeleteObject(g_shared_offscreen_dc, g_shared_offscreen_bitmap);
    g_shared_offscreen_dc = nullptr;
    g_shared_offscreen_bitmap = nullptr;
    g_shared_offscreen_previous_object = nullptr;
    g_shared_offscreen_bits = nullptr;
    std::memset(&g_duel_backbuffer_bmi, 0, sizeof g_duel_backbuffer_bmi);
}

bool make_offscreen_surface()
{
    // A second start-up replaces the surface of the first instead of losing it.
    release_offscreen_surface();
    const int width = ValdrenneGetSystemMetrics(SM_CXSCREEN);
    const int height = ValdrenneGetSystemMetrics(SM_CYSCREEN);
    if (!CreateOffscreen32bppDibSection(width, height, &g_shared_offscreen_dc, nullptr, &g_shared_offscreen_bitmap,
                                        &g_shared_offscreen_previous_object, &g_shared_offscreen_bits))
        return false;
    BITMAPINFOHEADER& h = g_duel_backbuffer_bmi.bmiHeader;
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    return true;
}

}  // namespace

int setup_paths_and_load_text_etc(char* error_text, size_t error_size)
{
    int ok = 1;
    auto fail = [&](int line, const char* path) {
        append_error(error_text, error_size, line, path);
        ok = 0;
    };

    // 1-2: the folders.
    set_global_base_directory(global_base_directory);
    valdrenne_chdir(global_base_directory);
    card_data_set_base_directory(global_base_directory);
    join_path(global_playdeck_path, global_base_directory, "PlayDeck");
    join_path(global_faces_path, global_base_directory, "Faces");
    join_path(global_cardart_path, global_base_directory, "CardArt");
    join_path(global_duelart_path, global_base_directory, "DuelArt");
    join_path(global_duelsounds_path, global_base_directory, "DuelSounds");
    join_path(global_duel_dat_path, global_duelart_path, "Duel.dat");
    std::snprintf(global_ui_strings_filename, sizeof global_ui_strings_filename, "%s", "UIStrings.txt");
    make_save_folder();

    // 3: the duel's texts.
    load_global_ui_strings(global_ui_strings_filename);

    // 4-7: the card files.
    char path[VALDRENNE_PATH_BUFFER];
    join_path(path, global_base_directory, "CARDS.DAT");
    global_available_slots = read_db_guts(path);
    if (global_available_slots == 0) fail(kErrorLineCardFile, path);
    join_path(path, global_base_directory, "LEGACY.CSV");
    if (!ReadLegacyCsv(path)) fail(kErrorLineLegacyFile, path);
    join_path(path, global_base_directory, "RARITY.CSV");
    if (!LoadRarityCsv(path)) fail(kErrorLineCardFile, path);
    CopyRawCardNamesAndRarities();

    // 8: the display depth.
    HDC screen = valdrenne_GetDC(nullptr);
    if (screen != nullptr) {
        g_display_color_depth = ValdrenneGetDeviceCaps(screen, BITSPIXEL) * ValdrenneGetDeviceCaps(screen, PLANES);
        ValdrenneReleaseDC(nullptr, screen);
    } else {
        fail(kErrorLineScreenDc, nullptr);
    }

    // 9-13: drawing resources.
    if (!SetupDuelPalette()) fail(kErrorLinePalette, nullptr);
    if (!make_offscreen_surface()) fail(kErrorLineOffscreen, nullptr);
    if (!make_shared_fonts()) {
        fail(kErrorLineFonts, nullptr);
        if (shared_fonts_failed_file()[0] != '\0') append_file_line(error_text, error_size, shared_fonts_failed_file());
    }
    if (!InitCardArtGdiResources()) fail(kErrorLineCardArt, nullptr);
    InitBqstimeVxdTimer();
    return ok;
}

void shared_startup_set_font_hooks(const SharedStartupFontHooks* hooks)
{
    g_font_hooks = hooks != nullptr ? *hooks : SharedStartupFontHooks{};
}

int setup_shared_startup()
{
    if (!g_shared_startup_lock_initialized) {
        InitializeCriticalSection(&g_shared_startup_lock);
        g_shared_startup_lock_initialized = 1;
    }
    g_shared_startup_error_text[0] = '\0';
    const int ok = setup_paths_and_load_text_etc(g_shared_startup_error_text, sizeof g_shared_startup_error_text);
    LoadDuelInterfaceRegistryOptions();
    g_shared_startup_completed = 1;
    InitializeCriticalSection(&g_card_render_lock);
    if (!ok) {
        // The report names the files by the paths they were opened with: a detail, written as this system writes
        // paths. The adventure says the failure to the player, naming each file as the data folder holds it.
        SDL_Log("valdrenne: the shared start-up failed:\n%s",
                valdrenne_forward_slashes(std::string(g_shared_startup_error_text)).c_str());
    }
    return ok;
}

const char* shared_startup_error_text()
{
    return g_shared_startup_error_text;
}

void ShutdownSharedStartupResources()
{
    FreeBaseTextBuffer();
    FreeRaritiesCsvRaw();
    DestroyCardArtPalette();
    release_offscreen_surface();
    ShutdownCardArtGdiResources();
    free_shared_fonts();
}

void ShutdownSharedStartup()
{
    ShutdownSharedStartupResources();
    if (g_shared_startup_lock_initialized) {
        ValdrenneDeleteCriticalSection(&g_shared_startup_lock);
        g_shared_startup_lock_initialized = 0;
    }
    ValdrenneDeleteCriticalSection(&g_card_render_lock);
}

void free_duel_interface_resource_buffer()
{
    // The start-up makes no spare buffer, so there is nothing to free.
}

int InitBqstimeVxdTimer()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    g_is_win9x = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 0;
    if (g_is_win9x)
        std::fprintf(stderr, "valdrenne: the host reports a Windows 9x platform; its timer device is not used here\n");
    return 1;
}
