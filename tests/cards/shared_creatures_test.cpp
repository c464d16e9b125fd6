// The routines every creature family shares: the protections of a source, auras falling off a protected
// card, regeneration, the renewal of the delayed damage effect, and choosing and dealing a card's damage.
#include "card_fixture.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared.h"
#include "cards/utility_card_rows.h"
#include "duel/duel_ai_support.h"

namespace cardfx {
namespace {

// The fixture supplies two scripted cards whose handlers pass their events to the shared routines.
// The tests can thus drive those routines through a normal activation, or call them directly with
// a state set up by hand.
class SharedCreatureTest : public CardTest {
protected:
    // A creature that taps to deal 1 damage to a target of its controller's choice.
    int define_pinger(uint8_t type = CARD_TYPE_CREATURE, uint8_t colors = CARD_COLOR_RED)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = colors;
        return define_scripted(recipe, [](int p, int c, int e) {
            switch (e) {
            case EVENT_CAN_ACTIVATE: return (card(p, c).state & STATE_TAPPED) ? 0 : 1;
            case EVENT_ACTIVATE:
                // The card taps only after a target was chosen. If the choice is cancelled,
                // select_damage_target returns 0 and the card stays untapped, which the test of
                // the cancelled choice relies on.
                if (select_damage_target(p, c)) card(p, c).state |= STATE_TAPPED;
                return 0;
            case EVENT_RESOLVE_ABILITY: deal_damage_to_selected_target(p, c, e, 1); return 0;
            default: return 0;
            }
        });
    }
    // A creature whose ability is the shared regeneration for one black mana.
    int define_regenerator()
    {
        CardRecipe recipe;
        recipe.colors = CARD_COLOR_BLACK;
        // The row needs the ability bit besides the script, because the shared routine refuses a
        // creature that has lost ABILITY_REGENERATION.
        recipe.abilities = ABILITY_REGENERATION;
        return define_scripted(recipe, [](int p, int c, int e) {
            return generic_regeneration_ability(p, c, e, COLOR_BLACK, 1);
        });
    }
};

// ---- protections -----------------------------------------------------------------------------------------------

TEST_F(SharedCreatureTest, ASourceIsJudgedByItsFirstColourAndItsType)
{
    struct Case {
        const char* what;
        uint8_t type;
        uint8_t colors;
        int expected;
    };
    // The expected value joins one colour bit with the type bits. Colours run from 0x800 for black
    // through blue, green and red to 0x8000 for white; artifact starts the types at 0x10000.
    // Creature and land add nothing. The black and red creature yields 0x800 alone, without red's
    // 0x4000, because the first colour settles it.
    const Case cases[] = {
        {"black and red creature", CARD_TYPE_CREATURE, CARD_COLOR_BLACK | CARD_COLOR_RED, 0x800},
        {"green creature", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0x2000},
        {"white instant", CARD_TYPE_INSTANT, CARD_COLOR_WHITE, 0x8000 | 0x40000},
        {"colourless artifact", CARD_TYPE_ARTIFACT, CARD_COLOR_COLORLESS, 0x10000},
        {"blue artifact creature", CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE, CARD_COLOR_BLUE, 0x1000 | 0x10000},
        {"red enchantment", CARD_TYPE_ENCHANTMENT, CARD_COLOR_RED, 0x4000 | 0x20000},
        {"blue interrupt", CARD_TYPE_INTERRUPT, CARD_COLOR_BLUE, 0x1000 | 0x80000},
        {"black sorcery", CARD_TYPE_SORCERY, CARD_COLOR_BLACK, 0x800 | 0x100000},
        {"colourless land", CARD_TYPE_LAND, CARD_COLOR_COLORLESS, 0},
    };
    for (const Case& c : cases) {
        CardRecipe recipe;
        recipe.type = c.type;
        recipe.colors = c.colors;
        const int slot = place(0, define_card(recipe));
        EXPECT_EQ(get_protections_from(0, slot), c.expected) << c.what;
    }
    // A slot of -1 stands for no card and gives no protections instead of an array access.
    EXPECT_EQ(get_protections_from(0, -1), 0);
}

TEST_F(SharedCreatureTest, AnAbilityOnTheStackIsJudgedByTheCardBehindItsProxy)
{
    const int pinger = place(0, define_pinger(CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE, CARD_COLOR_COLORLESS));
    const int victim = place(1, define_creature(2, 2));
    // The pick is queued before the activation, since the script asks for its target during
    // EVENT_ACTIVATE.
    human.pick(1, victim);
    reassess_all_cards_and_mana();
    ASSERT_EQ(activate(0, 0, pinger), 1);
    // After the activation and before the resolution, the ability is represented by a proxy in a
    // slot of its own. That is the slot a protection check is given, not the pinger's.
    const int proxy = find_row(0, g_stack_proxy_internal_card_id);
    ASSERT_NE(proxy, -1);
    EXPECT_EQ(get_protections_from(0, proxy), 0x10000) << "the artifact behind the proxy, not the effect row";
    // The instance's own colour counts: the proxy keeps the colour its source had.
    card(0, proxy).color = CARD_COLOR_GREEN;
    // The two parts come from different places: 0x10000 from the type of the card behind the
    // proxy, 0x2000 from the colour just written to the proxy.
    EXPECT_EQ(get_protections_from(0, proxy), 0x10000 | 0x2000);
}

TEST_F(SharedCreatureTest, OnlyTheAurasOfTheProtectedColourFallOffAndAColourWordChangeMovesWhichOnesGo)
{
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    aura.colors = CARD_COLOR_WHITE;
    const int white_row = define_card(aura);
    aura.colors = CARD_COLOR_BLUE;
    const int blue_row = define_card(aura);
    const int creature = place(0, define_creature(2, 2));
    // Puts an aura of player 1 on player 0's creature by filling in the attachment fields
    // directly, without casting it. The owner of the aura and the owner of the creature differ, so
    // the routine has to search the other player's slots too.
    const auto attach = [&](int row) {
        const int slot = place(1, row);
        card(1, slot).attached_to_player = 0;
        card(1, slot).attached_to_card = creature;
        return slot;
    };
    int white = attach(white_row);
    int blue = attach(blue_row);
    destroy_attached_auras_of_color(0, creature, COLOR_WHITE);
    EXPECT_FALSE(alive(1, white));
    EXPECT_TRUE(alive(1, blue));

    // The first white aura is gone, so a new one is attached; the blue one is still there from
    // before.
    white = attach(white_row);
    // The word map is read from the protected creature. With white mapped to blue, the same call
    // with COLOR_WHITE now removes the blue aura and spares the white one.
    card(0, creature).color_word_map[COLOR_WHITE] = COLOR_BLUE;
    destroy_attached_auras_of_color(0, creature, COLOR_WHITE);
    EXPECT_TRUE(alive(1, white));
    EXPECT_FALSE(alive(1, blue));
}

// ---- regeneration ------------------------------------------------------------------------------------------------

TEST_F(SharedCreatureTest, RegenerationIsOfferedOnlyInsideItsWindowOncePerDestructionThatAdmitsIt)
{
    lands(0, COLOR_BLACK, 2);
    const int regenerator = place(0, define_regenerator());
    abilities(0, regenerator);
    reassess_all_cards_and_mana();
    // kill_card marks the creature for destruction but leaves it in its slot, which is what gives
    // regeneration a chance to step in.
    kill_card(0, regenerator, KILL_RULE);
    EXPECT_EQ(send(0, regenerator, EVENT_CAN_ACTIVATE), 0) << "outside the regeneration window";
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    // The shared routine answers 99, not 1, when regeneration can be activated. A caller should
    // test for nonzero rather than compare with 1.
    EXPECT_EQ(send(0, regenerator, EVENT_CAN_ACTIVATE), 99);

    struct Case {
        const char* what;
        void (*change)(CardInstance&);
    };
    // Each case breaks a single condition while mana, window and pending destruction stay in
    // order, so a refusal can be put down to that one change.
    const Case refusals[] = {
        {"a regeneration already paid for", [](CardInstance& c) { c.amount = 1; }},
        {"a destruction that admits none", [](CardInstance& c) { c.kill_mode = KILL_DESTROY; }},
        {"phased out", [](CardInstance& c) { c.state |= STATE_PHASED_OUT; }},
        {"the ability lost", [](CardInstance& c) { c.abilities &= ~ABILITY_REGENERATION; }},
    };
    for (const Case& refusal : refusals) {
        // The whole instance is saved and put back after each case, so that one change does not
        // carry over and hide what the next one does.
        CardInstance saved = card(0, regenerator);
        refusal.change(card(0, regenerator));
        EXPECT_EQ(generic_regeneration_ability(0, regenerator, EVENT_CAN_ACTIVATE, COLOR_BLACK, 1), 0) << refusal.what;
        card(0, regenerator) = saved;
    }
    // Without the mana it cannot be paid for.
    tap_card_and_dispatch_event(0, 0);
    // The lands were placed first and hold slots 0 and 1. Both have to be tapped, as one untapped
    // land would still pay the single black mana.
    tap_card_and_dispatch_event(0, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, regenerator, EVENT_CAN_ACTIVATE), 0) << "no black mana left";
    // The window bit sits in a global word with other turn flags, so just this bit is cleared.
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
}

