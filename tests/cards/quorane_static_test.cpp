// The later batch's creatures with static rules: attack and block limits, protections and the auras they shed,
// bonuses by the opponent's colours and lands, the dwarf lords, the colour that stays red, the champion grown
// by its auras, the goblin that cannot stand a dwarf, and the creatures that pay with fens and isles.
#include "card_fixture.h"
#include "cards/quorane_creatures_static.h"
#include "cards/utility.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// These tests place creatures with static rules and ask the engine for their power, toughness,
// abilities and right to attack or block. Many take a base value, change the board and ask again,
// so the difference shows the rule at work. Auras are attached by writing their link fields, and
// upkeep steps are driven by events sent in order: declare the cost, then pay it or report it
// unpaid. Scripted picks and dialog answers must be queued before the event that asks for them.
// Tests that loop over cases reset the duel tables first, so no bonus carries over.
class QuoraneStaticTest : public CardTest {
protected:
    // The defaults make a plain green 2/2 that the rules under test should leave alone. Passing
    // subtype 0 makes a wall.
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2, uint8_t colors = CARD_COLOR_GREEN,
                        uint8_t subtype = 1, uint8_t type = CARD_TYPE_CREATURE)
    {
        CardRecipe recipe;
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        recipe.colors = colors;
        recipe.subtype = subtype;
        recipe.type = type;
        return place(player, define_card(recipe));
    }
    // Power and toughness are zero because this serves for permanents that are not creatures,
    // where only type and colour matter.
    static int permanent(int player, uint8_t type, uint8_t colors)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = colors;
        recipe.power = recipe.toughness = 0;
        return place(player, define_card(recipe));
    }
    // The aura is attached without being cast: its link fields are filled in and the host gets
    // ABILITY_MARKS_ALL. The slot returned is the aura's, in the table of the player who controls
    // it, not the host's.
    static int aura_on(int player, int row, int host_player, int host_card)
    {
        const int slot = place(player, row);
        card(player, slot).attached_to_player = static_cast<uint8_t>(host_player);
        card(player, slot).attached_to_card = host_card;
        card(host_player, host_card).abilities |= ABILITY_MARKS_ALL;
        return slot;
    }
    // The attacker's abilities are queried anew on each call, so a change to the board counts at
    // once.
    static bool may_block(int blocker_player, int blocker, int attacker_player, int attacker)
    {
        return can_block_attacker_with_abilities(blocker_player, blocker, attacker_player, attacker,
                                                 abilities(attacker_player, attacker), 0) != 0;
    }
    // The player is made both current and event player before the broadcasts, because upkeep costs
    // depend on whose turn it is. Cards in hand share the slot table and are skipped by the
    // in-play check.
    static void declare_costs(int player)
    {
        g_current_player = player;
        g_event_player = player;
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            if (is_in_play(player, c)) broadcast(player, c, EVENT_DECLARE_UPKEEP_COST);
    }
    // The row function is called directly, with the stack globals naming the card for the length
    // of the call and set back to -1 afterwards. The parameter hides the fixture's card() helper,
    // hence card_instance().
    static void upkeep_not_paid(int player, int card)
    {
        g_card_on_stack_controller = player;
        g_card_on_stack = card;
        duel_row_function(card_instance(player, card).internal_card_id)(player, card, EVENT_UPKEEP_NOT_PAID);
        g_card_on_stack_controller = g_card_on_stack = -1;
    }
    // Protection bits follow the colour order starting at black, so colour 1 gives the black bit
    // itself and colour 3 the bit two places higher. Colour 0 must not be passed, as it would
    // shift by -1.
    static int protection_from(int color)
    {
        return static_cast<int>(ABILITY_PROTECTION_BLACK) << (color - 1);
    }
};

// ---- attack and block limits ------------------------------------------------------------------------------------

TEST_F(QuoraneStaticTest, TheWarmasterLetsOnlyArtifactCreaturesAndGolemsAttackInItsControllersTurn)
{
    const int warmaster = place(0, row_of("card_632"));
    const int plain = creature(0);
    const int theirs = creature(1);
    const int mite = place(0, row_with_id(887));
    g_current_player = 0;
    reassess_all_cards_and_mana();  // its row makes the engine ask every card about an attacker
    // The plain creature belongs to the warmaster's own controller, so the limit binds that
    // player's side too.
    EXPECT_EQ(can_attack(0, plain), 0);
    EXPECT_EQ(can_attack(0, mite), 1) << "an artifact creature";
    EXPECT_EQ(can_attack(0, warmaster), 1) << "a golem";
    g_current_player = 1;
    EXPECT_EQ(can_attack(1, theirs), 1) << "not in the opponent's turn";
}

