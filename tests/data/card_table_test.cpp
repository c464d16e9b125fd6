// The card table: the rows the program relies on, the id conversions, release sets, the stored row form,
// the engine ids, the card-pool hooks and the behaviour binding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/card_catalogue.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"

namespace {

// Pins down the contents and rules of the global card table: what each row holds, how ids map to
// rows, how a row is stored and how functions are attached by name. The tests work directly on
// shared process-wide data, so the fixture rebuilds the table from the catalogue before and after
// each test that uses it. Within a test the order matters, because later checks often build on
// rows or counts changed a few lines earlier. Binding is a separate step after the rebuild, so
// rows start with the unbound function and only their names say what they should call.
class CardTable : public ::testing::Test {
protected:
    void SetUp() override { ResetCardTableFromCatalogue(); }
    // Resetting here as well keeps overwritten rows and bound test functions from reaching tests
    // that do not use this fixture.
    void TearDown() override { ResetCardTableFromCatalogue(); }
};

TEST_F(CardTable, BuiltInCatalogueIsSoundAndDefinesEveryRow)
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    std::string errors;
    // The messages are joined into one text so that a failure prints every catalogue error at
    // once, not just that the list was not empty.
    for (const auto& e : catalogue.errors) errors += e + "\n";
    EXPECT_TRUE(catalogue.errors.empty()) << errors;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) EXPECT_TRUE(catalogue.rows[iid].defined) << iid;
    EXPECT_GE(static_cast<int>(catalogue.records.size()), CATALOGUE_MIN_RECORDS);
}

TEST_F(CardTable, BasicAndDualLandRows)
{
    // The colours are a bit mask. Rows 0 to 4 each have one bit, and the rows after them combine
    // two of those: row 5 has 0x12, which is 0x02 of row 0 with 0x10 of row 3.
    struct Land {
        int iid;
        int card_id;
        uint8_t colors;
        uint8_t subtype;
        const char* function;
    };
    const Land lands[] = {
        {0, 239, 0x02, 13, "card_000"}, {1, 126, 0x04, 13, "card_001"}, {2, 91, 0x08, 13, "card_002"},
        {3, 164, 0x10, 13, "card_003"}, {4, 188, 0x20, 13, "card_004"}, {5, 9, 0x12, 12, "card_005"},
        {6, 12, 0x0a, 12, "card_006"},  {7, 189, 0x30, 12, "card_007"}, {8, 212, 0x28, 12, "card_008"},
        {9, 216, 0x22, 12, "card_009"}, {10, 241, 0x18, 12, "card_010"}, {11, 252, 0x0c, 12, "card_011"},
        {12, 254, 0x24, 12, "card_012"}, {13, 258, 0x06, 12, "card_013"}, {14, 266, 0x14, 12, "card_014"},
    };
    for (const Land& land : lands) {
        const CardData& row = global_cards_data[land.iid];
        SCOPED_TRACE(land.iid);
        EXPECT_EQ(row.card_id, land.card_id);
        EXPECT_EQ(row.type, CARD_TYPE_LAND);
        EXPECT_EQ(row.subtype, land.subtype);
        EXPECT_EQ(row.colors, land.colors);
        // Masking first lets a land carry other flags too; only the mana source bits are required.
        EXPECT_EQ(row.flags & CARD_FLAG_MANA_SOURCE, CARD_FLAG_MANA_SOURCE);
        EXPECT_STREQ(g_card_function_names[land.iid], land.function);
        // A rebuilt table knows the function by name only. The pointer stays at the unbound
        // function until the binding step runs.
        EXPECT_EQ(row.function, card_behaviour_unbound);
    }
}

