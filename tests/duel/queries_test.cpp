// Card queries (power, toughness, abilities, identity) with their caching, the full re-evaluation, and the
// attack and block legality.
#include "duel_fixture.h"

using namespace duelfx;

namespace {

// Checks how the engine answers questions about a card in play, how it recomputes the whole board,
// and whether a creature may attack or block. A test defines card rows, puts them in play and sets
// mark bits for the values to be worked out again; the query then lets the cards' behaviour
// functions adjust g_event_result and stores the answer on the card. Behaviours that log their
// calls let a test count who was asked. Turn state, trigger and battlefield flags are shared
// globals, so tests that change them between checks put them back or reset the duel.
class QueriesTest : public DuelTest {};

// A lord: every other creature gets +1/+1 and flying while it is in play.
int lord_behaviour(int player, int card, int event)
{
    // Logged before the early return, so calls about the lord itself are counted too.
    call_log().push_back({player, card, event});
    // The lord skips itself, which is why its own power stays 1 in the reassessment test.
    if (is_subject(player, card)) return 0;
    if (event == EVENT_POWER || event == EVENT_TOUGHNESS) g_event_result += 1;
    if (event == EVENT_ABILITIES) g_event_result |= ABILITY_FLYING;
    return 0;
}

TEST_F(QueriesTest, AMarkedValueIsAskedOnceAndThenServedFromTheCache)
{
    const int lord = put_in_play(0, define_creature(1, 1, lord_behaviour));
    const int bear = put_in_play(1, define_creature(2, 2));
    // The mark says that the stored power is out of date. Without it the query would answer from
    // the stored value and the lord's bonus would not show.
    card(1, bear).abilities |= ABILITY_MARK_POWER;
    EXPECT_EQ(C_get_abilities(1, bear, EVENT_POWER, -1), 3);
    // Two calls for one query: the lord and the bear are each asked once, giving 2 + 1 = 3.
    EXPECT_EQ(calls_of(EVENT_POWER).size(), 2u);
    EXPECT_EQ(C_get_abilities(1, bear, EVENT_POWER, -1), 3);
    EXPECT_EQ(calls_of(EVENT_POWER).size(), 2u) << "the second query broadcasts nothing";
    EXPECT_EQ(card(1, bear).power, 3);

    // Each value has its own mark, so working out power earlier did not settle toughness.
    card(1, bear).abilities |= ABILITY_MARK_TOUGHNESS;
    EXPECT_EQ(C_get_abilities(1, bear, EVENT_TOUGHNESS, -1), 3);
    EXPECT_EQ(C_get_abilities(1, bear, EVENT_ABILITIES, -1) & ABILITY_FLYING, ABILITY_FLYING);
    EXPECT_EQ(card(1, bear).abilities & ABILITY_MARK_ABILITIES, 0u);
    (void)lord;
}

TEST_F(QueriesTest, OutsideADuelAQueryAsksNoCard)
{
    put_in_play(0, define_creature(1, 1, lord_behaviour));
    CardRecipe recipe;
    recipe.power = 2;
    // 0x1 is swampwalk, and the black protection bit shifted by one is protection from blue. The
    // word maps below are indexed by colour: 1 black, 2 blue, 3 green, 4 red, 5 white. Swampwalk
    // 0x1 therefore turns into forestwalk 0x4, and protection from blue into protection from red,
    // the black bit shifted by three.
    recipe.abilities = 0x1 | (ABILITY_PROTECTION_BLACK << 1) | ABILITY_PROTECTION_ARTIFACTS;  // and from artifacts
    const int bear = put_in_play(1, define_card(recipe));
    card(1, bear).power_bonus = 3;
    card(1, bear).land_word_map[1] = 3;   // swamp reads as forest
    card(1, bear).color_word_map[2] = 4;  // blue reads as red
    card(1, bear).abilities |= ABILITY_MARKS_ALL;
    // With no duel active the answer comes from the card's own data: 2 printed + 3 bonus = 5,
    // without the lord's +1 and without flying.
    g_duel_active = 0;
    // Cleared so that the check for an empty log covers the queries alone and not the setup.
    call_log().clear();
    EXPECT_EQ(C_get_abilities(1, bear, EVENT_POWER, -1), 5);
    const uint32_t abilities = static_cast<uint32_t>(C_get_abilities(1, bear, EVENT_ABILITIES, -1));
    EXPECT_EQ(abilities & (ABILITY_LANDWALK_MASK | ABILITY_PROTECTION_MASK),
              0x4u | (ABILITY_PROTECTION_BLACK << 3) | ABILITY_PROTECTION_ARTIFACTS);
    EXPECT_TRUE(call_log().empty());
    // A query that enters a card context must leave it again, so the depth is back at zero.
    EXPECT_EQ(g_affected_card_context_depth, 0);
}

TEST_F(QueriesTest, APrintedProtectionFromACardTypeSurvivesTheWordChanges)
{
    CardRecipe recipe;
    recipe.abilities = ABILITY_PROTECTION_ARTIFACTS | 0x2;  // protection from artifacts, islewalk
    const int warded = put_in_play(1, define_card(recipe));
    // Island (2) reads as mountain (4), so islewalk 0x2 becomes 0x8. The artifact protection names
    // no colour and must pass through the mapping unchanged.
    card(1, warded).land_word_map[2] = 4;
    card(1, warded).abilities |= ABILITY_MARKS_ALL;
    g_duel_active = 0;
    const uint32_t abilities = static_cast<uint32_t>(C_get_abilities(1, warded, EVENT_ABILITIES, -1));
    EXPECT_EQ(abilities & (ABILITY_LANDWALK_MASK | ABILITY_PROTECTION_MASK), ABILITY_PROTECTION_ARTIFACTS | 0x8u);
}

int shrink_behaviour(int player, int card, int event)
{
    // Takes 5 from every creature but its own card, enough to push a 2/2 below zero: 2 - 5 = -3,
    // which the query must report as 0.
    if (!is_subject(player, card) && event == EVENT_POWER) g_event_result -= 5;
    return 0;
}

TEST_F(QueriesTest, PowerBelowZeroReadsZeroAndTheDoublingFlagDoublesOnce)
{
    const int small = put_in_play(1, define_creature(2, 2));
    put_in_play(0, define_creature(0, 1, shrink_behaviour));
    card(1, small).abilities |= ABILITY_MARK_POWER;
    EXPECT_EQ(C_get_abilities(1, small, EVENT_POWER, -1), 0);

    // Clears the shrinking creature off the board; otherwise the 3/3 below would lose 5 power as
    // well.
    reset_duel_for_test();
    const int big = put_in_play(1, define_creature(3, 3));
    card(1, big).flags |= FLAG_POWER_DOUBLED;
    card(1, big).abilities |= ABILITY_MARK_POWER;
    EXPECT_EQ(C_get_abilities(1, big, EVENT_POWER, -1), 6);
    // The mark is not set again, so this reads the stored 6. Doubling at each read would give 12.
    EXPECT_EQ(C_get_abilities(1, big, EVENT_POWER, -1), 6) << "the cached power is not doubled again";
}

TEST_F(QueriesTest, AToughnessQueryKillsALethallyDamagedCreatureOutsideTheProtectedMoments)
{
    // Every case uses a 2/2. Damage of 2 or more kills it when trigger is -1, window is 0 and no
    // flag is set; a turn-end trigger, a prevention or regeneration window, or the survival flag
    // each keeps it alive with the same 2 damage.
    struct Case {
        int damage;
        int trigger;
        int window;
        uint32_t flags;
        bool dies;
    } cases[] = {
        {2, -1, 0, 0, true},
        {1, -1, 0, 0, false},
        {3, -1, 0, 0, true},
        {2, TRIGGER_TURN_ENDS, 0, 0, false},
        {2, -1, TURN_PREVENTION_WINDOW, 0, false},
        {2, -1, TURN_REGENERATION_WINDOW, 0, false},
        {2, -1, 0, FLAG_SURVIVES_ZERO_TOUGHNESS, false},
    };
    for (const Case& test : cases) {
        // A fresh duel per case also empties the graveyard, so slot 0 there can only hold this
        // case's card.
        reset_duel_for_test();
        const int row = define_creature(2, 2);
        const int slot = put_in_play(0, row);
        card(0, slot).damage = static_cast<int16_t>(test.damage);
        card(0, slot).flags |= test.flags;
        card(0, slot).abilities |= ABILITY_MARK_TOUGHNESS;
        g_trigger_condition = test.trigger;
        g_land_can_be_played = test.window;
        // Damage does not lower the answer, which stays 2. The death is a side effect of asking.
        EXPECT_EQ(C_get_abilities(0, slot, EVENT_TOUGHNESS, -1), 2);
        // The trigger and window are put back before the deaths are carried out, so the outcome
        // shows what was decided during the query and not the state at the time of the clean-up.
        g_trigger_condition = -1;
        g_land_can_be_played = 0;
        regenerate_or_graveyard_triggers();
        EXPECT_EQ(card(0, slot).internal_card_id == -1, test.dies) << "damage " << test.damage << " trigger "
                                                                    << test.trigger << " window " << test.window;
        EXPECT_EQ(global_graveyard_slots[0][0] == row, test.dies);
    }
}

// Becomes the row in its scratch word while it is in play, and asks for a second pass.
int shapeshifter(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    // The second-pass test matters when the card becomes the shifter row itself, as at the end of
    // the next test: this function is then reached again in the second pass and must not ask for
    // another replacement.
    if (event == EVENT_IDENTITY && is_subject(player, card) && !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS)) {
        g_event_result = global_card_instances[player][card].scratch;
        g_land_can_be_played |= TURN_IDENTITY_REPLACED;
    }
    return 0;
}

