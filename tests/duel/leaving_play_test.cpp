// Leaving play: the kill modes, pending deaths and the graveyard pass, regeneration, attachments, lasting
// effects, control auras, the multiblock pseudo-cards, dynamic rows and life gain.
#include "scripted_cards.h"

#include "duel/duel_turn.h"

using namespace duelfx;

namespace {

// Takes cards out of play through kill_card and reads the global card slots, zones and summary
// counts to see what became of them. A kill either finishes at once or marks the card as dying,
// and then regenerate_or_graveyard_triggers has to run before the slot is free. Small behaviour
// functions stand in for real cards: they are called with an event and answer through
// g_event_result or by killing something. The later tests cover what hangs on a card in play, such
// as attachments, lasting effects and control auras, and end with a destruction cast through the
// stack.
class LeavingPlayTest : public DuelTest {};

// ZONE_NONE expects the card in neither the graveyard nor the exile, as for tokens and ended
// effects.
enum Zone { ZONE_NONE, ZONE_GRAVEYARD, ZONE_EXILE };

TEST_F(LeavingPlayTest, EachKillModeEndsTheCardWhereAndWhenItShould)
{
    // Each row is one kill_card call on a card of player 1. A destroyed creature, for example, has
    // waits true: its slot stays filled until the pass, then its row is first in the graveyard. A
    // sacrificed one has waits false, so the slot must already be empty when kill_card returns.
    struct Case {
        const char* what;
        uint8_t type;
        bool in_play;
        uint32_t flags;
        int mode;
        bool waits;        // stays in play, dying, until the graveyard pass
        Zone zone;
        // Whether the leaving card itself is called with EVENT_LEAVES_PLAY, by the pass at the
        // latest.
        bool hears_119;
        int sound;         // the last sound, 0 none
    } cases[] = {
        {"creature destroyed", CARD_TYPE_CREATURE, true, 0, KILL_DESTROY, true, ZONE_GRAVEYARD, true, 25},
        {"creature by a rule", CARD_TYPE_CREATURE, true, 0, KILL_RULE, true, ZONE_GRAVEYARD, true, 25},
        {"creature sacrificed", CARD_TYPE_CREATURE, true, 0, KILL_SACRIFICE, false, ZONE_GRAVEYARD, true, 0},
        {"creature removed", CARD_TYPE_CREATURE, true, 0, KILL_REMOVE, false, ZONE_EXILE, true, 23},
        {"artifact destroyed", CARD_TYPE_ARTIFACT, true, 0, KILL_DESTROY, true, ZONE_GRAVEYARD, true, 1},
        {"land destroyed", CARD_TYPE_LAND, true, 0, KILL_DESTROY, true, ZONE_GRAVEYARD, true, 1},
        {"enchantment destroyed", CARD_TYPE_ENCHANTMENT, true, 0, KILL_DESTROY, false, ZONE_GRAVEYARD, true, 1},
        {"sorcery finished", CARD_TYPE_SORCERY, true, 0, KILL_DESTROY, false, ZONE_GRAVEYARD, false, 0},
        {"effect ended", CARD_TYPE_EFFECT, true, 0, KILL_DESTROY, false, ZONE_NONE, true, 0},
        // A card in hand hears no broadcast, not even its own leaving.
        {"creature in hand", CARD_TYPE_CREATURE, false, 0, KILL_DESTROY, false, ZONE_GRAVEYARD, false, 0},
        {"token", CARD_TYPE_CREATURE, true, FLAG_NO_GRAVEYARD, KILL_DESTROY, true, ZONE_NONE, true, 0},
        {"without trace", CARD_TYPE_CREATURE, true, FLAG_LEAVE_WITHOUT_TRACE, KILL_DESTROY, false, ZONE_NONE, false, 0},
    };
    for (const Case& test : cases) {
        // The cases share one set of globals, and the zone checks look at entry 0, so each case
        // needs empty zones to start from.
        reset_duel_for_test();
        CardRecipe recipe;
        recipe.type = test.type;
        const int row = define_card(recipe);
        const int slot = test.in_play ? put_in_play(1, row) : put_in_hand(1, row);
        card(1, slot).flags |= test.flags;
        // The summary keeps one count per player side by side, so + 1 picks player 1.
        const int creatures_before = g_duel_summary[SUMMARY_CREATURES + 1];
        // Cleared after the card is placed, so that what is logged or sounded from here on comes
        // from the kill.
        call_log().clear();
        headless_duel_screen_reset_counts();
        kill_card(1, slot, test.mode);
        // An internal_card_id of -1 marks a free slot, so a card that waits must still have its
        // row here.
        EXPECT_EQ(card(1, slot).internal_card_id != -1, test.waits) << test.what;
        if (test.waits) {
            EXPECT_TRUE(card(1, slot).flags & FLAG_DYING) << test.what;
            EXPECT_EQ(card(1, slot).pending_trigger_code, TRIGGER_GRAVEYARD_ORDER) << test.what;
            // A dying card still counts as in play, and its graveyard entry is not made before the
            // pass.
            EXPECT_EQ(is_in_play(1, slot), 1) << test.what;
            EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0) << test.what;
            regenerate_or_graveyard_triggers();
            EXPECT_EQ(card(1, slot).internal_card_id, -1) << test.what;
            EXPECT_EQ(pending_killed_card_handler, nullptr);
        }
        // Comparing two truth values checks both directions: a card expected in one zone must also
        // be absent from the other.
        EXPECT_EQ(global_graveyard_slots[1][0] == row, test.zone == ZONE_GRAVEYARD) << test.what;
        EXPECT_EQ(global_exile[1][0] == row, test.zone == ZONE_EXILE) << test.what;
        EXPECT_EQ(global_graveyard_slots[0][0], -1) << test.what;
        bool heard = false;
        // Calls made to other cards do not count; the leaving card must have been told itself.
        for (const Call& call : calls_of(EVENT_LEAVES_PLAY)) heard |= call.player == 1 && call.card == slot;
        EXPECT_EQ(heard, test.hears_119) << test.what;
        const int sounds = headless_duel_screen_counts()->sounds;
        if (test.sound != 0) {
            EXPECT_EQ(headless_duel_screen_counts()->last_sound, test.sound) << test.what;
        } else {
            EXPECT_EQ(sounds, 0) << test.what;
        }
        // The count drops by exactly one whether or not the card waited, so a waiting death must
        // not be counted twice, once by the kill and once by the pass.
        if ((test.type & CARD_TYPE_CREATURE) && test.in_play) {
            EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 1], creatures_before - 1) << test.what;
        }
        // A creature killed in the hand was not among the creatures in play; taking it off the
        // count would give -1.
        EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 1] >= 0, true) << test.what;
    }
}

