// The deck model: which pack a card goes to, adding and removing copies, the group move, switching decks,
// the small-card size classes and the debug insertion into the pool.
#include "deck_fixture.h"

#include <memory>

#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

using namespace decktest;

namespace {

class DeckModel : public DeckTest {};

// The match is exact and case-sensitive, so a land whose name merely contains "Fen" does not count
// as basic. The search for a non-basic land depends on this.
bool check_basic_land_name(const char* name)
{
    for (const char* basic : {"Fen", "Isle", "Grove", "Crag", "Meadow"})
        if (std::strcmp(name, basic) == 0) return true;
    return false;
}

// Looks the card up in one pack and unpacks the copies from the entry, which holds card id and
// count together. A card absent from that pack gives 0, so a card sorted into the wrong pack shows
// up as a count mismatch.
int pack_count_of(int colour, int type, int card_id)
{
    const DeckPack& pack = global_packs[colour][type];
    for (int i = 0; i < pack.count; ++i)
        if (pack_entry_card_id(pack.entries[i]) == card_id) return pack_entry_count(pack.entries[i]);
    return 0;
}

TEST_F(DeckModel, CardsGoToThePackOfTheirColourAndType)
{
    // A green land that is not the green basic land (the catalogue's other lands are colourless: one is made green).
    const int green_land = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_LAND && !check_basic_land_name(r.name);
    });
    ASSERT_GE(green_land, 0);
    // DataFolder reads the database once for the whole test program, so a changed record would
    // stay changed for later tests. The old colour is kept here to be put back at the end.
    const int green_land_colour = global_raw_cards_storage[green_land].frame_color;
    global_raw_cards_storage[green_land].frame_color = CARD_COLOUR_GREEN;
    const int red_creature = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_CREATURE && r.frame_color == CARD_COLOUR_RED;
    });
    const int white_sorcery = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_SORCERY && r.frame_color == CARD_COLOUR_WHITE;
    });
    const int blue_interrupt = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_INTERRUPT && r.frame_color == CARD_COLOUR_BLUE;
    });
    const int black_enchantment = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_ENCHANTMENT && r.frame_color == CARD_COLOUR_BLACK;
    });
    const int green_instant = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_INSTANT && r.frame_color == CARD_COLOUR_GREEN;
    });
    const int artifact = find_card([](const RawCardRecord& r) { return r.kind_code == CARD_KIND_ARTIFACT; });
    // find_card answers -1 when nothing matches, and the ids are used as array indices right
    // below, so each one is checked first.
    for (int id : {green_land, red_creature, white_sorcery, blue_interrupt, black_enchantment, green_instant, artifact})
        ASSERT_GE(id, 0);
    // An artifact takes the last pack whatever its colour code says.
    const int artifact_colour = global_raw_cards_storage[artifact].frame_color;
    // Blue is chosen to make the rule visible: sorted by colour the card would land in row 1, but
    // it is expected in row 5, type 5.
    global_raw_cards_storage[artifact].frame_color = CARD_COLOUR_BLUE;

    // The colour column runs white 0, blue 1, black 2, red 3, green 4. The type column runs land
    // 0, creature 1, enchantment 2, sorcery 3, interrupt 4, instant 5. Row 5 takes the exceptions:
    // the green land that is not a Grove at type 0, and the artifact at type 5.
    const struct {
        int card_id;
        int copies;
        int colour;
        int type;
    } cases[] = {
        {kMeadow, 3, 0, 0}, {kIsle, 1, 1, 0},          {kFen, 2, 2, 0},  {kCrag, 1, 3, 0},
        {kGrove, 4, 4, 0},  {green_land, 2, 5, 0},     // a green land not named like the green basic land
        {red_creature, 1, 3, 1}, {black_enchantment, 1, 2, 2}, {white_sorcery, 2, 0, 3},
        {blue_interrupt, 1, 1, 4}, {green_instant, 1, 4, 5}, {artifact, 1, 5, 5},
    };
    for (const auto& c : cases) ASSERT_EQ(insert_cards_into_deck(c.card_id, c.copies, &global_edited_deck), 1);
    count_packs();
    // A pack's count is its number of distinct cards, not of copies: the twelve cases hold 20
    // copies but must give 12 entries. Together with the lookups below, this rules out a card that
    // is also filed in a second pack.
    int in_packs = 0;
    for (auto& row : global_packs)
        for (DeckPack& pack : row) in_packs += pack.count;
    EXPECT_EQ(in_packs, static_cast<int>(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(global_raw_cards_storage[c.card_id].name);
        EXPECT_EQ(pack_count_of(c.colour, c.type, c.card_id), c.copies);
    }
    // Both records go back to their catalogue colours, since the tests that follow read the same
    // global table.
    global_raw_cards_storage[artifact].frame_color = artifact_colour;
    global_raw_cards_storage[green_land].frame_color = green_land_colour;
}

