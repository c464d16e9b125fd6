// Colour wards (protection from one colour for the creature, the enchantments of exactly that colour on it
// destroyed, auras of that colour refused) and the colour protection enchantments (pay to cancel a pending
// damage of a colour, or from an artifact, aimed at their controller).
#include "card_fixture.h"
#include "cards/enchantments_wards.h"

namespace cardfx {
namespace {

// Checks two families of cards on a scripted duel. The wards are put on a creature by writing
// their attachment directly, then tried through an abilities query, an event or a cast, and the
// tests read which protection bit results and which neighbouring enchantments are left. The
// damage-cancelling enchantments take a longer path: mana is floated, damage is queued, the
// prevention window is opened, and the activation draws its payment and its chosen damage from
// answers queued beforehand. Board, mana pool and turn flags are globals, so the tests that replay
// one scenario for several cards reset the tables on each pass.
class WardTest : public CardTest {
protected:
    // Writes the attachment straight into the placed card, so no cast, target choice or refusal
    // takes part. The aura lies on the side of player, while target_player and target_card name
    // its host; the two sides may differ, as when player 1's aura sits on player 0's creature.
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    static int aura_of(uint8_t colors)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ENCHANTMENT;
        recipe.colors = colors;
        recipe.subtype = CARD_SUBTYPE_NONE;
        return define_card(recipe);
    }
    static int creature_of(uint8_t colors, uint8_t type = CARD_TYPE_CREATURE)
    {
        CardRecipe recipe;
        recipe.colors = colors;
        recipe.type = type;
        return define_card(recipe);
    }
    // In the prevention window the human pays from mana already floating in its pool (tapping a land there
    // would open a window of its own).
    bool activate_with_floating_mana(int player, int card)
    {
        human.payment_answers.push_back(DuelChoiceAnswer{-3, player, -1, COLOR_WHITE, 1});
        return activate_and_resolve(player, card);
    }
    // Raises the colour's entry and the COLOR_ANY total together, so that the pool stays
    // consistent. It adds to what is there: two calls with n = 1 leave two mana floating.
    static void float_white(int player, int n)
    {
        g_raw_mana_available[player][COLOR_WHITE] += n;
        g_raw_mana_available[player][COLOR_ANY] += n;
    }
    // The damage step's window: the pending damage waits in it until it closes.
    static void open_prevention_window()
    {
        // Only the two window bits change and the other turn flags stay as they were. The pending
        // bit goes off as the window bit goes on, so the two are not set together.
        g_land_can_be_played = (g_land_can_be_played & ~TURN_DAMAGE_PENDING) | TURN_PREVENTION_WINDOW;
    }
    static void close_prevention_window()
    {
        g_land_can_be_played = (g_land_can_be_played & ~TURN_PREVENTION_WINDOW) | TURN_DAMAGE_PENDING;
    }
    // Searches the player's own slots, because damage waits as a card on the side it is aimed at,
    // whether at the player or at a creature there.
    static int pending_damage(int player)
    {
        return find_row(player, g_damage_card_internal_card_id);
    }
};

struct Ward {
    const char* function;
    int colour;
};
const Ward kWards[] = {{"card_130", COLOR_BLACK},
                       {"card_131", COLOR_GREEN},
                       {"card_132", COLOR_BLUE},
                       {"card_133", COLOR_RED},
                       {"card_134", COLOR_WHITE}};

TEST_F(WardTest, EachWardProtectsFromItsColourOnceItHasEntered)
{
    for (const Ward& ward : kWards) {
        SCOPED_TRACE(ward.function);
        reset_duel_state_tables();
        const int creature = place(0, creature_of(CARD_COLOR_GREEN));
        const int aura = attach(0, row_of(ward.function), 0, creature);
        // The protection bits follow the colour numbers, with black's as the first: colour 1
        // shifts by 0, colour 3 by 2. Comparing the whole value also rules out any further ability
        // on the creature.
        EXPECT_EQ(abilities(0, creature), static_cast<int>(ABILITY_PROTECTION_BLACK << (ward.colour - 1)));
        // The attachment stays and only the stack bit is added, so the loss of the protection can
        // come from that bit alone.
        card(0, aura).state |= STATE_ON_STACK;
        EXPECT_EQ(abilities(0, creature), 0) << "not while entering";
    }
}

TEST_F(WardTest, TheWardDestroysEnchantmentsOfExactlyItsColourOnItsCreatureOnly)
{
    const int creature = place(0, creature_of(CARD_COLOR_GREEN));
    const int elsewhere = place(0, creature_of(CARD_COLOR_GREEN));
    const int black = attach(1, aura_of(CARD_COLOR_BLACK), 0, creature);
    // Black and red together is not exactly black: the whole colour set is compared, so one shared
    // colour is not enough to be destroyed.
    const int black_red = attach(1, aura_of(CARD_COLOR_BLACK | CARD_COLOR_RED), 0, creature);
    const int other_black = attach(1, aura_of(CARD_COLOR_BLACK), 0, elsewhere);
    const int second_ward = attach(1, row_of("card_130"), 0, creature);
    // The colour is set on this one card and not on its row, so the ward placed further down,
    // which uses the same row, keeps its own colour.
    card(1, second_ward).color = CARD_COLOR_BLACK;
    const int effect = create_legacy_effect(1, black, g_duel_generated_internal_card_id_03, 0, creature);
    card(1, effect).color = CARD_COLOR_BLACK;
    const int ward = attach(0, row_of("card_130"), 0, creature);
    // The event is sent for its effect and its answer is not looked at. The ward went on last, so
    // everything it has to judge is already attached.
    send(0, ward, EVENT_CAN_ACTIVATE);
    EXPECT_FALSE(alive(1, black));
    EXPECT_TRUE(alive(1, black_red));
    EXPECT_TRUE(alive(1, other_black));
    EXPECT_FALSE(alive(1, second_ward)) << "another ward of exactly that colour goes too";
    EXPECT_TRUE(alive(1, effect)) << "a lasting effect is no enchantment";
    EXPECT_TRUE(alive(0, ward));
}

TEST_F(WardTest, AChangedColourWordMovesTheProtectionAndTheDestruction)
{
    const int creature = place(0, creature_of(CARD_COLOR_GREEN));
    const int white = attach(1, aura_of(CARD_COLOR_WHITE), 0, creature);
    const int black = attach(1, aura_of(CARD_COLOR_BLACK), 0, creature);
    const int ward = place(0, row_of("card_130"));
    // The word is changed while the ward is still loose, which is why attach is not used: once on
    // the creature, its black already reads as white. The abilities query below must then show
    // white's bit, with the white aura gone and the black one left.
    card(0, ward).color_word_map[COLOR_BLACK] = COLOR_WHITE;
    card(0, ward).attached_to_player = 0;
    card(0, ward).attached_to_card = creature;
    EXPECT_EQ(abilities(0, creature), static_cast<int>(ABILITY_PROTECTION_BLACK << (COLOR_WHITE - 1)));
    EXPECT_FALSE(alive(1, white));
    EXPECT_TRUE(alive(1, black));
}

TEST_F(WardTest, AnAuraOfTheWardsColourCannotBeCastOnItsCreature)
{
    const int creature = place(0, creature_of(CARD_COLOR_GREEN));
    attach(0, row_of("card_130"), 0, creature);
    abilities(0, creature);
    const int other = place(0, creature_of(CARD_COLOR_GREEN));
    const int fire = in_hand(1, row_of("card_102"));
    lands(1, COLOR_BLACK, 1);
    reassess_all_cards_and_mana();
    // The computer's aura finds no target on the warded creature: only the other one.
    {
        Simulating simulation;
        for (int trial = 0; trial < 4; ++trial) {
            // Stack bit and fizzle flag are set afresh on each trial, so that none starts from the
            // outcome of the one before.
            card(1, fire).state |= STATE_ON_STACK;
            g_spell_fizzled = 0;
            broadcast(1, fire, EVENT_CAST);
            EXPECT_EQ(card(1, fire).targets[0].card, other);
        }
    }
    // Even named on the warded creature, the cast is refused.
    card(1, fire).target_count = 1;
    // Written by hand over the target the computer chose, so the refusal has to come from the cast
    // itself and not from the choice of targets.
    card(1, fire).targets[0] = CardTargetPair{0, creature};
    g_current_spell_player = 1;
    g_current_spell_card = fire;
    EXPECT_NE(broadcast(1, fire, EVENT_CAST), 0);
}

TEST_F(WardTest, TheComputersHintGrowsWithTheHumansPowerInTheColour)
{
    const int mine = place(1, creature_of(CARD_COLOR_GREEN));
    const int ward = in_hand(1, row_of("card_130"));
    g_creature_power_by_color[0][COLOR_BLACK] = 4;
    reassess_all_cards_and_mana();
    {
        Simulating simulation;
        g_ai_modifier = 0;
        card(1, ward).state |= STATE_ON_STACK;
        broadcast(1, ward, EVENT_CAST);
    }
    EXPECT_EQ(card(1, ward).targets[0].card, mine);
    // With a power of 4 this is (12 + 3) * 2 = 30, measured from a modifier set to zero just
    // before the cast.
    EXPECT_EQ(g_ai_modifier, (3 * 4 + 3) * 2);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

struct Sigil {
    const char* function;
    int colour;
};
const Sigil kSigils[] = {{"card_138", COLOR_WHITE},
                         {"card_139", COLOR_BLACK},
                         {"card_140", COLOR_BLUE},
                         {"card_141", COLOR_RED},
                         {"card_142", COLOR_GREEN}};

TEST_F(WardTest, OneManaCancelsAWholeDamageOfTheSigilsColourAimedAtItsController)
{
    for (const Sigil& sigil : kSigils) {
        SCOPED_TRACE(sigil.function);
        reset_duel_state_tables();
        // Choices left over from the previous enchantment would otherwise be taken for this one's.
        human.answers.clear();
        const int protection = place(0, row_of(sigil.function));
        float_white(0, 1);
        const int source = place(1, creature_of(static_cast<uint8_t>(1 << sigil.colour)));
        // A source that does not match the enchantment: green for four of them, red for the green
        // one.
        const int other = place(1, creature_of(sigil.colour == COLOR_GREEN ? CARD_COLOR_RED : CARD_COLOR_GREEN));
        damage_player(0, 3, 1, source);
        damage_player(0, 2, 1, other);
        const int damage = pending_damage(0);
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(0, protection, EVENT_CAN_ACTIVATE), 0) << "outside the prevention window";
        open_prevention_window();
        // 99 is the answer when the activation is allowed, 0 when it is not.
        EXPECT_EQ(send(0, protection, EVENT_CAN_ACTIVATE), 99);
        human.pick(0, damage);
        ASSERT_TRUE(activate_with_floating_mana(0, protection));
        EXPECT_EQ(card(0, damage).amount, 0);
        // The five enchantments share one prompt text, so the key stays CARD_138 whichever of them
        // is tried.
        EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_FILE, "CARD_138", 0));
        EXPECT_EQ(send(0, protection, EVENT_CAN_ACTIVATE), 0) << "no more of its colour; no mana";
        close_prevention_window();
        deal_pending_damage();
        // 20 - 0 - 2 = 18: the cancelled damage of 3 counts for nothing, and the 2 from the other
        // colour are dealt in full.
        EXPECT_EQ(g_life[0], 18);
    }
}