TEST_F(QueriesTest, AReplacedIdentityIsAnnouncedInASecondPassAndBringsItsManaColour)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_LAND;
    // The row itself has no colour, so the mana colours checked below cannot come from this field.
    recipe.colors = 0;
    recipe.flags = CARD_FLAG_MANA_SOURCE;
    recipe.card_id = 15;  // makes mana of every colour
    const int prism = define_card(recipe);
    CardRecipe shifter;
    shifter.type = CARD_TYPE_LAND;
    shifter.colors = CARD_COLOR_BLUE;
    shifter.flags = CARD_FLAG_MANA_SOURCE | 0x40000;  // a battlefield rule bit
    shifter.function = shapeshifter;
    const int shifter_row = define_card(shifter);
    const int slot = put_in_play(0, shifter_row);
    // The shapeshifter reads its target row from scratch, so it has to be set before the query.
    card(0, slot).scratch = prism;
    card(0, slot).abilities |= ABILITY_MARK_IDENTITY;
    EXPECT_EQ(C_get_abilities(0, slot, EVENT_IDENTITY, -1), prism);
    EXPECT_EQ(card(0, slot).internal_card_id, prism);
    // 0x3e has bits 1 to 5 set, one for each of the five colours, taken over from the prism row.
    EXPECT_EQ(card(0, slot).mana_color, 0x3e);
    // The first pass reaches the card as the shifter, the second as what it has become.
    EXPECT_EQ(calls_of(EVENT_IDENTITY), (std::vector<Call>{{0, slot, 60}, {0, slot, 60}}));
    // Both bits live in the same global as the turn windows, so the query has to clear them before
    // it returns.
    EXPECT_EQ(g_land_can_be_played & (TURN_IDENTITY_REPLACED | TURN_IDENTITY_SECOND_PASS), 0);

    // With the mark set again the identity starts from the base row, which brings its rule bits along.
    card(0, slot).abilities |= ABILITY_MARK_IDENTITY;
    card(0, slot).scratch = shifter_row;
    // Zeroed first, so the rule bit found afterwards must have been set by this query.
    g_battlefield_extra_ability_flags = 0;
    EXPECT_EQ(C_get_abilities(0, slot, EVENT_IDENTITY, -1), shifter_row);
    EXPECT_EQ(card(0, slot).mana_color, CARD_COLOR_BLUE);
    EXPECT_EQ(g_battlefield_extra_ability_flags & 0x40000, 0x40000);
}

