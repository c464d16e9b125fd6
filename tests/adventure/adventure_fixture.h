// The in-process fixture of the adventure's tests: a data folder the generator writes once per test program (the
// adventure's pictures, sprites, fonts and text files), a 1024 x 768 screen device context with the adventure's
// graphics pages, font slots and dialog frames, the program's clock on virtual time, and scripted input: the
// adventure's host pump is replaced by one that applies one scripted step per pump, the way the host pump turns
// one batch of SDL events into key codes and mouse words.
#pragma once

#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/adventure_menu_controls.h"
#include "adventure/adventure_ui.h"
#include "adventure/iniFile.h"
#include "adventure/openingMenu.h"
#include "adventure/portrait_sprites.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/page_access.h"
#include "art/text.h"
#include "data/duel_state_flags.h"
#include "data/global_state.h"
#include "duel/duel_handoff.h"
#include "host/input_translate.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winreg_compat.h"
#include "win32/text_copy.h"
#include "win32/winuser_runtime.h"

namespace advtest {

// ---- scripted input -----------------------------------------------------------------------------------------------

// One pump's worth of input, recorded as the host pump records SDL's events.
struct Step {
    std::vector<int32_t> keys;  // queued in order, as the host pump queues the keys of one poll
    bool move = false;
    int x = 0, y = 0;
    int press = 0;    // buttons pressed in this pump (1 left, 2 right)
    int release = 0;  // buttons released in this pump
    int clicks = 1;   // the input device's count of quick presses the press is (2 for a double click's second)
    std::function<void()> call;  // run in this pump, before its input: a look at the screen mid-run
};

// Thrown from the scripted pump when the code under test waits on although the script has ended and Escape was
// pressed many times: gtest reports the test it ends, and run_row the row.
struct HungRun : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Script {
public:
    static constexpr int kEscapesBeforeGivingUp = 20000;
    static Script& get()
    {
        static Script script;
        return script;
    }
    void reset()
    {
        steps_.clear();
        pumps_ = 0;
        idle_ = 0;
        reported_ = false;
    }
    // Pumps allowed after the last step before the run counts as hung.
    void set_idle_limit(int pumps) { idle_limit_ = pumps; }
    void key(int32_t code) { keys({code}); }
    void keys(std::vector<int32_t> codes)
    {
        Step step;
        step.keys = std::move(codes);
        steps_.push_back(std::move(step));
    }
    void text(const char* typed)
    {
        for (const char* p = typed; *p != '\0'; ++p) key(static_cast<unsigned char>(*p));
    }
    void move(int x, int y) { mouse(x, y, 0, 0); }
    void down(int x, int y, int button = 1) { mouse(x, y, button, 0); }
    void up(int x, int y, int button = 1) { mouse(x, y, 0, button); }
    // Press and release in one pump, as a quick click (or a busy machine) hands them to the host pump.
    void click(int x, int y, int button = 1) { mouse(x, y, button, button); }
    // A double click at one place: the first click, then in the next pump the second, its press counted as a double
    // click's second, as a quick hand gives them.
    void double_click(int x, int y)
    {
        click(x, y);
        mouse(x, y, 1, 1, 2);
    }
    // Runs the function during the pump that takes this step (the screen as the code under test left it).
    void call(std::function<void()> function)
    {
        Step step;
        step.call = std::move(function);
        steps_.push_back(std::move(step));
    }
    void wait(int pumps)
    {
        for (int i = 0; i < pumps; ++i) steps_.push_back(Step());
    }
    bool finished() const { return steps_.empty(); }
    int pumps() const { return pumps_; }

