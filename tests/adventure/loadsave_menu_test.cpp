// The load and save menu: slots without a game are shown empty and cannot be loaded but can be saved into, a slot
// with any of its files is a save, a save into a slot holding a game asks first, the description editor's keys, the
// descriptions kept in "saveDescs", Escape in the editor and in the list, and the screen as a player sees it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_save.h"
#include "adventure/adventure_text_files.h"
#include "adventure/loadsave_menu.h"
#include "adventure_fixture.h"
#include "support/screen_catalogue.h"
#include "support/text_checks.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;


// The centre of slot row i (0-9) on the 1024-wide screen.
int slot_x()
{
    return ScaleUiCoordinate(44 + 180);
}
int slot_y(int i)
{
    return ScaleUiCoordinate(85 + 30 * i + 13);
}

std::string descriptions_file()
{
    return vtest::read_file(user_file("saveDescs"));
}

class LoadSaveMenu : public AdventureTest {
protected:
    void SetUp() override
    {
        AdventureTest::SetUp();
        static const bool strings = LoadAdvStringsFile("AdvStrings.txt");
        ASSERT_TRUE(strings);
        for (const char* slot : {"4", "5", "6", "7", "8", "9", "a", "b", "c", "d"})
            for (const char* extension : {".sve", ".map", ".fce"}) std::remove(user_file(std::string("tolva") + slot + extension).c_str());
        std::remove(user_file("saveDescs").c_str());
        vtest::write_file(user_file("tolva4.map"), "x");
        vtest::write_file(user_file("tolva9.map"), "x");
        vtest::write_file(user_file("saveDescs"), "By the river\n\n\n\n\nBefore the castle\n\n\n\n\n");
        g_loadsave_skip_esc = 0;
        g_loadsave_insert_mode = 0;
        g_loadsave_text_offered = 0;
        // The editor's caret blinks off on every eighth UI tick: each test starts a tick past the count's base, so
        // that the caret shows through a test's few pumps, whatever time an earlier test left on the clock.
        ConsumeUiTickCount();
        valdrenne_clock_advance(static_cast<uint64_t>(g_timer_period_ms));
    }
    void TearDown() override
    {
        g_loadsave_skip_esc = 0;
        AdventureTest::TearDown();
    }
};

TEST_F(LoadSaveMenu, TheLoadScreenListsTheSlotsAndOnlyASlotWithAGameCanBeChosen)
{
    script().wait(2);
    script().call([] {
        save_screen("loadsave_load.png");
        // The dark panel inside the decorated frame, the light caption above it and ink on the two saved slots.
        EXPECT_GT(count_pixels(ScaleUiCoordinate(50), ScaleUiCoordinate(120), ScaleUiCoordinate(400), ScaleUiCoordinate(380),
                               [](Rgb c) { return c.r < 80 && c.g < 70; }),
                  20000)
            << "the panel of the list";
        for (int i = 0; i < 10; ++i) {
            // Light ink on a saved slot, grey ink on an empty one.
            const int ink = count_pixels(slot_x() - 250, slot_y(i) - 12, slot_x() + 250, slot_y(i) + 12, [](Rgb c) {
                return c.r > 115 && c.g > 115 && c.b > 90;
            });
            EXPECT_GT(ink, 40) << "the text of slot " << i;
        }
        EXPECT_STREQ(g_loadsave_slot_descriptions[0], "By the river");
        EXPECT_STREQ(g_loadsave_slot_descriptions[5], "Before the castle");
        EXPECT_STREQ(g_loadsave_slot_descriptions[1], g_adv_loadsave[2]) << "a slot without a game shows the empty text";
    });
    script().click(slot_x(), slot_y(2));  // slot 6: no game, nothing happens
    script().wait(2);
    script().click(slot_x(), slot_y(5));  // slot 9
    EXPECT_EQ(RunLoadSaveMenu(0), 9);
    EXPECT_EQ(descriptions_file(), "By the river\n\n\n\n\nBefore the castle\n\n\n\n\n") << "loading writes nothing";
}

