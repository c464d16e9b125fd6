// The behaviour name table and the binding of the card table, and the basic lands.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../duel/scripted_cards.h"
#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/lands.h"

namespace duelfx {
namespace {

// Checks the behaviour table from its sources up to its use. The merged table is compared with the
// families it is built from, then binding is checked to write each row's function into
// global_cards_data, and last the basic lands are driven through those bound functions with single
// events. The fixtures build on each other: BoundTableTest loads the catalogue rows but leaves
// them unbound, and BasicLandTest binds them and records the sounds.
TEST(CardBehaviourTable, MergesTheFamiliesSortedSoThatEveryEntryIsFound)
{
    int family_entries = 0;
    for (int f = 0; f < g_card_behaviour_family_count; ++f) family_entries += g_card_behaviour_families[f]->count;
    ASSERT_EQ(card_behaviour_count(), family_entries);
    // Compares neighbours from index 1. Equal names pass here, since the next test is the one that
    // rejects duplicates.
    for (int i = 1; i < card_behaviour_count(); ++i)
        EXPECT_LE(std::strcmp(card_behaviour_entry(i - 1).name, card_behaviour_entry(i).name), 0);
    for (int f = 0; f < g_card_behaviour_family_count; ++f) {
        const CardBehaviourFamily& family = *g_card_behaviour_families[f];
        // If two families gave one name different functions, the look-up could return only one of
        // them, so the other family's entry would fail here.
        for (int i = 0; i < family.count; ++i)
            EXPECT_EQ(card_behaviour_by_name(family.entries[i].name), family.entries[i].function)
                << family.name << ": " << family.entries[i].name;
    }
    EXPECT_EQ(card_behaviour_by_name("card_999_none"), nullptr);
    EXPECT_EQ(card_behaviour_by_name(nullptr), nullptr);
}

// Two families defining one name would bind the catalogue's rows to whichever the look-up meets first; an entry
// whose name the catalogue never uses is a behaviour no row reaches.
TEST(CardBehaviourTable, HoldsNoNameTwiceAndOnlyNamesTheCatalogueUses)
{
    ResetCardTableFromCatalogue();
    std::set<std::string> used;
    // Rows that share a behaviour collapse into one name. A std::string is built from each name,
    // so no fixed row may hold a null one.
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) used.insert(g_card_function_names[row]);
    // A vector rather than a set, so a name listed twice inside a single family also counts as 2
    // and fails.
    std::map<std::string, std::vector<std::string>> families_of;
    for (int f = 0; f < g_card_behaviour_family_count; ++f) {
        const CardBehaviourFamily& family = *g_card_behaviour_families[f];
        for (int i = 0; i < family.count; ++i) families_of[family.entries[i].name].push_back(family.name);
    }
    for (const auto& [name, families] : families_of) {
        EXPECT_EQ(families.size(), 1u) << name << " is defined by " << families.size() << " families, the first "
                                       << families.front();
        EXPECT_EQ(used.count(name), 1u) << name << " (" << families.front() << ") is the behaviour of no catalogue row";
    }
}

class BoundTableTest : public DuelTest {
protected:
    void SetUp() override
    {
        DuelTest::SetUp();
        ResetCardTableFromCatalogue();
        InitializeDuelUiGlobalIds();
    }
};

TEST_F(BoundTableTest, BindingPointsTheFixedRowsAtTheirBehavioursAndLeavesUnknownNamesUnbound)
{
    // Binding is left to the test instead of SetUp because its return value, the number of unbound
    // rows, is checked at the end.
    const int unbound = bind_card_behaviours();
    EXPECT_EQ(global_cards_data[0].function, card_000);
    EXPECT_EQ(global_cards_data[4].function, card_004);
    EXPECT_EQ(global_cards_data[g_damage_card_internal_card_id].function, card_behaviour_by_name("card_damage"));
    EXPECT_EQ(global_cards_data[g_stack_proxy_internal_card_id].function, card_behaviour_by_name("card_activation"));
    EXPECT_EQ(global_cards_data[CARD_FIRST_DYNAMIC_ROW].function, card_dummy);
    int expected_unbound = 0;
    // Runs over the whole table, dynamic rows included, because the returned count covers them
    // too.
    for (int row = 0; row < CARD_TABLE_ROWS; ++row) {
        const bool known = card_behaviour_by_name(g_card_function_names[row]) != nullptr;
        expected_unbound += !known;
        if (!known) {
            EXPECT_EQ(global_cards_data[row].function, card_behaviour_unbound) << row;
        }
    }
    EXPECT_EQ(unbound, expected_unbound);
}

// ---- basic lands --------------------------------------------------------------------------------------------------

class BasicLandTest : public BoundTableTest {
protected:
    RecordingScreen screen;
    void SetUp() override
    {
        // The base set-up comes first: binding works on the rows that the catalogue reset has just
        // filled.
        BoundTableTest::SetUp();
        bind_card_behaviours();
        screen.install();
    }
};

TEST_F(BasicLandTest, EachLandDeclaresAndMakesOneManaOfItsColourAndSoundsWhenPlayed)
{
    for (int color = COLOR_BLACK; color <= COLOR_WHITE; ++color) {
        // Each colour starts from an empty board and sound list. The rows are not bound again, so
        // this reset must leave the bindings in place.
        reset_duel_state_tables();
        screen.sounds.clear();
        const int land = put_in_play(0, basic_land_row(color));
        count_mana();
        EXPECT_EQ(g_special_mana_pool[0][color], 1) << color;
        EXPECT_EQ(dispatch_event_to_single_card(0, land, EVENT_CAN_ACTIVATE, 1, -1), 1);
        dispatch_event_to_single_card(0, land, EVENT_ACTIVATE, 1, -1);
        // Declared mana is read from g_special_mana_pool, mana really produced by tapping from
        // g_raw_mana_available.
        EXPECT_EQ(g_raw_mana_available[0][color], 1) << color;
        EXPECT_EQ(g_produced_mana_color, color);
        EXPECT_NE(card(0, land).state & STATE_TAPPED, 0u);
        // Tapped: nothing to declare and nothing to tap for.
        count_mana();
        EXPECT_EQ(g_special_mana_pool[0][COLOR_ANY], 0);
        EXPECT_EQ(dispatch_event_to_single_card(0, land, EVENT_CAN_ACTIVATE, 1, -1), 0);
        dispatch_event_to_single_card(0, land, EVENT_RESOLVE, 1, -1);
        // Exactly one sound also shows that declaring and tapping were silent; only resolving
        // plays one.
        ASSERT_EQ(screen.sounds.size(), 1u);
        // The sound number follows the colour index: index 3 would give sound 11.
        EXPECT_EQ(screen.sounds[0], color + 8);
    }
}

TEST_F(BasicLandTest, ALandPlayedThisTurnTapsButAnAnimatedOneDoesNot)
{
    const int land = put_in_play(0, basic_land_row(COLOR_RED));
    // Both bits stay set to the end of the test, so only the change of row type can explain the
    // different answers.
    card(0, land).state |= STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
    count_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_RED], 1);
    EXPECT_EQ(dispatch_event_to_single_card(0, land, EVENT_CAN_ACTIVATE, 1, -1), 1);

    // The land now uses a creature row (an animation), still sick: no mana at all.
    const int animated = create_a_card_type(basic_land_row(COLOR_RED));
    // With -1 the next line would write before the start of the table.
    ASSERT_NE(animated, -1);
    global_cards_data[animated].type = CARD_TYPE_LAND | CARD_TYPE_CREATURE;
    // Only the row changes; the instance keeps its slot and its sickness bits.
    card(0, land).internal_card_id = animated;
    EXPECT_EQ(mana_producer_sound_on_resolve(0, land, EVENT_CAN_ACTIVATE, COLOR_RED), 0);
    // The earlier count left one red mana here, and this direct call does not go through
    // count_mana.
    std::memset(g_special_mana_pool, 0, sizeof(g_special_mana_pool));
    g_affected_card_controller = 0;
    g_affected_card = land;
    mana_producer_sound_on_resolve(0, land, EVENT_DECLARE_MANA, COLOR_RED);
    EXPECT_EQ(g_special_mana_pool[0][COLOR_ANY], 0);
}

TEST_F(BasicLandTest, ALandPlayedInTheSimulationMakesNoSound)
{
    const int land = put_in_play(1, basic_land_row(COLOR_BLUE));
    // The flag is global, so it is put back to 0 right after the event.
    g_duel_ai_mode_state = 1;
    dispatch_event_to_single_card(1, land, EVENT_RESOLVE, 0, -1);
    g_duel_ai_mode_state = 0;
    EXPECT_TRUE(screen.sounds.empty());
}

TEST_F(BasicLandTest, TheDummyBehavioursAnswerNothing)
{
    for (int event : {EVENT_CAN_CAST, EVENT_CAN_ACTIVATE, EVENT_POWER, EVENT_WANTS_TO_ACT, EVENT_LEAVES_PLAY}) {
        // Any value but 0 would do: a behaviour that wrote its 0 answer into g_event_result would
        // otherwise go unnoticed.
        g_event_result = 7;
        EXPECT_EQ(card_dummy(0, 0, event), 0);
        EXPECT_EQ(card_data_card(1, 3, event), 0);
        EXPECT_EQ(g_event_result, 7);
    }
}

}  // namespace
}  // namespace duelfx
