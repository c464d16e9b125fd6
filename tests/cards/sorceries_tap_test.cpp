// The tap, discard and mana sorceries.
#include "cards/sorceries_tap.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Drives sorceries that tap creatures, empty hands, offer a choice of discard or damage, and move
// mana between players. Human picks, X and the score are set first; cast_event() then stores
// targets and an amount on the spell card, and resolve() acts on them. Tests of resolution alone
// start from resolving() with targets given. The checks read tapped states, hand counts, pending
// damage and the floating mana pools, and for the computer also that a simulation shows nothing on
// screen.
class TapSorceryTest : public SpellTest {};

TEST_F(TapSorceryTest, XCreaturesAreTappedAndTheFliersAmongThemTakeTwo)
{
    const int walker = place(1, creature_row(2, 2));
    const int flier = place(1, creature_row(2, 2, CARD_COLOR_BLUE, ABILITY_FLYING));
    // This creature is never picked; it raises the bound on X to 3, which shows that both sides
    // are counted.
    place(0, creature_row(2, 2));
    const int spell = in_hand(0, row_of("card_524"));
    g_max_x_value = -1;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 1);
    EXPECT_EQ(g_max_x_value, 3) << "X is bounded by the creatures in play";
    human.pick(1, walker);
    human.pick(1, walker);  // refused: already chosen
    human.pick(1, flier);
    // X sets how many targets are taken. Of the three queued picks the repeat is refused, so the
    // walker and the flier fill the two places.
    g_x_value = 2;
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 2);
    EXPECT_FALSE(card(1, walker).state & STATE_CHOICE_MARKS);
    resolve(0, spell);
    EXPECT_TRUE(tapped(1, walker));
    EXPECT_TRUE(tapped(1, flier));
    EXPECT_EQ(pending_damage(1, walker), 0);
    // Both creatures are tapped, but the two damage falls on the flier alone.
    EXPECT_EQ(pending_damage(1, flier), 2);
}

TEST_F(TapSorceryTest, ACreatureGoneBeforeTheTappingIsSkippedAndTheRestAreTapped)
{
    const int a = place(1, creature_row(2, 2));
    const int b = place(1, creature_row(2, 2));
    const int spell = resolving(0, row_of("card_503"), {{1, a}, {1, b}});
    kill_card(1, a, KILL_REMOVE);
    resolve(0, spell);
    // One lost target is enough to set the fizzle flag for this card, yet the loop goes on and
    // taps the other creature. The flag therefore does not mean that nothing happened.
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_TRUE(tapped(1, b));
}

