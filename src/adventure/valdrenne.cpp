#include "adventure/valdrenne.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_load.h"
#include "adventure/adventure_menu_controls.h"
#include "adventure/adventure_sound.h"
#include "adventure/adventure_save.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_interface.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_panels.h"
#include "adventure/world_view.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/duel_launch.h"
#include "adventure/iniFile.h"
#include "adventure/mapScreen.h"
#include "adventure/name_entry.h"
#include "adventure/new_game.h"
#include "adventure/openingMenu.h"
#include "adventure/world_generation.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/cardartlib_main.h"
#include "art/lib.h"
#include "art/opt57_valdrenne_only.h"
#include "art/palette.h"
#include "art/pic.h"
#include "art/sprite.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/shared_startup.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_support.h"
#include "win32/assert.h"
#include "win32/clock.h"
#include "win32/file_io.h"
#include "win32/data_file_message.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/magsnd_sdl_adapter.h"
#include "win32/rng.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/legacy_io.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_timers.h"

int32_t g_world_scene_force_redraw = 0;
int32_t g_world_scene_reveal_effect_pending = 0;
int32_t g_pending_ui_action_code = 0;
HWND g_main_window_hwnd = nullptr;
HINSTANCE g_app_instance = nullptr;
HANDLE g_main_thread_handle = nullptr;
UINT g_timer_event_handle = 0;
FILE* g_advbuttons_ini_file = nullptr;
const char* g_done_text_table_entry = "";
char g_advinter_picture_name[32] = "advinter800.pic";
int32_t g_skip_new_game_state_initialization = 0;
HANDLE g_loader_thread_handle = nullptr;

namespace {

constexpr char kMainClassName[] = "ValdrenneMainClass";
constexpr char kLauncherClassName[] = "Tolva Shell";
constexpr char kLauncherPrefix[] = "/QZVshell";
constexpr UINT kSoundNotification = 0x10101010u;
constexpr int kStartTileDrawLimit = 65536;

struct RestartJump {};
struct ExitJump {};

int S(int v)
{
    return ScaleUiCoordinate(v);
}

// The title of the boxes that stop the start-up: the program's own, as its window has.
constexpr char kStartUpBoxTitle[] = "Tolva: Valdrenne";

// Set by a start-up step that failed: the adventure then ends with status 1, however far it had come, as a shell
// that started it is promised.
bool g_start_up_failed = false;

// A start-up step that fails ends the adventure with status 1 after a message box; the same line goes to the
// error output, where a run without a screen (whose message boxes show nothing) still says what went wrong.
int start_up_failure(const char* text)
{
    std::fprintf(stderr, "valdrenne: %s\n", valdrenne_report_line(text).c_str());
    ValdrenneMessageBoxA(nullptr, text, kStartUpBoxTitle, 0x1010);
    g_start_up_failed = true;
    g_adventure_world_exit_requested = 1;
    return 1;
}

// The button-caption file holds every menu's texts: without it, or without its Done caption, the adventure stops
// here with a message naming it rather than later on a missing table. Answers 0, the worker's failure.
int button_captions_failure(const char* text)
{
    start_up_failure(text);
    return 0;
}

// A text file or section the adventure reads and did not find leaves its screens blank: the first such miss since
// the last text_failures_reset() as the player would say it, or "" when every section was read.
std::string text_file_failure()
{
    const char* file = nullptr;
    const char* section = nullptr;
    if (text_failures(&file, &section) == 0) return "";
    std::string path = global_base_directory[0] != '\0' ? std::string(global_base_directory) + "/" + file : file;
    if (!valdrenne_resolve_existing_path(path.c_str(), nullptr, 0))
        return std::string("Couldn't load the strings: ") + file + " is missing from the data folder";
    return std::string("Couldn't load the strings: ") + file + " is damaged (its section " + section +
           " cannot be read)";
}

// The shared start-up's report names each file by the path it opened. The player knows the file by its name in the
// data folder, written with one kind of slash, and needs to know whether it is gone or there but unreadable.
std::string shared_startup_report_for_player(const char* report, const char* palette_refusal)
{
    std::string text = report != nullptr ? report : "";
    if (palette_refusal != nullptr && palette_refusal[0] != '\0') text += std::string(palette_refusal) + ".\n";
    const std::string base = global_base_directory;
    if (!base.empty()) {
        for (const char separator : {'\\', '/'}) {
            const std::string prefix = base + separator;
            for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
                text.erase(at, prefix.size());
        }
    }
    std::replace(text.begin(), text.end(), '\\', '/');
    for (const char* name : {"CARDS.DAT", "LEGACY.CSV", "RARITY.CSV"}) {
        if (text.find(name) == std::string::npos) continue;
        const std::string path = base.empty() ? std::string(name) : base + "/" + name;
        text += name;
        text += valdrenne_resolve_existing_path(path.c_str(), nullptr, 0) ? " is damaged.\n"
                                                                           : " is missing from the data folder.\n";
    }
    return "The game could not start:\n" + text;
}

// Without the card files there is nothing to duel with or build a deck from: a game that starts anyway has empty
// hands and a deck builder that cannot find a file that is there, so the start-up's report stops the game.
bool run_shared_startup()
{
    text_failures_reset();
    if (setup_shared_startup()) {
        // The duel's texts: without them every button and prompt of the duel is blank.
        const std::string failure = text_file_failure();
        if (failure.empty()) return true;
        start_up_failure(failure.c_str());
        return false;
    }
    start_up_failure(
        shared_startup_report_for_player(shared_startup_error_text(), SetupDuelPalette_LastRefusal()).c_str());
    return false;
}

void load_adventure_palette()
{
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
}

}  // namespace

