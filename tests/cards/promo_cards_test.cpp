// The promotional cards of random effects: the hunter of a kind drawn from the opponent's library, the creature
// that taps X random creatures (and keeps some of them tapped), the creature of twenty effects and the spell of
// sixteen.
#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/fx_shared_expansion.h"
#include "cards/promo_random.h"
#include "cards/promo_untap_shared.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// The tests in this class skip the random draw where they can: they either leave one possible
// outcome or hand the effect number straight to the handler, so that each expected value is exact.
class PromoCardTest : public CardTest {
protected:
    // A card row, not a slot: place() turns it into a creature on the board and returns the slot.
    // It holds -1 until SetUp has defined the row.
    int bear = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear = define_creature(2, 2, card_dummy);
    }
    // Resolves one chosen effect without any activation. The number goes into the card's amount,
    // the card is named as the one on the stack, and the handler runs directly. The caller must
    // have filled targets[0] and target_count. Returns 0 when the effect worked and 1 when it
    // fizzled.
    static int resolve_ability(int player, int slot, int effect)
    {
        card(player, slot).amount = effect;
        g_card_on_stack_controller = player;
        g_card_on_stack = slot;
        // Cleared first, so that the value returned below belongs to this effect and not to an
        // earlier one.
        g_spell_fizzled = 0;
        card_448_apply_effect(player, slot, effect);
        return g_spell_fizzled;
    }
};

// ---- the hunter ----

TEST_F(PromoCardTest, TheHunterHuntsAKindFromTheOpponentsLibraryAndKillsOnlyThatKindOrItsPartner)
{
    const int kind_row = row_of("card_283");
    const int kind = card_subtype_code_of(kind_row);
    ASSERT_EQ(card_451_paired_monster(kind) == -1, false) << "the fixture needs a paired kind";
    // One creature between two lands: the random draw over the library has a single possible
    // result, which makes the expected kind exact.
    set_library(1, {basic_land_row(COLOR_RED), kind_row, basic_land_row(COLOR_RED)});
    const int hunter = enter(0, row_of("card_451"));
    ASSERT_NE(card(0, hunter).source_card, -1);
    // The drawn kind is kept in the amount of the card that source_card points to, not in the
    // hunter's own. That is why source_card is checked against -1 before it serves as a slot.
    EXPECT_EQ(card(0, card(0, hunter).source_card).amount, kind);
    // The hunter has only just entered, and its ability taps it, so both sickness flags are taken
    // off by hand.
    card(0, hunter).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);

    // The bear comes first and alone, to show that a creature of another kind does not count as a
    // target; the prey then turns the same question from 0 to 1.
    const int other = place(1, bear);
    EXPECT_EQ(card_451_target_available(0, hunter, kind), 0);
    const int prey = place(1, kind_row);
    EXPECT_EQ(card_451_target_available(0, hunter, kind), 1);
    lands(0, COLOR_GREEN, 2);
    reassess_all_cards_and_mana();
    human.pick(1, prey);
    ASSERT_TRUE(activate_and_resolve(0, hunter));
    EXPECT_FALSE(alive(1, prey));
    EXPECT_TRUE(alive(1, other));
    EXPECT_TRUE(tapped(0, hunter));
}

TEST_F(PromoCardTest, WithNoCreatureInTheOpponentsLibraryTheHunterHuntsNothing)
{
    set_library(1, {basic_land_row(COLOR_RED), basic_land_row(COLOR_BLUE)});
    // A leftover value that differs from the expected 0, so a stale event result could not pass
    // for the answer.
    g_event_result = 1234;
    EXPECT_EQ(card_451_random_library_monster(1), 0);
    const int hunter = enter(0, row_of("card_451"));
    EXPECT_EQ(card(0, card(0, hunter).source_card).amount, 0);
    // Even with an opposing creature on the board, a stored kind of 0 leaves the ability without a
    // target.
    place(1, bear);
    EXPECT_EQ(send(0, hunter, EVENT_CAN_ACTIVATE), 0);
}

