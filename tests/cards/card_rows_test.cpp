// The effect rows that carry one card's lasting effect: size changes for the turn, combat damage turned
// away, life paid for mana, the fever that hits at each draw, animated artifacts, removal instead of death,
// forced attacks, the counting creatures' sizes and the combat recall.
#include "card_fixture.h"
#include "cards/creatures_shared.h"
#include "cards/utility.h"
#include "cards/utility_card_rows.h"
#include "duel/duel_ai_support.h"

namespace cardfx {
namespace {

// Builds small duels by hand and checks how lasting effect rows behave in them. A test usually
// puts cards in play, attaches an effect to one of them or to nobody (-1, -1), writes the effect's
// own fields, and then drives it with a trigger, a broadcast event or the end of the turn. Damage
// calls only queue damage, so deal_pending_damage must run before life totals are read. The
// derived fixtures for the life payment and the fever add their own starting effect on top of the
// shared 2/2 row and the helpers here.
class CardRowTest : public CardTest {
protected:
    // Stays -1 until SetUp defines the row. Tests use it both for ordinary 2/2 creatures and for
    // the source card that an effect has to name.
    int bear_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
    }
    // An effect of the row made by (player, source) and attached to (target player, target card).
    static int effect(int player, int source, const char* function, int target_player, int target_card)
    {
        // The row is found by its function name, so tests need no row numbers. A failed creation
        // gives -1; EXPECT is used because ASSERT cannot stand in a function that returns a value,
        // so the caller goes on with -1 after a failure.
        const int slot = create_legacy_effect(player, source, row_of(function), target_player, target_card);
        EXPECT_NE(slot, -1);
        return slot;
    }
    // A dynamic row copied from the row, made a creature of the given size.
    static int creature_row_from(int row, int power_value, int toughness_value)
    {
        const int dynamic = create_a_card_type(row);
        EXPECT_NE(dynamic, -1);
        // OR adds the creature type to the types copied from the row, so an artifact stays an
        // artifact while it is also a creature.
        global_cards_data[dynamic].type |= CARD_TYPE_CREATURE;
        global_cards_data[dynamic].power = static_cast<int16_t>(power_value);
        global_cards_data[dynamic].toughness = static_cast<int16_t>(toughness_value);
        return dynamic;
    }
};

// ---- size for the turn -------------------------------------------------------------------------------------------

TEST_F(CardRowTest, ASizeChangeForTheTurnAppliesToACreatureAndEndsWithTheTurnOrTheSimulatedOne)
{
    for (int ending : {EVENT_END_OF_TURN, EVENT_SIMULATED_TURN_END}) {
        const int bear = place(0, bear_row);
        const int change = effect(0, bear, "card_673", 0, bear);
        // For this row amount is the change in power and scratch2 the change in toughness: a 2/2
        // with +2/-1 reads 2+2=4 and 2-1=1.
        card(0, change).amount = 2;
        card(0, change).scratch2 = -1;
        EXPECT_EQ(power(0, bear), 4);
        EXPECT_EQ(toughness(0, bear), 1);
        // The real end goes through the fixture's whole end of turn, while the simulated one is
        // only an event sent round. Both must remove the effect, or a simulated size would leak
        // into later reckoning.
        if (ending == EVENT_END_OF_TURN)
            end_turn();
        else
            broadcast(0, -1, ending);
        EXPECT_FALSE(alive(0, change)) << ending;
        EXPECT_EQ(power(0, bear), 2) << ending;
    }
    // Attached to an artifact that is no creature, it changes nothing.
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    // The relic has a size of its own so that a wrongly applied change would show: 1+5 would read
    // 6 instead of 1.
    artifact.power = artifact.toughness = 1;
    const int relic = place(0, define_card(artifact));
    const int change = effect(0, relic, "card_673", 0, relic);
    card(0, change).amount = 5;
    EXPECT_EQ(power(0, relic), 1);
}

// ---- combat damage turned away -----------------------------------------------------------------------------------

TEST_F(CardRowTest, NoCombatDamageFromCreaturesWhileOtherDamageStillHits)
{
    const int attacker = place(1, bear_row);
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.colors = CARD_COLOR_COLORLESS;
    const int relic = place(1, define_card(artifact));
    // Attached to nobody, the effect looks at what deals the damage and not at one chosen
    // creature. Its source is player 0's bear, yet it stops player 1's attacker.
    const int fog = effect(0, place(0, bear_row), "card_674", -1, -1);
    // No combat is played out; the phase is set by hand because it is what tells combat damage
    // from other damage.
    g_current_phase = PHASE_COMBAT_DAMAGE;
    // The arguments are the player hit, the amount, then the player and card that deal it. Both
    // hits are dealt together below: the creature's 3 is dropped and the artifact's 2 lands, so 20
    // becomes 18.
    damage_player(0, 3, 1, attacker);
    damage_player(0, 2, 1, relic);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18) << "only the artifact's 2";
    // Outside the combat damage steps creatures hurt as before.
    g_current_phase = PHASE_MAIN;
    // The same attacker and amount as before, with the effect still in play; only the phase
    // differs, and now 18-3=15.
    damage_player(0, 3, 1, attacker);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 15);
    end_turn();
    EXPECT_FALSE(alive(0, fog));
}