TEST_F(SharedCreatureTest, ARegeneratedCreatureStaysInPlayTappedUndamagedAndOutOfCombat)
{
    lands(0, COLOR_BLACK, 1);
    const int regenerator = place(0, define_regenerator(), -1, STATE_ATTACKING);
    abilities(0, regenerator);
    // Damage, the combat link and the attacking state are given values that regeneration must
    // reset. With the defaults, the checks at the end would pass even if nothing had been reset.
    card(0, regenerator).damage = 2;
    card(0, regenerator).combat_link = 3;
    kill_card(0, regenerator, KILL_RULE);
    // The window has to be open for the activation, and the creature must already be marked as
    // dying, because the routine offers itself for a pending destruction.
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    reassess_all_cards_and_mana();
    ASSERT_EQ(activate(0, 0, regenerator), 1);
    EXPECT_EQ(card(0, regenerator).amount, 1) << "one regeneration pending";
    EXPECT_EQ(g_upkeep_payment_completed, 1) << "it resolves at once, without a response window";
    // Resolving does not finish the rescue. It is regenerate_or_graveyard_triggers below that
    // settles the pending destruction: it uses up the amount of 1, and the creature stays in play
    // instead of going to the graveyard.
    resolve_activated_ability(0, regenerator);
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
    regenerate_or_graveyard_triggers();

    ASSERT_TRUE(alive(0, regenerator));
    const CardInstance& saved = card(0, regenerator);
    EXPECT_TRUE(tapped(0, regenerator));
    EXPECT_EQ(saved.damage, 0);
    EXPECT_EQ(saved.amount, 0);
    EXPECT_EQ(saved.state & (STATE_ATTACKING | STATE_BLOCKING), 0u);
    // 255 means no combat partner; 0 would be a valid slot.
    EXPECT_EQ(saved.combat_link, 255);
    EXPECT_EQ(saved.flags & FLAG_DYING, 0u);
    EXPECT_TRUE(screen.played(26));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
}