TEST_F(LeavingPlayTest, ACardIsKilledOnlyOnce)
{
    const int slot = put_in_play(0, define_creature(2, 2));
    kill_card(0, slot, KILL_DESTROY);
    // The second kill asks for exile while the card is already dying. The first mode has to stand,
    // so the pass puts the card in the graveyard and one death is counted.
    kill_card(0, slot, KILL_REMOVE);
    EXPECT_EQ(card(0, slot).kill_mode, KILL_DESTROY);
    EXPECT_NE(card(0, slot).internal_card_id, -1);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(zone_size(global_exile[0]), 0);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES_DIED], 1);
    // A player or a card of -1 names no card. Nothing is compared afterwards; the calls just have
    // to return.
    kill_card(-1, slot, KILL_DESTROY);
    kill_card(0, -1, KILL_DESTROY);
}

// Regenerates once: its scratch word holds the shields it has left.
int regenerator(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    CardInstance& self = global_card_instances[player][card];
    // The is_subject test keeps another card's departure from using up a shield. With scratch at
    // 1, the first death lowers it to 0 and is answered; the second finds 0 and goes through.
    if (event == EVENT_LEAVES_PLAY && is_subject(player, card) && self.scratch > 0) {
        --self.scratch;
        self.state |= STATE_TAPPED;
        // A result of 1 is the answer that calls the death off.
        g_event_result = 1;
    }
    return 0;
}

