// The expansion's enchantments: the auras (the hex on an artifact, the keyword auras, the grounding, the guarded
// land, the land that pays for life, the curse that moves from land to land, the aura that holds a creature out
// of the game) and the global ones (the growing storm, one artifact untapped, the weakest creature destroyed,
// extra land plays at a price, a creature for an artifact, the punishers of artifact use, the anthem while a
// colour stands, life made of permanents, the river of two piles).
#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/enchantments2_auras.h"
#include "cards/enchantments2_global.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Tests enchantments at two depths. The attach helper writes an aura's attachment directly where
// only its standing effect matters, while cast_on sends the cast and resolve events where the
// arrival itself is tested. Global enchantments are mostly placed in play and driven by single
// events, once the phase, turn player and trigger globals are set. The human's picks, dialog
// answers and colours are queued before the event that asks for them. Damage waits until it is
// settled, so deal_pending_damage comes before life or damage is read, and destroyed cards are
// read after the graveyard triggers have run.
class ExpansionEnchantmentTest : public CardTest {
protected:
    int bear = -1;
    int rock = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear = define_creature(2, 2, card_dummy);
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.function = card_dummy;
        rock = define_card(recipe);
    }
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    // The result is a row, not a card: place still has to put a creature of that row into play.
    // The defaults give a green creature without abilities.
    int creature(int power, int toughness, uint8_t colors = CARD_COLOR_GREEN, uint32_t abilities = 0)
    {
        CardRecipe recipe;
        recipe.power = static_cast<int16_t>(power);
        recipe.toughness = static_cast<int16_t>(toughness);
        recipe.colors = colors;
        recipe.abilities = abilities;
        recipe.function = card_dummy;
        return define_card(recipe);
    }
    // The aura's own cast and resolution, as the engine sends them, with the human's pick scripted.
    bool cast_on(int player, int aura, int target_player, int target_card)
    {
        card(player, aura).state |= STATE_ON_STACK;
        // Only player 0 answers from the script. For player 1 nothing is queued, the computer
        // picks for itself, and the target arguments have no effect.
        if (player == 0) human.pick(target_player, target_card);
        // The fizzle mark is global and may still hold the result of an earlier spell.
        g_spell_fizzled = 0;
        broadcast(player, aura, EVENT_CAST);
        // A cast that found no target stops here, so no resolve event is sent for it.
        if (g_spell_fizzled == 1) return false;
        card(player, aura).state &= ~STATE_ON_STACK;
        broadcast(player, aura, EVENT_RESOLVE);
        return g_spell_fizzled != 1;
    }
};

// ---- the auras ----

TEST_F(ExpansionEnchantmentTest, TheHexHurtsTheArtifactsControllerForEachUseTappedOrNot)
{
    const int artifact = place(1, rock);
    const int hex = attach(0, row_of("card_362"), 1, artifact);
    broadcast(1, artifact, EVENT_TAPPED);
    broadcast(1, artifact, EVENT_ACTIVATED_WITHOUT_TAP);
    // Two uses, one with a tap and one without, cost 2 life each: 20 - 4 = 16.
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 16);
    card(0, hex).state |= STATE_ON_STACK;
    broadcast(1, artifact, EVENT_TAPPED);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 16) << "not while the hex is still arriving";
    EXPECT_EQ(g_life[0], 20);
}

TEST_F(ExpansionEnchantmentTest, TheKeywordAurasGiveTheirCreatureTheirKeyword)
{
    struct Case {
        const char* name;
        uint32_t ability;
    };
    const Case cases[] = {
        {"card_135", ABILITY_PROTECTION_ARTIFACTS},
        {"card_250", ABILITY_FIRST_STRIKE},
        {"card_268", 0x2},  // Islewalk
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each keyword gets a fresh creature, which is checked before and after, so the keyword
        // can only have come from the aura just attached.
        const int target = place(0, bear);
        EXPECT_FALSE(abilities(0, target) & c.ability);
        attach(0, row_of(c.name), 0, target);
        EXPECT_TRUE(abilities(0, target) & c.ability);
    }
}

