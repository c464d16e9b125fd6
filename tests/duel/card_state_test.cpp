// Card instances, zones, counters, timestamps and the look-ups built on them.
#include <algorithm>
#include <string>

#include "duel_fixture.h"

using namespace duelfx;

namespace {

// These tests drive the engine's card functions directly and then read the global arrays those
// functions change: the card slots of each player, the libraries and graveyards, and the timestamp
// list that gives the order in which cards hear events. A test defines a card row, puts it in a
// hand or in play to get a slot, and checks the slot's fields or a look-up built on them. Many
// expectations are absolute, such as slot 0 or timestamp 0, so each test needs a duel with no
// cards left from an earlier one.
class CardStateTest : public DuelTest {};

TEST_F(CardStateTest, NewInstanceStartsWithTheCreationValues)
{
    CardRecipe recipe;
    recipe.power = 3;
    recipe.toughness = 4;
    recipe.colors = CARD_COLOR_RED;
    const int row = define_card(recipe);
    const int slot = add_card_to_hand(1, row);
    ASSERT_EQ(slot, 0);
    const CardInstance& c = card(1, slot);
    EXPECT_EQ(c.internal_card_id, row);
    EXPECT_EQ(c.base_internal_card_id, row);
    // The whole state word is compared, so a card new in the hand of player 1 carries the owner
    // bit and no other.
    EXPECT_EQ(c.state, STATE_OWNER_IS_PLAYER1);
    EXPECT_EQ(c.power, 3);
    EXPECT_EQ(c.toughness, 4);
    EXPECT_EQ(c.color, CARD_COLOR_RED);
    // The mark for "nothing" differs by field: -1 in some, 255 in others. Code that tests a link
    // for being empty must compare with the value of that very field.
    EXPECT_EQ(c.attached_to_card, -1);
    EXPECT_EQ(c.attached_to_player, 255);
    EXPECT_EQ(c.source_player, 255);
    EXPECT_EQ(c.source_card, -1);
    EXPECT_EQ(c.combat_link, 255);
    EXPECT_EQ(c.abilities, ABILITY_MARK_ABILITIES);
    for (const CardTargetPair& pair : c.targets) {
        EXPECT_EQ(pair.player, -1);
        EXPECT_EQ(pair.card, -1);
    }
    // A card takes its timestamp when it is created, even in the hand. Entry 0 of the two parallel
    // lists names player 1 and slot 0, and the card's own index points back to that entry.
    EXPECT_EQ(c.timestamp_index, 0);
    EXPECT_EQ(TENTATIVE_timestamp_player[0], 1);
    EXPECT_EQ(TENTATIVE_timestamp_card[0], 0);
    EXPECT_EQ(is_in_play(1, slot), 0);
    EXPECT_EQ(is_card_pending_resolution(1, slot), 1);
}

TEST_F(CardStateTest, ManaSourcesTakeTheirManaColourFromTheirCardId)
{
    // The lands with ids 15, 300, 635 and 313 have the same type and no colours, so only the id
    // can explain their different mana colours. Id 2501 passes on the colour bits of its row
    // instead. The lands and the artifact all end with colour byte 0x01, even where the row names
    // blue and red.
    struct Case {
        uint8_t type;
        uint8_t colors;
        int card_id;
        uint8_t mana_color;
        uint8_t color;
    } cases[] = {
        {CARD_TYPE_LAND, 0, 15, 0x3e, 0x01},
        {CARD_TYPE_ARTIFACT, 0x01, 403, 0x3e, 0x01},
        {CARD_TYPE_LAND, 0, 300, 0x01, 0x01},
        {CARD_TYPE_LAND, 0, 635, 0x10, 0x01},
        {CARD_TYPE_LAND, 0, 313, 0x02, 0x01},
        {CARD_TYPE_LAND, CARD_COLOR_BLUE | CARD_COLOR_RED, 2501, CARD_COLOR_BLUE | CARD_COLOR_RED, 0x01},
        // A creature that makes mana keeps its own colour byte.
        {CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 2502, CARD_COLOR_GREEN, CARD_COLOR_GREEN},
    };
    for (const Case& test : cases) {
        CardRecipe recipe;
        recipe.type = test.type;
        recipe.colors = test.colors;
        recipe.card_id = test.card_id;
        recipe.flags = CARD_FLAG_MANA_SOURCE;
        const int slot = add_card_to_hand(0, define_card(recipe));
        ASSERT_NE(slot, -1);
        EXPECT_EQ(card(0, slot).mana_color, test.mana_color) << "card id " << test.card_id;
        EXPECT_EQ(card(0, slot).color, test.color) << "card id " << test.card_id;
    }
}

TEST_F(CardStateTest, SlotsAreHandedOutFirstFreeFirstAndRunOutWithAReportedError)
{
    const int row = define_creature(1, 1);
    // The returned slot must equal the loop counter, which proves that slots are filled from 0
    // upwards without gaps.
    for (int i = 0; i < DUEL_USABLE_SLOTS; ++i) ASSERT_EQ(add_card_to_hand(0, row), i);
    EXPECT_EQ(g_active_cards_count[0], DUEL_USABLE_SLOTS);
    EXPECT_EQ(duel_system_error_count(), 0);
    EXPECT_EQ(add_card_to_hand(0, row), -1);
    EXPECT_EQ(duel_system_error_count(), 1);
    EXPECT_STREQ(duel_last_system_error(), "AddCard error: No more room in cd to add a card");
    EXPECT_EQ(card(0, 150).internal_card_id, -1) << "slot 150 is never handed out";

    // A slot is free when its internal_card_id is -1. The new card fills hole 37 and the count
    // stays at its maximum, so the count marks how far the slots reach, not how many cards exist;
    // loops up to it must skip holes.
    card(0, 37).internal_card_id = -1;
    EXPECT_EQ(add_card_to_hand(0, row), 37);
    EXPECT_EQ(g_active_cards_count[0], DUEL_USABLE_SLOTS);
    // The answer is -1 here just as for a full table. Only the error count, still 1, tells the two
    // apart.
    EXPECT_EQ(add_card_to_hand(0, -1), -1);
    EXPECT_EQ(duel_system_error_count(), 1) << "row -1 is no error";
}

TEST_F(CardStateTest, ShufflingKeepsEveryCardAndEndsTheListWithMinusOne)
{
    // An empty library can be shuffled too: every entry stays -1, and the shuffle is still shown,
    // which is why the count further down is 2.
    shuffle_duel_library(0, 0);
    EXPECT_EQ(zone_size(global_library[0]), 0);
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) EXPECT_EQ(global_library[0][i], -1);

