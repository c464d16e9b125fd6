// The comma-separated card files: the splitter, "LEGACY.CSV", "DeckBuilder.csv", the field reader of
// "info.csv" and "master.csv", and the rarity lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/card_csv.h"
#include "data/carddata.h"
#include "support/test_support.h"
#include "win32/file_io.h"

namespace {

struct SplitCase {
    const char* text;
    const char* field;
    const char* rest;  // the text where the next field begins
};

TEST(CsvSplitter, FieldsAndWhereTheNextOneBegins)
{
    const SplitCase cases[] = {
        {"abc,def\r\nx", "abc", "def\r\nx"},
        {"\"a,b\",c", "a,b", "c"},
        {"\"last\"\r\nnext", "last", "next"},
        {"plain\r\nnext", "plain", "next"},
        {"tail", "tail", ""},
        {"\"open", "open", ""},           // no closing quote: the field runs to the end
        {"\"q\"", "q", ""},               // past the CR LF, but never past the end
        {"\"q\"x", "q", ""},
        {"", "", ""},
        {",x", "", "x"},
        {"a\rb", "a", "b"},               // a CR without its LF
        {"a\nb,c", "a\nb", "c"},          // an LF alone does not end a field
        {"\"\",z", "", "z"},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer(c.text);
        char* text = buffer.data();
        char* end = text + buffer.size();
        char* cursor = text;
        char* next = CsvParseNextField(&cursor);
        EXPECT_STREQ(cursor, c.field);
        ASSERT_LE(next, end);
        EXPECT_STREQ(next, c.rest);
        // Asking again at the end keeps giving empty fields at the end.
        char* at_end = end;
        EXPECT_EQ(CsvParseNextField(&at_end), end);
    }
}

class CardCsv : public ::testing::Test {
protected:
    void SetUp() override { global_available_slots = 3; }
    void TearDown() override
    {
        FreeRaritiesCsvRaw();
        global_available_slots = 0;
        ResetCardTableFromCatalogue();
        g_master_csv_offsets.fill(-1);
    }
    vtest::TempDir dir_;
};

TEST_F(CardCsv, LegacyRowsTakeFieldsThreeToSeven)
{
    dir_.write("LEGACY.CSV",
               "CardID,Name,Damage,Title,Text,ChangeTitle,ChangeText\r\n"
               "0,\"Zero\",\"dmg, with comma\",\"Title\",\"Effect text\",\"Change\",\"Changed\"\r\n"
               "1,One,,,,,\r\n"
               "2,\"Two\",a,b,c,d,\"e\"\r\n");
    ASSERT_EQ(ReadLegacyCsv(dir_.file("LEGACY.CSV").c_str()), 1);
    const char* const expected0[5] = {"dmg, with comma", "Title", "Effect text", "Change", "Changed"};
    for (int k = 0; k < 5; ++k) EXPECT_STREQ(global_legacy_names[0].text[k], expected0[k]);
    for (int k = 0; k < 5; ++k) EXPECT_STREQ(global_legacy_names[1].text[k], "");
    EXPECT_STREQ(global_legacy_names[2].text[0], "a");
    EXPECT_STREQ(global_legacy_names[2].text[4], "e");
    // Rows past the count are empty texts too, never null.
    EXPECT_STREQ(global_legacy_names[1999].text[2], "");
    FreeRaritiesCsvRaw();
    EXPECT_STREQ(global_legacy_names[0].text[0], "");
}

TEST_F(CardCsv, LegacyFileThatCannotBeTrustedLoadsNothing)
{
    struct Case {
        const char* what;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"a line with too few fields", "h\r\n0,a,b,c,d,e,f\r\n1,a,b,c,d,e\r\n2,a,b,c,d,e,f\r\n", "line 3: fewer"},
        {"a line with too many fields", "h\r\n0,a,b,c,d,e,f,g\r\n1,a,b,c,d,e,f\r\n2,a,b,c,d,e,f\r\n", "line 2: more"},
        {"fewer lines than cards", "h\r\n0,a,b,c,d,e,f\r\n1,a,b,c,d,e,f\r\n", "truncated"},
        {"only a header", "h", "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.write("LEGACY.CSV", "h\r\n0,a,\"good\",c,d,e,f\r\n1,a,b,c,d,e,f\r\n2,a,b,c,d,e,f\r\n");
        ASSERT_EQ(ReadLegacyCsv(dir_.file("LEGACY.CSV").c_str()), 1);
        ASSERT_STREQ(global_legacy_names[0].text[0], "good");
        dir_.write("LEGACY.CSV", c.text);
        EXPECT_EQ(ReadLegacyCsv(dir_.file("LEGACY.CSV").c_str()), 0);
        std::string error = card_db_last_error();
        EXPECT_NE(error.find("LEGACY.CSV"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        for (int id = 0; id < 3; ++id)
            for (int k = 0; k < 5; ++k) EXPECT_STREQ(global_legacy_names[id].text[k], "");
    }
    EXPECT_EQ(ReadLegacyCsv(dir_.file("MISSING.CSV").c_str()), 0);
    EXPECT_STREQ(global_legacy_names[0].text[0], "");
}

TEST_F(CardCsv, DeckBuilderRowsBySetName)
{
    dir_.write("DeckBuilder.csv",
               "CardID,Name,Set,L1,L2,L3,L4,L5,Rarity\r\n"
               "second header line\r\n"
               "0,\"Zero, the First\",Quorane,C,U,R,x,-,Common\r\n"
               "1,One,Elsewhere,C,U,R,x,-,Common\r\n"
               "2,Two,Ostrevan,,U,R,x,y,Rare,more,fields\r\n");
    DeckBuilderCardRow rows[4];
    std::memset(rows, 'Q', sizeof rows);
    ASSERT_EQ(ReadDeckbuilderCsv(dir_.file("DeckBuilder.csv").c_str(), rows, 4), 1);
    EXPECT_EQ(rows[0].bytes[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows[0].bytes + 1), 5), "CURx-");
    // An unknown set: code 255, '-' in bytes 2-5, byte 1 as it was.
    EXPECT_EQ(rows[1].bytes[0], 255);
    EXPECT_EQ(rows[1].bytes[1], 'Q');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rows[1].bytes + 2), 4), "----");
    EXPECT_EQ(rows[2].bytes[0], 6);
    EXPECT_EQ(rows[2].bytes[1], 0);  // an empty field's first character is its NUL
    EXPECT_EQ(rows[2].bytes[5], 'y');
    EXPECT_EQ(rows[3].bytes[0], 'Q');  // past the count: untouched
}