TEST_F(DeckModel, CopiesAddUpAndTheLastCopyLeavesTheOthersInOrder)
{
    insert_cards_into_deck(kFen, 2, &global_edited_deck);
    // Card 17 is there to sit between Fen and Isle, so that removing it later shows whether the
    // entries behind it close up in order.
    insert_cards_into_deck(17, 1, &global_edited_deck);
    insert_cards_into_deck(kIsle, 1, &global_edited_deck);
    // The second batch of Fens joins the existing first entry, 2 + 3 = 5, instead of opening a new
    // one at the end.
    insert_cards_into_deck(kFen, 3, &global_edited_deck);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 5}, {17, 1}, {kIsle, 1}}));
    EXPECT_EQ(global_edited_deck.total, 7);
    EXPECT_STREQ(global_edited_deck.entries[0].name, "Fen");

    remove_cards_from_deck(kFen, 2);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 3}, {17, 1}, {kIsle, 1}}));
    remove_cards_from_deck(17, 1);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 3}, {kIsle, 1}}));
    // The total must drop by the copies really held, not by the number asked for: with three Fens
    // and one Isle it goes from 4 to 1, not to -6.
    remove_cards_from_deck(kFen, 10);  // more than it holds: the entry goes, the total stays true
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kIsle, 1}}));
    EXPECT_EQ(global_edited_deck.total, 1);
    remove_cards_from_deck(kMeadow, 1);  // not in the deck
    EXPECT_EQ(global_edited_deck.total, 1);
}

TEST_F(DeckModel, TheEntriesTableRefusesAThreeHundredAndFirstCardAndUnknownCards)
{
    // An insertion returns 1 or 0 whatever the number of copies, so the sum counts entries made.
    // Ids that are refused add nothing, and the loop moves on to the next id until the table is
    // full.
    int added = 0;
    for (int id = 0; id < global_available_slots && added < DECK_ENTRIES_MAX; ++id)
        added += insert_cards_into_deck(id, 1, &global_edited_deck);
    ASSERT_EQ(added, DECK_ENTRIES_MAX);
    // The ids were tried in ascending order, so the one after the last entry's id is not in the
    // deck yet and would need an entry of its own.
    const int next = global_edited_deck.entries[DECK_ENTRIES_MAX - 1].card_id + 1;
    EXPECT_EQ(insert_cards_into_deck(next, 1, &global_edited_deck), 0);
    EXPECT_EQ(insert_cards_into_deck(global_edited_deck.entries[0].card_id, 2, &global_edited_deck), 1)
        << "a card already in the deck still takes copies";
    // The refused card adds nothing to the total, while the two extra copies of the first card do,
    // without taking a new entry.
    EXPECT_EQ(global_edited_deck.total, DECK_ENTRIES_MAX + 2);
    EXPECT_EQ(insert_cards_into_deck(-1, 1, &global_edited_deck), 0);
    EXPECT_EQ(insert_cards_into_deck(global_available_slots, 1, &global_edited_deck), 0);
}