TEST_F(CardRowTest, CombatDamageFromACreatureThatLeftPlayIsTurnedAwayByWhatItWas)
{
    const int attacker = place(1, bear_row);
    effect(0, place(0, bear_row), "card_674", -1, -1);
    g_current_phase = PHASE_COMBAT_DAMAGE;
    damage_player(0, 3, 1, attacker);
    // The attacker's slot is freed before the damage is dealt; the slot still names the creature it was.
    CardInstance& gone = global_card_instances[1][attacker];
    // The test means something only if the slot still keeps its base row, so it stops here if that
    // is not so.
    ASSERT_EQ(gone.base_internal_card_id, bear_row);
    // Clearing this field alone takes the card out of play. An effect that asked only for the
    // current row would find no creature here and let the 3 through.
    gone.internal_card_id = -1;
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 20);
}

TEST_F(CardRowTest, ACreatureOutOfThisCombatNeitherDealsNorTakesCombatDamageUntilCombatEnds)
{
    const int shielded = place(0, define_creature(2, 2));
    const int foe = place(1, define_creature(3, 3));
    const int other = place(1, define_creature(1, 1));
    const int recall = effect(0, shielded, "card_682", 0, shielded);
    // The first strike step counts as combat damage too, so the shield must already work here and
    // not only in the ordinary damage step.
    g_current_phase = PHASE_FIRST_STRIKE_DAMAGE;
    // Three hits are queued: one on the shielded creature, one dealt by it, and one between two
    // creatures that the effect does not concern. The first two must vanish, which proves that
    // both directions are covered.
    damage_creature(0, shielded, 3, 1, foe);
    damage_creature(1, foe, 2, 0, shielded);
    damage_creature(0, place(0, bear_row), 1, 1, other);
    deal_pending_damage();
    EXPECT_EQ(card(0, shielded).damage, 0);
    EXPECT_EQ(card(1, foe).damage, 0);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 2) << "other combat damage still hits";
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    EXPECT_FALSE(alive(0, recall));
}

// ---- life for mana -----------------------------------------------------------------------------------------------

class LifeForManaTest : public CardRowTest {
protected:
    // Slot of player 0's life payment effect, made afresh for each test by SetUp.
    int ledger = -1;
    void SetUp() override
    {
        CardRowTest::SetUp();
        ledger = effect(0, place(0, bear_row), "card_675", -1, -1);
        // Mana is counted after the effect is in play, so that the life it offers is included in
        // the special pool that the tests read.
        count_mana();
        // Cleared so that a 1 found after an activation can only come from that activation, which
        // uses it to report a cancelled payment.
        g_spell_fizzled = 0;
    }
};

