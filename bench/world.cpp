// What the adventure's world costs: the generation of a new world (map, towns, roads, castles and dungeons) over
// 1,000 seeds, with the mean and the slowest; and one world frame while the figure walks (the view's cache moved
// and its strips redrawn when scrolling needs it, the objects queued and drawn, the view and the panel's clock and
// button shown), with the slowest frame of the walk.
// No figure is asserted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_generation.h"
#include "adventure/world_interface.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/fileio.h"
#include "art/lib.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"
#include "win32/rng.h"

namespace {

std::string build_dir()
{
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().parent_path().string();
}

// The adventure's pages on a screen device context, and the world's sprites from a data folder written once.
bool ready_pages()
{
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    ready = 0;
    const std::string path = (std::filesystem::temp_directory_path() / "valdrenne-bench-world").string();
    std::filesystem::remove_all(path);
    const std::string command = "'" + build_dir() + "/valdrenne_datagen' --out '" + path +
                                "' --only host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    std::filesystem::current_path(path);
    valdrenne_set_default_font_root(path.c_str());
    valdrenne_assets_set_root(path.c_str());
    global_screen_width = 1024;
    global_screen_height = 768;
    global_main_hdc = valdrenne_create_screen_dc(1024, 768);
    if (InitializeGraphicsSystem(1024, 768, 32) == nullptr) return false;
    CreateAdventurePages();
    LoadAdventureFonts();
    LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
    valdrenne_clock_set_virtual(1000, 0);
    ready = 1;
    return true;
}

void BM_WorldGeneration(benchmark::State& state)
{
    if (!ready_pages()) return state.SkipWithError("no pages");
    double total = 0, slowest = 0;
    int worlds = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        valdrenne_srand(seed++);
        const auto start = std::chrono::steady_clock::now();
        const bool made = GenerateAdventureWorldMap() == 1 && InitializeCastleDungeonSlots() == 1;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!made) return state.SkipWithError("a world could not be made");
        total += ms;
        slowest = ms > slowest ? ms : slowest;
        ++worlds;
    }
    state.counters["mean_ms"] = total / worlds;
    state.counters["max_ms"] = slowest;
}

void BM_WorldFrameWhileWalking(benchmark::State& state)
{
    if (!ready_pages()) return state.SkipWithError("no pages");
    valdrenne_srand(4);
    if (GenerateAdventureWorldMap() != 1 || InitializeCastleDungeonSlots() != 1) return state.SkipWithError("no world");
    LoadOpeningMenuSpriteResources();
    g_deck_color_bitmap = 1 << 3;
    PlaceNewGamePlayerOnStartTile();
    RefreshAdventureInterfaceLayout();
    RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    // The walk: back and forth over a few tiles, so that the cache is moved and its strips are redrawn on the way.
    int step = 0;
    double slowest = 0;
    for (auto _ : state) {
        const int leg = (step / 160) % 2 == 0 ? 1 : -1;
        g_world_player_x += leg;
        g_world_player_y += (step & 1) != 0 ? leg : 0;
        ++step;
        const auto start = std::chrono::steady_clock::now();
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        slowest = ms > slowest ? ms : slowest;
    }
    state.counters["max_ms"] = slowest;
    state.counters["strip_redraws"] = g_world_cache_strip_count;
}

BENCHMARK(BM_WorldGeneration)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_WorldFrameWhileWalking)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
