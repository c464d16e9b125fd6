// Size and damage creatures: sizes from lands, red mana, deaths and the opponent's artifacts; the banneret's
// boost; the sparkcaller's two points; the two destroyers; the elder whose ability either player may use through
// its mirror.
#include "card_fixture.h"
#include "cards/enchantments_control.h"
#include "cards/utility.h"
#include "cards/vemb2_size_damage.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"

namespace cardfx {
namespace {

// Measures creatures by changing the board and asking for power or toughness again, so the sizes
// are checked as they follow the cards in play. The bear is a plain 2/2 that can take one point of
// damage and survive, and the golem is a colourless artifact that gives the tracker something to
// count.
class SizeDamageTest : public CardTest {
protected:
    int bear_row = -1;
    int golem_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
        CardRecipe golem;
        golem.type = CARD_TYPE_ARTIFACT;
        golem.colors = CARD_COLOR_COLORLESS;
        golem_row = define_card(golem);
    }
};

TEST_F(SizeDamageTest, TheElkAndTheCrawlerGrowWithTheLandsTheirWordsName)
{
    const int elk = place(0, row_of("card_039"));
    const int crawler = place(0, row_of("card_042"));
    EXPECT_EQ(power(0, elk), 2);
    EXPECT_EQ(toughness(0, elk), 2);
    EXPECT_EQ(power(0, crawler), 2);
    lands(0, COLOR_GREEN, 1);
    // One grove gives the elk +1 power and +2 toughness, from 2/2 to 3/4. The crawler ignores it
    // and gains only power, one for the black land that follows.
    EXPECT_EQ(power(0, elk), 3);
    EXPECT_EQ(toughness(0, elk), 4);
    EXPECT_EQ(power(0, crawler), 2);
    lands(0, COLOR_BLACK, 1);
    EXPECT_EQ(power(0, crawler), 3);
    EXPECT_EQ(toughness(0, crawler), 2);
    // The elk's grove word reading crag: its grove no longer counts.
    card(0, elk).land_word_map[3] = 4;
    // The green land is still in play, but the changed word no longer names it, so the elk is back
    // at 2. The red land added next is what the word now names, and the elk returns to 3.
    EXPECT_EQ(power(0, elk), 2);
    lands(0, COLOR_RED, 1);
    EXPECT_EQ(power(0, elk), 3);
    // Lands of the opponent do not count.
    const int theirs = place(1, row_of("card_039"));
    // Player 0 has lands of several colours by now, among them a red one and a green one. Counting
    // across the table would make this elk larger than its base of 2.
    EXPECT_EQ(power(1, theirs), 2);
}

TEST_F(SizeDamageTest, TheCrawlerRegeneratesForOneBlack)
{
    lands(0, COLOR_BLACK, 2);
    const int crawler = place(0, row_of("card_042"));
    abilities(0, crawler);
    reassess_all_cards_and_mana();
    kill_card(0, crawler, KILL_RULE);
    // Regeneration can be used only inside this window, after the crawler has been condemned and
    // before the graveyard pass. The order is therefore kill, open the window, activate, close it,
    // then settle the deaths.
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    // Inside a special window the answer is 99 and not the 1 of an ordinary activation; the tinker
    // answers the same way in the casting window.
    EXPECT_EQ(send(0, crawler, EVENT_CAN_ACTIVATE), 99);
    ASSERT_TRUE(activate_and_resolve(0, crawler));
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(is_in_play(0, crawler));
}

TEST_F(SizeDamageTest, TheMagmaWallTakesXOnItsTurnAndOneOnTheOthersInOneBoost)
{
    const int wall = place(0, row_of("card_035"));
    lands(0, COLOR_RED, 4);
    g_current_player = 0;
    reassess_all_cards_and_mana();
    EXPECT_NE(send(0, wall, EVENT_CAN_ACTIVATE), 0);
    // On its controller's turn the wall takes X, here 3, so toughness goes from 3 to 6. On the
    // other player's turn an activation adds a single point and makes it 7.
    g_max_x_value = 3;
    ASSERT_TRUE(activate_and_resolve(0, wall));
    EXPECT_EQ(toughness(0, wall), 3 + 3);
    EXPECT_EQ(power(0, wall), 0);
    g_current_player = 1;
    ASSERT_TRUE(activate_and_resolve(0, wall));
    EXPECT_EQ(toughness(0, wall), 3 + 4);
    // The second activation enlarged the boost already there and made no second effect, although
    // the two came in different players' turns.
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 1);
    end_turn();
    EXPECT_EQ(toughness(0, wall), 3);
    // The wall's own record is cleared together with the boost, so nothing of this turn's
    // activations is carried over.
    EXPECT_EQ(card(0, wall).amount, 0);
}