TEST_F(CardTable, SpareDataEffectAndDynamicRows)
{
    // These three rows share card id 916, so a lookup by that id can give back only one of them;
    // the id conversion test expects the first, 657.
    for (int iid = 657; iid <= 659; ++iid) {
        EXPECT_STREQ(global_cards_data[iid].short_name, "Dummy");
        EXPECT_EQ(global_cards_data[iid].card_id, 916);
        EXPECT_EQ(global_cards_data[iid].type, 0x42);
        EXPECT_STREQ(g_card_function_names[iid], "card_dummy");
    }
    EXPECT_EQ(global_cards_data[660].type, 0);
    EXPECT_EQ(global_cards_data[660].card_id, 909);
    EXPECT_STREQ(g_card_function_names[660], "card_data_card");

    struct Effect {
        int iid;
        const char* name;  // nullptr: named after its card
        int card_id;
        const char* function;
    };
    // The function name need not carry the row's own number: row 698 expects card_439. Many rows
    // also share a card id, so the row number, not the card id, is what tells the effects apart.
    const Effect effects[] = {
        {661, "Damage", 901, "card_damage"},      {662, "PowerUp", 903, "card_power_up"},
        {665, "Sleighted", 902, "card_dummy"},    {670, "DrawCard", 904, "card_draw_card"},
        {671, "Hunting", 905, "card_dummy"},      {675, nullptr, 902, "card_675"},
        {679, "Graveyard", 902, "card_graveyard"}, {680, "Activation", 906, "card_activation"},
        {686, "Damage Legacy", 902, "card_damage_legacy"}, {698, nullptr, 902, "card_439"},
        {700, "ControlFX", 903, "card_control_FX"}, {705, nullptr, 903, "card_705"},
    };
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.iid);
        const CardData& row = global_cards_data[e.iid];
        if (e.name != nullptr) {
            EXPECT_STREQ(row.short_name, e.name);
        }
        EXPECT_EQ(row.card_id, e.card_id);
        EXPECT_STREQ(g_card_function_names[e.iid], e.function);
    }
    for (int iid = CARD_FIRST_EFFECT_ROW; iid < CARD_FIXED_ROWS; ++iid) {
        EXPECT_EQ(global_cards_data[iid].type, CARD_TYPE_EFFECT) << iid;
        // Row 705 is the one effect row whose tag is 0 instead of 236.
        EXPECT_EQ(global_cards_data[iid].tag, iid == 705 ? 0 : 236) << iid;
        int id = global_cards_data[iid].card_id;
        EXPECT_TRUE(id >= 901 && id <= 906) << iid;
    }
    // This is the pattern of a free row. Its card id of -1 is what the search by id takes as the
    // end of the used rows, so a row being filled needs a real id before it or anything behind it
    // can be found.
    for (int iid = CARD_FIRST_DYNAMIC_ROW; iid < CARD_TABLE_ROWS; ++iid) {
        const CardData& row = global_cards_data[iid];
        EXPECT_EQ(row.tag, 255);
        EXPECT_STREQ(row.short_name, "Dummy");
        EXPECT_EQ(row.card_id, -1);
        EXPECT_EQ(row.type, 0);
        EXPECT_EQ(row.colors, 1);
        EXPECT_EQ(row.timing, 15);
        EXPECT_EQ(row.set_bits, 1);
        EXPECT_STREQ(g_card_function_names[iid], "card_dummy");
    }
}

TEST_F(CardTable, IdConversions)
{
    EXPECT_EQ(CardTypeFromID(239), 0);
    EXPECT_EQ(CardIDFromType(0), 239);
    EXPECT_EQ(CardIDFromType(0x4003), 164);   // card-pool flag bits are ignored
    EXPECT_EQ(CardIDFromType(0x8000 | 4), 188);
    EXPECT_EQ(CardIDFromType(-1), -1);
    EXPECT_EQ(CardIDFromType(CARD_TABLE_ROWS), -1);  // past the table, though the mask admits it
    EXPECT_EQ(CardIDFromType(0xFFF), -1);
    EXPECT_EQ(CardTypeFromID(-1), -1);
    EXPECT_EQ(CardTypeFromID(916), 657);      // the first of the rows sharing an id
    EXPECT_EQ(CardTypeFromID(903), 662);
    EXPECT_EQ(CardTypeFromID(12345), -1);
    // Ids repeat, so the lookup need not return the row it started from, only that row or an
    // earlier one with the same id. Row 659 has id 916, the lookup gives 657, and row 657 leads
    // back to 916.
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        int id = CardIDFromType(iid);
        EXPECT_LE(CardTypeFromID(id), iid);
        EXPECT_EQ(CardIDFromType(CardTypeFromID(id)), id);
    }
}

