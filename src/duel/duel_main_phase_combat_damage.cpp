#include "duel/duel_handoff.h"
#include "duel/duel_main_phase_combat_damage.h"

#include <cstring>

#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"

namespace {

constexpr int REFUSED_PROMPT_MS = 2000;
// A chooser that answers at once and keeps picking blocks that cannot be made is let go after this many
// refusals: the declaration ends as if done. A person is asked again.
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

void raise_with_cause(int trigger_code, int player, int card, int offered_player, bool both)
{
    dispatch_trigger_with_cause(trigger_code, player, card, offered_player, both, 1);
}

void show_refusal(const char* text)
{
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text);
    duel_pause_for_person(REFUSED_PROMPT_MS);
    duel_screen()->set_duel_prompt_text("");
}

bool blocks_group(int defender, int card, int group)
{
    const CardInstance& blocker = global_card_instances[defender][card];
    return is_in_play(defender, card) && (blocker.state & STATE_BLOCKING) && blocker.combat_link == group;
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
    while (player_has_available_blocker(defender) &&
           !duel_question_bound_reached(defender, refused, REFUSED_BLOCKS_LIMIT)) {
        duel_screen()->set_duel_prompt_text(blockers_text(0));
        TargetDescription own = make_target_description(defender, defender, defender, TARGET_KIND_IN_PLAY,
                                                        CARD_TYPE_CREATURE | TARGET_TYPE_MAY_BLOCK);
        own.forbidden_state = TARGET_STATE_TAPPED | TARGET_STATE_BLOCKING;
        int pick[2] = {-1, -1};
        // Mode 1 offers the prompt's first button, "Cancel" as the prompt names it (and the territory menu's): the
        // person's way to block no more. Without it the question has no answer but a block, and a player who keeps
        // a creature back is asked for ever.
        if (!select_target_by_description(own, blockers_text(0), 1, pick) || pick[0] != defender ||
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

// ---- combat damage ---------------------------------------------------------------------------------------------------

int combat_damage_attacker_count = 0;
int combat_damage_attacker_cards[COMBAT_TABLE_ENTRIES];
int combat_damage_attacker_toughness[COMBAT_TABLE_ENTRIES];
int combat_damage_attacker_abilities[COMBAT_TABLE_ENTRIES];
int combat_damage_attacker_damage[COMBAT_TABLE_ENTRIES];
int ai_blocker_count = 0;
int ai_blocker_cards[COMBAT_TABLE_ENTRIES];
int combat_damage_blocker_toughness[COMBAT_TABLE_ENTRIES];
int combat_damage_blocker_abilities[COMBAT_TABLE_ENTRIES];
int combat_damage_blocker_damage[COMBAT_TABLE_ENTRIES];
int combat_damage_assignment_matrix[COMBAT_TABLE_ENTRIES][COMBAT_TABLE_ENTRIES];
int combat_damage_best_assignment_matrix[COMBAT_TABLE_ENTRIES][COMBAT_TABLE_ENTRIES];
int64_t combat_damage_current_assignment_codes[COMBAT_TABLE_ENTRIES];
int64_t combat_damage_best_assignment_codes[COMBAT_TABLE_ENTRIES];
int combat_damage_codes_examined = 0;
int combat_damage_lines_scored = 0;

namespace {

constexpr int SPLIT_CARD_ID_SHIELDED = 645;        // the aura whose creature takes no combat damage
constexpr int SPLIT_REFUSED_PROMPT_MS = 1500;  // how long a refused pick's reason stays
constexpr int SPLIT_CODE_LIMIT = 5000000;
// A chooser that answers at once and keeps answering what the split cannot take is let go after this many
// answers; the rest of an attacker's damage is then dealt by the quick split, the rest of a blocker's is left.
// A person is asked until the damage is assigned.
constexpr int SPLIT_QUESTIONS_LIMIT = 64;
constexpr int RESTRICTED_SPLIT_CODES = 256;

// Lines the current split search may still score.
int g_split_leaves_left = 0;

CombatPassObserver g_combat_pass_observer = nullptr;
void* g_combat_pass_observer_context = nullptr;

void note_combat_pass(int a, int regular_pass, bool done)
{
    if (g_combat_pass_observer != nullptr && !duel_in_simulation())
        g_combat_pass_observer(g_combat_pass_observer_context, a, regular_pass, done);
}

// The Damage cards an attacker's damage made in this pass, for the trample excess.
struct PassDamageCard {
    int holder;
    int slot;
};
PassDamageCard g_pass_damage_cards[2 * DUEL_USABLE_SLOTS];
int g_pass_damage_card_count = 0;

void show_split_refusal(const char* text)
{
    if (duel_in_simulation()) return;
    duel_screen()->set_duel_prompt_text(text);
    duel_pause_for_person(SPLIT_REFUSED_PROMPT_MS);
    duel_screen()->set_duel_prompt_text("");
}

const char* split_text(int line)
{
    return duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_RESOLVECOMBAT", line);
}

bool valid_row_id(int row)
{
    return row >= 0 && row < CARD_TABLE_ROWS;
}

uint32_t abilities_now(int player, int card)
{
    return static_cast<uint32_t>(C_get_abilities(player, card, EVENT_ABILITIES, -1)) & ~ABILITY_MARKS_ALL;
}

bool computer_splits(int chooser)
{
    if (g_duel_network_flags & 2) return false;
    return duel_in_simulation() || chooser == g_other_player;
}

bool is_multiblock_copy(int player, int card)
{
    const int row = global_card_instances[player][card].internal_card_id;
    return valid_row_id(row) && global_cards_data[row].function == card_317_legacy;
}

// A creature carrying an instance of the multiblock effect row (internal card id 702).
bool carries_multiblock_effect(int player, int card)
{
    const int effect_row = g_duel_generated_internal_card_id_29;
    if (effect_row < 0) return false;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        if (instance.internal_card_id == effect_row && instance.attached_to_player == player &&
            instance.attached_to_card == card)
            return true;
    }
    return false;
}

// card_317 itself, one of its multiblock copies, or a creature carrying the multiblock effect.
bool hands_on_damage(int player, int card)
{
    const int row = global_card_instances[player][card].internal_card_id;
    return duel_row_behaviour_is(row, "card_317") || is_multiblock_copy(player, card) ||
           carries_multiblock_effect(player, card);
}

// A blocker that splits its own damage across several attackers.
bool is_multiblocker(int player, int card)
{
    const CardInstance& instance = global_card_instances[player][card];
    if (!(instance.flags & FLAG_MULTIBLOCKER)) return false;
    return !(is_multiblock_copy(player, card) && instance.amount < 2);
}

void flag_damage_card(int holder, int slot, uint32_t flags)
{
    if (!duel_valid_card(holder, slot)) return;
    global_card_instances[holder][slot].flags |= flags;
}

uint32_t attacker_damage_flags(int attacker_index, int regular_pass)
{
    uint32_t flags = FLAG_COMBAT_DAMAGE;
    if (combat_damage_attacker_abilities[attacker_index] & ABILITY_TRAMPLE) flags |= FLAG_TRAMPLE_DAMAGE;
    if (!regular_pass) flags |= FLAG_FIRST_STRIKE_DAMAGE;
    return flags;
}

uint32_t blocker_damage_flags(int regular_pass)
{
    return FLAG_COMBAT_DAMAGE | (regular_pass ? 0u : FLAG_FIRST_STRIKE_DAMAGE);
}

// An attacker's damage to a blocker: a Damage card, flagged, and remembered for the trample excess.
int deal_attacker_damage(int a, int attacker_index, int blocker, int amount, int regular_pass)
{
    const int d = 1 - a;
    const int attacker = combat_damage_attacker_cards[attacker_index];
    const int slot = damage_creature(d, blocker, amount, a, attacker);
    if (slot == -1) return -1;
    flag_damage_card(a, slot, attacker_damage_flags(attacker_index, regular_pass));
    if (g_pass_damage_card_count < static_cast<int>(sizeof(g_pass_damage_cards) / sizeof(g_pass_damage_cards[0])))
        g_pass_damage_cards[g_pass_damage_card_count++] = PassDamageCard{a, slot};
    return slot;
}

int deal_blocker_damage(int a, int attacker, int blocker, int amount, int regular_pass)
{
    const int d = 1 - a;
    const int slot = damage_creature(a, attacker, amount, d, blocker);
    if (slot != -1) flag_damage_card(d, slot, blocker_damage_flags(regular_pass));
    return slot;
}

// (base)^(exponent), or limit + 1 once it passes the limit.
int64_t bounded_power(int64_t base, int exponent, int64_t limit)
{
    int64_t n = 1;
    for (int i = 0; i < exponent; ++i) {
        n *= base;
        if (n > limit) return limit + 1;
    }
    return n;
}

// The code of one row of shares in base (damage + 1), -1 when it does not fit.
int64_t pack_code(const int* shares, int columns, int damage)
{
    int64_t code = 0;
    int64_t weight = 1;
    const int64_t base = static_cast<int64_t>(damage) + 1;
    for (int k = 0; k < columns; ++k) {
        if (shares[k] != 0) {
            if (weight > INT64_MAX / (damage + 1)) return -1;
            code += shares[k] * weight;
        }
        if (k + 1 < columns) {
            if (weight > INT64_MAX / base) return -1;
            weight *= base;
        }
    }
    return code;
}

// The quick split of damage over toughness/abilities columns: from the last column down to the second,
// a column that cannot regenerate and whose toughness is below the remainder takes exactly its toughness;
// the first column takes the rest.
void quick_split(int damage, int columns, const int* toughness, const int* abilities, int* out)
{
    int remainder = damage;
    for (int k = columns - 1; k >= 1; --k) {
        out[k] = 0;
        if (toughness[k] < remainder && !(abilities[k] & ABILITY_REGENERATION) && toughness[k] > 0) {
            out[k] = toughness[k];
            remainder -= toughness[k];
        }
    }
    if (columns > 0) out[0] = remainder;
}

// A trampler's quick split over the lethal damage each column still wants. When the damage covers all of it,
// each column from the second on takes exactly its lethal damage and the first the rest, which tramples over;
// the regenerating columns too, since a blocker left short keeps the whole excess off the player. Otherwise
// nothing tramples over and no column takes more than its lethal damage: from the last column to the first, the
// ones that cannot regenerate take what they want while damage is left, then the others.
void trample_quick_split(int damage, int columns, const int* wanted, const int* abilities, int* out)
{
    if (columns <= 0) return;
    int lethal = 0;
    for (int k = 0; k < columns; ++k) lethal += wanted[k] > 0 ? wanted[k] : 0;
    int remainder = damage;
    if (damage >= lethal) {
        for (int k = columns - 1; k >= 1; --k) {
            out[k] = wanted[k] > 0 ? wanted[k] : 0;
            remainder -= out[k];
        }
        out[0] = remainder;
        return;
    }
    for (const bool regenerating : {false, true})
        for (int k = columns - 1; k >= 0; --k) {
            if (((abilities[k] & ABILITY_REGENERATION) != 0) != regenerating) continue;
            out[k] = wanted[k] <= 0 ? 0 : wanted[k] < remainder ? wanted[k] : remainder;
            remainder -= out[k];
        }
}

// A trampler's shares keep to the lethal damage the columns want: none takes more while another takes less.
bool keeps_to_lethal_damage(const int* shares, const int* wanted, int columns)
{
    bool over = false;
    bool short_of = false;
    for (int k = 0; k < columns; ++k) {
        over |= shares[k] > wanted[k];
        short_of |= shares[k] < wanted[k];
    }
    return !(over && short_of);
}

void keep_line(int rows)
{
    for (int r = 0; r < rows; ++r) combat_damage_best_assignment_codes[r] = combat_damage_current_assignment_codes[r];
    std::memcpy(combat_damage_best_assignment_matrix, combat_damage_assignment_matrix,
                sizeof(combat_damage_best_assignment_matrix));
}

// ---- the attackers' split -------------------------------------------------------------------------------------------
int score_attacker_line(int a)
{
    const int d = 1 - a;
    const int start_life = g_life[d];
    int life = start_life;
    int total = 0;
    int over[COMBAT_TABLE_ENTRIES] = {};
    // As the damage is dealt: what the tramplers assigned past the blockers' toughness goes over only when every
    // blocker takes its lethal damage (a band's other attackers may leave one short).
    bool every_blocker_lethal = true;
    for (int k = 0; k < ai_blocker_count; ++k) {
        int dealt = 0;
        int trampled = 0;
        for (int i = 0; i < combat_damage_attacker_count; ++i) {
            dealt += combat_damage_assignment_matrix[i][k];
            if (combat_damage_attacker_abilities[i] & ABILITY_TRAMPLE) trampled += combat_damage_assignment_matrix[i][k];
        }
        const int toughness = combat_damage_blocker_toughness[k];
        if (dealt < toughness) {
            total += 2 * dealt;
            every_blocker_lethal = false;
        } else {
            total += (dealt - toughness) + global_card_instances[d][ai_blocker_cards[k]].attack_rating;
            over[k] = dealt - toughness;
            if (over[k] > trampled) over[k] = trampled;
            if (over[k] < 0) over[k] = 0;
        }
    }
    if (every_blocker_lethal)
        for (int k = 0; k < ai_blocker_count; ++k) life -= over[k];
    if (life < 1)
        total += 999 - 24 * life;
    else
        total += (start_life - life) * 48 / life;
    return total;
}

void score_and_keep(int total, int rows, int lowest_wins, int* best_low, int* best_high)
{
    ++combat_damage_lines_scored;
    if (lowest_wins) {
        if (total < *best_low) {
            *best_low = total;
            keep_line(rows);
        }
    } else if (total > *best_high) {
        *best_high = total;
        keep_line(rows);
    }
}

// ---- the blockers' split --------------------------------------------------------------------------------------------
int score_blocker_line(int a)
{
    int total = 0;
    if (ai_blocker_count == 0) {
        for (int j = 0; j < combat_damage_attacker_count; ++j)
            if (combat_damage_attacker_toughness[j] < 1)
                total += global_card_instances[a][combat_damage_attacker_cards[j]].attack_rating -
                         combat_damage_attacker_toughness[j];
        return total;
    }
    for (int j = 0; j < combat_damage_attacker_count; ++j) {
        int dealt = 0;
        for (int k = 0; k < ai_blocker_count; ++k) dealt += combat_damage_assignment_matrix[k][j];
        const int toughness = combat_damage_attacker_toughness[j];
        if (dealt < toughness)
            total += 2 * dealt;
        else
            total += dealt + global_card_instances[a][combat_damage_attacker_cards[j]].attack_rating - toughness;
    }
    return total;
}

// ---- the pass -------------------------------------------------------------------------------------------------------

// The lethal damage a blocker still wants from a trampler's split: its toughness left less what the group's
// attackers have assigned it so far. Lethal damage is reckoned before prevention: a blocker that the shielding
// aura keeps from combat damage wants it all the same.
int lethal_still_wanted(int k, const int* assigned)
{
    const int wanted = combat_damage_blocker_toughness[k] - assigned[k];
    return wanted > 0 ? wanted : 0;
}

// The most a trampler may assign the blocker now: what keeps enough of the rest for the lethal damage every
// other blocker still wants, and at least what this one wants itself. 0 refuses the pick.
int trample_pick_limit(int k, int remainder, const int* assigned)
{
    int others = 0;
    for (int j = 0; j < ai_blocker_count; ++j)
        if (j != k) others += lethal_still_wanted(j, assigned);
    const int own = lethal_still_wanted(k, assigned);
    const int spare = remainder - others;
    return own > spare ? own : spare;
}

// The human splits an attacker's damage over the group's blockers, one point (or the rest) per click. A
// trampler's points go to the blockers still short of lethal damage as long as any is: a point that would leave
// one short is refused, and the rest of a double click stops at what the others still need.
void human_attacker_split(int a, int chooser, int regular_pass)
{
    const int d = 1 - a;
    // What the group's attackers have assigned each blocker so far in this pass.
    int assigned[COMBAT_TABLE_ENTRIES] = {};
    for (int i = 0; i < combat_damage_attacker_count; ++i) {
        int remainder = combat_damage_attacker_damage[i];
        if (remainder == 0) continue;
        const int attacker = combat_damage_attacker_cards[i];
        const bool trample = (combat_damage_attacker_abilities[i] & ABILITY_TRAMPLE) != 0;
        int damage_cards[COMBAT_TABLE_ENTRIES];
        for (int& slot : damage_cards) slot = -1;
        // Blockers that all carry the shielding aura can take none of a plain attacker's damage: there is nothing
        // to ask. A trampler still assigns them their lethal damage, which the aura then prevents.
        bool open_blocker = trample;
        for (int k = 0; k < ai_blocker_count; ++k) open_blocker |= !has_damage_card_targeting(d, ai_blocker_cards[k]);
        if (!open_blocker) continue;
        int questions = 0;
        while (remainder > 0) {
            if (duel_question_bound_reached(chooser, questions++, SPLIT_QUESTIONS_LIMIT)) {
                // The rest goes by the quick split over the blockers that can take damage.
                int shares[COMBAT_TABLE_ENTRIES] = {};
                if (trample) {
                    int wanted[COMBAT_TABLE_ENTRIES] = {};
                    for (int k = 0; k < ai_blocker_count; ++k) wanted[k] = lethal_still_wanted(k, assigned);
                    trample_quick_split(remainder, ai_blocker_count, wanted, combat_damage_blocker_abilities, shares);
                } else {
                    quick_split(remainder, ai_blocker_count, combat_damage_blocker_toughness,
                                combat_damage_blocker_abilities, shares);
                }
                for (int k = 0; k < ai_blocker_count; ++k)
                    if (shares[k] > 0 && (trample || !has_damage_card_targeting(d, ai_blocker_cards[k]))) {
                        deal_attacker_damage(a, i, ai_blocker_cards[k], shares[k], regular_pass);
                        assigned[k] += shares[k];
                    }
                break;
            }
            if (g_duel_interface_options.layout == 2)
                checked_sprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), split_text(trample ? 3 : 2),
                                remainder);
            else
                checked_sprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), split_text(trample ? 1 : 0),
                                duel_screen()->get_displayed_card_name(a, attacker), remainder);
            highlight_combat_damage_attacker(a, attacker, 1);
            TargetDescription theirs =
                make_target_description(chooser, d, d, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE | TARGET_TYPE_MAY_BLOCK);
            int pick[2] = {-1, -1};
            const int picked = select_target_by_description(theirs, g_ui_message_buffer, 0, pick);
            highlight_combat_damage_attacker(a, attacker, 0);
            g_ui_message_buffer[0] = '\0';
            // A question ended without a pick is asked again; a pick that is not a blocker is refused first.
            if (!picked) continue;
            int k = -1;
            if (pick[0] == d)
                for (int b = 0; b < ai_blocker_count; ++b)
                    if (ai_blocker_cards[b] == pick[1]) k = b;
            if (k == -1) {
                show_split_refusal(split_text(4));
                continue;
            }
            const int blocker = ai_blocker_cards[k];
            if (!trample && has_damage_card_targeting(d, blocker)) {
                show_split_refusal(split_text(5));
                continue;
            }
            int amount = g_recorded_action_player != 0 ? remainder : 1;
            if (trample) {
                const int limit = trample_pick_limit(k, remainder, assigned);
                if (limit <= 0) {
                    show_split_refusal(split_text(10));
                    continue;
                }
                if (amount > limit) amount = limit;
            }
            if (damage_cards[k] == -1 || global_card_instances[a][damage_cards[k]].internal_card_id == -1)
                damage_cards[k] = deal_attacker_damage(a, i, blocker, amount, regular_pass);
            else
                global_card_instances[a][damage_cards[k]].amount += amount;
            assigned[k] += amount;
            remainder -= amount;
        }
    }
}

