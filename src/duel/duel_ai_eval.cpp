// The computer opponent's opinion of a position: life on a falling curve, the material on each side (lands
// by type, creatures by size and keywords, other cards by kind), auras, and the threat of the next attack.
#include <cstdio>
#include <cstring>

#include "data/card_csv.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"

namespace {

// Caps the attackers looked at in the look-ahead; with more than eight, the weakest by power are
// left out.
constexpr int THREATS_KEPT = 8;

int clamp_int(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// A printed or cached value as a plain number: the variable mark cleared, below 0 taken as 0.
int plain_value(int value)
{
    if (value < 0) return 0;
    return value & ~CARD_VARIABLE_VALUE;
}

// The query fills its first argument for player 1 and its second for player 0, hence the swapped
// order of the two addresses.
int landwalk_mask_of(int player)
{
    int masks[2] = {0, 0};
    get_landwalk_evasion_masks(&masks[1], &masks[0]);
    return masks[player & 1];
}

uint32_t abilities_of(int player, int card)
{
    return static_cast<uint32_t>(C_get_abilities(player, card, EVENT_ABILITIES, -1)) & ~ABILITY_MARKS_ALL;
}

// Subtype 0 counts as a wall: card_value gives it no power, and the attack look-ahead skips it
// unless FLAG_WALL_MAY_ATTACK is set.
bool is_wall(const CardData& row)
{
    return row.subtype == 0;
}

// The threat bonus of o's creature (w = o) against p: what it costs p when no blocker of p stops it.
int creature_threat(int p, int creature_player, int creature, int P, int T, uint32_t abilities)
{
    const int W = g_ai_combat_value_weights[p];
    const int mask = landwalk_mask_of(p);
    bool any_blocker = false;
    for (int b = 0; b < g_active_cards_count[p]; ++b) {
        if (!is_in_play(p, b)) continue;
        const int row = global_card_instances[p][b].internal_card_id;
        if (row < 0 || row >= CARD_TABLE_ROWS || !(global_cards_data[row].type & CARD_TYPE_CREATURE)) continue;
        if (!can_block_attacker_with_abilities(p, b, creature_player, creature, static_cast<int>(abilities), mask))
            continue;
        any_blocker = true;
        const int toughness = C_get_abilities(p, b, EVENT_TOUGHNESS, creature);
        const int power = C_get_abilities(p, b, EVENT_POWER, creature);
        // One able blocker that outlasts the attacker or kills it is enough to cancel the whole
        // bonus, so the order of the slots does not matter.
        if (toughness > P || power >= T) return 0;
    }
    // P comes from card_value already doubled. A creature of power 3 against a weight of 8 costs 8
    // * 6 * 24 / 16 = 72.
    int bonus = W * P * 24 / 16;
    // The extra for a lethal hit needs a board without a single able blocker; one that would
    // merely die in the block still prevents it.
    if (!any_blocker && P >= g_life[p]) bonus += 256;
    return bonus;
}

// The value of one card of player w in p's evaluation; *threat collects the threat bonus of w's creatures.
int card_value(int p, int w, int card, uint8_t marks[2][DUEL_USABLE_SLOTS], int* threat)
{
    const CardInstance& instance = global_card_instances[w][card];
    const CardData& row = global_cards_data[instance.internal_card_id];
    const bool in_play = (instance.state & STATE_IN_PLAY) != 0;
    const int type = row.type;
    // Cards that match no case below, or match one that leaves v alone, are worth this 1.
    int v = 1;
    // The tests run in order, so an artifact creature is valued as a creature. The later == tests
    // take pure enchantments and artifacts only.
    if (type & CARD_TYPE_CREATURE) {
        const int P = is_wall(row) ? 0 : 2 * plain_value(instance.power);
        const int T = plain_value(instance.toughness);
        // A 2/2 has P = 4 and T = 2, giving 6 * 7 / 2 = 21; a wall of toughness 5 gives 9 * 3 / 2
        // = 13.
        v = (T + 4) * (P + 3) / 2;
        if ((instance.state & STATE_TAPPED) && w == g_current_player) v -= 1;
        const uint32_t abilities = in_play ? abilities_of(w, card) : row.abilities;
        // The keyword factors compound, and each step rounds down: 21 with trample becomes 31, and
        // with first strike as well 46.
        if (abilities & ABILITY_TRAMPLE) v = v * 3 / 2;
        if (abilities & ABILITY_FIRST_STRIKE) v = v * 3 / 2;
        if (row.flags & (ROW_FLAG_ACTIVATED_INSTANT | ROW_FLAG_ACTIVATED_INTERRUPT)) v = v * 3 / 2;
        // Banding grows with toughness: T = 1 changes nothing, T = 3 doubles the value and T = 0
        // halves it.
        if (abilities & ABILITY_BANDING) v = v * (T + 1) / 2;
        if (abilities & ABILITY_REGENERATION) v = v * 3 / 2;
        // The threat is gathered on p's own turn only, for the other side's creatures, and stays
        // out of simulated combat.
        if (g_ai_combat_simulation_active == 0 && w == 1 - p && g_current_player == p && is_in_play(w, card))
            *threat += creature_threat(p, w, card, P, T, abilities);
        if (in_play)
            v *= 3;
        else if (duel_row_behaviour_is(instance.internal_card_id, "card_492"))
            v = 1;
        // A weight of 8 is neutral. The 2/2 worth 21 triples to 63 in play and stays 63 at weight
        // 8, or becomes 126 at 16.
        v = v * g_ai_combat_value_weights[2 + w] / 8;
    } else if (type & CARD_TYPE_LAND) {
        // This is only a small correction for tapping; the main worth of lands in play is added by
        // type in side_material.
        v = in_play ? ((instance.state & STATE_TAPPED) ? 0 : 1) : 2;
    } else if (type == CARD_TYPE_ENCHANTMENT) {
        if (!in_play) {
            v = 3;
        } else {
            const int ap = instance.attached_to_player;
            const int ac = instance.attached_to_card;
            // The bit names the side holding the aura, not the side of the enchanted card.
            // ai_opinion_of_gamestate turns these bits into points once both sides have been
            // valued.
            if (ap < DUEL_PLAYERS && ac >= 0 && ac < DUEL_USABLE_SLOTS) marks[ap][ac] |= static_cast<uint8_t>(1 << w);
        }
    } else if (type == CARD_TYPE_ARTIFACT) {
        v = in_play ? 6 * (row.generic_cost + 1) : 1;
    } else if (type & (CARD_TYPE_SORCERY | CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT)) {
        if (!in_play) v = 12 * GetCardRarity(instance.internal_card_id);
    } else if (type & CARD_TYPE_ENCHANTMENT) {
        if (!in_play) v = 3;
    }
    return v;
}

// The material of player w: floating mana (which burns), lands by basic type and every card's value.
int side_material(int p, int w, uint8_t marks[2][DUEL_USABLE_SLOTS])
{
    int G = (w == g_other_player ? -72 : -24) * g_raw_mana_available[w][COLOR_ANY];
    for (int t = 1; t <= 5; ++t)
        for (int k = 1; k <= g_basiclandtypes_controlled[w][t]; ++k) G += 48 / k;
    // 2 lists the cards of player 0 and 3 those of player 1. Lines are appended, so the buffer has
    // to be emptied before the first one.
    const bool listing = g_reveal_all_world_info == 2 + w;
    int threat = 0;
    for (int c = 0; c < g_active_cards_count[w] && c < DUEL_USABLE_SLOTS; ++c) {
        const CardInstance& instance = global_card_instances[w][c];
        const int row = instance.internal_card_id;
        if (row < 0 || row >= CARD_TABLE_ROWS || (instance.state & STATE_PHASED_OUT)) continue;
        if (global_cards_data[row].type & CARD_TYPE_EFFECT) continue;
        const int v = card_value(p, w, c, marks, &threat);
        G += v;
        if (listing) {
            const size_t used = std::strlen(g_ui_message_buffer);
            std::snprintf(g_ui_message_buffer + used, sizeof(g_ui_message_buffer) - used, "%s %d\n",
                          global_cards_data[row].short_name, v);
        }
    }
    // The threat raises the attacker's own side; it hurts p because the caller subtracts the other
    // side's sum.
    return G + threat;
}

// One possible attacker of the other side, with its slot and its values after any pump answers;
// the list is kept strongest first.
struct Threat {
    int card;
    int power;
    int toughness;
    uint32_t abilities;
};

}  // namespace

int ai_card_worth(int player, int card)
{
    if ((player != 0 && player != 1) || card < 0 || card >= DUEL_USABLE_SLOTS) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    if (instance.internal_card_id < 0 || instance.internal_card_id >= CARD_TABLE_ROWS) return 0;
    if (global_cards_data[instance.internal_card_id].type & CARD_TYPE_EFFECT) return 0;
    // Seen from its own side, a card carries no threat bonus (that is the other side's worry), and the marks of
    // the auras are the position's, not the card's.
    uint8_t marks[2][DUEL_USABLE_SLOTS];
    int threat = 0;
    return card_value(player, player, card, marks, &threat);
}

// Early points count most: life 3 is worth 36 + 24 + 20 = 80, and from the 25th point on each adds
// 12. Zero or negative life gives 0.
int ai_life_value(int life)
{
    int total = 0;
    for (int k = 1; k <= life; ++k) total += 24 / k + 12;
    return total;
}

int ai_opinion_of_gamestate(int p)
{
    if (p != 0 && p != 1) return 0;
    const int o = 1 - p;
    const int* W = g_ai_combat_value_weights;
    // Stays 1 for the whole evaluation and goes back to 0 at the end, so a new return in between
    // would leave it set.
    g_adventure_duel_internal_card_id = 1;
    uint8_t marks[2][DUEL_USABLE_SLOTS];
    std::memset(marks, 0, sizeof(marks));
    if (g_reveal_all_world_info == 2 || g_reveal_all_world_info == 3) g_ui_message_buffer[0] = '\0';

    int total = ai_life_value(g_life[p]) * W[p] / 8 - ai_life_value(g_life[o]) * W[o] / 8;
    // Being dead outweighs having killed: p at 0 life costs 600 and at -2 costs 1200, while the
    // opponent at 0 brings 512 and at -2 brings 1024.
    if (g_life[p] <= 0) total += 300 * g_life[p] - 600;
    if (g_life[o] <= 0) total += 512 - 256 * g_life[o];

    int G[2];
    for (int w = 0; w < DUEL_PLAYERS; ++w) G[w] = side_material(p, w, marks);
    total += G[p] - G[o];
    // Stored before the aura points and the attack look-ahead, and without life, so these are pure
    // material sums.
    g_ai_side_scores[0] = G[0];
    g_ai_side_scores[1] = G[1];

    for (int w = 0; w < DUEL_PLAYERS; ++w)
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
            // Several auras of one side on the same card count once, and auras of both sides on it
            // cancel out.
            if (marks[w][c] & (1 << p)) total += 2;
            if (marks[w][c] & (1 << o)) total -= 2;
        }

