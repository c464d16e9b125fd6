// The mass and land destruction sorceries.
#include "cards/sorceries_mass.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Casts the sweeps and targeted land, permanent and creature destroyers, then reads the result
// from the duel tables: kill marks, exile, pending damage, X and the computer's score. A test
// either starts from resolving(), which places a spell with its targets already set, or queues
// human picks and goes through cast_event() when the choosing itself is under test. For the sweeps
// destruction has two stages: resolve() leaves a kill_mode on the victim, and
// regenerate_or_graveyard_triggers() then takes it out of play, so marks are read between the two.
// X and the score are globals and must be set before the event that reads them.
class MassTest : public SpellTest {};

TEST_F(MassTest, EachSweepDestroysItsTypeOnBothSidesInItsMode)
{
    CardRecipe enchantment;
    enchantment.type = CARD_TYPE_ENCHANTMENT;
    enchantment.function = card_dummy;
    enchantment.function_name = "card_dummy";
    const int enchantment_row = define_card(enchantment);
    const int creature = creature_row(2, 2);
    const int land = basic_land_row(COLOR_GREEN);
    struct Case {
        const char* function;
        int row;
        int mode;
    };
    const Case cases[] = {
        {"card_164", enchantment_row, KILL_RULE},
        {"card_150", land, KILL_RULE},
        {"card_149", creature, KILL_DESTROY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // The rows defined above are used again after this reset, so they are made once, outside
        // the loop; the cards in play are placed afresh for each case.
        reset_duel_state_tables();
        int victims[2];
        int spared[2][2];
        for (int p = 0; p < 2; ++p) {
            victims[p] = place(p, c.row);
            int k = 0;
            // One of the three rows is the case's own, so k ends at 2 and fills spared[p]. A new
            // case must use one of these three rows, or a third entry would be written.
            for (int other : {enchantment_row, creature, land})
                if (other != c.row) spared[p][k++] = place(p, other);
        }
        const int spell = resolving(0, row_of(c.function), {});
        resolve(0, spell);
        for (int p = 0; p < 2; ++p) {
            // A mark can be read only while the victim still holds its slot. One that has already
            // left is covered by the alive() check further down.
            if (alive(p, victims[p])) {
                EXPECT_EQ(card(p, victims[p]).kill_mode, c.mode);
            }
            // A kill_mode of 0 means not marked, so the other two types must be untouched before
            // the kill step runs.
            for (int k = 0; k < 2; ++k) EXPECT_EQ(card(p, spared[p][k]).kill_mode, 0);
        }
        regenerate_or_graveyard_triggers();
        for (int p = 0; p < 2; ++p) {
            EXPECT_FALSE(alive(p, victims[p]));
            for (int k = 0; k < 2; ++k) EXPECT_TRUE(alive(p, spared[p][k]));
        }
    }
}

TEST_F(MassTest, ALandSweepReadsItsLandWordThroughTheCardsChangesAndTakesDualLands)
{
    const int isle = place(0, basic_land_row(COLOR_BLUE));
    const int grove = place(1, basic_land_row(COLOR_GREEN));
    int duals_with_grove = 0;
    int dual_slots[10];
    // Rows 5 to 14 are the dual lands; slot i belongs to row i + 5, which is the number the
    // failure message prints.
    for (int row = 5; row < 15; ++row) {
        dual_slots[row - 5] = place(1, row);
        C_get_abilities(1, dual_slots[row - 5], EVENT_IDENTITY, -1);
    }
    // The types are recorded before the sweep, because afterwards the destroyed duals are no
    // longer in play to be asked.
    bool had_grove[10];
    for (int i = 0; i < 10; ++i) {
        had_grove[i] = card_has_basic_land_type(1, dual_slots[i], COLOR_GREEN) != 0;
        duals_with_grove += had_grove[i];
    }
    // Without at least one dual that counts as a grove, the final loop would pass without showing
    // that duals are taken.
    ASSERT_GT(duals_with_grove, 0);
    const int spell = resolving(0, row_of("card_168"), {});
    card(0, spell).land_word_map[2] = 3;  // its isle word reads grove
    resolve(0, spell);
    regenerate_or_graveyard_triggers();
    // With word 2 mapped to 3 the sweep spares the isle it would otherwise name and takes the
    // grove on the other side.
    EXPECT_TRUE(alive(0, isle));
    EXPECT_FALSE(alive(1, grove));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(alive(1, dual_slots[i]), !had_grove[i]) << "dual row " << i + 5;
}

TEST_F(MassTest, TheMeadowSweepDestroysMeadowsOnly)
{
    const int meadow = place(0, basic_land_row(COLOR_WHITE));
    const int crag = place(1, basic_land_row(COLOR_RED));
    // The caster is the crag's owner and the meadow is the opponent's, so the marks show a choice
    // by land type. They are read before the kill step, while both lands are in their slots.
    const int spell = resolving(1, row_of("card_160"), {});
    resolve(1, spell);
    EXPECT_EQ(card(0, meadow).kill_mode, KILL_RULE);
    EXPECT_EQ(card(1, crag).kill_mode, 0);
}

TEST_F(MassTest, TheLandBreakerPenalisesTheComputerForItsOwnLand)
{
    place(1, basic_land_row(COLOR_RED));
    const int spell = in_hand(1, row_of("card_157"));
    int own = 0;
    int theirs = 0;
    place(0, basic_land_row(COLOR_RED));
    // The computer's choice varies from trial to trial, so twenty are run and both sides must turn
    // up. With one land on each side, the target's player number tells which land was taken.
    for (int trial = 0; trial < 20; ++trial) {
        Simulating simulation;
        // The same card is cast again each time; clearing its targets and the score keeps one
        // trial from adding to the next.
        card(1, spell).target_count = 0;
        g_ai_modifier = 0;
        cast_event(1, spell);
        ASSERT_EQ(card(1, spell).target_count, 1);
        const bool mine = card(1, spell).targets[0].player == 1;
        // The score is 36 for a land destroyed, less 60 when it is the computer's own: 36 for the
        // human's land, 36 - 60 = -24 for its own.
        EXPECT_EQ(g_ai_modifier, mine ? 36 - 60 : 36);
        (mine ? own : theirs)++;
    }
    EXPECT_GT(own, 0) << "the computer's choice is not limited to the human's lands";
    EXPECT_GT(theirs, 0);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(MassTest, EveryLandBreakerRowDestroysTheChosenLand)
{
    int rows = 0;
    // Several rows share this script, so the whole fixed table is searched by function name
    // instead of taking the one row that row_of() returns.
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
        if (std::string(g_card_function_names[row]) != "card_157") continue;
        SCOPED_TRACE(row);
        reset_duel_state_tables();
        const int land = place(1, basic_land_row(COLOR_WHITE));
        const int spell = in_hand(0, row);
        // The pick is queued before cast_event(), where the target is chosen.
        human.pick(1, land);
        cast_event(0, spell);
        resolve(0, spell);
        EXPECT_EQ(card(1, land).kill_mode, KILL_RULE);
        ++rows;
    }
    // The count also guards against a renamed script, with which the loop would match nothing and
    // pass.
    EXPECT_EQ(rows, 3);
}

TEST_F(MassTest, AnyPermanentMayBeDestroyedButTheComputerAimsAtTheHumans)
{
    CardRecipe enchantment;
    enchantment.type = CARD_TYPE_ENCHANTMENT;
    enchantment.function = card_dummy;
    enchantment.function_name = "card_dummy";
    const int target = place(1, define_card(enchantment));
    const int spell = in_hand(0, row_of("card_162"));
    human.pick(1, target);
    cast_event(0, spell);
    resolve(0, spell);
    // Here the target is gone straight after resolve(), without the separate kill step that the
    // sweeps need.
    EXPECT_FALSE(alive(1, target));
    const int theirs = place(0, creature_row(2, 2));
    const int computers = in_hand(1, row_of("card_162"));
    {
        Simulating simulation;
        cast_event(1, computers);
    }
    ASSERT_EQ(card(1, computers).target_count, 1);
    EXPECT_EQ(card(1, computers).targets[0].card, theirs);
}

TEST_F(MassTest, TwoCreaturesAreRemovedAndTheCasterPaysFiveLife)
{
    const int bear = creature_row(2, 2);
    const int a = place(1, bear);
    const int spell = in_hand(0, row_of("card_500"));
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0) << "two creatures are needed";
    const int b = place(1, bear);
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 1);
    human.pick(1, a);
    human.pick(1, a);  // refused: already chosen
    human.pick(1, b);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 2);
    // The choice marks serve to refuse a repeated pick and must be cleared once casting ends, or
    // they would stay on the creature.
    EXPECT_FALSE(card(1, a).state & STATE_CHOICE_MARKS);
    resolve(0, spell);
    EXPECT_FALSE(alive(1, a));
    EXPECT_FALSE(alive(1, b));
    // Both creatures are found in their owner's exile, which tells removal from ordinary
    // destruction.
    EXPECT_EQ(zone_size(global_exile[1]), 2);
    // A card index of -1 stands for the player. The five is still pending here, not yet taken from
    // life.
    EXPECT_EQ(pending_damage(0, -1), 5);
}

