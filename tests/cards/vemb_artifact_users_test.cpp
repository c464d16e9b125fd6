// Creatures that use artifacts: the five that give one up for a gain, the archivist's fetch from the graveyard,
// the tinker's coin against its own artifact spell, the wolverine's counters, the warden that keeps an artifact
// tapped, and the salvager that takes control of artifacts.
#include "card_fixture.h"
#include "cards/utility.h"
#include "cards/vemb_artifact_users.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_stack.h"

namespace cardfx {
namespace {

// Uses creature abilities that are paid for with, or aimed at, artifacts. The human's choices are
// queued before an activation and taken in order, the artifact first and the target second where
// there are two. Afterwards the tests look at the graveyard, the mana or the effect cards to see
// what was given up and what was gained.
class ArtifactUserTest : public CardTest {
protected:
    int bear_row = -1;
    int golem_row = -1;   // a plain artifact of cost 3
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
        CardRecipe golem;
        golem.type = CARD_TYPE_ARTIFACT;
        golem.colors = CARD_COLOR_COLORLESS;
        golem.colored_cost = 0;
        golem.generic_cost = 3;
        golem_row = define_card(golem);
    }
    // The creature for the human, ready to use its ability.
    int creature(const char* behaviour)
    {
        return place(0, row_of(behaviour));
    }
    // Counts the cards of one row in a graveyard. The zone is filled from the front without gaps,
    // so the first -1 ends it; the other bound covers a full graveyard, which has no such end
    // mark.
    static int in_graveyard(int player, int row)
    {
        int n = 0;
        for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[player][i] != -1; ++i)
            n += global_graveyard_slots[player][i] == row;
        return n;
    }
};

TEST_F(ArtifactUserTest, TheOgreFeedsThreeTimesForPlusSixWithOneEffectAndShrinksAtTheEndOfTheTurn)
{
    const int ogre = creature("card_025");
    // Each round gives up one golem for +2/+2, so three of them turn the 2/2 ogre into 2 + 6 = 8.
    // The ability does not tap the ogre, which is why it can be used again at once.
    for (int i = 0; i < 3; ++i) {
        const int artifact = place(0, golem_row);
        human.pick(0, artifact);
        ASSERT_TRUE(activate_and_resolve(0, ogre)) << i;
    }
    EXPECT_EQ(power(0, ogre), 2 + 6);
    EXPECT_EQ(toughness(0, ogre), 2 + 6);
    // The later activations add to the first boost; separate effects would be counted here as
    // three.
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 1);
    EXPECT_EQ(in_graveyard(0, golem_row), 3);
    EXPECT_FALSE(tapped(0, ogre));
    end_turn();
    EXPECT_EQ(power(0, ogre), 2);
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 0);
    EXPECT_EQ(send(0, ogre, EVENT_CAN_ACTIVATE), 0) << "no artifact left to give";
}

TEST_F(ArtifactUserTest, TheClericGivesUpItsArtifactOnlyOnceBothChoicesAreMade)
{
    const int cleric = creature("card_027");
    const int artifact = place(0, golem_row);
    const int bear = place(1, bear_row);
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, cleric, EVENT_CAN_ACTIVATE), 0) << "only in its controller's upkeep";
    // The same call gave 0 in the main phase; now it is the upkeep of the cleric's controller.
    g_current_phase = PHASE_UPKEEP;
    g_current_player = 0;
    EXPECT_EQ(send(0, cleric, EVENT_CAN_ACTIVATE), 1);
    human.pick(0, artifact);
    // The artifact has been chosen, but the target is refused. The activation as a whole must fail
    // without a trace: the artifact stays in play and the cleric untapped, because the price is
    // paid only after the second choice.
    human.cancel();
    EXPECT_FALSE(activate_and_resolve(0, cleric));
    EXPECT_TRUE(is_in_play(0, artifact)) << "nothing given up";
    EXPECT_FALSE(tapped(0, cleric));
    human.pick(0, artifact);
    human.pick(1, bear);
    ASSERT_TRUE(activate_and_resolve(0, cleric));
    EXPECT_EQ(in_graveyard(0, golem_row), 1);
    EXPECT_EQ(power(1, bear), 3);
    EXPECT_EQ(toughness(1, bear), 3);
    // The gain is a +1/+1 counter on the bear itself and not a boost that ends with the turn.
    EXPECT_EQ(card(1, bear).plus_one_counters[0], 1);
    EXPECT_TRUE(tapped(0, cleric));
    // Entries 0 and 1 are the prompts of the cancelled attempt, so the completed one starts at 2.
    EXPECT_EQ(human.prompts[2], prompt_line(CARD_PROMPTS_X1_FILE, "CARD_027", 0));
    EXPECT_EQ(human.prompts[3], prompt_line(CARD_PROMPTS_X1_FILE, "CARD_027", 1));
}

