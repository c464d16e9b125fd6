// The routines auras share: the auras that change a creature's size or abilities, the computer's choice of a
// tapped permanent, and whether a chosen creature already carries something.
#include "card_fixture.h"
#include "cards/enchantments_auras.h"

namespace cardfx {
namespace {

// Fixture for the aura tests, which take an aura through choosing, resolving and its lasting
// effect, sometimes one step at a time. After choose_for() the choice lies in the aura's targets
// and a failed one in g_spell_fizzled; a resolution moves the choice into the attached_to fields,
// and the size and ability queries read the aura from there. Tests that skip the full cast must
// move the state bits from stack to play themselves.
class AuraTest : public CardTest {
protected:
    // The aura's own choice as its cast makes it: the cast broadcast about the aura in hand.
    static void choose_for(int player, int aura)
    {
        // Left set on return: the aura is still on the stack, and a test that goes on to resolve
        // it must clear the bit first.
        card(player, aura).state |= STATE_ON_STACK;
        g_spell_fizzled = 0;
        broadcast(player, aura, EVENT_CAST);
    }
};

// What a stat aura should do to its creature. The function name also gives the section of its
// prompt, so it has to keep the five-character card_ prefix.
struct StatAura {
    const char* function;
    int color;
    int power;
    int toughness;
};
const StatAura kStatAuras[] = {
    {"card_101", COLOR_BLACK, 2, 1},  {"card_102", COLOR_BLACK, -2, -1}, {"card_129", COLOR_WHITE, 1, 2},
    {"card_148", COLOR_GREEN, 3, 3},  {"card_464", COLOR_GREEN, 2, 2},   {"card_465", COLOR_RED, 2, -2},
};

TEST_F(AuraTest, EachStatAuraCastOnACreatureChangesItsSizeByItsNumbers)
{
    for (const StatAura& aura : kStatAuras) {
        SCOPED_TRACE(aura.function);
        reset_duel_state_tables();
        human.requests.clear();
        lands(0, aura.color, 4);
        // A 3/4 creature outlives even the harshest entries: -2/-1 leaves 1/3 and +2/-2 leaves
        // 5/2, so its size can still be read.
        const int creature = place(1, define_creature(3, 4));
        const int slot = in_hand(0, row_of(aura.function));
        human.pick(1, creature);
        ASSERT_TRUE(cast(0, slot));
        EXPECT_EQ(card(0, slot).attached_to_player, 1);
        EXPECT_EQ(card(0, slot).attached_to_card, creature);
        // The target list is emptied once the aura is attached; from then on the attached_to
        // fields are what tie it to the creature.
        EXPECT_EQ(card(0, slot).target_count, 0);
        EXPECT_EQ(power(1, creature), 3 + aura.power);
        EXPECT_EQ(toughness(1, creature), 4 + aura.toughness);
        ASSERT_FALSE(human.prompts.empty());
        const std::string section = std::string("CARD_") + (aura.function + 5);  // card_129: CARD_129
        EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_FILE, section.c_str(), 0));
        EXPECT_NE(human.prompts.front(), "") << "the aura's prompt";
    }
}