TEST_F(SizeDamageTest, TheGluttonCountsTheTurnsDeathsAtItsEnd)
{
    const int glutton = place(0, row_of("card_277"));
    for (int i = 0; i < 3; ++i) {
        const int victim = place(1, bear_row);
        kill_card(1, victim, KILL_DESTROY);
    }
    regenerate_or_graveyard_triggers();
    // The glutton's counters depend on this tally of the turn's deaths, so the test stops here if
    // the three kills were not recorded.
    ASSERT_EQ(g_duel_summary[SUMMARY_CREATURES_DIED], 3);
    // The counters come only when the turn ends: three deaths give three counters, and power goes
    // from 1 to 4.
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_EQ(C_get_special_counters(0, glutton), 3);
    EXPECT_EQ(power(0, glutton), 4);
    EXPECT_EQ(toughness(0, glutton), 4);
}

TEST_F(SizeDamageTest, TheTrackerIsAsBigAsTheOpponentsArtifacts)
{
    const int tracker = enter(0, row_of("card_376"));
    // With no opposing artifact the tracker has power 1, so its size is one more than the number
    // it counts: 3 with two artifacts, 2 after one is removed.
    EXPECT_EQ(power(0, tracker), 1);
    const int a = place(1, golem_row);
    place(1, golem_row);
    place(0, golem_row);  // its own do not count
    EXPECT_EQ(power(0, tracker), 3);
    EXPECT_EQ(toughness(0, tracker), 3);
    kill_card(1, a, KILL_REMOVE);
    EXPECT_EQ(power(0, tracker), 2);
}

