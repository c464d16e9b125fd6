// A loaded game is the saved game, whichever screen loads it and whether the program ran a game before. A seeded
// game is saved at several points (standing, walking into a town, inside a quest, during a siege, with a next-duel
// bonus) and loaded from every entry that offers a load: the world's L key and its command menu, a town's command
// menu and the opening menu's Load and Resume, in this running program (each time after another game was played)
// and in a fresh process. After each load the state the adventure keeps (the table of adventure_save_variables.h,
// every piece but the program's own) is the same whatever the entry, and its saved and derived pieces are what the
// game held at the save; then the same input is played for a few hundred steps and every step's state and screen are
// the same after every load. The table itself is checked against the save's bindings and against every global the
// adventure's state files define.
//
// CI's run is short: each save point is loaded from two of the running program's entries, taken in turn so that every
// entry loads two of the points, the quest and the siege also in a fresh process (from the opening menu's Load and
// Resume), and 60 steps are played after each load. VALDRENNE_LOAD_STEPS=N is the long run: every save point from every
// entry, in the running program and in a fresh process, and N steps after each load, e.g.
//   VALDRENNE_LOAD_STEPS=600 build/tests/test_adventure --gtest_filter='LoadPaths.*'
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "adventure/adventure_load.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/loadsave_menu.h"
#include "adventure/openingMenu.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_panels.h"
#include "adventure/name_entry.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "data/savegame.h"
#include "duelscreen/duel_face_window.h"
#include "art/rpbits.h"
#include "win32/rng.h"
#include "location_kit.h"
#include "support/program_run.h"
#include "win32/gdi_compat.h"

ADVENTURE_TEST_FILE(
    "host,cards,card_palette,card_frames,card_overlays,duel_fonts,text,adventure_texts,page_fonts,adventure_screens,"
    "adventure_sprites,world_sprites,world_data,sounds,face_sets,creature_sprites,creature_pictures,creature_decks,"
    "dungeon_sprites");

