// The deck builder module: its sectioned text reader, its options in the registry, the exports each kind of
// visit needs, a visit that cannot start, and the cue-card timer.
#include "deck_fixture.h"
#include "deck_host_kit.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "data/card_pool_hooks.h"
#include "art/cardartlib_main.h"
#include "art/shared_resources.h"
#include "data/carddata.h"
#include "deck/deck_text.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winreg_compat.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

using namespace decktest;

namespace {

// A function-local static keeps one list for the whole program. record_box is handed over as a
// plain function pointer with no context argument, so its texts must land somewhere both it and
// the tests can reach.
std::vector<std::string>& boxes()
{
    static std::vector<std::string> texts;
    return texts;
}

// Answers a message box at once with its first button, so a visit that reports an error does not
// wait for a user. The box must have at least one button.
bool record_box(const SDL_MessageBoxData* box, int* button)
{
    boxes().push_back(box->message);
    *button = box->buttons[0].buttonID;
    return true;
}

class DeckModule : public DeckTest {
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        // Points the user data at this test's own temporary directory. GoogleTest builds a new
        // fixture object for each test, so the option tests begin with no stored values.
        user_data = std::make_unique<vtest::ScopedEnv>("VALDRENNE_USER_DATA_DIR", registry.path().c_str());
        valdrenne_set_message_box_presenter(record_box);
        boxes().clear();
    }
    void TearDown() override
    {
        valdrenne_set_message_box_presenter(nullptr);
        user_data.reset();
        valdrenne_win32_reset();
    }
    // Returns void because ASSERT_EQ can only be used in a void function. A failed assertion
    // leaves this helper, not the test that called it.
    static void set_value(const char* key_path, const char* name, const char* value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_path, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr), 0);
        // REG_SZ data is stored with its terminating NUL, hence the + 1: "loud" is written as 5
        // bytes.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
        ValdrenneRegCloseKey(key);
    }
    // Declared before user_data so that it is destroyed after it: the environment variable never
    // names a directory that is already gone.
    vtest::TempDir registry;
    std::unique_ptr<vtest::ScopedEnv> user_data;
};

// ---- the text reader -------------------------------------------------------------------------------------------------------

std::string section(const std::string& name, int count, int lines, const std::string& line = "text")
{
    // The stated count and the lines written are separate arguments, so a section can lie about
    // its length: section("SHORT", 5, 3) states 5 and supplies 3 lines.
    std::string out = "@" + name + "\r\n" + std::to_string(count) + "\r\n";
    for (int i = 0; i < lines; ++i) out += line + " " + std::to_string(i + 1) + "\r\n";
    return out;
}