    if (g_ai_combat_simulation_active == 0 && g_current_player == p) total = ai_opinion_of_gamestate_continued(p, total);
    g_adventure_duel_internal_card_id = 0;
    return total;
}

// Plays out the other side's next attack greedily: the strongest attackers come first, and each is
// met by a good block, let through or chump-blocked, with the cost taken from total.
int ai_opinion_of_gamestate_continued(int p, int total)
{
    if (p != 0 && p != 1) return total;
    const int o = 1 - p;
    const int* W = g_ai_combat_value_weights;
    // The opponent's untapped lands stand for what it could still spend on its attack.
    int saved_pool[MANA_POOL_SLOTS];
    std::memcpy(saved_pool, g_special_mana_pool[o], sizeof(saved_pool));
    // The real pool is put back at the end, so every path through the loops below must reach that
    // copy.
    for (int k = 0; k < MANA_POOL_SLOTS; ++k) g_special_mana_pool[o][k] = g_basiclandtypes_controlled[o][k];

    Threat threats[THREATS_KEPT];
    int kept = 0;
    for (int c = 0; c < g_active_cards_count[o] && c < DUEL_USABLE_SLOTS; ++c) {
        if (!is_in_play(o, c)) continue;
        const CardInstance& instance = global_card_instances[o][c];
        const CardData& row = global_cards_data[instance.internal_card_id];
        if (!(row.type & CARD_TYPE_CREATURE)) continue;
        if (is_wall(row) && !(instance.flags & FLAG_WALL_MAY_ATTACK)) continue;
        Threat t{c, C_get_abilities(o, c, EVENT_POWER, -1), C_get_abilities(o, c, EVENT_TOUGHNESS, -1),
                 abilities_of(o, c)};
        if (o == g_active_player) {
            if (row.flags & ROW_FLAG_PUMP_POWER) t.power += dispatch_event_to_single_card(o, c, 57, p, -1);
            if (row.flags & ROW_FLAG_PUMP_TOUGHNESS) t.toughness += dispatch_event_to_single_card(o, c, 58, p, -1);
        }
        // Insertion by falling power; equal powers keep slot order. Once the list is full, a
        // stronger newcomer pushes out the last entry.
        int at = 0;
        while (at < kept && threats[at].power >= t.power) ++at;
        if (at >= THREATS_KEPT) continue;
        const int last = kept < THREATS_KEPT ? kept : THREATS_KEPT - 1;
        for (int i = last; i > at; --i) threats[i] = threats[i - 1];
        threats[at] = t;
        if (kept < THREATS_KEPT) ++kept;
    }

    const int mask = landwalk_mask_of(p);
    const int life = g_life[p];
    int unblocked = 0;
    // A blocker given to one attacker is marked here so that it cannot stop a second one.
    uint32_t chosen[DUEL_USABLE_SLOTS] = {};
    for (int i = 0; i < kept; ++i) {
        const Threat& threat = threats[i];
        const int A = threat.power;
        const int B = threat.toughness;
        int cheapest = -1;
        bool good = false;
        for (int b = 0; b < g_active_cards_count[p] && b < DUEL_USABLE_SLOTS; ++b) {
            if (!is_in_play(p, b)) continue;
            CardInstance& blocker = global_card_instances[p][b];
            if (!(global_cards_data[blocker.internal_card_id].type & CARD_TYPE_CREATURE)) continue;
            if ((blocker.state & STATE_BLOCKING) || chosen[b]) continue;
            if ((blocker.state & STATE_ATTACKING) && !has_vigilance(p, b)) continue;
            if (!can_block_attacker_with_abilities(p, b, o, threat.card, static_cast<int>(threat.abilities), mask))
                continue;
            // The first blocker that survives or kills is taken, not the best one, and such a
            // block costs total nothing.
            if (blocker.toughness > A || blocker.power >= B) {
                chosen[b] = 1;
                good = true;
                break;
            }
            if (cheapest == -1 || blocker.attack_rating < global_card_instances[p][cheapest].attack_rating) cheapest = b;
        }
        if (good) continue;
        // The same hit weighs more at low life: weight 8 and power 3 cost 144 / 21 = 6 at life 20,
        // but 144 / 3 = 48 at life 2. The clamp keeps the divisor at 1 or more.
        const int threat_value = W[p] * A * 6 / clamp_int(life + 1, 1, 99);
        const int chump = (cheapest == -1 ? 32767 : global_card_instances[p][cheapest].attack_rating) * W[2 + p] / 16;
        // With a blocker at hand, the attacker gets through only if the damage is cheaper than
        // losing that blocker and the running sum stays below p's life; otherwise the lowest-rated
        // blocker is given up.
        if (cheapest == -1 || (threat_value < chump && unblocked + A < life)) {
            unblocked += A;
            total -= threat_value;
        } else {
            total -= chump;
            chosen[cheapest] = 1;
        }
    }
    // The penalty for a lethal attack is dropped when the opponent is already dead.
    if (unblocked >= life && g_life[o] >= 1) total -= 256;
    std::memcpy(g_special_mana_pool[o], saved_pool, sizeof(saved_pool));
    return total;
}