namespace {

using namespace loctest;

constexpr char kChildVariable[] = "VALDRENNE_LOAD_PATHS_CHILD";

// The steps of the long run; 0 for CI's short run.
int long_run_steps()
{
    const char* text = std::getenv("VALDRENNE_LOAD_STEPS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 0;
}

int steps_after_load()
{
    const int n = long_run_steps();
    return n > 0 ? n : 60;
}

// ---- what a step records ------------------------------------------------------------------------------------------

uint64_t hash_of(const std::string& bytes)
{
    return std::hash<std::string_view>{}(bytes);
}

bool compared(const AdventureStatePiece& piece)
{
    return piece.kind != AdventureStateKind::program;
}

// Every compared piece's hash, then the screen's (a pixel in every 5 of every third row, its colour).
std::vector<uint64_t> record_step()
{
    std::vector<uint64_t> step;
    std::string bytes;
    for (const AdventureStatePiece& piece : AdventureStateTable()) {
        if (!compared(piece)) continue;
        bytes.clear();
        AdventureStatePieceBytes(piece, &bytes);
        step.push_back(hash_of(bytes));
    }
    int stride = 0;
    const uint8_t* bgra = valdrenne_dc_pixels(global_main_hdc, &stride);
    bytes.assign(static_cast<size_t>((768 + 2) / 3) * ((1024 + 4) / 5) * 3, '\0');
    size_t at = 0;
    for (int y = 0; y < 768; y += 3)
        for (int x = 0; x < 1024; x += 5, at += 3) std::memcpy(&bytes[at], bgra + static_cast<size_t>(y) * stride + 4 * x, 3);
    step.push_back(hash_of(bytes));
    return step;
}

std::vector<std::string> compared_names()
{
    std::vector<std::string> names;
    for (const AdventureStatePiece& piece : AdventureStateTable())
        if (compared(piece)) names.push_back(piece.name);
    names.push_back("the screen");
    return names;
}

// The saved and derived pieces' bytes as the game holds them now, by name.
std::map<std::string, std::string> saved_and_derived()
{
    std::map<std::string, std::string> pieces;
    for (const AdventureStatePiece& piece : AdventureStateTable()) {
        if (piece.kind != AdventureStateKind::saved && piece.kind != AdventureStateKind::derived) continue;
        AdventureStatePieceBytes(piece, &pieces[piece.name]);
    }
    return pieces;
}

struct Trace {
    std::map<std::string, std::string> loaded;  // the saved and derived pieces at the first step after the load
    std::vector<std::vector<uint64_t>> steps;
};

void write_trace(const Trace& trace, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << trace.loaded.size() << "\n";
    for (const auto& [name, bytes] : trace.loaded) out << name << "\n" << bytes.size() << "\n" << bytes;
    out << trace.steps.size() << "\n";
    for (const auto& step : trace.steps) {
        out << step.size();
        for (uint64_t h : step) out << " " << h;
        out << "\n";
    }
}

Trace read_trace(const std::string& path)
{
    Trace trace;
    std::ifstream in(path, std::ios::binary);
    size_t n = 0;
    in >> n;
    in.get();
    for (size_t i = 0; i < n && in; ++i) {
        std::string name;
        std::getline(in, name);
        size_t size = 0;
        in >> size;
        in.get();
        std::string bytes(size, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        trace.loaded[name] = bytes;
    }
    in >> n;
    for (size_t i = 0; i < n && in; ++i) {
        size_t m = 0;
        in >> m;
        std::vector<uint64_t> step(m);
        for (uint64_t& h : step) in >> h;
        trace.steps.push_back(step);
    }
    return trace;
}

// ---- the input after a load ---------------------------------------------------------------------------------------

// The player's input at step i after the load, in rounds of 20 steps: a walk (each round another direction), a stop,
// every other round a look at the quit question turned down (or, in a town, the way out of it), and an Enter that
// answers whatever box a walk opened.
void give_step(int i)
{
    static const int32_t kWalks[] = {0x4B00, 0x4800, 0x4D00, 0x5000, 0x4900, 0x5100};
    constexpr int kRound = 20;
    const int phase = i % kRound, round = i / kRound;
    if (phase == 0) QueueArrivedKeyInput(kWalks[round % 6], 0);
    if (phase == 12) QueueArrivedKeyInput(0x20, 0);
    if (phase == 14 && round % 2 == 1) QueueArrivedKeyInput(kEscape, 0);
    if (phase == 16 && round % 2 == 1) QueueArrivedKeyInput('n', 0);
    if (phase == 18) QueueArrivedKeyInput(kEnter, 0);
}

// After the recorded steps the game goes back to the world before the run ends: the input goes on (unrecorded) while
// another screen is over the world, and once a frame of the world has run the loop is asked to end.
void back_to_the_world(int i, int32_t frames, int tries = 4000)
{
    script().call([=] {
        if (g_monster_timer != frames) {
            g_adventure_world_exit_requested = 1;
            return;
        }
        if (tries == 0) {
            ADD_FAILURE() << "the world never came back after the input";
            g_adventure_world_exit_requested = 1;
            return;
        }
        give_step(i);
        back_to_the_world(i + 1, frames, tries - 1);
    });
}

// Waits for the load, then records the first step and plays the input, recording every step. A load that never
// comes ends the run rather than waiting for ever.
void record_after_load(Trace* trace, int loads_before, int steps, int tries = 4000)
{
    script().call([=] {
        if (AdventureGamesLoaded() == loads_before) {
            if (tries > 0) {
                record_after_load(trace, loads_before, steps, tries - 1);
            } else {
                ADD_FAILURE() << "the load was never settled";
                g_adventure_world_exit_requested = 1;
            }
            return;
        }
        trace->loaded = saved_and_derived();
        trace->steps.push_back(record_step());
        for (int i = 0; i < steps; ++i)
            script().call([trace, i, steps] {
                if (i > 0) trace->steps.push_back(record_step());
                give_step(i);
                if (i == steps - 1) back_to_the_world(steps, g_monster_timer);
            });
    });
}

// ---- the screens' places --------------------------------------------------------------------------------------------

POINT centre_of(MenuControl& control)
{
    ScaleMenuControlOnce(&control);
    return POINT{control.x + control.width / 2, control.y + control.height / 2};
}

bool text_menu_open()
{
    return g_text_menu_text != nullptr && g_text_menu_option_count > 0;
}

POINT text_menu_option(int k)
{
    const int x = g_text_menu_left + 24;
    int first = -1, last = -1;
    for (int y = 0; y < global_screen_height; ++y) {
        if (TextMenuOptionAtPoint(g_text_menu_text, x, y) != k) continue;
        if (first < 0) first = y;
        last = y;
    }
    return POINT{x, (first + last) / 2};
}

const MenuControl* top_controls()
{
    const int level = g_menu_context_index;
    if (level <= 0 || level >= MENU_CONTEXT_LEVELS || g_menu_control_count_by_context[level] <= 0) return nullptr;
    return g_menu_controls_by_context[level][0];
}

bool slots_open()
{
    return top_controls() == &g_loadsave_menu_controls[0];
}

void when(std::function<bool()> shows, std::function<void()> then, int tries = 4000)
{
    script().call([shows, then, tries] {
        if (shows() || tries == 0) {
            if (tries == 0) ADD_FAILURE() << "the screen the load waits for never came";
            then();
        } else {
            when(shows, then, tries - 1);
        }
    });
}

// The first slot of the load list, clicked once it shows.
void choose_the_slot(const std::function<void()>& then)
{
    when(slots_open, [then] {
        const POINT slot = centre_of(g_loadsave_menu_controls[0]);
        script().click(slot.x, slot.y);
        then();
    });
}

// The command menu's Load (its second option), once the menu shows.
void choose_load_in_command_menu(const std::function<void()>& then)
{
    when(text_menu_open, [then] {
        const POINT load = text_menu_option(1);
        script().click(load.x, load.y);
        choose_the_slot(then);
    });
}

int village()
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind == 1 && g_town_slots[i].holder_colour == 0) return i;
    return -1;
}

int other_town(int not_this)
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind >= 2 && g_town_slots[i].kind <= 3 && i != not_this && g_town_slots[i].holder_colour == 0) return i;
    return -1;
}