TEST_F(LeavingPlayTest, ARegeneratedCardStaysInPlayAndCanDieLater)
{
    const int slot = put_in_play(0, define_creature(2, 2, regenerator));
    // One shield, enough for the first of the two deaths below.
    card(0, slot).scratch = 1;
    kill_card(0, slot, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(is_in_play(0, slot), 1);
    // The dying mark, the kill mode and the pending trigger all have to be cleared, or the card
    // would still look like one waiting for the graveyard pass.
    EXPECT_FALSE(card(0, slot).flags & FLAG_DYING);
    EXPECT_EQ(card(0, slot).kill_mode, 0);
    EXPECT_EQ(card(0, slot).pending_trigger_code, 0);
    EXPECT_TRUE(card(0, slot).state & STATE_TAPPED);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
    // A later graveyard pass of another death leaves it alone.
    const int other = put_in_play(1, define_creature(1, 1));
    kill_card(1, other, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(is_in_play(0, slot), 1);
    EXPECT_EQ(card(1, other).internal_card_id, -1);

    // The shield is spent by now, so this death ends in the graveyard. It also shows that the
    // earlier kill left nothing behind that blocks a new one.
    kill_card(0, slot, KILL_RULE);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(card(0, slot).internal_card_id, -1);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

// -2 is no player and no slot, nor the -1 used for none, so a listener that was not called cannot
// pass for one that was.
int cause_seen_player = -2;
int cause_seen_card = -2;
int leave_listener(int player, int card, int event)
{
    // is_subject asks here whether the listener is the card being addressed; the card that leaves
    // is named by the two trigger cause globals.
    if (event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_LEAVES_PLAY && is_subject(player, card)) {
        cause_seen_player = g_trigger_cause_controller;
        cause_seen_card = g_trigger_cause;
    }
    return 0;
}

TEST_F(LeavingPlayTest, LeavingPlayIsOfferedAsATriggerNamingTheCard)
{
    put_in_play(0, define_creature(0, 1, leave_listener));
    const int victim = put_in_play(1, define_creature(2, 2));
    // Planted values: kill_card sets these globals to name the victim while it offers the trigger,
    // and must put back what an outer trigger had in them.
    g_trigger_cause_controller = 7;
    g_trigger_cause = 8;
    kill_card(1, victim, KILL_SACRIFICE);
    EXPECT_EQ(cause_seen_player, 1);
    EXPECT_EQ(cause_seen_card, victim);
    EXPECT_EQ(g_trigger_cause_controller, 7);
    EXPECT_EQ(g_trigger_cause, 8);
}

TEST_F(LeavingPlayTest, AttachmentsAreDetachedOrKilledAndTheCardsCombatValuesReset)
{
    const int creature = put_in_play(0, define_creature(2, 2));
    CardRecipe aura_recipe;
    aura_recipe.type = CARD_TYPE_ENCHANTMENT;
    const int aura_row = define_card(aura_recipe);
    const int aura = put_in_play(1, aura_row);
    // The aura belongs to player 1 but sits on player 0's creature, so its graveyard shows that it
    // goes to its own side and not to the creature's.
    card(1, aura).attached_to_player = 0;
    card(1, aura).attached_to_card = creature;
    CardRecipe artifact_recipe;
    artifact_recipe.type = CARD_TYPE_ARTIFACT;
    const int artifact = put_in_play(0, define_card(artifact_recipe));
    card(0, artifact).attached_to_player = 0;
    card(0, artifact).attached_to_card = creature;
    // Damage is a card of its own, in a slot on the side of its source, here player 1. Clearing
    // the attachments has to end it too.
    const int damage = damage_creature(0, creature, 1, 1, aura);
    ASSERT_NE(damage, -1);
    // These are set by hand so that the zeros checked below come from the clearing and not from a
    // fresh card.
    card(0, creature).damage = 2;
    card(0, creature).power_bonus = 1;
    card(0, creature).toughness_bonus = 3;
    card(0, creature).combat_link = 4;

    clear_card_attachments(0, creature);
    EXPECT_EQ(card(1, aura).internal_card_id, -1);
    EXPECT_EQ(global_graveyard_slots[1][0], aura_row);
    // The player is held in an unsigned byte, so none reads as 255, while the card field is signed
    // and reads -1. The artifact is let go and stays in play, unlike the aura.
    EXPECT_EQ(card(0, artifact).attached_to_player, 255);
    EXPECT_EQ(card(0, artifact).attached_to_card, -1);
    EXPECT_EQ(is_in_play(0, artifact), 1);
    EXPECT_EQ(card(1, damage).internal_card_id, -1);
    EXPECT_EQ(card(0, creature).damage, 0);
    EXPECT_EQ(card(0, creature).power_bonus, 0);
    EXPECT_EQ(card(0, creature).toughness_bonus, 0);
    EXPECT_EQ(card(0, creature).combat_link, 255);
}

// A PowerUp effect: +2 power to the card it is attached to, until the end of the turn.
int pump_effect(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // attached_to_player is 255 when the effect is attached to nobody; the cast to int8_t makes
    // that -1, so it compares properly with the signed controller. The bonus is added to the
    // result, so several effects on one creature add up.
    if (event == EVENT_POWER && g_affected_card_controller == static_cast<int8_t>(self.attached_to_player) &&
        g_affected_card == self.attached_to_card)
        g_event_result += 2;
    // An effect killed this way goes to no zone, so ending itself leaves nothing in the graveyard.
    if (event == EVENT_END_OF_TURN && is_subject(player, card)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

TEST_F(LeavingPlayTest, ALastingEffectAppliesUntilItsEndOfTurn)
{
    global_cards_data[LEGACY_EFFECT_PUMP].function = pump_effect;
    CardRecipe recipe;
    recipe.colors = CARD_COLOR_RED;
    const int source = put_in_play(1, define_card(recipe));
    // The extra bit 0x100 is there to be left behind: the flags of the new effect are compared for
    // equality below.
    card(1, source).flags |= FLAG_COLOR_WORDS_CHANGED | 0x100;
    card(1, source).color_word_map[3] = 5;
    const int bear = put_in_play(0, define_creature(2, 2));
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, bear).power, 2);

    const int effect = create_legacy_effect(1, source, LEGACY_EFFECT_PUMP, 0, bear);
    ASSERT_NE(effect, -1);
    const CardInstance& e = card(1, effect);
    // The source belongs to player 1, so the effect carries the owner bit as well as the in-play
    // bit.
    EXPECT_EQ(e.state, STATE_IN_PLAY | STATE_OWNER_IS_PLAYER1);
    EXPECT_EQ(e.source_player, 1);
    EXPECT_EQ(e.source_card, source);
    EXPECT_EQ(e.attached_to_player, 0);
    EXPECT_EQ(e.attached_to_card, bear);
    EXPECT_EQ(e.color, CARD_COLOR_RED);
    EXPECT_EQ(e.flags, FLAG_COLOR_WORDS_CHANGED) << "only the word-change bits are copied";
    EXPECT_EQ(e.color_word_map[3], 5);
    // The low 16 bits of display_id hold the card id of the source, so the effect is shown as the
    // card it came from; the mask drops the upper bits.
    EXPECT_EQ(e.display_id & 0xffffu,
              static_cast<uint32_t>(global_cards_data[card(1, source).internal_card_id].card_id));
    EXPECT_EQ(card(0, bear).abilities & ABILITY_MARKS_ALL, ABILITY_MARKS_ALL) << "the target is marked";
    // Power 2 of the creature plus 2 from the effect gives 4.
    EXPECT_EQ(C_get_abilities(0, bear, EVENT_POWER, -1), 4);

    // The event is sent to the effect's own slot, since pump_effect ends itself when it is the
    // subject.
    dispatch_event(1, effect, EVENT_END_OF_TURN);
    EXPECT_EQ(card(1, effect).internal_card_id, -1);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0) << "an effect goes to no graveyard";
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, bear).power, 2);

    // A source of -1 still yields a slot, though not one in play; a row of -1 yields no effect at
    // all and returns -1.
    const int bare = create_legacy_effect(0, -1, LEGACY_EFFECT_PUMP, 0, bear);
    ASSERT_NE(bare, -1);
    EXPECT_EQ(is_in_play(0, bare), 0) << "without a source the effect is in no zone";
    EXPECT_EQ(create_legacy_effect(0, source, -1, 0, bear), -1);
}