TEST_F(WardTest, DamageToTheControllersCreaturesCannotBeChosenAndTwoDamagesTakeTwoActivations)
{
    const int protection = place(0, row_of("card_141"));
    float_white(0, 2);
    const int source = place(1, creature_of(CARD_COLOR_RED));
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    // Red damage is waiting and the mana is there, yet the answer below is 0, because this damage
    // is aimed at a creature and not at the controller.
    damage_creature(0, bear, 2, 1, source);
    open_prevention_window();
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, protection, EVENT_CAN_ACTIVATE), 0);
    damage_player(0, 1, 1, source);
    damage_player(0, 4, 1, source);
    open_prevention_window();
    int first = -1;
    int second = -1;
    // Damage aimed at the player has attached_to_card at -1, which leaves out the bear's. The
    // first match goes to first and a later one to second, so the damages of 1 and 4 get a slot
    // each.
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card(0, c).internal_card_id == g_damage_card_internal_card_id && card(0, c).attached_to_card == -1)
            (first == -1 ? first : second) = c;
    human.pick(0, first);
    ASSERT_TRUE(activate_with_floating_mana(0, protection));
    human.pick(0, second);
    ASSERT_TRUE(activate_with_floating_mana(0, protection));
    EXPECT_EQ(card(0, first).amount, 0);
    EXPECT_EQ(card(0, second).amount, 0);
    // Its red word now names blue: red damage is no longer its to cancel.
    card(0, protection).color_word_map[COLOR_RED] = COLOR_BLUE;
    damage_player(0, 3, 1, source);
    // The two activations used up the two mana floated at the start, so one is added and lack of
    // mana cannot be the reason for the 0 below.
    float_white(0, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, protection, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(WardTest, TheArtifactSigilCostsTwoAndCancelsOnlyArtifactDamage)
{
    const int protection = place(0, row_of("card_354"));
    float_white(0, 1);
    const int golem = place(1, creature_of(CARD_COLOR_COLORLESS, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE));
    damage_player(0, 3, 1, golem);
    const int damage = pending_damage(0);
    EXPECT_TRUE(card(0, damage).color & 0x40);
    open_prevention_window();
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, protection, EVENT_CAN_ACTIVATE), 0) << "one mana is not enough";
    // Adds to the mana already floating, which makes the two that the cost asks for.
    float_white(0, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, protection, EVENT_CAN_ACTIVATE), 99);
    human.pick(0, damage);
    ASSERT_TRUE(activate_with_floating_mana(0, protection));
    EXPECT_EQ(card(0, damage).amount, 0);
}

TEST_F(WardTest, TheFiveColourSigilsStayFunctionsTheCombatSimulationCanTellApart)
{
    std::vector<CardFunction> seen;
    for (const Sigil& sigil : kSigils) {
        const CardFunction function = global_cards_data[row_of(sigil.function)].function;
        EXPECT_EQ(function, card_behaviour_by_name(sigil.function));
        // The function's address is the identity here. Each is compared with those gathered before
        // it, ten pairs in all, so a handler shared by two rows, or two equal bodies folded into
        // one address at link time, would fail the test.
        for (CardFunction other : seen) EXPECT_NE(function, other);
        seen.push_back(function);
    }
}

}  // namespace
}  // namespace cardfx
