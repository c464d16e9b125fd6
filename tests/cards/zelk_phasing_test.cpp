// Phasing and the artifact that holds a creature: what leaves with a card and what comes back, the triggers
// raised on the way, the ability's choices and failures, the untap step's choice for both sides, and the
// ways the creature returns.
#include <algorithm>
#include <utility>
#include <vector>

#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/utility.h"
#include "cards/zelk_phasing.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"

namespace cardfx {
namespace {

// One trigger as the watcher saw it: its kind and the card that caused it, named by player and
// slot. Equality compares all three fields, both to drop repeats and to look a trigger up in the
// log.
struct TriggerSeen {
    int trigger;
    int cause_player;
    int cause_card;
    bool operator==(const TriggerSeen& other) const
    {
        return trigger == other.trigger && cause_player == other.cause_player && cause_card == other.cause_card;
    }
};

// Player 0, the human, gets three fens, the casket and a watcher enchantment; player 1 gets the
// bear. Tests either go through the ability with hold() or call the phasing routines directly,
// then read the state bits, the casket's link to its creature (source_player and source_card) and
// the triggers logged in seen.
class PhasingTest : public CardTest {
protected:
    int casket = -1;          // the artifact, the human's
    int bear = -1;            // the computer's 2/2
    int aura_row = -1;
    int watcher = -1;
    // Kept in the order the triggers were raised, so back() is the last card to leave or return. A
    // test that checks the return clears it first.
    std::vector<TriggerSeen> seen;

    void SetUp() override
    {
        CardTest::SetUp();
        aura_row = row_of("card_101");
        // The lands go down first and so take slots 0 to 2 of player 0; later tests tap and untap
        // the fens by those numbers.
        lands(0, COLOR_BLACK, 3);
        casket = enter(0, row_of("card_399"));
        card(0, casket).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        bear = place(1, define_creature(2, 2));
        // A card that notes every leave-play and into-play trigger offered while it is in play, once per cause.
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ENCHANTMENT;
        // The script answers 0 on every path, so the watcher logs triggers without ever asking to
        // act on one.
        watcher = place(0, define_scripted(recipe, [this](int player, int card, int event) {
            if (event != EVENT_WANTS_TO_ACT || !card_event_is_about(player, card)) return 0;
            if (g_trigger_condition != TRIGGER_LEAVES_PLAY && g_trigger_condition != TRIGGER_COMES_INTO_PLAY) return 0;
            const TriggerSeen now{g_trigger_condition, g_trigger_cause_controller, g_trigger_cause};
            // Only the last entry is compared, so a trigger offered several times in a row is
            // logged once: A, A, B gives two entries, while A, B, A gives three.
            if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
            return 0;
        }));
    }
    // An aura on (player, card), in play for player 1.
    int aura_on(int player, int card)
    {
        // The host is stored as a player and a slot, and it need not be a creature: passing the
        // slot of another aura builds a chain such as aura on aura on bear.
        const int aura = place(1, aura_row);
        global_card_instances[1][aura].attached_to_player = static_cast<uint8_t>(player);
        global_card_instances[1][aura].attached_to_card = card;
        return aura;
    }
    // A PowerUp effect of player 1 on the bear.
    int bonus_on_bear(int power, int toughness, bool lasting)
    {
        const int effect = create_legacy_effect(1, bear, LEGACY_EFFECT_PUMP, 1, bear);
        card(1, effect).power_bonus = static_cast<int16_t>(power);
        card(1, effect).toughness_bonus = static_cast<int16_t>(toughness);
        // This flag decides what happens when the bear phases out: a lasting effect goes away and
        // returns with it, an effect without the flag ends for good.
        if (lasting) card(1, effect).flags |= EFFECT_LASTING;
        return effect;
    }
    // The pick is queued before the activation because the target is asked for while the ability
    // is being activated. The answer tells whether the activation went through.
    bool hold(int player, int creature)
    {
        human.pick(player, creature);
        return activate_and_resolve(0, casket);
    }
    static bool phased_out(int player, int card)
    {
        return (global_card_instances[player][card].state & STATE_PHASED_OUT) != 0;
    }
    static bool any_creature_targetable()
    {
        // Asks the engine's own target search instead of reading the state bit, so a phased-out
        // creature that could still be chosen would show up here.
        return real_target_available(nullptr, 0, 0, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0, 0, 0, 0, -1, -1,
                                     -1, -1, 0, 0, 0) != 0;
    }
};

TEST_F(PhasingTest, AHeldCreatureIsGoneFromPlayWithItsAurasAndLastingEffectsAndKeepsWhatItHas)
{
    const int aura = aura_on(1, bear);
    const int aura_on_aura = aura_on(1, aura);
    const int lasting = bonus_on_bear(2, 2, true);
    const int for_the_turn = bonus_on_bear(1, 1, false);
    // Three marks to tell apart on leaving: the damage is wiped, while the counters and the bonus
    // written on the bear itself stay with it.
    card(1, bear).damage = 1;
    add_special_counters(1, bear, 2);
    card(1, bear).power_bonus = 3;

    ASSERT_TRUE(hold(1, bear));
    EXPECT_TRUE(tapped(0, casket));
    // The casket remembers its creature in source_player and source_card. The target used to
    // choose it is dropped once the ability has resolved, hence the target count of 0 below.
    EXPECT_EQ(card(0, casket).source_player, 1);
    EXPECT_EQ(card(0, casket).source_card, bear);
    EXPECT_EQ(card(0, casket).target_count, 0);
    // Phased out means the slot is still occupied but carries the phased-out bit, and is_in_play
    // answers no. The link is by slot number, so the slots must stay taken for the cards to be
    // found again.
    for (const auto& [player, slot] : {std::pair{1, bear}, {1, aura}, {1, aura_on_aura}, {1, lasting}}) {
        EXPECT_TRUE(alive(player, slot)) << slot;
        EXPECT_TRUE(phased_out(player, slot)) << slot;
        EXPECT_FALSE(is_in_play(player, slot)) << slot;
    }
    EXPECT_FALSE(alive(1, for_the_turn)) << "an effect that ends with the turn ends when its card leaves";
    EXPECT_EQ(card(1, bear).damage, 0);
    EXPECT_EQ(C_get_special_counters(1, bear), 2);
    EXPECT_EQ(card(1, bear).power_bonus, 3);
    EXPECT_FALSE(any_creature_targetable()) << "the only creature is away";
    EXPECT_EQ(count_row(1, aura_row), 0) << "walks over the cards in play pass the auras by";
    // Leaving: every aura before the creature, each with its own trigger.
    ASSERT_EQ(seen.size(), 3u);
    // Three entries stand for two auras and the bear; the pump effects add none. The bear must be
    // last, but the order of the two auras is left open.
    EXPECT_EQ(seen.back(), (TriggerSeen{TRIGGER_LEAVES_PLAY, 1, bear}));
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), TriggerSeen{TRIGGER_LEAVES_PLAY, 1, aura}) != seen.end());
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), TriggerSeen{TRIGGER_LEAVES_PLAY, 1, aura_on_aura}) != seen.end());
}

