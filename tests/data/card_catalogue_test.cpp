// The card catalogue's text format: values a record takes from its row, placeholders, shared card ids,
// Windows-1252 texts, and the errors a writer of the catalogue must see.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/card_catalogue.h"

namespace {

// A catalogue holding the given blocks, with every other row a placeholder.
std::string catalogue_with(const std::string& blocks, const std::set<int>& rows)
{
    std::string text = "@file test.cards\n" + blocks + "\n";
    // The parser rejects a catalogue in which a fixed row is neither defined nor a placeholder.
    // The caller therefore lists in rows the ids its blocks define; a listed id without a block
    // provokes that very error.
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid)
        if (rows.count(iid) == 0) text += "placeholder " + std::to_string(iid) + "\n";
    return text;
}

// Joins the messages with newlines, so a test can search them all at once and a failed assertion
// prints the whole list.
std::string all_errors(const CardCatalogue& c)
{
    std::string s;
    for (const auto& e : c.errors) s += e + "\n";
    return s;
}

TEST(CardCatalogue, RecordTakesItsValuesFromTheRow)
{
    // In the raw string the \n in the rules line is a backslash and an n, not a line break. The
    // text also starts with an empty line, which the parser has to accept.
    const std::string text = catalogue_with(R"(
artist_name 7 Wren Halloway
row 20
id 300
name Mirrorbound Sentinel
type creature
mana 2BU
pt *1/3
function card_020
flags mana_source activated1
abilities flying first_strike
set_bits 0x40
value -2
rarity uncommon
artist Wren Halloway
rules |T: Add |B.\nSecond line.
legacy_title Watchful
)",
                                            {20});
    CardCatalogue c;
    ASSERT_TRUE(parse_card_catalogue(text, &c)) << all_errors(c);
    const CatalogueRow& row = c.rows[20];
    EXPECT_FALSE(row.placeholder);
    EXPECT_STREQ(row.data.short_name, "Mirrorbound Sentinel");
    EXPECT_EQ(row.data.card_id, 300);
    EXPECT_EQ(row.data.type, CARD_TYPE_CREATURE);
    // "2BU" is split up: B and U give the colour bits and a coloured cost of 2, the digit gives
    // the generic cost of 2. The record keeps the same cost as an array, with the generic 2 in
    // slot 0 and a 1 in each of the next two.
    EXPECT_EQ(row.data.colors, CARD_COLOR_BLACK | CARD_COLOR_BLUE);
    EXPECT_EQ(row.data.colored_cost, 2);
    EXPECT_EQ(row.data.generic_cost, 2);
    // The star in "*1/3" becomes a flag bit, with the 1 kept beside it. The record has its own
    // form for the same value, 101.
    EXPECT_EQ(row.data.power, CARD_VARIABLE_VALUE | 1);
    EXPECT_EQ(row.data.toughness, 3);
    EXPECT_EQ(row.data.flags, 0x1001u);
    EXPECT_EQ(row.data.abilities, 0x120u);
    EXPECT_EQ(row.data.set_bits, 0x40);
    // -2 is the lowest value the parser takes; the range ends at 3, and the error cases try 4.
    EXPECT_EQ(row.data.value_adjustment, -2);
    // The written rarity reaches the record, as code 4, but not the row, which stays unknown after
    // parsing.
    EXPECT_EQ(row.data.rarity, CARD_RARITY_UNKNOWN);
    // The block has no timing or subtype key, so this value and the next are what a creature row
    // gets without them.
    EXPECT_EQ(row.data.timing, 15);
    EXPECT_EQ(row.data.subtype, CARD_SUBTYPE_NONE);
    EXPECT_EQ(row.function_name, "card_020");

    const CatalogueRecord& r = c.records[300];
    ASSERT_TRUE(r.defined);
    EXPECT_EQ(r.name, "Mirrorbound Sentinel");
    // Without a key of its own the menu name is a copy of the name.
    EXPECT_EQ(r.menu_name, r.name);
    EXPECT_EQ(r.type_line, "Creature");
    EXPECT_EQ(r.kind_code, 7);
    EXPECT_EQ(r.frame_color, 4);  // several colours
    EXPECT_EQ(r.mana_source, 10);
    EXPECT_EQ(r.rarity, 4);
    const uint8_t cost[9] = {2, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.cost[i], cost[i]) << i;
    EXPECT_EQ(r.power, 101);
    EXPECT_EQ(r.toughness, 3);
    EXPECT_EQ(r.set_name, "Nimbra");
    EXPECT_EQ(r.set_mask, 8);
    EXPECT_EQ(r.set_rarities[0], "U1");
    EXPECT_EQ(r.deck_letters, "U----");
    // The artist is written by name and stored as a number, found through the artist_name line at
    // the top of the text. A name missing from that table is an error.
    EXPECT_EQ(r.artist, 7u);
    EXPECT_EQ(r.rules, "|T: Add |B.\\nSecond line.");  // the escape stays for the database file
    EXPECT_EQ(r.legacy[1], "Watchful");
    // A bit mask: with no releases key this card gets bit 0. "releases 1 2" in the next test gives
    // 2 + 4 = 6.
    EXPECT_EQ(r.releases, 1u);
    EXPECT_EQ(c.artists[7], "Wren Halloway");
    EXPECT_EQ(c.artists[0], "None");
    EXPECT_EQ(c.artists[52], "Unknown");
}