// The human splits a blocker's damage over the group's attackers.
void human_blocker_split(int a, int chooser, int regular_pass)
{
    const int d = 1 - a;
    int last_blocker = -1;
    int last_answer = 0;
    int last_remainder = 0;
    for (int k = 0; k < ai_blocker_count; ++k) {
        int remainder = combat_damage_blocker_damage[k];
        if (remainder == 0) continue;
        const int blocker = ai_blocker_cards[k];
        const CardInstance& blocking = global_card_instances[d][blocker];
        const bool copy = is_multiblock_copy(d, blocker);
        const bool single_copy = copy && blocking.amount < 2;
        int damage_cards[COMBAT_TABLE_ENTRIES];
        for (int& slot : damage_cards) slot = -1;
        int answer = 0;
        int questions = 0;
        while (remainder != 0 && !duel_question_bound_reached(chooser, questions++, SPLIT_QUESTIONS_LIMIT)) {
            if (g_duel_interface_options.layout == 2)
                checked_sprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), split_text(7), remainder);
            else
                checked_sprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), split_text(6),
                                duel_screen()->get_displayed_card_name(d, blocker), remainder);
            highlight_combat_damage_blocker(d, blocker, 1);
            int j = -1;
            bool finished = false;
            if (combat_damage_attacker_count == 1 && (!(blocking.flags & FLAG_MULTIBLOCKER) || single_copy)) {
                j = 0;
                g_recorded_action_player = 0;
            } else {
                TargetDescription theirs = make_target_description(chooser, a, a, TARGET_KIND_IN_PLAY,
                                                                   CARD_TYPE_CREATURE | TARGET_TYPE_MAY_BLOCK);
                // The 2 of a blocker that blocks several attackers goes with the question (the request mode
                // that lets the chooser end it), never into the description, where it would ask for the
                // spell being cast and refuse every attacker.
                const int prompt_flags = (blocking.flags & FLAG_MULTIBLOCKER) ? 2 : 0;
                int pick[2] = {-1, -1};
                const int picked = select_target_by_description(theirs, g_ui_message_buffer, prompt_flags, pick);
                if (!picked || pick[1] == -2) {
                    finished = true;
                } else if (pick[0] == a) {
                    for (int i = 0; i < combat_damage_attacker_count; ++i)
                        if (combat_damage_attacker_cards[i] == pick[1]) j = i;
                }
            }
            highlight_combat_damage_blocker(d, blocker, 0);
            g_ui_message_buffer[0] = '\0';
            if (finished) {
                answer = -2;
                if (hands_on_damage(d, blocker)) adjust_card_317_damage(d, blocker, remainder);
                break;
            }
            if (j == -1) {
                show_split_refusal(split_text(8));
                continue;
            }
            const int attacker = combat_damage_attacker_cards[j];
            if (has_damage_card_targeting(a, attacker)) {
                show_split_refusal(split_text(9));
                continue;
            }
            const int amount = (g_recorded_action_player != 0 || single_copy) ? remainder : 1;
            if (damage_cards[j] == -1 || global_card_instances[d][damage_cards[j]].internal_card_id == -1)
                damage_cards[j] = deal_blocker_damage(a, attacker, blocker, amount, regular_pass);
            else
                global_card_instances[d][damage_cards[j]].amount += amount;
            remainder -= amount;
            answer = 0;
        }
        last_blocker = blocker;
        last_answer = answer;
        last_remainder = remainder;
    }
    if (last_blocker == -1) return;
    const CardInstance& last = global_card_instances[d][last_blocker];
    const bool single_copy = is_multiblock_copy(d, last_blocker) && last.amount < 2;
    const uint32_t own_bits = last.abilities & ~ABILITY_MARKS_ALL;
    if ((last.flags & FLAG_MULTIBLOCKER) && last_answer != -2 && !single_copy &&
        is_combat_damage_ability_in_step(regular_pass, static_cast<int>(own_bits)))
        adjust_card_317_damage(d, last_blocker, last_remainder);
}

