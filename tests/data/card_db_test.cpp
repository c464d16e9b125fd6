// "CARDS.DAT" into the card records: every field and fix-up, the fixed colour masks, every failure path
// (none of which may leave a record pointing into freed text), reloads, and the copy into the card table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "data/card_db.h"
#include "data/carddata.h"
#include "card_db_fixture.h"
#include "support/test_support.h"

namespace {

// The tests assemble the bytes of a "CARDS.DAT" with CardDatBuilder, write them to a temporary
// folder through load() and check what read_db_guts makes of them. The results lie in globals: the
// records in global_raw_cards_storage, the text blob behind global_base_txt and the message from
// card_db_last_error(). The last test goes one step further and copies names and rarities from the
// records into the card table, which needs global_available_slots set first. Because that state
// outlives a test, TearDown frees the blob and restores the slot count and the table.
class CardDb : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that stops halfway still hands the next one a
    // zero slot count and the catalogue's card table.
    void TearDown() override
    {
        FreeBaseTextBuffer();
        global_available_slots = 0;
        ResetCardTableFromCatalogue();
    }

    // Answers the reader's record count, 0 on failure. The file name is the same each time, so a
    // second call within a test overwrites the file and acts as a reload over the records already
    // in memory.
    int load(const std::string& bytes)
    {
        dir_.write("CARDS.DAT", bytes);
        return read_db_guts(dir_.file("CARDS.DAT").c_str());
    }

    vtest::TempDir dir_;
};

