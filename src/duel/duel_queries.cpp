/*
 * Works out what a card currently is and whether it may attack or block. Recompute marks, kept in
 * the same word as the cached abilities, decide whether C_get_abilities returns a stored value or
 * starts from the printed row, lets the cards in play alter g_event_result and stores the outcome.
 * reassess_all_cards_and_mana sets the marks and asks for identities first, because the other
 * values are read from the row an identity names. The attack and block checks test row and state
 * before they raise events, whose result counts as a refusal. Handlers and callers share globals
 * for the affected card and the result, so code that raises an event directly saves and restores
 * them.
 */
#include "duel/duel_queries.h"

#include "data/card_db.h"
#include "duel/duel_card_routines.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"

namespace {

// An empty slot's -1 fails here, so it cannot be used as an index into global_cards_data.
bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// Covers 45 consecutive rows: with a first row of 900, rows 900 to 944 match. The test for a
// positive first row keeps rows 0 to 44 from matching while that id is 0.
bool is_effect_row(int internal_card_id)
{
    return internal_card_id >= g_damage_card_internal_card_id &&
           internal_card_id <= g_damage_card_internal_card_id + 44 && g_damage_card_internal_card_id > 0;
}

// The printed abilities with the card's land-word and colour-word changes applied to its landwalks and
// protections.
uint32_t rewritten_printed_abilities(int player, int card, uint32_t printed)
{
    if (!(printed & ABILITY_REWRITTEN_MASK)) return printed;
    // Only the landwalks and the colour protections name a word; the protections from card types stay.
    constexpr uint32_t colour_protections = ABILITY_PROTECTION_BLACK * 0x1f;
    // The bits are cleared first and rebuilt from printed, so a changed word cannot be picked up
    // and changed again. A landwalk on bit value 4 (k = 3) whose word now reads as 5 becomes bit
    // value 16. An answer outside 1 to 5 adds nothing.
    uint32_t result = printed & ~(ABILITY_LANDWALK_MASK | colour_protections);
    for (int k = 1; k <= 5; ++k) {
        if (printed & (1u << (k - 1))) {
            const int t = get_hacked_color(player, card, k);
            if (t >= 1 && t <= 5) result |= 1u << (t - 1);
        }
        if (printed & (ABILITY_PROTECTION_BLACK << (k - 1))) {
            const int c = get_sleighted_color(player, card, k);
            if (c >= 1 && c <= 5) result |= ABILITY_PROTECTION_BLACK << (c - 1);
        }
    }
    return result;
}

uint8_t special_mana_color(const CardInstance& instance, int player, int card, const CardData& row)
{
    switch (row.card_id) {
    case 15:
    case 403: return 0x3e;
    case 300:
    case 626: return 0x01;
    case 308:
    case 635: return 0x10;
    case 313: return 0x02;
    case 870: return static_cast<uint8_t>(instance.amount & 0xff);
    case 318: return instance.mana_color;
    default: break;
    }
    if (row.subtype == CARD_SUBTYPE_DUAL_LAND && (instance.flags & FLAG_LAND_WORDS_CHANGED))
        return static_cast<uint8_t>(get_card_color_after_hacks(player, card));
    return row.colors;
}

// An aura the card database calls a creature aura: an enchantment whose record has subtype code 44.
bool is_creature_aura_row(int internal_card_id)
{
    if (!valid_row(internal_card_id)) return false;
    const CardData& row = global_cards_data[internal_card_id];
    if (!(row.type & CARD_TYPE_ENCHANTMENT)) return false;
    if (row.card_id < 0 || row.card_id >= CARD_DB_MAX_RECORDS) return false;
    return global_raw_cards_storage[row.card_id].subtype_code == 44;
}

}  // namespace