TEST_F(LeavingPlayTest, ANewerControlAuraTakesControlAndTheOlderBecomesItsPredecessor)
{
    CardRecipe aura_recipe;
    aura_recipe.type = CARD_TYPE_ENCHANTMENT;
    aura_recipe.card_id = 44;
    const int aura_row = define_card(aura_recipe);
    const int permanent = put_in_play(0, define_creature(3, 3));
    const int older = put_in_play(1, aura_row);
    // Both auras are attached to the same permanent, which is what makes them rivals for control.
    card(1, older).attached_to_player = 0;
    card(1, older).attached_to_card = permanent;
    // With no rival the aura may take control at once, answer 1. The test then sets the holder
    // mark by hand, so that the next aura finds a holder to displace.
    ASSERT_EQ(resolve_control_aura_conflict(1, older), 1);
    card(1, older).flags |= FLAG_HOLDS_CONTROL;
    EXPECT_EQ(card(1, older).source_player, 255) << "no predecessor";

    const int newer = put_in_play(0, aura_row);
    card(0, newer).attached_to_player = 0;
    card(0, newer).attached_to_card = permanent;
    EXPECT_EQ(resolve_control_aura_conflict(0, newer), 1);
    EXPECT_FALSE(card(1, older).flags & FLAG_HOLDS_CONTROL);
    // On a control aura, source_player and source_card link to the aura it displaced, and a
    // source_player of 255 means there was none.
    EXPECT_EQ(card(0, newer).source_player, 1);
    EXPECT_EQ(card(0, newer).source_card, older);

    card(0, newer).flags |= FLAG_HOLDS_CONTROL;
    // A planted value: the two searches below go through the card functions, and must leave the
    // event result of whoever is calling them untouched.
    g_event_result = 5;
    // The finder's answer packs the slot in the low 16 bits and the player above them, so slot 3
    // of player 1 would be 3 + 65536 = 65539. From the older aura the search finds the newer,
    // active one; from the newer, the older.
    EXPECT_EQ(dispatch_function_to_all_cards_in_play(1, older, find_matching_active_control_effect, -1),
              newer | (0 << 16));
    EXPECT_EQ(dispatch_function_to_all_cards_in_play(0, newer, find_matching_inactive_control_effect, -1),
              older | (1 << 16));
    EXPECT_EQ(g_event_result, 5);
}

