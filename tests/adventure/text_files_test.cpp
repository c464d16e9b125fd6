// The adventure's text files: the generated ones read back through the program's readers with every table the
// screens look up, and small files made here for the readers' rules: pools that overflow, short sections, cut
// fields, blocks without their end, and the button-caption file's escapes, comments and header matching.
#include "adventure_fixture.h"

#include <cstring>
#include <set>

#include "adventure/adventure_text_files.h"
#include "adventure/iniFile.h"
#include "data/global_strings.h"
#include "data/land_words_check.h"

// Three loaders are exercised here: sectioned string files into global tables, marked blocks into
// g_advblocks_text, and caption tables returned as arrays from an open file. The tests for the
// loaders' rules write a small file into the environment's data folder, load it by its bare name,
// and compare the return value, the table and, for blocks and captions, the fault text. Loads
// overwrite global tables, so a test that reads a made-up strings or blocks file changes what
// those globals hold. Fault texts describe the latest load and have to be read before the next
// one.
ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

// Helpers that build files in the forms the loaders read. They are static because they keep no
// state between tests; what passes from one step to the next is the file on disk and the program's
// globals.
class TextFiles : public AdventureTest {
protected:
    static void write(const std::string& name, const std::string& bytes)
    {
        vtest::write_file(AdventureEnvironment::data_path() + "/" + name, bytes);
    }
    // A sectioned file of the data layer's form.
    static std::string section(const std::string& name, const std::vector<std::string>& lines)
    {
        // The line after the name is the count of lines that follow: section("THREE", {"alpha",
        // "beta", "gamma"}) gives "@THREE", "3" and then the three texts. The count comes from the
        // vector, so it cannot disagree with the lines written.
        std::string out = "@" + name + "\n" + std::to_string(lines.size()) + "\n";
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }
    // Numbering starts at 0, so a text's number equals its position in the section: "Creature 56"
    // is the last of 57 lines and should land at index 56.
    static std::vector<std::string> numbered(const std::string& stem, int n)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.push_back(stem + std::to_string(i));
        return lines;
    }
    // Returns the open handle for LoadIniEscapedStringTable, which takes a file and not a name.
    // The caller owns it and closes it with valdrenne_fclose.
    static FILE* open_ini(const std::string& name, const std::string& bytes)
    {
        write(name, bytes);
        return valdrenne_fopen(name.c_str(), "rt");
    }
};

TEST_F(TextFiles, TheGeneratedFilesFillEveryTableAndBlock)
{
    EXPECT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
    EXPECT_STREQ(g_adv_difficultylevels[0], "Apprentice");
    EXPECT_STREQ(g_adv_difficultylevels[3], "Archmage");
    EXPECT_STRNE(g_valdrenne_monster_definitions[1].name, "");
    EXPECT_STRNE(g_valdrenne_monster_definitions[56].plural, "");
    EXPECT_STREQ(g_adv_landwalks[1], "Fenwalk");
    EXPECT_STREQ(g_adv_landwalks[0], "");
    // Slot 0 of the mana castles' names belongs to no colour and has to carry the plain castle
    // name.
    EXPECT_STREQ(g_adv_cityname_manacastle[0], g_adv_cityname_castle);
    // Only null is ruled out here; an empty caption would pass.
    for (const char* entry : g_adv_cityscreen_buttons) EXPECT_NE(entry, nullptr);

    EXPECT_EQ(LoadAdvBlocksFile("AdvBlocks.txt"), 1);
    for (int b = 0; b < ADV_BLOCK_COUNT; ++b) {
        ASSERT_NE(g_advblocks_text[b], nullptr) << b;
        EXPECT_GT(std::strlen(g_advblocks_text[b]), 20u) << b;
        EXPECT_EQ(std::strchr(g_advblocks_text[b], '\r'), nullptr) << "carriage returns are removed";
        // Both markers, STARTBLOCK and ENDBLOCK, contain this word, so one search shows that
        // neither leaked into a text.
        EXPECT_EQ(std::strstr(g_advblocks_text[b], "BLOCK"), nullptr) << "no block word in a text";
    }
    // Four line breaks in a row separate the pages of a block.
    EXPECT_NE(std::strstr(g_advblocks_text[0], "\n\n\n\n"), nullptr) << "the city advice has its pages";

    // The number of entries expected in each caption table. A table with more or fewer fails, and
    // so does an empty entry.
    const struct {
        const char* table;
        int entries;
    } tables[] = {{"done", 1},         {"openingMenu", 5}, {"diffCaption", 1}, {"diffs", 4},
                  {"colorCaption", 1}, {"colorMenuColors", 5}, {"colorMenuFlavor", 5}, {"statText", 3},
                  {"mapButtons", 5},   {"cityInfo", 6},    {"dunClues", 2}};
    for (const auto& t : tables) {
        char** table = LoadIniEscapedStringTable(g_advbuttons_ini_file, t.table, nullptr);
        ASSERT_NE(table, nullptr) << t.table;
        EXPECT_EQ(IniStringTableSize(table), t.entries) << t.table;
        for (int i = 0; i < t.entries; ++i) EXPECT_STRNE(IniStringTableEntry(table, i), "") << t.table << " " << i;
    }
    char** diffs = LoadIniEscapedStringTable(g_advbuttons_ini_file, "diffs", nullptr);
    EXPECT_NE(std::strchr(IniStringTableEntry(diffs, 0), '\n'), nullptr) << "\\n in an entry is a line break";
}