TEST_F(ExpansionEnchantmentTest, OnlyWallsMayBlockTheCreatureOfTheVeil)
{
    g_current_player = 0;
    const int attacker = place(0, bear, -1, STATE_ATTACKING);
    const int veil = attach(0, row_of("card_294"), 0, attacker);
    CardRecipe wall_recipe;
    // Subtype 0 is what makes this creature a Wall.
    wall_recipe.subtype = 0;
    wall_recipe.function = card_dummy;
    const int wall = place(1, define_card(wall_recipe));
    const int blocker = place(1, bear);
    const auto forbidden = [&](int b) {
        // The handler is called directly, so the globals have to describe the block: blocker b of
        // player 1 against the attacker. A result other than 0 means that the block is forbidden.
        g_event_result = 0;
        g_affected_card_controller = 1;
        g_affected_card = b;
        g_attacking_card_controller = 0;
        g_attacking_card = attacker;
        card_294(0, veil, EVENT_MAY_BLOCK);
        return g_event_result != 0;
    };
    EXPECT_TRUE(forbidden(blocker));
    EXPECT_FALSE(forbidden(wall));
}

TEST_F(ExpansionEnchantmentTest, TheGroundingHurtsAFlierWhenItArrivesAndTakesItsFlying)
{
    // Toughness 3 lets the flier survive the 2 damage, so its lost flying can still be read from a
    // creature in play.
    const int flier = place(1, creature(2, 3, CARD_COLOR_BLUE, ABILITY_FLYING));
    const int walker = place(1, creature(2, 3));
    const int on_flier = place(0, row_of("card_121"));
    ASSERT_TRUE(cast_on(0, on_flier, 1, flier));
    deal_pending_damage();
    EXPECT_EQ(card(1, flier).damage, 2);
    EXPECT_FALSE(abilities(1, flier) & ABILITY_FLYING);
    // The walker receives the same aura in the same way, so the missing damage comes down to its
    // having no flying.
    const int on_walker = place(0, row_of("card_121"));
    ASSERT_TRUE(cast_on(0, on_walker, 1, walker));
    deal_pending_damage();
    EXPECT_EQ(card(1, walker).damage, 0);
}

TEST_F(ExpansionEnchantmentTest, TheGuardedLandOutlivesARuleAndRidsItselfOfOtherAuras)
{
    const int land = lands(0, COLOR_GREEN, 1);
    // The land already carries an aura of the other player, which gives the guard something to
    // drive off when it arrives.
    const int other = attach(1, row_of("card_424"), 0, land);
    const int guard = place(0, row_of("card_249"));
    ASSERT_TRUE(cast_on(0, guard, 0, land));
    EXPECT_EQ(card(0, guard).attached_to_card, land);
    // A dead aura still names the land in its attachment field. Only alive tells that it has gone,
    // so the field alone does not prove that an aura is in play.
    EXPECT_EQ(card(1, other).attached_to_card, land);
    EXPECT_FALSE(alive(1, other));
    EXPECT_TRUE(card(0, land).flags & FLAG_SURVIVES_ZERO_TOUGHNESS);
    EXPECT_TRUE(abilities(0, land) & 0x20000);
    kill_card(0, land, KILL_RULE);
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(alive(0, land)) << "destroyed by a rule, it stays";
    // The same kill is tried with the guard and again without it. The land stays the first time
    // and dies the second, so the protection ends together with the aura.
    kill_card(0, guard, KILL_DESTROY);
    EXPECT_FALSE(card(0, land).flags & FLAG_SURVIVES_ZERO_TOUGHNESS);
    kill_card(0, land, KILL_RULE);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, land));
}

TEST_F(ExpansionEnchantmentTest, TheLandPaysTwoWhiteInItsControllersUpkeepForOneLife)
{
    lands(0, COLOR_WHITE, 2);
    const int land = lands(0, COLOR_GREEN, 1);
    const int aura = attach(0, row_of("card_137"), 0, land);
    reassess_all_cards_and_mana();
    // The mana is already there, so the refusal can only come from the phase.
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 0) << "only in the upkeep";
    g_current_phase = PHASE_UPKEEP;
    ASSERT_TRUE(activate_and_resolve(0, aura));
    EXPECT_EQ(g_life[0], 21);
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 0) << "once a turn";
    // The end of turn puts the amount back to 0, and with it the mark that the aura was used this
    // turn.
    send(0, aura, EVENT_END_OF_TURN);
    EXPECT_EQ(card(0, aura).amount, 0);
}