    // A pump presents the frame the code under test has drawn, and the step's input is given while it shows, as a
    // player gives input to what they see (the host pump reads it in its next round; input given before a screen's
    // first frame is a test's own, given outside the script).
    static void pump()
    {
        Script& s = get();
        ++s.pumps_;
        valdrenne_clock_sleep(1);
        valdrenne_input_frame_presented();
        if (!s.steps_.empty()) {
            const Step step = s.steps_.front();
            s.steps_.pop_front();
            if (step.call) step.call();
            for (int32_t code : step.keys) QueueArrivedKeyInput(code, 0);
            if (step.move) RecordAdventureMouseMotion(step.x, step.y);
            for (const int32_t button : {1, 2}) {
                if ((step.press & button) != 0) RecordAdventureMouseButton(button, 1, step.x, step.y, step.clicks);
                if ((step.release & button) != 0) RecordAdventureMouseButton(button, 0, step.x, step.y);
            }
            return;
        }
        if (++s.idle_ <= s.idle_limit_) return;
        // The code under test waits for input it will never get: say so once, then press Escape until it lets go.
        if (!s.reported_) {
            ADD_FAILURE() << "the adventure still waits for input after the script ended";
            s.reported_ = true;
        }
        // A wait that Escape does not end either leaves the run: its test fails, and the next test (or the next row
        // of a table run with run_row) goes on, in the same process.
        if (s.idle_ > s.idle_limit_ + kEscapesBeforeGivingUp)
            throw HungRun("the adventure still waits for input after the script ended, and Escape does not end the wait");
        QueueArrivedKeyInput(0x011B, 0);
    }

private:
    void mouse(int x, int y, int press, int release, int clicks = 1)
    {
        Step step;
        step.move = true;
        step.x = x;
        step.y = y;
        step.press = press;
        step.release = release;
        step.clicks = clicks;
        steps_.push_back(std::move(step));
    }

    std::deque<Step> steps_;
    int pumps_ = 0;
    int idle_ = 0;
    int idle_limit_ = 400;
    bool reported_ = false;
};

// The key codes the adventure reads, as the host makes them from the keyboard.
inline constexpr int32_t kEnter = KEYCODE_ENTER;
inline constexpr int32_t kEscape = KEYCODE_ESCAPE;
inline constexpr int32_t kTab = KEYCODE_TAB;
inline constexpr int32_t kDown = KEYCODE_DOWN;

inline Script& script()
{
    return Script::get();
}

// ---- the data folder and the screen ---------------------------------------------------------------------------------

// ---- the game a new process holds ----------------------------------------------------------------------------------------

// The bytes of every piece of the game a save stores (the adventure's state table's saved rows held in globals), as the
// process held them before any test ran: the game a new process starts from.
inline std::vector<std::string>& program_saved_game()
{
    static std::vector<std::string> pieces;
    return pieces;
}

inline void keep_program_saved_game()
{
    std::vector<std::string>& pieces = program_saved_game();
    pieces.clear();
    for (const AdventureStatePiece& piece : AdventureStateTable()) {
        std::string bytes;
        if (piece.kind == AdventureStateKind::saved && piece.data != nullptr) AdventureStatePieceBytes(piece, &bytes);
        pieces.push_back(std::move(bytes));
    }
}

// Puts every such piece back as the process held it (the day count, the sieges under way, the creatures about, the
// quest's giver and deadline...), whatever game an earlier test played, loaded or set.
inline void restore_program_saved_game()
{
    const std::vector<std::string>& pieces = program_saved_game();
    ASSERT_EQ(pieces.size(), AdventureStateTable().size()) << "the game was kept before the tests ran";
    for (size_t i = 0; i < pieces.size(); ++i) {
        const AdventureStatePiece& piece = AdventureStateTable()[i];
        if (piece.kind == AdventureStateKind::saved && piece.data != nullptr) std::memcpy(piece.data, pieces[i].data(), piece.size);
    }
}

// The adventure's own data; a test file that needs more (the creature pictures, say) names its own list.
inline constexpr char kAdventureFamilies[] =
    "host,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,text,adventure_texts,sounds";

// The families the test files with a test to run name (the program holds every file of the folder).
inline std::string selected_families();

class AdventureEnvironment : public ::testing::Environment, public vtest::SuiteStartState {
public:
    void SetUp() override
    {
        keep_program_saved_game();
        data_ = std::make_unique<vtest::TempDir>();
        user_ = std::make_unique<vtest::TempDir>();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_->path(), selected_families(), 5, &log)) << log;
        char cwd[1024] = "";
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd_ = cwd;
        ASSERT_EQ(chdir(data_->path().c_str()), 0);
        setenv("VALDRENNE_USER_DATA_DIR", user_->path().c_str(), 1);
        valdrenne_copy_cut(global_base_directory, sizeof global_base_directory, data_->path().c_str());
        valdrenne_set_default_font_root(data_->path().c_str());
        valdrenne_assets_set_root(data_->path().c_str());
        valdrenne_clock_set_virtual(1000, 0);