TEST_F(LifeForManaTest, ThePlayersLifeIsDeclaredAsColourlessManaAndAnAmountWithinItIsPaid)
{
    as_person_and_chooser([&](bool person) {
        EXPECT_EQ(g_special_mana_pool[0][COLOR_COLORLESS], 20);
        EXPECT_EQ(send(0, ledger, EVENT_CAN_ACTIVATE), 1);
        // Answers are taken in order. 25 is more than the 20 life held and is refused; 6 fits, so
        // life falls to 20-6=14 and 6 colourless mana appear.
        screen.numbers = {25, 6};
        send(0, ledger, EVENT_ACTIVATE);
        EXPECT_EQ(g_spell_fizzled, 0);
        EXPECT_EQ(screen.number_questions, 2) << "25 was refused and the question asked again";
        ASSERT_FALSE(screen.prompts.empty());
        EXPECT_NE(screen.prompts.front(), "") << "the refusal was shown";
        // The refusal stays on the screen for 2500 ms when a person is playing. A chooser that
        // answers at once must not be held up by it.
        EXPECT_EQ(screen.slept_ms, person ? 2500 : 0);
        EXPECT_EQ(g_raw_mana_available[0][COLOR_COLORLESS], 6);
        EXPECT_EQ(g_life[0], 14);
        EXPECT_EQ(g_produced_mana_color, COLOR_COLORLESS);
        end_turn();
        EXPECT_FALSE(alive(0, ledger));
    });
}

TEST_F(LifeForManaTest, ANegativeAnswerCancelsAndAnAnswerTooLargeIsAskedAgainOfAPerson)
{
    // A negative answer is a cancel and not an amount out of range: the question is not repeated,
    // the activation is marked as fizzled and no life is paid.
    screen.numbers = {-1};
    send(0, ledger, EVENT_ACTIVATE);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(g_life[0], 20);
    // 40 answers of more life than is held, more than any bound of questions, then 6: a person is asked
    // again after each; a chooser that answers at once is given the least amount, 1, at the bound.
    for (const bool person : {true, false}) {
        SCOPED_TRACE(person ? "a person" : "a chooser that answers at once");
        // Both passes run in the same duel, so everything the first one changed is put back;
        // otherwise the second would start from 14 life and 6 mana.
        g_spell_fizzled = 0;
        g_life[0] = 20;
        g_raw_mana_available[0][COLOR_COLORLESS] = 0;
        screen.number_questions = 0;
        screen.numbers.assign(40, 99);
        screen.numbers.push_back(6);
        headless_duel_screen_set_interactive(person ? 1 : 0);
        send(0, ledger, EVENT_ACTIVATE);
        EXPECT_EQ(g_spell_fizzled, 0);
        // A person gets 40 refusals and then the accepted 6, which makes 41 questions. The chooser
        // is cut off after 32, before it reaches the 6, so it pays 1 and ends at 20-1=19.
        EXPECT_EQ(screen.number_questions, person ? 41 : 32);
        EXPECT_EQ(g_life[0], person ? 14 : 19);
        EXPECT_EQ(g_raw_mana_available[0][COLOR_COLORLESS], person ? 6 : 1);
    }
    // The setting lives outside the test object, so it is put back to 0 here rather than left for
    // whatever runs next.
    headless_duel_screen_set_interactive(0);
}

// The duel screen notes whether its last request waited for input, and only requests set that note: a
// request that nothing on the screen could answer leaves "did not wait" behind until the next request. The
// amount's question is a number dialog, no request.
int g_screen_request_waited = 1;
// The screen's table takes plain functions, which cannot carry state of their own; that is why the
// note is kept in a global.
int screen_request_waited()
{
    return g_screen_request_waited;
}
// Stands in for a request that nobody can answer. It returns at once with status -2 and no player
// or card chosen, and clears the note as its side effect.
int request_nothing_could_answer(int, int, const char*, int, int, int, int, int, int* status, int* out_pair, int, int)
{
    g_screen_request_waited = 0;
    *status = -2;
    out_pair[0] = out_pair[1] = -1;
    return 0;
}