TEST_F(PhasingTest, UntappedTheArtifactGivesTheCreatureBackTappedWithItsAurasFirst)
{
    const int aura = aura_on(1, bear);
    const int aura_on_aura = aura_on(1, aura);
    const int lasting = bonus_on_bear(2, 0, true);
    const int for_the_turn = bonus_on_bear(1, 1, false);
    // The sum is 7: the bear's 2, the aura's 2, 1 for the turn and 2 lasting. The second aura sits
    // on the first one and adds nothing to the bear. After the return the 1 is missing, which
    // leaves 6.
    EXPECT_EQ(power(1, bear), 2 + 2 + 1 + 2) << "the aura's +2/+1 and both bonuses";
    ASSERT_TRUE(hold(1, bear));
    seen.clear();

    // Clearing the bit alone returns nothing; the casket notices that it is untapped when it next
    // hears an event, which is why one is broadcast right after.
    card(0, casket).state &= ~STATE_TAPPED;
    broadcast(0, watcher, EVENT_START_OF_TURN);  // any event the artifact hears
    // 255 in source_player means that nothing is held. Clearing the link is what keeps the second
    // broadcast below from bringing the cards back again.
    EXPECT_EQ(card(0, casket).source_player, 255);
    EXPECT_EQ(card(0, casket).amount, -1);
    for (const int slot : {bear, aura, aura_on_aura, lasting}) {
        EXPECT_TRUE(is_in_play(1, slot)) << slot;
        EXPECT_FALSE(phased_out(1, slot)) << slot;
    }
    EXPECT_TRUE(tapped(1, bear));
    EXPECT_TRUE(tapped(1, aura));
    EXPECT_TRUE(tapped(1, aura_on_aura));
    EXPECT_FALSE(alive(1, for_the_turn));
    EXPECT_EQ(power(1, bear), 2 + 2 + 2) << "the until-end-of-turn bonus did not come back";
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), (TriggerSeen{TRIGGER_COMES_INTO_PLAY, 1, bear})) << "the creature returns last";
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), TriggerSeen{TRIGGER_COMES_INTO_PLAY, 1, aura}) != seen.end());
    // Nothing comes back twice.
    broadcast(0, watcher, EVENT_START_OF_TURN);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PhasingTest, ACreatureTakenFromCombatReturnsOutOfIt)
{
    const int blocker = place(0, define_creature(1, 1));
    card(1, bear).state |= STATE_ATTACKING | STATE_TAPPED;
    card(0, blocker).state |= STATE_BLOCKING;
    // A blocker stores the slot of the attacker it blocks. Left in place, the link would still
    // point at the bear's slot after both cards had gone.
    card(0, blocker).combat_link = static_cast<uint8_t>(bear);
    card_399_phase_out(1, bear);
    card_399_phase_out(0, blocker);
    EXPECT_FALSE(card(1, bear).state & STATE_ATTACKING);
    EXPECT_EQ(card(0, blocker).combat_link, 255) << "it blocks nothing any more";
    EXPECT_TRUE(card(0, blocker).state & STATE_BLOCKING) << "only the attacking bit and the blocked attacker go";
    // What changed while it was away counts at once: its size is asked afresh.
    card(1, bear).power_bonus = 3;
    card(1, bear).toughness_bonus = 1;
    card_399_phase_in(1, bear);
    EXPECT_TRUE(is_in_play(1, bear));
    EXPECT_FALSE(card(1, bear).state & STATE_ATTACKING);
    // The stored sizes are read here, not the power() helper, so phasing in must itself have
    // refreshed them: 2 + 3 = 5 and 2 + 1 = 3.
    EXPECT_EQ(card(1, bear).power, 5);
    EXPECT_EQ(card(1, bear).toughness, 3);
}

