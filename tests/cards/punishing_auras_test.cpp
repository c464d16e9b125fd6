// Auras that tax or punish: the hex burning an enchantment's controller each upkeep, the attack that costs 3,
// the counter at each tap, and the opponent's artifact whose taps feed the aura's controller.
#include "card_fixture.h"
#include "cards/enchantments_punish.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/instants_shared.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_responses.h"

namespace cardfx {
namespace {

// The helpers here put an aura straight onto its host and raise the engine's upkeep and attack
// events by hand, so that most tests look at the running aura and not at its casting.
class PunishingAuraTest : public CardTest {
protected:
    // Attaches without casting: no target is asked for and no cost is paid. The aura lies among
    // the slots of player, while its host is named by target_player and target_card, so the
    // returned slot must be used with player.
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    // The upkeep of the player as the engine runs it, its damage dealt.
    static void upkeep(int player)
    {
        // Set before the phase runs, because the cards ask whose upkeep it is. The damage is dealt
        // afterwards, so callers can read the life totals at once.
        g_current_player = player;
        upkeep_phase(player);
        deal_pending_damage();
    }
    // Returns a row and places nothing, so each caller decides whose side the artifact goes on.
    static int artifact_row()
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
        recipe.generic_cost = 3;
        recipe.subtype = CARD_SUBTYPE_NONE;
        return define_card(recipe);
    }
    // The attack cost trigger as the engine raises it for a declared attacker.
    static void pay_for_attacker(int player, int creature)
    {
        // Player and phase are set as in a declared attack, and the cancelled flag is cleared so
        // that its value afterwards belongs to this call. A caller reads the outcome there: 1
        // means the attack was called off.
        g_current_player = player;
        g_current_phase = PHASE_DECLARE_ATTACKERS;
        g_combat_assignment_cancelled = 0;
        // Marks the creature as an attacker. A cancelled attack takes this mark off again, which
        // the tests check.
        card(player, creature).state |= STATE_MUST_ATTACK;
        dispatch_trigger_with_cause(TRIGGER_PAY_FOR_ATTACKER, player, creature, player, false, 1);
    }
};

TEST_F(PunishingAuraTest, TheHexBurnsTheEnchantmentsControllerOnceInEachOfItsUpkeepsAndNeverCountsAsPaid)
{
    // The enchantment is player 1's and the hex player 0's, so the two upkeeps tell whether the
    // host's or the aura's controller is burned.
    const int enchantment = place(1, row_of("card_098"));
    const int hex = attach(0, row_of("card_111"), 1, enchantment);
    upkeep(0);
    EXPECT_EQ(g_life[1], 20) << "not in the human's upkeep";
    upkeep(1);
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(g_life[0], 20);
    // This mark is what stops a second burn when the upkeep window opens again below.
    EXPECT_TRUE(card(0, hex).cost_flags & COST_UPKEEP_HANDLED);
    // Its payment is answered as not made, which costs nothing and keeps nothing of the card's own answer: what
    // holds it back in the rest of the upkeep is the upkeep handled.
    allow_response(WINDOW_KIND_PHASE, PHASE_UPKEEP, "", WINDOW_UPKEEP);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19) << "once an upkeep";
    // The end of the turn lifts the mark, so the next upkeep burns once more: 20, 19, then 18.
    end_turn();
    upkeep(1);
    EXPECT_EQ(g_life[1], 18);
    EXPECT_TRUE(alive(0, hex));
}