// An effect card answers with its own row even when its identity is marked, and no card hears the
// identity event.
TEST_F(QueriesTest, EffectRowsKeepTheirIdentity)
{
    const int effect = create_legacy_effect(0, put_in_play(0, define_creature(1, 1)), LEGACY_EFFECT_PUMP, 0, 0);
    card(0, effect).abilities |= ABILITY_MARK_IDENTITY;
    EXPECT_EQ(C_get_abilities(0, effect, EVENT_IDENTITY, -1), LEGACY_EFFECT_PUMP);
    EXPECT_EQ(calls_of(EVENT_IDENTITY).size(), 0u);
}

TEST_F(QueriesTest, ReassessmentRecomputesEveryCardAndDeclaresMana)
{
    put_in_play(0, basic_land_row(COLOR_GREEN));
    put_in_play(0, basic_land_row(COLOR_GREEN));
    const int lord = put_in_play(1, define_creature(1, 1, lord_behaviour));
    const int bear = put_in_play(1, define_creature(2, 2));
    // No marks are set by hand here: the reassessment itself has to bring every stored value up to
    // date.
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(1, bear).power, 3);
    EXPECT_EQ(card(1, bear).toughness, 3);
    EXPECT_EQ(card(1, lord).power, 1);
    // The two lands count once under green and once under COLOR_ANY, which acts as the total, so
    // both read 2.
    EXPECT_EQ(g_special_mana_pool[0][COLOR_GREEN], 2);
    EXPECT_EQ(g_special_mana_pool[0][COLOR_ANY], 2);
    EXPECT_EQ(g_basiclandtypes_controlled[0][COLOR_GREEN], 2);
    EXPECT_EQ(g_basiclandtypes_controlled[0][COLOR_ANY], 2);
    // A -2/-2 from the cards kills a 2/2 at the next reassessment.
    card(1, bear).toughness_bonus = -3;
    // The lord's +1 still applies, so the bonus of -3 is what brings the bear to zero: 2 - 3 + 1 =
    // 0. A bonus of -2 would leave it alive with 1.
    reassess_all_cards_and_mana();
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(card(1, bear).internal_card_id, -1);
}