TEST_F(SharedCreatureTest, AnEffectThatForbidsRegenerationLeavesTheDestructionPending)
{
    const int row_684 = row_of("card_684");
    // Two kinds of effect forbid regeneration, and the loop runs once for each: row 684 by its row
    // alone, then the generated effect row, which also needs flag 0x800000.
    for (bool generic : {false, true}) {
        // The tables are cleared so that the second round has neither the first round's effect nor
        // its dying creature.
        reset_duel_state_tables();
        const int creature = place(0, define_creature(2, 2));
        const int effect = create_legacy_effect(1, -1, generic ? g_duel_generated_internal_card_id_0f : row_684, 0, creature);
        ASSERT_NE(effect, -1);
        // The effect is made by hand, so the in-play state and the attachment to the creature are
        // set here for the routine to find it.
        card(1, effect).state |= STATE_IN_PLAY;
        card(1, effect).attached_to_player = 0;
        card(1, effect).attached_to_card = creature;
        if (generic) card(1, effect).flags |= 0x800000;
        kill_card(0, creature, KILL_RULE);
        // The routine is called directly, without window or payment, so what stops it is the
        // effect alone. The destruction keeps its mode and its dying flag. The creature being
        // untapped shows that regeneration did not run, as it would have tapped it.
        regenerate_card(0, creature);
        EXPECT_EQ(card(0, creature).kill_mode, KILL_RULE) << (generic ? "Generic" : "row 684");
        EXPECT_NE(card(0, creature).flags & FLAG_DYING, 0u);
        EXPECT_FALSE(tapped(0, creature));
    }
}

// ---- the delayed damage effect -----------------------------------------------------------------------------------