TEST_F(QuoraneStaticTest, WallsCannotBlockTheVaulterAndRedCreaturesCannotBlockTheLeviathan)
{
    lands(0, COLOR_BLUE, 1);
    const int vaulter = place(0, row_of("card_606"));
    const int leviathan = place(0, row_of("card_638"));
    const int wall = creature(1, 0, 4, CARD_COLOR_GREEN, 0);
    const int red = creature(1, 2, 2, CARD_COLOR_RED);
    const int green = creature(1);
    // The wall and the red creature swap roles between the two attackers: each is refused by one
    // and accepted by the other. A refusal therefore comes from the attacker's rule, not from a
    // blocker that can never block.
    EXPECT_FALSE(may_block(1, wall, 0, vaulter));
    EXPECT_TRUE(may_block(1, red, 0, vaulter));
    EXPECT_FALSE(may_block(1, red, 0, leviathan));
    EXPECT_TRUE(may_block(1, wall, 0, leviathan));
    EXPECT_TRUE(may_block(1, green, 0, leviathan));
}

TEST_F(QuoraneStaticTest, TheThornbackRestsTheTurnAfterItAttackedAndOnlyItself)
{
    const int thornback = place(0, row_of("card_612"));
    const int other = creature(0);
    g_current_player = 0;
    // No combat is run. The attack flag is set by hand for the end of the turn to see, then
    // cleared, so the later refusal must come from what the thornback remembered.
    card(0, thornback).state |= STATE_HAS_ATTACKED;
    end_turn();
    card(0, thornback).state &= ~STATE_HAS_ATTACKED;
    g_current_player = 1;
    end_turn();
    g_current_player = 0;
    EXPECT_EQ(can_attack(0, thornback), 0) << "it attacked last turn";
    EXPECT_EQ(can_attack(0, other), 1);
    // This ends a turn of its controller in which the flag was not set, and that lifts the rest.
    end_turn();
    g_current_player = 1;
    end_turn();
    g_current_player = 0;
    EXPECT_EQ(can_attack(0, thornback), 1) << "a turn without attacking";
}

// ---- protections and bonuses ------------------------------------------------------------------------------------

TEST_F(QuoraneStaticTest, TheRevenantIsWardedFromRedAndGrowsWhileTheOpponentHasAWhitePermanent)
{
    const int revenant = place(0, row_of("card_605"));
    const int base_power = power(0, revenant);
    EXPECT_NE(abilities(0, revenant) & protection_from(COLOR_RED), 0);
    creature(0, 1, 1, CARD_COLOR_WHITE);
    EXPECT_EQ(power(0, revenant), base_power) << "its own white card does not count";
    // An enchantment is used to show that the white permanent need not be a creature.
    permanent(1, CARD_TYPE_ENCHANTMENT, CARD_COLOR_WHITE);
    EXPECT_EQ(power(0, revenant), base_power + 1);
    EXPECT_EQ(toughness(0, revenant), global_cards_data[row_of("card_605")].toughness + 1);
}

TEST_F(QuoraneStaticTest, TheTidecallerGivesEverySelkieItsBonusWhileTheOpponentHasARedPermanent)
{
    const int tidecaller = place(0, row_of("card_616"));
    const int their_selkies = place(1, row_of("card_601"));
    const int plain = creature(1);
    const int base = power(1, their_selkies);
    EXPECT_NE(abilities(0, tidecaller) & protection_from(COLOR_RED), 0);
    EXPECT_EQ(power(1, their_selkies), base);
    // The red artifact and the selkies that grow have the same controller. The condition looks at
    // the tidecaller's opponent, while the bonus reaches selkies on both sides.
    permanent(1, CARD_TYPE_ARTIFACT, CARD_COLOR_RED);
    EXPECT_EQ(power(1, their_selkies), base + 1) << "the opponent of the tidecaller has red: every selkie grows";
    EXPECT_EQ(power(0, tidecaller), global_cards_data[row_of("card_616")].power + 1);
    EXPECT_EQ(power(1, plain), 2);
}

TEST_F(QuoraneStaticTest, TheSelkiesAreTougherWhileTheOpponentHasAnIsle)
{
    const int selkies = place(0, row_of("card_601"));
    const int base = toughness(0, selkies);
    // An isle of the selkies' own controller must leave toughness at the base. Only the opponent's
    // isle adds 1.
    lands(0, COLOR_BLUE, 1);
    EXPECT_EQ(toughness(0, selkies), base);
    lands(1, COLOR_BLUE, 1);
    EXPECT_EQ(toughness(0, selkies), base + 1);
}

