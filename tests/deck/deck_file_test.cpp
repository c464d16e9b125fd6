// Deck files: the layout written, the deck read back, the reading rules, and broken files refused with the deck
// in memory kept.
#include "deck_fixture.h"

#include <dirent.h>

using namespace decktest;

namespace {

// Saves and loads one deck file, trial.dck, and compares its text with the deck in memory.
// deck_file_path_for_name chooses the file that save_deck and load_deck work on, while the
// fixture's path names the same file for the test's own reading and writing. Saving tests fill
// global_deckinfo and global_edited_deck, save, and look at the text; loading tests write a text,
// load it, and look at those globals. The file is removed before and after a test, so none starts
// from another's deck.
class DeckFile : public DeckTest {
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        deck_file_path_for_name("trial");
        path = DataFolder::get().dir().file("PlayDeck/trial.dck");
        std::remove(path.c_str());
    }
    void TearDown() override { std::remove(path.c_str()); }

    // The same values that header() gives as text, field by field. A change to one needs the same
    // change in the other, or the layout test fails.
    static void set_header()
    {
        std::snprintf(global_deckinfo.name, sizeof global_deckinfo.name, "Fen Tide");
        std::snprintf(global_deckinfo.second, sizeof global_deckinfo.second, "Crag rush");
        std::snprintf(global_deckinfo.creator, sizeof global_deckinfo.creator, "Ysolde");
        std::snprintf(global_deckinfo.email, sizeof global_deckinfo.email, "ysolde@valdrenne.example");
        std::snprintf(global_deckinfo.date, sizeof global_deckinfo.date, "March 03, 2024");
        global_deckinfo.face = 7;
        std::snprintf(global_deckinfo.edition, sizeof global_deckinfo.edition, "Pelloranite");
        std::snprintf(global_deckinfo.notes, sizeof global_deckinfo.notes, "Two colours, one plan.");
    }

    static std::string header(const std::string& notes = "Two colours, one plan.")
    {
        return ";Fen Tide\n;Crag rush\n;Ysolde\n;ysolde@valdrenne.example\n;March 03, 2024\n;7\n;Pelloranite\n;" + notes +
               "\n";
    }

    void write(const std::string& text) const { vtest::write_file(path, text); }

    std::string path;
};

TEST_F(DeckFile, SavedLayoutAndRoundTrip)
{
    set_header();
    insert_cards_into_deck(kFen, 2, &global_edited_deck);
    insert_cards_into_deck(17, 1, &global_edited_deck);
    ASSERT_EQ(save_deck(), 1);
    // An empty line parts the header from the cards. A card line is a dot, the number, the count
    // and the name, with tabs between them, and the cards keep the order they were put in: 239
    // stands before 17.
    const std::string expected = header() + "\n.239\t2\tFen\n.17\t1\t" + std::string(deck_card_name(17)) + "\n";
    EXPECT_EQ(vtest::read_file(path), expected);

    const DeckInfo saved = global_deckinfo;
    // Both are wiped, so whatever the checks below find has come out of the file.
    std::memset(&global_deckinfo, 0, sizeof global_deckinfo);
    std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
    ASSERT_EQ(load_deck(), 1) << deck_file_last_error();
    // Compares the whole struct byte by byte, so the bytes behind the end of each string have to
    // agree as well, not only the texts.
    EXPECT_EQ(std::memcmp(&saved, &global_deckinfo, sizeof saved), 0);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 2}, {17, 1}}));
    EXPECT_EQ(global_edited_deck.total, 3);
    EXPECT_EQ(global_packs[2][0].count, 1) << "the packs are rebuilt";
    EXPECT_STREQ(deck_file_last_error(), "");
}

TEST_F(DeckFile, ASaveReplacesTheOldFileWholeAndLeavesNoTemporaryFile)
{
    set_header();
    insert_cards_into_deck(kIsle, 4, &global_edited_deck);
    ASSERT_EQ(save_deck(), 1);
    // 4 less 3 leaves one copy, so the second file differs from the first in its count.
    remove_cards_from_deck(kIsle, 3);
    ASSERT_EQ(save_deck(), 1);
    EXPECT_NE(vtest::read_file(path).find(".126\t1\tIsle\n"), std::string::npos);
    EXPECT_FALSE(DataFolder::get().dir().exists("PlayDeck/trial.dck.tmp"));

    // A folder that cannot be written: the save fails and the file stays as it was.
    deck_file_path_for_name("missing\\folder\\deck");
    EXPECT_EQ(save_deck(), 0);
    // Back to the usual name for the deck builder; the fixture's own path was not touched and
    // still reads the file of the second save.
    deck_file_path_for_name("trial");
    EXPECT_NE(vtest::read_file(path).find(".126\t1\tIsle\n"), std::string::npos);
}