TEST_F(ExpansionEnchantmentTest, TheWanderingCurseDestroysItsTappedLandAndMovesToTheOnePicked)
{
    const int first = lands(0, COLOR_GREEN, 1);
    const int second = lands(0, COLOR_GREEN, 1);
    const int curse = attach(1, row_of("card_424"), 0, first);
    human.pick(0, first);   // the tapped land cannot be picked again
    human.pick(0, second);
    // The event only reports a tap and does not make one, so the tapped bit is set on the land
    // first.
    card(0, first).state |= STATE_TAPPED;
    broadcast(0, first, EVENT_TAPPED);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, first));
    EXPECT_TRUE(alive(1, curse));
    EXPECT_EQ(card(1, curse).attached_to_card, second);
    // With no other land to go to, it destroys itself instead.
    card(0, second).state |= STATE_TAPPED;
    broadcast(0, second, EVENT_TAPPED);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, curse));
    EXPECT_TRUE(alive(0, second));
}

TEST_F(ExpansionEnchantmentTest, TheHoldingAuraTakesItsCreatureAwayAndBringsItBackTappedWhenItLeaves)
{
    const int target = place(1, bear);
    const int hold = place(0, row_of("card_434"));
    ASSERT_TRUE(cast_on(0, hold, 1, target));
    // The held creature is phased out in place and keeps its slot, so the same slot can be read
    // again once the aura has left.
    EXPECT_TRUE(card(1, target).state & STATE_PHASED_OUT);
    kill_card(0, hold, KILL_DESTROY);
    EXPECT_FALSE(card(1, target).state & STATE_PHASED_OUT);
    EXPECT_TRUE(tapped(1, target));
}

TEST_F(ExpansionEnchantmentTest, TheComputersAurasChooseWithoutShowingAnything)
{
    const int flier = place(0, creature(2, 2, CARD_COLOR_BLUE, ABILITY_FLYING));
    place(1, bear);
    lands(0, COLOR_GREEN, 2);
    for (const char* name : {"card_121", "card_135", "card_249", "card_424", "card_434", "card_362"}) {
        SCOPED_TRACE(name);
        // The artifact is placed only for the last name, the one aura of the list that needs an
        // artifact to aim at.
        if (std::string(name) == "card_362") place(0, rock);
        const int aura = place(1, row_of(name));
        card(1, aura).state |= STATE_ON_STACK;
        // The simulation ends with each pass of the loop, so the next aura is put into play
        // outside it.
        Simulating simulation;
        g_spell_fizzled = 0;
        broadcast(1, aura, EVENT_CAST);
        EXPECT_EQ(g_spell_fizzled, 0);
        EXPECT_EQ(card(1, aura).target_count, 1);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    (void)flier;
}

// ---- the global enchantments ----

// Each global enchantment may be cast by either player with its cost in play: it answers the question whether it
// may be cast with yes and comes into play (and stays there, a black creature of each side standing for the
// ones that go when no creature, or no card of their colour, is left).
TEST_F(ExpansionEnchantmentTest, EveryGlobalEnchantmentCanBeCastAndComesIntoPlay)
{
    struct Case {
        const char* behaviour;
        int color;
    };
    const Case cases[] = {{"card_437", COLOR_GREEN}, {"card_355", COLOR_BLUE},  {"card_438", COLOR_BLACK},
                          {"card_326", COLOR_GREEN}, {"card_363", COLOR_RED},   {"card_364", COLOR_RED},
                          {"card_377", COLOR_WHITE}, {"card_260", COLOR_WHITE}, {"card_431", COLOR_BLACK}};
    for (const Case& c : cases)
        for (int player : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.behaviour << " cast by player " << player);
            // Nine cards times two players make 18 separate duels. Emptying the tables keeps the
            // lands and enchantments of one from paying for or disturbing the next.
            reset_duel_state_tables();
            g_current_player = player;
            g_life[0] = g_life[1] = 20;
            const int row = row_of(c.behaviour);
            // The row must have the colour of the lands placed below, or the five lands would not
            // show that its own colour pays for it.
            ASSERT_EQ(global_cards_data[row].colors & (1 << c.color), 1 << c.color);
            lands(player, c.color, 5);
            const int black_row = creature(2, 2, CARD_COLOR_BLACK);
            for (int side : {0, 1}) place(side, black_row);
            const int enchantment = in_hand(player, row);
            EXPECT_EQ(send(player, enchantment, EVENT_CAN_CAST), 1);
            // The anthem asks for a colour; the human answers black.
            screen.colors.push_back(COLOR_BLACK);
            EXPECT_TRUE(cast(player, enchantment));
            EXPECT_TRUE(is_in_play(player, enchantment));
        }
}

