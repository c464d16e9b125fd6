// Attack and block rule creatures: who may block the berserker and its push to attack, the harrier's lure, the
// raider's toll, the coin calls of the duelist and the sentry, the shieldmaiden's block bonus, the warder's second
// block, the mistcaller's dulling, the naiad's life and isles, and the deaths of the knight and the egg.
#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/utility.h"
#include "cards/vemb2_combat_rules.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase.h"

namespace cardfx {
namespace {

// Feeds combat behaviours either by calling them directly or by broadcasting events, then reads
// the answer globals and the state of the cards. Both rows are defined anew in each SetUp, so a
// row number holds for one duel: tests that call TearDown and SetUp inside a loop get fresh ones
// for each round.
class CombatRuleTest : public CardTest {
protected:
    int bear_row = -1;
    int wall_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
        CardRecipe wall;
        // Subtype 0 is what makes this creature a wall, as in the size and damage tests, where the
        // dwarf destroys a creature defined by that subtype alone.
        wall.subtype = 0;
        wall.power = 0;
        wall.toughness = 4;
        wall_row = define_card(wall);
    }
    // Asks the behaviour whether the subject may block the attacker (120): 1 when refused.
    static int may_not_block(CardFunction behaviour, int player, int card, int blocker_player, int blocker,
                             int attacker_player, int attacker)
    {
        // The question travels in globals: the affected card is the would-be blocker and the
        // attacking card the one it would block. The player and card arguments name the card whose
        // rule is asked, which may be the attacker (the berserker) or the blocker itself (the
        // sentry).
        g_affected_card_controller = blocker_player;
        g_affected_card = blocker;
        g_attacking_card_controller = attacker_player;
        g_attacking_card = attacker;
        // Cleared before the call, so that a refusal left by an earlier question cannot be read as
        // this one's answer.
        g_event_result = 0;
        behaviour(player, card, EVENT_MAY_BLOCK);
        return g_event_result;
    }
    // Puts a creature into a block by hand: the state bit plus the attacker's slot in the combat
    // link. The link is one byte and names no player, and 255 in it stands for no link. No event
    // is sent, so a test that wants the blocker's reaction broadcasts the declaration afterwards.
    static void block(int blocker_player, int blocker, int attacker)
    {
        CardInstance& b = global_card_instances[blocker_player][blocker];
        b.state |= STATE_BLOCKING;
        b.combat_link = static_cast<uint8_t>(attacker);
    }
};

TEST_F(CombatRuleTest, WallsMayNotBlockTheBerserkerAndItIsPushedToAttack)
{
    const int berserker = place(0, row_of("card_290"));
    const int wall = place(1, wall_row);
    const int bear = place(1, bear_row);
    EXPECT_EQ(may_not_block(card_290, 0, berserker, 1, wall, 0, berserker), 1);
    EXPECT_EQ(may_not_block(card_290, 0, berserker, 1, bear, 0, berserker), 0);
    g_current_player = 0;
    // Starts at 0 so that the 1 below can come only from the berserker being counted as a forced
    // attacker.
    g_attacking_creature_count = 0;
    broadcast(0, berserker, EVENT_BEFORE_ATTACKS);
    EXPECT_TRUE(card(0, berserker).state & STATE_MUST_ATTACK);
    EXPECT_EQ(g_attacking_creature_count, 1);
}

TEST_F(CombatRuleTest, TheHarrierLuresAnOpposingCreatureInItsControllersTurn)
{
    const int harrier = place(0, row_of("card_300"));
    const int wall = place(1, wall_row);
    const int sick = place(1, bear_row, -1, STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    const int bear = place(1, bear_row);
    g_current_player = 0;
    // Player 0 controls the harrier, so the ability is closed in that player's own turn. It opens
    // in the main phase of player 1, whose creature is to be lured.
    EXPECT_EQ(send(0, harrier, EVENT_CAN_ACTIVATE), 0) << "not in its own turn";
    g_current_player = 1;
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, harrier, EVENT_CAN_ACTIVATE), 1);
    // The picks are queued and taken in order. The wall and the summoning sick creature are turned
    // down without ending the choice, so one activation uses up all three picks and ends on the
    // bear.
    human.pick(1, wall);  // refused
    human.pick(1, sick);  // refused
    human.pick(1, bear);
    ASSERT_TRUE(activate_and_resolve(0, harrier));
    // The effect card lies on the side of the harrier's controller, while its attachment fields
    // point to the creature on the other side.
    const int effect = find_row(0, g_duel_generated_internal_card_id_1e);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_card, bear);
    EXPECT_EQ(card(0, effect).attached_to_player, 1);
    EXPECT_TRUE(tapped(0, harrier));
}

