// The generator's card files read back by the program's readers: every value matches the catalogue, the
// rarity file agrees with the packed words of "CARDS.DAT", and the dump command shows the folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/card_catalogue.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/rarity.h"
#include "support/test_support.h"

namespace {

// The card generator is run once into a shared temporary folder, and each test then reads files
// from that folder with the program's own readers and compares the results with
// builtin_card_catalogue(). The dump test instead runs the command line tool on the folder and
// searches its output. The readers fill globals, so a test loads what it needs itself and TearDown
// clears it again, while the generated files stay for the whole suite.
std::string tool(const char* name)
{
    return vtest::build_dir() + "/" + name;
}

// Waits for the command and answers its exit code. A command ended by a signal gives -1, so a
// crash matches neither the expected 0 nor the expected 1.
int run(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The rules text as the reader leaves it: each backslash-n or double backslash one line break.
std::string unescaped(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The bounds test comes before the look at the next character, so a lone backslash at the
        // end is copied as it is.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += '\n';
            // Steps over the second character of the pair. Without it, two backslashes followed by
            // n would give two line breaks; with it they give one line break and then the letter
            // n.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

class GeneratedCardFiles : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The exit code is only stored here; SetUp
    // checks it, so after a failed run each test fails at once without running its body.
    static void SetUpTestSuite()
    {
        dir_ = new vtest::TempDir;
        status_ = run(tool("valdrenne_datagen") + " --out " + dir_->path() + " --only cards > /dev/null");
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(status_, 0); }
    void TearDown() override
    {
        FreeRaritiesCsvRaw();
        FreeBaseTextBuffer();
        global_available_slots = 0;
        ResetCardTableFromCatalogue();
    }
    static std::string file(const char* name) { return dir_->file(name); }

    static vtest::TempDir* dir_;
    static int status_;
};

vtest::TempDir* GeneratedCardFiles::dir_ = nullptr;
// Starts as a failure value, so SetUp passes only once the generator has exited with 0.
int GeneratedCardFiles::status_ = -1;

TEST_F(GeneratedCardFiles, RecordsMatchTheCatalogue)
{
    const CardCatalogue& c = builtin_card_catalogue();
    // The reader's count is stored as the slot count, which bounds the loop below and which
    // CopyRawCardNamesAndRarities depends on in the other tests.
    global_available_slots = read_db_guts(file("CARDS.DAT").c_str());
    ASSERT_EQ(global_available_slots, static_cast<int>(c.records.size())) << card_db_last_error();
    ASSERT_GE(global_available_slots, CATALOGUE_MIN_RECORDS);
    for (int id = 0; id < global_available_slots; ++id) {
        SCOPED_TRACE(id);
        const RawCardRecord& r = global_raw_cards_storage[id];
        const CatalogueRecord& e = c.records[id];
        EXPECT_EQ(r.card_id, id);
        // Ids without a catalogue card still have a record in the file, with its own id and the
        // name "Blank"; their other fields are not compared.
        if (!e.defined) {
            EXPECT_STREQ(r.name, "Blank");
            continue;
        }
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.second_name, e.menu_name);
        EXPECT_EQ(r.type_text, e.type_line);
        // The catalogue holds the texts with their escapes, as they go into the file, so the
        // expected value needs the reader's conversion first.
        EXPECT_EQ(r.rules_text, unescaped(e.rules));
        EXPECT_EQ(r.flavour_text, unescaped(e.flavour));
        EXPECT_EQ(r.extra_text == nullptr, !e.has_extra);
        // Repeats the reader's rule that bit 0x40 turns the whole mask into 128.
        EXPECT_EQ(r.set_mask, (e.set_mask & 0x40) ? 128 : e.set_mask);
        EXPECT_EQ(r.frame_color, e.frame_color);
        EXPECT_EQ(r.kind_code, e.kind_code);
        EXPECT_EQ(r.subtype_code, e.subtype_code);
        EXPECT_EQ(r.word_a, e.mana_source);
        EXPECT_EQ(r.rarity, e.rarity);
        // The plain comparison holds only while no catalogue cost begins with 17, which the reader
        // would change to 10.
        EXPECT_EQ(std::memcmp(r.cost, e.cost, 8), 0);
        EXPECT_EQ(r.cost_byte8, e.cost[8]);
        EXPECT_STREQ(r.artist_name, c.artists[e.artist].c_str());
        EXPECT_EQ(r.art_versions, e.art_versions == 0 ? 1 : e.art_versions);
        EXPECT_EQ(r.power, e.power);
        EXPECT_EQ(r.toughness, e.toughness);
        EXPECT_EQ(std::memcmp(r.bytes_n, e.bytes_n, 8), 0);
    }
    // Every pseudo-card id the engine and the duel screen name has a record.
    for (int id = 901; id <= 907; ++id) EXPECT_STRNE(global_raw_cards_storage[id].name, "Blank") << id;
    EXPECT_STREQ(global_raw_cards_storage[909].name, "Data");
    EXPECT_STREQ(global_raw_cards_storage[916].name, "Dummy");
}

TEST_F(GeneratedCardFiles, RarityFileAgreesWithTheDatabaseAndNamesStayPut)
{
    global_available_slots = read_db_guts(file("CARDS.DAT").c_str());
    ASSERT_GT(global_available_slots, 0);
    // Static because the array is too large to put on the stack lightly. It must be filled before
    // LoadRarityCsv runs, and the byte comparison covers the text pointers too, so the database
    // must not be reloaded in between.
    static RawCardRecord before[CARD_DB_MAX_RECORDS];
    std::memcpy(before, global_raw_cards_storage, sizeof before);
    ASSERT_EQ(LoadRarityCsv(file("RARITY.CSV").c_str()), 1) << card_db_last_error();
    // The generator packs "CARDS.DAT" exactly as the rarity file's reader does: nothing changes.
    for (int id = 0; id < global_available_slots; ++id)
        EXPECT_EQ(std::memcmp(&before[id], &global_raw_cards_storage[id], sizeof(RawCardRecord)), 0) << id;
    const CardCatalogue& c = builtin_card_catalogue();
    for (int j = 0; j < 3; ++j) EXPECT_EQ(g_sealed_template_counts[j][2], c.sealed_templates[j].values[2]);
    EXPECT_EQ(g_sealed_land_weights[2][5], c.sealed_templates[2].values[33]);

    CopyRawCardNamesAndRarities();
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid)
        EXPECT_STREQ(global_cards_data[iid].short_name, c.rows[iid].data.short_name) << iid;
    EXPECT_EQ(global_cards_data[0].rarity, 1);  // basic land: record rarity 0
    EXPECT_EQ(global_cards_data[5].rarity, 3);  // a rare dual land
}