TEST_F(ExpansionEnchantmentTest, ThePaidStormHitsBothPlayersAndEveryCreatureItsOwnSideFirst)
{
    lands(0, COLOR_GREEN, 2);
    const int storm = place(0, row_of("card_437"));
    const int mine = place(0, creature(2, 5));
    const int theirs = place(1, creature(2, 5));
    card(0, storm).counters = 1;
    g_current_phase = PHASE_UPKEEP;
    // The storm begins with 1 counter and this event adds the second. The demand that follows is
    // therefore for 2: the two green lands cover it, and both players and both creatures take 2.
    send(0, storm, EVENT_UPKEEP_COST_PAID);
    EXPECT_EQ(C_get_special_counters(0, storm), 2);
    reassess_all_cards_and_mana();
    // An answer of 1 pays and an answer of 0 declines.
    screen.dialog_answers = {1};
    send(0, storm, EVENT_UPKEEP_NOT_PAID);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18);
    EXPECT_EQ(g_life[1], 18);
    EXPECT_EQ(card(0, mine).damage, 2);
    EXPECT_EQ(card(1, theirs).damage, 2);
    EXPECT_TRUE(alive(0, storm));
    screen.dialog_answers = {0};
    send(0, storm, EVENT_UPKEEP_NOT_PAID);
    EXPECT_FALSE(alive(0, storm)) << "unpaid, it goes";
}

TEST_F(ExpansionEnchantmentTest, TheComputerPaysTheStormWhenItLosesNoMoreThanTheHuman)
{
    g_life[0] = g_life[1] = 20;
    place(0, creature(1, 1));  // the human would lose 1 power
    place(1, creature(5, 5));  // the computer keeps its 5
    EXPECT_EQ(card_437_should_pay_upkeep(2), 1);
    // With these two the computer would lose 2 power to 2 damage, while the human still loses 1,
    // so the answer turns to no. Its 5/5 survives and does not count as a loss.
    place(1, creature(1, 1));
    place(1, creature(1, 1));
    EXPECT_EQ(card_437_should_pay_upkeep(2), 0);
    g_life[0] = 2;
    EXPECT_EQ(card_437_should_pay_upkeep(2), 0) << "the human would not die but the computer has more";
    g_life[1] = 2;
    EXPECT_EQ(card_437_should_pay_upkeep(2), 1);
}

