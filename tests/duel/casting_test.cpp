// Spells and abilities on the stack, played through as the engine's callers play them: a cast paid and
// resolved, an instant in response, an interrupt countering a spell, an ability resolving through its proxy,
// upkeep and untap costs, a spell fizzling, full stacks and cancelled payments.
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "scripted_cards.h"
#include "duel/duel_responses.h"
#include "duel/duel_texts.h"
#include "support/test_support.h"
#include "win32/clock.h"

using namespace duelfx;

namespace {

class CastingTest : public StackDuelTest {};

TargetDescription creature_targets(int player)
{
    return make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
}

// A spell as the scripts below build it: cast from the hand, gone to the graveyard when it resolved.
CardRecipe spell_recipe(uint8_t type, uint8_t colors)
{
    CardRecipe recipe;
    recipe.type = type;
    recipe.colors = colors;
    recipe.colored_cost = 1;
    recipe.generic_cost = 0;
    recipe.power = recipe.toughness = 0;
    recipe.subtype = CARD_SUBTYPE_NONE;
    return recipe;
}

// The card's one target chosen as the scripts choose it: asked once, kept in the card's first target pair;
// no pick cancels the spell or ability.
int choose_one_target(CardInstance& self, const TargetDescription& description, const char* prompt)
{
    int out[2] = {-1, -1};
    if (!select_target_by_description(description, prompt, 0, out)) {
        g_spell_fizzled = 1;
        return 0;
    }
    self.targets[0] = CardTargetPair{out[0], out[1]};
    self.target_count = 1;
    return 0;
}

// An instant dealing damage to a creature it targets on 108 and checks again on 113.
int define_bolt(int damage)
{
    return define_scripted(spell_recipe(CARD_TYPE_INSTANT, CARD_COLOR_RED), [damage](int p, int c, int e) {
        CardInstance& self = card(p, c);
        switch (e) {
        case EVENT_CAN_CAST: return target_available(nullptr, 0, creature_targets(p));
        case EVENT_CAST: {
            if (!is_subject(p, c)) return 0;
            return choose_one_target(self, creature_targets(p), "Bolt which creature?");
        }
        case EVENT_RESOLVE:
            if (validate_target(self.targets[0].player, self.targets[0].card, nullptr, creature_targets(p)))
                damage_creature(self.targets[0].player, self.targets[0].card, damage, p, c);
            else
                g_spell_fizzled = 1;
            kill_card(p, c, KILL_DESTROY);
            return 0;
        default: return 0;
        }
    });
}

// An instant or sorcery that only goes to the graveyard when it resolves. It answers 99 to "may it be cast
// now", which lets it be cast inside the windows where only fast effects may be (another spell's cast).
int define_plain_spell(uint8_t type, uint8_t colors)
{
    return define_scripted(spell_recipe(type, colors), [](int p, int c, int e) {
        if (e == EVENT_CAN_CAST) return 99;
        if (e == EVENT_RESOLVE) kill_card(p, c, KILL_DESTROY);
        return 0;
    });
}

TargetDescription spell_targets(int player)
{
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_NOT_IN_PLAY, 0);
    d.special_flags = TARGET_SPECIAL_SPELL_BEING_CAST;
    return d;
}

// An interrupt countering the spell being cast.
int define_counter()
{
    return define_scripted(spell_recipe(CARD_TYPE_INTERRUPT, CARD_COLOR_BLUE), [](int p, int c, int e) {
        CardInstance& self = card(p, c);
        switch (e) {
        case EVENT_CAN_CAST: return target_available(nullptr, 0, spell_targets(p)) ? 99 : 0;
        case EVENT_CAST: {
            if (!is_subject(p, c)) return 0;
            return choose_one_target(self, spell_targets(p), "Counter which spell?");
        }
        case EVENT_RESOLVE:
            if (validate_target(self.targets[0].player, self.targets[0].card, nullptr, spell_targets(p)))
                kill_card(self.targets[0].player, self.targets[0].card, KILL_SACRIFICE);
            kill_card(p, c, KILL_DESTROY);
            return 0;
        default: return 0;
        }
    });
}

int put_lands(int player, int color, int n)
{
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const int slot = put_in_play(player, basic_land_row(color));
        if (first == -1) first = slot;
    }
    return first;
}

int request_count(const ScriptedChooser& chooser, int mode)
{
    int n = 0;
    for (const DuelChoiceRequest& request : chooser.requests) n += request.request_mode == mode;
    return n;
}

TEST_F(CastingTest, ASpellIsPaidForPushedAndResolved)
{
    RecordingScreen screen;
    screen.install();
    const int forest = put_lands(0, COLOR_GREEN, 2);
    const int row = define_scripted(CardRecipe{}, [](int, int, int) { return 0; });
    const int bear = put_in_hand(0, row);
    reassess_all_cards_and_mana();
    const int hand_before = g_duel_summary[SUMMARY_HAND];
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, forest);
    chooser.pick(0, forest + 1);

    EXPECT_EQ(resolve_cast_card(0, bear), 1);
    const CardInstance& cast = card(0, bear);
    EXPECT_EQ(cast.state & (STATE_IN_PLAY | STATE_ON_STACK | STATE_CAST), STATE_IN_PLAY | STATE_CAST);
    EXPECT_EQ(cast.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2), STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    EXPECT_TRUE(card(0, forest).state & STATE_TAPPED);
    EXPECT_TRUE(card(0, forest + 1).state & STATE_TAPPED);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], hand_before - 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES], 1);
    EXPECT_TRUE(g_card_types_in_play[0] & CARD_TYPE_CREATURE);
    EXPECT_EQ(g_current_casting_player, -1);
    EXPECT_EQ(g_spell_fizzled, 0);
    EXPECT_EQ(g_land_can_be_played & TURN_CASTING_WINDOW, 0);
    EXPECT_EQ(heard(0, bear, EVENT_CAST), 1);
    EXPECT_EQ(heard(0, bear, EVENT_RESOLVE), 1);
    EXPECT_LT(first_heard(0, bear, EVENT_CAST), first_heard(0, bear, EVENT_RESOLVE));
    EXPECT_EQ(request_count(chooser, 1), 2) << "the two lands were asked for";
    EXPECT_EQ(request_count(chooser, 2), 0) << "nobody could respond: the human was not asked";
    EXPECT_NE(std::find(screen.sounds.begin(), screen.sounds.end(), 17), screen.sounds.end())
        << "a creature resolving plays its sound";
}

