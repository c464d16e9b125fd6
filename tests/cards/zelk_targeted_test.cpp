// The expansion's artifacts with a targeted ability: what each does to its target, the choices and costs of
// their frame, targets that became illegal, the end-of-turn fates of the firebrand and the aegis, the flask's
// land effects and the computer's land for it, and the spade's two modes.
#include <algorithm>
#include <functional>

#include "card_fixture.h"
#include "cards/utility.h"
#include "cards/zelk_targeted.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"

namespace cardfx {
namespace {

// Shared ground for the tests below. SetUp defines a fresh 3/3 row on top of the duel that
// CardTest prepares. The usual course is to queue picks on human, run activate_and_resolve, and
// then read the card state, with effect_of finding whatever lasting effect the ability left
// behind.
class TargetedArtifactTest : public CardTest {
protected:
    int bear_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(3, 3);
    }
    // The artifact for the human, ready, with n fens to pay from.
    int artifact(const char* behaviour, int fens)
    {
        // The fens go down before the artifact, so in a fresh duel they hold slots 0 to fens - 1
        // and the artifact comes next. Tests rely on this: they read card(0, 0) as the first fen
        // and count slots upward to see what was paid.
        if (fens > 0) lands(0, COLOR_BLACK, fens);
        return place(0, row_of(behaviour));
    }
    static void protect_from_artifacts(int player, int card)
    {
        // The protection is written into the row, so everything that reads this row sees it, not
        // just the one instance. The instance itself only gets the mark bit.
        global_cards_data[global_card_instances[player][card].internal_card_id].abilities |= ABILITY_PROTECTION_ARTIFACTS;
        global_card_instances[player][card].abilities |= ABILITY_MARK_ABILITIES;
    }
    // The slot of player's first instance in play of an effect row made by (source_player, source_card).
    static int effect_of(int player, int row, int source_player, int source_card)
    {
        // The row alone does not identify an effect, because two sources can make effects of the
        // same row; the source pair tells them apart. The lowest matching slot wins, and -1 means
        // none, which callers must rule out before they use the result as an index.
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& e = global_card_instances[player][c];
            if (e.internal_card_id == row && e.source_player == source_player && e.source_card == source_card &&
                is_in_play(player, c))
                return c;
        }
        return -1;
    }
};

// ---- the family: one target, one thing done to it ----------------------------------------------------------------

struct FamilyCase {
    const char* behaviour;
    const char* section;
    // Used twice: as the number of fens placed to pay with, and as the number of slots that must
    // be tapped afterwards. A cost set too high therefore fails on an untapped fen.
    int cost;
    // May end the turn itself, so the loop reads the tapped artifact and fens before calling it.
    std::function<void(int target)> check;  // the computer's 3/3 creature, after the ability resolved
};

TEST_F(TargetedArtifactTest, EachArtifactDoesItsOneThingToTheTargetAndPaysItsCost)
{
    const FamilyCase cases[] = {
        {"card_248", "CARD_248", 1, [](int target) { EXPECT_TRUE(tapped(1, target)); }},
        {"card_396", "CARD_396", 3,
         [](int target) {
             EXPECT_EQ(power(1, target), 1);
             EXPECT_EQ(toughness(1, target), 3);
             end_turn();
             EXPECT_EQ(power(1, target), 3) << "until end of turn";
         }},
        {"card_285", "CARD_285", 2,
         [](int target) {
             EXPECT_EQ(abilities(1, target) & ABILITY_LANDWALK_MASK, 0x2) << "islewalk";
             end_turn();
             EXPECT_EQ(abilities(1, target) & ABILITY_LANDWALK_MASK, 0);
         }},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The framework runs SetUp once for the whole test, so each case restarts the duel by
        // hand. Without this the fens of the second case would not begin at slot 0, and earlier
        // cards would still be on the table. bear_row is defined anew as well.
        TearDown();
        SetUp();
        human.prompts.clear();
        const int art = artifact(c.behaviour, c.cost);
        const int target = place(1, bear_row);
        human.pick(1, target);
        ASSERT_TRUE(activate_and_resolve(0, art));
        EXPECT_TRUE(tapped(0, art));
        EXPECT_EQ(card(0, art).target_count, 0);
        for (int land = 0; land < c.cost; ++land) EXPECT_TRUE(tapped(0, land)) << "paid with fen " << land;
        c.check(target);
        ASSERT_FALSE(human.prompts.empty());
        EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_X1_FILE, c.section, 0));
        // The comparison above would also pass if both sides were empty, so this makes sure that
        // the section really supplied a text.
        EXPECT_NE(human.prompts.front(), "");
    }
}

