// The program's entry: brings SDL, the runtime and the window up, hands control to the adventure with its pump
// installed, and tears everything down in a fixed order when the adventure returns.
//
// A start-up step that fails ends the process with status 1 after a message box and one line on standard error
// naming the step (and the data file it stopped on); nothing started before it is released. What the readers found
// in detail goes to SDL's application log, shown under the "LogFileDetails" developer switch. A quit or a window close seen by a pump ends the process with status 0
// from inside the pump (no shutdown); otherwise the status is what the adventure's entry answers.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/statwin.h"
#include "adventure/valdrenne.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/lib.h"
#include "host/host_frame.h"
#include "host/input_script.h"
#include "host/pumps.h"
#include "host/tolva_runtime.h"
#include "host/visagerie_flow.h"
#include "portrait/visagerie_flow_hook.h"
#include "win32/cheat_options.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/input_gestures.h"
#include "win32/library_output.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_timers.h"

namespace {

// A player meets a failed start in a message box, not on a console: the box names the step, and for a step that
// stopped on a file of the data folder, the file as it is written there and whether it is gone or unreadable. The
// same stays on one line of the standard error for whoever started the program from a shell.
int startup_failure(const char* step, const char* detail)
{
    const bool has_detail = detail != nullptr && detail[0] != '\0';
    if (has_detail)
        std::fprintf(stderr, "valdrenne: start-up failed: %s: %s\n", step, valdrenne_report_line(detail).c_str());
    else
        std::fprintf(stderr, "valdrenne: start-up failed: %s\n", step);
    const std::string text = std::string("The game could not start: the ") + step + " step failed" +
                             (has_detail ? std::string(".\n") + detail : std::string("."));
    ValdrenneMessageBoxA(nullptr, text.c_str(), "Tolva: Valdrenne", 0x1010);
    return 1;
}

// The file a card library's start stopped on, said as the rest of the start-up says it; the palette's own refusal
// already says how much of the file was there.
std::string library_failure(const std::string& root)
{
    const std::string step = valdrenne_runtime_failed_step();
    const char* file = "";
    if (step == "card art library") {
        if (SetupDuelPalette_LastRefusal()[0] != '\0') return std::string(SetupDuelPalette_LastRefusal()) + ".";
        file = CardArtLib_FailedFile();
    } else if (step == "card drawing library") {
        file = DrawCardLib_FailedFile();
    }
    if (file[0] == '\0') return "";
    // The libraries name a file in one letter case; the folder may hold it in another.
    std::string name = file;
    char found[PATH_MAX];
    if (valdrenne_resolve_existing_path((root + "/" + file).c_str(), found, sizeof found) == 0)
        return name + " is missing from the data folder.";
    const std::string existing = found;
    const size_t folder_end = name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1;
    if (existing.size() >= name.size() - folder_end)
        name.replace(folder_end, std::string::npos, existing.substr(existing.size() - (name.size() - folder_end)));
    return name + " is damaged.";
}

// The start-up makes the data folder the current folder and later opens files as "<folder>\<name>", so a
// relative folder would be looked for below itself: it is made absolute first. A folder that does not exist
// is passed on as it is.
std::string absolute_root(const char* root)
{
    if (root[0] == '/') return root;
    char resolved[PATH_MAX];
    if (realpath(root, resolved) == nullptr) return root;
    return resolved;
}

// A data folder that is not there, is a file, or holds none of the game's files is said as such, named as the player
// gave it: the first file the card libraries would then miss says nothing of what is wrong. The two files every start
// reads first stand for the game's data. Empty when the folder may be started on.
std::string data_folder_failure(const char* given, const std::string& root)
{
    // An empty folder name starts on the current folder, as the runtime's start does.
    const std::string folder = root.empty() ? "." : root;
    const std::string shown = given == nullptr ? root : given[0] == '\0' ? "the current folder" : given;
    struct stat info;
    if (stat(folder.c_str(), &info) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) return shown + " cannot be opened: " + std::strerror(error) + ".";
        if (given == nullptr) return "no data folder was given, and " + root + ", the one looked in without it, does not exist.";
        return shown + " does not exist.";
    }
    if (!S_ISDIR(info.st_mode)) return shown + " is a file, not a folder.";
    for (const char* file : {"DUELPALall.TR", "CARDS.DAT"})
        if (valdrenne_resolve_existing_path((folder + "/" + file).c_str(), nullptr, 0)) return "";
    return shown + " holds no game data.";
}