TEST_F(QuoraneStaticTest, TheTemplarAndTheAssassinShedTheAurasOfTheColourTheyAreWardedFrom)
{
    // Both colour forms are needed: protection_from() takes a colour index, while a card's color
    // field holds a colour bit.
    struct Case {
        const char* behaviour;
        int color;
        uint8_t aura_color;
    };
    const Case cases[] = {{"card_567", COLOR_BLACK, CARD_COLOR_BLACK}, {"card_552", COLOR_WHITE, CARD_COLOR_WHITE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        const int warded = place(0, row_of(c.behaviour));
        const int aura_row = row_of("card_101");
        // Both auras use the same row and host and differ only in the colour written onto the
        // card, so colour alone decides which one is shed.
        const int wrong = aura_on(1, aura_row, 0, warded);
        card(1, wrong).color = c.aura_color;
        const int kept = aura_on(1, aura_row, 0, warded);
        card(1, kept).color = CARD_COLOR_GREEN;
        EXPECT_NE(abilities(0, warded) & protection_from(c.color), 0);
        deal_pending_damage();
        EXPECT_FALSE(alive(1, wrong));
        EXPECT_TRUE(alive(1, kept));
    }
}

TEST_F(QuoraneStaticTest, TheTemplarsValueToTheComputerFollowsTheHumansBlackCards)
{
    place(1, row_of("card_567"));
    g_current_phase = PHASE_CLEANUP;
    g_ai_modifier = 0;
    broadcast(1, -1, EVENT_SIMULATED_TURN_END);
    // With no black card the modifier stays at 0, so the 72 read later comes wholly from the
    // second broadcast, with two black creatures in play.
    EXPECT_EQ(g_ai_modifier, 0);
    creature(0, 1, 1, CARD_COLOR_BLACK);
    creature(0, 1, 1, CARD_COLOR_BLACK);
    broadcast(1, -1, EVENT_SIMULATED_TURN_END);
    EXPECT_EQ(g_ai_modifier, 72);
}

TEST_F(QuoraneStaticTest, EachDwarfLordHelpsItsControllersDwarvesItselfIncludedButNoOtherCreature)
{
    struct Case {
        const char* behaviour;
        const char* other_lord;  // a dwarf of the opponent, whose own rule gives none of this lord's bonus
        int power;
        int toughness;
        int ability;
    };
    const Case cases[] = {{"card_617", "card_619", 0, 1, static_cast<int>(ABILITY_TRAMPLE)},
                          {"card_618", "card_619", 0, 0, static_cast<int>(ABILITY_FIRST_STRIKE)},
                          {"card_619", "card_617", 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        // For the first case the lord must read +0/+1 with trample, its own bonus included. The
        // goblin beside it must match its printed row, which shows that sharing a controller is
        // not enough.
        const int lord = place(0, row_of(c.behaviour));
        const int their_dwarf = place(1, row_of(c.other_lord));
        const int goblin = place(0, row_of("card_641"));
        const CardData& row = global_cards_data[card(0, lord).internal_card_id];
        EXPECT_EQ(power(0, lord), row.power + c.power);
        EXPECT_EQ(toughness(0, lord), row.toughness + c.toughness);
        EXPECT_EQ(abilities(0, lord) & c.ability, c.ability);
        const CardData& goblin_row = global_cards_data[card(0, goblin).internal_card_id];
        EXPECT_EQ(power(0, goblin), goblin_row.power);
        EXPECT_EQ(toughness(0, goblin), goblin_row.toughness);
        EXPECT_EQ(abilities(0, goblin) & (ABILITY_TRAMPLE | ABILITY_FIRST_STRIKE), 0);
        const CardData& their_row = global_cards_data[card(1, their_dwarf).internal_card_id];
        // The opponent's dwarf is a lord too and helps itself: card_619 adds 1 power and card_617
        // adds 1 toughness. That must be added to its printed values before a leak from the lord
        // under test can be told apart.
        const bool their_own_power = std::string(c.other_lord) == "card_619";
        const bool their_own_toughness = std::string(c.other_lord) == "card_617";
        EXPECT_EQ(power(1, their_dwarf), their_row.power + (their_own_power ? 1 : 0));
        EXPECT_EQ(toughness(1, their_dwarf), their_row.toughness + (their_own_toughness ? 1 : 0));
        if (c.ability != 0) {
            EXPECT_EQ(abilities(1, their_dwarf) & c.ability, 0);
        }
    }
}

TEST_F(QuoraneStaticTest, TheChampionAttacksWithoutTappingAndGrowsTwoForEachAura)
{
    const int champion = place(0, row_of("card_645"));
    const int base_power = power(0, champion);
    EXPECT_NE(card(0, champion).state & STATE_ATTACKS_WITHOUT_TAPPING, 0u);
    // The auras have different controllers and both count. Two auras give 4, and their own changes
    // add 3, so power is 7 above the base.
    aura_on(1, row_of("card_101"), 0, champion);
    aura_on(0, row_of("card_129"), 0, champion);
    const int aura_bonus = 2 + 1;  // the two auras' own power changes
    EXPECT_EQ(power(0, champion), base_power + 4 + aura_bonus);
}

// ---- colour ----------------------------------------------------------------------------------------------------

TEST_F(QuoraneStaticTest, TheSalamanderTurnsRedAgainUnlessASpellSetItsColour)
{
    const int salamander = place(0, row_of("card_549"));
    // The colour is overwritten directly, and the next power query about the salamander is what
    // turns it back.
    card(0, salamander).color = CARD_COLOR_BLUE;
    broadcast(0, salamander, EVENT_POWER);
    EXPECT_EQ(card(0, salamander).color, CARD_COLOR_RED);
    EXPECT_TRUE(screen.played(39));
    // Its text reading blue for red, it keeps itself blue.
    card(0, salamander).color_word_map[COLOR_RED] = COLOR_BLUE;
    broadcast(0, salamander, EVENT_POWER);
    EXPECT_EQ(card(0, salamander).color, CARD_COLOR_BLUE);
    // Zero in the word map means the word is unchanged, so the card's text reads red again.
    card(0, salamander).color_word_map[COLOR_RED] = 0;
    // The card is still blue from the step before. Without this flag the next query would turn it
    // red, as the first one did.
    card(0, salamander).flags |= 0x2000;
    broadcast(0, salamander, EVENT_POWER);
    EXPECT_EQ(card(0, salamander).color, CARD_COLOR_BLUE) << "a colour-setting spell's colour stays";
    // Three rows of the fixed table share this behaviour, so a change to it reaches all of them.
    int rows = 0;
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) rows += std::string(g_card_function_names[row]) == "card_549";
    EXPECT_EQ(rows, 3);
}

// ---- the goblin and the dwarf -------------------------------------------------------------------------------------

TEST_F(QuoraneStaticTest, TheGrudgebiterDiesWhenItsControllerHasADwarf)
{
    const int goblin = place(0, row_of("card_641"));
    const int theirs = place(1, row_of("card_619"));
    card(1, theirs).abilities |= ABILITY_MARKS_ALL;
    // The goblin's rule is prompted by an identity query about the dwarf. The same query is made
    // for each side, so only the dwarf's controller differs.
    C_get_abilities(1, theirs, EVENT_IDENTITY, -1);
    EXPECT_TRUE(alive(0, goblin)) << "the opponent's dwarf does not count";
    const int dwarf = place(0, row_of("card_619"));
    card(0, dwarf).abilities |= ABILITY_MARKS_ALL;
    C_get_abilities(0, dwarf, EVENT_IDENTITY, -1);
    deal_pending_damage();
    EXPECT_FALSE(alive(0, goblin));
}

// ---- paying with lands ----------------------------------------------------------------------------------------------

TEST_F(QuoraneStaticTest, TheLeviathanEatsAnIsleEachUpkeepOrHurtsItsControllerAndDies)
{
    const int isle = lands(0, COLOR_BLUE, 1);
    const int leviathan = place(0, row_of("card_638"));
    // Declaring costs in the opponent's turn must set no flag on the leviathan.
    declare_costs(1);
    EXPECT_EQ(card(0, leviathan).cost_flags, 0u);
    declare_costs(0);
    EXPECT_EQ(card(0, leviathan).cost_flags & (COST_UPKEEP_DUE | COST_UPKEEP_FORCED), COST_UPKEEP_DUE | COST_UPKEEP_FORCED);
    human.pick(0, isle);
    send(0, leviathan, EVENT_UPKEEP_COST_PAID);
    // A result of 0 means the upkeep was paid, here with the picked isle. A result of 1, further
    // down, means it was not.
    EXPECT_EQ(g_last_single_card_event_result, 0);
    EXPECT_FALSE(alive(0, isle));
    EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_X2_FILE, "SACRIFICE_X_BASICLAND", 1));
    // The flags are cleared by hand so that the second declaration starts clean. It still sets
    // nothing, so the card itself remembers that it has asked this turn, until end_turn().
    card(0, leviathan).cost_flags = 0;
    declare_costs(0);
    EXPECT_EQ(card(0, leviathan).cost_flags & COST_UPKEEP_DUE, 0u) << "once a turn";
    end_turn();
    C_count_colors_of_lands_in_play();
    declare_costs(0);
    send(0, leviathan, EVENT_UPKEEP_COST_PAID);
    EXPECT_EQ(g_last_single_card_event_result, 1) << "no isle left";
    // An unpaid upkeep deals 6 to the controller, from 20 to 14, and destroys the leviathan.
    upkeep_not_paid(0, leviathan);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 14);
    EXPECT_FALSE(alive(0, leviathan));
    EXPECT_EQ(screen.dialogs.back(), prompt_line(CARD_PROMPTS_X2_FILE, "CARD_638", 1));
}