TEST_F(LifeForManaTest, TheAmountIsAskedOfAPersonUntilItFitsWhateverAnEarlierRequestLeftBehind)
{
    struct Case {
        const char* what;
        bool person;
        bool earlier_request_unanswerable;
        int questions;
        int life;
    };
    // All four pairings of person or chooser with or without a stale note. The expected numbers
    // change only with the person, never with the earlier request.
    const Case cases[] = {
        {"a person", true, false, 41, 14},
        {"a person, after a request nothing on the screen could answer", true, true, 41, 14},
        {"a chooser that answers at once", false, false, 32, 19},
        {"a chooser, after a request nothing on the screen could answer", false, true, 32, 19},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        g_spell_fizzled = 0;
        g_life[0] = 20;
        g_raw_mana_available[0][COLOR_COLORLESS] = 0;
        g_screen_request_waited = 1;
        // Both entries are replaced before the table is installed, so the duel sees the note and
        // the failing request together.
        screen.table.last_question_waited = screen_request_waited;
        screen.table.run_target_selection_modal = request_nothing_could_answer;
        duel_screen_install(&screen.table);
        headless_duel_screen_set_interactive(test.person ? 1 : 0);
        if (test.earlier_request_unanswerable) {
            // This sets up the case: the replaced request gives no card, hence -1, and leaves the
            // note at 0. The check below it makes sure that the stale note is really there before
            // the amount is asked.
            EXPECT_EQ(select_card_for_action(0, 0, 0, 0, 0, "Main phase", 2), -1);
            EXPECT_EQ(g_screen_request_waited, 0);
        }
        // 40 answers of more life than is held, then 6.
        screen.number_questions = 0;
        screen.numbers.assign(40, 99);
        screen.numbers.push_back(6);
        send(0, ledger, EVENT_ACTIVATE);
        EXPECT_EQ(g_spell_fizzled, 0);
        // Were the limit on questions decided by the note, a person after a failed request would
        // be cut off at 32 instead of reaching the 41st question.
        EXPECT_EQ(screen.number_questions, test.questions);
        EXPECT_EQ(g_life[0], test.life);
    }
    headless_duel_screen_set_interactive(0);
}