TEST_F(DeckModel, ClearedPacksComeBackFromTheirCopy)
{
    insert_cards_into_deck(kFen, 2, &global_edited_deck);
    insert_cards_into_deck(kIsle, 1, &global_edited_deck);
    count_packs();
    // The copy has to be taken after counting and before clearing. It is a separate table, which
    // clear_packs leaves alone.
    copy_global_packs();
    clear_packs();
    EXPECT_EQ(global_packs[2][0].count, 0);
    restore_global_packs();
    // One entry, although the deck has two Fens; the copies are inside the entry and are checked
    // on the next line.
    EXPECT_EQ(global_packs[2][0].count, 1);
    EXPECT_EQ(pack_count_of(2, 0, kFen), 2);
    EXPECT_EQ(pack_count_of(1, 0, kIsle), 1);
}

TEST_F(DeckModel, TradeBucketsTakeTenEntriesAndGroupSixIsTheFirst)
{
    // Repeating the same card uses up a place each time: bucket entries are not merged the way
    // deck entries are.
    for (int i = 0; i < DECK_BUCKET_ENTRIES; ++i) EXPECT_EQ(append_trade_bucket_entry(6, kFen, 0, &global_edited_deck), 1);
    EXPECT_EQ(append_trade_bucket_entry(6, kFen, 0, &global_edited_deck), 0);
    EXPECT_EQ(global_edited_deck.trade[0].count, DECK_BUCKET_ENTRIES);
    // Group 0 maps to the second bucket, trade[1], which has its own limit and so still accepts an
    // entry while trade[0] is full. Group 7 maps to no bucket and is refused.
    EXPECT_EQ(append_trade_bucket_entry(0, kIsle, 5, &global_edited_deck), 1);
    EXPECT_EQ(global_edited_deck.trade[1].entries[0].count, 5);
    EXPECT_EQ(append_trade_bucket_entry(7, kIsle, 0, &global_edited_deck), 0);
}

TEST_F(DeckModel, GroupMoveTakesTheChosenColoursBothWays)
{
    const int red_creature = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_CREATURE && r.frame_color == CARD_COLOUR_RED;
    });
    const int blue_creature = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_CREATURE && r.frame_color == CARD_COLOUR_BLUE;
    });
    // A red artifact would be carried out again by the later move of red cards, so the search
    // leaves red ones out.
    const int artifact = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_ARTIFACT && r.frame_color != CARD_COLOUR_RED;
    });
    // The order of these calls fixes the row numbers used below: red creatures are rows 0 and 1,
    // the blue creature row 2, the artifact row 3 and the Crags rows 4 to 6.
    add_rows(red_creature, 2, POOL_PLACE_LIBRARY, 0);
    add_rows(blue_creature, 1, POOL_PLACE_LIBRARY, 0);
    add_rows(artifact, 1, POOL_PLACE_LIBRARY, 0);
    add_rows(kCrag, 3, POOL_PLACE_LIBRARY, 0b100);  // in deck 2, not the current deck 0
    // Argument 0 asks for the colours outside the edited deck and 1 for those inside it. Row 3 is
    // the artifact, which may carry colour bits besides its artifact bit, so whatever it has is
    // added to the expected mask.
    EXPECT_EQ(check_colors_inout_edited_deck(0), DECK_BIT_RED | DECK_BIT_BLUE | DECK_BIT_ARTIFACT |
                                                     (deck_row_colour_bits(global_deck[3]) & ~DECK_BIT_ARTIFACT));
    EXPECT_EQ(check_colors_inout_edited_deck(1), 0);

    // Direction 1 moves matching rows into the deck, 0 moves them out. Two red creatures, three
    // Crags and one artifact make the total of 6; the blue creature matches no chosen bit and
    // stays in the library.
    move_colors_fromto_global_deck(1, DECK_BIT_RED | DECK_BIT_ARTIFACT);
    EXPECT_EQ(rows_at(red_creature, POOL_PLACE_DECK), 2);
    EXPECT_EQ(rows_at(kCrag, POOL_PLACE_DECK), 3) << "the red basic land carries the red bit";
    EXPECT_EQ(rows_at(artifact, POOL_PLACE_DECK), 1);
    EXPECT_EQ(rows_at(blue_creature, POOL_PLACE_LIBRARY), 1);
    EXPECT_EQ(global_edited_deck.total, 6);
    for (int i = 0; i < global_deck_num_entries; ++i) {
        if (global_deck[i].place == POOL_PLACE_DECK) {
            // Bit 0 stands for deck 0, the current one, so a row's place and its membership bit
            // have to change together.
            EXPECT_NE(global_deck[i].deck_bits & 1, 0);
        }
    }
    EXPECT_EQ(global_deck[4].deck_bits, 0b101) << "membership of the other decks is kept";

    move_colors_fromto_global_deck(0, DECK_BIT_RED);
    EXPECT_EQ(rows_at(red_creature, POOL_PLACE_LIBRARY), 2);
    EXPECT_EQ(rows_at(kCrag, POOL_PLACE_LIBRARY), 3);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{artifact, 1}}));
    // Leaving deck 0 clears only bit 0: the Crag goes from 0b101 back to 0b100 and is still in
    // deck 2.
    EXPECT_EQ(global_deck[4].deck_bits, 0b100);

    move_colors_fromto_global_deck(1, 0);  // no box ticked
    EXPECT_EQ(global_edited_deck.total, 1);
}