TEST(CardCatalogue, PlaceholdersSharedIdsAndCardBlocks)
{
    const std::string text = catalogue_with(R"(
row 30
id 400
name Twin Effect
type effect
function card_030
row 31
id 400
name Twin Effect Copy
type effect
function card_031
card 1900
name Far Card
kind 3
releases 1 2
)",
                                            {30, 31});
    CardCatalogue c;
    ASSERT_TRUE(parse_card_catalogue(text, &c)) << all_errors(c);
    EXPECT_TRUE(c.rows[15].placeholder);
    // A placeholder's card id is 1000 plus its row, here 1000 + 15. That is why id 1020 and card
    // 1100 clash with placeholders in the error cases.
    EXPECT_EQ(c.rows[15].data.card_id, 1015);
    EXPECT_STREQ(c.rows[15].data.short_name, "Placeholder 015");
    EXPECT_EQ(c.rows[15].function_name, "card_dummy");
    EXPECT_EQ(c.records[1015].rules, "Placeholder row: the card catalogue replaces it.");
    EXPECT_EQ(c.records[400].name, "Twin Effect");  // the first row of a card id holds the record
    EXPECT_EQ(c.records[400].releases, 0u);         // effect rows are in no release
    EXPECT_EQ(c.records[400].frame_color, -1);
    // Records are indexed by card id, so the highest id, 1900, makes 1901 entries. Ids nobody
    // wrote, such as 937, are gaps with defined false; check that before using a record.
    EXPECT_EQ(c.records.size(), 1901u);
    EXPECT_TRUE(c.records[1900].defined);
    EXPECT_EQ(c.records[1900].kind_code, 3);
    EXPECT_EQ(c.records[1900].releases, 6u);
    EXPECT_FALSE(c.records[937].defined);
}

TEST(CardCatalogue, TextsAreStoredAsWindows1252)
{
    // The input is UTF-8: two bytes for the accented e and three for each curly quote and the
    // dash. Each becomes one byte in the record. When changing these literals, remember that a hex
    // escape swallows any hex digits that follow it.
    const std::string text = catalogue_with("row 40\nid 401\nname Caf\xC3\xA9 \xE2\x80\x9CNoir\xE2\x80\x9D \xE2\x80\x94 x\n"
                                            "function card_040\n",
                                            {40});
    CardCatalogue c;
    ASSERT_TRUE(parse_card_catalogue(text, &c)) << all_errors(c);
    EXPECT_EQ(c.records[401].name, "Caf\xE9 \x93Noir\x94 \x97 x");
}

struct ErrorCase {
    const char* what;
    std::string blocks;
    // Rows that get no placeholder line, as in catalogue_with.
    std::set<int> rows;
    // A part of the expected message, matched anywhere in the joined errors; further errors in the
    // same case do not fail it.
    const char* message;
};

