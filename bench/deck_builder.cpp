// The deck builder's windows: a filter refill of the library lists over the whole card catalogue (the test of
// every card, the sorted list box and the card strip filled again), and a deck surface rebuilt with 150 cards
// (one small card window per copy) and each of them painted, with the card art a player has (each small card
// decodes its picture, as on the player's screen, rather than taking the missing-picture path).
//
// The data folder is made by valdrenne_datagen (found beside the bench folder); VALDRENNE_DATA_DIR names a whole
// generated folder to use instead.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "deck/card_moves.h"
#include "deck/deck_model.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/filtermenus.h"
#include "deck/library_lists.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace fs = std::filesystem;

namespace {

// Times two jobs of the deck builder on its real window classes. The first benchmark to run
// constructs the one DeckFolder, which finds or generates the data, loads the card tables and art,
// sets the deck globals and creates the parent window. Each benchmark then creates its own child
// windows under that parent, puts their handles in the globals, sends the timed messages, and
// destroys the windows again. A setup step that reports failure aborts the program, so no figures
// come from a half-loaded catalogue.
struct DeckFolder {
    std::string folder;
    // True only for a folder made here; the destructor deletes the folder on this flag alone, so
    // one named by the environment survives the run.
    bool owned = false;
    HWND main = nullptr;
    DeckFolder()
    {
        const char* given = std::getenv("VALDRENNE_DATA_DIR");
        if (given != nullptr && given[0] != '\0') {
            folder = given;
        } else {
            // mkdtemp writes the final name over the X's, so this has to be a writable array and
            // not a pointer to a literal.
            char pattern[] = "/tmp/valdrenne-bench-deck-XXXXXX";
            const char* made = mkdtemp(pattern);
            if (made == nullptr) std::abort();
            folder = made;
            owned = true;
            // Found from the program's own path, so the working directory does not matter:
            // build/bench/x leads to build/valdrenne_datagen.
            const fs::path generator = fs::canonical("/proc/self/exe").parent_path().parent_path() / "valdrenne_datagen";
            const std::string command = "'" + generator.string() + "' --out '" + folder +
                                        "' --only host,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,text > /dev/null";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        valdrenne_set_default_font_root(folder.c_str());
        if (!CardArtLib_InitializeFromRoot(folder.c_str()) || !DrawCardLib_InitializeFromRoot(folder.c_str())) std::abort();
        // The slot count bounds the walk over card ids in the deck benchmark and is printed as the
        // catalogue size.
        global_available_slots = read_db_guts((folder + "/CARDS.DAT").c_str());
        ReadDeckbuilderCsv((folder + "/DeckBuilder.csv").c_str(), global_origrarities);
        std::snprintf(deckdll_base_directory, sizeof deckdll_base_directory, "%s", folder.c_str());
        // The desktop's context serves only as the model for the memory context and its bitmap,
        // and is released once both exist.
        HDC desktop = valdrenne_GetDC(nullptr);
        global_hdc = ValdrenneCreateCompatibleDC(desktop);
        global_hbmp = ValdrenneCreateCompatibleBitmap(desktop, 800, 800);
        ValdrenneReleaseDC(nullptr, desktop);
        ValdrenneSelectObject(global_hdc, global_hbmp);
        for (HBRUSH& brush : global_create_brush) brush = ValdrenneCreateSolidBrush(0x024A3230);
        if (!deck_register_window_classes(nullptr)) std::abort();
        WNDCLASSA parent{};
        parent.lpfnWndProc = DefWindowProcA;
        parent.lpszClassName = "DeckBenchMain";
        RegisterClassA(&parent);
        main = ValdrenneCreateWindowExA(0, "DeckBenchMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        deckdll_global_main_hwnd = main;
        global_db_flags_1 = DECK_RUN_STANDALONE;
        global_db_flags_2 = DECK_MODE_EDIT;
        global_filters = deck_initial_filters();
    }
    ~DeckFolder()
    {
        // Teardown runs against the order of setup: windows, then the two card libraries, and the
        // folder last.
        valdrenne_win32_reset();
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
        if (owned) fs::remove_all(folder);
    }
};

// Built on the first call and kept until exit. The library may call a benchmark function several
// times to settle its iteration count, and the static keeps that from generating the data again.
DeckFolder& deck_folder()
{
    static DeckFolder folder;
    return folder;
}

void BM_FilterRefillOverTheCatalogue(benchmark::State& state)
{
    DeckFolder& f = deck_folder();
    global_smallcard_piclist_width = global_smallcard_piclist_height = 136;
    HWND list = ValdrenneCreateWindowExA(0, "LISTBOX", "", 0x46240152, 0, 0, 100, 100, f.main, reinterpret_cast<HMENU>(4),
                                         nullptr, nullptr);
    HWND strip = ValdrenneCreateWindowExA(0, DECK_STRIP_CLASS, "", 0x56100000, 8, 597, 1008, 161, f.main,
                                          reinterpret_cast<HMENU>(5), nullptr, nullptr);
    global_listbox_hwnd = list;
    global_horzlist_hwnd = strip;
    for (auto _ : state) {
        filter_cards_in_lists(list, strip);
        // The strip answers the list box count message; handing the result to DoNotOptimize keeps
        // it in use.
        benchmark::DoNotOptimize(SendMessageA(strip, LB_GETCOUNT, 0, 0));
    }
    // Cards left by the last refill, to be read against the catalogue size below.
    state.counters["cards_listed"] = static_cast<double>(SendMessageA(strip, LB_GETCOUNT, 0, 0));
    state.counters["catalogue"] = global_available_slots;
    ValdrenneDestroyWindow(strip);
    ValdrenneDestroyWindow(list);
    // The handles are dead after the two destroy calls, so the globals must not keep them.
    global_listbox_hwnd = global_horzlist_hwnd = nullptr;
}
BENCHMARK(BM_FilterRefillOverTheCatalogue)->Unit(benchmark::kMillisecond);

void BM_DeckSurfaceRebuildWith150Cards(benchmark::State& state)
{
    DeckFolder& f = deck_folder();
    global_cfg_consolidate = 0;
    // Emptied on every call, or a repeated call would add its cards to the deck of the one before.
    std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
    int added = 0;
    // Three copies a time reach exactly 150 after 50 accepted cards; a smaller catalogue ends the
    // loop earlier with fewer.
    for (int id = 0; id < global_available_slots && added < 150; ++id) {
        if (std::strcmp(global_raw_cards_storage[id].name, "Blank") == 0 || global_raw_cards_storage[id].name[0] == '\0')
            continue;
        // A refused card adds nothing to the count, and the walk goes on to the next id.
        if (insert_cards_into_deck(id, 3, &global_edited_deck)) added += 3;
    }
    count_packs();
    HWND surface = ValdrenneCreateWindowExA(0, DECK_SURFACE_CLASS, "", 0x56800000, 304, 0, 720, 524, f.main,
                                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
    global_decksurface_hwnd = surface;
    int windows = 0;
    for (auto _ : state) {
        // SendMessageA returns only after the surface has handled the message, so the walk below
        // meets the rebuilt card windows.
        SendMessageA(surface, DECK_MSG_COUNT, 0, 0);
        windows = 0;
        for (HWND card = GetTopWindow(surface); card != nullptr; card = ValdrenneGetWindow(card, GW_HWNDNEXT)) {
            // Paints the window at once if it has an area to update. No message loop runs here, so
            // a paint left pending would fall outside the measured time.
            UpdateWindow(card);
            ++windows;
        }
    }
    // Windows of the last pass only, since the count restarts in each; 150 shows a full deck with
    // a window for every copy.
    state.counters["cards"] = windows;
    ValdrenneDestroyWindow(surface);
    global_decksurface_hwnd = nullptr;
}
BENCHMARK(BM_DeckSurfaceRebuildWith150Cards)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