// The computer's hand-on of a multi-blocker's damage to its copies (before the blockers' damage is dealt).
void hand_on_multiblock_damage(int d)
{
    if (combat_damage_attacker_count == 1) {
        int others = 0;
        int multi = 0;
        for (int k = 0; k < ai_blocker_count; ++k) {
            if (global_card_instances[d][ai_blocker_cards[k]].flags & FLAG_MULTIBLOCKER)
                multi += combat_damage_blocker_damage[k];
            else
                others += combat_damage_blocker_damage[k];
        }
        const int T = global_card_instances[1 - d][combat_damage_attacker_cards[0]].toughness;
        for (int k = 0; k < ai_blocker_count; ++k) {
            const int blocker = ai_blocker_cards[k];
            if (!is_multiblocker(d, blocker)) continue;
            const int D = combat_damage_blocker_damage[k];
            int handed = 0;
            if (others + multi < T) {
                handed = D;
            } else {
                int keep = T - others;
                if (keep < 0) keep = 0;
                if (keep < D) {
                    handed = D - keep;
                    others += keep;
                    multi -= keep;
                } else {
                    others += D;
                }
            }
            if (handed != 0 && hands_on_damage(d, blocker)) {
                adjust_card_317_damage(d, blocker, handed);
                combat_damage_blocker_damage[k] -= handed;
            }
        }
    } else {
        for (int k = 0; k < ai_blocker_count; ++k) {
            const int blocker = ai_blocker_cards[k];
            if (!is_multiblocker(d, blocker)) continue;
            if (hands_on_damage(d, blocker)) adjust_card_317_damage(d, blocker, combat_damage_blocker_damage[k]);
            combat_damage_blocker_damage[k] = 0;
        }
    }
}