TEST_F(TargetedArtifactTest, TheFrameRefusesWhatItCannotPayOrAimAtAndFizzlesOnATargetGoneIllegal)
{
    const int rod = artifact("card_248", 1);
    const int target = place(1, bear_row);
    reassess_all_cards_and_mana();
    EXPECT_NE(send(0, rod, EVENT_CAN_ACTIVATE), 0);
    card(0, rod).state |= STATE_TAPPED;
    EXPECT_EQ(send(0, rod, EVENT_CAN_ACTIVATE), 0) << "tapped";
    card(0, rod).state &= ~STATE_TAPPED;
    // Slot 0 is the rod's only fen. The state is written directly, so the reassessment that
    // follows is needed before the available mana reflects it.
    card(0, 0).state |= STATE_TAPPED;
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, rod, EVENT_CAN_ACTIVATE), 0) << "no mana";
    card(0, 0).state &= ~STATE_TAPPED;
    reassess_all_cards_and_mana();
    // An animated rod that entered this turn waits like a creature.
    card(0, rod).state |= STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
    EXPECT_NE(send(0, rod, EVENT_CAN_ACTIVATE), 0) << "an artifact is not summoning sick";
    card(0, rod).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);

    // The target gains protection from artifacts while the ability waits: nothing happens.
    human.pick(1, target);
    g_spell_fizzled = 0;
    // Activation and resolution are run separately here, unlike in activate_and_resolve, to leave
    // a gap in which the target can turn illegal. The cost is paid in the first half, which is why
    // the rod stays tapped although the ability then does nothing.
    ASSERT_EQ(activate(0, 0, rod), 1);
    protect_from_artifacts(1, target);
    resolve_activated_ability(0, rod);
    EXPECT_FALSE(tapped(1, target));
    EXPECT_EQ(card(0, rod).target_count, 0);
    EXPECT_TRUE(tapped(0, rod));
    // A cancelled pick leaves the rod untapped.
    card(0, rod).state &= ~STATE_TAPPED;
    human.cancel();
    EXPECT_FALSE(activate_and_resolve(0, rod));
    EXPECT_FALSE(tapped(0, rod));
}

TEST_F(TargetedArtifactTest, TheBeaconReturnsOnlyWhatItsPlayerBothOwnsAndControls)
{
    const int beacon = artifact("card_393", 6);
    const int mine = place(0, bear_row);
    const int borrowed = place(0, bear_row);
    // The slot's side says who controls a card and this bit says who owns it. Setting it on a card
    // in player 0's slots gives one that player 0 controls but the computer owns.
    card(0, borrowed).state |= STATE_OWNER_IS_PLAYER1;  // taken from the computer
    // A refused pick is used up and the chooser is asked again, so the borrowed creature is queued
    // first and the legal one second. Were the first accepted, the creature called mine would
    // still be in play.
    human.pick(0, borrowed);
    human.pick(0, mine);
    ASSERT_TRUE(activate_and_resolve(0, beacon));
    EXPECT_FALSE(is_in_play(0, mine));
    EXPECT_TRUE(is_in_play(0, borrowed)) << "refused: not owned";
    int in_hand = 0;
    // Hand and battlefield share one slot array and differ by STATE_IN_PLAY. The borrowed creature
    // has the same row but is still in play, so only the returned one is counted.
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        in_hand += card(0, c).internal_card_id == bear_row && !(card(0, c).state & STATE_IN_PLAY);
    EXPECT_EQ(in_hand, 1) << "back in its owner's hand";
}

