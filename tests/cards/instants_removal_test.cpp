// The removal, bounce, tap and mana instants.
#include "cards/instants_removal.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Each test puts targets in play, sends one removal, bounce, tap or mana card through casting and
// resolving, and checks where the cards, life points and mana ended up. The human's choices are
// queued as picks before the cast, and a refused pick is passed over in favour of the next, so one
// cast can show both a refusal and an acceptance. The computer chooses by itself inside a
// simulation, and those casts are repeated because its choice may vary. Most artifacts come from a
// recipe with a dummy function, so nothing but the card under test acts on them.
class RemovalTest : public SpellTest {
protected:
    // Lands of the card's colour for the human, enough for any of these spells.
    static void mana_for(int row)
    {
        // Turns the colour bits of the row into the colour number that lands() wants; a result of
        // 0 is replaced by red.
        const int color = single_color_test_bit_to_color_t(global_cards_data[row].colors);
        lands(0, color == 0 ? COLOR_RED : color, 5);
    }
};

TEST_F(RemovalTest, EachRemovalTakesItsKindOfTargetAndRefusesOthers)
{
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.colors = CARD_COLOR_COLORLESS;
    artifact.function = card_dummy;
    artifact.function_name = "card_dummy";
    const int artifact_row = define_card(artifact);
    // The wall starts as a copy of the artifact recipe, so type, subtype and colour must all be
    // set anew while the dummy function stays.
    CardRecipe wall = artifact;
    wall.type = CARD_TYPE_CREATURE;
    wall.subtype = 0;
    wall.colors = CARD_COLOR_WHITE;
    const int wall_row = define_card(wall);
    const int black_creature = creature_row(2, 2, CARD_COLOR_BLACK);
    const int green_creature = creature_row(2, 2, CARD_COLOR_GREEN);
    const struct {
        const char* function;
        int refused;
        int taken;
        bool removed_at_once;
    } cases[] = {
        {"card_218", black_creature, green_creature, false},
        {"card_219", green_creature, artifact_row, false},
        {"card_204", green_creature, artifact_row, false},
        {"card_208", artifact_row, green_creature, true},
        {"card_375", green_creature, artifact_row, false},
        {"card_501", artifact_row, green_creature, false},
        {"card_220", green_creature, wall_row, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        reset_duel_state_tables();
        mana_for(row_of(c.function));
        const int refused = place(1, c.refused);
        const int taken = place(1, c.taken);
        const int spell = in_hand(0, row_of(c.function));
        // The unsuitable card is picked first. If the spell accepted it, the wrong card would be
        // gone and the checks on both cards would fail.
        human.pick(1, refused);
        human.pick(1, taken);
        ASSERT_TRUE(cast(0, spell));
        EXPECT_TRUE(alive(1, refused));
        EXPECT_FALSE(alive(1, taken));
        const int row = c.taken;
        // card_208 is the one case that takes its target out of the duel, so its row must not show
        // up in the graveyard.
        EXPECT_EQ(in_graveyard(1, row), !c.removed_at_once) << "a removed card goes to no graveyard";
    }
}

TEST_F(RemovalTest, TheRemovedCreaturesControllerGainsItsPowerAsItIsNow)
{
    const int creature = place(1, creature_row(2, 2));
    card(1, creature).power_bonus = 3;
    // Called for its effect on the card, not for its result: it brings the current power up to 2 +
    // 3 = 5 before the spell reads it. Life then goes from 20 to 25; the printed power would give
    // only 22.
    power(1, creature);
    const int spell = resolving(0, row_of("card_208"), {{1, creature}});
    resolve(0, spell);
    EXPECT_EQ(g_life[1], 25);
    EXPECT_FALSE(alive(1, creature));
    EXPECT_EQ(zone_size(global_exile[1]), 1);
}

TEST_F(RemovalTest, TheArtifactsControllerGainsItsCost)
{
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    // The cost is 0 coloured plus 4 generic, so the controller's life goes from 20 to 24.
    artifact.colored_cost = 0;
    artifact.generic_cost = 4;
    artifact.function = card_dummy;
    artifact.function_name = "card_dummy";
    const int target = place(1, define_card(artifact));
    const int spell = resolving(0, row_of("card_375"), {{1, target}});
    resolve(0, spell);
    EXPECT_EQ(g_life[1], 24);
}

TEST_F(RemovalTest, AColourChangeOfTheExcludedColourChangesWhatMayBeDestroyed)
{
    const int black = place(1, creature_row(2, 2, CARD_COLOR_BLACK));
    const int green = place(1, creature_row(2, 2, CARD_COLOR_GREEN));
    const int spell = in_hand(0, row_of("card_218"));
    // Where the card said black it now says green, which turns the usual outcome round: the green
    // creature is passed over and the black one is accepted.
    card(0, spell).color_word_map[COLOR_BLACK] = COLOR_GREEN;
    human.pick(1, green);  // refused now
    human.pick(1, black);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 1);
    EXPECT_EQ(card(0, spell).targets[0].card, black);
}

