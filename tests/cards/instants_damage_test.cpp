// The damage instants, the spells of the damage-prevention window and the regeneration spell.
#include "cards/instants_damage.h"
#include "duel/duel_damage.h"
#include "duel/duel_kill.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Drives damage spells through the events of a duel: a test sets up creatures and damage, queues
// the human's picks, casts, resolves and then reads life, damage amounts and kill state. Going
// through in_hand and cast_event exercises the choice of targets, while resolving starts from
// given targets and tests the resolution alone. Damage is met in two forms, as cards still pending
// and as this turn's record in g_damage_accumulators, and the prevention window flag can change
// which of them a spell works on. That record is global, so TearDown clears it before the base
// fixture's own cleanup.
class DamageSpellTest : public SpellTest {
protected:
    void TearDown() override
    {
        std::memset(g_damage_accumulators, 0, sizeof(g_damage_accumulators));
        SpellTest::TearDown();
    }
    // The flag is added with OR so that the other turn flags stay set. Spells that react to
    // pending damage answer EVENT_CAN_CAST with 99 while it is on.
    static void prevention_window()
    {
        g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    }
    // The record of this turn's damage: (source) dealt amount to the player.
    static void dealt_this_turn(int source_player, int source_card, int damaged_player, int amount, int type)
    {
        // The last index selects the amount (0) or the card type of the source (1). The amount is
        // assigned, not added, so a second call for the same source and player replaces the first.
        g_damage_accumulators[source_player][source_card][damaged_player][0] = amount;
        g_damage_accumulators[source_player][source_card][damaged_player][1] = type;
    }
    // Pending damage is a card of its own, and prevention lowers its amount, down to 0 when
    // nothing is left. The holder differs by kind: in these tests the cards from damage_player are
    // read on the damaged player's side, those from damage_creature on the side of the source's
    // controller.
    static int damage_of(int holder, int slot)
    {
        return card(holder, slot).amount;
    }
};

TEST_F(DamageSpellTest, TheBoltDealsThreeToTheChosenCreatureOrPlayer)
{
    const int small = place(1, creature_row(2, 2));
    lands(0, COLOR_RED, 4);
    const int bolt = in_hand(0, row_of("card_221"));
    human.pick(1, small);
    g_ai_modifier = 0;
    // Unlike cast_event, which other tests follow with resolve, cast carries the spell through to
    // its damage, so the result can be read at once.
    ASSERT_TRUE(cast(0, bolt));
    EXPECT_FALSE(alive(1, small));
    const int second = in_hand(0, row_of("card_221"));
    human.pick_player(1);
    ASSERT_TRUE(cast(0, second));
    EXPECT_EQ(g_life[1], 17);
}

TEST_F(DamageSpellTest, TheBlastAtEverythingHitsTheCastersSideFirstAndAllCreatures)
{
    const int mine = place(1, creature_row(3, 7));
    const int theirs = place(0, creature_row(2, 2));
    const int blast = resolving(1, row_of("card_222"), {});
    g_spell_fizzled = -1;
    broadcast(1, blast, EVENT_CAST);
    // The cast event fixes the damage at 6 on the spell card, before the resolution hands it out.
    EXPECT_EQ(card(1, blast).amount, 6);
    resolve(1, blast);
    // The caster's own Damage cards were made first: the one at the computer, then at its creature.
    int at_computer = -1;
    int at_its_creature = -1;
    int at_human_creature = -1;
    // New damage cards take later slots, so the slot index of each card stands for the order in
    // which it was made.
    for (int c = 0; c < g_active_cards_count[1]; ++c) {
        const CardInstance& d = card(1, c);
        if (d.internal_card_id != g_damage_card_internal_card_id) continue;
        if (d.attached_to_player == 1 && d.attached_to_card == -1) at_computer = c;
        if (d.attached_to_player == 1 && d.attached_to_card == mine) at_its_creature = c;
        if (d.attached_to_player == 0 && d.attached_to_card == theirs) at_human_creature = c;
    }
    // Only this index needs a check of its own. If one of the other two damage cards were absent,
    // its -1 would already fail the comparisons below.
    ASSERT_NE(at_computer, -1);
    EXPECT_LT(at_computer, at_its_creature);
    EXPECT_LT(at_its_creature, at_human_creature);
    // Until this call the damage is only pending. Afterwards both players stand at 20 - 6 = 14,
    // the caster included.
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 14);
    EXPECT_EQ(g_life[1], 14);
    EXPECT_TRUE(alive(1, mine)) << "toughness 7 survives 6";
    EXPECT_FALSE(alive(0, theirs));
}