TEST_F(GeneratedCardFiles, LegacyDeckBuilderAndInfoFiles)
{
    const CardCatalogue& c = builtin_card_catalogue();
    // This test reads no "CARDS.DAT", so the count comes from the catalogue.
    global_available_slots = static_cast<int>(c.records.size());
    ASSERT_EQ(ReadLegacyCsv(file("LEGACY.CSV").c_str()), 1) << card_db_last_error();
    ASSERT_EQ(ReadDeckbuilderCsv(file("DeckBuilder.csv").c_str(), global_origrarities), 1) << card_db_last_error();
    // The position in this list is the code expected in the first byte: "Vestrimon" is 0 and
    // "Ostrevan" is 6. Changing the order changes the expected codes.
    static const char* const sets[] = {"Vestrimon", "Quorane", "Nimbra", "Vosk", "Halvery", "Promo", "Ostrevan"};
    for (int id = 0; id < global_available_slots; ++id) {
        SCOPED_TRACE(id);
        const CatalogueRecord& e = c.records[id];
        for (int k = 0; k < 5; ++k) EXPECT_EQ(global_legacy_names[id].text[k], e.defined ? e.legacy[k] : "");
        // 255 stays for an undefined id and for a set name that is not in the list.
        int code = 255;
        for (int s = 0; s < 7; ++s)
            if (e.defined && e.set_name == sets[s]) code = s;
        EXPECT_EQ(global_origrarities[id].bytes[0], code);
        if (code != 255) {
            // The letters fill bytes 1 to 5 after the set code; the explicit length means no
            // terminator is needed.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(global_origrarities[id].bytes + 1), 5), e.deck_letters);
        }
    }

    // GetCardRarity takes only a row and no folder, so the generated folder is made the working
    // directory for the lookups.
    vtest::ScopedChdir cd(dir_->path());
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        CardData& row = global_cards_data[iid];
        if ((row.flags & 0x180) != 0 || row.set_bits == 0x40) continue;
        // Forgets the rarity held in the row, so that the lookup has to supply it.
        row.rarity = CARD_RARITY_UNKNOWN;
        int code = c.records[row.card_id].rarity;
        // A record rarity of 3 is expected as 3 here, whereas CopyRawCardNamesAndRarities turns it
        // into 4.
        int expected = code == 4 ? 2 : (code == 2 || code == 3) ? 3 : 1;
        EXPECT_EQ(GetCardRarity(iid), expected) << iid;
    }
}

TEST_F(GeneratedCardFiles, DumpCommandShowsTheFolder)
{
    std::string out = dir_->file("dump.txt");
    ASSERT_EQ(run(tool("valdrenne_carddump") + " " + dir_->path() + " > " + out), 0);
    std::string dump = vtest::read_file(out);
    EXPECT_NE(dump.find("card records; LEGACY.CSV read, RARITY.CSV read, DeckBuilder.csv read"), std::string::npos);
    EXPECT_NE(dump.find("row   0: id  239 \"Fen\""), std::string::npos);
    EXPECT_NE(dump.find("fn card_000"), std::string::npos);
    EXPECT_NE(dump.find("row 680: id  906 \"Activation\""), std::string::npos);
    EXPECT_NE(dump.find("card  239: id 239 name \"Fen\""), std::string::npos);
    // 0x12 is 18, the value the reader's own test expects for card 9.
    EXPECT_NE(dump.find("maskB 0x12"), std::string::npos);  // a dual land's fixed land-word mask
    EXPECT_NE(dump.find("sealed pack 2: \"\" 7 1 0 1 5"), std::string::npos);

    ASSERT_EQ(run(tool("valdrenne_carddump") + " --catalogue > " + out), 0);
    // The leading comma and space keep a count such as "10 errors" from matching.
    EXPECT_NE(vtest::read_file(out).find(", 0 errors"), std::string::npos);

    // A broken database: the command says so and fails.
    vtest::TempDir broken;
    // The explicit length keeps the zero bytes, at which a plain C string would end. Four bytes
    // hold only the record count, and the header also needs the four of the blob length.
    broken.write("CARDS.DAT", std::string("\x05\x00\x00\x00", 4));
    std::string err = broken.file("err.txt");
    EXPECT_EQ(run(tool("valdrenne_carddump") + " --records " + broken.path() + " > /dev/null 2> " + err), 1);
    EXPECT_NE(vtest::read_file(err).find("CARDS.DAT: truncated header"), std::string::npos);
}

}  // namespace