int C_get_abilities(int player, int card, int what, int other_card)
{
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return 0;
    ++g_affected_card_context_index;
    const bool active = g_duel_active != 0;
    if (active) push_affected_card_stack();
    const int saved_activity = g_adventure_duel_internal_card_id;
    CardInstance& instance = global_card_instances[player][card];
    const int iid = instance.internal_card_id;

    g_affected_card_controller = player;
    g_affected_card = card;
    g_affected_internal_card_id = iid;
    g_affected_card_color = valid_row(iid) ? global_cards_data[iid].colors : 0;
    g_attacking_card = other_card;

    int value = 0;
    bool ask_cards = false;
    bool fresh = false;
    // An empty slot can only be asked for its identity, which is -1; its power, toughness and
    // abilities come out as 0 and are not stored.
    if (valid_row(iid) || (what == EVENT_IDENTITY && iid == -1)) {
        switch (what) {
        case EVENT_POWER:
        case EVENT_TOUGHNESS: {
            const uint32_t mark = what == EVENT_POWER ? ABILITY_MARK_POWER : ABILITY_MARK_TOUGHNESS;
            if (instance.abilities & mark) {
                // The mark goes before the cards are asked: a handler that asks for the same value
                // during the event gets the cached one instead of starting the event again without
                // end.
                instance.abilities &= ~mark;
                int printed = what == EVENT_POWER ? global_cards_data[iid].power : global_cards_data[iid].toughness;
                // The variable-value bits are stripped only for a card in play and not phased out;
                // anywhere else they remain part of the answer.
                if ((instance.state & (STATE_PHASED_OUT | STATE_IN_PLAY)) == STATE_IN_PLAY)
                    printed &= ~CARD_VARIABLE_VALUE;
                const int bonus = what == EVENT_POWER ? instance.power_bonus : instance.toughness_bonus;
                value = static_cast<int16_t>(printed + bonus);
                ask_cards = true;
                fresh = true;
            } else {
                value = what == EVENT_POWER ? instance.power : instance.toughness;
            }
            break;
        }
        case EVENT_ABILITIES: {
            const uint32_t printed = rewritten_printed_abilities(player, card, global_cards_data[iid].abilities);
            if (instance.abilities & ABILITY_MARK_ABILITIES) {
                instance.abilities &= ~ABILITY_MARK_ABILITIES;
                // Apart from these three bits the old cached abilities are dropped, so an ability
                // granted by another card lasts only if that card grants it again during the
                // event.
                value = static_cast<int>(printed | (instance.abilities & 0x7000000));
                ask_cards = true;
                fresh = true;
            } else {
                value = static_cast<int>(instance.abilities);
            }
            break;
        }
        case EVENT_IDENTITY:
            if (iid == -1) {
                value = -1;
            } else if (is_effect_row(iid) || !(instance.abilities & ABILITY_MARK_IDENTITY)) {
                // An effect row keeps its current row even when marked, and its mark is left set.
                value = iid;
            } else {
                instance.abilities &= ~ABILITY_MARK_IDENTITY;
                const int base = instance.base_internal_card_id;
                // The slot is put back to its base row before the event, so handlers that look at
                // it see the unchanged card, and a change of identity has to be made afresh each
                // time.
                instance.internal_card_id = base;
                instance.mana_color = valid_row(base) ? global_cards_data[base].colors : 0;
                instance.color_destroy_mask = 0;
                value = base;
                ask_cards = true;
                fresh = true;
            }
            break;
        default:
            break;
        }
    }

    // The running value travels in g_event_result, where each handler may change it. With no duel
    // active nobody is asked and the starting value comes back unchanged.
    if (ask_cards) {
        g_event_result = value;
        if (active) C_dispatch_event_raw(what);
        if (what == EVENT_IDENTITY && (g_land_can_be_played & TURN_IDENTITY_REPLACED)) {
            // A card replaced the identity: let every card see the new one.
            instance.internal_card_id = g_event_result;
            // Swapping the flags lets handlers tell the second pass from the first. If the first
            // pass turned row 10 into row 20, the second starts with 20 in both the slot and
            // g_event_result, and its result is final.
            g_land_can_be_played = (g_land_can_be_played & ~(TURN_IDENTITY_REPLACED | TURN_IDENTITY_SECOND_PASS)) |
                                   TURN_IDENTITY_SECOND_PASS;
            if (active) C_dispatch_event_raw(EVENT_IDENTITY);
            g_land_can_be_played &= ~TURN_IDENTITY_SECOND_PASS;
        }
        value = g_event_result;
    }

    // The cached power is stored after these rules, so only a fresh answer goes through them again.
    if (what == EVENT_POWER && fresh) {
        // Printed power 2 with a bonus of 1 gives 3, doubled to 6, and 6 is cached. Doubling a
        // cached answer would make it 12.
        if (value < 0) value = 0;
        if (instance.flags & FLAG_POWER_DOUBLED) value *= 2;
    }

    // A cached toughness is tested too: a stored 3 with 3 damage is lethal. Any toughness query
    // can therefore remove the card, and callers must check that it is still in play.
    if (what == EVENT_TOUGHNESS && is_in_play(player, card) && valid_row(g_affected_internal_card_id) &&
        (global_cards_data[g_affected_internal_card_id].type & CARD_TYPE_CREATURE) &&
        (value <= 0 || instance.damage >= value) && !(instance.flags & FLAG_SURVIVES_ZERO_TOUGHNESS) &&
        g_trigger_condition == -1 && !(g_land_can_be_played & (TURN_PREVENTION_WINDOW | TURN_REGENERATION_WINDOW))) {
        kill_card(player, card, KILL_RULE);
        regenerate_or_graveyard_triggers();
    }

    if (active) pop_affected_card_stack();

    // The kill above may have emptied the slot, and an empty slot must not receive a value.
    if (instance.internal_card_id != -1 || what == EVENT_IDENTITY) {
        switch (what) {
        case EVENT_POWER: instance.power = static_cast<int16_t>(value); break;
        case EVENT_TOUGHNESS: instance.toughness = static_cast<int16_t>(value); break;
        case EVENT_ABILITIES:
            // The marks come from the instance and not from the value, so a pending recompute of
            // power, toughness or identity is not lost when the abilities are stored.
            instance.abilities = (static_cast<uint32_t>(value) & ~ABILITY_MARKS_ALL) |
                                 (instance.abilities & ABILITY_MARKS_ALL);
            break;
        case EVENT_IDENTITY:
            // A slot that is empty by now must stay empty; writing the value would put a card back
            // into it.
            if (instance.internal_card_id == -1) break;
            instance.internal_card_id = value;
            if (valid_row(value)) {
                const CardData& row = global_cards_data[value];
                if (row.flags & CARD_FLAG_MANA_SOURCE)
                    instance.mana_color = special_mana_color(instance, player, card, row);
                if ((instance.flags & FLAG_ANIMATED) && !(row.type & CARD_TYPE_CREATURE)) {
                    // An animated card that stops being a creature sheds its creature auras.
                    for (int p = 0; p < DUEL_PLAYERS; ++p)
                        for (int c = 0; c < g_active_cards_count[p]; ++c) {
                            // Both players' slots are searched, since an aura on this card may be
                            // controlled by either.
                            const CardInstance& aura = global_card_instances[p][c];
                            if (is_in_play(p, c) && aura.attached_to_player == player &&
                                aura.attached_to_card == card && is_creature_aura_row(aura.internal_card_id))
                                kill_card(p, c, KILL_SACRIFICE);
                        }
                }
                if (is_in_play(player, card))
                    g_battlefield_extra_ability_flags |= static_cast<int>(row.flags & ROW_FLAG_BATTLEFIELD_RULES);
            }
            break;
        default: break;
        }
    }

    // Put back last, so that neither the events nor a kill changes this global for the caller.
    g_adventure_duel_internal_card_id = saved_activity;
    return value;
}