TEST_F(CastingTest, ALandIsPlayedThroughTheStackAndCountedAsPlayed)
{
    const int land = put_in_hand(0, basic_land_row(COLOR_GREEN));
    ScriptedChooser chooser;
    chooser.install();
    EXPECT_EQ(resolve_cast_card(0, land), 1);
    EXPECT_EQ(is_in_play(0, land), 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_LANDS_PLAYED], 1);
    EXPECT_EQ(heard(0, land, EVENT_CAN_CAST), 0) << "a land is not asked whether it may be cast";
    EXPECT_TRUE(chooser.requests.empty()) << "nothing to pay";
    EXPECT_EQ(g_spell_fizzled, 0);
    EXPECT_EQ(g_stack_size, 0);
}

TEST_F(CastingTest, AnInstantCastInResponseResolvesFirst)
{
    g_current_player = 1;
    const int computer_forest = put_lands(1, COLOR_GREEN, 2);
    const int bear = put_in_hand(1, define_scripted(CardRecipe{}, [](int, int, int) { return 0; }));
    const int forest = put_lands(0, COLOR_GREEN, 1);
    const int growth = put_in_hand(0, define_plain_spell(CARD_TYPE_INSTANT, CARD_COLOR_GREEN));
    reassess_all_cards_and_mana();
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, growth);  // the response offer
    chooser.pick(0, forest);  // its payment

    EXPECT_EQ(resolve_cast_card(1, bear), 1);
    ASSERT_GE(first_heard(0, growth, EVENT_RESOLVE), 0) << "the response resolved";
    ASSERT_GE(first_heard(1, bear, EVENT_RESOLVE), 0) << "the spell resolved";
    EXPECT_LT(first_heard(0, growth, EVENT_RESOLVE), first_heard(1, bear, EVENT_RESOLVE));
    EXPECT_TRUE(card(1, computer_forest).state & STATE_TAPPED) << "the computer paid for its spell itself";
    EXPECT_EQ(card(0, growth).internal_card_id, -1);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(is_in_play(1, bear), 1);
    EXPECT_EQ(g_stack_size, 0);
    ASSERT_FALSE(chooser.requests.empty());
    EXPECT_EQ(chooser.requests[0].request_mode, 2) << "the human was offered the response first";
    EXPECT_EQ(chooser.requests[0].type_mask, -1);
}

TEST_F(CastingTest, AnInterruptCountersTheSpellBeingCast)
{
    g_current_player = 1;
    put_lands(1, COLOR_GREEN, 1);
    const int sorcery = put_in_hand(1, define_plain_spell(CARD_TYPE_SORCERY, CARD_COLOR_GREEN));
    const int island = put_lands(0, COLOR_BLUE, 1);
    const int counter = put_in_hand(0, define_counter());
    reassess_all_cards_and_mana();
    const int computer_hand = g_duel_summary[SUMMARY_HAND + 1];
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, counter);   // the response
    chooser.pick(0, island);    // its payment
    chooser.pick(1, sorcery);   // its target

    EXPECT_EQ(resolve_cast_card(1, sorcery), 0) << "the countered cast does not go through";
    EXPECT_EQ(heard(1, sorcery, EVENT_RESOLVE), 0);
    EXPECT_EQ(heard(0, counter, EVENT_RESOLVE), 1);
    EXPECT_EQ(card(1, sorcery).internal_card_id, -1);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 1) << "the countered spell is in its owner's graveyard";
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], computer_hand - 1) << "a countered spell does not count in hand";
    EXPECT_EQ(g_recorded_action_cursor, 1) << "the computer's failed cast drops its recorded line";
    EXPECT_EQ(g_land_can_be_played & TURN_CASTING_WINDOW, 0);
    EXPECT_EQ(g_spell_fizzled, 0);
}

