// The later batch's creatures whose ability aims at one card or player: the destroyers, the combat sentry, the
// aura breakers with their re-pick, the flight giver, the artifact tapper, the weakener, the duellist, the X
// channeler and the magistrate with two abilities.
#include "card_fixture.h"
#include "cards/creatures_ability_frame.h"
#include "cards/quorane_creatures_targeted.h"
#include "cards/utility.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// Tests activated abilities that aim at one card or player, on boards built by hand instead of
// through play. The helpers put creatures, artifacts and auras straight into play; a test then
// queues the human's picks and dialog answers, activates, resolves, deals the pending damage and
// reads the board. Where the moment between activation and resolution matters, activation and
// resolution are called apart so the test can change the board in between. The computer's side is
// driven inside a Simulating scope, where its choices are judged by g_ai_modifier and by nothing
// having been shown on the screen. Picks and answers are used up in the order queued, so they must
// be queued before the activation that needs them.
class QuoraneTargetedTest : public CardTest {
protected:
    // Each call defines a card row of its own, so a test may edit that row's data without touching
    // other creatures. The defaults give a green 2/2 without abilities.
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2, uint32_t abilities = 0,
                        uint8_t colors = CARD_COLOR_GREEN, uint8_t subtype = 1)
    {
        CardRecipe recipe;
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        recipe.abilities = abilities;
        recipe.colors = colors;
        recipe.subtype = subtype;
        const int slot = place(player, define_card(recipe));
        // The marks are set again wherever a test changes a card's abilities or power behind the
        // engine's back, so that the values read afterwards take in the change.
        card(player, slot).abilities |= ABILITY_MARKS_ALL;
        return slot;
    }
    static int artifact(int player, uint32_t state = 0)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.power = recipe.toughness = 0;
        return place(player, define_card(recipe), -1, state);
    }
    // An aura of the row in play for the player, attached to (host player, host card).
    static int aura_on(int player, int row, int host_player, int host_card)
    {
        const int slot = place(player, row);
        card(player, slot).attached_to_player = static_cast<uint8_t>(host_player);
        card(player, slot).attached_to_card = host_card;
        return slot;
    }
    // Pays the costs and takes the targets but leaves the ability unresolved, so a test can alter
    // the board before resolve_now. The fizzle flag is cleared first because an earlier activation
    // may have left it set.
    static bool activate_only(int player, int card)
    {
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        return activate(player, player, card) == 1;
    }
    static int graveyard_size(int player)
    {
        return zone_size(global_graveyard_slots[player]);
    }
    // Resolving may leave damage waiting instead of dealing it, so the pending damage is dealt
    // here before a test reads damage or life.
    static void resolve_now(int player, int card)
    {
        resolve_activated_ability(player, card);
        deal_pending_damage();
    }
};

// ---- the destroyers ---------------------------------------------------------------------------------------------------