TEST_F(LifeForManaTest, TheComputerNeverOffersItsLastLifeAndItsSimulationShowsNothing)
{
    const int computers = effect(1, place(1, bear_row), "card_675", -1, -1);
    // The computer may pay only what leaves it at least 1 life: at 1 it has nothing to offer, at 2
    // it can offer 1.
    g_life[1] = 1;
    EXPECT_EQ(send(1, computers, EVENT_CAN_ACTIVATE), 0);
    g_life[1] = 2;
    EXPECT_EQ(send(1, computers, EVENT_CAN_ACTIVATE), 1);
    g_life[0] = 0;
    EXPECT_EQ(send(0, ledger, EVENT_CAN_ACTIVATE), 0) << "a player without life has none to pay";
    // Life was changed by hand above, so the mana it stands for has to be counted again before
    // anything is activated.
    count_mana();
    {
        // The simulation lasts as long as this object, so it ends at the closing brace and the
        // checks below run outside it. No answer is queued; the default of 1 is paid and 2 life
        // becomes 1.
        Simulating simulation;
        send(1, computers, EVENT_ACTIVATE);
    }
    EXPECT_EQ(g_life[1], 1) << "the default amount, 1";
    EXPECT_EQ(g_raw_mana_available[1][COLOR_COLORLESS], 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- the fever ---------------------------------------------------------------------------------------------------

class FeverTest : public CardRowTest {
protected:
    // The fever on player 0, as the bat's damage plants it, due at player 0's next draw.
    int plant_fever()
    {
        const int bat = place(1, row_of("card_291"));
        // scratch2 names the player the bat damaged, here player 0, and the copy is planted on
        // that player's side although the bat belongs to player 1.
        card(1, bat).scratch2 = 0;
        create_damage_effect_copy_for_target_player(1, bat);
        const int fever = find_row(0, g_damage_effect_internal_card_id);
        EXPECT_NE(fever, -1);
        // An amount of 0 means due at the next draw, and 1 means that it waits for the turn to
        // end. The guard keeps a failed search from indexing with -1, since EXPECT does not stop
        // the function.
        if (fever != -1) card(0, fever).amount = 0;
        return fever;
    }
};

TEST_F(FeverTest, AtItsPlayersDrawItHitsForOneAndSpreadsAgain)
{
    const int fever = plant_fever();
    // The trigger alone is not enough: the fever acts only while its own player is the current
    // one.
    g_current_player = 0;
    offer_trigger(0, TRIGGER_DRAW_STEP);
    EXPECT_EQ(g_life[0], 19);
    EXPECT_EQ(screen.dialogs.size(), 1u) << "the player is told";
    // The damage it dealt planted a fresh one, which waits for the next turn.
    ASSERT_EQ(count_row(0, g_damage_effect_internal_card_id), 1);
    // The slot is looked up again because the old fever is spent and the new one need not have the
    // same slot.
    const int fresh = find_row(0, g_damage_effect_internal_card_id);
    EXPECT_EQ(card(0, fresh).amount, 1);
    EXPECT_TRUE(fresh != fever || card(0, fresh).amount == 1);
    offer_trigger(0, TRIGGER_DRAW_STEP);
    EXPECT_EQ(g_life[0], 19) << "not twice in one turn";
    // The end of the turn turns the waiting mark from 1 to 0, which makes the fever due again; the
    // next draw then takes 19 to 18.
    end_turn();
    EXPECT_EQ(card(0, fresh).amount, 0);
    offer_trigger(0, TRIGGER_DRAW_STEP);
    EXPECT_EQ(g_life[0], 18);
}

TEST_F(FeverTest, ItWaitsForItsOwnPlayersDrawAndOnePaidCuresIt)
{
    const int fever = plant_fever();
    // During the opponent's turn the draw trigger is offered to both players, and neither offer
    // may set off a fever that sits on player 0.
    g_current_player = 1;
    offer_trigger(0, TRIGGER_DRAW_STEP);
    offer_trigger(1, TRIGGER_DRAW_STEP);
    EXPECT_EQ(g_life[0], 20);
    EXPECT_EQ(send(0, fever, EVENT_CAN_ACTIVATE), 0) << "no mana to pay with";
    const int grove = lands(0, COLOR_GREEN, 1);
    g_current_player = 0;
    // Paying removes the fever itself, so the draw step offered afterwards finds nothing and life
    // stays at 20.
    ASSERT_TRUE(activate_and_resolve(0, fever));
    EXPECT_FALSE(alive(0, fever));
    EXPECT_TRUE(tapped(0, grove)) << "the grove paid";
    offer_trigger(0, TRIGGER_DRAW_STEP);
    EXPECT_EQ(g_life[0], 20);
}

TEST_F(FeverTest, TheSimulationReckonsItsDamageAtTheEndOfTheTurnAndShowsNothing)
{
    const int fever = plant_fever();
    // Marked as waiting, and it is the opponent's turn, so a real draw would not set it off. The
    // simulated end of turn still reckons its 1 damage, 20-1=19.
    card(0, fever).amount = 1;
    g_current_player = 1;
    {
        Simulating simulation;
        broadcast(1, -1, EVENT_SIMULATED_TURN_END);
        // Dealt inside the simulation's scope, so that anything the damage tried to show would be
        // counted as shown in simulation.
        deal_pending_damage();
    }
    EXPECT_EQ(g_life[0], 19);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- animated artifacts ------------------------------------------------------------------------------------------

TEST_F(CardRowTest, AnArtifactIsACreatureUntilItsControllersNextUpkeep)
{
    const int relic_row = row_of("card_446");
    const int relic = place(0, relic_row);
    const int animated = creature_row_from(relic_row, 4, 4);
    const int life = effect(0, relic, "card_681", 0, relic);
    // scratch holds the dynamic row that the relic is to become. It must be written before the
    // reassessment below, which is where the relic's row is actually swapped.
    card(0, life).scratch = animated;
    card(0, relic).abilities |= ABILITY_MARK_IDENTITY;
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, relic).internal_card_id, animated);
    EXPECT_NE(card(0, relic).flags & FLAG_ANIMATED, 0u);
    EXPECT_EQ(power(0, relic), 4);
    // The opponent's upkeep leaves it as it is.
    g_current_player = 1;
    offer_trigger(1, TRIGGER_UPKEEP_BEGINS);
    EXPECT_TRUE(alive(0, life));
    g_current_player = 0;
    offer_trigger(0, TRIGGER_UPKEEP_BEGINS);
    EXPECT_FALSE(alive(0, life));
    // When the effect ends it must do two things: give the relic its own row back and release the
    // dynamic row. Releasing it alone would leave the relic pointing at a free row.
    EXPECT_EQ(card(0, relic).internal_card_id, relic_row);
    EXPECT_EQ(global_cards_data[animated].card_id, -1) << "the dynamic row is free again";
}

TEST_F(CardRowTest, WhenAnAnimationEndsOnlyTheAurasThatNeedACreatureFallOff)
{
    const int relic_row = row_of("card_446");
    const int relic = place(0, relic_row);
    const int animated = creature_row_from(relic_row, 3, 3);
    const int song = effect(0, relic, "card_683", 0, relic);
    card(0, song).scratch = animated;
    reassess_all_cards_and_mana();
    ASSERT_EQ(card(0, relic).internal_card_id, animated);
    // Attaches an aura by writing its two attachment fields, without casting it. The auras belong
    // to player 1 and sit on player 0's relic.
    const auto attach = [&](const char* function) {
        const int aura = place(1, row_of(function));
        card(1, aura).attached_to_player = 0;
        card(1, aura).attached_to_card = relic;
        return aura;
    };
    const int mantle = attach("card_129");  // enchants creatures only
    const int lure = attach("card_416");    // enchants artifacts
    // A song still sung (stored-player field set) goes on past the end of the turn.
    card(0, song).scratch2 = 1;
    end_turn();
    EXPECT_TRUE(alive(0, song));
    // With the stored player cleared, the same end of turn that the song has just outlasted now
    // ends it.
    card(0, song).scratch2 = 0;
    end_turn();
    EXPECT_FALSE(alive(0, song));
    EXPECT_EQ(card(0, relic).internal_card_id, relic_row);
    EXPECT_EQ(global_cards_data[animated].card_id, -1);
    // The relic is a plain artifact again, so an aura that needs a creature has no legal host,
    // while one that enchants artifacts keeps its own.
    EXPECT_FALSE(alive(1, mantle));
    EXPECT_TRUE(alive(1, lure));
}

// ---- removal instead of death ------------------------------------------------------------------------------------

TEST_F(CardRowTest, ACreatureMarkedToBurnIsRemovedFromTheGameWhenItDiesAndCannotRegenerate)
{
    const int victim = place(1, bear_row);
    const int pyre = effect(0, place(0, bear_row), "card_684", 1, victim);
    // The kill only marks the victim as dying; it leaves play when the deaths are worked through
    // below. The attempt to regenerate falls in between, where it would otherwise clear that mark.
    kill_card(1, victim, KILL_RULE);
    regenerate_card(1, victim);
    EXPECT_NE(card(1, victim).flags & FLAG_DYING, 0u) << "no regeneration";
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, victim));
    // Checking both zones shows that the card went straight to exile instead of passing through
    // the graveyard.
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0);
    EXPECT_EQ(zone_size(global_exile[1]), 1);
    EXPECT_FALSE(alive(0, pyre)) << "its card is gone, and it with it";
    // Unused, it ends with the turn.
    const int other = place(1, bear_row);
    const int spent = effect(0, place(0, bear_row), "card_684", 1, other);
    end_turn();
    EXPECT_FALSE(alive(0, spent));
    EXPECT_TRUE(alive(1, other));
}