void run_attacker_search(int a, int defender_chooses, int regular_pass)
{
    int slots[COMBAT_TABLE_ENTRIES];
    for (int& slot : slots) slot = -1;
    clear_combat_damage_assignment_matrix();
    std::memset(combat_damage_best_assignment_matrix, 0, sizeof(combat_damage_best_assignment_matrix));
    int best_low = 2147483647;
    int best_high = -32767;
    g_split_leaves_left = COMBAT_SPLIT_LEAF_BUDGET;
    combat_damage_codes_examined = 0;
    combat_damage_lines_scored = 0;
    assign_attacker_combat_damage(a, 0, defender_chooses, slots, regular_pass, 0, &best_low, &best_high);
    assign_attacker_combat_damage(a, 0, defender_chooses, slots, regular_pass, 1, &best_low, &best_high);
}

void run_blocker_search(int a, int band, int regular_pass)
{
    int slots[COMBAT_TABLE_ENTRIES];
    for (int& slot : slots) slot = -1;
    clear_combat_damage_assignment_matrix();
    std::memset(combat_damage_best_assignment_matrix, 0, sizeof(combat_damage_best_assignment_matrix));
    int best_low = 2147483647;
    int best_high = -1;
    g_split_leaves_left = COMBAT_SPLIT_LEAF_BUDGET;
    combat_damage_codes_examined = 0;
    combat_damage_lines_scored = 0;
    assign_blocker_combat_damage(a, 0, band, slots, regular_pass, 0, &best_low, &best_high);
    assign_blocker_combat_damage(a, 0, band, slots, regular_pass, 1, &best_low, &best_high);
}