TEST_F(DamageSpellTest, TheStingHitsOnlyAttackersAndTheComputerCastsItOnlyInTheHumansTurn)
{
    const int attacker = place(0, creature_row(2, 2), -1, STATE_ATTACKING);
    const int idle = place(0, creature_row(2, 2));
    const int blocker = place(1, creature_row(2, 2), -1, STATE_BLOCKING);
    const int sting = resolving(1, row_of("card_284"), {});
    resolve(1, sting);
    // Damage is read while still pending, so the one point on the attacker shows without any
    // creature having to die.
    EXPECT_EQ(pending_damage(0, attacker), 1);
    EXPECT_EQ(pending_damage(0, idle), 0);
    EXPECT_EQ(pending_damage(1, blocker), 0);
    const int theirs = in_hand(1, row_of("card_284"));
    const int mine = in_hand(0, row_of("card_284"));
    // In its own turn the computer is refused while the human, holding the same card, may cast it.
    // The limit is therefore on the computer and not on the card.
    g_current_player = 1;
    EXPECT_EQ(send(1, theirs, EVENT_CAN_CAST), 0);
    EXPECT_NE(send(0, mine, EVENT_CAN_CAST), 0);
    g_current_player = 0;
    EXPECT_NE(send(1, theirs, EVENT_CAN_CAST), 0);
}

TEST_F(DamageSpellTest, TheCountersFallAtRandomOnCreaturesTheSpellMayTouchOnePerX)
{
    struct Case {
        int x;
        int stored;
    };
    // The rows are defined once, ahead of the loop, and stay usable after reset_duel_state_tables,
    // which clears the duel between cases.
    const int plain = creature_row(2, 4);
    const int black_warded = creature_row(2, 4, CARD_COLOR_GREEN, ABILITY_PROTECTION_BLACK);
    // The number of targets follows X up to the room of the target list: 3 gives 3, 0 gives none,
    // and 25 is cut to 19.
    for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{25, 19}}) {
        SCOPED_TRACE(c.x);
        reset_duel_state_tables();
        screen.sounds.clear();
        screen.slept_ms = 0;
        const int a = place(0, plain);
        const int b = place(1, plain);
        const int warded = place(1, black_warded);
        const int spell = in_hand(0, row_of("card_452"));
        abilities(1, warded);
        g_x_value = c.x;
        cast_event(0, spell);
        EXPECT_EQ(card(0, spell).target_count, c.stored);
        // The same creature may be listed several times, but the one with protection from black
        // must not appear at all.
        for (int i = 0; i < card(0, spell).target_count; ++i)
            EXPECT_FALSE(card(0, spell).targets[i].player == 1 && card(0, spell).targets[i].card == warded);
        resolve(0, spell);
        // How the counters split between the two creatures is random, so only the sums are fixed.
        // With X = 3 the toughness bonuses add up to -3 and the counts, kept in the top byte of
        // counters, to 3.
        const int bonus = card(0, a).toughness_bonus + card(1, b).toughness_bonus;
        const int counters = (card(0, a).counters >> 24) + (card(1, b).counters >> 24);
        EXPECT_EQ(bonus, -c.stored);
        EXPECT_EQ(counters, c.stored);
        EXPECT_EQ(card(1, warded).toughness_bonus, 0);
        int placed = 0;
        // Sound 55 is heard once for each counter, while sound 56 and the total wait of 3500 ms
        // come in every case, even with no counters.
        for (int s : screen.sounds) placed += s == 55;
        EXPECT_EQ(placed, c.stored);
        EXPECT_TRUE(screen.played(56));
        EXPECT_EQ(screen.slept_ms, 3500);
        EXPECT_FALSE(alive(0, spell));
    }
}

TEST_F(DamageSpellTest, DamageAimedAtTheCasterIsSentBackToItsSourcesController)
{
    const int source = place(1, creature_row(4, 4));
    const int damage = damage_player(0, 4, 1, source);
    const int reply = in_hand(0, row_of("card_412"));
    EXPECT_EQ(send(0, reply, EVENT_CAN_CAST), 0) << "only while damage is being prevented";
    prevention_window();
    EXPECT_EQ(send(0, reply, EVENT_CAN_CAST), 99);
    human.pick(0, damage);
    cast_event(0, reply);
    ASSERT_EQ(card(0, reply).target_count, 1);
    resolve(0, reply);
    // A slot of -1 means the player and not a creature. The 4 points sent back are a new damage
    // card aimed at the source's controller.
    EXPECT_EQ(pending_damage(1, -1), 4);
    EXPECT_EQ(damage_of(0, damage), 4) << "the caster is still dealt its damage";
}