// Runs in two passes, with land colours and mana counted between them. Types and printed numbers
// depend on the identity, so no creature is measured before every card in play has been asked for
// its own.
void reassess_all_cards_and_mana()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c)) {
                // All marks are set but only the identity is asked for here; the other values are
                // recomputed when next queried.
                global_card_instances[p][c].abilities |= ABILITY_MARKS_ALL;
                C_get_abilities(p, c, EVENT_IDENTITY, -1);
            }
    C_count_colors_of_lands_in_play();
    count_mana();
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            // Checked again for each slot, because an earlier toughness query in this loop may
            // have taken cards out of play.
            if (!is_in_play(p, c)) continue;
            if (!(global_cards_data[global_card_instances[p][c].internal_card_id].type & CARD_TYPE_CREATURE)) continue;
            const int toughness = C_get_abilities(p, c, EVENT_TOUGHNESS, -1);
            // The query just made may have killed this card. One that remains with damage at or
            // above its toughness gets no power query here.
            if (is_in_play(p, c) && global_card_instances[p][c].damage < toughness)
                C_get_abilities(p, c, EVENT_POWER, -1);
        }
}

// After the tests on row and state, up to three parties can refuse: the card's own routine, the
// costs of attached auras, and the cards in play at large.
int can_attack(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    if (!valid_row(instance.internal_card_id)) return 0;
    const CardData& row = global_cards_data[instance.internal_card_id];
    if (row.subtype == 0 && !(instance.flags & FLAG_WALL_MAY_ATTACK)) return 0;
    if (!(row.type & CARD_TYPE_CREATURE) && !(instance.state & STATE_MAY_ATTACK)) return 0;
    if (instance.state & (STATE_PHASED_OUT | STATE_SUMMONING_SICK | STATE_TAPPED)) return 0;
    if (instance.flags & FLAG_MAY_NOT_ATTACK) return 0;

    {
        // The result and the fizzled flag belong to whatever event may be running when this is
        // asked, so they are saved by hand around the direct call to the card's routine.
        const int saved_result = g_event_result;
        const int saved_fizzled = g_spell_fizzled;
        const int saved_controller = g_affected_card_controller;
        const int saved_card = g_affected_card;
        g_affected_card_controller = player;
        g_affected_card = card;
        g_event_result = 0;
        duel_row_function(instance.internal_card_id)(player, card, EVENT_MAY_ATTACK);
        const int refused = g_event_result;
        g_event_result = saved_result;
        g_spell_fizzled = saved_fizzled;
        g_affected_card_controller = saved_controller;
        g_affected_card = saved_card;
        if (refused) return 0;
    }
    if (player == g_other_player && !(g_duel_network_flags & 2)) {
        push_affected_card_stack();
        g_event_result = 0;
        g_affected_card_controller = player;
        g_affected_card = card;
        dispatch_three_arg_callback_to_cards_in_play(duel_card_routines().attached_aura_can_pay_cost, -1);
        // Copied out before the pop, so that restoring the globals cannot disturb the answer.
        const int refused = g_event_result;
        pop_affected_card_stack();
        if (refused) return 0;
    }
    // The whole board is asked only when the opponent's flags or the battlefield flags say a
    // restriction may exist. C_get_abilities adds to the battlefield flags as it stores
    // identities.
    if ((g_player_special_effect_flags[1 - player] & 1) ||
        (g_battlefield_extra_ability_flags & BATTLEFIELD_ATTACKS_RESTRICTED))
        return dispatch_event(player, card, EVENT_MAY_ATTACK) == 0 ? 1 : 0;
    return 1;
}