TEST_F(ExpansionEnchantmentTest, EachUntapStepItsPlayerUntapsOneArtifactOfItsChoice)
{
    const int bell = place(1, row_of("card_355"));
    const int a = place(0, rock, -1, STATE_TAPPED);
    const int b = place(0, rock, -1, STATE_TAPPED);
    g_current_player = 0;
    g_current_phase = PHASE_UNTAP;
    for (int slot : {a, b}) {
        // Both low bits start set. The event takes 0x2 away from each artifact, and the choice
        // made further down gives that bit back to one of them.
        card(0, slot).untap_status = 0x3;
        broadcast(0, slot, EVENT_ABOUT_TO_UNTAP);
        EXPECT_EQ(card(0, slot).untap_status, 0x1u) << "no artifact untaps by default";
    }
    human.pick(0, b);
    // The handler is called directly, so the globals that name the trigger and the card being
    // asked are set by hand.
    g_trigger_condition = TRIGGER_FIRST;
    g_current_turn = 1;
    g_affected_card_controller = 1;
    g_affected_card = bell;
    g_event_result = 0;
    card_355(1, bell, EVENT_WANTS_TO_ACT);
    // Bit 2 of the result says that the enchantment wants to act, and only then is it told to act.
    EXPECT_EQ(g_event_result & 2, 2);
    card_355(1, bell, EVENT_ACT_NOW);
    EXPECT_EQ(card(0, b).untap_status & 0x2, 0x2u);
    // The artifact that was not picked also loses its remaining low bit, so it stays tapped.
    EXPECT_EQ(card(0, a).untap_status & 0x3, 0u);
    // The result still holds the earlier yes and has to be cleared before the question is asked
    // again.
    g_event_result = 0;
    card_355(1, bell, EVENT_WANTS_TO_ACT);
    EXPECT_EQ(g_event_result & 2, 0) << "one will untap: nothing more to choose";
}

TEST_F(ExpansionEnchantmentTest, TheWeakestCreatureIsDestroyedAndTiesAreTheControllersChoice)
{
    const int famine = place(0, row_of("card_438"));
    const int strong = place(1, creature(4, 4));
    const int weak_a = place(1, creature(1, 3));
    const int weak_b = place(0, creature(1, 1));
    // The powers in play are 4, 1, 1 and 0. The 0 belongs to a creature protected from black and
    // is passed over, so the lowest that counts is 1, shared by one creature on each side.
    const int warded = place(1, creature(0, 1, CARD_COLOR_GREEN, ABILITY_PROTECTION_BLACK));
    ASSERT_TRUE(global_cards_data[row_of("card_438")].colors & CARD_COLOR_BLACK);
    reassess_all_cards_and_mana();
    human.pick(1, weak_a);
    send(0, famine, EVENT_UPKEEP_NOT_PAID);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, weak_a));
    EXPECT_TRUE(alive(0, weak_b));
    EXPECT_TRUE(alive(1, warded)) << "a creature protected from it is never counted";
    // No pick is scripted for this round: with the first gone, the other creature of power 1 is
    // alone at the bottom and leaves nothing to choose.
    send(0, famine, EVENT_UPKEEP_NOT_PAID);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, weak_b));
    EXPECT_TRUE(alive(1, strong));
    // The computer's pick among equals: the least (power + 2) x (toughness + 2).
    const int frail = place(0, creature(4, 1));
    int out[2];
    // Both have power 4. The 4/4 is worth 6 x 6 = 36 and the 4/1 is worth 6 x 3 = 18, so the 4/1
    // is taken. The -1 searches both sides, and out receives the player and then the slot.
    EXPECT_EQ(choose_lowest_value_creature_with_power(-1, 4, out), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], frail);
    // Limited to player 1's side, the 4/4 is the only creature of power 4.
    EXPECT_EQ(choose_lowest_value_creature_with_power(1, 4, out), 1);
    EXPECT_EQ(out[1], strong);
}

TEST_F(ExpansionEnchantmentTest, ThePunishersOfArtifactUseHurtItsControllerOrFeedTheOpponent)
{
    const int artifact = place(1, rock);
    place(0, row_of("card_364"));
    place(0, row_of("card_377"));
    // One use sets off both enchantments of player 0: the artifact's controller goes from 20 to
    // 19, and player 0 from 20 to 21.
    broadcast(1, artifact, EVENT_TAPPED);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(g_life[0], 21);
    // Player 0 now uses an artifact of its own, so its own enchantment turns on it.
    const int own = place(0, rock);
    broadcast(0, own, EVENT_ACTIVATED_WITHOUT_TAP);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 20) << "1 damage, and no life for one's own artifact";
}

