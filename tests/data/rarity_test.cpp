// "RARITY.CSV": the single-field rules, one card line covering every field, the sealed template rows, the
// basic lands, and files that must change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/card_db.h"
#include "data/global_state.h"
#include "data/rarity.h"
#include "data/sealed_packs.h"
#include "data/startup_hooks.h"
#include "support/test_support.h"

namespace {

// The expected codes fit a base per letter (U 0, C 4, R 8) plus the digit held to 1..4. R9 is 8 +
// 4 = 12, R0 is 8 + 1 = 9, and a bare C counts as C1, so 5. A lower-case or unknown letter gives
// 0.
TEST(RarityFields, SetRarityCodes)
{
    const std::pair<const char*, int> cases[] = {{"R2", 10}, {"C", 5},  {"U7", 4},  {"U1", 1}, {"C4", 8},
                                                 {"R9", 12}, {"R0", 9}, {"X1", 0},  {"", 0},   {"c1", 0}};
    for (const auto& [field, code] : cases) EXPECT_EQ(ParseRarityCsvExpansionRarity(field), code) << field;
}

// Each digit is capped at 3 and takes two bits, but the places do not follow reading order: the
// first digit sits at bit 10 and the second at bit 4, so "12" is 1 << 10 | 2 << 4 = 0x420. In
// "21903" the 9 counts as 3, which gives 0x800 + 0x10 + 0xCC = 0x8DC. A leading minus makes the
// whole pattern 0.
TEST(RarityFields, DigitPatterns)
{
    const std::pair<const char*, int> cases[] = {
        {"21903", 0x8DC}, {"-1234", 0}, {"", 0}, {"00000", 0}, {"33333", 0xFFC},
        {"12", 0x420},    // a short pattern: the missing characters count 0
        {"21903,9", 0x8DC},  // the field ends at its comma
    };
    for (const auto& [field, pattern] : cases) EXPECT_EQ(PackRarityCsvDigitPattern(field), pattern) << field;
}

TEST(RarityFields, NumbersFlagsSetNamesAndLetters)
{
    // The second argument is an upper limit only. A number too long for an int also ends at that
    // limit, and reading stops at the first character that is not a digit, so "12abc" is 12.
    EXPECT_EQ(ParseRarityCsvIntFieldClamped("1234", 999), 999);
    EXPECT_EQ(ParseRarityCsvIntFieldClamped("-5", 7), -5);  // kept as read
    EXPECT_EQ(ParseRarityCsvIntFieldClamped("12abc", 99), 12);
    EXPECT_EQ(ParseRarityCsvIntFieldClamped("", 7), 0);
    EXPECT_EQ(ParseRarityCsvIntFieldClamped("99999999999999999999", 7), 7);
    EXPECT_EQ(ParseRarityCsvIntFieldClamped("6,9", 7), 6);

    // Only "0", "-" and an empty field are expected to be false here; ",1" is an empty field
    // because its comma comes first.
    EXPECT_EQ(ParseRarityCsvBooleanField("0"), 0);
    EXPECT_EQ(ParseRarityCsvBooleanField("-"), 0);
    EXPECT_EQ(ParseRarityCsvBooleanField(",1"), 0);
    EXPECT_EQ(ParseRarityCsvBooleanField("x"), 1);

    // Two letters in either case are enough to find a set. A field that names none, such as "Zed",
    // the single letter "P" or the empty field in ",pr", hands back the caller's 77, which is how
    // a record can keep its old mask.
    const std::pair<const char*, int> sets[] = {{"pr", 512},     {"Ostrevan", 2048}, {"vosk", 32},  {"Qu", 4},
                                                {"VEST", 2},     {"Halvery", 256},   {"Nimbra", 8}, {"Utility", 4096},
                                                {"Token", 4096}, {"Zed", 77},        {"P", 77},     {",pr", 77}};
    for (const auto& [field, mask] : sets) EXPECT_EQ(ParseRarityCsvExpansionMask(field, 77), mask) << field;

    EXPECT_EQ(ParseRarityCsvDeckBuilderRarity("C"), 1);
    EXPECT_EQ(ParseRarityCsvDeckBuilderRarity("R"), 2);
    EXPECT_EQ(ParseRarityCsvDeckBuilderRarity("U"), 4);
    // -1 marks a letter that is no rarity, so the loader can tell it from a real value and leave
    // the record's rarity alone.
    EXPECT_EQ(ParseRarityCsvDeckBuilderRarity("S"), -1);
    // Value number 9 starts at bit 3 * 9 = 27.
    EXPECT_EQ(PackRarityCsvThreeBitValue(7, 9), 7 << 27);
    EXPECT_STREQ(SkipCsvField("abc,def"), "def");
    // A comma is stepped over but a line end is left in place, so the caller can still see that
    // the line is finished.
    EXPECT_STREQ(SkipCsvField("abc\r\nx"), "\r\nx");
}

std::string fields(const std::vector<std::string>& f)
{
    std::string line;
    for (size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
    return line;
}

// Gives 27 text fields and then 34 numbers, where number k is first_value + step * k. With
// first_value 0 and step 1 each number equals its own position, and with step 0 they are all the
// same.
std::string template_row(int first_value, int step)
{
    std::vector<std::string> f(27, "t");
    for (int k = 0; k < 34; ++k) f.push_back(std::to_string(first_value + step * k));
    return fields(f);
}

// A card line of 62 fields; every value a test does not set is "0" or "-".
std::vector<std::string> plain_card_line(int id)
{
    std::vector<std::string> f(62, "0");
    f[0] = std::to_string(id);
    f[5] = "\"name\"";
    // "Zed" is no known set and "-" no rarity letter, so a line built here leaves the set mask and
    // rarity of its record as they were.
    f[7] = "Zed";
    f[8] = "-";
    for (int i = 9; i < 27; ++i) f[i] = "-";
    return f;
}

class RarityFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < CARD_DB_MAX_RECORDS; ++i) std::memset(&global_raw_cards_storage[i], 0, sizeof(RawCardRecord));
        // The loader expects one card line for each of these three records; a file with two is
        // refused as truncated.
        global_available_slots = 3;
        // These marks show what a load touched. Records 239 and 188 lie beyond the count of three,
        // so a change there can only come from the basic land rule.
        global_raw_cards_storage[0].set_mask = 0x77;
        global_raw_cards_storage[1].set_mask = 0x77;
        global_raw_cards_storage[1].rarity = 3;
        global_raw_cards_storage[239].rarity = 1;
        global_raw_cards_storage[188].rarity = 4;
    }
    void TearDown() override
    {
        FreeBaseTextBuffer();
        global_available_slots = 0;
    }

    std::string file(const std::vector<std::string>& card_lines, const char* eol = "\r\n")
    {
        std::string s = std::string("header one") + eol + "header two" + eol;
        s += template_row(100, 1) + eol;  // every value above 99
        s += template_row(0, 1) + eol;
        s += template_row(-3, 0) + eol;
        for (const auto& line : card_lines) s += line + eol;
        return s;
    }

    // The first line has 64 fields, two more than a card line needs, to show that extra ones are
    // ignored. The comma inside the quoted name must not split that field, or every later value
    // would move by one.
    std::vector<std::string> full_lines()
    {
        std::vector<std::string> f = {"0",  "k", "f", "s", "v", "\"Name, with comma\"", "a", "pr", "U",
                                      "R2", "C", "U7", "X1", "1", "0", "1", "-", "1", "1", "-", "-",
                                      "21903", "-", "00000", "33333", "12", "", "x", "0", "1"};
        // 8, 9 and 12 do not fit in three bits and must come back as 7.
        for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) f.push_back(std::to_string(v));
        for (int v : {0, 1, 2, 3, 4, 5, 6, 7, 0, 0}) f.push_back(std::to_string(v));
        for (const char* v : {"1234", "5", "1000", "300", "2", "3", "1", "2", "3", "4", "5", "9", "extra", "fields"})
            f.push_back(v);
        auto second = plain_card_line(1);
        second[8] = "S";  // not a rarity letter: the record keeps its rarity
        return {fields(f), fields(second), fields(plain_card_line(2))};
    }

    vtest::TempDir dir_;
};