// ---- forced attacks ----------------------------------------------------------------------------------------------

TEST_F(CardRowTest, TheOpponentsCreaturesMustAttackAndThoseThatDidNotDieAtTheEnd)
{
    const int horns = effect(0, place(0, bear_row), "card_685", -1, -1);
    CardRecipe wall;
    // A subtype of 0 is what makes this recipe a wall for the effect, which then neither forces it
    // to attack nor kills it.
    wall.subtype = 0;
    const int walls = place(1, define_card(wall));
    const int idle = place(1, bear_row);
    // Four creatures, one for each outcome: the wall, one that already attacked and one with
    // summoning sickness are spared, and only the idle bear is forced.
    const int attacked = place(1, bear_row, -1, STATE_HAS_ATTACKED);
    const int sick = place(1, bear_row, -1, STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    g_current_player = 1;
    g_attacking_creature_count = 0;
    broadcast(1, -1, EVENT_BEFORE_ATTACKS);
    EXPECT_NE(card(1, idle).state & STATE_MUST_ATTACK, 0u);
    // Starts from 0 and ends at 1: of the four creatures only the idle one was counted as an
    // attacker.
    EXPECT_EQ(g_attacking_creature_count, 1);
    end_turn();
    // The end of the turn marks the idle creature for death, and this step carries it out, so the
    // checks must come after it.
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, idle));
    EXPECT_TRUE(alive(1, walls));
    EXPECT_TRUE(alive(1, attacked));
    EXPECT_TRUE(alive(1, sick));
    EXPECT_FALSE(alive(0, horns));
}

