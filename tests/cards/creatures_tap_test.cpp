// Creatures whose tap (or mana) ability strikes one target: damage dealers, destroyers, tappers and untappers,
// and the lasting effects they put on a creature.
#include "card_fixture.h"
#include "cards/creatures_shared.h"
#include "cards/creatures_tap.h"
#include "cards/utility.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Drives abilities with a single target through activation, resolution and the later steps that
// apply their results. Damage waits for deal_pending_damage, and destroyed creatures are swept up
// by regenerate_or_graveyard_triggers, so a test calls the matching step before it reads damage,
// life or survival. Where the target or the source must change in between, activation and
// resolution are run apart. Further tests read lasting effects, and the last ones check the
// computer's simulated uses and its combat estimate.
class TapAbilityTest : public CardTest {
protected:
    // Makes a new definition on every call, so a test may edit one creature's row without touching
    // another's. Subtype 0 is what the wall test passes for a wall; the default 1 is an ordinary
    // creature.
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2, uint32_t abilities = 0,
                        uint8_t colors = CARD_COLOR_GREEN, uint8_t subtype = 1)
    {
        CardRecipe recipe;
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        recipe.abilities = abilities;
        recipe.colors = colors;
        recipe.subtype = subtype;
        return place(player, define_card(recipe));
    }
    // The ability is activated (paid for, its target picked) but not yet resolved: true when activated.
    static bool activate_only(int player, int card)
    {
        // Mana is counted afresh because tests add lands and change states directly, and the
        // fizzle flag is cleared so that an earlier activation cannot colour this one.
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        return activate(player, player, card) == 1;
    }
    static int graveyard_size(int player)
    {
        return zone_size(global_graveyard_slots[player]);
    }
};

// ---- damage dealers ------------------------------------------------------------------------------------------------