TEST_F(LoadSaveMenu, SavingIntoASlotTypesItsDescriptionAndAnEmptyOneIsNamedAfterTheSlot)
{
    script().wait(2);
    script().click(slot_x(), slot_y(2));  // slot 6, empty: the edit starts with no text
    script().wait(2);
    script().text("Dawn");
    script().call([] {
        save_screen("loadsave_edit.png");
        // The edited slot in its pressed look with the typed text, and the button below the list.
        EXPECT_GT(count_pixels(slot_x() - 280, slot_y(2) - 12, slot_x() - 150, slot_y(2) + 12,
                               [](Rgb c) { return c.r > 150 && c.g > 120; }),
                  40)
            << "the typed text";
        EXPECT_GT(count_pixels(ScaleUiCoordinate(180), ScaleUiCoordinate(416), ScaleUiCoordinate(269), ScaleUiCoordinate(451),
                               [](Rgb c) { return c.r > 150 && c.g > 120; }),
                  40)
            << "the caption of the button below the list";
    });
    script().key(kEnter);
    EXPECT_EQ(RunLoadSaveMenu(1), 6);
    EXPECT_EQ(descriptions_file(), "By the river\n\n\n\n\nBefore the castle\n\n\n\n\n") << "written only with the game";
    ASSERT_EQ(SaveGameToSlot(6), 1);
    // The slots without a game were listed with the empty text; their lines stay blank.
    EXPECT_EQ(descriptions_file(), "By the river\n\nDawn\n\n\nBefore the castle\n\n\n\n\n");

    script().wait(2);
    script().click(slot_x(), slot_y(9));  // slot 13
    script().wait(2);
    script().key(kEnter);
    EXPECT_EQ(RunLoadSaveMenu(1), 13);
    ASSERT_EQ(SaveGameToSlot(13), 1);
    EXPECT_STREQ(g_loadsave_slot_descriptions[9], "Save Slot 10");
    EXPECT_NE(descriptions_file().find("\nSave Slot 10\n"), std::string::npos);
}

// A slot that lost some of its files is still a save: listed under its description (a slot without one under its
// number) and chosen to load, where the missing file is named, never shown empty and saved over unasked.
TEST_F(LoadSaveMenu, ASlotWithAnyOfItsFilesIsListedAsASave)
{
    vtest::write_file(user_file("tolva5.sve"), "x");                              // no map, no portrait, no name
    vtest::write_file(user_file("tolva6.fce"), "x");                              // the portrait alone
    vtest::write_file(user_file("tolva7.sve"), "x");
    vtest::write_file(user_file("tolva7.fce"), "x");
    vtest::write_file(user_file("saveDescs"), "By the river\n\n\nAt the ford\n\nBefore the castle\n\n\n\n\n");
    const struct {
        int row;
        bool data;
        const char* description;
    } rows[] = {
        {0, true, "By the river"}, {1, true, "Save Slot 2"}, {2, true, "Save Slot 3"}, {3, true, "At the ford"},
        {4, false, "Empty"},       {5, true, "Before the castle"}, {6, false, "Empty"},
    };
    script().wait(2);
    script().call([&] {
        for (const auto& r : rows) {
            EXPECT_EQ(g_loadsave_slot_has_data[r.row], r.data ? 1 : 0) << "row " << r.row;
            EXPECT_STREQ(g_loadsave_slot_descriptions[r.row], r.description) << "row " << r.row;
        }
    });
    script().click(slot_x(), slot_y(1));  // slot 5, its game file alone
    EXPECT_EQ(RunLoadSaveMenu(0), 5);
}

// A save into a slot that holds a game, even one that lost files, asks before replacing it: kept, the slot keeps its
// name and the list comes back; replaced, the slot is chosen. An empty slot is saved into without a question.
TEST_F(LoadSaveMenu, SavingIntoASlotThatHoldsAGameAsksBeforeReplacingIt)
{
    vtest::write_file(user_file("tolva5.sve"), "x");
    for (const int row : {0, 1}) {
        const int slot = 4 + row;
        SCOPED_TRACE(slot);
        script().wait(2);
        script().click(slot_x(), slot_y(row));
        script().wait(2);
        script().call([row] {
            if (row == 0) save_screen("loadsave_offered.png");
        });
        script().text("X");
        script().key(kEnter);
        script().wait(2);
        script().call([row] {
            // The question names the game by the name it had.
            EXPECT_EQ(std::string(g_ui_message_buffer),
                      std::string("Replace the saved game \"") + (row == 0 ? "By the river" : "Save Slot 2") +
                          "\"?\n No, keep it\n Yes, replace it\n");
        });
        script().keys({'n'});  // keep it
        script().key(kEnter);
        script().wait(2);
        script().call([row] {
            EXPECT_EQ(g_loadsave_edit_active, 0);
            EXPECT_STREQ(g_loadsave_slot_descriptions[row], row == 0 ? "By the river" : "Save Slot 2") << "kept, its old name";
        });
        script().click(slot_x(), slot_y(row));
        script().wait(2);
        script().text("Y");
        script().key(kEnter);
        script().wait(2);
        script().keys({'y'});  // replace it
        script().key(kEnter);
        EXPECT_EQ(RunLoadSaveMenu(1), slot);
        ASSERT_EQ(SaveGameToSlot(slot), 1);
        EXPECT_STREQ(g_loadsave_slot_descriptions[row], "Y") << "the typed text replaces the old one offered";
    }
    // An empty slot: no question.
    script().wait(2);
    script().click(slot_x(), slot_y(2));
    script().wait(2);
    script().key(kEnter);
    EXPECT_EQ(RunLoadSaveMenu(1), 6);
}