TEST_F(TargetedArtifactTest, TheCompassFollowsItsIsleWordAndDiesWithItsCreature)
{
    const int compass = artifact("card_285", 2);
    // Index 2 is the isle word and the value is the word it now reads as. The landwalk bit is 1
    // shifted left by that word minus one: an unchanged isle (2) gives 0x2, as in the family test,
    // and grove (3) gives 0x4.
    card(0, compass).land_word_map[2] = 3;  // its isle word reads grove
    const int target = place(1, bear_row);
    human.pick(1, target);
    ASSERT_TRUE(activate_and_resolve(0, compass));
    EXPECT_EQ(abilities(1, target) & ABILITY_LANDWALK_MASK, 0x4) << "grovewalk";
    kill_card(1, target, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    regenerate_or_graveyard_triggers();  // the compass's own destruction waits for the next graveyard pass
    EXPECT_FALSE(alive(0, compass)) << "its creature left play this turn";
}

TEST_F(TargetedArtifactTest, TheGraftGoesToTheGraveyardAndMakesItsCreatureAnArtifactCreatureForGood)
{
    const int graft = artifact("card_381", 0);
    CardRecipe golem;
    golem.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    const int artifact_creature = place(1, define_card(golem));
    reassess_all_cards_and_mana();
    // The artifact creature is the only creature on the table at this point, so a zero answer can
    // only come from the target rule. The same question succeeds once the bear arrives.
    EXPECT_EQ(send(0, graft, EVENT_CAN_ACTIVATE), 0) << "an artifact creature is no target";
    const int target = place(1, bear_row);
    EXPECT_NE(send(0, graft, EVENT_CAN_ACTIVATE), 0);
    human.pick(1, artifact_creature);  // refused
    human.pick(1, target);
    ASSERT_TRUE(activate_and_resolve(0, graft));
    EXPECT_NE(card(0, graft).internal_card_id, row_of("card_381")) << "its slot went to its effect";
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(global_graveyard_slots[0][0], row_of("card_381"));
    // The effect still names the graft's old slot as its source, even though the graft is in the
    // graveyard and that slot has been taken over.
    const int effect = effect_of(0, g_duel_generated_internal_card_id_22, 0, graft);
    ASSERT_NE(effect, -1);
    EXPECT_TRUE(card(0, effect).flags & EFFECT_LASTING);
    EXPECT_EQ(card(0, effect).attached_to_card, target);
    // scratch holds the number of a row made during the duel. It keeps the bear's power of 3 but
    // carries both type bits, so the change of type does not have to be written into the shared
    // bear row.
    const int row = card(0, effect).scratch;
    ASSERT_GE(row, CARD_FIRST_DYNAMIC_ROW);
    EXPECT_EQ(global_cards_data[row].type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(global_cards_data[row].power, 3) << "a copy of the creature's row";
    EXPECT_EQ(card(1, target).plus_one_counters[1], 1);
    EXPECT_TRUE(screen.played(37));
    end_turn();
    EXPECT_TRUE(is_in_play(0, effect)) << "for the rest of the duel";
}

TEST_F(TargetedArtifactTest, TheFirebrandDealsItsDamageAndBurnsOutAtTheEndOfThatTurnOnly)
{
    const int used = artifact("card_185", 2);
    // A second firebrand that is never activated acts as the control: both see the same end of
    // turn, and only the used one may die.
    const int unused = place(0, row_of("card_185"));
    const int target = place(1, bear_row);
    human.pick(1, target);
    ASSERT_TRUE(activate_and_resolve(0, used));
    EXPECT_TRUE(tapped(0, used));
    // The ability leaves its damage pending, so the creature's damage field is meaningful only
    // after this call.
    deal_pending_damage();
    EXPECT_EQ(card(1, target).damage, 1);
    end_turn();
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, used));
    EXPECT_TRUE(alive(0, unused));
}

TEST_F(TargetedArtifactTest, TheAegisPreventsOnePointInThePreventionStepAndGoesHomeAtTheEndOfTheTurn)
{
    const int aegis = artifact("card_395", 2);
    const int target = place(1, bear_row);
    // Two points are dealt so that preventing one leaves something to measure. They wait as a
    // damage card on the computer's side, and that card, not the creature, is what the aegis
    // targets: its amount goes from 2 to 1.
    damage_creature(1, target, 2, 1, target);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, aegis, EVENT_CAN_ACTIVATE), 0) << "only in the prevention step";
    // The prevention step as the engine opens it: the pending damage is under way.
    g_land_can_be_played = (g_land_can_be_played & ~TURN_DAMAGE_PENDING) | TURN_PREVENTION_WINDOW;
    // Abilities used inside a prevention or regeneration window answer 99 in these tests, while
    // one used outside such a window answers 1. The spade gives both answers, depending on its
    // mode.
    EXPECT_EQ(send(0, aegis, EVENT_CAN_ACTIVATE), 99);
    const int damage = find_row(1, g_damage_card_internal_card_id);
    ASSERT_NE(damage, -1);
    human.pick(1, damage);
    ASSERT_TRUE(activate_and_resolve(0, aegis));
    EXPECT_EQ(card(1, damage).amount, 1);
    EXPECT_FALSE(tapped(0, aegis)) << "the ability does not tap";
    g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
    end_turn();
    EXPECT_EQ(find_row(0, row_of("card_395")), aegis) << "the same slot, now a card in hand";
    EXPECT_FALSE(card(0, aegis).state & STATE_IN_PLAY);
}