TEST_F(LeavingPlayTest, AControlLegacyEffectWithAnUntappedSourceMakesTheNewAuraWait)
{
    CardRecipe aura_recipe;
    aura_recipe.type = CARD_TYPE_ENCHANTMENT;
    aura_recipe.card_id = 234;
    const int aura_row = define_card(aura_recipe);
    const int permanent = put_in_play(0, define_creature(3, 3));
    const int holder = put_in_play(1, aura_row);
    card(1, holder).attached_to_player = 0;
    card(1, holder).attached_to_card = permanent;
    card(1, holder).flags |= FLAG_HOLDS_CONTROL;
    const int legacy_source = put_in_play(0, define_creature(1, 1));
    // This effect on the same permanent, its source still untapped, is what holds the newcomer
    // back.
    const int legacy = create_legacy_effect(0, legacy_source, g_control_aura_legacy_internal_card_id, 0, permanent);
    ASSERT_NE(legacy, -1);

    const int newcomer = put_in_play(0, aura_row);
    card(0, newcomer).attached_to_player = 0;
    card(0, newcomer).attached_to_card = permanent;
    // The answer 0 means not yet. The effect remembers who is waiting: the newcomer goes into its
    // first target, and amount becomes 1.
    EXPECT_EQ(resolve_control_aura_conflict(0, newcomer), 0);
    EXPECT_EQ(card(0, legacy).targets[0].player, 0);
    EXPECT_EQ(card(0, legacy).targets[0].card, newcomer);
    EXPECT_EQ(card(0, legacy).amount, 1);
    EXPECT_TRUE(card(1, holder).flags & FLAG_HOLDS_CONTROL) << "the holder keeps control";
    // The link to the predecessor is already made while the newcomer waits, although the holder
    // has not lost its mark.
    EXPECT_EQ(card(0, newcomer).source_player, 1);
    EXPECT_EQ(card(0, newcomer).source_card, holder);

    // A tapped legacy source no longer holds the new aura back.
    card(0, legacy_source).state |= STATE_TAPPED;
    const int third = put_in_play(1, aura_row);
    card(1, third).attached_to_player = 0;
    card(1, third).attached_to_card = permanent;
    EXPECT_EQ(resolve_control_aura_conflict(1, third), 1);
    EXPECT_FALSE(card(1, holder).flags & FLAG_HOLDS_CONTROL);
}