TEST_F(TapAbilityTest, EachDamageDealerHitsItsTargetAndThenWhatItsTextSays)
{
    // One row per dealer, with the damage expected in three places. For card_026 the target takes
    // 2 and the controller 3, so life ends at 20 - 3 = 17 while the dealer itself takes 0.
    struct Case {
        const char* behaviour;
        int red_lands;      // mana its ability needs
        int damage;         // to the target
        int to_controller;  // afterwards
        int to_itself;
        bool taps;
    };
    const Case cases[] = {
        {"card_062", 0, 1, 0, 0, true},
        {"card_061", 0, 1, 0, 0, true},
        {"card_026", 0, 2, 3, 0, true},
        {"card_493", 0, 2, 0, 3, true},
        {"card_525", 3, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Every row starts from an empty table; without the reset, lands and damage from the
        // previous dealer would carry over. Life totals are then set explicitly for both players.
        reset_duel_state_tables();
        g_life[0] = g_life[1] = 20;
        lands(0, COLOR_BLUE, 1);  // the isle the Isle-bound pinger needs
        // The opponent gets an isle too, so both sides start alike in every row, though only
        // card_061 depends on isles.
        lands(1, COLOR_BLUE, 1);
        if (c.red_lands) lands(0, COLOR_RED, c.red_lands);
        const int dealer = place(0, row_of(c.behaviour));
        // Toughness 5 outlasts the largest hit in the table, 2, so the victim stays in its slot
        // and its damage can be read.
        const int victim = creature(1, 2, 5);
        human.pick(1, victim);
        ASSERT_TRUE(activate_and_resolve(0, dealer));
        EXPECT_EQ(tapped(0, dealer), c.taps);
        // Tapping is part of activation and is already visible above; damage and life change only
        // once the pending damage is dealt.
        deal_pending_damage();
        EXPECT_EQ(card(1, victim).damage, c.damage);
        EXPECT_EQ(g_life[0], 20 - c.to_controller);
        EXPECT_EQ(card(0, dealer).damage, c.to_itself);
    }
}

TEST_F(TapAbilityTest, APingerAimsAtAPlayerAndCannotBeUsedTappedOrSummoningSick)
{
    const int pinger = place(0, row_of("card_062"));
    EXPECT_EQ(send(0, pinger, EVENT_CAN_ACTIVATE), 1);
    // The target is a player here, so the 1 damage shows as life, 20 to 19, and not as damage on a
    // card.
    human.pick_player(1);
    ASSERT_TRUE(activate_and_resolve(0, pinger));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(send(0, pinger, EVENT_CAN_ACTIVATE), 0) << "tapped";
    // Untapped first, so that summoning sickness is the only reason left for the refusal below.
    card(0, pinger).state &= ~STATE_TAPPED;
    card(0, pinger).state |= STATE_SUMMONING_SICK2;
    EXPECT_EQ(send(0, pinger, EVENT_CAN_ACTIVATE), 0) << "summoning sick";
}

TEST_F(TapAbilityTest, ATargetThatGainsProtectionFizzlesTheDamageAndTheRecoil)
{
    const int dealer = place(0, row_of("card_026"));
    const int victim = creature(1, 2, 5);
    human.pick(1, victim);
    // Stops after the target is chosen, while it is still legal, to leave room for the protection
    // to arrive.
    ASSERT_TRUE(activate_only(0, dealer));
    // The creature is protected from red before the ability resolves.
    global_cards_data[card(1, victim).internal_card_id].abilities |= ABILITY_PROTECTION_BLACK << (COLOR_RED - 1);
    card(1, victim).abilities |= ABILITY_MARKS_ALL;
    // The target is tested again on resolution. As it is now illegal, the whole ability is
    // dropped: neither the 2 to the creature nor the 3 to the controller is dealt.
    resolve_activated_ability(0, dealer);
    deal_pending_damage();
    EXPECT_EQ(card(1, victim).damage, 0);
    EXPECT_EQ(g_life[0], 20) << "no 3 to its controller either";
    EXPECT_EQ(card(0, dealer).target_count, 0) << "the target is cleared all the same";
}

TEST_F(TapAbilityTest, TheSelfHurtingPingerTakesNothingWhenItLeftBeforeResolving)
{
    const int dealer = place(0, row_of("card_493"));
    human.pick_player(1);
    ASSERT_TRUE(activate_only(0, dealer));
    // The dealer leaves between activation and resolution. Its 2 damage still lands, 20 to 18, but
    // the 3 meant for itself has no card to hit and must leave no damage card behind.
    kill_card(0, dealer, KILL_REMOVE);
    resolve_activated_ability(0, dealer);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 18) << "its damage is dealt from the proxy";
    EXPECT_EQ(count_row(0, g_damage_card_internal_card_id), 0);
}

TEST_F(TapAbilityTest, TheManaPingerIsUsedAgainWhileTappedAndEachUsePaysOneAndTwoRed)
{
    // Six lands cover exactly two uses at three mana apiece, which is why a third use is refused
    // at the end.
    lands(0, COLOR_RED, 6);
    // Placed already tapped: the ability is paid in mana alone, so this must not stop it.
    const int dealer = place(0, row_of("card_525"), -1, STATE_TAPPED);
    for (int use = 0; use < 2; ++use) {
        human.pick_player(1);
        ASSERT_TRUE(activate_and_resolve(0, dealer)) << use;
    }
    // Both uses are dealt together. Each does 1 to the target player and 1 to the controller, so
    // both players end at 18.
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 18);
    EXPECT_EQ(g_life[0], 18);
    EXPECT_EQ(send(0, dealer, EVENT_CAN_ACTIVATE), 0) << "all six red lands are spent";
}

TEST_F(TapAbilityTest, TheIsleBoundPingerDiesWithoutAnIsleAndAttacksOnlyAPlayerWhoHasOne)
{
    const int isle = lands(0, COLOR_BLUE, 1);
    const int pinger = place(0, row_of("card_061"));
    // Its own isle keeps the pinger alive, but attacking depends on the defender's lands, so
    // adding one on the other side changes the answer to 1.
    EXPECT_EQ(can_attack(0, pinger), 0) << "the defender has no isle";
    const int their_isle = lands(1, COLOR_BLUE, 1);
    EXPECT_EQ(can_attack(0, pinger), 1);
    (void)their_isle;
    kill_card(0, isle, KILL_REMOVE);
    // Removing the land does not by itself prove that the counts are current, so they are
    // recomputed and the blue entry is checked before the pinger is asked to react.
    C_count_colors_of_lands_in_play();
    ASSERT_EQ(g_basiclandtypes_controlled[0][2], 0);
    // The pinger checks for its isle while handling an event, so one has to be sent; a plain power
    // query is enough to mark it for destruction.
    broadcast(0, pinger, EVENT_POWER);
    EXPECT_EQ(card(0, pinger).kill_mode, KILL_RULE) << "destroyed at the next event it sees (it may regenerate)";
}

