// The expansion's artifact and graveyard sorceries.
#include "cards/sorceries2_artifacts.h"
#include "duel/duel_kill.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Runs the artifact and graveyard sorceries from cast to resolve and checks where the cards end
// up. Several of them choose at the cast and act at the resolve, so the tests change a graveyard
// between the two steps to see what becomes of a card that was already prepared. The human's
// choices are queued in the fixture before the cast, while the computer chooses for itself.
// Artifacts of a known cost are defined per test, because the trade and the computer's choice both
// depend on that cost.
class ArtifactSorceryTest : public SpellTest {
protected:
    // Defines a colourless artifact without a coloured cost, so that its converted cost is the
    // number passed in. A value of -1 makes it an X cost.
    static int artifact_row(int generic)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.colored_cost = 0;
        recipe.generic_cost = static_cast<int8_t>(generic);
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        return define_card(recipe);
    }
};

TEST_F(ArtifactSorceryTest, TheConvertedCostIsTheGenericCostOfAColourlessRowElseOne)
{
    EXPECT_EQ(artifact_converted_cost(artifact_row(4)), 4);
    EXPECT_EQ(artifact_converted_cost(artifact_row(-1)), 1) << "an X cost counts 1";
    // The coloured part decides the case: such a row gives 1 whatever its generic cost.
    EXPECT_EQ(artifact_converted_cost(creature_row(2, 2)), 1) << "a coloured cost counts 1";
}

TEST_F(ArtifactSorceryTest, PickedArtifactsGoOnTopOfTheirLibraryTheLastPickOnTop)
{
    const int cheap = artifact_row(1);
    const int dear = artifact_row(4);
    const int land = basic_land_row(COLOR_RED);
    graveyard(1, {cheap, land, dear, land});
    set_library(1, {land});
    // Picks index 2 and then index 0 of the graveyard. The dear artifact goes on the library first
    // and the cheap one lands above it, which gives cheap, dear, land.
    lists.multiple.push_back({2, 0});
    const int spell = in_hand(0, row_of("card_358"));
    human.pick_player(1);
    cast_event(0, spell);
    resolve(0, spell);
    ASSERT_EQ(lists.selectable_shown.size(), 1u);
    EXPECT_EQ(lists.selectable_shown[0], (std::vector<int>{1, 0, 1, 0})) << "only the artifacts may be picked";
    EXPECT_EQ(global_library[1][0], cheap);
    EXPECT_EQ(global_library[1][1], dear);
    EXPECT_EQ(global_library[1][2], land);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 2);
    EXPECT_EQ(global_graveyard_slots[1][0], land);
    EXPECT_EQ(global_graveyard_slots[1][1], land);
    // The computer takes back its dearest artifact.
    graveyard(1, {cheap, dear});
    set_library(1, {});
    // A target with card -1 stands for the player. The cast is skipped, so the target is handed
    // over directly.
    const int theirs = resolving(1, row_of("card_358"), {{1, -1}});
    resolve(1, theirs);
    EXPECT_EQ(global_library[1][0], dear);
    // The cheap artifact that was not taken, and the spell itself, which goes to the graveyard of
    // its caster.
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 1 + 1);
}

TEST_F(ArtifactSorceryTest, TheHumanIsToldWhatIsNoArtifactAndACancelUndoesTheCast)
{
    // Runs the same steps twice, once with a person choosing and once with a chooser in the
    // person's place. Only the person is made to wait for the refusal message.
    as_person_and_chooser([&](bool person) {
        const int gadget = artifact_row(2);
        const int beast = creature_row(2, 2);
        graveyard(0, {beast});
        const int spell = in_hand(0, row_of("card_154"));
        EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0) << "no artifact in the graveyard";
        graveyard(0, {beast, gadget});
        EXPECT_NE(send(0, spell, EVENT_CAN_CAST), 0);
        // Index 0 is the creature and is refused with a message; the -1 that follows cancels the
        // choice and with it the cast.
        lists.picks = {0, -1};
        cast_event(0, spell);
        EXPECT_EQ(g_spell_fizzled, 1);
        EXPECT_EQ(screen.slept_ms, person ? SPELL_REFUSAL_SHOWN_MS : 0);
        EXPECT_NE(std::find(screen.prompts.begin(), screen.prompts.end(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_154", 1)),
                  screen.prompts.end());
        lists.picks = {1};
        // The cancelled cast left the flag at 1. It is cleared so that the second cast starts
        // afresh.
        g_spell_fizzled = 0;
        cast_event(0, spell);
        ASSERT_EQ(card(0, spell).target_count, 1);
        const int hand_before = g_duel_summary[SUMMARY_HAND];
        resolve(0, spell);
        // The hand count goes up at the resolve, not when the artifact is chosen, so it is read
        // between the two steps.
        EXPECT_EQ(g_duel_summary[SUMMARY_HAND], hand_before + 1);
        // The creature and the spell are left; the artifact has gone to the hand.
        EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1 + 1);
    });
}

// The cast already sets up a card for the chosen artifact and keeps it as the target. When the
// artifact is no longer in the graveyard, that card must be removed and the hand count left alone,
// or the caster would gain a card from nowhere.
TEST_F(ArtifactSorceryTest, AnArtifactGoneFromTheGraveyardLeavesNoHandCard)
{
    const int gadget = artifact_row(2);
    graveyard(1, {gadget});
    const int spell = in_hand(1, row_of("card_154"));
    cast_event(1, spell);
    ASSERT_EQ(card(1, spell).target_count, 1);
    // Copied before the resolve, because the spell may be gone afterwards and its target list with
    // it.
    const CardTargetPair prepared = card(1, spell).targets[0];
    graveyard(1, {});
    const int hand_before = g_duel_summary[SUMMARY_HAND + 1];
    resolve(1, spell);
    EXPECT_FALSE(alive(prepared.player, prepared.card));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], hand_before);
}

