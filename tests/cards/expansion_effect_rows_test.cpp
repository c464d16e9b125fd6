// The expansion's effect rows: the drake left at end of turn, the creature that must attack, the landwalk until
// the next upkeep, the wound at end of combat, the artifact kept tapped, the artifact graft, the paid shield,
// the blocker that trades no blows, the piles of the divided defenders, the lands changed and handed back one
// per upkeep, the control effect, the lock that keeps an artifact, and the creature that blocks every attacker.
#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/fx_expansion_control.h"
#include "cards/fx_expansion_rows.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Creates effect cards directly, fills in the fields that the making card would have set, and
// drives them with events, so that an effect is tested apart from the card that makes it. The
// effect helper returns the new slot, and gone tells whether a card has left it. The fields
// amount, scratch and scratch2 mean something different for each effect row, so a test sets them
// before the first event. Turn player, phase and combat globals also have to be in place before
// the event that reads them. Some tests run twice, once as a person and once as a chooser that
// answers at once.
class ExpansionEffectRowTest : public CardTest {
protected:
    int bear = -1;
    int wall = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear = define_creature(2, 2, card_dummy);
        CardRecipe recipe;
        recipe.type = CARD_TYPE_CREATURE;
        recipe.subtype = 0;
        recipe.power = 0;
        recipe.toughness = 4;
        wall = define_card(recipe);
    }
    static int effect(int player, int source, int row, int target_player, int target_card)
    {
        // A failed creation is recorded by the expectation but does not stop the test. The caller
        // still receives -1, so it must not rely on the slot in that case.
        const int slot = create_legacy_effect(player, source, row, target_player, target_card);
        EXPECT_NE(slot, -1);
        return slot;
    }
    static bool pool_spent()
    {
        for (int c = 0; c < g_active_cards_count[0]; ++c)
            if (is_in_play(0, c) && card_valid_row(card(0, c).internal_card_id) &&
                (global_cards_data[card(0, c).internal_card_id].type & CARD_TYPE_LAND) && (card(0, c).state & STATE_TAPPED))
                return true;
        return false;
    }
    static bool gone(int player, int slot)
    {
        // A slot is gone when it is empty or when its card is no longer in play. The empty row is
        // asked about first, so is_in_play is not called for an empty slot.
        return card(player, slot).internal_card_id == -1 || !is_in_play(player, slot);
    }
};

// ---- the drake left behind ----

TEST_F(ExpansionEffectRowTest, TheDrakeEffectMakesARedFlyingTokenAtEndOfTurnAndGoes)
{
    const int source = place(0, bear);
    // The two -1 values mean that the effect is attached to nothing; it knows only its source.
    const int fx = effect(0, source, g_duel_generated_internal_card_id_1d, -1, -1);
    const int token_row = row_with_id(CARD_690_TOKEN_CARD_ID);
    send(0, fx, EVENT_END_OF_TURN);
    EXPECT_TRUE(gone(0, fx));
    const int token = find_row(0, token_row);
    ASSERT_NE(token, -1);
    EXPECT_EQ(card(0, token).color, CARD_COLOR_RED);
    EXPECT_TRUE(card(0, token).flags & FLAG_NO_GRAVEYARD);
    // Power 4 cannot have come from the source, which is a 2/2.
    EXPECT_EQ(power(0, token), 4);
    EXPECT_TRUE(abilities(0, token) & ABILITY_FLYING);
}

// ---- the creature that must attack ----