TEST_F(QuoraneStaticTest, TheComputersSimulatedTurnEndKillsALeviathanWithoutIsles)
{
    const int leviathan = place(1, row_of("card_638"));
    // One broadcast stands in for the whole upkeep sequence: the same 6 damage and the same death
    // follow with no cost declared or refused.
    broadcast(1, -1, EVENT_SIMULATED_TURN_END);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 14);
    EXPECT_FALSE(alive(1, leviathan));
}

TEST_F(QuoraneStaticTest, TheBehemothCostsTwoFensToKeepAndIsDestroyedWithoutAQuestionWhenThereIsOne)
{
    // One fen cannot meet a price of two, so the behemoth dies with no dialog and the fen is not
    // taken.
    const int fen = lands(0, COLOR_BLACK, 1);
    const int lonely = enter(0, row_of("card_622"));
    deal_pending_damage();
    EXPECT_FALSE(alive(0, lonely));
    EXPECT_TRUE(alive(0, fen));
    EXPECT_TRUE(screen.dialogs.empty());

    lands(0, COLOR_BLACK, 1);
    human.pick(0, fen);
    // This counts on the new fen taking the slot right after the first, so nothing else may occupy
    // that slot by then.
    human.pick(0, fen + 1);
    screen.dialog_answers.push_back(1);
    const int kept = enter(0, row_of("card_622"));
    deal_pending_damage();
    EXPECT_TRUE(alive(0, kept));
    EXPECT_EQ(count_row(0, basic_land_row(COLOR_BLACK)), 0);
    EXPECT_EQ(screen.dialogs.size(), 1u) << "asked once although it entered without being cast";
}

