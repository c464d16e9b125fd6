// Protectors and damage-preventing creatures: the two protectors taking their controller's damage at the end of
// the prevention step and resting each other, the gearkeeper's enduring artifacts and its locks, the creatures
// that shrug off damage of one kind of source, the mender's two points, and the hydra's heads.
#include <algorithm>

#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/vemb_protectors.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"

namespace cardfx {
namespace {

// row_with_id finds the land by this card id, whereas row_of finds a row by the name of its
// behaviour.
constexpr int RAMPARTS_LAND_CARD_ID = 407;

// Fixture for creatures that take over, refuse or reduce damage. Damage waits as a card of its
// own: pending creates it and tells where it lies, and a test then deals it, or lets an ability
// pick it as a target and lower its amount.
class ProtectorTest : public CardTest {
protected:
    int bear_row = -1;
    int golem_row = -1;        // a plain artifact
    int construct_row = -1;    // an artifact creature
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(3, 3);
        CardRecipe golem;
        golem.type = CARD_TYPE_ARTIFACT;
        golem.colors = CARD_COLOR_COLORLESS;
        golem_row = define_card(golem);
        CardRecipe construct;
        // With both type bits set, this row serves where an artifact has to deal combat-like
        // damage, block or be damaged, while the plain artifact stands for the case without a
        // body.
        construct.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
        construct.colors = CARD_COLOR_COLORLESS;
        construct.power = 2;
        construct.toughness = 4;
        construct_row = define_card(construct);
    }
    // Damage from (source_player, source_card) to player's life or creature; combat damage of an attacker when
    // asked. Answers the Damage card's (player, slot).
    static CardTargetPair pending(int target_player, int target_card, int amount, int source_player, int source_card,
                                  bool combat = false)
    {
        const int slot = damage_creature(target_player, target_card, amount, source_player, source_card);
        // Damage to a player lies on that player's side, damage to a creature on the side of the
        // source. So pending(0, -1, 3, 1, attacker) is held by player 0, but pending(0, bear, 2,
        // 1, source) by player 1.
        const int holder = target_card == -1 ? target_player : source_player;
        // damage_creature can answer -1 for no slot. Flagging is skipped then, as -1 is no valid
        // index, and the caller gets the -1 back.
        if (combat && slot != -1) global_card_instances[holder][slot].flags |= FLAG_COMBAT_DAMAGE;
        return {holder, slot};
    }
    // The engine's prevention window, as process_damage_prevention opens it.
    static void open_prevention_window()
    {
        // Swaps the pending bit for the window bit and leaves the other turn bits in
        // g_land_can_be_played as they were.
        g_land_can_be_played = (g_land_can_be_played & ~TURN_DAMAGE_PENDING) | TURN_PREVENTION_WINDOW;
    }
};

// ---- the protectors ---------------------------------------------------------------------------------------------

TEST_F(ProtectorTest, TheVassalTakesTheAttackersCombatDamageInTheOpponentsTurnAndRestsTheOthers)
{
    const int vassal = place(0, row_of("card_020"));
    // Two equal protectors are needed to show that one acts and the other is put to rest.
    const int second = place(0, row_of("card_020"));
    const int attacker = place(1, bear_row, -1, STATE_ATTACKING);
    g_current_player = 1;
    g_current_phase = PHASE_COMBAT_DAMAGE;
    reassess_all_cards_and_mana();
    pending(0, -1, 3, 1, attacker, true);
    const CardTargetPair spell = pending(0, -1, 2, 1, place(1, bear_row));  // no combat damage
    deal_pending_damage();
    // Of 5 points dealt, the 3 of combat damage went to a vassal and 20 - 2 = 18 is left.
    EXPECT_EQ(g_life[0], 18) << "only the other damage reached the player";
    // Whichever acted first took all of it; the other rests for the turn.
    const int acted = card(0, vassal).damage != 0 ? vassal : second;
    const int rested = acted == vassal ? second : vassal;
    EXPECT_EQ(card(0, acted).damage, 3);
    // The damage is not split between the two: one has all 3 points, the other none.
    EXPECT_EQ(card(0, rested).damage, 0);
    EXPECT_EQ(card(0, rested).scratch2, 1) << "put to rest for the turn";
    // scratch2 serves as the rest mark. The protector that acted does not carry it, and end_turn
    // clears it on the other.
    EXPECT_EQ(card(0, acted).scratch2, 0);
    (void)spell;
    end_turn();
    EXPECT_EQ(card(0, rested).scratch2, 0);
}

TEST_F(ProtectorTest, TheVassalLetsItsOwnTurnsDamageAndAllButCombatDamagePass)
{
    place(0, row_of("card_020"));
    const int attacker = place(1, bear_row, -1, STATE_ATTACKING);
    // The attack and the combat flag are the same as in the test before. Only the turn differs, so
    // it alone makes the vassal stand aside.
    g_current_player = 0;
    g_current_phase = PHASE_COMBAT_DAMAGE;
    reassess_all_cards_and_mana();
    pending(0, -1, 3, 1, attacker, true);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 17) << "its controller's own turn";
    g_current_player = 1;
    g_current_phase = PHASE_MAIN;
    // Now it is the opponent's turn, but the main phase. The combat flag on the damage is not
    // enough by itself, and life goes from 17 to 15.
    pending(0, -1, 2, 1, attacker, true);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 15) << "outside the combat damage steps";
}