        screen_dc_ = valdrenne_create_screen_dc(1024, 768);
        ASSERT_NE(screen_dc_, nullptr);
        name_screen();
        g_advbuttons_ini_file = valdrenne_fopen("advButtons.txt", "rt");
        ASSERT_NE(g_advbuttons_ini_file, nullptr);
    }
    // Each suite of the kit's files starts on the kit's screen, its pages and the scripted input, whatever a suite of
    // another kit in the same program left (the host's pumps let the screen go, the portrait editor's start shuts the
    // graphics down), and with the player's folder empty as the set-up made it: the saves, the slots' names and the
    // developer switches an earlier suite wrote there are not its own (a save menu would ask to replace a game in the
    // slot it saves to).
    void name_for_suite() override
    {
        name_screen();
        empty_player_folder();
    }
    void TearDown() override
    {
        SetAdventureHostPump(nullptr);
        if (g_advbuttons_ini_file != nullptr) valdrenne_fclose(g_advbuttons_ini_file);
        g_advbuttons_ini_file = nullptr;
        FreeAllIniStringTables();
        ShutdownFontSlots();
        ShutdownGraphicsSystem();
        valdrenne_destroy_screen_dc(screen_dc_);
        screen_dc_ = nullptr;
        global_main_hdc = nullptr;
        valdrenne_clock_set_real();
        if (!old_cwd_.empty()) (void)chdir(old_cwd_.c_str());
        unsetenv("VALDRENNE_USER_DATA_DIR");
        user_.reset();
        data_.reset();
    }
    static std::string data_path()
    {
        if (!data_) ADD_FAILURE() << vtest::kit_line_message("ADVENTURE_TEST_FILE(families);");
        return data_ ? data_->path() : "";
    }
    static std::string user_path()
    {
        if (!user_) ADD_FAILURE() << vtest::kit_line_message("ADVENTURE_TEST_FILE(families);");
        return user_ ? user_->path() : "";
    }

private:
    static void empty_player_folder()
    {
        if (!user_) return;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(user_->path(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    // The 1024 x 768 screen the adventure draws on, with its pages, fonts, palette and dialog frames (made again when
    // the graphics system was shut down), the pointer taken by the adventure and its input through the script.
    static void name_screen()
    {
        global_screen_width = 1024;
        global_screen_height = 768;
        global_main_hdc = screen_dc_;
        if (ArtMemoryPage(2) == nullptr) {
            ASSERT_NE(InitializeGraphicsSystem(1024, 768, 32), nullptr);
            CreateAdventurePages();
            LoadAdventureFonts();
            LoadPcxPalette("advfac64.pic", PALETTE_TARGET_APPLY);
            LoadAdventureDialogFrames();
        }
        g_legacy_mouse_active = -1;
        SetAdventureHostPump(Script::pump);
    }

    static inline std::unique_ptr<vtest::TempDir> data_;
    static inline std::unique_ptr<vtest::TempDir> user_;
    static inline std::string old_cwd_;
    static inline HDC screen_dc_ = nullptr;
};

inline vtest::FileEnvironment* const g_adventure_environment = vtest::add_file_environment(new AdventureEnvironment);
// Each test file that includes this fixture says so, with the families it needs, after its includes:
// ADVENTURE_TEST_FILE(advtest::kAdventureFamilies); say.
#define ADVENTURE_TEST_FILE(families) VTEST_FILE_USES(advtest::g_adventure_environment, families)

inline std::string selected_families()
{
    std::vector<std::string> names;
    for (const std::string& list : g_adventure_environment->selected_tags()) {
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            const std::string name = list.substr(start, end - start);
            if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            start = end + 1;
        }
    }
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ",") + name;
    return joined;
}