TEST_F(CardCsv, DeckBuilderRowsStayWithinTheCallersCapacity)
{
    dir_.write("DeckBuilder.csv", "h\r\nh\r\n0,a,Vosk,C,C,C,C,C,x\r\n1,a,Vosk,C,C,C,C,C,x\r\n2,a,Vosk,C,C,C,C,C,x\r\n");
    DeckBuilderCardRow rows[3];
    std::memset(rows, 'Q', sizeof rows);
    ASSERT_EQ(ReadDeckbuilderCsv(dir_.file("DeckBuilder.csv").c_str(), rows, 2), 1);
    EXPECT_EQ(rows[0].bytes[0], 3);
    EXPECT_EQ(rows[1].bytes[0], 3);
    EXPECT_EQ(rows[2].bytes[0], 'Q');
}

TEST_F(CardCsv, DeckBuilderLineWithTooFewFieldsLoadsNothing)
{
    dir_.write("DeckBuilder.csv", "h\r\nh\r\n0,a,Vosk,C,C,C,C,C,x\r\n1,a,Vosk,C,C,C,C,C\r\n2,a,Vosk,C,C,C,C,C,x\r\n");
    DeckBuilderCardRow rows[3];
    std::memset(rows, 'Q', sizeof rows);
    EXPECT_EQ(ReadDeckbuilderCsv(dir_.file("DeckBuilder.csv").c_str(), rows, 3), 0);
    std::string error = card_db_last_error();
    EXPECT_NE(error.find("DeckBuilder.csv: line 4"), std::string::npos) << error;
    for (const auto& row : rows) EXPECT_EQ(row.bytes[0], 255);

    std::memset(rows, 'Q', sizeof rows);
    EXPECT_EQ(ReadDeckbuilderCsv(dir_.file("none.csv").c_str(), rows, 3), 0);
    for (const auto& row : rows) EXPECT_EQ(row.bytes[0], 255);
}

const char kInfo[] =
    "CardID,Name,Kind,A,B,C,D,E,Rarity,End\r\n"
    "00001,\"Fen\",Land,x,x,x,x,x,Uncommon,End\r\n"
    "00002,,,\"A, B\",c,d,e,f,g,Rare,End\r\n"
    "00003,x,x,x,x,x,x,x,Uncommon ,End\r\n"
    "00004,x,x,x,x,x,x,x,Uncommon\r\n"
    "00239,\"Fen\",Land,x,x,x,x,x,Uncommon,End\r\n"
    "00126,\"Isle\",Land,x,x,x,x,x,Special,End\r\n";