TEST_F(CardTable, SearchStopsAtTheFirstFreeDynamicRowAndPrefersFixedRows)
{
    // A copy in row 707 behind a free row 706 is not found.
    global_cards_data[707] = global_cards_data[3];
    // The id has to be one that no other row holds; otherwise a match elsewhere would hide that
    // the search stopped at row 706.
    global_cards_data[707].card_id = 1999;
    EXPECT_EQ(CardTypeFromID(1999), -1);
    // With 706 filled the search reaches it.
    global_cards_data[706] = global_cards_data[707];
    EXPECT_EQ(CardTypeFromID(1999), 706);
    // A copy of a fixed row in a dynamic row is never found before the fixed row.
    global_cards_data[706] = global_cards_data[2];
    EXPECT_EQ(CardTypeFromID(91), 2);
    // A free row 0 ends every search.
    global_cards_data[0].card_id = -1;
    // Card 126 is in row 1, directly behind the row just freed, so even fixed rows are lost once a
    // row before them has id -1.
    EXPECT_EQ(CardTypeFromID(126), -1);
    // With every dynamic row filled the search ends at the last row and never reads past it.
    ResetCardTableFromCatalogue();
    // Each dynamic row gets its own id, so no row is left with -1 to stop the search and only the
    // table's length can end it.
    for (int iid = CARD_FIRST_DYNAMIC_ROW; iid < CARD_TABLE_ROWS; ++iid) global_cards_data[iid].card_id = 1500 + iid;
    EXPECT_EQ(CardTypeFromID(1500 + CARD_TABLE_ROWS - 1), CARD_TABLE_ROWS - 1);
    // An id that is nowhere in the table forces the search through every row, which is where a
    // missing bound would show.
    EXPECT_EQ(CardTypeFromID(1), -1);
}

TEST_F(CardTable, ReleaseSetsTestBoundsBeforeTheTable)
{
    EXPECT_EQ(IsCardAvailable(239, 0), 1);  // basic lands are in every release
    EXPECT_EQ(IsCardAvailable(239, 2), 1);
    EXPECT_EQ(IsCardAvailable(901, 0), 0);  // pseudo-cards are in none
    // There are three sets, numbered 0 to 2, so set 3 is the first one out of range.
    EXPECT_EQ(IsCardAvailable(5, 3), 0);
    // A set of 128 bytes has 1024 bits for ids 0 to 1023, which makes 1024 the first id past it.
    EXPECT_EQ(IsCardAvailable(1024, 0), 0);
    EXPECT_EQ(IsCardAvailable(-1, 0), 0);
    EXPECT_EQ(IsCardAvailable(5, -1), 0);
    // Bit n of set k is bit n % 32 of the little-endian word n / 32 of a 128-byte set.
    std::memset(card_coded, 0, sizeof card_coded);
    // Id 100 falls in word 3, since 100 / 32 is 3, at bit 4, since 100 % 32 is 4. The word becomes
    // 0x10.
    card_coded[1][100 / 32] = 1u << (100 % 32);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(card_coded);
    // The same bit seen as bytes: set 1 starts at byte 128 and 100 / 8 is 12, so byte 140 must
    // hold 0x10. This holds only where words are stored low byte first.
    EXPECT_EQ(bytes[128 + 100 / 8], 1u << (100 % 8));
    EXPECT_EQ(IsCardAvailable(100, 1), 1);
    EXPECT_EQ(is_card_available_in_expansion(100, 1), 1);
    EXPECT_EQ(IsCardAvailable(100, 0), 0);
    // Id 101 is the next bit of the same word, so a lookup that tested the whole word would
    // wrongly accept it.
    EXPECT_EQ(IsCardAvailable(101, 1), 0);
    EXPECT_EQ(sizeof card_coded, 3u * 128u);
}