TEST_F(CardDb, CopiesEveryFieldAndAppliesTheFixUps)
{
    vtest::CardDatBuilder b;
    // The reference points into the builder's vector, so the record must be filled in before the
    // next add(), which may move the records. Calling text() in between is fine because it only
    // grows the blob.
    CardDatRecord& r = b.add("Ashen Wyrm", "Line one\\nLine two \\\\ end \\q", "blank");
    r.set_mask = 0x1C3;  // bit 0x40 of the first byte: the whole word becomes 128
    r.frame_color = 7;
    r.kind_code = 7;
    r.subtype_code = 44;
    r.word_a = 10;
    r.rarity = 2;
    // Different values in each place, so that a shifted or swapped byte shows up. Only the leading
    // 17 is expected to change.
    const uint8_t cost[8] = {17, 1, 2, 3, 4, 5, 6, 7};
    std::memcpy(r.cost, cost, 8);
    r.cost_byte8 = 8;
    r.byte_b = 9;
    r.half_c = 0xBEEF;
    r.word_d = -4;
    r.word_e = 5;
    r.word_f = 6;
    // The highest artist index the tests load successfully; 53 is a failure case further down.
    r.artist = 52;
    r.art_versions = 0;
    r.extra_text = b.text("Extra words");
    r.word_g = 0x111;
    r.word_h = 0x222;
    r.halves_i[0] = 1;
    r.halves_i[3] = 4;
    r.color_mask_a = 0xFF;  // ignored: set from the fixed table
    r.halves_j[5] = 0x8DC;
    r.word_k = 0x333;
    r.word_l = 0x444;
    r.power = 103;
    r.toughness = -1;
    r.word_m = 77;
    r.bytes_n[3] = 0x42;
    r.half_o = 0x1234;
    r.bytes_p[0] = 0x21;
    r.bytes_p[1] = 1;
    r.color_mask_b = 0xFF;
    // This record and the third cover the placeholder texts: "None" in any of the three spellings
    // used gives an empty rules text, and both "None" and "Blank" give an empty flavour text.
    CardDatRecord& second = b.add("Plain Card", "none", "None");
    second.set_mask = 0x02;
    // Shows that the rewrite to 10 is for 17, not for large values in general: 40 must come
    // through as it is.
    second.cost[0] = 40;
    second.art_versions = 3;
    b.add("Third", "NONE", "BLANK");

    ASSERT_EQ(load(b.bytes()), 3);
    EXPECT_STREQ(card_db_last_error(), "");
    const RawCardRecord& a = global_raw_cards_storage[0];
    EXPECT_EQ(a.card_id, 0);
    EXPECT_STREQ(a.name, "Ashen Wyrm");
    EXPECT_STREQ(a.second_name, "Ashen Wyrm (menu)");
    EXPECT_EQ(a.set_mask, 128);
    EXPECT_EQ(a.frame_color, 7);
    EXPECT_EQ(a.kind_code, 7);
    EXPECT_EQ(a.subtype_code, 44);
    EXPECT_STREQ(a.type_text, "Creature");
    EXPECT_EQ(a.word_a, 10);
    EXPECT_EQ(a.rarity, 2);
    EXPECT_EQ(a.cost[0], 10);  // a generic 17 is read as 10
    EXPECT_EQ(std::memcmp(a.cost + 1, cost + 1, 7), 0);
    EXPECT_EQ(a.cost_byte8, 8);
    EXPECT_EQ(a.byte_b, 9);
    EXPECT_EQ(a.half_c, 0xBEEF);
    EXPECT_EQ(a.word_d, -4);
    EXPECT_EQ(a.word_e, 5);
    EXPECT_EQ(a.word_f, 6);
    EXPECT_STREQ(a.artist_name, g_card_artist_names[52]);
    EXPECT_STREQ(a.artist_name, "Unknown");
    EXPECT_EQ(a.art_versions, 1);
    EXPECT_STREQ(a.extra_text, "Extra words");
    EXPECT_EQ(a.word_g, 0x111);
    EXPECT_EQ(a.word_h, 0x222);
    EXPECT_EQ(a.halves_i[0], 1);
    EXPECT_EQ(a.halves_i[3], 4);
    EXPECT_EQ(a.color_mask_a, 0u);
    EXPECT_EQ(a.halves_j[5], 0x8DC);
    EXPECT_EQ(a.word_k, 0x333);
    EXPECT_EQ(a.word_l, 0x444);
    // The backslash-n and the double backslash each become one line break, while the unknown
    // escape backslash-q keeps both of its characters.
    EXPECT_STREQ(a.rules_text, "Line one\nLine two \n end \\q");
    EXPECT_STREQ(a.flavour_text, "");
    EXPECT_EQ(a.power, 103);
    EXPECT_EQ(a.toughness, -1);
    EXPECT_EQ(a.word_m, 77);
    EXPECT_EQ(a.bytes_n[3], 0x42);
    EXPECT_EQ(a.half_o, 0x1234);
    EXPECT_EQ(a.bytes_p[0], 0x21);
    EXPECT_EQ(a.bytes_p[1], 1);
    EXPECT_EQ(a.color_mask_b, 0u);

    const RawCardRecord& p = global_raw_cards_storage[1];
    EXPECT_EQ(p.set_mask, 2);
    EXPECT_EQ(p.cost[0], 40);
    EXPECT_EQ(p.art_versions, 3);
    // An offset of 0 means there is no extra text, and the reader gives a null pointer for it, not
    // an empty string. Users of extra_text have to test for null.
    EXPECT_EQ(p.extra_text, nullptr);
    EXPECT_STREQ(p.artist_name, "None");
    EXPECT_STREQ(p.rules_text, "");
    EXPECT_STREQ(p.flavour_text, "");
    EXPECT_STREQ(global_raw_cards_storage[2].rules_text, "");
    EXPECT_STREQ(global_raw_cards_storage[2].flavour_text, "");

    // The fixed colour masks, also for card ids beyond the count.
    EXPECT_EQ(global_raw_cards_storage[8].color_mask_a, 2u);
    EXPECT_EQ(global_raw_cards_storage[238].color_mask_a, 48u);
    EXPECT_EQ(global_raw_cards_storage[871].color_mask_a, 2u);
    EXPECT_EQ(global_raw_cards_storage[871].color_mask_b, 2u);
    // 18 is 16 + 2 and 20 is 16 + 4, so a mask can carry two bits, while cards 871 and 937 have a
    // single one.
    EXPECT_EQ(global_raw_cards_storage[9].color_mask_b, 18u);
    EXPECT_EQ(global_raw_cards_storage[266].color_mask_b, 20u);
    EXPECT_EQ(global_raw_cards_storage[937].color_mask_b, 16u);
    EXPECT_EQ(global_raw_cards_storage[10].color_mask_b, 0u);
    // Records beyond the count hold no card.
    EXPECT_STREQ(global_raw_cards_storage[3].name, "");
    EXPECT_EQ(global_raw_cards_storage[3].extra_text, nullptr);
}