// Puts value k at bits 3k to 3k + 2, the first one lowest: {1, 2, 3} gives 1 + 16 + 192 = 209. The
// values must already be within 0..7, since a larger one would run into its neighbour.
uint32_t packed3(std::initializer_list<int> values)
{
    uint32_t word = 0;
    int k = 0;
    for (int v : values) word |= static_cast<uint32_t>(v) << (3 * k++);
    return word;
}

TEST_F(RarityFile, CardLineFillsEveryFieldAndTemplatesAreCapped)
{
    dir_.write("RARITY.CSV", file(full_lines()));
    ASSERT_EQ(LoadRarityCsvCardData(dir_.file("RARITY.CSV").c_str()), 1);
    const RawCardRecord& r = global_raw_cards_storage[0];
    EXPECT_EQ(r.set_mask, 512);
    EXPECT_EQ(r.rarity, 4);
    EXPECT_EQ(r.word_l, 10 | 5 << 4 | 4 << 8 | 0 << 12);
    EXPECT_EQ(r.bytes_p[0], 0x20 | 0x02 | 0x08 | 0x01);
    const uint16_t patterns[6] = {0x8DC, 0, 0, 0xFFC, 0x420, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.halves_j[k], patterns[k]) << k;
    EXPECT_EQ(r.halves_i[3], 0x41);
    EXPECT_EQ(static_cast<uint32_t>(r.word_g), packed3({1, 2, 3, 4, 5, 6, 7, 7, 7, 7}));
    EXPECT_EQ(static_cast<uint32_t>(r.word_h), packed3({0, 1, 2, 3, 4, 5, 6, 7, 0, 0}));
    EXPECT_EQ(r.halves_i[2], 999);
    // The field 1000 is capped at 999, which is wider than the byte left for it. 999 << 8 | 5 is
    // 0x3E705, and the 16-bit half keeps 0xE705.
    EXPECT_EQ(r.halves_i[1], (999 << 8 | 5) & 0xFFFF);
    // The field 300 is capped at 255, so it cannot spill into the 2 stored above it.
    EXPECT_EQ(r.halves_i[0], 2 << 8 | 255);
    EXPECT_EQ(r.bytes_p[1], 1);
    EXPECT_EQ(static_cast<uint32_t>(r.word_k), packed3({1, 2, 3, 4, 5, 7}));

    EXPECT_EQ(global_raw_cards_storage[1].set_mask, 0x77);  // unknown set name
    EXPECT_EQ(global_raw_cards_storage[1].rarity, 3);
    EXPECT_EQ(global_raw_cards_storage[239].rarity, 0);  // basic lands end with 0, even beyond the count
    EXPECT_EQ(global_raw_cards_storage[188].rarity, 0);

    for (int k = 0; k < 3; ++k) EXPECT_EQ(g_sealed_template_counts[0][k], 99);
    EXPECT_EQ(g_sealed_land_weights[0][5], 99);
    // Row 1 counts up from 0, so each expected value is also the place of its number in the row:
    // card weight 19 comes from place 22, after the three counts.
    EXPECT_EQ(g_sealed_template_counts[1][0], 0);
    EXPECT_EQ(g_sealed_card_weights[1][19], 22);
    EXPECT_EQ(g_sealed_starter_counts[1], 23);
    EXPECT_EQ(g_sealed_booster_counts[1], 24);
    EXPECT_EQ(g_sealed_color_weights[1][2], 27);
    EXPECT_EQ(g_sealed_land_weights[1][5], 33);
    EXPECT_EQ(g_sealed_starter_counts[2], -3);  // negative values are kept as read
}