TEST_F(TapAbilityTest, TheCombatPingerHitsOnlyACreatureInCombat)
{
    lands(0, COLOR_RED, 2);
    const int pinger = place(0, row_of("card_532"));
    // A creature in play but out of combat must not be enough to make the ability usable.
    const int idle = creature(1);
    EXPECT_EQ(send(0, pinger, EVENT_CAN_ACTIVATE), 0) << "nothing attacks or blocks";
    const int attacker = creature(1, 2, 2, 0, CARD_COLOR_GREEN);
    // Sets the combat state directly, with no attack declared, since that state is what makes the
    // creature a legal target.
    card(1, attacker).state |= STATE_ATTACKING;
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, pinger, EVENT_CAN_ACTIVATE), 1);
    human.pick(1, idle);      // refused: not in combat
    human.pick(1, attacker);
    ASSERT_TRUE(activate_and_resolve(0, pinger));
    deal_pending_damage();
    EXPECT_EQ(card(1, attacker).damage, 1);
    EXPECT_EQ(card(1, idle).damage, 0);
    EXPECT_TRUE(tapped(0, pinger));
}

// ---- destroy, tap and untap ----------------------------------------------------------------------------------------

TEST_F(TapAbilityTest, TheTappedCreatureSlayerRefusesAnUntappedOneAndSparesOneThatUntapped)
{
    const int slayer = place(0, row_of("card_092"));
    const int untapped = creature(1);
    EXPECT_EQ(send(0, slayer, EVENT_CAN_ACTIVATE), 0) << "no tapped creature";
    const int target = creature(1, 2, 2, 0, CARD_COLOR_GREEN);
    card(1, target).state |= STATE_TAPPED;
    human.pick(1, untapped);  // refused
    human.pick(1, target);
    ASSERT_TRUE(activate_and_resolve(0, slayer));
    // Resolution marks the target, and this sweep removes it; only afterwards does alive() tell
    // whether it was destroyed.
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, target));
    EXPECT_TRUE(alive(1, untapped));

    // One that untaps before the ability resolves survives.
    reset_duel_state_tables();
    const int second = place(0, row_of("card_092"));
    const int victim = creature(1);
    card(1, victim).state |= STATE_TAPPED;
    human.pick(1, victim);
    ASSERT_TRUE(activate_only(0, second));
    // The target was legal when picked, but the tapped condition is tested again on resolution, so
    // the creature is spared.
    card(1, victim).state &= ~STATE_TAPPED;
    resolve_activated_ability(0, second);
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(alive(1, victim));
}

TEST_F(TapAbilityTest, TheBlackSlayerFindsBlackPermanentsAndWhiteOnesAfterItsColourWordChanges)
{
    lands(0, COLOR_WHITE, 2);
    const int slayer = place(0, row_of("card_018"));
    const int white = creature(1, 2, 2, 0, CARD_COLOR_WHITE);
    EXPECT_EQ(send(0, slayer, EVENT_CAN_ACTIVATE), 0) << "no black permanent";
    // The colour word is remapped on this one card: where its text says black it now reads white.
    // The flag is set along with the map to mark the change, and the legal targets are then worked
    // out from the new word.
    card(0, slayer).color_word_map[COLOR_BLACK] = COLOR_WHITE;
    card(0, slayer).flags |= FLAG_COLOR_WORDS_CHANGED;
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, slayer, EVENT_CAN_ACTIVATE), 1) << "its text now says white";
    human.pick(1, white);
    ASSERT_TRUE(activate_and_resolve(0, slayer));
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, white));
    EXPECT_EQ(send(0, slayer, EVENT_CAN_ACTIVATE), 0) << "tapped, and its two white are spent";
}