TEST_F(ProtectorTest, TheRetainerTakesArtifactDamageAnyTimeAndAProtectorEnteringBesideAnotherRests)
{
    const int retainer = place(0, row_of("card_356"));
    const int source = place(1, golem_row);
    const int creature = place(1, bear_row);
    g_current_player = 0;
    g_current_phase = PHASE_MAIN;
    reassess_all_cards_and_mana();
    pending(0, -1, 2, 1, source);
    pending(0, -1, 1, 1, creature);
    deal_pending_damage();
    // It is the retainer's own turn and a main phase, two conditions under which the vassal lets
    // damage pass. The retainer still takes the artifact's 2 points, and the creature's 1 goes on
    // to the player.
    EXPECT_EQ(card(0, retainer).damage, 2);
    EXPECT_EQ(g_life[0], 19) << "damage from a creature is not an artifact's";
    // The card comes in through enter and not place, because the rule under test acts as a
    // protector enters play.
    const int newcomer = enter(0, row_of("card_020"));
    // The newcomer is a card_020 and the one already there a card_356, so the rule works across
    // both kinds of protector.
    EXPECT_EQ(card(0, newcomer).scratch2, 1);
    const int alone = enter(1, row_of("card_356"));
    EXPECT_EQ(card(1, alone).scratch2, 0) << "no other protector on its side";
}

// ---- the gearkeeper ---------------------------------------------------------------------------------------------

TEST_F(ProtectorTest, TheGearkeepersArtifactsSurviveDestructionWhileItStandsUntapped)
{
    const int keeper = place(0, row_of("card_066"));
    const int artifact = place(0, golem_row);
    const int construct = place(0, construct_row);
    const int theirs = place(1, golem_row);
    // The three kills are set up together and carried out by one call below, so the keeper's reach
    // is tested against its limits at the same moment.
    kill_card(0, artifact, KILL_RULE);
    kill_card(0, construct, KILL_RULE);
    kill_card(1, theirs, KILL_RULE);
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(is_in_play(0, artifact));
    EXPECT_EQ(count_row(0, construct_row), 0) << "a creature is not kept";
    EXPECT_EQ(count_row(1, golem_row), 0) << "nor the opponent's artifact";
    // The one card here is the construct: the plain artifact was kept, and the opponent's went to
    // the other graveyard.
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    // Tapping the keeper is the only change before the same artifact is killed again, which ties
    // the protection to the untapped state.
    card(0, keeper).state |= STATE_TAPPED;
    kill_card(0, artifact, KILL_RULE);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(count_row(0, golem_row), 0) << "not while it is tapped";
    (void)construct;
    (void)theirs;
}