TEST_F(MassTest, OneTargetLeftStillCostsFiveAndNoneLeftFizzles)
{
    const int bear = creature_row(2, 2);
    for (int gone : {1, 2}) {
        SCOPED_TRACE(gone);
        reset_duel_state_tables();
        const int a = place(1, bear);
        const int b = place(1, bear);
        const int spell = resolving(0, row_of("card_500"), {{1, a}, {1, b}});
        // The removal falls between targeting and resolution, so the spell must check its stored
        // targets again.
        kill_card(1, a, KILL_REMOVE);
        if (gone == 2) kill_card(1, b, KILL_REMOVE);
        resolve(0, spell);
        // The cost is a flat five, not a share per creature: one target left still costs 5, and
        // none left costs 0 and sets the fizzle flag.
        EXPECT_EQ(pending_damage(0, -1), gone == 1 ? 5 : 0);
        EXPECT_EQ(g_spell_fizzled, gone == 2 ? 1 : 0);
        if (gone == 1) {
            EXPECT_FALSE(alive(1, b));
        }
    }
}

TEST_F(MassTest, TheLandBreakersDamageIsTheNumberOfLandsDestroyedNotX)
{
    const int crag_a = place(1, basic_land_row(COLOR_RED));
    const int crag_b = place(1, basic_land_row(COLOR_RED));
    const int crag_c = place(0, basic_land_row(COLOR_RED));
    // This land is in play but is no crag, so the bound on X below must come out as 3 and not 4.
    place(1, basic_land_row(COLOR_GREEN));
    const int creature = place(0, creature_row(3, 3));
    const int spell = in_hand(0, row_of("card_418"));
    // Starting from -1 proves that the can-cast event wrote the bound.
    g_max_x_value = -1;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 1);
    EXPECT_EQ(g_max_x_value, 3) << "X is bounded by the crags in play";
    human.pick(1, crag_a);
    human.pick(1, crag_b);
    human.pick(0, crag_c);
    g_x_value = 3;
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 3);
    kill_card(0, crag_c, KILL_REMOVE);  // gone before the spell resolves
    resolve(0, spell);
    // The damage is carried by an effect card on the caster's side. The search gives -1 when there
    // is none, so this is asserted before the slot is used as an index.
    const int effect = find_row(0, g_duel_generated_internal_card_id_12);
    ASSERT_NE(effect, -1);
    // X was 3, but crag_c had already gone; two lands are destroyed, so the amount is 2. Both
    // players then end at 18 and the 3/3 creature holds 2 damage.
    EXPECT_EQ(card(0, effect).amount, 2);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, crag_a));
    EXPECT_FALSE(alive(1, crag_b));
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18);
    EXPECT_EQ(g_life[1], 18);
    EXPECT_EQ(card(0, creature).damage, 2);
}