TEST_F(DeckModel, SwitchingDecksRebuildsTheEditedDeckFromTheDeckBits)
{
    // Bit n of a row means membership of deck n: the Fens belong to decks 0 and 1, the Isle to
    // deck 1 only, the Grove to none.
    add_rows(kFen, 2, POOL_PLACE_DECK, 0b011);
    add_rows(kIsle, 1, POOL_PLACE_LIBRARY, 0b010);
    add_rows(kGrove, 1, POOL_PLACE_LIBRARY, 0);
    // add_rows writes only the pool, so the edited deck is filled by hand to agree with deck 0
    // before the switch.
    global_edited_deck.total = 2;
    global_edited_deck.entry_count = 1;
    global_edited_deck.entries[0] = EditedDeckEntry{kFen, 2, "Fen"};
    append_trade_bucket_entry(6, kGrove, 0, &global_edited_deck);

    switch_edited_deck_model(1);
    EXPECT_EQ(global_current_deck, 1);
    // The Isle was in the library and enters the deck purely because its bit 1 is set; the old
    // places do not decide.
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{kFen, 2}, {kIsle, 1}}));
    EXPECT_EQ(rows_at(kGrove, POOL_PLACE_LIBRARY), 1);
    EXPECT_EQ(global_edited_deck.trade[0].count, 1) << "the buckets stay";

    // No row has bit 2, so all four rows must end up in the library and the edited deck must be
    // empty.
    switch_edited_deck_model(2);  // a deck with no card
    EXPECT_EQ(global_edited_deck.entry_count, 0);
    EXPECT_EQ(global_edited_deck.total, 0);
    EXPECT_EQ(rows_at(kFen, POOL_PLACE_LIBRARY) + rows_at(kIsle, POOL_PLACE_LIBRARY) + rows_at(kGrove, POOL_PLACE_LIBRARY),
              4);
    EXPECT_EQ(count_card_amount_outside_edited_deck(kFen), 2);
    // Back in deck 0 both Fens are inside again, leaving none outside, while the Isle, which has
    // only bit 1, counts as one outside.
    switch_edited_deck_model(0);
    EXPECT_EQ(count_card_amount_outside_edited_deck(kFen), 0);
    EXPECT_EQ(count_card_amount_outside_edited_deck(kIsle), 1);
}

