#include "duel/duel_main_phase_combat_damage.h"

#include <cstring>

#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"

namespace {

constexpr int REFUSED_PROMPT_MS = 2000;
// A human who keeps picking blocks that cannot be made is let go after this many refusals: the declaration
// ends as if done.
constexpr int REFUSED_BLOCKS_LIMIT = 64;
constexpr uint32_t ABILITY_BANDS_WHILE_ATTACKING = 0x200000;

const char* blockers_text(int line)
{
    return duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CHOOSEBLOCKERS", line);
}

bool is_attacking(int player, int card)
{
    return is_in_play(player, card) && (global_card_instances[player][card].state & STATE_ATTACKING);
}

int landwalk_mask_of(int player)
{
    int masks[2] = {0, 0};
    get_landwalk_evasion_masks(&masks[1], &masks[0]);
    return masks[player];
}

// A trigger with the card as its cause, the event context and the previous cause put back afterwards.
void raise_with_cause(int trigger_code, int player, int card, int offered_player, bool both)
{
    push_affected_card_stack();
    const int saved_controller = g_trigger_cause_controller;
    const int saved_cause = g_trigger_cause;
    g_trigger_cause_controller = player;
    g_trigger_cause = card;
    if (both)
        dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, trigger_code,
                                                               duel_trigger_name_text(trigger_code), 1);
    else
        dispatch_trigger(offered_player, trigger_code, duel_trigger_name_text(trigger_code), 1);
    g_trigger_cause_controller = saved_controller;
    g_trigger_cause = saved_cause;
    pop_affected_card_stack();
}

void show_refusal(const char* text)
{
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text);
    duel_screen()->sleep_ms(REFUSED_PROMPT_MS);
    duel_screen()->set_duel_prompt_text("");
}

int current_power(int player, int card)
{
    const int power = C_get_abilities(player, card, EVENT_POWER, -1);
    return power < 0 ? 0 : power;
}

bool strikes_in_pass(int player, int card, int pass)
{
    const bool first_strike = (C_get_abilities(player, card, EVENT_ABILITIES, -1) & ABILITY_FIRST_STRIKE) != 0;
    return first_strike == (pass == PHASE_FIRST_STRIKE_DAMAGE);
}

// The group an attacker belongs to: its band leader, or itself.
int attack_group(const CardInstance& attacker, int slot)
{
    return attacker.combat_link == 255 ? slot : attacker.combat_link;
}

bool blocks_group(int defender, int card, int group)
{
    const CardInstance& blocker = global_card_instances[defender][card];
    return is_in_play(defender, card) && (blocker.state & STATE_BLOCKING) && blocker.combat_link == group;
}

// One damage pass of the interim combat damage: every striker's power becomes damage cards, then damage
// prevention deals them.
void interim_damage_pass(int attacking_player, int pass)
{
    const int defender = 1 - attacking_player;
    g_current_phase = pass;
    for (int c = 0; c < g_active_cards_count[attacking_player]; ++c) {
        if (!is_attacking(attacking_player, c) || !strikes_in_pass(attacking_player, c, pass)) continue;
        const CardInstance& attacker = global_card_instances[attacking_player][c];
        int remaining = current_power(attacking_player, c);
        if (remaining == 0) continue;
        if (!(attacker.state & STATE_BLOCKED)) {
            damage_player(defender, remaining, attacking_player, c);
            continue;
        }
        const int group = attack_group(attacker, c);
        int last_blocker = -1;
        for (int b = 0; b < g_active_cards_count[defender] && remaining > 0; ++b) {
            if (!blocks_group(defender, b, group)) continue;
            const int toughness = C_get_abilities(defender, b, EVENT_TOUGHNESS, c);
            int lethal = toughness - global_card_instances[defender][b].damage;
            if (lethal < 1) lethal = 1;
            const int share = remaining < lethal ? remaining : lethal;
            damage_creature(defender, b, share, attacking_player, c);
            remaining -= share;
            last_blocker = b;
        }
        if (remaining > 0) {
            const bool trample =
                (C_get_abilities(attacking_player, c, EVENT_ABILITIES, -1) & ABILITY_TRAMPLE) != 0;
            if (trample || last_blocker == -1)
                damage_player(defender, remaining, attacking_player, c);
            else
                damage_creature(defender, last_blocker, remaining, attacking_player, c);
        }
    }
    for (int b = 0; b < g_active_cards_count[defender]; ++b) {
        const CardInstance& blocker = global_card_instances[defender][b];
        if (!is_in_play(defender, b) || !(blocker.state & STATE_BLOCKING) || (blocker.state & STATE_TAPPED)) continue;
        if (!strikes_in_pass(defender, b, pass)) continue;
        const int target = blocker.combat_link;
        if (target == 255 || !is_attacking(attacking_player, target)) continue;
        const int power = current_power(defender, b);
        if (power > 0) damage_creature(attacking_player, target, power, defender, b);
    }
    process_damage_prevention();
}

}  // namespace