TEST_F(ExpansionEffectRowTest, AMadeToAttackCreatureThatDidNotAttackDiesAtEndOfTurnUnlessSpared)
{
    struct Case {
        const char* what;
        bool wall;
        uint32_t state;
        bool dies;
    };
    // The first row is the plain case that dies. Each row after it differs from the first in one
    // point, so each reason for being spared is shown alone.
    const Case cases[] = {
        {"did not attack", false, 0, true},
        {"attacked", false, STATE_HAS_ATTACKED, false},
        {"came under control this turn", false, STATE_SUMMONING_SICK, false},
        {"a Wall", true, 0, false},
    };
    for (const Case& c : cases) {
        const int creature = place(1, c.wall ? wall : bear, -1, c.state);
        const int source = place(0, bear);
        const int fx = effect(0, source, g_duel_generated_internal_card_id_1e, 1, creature);
        // The mark is expected in all four cases, even for the Wall and the newly controlled
        // creature. What spares them counts only when the turn ends.
        broadcast(1, creature, EVENT_BEFORE_ATTACKS);
        EXPECT_TRUE(card(1, creature).state & STATE_MUST_ATTACK) << c.what;
        send(0, fx, EVENT_END_OF_TURN);
        regenerate_or_graveyard_triggers();
        EXPECT_EQ(gone(1, creature), c.dies) << c.what;
        EXPECT_TRUE(gone(0, fx)) << c.what;
        // A spared creature and the source are removed, so the next case starts without them.
        if (!gone(1, creature)) kill_card(1, creature, KILL_REMOVE);
        kill_card(0, source, KILL_REMOVE);
    }
}

// ---- the landwalk until the next upkeep ----

TEST_F(ExpansionEffectRowTest, TheLandwalkMadeInAnUpkeepLastsUntilTheControllersNextUpkeep)
{
    const int creature = place(0, bear);
    // The phase stays at upkeep for the whole test. What changes between the broadcasts is the
    // turn player and whether a turn has ended.
    g_current_phase = PHASE_UPKEEP;
    const int fx = effect(0, creature, g_duel_generated_internal_card_id_1f, 0, creature);
    card(0, fx).amount = 0x4;  // Grovewalk
    // While scratch2 is set, an event in the same upkeep leaves the effect alone. After the
    // end-of-turn event the same broadcast ends it, provided that it is its controller's turn.
    card(0, fx).scratch2 = 1;
    EXPECT_TRUE(abilities(0, creature) & 0x4);
    broadcast(0, creature, EVENT_CAN_ACTIVATE);
    EXPECT_FALSE(gone(0, fx)) << "the upkeep it was made in does not end it";
    send(0, fx, EVENT_END_OF_TURN);
    g_current_player = 1;  // the opponent's upkeep
    broadcast(1, -1, EVENT_CAN_ACTIVATE);
    EXPECT_FALSE(gone(0, fx));
    g_current_player = 0;
    broadcast(0, -1, EVENT_CAN_ACTIVATE);
    EXPECT_TRUE(gone(0, fx));
    EXPECT_FALSE(abilities(0, creature) & 0x4);
}

// ---- the wound at end of combat, the artifact kept tapped, the graft ----

TEST_F(ExpansionEffectRowTest, TheWoundDealsOneDamageFromItsSourceAtEndOfCombatAndGoes)
{
    const int land = place(0, row_of("card_258"));
    const int attacker = place(1, bear, -1, STATE_ATTACKING);
    const int fx = effect(0, land, g_duel_generated_internal_card_id_20, 1, attacker);
    // Player 1 attacks and has the turn, but the effect belongs to player 0, so the trigger is
    // offered to player 0.
    g_current_player = 1;
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    EXPECT_TRUE(gone(0, fx));
    // The effect has already left at this point. The damage it made outlives it and is marked on
    // the attacker only by this call.
    deal_pending_damage();
    EXPECT_EQ(card(1, attacker).damage, 1);
}

TEST_F(ExpansionEffectRowTest, TheHeldArtifactIsNotUntappedAndTheGraftMakesAnArtifactCreatureWithOneMore)
{
    CardRecipe rock;
    rock.type = CARD_TYPE_ARTIFACT;
    const int artifact = place(1, define_card(rock), -1, STATE_TAPPED);
    const int source = place(0, bear);
    effect(0, source, g_duel_generated_iid_21, 1, artifact);
    // Both low bits start set, so that the effect has something to clear. An artifact held tapped
    // has to end with neither.
    card(1, artifact).untap_status = 0x3;
    dispatch_event_to_single_card(1, artifact, EVENT_ABOUT_TO_UNTAP, 0, -1);
    broadcast(1, artifact, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(1, artifact).untap_status & 0x3, 0u);

    const int creature = place(0, bear);
    const int graft = effect(0, source, g_duel_generated_internal_card_id_22, 0, creature);
    // The graft works on a copied row: only the copy gains the artifact type, and bears elsewhere
    // remain plain creatures.
    const int row = create_a_card_type(bear);
    ASSERT_NE(row, -1);
    global_cards_data[row].type |= CARD_TYPE_ARTIFACT;
    // The row in scratch is the one that the identity question at the end of the test must give
    // back for the grafted creature.
    card(0, graft).scratch = row;
    card(0, graft).flags |= 0x20;
    EXPECT_EQ(power(0, creature), 3);
    EXPECT_EQ(toughness(0, creature), 3);
    card(0, creature).abilities |= ABILITY_MARKS_ALL;
    EXPECT_EQ(C_get_abilities(0, creature, EVENT_IDENTITY, -1), row);
}