TEST_F(DeckModel, SmallCardSizeFollowsTheDeckSize)
{
    // Width and height are equal within each class, so a single expected number per case checks
    // both dimensions.
    global_smallcard_normal_width = global_smallcard_normal_height = 190;
    global_smallcard_smaller_width = global_smallcard_smaller_height = 142;
    global_smallcard_smallest_width = global_smallcard_smallest_height = 125;
    const struct {
        int consolidate;
        int distinct;
        int copies_each;
        int width;
    } cases[] = {
        {0, 74, 1, 190}, {0, 75, 1, 142}, {0, 131, 1, 142}, {0, 132, 1, 125},
        {0, 40, 2, 142},  // 80 cards
        {1, 40, 2, 190},  // 40 distinct entries
        {1, 75, 1, 142}, {1, 132, 1, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distinct << " x " << c.copies_each << " consolidate " << c.consolidate);
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        // added grows by one for each entry made, however many copies it has, so ids that are
        // refused are passed over and the deck ends with exactly the wanted number of distinct
        // cards.
        for (int id = 0, added = 0; added < c.distinct; ++id)
            added += insert_cards_into_deck(id, c.copies_each, &global_edited_deck);
        global_cfg_consolidate = static_cast<uint8_t>(c.consolidate);
        set_smallcard_dimensions();
        EXPECT_EQ(global_smallcard_width, c.width);
        EXPECT_EQ(global_smallcard_height, c.width);
    }
}

// ---- the debug insertion ----------------------------------------------------------------------------------------------

int g_picked = -1;
// Counts how often the picker was asked, which lets a test tell a refusal before the question from
// one after it.
int g_picks = 0;
int pick(HWND)
{
    ++g_picks;
    return g_picked;
}
// Keys by internal card id: 10 for id 0, 20 for 1, 30 for 2, 20 for 3; others 0.
int key_of(int internal)
{
    // Ids 1 and 3 share the key 20 on purpose, giving the insertion a tie to settle.
    static const int keys[] = {10, 20, 30, 20};
    return internal >= 0 && internal < 4 ? keys[internal] : 0;
}
int card_of(int internal)
{
    return CardIDFromType(internal);
}

// Runs the debug insertion with the developer switch on, a picker that answers g_picked, and
// message boxes that are recorded instead of shown. The switch is written under a temporary user
// folder, so the player's own settings are not touched.
class DebugInsertion : public DeckTest {
protected:
    void SetUp() override
    {
        // The base SetUp empties deckdll_host, so it has to run before CardIDFromType is assigned
        // below.
        DeckTest::SetUp();
        // The folder must be redirected before the registry key is created, or the switch would be
        // written to the real user folder.
        user_data = std::make_unique<vtest::ScopedEnv>("VALDRENNE_USER_DATA_DIR", dir.path().c_str());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brannoquil\\Tolvagrand\\CheatOptions", 0, nullptr, 0,
                                  0xF003F, nullptr, &key, nullptr),
                  0);
        // The length of 2 covers the digit and its terminating zero, as a REG_SZ value needs.
        RegSetValueExA(key, "EnableDebugMenu", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);
        ValdrenneRegCloseKey(key);
        deck_set_debug_card_picker(pick, key_of);
        deckdll_host.CardIDFromType = card_of;
        g_picks = 0;
        valdrenne_set_message_box_presenter(record_box);
        // The list is static and lives on between tests, so texts from an earlier one are dropped
        // here.
        boxes().clear();
    }
    void TearDown() override
    {
        // The presenter and the picker are global hooks; left in place, they would still answer
        // for tests of other fixtures.
        valdrenne_set_message_box_presenter(nullptr);
        deck_set_debug_card_picker(nullptr, nullptr);
        user_data.reset();
    }
    static std::vector<std::string>& boxes()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    // Answers with the first button's id, so the code that opened the box continues as if the
    // player had pressed it.
    static bool record_box(const SDL_MessageBoxData* box, int* button)
    {
        boxes().push_back(box->message);
        *button = box->buttons[0].buttonID;
        return true;
    }
    void add_internal_row(int internal)
    {
        global_deck[global_deck_num_entries++] = PoolRow{card_of(internal), internal, POOL_PLACE_LIBRARY, 0};
    }
    vtest::TempDir dir;
    std::unique_ptr<vtest::ScopedEnv> user_data;
};