// ---- the flask -------------------------------------------------------------------------------------------------

class FlaskTest : public TargetedArtifactTest {
protected:
    // The flask is cast from hand and not simply placed, because casting is what gives it the
    // number kept in amount. Tests here compare that number with the ones its effects carry.
    int flask = -1;
    void SetUp() override
    {
        TargetedArtifactTest::SetUp();
        lands(0, COLOR_BLACK, 2);
        flask = add_card_to_hand(0, row_of("card_411"));
        ASSERT_TRUE(cast(0, flask));
        card(0, flask).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        // Slots 0 and 1 are the fens that paid for the cast. They are untapped and the mana pool
        // is emptied, so each test starts in the upkeep with exactly two fens to pay for the
        // ability.
        for (int c = 0; c < 2; ++c) card(0, c).state &= ~STATE_TAPPED;
        for (int& mana : g_raw_mana_available[0]) mana = 0;
        g_current_phase = PHASE_UPKEEP;
        g_current_player = 0;
        g_event_player = 0;
    }
};

TEST_F(FlaskTest, InTheUpkeepTheHumanTurnsALandThatIsNoFenIntoAFenWhileTheFlaskStays)
{
    const int fen = lands(1, COLOR_BLACK, 1);
    const int grove = lands(1, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, flask, EVENT_CAN_ACTIVATE), 0) << "only in its controller's upkeep";
    g_current_phase = PHASE_UPKEEP;
    EXPECT_EQ(send(0, flask, EVENT_CAN_ACTIVATE), 1);
    human.pick(1, fen);  // refused: a fen already
    human.pick(1, grove);
    ASSERT_TRUE(activate_and_resolve(0, flask));
    const int effect = effect_of(0, g_duel_generated_internal_card_id_23, 0, flask);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_player, 1);
    EXPECT_EQ(card(0, effect).attached_to_card, grove);
    EXPECT_EQ(card(0, effect).scratch, 0) << "the fen row";
    // scratch2 tells apart two effects that share one row: 1 marks the effect that changes the
    // land, and 2 marks the release effect left when the flask leaves play.
    EXPECT_EQ(card(0, effect).scratch2, 1);
    EXPECT_EQ(card(0, effect).flags, 0x10000u);
    EXPECT_EQ(card(0, effect).amount, card(0, flask).amount) << "the flask's cast number";

    kill_card(0, flask, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    int release = -1;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card(0, c).internal_card_id == g_duel_generated_internal_card_id_23 && card(0, c).scratch2 == 2) release = c;
    ASSERT_NE(release, -1) << "leaving, the flask leaves its release effect";
    EXPECT_EQ(card(0, release).amount, card(0, effect).amount);
    // 255 is neither player's number: the release effect is attached to nobody, unlike the land
    // effect, which names player 1.
    EXPECT_EQ(card(0, release).attached_to_player, 255);
}