// A crash part-way through a save can leave its temporary file behind under another letter case (a folder copied
// from a system that ignores case): the next save writes and renames its own temporary, whatever lies beside it.
TEST_F(DeckFile, AStaleTemporaryFileInAnotherCaseDoesNotStopTheSave)
{
    const vtest::TempDir& dir = DataFolder::get().dir();
    for (const char* stale : {"PlayDeck/TRIAL.DCK.TMP", "PlayDeck/trial.dck.TMP", "PlayDeck/Trial.Dck.Tmp"}) {
        SCOPED_TRACE(stale);
        dir.write(stale, "left by a crash");
        set_header();
        // Without this the copies would add up over the rounds, 3, then 6, then 9, and the line
        // looked for below would be missing.
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        insert_cards_into_deck(kGrove, 3, &global_edited_deck);
        ASSERT_EQ(save_deck(), 1);
        EXPECT_NE(vtest::read_file(path).find(".91\t3\tGrove\n"), std::string::npos) << vtest::read_file(path);
        EXPECT_EQ(dir.read(stale), "left by a crash") << "the stale file is left where it lies";
        // The stale name differs from this one in letter case alone, so this check and the one
        // above hold together only where the two are separate files.
        EXPECT_FALSE(dir.exists("PlayDeck/trial.dck.tmp"));
        std::remove(dir.file(stale).c_str());
    }
}

TEST_F(DeckFile, LineBreaksInTheNotesAreSavedAsBlanks)
{
    set_header();
    // The second line looks like a card line and the third starts with "v", which ends a card
    // list. Written as they stand, they would bring in 5 copies of card 239 and cut the list off
    // before the Grove.
    std::snprintf(global_deckinfo.notes, sizeof global_deckinfo.notes, "Play slow.\n.239 5 never\nvictory");
    insert_cards_into_deck(kGrove, 1, &global_edited_deck);
    ASSERT_EQ(save_deck(), 1);
    // The notes in memory keep their line breaks here, so the blanks checked below must come from
    // the load.
    std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
    ASSERT_EQ(load_deck(), 1) << deck_file_last_error();
    EXPECT_STREQ(global_deckinfo.notes, "Play slow. .239 5 never victory");
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kGrove, 1}})) << "no card comes out of the notes";
}

TEST_F(DeckFile, ReadingRulesOfTheCardList)
{
    std::string twelve_trade_lines;
    for (int i = 0; i < 12; ++i) twelve_trade_lines += ".239\t0\tFen\n";
    // The body goes behind the eight header lines. The expected deck is in order of first
    // appearance: with 239, 126 and 239 again, card 239 stays first and holds 1 + 2 = 3. The last
    // number is the count of entries expected in trade bucket 0.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::pair<int, int>> deck;
        int trade_entries;
    } cases[] = {
        {"no empty line before the cards", ".239\t2\tFen\n", {{239, 2}}, 0},
        {"blanks separate the numbers, text lines are skipped", "\nsome words\n. 126  3 Isle\n\n.91\t1\n",
         {{126, 3}, {91, 1}}, 0},
        {".v ends the list", ".239\t1\tFen\n.vBLUE\n.126\t1\tIsle\n", {{239, 1}}, 0},
        {"v ends the list", ".239\t1\tFen\nvariant\n.126\t1\tIsle\n", {{239, 1}}, 0},
        {"a card seen twice adds up", ".239\t1\tFen\n.126\t1\tIsle\n.239\t2\tFen\n", {{239, 3}, {126, 1}}, 0},
        {"count 0 is a trade entry", ".239\t0\tFen\n.126\t1\tIsle\n", {{126, 1}}, 1},
        {"a last line without its line end is read", ".239\t1\tFen\n.126\t2\tIsle", {{239, 1}, {126, 2}}, 0},
        {"twelve trade lines keep ten", twelve_trade_lines, {}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(header() + c.body);
        append_trade_bucket_entry(3, kFen, 1, &global_edited_deck);  // loading empties every bucket
        ASSERT_EQ(load_deck(), 1) << deck_file_last_error();
        EXPECT_EQ(entries(), c.deck);
        EXPECT_EQ(global_edited_deck.trade[0].count, c.trade_entries);
        EXPECT_EQ(global_edited_deck.trade[4].count, 0);
    }
}