// ---- the tapper and the creature kept tapped ----

TEST_F(PromoCardTest, TheTapperTapsEachCreatureOnceWhenXIsLargerAndKeepsItsKindTapped)
{
    const int tapper = place(0, row_of("card_449"));
    const int kind_row = row_of("card_283");
    const int a = place(1, bear);
    const int b = place(1, kind_row);
    // X is 10 but only three creatures are in play, so the return value is the number really
    // tapped: the tapper, a and b, each once.
    EXPECT_EQ(card_449_apply_effect(0, tapper, 10), 3) << "the tapper itself is a creature too";
    EXPECT_TRUE(tapped(1, a));
    EXPECT_TRUE(tapped(1, b));
    // The lasting hold is a card of its own on the tapper's side, attached to b and not to the
    // bear.
    const int kept = find_row(0, g_duel_generated_internal_card_id_0b);
    ASSERT_NE(kept, -1);
    EXPECT_EQ(card(0, kept).attached_to_card, b);
    // Its next untap step it stays tapped, and the effect is spent.
    card(1, b).untap_status = 0x3;
    // Both low bits of untap_status were set, as for a card about to untap. The hold clears them
    // on this event and then leaves play, so it works for one untap step.
    broadcast(1, b, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(1, b).untap_status & 0x3, 0u);
    EXPECT_EQ(find_row(0, g_duel_generated_internal_card_id_0b), -1);
}

// ---- the creature of twenty effects ----

TEST_F(PromoCardTest, TheWildEffectsChangeTheRandomCreatureAsTheirNumberSays)
{
    // Power and toughness are the final values, not the change; an ability of 0 means that none is
    // checked.
    struct Case {
        int effect;
        int power;
        int toughness;
        uint32_t ability;
    };
    // Every case starts from a 2/2: effect 2 gives +4/-1 and so 6/1, effect 14 gives -2/+0 and so
    // 0/2, and effect 0 gives +2/+0 with trample.
    const Case cases[] = {
        {2, 6, 1, 0}, {8, 5, 5, 0}, {14, 0, 2, 0}, {7, 2, 2, ABILITY_FLYING}, {9, 2, 2, ABILITY_BANDING},
        {0, 4, 2, ABILITY_TRAMPLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const int source = place(0, row_of("card_448"));
        const int target = place(1, bear);
        card(0, source).targets[0] = {1, target};
        card(0, source).target_count = 1;
        EXPECT_EQ(resolve_ability(0, source, c.effect), 0);
        EXPECT_EQ(power(1, target), c.power);
        EXPECT_EQ(toughness(1, target), c.toughness);
        if (c.ability != 0) {
            EXPECT_TRUE(abilities(1, target) & c.ability);
        }
        // Clears the board between cases, so that no earlier source or target is left; the bear
        // row stays usable.
        reset_duel_state_tables();
    }
}

TEST_F(PromoCardTest, TheSlipEffectFailsOnACreatureOfPowerThreeAndTheColourEffectsRecolour)
{
    const int source = place(0, row_of("card_448"));
    const int strong = place(1, define_creature(3, 3, card_dummy));
    card(0, source).targets[0] = {1, strong};
    card(0, source).target_count = 1;
    EXPECT_EQ(resolve_ability(0, source, 1), 1);
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_02), 0);
    // Set again before each further effect, so that each starts with one target whatever the one
    // before left there.
    card(0, source).target_count = 1;
    EXPECT_EQ(resolve_ability(0, source, 11), 0);
    EXPECT_EQ(card(1, strong).color, CARD_COLOR_BLUE);
    card(0, source).target_count = 1;
    // The creature dies and its controller goes from 20 to 23. Its power and toughness are both 3,
    // so this case does not tell which of them is counted.
    EXPECT_EQ(resolve_ability(0, source, 18), 0);
    EXPECT_FALSE(alive(1, strong));
    EXPECT_EQ(g_life[1], 23);
}