TEST_F(ExpansionEnchantmentTest, TheAnthemStrengthensWhiteAndGoesWhenTheChosenColourLeavesTheOpponent)
{
    const int anthem = place(0, row_of("card_260"));
    const int knight = place(0, creature(2, 2, CARD_COLOR_WHITE));
    const int elf = place(0, creature(2, 2, CARD_COLOR_GREEN));
    const int foe = place(1, creature(1, 1, CARD_COLOR_BLACK));
    // The amount holds the chosen colour. The anthem was placed and not cast, so no question was
    // asked and the answer is written in.
    card(0, anthem).amount = COLOR_BLACK;
    // A white 2/2 becomes a 4/3, which is +2/+1. The green creature beside it stays at 2.
    EXPECT_EQ(power(0, knight), 4);
    EXPECT_EQ(toughness(0, knight), 3);
    EXPECT_EQ(power(0, elf), 2);
    // This question is also the moment when the anthem looks for its colour among the opponent's
    // cards. It stays while the black creature is there and goes on the same event after the
    // creature is removed.
    send(0, anthem, EVENT_CAN_ACTIVATE);
    EXPECT_TRUE(alive(0, anthem));
    kill_card(1, foe, KILL_REMOVE);
    send(0, anthem, EVENT_CAN_ACTIVATE);
    EXPECT_FALSE(alive(0, anthem));
}

TEST_F(ExpansionEnchantmentTest, MoreLandsMayBePlayedEachAfterTheFirstCostingOneLife)
{
    const int fields = place(0, row_of("card_326"));
    g_current_player = 0;
    g_current_phase = PHASE_MAIN;
    // The turn's land counts as played. The question sent next clears that bit, and this is how
    // another land becomes possible.
    g_land_can_be_played |= TURN_LAND_PLAYED;
    send(0, fields, EVENT_CAN_CAST);
    EXPECT_FALSE(g_land_can_be_played & TURN_LAND_PLAYED);
    const int land = lands(0, COLOR_RED, 1);
    // One land is recorded as already played this turn, so the one arriving now is an extra and
    // costs 1 life.
    g_duel_summary[SUMMARY_LANDS_PLAYED] = 1;
    g_trigger_cause_controller = 0;
    g_trigger_cause = land;
    offer_trigger(0, TRIGGER_COMES_INTO_PLAY);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 19);
}

TEST_F(ExpansionEnchantmentTest, InItsUpkeepACreatureOfOnesOwnIsTradedForAnArtifact)
{
    const int altar = place(0, row_of("card_363"));
    const int mine = place(0, bear);
    const int artifact = place(1, rock);
    g_current_player = 0;
    g_current_phase = PHASE_UPKEEP;
    EXPECT_EQ(send(0, altar, EVENT_CAN_ACTIVATE), 1);
    // The picks are used in the order in which the enchantment asks: first the creature given up,
    // then the artifact to destroy.
    human.pick(0, mine);
    human.pick(1, artifact);
    ASSERT_TRUE(activate_and_resolve(0, altar));
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, mine));
    EXPECT_FALSE(alive(1, artifact));
}

TEST_F(ExpansionEnchantmentTest, TheComputerTradesOnlyAWorseCreatureForABetterArtifact)
{
    const int altar = place(1, row_of("card_363"));
    place(1, creature(5, 5));
    const int artifact = place(0, rock);
    g_current_player = 1;
    g_current_phase = PHASE_UPKEEP;
    g_activation_event_flags = 0;
    EXPECT_EQ(send(1, altar, EVENT_CAN_ACTIVATE), 1);
    // The question is still answered with 1, so the decision shows only in the targets: the place
    // for the artifact stays at -1.
    EXPECT_EQ(card(1, altar).targets[1].card, -1) << "its 5/5 is worth more than a bare artifact";
    (void)artifact;
}