    // This fills the list to its last entry, leaving no -1 at the end, so the shuffle must stop at
    // the array's size.
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[1][i] = i;
    shuffle_duel_library(0, 1);
    std::vector<int> cards(global_library[1], global_library[1] + DUEL_ZONE_ENTRIES);
    EXPECT_FALSE(std::is_sorted(cards.begin(), cards.end()));
    // Sorting the result must give 0, 1, 2 and so on again; a lost or doubled card would break the
    // run.
    std::sort(cards.begin(), cards.end());
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) ASSERT_EQ(cards[i], i);
    EXPECT_EQ(headless_duel_screen_counts()->shuffles_shown, 2);
    EXPECT_EQ(headless_duel_screen_counts()->last_sound, 43);
}

TEST_F(CardStateTest, ShufflingInTheSimulationShowsNothing)
{
    set_library(0, {1, 2, 3});
    g_duel_ai_mode_state = 1;
    shuffle_duel_library(0, 0);
    EXPECT_EQ(headless_duel_screen_counts()->shuffles_shown, 0);
    EXPECT_EQ(headless_duel_screen_counts()->sounds, 0);
    EXPECT_EQ(zone_size(global_library[0]), 3);
}

TEST_F(CardStateTest, LibraryEditsMoveTheRestAndNeverIndexOutside)
{
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[0][i] = i;
    // Cards 0 to 498 move down to entries 1 to 499, and card 499 falls off the end.
    real_put_on_top_of_deck(0, 777);
    EXPECT_EQ(global_library[0][0], 777);
    EXPECT_EQ(global_library[0][1], 0);
    EXPECT_EQ(global_library[0][499], 498) << "the 500th card is pushed out";

    // Adding to the bottom of a full list drops the new card, while adding to the top drops the
    // last one.
    put_card_on_bottom_of_library(0, 888);
    EXPECT_EQ(global_library[0][499], 498) << "a full list is left unchanged";

    remove_card_from_deck(0, 0);
    EXPECT_EQ(global_library[0][0], 0);
    EXPECT_EQ(global_library[0][499], -1);
    // Entry 499 is already empty after the removal above, so removing it must change nothing.
    remove_card_from_deck(0, 499);
    EXPECT_EQ(global_library[0][498], 498);
    EXPECT_EQ(global_library[0][499], -1);
    const std::vector<int> before(global_library[0], global_library[0] + DUEL_ZONE_ENTRIES);
    // -1 and 500 are the first positions outside the list on either side; both calls must leave
    // every entry alone.
    remove_card_from_deck(0, -1);
    remove_card_from_deck(0, 500);
    EXPECT_EQ(before, std::vector<int>(global_library[0], global_library[0] + DUEL_ZONE_ENTRIES));

    set_library(1, {5, 6});
    put_card_on_bottom_of_library(1, 7);
    EXPECT_EQ(global_library[1][2], 7);
    EXPECT_EQ(global_library[1][3], -1);

    global_graveyard_slots[1][0] = 10;
    global_graveyard_slots[1][1] = 11;
    remove_card_from_graveyard(1, 0);
    EXPECT_EQ(global_graveyard_slots[1][0], 11);
    EXPECT_EQ(global_graveyard_slots[1][1], -1);
}