// "valdrenne --user-data-dir": prints the desktop's user-data folder for the program (SDL's preference path for
// "valdrenne", made when missing) without its trailing slash, so that the launch script keeps the player's
// files there. Status 1 when there is none.
int print_user_data_dir()
{
    char* path = SDL_GetPrefPath(nullptr, "valdrenne");
    if (path == nullptr) {
        std::fprintf(stderr, "valdrenne: no user-data folder: %s\n", SDL_GetError());
        return 1;
    }
    std::string folder = path;
    SDL_free(path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::printf("%s\n", folder.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--user-data-dir") return print_user_data_dir();
    valdrenne_apply_file_details_switch();
    const std::string root = absolute_root(argc > 1 ? argv[1] : "C:/Tolva/Program");
    const char* icon_path = SDL_getenv("VALDRENNE_WINDOW_ICON");
    SDL_SetHint(SDL_HINT_APP_ID, "valdrenne");
    valdrenne_input_apply_mouse_settings();
    // SDL tries each video back end in turn; the ones that are not there (Wayland's client without its runtime
    // folder) say so on the error output before SDL moves on to the next, which a player reads as the game's fault.
    bool video_started = false;
    {
        const LibraryOutputAside aside("the video system's start");
        video_started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (!video_started) return startup_failure("SDL video", SDL_GetError());
    valdrenne_input_count_clicks_by_device_time();

    // The test seam: a script of input steps and a frame budget, named by the environment.
    char script_error[256] = "";
    if (!valdrenne_input_script_load_from_environment(script_error, sizeof script_error))
        return startup_failure("input script", script_error);

    // Every path the program makes lies below one of its two folders; a folder too long for those paths to be held
    // whole is said at once, before anything could be read or written under a path cut short.
    const std::string data_too_long = valdrenne_folder_path_fault("the data folder", root.c_str());
    if (!data_too_long.empty()) return startup_failure("data folder", data_too_long.c_str());
    const std::string user_too_long =
        valdrenne_folder_path_fault("the folder for the player's files", valdrenne_user_data_root());
    if (!user_too_long.empty()) return startup_failure("user-data folder", user_too_long.c_str());
    const std::string folder_failure = data_folder_failure(argc > 1 ? argv[1] : nullptr, root);
    if (!folder_failure.empty()) return startup_failure("data folder", folder_failure.c_str());
    if (!valdrenne_runtime_init(root.c_str()))
        return startup_failure(valdrenne_runtime_failed_step(), library_failure(root).c_str());

    global_screen_width = VALDRENNE_SCREEN_WIDTH;
    global_screen_height = VALDRENNE_SCREEN_HEIGHT;
    bool window_made = false;
    {
        // The renderer's graphics drivers are loaded here, and they too talk on the error output.
        const LibraryOutputAside aside("the window's opening");
        window_made = SDL_CreateWindowAndRenderer("Tolva: Valdrenne", global_screen_width, global_screen_height,
                                                  SDL_WINDOW_RESIZABLE, &g_window, &g_renderer);
    }
    if (!window_made) return startup_failure("window", SDL_GetError());
    if (icon_path != nullptr && icon_path[0] != '\0') {
        if (SDL_Surface* icon = IMG_Load(icon_path)) {
            SDL_SetWindowIcon(g_window, icon);
            SDL_DestroySurface(icon);
        }
    }
    SDL_SetRenderLogicalPresentation(g_renderer, global_screen_width, global_screen_height,
                                     SDL_LOGICAL_PRESENTATION_LETTERBOX);
    if (!ensure_framebuffer(global_screen_width, global_screen_height))
        return startup_failure("frame texture", SDL_GetError());
    statwin_set_renderer(g_renderer);
    // The stats window polls SDL itself: the script's steps and screenshots reach it through these.
    statwin_set_frame_hooks(valdrenne_input_script_frame, valdrenne_input_script_capture);
    SDL_StartTextInput(g_window);
    valdrenne_win32_set_pump_proc(pump_valdrenne_win32_ui);
    SetAdventureHostPump(valdrenne_host_pump);
    SetVisagerieFlowHook(valdrenne_run_visagerie_flow);

    char command_line[] = "";
    const int status = WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, command_line, 5);

    valdrenne_win32_set_pump_proc(nullptr);
    SetAdventureHostPump(nullptr);
    SetVisagerieFlowHook(nullptr);
    valdrenne_release_visagerie_portrait_page();
    valdrenne_release_name_entry_portrait_sprite();
    ShutdownGraphicsSystem();
    valdrenne_win32_reset();
    valdrenne_win32_mm_timers_reset();
    global_main_hdc = nullptr;
    release_framebuffer();
    statwin_set_renderer(nullptr);
    statwin_set_frame_hooks(nullptr, nullptr);
    SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    SDL_DestroyWindow(g_window);
    g_window = nullptr;
    valdrenne_runtime_shutdown();
    SDL_Quit();
    return status;
}