int player_has_available_blocker(int defender)
{
    if (defender != 0 && defender != 1) return 0;
    const int attacker_player = 1 - defender;
    const int mask = landwalk_mask_of(defender);
    for (int b = 0; b < g_active_cards_count[defender]; ++b) {
        if (!is_in_play(defender, b)) continue;
        if (global_card_instances[defender][b].state & (STATE_TAPPED | STATE_BLOCKING)) continue;
        for (int a = 0; a < g_active_cards_count[attacker_player]; ++a) {
            if (!is_attacking(attacker_player, a)) continue;
            const int abilities = C_get_abilities(attacker_player, a, EVENT_ABILITIES, -1);
            if (can_block_attacker_with_abilities(defender, b, attacker_player, a, abilities, mask)) return 1;
        }
    }
    return 0;
}

void choose_blockers_human(int attacking_player)
{
    if (duel_in_simulation() || (attacking_player != 0 && attacking_player != 1)) return;
    const int defender = 1 - attacking_player;
    TENTATIVE_reassess_all_cards(0, 0);
    for (int a = 0; a < g_active_cards_count[attacking_player]; ++a) {
        if (!is_attacking(attacking_player, a)) continue;
        global_card_instances[attacking_player][a].abilities |= ABILITY_MARK_POWER;
        C_get_abilities(attacking_player, a, EVENT_POWER, -1);
    }
    int refused = 0;
    while (player_has_available_blocker(defender) && refused < REFUSED_BLOCKS_LIMIT) {
        duel_screen()->set_duel_prompt_text(blockers_text(0));
        TargetDescription own = make_target_description(defender, defender, defender, TARGET_KIND_IN_PLAY,
                                                        CARD_TYPE_CREATURE | TARGET_TYPE_MAY_BLOCK);
        own.forbidden_state = TARGET_STATE_TAPPED | TARGET_STATE_BLOCKING;
        int pick[2] = {-1, -1};
        if (!select_target_by_description(own, blockers_text(0), 0, pick) || pick[0] != defender ||
            !duel_valid_card(defender, pick[1]))
            return;
        const int blocker = pick[1];
        if (g_battlefield_extra_ability_flags & BATTLEFIELD_BLOCK_COST_TRIGGER) {
            g_combat_assignment_cancelled = 0;
            raise_with_cause(TRIGGER_PAY_FOR_BLOCKER, defender, blocker, defender, false);
            if (g_combat_assignment_cancelled) {
                ++refused;
                continue;
            }
        }
        TargetDescription theirs = make_target_description(defender, attacking_player, attacking_player,
                                                           TARGET_KIND_IN_PLAY,
                                                           CARD_TYPE_CREATURE | TARGET_TYPE_MAY_BLOCK);
        theirs.required_state = TARGET_STATE_ATTACKING;
        int attacked[2] = {-1, -1};
        if (!select_target_by_description(theirs, blockers_text(1), 0, attacked) || attacked[0] != attacking_player ||
            !duel_valid_card(attacking_player, attacked[1])) {
            ++refused;
            continue;
        }
        const int attacker = attacked[1];
        if (!assign_blocker_to_attacker(defender, blocker, attacking_player, attacker)) {
            show_refusal(blockers_text(2));
            ++refused;
            continue;
        }
        CardInstance& blocking = global_card_instances[defender][blocker];
        const uint8_t link = global_card_instances[attacking_player][attacker].combat_link;
        blocking.combat_link = link == 255 ? static_cast<uint8_t>(attacker) : link;
        blocking.state |= STATE_BLOCKING;
        if (link == 255) duel_screen()->play_sound_effect(21);
        TENTATIVE_reassess_all_cards(0, 0);
        if (g_battlefield_extra_ability_flags & BATTLEFIELD_BLOCKER_TRIGGER)
            raise_with_cause(TRIGGER_BLOCKER_SELECTED, defender, blocker, defender, true);
    }
}