TEST_F(DeckModule, TheTextReaderTakesCountsUpTo225AndLinesOf79Characters)
{
    const vtest::TempDir& dir = DataFolder::get().dir();
    // The order of the sections matters. NOCOUNT is followed directly by the mark of SHORT, so a
    // section mark stands where its count should be, and SHORT comes last so that the file ends
    // before its five lines are found.
    dir.write("reader.txt", section("FULL", 225, 225) + section("OVER", 226, 226) + section("NEGATIVE", -1, 0) + "@LONG\r\n2\r\n" + std::string(100, 'a') + "\r\nafter\r\n" +
                                section("TWICE", 1, 1, "first") + section("TWICE", 1, 1, "second") + "@WIDEST\r\n2\r\n" +
                                std::string(78, 'w') + "\r\nnext\r\n" + "@NOCOUNT\r\n" + section("SHORT", 5, 3));
    EXPECT_EQ(deckdll_load_text("reader", "FULL"), 225) << "\".txt\" is added to a name without a dot";
    EXPECT_STREQ(text_lines[0], "text 1");
    EXPECT_STREQ(text_lines[224], "text 225");
    // 226 is one above the largest count taken. The section does hold 226 lines, so it is the
    // limit that refuses it and not a shortage of lines.
    EXPECT_EQ(deckdll_load_text("reader.txt", "OVER"), -1);
    EXPECT_EQ(deckdll_load_text("reader.txt", "NEGATIVE"), -1);
    EXPECT_EQ(deckdll_load_text("reader.txt", "SHORT"), -1);
    EXPECT_EQ(deckdll_load_text("reader.txt", "MISSING"), -1);
    EXPECT_EQ(deckdll_load_text("reader.txt", "NOCOUNT"), -1);
    EXPECT_EQ(deckdll_load_text("absent.txt", "FULL"), -1);
    ASSERT_EQ(deckdll_load_text("reader.txt", "LONG"), 2);
    EXPECT_EQ(std::string(text_lines[0]), std::string(79, 'a'));
    EXPECT_STREQ(text_lines[1], "after") << "the rest of a long line is not taken for the next line";
    // 78 characters with CR and LF make 80, the edge at which part of the line ending could be
    // left behind and come back as an empty line. Reading "next" afterwards shows that it is not.
    ASSERT_EQ(deckdll_load_text("reader.txt", "WIDEST"), 2);
    EXPECT_EQ(std::string(text_lines[0]), std::string(78, 'w')) << "78 characters and the CR LF fill a read";
    EXPECT_STREQ(text_lines[1], "next");
    // With two sections of the same name the first one is read; its single line is "first" plus
    // the number 1 added by section().
    ASSERT_EQ(deckdll_load_text("reader.txt", "TWICE"), 1);
    EXPECT_STREQ(text_lines[0], "first 1");

    char out[64];
    EXPECT_STREQ(deckdll_format_line_number("menus", "STATS", 41, out, sizeof out), "Cards: 41");
    EXPECT_STREQ(deckdll_text_line("menus", "OKCANCEL", 2, out, sizeof out), "Cancel");
    // Asking for a line the section does not have gives an empty string, not a null pointer, so a
    // caller can use the result as text.
    EXPECT_STREQ(deckdll_text_line("menus", "OKCANCEL", 3, out, sizeof out), "");
}

// ---- options -----------------------------------------------------------------------------------------------------------------

TEST_F(DeckModule, OptionsDefaultWhenMissingAndReadZeroWhenNotANumber)
{
    deckdll_read_options();
    EXPECT_EQ(global_cfg.consolidate, 1);
    EXPECT_EQ(global_cfg.music, 1);
    EXPECT_EQ(global_cfg.effects, 1);
    EXPECT_STREQ(global_cfg.name, "User");
    EXPECT_STREQ(global_cfg.email, "User E-Mail");
    EXPECT_EQ(global_cfg.expand_text_on_big_card, 0);

    set_value("Software\\Brannoquil\\Tolvagrand\\DeckBuilderOptions", "Consolidate", "0");
    // Text without a number reads as 0, which differs from the default of 1 a missing value gets.
    // That is why music ends up 0 below while effects, never written, stays 1.
    set_value("Software\\Brannoquil\\Tolvagrand\\DeckBuilderOptions", "Music", "loud");
    // The name lives in the parent key, unlike the switches in the two option keys. Of its 95
    // characters 79 are kept.
    set_value("Software\\Brannoquil\\Tolvagrand", "Name", std::string(95, 'Y').c_str());
    set_value("Software\\Brannoquil\\Tolvagrand\\DuelOptions", "ExpandTextOnBigCard", "1");
    deckdll_read_options();
    EXPECT_EQ(global_cfg.consolidate, 0);
    EXPECT_EQ(global_cfg.music, 0);
    EXPECT_EQ(global_cfg.effects, 1) << "a missing value of a present key";
    EXPECT_EQ(std::string(global_cfg.name), std::string(79, 'Y'));
    EXPECT_STREQ(global_cfg.email, "User E-Mail");
    EXPECT_EQ(global_cfg.expand_text_on_big_card, 1);
}

TEST_F(DeckModule, OptionsGoBackToTheRegistryWithTheConsolidateSwitchAsToggled)
{
    deckdll_read_options();
    // The switch has a variable of its own beside global_cfg. global_cfg.consolidate still holds
    // the default 1 here, so reading back 0 shows that the write took the value from this
    // variable.
    global_cfg_consolidate = 0;
    global_cfg.effects = 0;
    global_cfg.expand_text_on_big_card = 1;
    deckdll_write_options();
    // Wipes the settings in memory, so that what the next read yields must come from the registry
    // or the defaults.
    global_cfg = DeckBuilderConfig{};
    deckdll_read_options();
    EXPECT_EQ(global_cfg.consolidate, 0);
    EXPECT_EQ(global_cfg.music, 1);
    EXPECT_EQ(global_cfg.effects, 0);
    EXPECT_EQ(global_cfg.expand_text_on_big_card, 1);
}