TEST_F(PunishingAuraTest, TheHexGoesOnAnyEnchantmentForTheHumanAndOnTheHumansForTheComputer)
{
    // Both sides own an enchantment, so the human really has a choice; mine lies in player 1's
    // slots and theirs in player 0's.
    const int mine = place(1, row_of("card_098"));
    const int theirs = place(0, row_of("card_098"));
    const int hex = in_hand(0, row_of("card_111"));
    lands(0, COLOR_BLACK, 1);
    human.pick(1, mine);
    ASSERT_TRUE(cast(0, hex));
    EXPECT_EQ(card(0, hex).attached_to_player, 1);
    EXPECT_EQ(card(0, hex).attached_to_card, mine);
    EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_FILE, "CARD_111", 0));
    const int computers = in_hand(1, row_of("card_111"));
    {
        Simulating simulation;
        g_ai_modifier = 0;
        // The card is not cast through cast() here, so the flag that cast event expects is set by
        // hand.
        card(1, computers).state |= STATE_ON_STACK;
        broadcast(1, computers, EVENT_CAST);
    }
    EXPECT_EQ(card(1, computers).targets[0].player, 0) << "the human's: its lord or its hex";
    // Player 0 now has two enchantments, the one placed at the start and the hex just cast, and
    // the computer may take either.
    const int chosen = card(1, computers).targets[0].card;
    EXPECT_TRUE(chosen == theirs || chosen == hex);
    EXPECT_EQ(g_ai_modifier, 48);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(PunishingAuraTest, AnAttackTaxedAtThreeIsCalledOffWithTwoManaAndPaidOnceWithThree)
{
    const int creature = place(0, define_creature(2, 2));
    const int tax = attach(1, row_of("card_531"), 0, creature);
    // One mana short of the tax of 3, so the attack must be called off and the attacker mark
    // removed.
    lands(0, COLOR_WHITE, 2);
    reassess_all_cards_and_mana();
    pay_for_attacker(0, creature);
    EXPECT_EQ(g_combat_assignment_cancelled, 1);
    EXPECT_FALSE(card(0, creature).state & STATE_MUST_ATTACK);
    // The tax keeps its paid mark in amount: 0 while unpaid, 1 once paid, and 0 again after the
    // turn ends.
    EXPECT_EQ(card(1, tax).amount, 0);

    lands(0, COLOR_WHITE, 1);
    reassess_all_cards_and_mana();
    pay_for_attacker(0, creature);
    EXPECT_EQ(g_combat_assignment_cancelled, 0);
    EXPECT_EQ(card(1, tax).amount, 1);
    int tapped_lands = 0;
    // Adds one for each tapped card of player 0 other than the creature. The aura is in player 1's
    // slots, so the sum is the lands spent, and 3 means the whole tax was paid.
    for (int c = 0; c < g_active_cards_count[0]; ++c) tapped_lands += c != creature && tapped(0, c);
    EXPECT_EQ(tapped_lands, 3);
    // Paid for the turn: asked again it costs nothing more.
    for (int c = 0; c < g_active_cards_count[0]; ++c) card(0, c).state &= ~STATE_TAPPED;
    // Every card was untapped first, so a second payment would show as a tapped land.
    reassess_all_cards_and_mana();
    pay_for_attacker(0, creature);
    EXPECT_EQ(g_combat_assignment_cancelled, 0);
    for (int c = 0; c < g_active_cards_count[0]; ++c) EXPECT_FALSE(tapped(0, c));
    end_turn();
    EXPECT_EQ(card(1, tax).amount, 0);
}

// Two tolls on one creature ask 6 together: one short of that, the attack is not chosen and, declared, is called
// off before anything is paid; with 6 both are paid. For either player.
TEST_F(PunishingAuraTest, TwoTollsOnOneCreatureArePaidBothOrNotAtAll)
{
    for (int player : {0, 1}) {
        for (int mana : {5, 6}) {
            SCOPED_TRACE(testing::Message() << "player " << player << " with " << mana << " mana");
            // Each of the four runs needs an empty board, since leftover lands or tolls would
            // change the sum asked for.
            fresh_board();
            const int creature = place(player, define_creature(2, 2));
            const int first = attach(1 - player, row_of("card_531"), player, creature);
            const int second = attach(1 - player, row_of("card_531"), player, creature);
            // lands() returns the first slot and the others follow it, which the count of tapped
            // lands below relies on.
            const int first_land = lands(player, COLOR_WHITE, mana);
            g_current_player = player;
            reassess_all_cards_and_mana();
            const bool payable = mana >= 6;
            // Asked before the attack is declared: the tolls count together as 3 + 3 = 6, so 5
            // mana is refused although it would cover one of them.
            EXPECT_EQ(can_attack(player, creature), payable ? 1 : 0);
            pay_for_attacker(player, creature);
            EXPECT_EQ(g_combat_assignment_cancelled, payable ? 0 : 1);
            int tapped_lands = 0;
            for (int i = 0; i < mana; ++i) tapped_lands += tapped(player, first_land + i);
            // With 5 mana, paying the first toll and failing at the second would leave three lands
            // tapped. The expected 0 rules that out.
            EXPECT_EQ(tapped_lands, payable ? 6 : 0);
            EXPECT_EQ(g_raw_mana_available[player][COLOR_ANY], 0) << "nothing floats";
            EXPECT_EQ(card(1 - player, first).amount, payable ? 1 : 0);
            EXPECT_EQ(card(1 - player, second).amount, payable ? 1 : 0);
        }
    }
}

TEST_F(PunishingAuraTest, TheHumanMayRefuseTheTaxAndTheComputerCannotAttackWithoutIt)
{
    const int creature = place(0, define_creature(2, 2));
    attach(1, row_of("card_531"), 0, creature);
    lands(0, COLOR_WHITE, 3);
    reassess_all_cards_and_mana();
    // The lands would cover the tax, so the cancelled attack can only come from the human's
    // refusal.
    human.pays_automatically = false;
    pay_for_attacker(0, creature);
    EXPECT_EQ(g_combat_assignment_cancelled, 1) << "the refused payment calls the attack off";
    // The refusal must not leave the fizzled flag set behind it.
    EXPECT_EQ(g_spell_fizzled, 0);

    const int computers = place(1, define_creature(3, 3));
    attach(0, row_of("card_531"), 1, computers);
    // The attack question is now about player 1's creature, so the turn is passed to that player
    // before the mana is counted again.
    g_current_player = 1;
    reassess_all_cards_and_mana();
    EXPECT_EQ(can_attack(1, computers), 0) << "no mana for the tax";
    lands(1, COLOR_RED, 3);
    reassess_all_cards_and_mana();
    EXPECT_EQ(can_attack(1, computers), 1);
}