TEST_F(CastingTest, ACardDrawnIntoTheSlotOfASpellCounteredInItsWindowStaysInTheHand)
{
    // The interrupt counters the computer's spell and its owner draws at once: the drawn card takes the slot
    // the countered spell freed, under the spell's own entry. The cast ends there; the drawn card is neither
    // resolved nor put into play, unpaid and without summoning sickness, nor marked as cast.
    const int sorcery_row = define_plain_spell(CARD_TYPE_SORCERY, CARD_COLOR_GREEN);
    const int bear_row = define_creature(2, 2);
    // The window of the resolution has no spell being cast to aim at: the interrupt finds the spell waiting on
    // the stack itself.
    int countered_in = -1;  // the window the interrupt resolved in
    const int counter_row = define_scripted(spell_recipe(CARD_TYPE_INTERRUPT, CARD_COLOR_BLUE), [&countered_in](int p, int c, int e) {
        if (e == EVENT_CAN_CAST) return 99;
        if (e != EVENT_RESOLVE) return 0;
        countered_in = g_current_action_event_code;
        const int owner = 1 - p;
        for (int slot = 0; slot < g_active_cards_count[owner]; ++slot)
            if (card(owner, slot).internal_card_id != -1 && (card(owner, slot).state & STATE_ON_STACK)) {
                kill_card(owner, slot, KILL_SACRIFICE);
                draw_card_for_player(owner);
                break;
            }
        kill_card(p, c, KILL_DESTROY);
        return 0;
    });
    const struct {
        const char* name;
        bool in_resolution_window;  // else in the window of the cast itself
        int drawn_row;
    } cases[] = {
        {"cast window, another card", false, bear_row},
        {"cast window, a copy of the spell", false, sorcery_row},
        {"resolution window, another card", true, bear_row},
        {"resolution window, a copy of the spell", true, sorcery_row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_duel_state_tables();
        call_log().clear();
        g_current_player = 1;
        put_lands(1, COLOR_GREEN, 1);
        const int sorcery = put_in_hand(1, sorcery_row);
        set_library(1, {c.drawn_row});
        const int island = put_lands(0, COLOR_BLUE, 1);
        const int counter = put_in_hand(0, counter_row);
        reassess_all_cards_and_mana();
        const int computer_hand = g_duel_summary[SUMMARY_HAND + 1];
        ScriptedChooser chooser;
        chooser.install();
        if (c.in_resolution_window) chooser.done();  // lets the cast window pass
        chooser.pick(0, counter);
        chooser.pick(0, island);

        EXPECT_EQ(resolve_cast_card(1, sorcery), 0);
        EXPECT_EQ(heard(0, counter, EVENT_RESOLVE), 1) << "the counter resolved";
        EXPECT_EQ(countered_in, c.in_resolution_window ? WINDOW_SPELL_CAST : WINDOW_SPELL_ON_STACK);
        if (card(1, sorcery).internal_card_id != c.drawn_row) {
            ADD_FAILURE() << "the drawn card did not stay in the slot the spell freed";
            continue;
        }
        EXPECT_EQ(card(1, sorcery).state & (STATE_IN_PLAY | STATE_ON_STACK | STATE_CAST), 0u) << "still in the hand";
        EXPECT_EQ(card(1, sorcery).state & STATE_NEWLY_DRAWN, STATE_NEWLY_DRAWN);
        EXPECT_EQ(heard(1, sorcery, EVENT_RESOLVE), 0) << "nothing resolved in the spell's name";
        EXPECT_EQ(zone_size(global_graveyard_slots[1]), 1) << "only the countered spell went to the graveyard";
        EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], computer_hand) << "the spell left the hand, the drawn card came";
        EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 1], 0);
        EXPECT_EQ(g_stack_size, 0);
        EXPECT_EQ(g_land_can_be_played & TURN_CASTING_WINDOW, 0);
    }
}

// A creature whose ability hits a player: tapped and targeted on 109, the damage on 114.
struct Pinger {
    int row = -1;
    int resolved_source_player = -2;
    int resolved_source_card = -2;
    int resolved_as_player = -2;
    int resolved_as_card = -2;
    int heard_ability_trigger = 0;

    void define()
    {
        CardRecipe recipe;
        recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
        row = define_scripted(recipe, [this](int p, int c, int e) {
            CardInstance& self = card(p, c);
            switch (e) {
            case EVENT_CAN_ACTIVATE: return (self.state & STATE_TAPPED) ? 0 : 1;
            case EVENT_ACTIVATE: {
                self.state |= STATE_TAPPED;
                return choose_one_target(self, make_target_description(p, 2, 2, TARGET_KIND_PLAYERS, 0),
                                         "Hit which player?");
            }
            case EVENT_RESOLVE_ABILITY:
                resolved_source_player = g_card_on_stack_controller;
                resolved_source_card = g_card_on_stack;
                resolved_as_player = p;
                resolved_as_card = c;
                damage_player(self.targets[0].player, 1, g_card_on_stack_controller, g_card_on_stack);
                return 0;
            case EVENT_WANTS_TO_ACT:
                if (g_trigger_condition == TRIGGER_ABILITY_RESOLVED && is_subject(p, c)) ++heard_ability_trigger;
                return 0;
            default: return 0;
            }
        });
    }
};

TEST_F(CastingTest, AnActivatedAbilityStandsOnTheStackAsAProxyAndResolvesThroughItsSource)
{
    Pinger pinger;
    pinger.define();
    const int slot = put_in_play(0, pinger.row);
    g_phase_response_window_open = 1;
    g_duel_phase_stop_settings.stops[0][20] = 1;
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, slot);   // the human acts at the stop
    chooser.pick(1, -1);     // the ability's target: the computer

    allow_response(WINDOW_KIND_PHASE, 20, "Main phase", 20);
    EXPECT_EQ(pinger.resolved_source_player, 0) << "the source is named while its ability resolves";
    EXPECT_EQ(pinger.resolved_source_card, slot);
    EXPECT_EQ(pinger.resolved_as_player, 0) << "the behaviour is called with the proxy's player and slot";
    EXPECT_NE(pinger.resolved_as_card, slot);
    ASSERT_TRUE(duel_valid_card(pinger.resolved_as_player, pinger.resolved_as_card));
    EXPECT_EQ(card(0, pinger.resolved_as_card).internal_card_id, -1) << "the proxy left with its entry";
    EXPECT_EQ(g_card_on_stack, -1);
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(is_in_play(0, slot), 1);
    EXPECT_TRUE(card(0, slot).state & STATE_TAPPED);
    EXPECT_GT(pinger.heard_ability_trigger, 0) << "the tapping trigger was offered";
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][20], 1) << "the acted-here mark is cleared with the empty stack";
}

// A creature with an upkeep cost of one green mana, destroyed when it is not paid; counts the 134s it hears.
int define_upkeep_creature(int* not_paid)
{
    return define_scripted(CardRecipe{}, [not_paid](int p, int c, int e) {
        if (e == EVENT_DECLARE_UPKEEP_COST && is_subject(p, c)) {
            card(p, c).cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_KILLS;
            card(p, c).upkeep_cost[COLOR_GREEN] = 1;
        }
        if (e == EVENT_UPKEEP_NOT_PAID) ++*not_paid;
        return 0;
    });
}