TEST_F(TapAbilityTest, TheBlackSlayerDestroysABlackToken)
{
    lands(0, COLOR_WHITE, 2);
    const int slayer = place(0, row_of("card_018"));
    const int token = creature(1, 1, 1, 0, CARD_COLOR_BLACK);
    // This flag is what stands for a token here: the creature has no graveyard to go to, yet must
    // still leave play when destroyed.
    card(1, token).flags |= FLAG_NO_GRAVEYARD;
    human.pick(1, token);
    ASSERT_TRUE(activate_and_resolve(0, slayer));
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, token));
}

TEST_F(TapAbilityTest, TheWallTapperTapsOnlyWallsAndWorksWhileTapped)
{
    lands(0, COLOR_RED, 1);
    // Starts tapped, so a successful use shows that the ability costs mana and not a tap.
    const int tapper = place(0, row_of("card_279"), -1, STATE_TAPPED);
    const int bear = creature(1);
    // Differs from the bear in subtype, 0 against 1, and that is what lets the second pick
    // through.
    const int wall = creature(1, 0, 4, 0, CARD_COLOR_GREEN, 0);
    human.pick(1, bear);  // refused: not a wall
    human.pick(1, wall);
    ASSERT_TRUE(activate_and_resolve(0, tapper));
    EXPECT_TRUE(tapped(1, wall));
    EXPECT_FALSE(tapped(1, bear));
}

TEST_F(TapAbilityTest, TheLandUntapperUntapsALandOfEitherSideAndTheLandHearsIt)
{
    int heard_untap = 0;
    CardRecipe recipe;
    recipe.type = CARD_TYPE_LAND;
    recipe.colors = 0;
    // A scripted land that counts the untap event sent to it. The counter is captured by
    // reference, so it has to live for as long as the land can receive events.
    const int land_row = define_scripted(recipe, [&heard_untap](int, int, int e) {
        if (e == EVENT_UNTAP_COST_PAID) ++heard_untap;
        return 0;
    });
    const int untapper = place(0, row_of("card_327"));
    const int land = place(1, land_row, -1, STATE_TAPPED);
    human.pick(1, land);
    ASSERT_TRUE(activate_and_resolve(0, untapper));
    EXPECT_FALSE(tapped(1, land));
    // Exactly one: clearing the tapped state silently would give 0, and announcing it twice would
    // give 2.
    EXPECT_EQ(heard_untap, 1);
    EXPECT_TRUE(tapped(0, untapper));
}

// ---- lasting effects -----------------------------------------------------------------------------------------------

TEST_F(TapAbilityTest, TheFlierGroundedLosesFlyingUntilEndOfTurn)
{
    const int grounder = place(0, row_of("card_528"));
    const int flier = creature(1, 2, 2, ABILITY_FLYING);
    human.pick(1, flier);
    ASSERT_TRUE(activate_and_resolve(0, grounder));
    EXPECT_EQ(abilities(1, flier) & ABILITY_FLYING, 0u);
    // The loss of flying is an effect for the turn, not a change to the creature, so the printed
    // ability shows again once the turn has ended.
    end_turn();
    EXPECT_NE(abilities(1, flier) & ABILITY_FLYING, 0u);
}

TEST_F(TapAbilityTest, ACreatureMarkedAgainstRegenerationCannotRegenerateThisTurn)
{
    const int marker = place(0, row_of("card_293"));
    const int regenerator = creature(1, 2, 2, ABILITY_REGENERATION);
    human.pick(1, regenerator);
    ASSERT_TRUE(activate_and_resolve(0, marker));
    // Order matters: the mark is already on the creature when it is destroyed, and regeneration is
    // tried only after that. An unchanged kill mode means that the attempt did nothing, so the
    // sweep then buries the creature.
    kill_card(1, regenerator, KILL_RULE);
    regenerate_card(1, regenerator);
    EXPECT_EQ(card(1, regenerator).kill_mode, KILL_RULE) << "the destruction stands";
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, regenerator));
}