TEST_F(CardStateTest, AStolenCardGoesToItsOwnersGraveyard)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    const int row = define_card(recipe);
    const int slot = put_in_play(0, row);
    // The card lies among player 0's slots but the owner bit names player 1. The graveyard is
    // chosen by that bit, not by the side the card is on.
    card(0, slot).state |= STATE_OWNER_IS_PLAYER1;
    move_card_to_graveyard(0, slot);
    EXPECT_EQ(global_graveyard_slots[1][0], row);
    EXPECT_EQ(global_graveyard_slots[0][0], -1);
    EXPECT_EQ(g_graveyard_card_types[1], CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(graveyard_has_type(1, CARD_TYPE_ARTIFACT), 1);
    EXPECT_EQ(graveyard_has_type(0, CARD_TYPE_ARTIFACT), 0);
    // Player -1 asks about both graveyards at once.
    EXPECT_EQ(graveyard_has_type(-1, CARD_TYPE_CREATURE), 1);
    EXPECT_EQ(graveyard_has_type(-1, CARD_TYPE_LAND), 0);
    EXPECT_EQ(card(0, slot).internal_card_id, row) << "the slot is left to the caller";
}

TEST_F(CardStateTest, CountersSaturateBelowNoCountersAndKeepTheOtherBytes)
{
    // The counter number is the low byte of a wider field. Plain subtraction would turn 0x0302
    // less 3 into 0x02ff, damaging the next byte and leaving 255, the value that means no counters
    // can be placed. Adding therefore stops at 254 and removing at 0, while setting clamps to 0 to
    // 255 and can reach the special value.
    enum Op { ADD, REMOVE, SET };
    struct Case {
        int32_t start;
        Op op;
        int n;
        int32_t expected;
    } cases[] = {
        {0, ADD, 1, 1},
        {253, ADD, 1, 254},
        {254, ADD, 1, 254},            // 255 would switch counters off
        {250, ADD, 100, 254},
        {255, ADD, 1, 255},            // takes no counters
        {0x0300 | 2, REMOVE, 3, 0x0300},  // no borrow into the next byte
        {0x0300, REMOVE, 1, 0x0300},
        {255, REMOVE, 1, 255},
        {0x0400 | 5, SET, 300, 0x0400 | 255},
        {0x0400 | 5, SET, -4, 0x0400},
        {0x7f000000 | 9, ADD, 2, 0x7f000000 | 11},
    };
    const int row = define_creature(1, 1);
    const int slot = put_in_play(0, row);
    for (const Case& test : cases) {
        card(0, slot).counters = test.start;
        switch (test.op) {
        case ADD: add_special_counters(0, slot, test.n); break;
        case REMOVE: remove_special_counters(0, slot, test.n); break;
        case SET: set_special_counters(0, slot, test.n); break;
        }
        EXPECT_EQ(card(0, slot).counters, test.expected) << "start " << test.start << " op " << test.op;
        EXPECT_EQ(C_get_special_counters(0, slot), test.expected & 0xff);
    }
    card(0, slot).counters = 0;
    add_special_counter(0, slot);
    add_special_counter(0, slot);
    remove_special_counter(0, slot);
    EXPECT_EQ(C_get_special_counters(0, slot), 1);
    EXPECT_EQ(headless_duel_screen_counts()->last_sound, 37);
}