TEST_F(FlaskTest, EachFlaskCastGetsANumberOfItsOwnAndItsSwampWordDecidesTheType)
{
    lands(0, COLOR_BLACK, 2);
    const int second = add_card_to_hand(0, row_of("card_411"));
    // The second flask is cast in the main phase, and the phase is then set back because the
    // ability works only in the upkeep. The two extra fens pay for this cast.
    g_current_phase = PHASE_MAIN;
    ASSERT_TRUE(cast(0, second));
    EXPECT_EQ(card(0, second).amount, card(0, flask).amount + 1);
    // With its swamp word reading grove, the flask makes groves and refuses groves.
    g_current_phase = PHASE_UPKEEP;
    // Index 1 is the swamp word. The basic land row is the word minus one, so an unchanged 1 gives
    // row 0, the fen, and 3 gives row 2, the grove. The refusal follows the same word, which is
    // why the grove picked first is now turned down.
    card(0, flask).land_word_map[1] = 3;
    const int grove = lands(1, COLOR_GREEN, 1);
    const int fen = lands(1, COLOR_BLACK, 1);
    human.pick(1, grove);
    human.pick(1, fen);
    ASSERT_TRUE(activate_and_resolve(0, flask));
    const int effect = effect_of(0, g_duel_generated_internal_card_id_23, 0, flask);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_card, fen);
    EXPECT_EQ(card(0, effect).scratch, 2) << "the grove row";
}

TEST_F(FlaskTest, TheComputerTakesALandThatIsNotBasicElseOneOfTheTypeItHasFewestOf)
{
    const int computer_flask = place(1, row_of("card_411"));
    const int isle_a = lands(0, COLOR_BLUE, 1);
    lands(0, COLOR_BLUE, 1);
    const int crag = lands(0, COLOR_RED, 1);
    lands(0, COLOR_BLACK, 1);  // fens are never the flask's choice
    // The human has two isles, one crag and one fen. The fen ties with the crag at one but is not
    // eligible, which leaves the crag as the rarest type.
    EXPECT_EQ(select_land_for_card_411_ai(1, computer_flask, -1), 1);
    EXPECT_EQ(card(1, computer_flask).targets[0].player, 0);
    EXPECT_EQ(card(1, computer_flask).targets[0].card, crag) << "one crag against two isles";
    (void)isle_a;
    CardRecipe dual;
    dual.type = CARD_TYPE_LAND;
    dual.subtype = CARD_SUBTYPE_DUAL_LAND;
    const int other_land = place(0, define_card(dual));
    // Clears the earlier choice so that the next one is again written to targets[0]. The dual land
    // must now win although the crag is still there, which shows that a nonbasic land comes before
    // the count.
    card(1, computer_flask).target_count = 0;
    EXPECT_EQ(select_land_for_card_411_ai(1, computer_flask, 0), 1);
    EXPECT_EQ(card(1, computer_flask).targets[0].card, other_land);
    // The computer activates it in its simulation without a prompt.
    {
        Simulating simulation;
        // The phase is still the upkeep from SetUp, so making the computer the current player
        // turns it into the computer's own upkeep, the only time its flask may be used.
        g_current_player = 1;
        g_event_player = 1;
        lands(1, COLOR_RED, 2);
        reassess_all_cards_and_mana();
        card(1, computer_flask).target_count = 0;
        g_spell_fizzled = 0;
        ASSERT_EQ(activate(1, 1, computer_flask), 1);
        resolve_activated_ability(1, computer_flask);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_NE(effect_of(1, g_duel_generated_internal_card_id_23, 1, computer_flask), -1);
}

// ---- the spade -------------------------------------------------------------------------------------------------

TEST_F(TargetedArtifactTest, InTheRegenerationWindowTheSpadeSavesALandWhoseDestructionIsPending)
{
    // The body runs both for a person and for an automatic chooser. The results must agree except
    // for the pause, which is 2500 ms for the person and none for the chooser.
    as_person_and_chooser([&](bool person) {
        const int spade = artifact("card_264", 2);
        const int doomed = lands(1, COLOR_GREEN, 1);
        const int safe = lands(1, COLOR_GREEN, 1);
        // This only marks the land: its kill_mode is set, but it stays on the table until the
        // graveyard pass. The spade works in that gap by setting kill_mode back to 0 and tapping
        // the land, so the pass at the end finds nothing to destroy.
        kill_card(1, doomed, KILL_RULE);
        reassess_all_cards_and_mana();
        g_land_can_be_played |= TURN_REGENERATION_WINDOW;
        EXPECT_EQ(send(0, spade, EVENT_CAN_ACTIVATE), 99);
        human.pick(1, safe);    // refused: nothing threatens it
        human.pick(1, doomed);
        ASSERT_TRUE(activate_and_resolve(0, spade));
        EXPECT_EQ(card(1, doomed).kill_mode, 0);
        EXPECT_TRUE(tapped(1, doomed));
        EXPECT_FALSE(tapped(0, spade));
        EXPECT_EQ(screen.slept_ms, person ? 2500 : 0);
        ASSERT_GE(screen.prompts.size(), 1u);
        EXPECT_NE(std::find(screen.prompts.begin(), screen.prompts.end(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_264", 1)),
                  screen.prompts.end());
        g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
        regenerate_or_graveyard_triggers();
        EXPECT_TRUE(alive(1, doomed));
    });
}

TEST_F(TargetedArtifactTest, OutsideItTheSpadeDestroysAnAuraOnALandAndNoOther)
{
    const int spade = artifact("card_264", 2);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, spade, EVENT_CAN_ACTIVATE), 0) << "no aura on a land";
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int aura_row = define_card(aura);
    const int land = lands(1, COLOR_GREEN, 1);
    const int bear = place(1, bear_row);
    // Both auras are of one row and one player, so the only difference the spade can judge by is
    // what each is attached to.
    const int on_bear = place(1, aura_row);
    card(1, on_bear).attached_to_player = 1;
    card(1, on_bear).attached_to_card = bear;
    const int on_land = place(1, aura_row);
    card(1, on_land).attached_to_player = 1;
    card(1, on_land).attached_to_card = land;
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, spade, EVENT_CAN_ACTIVATE), 1);
    human.pick(1, on_bear);  // refused
    human.pick(1, on_land);
    ASSERT_TRUE(activate_and_resolve(0, spade));
    EXPECT_FALSE(alive(1, on_land));
    EXPECT_TRUE(alive(1, on_bear));
    EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_264", 2));
}