// The attackers and blockers of the group led by slot t.
void fill_group_tables(int a, int t, int regular_pass, bool* banding_blocker)
{
    const int d = 1 - a;
    combat_damage_attacker_count = 0;
    for (int n = 0; n < g_active_cards_count[a] && combat_damage_attacker_count < COMBAT_TABLE_ENTRIES; ++n) {
        const CardInstance& instance = global_card_instances[a][n];
        if (instance.internal_card_id == -1) continue;
        if (n != t && instance.combat_link != t) continue;
        if ((instance.state & (STATE_IN_PLAY | STATE_ATTACKING | STATE_PHASED_OUT)) != (STATE_IN_PLAY | STATE_ATTACKING))
            continue;
        // Killed in the first-strike pass: it waits for the graveyard pass but deals no more damage.
        if (instance.flags & FLAG_DYING) continue;
        const int i = combat_damage_attacker_count++;
        combat_damage_attacker_cards[i] = n;
        combat_damage_attacker_toughness[i] = C_get_abilities(a, n, EVENT_TOUGHNESS, -1);
        combat_damage_attacker_abilities[i] = static_cast<int>(abilities_now(a, n));
        int power = C_get_abilities(a, n, EVENT_POWER, -1);
        if (power < 0) power = 0;
        combat_damage_attacker_damage[i] =
            is_combat_damage_ability_in_step(regular_pass, combat_damage_attacker_abilities[i]) ? power : 0;
    }
    ai_blocker_count = 0;
    *banding_blocker = false;
    const int leader = combat_damage_attacker_count > 0 ? combat_damage_attacker_cards[0] : t;
    for (int m = 0; m < g_active_cards_count[d] && ai_blocker_count < COMBAT_TABLE_ENTRIES; ++m) {
        if (!is_in_play(d, m) || global_card_instances[d][m].combat_link != t) continue;
        if (global_card_instances[d][m].flags & FLAG_DYING) continue;
        const int k = ai_blocker_count++;
        ai_blocker_cards[k] = m;
        combat_damage_blocker_toughness[k] =
            C_get_abilities(d, m, EVENT_TOUGHNESS, leader) - global_card_instances[d][m].damage;
        combat_damage_blocker_abilities[k] = static_cast<int>(abilities_now(d, m));
        int power = C_get_abilities(d, m, EVENT_POWER, leader);
        if (power < 0) power = 0;
        const bool strikes = is_combat_damage_ability_in_step(regular_pass, combat_damage_blocker_abilities[k]);
        combat_damage_blocker_damage[k] =
            (global_card_instances[d][m].state & STATE_TAPPED) || !strikes ? 0 : power;
        if (combat_damage_blocker_abilities[k] & ABILITY_BANDING) *banding_blocker = true;
    }
}

void resolve_group(int a, int t, int regular_pass, bool* sound_played)
{
    const int d = 1 - a;
    if (!*sound_played) {
        *sound_played = true;
        if (!duel_in_simulation()) duel_screen()->play_sound_effect(20);
    }
    bool banding_blocker = false;
    fill_group_tables(a, t, regular_pass, &banding_blocker);
    if (combat_damage_attacker_count == 0) return;

    if (ai_blocker_count == 0) {
        for (int i = 0; i < combat_damage_attacker_count; ++i) {
            const int damage = combat_damage_attacker_damage[i];
            if (damage == 0) continue;
            const CardInstance& attacker = global_card_instances[a][combat_damage_attacker_cards[i]];
            if (!(attacker.state & STATE_BLOCKED) || (combat_damage_attacker_abilities[i] & ABILITY_TRAMPLE))
                damage_player(d, damage, a, combat_damage_attacker_cards[i]);
        }
        return;
    }
    for (int i = 0; i < combat_damage_attacker_count; ++i)
        global_card_instances[a][combat_damage_attacker_cards[i]].state |= STATE_BLOCKED;

    // The attackers' damage.
    if (ai_blocker_count == 1) {
        for (int i = 0; i < combat_damage_attacker_count; ++i)
            if (combat_damage_attacker_damage[i] > 0)
                deal_attacker_damage(a, i, ai_blocker_cards[0], combat_damage_attacker_damage[i], regular_pass);
    } else {
        const int chooser = banding_blocker ? d : a;
        if (computer_splits(chooser))
            run_attacker_search(a, banding_blocker ? 1 : 0, regular_pass);
        else
            human_attacker_split(a, chooser, regular_pass);
    }

    // The blockers' damage.
    const bool multiblock = (g_battlefield_extra_ability_flags & BATTLEFIELD_MULTIBLOCK) != 0;
    const bool networked = (g_duel_network_flags & 2) != 0;
    if (multiblock && d == g_other_player && !networked) hand_on_multiblock_damage(d);
    const bool exception = multiblock && (d == g_active_player || networked);
    if (combat_damage_attacker_count == 1 && !exception) {
        const int attacker = combat_damage_attacker_cards[0];
        for (int k = 0; k < ai_blocker_count; ++k)
            if (combat_damage_blocker_damage[k] > 0)
                deal_blocker_damage(a, attacker, ai_blocker_cards[k], combat_damage_blocker_damage[k], regular_pass);
        return;
    }
    const int chooser = combat_damage_attacker_count > 1 ? a : d;
    if (computer_splits(chooser))
        run_blocker_search(a, combat_damage_attacker_count > 1 ? 1 : 0, regular_pass);
    else
        human_blocker_split(a, chooser, regular_pass);
}