// The attacker's abilities and the defender's landwalk mask are used as passed in, so the caller
// must supply current values; the attacker's slot is only handed on to the events.
int can_block_attacker_with_abilities(int blocker_player, int blocker_card, int attacker_player, int attacker_card,
                                      int attacker_abilities, int defender_landwalk_mask)
{
    if (!duel_valid_card(blocker_player, blocker_card)) return 0;
    const CardInstance& blocker = global_card_instances[blocker_player][blocker_card];
    if (!valid_row(blocker.internal_card_id)) return 0;
    const CardData& row = global_cards_data[blocker.internal_card_id];
    if (!(row.type & CARD_TYPE_CREATURE) && !(blocker.state & STATE_MAY_BLOCK)) return 0;
    if (blocker.state & (STATE_PHASED_OUT | STATE_TAPPED | STATE_BLOCKING)) return 0;
    // An attacker may block only if it attacks without tapping.
    if ((blocker.state & STATE_ATTACKING) && !(blocker.state & STATE_ATTACKS_WITHOUT_TAPPING)) return 0;
    const uint32_t attacker = static_cast<uint32_t>(attacker_abilities);
    if (attacker & ABILITY_FLYING) {
        const uint32_t abilities =
            static_cast<uint32_t>(C_get_abilities(blocker_player, blocker_card, EVENT_ABILITIES, attacker_card));
        if (!(abilities & (ABILITY_FLYING | ABILITY_REACH))) return 0;
    }
    if (attacker & ABILITY_PROTECTION_MASK) {
        // Colour c is matched against the protection bit shifted by c - 1, so a blocker of colour
        // 3 is stopped by the bit two places above the one for black.
        const int c = single_color_test_bit_to_color_t(global_card_instances[blocker_player][blocker_card].color);
        if (c >= 1 && (attacker & (ABILITY_PROTECTION_BLACK << (c - 1)))) return 0;
    }
    if ((attacker & ABILITY_PROTECTION_ARTIFACTS) && (row.type & CARD_TYPE_ARTIFACT)) return 0;
    // One shared bit is enough: landwalk bit 4 against a defender mask of 5 leaves 4, and the
    // block is refused.
    if (attacker & ABILITY_LANDWALK_MASK & static_cast<uint32_t>(defender_landwalk_mask)) return 0;
    push_affected_card_stack();
    g_affected_card_controller = blocker_player;
    g_affected_card = blocker_card;
    g_attacking_card_controller = attacker_player;
    g_attacking_card = attacker_card;
    g_event_result = 0;
    C_dispatch_event_raw(EVENT_MAY_BLOCK);
    const int answer = g_event_result;
    pop_affected_card_stack();
    // Only a positive result forbids the block, whereas can_attack takes any nonzero result as a
    // refusal.
    return answer < 1 ? 1 : 0;
}

// Reads the instance's state bit, not the abilities word, so no recompute is started.
int has_vigilance(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    return (global_card_instances[player][card].state & STATE_ATTACKS_WITHOUT_TAPPING) ? 1 : 0;
}

int is_card_pending_resolution(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK)) ? 1 : 0;
}

int is_shown_permanent_row(int internal_card_id)
{
    if (!valid_row(internal_card_id) || is_effect_row(internal_card_id)) return 0;
    const uint8_t type = global_cards_data[internal_card_id].type;
    // The effect bit wins over the others: a row marked both effect and creature is not shown.
    if (type & CARD_TYPE_EFFECT) return 0;
    return (type & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT)) != 0 ? 1 : 0;
}