TEST_F(CardCsv, FieldReaderCountsPiecesOfTheWantedCard)
{
    dir_.write("info.csv", kInfo);
    std::string path = dir_.file("info.csv");
    char out[40];
    struct Case {
        int card_id;
        int field;
        const char* expected;
    };
    const Case cases[] = {
        {1, 9, "Uncommon"},
        {1, 1, "00001"},
        {1, 2, "\"Fen\""},       // quotes stay in the field
        {2, 2, "\"A,B\""},       // empty fields do not count; a quoted field's pieces join with commas
        {2, 3, "c"},
        {2, 8, "Rare"},         // the two empty fields did not count
        {3, 9, "Uncommon "},     // the space before the comma belongs to the piece
        {4, 9, "Uncommon\r"},    // the last piece of a line keeps its CR
        {1, 11, ""},             // past the line: the next card id ends the search
        {77, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.card_id) + " field " + std::to_string(c.field));
        EXPECT_EQ(ReadCsvFieldByCsvid(out, sizeof out, c.card_id, c.field, path.c_str()), 1);
        EXPECT_STREQ(out, c.expected);
    }
    char small[5];
    ReadCsvFieldByCsvid(small, sizeof small, 1, 9, path.c_str());
    EXPECT_STREQ(small, "Unco");
    EXPECT_EQ(ReadCsvFieldByCsvid(out, sizeof out, 1, 9, dir_.file("absent.csv").c_str()), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(CardCsv, MasterFileIsReadFromTheRecordedOffset)
{
    std::string decoy = "00003,x,x,x,x,x,x,x,Decoy,End\r\n00004,x,x,x,x,x,x,x,Other,End\r\n";
    std::string right = "00003,x,x,x,x,x,x,x,Right,End\r\n";
    dir_.write("master.csv", "h\r\n" + decoy + right);
    vtest::ScopedChdir cd(dir_.path());
    char out[40];
    ReadCsvFieldByCsvid(out, sizeof out, 3, 9, "master.csv");
    EXPECT_STREQ(out, "Decoy");
    g_master_csv_offsets[3] = static_cast<int32_t>(3 + decoy.size());
    ReadCsvFieldByCsvid(out, sizeof out, 3, 9, "master.csv");
    EXPECT_STREQ(out, "Right");
    // Only "master.csv" takes the offsets.
    dir_.write("other.csv", "h\r\n" + decoy + right);
    ReadCsvFieldByCsvid(out, sizeof out, 3, 9, "other.csv");
    EXPECT_STREQ(out, "Decoy");
}

TEST_F(CardCsv, RarityLookupShortcutsCacheAndInfoFile)
{
    vtest::ScopedChdir cd(dir_.path());
    // No "info.csv" yet: the special rows answer 4 without it.
    global_cards_data[20].set_bits = 0x40;
    EXPECT_EQ(GetCardRarity(20), 4);
    EXPECT_EQ(global_cards_data[20].rarity, 4);
    global_cards_data[21].flags |= 0x100;
    EXPECT_EQ(GetCardRarity(21), 4);
    global_cards_data[22].rarity = 3;
    EXPECT_EQ(GetCardRarity(22), 3);
    // Unknown rarity and no file: 1, not cached in the row, and the folder is looked through for the file once only.
    ASSERT_EQ(global_cards_data[0].rarity, CARD_RARITY_UNKNOWN);
    const unsigned long long scans = valdrenne_folder_scan_count();
    EXPECT_EQ(GetCardRarity(0), 1);
    EXPECT_GT(valdrenne_folder_scan_count(), scans) << "the first lookup looks for the file";
    EXPECT_EQ(global_cards_data[0].rarity, CARD_RARITY_UNKNOWN);
    const unsigned long long after_first = valdrenne_folder_scan_count();
    for (int round = 0; round < 3; ++round)
        for (int row = 0; row < 10; ++row) EXPECT_EQ(GetCardRarity(row), 1);
    EXPECT_EQ(valdrenne_folder_scan_count(), after_first) << "a missing info.csv is remembered";
    dir_.write("info.csv", kInfo);
    EXPECT_EQ(GetCardRarity(0), 1) << "until the card table is reset";

    // The answer belongs to the folder: another working folder is looked through anew.
    {
        vtest::TempDir other;
        vtest::ScopedChdir in_other(other.path());
        EXPECT_EQ(GetCardRarity(0), 1);
        EXPECT_GT(valdrenne_folder_scan_count(), after_first);
    }

    // The file that appeared is read once the card table is reset (a new data set).
    ResetCardTableFromCatalogue();
    EXPECT_EQ(GetCardRarity(0), 2);  // card id 239: "Uncommon"
    EXPECT_EQ(global_cards_data[0].rarity, 2);
    EXPECT_EQ(GetCardRarity(1), 3);  // card id 126: "Special"
    EXPECT_EQ(GetCardRarity(2), 1);  // card id 91: no line
    EXPECT_EQ(global_cards_data[2].rarity, 1);
    EXPECT_EQ(GetCardRarity(-1), 1);
    EXPECT_EQ(GetCardRarity(CARD_TABLE_ROWS), 1);
}

TEST_F(CardCsv, ReadWholeFileAddsTheNulAndReportsMissingFiles)
{
    dir_.write("bytes.bin", std::string("a\0b\r\n", 5));
    size_t length = 99;
    char* bytes = read_whole_file(dir_.file("bytes.bin").c_str(), &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(bytes, "a\0b\r\n\0", 6), 0);  // binary: the CR stays
    std::free(bytes);
    EXPECT_EQ(read_whole_file(dir_.file("nothing").c_str(), &length), nullptr);
    EXPECT_EQ(length, 0u);
}

}  // namespace