TEST_F(SizeDamageTest, TheBanneretBoostsACreatureUntilTheEndOfTheTurn)
{
    const int banneret = place(0, row_of("card_292"));
    const int bear = place(1, bear_row);
    human.pick(1, bear);
    ASSERT_TRUE(activate_and_resolve(0, banneret));
    EXPECT_EQ(power(1, bear), 3);
    EXPECT_EQ(toughness(1, bear), 3);
    end_turn();
    EXPECT_EQ(power(1, bear), 2);
    // The computer boosts its own.
    const int theirs = place(1, row_of("card_292"));
    {
        Simulating simulation;
        g_spell_fizzled = 0;
        ASSERT_EQ(activate(1, 1, theirs), 1);
        resolve_activated_ability(1, theirs);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    // The computer's effects lie on side 1, so only that side is scanned; the human's earlier
    // boost was made on side 0. An effect attached to player 1 shows that the computer chose a
    // creature of its own and not the human's banneret.
    int boosted_own = 0;
    for (int c = 0; c < g_active_cards_count[1]; ++c) {
        const CardInstance& e = card(1, c);
        if (e.internal_card_id == LEGACY_EFFECT_PUMP && is_in_play(1, c)) boosted_own += e.attached_to_player == 1;
    }
    EXPECT_EQ(boosted_own, 1);
}

TEST_F(SizeDamageTest, TheSparkcallersSecondPointGoesWhereItsControllersOpponentSays)
{
    // The human's sparkcaller: the computer sends the second point to a creature of the human it kills.
    const int caller = place(0, row_of("card_287"));
    card(0, caller).toughness_bonus = 2;  // a point does not kill it
    toughness(0, caller);
    // One point of damage cannot kill the 3/3 but does kill the 1/1, so the choice between them
    // shows whether the computer looks for a creature that dies.
    const int tough = place(0, define_creature(3, 3));
    const int frail = place(0, define_creature(1, 1));
    const int target = place(1, bear_row);
    reassess_all_cards_and_mana();
    human.pick(1, target);
    ASSERT_TRUE(activate_and_resolve(0, caller));
    deal_pending_damage();
    EXPECT_EQ(card(1, target).damage, 1);
    EXPECT_EQ(count_row(0, card(0, tough).internal_card_id), 1);
    // Both outcomes are accepted: the creature has already left play, or it is still there with
    // the damage marked on it.
    EXPECT_FALSE(is_in_play(0, frail) && card(0, frail).damage == 0) << "the creature a point kills";
    ASSERT_FALSE(screen.dialogs.empty());
    EXPECT_EQ(screen.dialogs.back(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_287", 1));
    // With no such creature, the human is the target.
    card(0, caller).state &= ~STATE_TAPPED;
    human.pick(1, target);
    // The frail creature is gone and the others survive one point, so the second point goes to the
    // human's life, from 20 to 19.
    ASSERT_TRUE(activate_and_resolve(0, caller));
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 19);
    // The chosen target is written here as a player and a card. A card of -1 means that no
    // creature was chosen and the player is hit.
    int out[2] = {-1, -1};
    choose_card_287_auto_target(0, caller, 0, out);
    EXPECT_EQ(out[1], -1);
}

TEST_F(SizeDamageTest, TheComputersSparkcallerLetsTheHumanChooseTheSecondTarget)
{
    at_every_level([&] {
        const int caller = place(1, row_of("card_287"));
        const int victim = place(1, bear_row);
        // The computer chooses the first target itself, so this one queued pick serves the second
        // point. The bear has two toughness and survives, which lets the test read exactly one
        // point of damage from it.
        human.pick(1, victim);  // the human sends the second point to the computer's own creature
        g_spell_fizzled = 0;
        reassess_all_cards_and_mana();
        ASSERT_EQ(activate(1, 1, caller), 1);
        resolve_activated_ability(1, caller);
        deal_pending_damage();
        EXPECT_EQ(card(1, victim).damage, 1);
        EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_287", 0));
    });
}

TEST_F(SizeDamageTest, TheDwarfDestroysOnlyWallsAndTheExorcistOnlyDjinnAndEfreets)
{
    CardRecipe wall;
    wall.subtype = 0;
    const int wall_row = define_card(wall);
    CardRecipe djinn;
    // Subtype 5 is what the exorcist accepts in this test, as subtype 0 is for the dwarf; the bear
    // has neither and must outlive both activations.
    djinn.subtype = 5;
    const int djinn_row = define_card(djinn);
    const int dwarf = place(0, row_of("card_296"));
    const int exorcist = place(0, row_of("card_261"));
    const int a_wall = place(1, wall_row);
    const int a_djinn = place(1, djinn_row);
    const int a_bear = place(1, bear_row);
    human.pick(1, a_bear);  // refused
    human.pick(1, a_wall);
    ASSERT_TRUE(activate_and_resolve(0, dwarf));
    human.pick(1, a_wall);  // refused: gone, and no djinn anyway
    human.pick(1, a_djinn);
    ASSERT_TRUE(activate_and_resolve(0, exorcist));
    // Both victims are settled in this one pass, after the two abilities have resolved.
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(count_row(1, wall_row), 0);
    EXPECT_EQ(count_row(1, djinn_row), 0);
    EXPECT_TRUE(is_in_play(1, a_bear));
    EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_296", 0));
    // The comparison above would also hold if both texts were empty, so the prompt is checked to
    // have content.
    EXPECT_NE(human.prompts.front(), "");
}

// ---- the elder and its mirror -------------------------------------------------------------------------------------

class ElderTest : public SizeDamageTest {
protected:
    // The elder's slot on side 0. A change of control moves the elder to another slot on the other
    // side, after which this number must no longer be used.
    int elder = -1;
    void SetUp() override
    {
        SizeDamageTest::SetUp();
        elder = enter(0, row_of("card_439"));
    }
    // Finds the mirror by its generated row on the given side, or returns -1 when that side has
    // none.
    int mirror_slot(int player)
    {
        return find_row(player, g_duel_generated_internal_card_id_25);
    }
};

TEST_F(ElderTest, ItsMirrorStandsOnTheOtherSideAndTheOpponentMayUseItsAbility)
{
    const int mirror = mirror_slot(1);
    ASSERT_NE(mirror, -1);
    EXPECT_TRUE(is_in_play(1, mirror));
    // The link runs both ways: each of the two cards stores the other's player and slot, so either
    // can find its partner.
    EXPECT_EQ(card(1, mirror).source_player, 0);
    EXPECT_EQ(card(1, mirror).source_card, elder);
    EXPECT_EQ(card(0, elder).source_player, 1);
    EXPECT_EQ(card(0, elder).source_card, mirror);
    // The mirror lies on side 1 but belongs to player 0, who controls the elder; the owner bit
    // stays clear.
    EXPECT_EQ(card(1, mirror).state & STATE_OWNER_IS_PLAYER1, 0u);
    CardRecipe flyer;
    flyer.abilities = ABILITY_FLYING;
    // Three toughness keeps the bird alive, so that the single point of damage can be read from
    // it.
    flyer.toughness = 3;
    const int bird = place(0, define_card(flyer));
    const int grove = lands(1, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(1, mirror, EVENT_CAN_ACTIVATE), 1);
    g_spell_fizzled = 0;
    ASSERT_EQ(activate(1, 1, mirror), 1);
    resolve_activated_ability(1, mirror);
    deal_pending_damage();
    // One use deals one point to each player and to the flyer, so both players go from 20 to 19.
    EXPECT_EQ(g_life[0], 19);
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(card(0, bird).damage, 1);
    EXPECT_TRUE(tapped(1, grove)) << "the opponent paid the green";
    EXPECT_FALSE(tapped(0, elder));
    // The elder dealt it, whoever paid: the turn's damage record is the elder's.
    EXPECT_EQ(g_damage_accumulators[0][elder][0][0], 1);
    // The first two indices of the record name the source of the damage and the third the player
    // who was hit, so the elder has one point against each player and the mirror has none.
    EXPECT_EQ(g_damage_accumulators[0][elder][1][0], 1);
    EXPECT_EQ(g_damage_accumulators[1][mirror][0][0], 0);
}

TEST_F(ElderTest, TheMirrorFollowsAChangeOfControlAndLeavesWithTheElder)
{
    const int old_mirror = mirror_slot(1);
    reassess_all_cards_and_mana();
    // The elder gets a new slot on player 1's side, and the returned number is the one to use from
    // here on.
    const int moved = gain_control(0, elder);
    ASSERT_NE(moved, -1);
    const int new_mirror = mirror_slot(0);
    ASSERT_NE(new_mirror, -1) << "a mirror on the human's side now";
    // The old slot may be empty or hold another card by now; the test asks only that it is no
    // longer a mirror.
    EXPECT_EQ(card(1, old_mirror).internal_card_id == g_duel_generated_internal_card_id_25, false);
    EXPECT_EQ(card(0, new_mirror).source_player, 1);
    EXPECT_EQ(card(0, new_mirror).source_card, moved);
    // In the first elder test this bit was clear. It is set now because the mirror is owned by
    // whoever controls the elder, which is player 1 after the change.
    EXPECT_TRUE(card(0, new_mirror).state & STATE_OWNER_IS_PLAYER1);
    kill_card(1, moved, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(mirror_slot(0), -1);
    EXPECT_EQ(mirror_slot(1), -1);
}

}  // namespace
}  // namespace cardfx