TEST_F(ArtifactSorceryTest, ACreatureStillInTheGraveyardEntersPlayAndLeavesIt)
{
    const int beast = creature_row(3, 3);
    graveyard(0, {basic_land_row(COLOR_RED), beast});
    const int spell = in_hand(0, row_of("card_151"));
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 1);
    EXPECT_EQ(lists.selectable_shown.back(), (std::vector<int>{0, 1}));
    // The target is the card prepared by the cast, not the graveyard entry. It enters play in this
    // same slot, so the slot is remembered for the checks.
    const CardTargetPair prepared = card(0, spell).targets[0];
    resolve(0, spell);
    EXPECT_TRUE(is_in_play(prepared.player, prepared.card));
    EXPECT_EQ(card(prepared.player, prepared.card).internal_card_id, beast);
    // The land that was not chosen plus the spell; the creature has left the graveyard.
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1 + 1);
    // Gone before the spell resolved: the prepared card goes too and the spell fizzles.
    graveyard(1, {beast});
    const int theirs = in_hand(1, row_of("card_151"));
    cast_event(1, theirs);
    const CardTargetPair other = card(1, theirs).targets[0];
    graveyard(1, {});
    resolve(1, theirs);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(alive(other.player, other.card));
}

// The resolve sets the kill mode on the artifacts of both players and leaves the creature's at 0.
// KILL_DESTROY is the mode checked because it still lets a card regenerate.
TEST_F(ArtifactSorceryTest, EveryArtifactIsDestroyedAndMayBeRegenerated)
{
    const int a = place(0, artifact_row(1));
    const int b = place(1, artifact_row(1));
    const int beast = place(1, creature_row(2, 2));
    const int spell = resolving(0, row_of("card_161"), {});
    resolve(0, spell);
    EXPECT_EQ(card(0, a).kill_mode, KILL_DESTROY);
    EXPECT_EQ(card(1, b).kill_mode, KILL_DESTROY);
    EXPECT_EQ(card(1, beast).kill_mode, 0);
}

TEST_F(ArtifactSorceryTest, TheTradedArtifactCostsTheDifferenceOrGoesToTheGraveyard)
{
    at_every_level([&] {
        const int three = artifact_row(3);
        const int five = artifact_row(5);
        const int two = artifact_row(2);
        struct Case {
            int found;
            int lands;
            bool enters;
            int lands_tapped;
        };
        // The sacrificed artifact costs 3. Finding a 5 needs 2 more mana: two lands pay it, while
        // one land is too few, stays untapped, and the find goes to the graveyard. A 2 is cheaper
        // than the sacrifice and enters free.
        for (const Case& c : {Case{five, 2, true, 2}, Case{five, 1, false, 0}, Case{two, 0, true, 0}}) {
            SCOPED_TRACE(std::to_string(c.lands) + " lands");
            // The three cases share one test, so cards and lands of the case before must be gone
            // first.
            reset_duel_state_tables();
            // With no lands wanted, -1 keeps the tapped count below from being read.
            const int first_land = c.lands > 0 ? lands(1, COLOR_BLUE, c.lands) : -1;
            reassess_all_cards_and_mana();
            const int sacrificed = place(1, three);
            set_library(1, {basic_land_row(COLOR_RED), c.found});
            const int spell = in_hand(1, row_of("card_361"));
            cast_event(1, spell);
            EXPECT_FALSE(alive(1, sacrificed));
            // The sacrifice is part of the cast, and its cost is kept in the amount because the
            // card is no longer there to be asked at the resolve.
            EXPECT_EQ(card(1, spell).amount, 3);
            resolve(1, spell);
            // The artifact leaves the library whether it enters play or goes to the graveyard, so
            // only the land remains.
            EXPECT_EQ(zone_size(global_library[1]), 1);
            const int found = find_row(1, c.found);
            if (c.enters) {
                ASSERT_NE(found, -1);
                EXPECT_TRUE(is_in_play(1, found));
            } else {
                EXPECT_EQ(found, -1);
                EXPECT_TRUE(in_graveyard(1, c.found));
            }
            if (first_land != -1) {
                EXPECT_EQ(tapped_count(1, first_land, c.lands), c.lands_tapped);
            }
            EXPECT_TRUE(screen.played(43)) << "the library is shuffled in every case";
        }
    });
}

// The artifact found costs 1 against a sacrifice of 3, so no payment gets in the way of the
// choice. In a simulation the sacrifice is still made, but the library keeps its artifact, since
// the human's pick cannot be known.
TEST_F(ArtifactSorceryTest, TheHumanPicksTheArtifactOfTheLibraryAndTheSimulationPicksNone)
{
    const int three = artifact_row(3);
    const int one = artifact_row(1);
    const int sacrificed = place(0, three);
    set_library(0, {basic_land_row(COLOR_RED), one});
    const int spell = in_hand(0, row_of("card_361"));
    human.pick(0, sacrificed);
    cast_event(0, spell);
    resolve(0, spell);
    EXPECT_EQ(lists.selectable_shown.back(), (std::vector<int>{0, 1}));
    const int found = find_row(0, one);
    ASSERT_NE(found, -1);
    EXPECT_TRUE(is_in_play(0, found));
    const int again = place(0, three);
    set_library(0, {one});
    const int simulated = in_hand(0, row_of("card_361"));
    {
        // The inner block ends the simulation before the checks are made.
        Simulating simulation;
        cast_event(0, simulated);
        EXPECT_FALSE(alive(0, again));
        resolve(0, simulated);
    }
    EXPECT_EQ(zone_size(global_library[0]), 1) << "the simulation chooses no card for the human";
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