void mark_blocked_attackers(int attacking_player)
{
    if (attacking_player != 0 && attacking_player != 1) return;
    const int defender = 1 - attacking_player;
    for (int a = 0; a < g_active_cards_count[attacking_player]; ++a) {
        if (!is_attacking(attacking_player, a)) continue;
        bool blocked = false;
        for (int b = 0; b < g_active_cards_count[defender] && !blocked; ++b)
            blocked = blocks_group(defender, b, a);
        if (!blocked) continue;
        global_card_instances[attacking_player][a].state |= STATE_BLOCKED;
        // The blockers of a band are recorded against its leader: the whole band is blocked.
        for (int m = 0; m < g_active_cards_count[attacking_player]; ++m)
            if (is_attacking(attacking_player, m) && global_card_instances[attacking_player][m].combat_link == a)
                global_card_instances[attacking_player][m].state |= STATE_BLOCKED;
    }
}

int can_card_join_banding_group(int player, int card)
{
    if (!duel_valid_card(player, card) || global_card_instances[player][card].internal_card_id == -1) return 0;
    if (!can_attack(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    const uint32_t abilities = instance.abilities & ~ABILITY_MARKS_ALL;
    if (abilities & ABILITY_BANDING) return 1;
    return (abilities & ABILITY_BANDS_WHILE_ATTACKING) && (instance.state & STATE_ATTACKING) ? 1 : 0;
}

int can_block_attacker_with_landwalk_checks(int blocker_player, int blocker_card, int attacker_player,
                                            int attacker_card)
{
    if (!duel_valid_card(blocker_player, blocker_card) || !duel_valid_card(attacker_player, attacker_card)) return 0;
    const int abilities = C_get_abilities(attacker_player, attacker_card, EVENT_ABILITIES, -1);
    return can_block_attacker_with_abilities(blocker_player, blocker_card, attacker_player, attacker_card, abilities,
                                             landwalk_mask_of(blocker_player));
}

int assign_blocker_to_attacker(int blocker_player, int blocker_card, int attacker_player, int attacker_card)
{
    if (!duel_valid_card(blocker_player, blocker_card)) return 0;
    CardInstance& blocker = global_card_instances[blocker_player][blocker_card];
    const uint32_t saved_state = blocker.state;
    const uint8_t saved_link = blocker.combat_link;
    blocker.state &= ~STATE_BLOCKING;
    blocker.combat_link = 255;
    if (can_block_attacker_with_landwalk_checks(blocker_player, blocker_card, attacker_player, attacker_card))
        return 1;
    blocker.state = saved_state;
    blocker.combat_link = saved_link;
    return 0;
}

// The interim combat damage until the full one (splits searched by the computer, the human's splits, banding
// and multi-block hand-ons) replaces it: an unblocked attacker hits the defending player; a blocked one deals
// lethal damage to its blockers in slot order and the rest to the last of them (to the player with trample);
// each untapped blocker hits the attacker it blocks. First strikers deal in the first pass, the others in the
// second.
__attribute__((weak)) void resolve_combat_damage(int attacking_player)
{
    if (attacking_player != 0 && attacking_player != 1) return;
    interim_damage_pass(attacking_player, PHASE_FIRST_STRIKE_DAMAGE);
    interim_damage_pass(attacking_player, PHASE_COMBAT_DAMAGE);
    g_current_phase = PHASE_COMBAT_DAMAGE;
}