TEST_F(MassTest, WithNoCragLeftTheLandBreakerFizzlesAndDealsNothing)
{
    const int crag = place(1, basic_land_row(COLOR_RED));
    const int spell = resolving(0, row_of("card_418"), {{1, crag}});
    kill_card(1, crag, KILL_REMOVE);
    resolve(0, spell);
    EXPECT_EQ(g_spell_fizzled, 1);
    // The fizzle must come before the effect card is made; a card with amount 0 would fail here
    // too.
    EXPECT_EQ(find_row(0, g_duel_generated_internal_card_id_12), -1);
}

TEST_F(MassTest, XDamageGoesToEachPlayerAndToTheCreaturesWithOrWithoutFlying)
{
    const int walker = creature_row(1, 5);
    const int flier = creature_row(1, 5, CARD_COLOR_BLUE, ABILITY_FLYING);
    for (bool flying : {false, true}) {
        SCOPED_TRACE(flying ? "card_163" : "card_158");
        reset_duel_state_tables();
        // The walker and the flier stand on opposite sides, so the result cannot depend on who
        // controls the creature.
        const int w = place(0, walker);
        const int f = place(1, flier);
        const int spell = resolving(1, row_of(flying ? "card_163" : "card_158"), {});
        g_x_value = 3;
        g_spell_fizzled = -1;
        // X is set first, then the cast event is sent and the spell resolved, so both steps run
        // with X = 3.
        broadcast(1, spell, EVENT_CAST);
        resolve(1, spell);
        EXPECT_EQ(pending_damage(0, -1), 3);
        EXPECT_EQ(pending_damage(1, -1), 3);
        // The two cards mirror each other: card_158 puts 3 on the walker and 0 on the flier,
        // card_163 the reverse, while both players take 3 either way.
        EXPECT_EQ(pending_damage(0, w), flying ? 0 : 3);
        EXPECT_EQ(pending_damage(1, f), flying ? 3 : 0);
    }
}

}  // namespace
}  // namespace cardfx