// The two menus the world screen builds from the strings file: each of their options ends with its line break, so
// every option is laid out and chosen by its own hot key.
TEST_F(TextFiles, TheCommandMenuAndTheQuitQuestionLayOutEveryOption)
{
    g_page0_window_bounds.font_slot = 4;
    ASSERT_GE(LoadTextSectionLines("ADVstrings.txt", "STARTUP"), 2);
    // Copied into a string because the next LoadTextSectionLines call reuses g_text_lines.
    const std::string commands = g_text_lines[1];
    ASSERT_GE(LoadTextSectionLines("ADVstrings.txt", "SHUTDOWN"), 1);
    const std::string quit = g_text_lines[0];
    g_text_menu_left = 100;
    g_text_menu_top = 50;
    // DrawTextMenu works out the options and hot keys while this flag is set, so it is raised
    // again before the second menu; otherwise the counts of the first would still stand.
    g_text_menu_needs_layout = 1;
    DrawTextMenu(commands.c_str(), -1);
    EXPECT_EQ(g_text_menu_option_count, 9) << "save, load, quit and the six panel commands";
    std::set<int> hot_keys;
    // The low five bits of a letter are the same in both cases: 'A' is 0x41 and 'a' is 0x61, and
    // both give 1. Two commands whose keys differ only in case therefore count as a clash and
    // shrink the set below nine.
    for (int i = 0; i < 9; ++i) hot_keys.insert(g_text_menu_hotkey_by_option[i] & 0x1F);
    EXPECT_EQ(hot_keys.size(), 9u) << "no two commands share a hot key";
    g_text_menu_needs_layout = 1;
    DrawTextMenu(quit.c_str(), -1);
    EXPECT_EQ(g_text_menu_option_count, 2) << "stay, then leave";
    g_text_menu_needs_layout = 0;
}

// Searches the raw bytes of the files, not the loaded tables, so comments and unused entries are
// covered too. The words found are joined into one string, so a failure prints them.
TEST_F(TextFiles, ThePlayersTextsUseThisWorldsLandWords)
{
    for (const char* file : {"advButtons.txt", "AdvBlocks.txt"}) {
        const std::string text = vtest::read_file(AdventureEnvironment::data_path() + "/" + file);
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_EQ(vtest::joined(vtest::foreign_land_words(text)), "") << file;
    }
}