TEST_F(PhasingTest, TheHoldingEnchantmentAndUnattachedCardsStayAndAChainOfLinksThatLoopsEnds)
{
    // Attached to the bear just as an aura is, yet it must stay in play when the bear goes. The
    // aura on the other creature checks the opposite case: the right kind of card on the wrong
    // host.
    const int holder = place(0, row_of("card_434"));
    card(0, holder).attached_to_player = 1;
    card(0, holder).attached_to_card = bear;
    const int elsewhere = place(1, define_creature(1, 1));
    const int aura_elsewhere = aura_on(1, elsewhere);
    // Two effects naming each other: no card at the end of their chain.
    const int a = create_legacy_effect(1, elsewhere, LEGACY_EFFECT_PUMP, 1, elsewhere);
    const int b = create_legacy_effect(1, elsewhere, LEGACY_EFFECT_PUMP, 1, a);
    // Closes the loop: a names b and b names a. A walk along the links towards the bear has to
    // stop by itself, and since it never reaches the bear, both effects stay.
    card(1, a).attached_to_card = b;
    card_399_phase_out(1, bear);
    EXPECT_TRUE(is_in_play(0, holder));
    EXPECT_TRUE(is_in_play(1, aura_elsewhere));
    EXPECT_TRUE(alive(1, a));
    EXPECT_TRUE(alive(1, b));
    EXPECT_TRUE(phased_out(1, bear));
    // The routines ignore a missing card.
    for (auto routine : {card_399_phase_out, card_399_phase_in, card_399_phase_out_one, card_399_phase_in_one,
                         card_399_phase_in_attached})
        EXPECT_EQ(routine(-1, bear), 0);
    // A missing card may show as player -1 or as slot -1. Either way the answer is 0 and the bear,
    // already away, keeps its state.
    EXPECT_EQ(card_399_phase_out(1, -1), 0);
    EXPECT_TRUE(phased_out(1, bear));
}