TEST_F(DamageSpellTest, TheComputersReplyIsWorthTheShareOfTheOpponentsLifeItTakes)
{
    const int source = place(0, creature_row(5, 5));
    prevention_window();
    const int damage = damage_player(1, 5, 0, source);
    const int reply = in_hand(1, row_of("card_412"));
    g_life[0] = 10;
    g_ai_modifier = 0;
    {
        // The scope makes the computer's choice a simulated one. The chosen target and the
        // modifier outlast it and are read below.
        Simulating simulation;
        cast_event(1, reply);
    }
    ASSERT_EQ(card(1, reply).target_count, 1);
    EXPECT_EQ(card(1, reply).targets[0].card, damage);
    // The reply would deal 5 to an opponent with 10 life, which is 5 * 100 / 10 = 50.
    EXPECT_EQ(g_ai_modifier, 50);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(DamageSpellTest, DamageTurnedToLifeOutsideTheWindowTakesTheLargestSourceTwice)
{
    const int big = place(0, creature_row(5, 5));
    const int small = place(0, creature_row(2, 2));
    dealt_this_turn(0, small, 1, 2, CARD_TYPE_CREATURE);
    dealt_this_turn(0, big, 1, 5, CARD_TYPE_CREATURE);
    g_life[1] = 10;
    const int spell = resolving(1, row_of("card_251"), {});
    resolve(1, spell);
    // The larger record, 5, is counted twice: 10 + 2 * 5 = 20. Only that record is cleared, so the
    // same damage cannot be turned to life again, while the smaller one keeps its 2.
    EXPECT_EQ(g_life[1], 20);
    EXPECT_EQ(g_damage_accumulators[0][big][1][0], 0);
    EXPECT_EQ(g_damage_accumulators[0][small][1][0], 2);
    // The human chooses from the list of the sources.
    dealt_this_turn(1, 0, 0, 3, CARD_TYPE_CREATURE);
    dealt_this_turn(1, 1, 0, 4, CARD_TYPE_CREATURE);
    // The pick is an index into the list shown, so 1 takes the second source with its 4 points: 10
    // + 2 * 4 = 18.
    lists.damage_picks = {1};
    g_life[0] = 10;
    const int human_spell = resolving(0, row_of("card_251"), {});
    resolve(0, human_spell);
    ASSERT_FALSE(lists.shown.empty());
    // Only the two sources that damaged the caster are listed. The record of 2 still held against
    // the computer stays out.
    EXPECT_EQ(lists.shown.back().size(), 2u);
    EXPECT_EQ(g_life[0], 18);
    // With no damage this turn nothing happens and the card is spent.
    g_life[1] = 10;
    std::memset(g_damage_accumulators, 0, sizeof(g_damage_accumulators));
    const int idle = resolving(1, row_of("card_251"), {});
    resolve(1, idle);
    EXPECT_EQ(g_life[1], 10);
    EXPECT_FALSE(alive(1, idle));
}

TEST_F(DamageSpellTest, DamageTurnedToLifeInTheWindowCountsTheSourcesEarlierDamageTwice)
{
    const int source = place(1, creature_row(3, 3));
    dealt_this_turn(1, source, 0, 2, CARD_TYPE_CREATURE);
    prevention_window();
    const int damage = damage_player(0, 3, 1, source);
    g_life[0] = 10;
    const int spell = in_hand(0, row_of("card_251"));
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 99);
    human.pick(0, damage);
    cast_event(0, spell);
    resolve(0, spell);
    // The pending 3 count once and the 2 dealt earlier count twice: 10 + 3 + 2 * 2 = 17. The
    // pending card drops to 0, so its points are not dealt as well.
    EXPECT_EQ(g_life[0], 17);
    EXPECT_EQ(damage_of(0, damage), 0);
}