TEST_F(ArtifactUserTest, TheScholarDrawsAndTheSlingerDealsTwoForAnArtifact)
{
    const int scholar = creature("card_360");
    const int slinger = creature("card_371");
    set_library(0, {bear_row});
    human.pick(0, place(0, golem_row));
    ASSERT_TRUE(activate_and_resolve(0, scholar));
    // The library held a single card, so an empty library proves that one was drawn.
    EXPECT_EQ(zone_size(global_library[0]), 0);
    EXPECT_TRUE(tapped(0, scholar));
    const int bear = place(1, bear_row);
    const int artifact = place(0, golem_row);
    human.pick(0, artifact);
    // As with the cleric, cancelling the target after choosing the artifact must leave the
    // artifact in play.
    human.cancel();
    EXPECT_FALSE(activate_and_resolve(0, slinger));
    EXPECT_TRUE(is_in_play(0, artifact)) << "no target, nothing given up";
    human.pick(0, artifact);
    human.pick(1, bear);
    ASSERT_TRUE(activate_and_resolve(0, slinger));
    deal_pending_damage();
    EXPECT_EQ(count_row(1, bear_row), 0) << "2 damage";
    // Two golems are in the graveyard, the scholar's and the slinger's; the cancelled attempt
    // added none.
    EXPECT_EQ(in_graveyard(0, golem_row), 2);
    EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_371", 1));
}

TEST_F(ArtifactUserTest, TheAlchemistMakesManaOfTheGivenUpArtifactsCostInItsBlackWord)
{
    struct Case {
        const char* what;
        int8_t generic;
        uint8_t colored;
        int black_word;  // 0 unchanged
        int color;
        int amount;
    };
    // The mana is the generic cost plus the coloured cost: 2 and 2 give 4. A generic cost of -1
    // stands for X and counts as 0, so with one coloured the result is 1 and not -1 + 1 = 0. In
    // the last case the amount stays 3 and only the colour changes.
    const Case cases[] = {
        {"cost 3", 3, 0, 0, COLOR_BLACK, 3},
        {"cost 2 and 2 coloured", 2, 2, 0, COLOR_BLACK, 4},
        {"an X counts nothing", -1, 1, 0, COLOR_BLACK, 1},
        {"its black word reads red", 3, 0, COLOR_RED, COLOR_RED, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new duel for each case, since mana left in the pool by the previous one would be added
        // to the amounts checked below.
        TearDown();
        SetUp();
        const int alchemist = creature("card_366");
        card(0, alchemist).color_word_map[COLOR_BLACK] = static_cast<uint8_t>(c.black_word);
        CardRecipe relic;
        relic.type = CARD_TYPE_ARTIFACT;
        relic.generic_cost = c.generic;
        relic.colored_cost = c.colored;
        const int artifact = place(0, define_card(relic));
        human.pick(0, artifact);
        ASSERT_TRUE(activate_and_resolve(0, alchemist));
        EXPECT_EQ(g_raw_mana_available[0][c.color], c.amount);
        // The pool keeps a total beside the separate colours, and both must rise by the same
        // amount.
        EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], c.amount);
    }
}