TEST_F(TargetedArtifactTest, AChooserThatAnswersAtOnceAndKeepsMissingTakesTheFirstFittingAuraAtTheBound)
{
    const int spade = artifact("card_264", 2);
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int aura_row = define_card(aura);
    const int bear = place(1, bear_row);
    // This aura is placed before the one on the land and so comes first in slot order. A fallback
    // that took the first aura without checking its host would destroy the wrong one.
    const int on_bear = place(1, aura_row);
    card(1, on_bear).attached_to_player = 1;
    card(1, on_bear).attached_to_card = bear;
    const int land = lands(1, COLOR_GREEN, 1);
    const int on_land = place(1, aura_row);
    card(1, on_land).attached_to_player = 1;
    card(1, on_land).attached_to_card = land;
    // One hundred misses are more than the bound of 64, so the queue cannot run dry first. The
    // count of 64 shows that the asking stopped by itself and the fallback chose the aura on the
    // land.
    for (int i = 0; i < 100; ++i) human.pick(1, on_bear);  // never the aura on the land
    ASSERT_TRUE(activate_and_resolve(0, spade));
    EXPECT_FALSE(alive(1, on_land));
    EXPECT_TRUE(alive(1, on_bear));
    EXPECT_EQ(human.target_picks(), 64) << "asked up to the bound";
}

TEST_F(TargetedArtifactTest, TheComputersSpadeTakesAnAuraOnALandInItsSimulationWithoutShowingAnything)
{
    lands(1, COLOR_RED, 2);
    const int spade = place(1, row_of("card_264"));
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int aura_row = define_card(aura);
    // Six unfit auras stand against a single fitting one, so a lone random draw would usually
    // miss. Finding all six still there at the end shows that the refused draws did no harm.
    for (int i = 0; i < 6; ++i) {
        const int bear = place(0, bear_row);
        const int on_bear = place(0, aura_row);
        card(0, on_bear).attached_to_player = 0;
        card(0, on_bear).attached_to_card = bear;
    }
    const int land = lands(0, COLOR_GREEN, 1);
    const int on_land = place(0, aura_row);
    card(0, on_land).attached_to_player = 0;
    card(0, on_land).attached_to_card = land;
    {
        // Both halves of the ability run inside this scope, so anything they put on the screen
        // would be counted in shown_in_simulation, which is read once the scope has closed.
        Simulating simulation;
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        ASSERT_EQ(activate(1, 1, spade), 1);
        resolve_activated_ability(1, spade);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_FALSE(alive(0, on_land)) << "refused picks are drawn again until one fits";
    EXPECT_EQ(count_row(0, aura_row), 6);
}

}  // namespace
}  // namespace cardfx