TEST_F(CardTable, StoredRowRoundTripAtItsOffsets)
{
    CardData row{};
    row.tag = 0xAB;
    // With its NUL this name takes 35 bytes, exactly the space from offset 1 to 35 before the card
    // id begins.
    std::strcpy(row.short_name, "Thirty-four characters of a name!!");
    // Four different bytes make the stored order visible: 0x04 must come first, at offset 36, and
    // 0x01 last, at 39.
    row.card_id = 0x01020304;
    row.type = 0x42;
    row.subtype = 7;
    row.colors = 0x12;
    row.colored_cost = 2;
    row.generic_cost = -1;
    row.power = static_cast<int16_t>(0x4003);
    row.toughness = -2;
    row.function = card_behaviour_unbound;
    row.abilities = 0x11223344;
    row.flags = 0x55667788;
    row.rarity = 3;
    row.timing = -16;
    row.set_bits = 0xC1;
    row.value_adjustment = -2;

    StoredCardRow stored;
    // The filler makes gaps visible. Offsets 45, 50 to 55 and 67 are expected to be zero, so the
    // conversion must clear them itself or 0xEE would remain.
    std::memset(&stored, 0xEE, sizeof stored);
    card_data_to_stored(&row, &stored);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&stored);
    EXPECT_EQ(b[0], 0xAB);
    EXPECT_EQ(std::memcmp(b + 1, row.short_name, 35), 0);
    EXPECT_EQ(b[36], 0x04);
    EXPECT_EQ(b[39], 0x01);
    EXPECT_EQ(b[40], 0x42);
    EXPECT_EQ(b[41], 7);
    EXPECT_EQ(b[42], 0x12);
    EXPECT_EQ(b[43], 2);
    EXPECT_EQ(b[44], 0xFF);
    EXPECT_EQ(b[45], 0);
    EXPECT_EQ(b[46], 0x03);
    EXPECT_EQ(b[47], 0x40);
    EXPECT_EQ(b[48], 0xFE);
    // The row has a function set, yet these bytes stay zero: an address from one run of the
    // program would mean nothing in another.
    for (int i = 50; i < 56; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[56], 0x44);
    EXPECT_EQ(b[60], 0x88);
    EXPECT_EQ(b[64], 3);
    EXPECT_EQ(b[65], 0xF0);
    EXPECT_EQ(b[66], 0xC1);
    EXPECT_EQ(b[67], 0);
    // The adjustment of -2 takes four bytes, FE FF FF FF, so both its lowest and its highest byte
    // are checked.
    EXPECT_EQ(b[68], 0xFE);
    EXPECT_EQ(b[71], 0xFF);

    CardData back{};
    // The pointer is given beforehand so that the whole-row comparison does not depend on the
    // conversion supplying one.
    back.function = card_behaviour_unbound;
    card_data_from_stored(&stored, &back);
    EXPECT_EQ(std::memcmp(&back, &row, sizeof row), 0);

    // A stored name without its NUL comes back terminated.
    std::memset(stored.short_name, 'x', sizeof stored.short_name);
    card_data_from_stored(&stored, &back);
    EXPECT_EQ(std::strlen(back.short_name), 34u);
}