TEST_F(CardStateTest, CardIdLookUpFindsFixedAndDynamicRows)
{
    EXPECT_EQ(find_internal_card_id_by_csv_id(-1), -1);
    // Row 0 is a valid answer, so a failed look-up must be recognised by -1 and not by zero.
    EXPECT_EQ(find_internal_card_id_by_csv_id(239), 0);
    CardRecipe recipe;
    recipe.card_id = 4777;
    const int row = define_card(recipe);
    const int copy = create_a_card_type(row);
    ASSERT_EQ(copy, CARD_FIRST_DYNAMIC_ROW);
    // The new row gets an id of its own, so 4778 can only be found if the search also covers the
    // dynamic rows.
    global_cards_data[copy].card_id = 4778;
    EXPECT_EQ(find_internal_card_id_by_csv_id(4778), CARD_FIRST_DYNAMIC_ROW);
    EXPECT_EQ(find_internal_card_id_by_csv_id(4777), row);
    EXPECT_EQ(find_internal_card_id_by_csv_id(123456), -1);
}

TEST_F(CardStateTest, ColourPreferencesOfTheWizardColours)
{
    // Each case gives the card's colour bits, the wizard's colour bits and a strength that widens
    // the choice. For wizard 0x04, card 0x02 is refused at strength 1 and accepted at 2, and card
    // 0x20 is accepted from 3. For wizard 0x0a the lowest bit, 0x02, decides, so card 0x10 is
    // refused and card 0x02 accepted.
    struct Case {
        int card_bits;
        int wizard_bits;
        int strength;
        int expected;
    } cases[] = {
        {0x01, 0x04, 1, 1},  // colourless always suits
        {0x10, 0x01, 1, 1},
        {0x04, 0x04, 1, 1},  // blue wizard: blue first
        {0x02, 0x04, 1, 0},  // ... black only from strength 2
        {0x02, 0x04, 2, 1},
        {0x20, 0x04, 2, 0},  // ... white only from strength 3
        {0x20, 0x04, 3, 1},
        {0x08, 0x04, 3, 0},
        {0x08, 0x04, 4, 1},  // anything above 3
        {0x10, 0x08 | 0x02, 1, 0},  // a two-colour wizard counts as black (the first colour)
        {0x02, 0x08 | 0x02, 1, 1},
    };
    for (const Case& test : cases)
        EXPECT_EQ(is_card_color_compatible_with_mask(test.card_bits, test.wizard_bits, test.strength), test.expected)
            << test.card_bits << " " << test.wizard_bits << " " << test.strength;
    EXPECT_EQ(single_color_test_bit_to_color_t(0x18), COLOR_GREEN);
    EXPECT_EQ(single_color_test_bit_to_color_t(0x41), 0);
}

TEST_F(CardStateTest, NumberedTextChoices)
{
    struct Case {
        const char* text;
        int n;
        const char* expected;
    } cases[] = {
        {"|#0zero|#1one|#2two", 1, "one"},
        {"|#0zero|#1one|#2two", 2, "two"},
        {"|#0zero|#1one", 0, "zero"},
        {"|#1one", 5, "unchanged"},
        {"lead|#3three", 3, "three"},
        {"|#", 0, ""},
    };
    for (const Case& test : cases) {
        // The preset text separates a missing number, which leaves the buffer untouched, from a
        // choice that is found but empty. A marker with no digits, as in "|#", answers to number
        // 0.
        char out[64] = "unchanged";
        extract_numbered_text_choice(out, test.text, test.n);
        EXPECT_STREQ(out, test.expected) << test.text << " #" << test.n;
    }
    extract_numbered_text_choice(nullptr, "|#1x", 1);
    char out[8] = "keep";
    extract_numbered_text_choice(out, nullptr, 1);
    EXPECT_STREQ(out, "keep");
}