// ---- attacking and blocking -------------------------------------------------------------------------------------

int refuses_to_attack(int player, int card, int event)
{
    // The event asks for objections: a nonzero result means that the creature may not attack, and
    // zero lets it through.
    if (event == EVENT_MAY_ATTACK && is_subject(player, card)) g_event_result = 1;
    return 0;
}
int forbids_attacks_of_others(int player, int card, int event)
{
    // Objects to every attacker but itself, so it only has an effect when cards other than the
    // attacker are asked.
    if (event == EVENT_MAY_ATTACK && !is_subject(player, card)) g_event_result = 1;
    return 0;
}

TEST_F(QueriesTest, AttackLegality)
{
    // A creature with subtype 0 counts as a wall here. State and flags are added to whatever the
    // card received on entering play.
    struct Case {
        const char* what;
        uint8_t type;
        uint8_t subtype;
        uint32_t state;
        uint32_t flags;
        CardFunction function;
        bool legal;
    } cases[] = {
        {"plain creature", CARD_TYPE_CREATURE, 1, 0, 0, recording_behaviour, true},
        {"wall", CARD_TYPE_CREATURE, 0, 0, 0, recording_behaviour, false},
        {"wall allowed", CARD_TYPE_CREATURE, 0, 0, FLAG_WALL_MAY_ATTACK, recording_behaviour, true},
        {"artifact", CARD_TYPE_ARTIFACT, 1, 0, 0, recording_behaviour, false},
        {"artifact allowed", CARD_TYPE_ARTIFACT, 1, STATE_MAY_ATTACK, 0, recording_behaviour, true},
        {"tapped", CARD_TYPE_CREATURE, 1, STATE_TAPPED, 0, recording_behaviour, false},
        {"summoning sick", CARD_TYPE_CREATURE, 1, STATE_SUMMONING_SICK, 0, recording_behaviour, false},
        {"other sickness bit", CARD_TYPE_CREATURE, 1, STATE_SUMMONING_SICK2, 0, recording_behaviour, true},
        {"phased out", CARD_TYPE_CREATURE, 1, STATE_PHASED_OUT, 0, recording_behaviour, false},
        {"may not attack", CARD_TYPE_CREATURE, 1, 0, FLAG_MAY_NOT_ATTACK, recording_behaviour, false},
        {"refuses itself", CARD_TYPE_CREATURE, 1, 0, 0, refuses_to_attack, false},
    };
    // Cards from earlier cases stay in play. They do not disturb later ones, because neither
    // behaviour used here objects to another card's attack.
    for (const Case& test : cases) {
        CardRecipe recipe;
        recipe.type = test.type;
        recipe.subtype = test.subtype;
        recipe.function = test.function;
        const int slot = put_in_play(0, define_card(recipe));
        card(0, slot).state |= test.state;
        card(0, slot).flags |= test.flags;
        EXPECT_EQ(can_attack(0, slot), test.legal ? 1 : 0) << test.what;
    }
}