TEST_F(CardTable, InitializeDuelUiGlobalIdsSetsIdsAndEngineDefaults)
{
    // These globals are first set to values other than the expected ones, so the checks below
    // cannot pass on what an earlier call left behind.
    g_card_count = 0;
    g_stack_proxy_internal_card_id = 0;
    g_game_time_scale = 5;
    g_duel_deck_unrestricted = 0;
    g_other_player = 0;
    g_response_card_type_mask = 0;
    g_multiblock_display_internal_card_id = 0;
    InitializeDuelUiGlobalIds();
    EXPECT_EQ(g_card_data_bytes, CARD_TABLE_ROWS * CARD_STORED_ROW_BYTES);
    // The count covers the fixed rows 0 to 705 only; the dynamic rows begin at 706 and are not
    // included.
    EXPECT_EQ(g_card_count, 706);
    EXPECT_EQ(g_stack_proxy_internal_card_id, 680);
    EXPECT_EQ(g_damage_card_internal_card_id, 661);
    EXPECT_EQ(g_draw_card_placeholder_internal_card_id, 670);
    EXPECT_EQ(g_control_aura_special_internal_card_id, 700);
    EXPECT_EQ(g_control_aura_legacy_internal_card_id, 704);
    EXPECT_EQ(g_duel_generated_internal_card_id_2c, 705);
    // The list of pointers must keep the order of the rows: entry 0 belongs to row 661 and entry
    // 44 to row 705.
    for (int i = 0; i < 45; ++i) EXPECT_EQ(*g_effect_row_id_globals[i], 661 + i) << i;
    const int displays[] = {g_damage_display_internal_card_id,   g_legacy_display_internal_card_id,
                            g_effect_display_internal_card_id,   g_card_back_display_internal_card_id,
                            g_hunting_display_internal_card_id,  g_activation_display_internal_card_id,
                            g_multiblock_display_internal_card_id};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(displays[i], 901 + i);
    EXPECT_EQ(g_ai_combat_value_weights[0], 8);
    EXPECT_EQ(g_ai_combat_value_weights[1], 8);
    EXPECT_EQ(g_ai_combat_value_weights[2], 12);
    EXPECT_EQ(g_ai_combat_value_weights[3], 12);
    EXPECT_EQ(g_produced_mana_card, -1);
    EXPECT_EQ(g_produced_mana_color_valid, -1);
    EXPECT_EQ(g_produced_mana_color, -1);
    EXPECT_EQ(g_other_player, 1);
    EXPECT_EQ(g_adventure_duel_internal_card_id, -1);
    EXPECT_EQ(g_response_card_type_mask, 48);
    EXPECT_EQ(g_duel_deck_unrestricted, 1);
    EXPECT_EQ(g_game_time_scale, 2);
}

TEST(CardPoolHooks, InDeckMarkAndItsClearing)
{
    EXPECT_EQ(CardInDeck(-1), -1);
    // The result is the mark bit itself, not 1, so callers should test for non-zero. The 0x8000
    // bit in the next case does not count as the mark.
    EXPECT_EQ(CardInDeck(0x4005), 0x4000);
    EXPECT_EQ(CardInDeck(0x8005), 0);
    deck[7] = 0x7123;
    // Clearing removes all of 0x7000, not just the 0x4000 mark: 0x7123 becomes 0x0123.
    SetCardInDeck(7, 0);
    EXPECT_EQ(deck[7], 0x0123);
    deck[7] = 0x8123;
    // A value of 2 sets no mark, and the 0x8000 bit is left alone both here and when 1 sets the
    // mark below.
    SetCardInDeck(7, 2);
    EXPECT_EQ(deck[7], 0x8123);
    SetCardInDeck(7, 1);
    EXPECT_EQ(deck[7], 0xC123);
    // Slot 499 sits next to the refused index 500, so a write moved back to the last slot would
    // change this 5.
    deck[499] = 5;
    SetCardInDeck(500, 1);  // outside the pool: nothing changes
    SetCardInDeck(-1, 1);
    EXPECT_EQ(deck[499], 5);
}

// The two functions return different numbers so that their bodies differ; a linker that folds
// identical functions could otherwise give both the same address and spoil the pointer checks.
int fake_dummy(int, int, int) { return 11; }
int fake_land(int, int, int) { return 22; }