TEST_F(LeavingPlayTest, MultiblockPseudoCardsRefuseTheirBlockersAttackerAndEndWithTheSimulatedTurn)
{
    const int attacker = put_in_play(0, define_creature(2, 2));
    const int other_attacker = put_in_play(0, define_creature(2, 2));
    const int blocker = put_in_play(1, define_creature(1, 4));
    // A blocker's combat_link is the slot of the attacker it blocks.
    card(1, blocker).combat_link = static_cast<uint8_t>(attacker);
    card(1, blocker).flags |= FLAG_MULTIBLOCKER;
    CardRecipe pseudo_recipe;
    pseudo_recipe.function = card_317_legacy;
    const int pseudo_row = define_card(pseudo_recipe);
    const int pseudo = put_in_play(1, pseudo_row);
    // The pseudo-card finds the real blocker through its source fields, and from there the
    // attacker that is already blocked.
    card(1, pseudo).source_player = 1;
    card(1, pseudo).source_card = blocker;
    card(1, pseudo).flags = FLAG_MULTIBLOCKER | FLAG_LEAVE_WITHOUT_TRACE;
    g_battlefield_extra_ability_flags |= BATTLEFIELD_MULTIBLOCK;

    // The pseudo-card stands for a further block by the same creature, so the attacker its blocker
    // already has is refused and the other one is allowed.
    EXPECT_EQ(can_block_attacker_with_abilities(1, pseudo, 0, attacker, 0, 0), 0);
    EXPECT_EQ(can_block_attacker_with_abilities(1, pseudo, 0, other_attacker, 0, 0), 1);

    // Whatever is attached to the pseudo-card is handed on to its blocker.
    const int damage = damage_creature(1, pseudo, 2, 0, attacker);
    // A card of -1 addresses the event to the player and not to one card. The damage lies in a
    // slot of player 0, its source's side, and changes its target from the pseudo-card to the
    // blocker.
    dispatch_event(0, -1, EVENT_START_OF_TURN);
    EXPECT_EQ(card(0, damage).attached_to_card, blocker);

    // The end of a simulated turn told about a player (as a combat simulation tells it) leaves it in play;
    // told to the pseudo-card itself, it ends it.
    dispatch_event(0, -1, EVENT_SIMULATED_TURN_END);
    EXPECT_NE(card(1, pseudo).internal_card_id, -1);
    EXPECT_TRUE(card(1, blocker).flags & FLAG_MULTIBLOCKER);
    dispatch_event(1, pseudo, EVENT_SIMULATED_TURN_END);
    EXPECT_EQ(card(1, pseudo).internal_card_id, -1);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0) << "a pseudo-card leaves without trace";
    // Ending the pseudo-card also takes the multiblock mark off its blocker and off the
    // battlefield; left set, they would speak of an extra block that no longer exists.
    EXPECT_FALSE(card(1, blocker).flags & FLAG_MULTIBLOCKER);
    EXPECT_EQ(g_battlefield_extra_ability_flags & BATTLEFIELD_MULTIBLOCK, 0);
}