TEST_F(SharedCreatureTest, TheDelayedDamageEffectPlantsAFreshCopyOnThePlayerItNames)
{
    const int effect = create_legacy_effect(0, -1, g_damage_effect_internal_card_id, -1, -1);
    ASSERT_NE(effect, -1);
    // scratch2 holds the player the damage is meant for. The effect itself belongs to player 0, so
    // the copy has to appear on the other side.
    card(0, effect).scratch2 = 1;
    card(0, effect).color = CARD_COLOR_BLACK;
    create_damage_effect_copy_for_target_player(0, effect);
    const int copy = find_row(1, g_damage_effect_internal_card_id);
    ASSERT_NE(copy, -1);
    const CardInstance& planted = card(1, copy);
    EXPECT_TRUE(is_in_play(1, copy));
    EXPECT_NE(planted.flags & FLAG_LEAVE_WITHOUT_TRACE, 0u);
    EXPECT_EQ(planted.amount, 1) << "it does not hit again in the turn it was made";
    EXPECT_EQ(planted.color, CARD_COLOR_BLACK);
    // Only the low 16 bits of display_id are compared; the upper ones may hold something else.
    EXPECT_EQ(planted.display_id & 0xffff, 444u);
    EXPECT_EQ(planted.source_player, 0);
    // The copy names the effect it was made from as its source. An attached card of -1 together
    // with player 1 means that it is attached to the player and not to a creature.
    EXPECT_EQ(planted.source_card, effect);
    EXPECT_EQ(planted.attached_to_player, 1);
    EXPECT_EQ(planted.attached_to_card, -1);
    // A player that is no player gets nothing.
    card(0, effect).scratch2 = 7;
    // 7 is outside the player range. The count for player 1 stays at the one copy planted before.
    create_damage_effect_copy_for_target_player(0, effect);
    EXPECT_EQ(count_row(1, g_damage_effect_internal_card_id), 1);
    EXPECT_EQ(count_row(0, g_damage_effect_internal_card_id), 0);
}

// ---- choosing and dealing damage ---------------------------------------------------------------------------------

TEST_F(SharedCreatureTest, TheHumansPickIsStoredAndTheDamageComesFromTheCardBehindTheProxy)
{
    const int pinger = place(0, define_pinger());
    // Toughness 3 lets the victim survive the 1 damage, so the damage can still be read from its
    // slot.
    const int victim = place(1, define_creature(2, 3));
    human.pick(1, victim);
    ASSERT_TRUE(activate_and_resolve(0, pinger));
    EXPECT_EQ(human.target_picks(), 1);
    deal_pending_damage();
    EXPECT_EQ(card(1, victim).damage, 1);
    EXPECT_EQ(g_damage_accumulators[0][pinger][1][0], 0) << "damage to a creature is no damage to a player";
    // A player as target.
    card(0, pinger).state &= ~STATE_TAPPED;
    human.pick_player(1);
    ASSERT_TRUE(activate_and_resolve(0, pinger));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19);
    // The accumulator is indexed by source player, source slot and damaged player. The 1 stands
    // under the pinger's slot, although the ability resolved through a proxy with a slot of its
    // own.
    EXPECT_EQ(g_damage_accumulators[0][pinger][1][0], 1) << "the pinger itself is the source";
}

TEST_F(SharedCreatureTest, AHumanWhoCancelsGetsNoTargetAndTheActivationIsUndone)
{
    const int pinger = place(0, define_pinger());
    place(1, define_creature(2, 2));
    human.cancel();
    reassess_all_cards_and_mana();
    // A return of 0 tells that the activation did not happen. The checks below make sure nothing
    // of it remains: no target stored, no tap, no chosen player and no proxy.
    EXPECT_EQ(activate(0, 0, pinger), 0);
    EXPECT_EQ(card(0, pinger).target_count, 0);
    EXPECT_FALSE(tapped(0, pinger));
    EXPECT_EQ(g_target_player_choice, -1);
    EXPECT_EQ(find_row(0, g_stack_proxy_internal_card_id), -1) << "the proxy is gone";
}

TEST_F(SharedCreatureTest, ATargetThatGainedProtectionBeforeResolutionTakesNoDamageAndTheAbilityFizzles)
{
    const int pinger = place(0, define_pinger());
    const int victim = place(1, define_creature(2, 2));
    human.pick(1, victim);
    reassess_all_cards_and_mana();
    // The target is chosen and stored while it is still legal. The protection arrives afterwards,
    // so it is the second check, at resolution, that has to catch it.
    ASSERT_EQ(activate(0, 0, pinger), 1);
    // The creature is protected from red now.
    const int ward = create_legacy_effect(1, victim, g_duel_generated_internal_card_id_03, 1, victim);
    ASSERT_NE(ward, -1);
    // The protection bits follow the order of the colours from black on, so black's bit shifted by
    // the colour number less one gives the bit for red, the pinger's colour.
    card(1, ward).amount = static_cast<int>(ABILITY_PROTECTION_BLACK << (COLOR_RED - 1));
    abilities(1, victim);
    const int proxy = find_row(0, g_stack_proxy_internal_card_id);
    // The damage routine is called directly here, so the test fills in the stack globals that a
    // normal resolution would have set. They name the pinger, while the call itself receives the
    // proxy.
    g_card_on_stack_controller = 0;
    g_card_on_stack = pinger;
    g_spell_fizzled = 0;
    EXPECT_EQ(deal_damage_to_selected_target(0, proxy, EVENT_RESOLVE_ABILITY, 1), 0);
    EXPECT_EQ(g_spell_fizzled, 1);
    // No damage card was created, so the damage was stopped before it was queued and not merely
    // reduced to nothing later.
    EXPECT_EQ(find_row(1, g_damage_card_internal_card_id), -1);
    g_card_on_stack_controller = g_card_on_stack = -1;
    // The target was stored on the proxy. Called with the pinger's own slot, the routine finds no
    // target and returns 0.
    EXPECT_EQ(deal_damage_to_selected_target(0, pinger, EVENT_RESOLVE, 0), 0) << "nothing stored on the pinger itself";
}