TEST_F(CombatRuleTest, TheRaiderPaysTwoOrTakesThreeWhenItAttacks)
{
    struct Case {
        const char* what;
        int lands;
        int answer;     // -1: no dialog expected
        int life_after;
    };
    // Two lands can pay the toll, so a dialog appears: answer 0 pays and life stays 20, answer 1
    // declines and life is 20 - 3 = 17. One land cannot pay, so the 3 damage comes with no
    // question asked.
    const Case cases[] = {
        {"pays", 2, 0, 20},
        {"declines", 2, 1, 17},
        {"cannot pay", 1, -1, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already run SetUp once for the whole test. Each case ends that
        // duel and starts another, so that life, lands and the once a turn mark of one case do not
        // reach the next.
        TearDown();
        SetUp();
        screen.dialogs.clear();
        const int raider = place(0, row_of("card_274"), -1, STATE_ATTACKING);
        lands(0, COLOR_BLACK, c.lands);
        reassess_all_cards_and_mana();
        if (c.answer >= 0) screen.dialog_answers.push_back(c.answer);
        broadcast(0, raider, EVENT_ATTACKERS_DECLARED);
        deal_pending_damage();
        EXPECT_EQ(g_life[0], c.life_after);
        EXPECT_EQ(screen.dialogs.size(), c.answer >= 0 ? 1u : 0u);
        // Once a turn.
        broadcast(0, raider, EVENT_ATTACKERS_DECLARED);
        deal_pending_damage();
        // For the two cases that take damage, a second toll in the same turn would show here as 14
        // instead of 17.
        EXPECT_EQ(g_life[0], c.life_after);
    }
    // The computer keeps it home when short of mana.
    const int theirs = place(1, row_of("card_274"));
    // An answer of 1 to the attack question is a refusal. Three lands would cover the toll of two,
    // yet the computer still stays home. The later call adds one land to these, and with four it
    // attacks.
    lands(1, COLOR_BLACK, 3);
    reassess_all_cards_and_mana();
    EXPECT_EQ(broadcast(1, theirs, EVENT_MAY_ATTACK), 1);
    lands(1, COLOR_BLACK, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(broadcast(1, theirs, EVENT_MAY_ATTACK), 0);
}

TEST_F(CombatRuleTest, ALostCallTakesTheDuelistOutOfCombatTappedAndTheSentryOutOfItsBlock)
{
    int duelist_lost = 0;
    int sentry_lost = 0;
    // The test does not set how the coin falls, so it judges the outcome over twelve rounds: each
    // loss count must end between 1 and 11, which shows that both a won and a lost call occur. The
    // dialog answer alternates between 0 and 1 to try both calls.
    for (int round = 0; round < 12; ++round) {
        TearDown();
        SetUp();
        g_current_player = 0;
        const int duelist = place(0, row_of("card_282"), -1, STATE_ATTACKING);
        screen.dialog_answers.push_back(round % 2);
        broadcast(0, duelist, EVENT_ATTACKERS_DECLARED);
        if (!(card(0, duelist).state & STATE_ATTACKING)) {
            ++duelist_lost;
            EXPECT_TRUE(tapped(0, duelist));
            // A lost call has to undo the whole attack: the attacking bit goes, the creature is
            // tapped and the link returns to 255, its value for no opponent in combat.
            EXPECT_EQ(card(0, duelist).combat_link, 255);
        }
        // The human's sentry blocks in the computer's turn.
        g_current_player = 1;
        const int attacker = place(1, bear_row, -1, STATE_ATTACKING);
        const int sentry = place(0, row_of("card_436"));
        block(0, sentry, attacker);
        screen.dialog_answers.push_back(round % 2);
        broadcast(0, sentry, EVENT_BLOCKERS_DECLARED);
        // The block above stored the attacker's slot in the link, so 255 here means that the lost
        // call ended the block.
        if (card(0, sentry).combat_link == 255) {
            ++sentry_lost;
            EXPECT_TRUE(tapped(0, sentry));
            EXPECT_FALSE(card(0, sentry).state & STATE_BLOCKING);
        }
        // Asked in every round, so the ban on further blocks holds whether the call was won or
        // lost. It lasts until end_turn, after which the same question is answered with 0.
        EXPECT_EQ(may_not_block(card_436, 0, sentry, 0, sentry, 1, attacker), 1) << "called once, no more blocks";
        end_turn();
        EXPECT_EQ(may_not_block(card_436, 0, sentry, 0, sentry, 1, attacker), 0);
    }
    EXPECT_GT(duelist_lost, 0);
    EXPECT_LT(duelist_lost, 12);
    EXPECT_GT(sentry_lost, 0);
    EXPECT_LT(sentry_lost, 12);
}

TEST_F(CombatRuleTest, TheShieldmaidenGetsPlusTwoWhenItBlocks)
{
    const int maiden = place(1, row_of("card_299"));
    const int attacker = place(0, bear_row, -1, STATE_ATTACKING);
    g_current_player = 0;
    g_current_phase = PHASE_DECLARE_BLOCKERS;
    // The first broadcast comes before the block is set up, so the shieldmaiden hears the
    // declaration without the blocking bit and gets nothing. The same event after the block raises
    // its power from 1 to 3.
    broadcast(1, maiden, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(power(1, maiden), 1) << "not blocking";
    block(1, maiden, attacker);
    broadcast(1, maiden, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(power(1, maiden), 3);
    EXPECT_EQ(toughness(1, maiden), 4);
    end_turn();
    // The bonus belongs to the turn: power falls from 3 back to 1.
    EXPECT_EQ(power(1, maiden), 1);
}

TEST_F(CombatRuleTest, TheWarderBlocksASecondAttackerThroughACopyThatGoesWithIt)
{
    const int warder = place(1, row_of("card_317"));
    const int attacker = place(0, bear_row, -1, STATE_ATTACKING);
    g_current_player = 0;
    g_current_phase = PHASE_DECLARE_BLOCKERS;
    block(1, warder, attacker);
    reassess_all_cards_and_mana();
    // Selecting the warder as a blocker is the cause that makes it create its copy, so the trigger
    // is sent with the warder as the causing card.
    dispatch_trigger_with_cause(TRIGGER_BLOCKER_SELECTED, 1, warder, 1, false, 0);
    int copy = -1;
    // The copy has a card row of its own, not known beforehand, so it is looked for by its
    // behaviour function and not by row. The test for -1 must come first, since an empty slot's id
    // would index outside the card table.
    for (int c = 0; c < g_active_cards_count[1]; ++c)
        if (card(1, c).internal_card_id != -1 && global_cards_data[card(1, c).internal_card_id].function == card_317_legacy)
            copy = c;
    ASSERT_NE(copy, -1);
    const CardData& copy_row = global_cards_data[card(1, copy).internal_card_id];
    EXPECT_EQ(copy_row.card_id, g_multiblock_display_internal_card_id);
    EXPECT_EQ(copy_row.flags, 0u);
    EXPECT_EQ(copy_row.toughness, 3);
    EXPECT_EQ(card(1, copy).flags, 0x8000008u);
    EXPECT_EQ(card(1, copy).amount, 2);
    EXPECT_EQ(card(1, copy).source_card, warder);
    // The copy comes into play without a block of its own, although the warder is already
    // blocking, which leaves it free for the second attacker.
    EXPECT_FALSE(card(1, copy).state & STATE_BLOCKING);
    EXPECT_TRUE(card(1, copy).state & STATE_IN_PLAY);
    // The copy's row carries the multiblock display id, while the low 16 bits of the slot's
    // display id still name the warder's own card.
    EXPECT_EQ(card(1, copy).display_id & 0xffffu, static_cast<uint32_t>(global_cards_data[row_of("card_317")].card_id));
    // Selected again, it makes no second copy.
    dispatch_trigger_with_cause(TRIGGER_BLOCKER_SELECTED, 1, warder, 1, false, 0);
    int copies = 0;
    for (int c = 0; c < g_active_cards_count[1]; ++c)
        copies += card(1, c).internal_card_id != -1 &&
                  global_cards_data[card(1, c).internal_card_id].function == card_317_legacy && is_in_play(1, c);
    EXPECT_EQ(copies, 1);
    kill_card(1, warder, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    // After the warder's death the slot may be empty or may already hold some other card; both
    // count as the copy being gone. The comparison with -1 again guards the table lookup.
    EXPECT_EQ(card(1, copy).internal_card_id == -1 ||
                  global_cards_data[card(1, copy).internal_card_id].function != card_317_legacy,
              true)
        << "the copy left with it";
}

TEST_F(CombatRuleTest, TheMistcallerDullsAnAttackerToPowerZeroWithABonusFixedWhenMade)
{
    const int mistcaller = place(1, row_of("card_344"));
    const int big = place(0, define_creature(5, 5), -1, STATE_ATTACKING);
    const int home = place(0, bear_row);
    g_current_player = 0;
    power(0, big);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(1, mistcaller, EVENT_CAN_ACTIVATE), 1);
    {
        // The computer's activation runs inside a simulation, where nothing may reach the screen;
        // the count of things shown must therefore still be 0 afterwards.
        Simulating simulation;
        // Cleared by hand because activate and resolve_activated_ability are called separately
        // here, so a fizzle left by an earlier spell must not affect this one.
        g_spell_fizzled = 0;
        ASSERT_EQ(activate(1, 1, mistcaller), 1);
        resolve_activated_ability(1, mistcaller);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_EQ(power(0, big), 0);
    const int effect = find_row(1, LEGACY_EFFECT_PUMP);
    ASSERT_NE(effect, -1);
    // The 5/5 attacker gets -5, worked out when the effect is made. With a later bonus of 2 its
    // power is 5 + 2 - 5 = 2; an effect that followed the current power would bring it back to 0.
    EXPECT_EQ(card(1, effect).power_bonus, -5);
    card(0, big).power_bonus = 2;
    EXPECT_EQ(power(0, big), 2) << "the bonus stays -5";
    (void)home;
}

TEST_F(CombatRuleTest, TheNaiadGainsTwoUnblockedAndLivesAndAttacksByTheIsles)
{
    const int naiad = place(0, row_of("card_270"), -1, STATE_ATTACKING);
    lands(0, COLOR_BLUE, 1);
    lands(1, COLOR_BLUE, 1);
    g_current_player = 0;
    // Both sides have an isle, so the attack is not refused. With no blocker linked to the naiad,
    // the declaration then raises life from 20 to 22.
    EXPECT_EQ(broadcast(0, naiad, EVENT_MAY_ATTACK), 0);
    broadcast(0, naiad, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(g_life[0], 22);
    const int blocker = place(1, bear_row);
    block(1, blocker, naiad);
    // The second declaration finds a creature linked to the naiad, so life stays at 22 instead of
    // rising to 24.
    broadcast(0, naiad, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(g_life[0], 22) << "blocked";
    // The defender has no isle: it cannot attack.
    kill_card(1, find_row(1, basic_land_row(COLOR_BLUE)), KILL_REMOVE);
    // The lands are recounted after the removal, so that the naiad's next answer rests on the
    // lands now in play.
    C_count_colors_of_lands_in_play();
    EXPECT_EQ(broadcast(0, naiad, EVENT_MAY_ATTACK), 1);
    // Its controller has none: it dies at its next event.
    kill_card(0, find_row(0, basic_land_row(COLOR_BLUE)), KILL_REMOVE);
    C_count_colors_of_lands_in_play();
    // The event makes the naiad notice that its controller has no isle; the call after it settles
    // the death, and only then is the row expected to be gone.
    broadcast(0, naiad, EVENT_START_OF_TURN);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(count_row(0, row_of("card_270")), 0);
}

TEST_F(CombatRuleTest, TheKnightDyingWhileBlockingTakesTheAttackerWithIt)
{
    const int attacker = place(0, bear_row, -1, STATE_ATTACKING);
    const int knight = place(1, row_of("card_440"));
    g_current_player = 0;
    block(1, knight, attacker);
    kill_card(1, knight, KILL_RULE);
    // Two passes are run: the first settles the knight's death, and the attacker's death that
    // follows from it gets the second.
    regenerate_or_graveyard_triggers();
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(count_row(1, row_of("card_440")), 0);
    EXPECT_EQ(count_row(0, bear_row), 0) << "the attacker it blocked";
    // Attacking, it takes its blockers.
    const int knight2 = place(0, row_of("card_440"), -1, STATE_ATTACKING);
    const int blocker = place(1, bear_row);
    const int bystander = place(1, bear_row);
    // Only one of the two equal bears is linked to the knight. They share a row, so the checks
    // below ask about each slot and not about a count of the row.
    block(1, blocker, knight2);
    kill_card(0, knight2, KILL_RULE);
    regenerate_or_graveyard_triggers();
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(is_in_play(1, blocker));
    EXPECT_TRUE(is_in_play(1, bystander));
    // Removed from the game, it leaves no record.
    const int knight3 = place(1, row_of("card_440"));
    const int attacker3 = place(0, bear_row, -1, STATE_ATTACKING);
    block(1, knight3, attacker3);
    kill_card(1, knight3, KILL_REMOVE);
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(is_in_play(0, attacker3));
}

TEST_F(CombatRuleTest, TheKnightFlagsItsCombatForTheComputer)
{
    const int knight = place(1, row_of("card_440"));
    // The mark is set by hand to ask for the identity pass. The knight answers it by filling the
    // low six bits of its destroy mask, the part that 0x3f picks out.
    card(1, knight).abilities |= ABILITY_MARK_IDENTITY;
    C_get_abilities(1, knight, EVENT_IDENTITY, -1);
    EXPECT_EQ(card(1, knight).color_destroy_mask & 0x3f, 0x3f);
}

TEST_F(CombatRuleTest, TheEggLeavesItsEffectWhenItDiesButNotWhenRemoved)
{
    const int egg = place(0, row_of("card_049"));
    kill_card(0, egg, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    const int effect = find_row(0, g_duel_generated_internal_card_id_1d);
    ASSERT_NE(effect, -1);
    // The effect stands alone: 255 as its player means that it is attached to no card.
    EXPECT_EQ(card(0, effect).attached_to_player, 255);
    const int removed = place(1, row_of("card_049"));
    kill_card(1, removed, KILL_REMOVE);
    EXPECT_EQ(find_row(1, g_duel_generated_internal_card_id_1d), -1);
}

}  // namespace
}  // namespace cardfx