TEST_F(QueriesTest, AttackRestrictionsAskEveryCardOnlyWhenSwitchedOn)
{
    put_in_play(1, define_creature(0, 4, forbids_attacks_of_others));
    const int attacker = put_in_play(0, define_creature(2, 2));
    // The forbidding card is already in play, yet the attack is legal: until a restriction is
    // switched on, it is not consulted.
    EXPECT_EQ(can_attack(0, attacker), 1);
    g_battlefield_extra_ability_flags |= BATTLEFIELD_ATTACKS_RESTRICTED;
    EXPECT_EQ(can_attack(0, attacker), 0);
    g_battlefield_extra_ability_flags = 0;
    // The second way to switch the question on, this time through the flag of player 1, who
    // defends against player 0's attacker.
    g_player_special_effect_flags[1] = 1;
    EXPECT_EQ(can_attack(0, attacker), 0);
    g_player_special_effect_flags[1] = 0;
    g_player_special_effect_flags[0] = 1;
    EXPECT_EQ(can_attack(0, attacker), 1) << "only the defending player's flag counts";
}

int refuses_blocks(int player, int card, int event)
{
    // The comparison with 0 relies on the attacker being the first card put in play for player 0,
    // which gives it slot 0. As with attacks, a nonzero result refuses.
    if (event == EVENT_MAY_BLOCK && is_subject(player, card) && g_attacking_card == 0) g_event_result = 1;
    return 0;
}