TEST_F(ArtifactUserTest, TheAlchemistGivesUpOnlyWhatItsPlayerOwns)
{
    const int alchemist = creature("card_366");
    const int borrowed = place(0, golem_row);
    // The golem is under player 0's control but owned by player 1, so the alchemist has nothing to
    // give up and answers 0.
    card(0, borrowed).state |= STATE_OWNER_IS_PLAYER1;
    EXPECT_EQ(send(0, alchemist, EVENT_CAN_ACTIVATE), 0);
    const int lent = place(1, golem_row);
    card(1, lent).state &= ~STATE_OWNER_IS_PLAYER1;  // the human's, under the computer's control
    // Ownership decides, not control: the golem on the computer's side belongs to the human, and
    // it alone makes the ability usable.
    EXPECT_EQ(send(0, alchemist, EVENT_CAN_ACTIVATE), 1);
    human.pick(0, borrowed);  // refused
    human.pick(1, lent);
    ASSERT_TRUE(activate_and_resolve(0, alchemist));
    EXPECT_EQ(count_row(1, golem_row), 0);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_BLACK], 3);
}

TEST_F(ArtifactUserTest, TheArchivistFetchesAnArtifactOnlyWhenItIsStillWhereItWasChosen)
{
    const int archivist = creature("card_352");
    lands(0, COLOR_WHITE, 2);
    graveyard(0, {bear_row, golem_row});
    ASSERT_TRUE(activate_and_resolve(0, archivist));
    // The artifact leaves the graveyard and the gap is closed; the bear, at index 0 before, is
    // still there.
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(global_graveyard_slots[0][0], bear_row);
    int hand = 0;
    // Counts golems on the human's side that are not in play, which is how a card in hand looks in
    // the shared card table.
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        hand += card(0, c).internal_card_id == golem_row && !(card(0, c).state & STATE_IN_PLAY);
    EXPECT_EQ(hand, 1);
    // The graveyard changes while the ability waits: nothing is fetched.
    card(0, archivist).state &= ~STATE_TAPPED;
    lands(0, COLOR_WHITE, 2);
    graveyard(0, {golem_row});
    reassess_all_cards_and_mana();
    // Activation and resolution are called one by one here, because the graveyard has to change
    // between them.
    g_spell_fizzled = 0;
    ASSERT_EQ(activate(0, 0, archivist), 1);
    // The golem was chosen at index 0 and now lies at index 1 behind a bear. The ability remembers
    // the place, finds another card there and fetches nothing, so both cards stay.
    graveyard(0, {bear_row, golem_row});
    resolve_activated_ability(0, archivist);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 2);
    // The computer takes the most valuable artifact.
    const int theirs = place(1, row_of("card_352"));
    lands(1, COLOR_WHITE, 2);
    CardRecipe dear;
    dear.type = CARD_TYPE_ARTIFACT;
    dear.generic_cost = 6;
    const int dear_row = define_card(dear);
    graveyard(1, {golem_row, dear_row, bear_row});
    // The record of card types in this graveyard is set by hand to match the rows put there, two
    // artifacts and a creature.
    g_graveyard_card_types[1] = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    reassess_all_cards_and_mana();
    g_spell_fizzled = 0;
    ASSERT_EQ(activate(1, 1, theirs), 1);
    resolve_activated_ability(1, theirs);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 2);
    // The artifact of cost 6 was taken from index 1, so the bear moved up from 2 to 1 and the
    // cheaper golem kept its place at 0.
    EXPECT_EQ(global_graveyard_slots[1][1], bear_row);
    EXPECT_EQ(global_graveyard_slots[1][0], golem_row);
}