TEST_F(ExpansionEnchantmentTest, LifeIsTheCountOfPermanentsAndDamageCostsPermanents)
{
    const int pact = place(0, row_of("card_431"));
    place(0, bear);
    lands(0, COLOR_GREEN, 2);
    send(0, pact, EVENT_CAN_CAST);
    // The enchantment itself, the bear and two lands make four permanents, and the event sets life
    // to that number.
    EXPECT_EQ(g_life[0], 4);
    const int hit = damage_player(0, 2, 1, -1);
    ASSERT_NE(hit, -1);
    broadcast(0, hit, EVENT_DEAL_DAMAGE);
    EXPECT_EQ(card(0, pact).amount, 1);
    // The picks name slots in the order of placing: the enchantment took 0, the bear 1 and the
    // first land 2. Giving up the last two for the 2 damage leaves two permanents, and so 2 life.
    human.pick(0, 1);
    human.pick(0, 2);
    offer_trigger(0, TRIGGER_DAMAGE_DEALT);
    send(0, pact, EVENT_CAN_CAST);
    EXPECT_EQ(g_life[0], 2);
    {
        // The departure is only simulated, and the loss of the duel shows as a life total of -99.
        Simulating simulation;
        send(0, pact, EVENT_LEAVES_PLAY);
        EXPECT_EQ(g_life[0], -99) << "without it its player has lost";
    }
}

TEST_F(ExpansionEnchantmentTest, TheRiversPilesAreChosenByThePersonAndSplitByToughnessForTheComputer)
{
    const int river = place(0, row_of("card_227"));
    // The river was placed and not cast, so this flag is set by hand before the attack event.
    card(0, river).flags |= FLAG_HOLDS_CONTROL;
    for (int i = 0; i < 4; ++i) place(1, creature(2, 1 + i));
    place(1, creature(2, 2, CARD_COLOR_BLUE, ABILITY_FLYING));
    g_current_player = 0;
    send(0, river, EVENT_BEFORE_ATTACKS2);
    int piles[3] = {0, 0, 0};
    const int row_703 = g_duel_generated_internal_card_id_2a;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (is_in_play(0, c) && card(0, c).internal_card_id == row_703) ++piles[card(0, c).scratch2];
    EXPECT_EQ(piles[1] + piles[2], 4) << "the flier is in no pile";
    // Only the total and two piles that are not empty are required; the exact split of the four is
    // left open.
    EXPECT_GE(piles[1], 1);
    EXPECT_GE(piles[2], 1);
}

TEST_F(ExpansionEnchantmentTest, APersonFillsTheRiversPileForAsLongAsItPicks)
{
    // The computer's river divides the human's 70 grounded creatures: the human picks 66 of them, one by one,
    // into one pile, more than any bound of picks. A person's picks all stand; a chooser that answers at once
    // is taken to be done at the bound.
    const int bear_row = creature(2, 2);
    for (const bool person : {true, false}) {
        SCOPED_TRACE(person ? "a person" : "a chooser that answers at once");
        reset_duel_state_tables();
        // Answers left over from earlier are dropped, so the 66 picks queued below are the first
        // in line.
        human.answers.clear();
        headless_duel_screen_set_interactive(person ? 1 : 0);
        const int river = place(1, row_of("card_227"));
        card(1, river).flags |= FLAG_HOLDS_CONTROL;
        std::vector<int> bears;
        for (int i = 0; i < 70; ++i) bears.push_back(place(0, bear_row));
        for (int i = 0; i < 66; ++i) human.pick(0, bears[static_cast<size_t>(i)]);
        g_current_player = 1;
        send(1, river, EVENT_BEFORE_ATTACKS2);
        int piles[3] = {0, 0, 0};
        for (int c = 0; c < g_active_cards_count[1]; ++c)
            if (is_in_play(1, c) && card(1, c).internal_card_id == g_duel_generated_internal_card_id_2a)
                ++piles[card(1, c).scratch2];
        // The same 66 picks are queued in both runs. A person's picks are all taken, leaving 70 -
        // 66 = 4 for the other pile. The instant chooser is stopped after 64, which leaves 6.
        EXPECT_EQ(piles[2], person ? 66 : 64);
        EXPECT_EQ(piles[1], person ? 4 : 6);
    }
    // The interactive mode and the turn player are global, so both are put back for the tests that
    // follow.
    headless_duel_screen_set_interactive(0);
    g_current_player = 0;
}

}  // namespace
}  // namespace cardfx
