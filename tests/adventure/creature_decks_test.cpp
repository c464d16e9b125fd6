// The creature deck files: the reader's results for good, short and broken files, its colour and variant filters,
// the stop and land rules of its card lines, the file names, the fallback deck, and the generated decks of every
// creature type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "adventure/creature_decks.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "duel/duel_handoff.h"
#include "support/level_scope.h"
#include "support/suite_folders.h"
#include "support/test_support.h"

namespace {

constexpr int kFen = 239;       // a basic land (row 0)
constexpr int kCrawler = 293;   // a creature of the table

int card_without_row()
{
    for (int id = 999; id > 0; --id)
        if (FindCardIndexByCsvid(id) == -1) return id;
    return -1;
}

// A deck file: the name line, headers 0-5 with the face number and edition given, then the body.
std::string deck(const std::string& face, const std::string& edition, const std::string& body)
{
    return ";The deck\n;second\n;Valdrenne\n;mail\n;date\n;" + face + "\n;" + edition + "\n;notes\n\n" + body;
}

std::string cards(int card_id, int count)
{
    return "." + std::to_string(card_id) + "\t" + std::to_string(count) + "\tName\n";
}

class CreatureDecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(list_, 0, sizeof list_);
        g_valdrenne_difficulty = 0;
    }
    void TearDown() override { g_valdrenne_difficulty = 0; }
    int read(const std::string& text, int mask = 0, int variant = -1)
    {
        dir_.write("deck.dck", text);
        return ParseDeckFileIntoInitialLibrary(dir_.file("deck.dck").c_str(), list_, mask, variant);
    }
    int stored_total() const
    {
        int n = 0;
        for (const auto& entry : list_) n += entry[1];
        return n;
    }

    vtest::TempDir dir_;
    int32_t list_[CREATURE_DECK_LIST_ENTRIES][2];
};

TEST_F(CreatureDecks, HeaderAndCardCountDecideTheResult)
{
    const struct {
        const char* name;
        std::string text;
        int result;
    } cases[] = {
        {"a good deck answers its face number", deck("12", "Pelloranite", cards(kFen, 20) + cards(kCrawler, 40)), 12},
        {"39 cards are too few", deck("12", "Pelloranite", cards(kFen, 20) + cards(kCrawler, 19)), CREATURE_DECK_TOO_SMALL},
        {"face 60 is no face", deck("60", "Pelloranite", cards(kFen, 60)), CREATURE_DECK_BAD_FACE},
        {"face 56 is the first bad one", deck("56", "Pelloranite", cards(kFen, 60)), CREATURE_DECK_BAD_FACE},
        {"face 55 is the last good one", deck("55", "Pelloranite", cards(kFen, 60)), 55},
        {"another edition", deck("12", "Otherland", cards(kFen, 60)), CREATURE_DECK_BAD_EDITION},
        {"a short deck of another edition is too small first", deck("12", "Otherland", cards(kFen, 10)),
         CREATURE_DECK_TOO_SMALL},
        {"500 cards reached", deck("3", "Pelloranite", cards(kFen, 250) + cards(kCrawler, 250) + cards(kFen, 1)),
         CREATURE_DECK_TOO_LARGE},
        {"a face that is no number reads 0", deck("x", "Pelloranite", cards(kFen, 60)), 0},
        {"a negative face is no face", deck("-3", "Pelloranite", cards(kFen, 60)), CREATURE_DECK_BAD_FACE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(list_, 0, sizeof list_);
        EXPECT_EQ(read(c.text), c.result);
    }
}

// A card line damaged by flipped bytes or a cut drops its cards from the creature's library: the file and the lines
// are named on the error output, once for the file in a run, and the lines that could be read still make the deck.
TEST_F(CreatureDecks, LinesThatCannotBeReadAreNamedWithTheFile)
{
    const std::string base = cards(kFen, 20) + cards(kCrawler, 20);  // lines 10 and 11
    const struct {
        const char* name;
        std::string body;
        int taken;
        const char* lines;  // as said, "" for none
    } cases[] = {
        {"a whole deck", base + ".vBLUE\n" + cards(kCrawler, 2), 40, ""},
        {"a card line's dot flipped", base + "\x8b" + cards(kCrawler, 2).substr(1), 40, "its line 12 cannot be read and is"},
        {"a count that is no number", base + ".293\tzz\tName\n", 40, "its line 12 cannot be read and is"},
        {"a card line cut after its id", base + ".293", 40, "its line 12 cannot be read and is"},
        {"a marker of no known word", base + ".vBL\x8b" "E\n" + cards(kCrawler, 2) + "#\n", 42,
         "its lines 12 and 14 cannot be read and are"},
        // A line longer than the reader's buffer is still one line: the lines after it keep their numbers.
        {"a card line with an over-long name", base + ".293\t2\t" + std::string(700, 'N') + "\n#\n", 42,
         "its line 13 cannot be read and is"},
        {"an over-long line of flipped bytes", base + std::string(1200, '\x8b') + "\n" + cards(kCrawler, 2) + "#\n", 42,
         "its lines 12 and 14 cannot be read and are"},
    };
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.name);
        std::memset(list_, 0, sizeof list_);
        const std::string file = "deck" + std::to_string(k) + ".dck";
        dir_.write(file, deck("7", "Pelloranite", c.body));
        testing::internal::CaptureStderr();
        EXPECT_EQ(ParseDeckFileIntoInitialLibrary(dir_.file(file).c_str(), list_, 0, -1), 7);
        ParseDeckFileIntoInitialLibrary(dir_.file(file).c_str(), list_, 0, -1);
        const std::string err = testing::internal::GetCapturedStderr();
        std::memset(list_, 0, sizeof list_);
        ParseDeckFileIntoInitialLibrary(dir_.file(file).c_str(), list_, 0, -1);
        EXPECT_EQ(stored_total(), c.taken);
        EXPECT_EQ(err, c.lines[0] == '\0' ? std::string()
                                            : "valdrenne: the creature deck " + dir_.file(file) + " is damaged: " + c.lines +
                                                  " left out\n")
            << "said once for the file";
    }
}