TEST_F(TapSorceryTest, TheComputerTapsTheHumansCreaturesAndWantsManaAndTargets)
{
    const int spell = in_hand(1, row_of("card_503"));
    lands(1, COLOR_WHITE, 3);
    // The lands were just placed, so mana is recounted before the card is asked whether it can be
    // cast. The refusal then comes from the lack of a creature.
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(1, spell, EVENT_CAN_CAST), 0) << "no creature to tap";
    const int theirs = place(0, creature_row(2, 2));
    // The computer's own creature is a legal decoy: with X = 1 the single target must still be the
    // human's.
    place(1, creature_row(2, 2));
    EXPECT_EQ(send(1, spell, EVENT_CAN_CAST), 1);
    g_x_value = 1;
    {
        Simulating simulation;
        cast_event(1, spell);
    }
    ASSERT_EQ(card(1, spell).target_count, 1);
    EXPECT_EQ(card(1, spell).targets[0].card, theirs);
    EXPECT_EQ(card(1, spell).amount, 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(TapSorceryTest, XDiscardsAtRandomAndTheComputerScoresTheHandItEmpties)
{
    at_every_level([&] {
        const int filler = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
        for (int i = 0; i < 3; ++i) in_hand(0, filler);
        const int spell = in_hand(1, row_of("card_308"));
        g_x_value = 5;
        g_ai_modifier = 0;
        cast_event(1, spell);
        ASSERT_EQ(card(1, spell).target_count, 1);
        EXPECT_EQ(card(1, spell).targets[0].player, 0);
        // The score counts cards really lost, not X: with X = 5 and three cards in hand it is 24 *
        // 3 = 72.
        EXPECT_EQ(g_ai_modifier, 24 * 3);
        resolve(1, spell);
        EXPECT_EQ(cards_in_hand(0), 0);
        EXPECT_EQ(zone_size(global_graveyard_slots[0]), 3);
        // A hand larger than X costs the score the cards it keeps.
        for (int i = 0; i < 4; ++i) in_hand(0, filler);
        const int second = in_hand(1, row_of("card_308"));
        g_x_value = 1;
        g_ai_modifier = 0;
        cast_event(1, second);
        // Four cards in hand and X = 1: 24 for the one discarded less 12 for each of the three
        // kept gives -12.
        EXPECT_EQ(g_ai_modifier, 24 * 1 - 12 * 3);
    });
}

TEST_F(TapSorceryTest, EachPlayerIsOfferedWhatItsHandAllowsAndDefaultsByItsLife)
{
    struct Case {
        int cards;
        int life;
        int expected_default;
        int unavailable;
    };
    // At life 10 the default is to discard nothing and take 3. At life 4 or less it is to discard
    // as many as the hand allows, up to 3: two cards at life 4 give 2 discards and 1 damage. The
    // choices that cannot be paid number 3 less the cards held, and none from three cards up.
    const Case cases[] = {{1, 3, 1, 2}, {0, 3, 0, 3}, {3, 10, 0, 0}, {2, 4, 2, 1}, {5, 2, 3, 0}};
    const int filler = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " cards, life " + std::to_string(c.life));
        reset_duel_state_tables();
        // The dialogs outlive the reset of the duel tables, so they are cleared here for the count
        // of two to hold in each case.
        screen.dialogs.clear();
        for (int i = 0; i < c.cards; ++i) in_hand(1, filler);
        g_life[1] = c.life;
        const int spell = resolving(0, row_of("card_507"), {});
        resolve(0, spell);
        ASSERT_EQ(screen.dialogs.size(), 2u) << "the caster, then the other player";
        const std::string& asked = screen.dialogs[1];
        int marks = 0;
        // An unavailable choice starts its line with an underscore after the space. The search
        // resumes one character past each hit, so no mark is counted twice.
        for (size_t at = asked.find("\n _"); at != std::string::npos; at = asked.find("\n _", at + 1)) ++marks;
        EXPECT_EQ(marks, c.unavailable) << asked;
        // The computer answers with the default: discards, and the rest of 3 as damage.
        EXPECT_EQ(cards_in_hand(1), c.cards - c.expected_default);
        EXPECT_EQ(pending_damage(1, -1), 3 - c.expected_default);
    }
}

TEST_F(TapSorceryTest, ThePlayersManaIsMadeAndMovesToTheCaster)
{
    const int first = lands(1, COLOR_RED, 2);
    reassess_all_cards_and_mana();
    float_mana(1, COLOR_GREEN, 1);
    const int spell = in_hand(0, row_of("card_315"));
    human.pick_player(1);
    cast_event(0, spell);
    resolve(0, spell);
    // lands() gives the slot of the first land, and the count covers the two slots from there.
    EXPECT_EQ(tapped_count(1, first, 2), 2);
    EXPECT_EQ(floating(0, COLOR_RED), 2);
    EXPECT_EQ(floating(0, COLOR_GREEN), 1);
    // Two red made from the lands and one green already floating move together, 2 + 1 = 3, and the
    // other pool is left empty.
    EXPECT_EQ(floating(0), 3);
    EXPECT_EQ(floating(1), 0);
    EXPECT_NE(g_spell_fizzled, 1);
}

TEST_F(TapSorceryTest, OnItsOwnCasterTheLandsAreTappedAndNothingMoves)
{
    const int first = lands(0, COLOR_BLUE, 2);
    reassess_all_cards_and_mana();
    // The target {0, -1} is the caster as a player. Source and destination pool are then the same,
    // so the two blue must be neither doubled nor wiped.
    const int spell = resolving(0, row_of("card_315"), {{0, -1}});
    resolve(0, spell);
    EXPECT_EQ(tapped_count(0, first, 2), 2);
    EXPECT_EQ(floating(0, COLOR_BLUE), 2);
}

TEST_F(TapSorceryTest, WithEveryLandTappedOnlyTheFloatingManaMoves)
{
    // The land is tapped from the start and can add nothing; the two black already floating still
    // have to move.
    place(1, basic_land_row(COLOR_RED), -1, STATE_TAPPED);
    float_mana(1, COLOR_BLACK, 2);
    const int spell = resolving(0, row_of("card_315"), {{1, -1}});
    resolve(0, spell);
    EXPECT_EQ(floating(0, COLOR_BLACK), 2);
    EXPECT_EQ(floating(1), 0);
}

}  // namespace
}  // namespace cardfx