TEST_F(LoadSaveMenu, EscapeInTheEditorKeepsTheOldDescriptionAndEscapeInTheListCancels)
{
    script().wait(2);
    script().click(slot_x(), slot_y(0));  // slot 4
    script().wait(2);
    script().keys({0x0E08, 0x0E08});
    script().text("XY");
    script().key(kEscape);
    script().wait(2);
    script().call([] { EXPECT_STREQ(g_loadsave_slot_descriptions[0], "By the river") << "the old description is back"; });
    script().key(kEscape);
    EXPECT_EQ(RunLoadSaveMenu(1), -1);
    EXPECT_EQ(descriptions_file(), "By the river\n\n\n\n\nBefore the castle\n\n\n\n\n");
}

// The editor's caret stands under the description's line, at its foot: across the middle of the letters it would
// read as a dash typed after the text. A frame is taken after each of a few moves of the caret along the text: the pixels
// that change between them are the caret's, the others the text's.
TEST_F(LoadSaveMenu, TheDescriptionsCaretStandsUnderItsLine)
{
    const int x0 = slot_x() - ScaleUiCoordinate(180), x1 = slot_x() + ScaleUiCoordinate(180);
    const int y0 = slot_y(2) - ScaleUiCoordinate(13), y1 = slot_y(2) + ScaleUiCoordinate(13);
    std::vector<std::vector<Rgb>> frames;
    const auto take = [&] {
        script().wait(1);
        script().call([&] {
            std::vector<Rgb> f;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) f.push_back(screen_pixel(x, y));
            frames.push_back(f);
        });
    };
    script().wait(2);
    script().click(slot_x(), slot_y(2));
    script().wait(2);
    script().text("Mill");
    take();
    for (int key : {0x4B00, 0x4B00, 0x4700, 0x4F00}) {  // left, left, home, end
        script().key(key);
        take();
    }
    script().key(kEscape);
    script().key(kEscape);
    EXPECT_EQ(RunLoadSaveMenu(1), -1);
    ASSERT_EQ(frames.size(), 5u);
    const int w = x1 - x0;
    auto same = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    int caret_top = y1;
    std::vector<bool> caret(frames[0].size(), false);
    for (size_t k = 1; k < frames.size(); ++k)
        for (size_t i = 0; i < frames[0].size(); ++i)
            if (!same(frames[k - 1][i], frames[k][i])) {
                caret[i] = true;
                caret_top = std::min(caret_top, y0 + static_cast<int>(i) / w);
            }
    ASSERT_LT(caret_top, y1) << "the caret moves in the edited slot";
    // The caret's colour, which is the text's: the lighter of a changed pixel's two looks.
    Rgb ink{0, 0, 0};
    for (size_t k = 1; k < frames.size() && ink.r + ink.g + ink.b == 0; ++k)
        for (size_t i = 0; i < frames[0].size(); ++i)
            if (!same(frames[k - 1][i], frames[k][i])) {
                const Rgb a = frames[k - 1][i], b = frames[k][i];
                ink = a.r + a.g + a.b > b.r + b.g + b.b ? a : b;
                break;
            }
    // The text's ink: the pixels of that colour that no move of the caret changed.
    int ink_bottom = -1;
    for (size_t i = 0; i < frames[0].size(); ++i)
        if (!caret[i] && same(frames[0][i], ink)) ink_bottom = std::max(ink_bottom, y0 + static_cast<int>(i) / w);
    ASSERT_GE(ink_bottom, 0) << "the typed text";
    EXPECT_GE(caret_top, ink_bottom - 1) << "the caret stands at the foot of the line, whose ink ends on row " << ink_bottom;
    EXPECT_LE(caret_top, ink_bottom + 6) << "and right under it";
}