// A payment ends as soon as the mana floating in the pool can pay what is still owed: a player who taps the last land
// for a cost of two and green, with green floating, is not asked to click the pool (the prompt stood at "pay |G" until
// it was clicked). A spell's payment, an ability's and an upkeep's alike.
TEST_F(CastingTest, APaymentEndsAsSoonAsThePoolCanPayTheRest)
{
    enum class Payer { Spell, Ability, Upkeep };
    for (const Payer payer : {Payer::Spell, Payer::Ability, Payer::Upkeep}) {
        SCOPED_TRACE(payer == Payer::Spell ? "a spell" : payer == Payer::Ability ? "an ability" : "an upkeep");
        reset_duel_for_test();
        card_scripts().clear();
        RecordingScreen screen;
        screen.install();
        screen.dialog_answers.push_back(0);  // the upkeep is paid
        g_current_player = 0;
        g_current_phase = payer == Payer::Upkeep ? 4 : PHASE_MAIN;
        const int crag = put_lands(0, COLOR_RED, 2);
        int result = 0;
        ScriptedChooser chooser;
        chooser.install();
        chooser.pick(0, crag);
        chooser.pick(0, crag + 1);
        if (payer == Payer::Spell) {
            CardRecipe recipe = spell_recipe(CARD_TYPE_SORCERY, CARD_COLOR_GREEN);
            recipe.generic_cost = 2;
            const int spell = put_in_hand(0, define_scripted(recipe, [](int, int, int e) { return e == EVENT_CAN_CAST; }));
            reassess_all_cards_and_mana();
            produce_mana(0, COLOR_GREEN, 1);
            result = put_card_on_stack(0, spell, 0);
        } else {
            CardRecipe recipe = spell_recipe(CARD_TYPE_ENCHANTMENT, CARD_COLOR_GREEN);
            const int slot = put_in_play(0, define_scripted(recipe, [](int p, int, int e) {
                if (e == EVENT_CAN_ACTIVATE) return 1;
                if (e == EVENT_ACTIVATE) {
                    g_mana_charge[COLOR_COLORLESS] += 2;
                    charge_mana(p, COLOR_GREEN, 1);
                }
                return 0;
            }));
            if (payer == Payer::Upkeep) {
                card(0, slot).cost_flags = COST_UPKEEP_DUE;
                card(0, slot).upkeep_cost[COLOR_COLORLESS] = 2;
                card(0, slot).upkeep_cost[COLOR_GREEN] = 1;
                g_event_player = 0;
            }
            reassess_all_cards_and_mana();
            produce_mana(0, COLOR_GREEN, 1);
            g_spell_fizzled = 0;
            result = activate(0, 0, slot);
            if (payer == Payer::Upkeep) result = result && (card(0, slot).cost_flags & COST_UPKEEP_PAID) != 0;
        }
        EXPECT_EQ(result, 1) << "paid";
        EXPECT_EQ(request_count(chooser, 1) + request_count(chooser, 3), 2) << "a question for each land, no more";
        EXPECT_TRUE(card(0, crag).state & STATE_TAPPED);
        EXPECT_TRUE(card(0, crag + 1).state & STATE_TAPPED);
        EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0) << "the green went to the cost";
    }
    g_spell_fizzled = 0;
}

TEST_F(CastingTest, AnUpkeepCostDeclinedStillResolvesAndDestroysItsSource)
{
    for (const bool pay : {false, true}) {
        SCOPED_TRACE(pay ? "paid" : "declined");
        reset_duel_for_test();
        card_scripts().clear();
        RecordingScreen screen;
        screen.install();
        screen.dialog_answers.push_back(pay ? 0 : 1);
        g_current_phase = 4;
        const int forest = put_lands(0, COLOR_GREEN, 1);
        int not_paid = 0;
        const int row = define_upkeep_creature(&not_paid);
        const int keeper = put_in_play(0, row);
        reassess_all_cards_and_mana();
        ScriptedChooser chooser;
        chooser.install();
        chooser.pick(0, forest);  // the payment, when it is paid

        allow_response(WINDOW_KIND_PHASE, 4, "Upkeep", WINDOW_UPKEEP);
        ASSERT_EQ(screen.dialog_texts.size(), 1u) << "the human was asked once whether to pay";
        EXPECT_EQ(g_stack_size, 0);
        if (pay) {
            EXPECT_EQ(not_paid, 0);
            EXPECT_EQ(is_in_play(0, keeper), 1);
            EXPECT_TRUE(card(0, forest).state & STATE_TAPPED);
            EXPECT_EQ(card(0, keeper).cost_flags, COST_UPKEEP_KILLS | COST_UPKEEP_HANDLED);
        } else {
            EXPECT_EQ(not_paid, 1) << "the unpaid upkeep entry resolved with event 134";
            EXPECT_EQ(card(0, keeper).internal_card_id, -1);
            EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
            EXPECT_FALSE(card(0, forest).state & STATE_TAPPED) << "nothing was paid";
        }
    }
}

// A mana source that says it can make green (it declares it) but makes nothing when used: a payment counting on
// it cannot be completed, as a source declared twice or a limit found only when paying leaves it.
int define_hollow_source()
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ARTIFACT;
    recipe.flags = CARD_FLAG_MANA_SOURCE;
    return define_scripted(recipe, [](int p, int c, int e) {
        if (e == EVENT_DECLARE_MANA && is_subject(p, c) && !(card(p, c).state & STATE_TAPPED))
            declare_mana_available(p, COLOR_GREEN, 1);
        if (e == EVENT_CAN_ACTIVATE) return 1;
        if (e == EVENT_ACTIVATE) card(p, c).state |= STATE_TAPPED;
        return 0;
    });
}