TEST_F(TextFiles, APoolKeepsWhatFitsAndFillsTheRestOfItsTableWithEmptyTexts)
{
    write("PoolTest.txt", section("THREE", {"alpha", "beta", "gamma"}) + section("MORE", {"delta", "epsilon"}));
    const char* table[5] = {};
    char pool[64];
    char* next = pool;
    int taken = -1;
    // The next pointer goes in as the place to write the first text and comes back as the first
    // free byte; taken receives the number of lines stored.
    EXPECT_EQ(LoadTextSectionStringTable("PoolTest.txt", "THREE", table, 5, pool, pool + sizeof pool, &next, &taken), 1);
    EXPECT_EQ(taken, 3);
    EXPECT_STREQ(table[2], "gamma");
    ASSERT_NE(table[3], nullptr);
    EXPECT_STREQ(table[3], "");
    EXPECT_STREQ(table[4], "");
    // Each text costs its length and a terminator: 6 for "alpha", 5 for "beta", 6 for "gamma". The
    // two empty entries that fill up the table use no pool space.
    EXPECT_EQ(next, pool + 6 + 5 + 6);

    // The second section of a shared pool starts where the first stopped; together they overflow a pool that holds
    // either alone.
    char small[20];
    // The first section takes 17 of the 20 bytes, so the 6 that "delta" needs do not fit in the
    // remaining 3. Started again at the front, MORE needs 6 + 8 = 14 bytes and loads.
    next = small;
    EXPECT_EQ(LoadTextSectionStringTable("PoolTest.txt", "THREE", table, 5, small, small + sizeof small, &next, &taken), 1);
    const char* more[2] = {};
    EXPECT_EQ(LoadTextSectionStringTable("PoolTest.txt", "MORE", more, 2, small, small + sizeof small, &next, &taken), 0);
    EXPECT_EQ(taken, 0);
    EXPECT_STREQ(more[0], "") << "the line that did not fit keeps no text";
    next = small;
    EXPECT_EQ(LoadTextSectionStringTable("PoolTest.txt", "MORE", more, 2, small, small + sizeof small, &next, &taken), 1);

    // A table shorter than the section takes only its entries.
    const char* one[1] = {};
    next = pool;
    EXPECT_EQ(LoadTextSectionStringTable("PoolTest.txt", "THREE", one, 1, pool, pool + sizeof pool, &next, &taken), 1);
    EXPECT_EQ(taken, 1);
    // A missing section leaves the whole table empty.
    next = pool;
    // A missing section counts as success, and entries left from the earlier loads must be
    // overwritten with empty texts.
    EXPECT_EQ(LoadTextSectionStringTable("PoolTest.txt", "NOSUCH", table, 5, pool, pool + sizeof pool, &next, &taken), 1);
    EXPECT_STREQ(table[0], "");
}

TEST_F(TextFiles, ShortSectionsAndLongLinesLeaveEmptyFieldsAndCutTexts)
{
    const std::string long_village(200, 'v');
    // Three articles cover indexes 0 to 2 only, while the 57 names reach index 56. The village
    // name is longer than its field, and the sections not written here are missing altogether.
    write("ShortStrings.txt", section("CREATURENAMES", numbered("Creature ", 57)) +
                                  section("CREATURENAME_ARTICLES", {"a", "an", "the"}) +
                                  section("CITYNAME_VILLAGE", {long_village}) +
                                  section("WIZARDNAMES", {"Dusk", "Tide"}) + section("DIFFICULTYLEVELS", {"Easy"}));
    EXPECT_EQ(LoadAdvStringsFile("ShortStrings.txt"), 1);
    EXPECT_STREQ(g_valdrenne_monster_definitions[2].article, "the");
    EXPECT_STREQ(g_valdrenne_monster_definitions[3].article, "") << "beyond the articles read";
    EXPECT_STREQ(g_valdrenne_monster_definitions[3].name, "Creature 3") << "the names stay";
    EXPECT_STREQ(g_valdrenne_monster_definitions[56].name, "Creature 56");
    EXPECT_STREQ(g_valdrenne_monster_definitions[10].plural, "") << "a missing section leaves its field empty";
    EXPECT_EQ(std::strlen(g_adv_cityname_village), sizeof g_adv_cityname_village - 1) << "cut to its field";
    // Wizard names are stored from index 1, so the two lines land at 1 and 2 and slot 0 stays
    // empty.
    EXPECT_STREQ(g_adv_wizardnames[0], "");
    EXPECT_STREQ(g_adv_wizardnames[2], "Tide");
    EXPECT_STREQ(g_adv_wizardnames[3], "");
    EXPECT_STREQ(g_adv_difficultylevels[0], "Easy");
    EXPECT_STREQ(g_adv_difficultylevels[1], "");
    EXPECT_STREQ(g_adv_showlist[0], "") << "a missing fixed section is empty, not the previous section's lines";

    // A pool that overflows fails the load.
    write("OverflowStrings.txt", section("PLAYERNAMES", numbered(std::string(60, 'p'), 14)));
    // Ten names of 61 characters and four of 62 come to 872 bytes with their terminators, more
    // than the pool for this section holds.
    EXPECT_EQ(LoadAdvStringsFile("OverflowStrings.txt"), 0);
    // No file: every text empty, and the load succeeds.
    EXPECT_EQ(LoadAdvStringsFile("NoSuchStrings.txt"), 1);
    EXPECT_STREQ(g_adv_playernames[0], "");
    EXPECT_STREQ(g_valdrenne_monster_definitions[1].name, "");
    // Puts the real texts back into the global tables that the loads above emptied.
    EXPECT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
}