TEST_F(TapAbilityTest, OnlyASmallCreatureOfItsSideBecomesUnblockable)
{
    const int sneak = place(0, row_of("card_297"));
    const int big = creature(0, 3, 3);
    const int small = creature(0, 2, 2);
    // The limit lies between the two creatures: power 3 is refused, power 2 is taken.
    human.pick(0, big);  // refused: power 3
    human.pick(0, small);
    ASSERT_TRUE(activate_and_resolve(0, sneak));
    // The protection from blocks lives in an effect card on the controller's side that points at
    // the creature, so the link is checked as well as the result.
    const int effect = find_row(0, g_duel_generated_internal_card_id_02);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_card, small);
    const int blocker = creature(1);
    EXPECT_EQ(can_block_attacker_with_abilities(1, blocker, 0, small, 0, 0), 0);
    // The same blocker can still block the larger creature, which shows that the refusal above
    // comes from the effect and not from the blocker.
    EXPECT_NE(can_block_attacker_with_abilities(1, blocker, 0, big, 0, 0), 0);
}

TEST_F(TapAbilityTest, TheCragwalkGiverAddsTheLandwalkItsTextNamesAndGrowsWhileAttacking)
{
    lands(0, COLOR_RED, 3);
    const int giver = place(0, row_of("card_495"));
    const int bear = creature(0);
    human.pick(0, bear);
    ASSERT_TRUE(activate_and_resolve(0, giver));
    EXPECT_EQ(abilities(0, bear) & ABILITY_LANDWALK_MASK, 0x8u) << "Cragwalk";
    // Baselines are taken before the attack, so the checks hold for any printed size: a 2/4 would
    // read 3/2 while attacking.
    const int printed_power = power(0, giver);
    const int printed_toughness = toughness(0, giver);
    card(0, giver).state |= STATE_ATTACKING;
    EXPECT_EQ(power(0, giver), printed_power + 1);
    EXPECT_EQ(toughness(0, giver), printed_toughness - 2);
    // Moves the card from attacking to having attacked, as after combat. The bonus must depend on
    // both states, or it would vanish before the turn is over.
    card(0, giver).state = (card(0, giver).state & ~STATE_ATTACKING) | STATE_HAS_ATTACKED;
    EXPECT_EQ(power(0, giver), printed_power + 1) << "until the end of the turn";
}

// ---- the computer --------------------------------------------------------------------------------------------------

TEST_F(TapAbilityTest, TheComputersSimulatedUsesShowNothingAndStillPickTargets)
{
    const char* const behaviours[] = {"card_062", "card_092", "card_528", "card_293", "card_297"};
    for (const char* behaviour : behaviours) {
        SCOPED_TRACE(behaviour);
        reset_duel_state_tables();
        const int user = place(1, row_of(behaviour));
        // One creature that suits the different rules: its flying serves card_528 and its tapped
        // state, set below, serves card_092.
        const int theirs = creature(0, 2, 2, ABILITY_FLYING);
        card(0, theirs).state |= STATE_TAPPED;
        // A small creature on the computer's own side, the kind of target that card_297 needs.
        creature(1, 1, 1);
        {
            Simulating simulation;
            g_spell_fizzled = 0;
            // Sent straight to the card with no pick queued, so a target count of 1 means that the
            // computer's own choice was made.
            send(1, user, EVENT_ACTIVATE);
        }
        EXPECT_EQ(screen.shown_in_simulation, 0);
        EXPECT_NE(g_spell_fizzled, 1);
        EXPECT_EQ(card(1, user).target_count, 1);
        EXPECT_TRUE(tapped(1, user));
    }
}

TEST_F(TapAbilityTest, AReadyPingerWeakensTheOpponentsFightsInTheComputersEstimate)
{
    const int pinger = place(1, row_of("card_062"));
    // Cleared first because the estimate is read as a total, and the -1 must come from this pinger
    // alone.
    g_global_stats_bonus[2] = 0;
    send(1, pinger, 59);
    EXPECT_EQ(g_global_stats_bonus[2], -1) << "the human's creatures are a point less tough";
    card(1, pinger).state |= STATE_TAPPED;
    // The total is not cleared before this second call, so a tapped pinger has to leave it at -1
    // and not bring it to -2.
    send(1, pinger, 59);
    EXPECT_EQ(g_global_stats_bonus[2], -1) << "a tapped one cannot";
}

}  // namespace
}  // namespace cardfx