// An upkeep cost judged payable whose payment does not go through (the computer's, which cannot be completed;
// the human seat's, called off by a chooser that answers at once) is the cost declined: its entry resolves unpaid
// once, with what that brings, and the sources the payment used are given back. Asked again it would find the same
// board and get the same answer. (A person's Cancel is no answer: tests/cards/costs_called_off_test.cpp.)
TEST_F(CastingTest, AnUpkeepPaymentThatDoesNotGoThroughIsTheCostDeclined)
{
    for (const int payer : {1, 0}) {
        SCOPED_TRACE(payer == 1 ? "the computer cannot complete it" : "a chooser in the human's seat calls it off");
        reset_duel_for_test();
        card_scripts().clear();
        RecordingScreen screen;
        screen.install();
        screen.dialog_answers.push_back(0);  // the human would pay
        g_current_player = payer;
        g_current_phase = 4;
        const int forest = put_lands(payer, COLOR_GREEN, 1);
        const int hollow = put_in_play(payer, define_hollow_source());
        int not_paid = 0;
        const int row = define_upkeep_creature(&not_paid);
        const int keeper = put_in_play(payer, row);
        card(payer, keeper).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        reassess_all_cards_and_mana();
        ASSERT_EQ(has_mana(payer, COLOR_GREEN, 2), 2) << "two green declared";
        ScriptedChooser chooser;
        chooser.install();
        chooser.pick(0, forest);
        chooser.pick(0, hollow);
        chooser.done();  // Cancel: one green still owed
        // The upkeep of two green: the forest's green and the hollow source's none.
        card_scripts()[row] = [&not_paid](int p, int c, int e) {
            if (e == EVENT_DECLARE_UPKEEP_COST && is_subject(p, c)) {
                card(p, c).cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_KILLS;
                card(p, c).upkeep_cost[COLOR_GREEN] = 2;
            }
            if (e == EVENT_UPKEEP_NOT_PAID) ++not_paid;
            return 0;
        };
        const int life = g_life[payer];

        allow_response(WINDOW_KIND_PHASE, 4, "Upkeep", WINDOW_UPKEEP);
        EXPECT_EQ(not_paid, 1) << "the unpaid entry resolved once";
        EXPECT_EQ(card(payer, keeper).internal_card_id, -1) << "declining it destroys the card";
        EXPECT_EQ(g_stack_size, 0);
        EXPECT_FALSE(card(payer, forest).state & STATE_TAPPED) << "the forest tapped for it untaps";
        EXPECT_FALSE(card(payer, hollow).state & STATE_TAPPED);
        EXPECT_EQ(g_raw_mana_available[payer][COLOR_ANY], 0) << "nothing floats";
        resolve_mana_burn();
        EXPECT_EQ(g_life[payer], life);
        EXPECT_EQ(duel_system_error_count(), 0) << duel_last_system_error();
        if (payer == 0) {
            EXPECT_EQ(screen.dialog_texts.size(), 1u) << "the human was asked once whether to pay";
        }
    }
}

// An upkeep paid in mana whose card then refuses its own part (a card to discard from an empty hand) is declined,
// with what declining brings, and the mana paid for it comes back.
TEST_F(CastingTest, AnUpkeepRefusedByItsCardAfterItsManaIsDeclinedAndCostsNothing)
{
    g_current_player = 1;
    g_current_phase = 4;
    const int forest = put_lands(1, COLOR_GREEN, 1);
    int not_paid = 0;
    const int row = define_scripted(CardRecipe{}, [&not_paid](int p, int c, int e) {
        if (e == EVENT_DECLARE_UPKEEP_COST && is_subject(p, c)) {
            card(p, c).cost_flags |= COST_UPKEEP_DUE;
            card(p, c).upkeep_cost[COLOR_GREEN] = 1;
        }
        if (e == EVENT_UPKEEP_COST_PAID) g_event_result |= 1;
        if (e == EVENT_UPKEEP_NOT_PAID) ++not_paid;
        return 0;
    });
    put_in_play(1, row);
    reassess_all_cards_and_mana();
    allow_response(WINDOW_KIND_PHASE, 4, "Upkeep", WINDOW_UPKEEP);
    EXPECT_EQ(not_paid, 1);
    EXPECT_FALSE(card(1, forest).state & STATE_TAPPED) << "the forest paid for it untaps";
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);
    EXPECT_EQ(duel_system_error_count(), 0) << duel_last_system_error();
}

// An untap cost whose payment cannot be completed is not offered again in the same upkeep: the card stays tapped,
// as when the offer is passed, and the payment gives back what it used.
TEST_F(CastingTest, AnUntapPaymentThatCannotBeCompletedIsNotOfferedAgain)
{
    g_current_player = 1;
    g_current_phase = 4;
    const int forest = put_lands(1, COLOR_GREEN, 1);
    const int hollow = put_in_play(1, define_hollow_source());
    const int row = define_scripted(CardRecipe{}, [](int, int, int) { return 0; });
    const int slot = put_in_play(1, row);
    CardInstance& engine = card(1, slot);
    engine.state |= STATE_TAPPED;
    engine.cost_flags = COST_UNTAP_DUE;
    engine.untap_cost[COLOR_GREEN] = 2;
    reassess_all_cards_and_mana();
    ASSERT_EQ(can_pay_untap_cost(1, slot), 1);

    EXPECT_EQ(activate(1, 1, slot), 0);
    EXPECT_EQ(engine.cost_flags & COST_UNTAP_DUE, 0u) << "not offered again this upkeep";
    EXPECT_TRUE(engine.state & STATE_TAPPED);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_FALSE(card(1, forest).state & STATE_TAPPED);
    EXPECT_FALSE(card(1, hollow).state & STATE_TAPPED);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);
    EXPECT_EQ(g_spell_fizzled, 0);
}