TEST_F(LeavingPlayTest, DynamicRowsAreCopiedUntilTheyRunOut)
{
    CardRecipe recipe;
    recipe.power = 7;
    recipe.function_name = "card_copied";
    const int row = define_card(recipe);
    // Rows are handed out in ascending order, so copy i must be the first dynamic row plus i, with
    // the data and the behaviour name of the original.
    for (int i = 0; i < CARD_DYNAMIC_ROWS; ++i) {
        const int copy = create_a_card_type(row);
        ASSERT_EQ(copy, CARD_FIRST_DYNAMIC_ROW + i);
        EXPECT_EQ(global_cards_data[copy].power, 7);
        EXPECT_EQ(global_cards_data[copy].card_id, global_cards_data[row].card_id);
        EXPECT_EQ(duel_row_behaviour_is(copy, "card_copied"), 1);
    }
    // With no free row left, the call reports failure with -1 and leaves a message instead of
    // overwriting a row in use.
    EXPECT_EQ(create_a_card_type(row), -1);
    EXPECT_STREQ(duel_last_system_error(), "AddType error: No room in ci to add another type");
    // A card_id of -1 marks a dynamic row as free. The table is otherwise full, so the next copy
    // has to come back to exactly this row.
    invalidate_dynamic_card_type(CARD_FIRST_DYNAMIC_ROW + 5);
    EXPECT_EQ(global_cards_data[CARD_FIRST_DYNAMIC_ROW + 5].card_id, -1);
    EXPECT_EQ(create_a_card_type(row), CARD_FIRST_DYNAMIC_ROW + 5);
    // Row 3 lies below the first dynamic row; the call must leave it alone, because its data is
    // part of the fixed table.
    invalidate_dynamic_card_type(3);
    EXPECT_EQ(global_cards_data[3].card_id, 164) << "a fixed row is never freed";
}

int gained_seen = 0;
int life_listener(int player, int card, int event)
{
    // g_life_gained holds the amount while the trigger is being offered, so it is copied out here
    // for the test to read afterwards.
    if (event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_LIFE_GAINED && is_subject(player, card))
        gained_seen = g_life_gained;
    return 0;
}

TEST_F(LeavingPlayTest, GainingLifeIsAnnouncedAndDrawsUnderTheDrawPerLifeEffect)
{
    // The listener is on player 1's side while player 0 gains the life, so the trigger has to be
    // offered across the table.
    put_in_play(1, define_creature(0, 1, life_listener));
    const int row = define_creature(1, 1);
    set_library(0, {row, row, row, row});
    // From 20 to 23. The draw effect is not active yet either, so the hand stays empty.
    gain_life(0, 3);
    EXPECT_EQ(g_life[0], 23);
    EXPECT_EQ(gained_seen, 0) << "nobody listens without the battlefield flag";
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 0);

    g_battlefield_extra_ability_flags |= BATTLEFIELD_LIFE_GAIN_TRIGGER;
    // Indexed by player: now each point of life gained by player 0 draws a card. Three points draw
    // three of the four library cards, which leaves one.
    g_card_431_active[0] = 1;
    gain_life(0, 3);
    EXPECT_EQ(g_life[0], 26);
    EXPECT_EQ(gained_seen, 3);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 3);
    EXPECT_EQ(zone_size(global_library[0]), 1);
    // The affected-card context saved while the gain was announced must be given back, leaving a
    // depth of 0.
    EXPECT_EQ(g_affected_card_context_depth, 0);
}

// Leaving play, it takes the creature in its scratch word with it.
int takes_a_creature_along(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // The victim is on the opposite side, at the slot kept in scratch. This runs inside the
    // graveyard pass, which is the case the next test is about.
    if (event == EVENT_LEAVES_PLAY && is_subject(player, card)) kill_card(1 - player, self.scratch, KILL_DESTROY);
    return 0;
}