// The trample excess of this pass. Each blocker is assigned lethal damage by the toughness it has left, and
// what a trampler assigned beyond that reaches the defending player. The reckoning is made on the damage as
// assigned, before prevention: damage that a blocker's protection or a shield then prevents was still assigned
// to the blocker, and the rest of the trampler's damage tramples over all the same. Nothing tramples over while
// any blocker of the group was assigned less than its lethal damage: a trampler blocked by several creatures
// reaches the player with at most its damage less the lethal damage of all of them.
struct TrampleTable {
    int count = 0;
    int cards[COMBAT_TABLE_ENTRIES];
    int toughness[COMBAT_TABLE_ENTRIES] = {};
    int group[COMBAT_TABLE_ENTRIES] = {};  // the leader of the attacking group it blocks
};

void build_trample_table(int a, TrampleTable* table)
{
    const int d = 1 - a;
    table->count = 0;
    for (int m = 0; m < g_active_cards_count[d] && table->count < COMBAT_TABLE_ENTRIES; ++m) {
        const CardInstance& blocker = global_card_instances[d][m];
        if (blocker.internal_card_id == -1 || blocker.combat_link == 255) continue;
        // Killed earlier and waiting in play: it took no part in the split, as in the group's tables.
        if (blocker.flags & FLAG_DYING) continue;
        table->cards[table->count] = m;
        table->group[table->count] = blocker.combat_link;
        // The other card names no card: the toughness every attacker meets. The shielding aura changes nothing
        // here: it prevents the damage assigned, not the need to assign lethal damage.
        table->toughness[table->count] = C_get_abilities(d, m, EVENT_TOUGHNESS, DUEL_INSTANCE_SLOTS) - blocker.damage;
        ++table->count;
    }
}

// One of the pass's Damage cards as the split made it.
struct AssignedDamage {
    int attached_to_player;
    int attached_to_card;
    uint32_t flags;
    int amount;  // with its adjustment
    int source_player;
    int source_card;
};

struct PassAssignments {
    int count = 0;
    AssignedDamage cards[sizeof(g_pass_damage_cards) / sizeof(g_pass_damage_cards[0])];
};

// Taken after the split and before the damage step: prevention changes the cards' amounts and removes them.
void take_pass_assignments(PassAssignments* assignments)
{
    assignments->count = 0;
    for (int e = 0; e < g_pass_damage_card_count; ++e) {
        const PassDamageCard& entry = g_pass_damage_cards[e];
        const CardInstance& card = global_card_instances[entry.holder][entry.slot];
        if (card.internal_card_id != g_damage_card_internal_card_id) continue;
        assignments->cards[assignments->count++] =
            AssignedDamage{card.attached_to_player == 255 ? -1 : card.attached_to_player, card.attached_to_card,
                           card.flags, card.amount + card.adjustment,
                           card.source_player == 255 ? -1 : card.source_player, card.source_card};
    }
}

bool pass_card_matches(const AssignedDamage& card, int d, int blocker, int regular_pass, bool trample)
{
    if (card.attached_to_player != d || card.attached_to_card != blocker) return false;
    if (((card.flags & FLAG_FIRST_STRIKE_DAMAGE) != 0) == (regular_pass != 0)) return false;
    if (!(card.flags & FLAG_COMBAT_DAMAGE)) return false;
    return ((card.flags & FLAG_TRAMPLE_DAMAGE) != 0) == trample;
}

void deal_trample_excess(int a, int regular_pass, const TrampleTable& table, const PassAssignments& assignments)
{
    const int d = 1 - a;
    struct Excess {
        int amount;
        int source_player;
        int source_card;
    };
    Excess excess[2 * DUEL_USABLE_SLOTS];
    int excess_count = 0;
    // A group one of whose blockers was assigned less than its lethal damage tramples over none.
    bool short_of_lethal[256] = {};
    for (int b = 0; b < table.count; ++b) {
        int assigned = 0;
        for (int e = 0; e < assignments.count; ++e)
            if (pass_card_matches(assignments.cards[e], d, table.cards[b], regular_pass, false) ||
                pass_card_matches(assignments.cards[e], d, table.cards[b], regular_pass, true))
                assigned += assignments.cards[e].amount;
        if (assigned < table.toughness[b]) short_of_lethal[table.group[b]] = true;
    }
    for (int b = 0; b < table.count; ++b) {
        if (short_of_lethal[table.group[b]]) continue;
        int R = table.toughness[b];
        for (int e = 0; e < assignments.count; ++e)
            if (pass_card_matches(assignments.cards[e], d, table.cards[b], regular_pass, false))
                R -= assignments.cards[e].amount;
        for (int e = 0; e < assignments.count; ++e) {
            const AssignedDamage& card = assignments.cards[e];
            if (!pass_card_matches(card, d, table.cards[b], regular_pass, true)) continue;
            const int X = card.amount;
            if (X > R && excess_count < 2 * DUEL_USABLE_SLOTS)
                excess[excess_count++] = Excess{X - R < X ? X - R : X, card.source_player, card.source_card};
            R -= X;
        }
    }
    for (int e = 0; e < excess_count; ++e) damage_player(d, excess[e].amount, excess[e].source_player, excess[e].source_card);
}

void damage_pass(int a, int regular_pass)
{
    const int phase = regular_pass ? PHASE_COMBAT_DAMAGE : PHASE_FIRST_STRIKE_DAMAGE;
    g_current_phase = phase;
    update_phase_display(a, phase);
    note_combat_pass(a, regular_pass, false);
    g_pass_damage_card_count = 0;
    bool sound_played = false;
    for (int t = 0; t < g_active_cards_count[a]; ++t) {
        const CardInstance& leader = global_card_instances[a][t];
        if (leader.combat_link != 255 && leader.combat_link != t) continue;
        // Only slots with an attacking group: a free or idle slot leads no group.
        bool attacking = false;
        for (int n = 0; n < g_active_cards_count[a] && !attacking; ++n) {
            const CardInstance& member = global_card_instances[a][n];
            attacking = member.internal_card_id != -1 && (n == t || member.combat_link == t) &&
                        (member.state & (STATE_IN_PLAY | STATE_ATTACKING | STATE_PHASED_OUT)) ==
                            (STATE_IN_PLAY | STATE_ATTACKING);
        }
        if (!attacking) continue;
        resolve_group(a, t, regular_pass, &sound_played);
    }
    TrampleTable trample;
    build_trample_table(a, &trample);
    if (!duel_in_simulation()) {
        g_phase_was_skipped = 0;
        g_phase_response_window_open = 0;
        g_phase_stop_suppressed = 0;
    } else {
        g_phase_response_window_open = 0;
    }
    PassAssignments assignments;
    take_pass_assignments(&assignments);
    process_damage_prevention();
    if (g_phase_was_skipped == 0 && !duel_in_simulation() && prompt_stop_phase_anyway(g_current_phase) != 0)
        g_phase_was_skipped = 1;
    deal_trample_excess(a, regular_pass, trample, assignments);
    regenerate_or_graveyard_triggers();
    process_damage_prevention();
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_EFFECT_KILLED) {
        g_battlefield_extra_ability_flags &= ~BATTLEFIELD_EFFECT_KILLED;
        pending_killed_card_handler = process_killed_card;
        regenerate_or_graveyard_triggers();
        process_damage_prevention();
    }
    note_combat_pass(a, regular_pass, true);
    g_phase_response_window_open = 0;
    if (!duel_in_simulation()) g_phase_stop_suppressed = 0;
    if (g_phase_was_skipped == 0 && !duel_in_simulation()) prompt_stop_phase_anyway(g_current_phase);
}

}  // namespace