TEST_F(SharedCreatureTest, InTheSimulationTheHumanAimsAtTheOpponentWithoutBeingAsked)
{
    const int pinger = place(0, define_pinger());
    place(1, define_creature(2, 2));
    {
        // The simulation covers just the choice. The stored target is read after it has ended, and
        // a card of -1 there means the player as such.
        Simulating simulation;
        g_spell_fizzled = 0;
        EXPECT_EQ(select_damage_target(0, pinger), 1);
    }
    EXPECT_EQ(card(0, pinger).targets[0].player, 1);
    EXPECT_EQ(card(0, pinger).targets[0].card, -1);
    EXPECT_TRUE(human.requests.empty());
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(SharedCreatureTest, TheComputerAimsAtItsOpponentAboutOneTimeInThreeAndRecordsHowItChose)
{
    const int pinger = place(1, define_pinger());
    place(0, define_creature(2, 2));
    place(0, define_creature(3, 3));
    int at_player = 0;
    const int trials = 300;
    for (int trial = 0; trial < trials; ++trial) {
        // Each trial gets its own simulation, and the check for exactly two entries also shows
        // that the record starts afresh with each one.
        Simulating simulation;
        g_spell_fizzled = 0;
        ASSERT_EQ(select_damage_target(1, pinger), 1);
        const CardTargetPair target = card(1, pinger).targets[0];
        const int entries = g_recorded_action_count;
        ASSERT_EQ(entries, 2) << "the choice, then the target";
        // The first entry records the way of choosing: code 1 is the direct aim at the opponent,
        // code 0 the pick among the candidates. The second entry records the target, where 255
        // stands for player 0.
        if (g_trial_recorded_action_codes[0] == 1) {
            ++at_player;
            EXPECT_EQ(target.player, 0);
            EXPECT_EQ(target.card, -1);
            EXPECT_EQ(g_trial_recorded_action_targets[1], 255) << "the opponent, player 0";
        } else {
            EXPECT_EQ(g_trial_recorded_action_codes[0], 0);
            // A pick among the candidates may also end on a player, so a card of -1 is accepted
            // here if the player number is valid.
            EXPECT_TRUE(target.card != -1 || target.player == 0 || target.player == 1);
        }
    }
    // One in three of 300 trials is about 100. The bounds of 60 and 150 leave room for chance but
    // would catch a routine that always or almost never aims at the player.
    EXPECT_GT(at_player, trials / 5);
    EXPECT_LT(at_player, trials / 2);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(SharedCreatureTest, InRealPlayTheComputerReplaysTheChoiceItsSearchKept)
{
    const int pinger = place(1, define_pinger());
    const int small = place(0, define_creature(2, 2));
    const int big = place(0, define_creature(3, 3));
    // Kept: aim at the opponent directly.
    keep_ai_line({{-1, 1}, {255, 0}});
    g_spell_fizzled = 0;
    ASSERT_EQ(select_damage_target(1, pinger), 1);
    EXPECT_EQ(card(1, pinger).targets[0].player, 0);
    EXPECT_EQ(card(1, pinger).targets[0].card, -1);
    // Kept: the engine's pick among the candidates, the second creature.
    keep_ai_line({{-1, 0}, {big | AI_TARGET_PICKED, 1}});
    ASSERT_EQ(select_damage_target(1, pinger), 1);
    EXPECT_EQ(card(1, pinger).targets[0].player, 0);
    EXPECT_EQ(card(1, pinger).targets[0].card, big);
    // If both creatures had the same slot number, the check above could not tell which of them was
    // chosen.
    EXPECT_NE(big, small);
    EXPECT_TRUE(human.requests.empty()) << "the computer asks nobody";
}

}  // namespace
}  // namespace cardfx