TEST_F(PhasingTest, TheAbilityAsksForThreeManaAndAnUntappedArtifactAndACreatureWithoutProtection)
{
    reassess_all_cards_and_mana();
    EXPECT_NE(send(0, casket, EVENT_CAN_ACTIVATE), 0);
    card(0, casket).state |= STATE_TAPPED;
    EXPECT_EQ(send(0, casket, EVENT_CAN_ACTIVATE), 0);
    card(0, casket).state &= ~STATE_TAPPED;
    card(1, bear).state |= STATE_PHASED_OUT;
    EXPECT_EQ(send(0, casket, EVENT_CAN_ACTIVATE), 0) << "no creature to hold";
    card(1, bear).state &= ~STATE_PHASED_OUT;
    // Protection is written to the row's shared data, so the mark on the bear is set after each
    // change to have its abilities worked out afresh. Each condition is undone before the next, so
    // that every refusal has one cause.
    global_cards_data[card(1, bear).internal_card_id].abilities |= ABILITY_PROTECTION_ARTIFACTS;
    card(1, bear).abilities |= ABILITY_MARK_ABILITIES;
    EXPECT_EQ(send(0, casket, EVENT_CAN_ACTIVATE), 0) << "protected from artifacts";
    global_cards_data[card(1, bear).internal_card_id].abilities &= ~ABILITY_PROTECTION_ARTIFACTS;
    card(1, bear).abilities |= ABILITY_MARK_ABILITIES;
    card(0, 0).state |= STATE_TAPPED;  // one of the three fens
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, casket, EVENT_CAN_ACTIVATE), 0) << "two mana only";
}

TEST_F(PhasingTest, ACancelledChoiceLeavesTheArtifactUntappedAndATargetGoneByResolutionHoldsNothing)
{
    human.cancel();
    EXPECT_FALSE(activate_and_resolve(0, casket));
    EXPECT_FALSE(tapped(0, casket));
    EXPECT_TRUE(is_in_play(1, bear));
    EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_399", 0));
    // The comparison above would also hold if both texts were empty, so the prompt is checked for
    // having any text at all.
    EXPECT_NE(human.prompts.back(), "");

    // The creature gains protection from artifacts while the ability waits. (The cancelled payment left its
    // mana floating and the fens tapped.)
    for (int c = 0; c < 3; ++c) card(0, c).state &= ~STATE_TAPPED;
    for (int& mana : g_raw_mana_available[0]) mana = 0;
    human.pick(1, bear);
    reassess_all_cards_and_mana();
    g_spell_fizzled = 0;
    // Activation and resolution are called separately here to leave a gap in which the chosen bear
    // can become an illegal target.
    ASSERT_EQ(activate(0, 0, casket), 1);
    global_cards_data[card(1, bear).internal_card_id].abilities |= ABILITY_PROTECTION_ARTIFACTS;
    card(1, bear).abilities |= ABILITY_MARK_ABILITIES;
    resolve_activated_ability(0, casket);
    // Tapping is part of the cost, so the casket stays tapped although the ability did nothing,
    // and its link stays empty.
    EXPECT_TRUE(tapped(0, casket));
    EXPECT_EQ(card(0, casket).source_player, 255);
    EXPECT_EQ(card(0, casket).target_count, 0);
    EXPECT_TRUE(is_in_play(1, bear));
}

TEST_F(PhasingTest, TheArtifactLeavingPlayGivesTheCreatureBack)
{
    ASSERT_TRUE(hold(1, bear));
    kill_card(0, casket, KILL_DESTROY);
    // kill_card only starts the destruction; the checks wait until this call has carried it
    // through. This way back also returns the bear tapped.
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, casket));
    EXPECT_TRUE(is_in_play(1, bear));
    EXPECT_TRUE(tapped(1, bear));
}

TEST_F(PhasingTest, AHeldCreatureReportedLeavingIsForgotten)
{
    ASSERT_TRUE(hold(1, bear));
    // Only the event is sent and the bear itself is not moved. That isolates the link: untapping
    // the casket afterwards must leave the bear's phased-out bit alone.
    dispatch_event(1, bear, EVENT_LEAVES_PLAY);
    EXPECT_EQ(card(0, casket).source_player, 255);
    EXPECT_EQ(card(0, casket).source_card, -1);
    card(0, casket).state &= ~STATE_TAPPED;
    broadcast(0, watcher, EVENT_START_OF_TURN);
    EXPECT_TRUE(phased_out(1, bear)) << "an artifact that forgot its creature gives nothing back";
}

// The untap step as the engine runs it for the artifact: 130, then 125 asked, then 126 for a chosen card.
class PhasingUntapTest : public PhasingTest {
protected:
    // Answers what the casket says when asked about its untap: 1 offers the choice to the human, 2
    // means the computer takes it, 0 means no untap. The trigger is set to -1 because the same
    // event also serves triggers.
    int untap_answer(int player, int slot)
    {
        g_current_phase = PHASE_UNTAP;
        g_trigger_condition = -1;
        g_ai_score_baseline = 0;
        // Both low bits set means the card will untap. The casket cuts 3 down to 1 when the step
        // begins, and being chosen puts it back to 3.
        card(player, slot).untap_status = 3;
        broadcast(player, slot, EVENT_ABOUT_TO_UNTAP);
        EXPECT_EQ(card(player, slot).untap_status & 3, 1u) << "it will not untap unless chosen";
        return broadcast(player, slot, EVENT_WANTS_TO_ACT);
    }
};