TEST_F(QuoraneTargetedTest, EachDestroyerTakesOnlyItsKindAndTheSappersGiveThemselvesUp)
{
    struct Case {
        const char* behaviour;
        int color_lands;  // mana it needs
        int lands;
        // True where the hunter itself is the price, so it must be gone as soon as the ability is
        // activated and before anything resolves.
        bool sacrifices;
    };
    const Case cases[] = {
        {"card_580", COLOR_WHITE, 2, false}, {"card_584", 0, 0, true}, {"card_589", 0, 0, false},
        {"card_594", COLOR_GREEN, 1, true},  {"card_596", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // All five cases share one fixture, so the board is emptied before each of them; otherwise
        // an earlier case's prey or lands would count for the next hunter.
        reset_duel_state_tables();
        if (c.lands) lands(0, c.color_lands, c.lands);
        const int hunter = place(0, row_of(c.behaviour));
        reassess_all_cards_and_mana();
        const std::string name = c.behaviour;
        // One card of its kind and one that is not.
        int prey = -1;
        // The creature that must be refused differs from the prey just in the quality hunted, such
        // as colour, power or card type, so a refusal can be put down to that quality.
        const int plain = creature(1, 2, 2, 0, CARD_COLOR_GREEN);
        if (name == "card_580") prey = creature(1, 2, 2, 0, CARD_COLOR_BLACK);
        if (name == "card_584") prey = creature(1, 0, 4, 0, CARD_COLOR_GREEN, 0);
        if (name == "card_589") prey = creature(1, 2, 2, 0x2);
        if (name == "card_594") prey = artifact(1);
        if (name == "card_596") prey = creature(1, 2, 2, 0, CARD_COLOR_BLUE);
        EXPECT_EQ(send(0, hunter, EVENT_CAN_ACTIVATE), 1);
        // The wrong card is queued first. The hunter has to turn it down and ask again, which is
        // why two target picks are expected below while one card dies.
        human.pick(1, plain);  // refused
        human.pick(1, prey);
        ASSERT_TRUE(activate_only(0, hunter));
        // Checked between activation and resolution: a sacrifice is a cost and is already paid
        // here, while the other hunters stay in play and are tapped.
        EXPECT_EQ(alive(0, hunter), !c.sacrifices);
        if (!c.sacrifices) {
            EXPECT_TRUE(tapped(0, hunter));
        }
        resolve_now(0, hunter);
        EXPECT_FALSE(alive(1, prey));
        EXPECT_TRUE(alive(1, plain));
        EXPECT_EQ(human.target_picks(), 2);
        if (!human.prompts.empty()) {
            // The prompt's section is built from the behaviour's name by dropping its first five
            // characters, so card_580 reads CARD_580. The check against an empty string catches a
            // section that is absent from both sides of the comparison.
            EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_X2_FILE, ("CARD_" + name.substr(5)).c_str(), 0));
            EXPECT_NE(human.prompts.front(), "");
        }
        human.prompts.clear();
        // Prompts and requests outlive the table reset, so they are cleared by hand; the next case
        // compares the first prompt and counts its picks from zero.
        human.requests.clear();
    }
}

TEST_F(QuoraneTargetedTest, ADestroyerWithoutItsKindInPlayIsNotOfferedAndOneWhoseColourWordChangedHuntsTheNewColour)
{
    lands(0, COLOR_WHITE, 2);
    const int paladin = place(0, row_of("card_580"));
    const int white = creature(1, 2, 2, 0, CARD_COLOR_WHITE);
    EXPECT_EQ(send(0, paladin, EVENT_CAN_ACTIVATE), 0) << "no black creature";
    // The map is indexed by the printed colour and holds the colour it now stands for. The white
    // creature refused a moment ago thereby becomes a legal target, both for the offer and for the
    // pick.
    card(0, paladin).color_word_map[COLOR_BLACK] = COLOR_WHITE;
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, paladin, EVENT_CAN_ACTIVATE), 1);
    human.pick(1, white);
    ASSERT_TRUE(activate_and_resolve(0, paladin));
    deal_pending_damage();
    EXPECT_FALSE(alive(1, white));
}

TEST_F(QuoraneTargetedTest, ASappersSacrificeStandsWhenItsTargetGainsProtectionBeforeResolving)
{
    const int sapper = place(0, row_of("card_584"));
    const int wall = creature(1, 0, 4, 0, CARD_COLOR_GREEN, 0);
    human.pick(1, wall);
    ASSERT_TRUE(activate_only(0, sapper));
    EXPECT_FALSE(alive(0, sapper));
    EXPECT_EQ(graveyard_size(0), 1);
    // The shift counts colours from black, giving the bit for protection from red. It goes into
    // the row's data, and the marks on the next line make the creature in play take it up. The
    // target is therefore legal at activation and illegal at resolution.
    global_cards_data[card(1, wall).internal_card_id].abilities |= ABILITY_PROTECTION_BLACK << (COLOR_RED - 1);
    card(1, wall).abilities |= ABILITY_MARKS_ALL;
    resolve_now(0, sapper);
    EXPECT_TRUE(alive(1, wall));
    EXPECT_EQ(graveyard_size(0), 1) << "the sapper stays in the graveyard";
}

TEST_F(QuoraneTargetedTest, TheBlueHuntersValueFollowsTheOpponentsIsles)
{
    const int zealot = place(1, row_of("card_596"));
    g_current_phase = PHASE_CLEANUP;
    // Both counters are cleared once and not again before the second round. That is sound because
    // the first round, with no blue lands opposite, is expected to leave them at 0.
    g_ai_modifier = 0;
    g_ai_score = 0;
    broadcast(1, -1, EVENT_SIMULATED_TURN_END);
    send(1, zealot, CREATURE_EVENT_ATTACKER_SCORE);
    EXPECT_EQ(g_ai_modifier, 0);
    EXPECT_EQ(g_ai_score, 0);
    lands(0, COLOR_BLUE, 3);
    broadcast(1, -1, EVENT_SIMULATED_TURN_END);
    send(1, zealot, CREATURE_EVENT_ATTACKER_SCORE);
    // Three blue lands on the other side give 36 at the simulated turn's end and 24 for the attack
    // score, which works out as 12 and 8 a land.
    EXPECT_EQ(g_ai_modifier, 36);
    EXPECT_EQ(g_ai_score, 24);
}