void duel_set_combat_pass_observer(CombatPassObserver observer, void* context)
{
    g_combat_pass_observer = observer;
    g_combat_pass_observer_context = context;
}

void resolve_combat_damage(int attacking_player)
{
    if (attacking_player != 0 && attacking_player != 1) return;
    damage_pass(attacking_player, 0);
    damage_pass(attacking_player, 1);
    g_current_phase = PHASE_COMBAT_DAMAGE;
}

void assign_attacker_combat_damage(int attacking_player, int row, int defender_chooses, int* damage_card_slots,
                                   int regular_pass, int apply, int* best_low, int* best_high)
{
    const int a = attacking_player;
    const int d = 1 - a;
    const int blockers = ai_blocker_count;
    if (apply) {
        for (int i = row; i < combat_damage_attacker_count; ++i)
            for (int k = 0; k < blockers; ++k) {
                const int share = combat_damage_best_assignment_matrix[i][k];
                const int blocker = ai_blocker_cards[k];
                // A trampler's share to a shielded blocker is assigned (the aura prevents it): it is the blocker's
                // lethal damage, which the damage past it is reckoned from.
                const bool trample = (combat_damage_attacker_abilities[i] & ABILITY_TRAMPLE) != 0;
                if (share <= 0 || (!trample && has_damage_card_targeting(d, blocker))) {
                    combat_damage_assignment_matrix[i][k] = 0;
                    continue;
                }
                combat_damage_assignment_matrix[i][k] = share;
                const int slot = deal_attacker_damage(a, i, blocker, share, regular_pass);
                if (damage_card_slots != nullptr && k < COMBAT_TABLE_ENTRIES) damage_card_slots[k] = slot;
            }
        return;
    }
    if (row >= combat_damage_attacker_count) {
        --g_split_leaves_left;
        score_and_keep(score_attacker_line(a), combat_damage_attacker_count, defender_chooses, best_low, best_high);
        return;
    }
    int* cells = combat_damage_assignment_matrix[row];
    const int D = combat_damage_attacker_damage[row];
    const int64_t limit = 256LL * ((g_valdrenne_difficulty < 0 ? 0 : g_valdrenne_difficulty) + 1);
    const int64_t n = bounded_power(static_cast<int64_t>(D) + 1, blockers, limit);
    // A blocker with the shielding aura takes part in the search like any other: the lines giving it a share
    // are scored; when the kept line is dealt a plain attacker's share is dropped, and a trampler's is dealt for
    // the aura to prevent.
    // A trampler's split keeps to the blockers' lethal damage (toughness left, less what the rows above gave):
    // no blocker gets more than it while another gets less, as a person's split is held to.
    const bool trample = (combat_damage_attacker_abilities[row] & ABILITY_TRAMPLE) != 0;
    int wanted[COMBAT_TABLE_ENTRIES] = {};
    for (int k = 0; k < blockers; ++k) {
        wanted[k] = combat_damage_blocker_toughness[k];
        for (int i = 0; i < row; ++i) wanted[k] -= combat_damage_assignment_matrix[i][k];
        if (wanted[k] < 0) wanted[k] = 0;
    }
    if (n <= limit && g_split_leaves_left > 0) {
        const int64_t last = n < SPLIT_CODE_LIMIT ? n : SPLIT_CODE_LIMIT;
        for (int64_t code = 0; code < last && g_split_leaves_left > 0; ++code) {
            ++combat_damage_codes_examined;
            for (int k = 0; k < blockers; ++k) cells[k] = 0;
            int64_t rest = code;
            int sum = 0;
            for (int k = 0; k < blockers && sum < D; ++k) {
                cells[k] = static_cast<int>(rest % (D + 1));
                rest /= D + 1;
                sum += cells[k];
            }
            if (sum != D) continue;
            if (trample && !keeps_to_lethal_damage(cells, wanted, blockers)) continue;
            combat_damage_current_assignment_codes[row] = code;
            assign_attacker_combat_damage(a, row + 1, defender_chooses, damage_card_slots, regular_pass, 0, best_low,
                                          best_high);
        }
        for (int k = 0; k < blockers; ++k) cells[k] = 0;
        return;
    }
    // Too many splits, or the leaf budget spent: the quick split, without branching.
    if (trample)
        trample_quick_split(D, blockers, wanted, combat_damage_blocker_abilities, cells);
    else
        quick_split(D, blockers, combat_damage_blocker_toughness, combat_damage_blocker_abilities, cells);
    combat_damage_current_assignment_codes[row] = pack_code(cells, blockers, D);
    assign_attacker_combat_damage(a, row + 1, defender_chooses, damage_card_slots, regular_pass, 0, best_low,
                                  best_high);
    for (int k = 0; k < blockers; ++k) cells[k] = 0;
}

