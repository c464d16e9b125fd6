// Lords of a creature kind and the creatures whose size is a count of cards in play.
#include "card_fixture.h"
#include "cards/creatures_lords.h"
#include "cards/utility.h"
#include "cards/utility_card_rows.h"

namespace cardfx {
namespace {

// Creature kinds as a row's subtype holds them. The counting test gives its wall subtype 0, which
// is none of these.
constexpr int KIND_TIDEKIN = 1;
constexpr int KIND_ZOMBIE = 2;
constexpr int KIND_GOBLIN = 3;

class LordTest : public CardTest {
protected:
    // Answers a new table row, not a slot, so the caller still has to place it, and may place the
    // same row for either player.
    static int creature_of_kind(int kind, int16_t power_value = 1, int16_t toughness_value = 1)
    {
        CardRecipe recipe;
        recipe.subtype = static_cast<uint8_t>(kind);
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        return define_card(recipe);
    }
    // A counting creature as it enters play (its count effect made on 113), ready to tap and attack.
    static int counting(int player, const char* function)
    {
        const int slot = enter(player, row_of(function));
        card(player, slot).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        return slot;
    }
};

TEST_F(LordTest, EachLordGivesItsKindOnBothSidesWhatItPromisesAndNotItself)
{
    struct Case {
        const char* lord;
        int kind;
        int boost;
        // The whole ability mask the creature should have, compared for equality, so an extra
        // ability fails the case as well as a missing one.
        int abilities;
    };
    const Case cases[] = {
        {"card_034", KIND_GOBLIN, 1, 0x8},                              // cragwalk
        {"card_051", KIND_TIDEKIN, 1, 0x2},                             // islewalk
        {"card_086", KIND_ZOMBIE, 0, 0x1 | static_cast<int>(ABILITY_REGENERATION)},  // fenwalk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lord);
        // Each lord needs an empty board: boosts add up, and a lord left from the previous case
        // would still be at work.
        reset_duel_state_tables();
        const int lord = place(0, row_of(c.lord));
        const int mine = place(0, creature_of_kind(c.kind, 2, 2));
        const int theirs = place(1, creature_of_kind(c.kind, 2, 2));
        // Goblin serves as the other kind except in the goblin lord's own case, where zombie takes
        // its place, so this creature never matches the lord under test.
        const int other_kind = place(1, creature_of_kind(c.kind == KIND_GOBLIN ? KIND_ZOMBIE : KIND_GOBLIN, 2, 2));
        for (int p : {0, 1}) {
            const int subject = p == 0 ? mine : theirs;
            // The boost goes to power and toughness alike: 2 + 1 = 3 for the first two lords,
            // while the zombie lord adds 0 and leaves 2.
            EXPECT_EQ(power(p, subject), 2 + c.boost);
            EXPECT_EQ(toughness(p, subject), 2 + c.boost);
            EXPECT_EQ(abilities(p, subject), c.abilities);
        }
        EXPECT_EQ(power(1, other_kind), 2);
        EXPECT_EQ(abilities(1, other_kind), 0);
        EXPECT_EQ(power(0, lord), global_cards_data[row_of(c.lord)].power) << "a lord is of no kind";
    }
}

TEST_F(LordTest, TwoGoblinLordsBoostEveryGoblinTwiceButNotEachOther)
{
    const int first = place(0, row_of("card_034"));
    const int second = place(1, row_of("card_034"));
    const int goblin = place(1, creature_of_kind(KIND_GOBLIN, 1, 1));
    // The lords stand on opposite sides and both reach this goblin: 1 + 1 + 1 = 3. Each lord keeps
    // its own power of 2.
    EXPECT_EQ(power(1, goblin), 3);
    EXPECT_EQ(toughness(1, goblin), 3);
    EXPECT_EQ(power(0, first), 2);
    EXPECT_EQ(power(1, second), 2);
    // A lord in hand does nothing.
    kill_card(0, first, KILL_REMOVE);
    // With one lord gone from play and another only in hand, a single boost remains: 1 + 1 = 2.
    in_hand(0, row_of("card_034"));
    EXPECT_EQ(power(1, goblin), 2);
}

TEST_F(LordTest, ALandWordChangeOnTheLordChangesTheLandwalkItGives)
{
    const int lord = place(0, row_of("card_034"));
    const int goblin = place(0, creature_of_kind(KIND_GOBLIN));
    card(0, lord).land_word_map[4] = 3;  // its crags read groves
    card(0, lord).flags |= FLAG_LAND_WORDS_CHANGED;
    // Land type n gives the landwalk bit 1 << (n - 1). The lord's type 4 would give 0x8; mapped to
    // 3 it gives 0x4 instead.
    EXPECT_EQ(abilities(0, goblin), 0x4);
}

TEST_F(LordTest, ZombiesLoseFenwalkAndRegenerationAtOnceWhenTheirLordLeaves)
{
    const int lord = place(1, row_of("card_086"));
    const int zombie = place(0, creature_of_kind(KIND_ZOMBIE));
    EXPECT_EQ(abilities(0, zombie), static_cast<int>(0x1 | ABILITY_REGENERATION));
    kill_card(1, lord, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    ASSERT_FALSE(alive(1, lord));
    // This reads the stored field directly instead of asking through abilities(), so it shows that
    // the lord's leaving refreshed the value by itself.
    EXPECT_EQ(card(0, zombie).abilities & (0x1 | ABILITY_REGENERATION), 0u) << "the cached abilities were recomputed";
    // The mark the lord's leaving leaves is on zombies only.
    const int goblin = place(0, creature_of_kind(KIND_GOBLIN));
    // The marks are cleared on both creatures first. Otherwise one left over from the lord's
    // leaving could satisfy the zombie check without the function doing anything.
    card(0, goblin).abilities &= ~ABILITY_MARKS_ALL;
    card(0, zombie).abilities &= ~ABILITY_MARKS_ALL;
    // The function answers 1 for a goblin and a zombie alike, so the answer doesn't tell whether a
    // mark was set; only the ability bits checked below do.
    EXPECT_EQ(mark_zombie_as_nonregenerable(0, goblin, card(0, goblin).internal_card_id), 1);
    EXPECT_EQ(mark_zombie_as_nonregenerable(0, zombie, card(0, zombie).internal_card_id), 1);
    EXPECT_EQ(card(0, goblin).abilities & ABILITY_MARK_ABILITIES, 0u);
    EXPECT_NE(card(0, zombie).abilities & ABILITY_MARK_ABILITIES, 0u);
}

TEST_F(LordTest, CountingCreaturesAreTheCountTheirEffectKeeps)
{
    lands(0, COLOR_BLACK, 3);
    lands(1, COLOR_BLACK, 1);
    CardRecipe wall;
    wall.subtype = 0;
    place(0, define_card(wall));
    place(0, creature_of_kind(KIND_GOBLIN));
    const int horror = counting(0, "card_091");
    // Player 0 has 3 fens and player 1 has 1. Counting both sides would give 4.
    EXPECT_EQ(power(0, horror), 3) << "its controller's fens";
    EXPECT_EQ(toughness(0, horror), 3);
    // The creature's source_card holds the slot of its count effect, which is a card of its own in
    // play and has to outlast the turn along with the creature.
    const int count = card(0, horror).source_card;
    ASSERT_TRUE(alive(0, count));
    EXPECT_EQ(card(0, count).internal_card_id, g_duel_generated_internal_card_id_1a);
    EXPECT_NE(card(0, count).flags & EFFECT_LASTING, 0u);
    end_turn();
    EXPECT_TRUE(alive(0, count)) << "the count lasts";

    const int alpha = counting(0, "card_038");
    // Read before any swarm enters, because the swarms are creatures too and could change this
    // count.
    EXPECT_EQ(power(0, alpha), 3) << "the goblin, the horror and itself; not the wall";
    const int swarm = counting(0, "card_286");
    EXPECT_EQ(power(0, swarm), 1);
    const int second_swarm = counting(1, "card_286");
    EXPECT_EQ(power(0, swarm), 2) << "every swarm on either side";
    EXPECT_EQ(toughness(1, second_swarm), 2);
}

TEST_F(LordTest, TheFenHunterCountsTheOpponentsFensOnlyInItsControllersTurn)
{
    lands(1, COLOR_BLACK, 2);
    lands(0, COLOR_BLACK, 4);
    const int templar = counting(0, "card_486");
    g_current_player = 0;
    // The base is 1 and the opponent's 2 fens make it 3. The controller's own 4 fens are there to
    // expose a count of the wrong side, which would give 5.
    EXPECT_EQ(power(0, templar), 3);
    EXPECT_EQ(toughness(0, templar), 3);
    g_current_player = 1;
    // Nothing on the board changes, only whose turn it is, and the bonus falls away to leave the
    // base of 1.
    EXPECT_EQ(power(0, templar), 1);
    EXPECT_EQ(toughness(0, templar), 1);
}

TEST_F(LordTest, TheGroveAncientCountsItsOwnGrovesOrTheDefendersWhileAttacking)
{
    lands(0, COLOR_GREEN, 2);
    lands(1, COLOR_GREEN, 4);
    const int ancient = counting(0, "card_423");
    EXPECT_EQ(power(0, ancient), 2);
    card(0, ancient).state |= STATE_ATTACKING;
    // While attacking, the defender's count replaces its own instead of adding to it: 4, not 2 + 4
    // = 6.
    EXPECT_EQ(power(0, ancient), 4);
    EXPECT_EQ(toughness(0, ancient), 4);
}

TEST_F(LordTest, TheGroveAncientTurnsALandIntoAGroveForAsLongAsItStays)
{
    lands(0, COLOR_GREEN, 1);
    const int isle = lands(0, COLOR_BLUE, 1);
    const int ancient = counting(0, "card_423");
    ASSERT_EQ(power(0, ancient), 1);
    EXPECT_EQ(send(0, ancient, EVENT_CAN_ACTIVATE), 1);
    // The pick is queued before the activation, which asks for its target as it runs.
    human.pick(0, isle);
    ASSERT_TRUE(activate_and_resolve(0, ancient));
    EXPECT_TRUE(tapped(0, ancient));
    // The land's row is brought up to date by this reassessment, so it comes before the row and
    // the new count are read. The count then goes from 1 to 2.
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, isle).internal_card_id, basic_land_row(COLOR_GREEN));
    EXPECT_EQ(power(0, ancient), 2) << "the land it made a grove counts";
    EXPECT_EQ(send(0, ancient, EVENT_CAN_ACTIVATE), 0) << "tapped";
    kill_card(0, ancient, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    // The same holds in reverse: the ancient has to leave play first, and the reassessment after
    // it then gives the land its isle row back.
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, isle).internal_card_id, basic_land_row(COLOR_BLUE)) << "the land is an isle again";
}

TEST_F(LordTest, TheSnapperIsToughOnlyWhileUntapped)
{
    const int snapper = place(0, row_of("card_065"));
    EXPECT_EQ(toughness(0, snapper), 4);
    // Only the state bit is set, with no tap event sent, so the toughness must follow from the
    // state at the moment it is asked for. It drops from 4 to 1 while power stays 2.
    card(0, snapper).state |= STATE_TAPPED;
    EXPECT_EQ(toughness(0, snapper), 1);
    EXPECT_EQ(power(0, snapper), 2);
}

}  // namespace
}  // namespace cardfx