// A file of the player's folder.
inline std::string user_file(const std::string& name)
{
    return AdventureEnvironment::user_path() + "/" + name;
}

// Every test starts with no input queued, the pointer at the corner, the world screen's level and the first font, and
// outside a duel (the adventure's screens wait for no input while one is under way, whatever suite started it).
inline void reset_adventure_state()
{
    g_duel_active = 0;
    g_duel_ai_mode_state = 0;
    script().reset();
    while (HasQueuedKeyInput()) PopQueuedKeyInput();
    g_key_input_queue_count = 0;
    valdrenne_input_gestures_reset();
    ResetAdventureMouseRecord(0);
    RecordAdventureMouseMotion(0, 0);
    g_mouse_button_mask_snapshot = 0;
    while (g_menu_context_index > 0) EndMenuContext();
    g_menu_selection_value = -1;
    g_adventure_world_exit_requested = 0;
    g_page0_window_bounds.page = 0;
    g_page0_window_bounds.font_slot = 1;
    g_text_menu_color_normal = 113;
    g_text_menu_color_selected = 227;
    g_text_menu_abort_requested = 0;
    g_pending_ui_action_code = 0;
    // The developer's switch that shows the whole world (and keeps the quest's words off the encounter's board) is
    // off unless a test turns it on.
    g_reveal_all_world_info = 0;
    // A loaded game carries the mark that its setting-up is done; a new game after it deals its starter deck again.
    g_skip_new_game_state_initialization = 0;
}

// The line a test file that uses the fixture writes after its includes.
inline constexpr char kAdventureKitLine[] = "ADVENTURE_TEST_FILE(families);";

// One row of a table a test runs in a loop: a row the adventure hangs on is reported under its name, with the
// adventure's state reset, and the table goes on with its next row.
inline void run_row(const std::string& name, const std::function<void()>& row)
{
    SCOPED_TRACE(name);
    try {
        row();
    } catch (const HungRun& hung) {
        ADD_FAILURE() << name << ": " << hung.what();
        reset_adventure_state();
    }
}

// The creatures' rules as the program starts with them (taken before any test runs): the final duel raises its
// adversary's tier by the level and a lair's elder creature takes over the last row, in the program's one table.
inline const std::vector<MonsterDefinition> g_program_creature_rules(std::begin(g_valdrenne_monster_definitions),
                                                                     std::end(g_valdrenne_monster_definitions));

// Puts the creatures' rules back as the program starts with them (their names are the loaded texts' and stay).
inline void restore_creature_rules()
{
    constexpr size_t rules = offsetof(MonsterDefinition, gender);
    for (size_t i = 0; i < g_program_creature_rules.size(); ++i)
        std::memcpy(reinterpret_cast<char*>(&g_valdrenne_monster_definitions[i]) + rules,
                    reinterpret_cast<const char*>(&g_program_creature_rules[i]) + rules, sizeof(MonsterDefinition) - rules);
}

// The game holds no portrait of the player's own, nor the figures made from one: a save stores none, and its load
// says the default face stands in.
inline void drop_player_portrait()
{
    FreeVisageriePortraitSprites();
    if (g_visagerie_page4_dib == nullptr) return;
    GraphicsPage* previous = g_graphics_pages[4];
    g_graphics_pages[4] = g_visagerie_page4_dib;
    FreeGraphicsPage(4);
    g_graphics_pages[4] = previous == g_visagerie_page4_dib ? nullptr : previous;
    g_visagerie_page4_dib = nullptr;
}

class AdventureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = g_adventure_environment->missing_kit_line(kAdventureKitLine);
        ASSERT_TRUE(missing.empty()) << missing;
        reset_adventure_state();
        restore_creature_rules();
        // A test's game has a portrait of the player's only when the test paints one, whatever game an earlier test
        // loaded or painted.
        drop_player_portrait();
    }
    void TearDown() override
    {
        EXPECT_TRUE(script().finished()) << "the code under test stopped before the script's end";
        reset_adventure_state();
    }
};

// Cities (and castle towns) the player has visited, the first n of the world, with every tile of the map known: the
// map's, the city table's and the journal's rows.
inline std::vector<int> visit_cities(int n)
{
    std::vector<int> towns;
    for (int i = 0; i < WORLD_TOWN_SLOTS && static_cast<int>(towns.size()) < n; ++i) {
        TownSlot& t = g_town_slots[i];
        if (t.kind < 2) continue;
        t.flags |= 0x02;
        towns.push_back(i);
    }
    for (int y = 0; y < WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x) SetWorldMapPixelFlags(0x80, x, y);
    return towns;
}

// Sets a developer switch ("InstaWinDuels", "DisableSieges", ...) in the registry file of the test's user-data folder.
inline void set_developer_switch(const char* name, const char* value)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brannoquil\\Tolvagrand\\CheatOptions", 0, nullptr, 0, 0xF003F,
                              nullptr, &key, nullptr),
              0);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(std::strlen(value) + 1));
    ValdrenneRegCloseKey(key);
}

// ---- the screen -------------------------------------------------------------------------------------------------------

struct Rgb {
    int r, g, b;
};

inline Rgb screen_pixel(int x, int y)
{
    int stride = 0;
    const uint8_t* bgra = valdrenne_dc_pixels(global_main_hdc, &stride);
    const uint8_t* p = bgra + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x);
    return {p[2], p[1], p[0]};
}

// Pixels of the rectangle [x0, x1) x [y0, y1) that pass the test.
inline int count_pixels(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(screen_pixel(x, y)) ? 1 : 0;
    return n;
}

// The screen as a PNG in the test artifacts, to look at when a region check fails.
inline void save_screen(const std::string& name)
{
    int stride = 0;
    const uint8_t* bgra = valdrenne_dc_pixels(global_main_hdc, &stride);
    std::vector<uint32_t> rgba(1024u * 768u);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const uint8_t* p = bgra + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x);
            rgba[static_cast<size_t>(y) * 1024 + x] = p[2] | p[1] << 8 | p[0] << 16 | 0xFFu << 24;
        }
    vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, rgba.data(), 1024, 768, 1024 * 4);
}

// Light text ink of the adventure's palette (captions, options, menu texts): bright and warm or white.
inline bool light_ink(Rgb c)
{
    return c.r > 200 && c.g > 180 && c.b > 100;
}

// A portrait of the player's own on the portrait page that a save stores, a pattern `seed` shifts (a game saved
// without one is loaded with a word about the default face standing in).
inline void paint_player_portrait(int seed)
{
    if (g_visagerie_page4_dib == nullptr) {
        GraphicsPage* previous = g_graphics_pages[4];
        g_graphics_pages[4] = nullptr;
        g_visagerie_page4_dib = CreateGraphicsPage(4, 276, 170, 8);
        g_graphics_pages[4] = previous;
    }
    for (int y = 0; y < 170; ++y) {
        uint8_t* row = ArtPageRow(g_visagerie_page4_dib, y);
        for (int x = 0; x < 276; ++x) row[x] = static_cast<uint8_t>((x / 8 + y / 8 + seed) % 200 + 20);
    }
}

}  // namespace advtest