TEST_F(DebugInsertion, TheNewRowGoesAfterTheRowsOfAnEqualOrGreaterKey)
{
    // Pool sorted by descending key: internal 2 (30), 1 (20), 0 (10).
    add_internal_row(2);
    add_internal_row(1);
    add_internal_row(0);
    g_picked = 3;  // key 20: after internal 1
    // The keys are 30, 20, 10 and the new one is 20. The row passes the equal key at index 1 and
    // stops before the 10, so it lands at index 2 and internal card 0 moves to index 3.
    add_debug_card_to_deck(nullptr);
    ASSERT_EQ(global_deck_num_entries, 4);
    EXPECT_EQ(global_deck[2].internal_card_id, 3);
    EXPECT_EQ(global_deck[2].card_id, card_of(3));
    EXPECT_EQ(global_deck[2].place, POOL_PLACE_DECK);
    // The current deck is 0, hence bit 0. The new row goes straight into the deck being edited,
    // not into the library.
    EXPECT_EQ(global_deck[2].deck_bits, 1);
    EXPECT_EQ(global_deck[3].internal_card_id, 0);
    EXPECT_EQ(entries(), (std::vector<std::pair<int, int>>{{card_of(3), 1}}));
    EXPECT_EQ(global_deck_was_edited, 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DebugInsertion, AnEmptyPoolTakesTheRowFirst)
{
    g_picked = 1;
    add_debug_card_to_deck(nullptr);
    ASSERT_EQ(global_deck_num_entries, 1);
    EXPECT_EQ(global_deck[0].internal_card_id, 1);
}

TEST_F(DebugInsertion, RefusalsAreReportedAndChangeNothing)
{
    g_picked = 5000;  // above 4095
    add_debug_card_to_deck(nullptr);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "That card cannot be added to the adventure deck.");
    EXPECT_EQ(global_deck_num_entries, 0);

    g_picked = -1;  // the picker was left
    add_debug_card_to_deck(nullptr);
    // Still one box, the one from the refusal above: leaving the picker is not an error and is not
    // reported.
    EXPECT_EQ(boxes().size(), 1u);

    // Fills the pool to exactly its limit, so the next insertion is the first that has no room.
    for (int i = 0; i < DECK_POOL_HOST_ENTRIES; ++i) add_internal_row(0);
    g_picks = 0;
    g_picked = 1;
    add_debug_card_to_deck(nullptr);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1], "Your collection is full.");
    EXPECT_EQ(g_picks, 0) << "a full collection does not ask for a card";
    EXPECT_EQ(global_deck_num_entries, DECK_POOL_HOST_ENTRIES);
}

TEST_F(DebugInsertion, WithoutTheDeveloperSwitchNothingHappens)
{
    // SetUp has already written "1" to this value. The "0" written now must take effect, so the
    // insertion cannot rely on a setting read earlier.
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brannoquil\\Tolvagrand\\CheatOptions", 0, nullptr, 0, 0xF003F, nullptr,
                    &key, nullptr);
    RegSetValueExA(key, "EnableDebugMenu", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
    ValdrenneRegCloseKey(key);
    g_picked = 1;
    add_debug_card_to_deck(nullptr);
    // The picker is not even opened, so the switch is checked before the player is asked for a
    // card.
    EXPECT_EQ(g_picks, 0);
    EXPECT_EQ(global_deck_num_entries, 0);
}

}  // namespace