// ---- counting sizes ----------------------------------------------------------------------------------------------

TEST_F(CardRowTest, ACountAnswersWhatItsOptionsSay)
{
    CardRecipe variable;
    variable.power = variable.toughness = CARD_VARIABLE_VALUE;
    const int counted_row = define_card(variable);
    CardRecipe wall;
    wall.subtype = 0;
    const int wall_row = define_card(wall);
    // The counts below rest on this board: player 0 has two black lands, player 1 has three black
    // and one green, so fens of both players come to 2+3=5.
    lands(0, COLOR_BLACK, 2);
    lands(1, COLOR_BLACK, 3);
    lands(1, COLOR_GREEN, 1);
    place(0, bear_row);
    place(0, wall_row);
    place(1, bear_row);
    const auto kind = [](int digit) { return digit << COUNT_KIND_SHIFT; };
    const int both = COUNT_ANSWERS_POWER | COUNT_ANSWERS_TOUGHNESS;
    struct Case {
        const char* what;
        int options;
        int amount;
        int power;
        int toughness;
    };
    // The meaning of amount depends on the kind: a colour for lands, a row for cards, a type when
    // cards are counted by type, and for a fixed size power in the low byte with toughness above
    // it, so 4 | (7 << 8) gives 4/7. In the last case the counted creature includes itself: bear
    // plus itself is 2, and the wall is left out.
    const Case cases[] = {
        {"fens of both players", kind(COUNT_KIND_LANDS) | COUNT_CONTROLLER | COUNT_OPPONENT | both, 1, 5, 5},
        {"its controller's fens", kind(COUNT_KIND_LANDS) | COUNT_CONTROLLER | both, 1, 2, 2},
        {"the opponent's groves", kind(COUNT_KIND_LANDS) | COUNT_OPPONENT | both, 3, 1, 1},
        {"power only", kind(COUNT_KIND_LANDS) | COUNT_OPPONENT | COUNT_ANSWERS_POWER, 1, 3, 0},
        {"cards of the bear's row on both sides", kind(COUNT_KIND_CARDS) | COUNT_CONTROLLER | COUNT_OPPONENT | both,
         -1, 2, 2},
        {"lands by type, its controller's", kind(COUNT_KIND_CARDS) | COUNT_CARDS_BY_TYPE | COUNT_CONTROLLER | both,
         CARD_TYPE_LAND, 2, 2},
        {"fixed 4/7", kind(COUNT_KIND_FIXED) | both, 4 | (7 << 8), 4, 7},
        {"its controller's creatures that are no walls", kind(COUNT_KIND_CREATURES) | COUNT_CONTROLLER | both, 0, 2, 2},
    };
    for (const Case& c : cases) {
        const int counted = place(0, counted_row);
        const int count = effect(0, counted, "card_687", 0, counted);
        card(0, count).scratch2 = c.options;
        // The table writes -1 where the bear's row is meant; it is swapped for the real row here.
        card(0, count).amount = c.amount == -1 ? bear_row : c.amount;
        EXPECT_EQ(power(0, counted), c.power) << c.what;
        // The count answers when the size is asked for and leaves nothing behind in the creature's
        // bonus field.
        EXPECT_EQ(card(0, counted).toughness_bonus, 0);
        if (c.toughness > 0) {
            EXPECT_EQ(toughness(0, counted), c.toughness) << c.what;
        }
        // The effect goes first and then its creature, so the next case starts from the same
        // board. A creature left behind would raise the count in the case about creatures.
        kill_card(0, count, KILL_REMOVE);
        card(0, counted).flags |= FLAG_LEAVE_WITHOUT_TRACE;
        kill_card(0, counted, KILL_REMOVE);
    }
}