TEST_F(DeckFile, BrokenFilesAreRefusedAndTheDeckInMemoryIsKept)
{
    std::string long_card_line = ".239\t1\t" + std::string(600, 'x') + "\n";
    std::string many;
    // Stops after one card more than a deck holds, 301 lines for a limit of 300. Only known cards
    // not called "Blank" are counted, so the catalogue must have that many.
    for (int id = 0, added = 0; added <= DECK_ENTRIES_MAX; ++id)
        if (deck_card_known(id) && std::strcmp(deck_card_name(id), "Blank") != 0) {
            many += "." + std::to_string(id) + "\t1\n";
            ++added;
        }
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"an empty file", "", "line 1 of the header is missing"},
        {"seven header lines", ";a\n;b\n;c\n;d\n;e\n;1\n;f\n", "line 8 of the header is missing"},
        {"a header line without ';'", ";a\nb\n;c\n;d\n;e\n;1\n;f\n;g\n", "line 2 does not start with \";\""},
        {"a name longer than its field", ";" + std::string(29, 'n') + "\n;b\n;c\n;d\n;e\n;1\n;f\n;g\n",
         "line 1 is longer than a deck's name may be (29 characters)"},
        {"a card line without numbers", header() + "\n.x\t1\tFen\n", "line 10 holds no card number and count"},
        {"a card line with one number", header() + ".239\n", "line 9 holds no card number and count"},
        {"an unknown card", header() + ".5000\t1\tNothing\n", "line 9 names card 5000, which does not exist"},
        {"a negative card id", header() + ".-3\t1\tNothing\n", "names card -3, which does not exist"},
        {"a negative count", header() + ".239\t-2\tFen\n", "line 9 gives -2 copies of a card, where 0 to 9999 are allowed"},
        {"a huge count", header() + ".239\t99999999999999999999\tFen\n", "holds no card number and count"},
        {"a count above the limit", header() + ".239\t10000\tFen\n", "gives 10000 copies"},
        {"a card line too long", header() + long_card_line, "line 9 is longer than 500 characters"},
        {"more different cards than a deck holds", header() + many, "brings more different cards than a deck holds (300)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A known deck for each round: three Meadows, one trade entry and the header's name. The
        // checks after the refused load look for exactly these.
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        set_header();
        insert_cards_into_deck(kMeadow, 3, &global_edited_deck);
        append_trade_bucket_entry(6, kFen, 0, &global_edited_deck);
        write(c.text);
        EXPECT_EQ(load_deck(), 0);
        EXPECT_NE(std::string(deck_file_last_error()).find(c.reason), std::string::npos) << deck_file_last_error();
        EXPECT_EQ(std::string(deck_file_last_error()).find('\\'), std::string::npos) << "no path in the reason";
        // Several cases fail only at a card line, after a good header, so a load may not touch the
        // deck before the whole text has been accepted.
        EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kMeadow, 3}}));
        EXPECT_EQ(global_edited_deck.trade[0].count, 1);
        EXPECT_STREQ(global_deckinfo.name, "Fen Tide");
    }
    std::remove(path.c_str());
    EXPECT_EQ(load_deck(), 0);
    EXPECT_NE(std::string(deck_file_last_error()).find("cannot be opened"), std::string::npos);
}

// The player meets the refusal as a message: the deck file by its place in the data folder, and the reason.
TEST_F(DeckFile, TheLoadErrorMessageNamesTheFileAndTheReason)
{
    // Static because the presenter below captures nothing and could not reach ordinary locals.
    static std::string shown;
    static std::string caption;
    // Takes the place of the message box: it keeps the texts and answers with the first button at
    // once, so no window waits for a click.
    valdrenne_set_message_box_presenter([](const SDL_MessageBoxData* box, int* button) {
        shown = box->message;
        caption = box->title;
        *button = box->buttons[0].buttonID;
        return true;
    });
    write(";Fen Tide\nCrag rush\n");
    EXPECT_EQ(load_deck(), 0);
    report_deck_load_error(nullptr);
    EXPECT_EQ(shown, "The deck file PlayDeck/trial.dck could not be loaded: line 2 does not start with \";\".");
    EXPECT_EQ(caption, "Deck Builder");

    std::remove(path.c_str());
    EXPECT_EQ(load_deck(), 0);
    report_deck_load_error(nullptr);
    valdrenne_set_message_box_presenter(nullptr);
    EXPECT_EQ(shown, "The deck file PlayDeck/trial.dck could not be loaded: the file cannot be opened.");

    // A deck file outside the data folder is named by its file name alone.
    std::snprintf(global_deck_filename, sizeof global_deck_filename, "/elsewhere\\decks\\Other.dck");
    // The path before this mixes both kinds of slash; the name starts after the last one,
    // whichever kind it is.
    char name[64];
    deck_file_display_name(name, sizeof name);
    EXPECT_STREQ(name, "Other.dck");
}

TEST_F(DeckFile, AGauntletLoadEmptiesThePoolRows)
{
    write(header() + ".239\t1\tFen\n");
    add_rows(kIsle, 3, POOL_PLACE_LIBRARY, 0);
    ASSERT_EQ(load_deck(), 1);
    EXPECT_EQ(global_deck_num_entries, 3);
    // The file and the rows are the same as for the first load, which kept all three rows; only
    // this flag makes the second load empty them.
    global_db_flags_1 = DECK_RUN_GAUNTLET;
    ASSERT_EQ(load_deck(), 1);
    EXPECT_EQ(global_deck_num_entries, 0);
}

}  // namespace