// ---- exports --------------------------------------------------------------------------------------------------------------------

TEST_F(DeckModule, EachKindOfVisitNeedsItsOwnExports)
{
    // Each row gives the visit's flags, the exports withheld and the names that must be reported.
    // Reported names have a leading space each and follow a fixed order, not that of left_out: the
    // host-fed row withholds _currentDeck first but expects it last. An empty string means that
    // nothing the visit needs is missing, as when a host visit lacks szDeckName, which a gauntlet
    // visit does need.
    const struct {
        int flags;
        std::vector<std::string> left_out;
        const char* missing;
    } cases[] = {
        {DECK_RUN_HOST, {}, ""},
        {DECK_RUN_HOST, {"szDeckName", "CardTypeFromID"}, ""},
        {DECK_RUN_HOST, {"Scards"}, " Scards"},
        {DECK_RUN_HOST_FED,
         {"_currentDeck", "deck", "CardIDFromType", "Gold", "CardInDeck", "SetCardInDeck", "SellPrice", "Scards"},
         " CardIDFromType CardInDeck SetCardInDeck SellPrice deck Gold Scards _currentDeck"},
        {DECK_RUN_GAUNTLET, {"SellPrice", "deck", "Scards", "_currentDeck"}, ""},
        {DECK_RUN_GAUNTLET, {"szDeckName", "Gold", "CardTypeFromID"}, " CardTypeFromID Gold szDeckName"},
        {DECK_RUN_CLOSE_ASKS | DECK_RUN_STANDALONE, {"CardIDFromType"}, " CardIDFromType"},
        {DECK_RUN_STANDALONE, {"CardIDFromType", "deck", "Gold"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " missing" << c.missing);
        register_exports(c.left_out);
        // The lookup has to be repeated after each change of the exports, because the check takes
        // no export table and judges by what the last lookup found.
        deckdll_lookup_host_exports();
        char missing[256];
        EXPECT_EQ(deckdll_check_host_exports(c.flags, missing, sizeof missing), c.missing[0] == '\0' ? 1 : 0);
        EXPECT_STREQ(missing, c.missing);
    }
    // The registered exports outlast the test, so the full set is put back.
    register_exports({});
}

// ---- a visit that cannot start ----------------------------------------------------------------------------------------------------

int g_begins = 0;
// Counts the calls that tell the host a visit has ended, as g_begins does for its beginning. Both
// are plain globals because the hooks take no arguments.
int g_ends = 0;
void begin_hook()
{
    ++g_begins;
}
void end_hook()
{
    ++g_ends;
}

// Base for visits that stop before they open. It sets up one card in an otherwise empty pool and
// counts the host hooks, so a test can show that a failed start neither changed the collection nor
// told the host anything.
class FailedVisit : public DeckModule {
protected:
    void SetUp() override
    {
        DeckModule::SetUp();
        deck_set_host_pump_hooks(begin_hook, end_hook);
        g_begins = g_ends = 0;
        // -1 marks an empty pool slot. The whole pool is cleared first because it is global and
        // may hold entries from an earlier test.
        for (int32_t& e : g_pool) e = -1;
        // The shift binds tighter than the |, so the slot holds the card type with bit 16 set.
        g_pool[0] = CardTypeFromID(kFen) | 1 << 16;
        // Aims the picture path at a folder without Artifact.pic, which is what makes the visit
        // fail in the test of missing pictures.
        std::snprintf(global_dbart_path, sizeof global_dbart_path, "%s\\DBART", DataFolder::get().dir().path().c_str());
    }
    void TearDown() override
    {
        deck_set_host_pump_hooks(nullptr, nullptr);
        register_exports({});
        DeckModule::TearDown();
    }
    // Looks for WM_QUIT alone and removes it if found, so asking does not leave a quit behind. A
    // quit posted by a failed visit would end the message loop of the host that started it.
    static bool quit_posted()
    {
        MSG msg{};
        return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    }
};

TEST_F(FailedVisit, AMissingExportIsNamedAndThePoolIsLeftAlone)
{
    register_exports({"Scards"});
    EXPECT_EQ(DeckBuilderMain(nullptr, DECK_RUN_HOST, DECK_MODE_EDIT), 0);
    // An ASSERT rather than an EXPECT, because the next line indexes the list and must not run on
    // an empty one.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Deck Builder WinMain: Couldn't find External Functions: Scards");
    // Neither counter ever goes down between the reset and here, so a sum of 0 proves that both
    // hooks stayed uncalled.
    EXPECT_EQ(g_begins + g_ends, 0);
    EXPECT_EQ(g_pool[0], CardTypeFromID(kFen) | 1 << 16);
    EXPECT_EQ(g_pool[1], -1);
    EXPECT_FALSE(quit_posted()) << "a visit that never started leaves the host's loop running";
}

TEST_F(FailedVisit, MissingPicturesEndTheVisitBeforeTheHostIsTold)
{
    // With the full set of exports the visit gets past the export check that stopped it in the
    // test above, and fails at the pictures instead.
    register_exports({});
    EXPECT_EQ(DeckBuilderMain(nullptr, DECK_RUN_HOST, DECK_MODE_EDIT), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "WinMain: Couldn't load deck builder bitmaps: DBART/Artifact.pic is missing from the data folder");
    EXPECT_EQ(g_begins + g_ends, 0);
    EXPECT_EQ(g_pool[0], CardTypeFromID(kFen) | 1 << 16);
    EXPECT_FALSE(quit_posted());
    for (HBITMAP picture : deckdll_pictures) EXPECT_EQ(picture, nullptr);
}

TEST_F(FailedVisit, OnlyTheFourSetPicturesAreOptional)
{
    int optional = 0;
    // The function answers 1 for an optional picture and 0 for a required one, so the sum is the
    // number of optional ones.
    for (int i = 0; i < DECKDLL_PICTURES; ++i) optional += deckdll_picture_optional(i);
    EXPECT_EQ(optional, 4);
    EXPECT_EQ(deckdll_picture_optional(15), 1);  // "Quoranex.pic"
    EXPECT_EQ(deckdll_picture_optional(24), 0);  // "dektile4.pic"
}

// ---- the small-card fonts of a visit ----------------------------------------------------------------------------------------

// A whole visit on a generated data folder, started as the runtime starts it and closed by the player as soon as
// its main window is up; the pump notes the shared small-card font the open visit has.
HFONT g_font_while_open = nullptr;
int g_main_windows_seen = 0;
// Runs from the message pump and does nothing until the main window exists. The first time it sees
// the window it notes the font and posts WM_CLOSE; posting leaves the closing to the visit's own
// loop. Later calls with the window still open only raise the count, so a final count of 1 means
// the window opened and was gone by the next call.
int32_t close_when_open(int32_t)
{
    if (deckdll_global_main_hwnd != nullptr && IsWindow(deckdll_global_main_hwnd)) {
        if (g_main_windows_seen++ == 0) {
            g_font_while_open = global_smallcard_pt_font;
            PostMessageA(deckdll_global_main_hwnd, WM_CLOSE, 0, 0);
        }
    }
    return 1;
}

// Runs complete visits on generated data. SetUp prepares the art library, the exports, the pool
// and the module before a test calls DeckBuilderMain, and close_when_open then ends the visit.
class Visit : public DeckModule {
protected:
    void SetUp() override
    {
        DeckModule::SetUp();
        // Generated on first use and shared by all tests of this class, which is why a test that
        // damages a file has to put it back.
        static const std::unique_ptr<vtest::TempDir> data = [] {
            auto dir = std::make_unique<vtest::TempDir>();
            std::string log;
            EXPECT_TRUE(vtest::generate_data(dir->path(), "host,cards,card_palette,card_frames,card_overlays,duel_fonts,"
                                                          "text,deck_pictures", -1, &log))
                << log;
            return dir;
        }();
        root_ = data->path();
        valdrenne_win32_reset();
        valdrenne_win32_set_module_path((root_ + "/valdrenne.exe").c_str());
        old_font_root_ = valdrenne_default_font_root();
        valdrenne_set_default_font_root(root_.c_str());
        ASSERT_EQ(CardArtLib_InitializeFromRoot(root_.c_str()), 1);
        register_exports({});
        for (int32_t& e : g_pool) e = -1;
        g_pool[0] = CardTypeFromID(kFen) | 1 << 16;
        // Reason 1 is DLL_PROCESS_ATTACH. Attaching reads the card database, and the slot count
        // checked next shows that the cards really arrived.
        ASSERT_EQ(DllMain(reinterpret_cast<HINSTANCE>(1), 1, nullptr), 1);
        ASSERT_GT(global_available_slots, 900);
        valdrenne_win32_set_pump_proc(close_when_open);
        g_font_while_open = nullptr;
        g_main_windows_seen = 0;
        // Fonts may be left from an earlier visit, since a host-launched one keeps them. Each test
        // must start with none to tell who made them.
        deckdll_destroy_create_fonts_resources();
    }
    void TearDown() override
    {
        valdrenne_win32_set_pump_proc(nullptr);
        deckdll_destroy_create_fonts_resources();
        CardArtLib_Shutdown();
        valdrenne_set_default_font_root(old_font_root_.c_str());
        register_exports({});
        DeckModule::TearDown();
    }
    std::string root_;
    std::string old_font_root_;
};

TEST_F(Visit, AVisitOfItsOwnMakesTheSmallCardFontsAndFreesThemAtItsEnd)
{
    EXPECT_EQ(DeckBuilderMain(nullptr, DECK_RUN_STANDALONE, DECK_MODE_EDIT), 0);
    EXPECT_EQ(g_main_windows_seen, 1) << (boxes().empty() ? "" : boxes()[0]);
    EXPECT_NE(g_font_while_open, nullptr) << "made before the main window";
    EXPECT_EQ(global_smallcard_pt_font, nullptr) << "freed with the visit";
    EXPECT_EQ(global_damage_pic, nullptr);
}

TEST_F(Visit, AHostLaunchedVisitUsesTheHostsFontsOrMakesThemForTheDuelScreen)
{
    // A deck of the minimum size: the visit closes without a question.
    for (int i = 0; i < 40; ++i) g_pool[i] = CardTypeFromID(kFen) | 1 << 16;
    // Plays the part of a host that already has its fonts; the handle is kept to compare with the
    // one the visit uses.
    ASSERT_EQ(deckdll_create_fonts(), 1);
    HFONT host_font = global_smallcard_pt_font;
    EXPECT_EQ(DeckBuilderMain(nullptr, DECK_RUN_HOST, DECK_MODE_EDIT), 0);
    EXPECT_EQ(g_main_windows_seen, 1) << (boxes().empty() ? "" : boxes()[0]);
    EXPECT_EQ(g_font_while_open, host_font) << "the host's own fonts, not new ones";
    EXPECT_EQ(global_smallcard_pt_font, host_font) << "still the host's after the visit";

    // Now the host has no fonts, so the second visit has to make them itself.
    deckdll_destroy_create_fonts_resources();
    // Must be reset before the second visit: close_when_open posts WM_CLOSE only while the count
    // is 0, and without it nothing would close the window.
    g_main_windows_seen = 0;
    EXPECT_EQ(DeckBuilderMain(nullptr, DECK_RUN_HOST, DECK_MODE_EDIT), 0);
    EXPECT_NE(g_font_while_open, nullptr);
    EXPECT_EQ(global_smallcard_pt_font, g_font_while_open) << "kept for the duel screen to share";
}

TEST_F(Visit, SmallCardPicturesThatCannotBeLoadedEndTheVisitAtTheFontStep)
{
    // Names a folder that was not generated, so the deck pictures still load and the visit gets as
    // far as the small-card pictures.
    std::snprintf(deckdll_global_cardart_path, sizeof deckdll_global_cardart_path, "%s\\NoCardArt", root_.c_str());
    EXPECT_EQ(DeckBuilderMain(nullptr, DECK_RUN_STANDALONE, DECK_MODE_EDIT), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "WinMain: Couldn't load the card background bitmaps");
    EXPECT_EQ(g_main_windows_seen, 0);
    // The step that failed comes after the deck pictures were loaded, so null handles here show
    // that the earlier steps were undone.
    for (HBITMAP picture : deckdll_pictures) EXPECT_EQ(picture, nullptr);
    for (HBRUSH brush : global_create_brush) EXPECT_EQ(brush, nullptr);
    EXPECT_EQ(global_smallcard_pt_font, nullptr);
}

// A file the visit reads at its start that is missing or damaged stops the visit with a box naming the file and
// what is wrong with it, instead of a deck builder with blank captions, an empty collection or a box that names
// no file. Each file is damaged in the generated folder and put back after its case.
TEST_F(Visit, ADamagedFileOfTheVisitStopsItNamingTheFile)
{
    enum class Damage { Empty, Spaces, Flipped, Half, Deleted };
    // The expected box is compared as a prefix. The flipped Menus.txt row uses this: it stops
    // after "its section " because which section breaks first depends on the bytes that were hit.
    const struct {
        const char* file;
        Damage damage;
        const char* box;
    } cases[] = {
        {"Menus.txt", Damage::Deleted, "WinMain: Couldn't load the deck builder's texts: Menus.txt is missing from the data folder"},
        {"Menus.txt", Damage::Empty, "WinMain: Couldn't load the deck builder's texts: Menus.txt is damaged (its section DECKFACES cannot be read)"},
        {"Menus.txt", Damage::Spaces, "WinMain: Couldn't load the deck builder's texts: Menus.txt is damaged (its section DECKFACES cannot be read)"},
        {"Menus.txt", Damage::Flipped, "WinMain: Couldn't load the deck builder's texts: Menus.txt is damaged (its section "},
        {"DBART/Land.pic", Damage::Half, "WinMain: Couldn't load deck builder bitmaps: DBART/Land.pic is damaged"},
        {"DBART/dektile4.pic", Damage::Deleted, "WinMain: Couldn't load deck builder bitmaps: DBART/dektile4.pic is missing from the data folder"},
        {"DeckBuilder.csv", Damage::Empty, "WinMain: Couldn't read the card sets: DeckBuilder.csv is damaged"},
        {"DeckBuilder.csv", Damage::Deleted, "WinMain: Couldn't read the card sets: DeckBuilder.csv is missing from the data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " damage " << static_cast<int>(c.damage));
        const std::string path = root_ + "/" + c.file;
        const std::string bytes = vtest::read_file(path);
        ASSERT_FALSE(bytes.empty());
        std::string damaged = bytes;
        switch (c.damage) {
        case Damage::Empty: damaged.clear(); break;
        // Keeps the file's size, so a check for an empty file alone would not catch it.
        case Damage::Spaces: damaged.assign(bytes.size(), ' '); break;
        case Damage::Half: damaged.resize(bytes.size() / 2); break;
        // About 50 bytes spread evenly are changed: in a file of 5000 bytes every 100th one. The
        // step is at least 1, since a file shorter than 50 bytes would otherwise give 0 and the
        // loop would never end. XOR with a nonzero value is sure to change each byte it touches.
        case Damage::Flipped:
            // Across the whole file, so that the section marks and line counts are hit as well as the captions: a
            // letter turned inside a caption cannot be told from a caption written so, and is drawn as it is.
            for (size_t i = 0; i < bytes.size(); i += std::max<size_t>(1, bytes.size() / 50))
                damaged[i] = static_cast<char>(damaged[i] ^ 0xA5);
            break;
        case Damage::Deleted: break;
        }
        if (c.damage == Damage::Deleted) std::remove(path.c_str());
        else vtest::write_file(path, damaged);
        boxes().clear();
        const int visited = DeckBuilderMain(nullptr, DECK_RUN_STANDALONE, DECK_MODE_EDIT);
        // Put back before any check, because a failed ASSERT leaves the test at once and the
        // folder is shared with the other tests.
        vtest::write_file(path, bytes);
        EXPECT_EQ(visited, 0);
        EXPECT_EQ(g_main_windows_seen, 0);
        ASSERT_EQ(boxes().size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means that the box
        // begins with the expected text.
        EXPECT_EQ(boxes()[0].rfind(c.box, 0), 0u) << boxes()[0];
        for (HBITMAP picture : deckdll_pictures) EXPECT_EQ(picture, nullptr);
        for (HBRUSH brush : global_create_brush) EXPECT_EQ(brush, nullptr);
    }
    // The card database is read when the module is attached: the first box says what is wrong with it.
    const std::string cards = vtest::read_file(root_ + "/CARDS.DAT");
    vtest::write_file(root_ + "/CARDS.DAT", cards.substr(0, cards.size() / 2));
    boxes().clear();
    // The result is not looked at here; the box it raises is what counts. The file is restored
    // right after, before the first ASSERT.
    DllMain(reinterpret_cast<HINSTANCE>(1), 1, nullptr);
    vtest::write_file(root_ + "/CARDS.DAT", cards);
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes()[0], "WinMain: Couldn't read the card database: CARDS.DAT is damaged");
    // Attaching again with the whole file replaces what the damaged one left, and shows that one
    // failed read does not prevent a later good one.
    ASSERT_EQ(DllMain(reinterpret_cast<HINSTANCE>(1), 1, nullptr), 1);
    EXPECT_GT(global_available_slots, 900);
}

// ---- the cue-card timer ------------------------------------------------------------------------------------------------------------

LRESULT cue_target_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == 1125) return 2;  // the second line of the texts it loaded
    // The cue text arrives as a pointer in lparam. Storing it as the window's title lets the test
    // read it back with GetWindowTextA.
    if (message == 1024) {
        SetWindowTextA(window, reinterpret_cast<const char*>(lparam));
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(DeckModule, TheCueTimerAsksTheWindowUnderTheCursorForItsText)
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = cue_target_proc;
    window_class.lpszClassName = "DeckTestCueTarget";
    ASSERT_NE(RegisterClassA(&window_class), 0);
    deckdll_global_main_hwnd =
        ValdrenneCreateWindowExA(0, "DeckTestCueTarget", "main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    // Uses the same window class, so the cue card also keeps its text as a title. It is created
    // without WS_VISIBLE and owned by the main window.
    global_cuecard_hwnd = ValdrenneCreateWindowExA(0, "DeckTestCueTarget", "", WS_POPUP, 0, 0, 10, 10,
                                                   deckdll_global_main_hwnd, nullptr, nullptr, nullptr);
    ASSERT_NE(global_cuecard_hwnd, nullptr);
    // Fills the loaded texts directly. Index 1 is the second line, matching the answer 2 that
    // cue_target_proc gives.
    std::snprintf(text_lines[1], sizeof text_lines[1], "A cue for the second line");

    // The point lies inside the 400 by 300 main window and outside the 10 by 10 cue card, so the
    // main window is the one asked.
    valdrenne_win32_set_cursor_position(50, 60);
    MSG timer{deckdll_global_main_hwnd, WM_TIMER, 0, 0, 0, {}};
    EXPECT_EQ(process_cue_cards(&timer), 1);
    char text[64] = "";
    GetWindowTextA(global_cuecard_hwnd, text, sizeof text);
    EXPECT_STREQ(text, "A cue for the second line");

    MSG other_timer{deckdll_global_main_hwnd, WM_TIMER, 3, 0, 0, {}};
    EXPECT_EQ(process_cue_cards(&other_timer), 0) << "only timer 0 is the cue timer";

    // A move shows the window change by hiding the cue card, unless it is smaller than two pixels.
    ValdrenneShowWindow(global_cuecard_hwnd, SW_SHOW);
    MSG move{global_cuecard_hwnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    // The cursor was last at x = 50, so this is a move of two pixels, just enough to hide the
    // card. The result 0 differs from the 1 given for the cue timer.
    valdrenne_win32_set_cursor_position(52, 60);
    EXPECT_EQ(process_cue_cards(&move), 0);
    EXPECT_FALSE(IsWindowVisible(global_cuecard_hwnd));
    ValdrenneShowWindow(global_cuecard_hwnd, SW_SHOW);
    MSG move_main{deckdll_global_main_hwnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    valdrenne_win32_set_cursor_position(53, 60);
    process_cue_cards(&move_main);
    EXPECT_TRUE(IsWindowVisible(global_cuecard_hwnd)) << "one pixel is no move";
    // A button press hides the card although the cursor has not moved since the last message.
    MSG press{deckdll_global_main_hwnd, WM_LBUTTONDOWN, 0, 0, 0, {}};
    EXPECT_EQ(process_cue_cards(&press), 0);
    EXPECT_FALSE(IsWindowVisible(global_cuecard_hwnd));
    // Both handles are globals that outlast the test, and close_when_open looks at the main one,
    // so they are cleared before the windows go away.
    deckdll_global_main_hwnd = nullptr;
    global_cuecard_hwnd = nullptr;
}

}  // namespace