TEST_F(ArtifactUserTest, TheTinkersCoinDrawsOrCountersItsControllersOwnArtifactSpell)
{
    int drew = 0;
    int countered = 0;
    // The coin is not set by the test, so twelve rounds are played and each outcome must turn up
    // at least once. The call alternates with the round number.
    for (int round = 0; round < 12; ++round) {
        TearDown();
        SetUp();
        const int tinker = creature("card_345");
        set_library(0, {bear_row});
        const int spell = in_hand(0, golem_row);
        // A spell waiting to resolve needs three things here: the stack bit on the card, its
        // player and slot in the current spell globals, and the open casting window set below.
        card(0, spell).state |= STATE_ON_STACK;
        g_current_spell_player = 0;
        g_current_spell_card = spell;
        g_land_can_be_played |= TURN_CASTING_WINDOW;
        EXPECT_EQ(send(0, tinker, EVENT_CAN_ACTIVATE), 99);
        screen.dialog_answers.push_back(round % 2);
        ASSERT_TRUE(activate_and_resolve(0, tinker));
        const bool drawn = zone_size(global_library[0]) == 0;
        // A countered spell shows either as an emptied slot or as a card still there but marked as
        // dying.
        const bool gone = card(0, spell).internal_card_id == -1 || (card(0, spell).flags & FLAG_DYING);
        // The two flags must differ, so a round in which both or neither happened fails.
        EXPECT_NE(drawn, gone) << "one or the other";
        drew += drawn;
        countered += gone;
        // Taken back by hand, so that no reference to this round's spell outlasts the round.
        g_current_spell_player = -1;
        g_current_spell_card = -1;
        g_land_can_be_played &= ~TURN_CASTING_WINDOW;
    }
    EXPECT_GT(drew, 0);
    EXPECT_GT(countered, 0);
    // Not an opponent's spell, nor a creature spell.
    const int tinker = creature("card_345");
    const int theirs = in_hand(1, golem_row);
    card(1, theirs).state |= STATE_ON_STACK;
    g_current_spell_player = 1;
    g_current_spell_card = theirs;
    g_land_can_be_played |= TURN_CASTING_WINDOW;
    EXPECT_EQ(send(0, tinker, EVENT_CAN_ACTIVATE), 0);
    const int creature_spell = in_hand(0, bear_row);
    card(0, creature_spell).state |= STATE_ON_STACK;
    g_current_spell_player = 0;
    g_current_spell_card = creature_spell;
    // The spell is now the tinker's controller's own, so the refusal comes from its being a
    // creature. The case before it had an artifact, but the opponent's.
    EXPECT_EQ(send(0, tinker, EVENT_CAN_ACTIVATE), 0);
    g_current_spell_player = -1;
    g_land_can_be_played &= ~TURN_CASTING_WINDOW;
}

TEST_F(ArtifactUserTest, TheWolverineGrowsWhenTheOpponentCastsAnArtifact)
{
    const int wolverine = creature("card_374");
    // Goes straight to the trigger for a cast spell, with the caster and the card as its cause;
    // nothing is really cast. The three calls differ in the caster or the kind of card, and only
    // an opponent's artifact gives a counter.
    dispatch_trigger_with_cause(TRIGGER_SPELL_CAST, 0, in_hand(0, golem_row), 0, false, 0);
    EXPECT_EQ(C_get_special_counters(0, wolverine), 0) << "its own player's artifact";
    dispatch_trigger_with_cause(TRIGGER_SPELL_CAST, 1, in_hand(1, bear_row), 0, false, 0);
    EXPECT_EQ(C_get_special_counters(0, wolverine), 0) << "a creature";
    dispatch_trigger_with_cause(TRIGGER_SPELL_CAST, 1, in_hand(1, golem_row), 0, false, 0);
    EXPECT_EQ(C_get_special_counters(0, wolverine), 1);
    EXPECT_EQ(power(0, wolverine), 2);
    EXPECT_EQ(toughness(0, wolverine), 2);
}

// ---- the warden -------------------------------------------------------------------------------------------------