// The limits are 1007 characters for rules and 999 for flavour. The 600 escapes take 1200 bytes in
// the file but only 600 characters once converted, so all survive; cutting first would leave about
// 503 line breaks.
TEST_F(CardDb, RulesAndFlavourTextsAreCutAfterTheirEscapes)
{
    vtest::CardDatBuilder b;
    b.add("Long", std::string(1500, 'r'), std::string(1200, 'f'));
    std::string escapes;
    for (int i = 0; i < 600; ++i) escapes += "\\n";
    b.add("Escapes", escapes);
    ASSERT_EQ(load(b.bytes()), 2);
    EXPECT_EQ(std::strlen(global_raw_cards_storage[0].rules_text), 1007u);
    EXPECT_EQ(std::strlen(global_raw_cards_storage[0].flavour_text), 999u);
    EXPECT_EQ(std::string(global_raw_cards_storage[1].rules_text), std::string(600, '\n'));
}

TEST_F(CardDb, EveryFailureLoadsNothingAndLeavesNoRecordInFreedText)
{
    // Each case gets a fresh three-record builder that it may damage before turning it into bytes,
    // so no case sees another's changes.
    struct Case {
        const char* what;
        std::function<std::string(vtest::CardDatBuilder&)> file;
        const char* reason;  // a word of the expected error
    };
    // The cases go from the header through the overall size to single offsets. The blob length
    // 0xFFFFFFF0 would wrap around if added to the other sizes in 32 bits, and must still be
    // reported as truncated.
    const Case cases[] = {
        {"truncated header", [](vtest::CardDatBuilder& b) { return b.bytes().substr(0, 6); }, "header"},
        {"count 2001", [](vtest::CardDatBuilder& b) { return b.bytes(2001); }, "count"},
        {"count -1", [](vtest::CardDatBuilder& b) { return b.bytes(-1); }, "count"},
        {"blob length 0", [](vtest::CardDatBuilder& b) { return b.bytes(-9999, 0); }, "blob"},
        {"count beyond the records", [](vtest::CardDatBuilder& b) { return b.bytes(40); }, "truncated"},
        {"blob beyond the file", [](vtest::CardDatBuilder& b) { return b.bytes(-9999, b.blob_length() + 1); }, "truncated"},
        {"huge blob length", [](vtest::CardDatBuilder& b) { return b.bytes(-9999, 0xFFFFFFF0u); }, "truncated"},
        {"name offset at the blob's end",
         [](vtest::CardDatBuilder& b) {
             // Valid offsets run from 0 to the length minus 1, so the length itself is the first
             // bad one.
             b.record(1).name = b.blob_length();
             return b.bytes();
         },
         "name"},
        {"type line offset far past the end",
         [](vtest::CardDatBuilder& b) {
             b.record(2).type_text = 0x7FFFFFFF;
             return b.bytes();
         },
         "type line"},
        {"text without its NUL in the blob",
         [](vtest::CardDatBuilder& b) {
             // text() puts the new string last, so removing the final byte takes away exactly its
             // NUL. The header is written afterwards with the shorter length, which lets the size
             // check pass and leaves the missing terminator as the only error.
             b.record(2).flavour_text = b.text("open");
             b.blob().pop_back();
             return b.bytes();
         },
         "flavour"},
        {"extra text past the end",
         [](vtest::CardDatBuilder& b) {
             // The extra text is optional, but an offset other than 0 is checked like the required
             // ones.
             b.record(0).extra_text = b.blob_length() + 5;
             return b.bytes();
         },
         "extra"},
        {"artist index 53",
         [](vtest::CardDatBuilder& b) {
             b.record(2).artist = 53;
             return b.bytes();
         },
         "artist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good load first, so that a failure has records and a blob to take away.
        vtest::CardDatBuilder good;
        good.add("Kept");
        ASSERT_EQ(load(good.bytes()), 1);
        ASSERT_STREQ(global_raw_cards_storage[0].name, "Kept");

        vtest::CardDatBuilder b;
        b.add("One");
        b.add("Two");
        b.add("Three");
        // 0 is also the answer for a valid file without records, so the error text is checked as
        // well: it must hold the file's path and the case's reason.
        EXPECT_EQ(load(c.file(b)), 0);
        std::string error = card_db_last_error();
        EXPECT_NE(error.find(dir_.file("CARDS.DAT")), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(global_base_txt, nullptr);
        // Record 0 was filled by the good load, 1 and 2 belong to the failing file, and 1999 lies
        // far beyond both.
        for (int i : {0, 1, 2, 1999}) {
            // Cleared records: static empty texts, never the freed blob (ASan checks the reads).
            EXPECT_STREQ(global_raw_cards_storage[i].name, "");
            EXPECT_STREQ(global_raw_cards_storage[i].rules_text, "");
            EXPECT_EQ(global_raw_cards_storage[i].extra_text, nullptr);
        }
    }
}

TEST_F(CardDb, MissingFileAndEmptyDatabase)
{
    EXPECT_EQ(read_db_guts(dir_.file("NOPE.DAT").c_str()), 0);
    EXPECT_NE(std::string(card_db_last_error()).find("NOPE.DAT"), std::string::npos);
    EXPECT_EQ(read_db_guts(nullptr), 0);

    vtest::CardDatBuilder b;
    // The builder's blob starts with one NUL, so its length is 1 and does not run into the
    // rejected length 0. The empty message tells this 0 from a failure, and shows that a
    // successful read clears the error left by the missing file.
    EXPECT_EQ(load(b.bytes()), 0);  // a valid file with no records
    EXPECT_STREQ(card_db_last_error(), "");
}

TEST_F(CardDb, ReloadReplacesTheRecordsAndTheBlob)
{
    vtest::CardDatBuilder first;
    first.add("Alpha");
    first.add("Beta");
    first.add("Gamma");
    ASSERT_EQ(load(first.bytes()), 3);
    vtest::CardDatBuilder second;
    second.add("Delta");
    ASSERT_EQ(load(second.bytes()), 1);
    EXPECT_STREQ(global_raw_cards_storage[0].name, "Delta");
    // Records the new file does not cover are cleared, not left pointing into the first blob.
    EXPECT_STREQ(global_raw_cards_storage[1].name, "");
    EXPECT_STREQ(global_raw_cards_storage[2].name, "");
}

TEST_F(CardDb, NamesAndRaritiesGoToTheFirstRowOfEachCardId)
{
    vtest::CardDatBuilder b;
    // 240 records are needed to reach id 239, the card of table row 0.
    for (int id = 0; id < 240; ++id) b.add("Card " + std::to_string(id));
    // Points the record at a new text; the old name stays in the blob unused. The table keeps the
    // first 34 characters, which end in "Thirt".
    b.record(239).name = b.text("A Marsh Whose Name Runs Past Thirty-Four Characters");
    b.record(126).rarity = 2;
    b.record(91).rarity = 3;
    b.record(164).rarity = 4;
    b.record(188).rarity = 7;
    b.record(239).rarity = 0;
    b.record(9).rarity = 1;
    ASSERT_EQ(load(b.bytes()), 240);

    // The records are loaded at this point, so it is the slot count alone that holds the copy back
    // and leaves the catalogue's "Fen" in row 0.
    global_available_slots = 0;  // nothing happens without records
    CopyRawCardNamesAndRarities();
    EXPECT_STREQ(global_cards_data[0].short_name, "Fen");

    global_available_slots = 240;
    EXPECT_EQ(CopyRawCardNamesAndRarities(), 1);
    EXPECT_STREQ(global_cards_data[0].short_name, "A Marsh Whose Name Runs Past Thirt");
    EXPECT_EQ(std::strlen(global_cards_data[0].short_name), 34u);
    // The table numbers rarities differently from the records: 0 becomes 1, 2 becomes 3, 3 becomes
    // 4 and 4 becomes 2.
    EXPECT_EQ(global_cards_data[0].rarity, 1);
    EXPECT_EQ(global_cards_data[1].rarity, 3);  // record 2 (rare) -> 3
    EXPECT_EQ(global_cards_data[2].rarity, 4);  // record 3 (special) -> 4
    EXPECT_EQ(global_cards_data[3].rarity, 2);  // record 4 (uncommon) -> 2
    EXPECT_EQ(global_cards_data[4].rarity, 1);
    EXPECT_STREQ(global_cards_data[5].short_name, "Card 9");
    EXPECT_STREQ(global_cards_data[706].short_name, "Dummy");  // dynamic rows hold no card id of a record

    // A free row 0 stops the copy.
    ResetCardTableFromCatalogue();
    // A card_id of -1 marks the row as free. The slot count is still 240, so row 1 keeps the
    // catalogue's "Isle" only because the copy ends at the free row and does not skip it.
    global_cards_data[0].card_id = -1;
    CopyRawCardNamesAndRarities();
    EXPECT_STREQ(global_cards_data[1].short_name, "Isle");
}

}  // namespace