// ---- the paid shield ----

TEST_F(ExpansionEffectRowTest, TheShieldAsksAgainForDamageAimedElsewhereAndLowersTheRightDamageByOne)
{
    // The script and the results are the same in both runs. The difference is the pause of 2500 ms
    // after the refusal, which only a person gets.
    as_person_and_chooser([&](bool person) {
        const int creature = place(0, bear);
        const int other = place(0, bear);
        const int source = place(1, bear);
        const int fx = effect(0, creature, g_duel_generated_internal_card_id_24, 0, creature);
        const int elsewhere = damage_creature(0, other, 2, 1, source);
        const int aimed = damage_creature(0, creature, 2, 1, source);
        // The shield is used in the prevention window, when damage has been made but not yet
        // dealt, so the flag is set by hand after the two damage cards exist.
        g_land_can_be_played = (g_land_can_be_played & ~TURN_DAMAGE_PENDING) | TURN_PREVENTION_WINDOW;
        EXPECT_EQ(send(0, fx, EVENT_CAN_ACTIVATE), 0) << "no mana";
        lands(0, COLOR_GREEN, 1);
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(0, fx, EVENT_CAN_ACTIVATE), 99);
        // The first pick names damage aimed at the other creature and is refused with a prompt.
        // The second names damage aimed at the shielded creature and stands, which gives the two
        // picks counted below.
        human.pick(1, elsewhere);
        human.pick(1, aimed);
        g_spell_fizzled = 0;
        send(0, fx, EVENT_ACTIVATE);
        ASSERT_EQ(g_spell_fizzled, 0);
        EXPECT_EQ(card(0, fx).targets[0].card, aimed);
        EXPECT_EQ(human.target_picks(), 2);
        EXPECT_EQ(screen.slept_ms, person ? 2500 : 0);
        bool refused = false;
        for (const std::string& p : screen.prompts) refused = refused || p == prompt_line("promptsX1.txt", "CARD_697_EFFECT", 1);
        EXPECT_TRUE(refused);
        // The resolve event is sent without a real stack, so the globals that name the resolving
        // card are filled in first.
        g_card_on_stack_controller = 0;
        g_card_on_stack = fx;
        send(0, fx, EVENT_RESOLVE_ABILITY);
        EXPECT_EQ(card(1, aimed).amount, 1);
        EXPECT_EQ(card(1, elsewhere).amount, 2);
        // The first resolve lowered the damage from 2 to 1. Here it is forced to 0 with the target
        // still set, so a second resolve would reach -1 if it did not stop at 0.
        card(1, aimed).amount = 0;
        card(0, fx).target_count = 1;
        send(0, fx, EVENT_RESOLVE_ABILITY);
        EXPECT_EQ(card(1, aimed).amount, 0) << "damage already at 0 stays at 0";
        send(0, fx, EVENT_END_OF_TURN);
        EXPECT_TRUE(gone(0, fx));
        // The window flag is global and would otherwise stay set for whatever runs next.
        g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
    });
}