class WardenTest : public ArtifactUserTest {
protected:
    int warden = -1;
    void SetUp() override
    {
        ArtifactUserTest::SetUp();
        warden = enter(0, row_of("card_365"));
        // A creature that has just entered is summoning sick, and the ability taps the warden, so
        // the marks are cleared to let it be used at once.
        card(0, warden).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    }
    // Has the warden keep the given artifact and returns the slot of the effect that does so,
    // which the warden stores in its amount; -1 there means that it keeps nothing. The check
    // inside is an EXPECT because the framework's ASSERT macros cannot be used in a function that
    // returns a value.
    int keeps(int player, int artifact)
    {
        human.pick(player, artifact);
        EXPECT_TRUE(activate_and_resolve(0, warden));
        return card(0, warden).amount;
    }
};

TEST_F(WardenTest, TheWardenKeepsAnArtifactTappedUntilItUntapsItself)
{
    const int artifact = place(1, golem_row);
    const int effect = keeps(1, artifact);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).internal_card_id, g_duel_generated_iid_21);
    EXPECT_TRUE(card(0, effect).flags & EFFECT_LASTING);
    EXPECT_EQ(card(0, effect).attached_to_card, artifact);
    EXPECT_TRUE(tapped(1, artifact));
    EXPECT_TRUE(tapped(0, warden));
    card(0, warden).state &= ~STATE_TAPPED;
    // The state bit was cleared directly, so the warden learns that it is untapped only from the
    // next event it hears; it then ends its effect and sets its record to -1.
    broadcast(0, warden, EVENT_START_OF_TURN);
    EXPECT_EQ(count_row(0, g_duel_generated_iid_21), 0) << "untapping frees the artifact";
    EXPECT_EQ(card(0, warden).amount, -1);
}

TEST_F(WardenTest, ANewActivationLetsGoOfTheArtifactItKeptBefore)
{
    const int first = place(1, golem_row);
    const int second = place(1, golem_row);
    keeps(1, first);
    card(0, warden).state &= ~STATE_TAPPED;  // untapped by an effect, with no event heard since
    const int effect = keeps(1, second);
    // No event told the warden that it had been untapped, so the old effect was still there when
    // the ability was used again. The new activation itself has to end it, or two artifacts would
    // be kept at once.
    EXPECT_EQ(count_row(0, g_duel_generated_iid_21), 1);
    EXPECT_EQ(card(0, effect).attached_to_card, second);
}

TEST_F(WardenTest, InTheUntapStepTheHumanMayUntapItAndTheComputerWeighsWhatItKeeps)
{
    const int artifact = place(1, golem_row);
    keeps(1, artifact);
    g_current_phase = PHASE_UNTAP;
    g_ai_score_baseline = 0;
    // Both low bits are set. On hearing that it is about to untap, the warden takes out the 2 and
    // leaves 1, so that its controller can decide; acting on the offer puts the bit back and gives
    // 3 again.
    card(0, warden).untap_status = 3;
    broadcast(0, warden, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, warden).untap_status & 3, 1u);
    EXPECT_EQ(broadcast(0, warden, EVENT_WANTS_TO_ACT), 1);
    broadcast(0, warden, EVENT_ACT_NOW);
    EXPECT_EQ(card(0, warden).untap_status & 3, 3u);

    // The computer's warden keeping the human's most valuable artifact stays tapped.
    const int theirs = place(1, row_of("card_365"), -1, STATE_TAPPED);
    const int kept = place(0, golem_row, -1, STATE_TAPPED);
    // The effect is made directly and its slot written into the warden's amount, which is the
    // state an activation would leave behind.
    const int slot = create_legacy_effect(1, theirs, g_duel_generated_iid_21, 0, kept);
    card(1, theirs).amount = slot;
    card(1, theirs).untap_status = 1;
    // The golem of cost 3 is worth holding, so the computer declines. Once the human also has an
    // artifact of cost 6, the answer becomes 2, where the human's warden above answered 1.
    EXPECT_EQ(broadcast(1, theirs, EVENT_WANTS_TO_ACT), 0);
    CardRecipe dear;
    dear.type = CARD_TYPE_ARTIFACT;
    dear.generic_cost = 6;
    place(0, define_card(dear));
    EXPECT_EQ(broadcast(1, theirs, EVENT_WANTS_TO_ACT), 2) << "a dearer artifact to go after";
}