// An untap cost whose card refuses its own part (a sacrifice it cannot make): the offer is declined, the mana paid
// for it comes back, the card stays tapped, and the upkeep's window does not offer it again. An untap of no mana
// (two lands to sacrifice) came back to the same board for ever.
TEST_F(CastingTest, AnUntapRefusedByItsCardIsDeclinedOnceAndCostsNothing)
{
    for (const int mana : {0, 1}) {
        SCOPED_TRACE(mana == 0 ? "no mana: a sacrifice alone" : "one green and a sacrifice");
        reset_duel_for_test();
        card_scripts().clear();
        g_current_player = 1;
        g_current_phase = 4;
        const int forest = put_lands(1, COLOR_GREEN, 1);
        int refusals = 0;
        const int row = define_scripted(CardRecipe{}, [&refusals, mana](int p, int c, int e) {
            if (e == EVENT_DECLARE_UNTAP_COST && is_subject(p, c) && (card(p, c).state & STATE_TAPPED) &&
                p == g_event_player) {
                card(p, c).cost_flags |= COST_UNTAP_DUE;
                card(p, c).untap_cost[COLOR_GREEN] = static_cast<int8_t>(mana);
            }
            if (e == EVENT_UNTAP_COST_PAID) {
                ++refusals;
                g_event_result |= 1;
            }
            return 0;
        });
        const int slot = put_in_play(1, row);
        card(1, slot).state |= STATE_TAPPED;
        card(1, slot).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        reassess_all_cards_and_mana();

        allow_response(WINDOW_KIND_PHASE, 4, "Upkeep", WINDOW_UPKEEP);
        EXPECT_EQ(refusals, 1) << "offered once";
        EXPECT_TRUE(card(1, slot).state & STATE_TAPPED);
        EXPECT_FALSE(card(1, forest).state & STATE_TAPPED) << "the forest paid for it untaps";
        EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);
        EXPECT_EQ(g_stack_size, 0);
        EXPECT_EQ(duel_system_error_count(), 0) << duel_last_system_error();
    }
}

TEST_F(CastingTest, AnUntapCostPaidUntapsTheCardWhenTheEntryResolves)
{
    g_current_player = 1;
    const int row = define_scripted(CardRecipe{}, [](int, int, int) { return 0; });
    const int slot = put_in_play(1, row);
    CardInstance& engine = card(1, slot);
    engine.state |= STATE_TAPPED;
    engine.cost_flags = COST_UNTAP_DUE;
    engine.untap_cost[COLOR_GREEN] = 1;
    produce_mana(1, COLOR_GREEN, 1);

    ASSERT_EQ(activate(1, 1, slot), 1);
    ASSERT_EQ(g_stack_size, 1);
    EXPECT_TRUE(engine.state & STATE_TAPPED) << "still tapped while its entry waits";
    EXPECT_EQ(engine.cost_flags & (COST_UNTAP_DUE | COST_UNTAP_PAID | COST_UNTAP_ON_RESOLVE),
              COST_UNTAP_PAID | COST_UNTAP_ON_RESOLVE);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);
    EXPECT_EQ(resolve_activated_ability(1, slot), 1);
    EXPECT_FALSE(engine.state & STATE_TAPPED);
    EXPECT_EQ(heard(1, slot, EVENT_UNTAPPED), 1);
    EXPECT_EQ(engine.cost_flags & COST_UNTAP_PAID, 0u);
    EXPECT_EQ(g_stack_size, 0);
}

class FizzleTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        dir_.write("prompts.txt", "@PROMPT_FIZZLE\n1\nThe spell fizzles.\n");
        std::snprintf(global_base_directory, sizeof(global_base_directory), "%s", dir_.path().c_str());
        duel_texts_forget();
    }
    void TearDown() override
    {
        global_base_directory[0] = '\0';
        duel_texts_forget();
        CastingTest::TearDown();
    }
    vtest::TempDir dir_;
};

// The fizzle is held on the screen for 2 seconds when a person sits in the human's seat; a chooser that
// answers at once is not kept waiting.
TEST_F(FizzleTest, ASpellFizzlesWhenItsTargetBecameIllegal)
{
    bool first = true;
    for (const bool person : {true, false}) {
        if (!(first)) {
            // Each run starts from an empty duel, as the test's own set-up leaves it.
            TearDown();
            SetUp();
        }
        first = false;
        SCOPED_TRACE(person ? "a person" : "a chooser");
        vtest::ScopedVirtualClock clock(1000, 0);
        RecordingScreen screen;
        screen.install();
        // A creature of the computer that, asked while a spell is cast, makes itself untargetable.
        const int ward_row = define_scripted(CardRecipe{}, [](int p, int c, int e) {
            if (e == EVENT_WANTS_TO_ACT && is_subject(p, c) && g_trigger_condition == TRIGGER_SPELL_CAST)
                g_event_result |= 2;
            if (e == EVENT_ACT_NOW && is_subject(p, c)) card(p, c).state |= STATE_UNTARGETABLE;
            return 0;
        });
        const int ward = put_in_play(1, ward_row);
        const int mountain = put_lands(0, COLOR_RED, 1);
        const int bolt = put_in_hand(0, define_bolt(3));
        reassess_all_cards_and_mana();
        ScriptedChooser chooser;
        chooser.install();
        headless_duel_screen_set_interactive(person ? 1 : 0);
        chooser.pick(0, mountain);
        chooser.pick(1, ward);
        const uint64_t before = valdrenne_clock_ms();

        EXPECT_EQ(resolve_cast_card(0, bolt), 0);
        const uint64_t waited = valdrenne_clock_ms() - before;
        headless_duel_screen_set_interactive(0);
        EXPECT_EQ(card(0, bolt).internal_card_id, -1) << "the fizzled spell went to the graveyard";
        EXPECT_EQ(card(1, ward).damage, 0);
        EXPECT_EQ(is_in_play(1, ward), 1);
        EXPECT_EQ(g_spell_fizzled, 0);
        EXPECT_EQ(g_stack_size, 0);
        ASSERT_GE(screen.prompts.size(), 2u);
        EXPECT_EQ(screen.prompts[screen.prompts.size() - 2], "The spell fizzles.");
        EXPECT_EQ(screen.prompts.back(), "");
        if (person)
            EXPECT_GE(waited, 2000u) << "the person is shown it for 2 seconds";
        else
            EXPECT_EQ(waited, 0u) << "a chooser is not kept waiting";
    }
}