TEST_F(CreatureDecks, TwoHundredLinesEndTheReading)
{
    std::string body;
    for (int i = 0; i < 205; ++i) body += cards(kCrawler, 1);
    EXPECT_EQ(read(deck("3", "Pelloranite", body)), CREATURE_DECK_TOO_LARGE);
    EXPECT_EQ(stored_total(), CREATURE_DECK_LIST_ENTRIES);
}

TEST_F(CreatureDecks, AMissingFileReadsAsUnreadableAndTheListStaysEmpty)
{
    EXPECT_EQ(ParseDeckFileIntoInitialLibrary(dir_.file("none.dck").c_str(), list_, 0, -1), CREATURE_DECK_UNREADABLE);
    EXPECT_EQ(stored_total(), 0);
    EXPECT_STREQ(g_last_parsed_deck_path, dir_.file("none.dck").c_str());
}

TEST_F(CreatureDecks, SectionsAreTakenByColourAndVariantButAllCountTowardTheMinimum)
{
    const std::string text = deck("7", "Pelloranite",
                                  cards(kFen, 20) + cards(kCrawler, 10) + ".vBLUE\n" + cards(kCrawler, 10) +
                                      ".vFAST\n" + cards(kFen, 3) + ".vblack extra words\n" + cards(kCrawler, 2));
    const struct {
        const char* name;
        int mask, variant;
        int taken;
    } cases[] = {
        {"the base deck alone", 0, -1, 30},
        {"blue takes its section, not the fast one inside it", 4, -1, 40},
        {"blue and fast", 4, 0, 43},
        {"black only after the fast marker, and then fast too", 2, 0, 32},
        {"black without fast", 2, -1, 30},
        {"fast alone opens nothing under a colour", 0, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(list_, 0, sizeof list_);
        EXPECT_EQ(read(text, c.mask, c.variant), 7) << "the skipped sections still count toward 40 cards";
        EXPECT_EQ(stored_total(), c.taken);
    }
    // Each marker takes an entry of its own, left {0, 0}.
    std::memset(list_, 0, sizeof list_);
    read(text, 4, -1);
    EXPECT_EQ(list_[2][0], 0);
    EXPECT_EQ(list_[3][0], kCrawler);
    EXPECT_EQ(list_[3][1], 10);
}

TEST_F(CreatureDecks, ACountOfZeroStandsForTheDifficultyAndZeroZeroEndsTheReading)
{
    const std::string text = deck("4", "Pelloranite", cards(kFen, 40) + ".0\t0\n" + cards(kCrawler, 5));
    const std::string skipped = deck("4", "Pelloranite", cards(kFen, 40) + ".vRED\n.0\t0\n" + cards(kCrawler, 5));
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        std::memset(list_, 0, sizeof list_);
        EXPECT_EQ(read(text), 4);
        if (level == 0) {
            // At Apprentice the 0/0 line's working count is 0: it ends the reading, the crawlers after it unread.
            EXPECT_EQ(stored_total(), 40);
            EXPECT_EQ(list_[2][0], 0);
        } else {
            // Above it the line's working count is the level, so the reading goes on; the stored count stays 0. The
            // line names no card of the database: as any card it lacks, it gives half its working count (rounded
            // up on an odd entry) back from the lands before it: 40 + 5 less 1, 1 and 2.
            EXPECT_EQ(list_[1][0], 0);
            EXPECT_EQ(list_[1][1], 0);
            EXPECT_EQ(list_[2][0], kCrawler);
            const int total[] = {0, 44, 44, 43};
            EXPECT_EQ(stored_total(), total[level]);
        }
        // A 0/0 line the filters skip ends the reading at every level.
        std::memset(list_, 0, sizeof list_);
        EXPECT_EQ(read(skipped), 4);
        EXPECT_EQ(stored_total(), 40);
    }
}