TEST_F(CardRowTest, ALandWordChangeOnTheCountedCreatureChangesWhatItCounts)
{
    CardRecipe variable;
    variable.power = variable.toughness = CARD_VARIABLE_VALUE;
    lands(0, COLOR_BLACK, 1);
    lands(0, COLOR_BLUE, 3);
    const int counted = place(0, define_card(variable));
    const int count = effect(0, counted, "card_687", 0, counted);
    card(0, count).scratch2 = (COUNT_KIND_LANDS << COUNT_KIND_SHIFT) | COUNT_CONTROLLER | COUNT_ANSWERS_POWER |
                              COUNT_ANSWERS_TOUGHNESS;
    card(0, count).amount = 1;
    EXPECT_EQ(power(0, counted), 1);
    // The index is the land word being replaced and the value is what it now reads as. The
    // effect's amount stays 1, yet it now counts the three blue lands instead of the one black.
    card(0, counted).land_word_map[1] = 2;  // its fens read isles
    card(0, counted).flags |= FLAG_LAND_WORDS_CHANGED;
    EXPECT_EQ(power(0, counted), 3);
}

TEST_F(CardRowTest, AFixedSizeOverridesTheCountAndEndsWithTheTurnUnlessItLasts)
{
    CardRecipe variable;
    variable.power = variable.toughness = CARD_VARIABLE_VALUE;
    lands(0, COLOR_BLACK, 4);
    const int counted = place(0, define_card(variable));
    const int count = effect(0, counted, "card_687", 0, counted);
    card(0, count).scratch2 = (COUNT_KIND_LANDS << COUNT_KIND_SHIFT) | COUNT_CONTROLLER | COUNT_ANSWERS_POWER |
                              COUNT_ANSWERS_TOUGHNESS;
    card(0, count).amount = 1;
    ASSERT_EQ(power(0, counted), 4);
    const int fixed = effect(0, counted, "card_688", 0, counted);
    // Here the two bonus fields hold the size itself and are not added to anything: once active,
    // the creature is 0/2 whatever its count of 4 says.
    card(0, fixed).power_bonus = 0;
    card(0, fixed).toughness_bonus = 2;
    EXPECT_EQ(power(0, counted), 4) << "inactive without its mark";
    card(0, fixed).flags |= OVERRIDE_ACTIVE;
    EXPECT_EQ(power(0, counted), 0);
    EXPECT_EQ(toughness(0, counted), 2);
    // The lasting mark carries the override over the end of a turn. Without it the next end of
    // turn removes the override, and the count, which was only covered, answers 4 again.
    card(0, fixed).flags |= EFFECT_LASTING;
    end_turn();
    EXPECT_TRUE(alive(0, fixed));
    card(0, fixed).flags &= ~EFFECT_LASTING;
    end_turn();
    EXPECT_FALSE(alive(0, fixed));
    EXPECT_EQ(power(0, counted), 4);
}

// ---- the combat recall -------------------------------------------------------------------------------------------

TEST_F(CardRowTest, AtTheEndOfCombatItDealsFiveToItsPlayerAndItsSourceDies)
{
    const int caller = place(0, bear_row);
    const int creature = place(0, bear_row);
    // The source and the attached creature are different cards on purpose: the source dies, the
    // attached creature lives, and its player takes the 5, so 20 becomes 15.
    const int recall = effect(0, caller, "card_689", 0, creature);
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    EXPECT_FALSE(alive(0, recall));
    EXPECT_FALSE(alive(0, caller));
    EXPECT_TRUE(alive(0, creature));
    EXPECT_EQ(g_life[0], 15);
    // Attached to nobody it deals nothing.
    const int second_caller = place(0, bear_row);
    // With no target player there is nobody to damage, so life stays at 15, but the source still
    // pays with its own death.
    effect(0, second_caller, "card_689", -1, -1);
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    EXPECT_EQ(g_life[0], 15);
    EXPECT_FALSE(alive(0, second_caller));
}

}  // namespace
}  // namespace cardfx