TEST_F(QuoraneStaticTest, APersonWhoDeclinesOrStopsPickingLosesTheBehemoth)
{
    lands(0, COLOR_BLACK, 2);
    // An answer of 0 declines the payment and 1 accepts it.
    screen.dialog_answers.push_back(0);
    const int declined = enter(0, row_of("card_622"));
    deal_pending_damage();
    EXPECT_FALSE(alive(0, declined));
    EXPECT_EQ(count_row(0, basic_land_row(COLOR_BLACK)), 2);

    screen.dialog_answers.push_back(1);
    // The person agrees to pay and then cancels the pick. The behemoth is lost but both fens stay,
    // so stopping costs no land.
    human.cancel();
    const int stopped = enter(0, row_of("card_622"));
    deal_pending_damage();
    EXPECT_FALSE(alive(0, stopped));
    EXPECT_EQ(count_row(0, basic_land_row(COLOR_BLACK)), 2);
}

TEST_F(QuoraneStaticTest, TheComputersBehemothPaysSilentlyInItsSimulation)
{
    lands(1, COLOR_BLACK, 3);
    // Declared outside the guarded scope because the slot is checked after the simulation has
    // ended.
    int behemoth;
    {
        Simulating simulation;
        behemoth = enter(1, row_of("card_622"));
        deal_pending_damage();
    }
    EXPECT_TRUE(alive(1, behemoth));
    // Three fens less the two paid leave one, with no pick or dialog answer queued for the
    // computer.
    EXPECT_EQ(count_row(1, basic_land_row(COLOR_BLACK)), 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(QuoraneStaticTest, TheDryadIsAsToughAsItsControllersGroves)
{
    lands(0, COLOR_GREEN, 4);
    // The opponent's two groves must not count: toughness is 4, not 6. One more grove of the
    // controller's raises it to 5.
    lands(1, COLOR_GREEN, 2);
    const int dryad = enter(0, row_of("card_590"));
    EXPECT_EQ(toughness(0, dryad), 4);
    lands(0, COLOR_GREEN, 1);
    EXPECT_EQ(toughness(0, dryad), 5);
    end_turn();
    EXPECT_EQ(toughness(0, dryad), 5) << "the count lasts";
}

}  // namespace
}  // namespace cardfx