TEST_F(AuraTest, TheComputerSteersOnlyTheHarmfulStatAuraToItsOpponentsCreatures)
{
    const int mine = place(1, define_creature(2, 2));
    const int theirs = place(0, define_creature(2, 2));
    for (const StatAura& aura : kStatAuras) {
        // The sum decides: -2 and -1 give -3, which is harmful, while +2/-2 gives 0 and still goes
        // on the computer's own creature.
        const bool harmful = aura.power + aura.toughness < 0;
        // Repeated, so that a choice which comes out right just now and then does not pass.
        for (int trial = 0; trial < 6; ++trial) {
            const int slot = in_hand(1, row_of(aura.function));
            {
                Simulating simulation;
                // Zeroed for each trial, so that the -24 below is the mark of a single choice and
                // not a running total.
                g_ai_modifier = 0;
                choose_for(1, slot);
            }
            EXPECT_EQ(g_spell_fizzled, 0) << aura.function;
            EXPECT_EQ(card(1, slot).target_count, 1);
            EXPECT_EQ(card(1, slot).targets[0].player, harmful ? 0 : 1) << aura.function;
            EXPECT_EQ(card(1, slot).targets[0].card, harmful ? theirs : mine);
            EXPECT_EQ(g_ai_modifier, -24);
            // Removed before the next trial, so that auras do not pile up in the computer's hand.
            kill_card(1, slot, KILL_REMOVE);
        }
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_TRUE(human.requests.empty());
}

TEST_F(AuraTest, AStatAuraWhoseCreatureBecameIllegalDiesAndFizzles)
{
    const int creature = place(0, define_creature(2, 2));
    const int slot = in_hand(0, row_of("card_101"));
    human.pick(0, creature);
    choose_for(0, slot);
    ASSERT_EQ(card(0, slot).target_count, 1);
    // The creature is protected from black before the aura resolves.
    const int ward = create_legacy_effect(0, creature, g_duel_generated_internal_card_id_03, 0, creature);
    card(0, ward).amount = static_cast<int>(ABILITY_PROTECTION_BLACK);
    // Called for its recalculation, as the result is dropped: the protection has to be worked out
    // before the aura looks at its target.
    abilities(0, creature);
    // Does by hand what the end of a cast would do, leaving the stack and entering play, so that
    // the resolve event can be sent by itself.
    card(0, slot).state = (card(0, slot).state & ~STATE_ON_STACK) | STATE_IN_PLAY;
    g_spell_fizzled = 0;
    send(0, slot, EVENT_RESOLVE);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(alive(0, slot));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(card(0, slot).target_count, 0);
    // Still 2 and not 4: the aura died without adding its +2/+1.
    EXPECT_EQ(power(0, creature), 2);
}

TEST_F(AuraTest, NoCreatureToEnchantMeansTheAuraCannotBeCastAndProtectionCounts)
{
    const int slot = in_hand(0, row_of("card_102"));
    // No lands are laid out in this test, so the answer speaks of targets and not of mana.
    EXPECT_EQ(send(0, slot, EVENT_CAN_CAST), 0);
    const int creature = place(1, define_creature(2, 2));
    EXPECT_EQ(send(0, slot, EVENT_CAN_CAST), 1);
    const int ward = create_legacy_effect(1, creature, g_duel_generated_internal_card_id_03, 1, creature);
    card(1, ward).amount = static_cast<int>(ABILITY_PROTECTION_BLACK);
    abilities(1, creature);
    // The one creature on the board is now protected from the black aura, which counts the same as
    // having no creature.
    EXPECT_EQ(send(0, slot, EVENT_CAN_CAST), 0);
}

TEST_F(AuraTest, AnAuraStillEnteringChangesNothing)
{
    CardRecipe flying_aura;
    flying_aura.type = CARD_TYPE_ENCHANTMENT;
    const int ability_row = define_scripted(flying_aura, [](int p, int c, int e) {
        return generic_creature_ability_aura(p, c, e, static_cast<int>(ABILITY_FLYING));
    });
    const int creature = place(0, define_creature(2, 2));
    const int wings = place(0, ability_row);
    const int mantle = place(0, row_of("card_129"));
    for (int aura : {wings, mantle}) {
        card(0, aura).attached_to_player = 0;
        card(0, aura).attached_to_card = creature;
        // Attached and on the stack at once: the attachment alone must not be enough for either
        // routine to take effect.
        card(0, aura).state |= STATE_ON_STACK;
    }
    EXPECT_EQ(abilities(0, creature), 0);
    EXPECT_EQ(toughness(0, creature), 2);
    for (int aura : {wings, mantle}) card(0, aura).state &= ~STATE_ON_STACK;
    EXPECT_EQ(abilities(0, creature), static_cast<int>(ABILITY_FLYING));
    // 2 + 2 from the +1/+2 aura, now that its stack bit is gone.
    EXPECT_EQ(toughness(0, creature), 4);
}

TEST_F(AuraTest, AnAbilityAuraChoosesAttachesAndGrantsItsBits)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ENCHANTMENT;
    const int row = define_scripted(recipe, [](int p, int c, int e) {
        return generic_creature_ability_aura(p, c, e, static_cast<int>(ABILITY_FIRST_STRIKE | ABILITY_TRAMPLE));
    });
    const int slot = in_hand(0, row);
    EXPECT_EQ(send(0, slot, EVENT_CAN_CAST), 0);
    const int creature = place(0, define_creature(2, 2));
    EXPECT_EQ(send(0, slot, EVENT_CAN_CAST), 1);
    // Queued before the choice is asked for. The cancelled choice fizzles the aura but leaves it
    // in its slot, so the same card can choose again below.
    human.cancel();
    choose_for(0, slot);
    EXPECT_EQ(g_spell_fizzled, 1) << "nothing chosen";
    human.pick(0, creature);
    choose_for(0, slot);
    EXPECT_EQ(g_spell_fizzled, 0);
    card(0, slot).state = (card(0, slot).state & ~STATE_ON_STACK) | STATE_IN_PLAY;
    send(0, slot, EVENT_RESOLVE);
    EXPECT_EQ(card(0, slot).attached_to_card, creature);
    // The bits are a mask, so one aura can grant several abilities together.
    EXPECT_EQ(abilities(0, creature), static_cast<int>(ABILITY_FIRST_STRIKE | ABILITY_TRAMPLE));
}