TEST_F(ProtectorTest, TheGearkeeperShieldsItsArtifactsFromAurasAndStripsTheAurasOnceUntapped)
{
    // The keeper starts tapped so that the aura can sit on the artifact before any shield exists.
    const int keeper = place(0, row_of("card_066"), -1, STATE_TAPPED);
    const int artifact = place(0, golem_row);
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int aura_row = define_card(aura);
    const int on_artifact = place(1, aura_row);
    // The aura is attached by writing its fields directly, without a cast, and belongs to player 1
    // while the artifact is player 0's.
    card(1, on_artifact).attached_to_player = 0;
    card(1, on_artifact).attached_to_card = artifact;
    EXPECT_EQ(abilities(0, artifact) & 0x20000, 0) << "tapped, it shields nothing";
    EXPECT_TRUE(is_in_play(1, on_artifact));
    card(0, keeper).state &= ~STATE_TAPPED;
    // Only this query runs between the untapping and the aura's end. Asking for an artifact's
    // abilities can therefore change the board, not just read it.
    EXPECT_EQ(abilities(0, artifact) & 0x20000, 0x20000);
    EXPECT_FALSE(alive(1, on_artifact)) << "destroyed at the first abilities query once untapped";
}

TEST_F(ProtectorTest, TheGearkeeperLocksItsArtifactsInTheSecondIdentityPassAndTheLocksGoWithIt)
{
    const int keeper = place(0, row_of("card_066"));
    const int artifact = place(0, golem_row);
    card(0, artifact).abilities |= ABILITY_MARK_IDENTITY;
    // The answer stays the artifact's own row. The flag and the lock checked next are side effects
    // of this query.
    EXPECT_EQ(C_get_abilities(0, artifact, EVENT_IDENTITY, -1), golem_row);
    EXPECT_TRUE(card(0, artifact).flags & FLAG_SURVIVES_ZERO_TOUGHNESS);
    int lock = -1;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card(0, c).internal_card_id == g_control_aura_legacy_internal_card_id) lock = c;
    // The test has to stop here if no lock was found, because the next lines use lock as an index.
    ASSERT_NE(lock, -1);
    EXPECT_EQ(card(0, lock).attached_to_card, artifact);
    // The lock hangs on the artifact but names the keeper as its source, and at the end of the
    // test it goes when the keeper dies.
    EXPECT_EQ(card(0, lock).source_card, keeper);
    // Masking and then comparing with the full value makes the check fail if only one of the two
    // bits is set.
    EXPECT_EQ(card(0, lock).flags & 0x10020u, 0x10020u);
    EXPECT_EQ(card(0, lock).targets[0].card, -1);
    // Once per artifact.
    card(0, artifact).abilities |= ABILITY_MARK_IDENTITY;
    // The repeated query gives the keeper a second chance to add a lock, so the count of 1 shows
    // that it does not pile them up.
    C_get_abilities(0, artifact, EVENT_IDENTITY, -1);
    EXPECT_EQ(count_row(0, g_control_aura_legacy_internal_card_id), 1);
    kill_card(0, keeper, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(count_row(0, g_control_aura_legacy_internal_card_id), 0);
}

// ---- one kind of source ------------------------------------------------------------------------------------------

TEST_F(ProtectorTest, TheRampartCreaturesTakeNoDamageFromTheRampartsLand)
{
    const int ramparts = place(1, row_with_id(RAMPARTS_LAND_CARD_ID));
    const int sapper = place(0, row_of("card_435"));
    card(0, sapper).toughness_bonus = 3;  // it survives the point it takes
    toughness(0, sapper);
    const int vanguard = place(0, row_of("card_289"), -1, STATE_ATTACKING);
    const int mate = place(0, bear_row, -1, STATE_ATTACKING);
    const int stranger = place(0, bear_row);
    // A band is formed by giving its members the same combat_link, here the vanguard's slot
    // number. The slot is narrowed to a byte, so this works for numbers up to 255.
    card(0, vanguard).combat_link = static_cast<uint8_t>(vanguard);
    card(0, mate).combat_link = static_cast<uint8_t>(vanguard);
    g_current_player = 0;
    pending(0, sapper, 1, 1, ramparts);
    pending(0, vanguard, 1, 1, ramparts);
    pending(0, mate, 1, 1, ramparts);
    // The stranger gets the same damage from the land but neither attacks nor shares the link, so
    // its point must go through.
    pending(0, stranger, 1, 1, ramparts);
    // The sapper is dealt 2 points in all, one from the land and one from a creature, which shows
    // that only the land's is stopped.
    pending(0, sapper, 1, 1, place(1, bear_row));
    deal_pending_damage();
    EXPECT_EQ(card(0, sapper).damage, 1) << "only the other creature's point";
    EXPECT_EQ(card(0, vanguard).damage, 0);
    EXPECT_EQ(card(0, mate).damage, 0) << "its band shares it in its controller's turn";
    EXPECT_EQ(card(0, stranger).damage, 1);
    // The sapper cannot be blocked while the opponent has the ramparts.
    const int blocker = place(1, bear_row);
    // The blocking question is put by hand: attacker and would-be blocker go into the globals, the
    // result starts at 0, and 1 afterwards means the block is refused.
    g_attacking_card_controller = 0;
    g_attacking_card = sapper;
    g_affected_card_controller = 1;
    g_affected_card = blocker;
    g_event_result = 0;
    card_435(0, sapper, EVENT_MAY_BLOCK);
    EXPECT_EQ(g_event_result, 1);
    kill_card(1, ramparts, KILL_REMOVE);
    // The result has to be reset, or the 1 from the first question would remain when the sapper no
    // longer objects.
    g_event_result = 0;
    card_435(0, sapper, EVENT_MAY_BLOCK);
    EXPECT_EQ(g_event_result, 0);
}