TEST_F(QueriesTest, BlockLegality)
{
    const int attacker = put_in_play(0, define_creature(2, 2));
    // The attacker's abilities are passed to the check as an argument and are not set on its card,
    // so one attacker serves every case. Colour protections count up from black: shifted by two is
    // green and stops the green blocker, shifted by three is red and does not. Landwalk works only
    // where ability and mask share a bit: 0x4 with mask 0x4 makes the attacker unblockable, 0x4
    // with mask 0x1 does not.
    struct Case {
        const char* what;
        uint8_t blocker_type;
        uint8_t blocker_colors;
        uint32_t blocker_state;
        uint32_t blocker_abilities;
        uint32_t attacker_abilities;
        int landwalk_mask;
        CardFunction function;
        bool legal;
    } cases[] = {
        {"plain", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, 0, 0, 0, recording_behaviour, true},
        {"tapped", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, STATE_TAPPED, 0, 0, 0, recording_behaviour, false},
        {"already blocking", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, STATE_BLOCKING, 0, 0, 0, recording_behaviour, false},
        {"attacking", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, STATE_ATTACKING, 0, 0, 0, recording_behaviour, false},
        {"attacking untapped", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, STATE_ATTACKING | STATE_ATTACKS_WITHOUT_TAPPING, 0,
         0, 0, recording_behaviour, true},
        {"flyer unblockable", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, 0, ABILITY_FLYING, 0, recording_behaviour,
         false},
        {"flyer met by reach", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, ABILITY_REACH, ABILITY_FLYING, 0,
         recording_behaviour, true},
        {"flyer met by flyer", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, ABILITY_FLYING, ABILITY_FLYING, 0,
         recording_behaviour, true},
        {"protection from green", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, 0, ABILITY_PROTECTION_BLACK << 2, 0,
         recording_behaviour, false},
        {"protection from red", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, 0, ABILITY_PROTECTION_BLACK << 3, 0,
         recording_behaviour, true},
        {"protection from artifacts", CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT, CARD_COLOR_COLORLESS, 0, 0,
         ABILITY_PROTECTION_ARTIFACTS, 0, recording_behaviour, false},
        {"forestwalk", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, 0, 0x4, 0x4, recording_behaviour, false},
        {"forestwalk, no forest", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, 0, 0x4, 0x1, recording_behaviour, true},
        {"non-creature", CARD_TYPE_ARTIFACT, CARD_COLOR_COLORLESS, 0, 0, 0, 0, recording_behaviour, false},
        {"non-creature allowed", CARD_TYPE_ARTIFACT, CARD_COLOR_COLORLESS, STATE_MAY_BLOCK, 0, 0, 0,
         recording_behaviour, true},
        {"refuses by event 120", CARD_TYPE_CREATURE, CARD_COLOR_GREEN, 0, 0, 0, 0, refuses_blocks, false},
    };
    for (const Case& test : cases) {
        CardRecipe recipe;
        recipe.type = test.blocker_type;
        recipe.colors = test.blocker_colors;
        recipe.abilities = test.blocker_abilities;
        recipe.function = test.function;
        const int blocker = put_in_play(1, define_card(recipe));
        card(1, blocker).state |= test.blocker_state;
        EXPECT_EQ(can_block_attacker_with_abilities(1, blocker, 0, attacker, static_cast<int>(test.attacker_abilities),
                                                    test.landwalk_mask),
                  test.legal ? 1 : 0)
            << test.what;
        // Empties the slot, so the blocker of one case is no longer in play for the next.
        card(1, blocker).internal_card_id = -1;
    }
    // Checked after all cases, so a refusal that returns early must also leave the context it
    // entered.
    EXPECT_EQ(g_affected_card_context_depth, 0);
}

TEST_F(QueriesTest, LandwalkMasksFollowTheLandsInPlay)
{
    put_in_play(0, basic_land_row(COLOR_BLACK));
    put_in_play(1, basic_land_row(COLOR_BLUE));
    put_in_play(1, basic_land_row(COLOR_WHITE));
    // Runs after the lands are in play and before the masks are read, so that the masks reflect
    // this board.
    C_count_colors_of_lands_in_play();
    // Starting at -1 makes an output that is never written fail the checks.
    int mask1 = -1;
    int mask0 = -1;
    // The first output is for player 1's lands and the second for player 0's. Each land type sets
    // the bit of its colour number minus one: black 1 gives 0x1, blue 2 gives 0x2 and white 5
    // gives 0x10.
    get_landwalk_evasion_masks(&mask1, &mask0);
    EXPECT_EQ(mask0, 0x1);
    EXPECT_EQ(mask1, 0x2 | 0x10);
    // Either mask may be wanted alone: a null first pointer is skipped and the second is still
    // filled.
    get_landwalk_evasion_masks(nullptr, &mask0);
    EXPECT_EQ(mask0, 0x1);
    // Slot 0 of player 0 holds the black land, which has no vigilance.
    EXPECT_EQ(has_vigilance(0, 0), 0);
}

}  // namespace