// ---- the salvager -----------------------------------------------------------------------------------------------

class SalvagerTest : public ArtifactUserTest {
protected:
    int salvager = -1;
    void SetUp() override
    {
        ArtifactUserTest::SetUp();
        salvager = enter(0, row_of("card_441"));
        card(0, salvager).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    }
    // Can be called several times in a test: it untaps the salvager and adds three more red lands,
    // since those of the previous call have been spent. A failed ASSERT leaves this helper only,
    // and the calling test goes on.
    void take(int artifact)
    {
        card(0, salvager).state &= ~STATE_TAPPED;
        lands(0, COLOR_RED, 3);
        human.pick(1, artifact);
        ASSERT_TRUE(activate_and_resolve(0, salvager));
    }
    static int control_effects()
    {
        return count_row(0, g_control_aura_special_internal_card_id);
    }
};

TEST_F(SalvagerTest, TheSalvagerTakesAnArtifactAndRecordsItsControlEffect)
{
    // The record is filled from the top down: the amount is the next free index in the salvager's
    // targets. It starts at 18, so the first effect goes to targets[18] and the amount drops to
    // 17.
    EXPECT_EQ(card(0, salvager).amount, 18) << "an empty record";
    const int artifact = place(1, golem_row);
    take(artifact);
    EXPECT_EQ(count_row(1, golem_row), 0);
    EXPECT_EQ(count_row(0, golem_row), 1);
    ASSERT_EQ(control_effects(), 1);
    const int effect = find_row(0, g_control_aura_special_internal_card_id);
    EXPECT_TRUE(card(0, effect).flags & FLAG_HOLDS_CONTROL);
    EXPECT_TRUE(card(0, effect).flags & EFFECT_LASTING);
    EXPECT_EQ(card(0, effect).attached_to_player, 0);
    // Taking control moves the artifact to a slot on the human's side, so the effect has to point
    // to the new slot, which is looked up by row.
    EXPECT_EQ(card(0, effect).attached_to_card, find_row(0, golem_row));
    // The effect also points back to the salvager, and so the record can be corrected when the
    // effect ends.
    EXPECT_EQ(card(0, effect).targets[0].card, salvager);
    EXPECT_EQ(card(0, salvager).amount, 17);
    EXPECT_EQ(card(0, salvager).targets[18].card, effect);
    EXPECT_TRUE(screen.played(41));
}

TEST_F(SalvagerTest, AnEffectThatEndsLeavesTheRecordWithoutAGapAndLeavingPlayEndsThemAll)
{
    const int a = place(1, golem_row);
    const int b = place(1, golem_row);
    const int c = place(1, golem_row);
    take(a);
    take(b);
    take(c);
    ASSERT_EQ(control_effects(), 3);
    // Three effects fill the indices 18, 17 and 16, leaving 18 - 3 = 15 as the next free one.
    EXPECT_EQ(card(0, salvager).amount, 15);
    const int second_effect = card(0, salvager).targets[17].card;
    const int third_effect = card(0, salvager).targets[16].card;
    kill_card(0, second_effect, KILL_RULE);
    // Ending the effect at index 17 moves the one at 16 up into its place, empties 16 and raises
    // the amount from 15 to 16. The entries stay without a gap between 18 and the next free index.
    EXPECT_EQ(card(0, salvager).amount, 16);
    EXPECT_EQ(card(0, salvager).targets[17].card, third_effect) << "the newer entry moved up";
    EXPECT_EQ(card(0, salvager).targets[16].card, -1);
    // Two effects are still recorded at this point, and the salvager's death must end both.
    kill_card(0, salvager, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(control_effects(), 0);
}

}  // namespace
}  // namespace cardfx