TEST_F(ProtectorTest, TheWolfAndTheShamblerTakeNoDamageFromArtifactsAndArtifactsMayNotBlockTheWolf)
{
    const int wolf = place(0, row_of("card_372"));
    const int shambler = place(0, row_of("card_373"));
    // The construct is used here and not the plain artifact, since it also has to stand as a
    // blocker.
    const int golem = place(1, construct_row);
    const int bear = place(1, bear_row);
    pending(0, wolf, 2, 1, golem);
    pending(0, shambler, 2, 1, golem);
    // A point from a creature is added so that the shambler's total of 3 leaves 1, showing that
    // its protection covers artifacts only.
    pending(0, shambler, 1, 1, bear);
    deal_pending_damage();
    EXPECT_EQ(card(0, wolf).damage, 0);
    EXPECT_EQ(card(0, shambler).damage, 1);
    // Each pair holds a blocker and the answer expected of the wolf: 1 refuses the artifact
    // creature, 0 lets the bear block.
    for (const auto& [blocker, refused] : {std::pair{golem, 1}, std::pair{bear, 0}}) {
        g_attacking_card_controller = 0;
        g_attacking_card = wolf;
        g_affected_card_controller = 1;
        g_affected_card = blocker;
        g_event_result = 0;
        card_372(0, wolf, EVENT_MAY_BLOCK);
        EXPECT_EQ(g_event_result, refused);
        // The wolf's answer is cleared before the shambler is asked, or its 1 for the construct
        // would be taken for the shambler's.
        g_event_result = 0;
        card_373(0, shambler, EVENT_MAY_BLOCK);
        EXPECT_EQ(g_event_result, 0);
    }
}

// ---- the mender -------------------------------------------------------------------------------------------------