void LoadAdventureFonts()
{
    LoadFontConfigIfPresent(nullptr, "fonts.cv");
    const int width = global_screen_width;
    if (width == 1024) {
        LoadSystemFont(1, S(9), "tt0530m_.ttf", kCondensedFaceName, 100, 0);
        LoadSystemFont(2, 10, "tt0298m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(4, S(11), "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    } else if (width == 800) {
        LoadSystemFont(1, S(8), "tt0530m_.ttf", kCondensedFaceName, 100, 0);
        LoadSystemFont(2, 9, "tt0298m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(4, S(10), "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    } else if (width == 640) {
        LoadSystemFont(1, 11, "tt0300m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(2, 9, "tt0298m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(4, S(10), "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    } else {
        return;
    }
    LoadSystemFont(5, S(20), "tt0127m_.ttf", kDialogFaceName, 700, 1);
    LoadSystemFont(6, S(28), "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    LoadSystemFont(7, S(11), "tt0530m_.ttf", kCondensedFaceName, 100, 0);
}

namespace {

void make_page(int n, int width, int height)
{
    SetGraphicsPage(n, CreateGraphicsPage(n, width, height, 8));
}

}  // namespace

void CreateAdventurePages()
{
    const int width = global_screen_width, height = global_screen_height;
    GetPrimaryPage(0);
    make_page(1, width, width > 1024 ? height + 1 : 800);
    make_page(2, width, height + 1);
    make_page(5, S(64), S(328));
    make_page(3, S(640), S(480) - S(328) + 3);
    // New pages hold none of the strips the layout cut onto the old ones.
    ForgetAdventureInterfaceStrips();
    for (PageBounds* b : {&g_page3_window_bounds, &g_page2_window_bounds, &g_page1_window_bounds, &g_page0_window_bounds})
        b->clip_right = S(640);
    for (PageBounds* b : {&g_page2_window_bounds, &g_page1_window_bounds, &g_page0_window_bounds})
        b->clip_bottom = S(480);
    g_page3_window_bounds.clip_bottom = S(480) - S(328);
    g_page5_window_bounds.clip_bottom = S(328);
    g_page5_window_bounds.clip_right = S(64);
    g_page0_window_bounds.font_slot = 1;
}

void LoadAdventureDialogFrames()
{
    LoadAdventureDialogFramesFrom("dbox.spr");
}

void LoadAdventureDialogFramesFrom(const char* file)
{
    if (g_dialog_box_sprite_count > 0) FreeSpriteBlob(g_dialog_box_sprite_bank[0]);
    g_dialog_box_sprite_count = 0;
    g_dialog_box_sprite_count = ReadSpriteEntryPointers(g_dialog_box_sprite_bank, file);
}

namespace {

// Widens the page's top-left picture to the larger size where it stands, sampling as a stretch to the screen would.
// Working from the last pixel back, every pixel's source (never further on) is read before anything covers it.
void widen_page_picture_in_place(int n, int width, int height, int to_width, int to_height)
{
    GraphicsPage* page = g_graphics_pages[n];
    if (page == nullptr || page->pixels == nullptr || page->bits_per_pixel != 8 || width <= 0 || height <= 0 ||
        width > to_width || height > to_height || to_width > page->width || to_height > page->height)
        return;
    const size_t stride = static_cast<size_t>(page->width) + static_cast<size_t>(page->padding);
    for (int y = to_height - 1; y >= 0; --y) {
        const uint8_t* from = page->pixels + static_cast<size_t>(static_cast<int64_t>(y) * height / to_height) * stride;
        uint8_t* to = page->pixels + static_cast<size_t>(y) * stride;
        for (int x = to_width - 1; x >= 0; --x) to[x] = from[static_cast<int64_t>(x) * width / to_width];
    }
}

}  // namespace

void ShowNewWorldNotice()
{
    g_page0_window_bounds.font_slot = 5;
    const int lines = LoadTextSectionLines("ADVstrings.txt", "STARTUP");
    DrawTextAt(&g_page0_window_bounds, 255, 320, 188, "%s", lines >= 1 ? g_text_lines[0] : "");
}

void ShowAdventureInterfaceFrame()
{
    LoadPcxIntoPage(1, g_advinter_picture_name);
    int width = global_screen_width, height = global_screen_height;
    if (HBITMAP picture = load_pic(g_advinter_picture_name)) {
        BITMAP info{};
        if (valdrenne_GetObjectA(picture, sizeof info, &info) != 0 && info.bmWidth > 0 && info.bmHeight > 0) {
            width = info.bmWidth;
            height = info.bmHeight;
        }
        ValdrenneDeleteObject(picture);
    }
    // The world cuts its panels and strips from page 1 in screen coordinates: a smaller frame is brought to the
    // screen's size there, not only on the screen.
    if (width < global_screen_width || height < global_screen_height)
        widen_page_picture_in_place(1, std::min(width, global_screen_width), std::min(height, global_screen_height),
                                    global_screen_width, global_screen_height);
    const PageBounds one{1, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
    RecordInterfaceFrameCaptions(&one);
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
    BlitGraphicsRect(&one, 0, 0, global_screen_width, global_screen_height, &screen, 0, 0);
}

namespace {

bool start_tile_fits(int x, int y)
{
    const int tx = x / 32, ty = y / 32;
    return (GetWorldTileMagicMask(GetWorldTileType(tx, ty)) & g_deck_color_bitmap) != 0 &&
           (GetWorldMapPixelFlags(tx, ty) & 0x10) == 0;
}

// The map screen leaves out rims of the world at its edges and under its panels. A start drawn there moves to the
// nearest fitting tile whose surroundings, which the world view makes known at once, all show on the map; the
// draws themselves stay as they were, so a seed's world and what follows it are not changed.
void start_on(int tx, int ty)
{
    if (!MapScreenShowsWorldViewAround(tx, ty)) {
        int best = INT_MAX;
        int bx = tx, by = ty;
        for (int y = 0; y < WORLD_TILES; ++y)
            for (int x = 0; x < WORLD_TILES; ++x) {
                if (!start_tile_fits(x * 32 + 16, y * 32 + 16) || !MapScreenShowsWorldViewAround(x, y)) continue;
                const int d = ApproximateDistance(x - tx, y - ty);
                if (d < best) {
                    best = d;
                    bx = x;
                    by = y;
                }
            }
        tx = bx;
        ty = by;
    }
    g_world_player_x = tx * 32 + 16;
    g_world_player_y = ty * 32 + 16;
}

}  // namespace

void PlaceNewGamePlayerOnStartTile()
{
    for (int attempt = 0; attempt < kStartTileDrawLimit; ++attempt) {
        const int x = internal_rand(WORLD_TILES) * 32 + 16;
        const int y = internal_rand(WORLD_TILES) * 32 + 16;
        if (start_tile_fits(x, y)) {
            start_on(x / 32, y / 32);
            return;
        }
    }
    for (int ty = 0; ty < WORLD_TILES; ++ty) {
        for (int tx = 0; tx < WORLD_TILES; ++tx) {
            if (start_tile_fits(tx * 32 + 16, ty * 32 + 16)) {
                start_on(tx, ty);
                return;
            }
        }
    }
    std::fprintf(stderr, "valdrenne: the world has no tile of the player's colour; the start stays at (%d, %d)\n",
                 g_world_player_x, g_world_player_y);
}

namespace {

void start_new_game(int colour, bool* started)
{
    g_deck_color_bitmap = 1 << (colour & 31);
    load_adventure_palette();
    ShowAdventureInterfaceFrame();
    g_skip_new_game_state_initialization = 0;
    if (!*started) {
        if (!run_shared_startup()) {
            g_adventure_world_exit_requested = 1;
            return;
        }
        *started = true;
    }
    ShowNewWorldNotice();
    g_world_scene_reveal_effect_pending = 1;
    if (!InitializeNewGameState() || !GenerateAdventureWorldMap() || !InitializeCastleDungeonSlots()) {
        // The message on the error output names the loop that gave up; the player gets a box and the program ends.
        ValdrenneMessageBoxA(nullptr, "The new world could not be made.", nullptr, 0x1010);
        g_adventure_world_exit_requested = 1;
        return;
    }
    Gold = (5 - g_valdrenne_difficulty) * 50;
    PlaceNewGamePlayerOnStartTile();
    SaveGameToSlot(3);
}

// The menu chain: answers 1 when a game was set up (new or loaded) and the frame loop is to run, 0 when the
// player chose to leave.
int run_menu_chain(bool* loaded, bool* started)
{
    enum class Menu { Opening, Difficulty, Colour, Portrait };
    Menu menu = Menu::Opening;
    int colour = 0;
    for (;;) {
        switch (menu) {
        case Menu::Opening: {
            const int answer = RunOpeningMenu();
            AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
            if (answer == 0) {
                menu = Menu::Difficulty;
                break;
            }
            if (answer == 4) {
                g_adventure_world_exit_requested = 1;
                return 0;
            }
            if (answer == 1 || answer == 2) {
                g_skip_new_game_state_initialization = 0;
                // The card files and the duel's options come before the game loaded: what the save holds of them
                // (the territory options) stays as saved, as in a load made while a game runs.
                if (!*started) {
                    if (!run_shared_startup()) return 0;
                    *started = true;
                }
                // A load that was cancelled or refused leaves no game to play: back to the opening menu.
                if (!LoadAdventureGame(answer == 1 ? RunLoadGameMenu() : 3)) break;
            }
            *loaded = true;
            return 1;
        }
        case Menu::Difficulty: {
            const int answer = RunDifficultyMenu();
            AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
            if (answer == -1) {
                menu = Menu::Opening;
                break;
            }
            g_valdrenne_difficulty = answer;
            menu = Menu::Colour;
            break;
        }
        case Menu::Colour: {
            const int answer = RunColorMenu();
            AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
            if (answer == -1) {
                menu = Menu::Difficulty;
                break;
            }
            colour = answer;
            g_selected_wizard_color = answer;
            g_starting_color = answer;
            g_duel_interface_options.player_territory_color = answer;
            g_duel_interface_options.player_territory_type = internal_rand(3);
            menu = Menu::Portrait;
            break;
        }
        case Menu::Portrait: {
            const int answer = RunVisagerieFlow();
            AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
            if (answer == -1) {
                menu = Menu::Colour;
                break;
            }
            g_player_is_male = answer;
            start_new_game(colour, started);
            *loaded = false;
            return 1;
        }
        }
    }
}

}  // namespace

namespace {

int g_frame_loop_running = 0;

// Marks the loop running while it runs, however it is left.
struct FrameLoopRunning {
    FrameLoopRunning() { g_frame_loop_running = 1; }
    ~FrameLoopRunning() { g_frame_loop_running = 0; }
    FrameLoopRunning(const FrameLoopRunning&) = delete;
    FrameLoopRunning& operator=(const FrameLoopRunning&) = delete;
};

}  // namespace

int AdventureFrameLoopRunning()
{
    return g_frame_loop_running;
}

void RunAdventureFrameLoop()
{
    const FrameLoopRunning running;
    const int level = g_menu_context_index;
    for (;;) {
        // The restart point: the loop starts afresh and its first frame does not wait. The screens the jump left
        // (a town's panels, its command menu) are closed, and a game loaded is settled before the first frame.
        while (g_menu_context_index > level) EndMenuContext();
        if (g_adventure_world_exit_requested) return;
        if (AdventureLoadPending()) SettleLoadedAdventure();
        uint32_t previous_start = 0;
        try {
            for (;;) {
                uint32_t this_start = previous_start;
                try {
                    // A screen the drawing step raises (a task's end told in a box) comes in this frame too.
                    const uint32_t screen = valdrenne_input_screen_count();
                    ConsumeUiTickCount();
                    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, g_world_scene_force_redraw);
                    g_world_scene_force_redraw = 0;
                    this_start = PaceAdventureFrame(previous_start);
                    RunAdventureWorldFrame(screen);
                } catch (const ExitJump&) {
                    // The frame is abandoned; the loop goes on from the start of the frame that armed the point.
                }
                if (g_adventure_world_exit_requested) return;
                previous_start = this_start;
            }
        } catch (const RestartJump&) {
        }
    }
}

// ---- the entry --------------------------------------------------------------------------------------------------

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show)
{
    g_shared_startup_lock_initialized = 0;
    g_start_up_failed = false;
    if (HWND running = FindWindowA(kMainClassName, nullptr)) {
        ValdrenneShowWindow(running, SW_RESTORE);
        ValdrenneSetForegroundWindow(running);
        return 0;
    }
    if (HWND launcher = FindWindowA(kLauncherClassName, nullptr)) {
        const char* line = command_line != nullptr ? command_line : "";
        if (strncasecmp(line, kLauncherPrefix, std::strlen(kLauncherPrefix)) != 0) {
            PostMessageA(launcher, 1024, 2, 0);
            return 0;
        }
    }

    valdrenne_srand_default(ValdrenneGetTickCount());
    set_global_base_directory(global_base_directory);
    valdrenne_chdir(global_base_directory);

    text_failures_reset();
    if (!LoadAdvStringsFile("AdvStrings.txt"))
        return start_up_failure("Couldn't load the strings from the AdvStrings.txt file: it is damaged");
    // The sections the screens read later, each time they are drawn.
    for (const char* section : {"STARTUP", "SHUTDOWN", "CAVELIST", "SHOWLIBRARY"})
        LoadTextSectionLines("AdvStrings.txt", section);
    if (const std::string failure = text_file_failure(); !failure.empty()) return start_up_failure(failure.c_str());
    if (!LoadAdvBlocksFile("AdvBlocks.txt"))
        return start_up_failure((std::string("Couldn't load the strings: AdvBlocks.txt ") + AdvBlocksFault()).c_str());
    InitializeDuelUiGlobalIds();
    InstallAdventureSaveHooks();
    // The creature definitions for the duels and the card picker for the lists shown outside them.
    InstallDuelEncounterWorld();
    g_frontbuffer_direct_blit_enabled = 0;
    g_app_instance = instance;

    WNDCLASSA window_class{};
    window_class.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    window_class.lpfnWndProc = MainWindowProc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(0x7F00));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kMainClassName;
    if ((RegisterClassA(&window_class) & 0xFFFF) == 0) return start_up_failure("Couldn't register the classes");

    global_screen_width = 1024;
    global_screen_height = 768;
    std::snprintf(g_advinter_picture_name, sizeof g_advinter_picture_name, "advinter1024.pic");
    CreateGraphicsPage(0, global_screen_width, global_screen_height, -1);
    g_page0_window_bounds.clip_right = global_screen_width - 1;
    g_page0_window_bounds.clip_bottom = global_screen_height - 1;

    g_main_window_hwnd = ValdrenneCreateWindowExA(WS_EX_TOPMOST, kMainClassName, "Tolva: Valdrenne", WS_POPUP, 0, 0,
                                                  global_screen_width, global_screen_height, nullptr, nullptr,
                                                  instance, nullptr);
    if (g_main_window_hwnd == nullptr) return start_up_failure("Couldn't create the main window");
    ValdrenneShowWindow(g_main_window_hwnd, show);

    global_main_hdc = valdrenne_GetDC(g_main_window_hwnd);
    if (GraphicsPage* screen = g_graphics_pages[0]) {
        screen->dc = global_main_hdc;
        SelectPalette(global_main_hdc, screen->palette, FALSE);
    }
    RealizePalette(global_main_hdc);
    SetStretchBltMode(global_main_hdc, 3);

    init_sound_dll(g_main_window_hwnd, 0, 1);
    PreloadWorldAmbientSounds();

    ValdrenneTimeBeginPeriod(0);
    g_timer_event_handle = timeSetEvent(33, 0, UiTimerTickCallback, 0, TIME_PERIODIC);
    (assert)(g_timer_event_handle != 0, "Test", 346, "Timer failed to initialize!\n");
    static bool exit_handlers_registered = false;
    if (!exit_handlers_registered) {
        std::atexit(ShutdownUiTimer);
        std::atexit(RestoreSystemPaletteAtExit);
        exit_handlers_registered = true;
    }
    (assert)(g_timer_event_handle != static_cast<UINT>(-1), "Test", 348, "Could not start timer\n");
    SetSystemPaletteUse(global_main_hdc, 2);

    ValdrenneDuplicateHandle(ValdrenneGetCurrentProcess(), ValdrenneGetCurrentThread(), ValdrenneGetCurrentProcess(),
                             &g_main_thread_handle, 0, FALSE, 0);
    if (!g_shared_startup_lock_initialized) {
        InitializeCriticalSection(&g_shared_startup_lock);
        g_shared_startup_lock_initialized = 1;
    }
    g_loader_thread_handle = nullptr;

    if (!AdventureWorkerThread()) {
        ValdrenneDestroyWindow(g_main_window_hwnd);
        ShutdownUiTimer();
        FreeAdvblocksFileBuffer();
        return 1;
    }

    MSG message{};
    while (ValdrenneGetMessageA(&message, nullptr, 0, 0)) {
        ValdrenneTranslateMessage(&message);
        DispatchMessageA(&message);
    }

    if (g_shared_startup_lock_initialized) {
        ValdrenneDeleteCriticalSection(&g_shared_startup_lock);
        g_shared_startup_lock_initialized = 0;
    }
    FreeAdvblocksFileBuffer();
    ChangeDisplayResolution(0, 0);
    HDC desktop = valdrenne_GetDC(nullptr);
    SelectPalette(desktop, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SetSystemPaletteUse(desktop, 1);
    RealizePalette(desktop);
    ValdrenneReleaseDC(nullptr, desktop);
    return g_start_up_failed ? 1 : static_cast<int>(message.wParam);
}

int AdventureWorkerThread()
{
    g_advbuttons_ini_file = valdrenne_fopen("advButtons.txt", "rt");
    if (g_advbuttons_ini_file == nullptr)
        return button_captions_failure("Couldn't open the button captions file advButtons.txt");
    char scratch[INI_LINE_BYTES] = "";
    char** done = LoadIniEscapedStringTable(g_advbuttons_ini_file, "done", scratch);
    if (done == nullptr || IniStringTableSize(done) < 1) {
        valdrenne_fclose(g_advbuttons_ini_file);
        g_advbuttons_ini_file = nullptr;
        return button_captions_failure("The button captions file advButtons.txt has no \"done\" table");
    }
    g_done_text_table_entry = IniStringTableEntry(done, 0);

    LoadAdventureFonts();
    GetPrimaryPage(0);
    ReadPaletteFileIntoGraphicsPalette("todpal.tr");
    CreateAdventurePages();
    PresentGraphicsPage(0);
    g_legacy_mouse_active = InitializeLegacyMouseStub();

    while (!g_adventure_world_exit_requested) RunAdventureSession();

    UnloadFontSlot(5);
    if (g_legacy_mouse_active) ShutdownLegacyMouseStub();
    if (g_dialog_box_sprite_count > 0) FreeSpriteBlob(g_dialog_box_sprite_bank[0]);
    g_dialog_box_sprite_count = 0;
    valdrenne_fclose(g_advbuttons_ini_file);
    g_advbuttons_ini_file = nullptr;
    PostMessageA(g_main_window_hwnd, WM_CLOSE, 0, 0);
    return 1;
}

int RunAdventureSession()
{
    g_opponent_starting_card_id_1 = -1;
    g_opponent_starting_card_id_2 = -1;
    InitializeDuelUiGlobalIds();
    for (int& weight : g_ai_combat_value_weights) weight = 8;
    LoadTownHintMetadata();
    LoadCardRaritiesAndCsvOffsets();
    ShowMouseCursorNested();
    HideMouseCursorNested();
    GdiSetBatchLimit(100);
    load_adventure_palette();
    LoadAdventureDialogFrames();

    bool loaded = false, started = false;
    if (!run_menu_chain(&loaded, &started)) {
        if (started) ShutdownSharedStartup();
        return 0;
    }
    if (g_adventure_world_exit_requested) {
        ShutdownSharedStartup();
        return 0;
    }

    LoadStatWinDllExports();
    LoadOpeningMenuSpriteResources();
    InitializeMainMenuAndWorldMagicChoiceControls();
    // A loaded game is settled by the frame loop as it starts, as one loaded while the loop runs is.
    if (!loaded) {
        DeriveWorldFromGame();
        load_adventure_palette();
        RefreshAdventureInterfaceLayout();
    }

    RunAdventureFrameLoop();

    AnimatePaletteToColor(nullptr, g_default_palette_fade_steps);
    UnloadStatWinDllExports();
    ShutdownSharedStartup();
    return 0;
}

uint32_t PaceAdventureFrame(uint32_t previous_start)
{
    // One sleep for the rest of the frame's time: input given meanwhile waits for the frame, as it always did.
    if (previous_start != 0) valdrenne_clock_sleep_past(previous_start, ADVENTURE_FRAME_MS);
    return static_cast<uint32_t>(valdrenne_clock_ms());
}

void RunAdventureWorldFrame()
{
    RunAdventureWorldFrame(valdrenne_input_screen_count());
}

void RunAdventureWorldFrame(uint32_t screen)
{
    if (g_mouse_button_down_mask & 2) RunRightClickMenuAndQueueInput();
    const bool pending_command = g_pending_ui_action_code != 0;
    const int clicked = QueuePendingMenuActionInput();
    UpdateAdventureWorldInputAndMovement();
    UpdateWorldLairAndMonsterSlots();
    TickWorldMagicSlotTimers();
    // Another screen came over the world in this frame and has gone (a command's screen, the deck builder, the
    // statistics, a town): the world is drawn whole again before the frame's input is read, so that the first frame
    // on view back from it is the world, not its frame around the view that screen left.
    if (valdrenne_input_screen_count() != screen && !g_adventure_world_exit_requested)
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    if (clicked == 0) UpdateMouseSnapshot();
    UpdateMenuControlPointerSelection();
    g_monster_timer += 1;
    // A panel button's command has run: the click on the button ends there, and is no walk once let go. (A screen the
    // world opened this frame has closed again: the input layer leaves what that screen was given with it.)
    if (pending_command) ClearStepInputAndWaitForMouseRelease();
    // Another screen came over the world in this frame (a town, a creature met and its duel's screens, a siege's
    // news, a box): the figure stands when the world comes back, as a player who met something expects.
    if (valdrenne_input_screen_count() != screen) g_world_move_dir_index = 0;
    // One key a frame: the rest given up to it go (a held arrow's pile), what came later is the next frame's.
    DropStaleQueuedKeyInput();
}

void JumpToAdventureRestartPoint()
{
    throw RestartJump{};
}

void JumpToAdventureExitPoint()
{
    throw ExitJump{};
}

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        sound_close();
        PostQuitMessage(0);
        // The window's device context goes with it: nothing may draw through it any more.
        if (GraphicsPage* screen = g_graphics_pages[0]; screen != nullptr && screen->dc == global_main_hdc)
            screen->dc = nullptr;
        global_main_hdc = nullptr;
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        QueueKeyInputFromMessage(static_cast<int32_t>(wparam), lparam);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_MOUSEMOVE:
        RecordAdventureMouseMotion(static_cast<int32_t>(lparam & 0xFFFF), static_cast<int32_t>((lparam >> 16) & 0xFFFF));
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        RecordAdventureMouseButton(message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ? 1 : 2,
                                   message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN ? 1 : 0,
                                   static_cast<int32_t>(lparam & 0xFFFF), static_cast<int32_t>((lparam >> 16) & 0xFFFF));
        return DefWindowProcA(window, message, wparam, lparam);
    default:
        if (message == kSoundNotification) {
            update_snd();
            return 0;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// ---- utilities ----------------------------------------------------------------------------------------------------

void ReadPaletteFileIntoGraphicsPalette(const char* name)
{
    LOGPALETTE* palette = ReadPalette(name, nullptr);
    // A palette cut short or emptied would turn every later picture black; like a picture that cannot be read, it
    // ends the adventure naming the file.
    if (palette == nullptr) GraphicsFatalAssert("Valdrenne", __LINE__, "Missing File %s\r\n", name);
    if (Palette_LastEntryCount() < 256)
        GraphicsFatalAssert("Valdrenne", __LINE__, "Damaged File %s: it gives %d of the palette's 256 colours\r\n",
                            name, Palette_LastEntryCount());
    PaletteChunk block{};
    block.tag[0] = 'M';
    block.tag[1] = '1';
    block.length = 770;
    block.first = 0;
    block.last = 255;
    const int n = std::min<int>(palette->palNumEntries, 256);
    for (int i = 0; i < n; ++i) {
        block.colours[i][0] = palette->palPalEntry[i].peRed;
        block.colours[i][1] = palette->palPalEntry[i].peGreen;
        block.colours[i][2] = palette->palPalEntry[i].peBlue;
    }
    RpBits_ApplyPalette(&block);
}

int FindCardIndexByCsvid(int card_id)
{
    if (card_id == -1) return -1;
    const int rows = std::max(g_card_count + CARD_DYNAMIC_ROWS, 1);
    for (int row = 0; row < rows && row < CARD_TABLE_ROWS; ++row)
        if (global_cards_data[row].card_id == card_id) return row;
    return -1;
}

int IsCardColorCompatibleWithMask(int mask_a, int mask_b, int n)
{
    if (mask_a == 1 || mask_b == 1) return 1;
    static const int kNeighbours[6][3] = {{0, 0, 0}, {1, 4, 2}, {2, 1, 5}, {3, 5, 4}, {4, 3, 1}, {5, 2, 3}};
    const int a = single_color_test_bit_to_color_t(mask_a);
    const int b = single_color_test_bit_to_color_t(mask_b);
    const int* row = kNeighbours[b >= 0 && b <= 5 ? b : 0];
    if (a == row[0]) return 1;
    if (n >= 2 && a == row[1]) return 1;
    if (n >= 3 && a == row[2]) return 1;
    return n >= 4 ? 1 : 0;
}

int ApproximateDistance(int dx, int dy)
{
    const unsigned ax = dx < 0 ? 0u - static_cast<unsigned>(dx) : static_cast<unsigned>(dx);
    const unsigned ay = dy < 0 ? 0u - static_cast<unsigned>(dy) : static_cast<unsigned>(dy);
    const unsigned big = std::max(ax, ay), small = std::min(ax, ay);
    return static_cast<int>(2 * big + small);
}

int SignNonZero(int v)
{
    return v > 0 ? 1 : -1;
}