TEST_F(PhasingUntapTest, TheHumanIsOfferedTheUntapAndChoosingItUntapsTheArtifact)
{
    ASSERT_TRUE(hold(1, bear));
    EXPECT_EQ(untap_answer(0, casket), 1);
    broadcast(0, casket, EVENT_ACT_NOW);
    EXPECT_EQ(card(0, casket).untap_status & 3, 3u);
    // The baseline holds the card types whose untap is already claimed, which is why untap_answer
    // starts it at 0. With artifacts claimed, the casket must no longer offer itself.
    g_ai_score_baseline = CARD_TYPE_ARTIFACT;
    card(0, casket).untap_status = 1;
    EXPECT_EQ(broadcast(0, casket, EVENT_WANTS_TO_ACT), 0) << "another card claimed the untap of artifacts";
}

TEST_F(PhasingUntapTest, TheComputerUntapsWhenItHoldsNothingOrItsOwnOrAWeakerCreature)
{
    const int computer_casket = place(1, row_of("card_399"));
    broadcast(1, computer_casket, EVENT_CAST);
    card(1, computer_casket).state |= STATE_TAPPED;
    const int human_small = place(0, define_creature(1, 1));
    const int human_big = place(0, define_creature(5, 5));
    struct Case {
        const char* what;
        int held_player;
        int held_card;
        bool human_big_in_play;
        int expected;
    };
    // The computer weighs what it holds against what the human still has: holding the 1/1 while
    // the 5/5 is in play, it untaps to be free for the better target; holding the 5/5 with just
    // the 1/1 left, it stays tapped.
    const Case cases[] = {
        {"nothing held", -1, -1, true, 2},
        {"its own creature held", 1, bear, false, 2},
        {"the human's creature, a stronger one still there", 0, human_small, true, 2},
        {"the human's strongest creature held", 0, human_big, false, 0},
    };
    for (const Case& c : cases) {
        card(1, computer_casket).amount = c.held_card;
        card(1, computer_casket).source_card = c.held_card;
        card(1, computer_casket).source_player = c.held_player == -1 ? 255 : static_cast<uint8_t>(c.held_player);
        // Sets the 5/5 afresh for each case, since an earlier case may have left it phased out.
        // When it is the held creature, the line for held cards below phases it out instead.
        if (c.human_big_in_play)
            card(0, human_big).state &= ~STATE_PHASED_OUT;
        else if (!(c.held_player == 0 && c.held_card == human_big))
            card(0, human_big).state |= STATE_PHASED_OUT;
        if (c.held_player != -1) card(c.held_player, c.held_card).state |= STATE_PHASED_OUT;
        EXPECT_EQ(untap_answer(1, computer_casket), c.expected) << c.what;
        if (c.held_player != -1) card(c.held_player, c.held_card).state &= ~STATE_PHASED_OUT;
    }
    // In the simulation the human's artifact is decided the same way, and nothing is shown.
    Simulating simulation;
    // Outside the simulation the human's casket answers 1 and waits for a choice; inside, it must
    // decide at once, so the same question gives 2.
    EXPECT_EQ(untap_answer(0, casket), 2) << "it holds nothing";
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(PhasingUntapTest, TheComputerHoldsACreatureInItsSimulationWithoutShowingAnything)
{
    const int computer_casket = place(1, row_of("card_399"));
    broadcast(1, computer_casket, EVENT_CAST);
    lands(1, COLOR_RED, 3);
    const int human_bear = place(0, define_creature(3, 3));
    {
        Simulating simulation;
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        ASSERT_EQ(activate(1, 1, computer_casket), 1);
        resolve_activated_ability(1, computer_casket);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    const CardInstance& held = card(1, computer_casket);
    // This has to stop the test on 255, because the next line uses the value as a player index.
    ASSERT_NE(held.source_player, 255);
    EXPECT_TRUE(phased_out(held.source_player, held.source_card));
    // Either creature is accepted: the test fixes that something is held, not which one the
    // computer prefers.
    EXPECT_TRUE(held.source_card == bear || held.source_card == human_bear);
}

}  // namespace
}  // namespace cardfx