TEST_F(ProtectorTest, TheMenderPreventsUpToTwoPointsToAnArtifactCreature)
{
    const int mender = place(0, row_of("card_353"));
    const int construct = place(0, construct_row);
    const int bear = place(0, bear_row);
    const int source = place(1, bear_row);
    const CardTargetPair on_bear = pending(0, bear, 2, 1, source);
    reassess_all_cards_and_mana();
    open_prevention_window();
    EXPECT_EQ(send(0, mender, EVENT_CAN_ACTIVATE), 0) << "no damage to an artifact creature";
    const CardTargetPair on_construct = pending(0, construct, 3, 1, source);
    // The window is opened anew after the second damage, so that the pending bit is off and the
    // window bit on whatever creating the damage did to them.
    open_prevention_window();
    EXPECT_EQ(send(0, mender, EVENT_CAN_ACTIVATE), 99);
    human.pick(on_bear.player, on_bear.card);            // refused: not an artifact creature
    // The targets are the Damage cards and not the creatures. The same one may be picked twice,
    // and each accepted pick takes off one point: 3 - 2 = 1. The refused pick uses up none, so the
    // bear's damage stays at 2.
    human.pick(on_construct.player, on_construct.card);
    human.pick(on_construct.player, on_construct.card);
    ASSERT_TRUE(activate_and_resolve(0, mender));
    EXPECT_EQ(card(on_construct.player, on_construct.card).amount, 1);
    EXPECT_EQ(card(on_bear.player, on_bear.card).amount, 2);
    EXPECT_TRUE(tapped(0, mender));
    EXPECT_NE(std::find(screen.prompts.begin(), screen.prompts.end(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_353", 1)),
              screen.prompts.end());
    ASSERT_FALSE(human.prompts.empty());
    // A percent sign still in the text would mean that the format was shown without its number.
    EXPECT_EQ(human.prompts.front().find('%'), std::string::npos) << "its pick number is filled in";
    EXPECT_NE(human.prompts.front(), "");
}

TEST_F(ProtectorTest, ADoubleClickedPickFillsBothPointsAndStoppingAfterOneKeepsOne)
{
    const int mender = place(0, row_of("card_353"));
    const int construct = place(0, construct_row);
    const int source = place(1, bear_row);
    const CardTargetPair damage = pending(0, construct, 3, 1, source);
    open_prevention_window();
    // The last field, set to 1, makes this single answer a double click. Both points go to the one
    // Damage card, 3 - 2 = 1, although only one pick is counted.
    human.answers.push_back(DuelChoiceAnswer{0, damage.player, damage.card, -1, 1});
    ASSERT_TRUE(activate_and_resolve(0, mender));
    EXPECT_EQ(card(damage.player, damage.card).amount, 1);
    EXPECT_EQ(human.target_picks(), 1);
    // One pick, then done.
    card(0, mender).state &= ~STATE_TAPPED;
    human.pick(damage.player, damage.card);
    // Cancelling ends the picking but not the ability. The point already assigned is still
    // prevented, taking the amount from 1 to 0.
    human.cancel();
    ASSERT_TRUE(activate_and_resolve(0, mender));
    EXPECT_EQ(card(damage.player, damage.card).amount, 0);
}

// ---- the hydra --------------------------------------------------------------------------------------------------

TEST_F(ProtectorTest, TheHydrasHeadsTakeDamageInPlaceOfItsBodyAndItsSizeFollowsThem)
{
    // X is set before the hydra enters, as its number of heads is fixed on entering. With X at 3
    // it has three counters and is a 3/3.
    g_x_value = 3;
    const int hydra = enter(0, row_of("card_041"));
    EXPECT_EQ(C_get_special_counters(0, hydra), 3);
    EXPECT_EQ(power(0, hydra), 3);
    EXPECT_EQ(toughness(0, hydra), 3);
    const int source = place(1, bear_row);
    pending(0, hydra, 5, 1, source);
    // The pending bit is raised by hand so that process_damage_prevention can be called directly,
    // without playing through a turn.
    g_land_can_be_played |= TURN_DAMAGE_PENDING;
    process_damage_prevention();
    // Each head takes one point: 5 points against 3 heads use up all the counters and leave 5 - 3
    // = 2 for the body.
    EXPECT_EQ(C_get_special_counters(0, hydra), 0);
    EXPECT_EQ(card(0, hydra).damage, 2) << "only the damage beyond the heads";
    EXPECT_EQ(power(0, hydra), 0);
}

TEST_F(ProtectorTest, InItsUpkeepTheHydraGrowsAHeadForThreeRed)
{
    g_x_value = 1;
    const int hydra = enter(0, row_of("card_041"));
    card(0, hydra).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    // Exactly three red lands, so the ability's cost can be paid once.
    lands(0, COLOR_RED, 3);
    g_current_phase = PHASE_UPKEEP;
    g_current_player = 0;
    g_event_player = 0;
    // Run after the lands are placed, so that their mana is counted when the ability is asked
    // about.
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, hydra, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_and_resolve(0, hydra));
    // The new head is one more special counter, 1 + 1 = 2, and power and toughness follow it
    // without being set themselves.
    EXPECT_EQ(C_get_special_counters(0, hydra), 2);
    EXPECT_EQ(power(0, hydra), 2);
    EXPECT_EQ(toughness(0, hydra), 2);
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, hydra, EVENT_CAN_ACTIVATE), 0);
}

}  // namespace
}  // namespace cardfx