TEST_F(CastingTest, ABoltWithALegalTargetDealsItsDamage)
{
    const int bear = put_in_play(1, define_creature(2, 3));
    const int mountain = put_lands(0, COLOR_RED, 1);
    const int bolt = put_in_hand(0, define_bolt(2));
    reassess_all_cards_and_mana();
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, mountain);
    chooser.pick(1, bear);
    EXPECT_EQ(resolve_cast_card(0, bolt), 1);
    EXPECT_EQ(card(1, bear).damage, 2);
    EXPECT_EQ(is_in_play(1, bear), 1);
}

TEST_F(CastingTest, AFullStackRefusesCastsAndActivationsBeforeAnythingIsPaid)
{
    const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
    for (int i = 0; i < DUEL_STACK_ENTRIES; ++i) push_card_onto_stack(0, forest, EVENT_RESOLVE_ABILITY, 0, 0);
    ASSERT_EQ(g_stack_size, DUEL_STACK_ENTRIES);
    const uint32_t top = g_stack_data[DUEL_STACK_ENTRIES - 1];
    const int bear = put_in_hand(0, define_creature(2, 2));
    Pinger pinger;
    pinger.define();
    const int pinger_slot = put_in_play(0, pinger.row);
    produce_mana(0, COLOR_GREEN, 3);
    const int hand = g_duel_summary[SUMMARY_HAND];
    ScriptedChooser chooser;
    chooser.install();

    EXPECT_EQ(resolve_cast_card(0, bear), 0);
    EXPECT_EQ(activate(0, 0, pinger_slot), 0);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 3) << "nothing was paid";
    EXPECT_TRUE(chooser.requests.empty()) << "nobody was asked to pay";
    EXPECT_EQ(card(0, bear).state & (STATE_ON_STACK | STATE_IN_PLAY), 0u);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], hand);
    EXPECT_FALSE(card(0, pinger_slot).state & STATE_TAPPED);
    EXPECT_EQ(heard(0, pinger_slot, EVENT_ACTIVATE), 0);
    EXPECT_EQ(g_stack_size, DUEL_STACK_ENTRIES);
    EXPECT_EQ(g_stack_data[DUEL_STACK_ENTRIES - 1], top);
}

TEST_F(CastingTest, NothingResolvesOrRemovesAnEntryThatIsNotItsOwn)
{
    const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
    const int bear = put_in_hand(0, define_creature(2, 2));
    push_card_onto_stack(0, forest, EVENT_RESOLVE_ABILITY, 0, 0);
    EXPECT_EQ(stack_top_is_own(0, forest, EVENT_RESOLVE_ABILITY), 1);
    EXPECT_EQ(stack_top_is_own(0, bear, EVENT_RESOLVE), 0);

    EXPECT_EQ(resolve_card_on_stack(0, bear), 0);
    EXPECT_EQ(g_stack_size, 1);
    EXPECT_EQ(heard(0, bear, EVENT_RESOLVE), 0);
    EXPECT_EQ(heard(0, forest, EVENT_RESOLVE_ABILITY), 0);
    // A spell that vanished before its window leaves the other entry where it is.
    kill_card(0, bear, KILL_SACRIFICE);
    EXPECT_EQ(put_card_on_stack(0, bear, 1), 0);
    EXPECT_EQ(g_stack_size, 1);
    g_spell_fizzled = 0;
    EXPECT_EQ(resolve_activated_ability(0, bear), 1);
    EXPECT_EQ(g_stack_size, 1) << "an ability resolves only its own entry";
}

TEST_F(CastingTest, ACancelledCastGivesBackExactlyItsOwnPayment)
{
    // A spell that refuses on 108 (no target), cast while an outer payment is still recorded.
    const int refuser = define_scripted(spell_recipe(CARD_TYPE_SORCERY, CARD_COLOR_RED), [](int p, int c, int e) {
        if (e == EVENT_CAN_CAST) return 1;
        if (e == EVENT_CAST && is_subject(p, c)) g_event_result = 1;
        return 0;
    });
    const int slot = put_in_hand(0, refuser);
    produce_mana(0, COLOR_RED, 1);
    produce_mana(0, COLOR_GREEN, 2);
    const int hand = g_duel_summary[SUMMARY_HAND];
    begin_mana_payment_record(PAYMENT_RECORD_CAST);
    record_paid_mana(COLOR_BLUE, 2);  // the outer payment's own
    ScriptedChooser chooser;
    chooser.install();
    chooser.click_pool(0, COLOR_RED);

    EXPECT_EQ(put_card_on_stack(0, slot, 0), 0);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_RED], 1) << "its own payment came back";
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 2);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_BLUE], 0) << "nothing of the outer payment was handed out";
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 3);
    ASSERT_EQ(g_mana_payment_record_depth, 1);
    EXPECT_EQ(g_recorded_mana_payments[0][COLOR_BLUE], 2);
    EXPECT_EQ(g_recorded_mana_payments[0][COLOR_RED], 0);
    end_mana_payment_record();

    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(card(0, slot).state & (STATE_ON_STACK | STATE_IN_PLAY | STATE_SUMMONING_SICK), 0u);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], hand);
    EXPECT_EQ(g_land_can_be_played & TURN_CASTING_WINDOW, 0);
    EXPECT_EQ(g_spell_fizzled, 0);
}

TEST_F(CastingTest, ACancelledPaymentLeavesTheCardInHand)
{
    const int bear = put_in_hand(0, define_creature(2, 2));
    produce_mana(0, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    produce_mana(0, COLOR_GREEN, 1);
    // Red floats too: which mana pays the generic part is the player's to say, and the payment asks.
    produce_mana(0, COLOR_RED, 1);
    ScriptedChooser chooser;
    chooser.install();
    chooser.click_pool(0, COLOR_GREEN);
    chooser.done();  // cancels the payment with one mana still owed

    EXPECT_EQ(resolve_cast_card(0, bear), 0);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 2);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_RED], 1);
    EXPECT_EQ(card(0, bear).state & (STATE_ON_STACK | STATE_IN_PLAY), 0u);
    EXPECT_EQ(heard(0, bear, EVENT_CAST), 0);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(g_mana_payment_record_depth, 0);
}