TEST_F(DamageSpellTest, DamageToTheCasterMovesOntoItsCreatureAndComesBackAsLife)
{
    const int attacker = place(1, creature_row(5, 5));
    const int wall = place(0, creature_row(0, 8));
    dealt_this_turn(1, attacker, 0, 5, CARD_TYPE_CREATURE);
    g_life[0] = 10;
    const int spell = in_hand(0, row_of("card_225"));
    // Outside the window the spell works on damage already dealt and answers 1. In the window,
    // further down, it answers 99.
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 1);
    human.pick(0, wall);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 1);
    resolve(0, spell);
    // The 5 points dealt earlier come back as life, 10 + 5 = 15, and the same 5 become pending
    // damage on the creature. Clearing the record keeps the second cast from moving them again.
    EXPECT_EQ(g_life[0], 15);
    EXPECT_EQ(pending_damage(0, wall), 5);
    EXPECT_EQ(g_damage_accumulators[1][attacker][0][0], 0);
    // In the window the pending damage at the caster goes to the creature too.
    prevention_window();
    const int pending = damage_player(0, 3, 1, attacker);
    const int second = in_hand(0, row_of("card_225"));
    EXPECT_EQ(send(0, second, EVENT_CAN_CAST), 99);
    human.pick(0, wall);
    cast_event(0, second);
    resolve(0, second);
    EXPECT_EQ(damage_of(0, pending), 0);
    // The 5 from the first cast are still pending on the creature, and the 3 taken from the player
    // join them.
    EXPECT_EQ(pending_damage(0, wall), 8);
}

TEST_F(DamageSpellTest, TheRedirectionNeedsACreatureOfTheCastersOwn)
{
    place(1, creature_row(2, 2));
    const int spell = in_hand(0, row_of("card_225"));
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0);
}

TEST_F(DamageSpellTest, ThePotionGainsLifeOutsideTheWindow)
{
    const int potion = in_hand(0, row_of("card_209"));
    human.pick_player(1);
    g_ai_modifier = 0;
    cast_event(0, potion);
    EXPECT_EQ(g_ai_modifier, -96);
    ASSERT_EQ(card(0, potion).target_count, 1);
    resolve(0, potion);
    EXPECT_EQ(g_life[1], 23);
    // card_209 gives a fixed 3 life, 20 to 23, while card_210 takes its amount from X, here 20 + 5
    // = 25.
    const int x_potion = in_hand(0, row_of("card_210"));
    g_x_value = 5;
    human.pick_player(0);
    cast_event(0, x_potion);
    resolve(0, x_potion);
    EXPECT_EQ(g_life[0], 25);
}

TEST_F(DamageSpellTest, ThePotionInTheWindowPreventsOnePointPerPickAllAimedAtOneTarget)
{
    const int source = place(1, creature_row(2, 2));
    const int mine = place(0, creature_row(2, 2));
    prevention_window();
    const int a = damage_player(0, 2, 1, source);
    const int b = damage_player(0, 2, 1, source);
    const int elsewhere = damage_creature(0, mine, 2, 1, source);
    const int potion = in_hand(0, row_of("card_209"));
    EXPECT_EQ(send(0, potion, EVENT_CAN_CAST), 99);
    // The first pick fixes whose damage may be chosen. Each later pick must be damage aimed at the
    // same target, and one damage card may be picked again while it has points left.
    human.pick(0, a);
    human.pick(1, elsewhere);  // another target: refused with the section's line 2
    human.pick(0, b);
    human.pick(0, a);
    cast_event(0, potion);
    ASSERT_EQ(card(0, potion).target_count, 3);
    // The refused pick is used up without becoming a target, so three targets take four picks.
    EXPECT_EQ(human.target_picks(), 4);
    EXPECT_NE(std::find(screen.prompts.begin(), screen.prompts.end(), prompt_line(CARD_PROMPTS_FILE, "CARD_209", 2)),
              screen.prompts.end());
    EXPECT_FALSE(card(0, a).state & STATE_CHOICE_MARKS) << "the marks come off when the choosing ends";
    resolve(0, potion);
    // Two picks fell on a, 2 - 2 = 0, and one on b, 2 - 1 = 1.
    EXPECT_EQ(damage_of(0, a), 0);
    EXPECT_EQ(damage_of(0, b), 1);
    EXPECT_EQ(damage_of(1, elsewhere), 2);
}