TEST_F(RemovalTest, TheArtifactDestructionIgnoresAProtectionGainedAfterTheChoice)
{
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.function = card_dummy;
    artifact.function_name = "card_dummy";
    const int target = place(1, define_card(artifact));
    const int spell = in_hand(0, row_of("card_219"));
    human.pick(1, target);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 1);
    // Added after the cast, so the target was legal when chosen. The protection bits follow the
    // colour order starting with black at 1, so a shift by COLOR_RED - 1 gives protection from
    // red.
    card(1, target).abilities = ABILITY_PROTECTION_BLACK << (COLOR_RED - 1);
    resolve(0, spell);
    EXPECT_NE(g_spell_fizzled, 1);
    // The kill mode is read here because at this point the artifact is only marked to die.
    EXPECT_EQ(card(1, target).kill_mode, KILL_RULE);
}

TEST_F(RemovalTest, TheComputersRemovalLooksAtTheHumansCardsOnly)
{
    const int theirs = place(0, creature_row(2, 2));
    // The computer's own creature would be just as legal a target, so the aim has to come from the
    // choice of side.
    place(1, creature_row(2, 2));
    const int spell = in_hand(1, row_of("card_501"));
    for (int trial = 0; trial < 5; ++trial) {
        Simulating simulation;
        // The same card is cast in every trial, so the target of the trial before must be
        // forgotten first.
        card(1, spell).target_count = 0;
        cast_event(1, spell);
        ASSERT_EQ(card(1, spell).target_count, 1);
        EXPECT_EQ(card(1, spell).targets[0].player, 0);
        EXPECT_EQ(card(1, spell).targets[0].card, theirs);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(RemovalTest, ABouncedCreatureGoesToItsOwnersHand)
{
    const int creature = place(0, creature_row(2, 2));
    // The human controls this creature but the computer owns it, so the card must turn up in hand
    // 1 and not in hand 0.
    card(0, creature).state |= STATE_OWNER_IS_PLAYER1;
    const int spell = in_hand(0, row_of("card_214"));
    human.pick(0, creature);
    // The cast event adds its judgement to this running score; starting from 0 makes the -48 its
    // contribution alone.
    g_ai_modifier = 0;
    cast_event(0, spell);
    EXPECT_EQ(g_ai_modifier, -48);
    resolve(0, spell);
    EXPECT_FALSE(alive(0, creature));
    EXPECT_EQ(cards_in_hand(1), 1);
}

TEST_F(RemovalTest, ArtifactsGoBackToTheTargetPlayerAsTheirOwnerWhoeverControlsThem)
{
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.function = card_dummy;
    artifact.function_name = "card_dummy";
    const int row = define_card(artifact);
    const int borrowed = place(1, row);  // the human's, controlled by the computer
    // With the bit cleared, player 0 owns the card while player 1 still controls it. The three
    // artifacts thus cover borrowed, computer's own and human's own, and two of them go to hand 0.
    card(1, borrowed).state &= ~STATE_OWNER_IS_PLAYER1;
    const int computers = place(1, row);
    const int humans = place(0, row);
    const int spell = in_hand(0, row_of("card_212"));
    human.pick_player(0);
    cast_event(0, spell);
    resolve(0, spell);
    EXPECT_FALSE(alive(1, borrowed));
    EXPECT_FALSE(is_in_play(0, humans)) << "its slot may hold the hand card now";
    EXPECT_TRUE(alive(1, computers));
    EXPECT_EQ(cards_in_hand(0), 2);
}

TEST_F(RemovalTest, TheComputerTakesBackItsOwnArtifactsOnlyWhenTheHumanHasSome)
{
    const int spell = in_hand(1, row_of("card_212"));
    int own = 0;
    int theirs = 0;
    // While the human has no artifact the choice must not vary, so a single pick of the computer
    // itself in 30 trials breaks the rule.
    for (int trial = 0; trial < 30; ++trial) {
        Simulating simulation;
        card(1, spell).target_count = 0;
        cast_event(1, spell);
        ASSERT_EQ(card(1, spell).target_count, 1);
        (card(1, spell).targets[0].player == 1 ? own : theirs)++;
    }
    EXPECT_EQ(own, 0) << "the human has no artifact: always the human";
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.function = card_dummy;
    artifact.function_name = "card_dummy";
    place(0, define_card(artifact));
    // The counters run on from the first loop. With 30 already in theirs, it ends at 90 - own, so
    // the last comparison holds as long as own is at most 44 of these 60.
    for (int trial = 0; trial < 60; ++trial) {
        Simulating simulation;
        card(1, spell).target_count = 0;
        cast_event(1, spell);
        (card(1, spell).targets[0].player == 1 ? own : theirs)++;
    }
    EXPECT_GT(own, 0);
    EXPECT_GT(theirs, own);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(RemovalTest, TapOrUntapAsTheDialogSaysOrAsTheCopiedSpellChose)
{
    const int land = place(1, basic_land_row(COLOR_GREEN), -1, STATE_TAPPED);
    const int creature = place(1, creature_row(2, 2));
    // The dialog's default for a tapped card is to untap it.
    const int untap = in_hand(0, row_of("card_316"));
    human.pick(1, land);
    cast_event(0, untap);
    // An amount of 1 stands for untapping. It is stored at the cast, so the resolution needs no
    // second question.
    EXPECT_EQ(card(0, untap).amount, 1);
    ASSERT_FALSE(screen.dialogs.empty());
    EXPECT_NE(screen.dialogs.back().find(prompt_line(CARD_PROMPTS_FILE, "CARD_316", 2)), std::string::npos);
    resolve(0, untap);
    EXPECT_FALSE(tapped(1, land));
    const int tap = in_hand(0, row_of("card_316"));
    human.pick(1, creature);
    // An answer of 0 chooses tapping, overriding whatever the dialog would suggest.
    screen.dialog_answers = {0};
    cast_event(0, tap);
    resolve(0, tap);
    EXPECT_TRUE(tapped(1, creature));
    // A copy asks nothing: it does what the spell it copies chose.
    const int copied = spell_on_stack(1, row_of("card_316"));
    // The creature is still tapped from the step before, so a copy that takes over this 1 has
    // something visible to undo.
    card(1, copied).amount = 1;
    const int copy = in_hand(0, row_of("card_316"));
    human.pick(1, creature);
    const size_t dialogs = screen.dialogs.size();
    // The bit is on only around the cast event, which is where the card decides between asking and
    // copying.
    g_land_can_be_played |= TURN_FREE_COPY;
    cast_event(0, copy);
    g_land_can_be_played &= ~TURN_FREE_COPY;
    EXPECT_EQ(screen.dialogs.size(), dialogs);
    EXPECT_EQ(card(0, copy).amount, 1);
    resolve(0, copy);
    EXPECT_FALSE(tapped(1, creature));
}

TEST_F(RemovalTest, ThePlayersLandsMakeTheirManaThroughTheirOwnAbilityAndThePoolEmpties)
{
    const int first = lands(1, COLOR_RED, 2);
    // This land cannot make mana again; it must stay tapped and not disturb the other two.
    const int already = place(1, basic_land_row(COLOR_RED), -1, STATE_TAPPED);
    reassess_all_cards_and_mana();
    float_mana(1, COLOR_BLUE, 2);
    const int spell = in_hand(0, row_of("card_216"));
    human.pick_player(1);
    cast_event(0, spell);
    resolve(0, spell);
    EXPECT_EQ(tapped_count(1, first, 2), 2);
    EXPECT_TRUE(tapped(1, already));
    // The two blue that were floating and the mana from the two lands must all be gone, so each
    // slot of the pool is checked and not just red and blue.
    for (int color = 0; color < MANA_POOL_SLOTS; ++color) EXPECT_EQ(floating(1, color), 0) << color;
}

TEST_F(RemovalTest, ThePlayerDrawsThreeAndTheManaSpellMakesThreeBlack)
{
    // Four cards are laid in so that drawing three leaves one, which shows that neither too few
    // nor too many were drawn.
    set_library(1, {0, 1, 2, 3});
    const int draw = in_hand(0, row_of("card_215"));
    human.pick_player(1);
    cast_event(0, draw);
    resolve(0, draw);
    EXPECT_EQ(zone_size(global_library[1]), 1);
    EXPECT_EQ(cards_in_hand(1), 3);
    const int ritual = resolving(0, row_of("card_233"), {});
    resolve(0, ritual);
    EXPECT_EQ(floating(0, COLOR_BLACK), 3);
}

}  // namespace
}  // namespace cardfx