// A land tile a few tiles from the village, on which the figure stands.
void stand_near_the_village(int dx)
{
    const TownSlot& t = g_town_slots[village()];
    for (int r = 2; r < 12; ++r) {
        const int tx = t.tile_x + dx * r, ty = t.tile_y;
        if (tx < 0 || tx >= WORLD_TILES || GetWorldTileType(tx, ty) == 0 || (GetWorldMapPixelFlags(tx, ty) & 0x50) != 0) continue;
        g_world_player_x = tx * 32 + 16;
        g_world_player_y = ty * 32 + 16;
        return;
    }
    ADD_FAILURE() << "no land beside the village";
}

// ---- the entries --------------------------------------------------------------------------------------------------

enum class Entry { world_key, world_menu, town_menu, opening_load, opening_resume };
const char* entry_name(Entry e)
{
    switch (e) {
    case Entry::world_key: return "the world's L key";
    case Entry::world_menu: return "the world's command menu";
    case Entry::town_menu: return "a town's command menu";
    case Entry::opening_load: return "the opening menu's Load";
    default: return "the opening menu's Resume";
    }
}

// Slot 4's files copied to slot 3, which Resume loads.
void copy_slot_to_resume()
{
    for (const char* extension : {"sve", "map", "fce"}) {
        std::error_code ignored;
        std::filesystem::copy_file(user_file(std::string("tolva4.") + extension), user_file(std::string("tolva3.") + extension),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

// Loads slot 4 from the entry in this process and plays the input after it.
Trace load_from(Entry entry, int steps)
{
    Trace trace;
    g_adventure_world_exit_requested = 0;
    const int before = AdventureGamesLoaded();
    const auto after = [&trace, before, steps] { record_after_load(&trace, before, steps); };
    switch (entry) {
    case Entry::world_key:
        script().wait(3);
        script().key('l');
        choose_the_slot(after);
        RunAdventureFrameLoop();
        break;
    case Entry::world_menu:
        script().wait(3);
        script().click(400, 300, 2);
        choose_load_in_command_menu(after);
        RunAdventureFrameLoop();
        break;
    case Entry::town_menu: {
        // Walked into the village with one key, its services' zoom done, its command menu opened.
        const TownSlot& t = g_town_slots[village()];
        g_world_player_x = t.tile_x * 32 + 2;
        g_world_player_y = t.tile_y * 32 + 2;
        g_world_location_entry_latched = 0;
        script().key(0x4D00);
        when([] { return top_controls() == &g_town_main_menu_controls[0]; }, [after] {
            script().wait(300);
            script().click(400, 300, 2);
            choose_load_in_command_menu(after);
        });
        RunAdventureFrameLoop();
        break;
    }
    case Entry::opening_load:
    case Entry::opening_resume: {
        if (entry == Entry::opening_resume) copy_slot_to_resume();
        const int row = entry == Entry::opening_load ? 1 : 2;
        when([] { return top_controls() == &g_opening_menu_controls[0]; }, [row, entry, after] {
            script().wait(5);
            const POINT at = centre_of(g_opening_menu_controls[row]);
            script().click(at.x, at.y);
            if (entry == Entry::opening_load)
                choose_the_slot(after);
            else
                after();
        });
        RunAdventureSession();
        break;
    }
    }
    return trace;
}

// ---- the save points ----------------------------------------------------------------------------------------------

struct SavePoint {
    const char* name;
    std::function<void()> prepare;
};

std::vector<SavePoint> save_points()
{
    return {
        {"standing", [] { stand_near_the_village(-1); }},
        {"walking into a town",
         [] {
             const TownSlot& t = g_town_slots[village()];
             g_world_player_x = t.tile_x * 32 + 2;
             g_world_player_y = t.tile_y * 32 + 2;
             g_world_move_dir_index = 4;
             g_world_player_animation_frame = 3;
             g_world_player_animation_direction = 4;
         }},
        {"inside a quest",
         [] {
             stand_near_the_village(1);
             const int giver = other_town(-1), destination = other_town(giver);
             g_current_quest_type = 0;
             g_current_quest_destination = destination;
             g_current_quest_giver_town_index = giver;
             g_current_quest_deadline = g_quest_restock_timer + 40;
             g_current_quest_color = 2;
             g_town_slots[giver].quest_stamp = g_quest_restock_timer;
             // The quarter of the world the wise man named for the destination, as his words set it.
             g_current_quest_data = GetRelativeWorldQuadrant(g_town_slots[destination].tile_x, g_town_slots[destination].tile_y);
         }},
        {"during a siege",
         [] {
             stand_near_the_village(-1);
             const int town = other_town(-1);
             g_lair_or_monster_slots[7] = LairMonsterSlot{12, g_town_slots[town].tile_x * 32 + 16, g_town_slots[town].tile_y * 32 + 16, 1, 0, 0, {}, 0};
             g_siege_indicator = 1;
             g_wizard_siege_count = 5;
             g_siege_timer = 64 * 3 + 5;
         }},
        {"with a next-duel bonus",
         [] {
             stand_near_the_village(1);
             g_next_duel_card_id = 9;
             g_next_duel_life_delta = 5;
         }},
    };
}

// Another game than the saved one, as a running program holds it before a load: elsewhere, walking, its own quest,
// sieges, bonus, portrait, shop and random draws.
void play_another_game(int k)
{
    // Its creatures are far away: the game runs a few frames before the load is asked for, and nothing may come
    // over the world in them.
    for (int i = 0; i < 7; ++i) g_lair_or_monster_slots[i].creature_type = -1;
    stand_near_the_village(k % 2 == 0 ? 1 : -1);
    g_world_move_dir_index = 2 + k % 5;
    g_world_player_animation_direction = 7;
    g_current_quest_giver_town_index = village();
    g_wizard_siege_count = 40 + k;
    g_next_duel_card_id = -1;
    g_next_duel_life_delta = 0;
    Gold = 17 + k;
    paint_player_portrait(90 + k);
    g_last_town_services_town_index = village();
    g_pending_quest_destination = other_town(-1);
    valdrenne_srand(1000u + static_cast<uint32_t>(k));
}

class LoadPaths : public LocationTest {
protected:
    static void SetUpTestSuite()
    {
        LocationTest::SetUpTestSuite();
        InstallAdventureSaveHooks();
        InstallDuelEncounterWorld();
        LoadStatWinDllExports();
        InitializeMainMenuAndWorldMagicChoiceControls();
    }
    void SetUp() override
    {
        LocationTest::SetUp();
        script().set_idle_limit(2000);
        // The player's name as the name entry leaves it, the duel's copy taken from the name entered, whatever name
        // an earlier test wrote into either.
        std::memset(g_name_entry_buffer, 0, sizeof g_name_entry_buffer);
        std::memset(g_player_name, 0, sizeof g_player_name);
        std::snprintf(g_name_entry_buffer, sizeof g_name_entry_buffer, "%s", "Arlen");
        valdrenne_copy_cut(g_player_name, sizeof g_player_name, g_name_entry_buffer);
        for (const char* slot : {"3", "4"})
            for (const char* extension : {".sve", ".map", ".fce"}) std::remove(user_file(std::string("tolva") + slot + extension).c_str());
    }
};

// Compares two traces of one save point; the first step that differs is named with the pieces that differ in it.
void expect_same_trace(const Trace& a, const Trace& b, const std::string& what)
{
    const std::vector<std::string> names = compared_names();
    ASSERT_EQ(a.steps.size(), b.steps.size()) << what << ": steps recorded";
    for (size_t s = 0; s < a.steps.size(); ++s) {
        if (a.steps[s] == b.steps[s]) continue;
        std::string differing;
        for (size_t p = 0; p < a.steps[s].size() && p < b.steps[s].size(); ++p)
            if (a.steps[s][p] != b.steps[s][p]) differing += " " + (p < names.size() ? names[p] : "?");
        ADD_FAILURE() << what << ": step " << s << " after the load differs in" << differing;
        return;
    }
}

void expect_the_saved_game(const std::map<std::string, std::string>& at_save, const Trace& loaded, const std::string& what)
{
    for (const auto& [name, bytes] : at_save) {
        const auto it = loaded.loaded.find(name);
        EXPECT_TRUE(it != loaded.loaded.end() && it->second == bytes) << what << ": " << name << " is not what the game held at the save";
    }
}

constexpr Entry kEntries[] = {Entry::world_key, Entry::world_menu, Entry::town_menu, Entry::opening_load, Entry::opening_resume};

// The running program's entries that load save point k: every entry in the long run; two in turn in CI's, so that
// each entry loads two of the five points.
std::vector<Entry> running_entries(size_t k)
{
    if (long_run_steps() > 0) return std::vector<Entry>(std::begin(kEntries), std::end(kEntries));
    const size_t n = std::size(kEntries);
    return {kEntries[k % n], kEntries[(k + 1) % n]};
}

// The fresh process's entries for a save point: both in the long run; in CI's, Load for the quest and Resume for the
// siege, the two pieces a fresh process holds otherwise than the saved game.
std::vector<const char*> fresh_entries(const std::string& point)
{
    if (long_run_steps() > 0) return {"load", "resume"};
    if (point == "inside a quest") return {"load"};
    if (point == "during a siege") return {"resume"};
    return {};
}

TEST_F(LoadPaths, EveryEntryInARunningAndAFreshProgramGivesTheSavedGameAndTheSameGameAfterIt)
{
    set_developer_switch("DisableMonsterSpawns", "1");
    const int steps = steps_after_load();
    const std::vector<SavePoint> points = save_points();
    for (size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(points[k].name);
        // The saved game: the world of the suite's seed, a portrait of its own and a random state of its own.
        // No creature of the game before is about: each point's game is its own, whatever the input before it met.
        for (int i = 0; i < 7; ++i) g_lair_or_monster_slots[i].creature_type = -1;
        points[k].prepare();
        paint_player_portrait(static_cast<int>(k));
        valdrenne_srand(77u + static_cast<uint32_t>(k));
        RecountDeckCardTotals();
        g_world_player_tile_x = g_world_player_x / 32;
        g_world_player_tile_y = g_world_player_y / 32;
        const std::map<std::string, std::string> at_save = saved_and_derived();
        ASSERT_EQ(SaveGameToSlot(4), 1);

        std::vector<std::pair<std::string, Trace>> traces;
        const std::vector<Entry> entries = running_entries(k);
        for (size_t e = 0; e < entries.size(); ++e) {
            SCOPED_TRACE(entry_name(entries[e]));
            play_another_game(static_cast<int>(k * std::size(kEntries) + e));
            traces.emplace_back(std::string(entry_name(entries[e])) + " in a running program", load_from(entries[e], steps));
            if (HasFatalFailure()) return;
        }
        // A fresh process: this test program again, loading from its opening menu.
        const std::string folder = AdventureEnvironment::user_path();
        for (const char* entry : fresh_entries(points[k].name)) {
            const std::string trace_file = folder + "/trace-" + entry;
            std::remove(trace_file.c_str());
            const vtest::ProgramRun child = vtest::run_program(
                "/proc/self/exe", {"--gtest_also_run_disabled_tests", "--gtest_filter=LoadPaths.DISABLED_FreshProcessLoads"},
                {{kChildVariable, folder + ":" + entry}, {"VALDRENNE_LOAD_STEPS", std::to_string(steps)}}, folder, 300);
            ASSERT_EQ(child.status, 0) << child.out << child.err;
            traces.emplace_back(std::string("the opening menu's ") + entry + " in a fresh process", read_trace(trace_file));
        }
        ASSERT_GE(traces.size(), 2u) << "a save point is loaded at least twice, to compare";
        for (const auto& [what, trace] : traces) {
            ASSERT_FALSE(trace.steps.empty()) << what << ": nothing was recorded after the load";
            expect_the_saved_game(at_save, trace, what);
            if (&trace != &traces[0].second) expect_same_trace(traces[0].second, trace, what + " against " + traces[0].first);
        }
        if (HasFailure()) return;
    }
}

// The fresh process's half: run only as the child of the test above, which names the folder of the save and the
// entry; it loads slot 4 from the opening menu and writes what it recorded.
TEST_F(LoadPaths, DISABLED_FreshProcessLoads)
{
    const char* given = std::getenv(kChildVariable);
    ASSERT_NE(given, nullptr);
    const std::string request = given;
    const std::string folder = request.substr(0, request.rfind(':')), entry = request.substr(request.rfind(':') + 1);
    for (const char* extension : {"sve", "map", "fce"}) {
        std::error_code ignored;
        std::filesystem::copy_file(folder + "/tolva4." + extension, user_file(std::string("tolva4.") + extension),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    // The player's switches as the parent's run has them: no creature comes to the world.
    set_developer_switch("DisableMonsterSpawns", "1");
    const Trace trace = load_from(entry == "load" ? Entry::opening_load : Entry::opening_resume, steps_after_load());
    write_trace(trace, folder + "/trace-" + entry);
}

// ---- the table against the program ------------------------------------------------------------------------------

// The files whose globals hold the adventure's state: every global they define has its row in the table.
const char* const kStateFiles[] = {"world_records",   "world_lair_monster_slots", "adventure_input", "world_travel",
                                   "valdrenne",       "wiseman_quests",           "wiseman_advice",  "visitLocation",
                                   "world_panels",    "world_view",               "adventure_save",  "name_entry",
                                   "card_shop",       "dungeonEncounter",         "new_game",        "adventure_debug_menu"};

// The globals the adventure's library defines, by file (nm reads them from the library the program links).
std::map<std::string, std::vector<std::string>> library_globals()
{
    std::map<std::string, std::vector<std::string>> globals;
    const std::string library = vtest::build_dir() + "/libvaldrenne_adventure.a";
    const std::string command = "nm -A -C --defined-only '" + library + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return globals;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        std::string where, type, name;  // "lib.a:file.cpp.o:address", its kind, its name
        in >> where >> type >> name;
        if (type != "B" && type != "D" && type != "C" && type != "R") continue;
        if (type == "R" && name.rfind("k", 0) != 0) continue;  // read-only: the constants the table names
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() || name.find("::") != std::string::npos || name.find("guard variable") != std::string::npos) continue;
        // "lib.a:file.cpp.o:"
        const size_t object = where.find(".a:");
        const size_t dot = where.find(".cpp.o", object);
        if (object == std::string::npos || dot == std::string::npos) continue;
        globals[where.substr(object + 3, dot - object - 3)].push_back(name);
    }
    pclose(pipe);
    return globals;
}

TEST(AdventureStateTable, EveryGlobalOfTheStateFilesHasItsRow)
{
    std::set<std::string> rows;
    for (const AdventureStatePiece& piece : AdventureStateTable()) {
        EXPECT_TRUE(rows.insert(piece.name).second) << piece.name << " has two rows";
        EXPECT_TRUE(piece.data != nullptr || piece.digest != nullptr) << piece.name;
    }
    const auto globals = library_globals();
    ASSERT_FALSE(globals.empty()) << "nm read no global of the adventure's library";
    int seen = 0;
    for (const char* file : kStateFiles) {
        const auto it = globals.find(file);
        ASSERT_TRUE(it != globals.end()) << file << " defines no global: is it still a state file?";
        for (const std::string& name : it->second) {
            ++seen;
            EXPECT_EQ(rows.count(name), 1u) << name << " (" << file << ".cpp) has no row in the adventure's state table: "
                                            << "say whether a load saves, derives, resets or keeps it";
        }
    }
    EXPECT_GT(seen, 100);
}

TEST(AdventureStateTable, TheSavedRowsAreWhatTheSaveMovesAndTheSaveMovesNoOther)
{
    save_bind_data_variables();
    BindAdventureSaveVariables();
    const auto covered = [](const void* data, size_t size, AdventureStateKind kind) {
        for (const AdventureStatePiece& piece : AdventureStateTable()) {
            if (piece.kind != kind || piece.data == nullptr) continue;
            const char* p = static_cast<const char*>(piece.data);
            const char* d = static_cast<const char*>(data);
            if (d >= p && d + size <= p + piece.size) return true;
        }
        return false;
    };
    // The adventure's items of the block (from the opponent's deck list on, and the two of the duel's part the
    // adventure keeps), the card pool, and the tail: each one's
    // memory is a saved row's. The tail's version and the random generator's stand-in are the save's own.
    std::vector<SaveVariable> moved = {SAVE_VAR_CARD_POOL, SAVE_VAR_ENCOUNTER_OPENING_HAND_SIZE_MODIFIER,
                                       SAVE_VAR_OPPONENT_DECK_COLOR_FILTER_BY_COLOR};
    for (int i = save_layout_find(g_save_block_v1, SAVE_VAR_OPPONENT_INITIAL_LIBRARY_INDEX); i < g_save_block_v1.count; ++i)
        moved.push_back(g_save_block_v1.variables[i]);
    for (int i = 0; i < g_save_game_tail.count; ++i)
        if (g_save_game_tail.variables[i] != SAVE_VAR_GAME_TAIL_VERSION && g_save_game_tail.variables[i] != SAVE_VAR_RANDOM_STATE)
            moved.push_back(g_save_game_tail.variables[i]);
    for (SaveVariable v : moved) {
        ASSERT_TRUE(save_variable_bound(v)) << save_variable_name(v);
        EXPECT_TRUE(covered(save_variable_data(v), static_cast<size_t>(save_variable_size(v)), AdventureStateKind::saved))
            << save_variable_name(v) << " is saved but its row does not say so";
    }
    // Every saved row held in one place is some item's memory.
    for (const AdventureStatePiece& piece : AdventureStateTable()) {
        if (piece.kind != AdventureStateKind::saved || piece.data == nullptr) continue;
        bool found = false;
        for (SaveVariable v : moved) {
            const char* d = static_cast<const char*>(save_variable_data(v));
            const char* p = static_cast<const char*>(piece.data);
            found = found || (p >= d && p + piece.size <= d + save_variable_size(v));
        }
        EXPECT_TRUE(found) << piece.name << " is marked saved, but no item of the save moves it";
    }
}

// ---- the pieces the save holds besides the block ------------------------------------------------------------------

// Loads the slot as the slot chooser does: 1 loaded.
int load_slot(int slot)
{
    save_set_slot_path(slot, "SVE");
    return LoadGameFromPath(g_save_file_path);
}

TEST_F(LoadPaths, TheQuestsGiverTheSiegesAndTheRandomDrawsComeBackWithTheGameAndAnOlderSaveDerivesThem)
{
    const int giver = other_town(-1), destination = other_town(giver);
    g_current_quest_type = 0;
    g_current_quest_destination = destination;
    g_current_quest_giver_town_index = giver;
    g_current_quest_deadline = g_quest_restock_timer + 30;
    for (TownSlot& t : g_town_slots) t.quest_stamp = -1000;
    g_town_slots[giver].quest_stamp = g_quest_restock_timer;
    g_wizard_siege_count = 7;
    paint_player_portrait(1);
    valdrenne_srand(4242);
    const uint32_t random_state = valdrenne_rand_state();
    ASSERT_EQ(SaveGameToSlot(4), 1);
    EXPECT_EQ(vtest::read_file(user_file("tolva4.sve")).size(), static_cast<size_t>(SAVE_GAME_FILE_BYTES));

    // Another game's quest, sieges and draws, then the load.
    g_current_quest_giver_town_index = village();
    g_wizard_siege_count = 0;
    valdrenne_srand(1);
    ASSERT_EQ(load_slot(4), 1);
    EXPECT_EQ(g_current_quest_giver_town_index, giver);
    EXPECT_EQ(g_wizard_siege_count, 7);
    EXPECT_EQ(valdrenne_rand_state(), random_state);

    // A game saved before the tail was kept: the block alone. The giver is the town whose quest was taken last; the
    // sieges are two for each held town and one for an army on its way.
    std::string game = vtest::read_file(user_file("tolva4.sve"));
    game.resize(SAVE_BLOCK_V1_BYTES);
    int held = 0;
    for (const TownSlot& t : g_town_slots) held += t.kind > 0 && t.holder_colour != 0;
    const bool army = g_lair_or_monster_slots[7].creature_type != -1;
    {
        std::ofstream out(user_file("tolva4.sve"), std::ios::binary | std::ios::trunc);
        out.write(game.data(), static_cast<std::streamsize>(game.size()));
    }
    g_current_quest_giver_town_index = village();
    g_wizard_siege_count = 99;
    ASSERT_EQ(load_slot(4), 1);
    EXPECT_EQ(g_current_quest_giver_town_index, giver);
    EXPECT_EQ(g_wizard_siege_count, 2 * held + (army ? 1 : 0));

    // A tail of a version this program does not know is refused, and nothing changes.
    game = vtest::read_file(user_file("tolva4.sve"));
    ASSERT_EQ(SaveGameToSlot(4), 1);
    game = vtest::read_file(user_file("tolva4.sve"));
    const int32_t unknown = SAVE_GAME_TAIL_VERSION + 1;
    std::memcpy(game.data() + SAVE_BLOCK_V1_BYTES, &unknown, sizeof unknown);
    {
        std::ofstream out(user_file("tolva4.sve"), std::ios::binary | std::ios::trunc);
        out.write(game.data(), static_cast<std::streamsize>(game.size()));
    }
    SaveGameFiles files;
    std::string fault, reason;
    bool missing = false;
    save_set_slot_path(4, "SVE");
    EXPECT_EQ(ReadSaveGameFiles(g_save_file_path, 1, &files, &fault, &reason, &missing), 0);
    EXPECT_NE(reason.find("GAME_TAIL_VERSION"), std::string::npos) << reason;
}

// ---- the duel's face --------------------------------------------------------------------------------------------------

// The pixels of an 8-bit bitmap, row by row.
std::string bitmap_pixels(HBITMAP bitmap)
{
    BITMAP info{};
    if (bitmap == nullptr || valdrenne_GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmBits == nullptr) return "";
    std::string pixels;
    for (int y = 0; y < info.bmHeight; ++y)
        pixels.append(static_cast<const char*>(info.bmBits) + static_cast<size_t>(y) * info.bmWidthBytes, static_cast<size_t>(info.bmWidth));
    return pixels;
}

std::string g_duel_face;
int face_of_the_duel(int)
{
    HBITMAP face = load_duel_player_portrait();
    g_duel_face = bitmap_pixels(face);
    if (face != nullptr) ValdrenneDeleteObject(face);
    g_duel_exit_code = 1;
    return 1;
}

TEST_F(LoadPaths, TheDuelShowsTheLoadedGamesPortraitNotThePortraitEditorsLastFile)
{
    // The loaded game's portrait, saved with it.
    paint_player_portrait(3);
    ASSERT_EQ(SaveGameToSlot(5), 1);
    // The portrait editor's last file is another hero's, and so is the game that ran before the load.
    std::vector<uint8_t> other(276u * 170u);
    for (size_t i = 0; i < other.size(); ++i) other[i] = static_cast<uint8_t>(40 + (i / 7) % 90);
    const std::vector<uint8_t> encoded = EncodeRpBitsPicture(other.data(), 276, 170, 276, nullptr);
    {
        std::ofstream out(user_file("face.pic"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    }
    paint_player_portrait(9);
    ASSERT_EQ(load_slot(5), 1);

    // What the duel's face window would show for the saved portrait's file.
    duel_screen_set_player_portrait(save_path_with_extension(user_file("tolva5").c_str(), "fce").c_str());
    HBITMAP expected = load_duel_player_portrait();
    const std::string saved_face = bitmap_pixels(expected);
    if (expected != nullptr) ValdrenneDeleteObject(expected);
    duel_screen_set_player_portrait(nullptr);
    ASSERT_FALSE(saved_face.empty());

    SetDuelScreenRunner(face_of_the_duel);
    g_duel_face.clear();
    RunDuelEngine(nullptr, 1);
    SetDuelScreenRunner(run_duel);
    ASSERT_EQ(g_duel_face.size(), saved_face.size()) << "the duel's face window shows a picture of another size";
    size_t differing = 0;
    for (size_t i = 0; i < saved_face.size(); ++i) differing += g_duel_face[i] != saved_face[i];
    EXPECT_EQ(differing, 0u) << "the duel's face window shows another portrait than the loaded game's";
}

// ---- an encounter's end ----------------------------------------------------------------------------------------------

// An ordinary creature at home on the player's tile (one elsewhere leaves the world at once).
int creature_of_the_tile()
{
    const int mask = GetWorldTileMagicMask(GetWorldTileType(g_world_player_x / 32, g_world_player_y / 32));
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind == 3 && (g_valdrenne_monster_definitions[t].colours & mask) != 0) return t;
    ADD_FAILURE() << "no ordinary creature lives on the player's tile";
    return 1;
}

// Each pump a screen that waits is answered with Enter (the world takes it for no command), until the meeting came
// and the world has run some frames since (frames run only while the world is back).
void answer_until_back(std::function<bool()> met, std::function<void()> then, int frames_at_meeting = -1, int tries = 20000)
{
    script().call([met, then, frames_at_meeting, tries] {
        int at = frames_at_meeting;
        if (at < 0 && met()) at = g_monster_timer;
        if ((at >= 0 && g_monster_timer - at >= 5 && !HasQueuedKeyInput()) || tries == 0) {
            if (tries == 0) ADD_FAILURE() << "the world never came back";
            then();
            return;
        }
        if (!HasQueuedKeyInput()) QueueArrivedKeyInput(kEnter, 0);
        answer_until_back(met, then, at, tries - 1);
    });
}

TEST_F(LoadPaths, AfterAnEncounterOrASiegesNewsTheFigureStands)
{
    const struct {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> met;
    } rows[] = {
        {"a creature met and beaten",
         [] {
             g_set_duel_result = 1;
             g_lair_or_monster_slots[0] = LairMonsterSlot{creature_of_the_tile(), g_world_player_x + 10, g_world_player_y, 1, 0, 0, {}, 0};
         },
         [] { return g_duels_fought > 0; }},
        {"a siege's news",
         [] {
             g_siege_timer = 63;
             g_monster_timer = 31;
             g_siege_indicator = 0;
             g_lair_or_monster_slots[7].creature_type = -1;
         },
         [] { return g_wizard_siege_count > 0; }},
    };
    for (const auto& row : rows) {
        run_row(row.name, [&] {
            stand_near_the_village(1);
            for (int i = 0; i < 7; ++i) g_lair_or_monster_slots[i].creature_type = -1;
            g_wizard_siege_count = 0;
            g_duels_fought = 0;
            row.prepare();
            int32_t x = 0, y = 0;
            g_adventure_world_exit_requested = 0;
            script().key(0x4D00);  // walking right, towards the creature
            answer_until_back(row.met, [&] {
                script().wait(3);
                script().call([&] {
                    x = g_world_player_x;
                    y = g_world_player_y;
                });
                script().wait(40);
                script().call([&] {
                    EXPECT_EQ(g_world_move_dir_index, 0) << "the figure walks on";
                    EXPECT_EQ(g_world_player_x, x);
                    EXPECT_EQ(g_world_player_y, y);
                    g_adventure_world_exit_requested = 1;
                });
            });
            RunAdventureFrameLoop();
            EXPECT_TRUE(row.met());
        });
    }
}

}  // namespace