TEST_F(RarityFile, LineFeedLineEndsReadTheSame)
{
    dir_.write("RARITY.CSV", file(full_lines(), "\n"));
    ASSERT_EQ(LoadRarityCsvCardData(dir_.file("RARITY.CSV").c_str()), 1);
    EXPECT_EQ(global_raw_cards_storage[0].set_mask, 512);
    EXPECT_EQ(global_raw_cards_storage[0].halves_i[2], 999);
}

TEST_F(RarityFile, FilesThatCannotBeTrustedChangeNothing)
{
    auto lines = full_lines();
    auto short_line = plain_card_line(1);
    short_line.resize(40);
    std::string whole = file(lines);
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"fewer card lines than records", file({lines[0], lines[1]}), "truncated"},
        {"a card line with too few fields", file({lines[0], fields(short_line), lines[2]}), "line 7"},
        {"a template row with too few fields", "h\r\nh\r\n1,2,3\r\n", "line 3"},
        {"only headers", "h\r\nh", "truncated"},
        {"cut in the middle of a line", whole.substr(0, whole.size() - 60), "line 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The template rows of most of these files are complete, yet 42 must survive: nothing may
        // be stored until the last card line has been read and accepted.
        g_sealed_template_counts[0][0] = 42;
        dir_.write("RARITY.CSV", c.text);
        EXPECT_EQ(LoadRarityCsvCardData(dir_.file("RARITY.CSV").c_str()), 0);
        std::string error = card_db_last_error();
        EXPECT_NE(error.find("RARITY.CSV"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(global_raw_cards_storage[0].set_mask, 0x77);
        // The basic lands' rarity is reset only after a load that succeeds.
        EXPECT_EQ(global_raw_cards_storage[239].rarity, 1);
        EXPECT_EQ(g_sealed_template_counts[0][0], 42);
    }
    EXPECT_EQ(LoadRarityCsvCardData(dir_.file("absent.csv").c_str()), 0);
}

TEST_F(RarityFile, LoadSetsTheArtFolderAndTheSealedDefinitions)
{
    std::string names = "@SEALEDDECK_PACKNAMES\r\n8\r\n";
    for (int k = 0; k < 7; ++k) names += "Pack " + std::to_string(k) + "\r\n";
    names += std::string(60, 'L') + "\r\n";
    dir_.write("UIStrings.txt", names);
    dir_.write("RARITY.CSV", file(full_lines()));
    // The CSV and the UI strings are opened by bare names, so the working folder has to be the
    // temporary one.
    vtest::ScopedChdir cd(dir_.path());
    std::snprintf(global_ui_strings_filename, sizeof global_ui_strings_filename, "UIStrings.txt");
    card_data_set_base_directory("C:\\Tolva\\Program");
    ASSERT_EQ(LoadRarityCsv("RARITY.CSV"), 1);
    EXPECT_STREQ(global_expansion_art_path, "C:\\Tolva\\Program\\Exp1Art");
    const int starters[3][4] = {{0, 11, 3, 1}, {0, 9, 3, 0}, {0, 6, 2, 0}};
    EXPECT_EQ(std::memcmp(g_sealed_starter_templates, starters, sizeof starters), 0);
    const int pack2[5] = {7, 1, 0, 1, 5};
    EXPECT_EQ(std::memcmp(g_sealed_pack_definitions[2].values, pack2, sizeof pack2), 0);
    const int pack8[5] = {0, 1, 0, 1, 1};
    EXPECT_EQ(std::memcmp(g_sealed_pack_definitions[8].values, pack8, sizeof pack8), 0);
    EXPECT_STREQ(g_sealed_pack_definitions[0].name, "Pack 0");
    EXPECT_STREQ(g_sealed_pack_definitions[7].name, std::string(51, 'L').c_str());  // cut to 51 characters
    EXPECT_STREQ(g_sealed_pack_definitions[8].name, "");  // the section has eight lines

    // Without the UI strings the names stay empty and the rest is set all the same.
    global_ui_strings_filename[0] = '\0';
    // The second load also has to clear the names left by the first one, or "Pack 0" would still
    // be there.
    ASSERT_EQ(LoadRarityCsv("RARITY.CSV"), 1);
    EXPECT_STREQ(g_sealed_pack_definitions[0].name, "");
    EXPECT_EQ(std::memcmp(g_sealed_pack_definitions[2].values, pack2, sizeof pack2), 0);
    // The base directory is global and the fixture does not reset it.
    card_data_set_base_directory("");
}

}  // namespace