TEST_F(ExpansionEffectRowTest, TheComputersShieldDrawsAgainInItsSimulationWithoutShowingAnything)
{
    const int creature = place(1, bear);
    const int other = place(1, bear);
    const int source = place(0, bear);
    const int fx = effect(1, creature, g_duel_generated_internal_card_id_24, 1, creature);
    // This damage is aimed at the wrong creature and was made first, so a draw can land on it. The
    // effect has to draw again until it holds the damage to its own creature, and must not fizzle
    // on the way.
    damage_creature(1, other, 1, 0, source);
    const int aimed = damage_creature(1, creature, 1, 0, source);
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    // No lands are placed. One mana is written straight into the availability table, both as
    // colourless and in the any-colour total.
    g_raw_mana_available[1][COLOR_COLORLESS] = 1;
    g_raw_mana_available[1][COLOR_ANY] = 1;
    {
        Simulating simulation;
        g_spell_fizzled = 0;
        send(1, fx, EVENT_ACTIVATE);
        EXPECT_EQ(g_spell_fizzled, 0);
        EXPECT_EQ(card(1, fx).targets[0].card, aimed);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
}

// ---- the blocker that trades no blows ----

TEST_F(ExpansionEffectRowTest, TheBlockerAndTheAttackerItBlocksDealEachOtherNoCombatDamage)
{
    g_current_player = 0;
    const int attacker = place(0, bear, -1, STATE_ATTACKING);
    const int bystander = place(0, bear, -1, STATE_ATTACKING);
    const int blocker = place(1, bear, -1, STATE_BLOCKING);
    const int source = place(1, bear);
    effect(1, source, g_duel_generated_internal_card_id_26, 1, blocker);
    g_current_phase = PHASE_COMBAT_DAMAGE;
    const int to_attacker = damage_creature(0, attacker, 2, 1, blocker);
    const int to_blocker = damage_creature(1, blocker, 2, 0, attacker);
    // This damage goes to the second attacker from a creature that is not the blocker. It must
    // keep its 2, which shows that the effect looks at who deals and who receives, and does not
    // stop all damage of the turn.
    const int to_bystander = damage_creature(0, bystander, 2, 1, source);
    broadcast(1, to_attacker, EVENT_DAMAGE_PENDING);
    broadcast(0, to_blocker, EVENT_DAMAGE_PENDING);
    broadcast(1, to_bystander, EVENT_DAMAGE_PENDING);
    EXPECT_EQ(card(1, to_attacker).amount, 0);
    EXPECT_EQ(card(0, to_blocker).amount, 0);
    EXPECT_EQ(card(1, to_bystander).amount, 2);
}

// ---- the piles ----

TEST_F(ExpansionEffectRowTest, ACreatureOfAPileBlocksOnlyAttackersOfTheSamePileAndFliersAnyone)
{
    const int river = place(0, bear);
    struct Case {
        int blocker_pile;   // 0: no pile effect
        int attacker_pile;  // 0: no pile effect
        bool flier;
        bool forbidden;
    };
    // The columns are blocker pile, attacker pile, flier and forbidden. Pile 1 against pile 2 is
    // refused, the same pair with a flying blocker is allowed, and a side without a pile effect
    // leaves the block open.
    const Case cases[] = {
        {1, 2, false, true}, {1, 1, false, false}, {2, 2, false, false},
        {1, 2, true, false}, {0, 2, false, false}, {1, 0, false, false},
    };
    for (const Case& c : cases) {
        const int attacker = place(0, bear, -1, STATE_ATTACKING);
        const int blocker = place(1, bear);
        if (c.flier) card(1, blocker).abilities |= ABILITY_FLYING;
        int fx[2] = {-1, -1};
        if (c.attacker_pile) {
            // Both pile effects belong to the river's player, whichever side the creature is on.
            // The pile number is kept in scratch2.
            fx[0] = effect(0, river, g_duel_generated_internal_card_id_2a, 0, attacker);
            card(0, fx[0]).scratch2 = c.attacker_pile;
        }
        if (c.blocker_pile) {
            fx[1] = effect(0, river, g_duel_generated_internal_card_id_2a, 1, blocker);
            card(0, fx[1]).scratch2 = c.blocker_pile;
        }
        // Zero means that the block is allowed, and an effect that forbids it leaves something
        // else here. The handler is called directly, so the blocker and the attacker have to be
        // named in the globals first.
        g_event_result = 0;
        g_affected_card_controller = 1;
        g_affected_card = blocker;
        g_attacking_card_controller = 0;
        g_attacking_card = attacker;
        g_trigger_condition = -1;
        for (int slot : fx)
            if (slot != -1) card_703(0, slot, EVENT_MAY_BLOCK);
        EXPECT_EQ(g_event_result != 0, c.forbidden)
            << "piles " << c.blocker_pile << "/" << c.attacker_pile << (c.flier ? " flier" : "");
        // The effects are removed before the creatures that they are attached to.
        for (int slot : fx)
            if (slot != -1) kill_card(0, slot, KILL_REMOVE);
        kill_card(0, attacker, KILL_REMOVE);
        kill_card(1, blocker, KILL_REMOVE);
    }
}

// ---- lands changed and handed back ----

TEST_F(ExpansionEffectRowTest, TheReleaseHandsBackOneLandPerUpkeepThePersonChoosingWhileTwoRemain)
{
    as_person_and_chooser([&](bool person) {
        const int source = place(0, bear);
        const int fen_row = basic_land_row(COLOR_BLACK);
        const int a = place(1, basic_land_row(COLOR_GREEN));
        const int b = place(1, basic_land_row(COLOR_GREEN));
        const int other_cast_land = place(1, basic_land_row(COLOR_GREEN));
        // The same row does two jobs. Attached to a land it is the change made to that land;
        // attached to nothing, with scratch2 at 0, it is the release that hands lands back.
        const int row_696 = g_duel_generated_internal_card_id_23;
        for (int land : {a, b}) {
            const int fx = effect(0, source, row_696, 1, land);
            card(0, fx).scratch = fen_row;
            // The amount ties a change to its cast. The lands a and b carry 7, the third land
            // carries 8, and the release carries 7, so it may hand back a and b but not the third.
            card(0, fx).amount = 7;
            card(0, fx).scratch2 = LAND_CHANGE_LAND_MODE;
        }
        const int foreign = effect(0, source, row_696, 1, other_cast_land);
        card(0, foreign).scratch = fen_row;
        card(0, foreign).amount = 8;
        card(1, a).abilities |= ABILITY_MARKS_ALL;
        EXPECT_EQ(C_get_abilities(1, a, EVENT_IDENTITY, -1), fen_row);
        const int release = effect(0, source, row_696, -1, -1);
        card(0, release).amount = 7;
        card(0, release).scratch2 = 0;
        g_current_phase = PHASE_UPKEEP;
        // The person first points at a land of another cast (refused), then at b.
        human.pick(1, other_cast_land);
        human.pick(1, b);
        broadcast(0, release, EVENT_CAN_ACTIVATE);
        // Four effects of this row stood before: three land changes and the release. One land
        // handed back leaves three.
        EXPECT_EQ(count_row(0, row_696), 3) << "b is back; a, the other cast's land and the release stay";
        card(1, b).abilities |= ABILITY_MARKS_ALL;
        EXPECT_EQ(C_get_abilities(1, b, EVENT_IDENTITY, -1), basic_land_row(COLOR_GREEN));
        EXPECT_EQ(screen.slept_ms, person ? 2500 : 0);
        // Once in an upkeep; next upkeep the last land goes back without a question and the release ends with it.
        broadcast(0, release, EVENT_CAN_ACTIVATE);
        EXPECT_EQ(count_row(0, row_696), 3);
        // The end of turn is what lets the release act again. The broadcast just before it, still
        // in the same upkeep, changed nothing.
        send(0, release, EVENT_END_OF_TURN);
        const size_t picks = human.requests.size();
        broadcast(0, release, EVENT_CAN_ACTIVATE);
        // A single land of the cast leaves nothing to choose, so no new request may appear. The
        // change on that land and the release both go, which takes the count from 3 to 1.
        EXPECT_EQ(human.requests.size(), picks);
        EXPECT_EQ(count_row(0, row_696), 1) << "only the other cast's effect is left";
        EXPECT_FALSE(gone(0, foreign));
    });
}

// ---- control and the lock ----

TEST_F(ExpansionEffectRowTest, AControlEffectEndingWithoutASourceSendsThePermanentBackToItsSide)
{
    const int taken = place(1, bear);
    const int taker = place(0, bear);
    // The creature moves to player 0's side and gets a new slot there, so from here on it is known
    // by the returned slot.
    const int moved = gain_control(1, taken);
    ASSERT_NE(moved, -1);
    const int fx = effect(0, taker, g_control_aura_special_internal_card_id, 0, moved);
    card(0, fx).flags |= FLAG_HOLDS_CONTROL;
    // Player 255 and card -1 stand for no source, so the effect has to find out where the creature
    // belongs without asking one.
    card(0, fx).source_player = 255;
    card(0, fx).source_card = -1;
    kill_card(0, fx, KILL_DESTROY);
    int back = -1;
    // The slot that the creature returns to is not known beforehand, so it is found by its row.
    for (int c = 0; c < g_active_cards_count[1]; ++c)
        if (is_in_play(1, c) && card(1, c).internal_card_id == bear) back = c;
    EXPECT_NE(back, -1) << "the creature is with the computer again";
    EXPECT_FALSE(is_in_play(0, moved) && card(0, moved).internal_card_id == bear);
}

TEST_F(ExpansionEffectRowTest, OfTwoLocksOnAnArtifactOnlyTheLastToEndReleasesTheHeldAura)
{
    CardRecipe rock;
    rock.type = CARD_TYPE_ARTIFACT;
    const int artifact = place(0, define_card(rock));
    const int guard_a = place(0, bear);
    const int guard_b = place(0, bear);
    const int aura = place(1, bear);  // stands for the control aura held back
    int locks[2];
    int i = 0;
    for (int guard : {guard_a, guard_b}) {
        locks[i] = effect(0, guard, g_control_aura_legacy_internal_card_id, 0, artifact);
        card(0, locks[i]).targets[0] = {1, aura};
        card(0, locks[i]).flags |= 0x10020;
        ++i;
    }
    // The flag is set by hand, so that there is something for the last lock to take away.
    card(0, artifact).flags |= FLAG_SURVIVES_ZERO_TOUGHNESS;
    // The second lock still holds the same artifact, so ending the first changes neither card.
    // Ending the second sets the control flag on the aura and clears the survival flag on the
    // artifact.
    kill_card(0, locks[0], KILL_RULE);
    EXPECT_FALSE(card(1, aura).flags & FLAG_HOLDS_CONTROL);
    EXPECT_TRUE(card(0, artifact).flags & FLAG_SURVIVES_ZERO_TOUGHNESS);
    kill_card(0, locks[1], KILL_RULE);
    EXPECT_TRUE(card(1, aura).flags & FLAG_HOLDS_CONTROL);
    EXPECT_FALSE(card(0, artifact).flags & FLAG_SURVIVES_ZERO_TOUGHNESS);
}

// ---- the creature that blocks every attacker ----

TEST_F(ExpansionEffectRowTest, TheMultiBlockerBlocksTheFirstAttackerAndCopiesItselfForEachOther)
{
    g_current_player = 0;
    for (int i = 0; i < 3; ++i) place(0, bear, -1, STATE_ATTACKING);
    const int blocker = place(1, bear);
    const int fx = effect(1, blocker, g_duel_generated_internal_card_id_29, 1, blocker);
    g_current_player = 0;
    // Player 0 has the turn and attacks, so the choice of defenders is offered to player 1.
    offer_trigger(1, TRIGGER_CHOOSE_DEFENDERS);
    EXPECT_TRUE(card(1, blocker).state & STATE_BLOCKING);
    EXPECT_TRUE(card(1, blocker).flags & FLAG_MULTIBLOCKER);
    int copies = 0;
    for (int c = 0; c < g_active_cards_count[1]; ++c) {
        const CardInstance& copy = card(1, c);
        // Empty and invalid rows are skipped before the row is used as an index into the card
        // table.
        if (copy.internal_card_id == -1 || !card_valid_row(copy.internal_card_id)) continue;
        // Copies are recognised by the function of their row rather than by a row number.
        if (global_cards_data[copy.internal_card_id].function != card_317_legacy) continue;
        ++copies;
        EXPECT_EQ(copy.amount, 3);
        EXPECT_EQ(copy.source_card, blocker);
        // A copy with the blocker's own link would stand in the same combat instead of facing
        // another attacker.
        EXPECT_NE(copy.combat_link, card(1, blocker).combat_link);
    }
    // Of three attackers the blocker takes one itself, so two copies are needed.
    EXPECT_EQ(copies, 2);
    (void)fx;
}

}  // namespace
}  // namespace cardfx