// A null result means the name is unknown; binding then gives the row the unbound function and
// counts it.
CardFunction resolve_two(const char* name)
{
    if (std::strcmp(name, "card_dummy") == 0) return fake_dummy;
    if (std::strcmp(name, "card_002") == 0) return fake_land;
    return nullptr;
}

TEST_F(CardTable, BindingPointsRowsAtNamedFunctionsAndLeavesTheRestHarmless)
{
    int unbound = BindCardTableBehaviours(resolve_two);
    int expected_unbound = 0;
    for (int iid = 0; iid < CARD_TABLE_ROWS; ++iid) {
        std::string name = g_card_function_names[iid];
        // The expected number counts rows, not distinct names, because many rows share a name such
        // as card_dummy.
        if (name != "card_dummy" && name != "card_002") ++expected_unbound;
    }
    EXPECT_EQ(unbound, expected_unbound);
    EXPECT_EQ(global_cards_data[2].function, fake_land);
    EXPECT_EQ(global_cards_data[665].function, fake_dummy);
    EXPECT_EQ(global_cards_data[CARD_TABLE_ROWS - 1].function, fake_dummy);
    EXPECT_EQ(global_cards_data[0].function, card_behaviour_unbound);
    // An unbound row can still be called and returns 0, so callers need no null check.
    EXPECT_EQ(global_cards_data[0].function(0, 0, 127), 0);
    // Binding without a resolver undoes earlier bindings: every row counts as unbound and row 2
    // loses fake_land.
    EXPECT_EQ(BindCardTableBehaviours(nullptr), CARD_TABLE_ROWS);
    EXPECT_EQ(global_cards_data[2].function, card_behaviour_unbound);
}

// Past the dynamic rows written every row is the free row, bound as the free row is: rows given back become it
// whole, behaviour name and all, and the count never falls below the rows a save stores.
TEST_F(CardTable, DynamicRowsGivenBackBecomeTheBoundFreeRowAndTheCountKeepsTheStoredRows)
{
    // Binding comes first because a row given back must also get the bound card_dummy pointer,
    // which the copy taken below then includes.
    BindCardTableBehaviours(resolve_two);
    CardData free_row;
    // The raw copy also takes any padding bytes, which a plain assignment need not keep and the
    // byte comparison below would notice.
    std::memcpy(&free_row, &global_cards_data[CARD_TABLE_ROWS - 1], sizeof(free_row));
    EXPECT_EQ(g_dynamic_rows_written, CARD_SAVED_DYNAMIC_ROWS);
    const int row = CARD_FIRST_DYNAMIC_ROW + 40;
    note_dynamic_row_written(row);
    // The count is one more than the highest dynamic index written: index 40 gives 41.
    EXPECT_EQ(g_dynamic_rows_written, 41);
    note_dynamic_row_written(CARD_FIRST_DYNAMIC_ROW + 3);
    note_dynamic_row_written(5);
    EXPECT_EQ(g_dynamic_rows_written, 41) << "a lower row or a fixed one leaves the count";
    global_cards_data[row] = global_cards_data[2];
    g_card_function_names[row] = "card_002";
    // A count of 40 keeps indexes 0 to 39, so the row at index 40, just filled with a land, is the
    // one given back.
    set_dynamic_rows_written(40);
    EXPECT_EQ(std::memcmp(&global_cards_data[row], &free_row, sizeof(CardData)), 0);
    EXPECT_STREQ(g_card_function_names[row], "card_dummy");
    EXPECT_EQ(global_cards_data[row].function, fake_dummy);
    set_dynamic_rows_written(0);
    EXPECT_EQ(g_dynamic_rows_written, CARD_SAVED_DYNAMIC_ROWS);
    set_dynamic_rows_written(60);
    EXPECT_EQ(g_dynamic_rows_written, 60) << "raised for a caller that fills them";
}

}  // namespace