// ---- the computer's pick of a tapped permanent ---------------------------------------------------------------------

TEST_F(AuraTest, TheBestTappedCreatureIsTheBiggestAndTheFirstOfEquals)
{
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(1, CARD_TYPE_CREATURE), -1);
    // By far the largest creature, but untapped, so it must stay out of the running throughout.
    const int untapped = place(1, define_creature(9, 9));
    const int first = place(1, define_creature(2, 2), -1, STATE_TAPPED);
    const int second = place(1, define_creature(2, 2), -1, STATE_TAPPED);
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(1, CARD_TYPE_CREATURE), first);
    CardRecipe flyer;
    flyer.abilities = ABILITY_FLYING;
    const int flying = place(1, define_card(flyer), -1, STATE_TAPPED);
    // Flying outweighs the plain 2/2 creatures placed earlier, and the 5/5 below outweighs flying.
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(1, CARD_TYPE_CREATURE), flying);
    const int big = place(1, define_creature(5, 5), -1, STATE_TAPPED);
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(1, CARD_TYPE_CREATURE), big);
    EXPECT_NE(untapped, big);
    EXPECT_NE(second, first);
    // A player of -1 and a type with no tapped permanent both give -1, the same as an empty board,
    // so callers must check for it before using the result as a slot.
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(-1, CARD_TYPE_CREATURE), -1);
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(1, CARD_TYPE_ENCHANTMENT), -1);
}

TEST_F(AuraTest, ATappedArtifactThatMayNotUntapIsNeverChosen)
{
    CardRecipe relic;
    relic.type = CARD_TYPE_ARTIFACT;
    relic.power = relic.toughness = 0;
    relic.generic_cost = 5;
    const int costly = place(0, define_card(relic), -1, STATE_TAPPED);
    relic.generic_cost = 1;
    const int cheap = place(0, define_card(relic), -1, STATE_TAPPED);
    // Bit 1 of untap_status marks a permanent that may untap. The cheap artifact has it and the
    // costly one does not, so cheap is chosen at cost 1 against 5; once both have it, cost
    // decides.
    card(0, cheap).untap_status = 1;
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(0, CARD_TYPE_ARTIFACT), cheap);
    card(0, costly).untap_status = 1;
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(0, CARD_TYPE_ARTIFACT), costly);
}

TEST_F(AuraTest, AMarkedLandIsChosenOnlyWhenItIsTheOnlyTappedLand)
{
    // The marked land comes first in the slots, so when the plain one is chosen below, it is not
    // for having been placed earlier.
    const int marked = place(1, basic_land_row(COLOR_RED), -1, STATE_TAPPED | STATE_HELD_FROM_AUTOPAY);
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(1, CARD_TYPE_LAND), marked);
    const int plain = place(1, basic_land_row(COLOR_RED), -1, STATE_TAPPED);
    EXPECT_EQ(choose_best_tapped_permanent_for_ai(1, CARD_TYPE_LAND), plain);
}

TEST_F(AuraTest, AChosenCreatureAlreadyCarryingAnythingIsSeen)
{
    const int creature = place(0, define_creature(2, 2));
    const int other = place(0, define_creature(2, 2));
    const int aura = in_hand(1, row_of("card_102"));
    // The choice is written straight into the aura, as the function looks up the first target
    // there; the aura itself stays in hand and is not attached to anything.
    card(1, aura).targets[0] = CardTargetPair{0, creature};
    card(1, aura).target_count = 1;
    EXPECT_EQ(is_selected_target_already_attached(1, aura), 0);
    // A damage card waiting for it counts as much as an aura.
    damage_creature(0, creature, 1, 0, other);
    EXPECT_EQ(is_selected_target_already_attached(1, aura), 1);
    card(1, aura).targets[0] = CardTargetPair{0, other};
    EXPECT_EQ(is_selected_target_already_attached(1, aura), 0);
}

}  // namespace
}  // namespace cardfx