TEST_F(LoadSaveMenu, TheEditorsKeysMoveTheCaretAndEditTheText)
{
    const struct {
        const char* what;
        const char* start;
        int caret;
        int insert;
        std::vector<int> keys;
        const char* text;
        int caret_after;
    } cases[] = {
        {"typing at the end", "Ab", 2, 0, {'c', ' ', '7'}, "Abc 7", 5},
        {"overwrite inside", "Abcd", 1, 0, {'X'}, "AXcd", 2},
        {"insert inside", "Abcd", 1, 1, {'X'}, "AXbcd", 2},
        {"punctuation is ignored", "Ab", 2, 0, {'!', ',', '-'}, "Ab", 2},
        {"backspace", "Abcd", 2, 0, {0x0E08}, "Acd", 1},
        {"delete at the caret", "Abcd", 1, 0, {0x5300}, "Acd", 1},
        {"home and end", "Abcd", 2, 0, {0x4700, 'Z', 0x4F00, 'Y'}, "ZbcdY", 5},
        {"left stops at 0", "Ab", 0, 0, {0x4B00, 0x4B00}, "Ab", 0},
        {"right at the end appends a blank", "Ab", 2, 0, {0x4D00, 'c'}, "Ab c", 4},
        {"tab and back-tab", "Abcdefghij", 0, 0, {0x0F09, 0x0F09, 0x0F0F}, "Abcdefghij", 8},
        {"back-tab below 9 goes to 0", "Abcdefghij", 5, 0, {0x0F0F}, "Abcdefghij", 0},
    };
    for (const auto& c : cases) {
        char text[LOADSAVE_DESCRIPTION_BYTES] = "";
        std::strcpy(text, c.start);
        g_loadsave_cursor_index = c.caret;
        g_loadsave_insert_mode = c.insert;
        g_loadsave_text_offered = 0;
        for (int key : c.keys) EXPECT_EQ(ApplyLoadSaveDescriptionKey(text, key), 0) << c.what;
        EXPECT_STREQ(text, c.text) << c.what;
        EXPECT_EQ(g_loadsave_cursor_index, c.caret_after) << c.what;
    }
    char full[LOADSAVE_DESCRIPTION_BYTES];
    std::memset(full, 'a', 63);
    full[63] = '\0';
    g_loadsave_cursor_index = 63;
    g_loadsave_insert_mode = 0;
    g_loadsave_text_offered = 0;
    EXPECT_EQ(ApplyLoadSaveDescriptionKey(full, 'b'), 0);
    EXPECT_EQ(std::strlen(full), 63u) << "a 64th character is ignored";
    EXPECT_EQ(ApplyLoadSaveDescriptionKey(full, kEnter), 1);
    EXPECT_EQ(ApplyLoadSaveDescriptionKey(full, kEscape), -1);
}

TEST_F(LoadSaveMenu, ADescriptionWiderThanItsButtonIsCutAndTheCutTextIsSaved)
{
    script().wait(2);
    script().click(slot_x(), slot_y(3));  // slot 7
    script().wait(2);
    script().text("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    script().key(kEnter);
    EXPECT_EQ(RunLoadSaveMenu(1), 7);
    ASSERT_EQ(SaveGameToSlot(7), 1);
    const std::string kept = g_loadsave_slot_descriptions[3];
    EXPECT_LT(kept.size(), 63u) << "the text was cut to the button's width";
    EXPECT_GT(kept.size(), 10u);
    EXPECT_EQ(kept.find_first_not_of('W'), std::string::npos);
    EXPECT_NE(descriptions_file().find("\n" + kept + "\n"), std::string::npos);
}

// The title stands on a plate of one colour, not on the picture's book spines: every pixel of a ring round its letters
// is the plate's.
TEST_F(LoadSaveMenu, TheTitleStandsOnAPlateNotOnTheBooks)
{
    g_loadsave_skip_esc = 1;  // the load screen offers its cancel button, and Escape leaves it
    for (const int save : {0, 1}) {
        const std::string title = g_adv_loadsave[save ? 0 : 1];
        catalogue::Look look;
        RECT ink{};
        Rgb plate{};
        int off = -1;
        valdrenne_text_record_start();
        script().wait(2);
        script().call([&] {
            look = catalogue::look_at_screen_dc(global_main_hdc);
            const TextSeen* shown = catalogue::find_text(look, title);
            if (shown == nullptr) return;
            ink = shown->ink;
            plate = screen_pixel(ink.left - 4, ink.top - 3);
            off = 0;
            for (int y = ink.top - 3; y <= ink.bottom + 2; ++y)
                for (int x = ink.left - 4; x <= ink.right + 3; ++x) {
                    if (x > ink.left - 3 && x < ink.right + 2 && y > ink.top - 2 && y < ink.bottom + 1) continue;
                    const Rgb c = screen_pixel(x, y);
                    off += c.r != plate.r || c.g != plate.g || c.b != plate.b ? 1 : 0;
                }
        });
        script().key(kEscape);
        EXPECT_EQ(RunLoadSaveMenu(save), -1);
        valdrenne_text_record_stop();
        ASSERT_GE(off, 0) << "\"" << title << "\" not shown: " << textcheck::describe(look.texts);
        EXPECT_EQ(off, 0) << "\"" << title << "\" " << textcheck::describe(ink) << ": pixels round it that are not its plate's";
        EXPECT_LT(plate.r + plate.g + plate.b, 3 * 80) << "a dark plate under the light title";
    }
}

}  // namespace