void assign_blocker_combat_damage(int attacking_player, int row, int band, int* damage_card_slots, int regular_pass,
                                  int apply, int* best_low, int* best_high)
{
    const int a = attacking_player;
    const int d = 1 - a;
    const int attackers = combat_damage_attacker_count;
    if (apply) {
        for (int k = row; k < ai_blocker_count; ++k) {
            const int blocker = ai_blocker_cards[k];
            const bool tapped = (global_card_instances[d][blocker].state & STATE_TAPPED) != 0;
            for (int j = 0; j < attackers; ++j) {
                const int share = combat_damage_best_assignment_matrix[k][j];
                const int attacker = combat_damage_attacker_cards[j];
                if (tapped || share <= 0 || has_damage_card_targeting(a, attacker)) {
                    combat_damage_assignment_matrix[k][j] = 0;
                    continue;
                }
                combat_damage_assignment_matrix[k][j] = share;
                const int slot = deal_blocker_damage(a, attacker, blocker, share, regular_pass);
                if (damage_card_slots != nullptr && j < COMBAT_TABLE_ENTRIES) damage_card_slots[j] = slot;
            }
        }
        return;
    }
    if (row >= ai_blocker_count) {
        --g_split_leaves_left;
        score_and_keep(score_blocker_line(a), ai_blocker_count, band, best_low, best_high);
        return;
    }
    int* cells = combat_damage_assignment_matrix[row];
    for (int j = 0; j < attackers; ++j) cells[j] = 0;
    const int blocker = ai_blocker_cards[row];
    const int D = combat_damage_blocker_damage[row];
    if ((global_card_instances[d][blocker].state & STATE_TAPPED) || D <= 0) {
        combat_damage_current_assignment_codes[row] = 0;
        assign_blocker_combat_damage(a, row + 1, band, damage_card_slots, regular_pass, 0, best_low, best_high);
        return;
    }
    if (g_split_leaves_left <= 0) {
        int toughness[COMBAT_TABLE_ENTRIES] = {};
        for (int j = 0; j < attackers; ++j) toughness[j] = combat_damage_attacker_toughness[j];
        quick_split(D, attackers, toughness, combat_damage_attacker_abilities, cells);
        combat_damage_current_assignment_codes[row] = pack_code(cells, attackers, D);
        assign_blocker_combat_damage(a, row + 1, band, damage_card_slots, regular_pass, 0, best_low, best_high);
        for (int j = 0; j < attackers; ++j) cells[j] = 0;
        return;
    }
    const int64_t n = bounded_power(static_cast<int64_t>(D) + 1, attackers, RESTRICTED_SPLIT_CODES);
    if (n <= RESTRICTED_SPLIT_CODES) {
        // Every code decoded over all attackers: each split whose shares make the whole damage, once.
        for (int64_t code = 0; code < n && g_split_leaves_left > 0; ++code) {
            ++combat_damage_codes_examined;
            int64_t rest = code;
            int sum = 0;
            for (int j = 0; j < attackers; ++j) {
                cells[j] = static_cast<int>(rest % (D + 1));
                rest /= D + 1;
                sum += cells[j];
            }
            if (sum != D) continue;
            combat_damage_current_assignment_codes[row] = code;
            assign_blocker_combat_damage(a, row + 1, band, damage_card_slots, regular_pass, 0, best_low, best_high);
        }
    } else {
        // Restricted walk: each attacker in order takes 0, 1 or all of what remains; the last takes the rest.
        // Walked as a counter of choices per attacker (0 none, 1 one point, 2 the rest).
        int choice[COMBAT_TABLE_ENTRIES] = {};
        // The walk itself is bounded too: splits that repeat another are skipped without scoring.
        for (int steps = 0; steps < 4 * COMBAT_SPLIT_LEAF_BUDGET; ++steps) {
            int remainder = D;
            for (int j = 0; j < attackers; ++j) {
                int share = 0;
                if (j == attackers - 1)
                    share = remainder;
                else if (choice[j] == 1)
                    share = remainder > 0 ? 1 : 0;
                else if (choice[j] == 2)
                    share = remainder;
                cells[j] = share;
                remainder -= share;
            }
            // Choices that give nothing where a one or a rest was asked repeat another split: skipped.
            bool canonical = true;
            int left = D;
            for (int j = 0; j + 1 < attackers; ++j) {
                if (choice[j] != 0 && left == 0) canonical = false;
                if (choice[j] == 2 && left == 1) canonical = false;  // the rest is the one point
                left -= cells[j];
            }
            if (canonical) {
                combat_damage_current_assignment_codes[row] = pack_code(cells, attackers, D);
                assign_blocker_combat_damage(a, row + 1, band, damage_card_slots, regular_pass, 0, best_low,
                                             best_high);
            }
            if (g_split_leaves_left <= 0) break;
            int j = 0;
            while (j + 1 < attackers && choice[j] == 2) choice[j++] = 0;
            if (j + 1 >= attackers) break;
            ++choice[j];
        }
    }
    for (int j = 0; j < attackers; ++j) cells[j] = 0;
}

int adjust_card_317_damage(int player, int card, int value)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& self = global_card_instances[player][card];
    const int row = self.internal_card_id;
    const bool legacy = valid_row_id(row) && global_cards_data[row].function == card_317_legacy;
    if (!legacy && !duel_row_behaviour_is(row, "card_317") && !carries_multiblock_effect(player, card)) return 0;
    int source_player = player;
    int source_card = card;
    if (legacy) {
        source_player = self.source_player;
        source_card = self.source_card;
    }
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (legacy && c == card) continue;
        CardInstance& copy = global_card_instances[player][c];
        if (!valid_row_id(copy.internal_card_id) || global_cards_data[copy.internal_card_id].function != card_317_legacy)
            continue;
        if (copy.source_player != source_player || copy.source_card != source_card) continue;
        copy.power = static_cast<int16_t>(value);
        copy.amount -= 1;
    }
    return 0;
}

int is_combat_damage_ability_in_step(int regular_pass, int ability_bits)
{
    const bool first_strike = (ability_bits & ABILITY_FIRST_STRIKE) != 0;
    return regular_pass ? (first_strike ? 0 : 1) : (first_strike ? 1 : 0);
}

void clear_combat_damage_assignment_matrix()
{
    std::memset(combat_damage_assignment_matrix, 0, sizeof(combat_damage_assignment_matrix));
}

void highlight_combat_damage_attacker(int player, int card, int on)
{
    if (!duel_valid_card(player, card)) return;
    if (on)
        global_card_instances[player][card].flags |= FLAG_SPLIT_HIGHLIGHT;
    else
        global_card_instances[player][card].flags &= ~FLAG_SPLIT_HIGHLIGHT;
}

void highlight_combat_damage_blocker(int player, int card, int on)
{
    highlight_combat_damage_attacker(player, card, on);
}

int has_damage_card_targeting(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& aura = global_card_instances[p][c];
            if (!valid_row_id(aura.internal_card_id)) continue;
            if (global_cards_data[aura.internal_card_id].card_id != SPLIT_CARD_ID_SHIELDED) continue;
            if (aura.attached_to_player == player && aura.attached_to_card == card) return 1;
        }
    return 0;
}
