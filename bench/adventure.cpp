// What the adventure costs a player: the program's start-up to its first presented frame (the opening menu), and
// one frame of the world's frame loop.
//
// Figures:
// - start-up: the program started on the demo data folder (the generator's whole output, written once into a
//   temporary folder of the run's own) with a frame budget of 1, so that it ends at its second pump: the wall
//   time from the start of the process to its end covers the start-up, the opening menu's drawing and its first
//   presentation, plus the process's exit; the same run of `true` is the baseline of process creation;
// - one world frame in the test process, after its 60 ms wait: the command step, the input and travel step, the
//   creatures, the world magics, the menu controls and one adventure pump (the main device context copied to the
//   frame texture and presented, its 1 ms sleep taken off by the virtual clock); the pump alone is the baseline.
// Medians of the repetitions. No figure is asserted.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/fileio.h"
#include "art/lib.h"
#include "bench_screen.h"
#include "host/host_frame.h"
#include "host/pumps.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"

namespace {

// The build folder: the benchmark lives in its bench/ folder.
std::string build_dir()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().parent_path().string();
}

// A folder of this run's own (two runs at once must not write into or delete each other's data), removed when
// the benchmark ends: the demo data in data/, the player's files in user/.
struct RunFolder {
    std::string path;
    RunFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "valdrenne-bench-adventure-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~RunFolder()
    {
        std::error_code error;
        if (!path.empty()) std::filesystem::remove_all(path, error);
    }
};

const std::string& run_folder()
{
    static const RunFolder folder;
    return folder.path;
}

// The demo data folder, written once per run of the benchmark.
const std::string& demo_data()
{
    static const std::string folder = [] {
        if (run_folder().empty()) return std::string();
        const std::string path = run_folder() + "/data";
        const std::string command = "'" + build_dir() + "/valdrenne_datagen' --out '" + path + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return std::string();
        return path;
    }();
    return folder;
}

// Runs the program to its end; answers the seconds it took, -1 when it could not be started.
double timed_run(const std::string& program, const std::vector<std::string>& args, const std::string& user_folder)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("VALDRENNE_FRAME_BUDGET", "1", 1);
        setenv("VALDRENNE_USER_DATA_DIR", user_folder.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(92);
    }
    if (child < 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ProcessBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = timed_run("/bin/true", {}, "/tmp");
        if (seconds < 0) return state.SkipWithError("cannot start a process");
        state.SetIterationTime(seconds);
    }
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    const std::string& data = demo_data();
    if (data.empty()) return state.SkipWithError("valdrenne_datagen failed");
    const std::string user = run_folder() + "/user";
    std::filesystem::create_directories(user);
    for (auto _ : state) {
        const double seconds = timed_run(build_dir() + "/valdrenne", {data}, user);
        if (seconds < 0) return state.SkipWithError("cannot start the program");
        state.SetIterationTime(seconds);
    }
}

// The adventure's screen and pages on the benchmark's window, with a new game's world screen on page 0.
bool ready_world_screen()
{
    static bool ready = false;
    if (ready) return true;
    const std::string& data = demo_data();
    if (data.empty() || !bench_ensure_window(true)) return false;
    std::filesystem::current_path(data);
    valdrenne_set_default_font_root(data.c_str());
    global_screen_width = 1024;
    global_screen_height = 768;
    global_main_hdc = valdrenne_create_screen_dc(1024, 768);
    if (InitializeGraphicsSystem(1024, 768, 32) == nullptr) return false;
    CreateAdventurePages();
    LoadAdventureFonts();
    LoadPcxIntoPage(1, "advinter1024.pic");
    const PageBounds one{1, 0, 0, 1024, 800, 1, 15, 4, 0}, screen{0, 0, 0, 1024, 768, 1, 15, 4, 0};
    StretchBlitGraphicsRect(&one, 0, 0, 640, 480, &screen, 0, 0, 1024, 768);
    g_page0_window_bounds.font_slot = 5;
    DrawTextAt(&g_page0_window_bounds, 255, 320, 188, "%s", "A new journey begins...");
    g_legacy_mouse_active = -1;
    g_world_scene_reveal_effect_pending = 1;
    SetAdventureHostPump(valdrenne_host_pump);
    valdrenne_clock_set_virtual(1000, 0);
    ready = true;
    return true;
}

void BM_AdventurePumpOnly(benchmark::State& state)
{
    if (!ready_world_screen()) return state.SkipWithError("no adventure screen");
    for (auto _ : state) valdrenne_host_pump();
}

void BM_AdventureWorldFrame(benchmark::State& state)
{
    if (!ready_world_screen()) return state.SkipWithError("no adventure screen");
    for (auto _ : state) {
        ConsumeUiTickCount();
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 0);
        RunAdventureWorldFrame();
    }
}

BENCHMARK(BM_ProcessBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdventurePumpOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdventureWorldFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