// ---- the combat sentry --------------------------------------------------------------------------------------------

TEST_F(QuoraneTargetedTest, TheSentryShootsOnlyACreatureInCombat)
{
    const int sentry = place(0, row_of("card_578"));
    const int idle = creature(1, 2, 3);
    EXPECT_EQ(send(0, sentry, EVENT_CAN_ACTIVATE), 0) << "nothing attacks or blocks";
    const int attacker = creature(1, 2, 3);
    // The state bit alone puts the creature in combat; no attack is declared. The idle creature
    // has the same size, so the bit is all that tells the two apart.
    card(1, attacker).state |= STATE_ATTACKING;
    EXPECT_EQ(send(0, sentry, EVENT_CAN_ACTIVATE), 1);
    human.pick(1, idle);  // refused
    human.pick(1, attacker);
    ASSERT_TRUE(activate_and_resolve(0, sentry));
    deal_pending_damage();
    // With toughness 3 the target survives the one damage, so it can still be read from the card.
    EXPECT_EQ(card(1, attacker).damage, 1);
    EXPECT_EQ(card(1, idle).damage, 0);
    EXPECT_TRUE(tapped(0, sentry));
}

// ---- the aura breakers -----------------------------------------------------------------------------------------

TEST_F(QuoraneTargetedTest, TheWardenRefusesAnAuraElsewhereWithItsReasonAndBreaksOneOnItsOwnCreature)
{
    // The body runs once with a person choosing and once without, and expects the same board both
    // times. The difference lies in the last check: refusal messages hold the screen for a person
    // only.
    as_person_and_chooser([&](bool person) {
        const int warden = place(0, row_of("card_621"));
        const int theirs = creature(1);
        const int mine = creature(0);
        const int land = lands(0, COLOR_GREEN, 1);
        const int creature_aura = row_of("card_101");
        const int on_theirs = aura_on(1, creature_aura, 1, theirs);
        // An aura is already in play here, but on the opponent's creature, so the mere presence of
        // an aura is not enough for the offer.
        EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 0) << "no aura on a creature of its controller";
        const int on_land = aura_on(1, row_of("card_137"), 0, land);
        const int on_mine = aura_on(1, creature_aura, 0, mine);
        EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 1);
        // Two wrong picks come first, each failing for a different reason: the wrong controller's
        // creature, then the right controller's land. The third pick fits, which makes three
        // target picks in all.
        human.pick(1, on_theirs);
        human.pick(1, on_land);
        human.pick(1, on_mine);
        ASSERT_TRUE(activate_and_resolve(0, warden));
        deal_pending_damage();
        EXPECT_FALSE(alive(1, on_mine));
        EXPECT_TRUE(alive(1, on_theirs));
        EXPECT_TRUE(alive(1, on_land));
        EXPECT_EQ(human.target_picks(), 3);
        const std::vector<std::string>& shown = screen.prompts;
        // The two reasons are looked for anywhere among the prompts shown, so their order is left
        // open.
        EXPECT_NE(std::find(shown.begin(), shown.end(), prompt_line(CARD_PROMPTS_X2_FILE, "CARD_621", 2)), shown.end());
        EXPECT_NE(std::find(shown.begin(), shown.end(), prompt_line(CARD_PROMPTS_X2_FILE, "CARD_621", 1)), shown.end());
        EXPECT_EQ(screen.slept_ms, person ? 5000 : 0);
    });
}

TEST_F(QuoraneTargetedTest, AnAuraThatMovedToALandBeforeResolvingSurvivesTheWarden)
{
    const int warden = place(0, row_of("card_621"));
    const int mine = creature(0);
    const int land = lands(0, COLOR_GREEN, 1);
    const int aura = aura_on(1, row_of("card_101"), 0, mine);
    human.pick(1, aura);
    ASSERT_TRUE(activate_only(0, warden));
    // The host's player stays the same and just the card changes, so the aura still lies on
    // something of the warden's controller. It survives because its host is no longer a creature,
    // which shows that the host is checked again on resolving.
    card(1, aura).attached_to_card = land;
    resolve_now(0, warden);
    EXPECT_TRUE(alive(1, aura));
}