TEST_F(CreatureDecks, ACardTheDatabaseLacksGivesItsPlaceBackToTheLands)
{
    const int unknown = card_without_row();
    ASSERT_NE(unknown, -1);
    // Entry 1 (odd): the land loses (4 + 1) / 2 = 2; then entry 2 (even): (3 + 0) / 2 = 1 more.
    read(deck("4", "Pelloranite", cards(kFen, 20) + cards(unknown, 4) + cards(unknown, 3) + cards(kCrawler, 20)));
    EXPECT_EQ(list_[0][1], 17);
    // A land whose count is not above the card's keeps it.
    std::memset(list_, 0, sizeof list_);
    read(deck("4", "Pelloranite", cards(kFen, 3) + cards(unknown, 3) + cards(kCrawler, 40)));
    EXPECT_EQ(list_[0][1], 3);
}

TEST_F(CreatureDecks, LinesThatAreNoCardLinesAddNothing)
{
    const std::string body = cards(kFen, 40) + ".abc\n.12\n.5 -3\n.7 100000\n\n\n" + cards(kCrawler, 2);
    EXPECT_EQ(read(deck("9", "Pelloranite", body)), 9);
    EXPECT_EQ(stored_total(), 42);
    EXPECT_EQ(list_[5][0], kCrawler) << "each broken line still takes its entry";
}

TEST(CreatureDeckFiles, NamesHoldTheDeckNumberInAtLeastThreeDigits)
{
    const struct {
        int number;
        const char* name;
    } cases[] = {{5, "decks\\0005.dck"}, {42, "decks\\0042.dck"}, {179, "decks\\0179.dck"}, {990, "decks\\0990.dck"}};
    for (const auto& c : cases) {
        char name[64];
        BuildCreatureDeckFileName(c.number, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}

// The generated decks, read through the file layer from the data folder as the encounters read them.
class GeneratedCreatureDecks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { status_ = vtest::generate_data(folder_.path(), "creature_decks", 3) ? 0 : 1; }
    static inline vtest::TempDir folder_;
    static inline int status_ = -1;
};

TEST_F(GeneratedCreatureDecks, EveryCreatureTypeReadsAGoodDeckOfItsColours)
{
    ASSERT_EQ(status_, 0) << "the generator failed";
    vtest::ScopedChdir here(folder_.path());
    std::set<int> seen;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const MonsterDefinition& m = g_valdrenne_monster_definitions[type];
        SCOPED_TRACE("creature type " + std::to_string(type));
        char name[64];
        BuildCreatureDeckFileName(m.deck_number, name, sizeof name);
        const int result = ClearAndLoadInitialLibraryFromDeckFile(name, 1, 0, -1);
        EXPECT_GE(result, 1);
        EXPECT_LE(result, 55);
        int total = 0, coloured = 0, fitting = 0;
        for (const auto& entry : g_initial_library[1]) {
            if (entry[1] == 0) continue;
            const int row = FindCardIndexByCsvid(entry[0]);
            ASSERT_NE(row, -1) << "card " << entry[0] << " has a row";
            total += entry[1];
            const int colours = global_cards_data[row].colors & 0x3E;
            if (colours == 0) continue;
            coloured += entry[1];
            // The final adversary serves no wizard and is the one deck not held to a table colour.
            if ((colours & ~m.colours) == 0 || m.colours == 1) fitting += entry[1];
        }
        EXPECT_GE(total, 40);
        EXPECT_EQ(fitting, coloured) << "every coloured card is of a colour the creature serves";
        // Strong creatures get bigger decks.
        if (m.tier >= 16 && m.strength >= 2) {
            EXPECT_GT(total, 42);
        }
        seen.insert(m.deck_number);
        // A learned colour and variant add cards.
        ClearAndLoadInitialLibraryFromDeckFile(name, 1, 0x3E, 1);
        int learned = 0;
        for (const auto& entry : g_initial_library[1]) learned += entry[1];
        EXPECT_GT(learned, total);
    }
    EXPECT_TRUE(seen.count(CREATURE_DECK_FALLBACK_NUMBER)) << "the fallback deck is one of them";
}