TEST_F(LeavingPlayTest, ADestructionStartedByTheGraveyardPassWaitsForTheNextPass)
{
    const int first = put_in_play(0, define_creature(2, 2, takes_a_creature_along));
    const int second = put_in_play(1, define_creature(1, 1));
    card(0, first).scratch = second;
    kill_card(0, first, KILL_DESTROY);
    // This pass finishes the first creature and, while doing so, has the second marked as dying.
    // The second must not be finished in the same pass, nor may its mark be lost.
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(card(0, first).internal_card_id, -1);
    EXPECT_TRUE(card(1, second).flags & FLAG_DYING) << "its destruction waits";
    // Nothing new has been killed since, so the pass has to find the death left over from the one
    // before.
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(card(1, second).internal_card_id, -1) << "the next pass finishes it with nothing else dying";
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 1);
}

// A sorcery of the turn player destroys the human's Crag as it resolves, cast through the stack with every
// response window a person meets; the human passes every question. The Crag is in its owner's graveyard once
// the spell has resolved, whoever's turn it is, and cannot be tapped for mana afterwards.
TEST_F(LeavingPlayTest, ALandDestroyedByASpellIsInTheGraveyardOnceTheSpellHasResolved)
{
    struct Case {
        const char* what;
        int caster;
        bool tapped;
        bool human_holds_a_card;  // the human has something it might answer with, so it is asked
    };
    const Case cases[] = {
        {"the computer's sorcery on a tapped land, a card in the human's hand", 1, true, true},
        {"the computer's sorcery on an untapped land, a card in the human's hand", 1, false, true},
        {"the computer's sorcery on a tapped land, the human holds nothing", 1, true, false},
        {"the human's own sorcery on its tapped land, a card in its hand", 0, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The loop reuses the globals, so the duel and the scripts of the case before are cleared
        // before the turn is set up.
        reset_duel_for_test();
        card_scripts().clear();
        g_current_player = test.caster;
        g_current_phase = PHASE_MAIN;
        const int crag_row = basic_land_row(COLOR_RED);
        const int crag = put_in_play(0, crag_row);
        if (test.tapped) card(0, crag).state |= STATE_TAPPED;
        if (test.human_holds_a_card) put_in_hand(0, define_creature(2, 2));
        CardRecipe sorcery;
        sorcery.type = CARD_TYPE_SORCERY;
        // A free spell, so casting does not depend on mana, least of all on the land it is about
        // to destroy.
        sorcery.colored_cost = 0;
        sorcery.generic_cost = 0;
        const int breaker = put_in_hand(test.caster, define_scripted(sorcery, [crag](int p, int c, int e) {
            if (e == EVENT_CAN_CAST) return 1;
            if (e == EVENT_RESOLVE) {
                // KILL_RULE on a land only marks it as dying, as in the table of kill modes. The
                // sorcery then finishes itself, and that goes through at once.
                kill_card(0, crag, KILL_RULE);
                kill_card(p, c, KILL_DESTROY);
            }
            return 0;
        }));
        ScriptedChooser chooser;
        chooser.install();  // every question passed

        // The test does not call the graveyard pass itself: casting and resolving has to include
        // it, or the land would still sit in its slot below.
        ASSERT_EQ(resolve_cast_card(test.caster, breaker), 1);
        EXPECT_EQ(card(0, crag).internal_card_id, -1) << "no longer in play, dying";
        // Counted over the whole graveyard, since in the last case the human's own sorcery lands
        // there as well and entry 0 need not be the land. A count of 1 also rules out a land put
        // there twice.
        int crags_in_graveyard = 0;
        for (int i = 0; i < zone_size(global_graveyard_slots[0]); ++i)
            crags_in_graveyard += global_graveyard_slots[0][i] == crag_row;
        EXPECT_EQ(crags_in_graveyard, 1);
        EXPECT_EQ(pending_killed_card_handler, nullptr) << "nothing waits for a later graveyard pass";
        // The mana is counted afresh, so that the answer does not rest on a total made while the
        // land was in play.
        count_mana();
        EXPECT_EQ(has_mana(0, COLOR_RED, 1), 0) << "the land gives no mana any more";
    }
}

}  // namespace