TEST_F(PromoCardTest, TheWildCreatureDrawsItsEffectAndTargetWithoutShowingAnythingInTheSimulation)
{
    lands(1, COLOR_GREEN, 3);
    const int source = place(1, row_of("card_448"));
    place(0, bear);
    reassess_all_cards_and_mana();
    {
        Simulating simulation;
        g_spell_fizzled = 0;
        send(1, source, EVENT_ACTIVATE);
        EXPECT_NE(g_spell_fizzled, 1);
        // The draw is random here, so only its range is checked: 0 to 19 for the twenty effects.
        EXPECT_GE(card(1, source).amount, 0);
        EXPECT_LT(card(1, source).amount, 20);
        EXPECT_EQ(card(1, source).target_count, 1);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- the spell of sixteen effects ----

TEST_F(PromoCardTest, TheWildSpellWithXZeroOnlyMakesItsSoundAndGoes)
{
    const int spell = place(0, row_of("card_447"));
    // The two stages are played by hand: the flag is on while the card is cast and comes off
    // before it resolves.
    card(0, spell).state |= STATE_ON_STACK;
    g_x_value = 0;
    broadcast(0, spell, EVENT_CAST);
    card(0, spell).state &= ~STATE_ON_STACK;
    broadcast(0, spell, EVENT_RESOLVE);
    EXPECT_FALSE(alive(0, spell));
    EXPECT_TRUE(screen.played(57));
    EXPECT_TRUE(screen.dialogs.empty());
}

TEST_F(PromoCardTest, TheWildSpellsCandidatesFollowTheMaskAndThePlayersComeLast)
{
    const int spell = place(0, row_of("card_447"));
    const int creature = place(1, bear);
    const int land = lands(1, COLOR_GREEN, 1);
    // Room for every usable slot of both players and one entry for each player.
    CardTargetPair list[2 * DUEL_USABLE_SLOTS + 2];
    const int n = card_447_build_candidates(0, spell, list, 258);  // creatures and players
    ASSERT_EQ(n, 3);
    // An entry with card -1 stands for the player. Each player follows their own cards, and player
    // 0 has no creature, so the list runs player 0, the bear, player 1.
    EXPECT_EQ(list[0].player, 0);
    EXPECT_EQ(list[0].card, -1);
    EXPECT_EQ(list[1].player, 1);
    EXPECT_EQ(list[1].card, creature);
    EXPECT_EQ(list[2].card, -1);
    // Without 256 in the mask the players drop out, and with 1 the land comes in; the shared 2
    // keeps the creature.
    EXPECT_EQ(card_447_build_candidates(0, spell, list, 3), 2) << "the land and the creature";
    (void)land;
}

TEST_F(PromoCardTest, TheWildSpellsEffectsActOnTheirTargets)
{
    const int spell = place(0, row_of("card_447"));
    const int creature = place(1, bear);
    card(0, spell).targets[0] = {1, creature};
    card(0, spell).target_count = 1;
    card_447_apply_effect(0, spell, 2);
    // The effect only queues its damage; the bear dies when the queue is dealt.
    deal_pending_damage();
    EXPECT_FALSE(alive(1, creature));
    card(0, spell).targets[0] = {1, -1};
    card_447_apply_effect(0, spell, 8);
    EXPECT_EQ(g_life[1], 23);
    // Effect 11 puts the top two cards into the graveyard, so the blue land moves up to index 0.
    // They land behind the bear, which died earlier in this test and holds the first graveyard
    // place.
    set_library(1, {basic_land_row(COLOR_RED), basic_land_row(COLOR_RED), basic_land_row(COLOR_BLUE)});
    card_447_apply_effect(0, spell, 11);
    EXPECT_EQ(global_library[1][0], basic_land_row(COLOR_BLUE));
    EXPECT_EQ(global_graveyard_slots[1][0], bear) << "the creature the 4 damage killed";
    EXPECT_EQ(global_graveyard_slots[1][1], basic_land_row(COLOR_RED));
    EXPECT_EQ(global_graveyard_slots[1][2], basic_land_row(COLOR_RED));
}

}  // namespace
}  // namespace cardfx