TEST_F(CardStateTest, PermanentsOfATypeCountOnlyCardsInPlay)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ENCHANTMENT;
    const int aura = define_card(recipe);
    put_in_hand(0, aura);
    EXPECT_EQ(has_permanent_of_type(0, CARD_TYPE_ENCHANTMENT), 0);
    const int slot = put_in_play(0, aura);
    EXPECT_EQ(has_permanent_of_type(0, CARD_TYPE_ENCHANTMENT), 1);
    EXPECT_EQ(has_permanent_of_type(1, CARD_TYPE_ENCHANTMENT), 0);
    // A phased-out card keeps its slot but no longer counts as a permanent.
    card(0, slot).state |= STATE_PHASED_OUT;
    EXPECT_EQ(has_permanent_of_type(0, CARD_TYPE_ENCHANTMENT), 0);
}

TEST_F(CardStateTest, TimestampsFollowCreationAndAReorderedCardMovesToTheEnd)
{
    const int row = define_creature(1, 1);
    const int a = put_in_play(0, row);
    const int b = put_in_play(1, row);
    const int c = put_in_play(0, row);
    EXPECT_EQ(card(0, a).timestamp_index, 0);
    EXPECT_EQ(card(1, b).timestamp_index, 1);
    EXPECT_EQ(card(0, c).timestamp_index, 2);
    // The card moves from entry 0 to a new entry 3. Compacting then closes the gap: b goes from 1
    // to 0, c from 2 to 1 and a from 3 to 2, which leaves entry 3 empty.
    EXPECT_EQ(TENTATIVE_set_timestamps(0, a), 3);
    compact_timestamp_slots();
    EXPECT_EQ(card(1, b).timestamp_index, 0);
    EXPECT_EQ(card(0, c).timestamp_index, 1);
    EXPECT_EQ(card(0, a).timestamp_index, 2);
    EXPECT_EQ(TENTATIVE_timestamp_player[3], -1);
}

TEST_F(CardStateTest, AFullTimestampListIsCompactedSoANewCardStillHearsEvents)
{
    const int row = define_creature(1, 1);
    const int keeper = put_in_play(1, row);
    // Cards come and go until every entry of the list is used, most of them by cards long gone.
    while (TENTATIVE_timestamp_player[DUEL_TIMESTAMP_ENTRIES - 1] == -1) {
        const int slot = add_card_to_hand(0, row);
        ASSERT_NE(slot, -1);
        // Clearing the id frees the slot but not the timestamp entry. Each pass thus reuses the
        // same slot and uses up one more entry, until the list is full.
        card(0, slot).internal_card_id = -1;
    }
    const int newcomer = put_in_play(0, row);
    ASSERT_NE(newcomer, -1);
    EXPECT_NE(card(0, newcomer).timestamp_index, -1);
    EXPECT_EQ(card(1, keeper).timestamp_index, 0) << "live cards keep their order";
    EXPECT_EQ(card(0, newcomer).timestamp_index, 1);
    // Only the calls made by the event below should be compared, so earlier ones are cleared.
    call_log().clear();
    dispatch_event(0, -1, EVENT_START_OF_TURN);
    // Each card must be called exactly once, in timestamp order, so player 1's older card comes
    // first. The dead entries named the very slot the newcomer now holds; had they survived, it
    // would be called again for them.
    EXPECT_EQ(calls_of(EVENT_START_OF_TURN), (std::vector<Call>{{1, keeper, 106}, {0, newcomer, 106}}));
}

TEST_F(CardStateTest, SelectTargetAnswersNothing)
{
    // The preset 5s show that the function really writes -1 into both entries; a null output is
    // accepted as well.
    int out[2] = {5, 5};
    EXPECT_EQ(select_target(1, 2, 3, 4, out), 0);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(select_target(1, 2, 3, 4, nullptr), 0);
    EXPECT_STREQ(get_hunting_subtype_name(212), "");
    EXPECT_STREQ(get_hunting_subtype_name(-1), "");
}

}  // namespace