TEST_F(PunishingAuraTest, EachTapGivesATwoToughnessCounterAndATwoTwoDiesAtTheFirst)
{
    const int bear = place(1, define_creature(2, 2));
    // Toughness 5 survives two taps, 5 to 3 to 1, while the 2/2 beside it drops to 0 at its first.
    const int ox = place(1, define_creature(2, 5));
    attach(0, row_of("card_529"), 1, bear);
    attach(0, row_of("card_529"), 1, ox);
    tap_card_and_dispatch_event(1, ox);
    EXPECT_EQ(toughness(1, ox), 3);
    // The count of these counters sits in the second byte of the field.
    EXPECT_EQ((card(1, ox).counters >> 8) & 0xff, 1);
    EXPECT_TRUE(screen.played(37));
    tap_card_and_dispatch_event(1, bear);
    regenerate_or_graveyard_triggers();
    // The value itself is not used. The read stands between two graveyard passes, so the toughness
    // of 0 is worked out before the second pass looks for dead creatures.
    toughness(1, bear);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, bear));
    // It has to be untapped first, so that the next call is a new tap and gives a second counter.
    card(1, ox).state &= ~STATE_TAPPED;
    tap_card_and_dispatch_event(1, ox);
    EXPECT_EQ(toughness(1, ox), 1);
}

TEST_F(PunishingAuraTest, TheArtifactsTapLetsTheAurasControllerBurnOrHeal)
{
    const int artifact = place(1, artifact_row());
    const int aura = in_hand(0, row_of("card_522"));
    EXPECT_EQ(send(0, aura, EVENT_CAN_CAST), 1);
    lands(0, COLOR_RED, 2);
    human.pick(1, artifact);
    ASSERT_TRUE(cast(0, aura));
    ASSERT_EQ(card(0, aura).attached_to_card, artifact);
    // The human chooses the damage and the computer as its target.
    screen.dialog_answers = {1};
    // Answer 1 in the dialog is the damage and 0 the life. The player is picked separately, so
    // either effect can be aimed at either player.
    human.pick_player(1);
    tap_card_and_dispatch_event(1, artifact);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_FILE, "CARD_522", 1));
    // Then the life, for itself.
    card(1, artifact).state &= ~STATE_TAPPED;
    screen.dialog_answers = {0};
    human.pick_player(0);
    tap_card_and_dispatch_event(1, artifact);
    // The life comes at once, with no pending damage to deal as in the first half.
    EXPECT_EQ(g_life[0], 21);
    // Only an opponent's artifact may carry it.
    const int own = place(0, artifact_row());
    (void)own;
    // With the opponent's artifact gone, only player 0's own one is left, so the refusal below
    // shows that it does not count as a host.
    kill_card(1, artifact, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    const int again = in_hand(0, row_of("card_522"));
    EXPECT_EQ(send(0, again, EVENT_CAN_CAST), 0);
}

TEST_F(PunishingAuraTest, TheComputerHealsItselfWhenBehindAndBurnsTheHumanOtherwise)
{
    const int artifact = place(0, artifact_row());
    const int aura = attach(1, row_of("card_522"), 0, artifact);
    (void)aura;
    // Behind means 10 against the human's 20: the computer takes the life and goes to 11.
    g_life[1] = 10;
    {
        Simulating simulation;
        tap_card_and_dispatch_event(0, artifact);
    }
    EXPECT_EQ(g_life[1], 11);
    card(0, artifact).state &= ~STATE_TAPPED;
    // Level at 20 each, the computer is not behind, so a tie falls to the damage.
    g_life[1] = 20;
    {
        Simulating simulation;
        tap_card_and_dispatch_event(0, artifact);
        deal_pending_damage();
    }
    EXPECT_EQ(g_life[0], 19);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(PunishingAuraTest, TheAuraGoesToTheGraveyardWhenItsArtifactComesUnderItsController)
{
    const int artifact = place(1, artifact_row());
    const int aura = attach(0, row_of("card_522"), 1, artifact);
    // The artifact moves to a slot on player 0's side, and the aura's host player follows it from
    // 1 to 0.
    const int moved = gain_control(1, artifact);
    ASSERT_NE(moved, -1);
    EXPECT_EQ(card(0, aura).attached_to_player, 0);
    // Any check of its host will do to make the aura leave; here the can-cast question is sent to
    // the aura while it is in play.
    send(0, aura, EVENT_CAN_CAST);
    EXPECT_FALSE(alive(0, aura));
    EXPECT_EQ(global_graveyard_slots[0][0], row_of("card_522"));
}

}  // namespace
}  // namespace cardfx