TEST_F(GeneratedCreatureDecks, AMissingDeckFallsBackToTheFallbackDeck)
{
    ASSERT_EQ(status_, 0) << "the generator failed";
    vtest::ScopedChdir here(folder_.path());
    MonsterDefinition& m = g_valdrenne_monster_definitions[1];
    const int kept = m.deck_number;
    m.deck_number = 4321;  // no such file
    g_opponent_initial_library_index = -1;
    LoadCreatureDuelDeck(1, 0, 0, -1);
    m.deck_number = kept;
    EXPECT_STREQ(g_last_parsed_deck_path, "decks\\0179.dck");
    EXPECT_EQ(g_opponent_initial_library_index, 1);
    int total = 0;
    for (const auto& entry : g_initial_library[1]) total += entry[1];
    EXPECT_GE(total, 40);
}

// A creature's own deck file damaged in the ways a data folder gets damaged: the creature duels with the fallback
// deck and a line names both files and what is wrong; it never gets an empty library.
TEST_F(GeneratedCreatureDecks, ADamagedDeckGivesWayToTheFallbackDeckWithALineNamingIt)
{
    ASSERT_EQ(status_, 0) << "the generator failed";
    vtest::ScopedChdir here(folder_.path());
    const MonsterDefinition& m = g_valdrenne_monster_definitions[1];
    ASSERT_NE(m.deck_number, CREATURE_DECK_FALLBACK_NUMBER);
    char name[64];
    BuildCreatureDeckFileName(m.deck_number, name, sizeof name);
    std::string file = name;
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::string good = vtest::read_file(folder_.file(file));
    ASSERT_FALSE(good.empty());
    std::string other_edition = good;
    const size_t edition = other_edition.find("Pelloranite");
    ASSERT_NE(edition, std::string::npos);
    other_edition.replace(edition, 11, "Pellorandom");
    const struct {
        const char* what;
        std::string text;
        const char* line;
    } cases[] = {
        {"emptied", "", "is damaged: it holds fewer than 40 cards"},
        {"cut short", good.substr(0, good.size() / 10), "is damaged: it holds fewer than 40 cards"},
        {"another edition", other_edition, "is damaged: it does not name the edition"},
        {"unknown cards", deck("3", "Pelloranite", cards(card_without_row(), 45)),
         "is damaged: it names no card of the card database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vtest::write_file(folder_.file(file), c.text);
        g_opponent_initial_library_index = -1;
        std::memset(g_initial_library[1], 0, sizeof g_initial_library[1]);
        testing::internal::CaptureStderr();
        LoadCreatureDuelDeck(1, 0, 0, -1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("the creature deck " + file + " " + c.line + "; the creature duels with decks/0179.dck"),
                  std::string::npos)
            << err;
        EXPECT_STREQ(g_last_parsed_deck_path, "decks\\0179.dck");
        EXPECT_EQ(g_opponent_initial_library_index, 1);
        int total = 0;
        for (const auto& entry : g_initial_library[1]) total += entry[1];
        EXPECT_GE(total, 40);
    }
    vtest::write_file(folder_.file(file), good);
}

// Without a readable fallback deck there is no deck to duel: the adventure ends naming the file.
TEST_F(GeneratedCreatureDecks, ADamagedFallbackDeckIsAFatalAssertionNamingIt)
{
    ASSERT_EQ(status_, 0) << "the generator failed";
    vtest::TempDir copy;
    ASSERT_EQ(std::system(("cp -r '" + folder_.path() + "/.' '" + copy.path() + "'").c_str()), 0);
    vtest::ScopedChdir here(copy.path());
    const vtest::ScopedProgramFolder base(vtest::Folder::Data, copy.path());  // where the assertion record is kept
    MonsterDefinition& m = g_valdrenne_monster_definitions[1];
    const int kept = m.deck_number;
    m.deck_number = 4321;  // no such file
    vtest::write_file(copy.file("decks/0179.dck"), "");
    EXPECT_EXIT(LoadCreatureDuelDeck(1, 0, 0, -1), ::testing::ExitedWithCode(255),
                "The creature deck decks/0179.dck is damaged: it holds fewer than 40 cards");
    ASSERT_EQ(std::remove(copy.file("decks/0179.dck").c_str()), 0);
    EXPECT_EXIT(LoadCreatureDuelDeck(1, 0, 0, -1), ::testing::ExitedWithCode(255),
                "The creature deck decks/0179.dck is missing");
    m.deck_number = kept;
    // The assertion record names its subsystem, as every other does, not the path of the build's source file.
    const std::string log = vtest::read_file(copy.file("assertFile.txt"));
    EXPECT_NE(log.find("File-> CreatureDecks, Line-> "), std::string::npos) << log;
    EXPECT_EQ(log.find(".cpp"), std::string::npos) << log;
}

}  // namespace