// A prevention of more points than its list has room for loses none: the list is not asked past its room, and the
// points left go to the damage aimed at the same target, the cards listed first. No engine error is reported.
TEST_F(DamageSpellTest, ThePotionsPointsPastItsListGoToTheDamageAimedAtTheSameTarget)
{
    const int source = place(1, creature_row(2, 2));
    const int mine = place(0, creature_row(2, 2));
    prevention_window();
    constexpr int kAimed = 25;
    int aimed[kAimed];
    // With one point on each card, every card can be picked once only, which forces the list to
    // fill with different cards.
    for (int& damage : aimed) damage = damage_player(0, 1, 1, source);
    const int elsewhere = damage_creature(0, mine, 2, 1, source);
    const int x_potion = in_hand(0, row_of("card_210"));
    for (int i = kAimed - 1; i >= 0; --i) human.pick(0, aimed[i]);  // the last made first
    // X is 24 against 25 points aimed at the player. The list takes 19 of them and the other 5
    // fall on the six cards left out, so exactly one point survives.
    g_x_value = kAimed - 1;
    cast_event(0, x_potion);
    EXPECT_EQ(human.target_picks(), SPELL_TARGETS_MAX) << "not asked past the list's room";
    EXPECT_EQ(card(0, x_potion).target_count, SPELL_TARGETS_MAX);
    // The global X is cleared before resolving, so the spell has to work from the amount it kept
    // when it was cast.
    g_x_value = 0;
    resolve(0, x_potion);
    int left = 0;
    for (int damage : aimed) left += damage_of(0, damage);
    EXPECT_EQ(left, 1) << "X of the points aimed at the player prevented";
    // The six never listed lose theirs in the order of the slots: the last of them keeps its point.
    EXPECT_EQ(damage_of(0, aimed[kAimed - SPELL_TARGETS_MAX - 1]), 1);
    EXPECT_EQ(damage_of(1, elsewhere), 2) << "damage aimed elsewhere keeps its points";
    EXPECT_EQ(duel_system_error_count(), 0) << duel_last_system_error();
}

TEST_F(DamageSpellTest, AnAppliedDamageCardMakesThePotionFizzleButTheOthersArePrevented)
{
    const int source = place(1, creature_row(2, 2));
    prevention_window();
    const int a = damage_player(0, 2, 1, source);
    const int b = damage_player(0, 2, 1, source);
    const int potion = resolving(0, row_of("card_209"), {{0, a}, {0, b}, {0, b}});
    kill_card(0, a, KILL_REMOVE);
    resolve(0, potion);
    // The flag only reports that a listed target was gone. The two entries for b still take
    // effect, 2 - 2 = 0.
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(damage_of(0, b), 0);
}

TEST_F(DamageSpellTest, TheComputersPotionPicksItsOwnDamageWithoutShowingAnything)
{
    const int source = place(0, creature_row(2, 2));
    prevention_window();
    const int a = damage_player(1, 3, 0, source);
    const int potion = in_hand(1, row_of("card_209"));
    {
        Simulating simulation;
        cast_event(1, potion);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    ASSERT_EQ(card(1, potion).target_count, 3);
    // With a single damage card of 3 points, all three picks land on it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(card(1, potion).targets[i].card, a);
    {
        // A resolution under Simulating still changes the duel's tables, so the damage reads 0
        // after the scope ends.
        Simulating simulation;
        resolve(1, potion);
    }
    EXPECT_EQ(damage_of(1, a), 0);
}

TEST_F(DamageSpellTest, TheRegenerationSpellSavesOnlyACreatureBeingDestroyedInsideItsWindow)
{
    const int healthy = place(0, creature_row(2, 2));
    const int dying = place(0, creature_row(2, 2));
    const int spell = in_hand(0, row_of("card_206"));
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0) << "no creature is being destroyed";
    // KILL_RULE only marks the creature as being destroyed. It stays in play with its kill_mode
    // set, which is the state the spell looks for.
    kill_card(0, dying, KILL_RULE);
    ASSERT_EQ(card(0, dying).kill_mode, KILL_RULE);
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 99);
    // The creature is still marked here, so the refusal comes from the closed window alone. The
    // spell needs both conditions.
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0);
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    human.pick(0, healthy);  // refused: it is not being destroyed
    human.pick(0, dying);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 1);
    EXPECT_EQ(card(0, spell).targets[0].card, dying);
    EXPECT_NE(std::find(screen.prompts.begin(), screen.prompts.end(), prompt_line(CARD_PROMPTS_FILE, "CARD_206", 1)),
              screen.prompts.end());
    resolve(0, spell);
    // Regeneration takes the mark off and taps the creature.
    EXPECT_EQ(card(0, dying).kill_mode, 0);
    EXPECT_TRUE(tapped(0, dying));
    // This step settles the creatures marked for destruction, so surviving it shows that the mark
    // was truly removed.
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(alive(0, dying));
}

}  // namespace
}  // namespace cardfx