TEST_F(CastingTest, PaymentRecordsNestedPastTheirTableAreFatal)
{
    EXPECT_EXIT(
        {
            for (int i = 0; i <= MANA_PAYMENT_RECORDS; ++i) begin_mana_payment_record(PAYMENT_RECORD_CAST);
        },
        ::testing::ExitedWithCode(255), "nest too deeply");
}

TEST_F(CastingTest, TheComputersXSpellWithNoManaInItsSimulationRecordsZeroAndLowersItsScore)
{
    g_current_player = 1;
    CardRecipe recipe = spell_recipe(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    recipe.colored_cost = 0;
    recipe.generic_cost = -1;
    const int x_spell = put_in_hand(1, define_scripted(recipe, [](int, int, int e) { return e == EVENT_CAN_CAST; }));
    put_in_hand(1, basic_land_row(COLOR_RED));
    put_in_hand(1, basic_land_row(COLOR_GREEN));
    g_duel_ai_mode_state = 1;
    g_ai_modifier = 0;

    EXPECT_EQ(put_card_on_stack(1, x_spell, 0), 1);
    EXPECT_EQ(g_ai_recorded_choice, 0);
    EXPECT_EQ(g_ai_modifier, -100 - 2 * 12) << "X = 0, and two coloured lands left in hand";
    EXPECT_EQ(count_colored_cards_in_hand(1), 2);
    EXPECT_EQ(card(1, x_spell).state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2), STATE_SUMMONING_SICK)
        << "the simulation marks only the first sickness bit";
    g_duel_ai_mode_state = 0;
}

TEST_F(CastingTest, StackCaptionsNameTheActionAndTheCardBehindAProxy)
{
    std::snprintf(g_ui_prompt_action[0], sizeof(g_ui_prompt_action[0]), "%s", "Casting");
    std::snprintf(g_ui_prompt_action[1], sizeof(g_ui_prompt_action[1]), "%s", "Activating");
    EXPECT_EQ(get_current_stack_action(), -1);
    EXPECT_STREQ(duel_current_stack_action_text(), "");
    const int row = define_creature(1, 1);
    const int slot = put_in_play(0, row);
    push_card_onto_stack(0, slot, EVENT_RESOLVE_ABILITY, 0, 0);
    EXPECT_EQ(get_current_stack_action(), EVENT_RESOLVE_ABILITY);
    const std::string expected = std::string("Activating: ") + global_cards_data[row].short_name;
    EXPECT_EQ(std::string(duel_current_stack_action_text()), expected);
    char small[12];
    EXPECT_EQ(format_stack_action_text(small, sizeof(small), EVENT_RESOLVE, 0, slot), small);
    EXPECT_STREQ(small, "Casting: Te") << "cut to the caller's buffer";
    EXPECT_EQ(format_stack_action_text(nullptr, 10, EVENT_RESOLVE, 0, slot), nullptr);
    char alone[40];
    format_stack_action_text(alone, sizeof(alone), EVENT_RESOLVE, -1, -1);
    EXPECT_STREQ(alone, "Casting");
    format_stack_action_text(alone, sizeof(alone), 42, -1, -1);
    EXPECT_STREQ(alone, "");
    obliterate_top_card_of_stack();
    std::memset(g_ui_prompt_action, 0, sizeof(g_ui_prompt_action));
}

class DataTextsTest : public CastingTest {
protected:
    void SetUp() override
    {
        CastingTest::SetUp();
        dir_.write("UIStrings.txt", "@PROMPT_CAST1\n2\n%s casts %n%d%s\n%s casts with X = %d%s\n");
        std::snprintf(global_base_directory, sizeof(global_base_directory), "%s", dir_.path().c_str());
        duel_texts_forget();
        for (auto& line : g_ui_prompt_check_fe_phase) std::snprintf(line, sizeof(line), "%s", "%s%n%d%s");
        for (auto& line : g_ui_prompt_fast_effects) std::snprintf(line, sizeof(line), "%s", "%n%s %s %d");
    }
    void TearDown() override
    {
        std::memset(g_ui_prompt_check_fe_phase, 0, sizeof(g_ui_prompt_check_fe_phase));
        std::memset(g_ui_prompt_fast_effects, 0, sizeof(g_ui_prompt_fast_effects));
        global_base_directory[0] = '\0';
        duel_texts_forget();
        CastingTest::TearDown();
    }
    vtest::TempDir dir_;
};

TEST_F(DataTextsTest, PromptTextsFromTheDataFilesGoThroughTheCheckedFormatter)
{
    RecordingScreen screen;
    screen.install();
    g_current_player = 1;
    put_lands(1, COLOR_GREEN, 2);
    const int row = define_scripted(CardRecipe{}, [](int, int, int) { return 0; });
    const int bear = put_in_hand(1, row);
    put_in_hand(0, define_plain_spell(CARD_TYPE_INSTANT, CARD_COLOR_GREEN));
    put_lands(0, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    ScriptedChooser chooser;
    chooser.install();  // every question answered with done

    EXPECT_EQ(resolve_cast_card(1, bear), 1);
    ASSERT_FALSE(chooser.requests.empty());
    const std::string name = global_cards_data[row].short_name;
    // The window text keeps what it has no argument for; so does the question built from it.
    EXPECT_EQ(chooser.prompts[0], "%n" + name + "%n%d%s %s %d");
    ASSERT_FALSE(screen.dialog_texts.empty());
    EXPECT_EQ(screen.dialog_texts[0], "Orrin casts %n%d%s") << "the announcement of the computer's cast";
}

}  // namespace