TEST_F(QuoraneTargetedTest, TheBriarwitchBreaksAnAuraOnALandAndIsOfferedWheneverAnyLandAuraIsInPlay)
{
    lands(0, COLOR_GREEN, 2);
    const int witch = place(0, row_of("card_625"));
    const int land = lands(1, COLOR_RED, 1);
    const int creature_of_theirs = creature(1);
    EXPECT_EQ(send(0, witch, EVENT_CAN_ACTIVATE), 0);
    // A land aura lying on a creature still makes the ability available.
    const int misplaced = aura_on(1, row_of("card_137"), 1, creature_of_theirs);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, witch, EVENT_CAN_ACTIVATE), 1);
    const int on_land = aura_on(1, row_of("card_137"), 1, land);
    // The aura that made the ability available is itself refused as a target. The offer asks
    // whether a land aura is in play, while the pick also asks whether it lies on a land.
    human.pick(1, misplaced);
    human.pick(1, on_land);
    ASSERT_TRUE(activate_and_resolve(0, witch));
    deal_pending_damage();
    EXPECT_FALSE(alive(1, on_land));
    EXPECT_TRUE(alive(1, misplaced));
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 1);
}

TEST_F(QuoraneTargetedTest, TheComputersWardenRepicksSilentlyInItsSimulationUntilAnAuraFits)
{
    const int warden = place(1, row_of("card_621"));
    const int mine = creature(1);
    const int theirs = creature(0);
    const int creature_aura = row_of("card_101");
    // Six auras that do not fit against one that does make a wrong first pick likely, so the
    // re-pick is really exercised.
    for (int i = 0; i < 6; ++i) aura_on(0, creature_aura, 0, theirs);
    const int fitting = aura_on(0, creature_aura, 1, mine);
    g_ai_modifier = 0;
    {
        Simulating simulation;
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        ASSERT_EQ(activate(1, 1, warden), 1);
        EXPECT_EQ(g_recorded_action_count, 1) << "only the fitting pick stays recorded";
        // The low byte of a recorded target holds the card's slot. Had a rejected pick stayed
        // recorded, the count above would exceed one and this entry could name the wrong aura.
        EXPECT_EQ(g_trial_recorded_action_targets[0] & 0xff, fitting);
        resolve_activated_ability(1, warden);
    }
    // The destruction and the score outlast the Simulating scope, so both can be read after it has
    // closed.
    EXPECT_FALSE(alive(0, fitting));
    EXPECT_EQ(g_ai_modifier, 48) << "the aura was the human's";
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- flight, tapping, weakening -----------------------------------------------------------------------------------

TEST_F(QuoraneTargetedTest, TheShamanGivesFlyingForTheTurnAndTheComputerAvoidsAFlier)
{
    lands(0, COLOR_GREEN, 3);
    const int shaman = place(0, row_of("card_623"));
    const int target = creature(1);
    human.pick(1, target);
    ASSERT_TRUE(activate_and_resolve(0, shaman));
    EXPECT_NE(abilities(1, target) & ABILITY_FLYING, 0);
    end_turn();
    EXPECT_EQ(abilities(1, target) & ABILITY_FLYING, 0);

    // The computer's own creatures are the shaman itself and a flier: a pick of the flier costs its line.
    lands(1, COLOR_GREEN, 9);
    const int their_shaman = place(1, row_of("card_623"));
    const int flier = creature(1, 1, 1, ABILITY_FLYING);
    int flier_picks = 0;
    // The computer picks at random, so several trials are run and the flier has to turn up in at
    // least one of them. Nine lands give three for each trial.
    for (int trial = 0; trial < 3; ++trial) {
        // An earlier activation leaves the shaman tapped, and a tapped one could not be activated
        // again.
        card(1, their_shaman).state &= ~STATE_TAPPED;
        g_ai_modifier = 0;
        Simulating simulation;
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        ASSERT_EQ(activate(1, 1, their_shaman), 1);
        ASSERT_EQ(card(1, their_shaman).targets[0].player, 1);
        const bool picked_flier = card(1, their_shaman).targets[0].card == flier;
        flier_picks += picked_flier;
        // Giving flying to a creature that already flies costs 96. Any other pick, including the
        // creature left over from the first half, is expected to cost nothing.
        EXPECT_EQ(g_ai_modifier, picked_flier ? -96 : 0);
        resolve_activated_ability(1, their_shaman);
        // Ends the flying just given. Otherwise a creature picked in this trial would still fly in
        // the next, and picking it again could cost 96 although it is not the flier.
        end_turn();
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_GT(flier_picks, 0) << "the seed picks the flier at least once";
}

TEST_F(QuoraneTargetedTest, TheAdeptTapsOrUntapsAnOpponentsArtifactAsChosen)
{
    const int adept = place(0, row_of("card_642"));
    // The relic starts tapped so that untapping shows. The first half leaves it untapped, which in
    // turn lets the second half show a tap.
    const int relic = artifact(1, STATE_TAPPED);
    const int own = artifact(0);
    human.pick(0, own);  // refused: its controller's own
    human.pick(1, relic);
    // Answer 1 untaps and answer 0 taps, as the two halves of the test show.
    screen.dialog_answers.push_back(1);
    ASSERT_TRUE(activate_and_resolve(0, adept));
    EXPECT_FALSE(tapped(1, relic));
    ASSERT_FALSE(screen.dialogs.empty());
    EXPECT_NE(screen.dialogs.back().find(prompt_line(CARD_PROMPTS_X2_FILE, "CARD_642", 2)), std::string::npos);

    card(0, adept).state &= ~STATE_TAPPED;
    human.pick(1, relic);
    screen.dialog_answers.push_back(0);
    ASSERT_TRUE(activate_and_resolve(0, adept));
    EXPECT_TRUE(tapped(1, relic));
}

TEST_F(QuoraneTargetedTest, TheSpriteWeakensACreatureForTheTurnAndWeighsOnTheComputersCombat)
{
    const int sprite = place(0, row_of("card_583"));
    const int target = creature(1, 3, 3);
    // The estimate adds to a running bonus for each player, so the computer's entry is zeroed
    // first. The human's sprite then lowers it by 1, matching the one power its ability takes
    // away.
    g_global_stats_bonus[1] = 0;
    send(0, sprite, CREATURE_EVENT_PUMP_ESTIMATE);
    EXPECT_EQ(g_global_stats_bonus[1], -1);
    human.pick(1, target);
    ASSERT_TRUE(activate_and_resolve(0, sprite));
    EXPECT_EQ(power(1, target), 2);
    // Toughness stays at 3, so the ability gives -1/-0 and cannot kill by itself.
    EXPECT_EQ(toughness(1, target), 3);
    end_turn();
    EXPECT_EQ(power(1, target), 3);
}

// ---- the duellist, the channeler, the magistrate ---------------------------------------------------------------

TEST_F(QuoraneTargetedTest, TheDuellistAndItsTargetTradeThePowersMeasuredAtActivation)
{
    lands(0, COLOR_GREEN, 2);
    const int duellist = place(0, row_of("card_646"));
    const int target = creature(1, 1, 5);
    human.pick(1, target);
    ASSERT_TRUE(activate_only(0, duellist));
    // The target's power goes from 1 to 4 after activation. The duellist must still take 1, the
    // power noted when the ability was activated; a reading on resolution would give 4.
    card(1, target).power_bonus = 3;  // it grows before the ability resolves
    card(1, target).abilities |= ABILITY_MARKS_ALL;
    resolve_now(0, duellist);
    EXPECT_EQ(card(1, target).damage, 2);
    EXPECT_EQ(card(0, duellist).damage, 1);
}

TEST_F(QuoraneTargetedTest, TheDuellistThatLeftBeforeResolvingTakesNothingBack)
{
    lands(0, COLOR_GREEN, 2);
    const int duellist = place(0, row_of("card_646"));
    const int target = creature(1, 1, 5);
    human.pick(1, target);
    ASSERT_TRUE(activate_only(0, duellist));
    // The duellist goes after its power was noted, so the target still takes 2. The damage coming
    // back has no one to land on, and no damage card may be left waiting for it.
    kill_card(0, duellist, KILL_REMOVE);
    resolve_now(0, duellist);
    EXPECT_EQ(card(1, target).damage, 2);
    EXPECT_EQ(count_row(1, g_damage_card_internal_card_id), 0);
}

TEST_F(QuoraneTargetedTest, TheChannelerSplitsXBetweenItsTargetAndItsController)
{
    struct Case {
        int x;
        int to_target;
        int to_controller;
    };
    // The target takes X/2 rounded down and the controller (X+1)/2: for 5 that is 2 and 3, for 1
    // it is 0 and 1. The two shares always add up to X.
    const Case cases[] = {{5, 2, 3}, {0, 0, 0}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        reset_duel_state_tables();
        // Life is set in every case, since each expectation is counted down from 20.
        g_life[0] = g_life[1] = 20;
        if (c.x) lands(0, COLOR_RED, c.x);
        const int channeler = place(0, row_of("card_604"));
        // With a stop point set, the human's "done" ends the payment of X with what was paid.
        g_stop_phase = PHASE_MAIN;
        g_stop_phase_player = 0;
        human.pick_player(1);
        ASSERT_TRUE(activate_and_resolve(0, channeler));
        deal_pending_damage();
        EXPECT_EQ(g_life[1], 20 - c.to_target);
        EXPECT_EQ(g_life[0], 20 - c.to_controller);
        EXPECT_TRUE(tapped(0, channeler));
        // The stop point is taken away again so that it does not carry over into the next case.
        g_stop_phase = g_stop_phase_player = -1;
    }
}

TEST_F(QuoraneTargetedTest, TheChannelersControllerTakesHisShareThoughTheTargetIsGone)
{
    // The creature aimed at leaves play before the ability resolves: it takes nothing, the controller still
    // takes (X+1)/2.
    for (const int x : {5, 4}) {
        SCOPED_TRACE(x);
        reset_duel_state_tables();
        g_life[0] = g_life[1] = 20;
        lands(0, COLOR_RED, x);
        const int channeler = place(0, row_of("card_604"));
        const int target = creature(1, 1, 9);
        g_stop_phase = PHASE_MAIN;
        g_stop_phase_player = 0;
        human.pick(1, target);
        ASSERT_TRUE(activate_only(0, channeler));
        kill_card(1, target, KILL_REMOVE);
        resolve_now(0, channeler);
        EXPECT_EQ(g_life[0], 20 - (x + 1) / 2);
        // The lost share is not passed on to the player who controlled the creature.
        EXPECT_EQ(g_life[1], 20);
        EXPECT_EQ(count_row(1, g_damage_card_internal_card_id), 0) << "no damage waits for the gone creature";
        g_stop_phase = g_stop_phase_player = -1;
    }
}

TEST_F(QuoraneTargetedTest, TheMagistratePingsAPlayerOrReturnsAnOpponentsCreatureAsChosen)
{
    lands(0, COLOR_WHITE, 3);
    const int magistrate = place(0, row_of("card_631"));
    const int theirs = creature(1);
    // Answer 1 chooses the return to hand over the ping. The question comes up because the three
    // white lands can pay for the return.
    screen.dialog_answers.push_back(1);
    human.pick(1, theirs);
    ASSERT_TRUE(activate_and_resolve(0, magistrate));
    EXPECT_FALSE(is_in_play(1, theirs));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 1) << "back in its owner's hand";

    // Just the magistrate is untapped. The lands stay spent from the return, so the ping is all
    // that is left and is taken without a dialog; the count of one dialog comes from the first
    // half.
    card(0, magistrate).state &= ~STATE_TAPPED;
    human.pick_player(1);
    ASSERT_TRUE(activate_and_resolve(0, magistrate));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(screen.dialogs.size(), 1u) << "without mana for the return there is no question";
}

TEST_F(QuoraneTargetedTest, TheComputersMagistrateWithoutTheReturnAlwaysPingsTheHuman)
{
    const int magistrate = place(1, row_of("card_631"));
    // Gives the return something to aim at, so that the computer's lack of lands is what rules it
    // out.
    creature(0);
    for (int trial = 0; trial < 4; ++trial) {
        card(1, magistrate).state &= ~STATE_TAPPED;
        {
            Simulating simulation;
            ASSERT_TRUE(activate_and_resolve(1, magistrate));
            deal_pending_damage();
        }
    }
    // Four trials at one damage each take the human from 20 to 16, so not one ping went to the
    // creature or to the computer itself.
    EXPECT_EQ(g_life[0], 16);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