TEST_F(TextFiles, BlocksAreFoundInOrderWithEitherLineEnd)
{
    std::string lf, crlf;
    for (int b = 0; b < ADV_BLOCK_COUNT; ++b) {
        // Only this version has a line between the blocks, which the search has to skip. Both
        // versions must give the same texts, without the marker lines and with plain line breaks.
        lf += "ignored between blocks\nSTARTBLOCK\nBlock " + std::to_string(b) + "\nsecond line\nENDBLOCK\n";
        crlf += "STARTBLOCK\r\nBlock " + std::to_string(b) + "\r\nsecond line\r\nENDBLOCK\r\n";
    }
    write("BlocksLf.txt", lf);
    write("BlocksCrlf.txt", crlf);
    for (const char* name : {"BlocksLf.txt", "BlocksCrlf.txt"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(LoadAdvBlocksFile(name), 1);
        EXPECT_STREQ(g_advblocks_text[0], "Block 0\nsecond line\n");
        EXPECT_STREQ(g_advblocks_text[15], "Block 15\nsecond line\n");
    }
    // A block without its end takes the rest of the file, and the next block is then missing.
    write("BlocksOpen.txt", "STARTBLOCK\r\nfirst\r\nENDBLOCK\r\nSTARTBLOCK\r\nrest of the file\r\n");
    // The load reports failure but keeps what it read: blocks 0 and 1 stay set and the rest are
    // null, which is where the count of 2 in the fault text comes from.
    EXPECT_EQ(LoadAdvBlocksFile("BlocksOpen.txt"), 0);
    EXPECT_STREQ(g_advblocks_text[1], "rest of the file\n");
    EXPECT_EQ(g_advblocks_text[2], nullptr);
    EXPECT_STREQ(AdvBlocksFault(), "is damaged: it holds 2 of its 16 text blocks");
    // Unlike a strings file, a blocks file that does not exist fails the load.
    EXPECT_EQ(LoadAdvBlocksFile("NoSuchBlocks.txt"), 0);
    EXPECT_STREQ(AdvBlocksFault(), "is missing from the data folder");
    ASSERT_EQ(LoadAdvBlocksFile("BlocksLf.txt"), 1);
    EXPECT_STREQ(AdvBlocksFault(), "");
    char* block = nullptr;
    char* after = nullptr;
    EXPECT_EQ(FindNextTextBlock(nullptr, nullptr, &block, &after), 0);
    // Freeing the buffer must also clear the block pointers, which would otherwise point into
    // released memory.
    FreeAdvblocksFileBuffer();
    EXPECT_EQ(g_advblocks_text[0], nullptr);
}

TEST_F(TextFiles, ButtonCaptionsUnescapeAndDropComments)
{
    // The doubled backslashes are single ones in the file. A hex escape takes exactly two digits,
    // so \x41\x62c is 'A', 'b' and a plain 'c'. A bare semicolon starts a comment and the blank
    // before it goes too, while \; stays as text. A backslash before a letter with no meaning of
    // its own, as in \q, is dropped.
    FILE* file = open_ini("EscapeButtons.txt",
                          "; a comment line\n"
                          "   [Headers]   \n"
                          "doneLabels:2   ; the table 'done' matches this line by its beginning\n"
                          "escapes:6\n"
                          "cut:3\n"
                          "\n"
                          "[done]\n"
                          "Done\n"
                          "Finished\n"
                          "[ESCAPES]\n"
                          "\\x41\\x62c\n"
                          "a ;x\n"
                          "semi\\;colon\n"
                          "two\\nlines\\r\n"
                          "\\q\\\\\n"
                          "\t  indented \t\n"
                          "[cut]\n"
                          "only one\n"
                          "[next]\n"
                          "x\n");
    ASSERT_NE(file, nullptr);
    char** done = LoadIniEscapedStringTable(file, "done", nullptr);
    ASSERT_NE(done, nullptr) << "a header line matches when it begins with the name, in any case";
    EXPECT_EQ(IniStringTableSize(done), 2);
    EXPECT_STREQ(done[1], "Finished");
    // The same handle serves one table after another, so each load has to look from the top again,
    // wherever the last one stopped reading.
    char** escapes = LoadIniEscapedStringTable(file, "escapes", nullptr);
    ASSERT_NE(escapes, nullptr);
    EXPECT_STREQ(escapes[0], "Abc");
    EXPECT_STREQ(escapes[1], "a");
    EXPECT_STREQ(escapes[2], "semi;colon");
    EXPECT_STREQ(escapes[3], "two\nlines\r");
    EXPECT_STREQ(escapes[4], "q\\");
    EXPECT_STREQ(escapes[5], "indented");
    EXPECT_STREQ(LastIniTableFault(), "") << "a whole table";
    char** cut = LoadIniEscapedStringTable(file, "cut", nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_STREQ(cut[0], "only one");
    // What the table lacks is told once, so the player learns why a screen goes without its texts.
    EXPECT_STREQ(LastIniTableFault(), "its table cut holds 1 of its 3 texts");
    // The captured output is compared whole, so a second message from the repeated call would fail
    // the test.
    testing::internal::CaptureStderr();
    SayIniTableFault("cut");
    SayIniTableFault("cut");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "valdrenne: advButtons.txt is damaged: its table cut holds 1 of its 3 texts; the screens that show them go "
              "without\n");
    // A missing entry is null in the raw array, so callers go through IniStringTableEntry, which
    // gives an empty text for it and also for an index past the table, such as 9 of 3.
    EXPECT_EQ(cut[1], nullptr) << "the next section starts: the entry is missing";
    EXPECT_STREQ(IniStringTableEntry(cut, 2), "");
    EXPECT_STREQ(IniStringTableEntry(cut, 9), "");
    EXPECT_EQ(LoadIniEscapedStringTable(file, "next", nullptr), nullptr) << "not listed in [headers]";
    EXPECT_EQ(LoadIniEscapedStringTable(nullptr, "done", nullptr), nullptr);
    valdrenne_fclose(file);

    // The headers section last in the file, without the table; and a table whose section is missing.
    file = open_ini("LastHeaders.txt", "[one]\nx\n[headers]\none:1\nghost:2\n");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(LoadIniEscapedStringTable(file, "absent", nullptr), nullptr);
    EXPECT_STREQ(LastIniTableFault(), "its list of tables does not name the table absent");
    EXPECT_EQ(LoadIniEscapedStringTable(file, "ghost", nullptr), nullptr);
    EXPECT_STREQ(LastIniTableFault(), "it has no section for its table ghost");
    char** one = LoadIniEscapedStringTable(file, "one", nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_STREQ(one[0], "x");
    valdrenne_fclose(file);

    // Entries past the end of the file are empty texts.
    file = open_ini("ShortButtons.txt", "[headers]\nlate:3\n[late]\nfirst\n");
    char** late = LoadIniEscapedStringTable(file, "late", nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_STREQ(late[0], "first");
    // When the file ends inside a table the remaining entries are empty texts, not null as when
    // another section begins. The fault text counts them as missing in both cases.
    ASSERT_NE(late[1], nullptr);
    EXPECT_STREQ(late[1], "");
    EXPECT_STREQ(LastIniTableFault(), "its table late holds 1 of its 3 texts") << "a file cut inside a table";
    valdrenne_fclose(file);
}

TEST_F(TextFiles, AButtonCaptionLineTooLongIsAFatalAssertion)
{
    FILE* file = open_ini("LongButtons.txt", "[headers]\nlong:1\n[long]\n" + std::string(600, 'w') + "\n");
    ASSERT_NE(file, nullptr);
    // The load runs in a child process, which has to end with code 255. The handle in this process
    // is still open afterwards and is closed below.
    EXPECT_EXIT(LoadIniEscapedStringTable(file, "long", nullptr), ::testing::ExitedWithCode(255), "");
    valdrenne_fclose(file);
}

}  // namespace