TEST(CardCatalogue, ErrorsNameTheirFileAndLine)
{
    const std::string good = "row 50\nid 450\nname Good\nfunction card_050\n";
    const ErrorCase cases[] = {
        {"unknown key", "row 50\nid 450\nname Good\nfunction card_050\ncolour red\n", {50}, "test.cards:6: unknown key \"colour\""},
        {"key twice", "row 50\nid 450\nname Good\nname Again\nfunction card_050\n", {50}, "test.cards:5: name given twice"},
        {"row twice", good + "row 50\nid 451\nname Other\nfunction card_050\n", {50}, "row 50 is defined twice"},
        {"row missing", "", {60}, "row 60 is neither defined nor a placeholder"},
        {"no function", "row 50\nid 450\nname Good\n", {50}, "row 50 has no function"},
        {"no id", "row 50\nname Good\nfunction card_050\n", {50}, "row 50 has no id"},
        {"double quote in a text", "row 50\nid 450\nname Good\nfunction card_050\nrules Say \"hi\"\n", {50}, "double quote"},
        {"long name without a short one",
         "row 50\nid 450\nname A Name Far Too Long For The Table Row\nfunction card_050\n", {50}, "give a short name"},
        {"bad mana", "row 50\nid 450\nname Good\nfunction card_050\nmana 2Q\n", {50}, "mana: expected"},
        {"unknown artist", "row 50\nid 450\nname Good\nfunction card_050\nartist Nobody Known\n", {50}, "not in the artist table"},
        {"value out of range", "row 50\nid 450\nname Good\nfunction card_050\nvalue 4\n", {50}, "value: expected a number from -2 to 3"},
        {"record keys on a second row", good + "row 51\nid 450\nname Second\nfunction card_051\nrules More\n", {50, 51},
         "shares card id 450 with row 50"},
        {"card block for a row's id", good + "card 450\nname Clash\n", {50}, "card 450 already has its record (test.cards:2)"},
        {"card block for a placeholder's id", "card 1100\nname Clash\n", {}, "card 1100 already has its record"},
        {"placeholder id taken", "row 50\nid 1020\nname Good\nfunction card_050\n", {50}, "already held by a placeholder"},
        {"key outside a block", "name Stray\n", {}, "outside a row or card block"},
        {"character outside the code page", "row 50\nid 450\nname Arrow \xE2\x86\x92\nfunction card_050\n", {50},
         "outside Windows-1252"},
        {"several colours without a mana key", "row 50\nid 450\nname Good\nfunction card_050\ncolors black red\ncost 1 1\n",
         {50}, "needs a mana key"},
    };
    for (const ErrorCase& e : cases) {
        SCOPED_TRACE(e.what);
        // A new catalogue for each case, so errors from one cannot satisfy the search in the next.
        CardCatalogue c;
        EXPECT_FALSE(parse_card_catalogue(catalogue_with(e.blocks, e.rows), &c));
        std::string errors = all_errors(c);
        EXPECT_NE(errors.find(e.message), std::string::npos) << errors;
    }
}

TEST(CardCatalogue, AWrittenRowReplacesItsPlaceholder)
{
    // Row 50 is both written and still listed as a placeholder: the written row wins and its card id is
    // not taken by the placeholder's.
    CardCatalogue c;
    // With an empty row set, "placeholder 50" comes after the block, so this also shows that a
    // later placeholder line does not overwrite the row. A second row block for 50 would be an
    // error instead.
    ASSERT_TRUE(parse_card_catalogue(catalogue_with("row 50\nid 450\nname Good\nfunction card_050\n", {}), &c))
        << all_errors(c);
    EXPECT_FALSE(c.rows[50].placeholder);
    EXPECT_EQ(c.rows[50].data.card_id, 450);
    EXPECT_EQ(c.records[450].name, "Good");
    EXPECT_TRUE(c.rows[51].placeholder);
}

TEST(CardCatalogue, RarityWordsAndLetters)
{
    // The codes do not follow scarcity: uncommon is 4 and rare is 2, so they must not be compared
    // by size. An unknown word gives -1.
    const std::pair<const char*, int> words[] = {{"basic", 0}, {"common", 1}, {"rare", 2}, {"special", 3}, {"uncommon", 4}, {"mythic", -1}};
    for (const auto& [word, code] : words) EXPECT_EQ(catalogue_rarity_code(word), code) << word;
    EXPECT_STREQ(catalogue_rarity_word(4), "Uncommon");
    EXPECT_STREQ(catalogue_rarity_word(3), "Special");
    EXPECT_EQ(catalogue_rarity_letter(2), 'R');
    // Basic has the letter L, not its own initial.
    EXPECT_EQ(catalogue_rarity_letter(0), 'L');
}

}  // namespace
