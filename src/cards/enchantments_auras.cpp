/*
 * Carries a creature aura from its casting to its effect in play, and ranks tapped permanents for
 * the computer. The cast stores the chosen creature in targets[0]; resolution tests it again and
 * turns it into attached_to_player and attached_to_card, which the power, toughness and ability
 * queries then match against the event's subject. The bonuses are not written into the creature:
 * they go into g_event_result each time it is asked about. A failed choice or an illegal target is
 * reported through g_spell_fizzled.
 */
#include "cards/enchantments_auras.h"

#include <bit>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_targeting.h"

namespace {

// What the computer's line loses for casting a stat aura on a creature.
constexpr int STAT_AURA_AI_PENALTY = 24;

// Uses the same filter as aura_target_valid; change both together, or an aura could be castable
// and then find its creature illegal on resolution.
int aura_target_available(int player, int card)
{
    return real_target_available(nullptr, 0, player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0,
                                 get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
}

int aura_target_valid(int player, int card, int target_player, int target_card)
{
    return C_real_validate_target(target_player, target_card, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY,
                                  CARD_TYPE_CREATURE, 0, 0, get_protections_from(player, card), 0, 0, -1, -1, -1, -1,
                                  0, 0, 0);
}

// The aura's choice on its own 108: the creature becomes its first stored target. 1 when one was chosen.
int choose_aura_creature(int player, int card, int preferred_side)
{
    // attach_aura_or_fizzle takes any count above 0 as a choice made, so a count left from before
    // must not survive a failed selection.
    global_card_instances[player][card].target_count = 0;
    return select_target_creature_and_store(player, preferred_side, card);
}

// The aura's resolution: attached to its creature when that is still legal, else killed (the spell fizzles).
void attach_aura_or_fizzle(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    const int target_player = self.targets[0].player;
    const int target_card = self.targets[0].card;
    const bool legal = self.target_count > 0 && aura_target_valid(player, card, target_player, target_card);
    // Cleared on both paths; after a success the attachment fields alone tie the aura to its
    // creature.
    self.target_count = 0;
    if (!legal) {
        kill_card(player, card, KILL_DESTROY);
        g_spell_fizzled = 1;
        return;
    }
    self.attached_to_player = static_cast<uint8_t>(target_player);
    self.attached_to_card = target_card;
}

// The ABILITY_MARKS_ALL bits are masked out so that ability_score does not count them as
// abilities.
uint32_t plain_abilities(int player, int card)
{
    return static_cast<uint32_t>(C_get_abilities(player, card, EVENT_ABILITIES, -1)) & ~ABILITY_MARKS_ALL;
}

// One point for each bit, and one more for flying and for first strike: a creature with those two
// and one other ability scores 3 + 1 + 1 = 5.
int ability_score(uint32_t abilities)
{
    return ((abilities & ABILITY_FLYING) ? 1 : 0) + ((abilities & ABILITY_FIRST_STRIKE) ? 1 : 0) +
           std::popcount(abilities);
}

// Adds power, toughness, ability score, flag points and generic cost: a tapped 2/2 flier costing 4
// with neither flag gets 2 + 2 + 2 + 4 = 10. Since best starts at -1, an artifact whose sum is -1
// or lower is not returned.
int best_tapped_artifact(int player)
{
    int best = -1;
    int result = -1;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!is_in_play(player, c)) continue;
        const CardInstance& instance = global_card_instances[player][c];
        const CardData& row = global_cards_data[instance.internal_card_id];
        if (!(instance.state & STATE_TAPPED) || !(row.type & CARD_TYPE_ARTIFACT) || !(instance.untap_status & 0x1))
            continue;
        int score = C_get_abilities(player, c, EVENT_POWER, -1) + C_get_abilities(player, c, EVENT_TOUGHNESS, -1) +
                    ability_score(plain_abilities(player, c));
        if (row.flags & 0x1) ++score;
        if (row.flags & CARD_FLAG_MANA_SOURCE) ++score;
        if (row.generic_cost != -1) score += row.generic_cost;
        if (score > best) {
            best = score;
            result = c;
        }
    }
    return result;
}

// Takes two passes, because the points for the greatest power (3) and toughness (2) need the
// maxima of all candidates first. A plain 4/1 beside a 2/4 flier scores 3, the flier 2 + 2 = 4, so
// the flier is returned.
int best_tapped_creature(int player)
{
    struct Candidate {
        int slot;
        int power;
        int toughness;
        uint32_t abilities;
        uint32_t row_flags;
    };
    Candidate candidates[DUEL_USABLE_SLOTS];
    int count = 0;
    // Starting at 0 means that when every candidate has negative power, none of them earns the
    // power points.
    int largest_power = 0;
    int largest_toughness = 0;
    for (int c = 0; c < g_active_cards_count[player] && count < DUEL_USABLE_SLOTS; ++c) {
        if (!is_in_play(player, c)) continue;
        const CardInstance& instance = global_card_instances[player][c];
        const CardData& row = global_cards_data[instance.internal_card_id];
        if (!(instance.state & STATE_TAPPED) || !(row.type & CARD_TYPE_CREATURE)) continue;
        Candidate& candidate = candidates[count++];
        candidate.slot = c;
        candidate.power = C_get_abilities(player, c, EVENT_POWER, -1);
        candidate.toughness = C_get_abilities(player, c, EVENT_TOUGHNESS, -1);
        candidate.abilities = plain_abilities(player, c);
        candidate.row_flags = row.flags;
        if (candidate.power > largest_power) largest_power = candidate.power;
        if (candidate.toughness > largest_toughness) largest_toughness = candidate.toughness;
    }
    int best = -1;
    int result = -1;
    for (int i = 0; i < count; ++i) {
        const Candidate& candidate = candidates[i];
        int score = (candidate.power == largest_power ? 3 : 0) + (candidate.toughness == largest_toughness ? 2 : 0) +
                    ability_score(candidate.abilities);
        if (candidate.row_flags & CARD_FLAG_MANA_SOURCE) ++score;
        if (candidate.row_flags & 0x1) ++score;
        if (score > best) {
            best = score;
            result = candidate.slot;
        }
    }
    return result;
}

int best_tapped_land(int player)
{
    // Lies below the lowest score of -1, so a land held from autopay is still returned when there
    // is no other tapped land.
    int best = -10;
    int result = -1;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!is_in_play(player, c)) continue;
        const CardInstance& instance = global_card_instances[player][c];
        const CardData& row = global_cards_data[instance.internal_card_id];
        if (!(instance.state & STATE_TAPPED) || !(row.type & CARD_TYPE_LAND)) continue;
        int score = (row.flags & 0x1) ? 1 : 0;
        // Replaces the flag point instead of reducing it, so a held land ranks below every land
        // that is not held.
        if (instance.state & STATE_HELD_FROM_AUTOPAY) score = -1;
        if (score > best) {
            best = score;
            result = c;
        }
    }
    return result;
}

// The stat auras differ only in their numbers and their prompt.
int stat_aura(int player, int card, int event, const char* prompt, int power, int toughness)
{
    // The prompt must be loaded first, as the shared routine makes the choice within this same
    // event.
    if (event == EVENT_CAST && card_event_is_about(player, card)) load_card_prompt(CARD_PROMPTS_FILE, prompt);
    return generic_creature_stat_aura(player, card, event, power, toughness);
}

}  // namespace

int check_attached_aura_can_pay_cost(int player, int card, int internal_card_id)
{
    const CardInstance& visited = global_card_instances[player][card];
    // Slot and controller must both match, since slot numbers repeat between the players. The -1
    // test keeps a missing subject from matching an aura attached to nothing.
    if (g_affected_card == -1 || visited.attached_to_card != g_affected_card ||
        static_cast<int>(visited.attached_to_player) != g_affected_card_controller)
        return 0;
    if (!card_valid_row(internal_card_id)) return 0;
    // Called directly: the aura sees its creature as the event's subject.
    duel_row_function(internal_card_id)(player, card, EVENT_MAY_ATTACK);
    // The flag serves as the aura's answer here; clearing it lets the next aura visited start
    // afresh, while g_event_result keeps the count of refusals.
    if (g_spell_fizzled == 1) {
        g_event_result += 1;
        g_spell_fizzled = 0;
    }
    return 0;
}

int is_selected_target_already_attached(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    const int slots = g_active_cards_count[0] > g_active_cards_count[1] ? g_active_cards_count[0] : g_active_cards_count[1];
    for (int i = 0; i < slots; ++i)
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            if (i >= g_active_cards_count[p] || !is_in_play(p, i)) continue;
            const CardInstance& attached = global_card_instances[p][i];
            if (attached.attached_to_player == target.player && attached.attached_to_card == target.card) return 1;
        }
    return 0;
}

int choose_best_tapped_permanent_for_ai(int player, int type)
{
    if (player != 0 && player != 1) return -1;
    // Matches one exact type value: a combined mask such as 0x42 (artifact and creature) reaches
    // the default and gives -1.
    switch (type) {
    case CARD_TYPE_ARTIFACT: return best_tapped_artifact(player);
    case CARD_TYPE_CREATURE: return best_tapped_creature(player);
    case CARD_TYPE_LAND: return best_tapped_land(player);
    default: return -1;
    }
}

int generic_creature_ability_aura(int player, int card, int event, int ability_bits)
{
    if (event == EVENT_CAN_CAST) return aura_target_available(player, card);
    CardInstance& self = global_card_instances[player][card];
    // A successful choice also clears g_spell_fizzled, unlike in the stat aura, which writes it
    // only on failure.
    if (event == EVENT_CAST && card_event_is_about(player, card))
        g_spell_fizzled = choose_aura_creature(player, card, player) ? 0 : 1;
    if (event == EVENT_RESOLVE) attach_aura_or_fizzle(player, card);
    // An aura still on the stack grants nothing. The bits are OR-ed in, so two auras granting the
    // same ability do not disturb each other.
    if (event == EVENT_ABILITIES && self.internal_card_id != -1 && card_event_is_about_attached(self) &&
        !(self.state & STATE_ON_STACK))
        g_event_result |= ability_bits;
    return 0;
}

int generic_creature_stat_aura(int player, int card, int event, int power, int toughness)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_POWER:
    case EVENT_TOUGHNESS:
        if (card_event_is_about_attached(self) && is_in_play(player, card))
            g_event_result += event == EVENT_POWER ? power : toughness;
        return 0;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        // A sum of 0 counts as helpful: +2/-2 prefers the caster's own side, while -2/-1 sums to
        // -3 and prefers the opponent's.
        const int preferred_side = power + toughness >= 0 ? player : 1 - player;
        if (choose_aura_creature(player, card, preferred_side))
            g_ai_modifier -= STAT_AURA_AI_PENALTY;
        else
            g_spell_fizzled = 1;
        return 0;
    }
    case EVENT_RESOLVE: attach_aura_or_fizzle(player, card); return 0;
    case EVENT_CAN_CAST: return aura_target_available(player, card);
    default: return 0;
    }
}

int card_129(int player, int card, int event)
{
    return stat_aura(player, card, event, "CARD_129", 1, 2);
}

int card_464(int player, int card, int event)
{
    return stat_aura(player, card, event, "CARD_464", 2, 2);
}

int card_465(int player, int card, int event)
{
    return stat_aura(player, card, event, "CARD_465", 2, -2);
}

int card_148(int player, int card, int event)
{
    return stat_aura(player, card, event, "CARD_148", 3, 3);
}

int card_101(int player, int card, int event)
{
    return stat_aura(player, card, event, "CARD_101", 2, 1);
}

int card_102(int player, int card, int event)
{
    return stat_aura(player, card, event, "CARD_102", -2, -1);
}

namespace {

const CardBehaviourEntry kAuraBehaviours[] = {
    {"card_101", card_101}, {"card_102", card_102}, {"card_129", card_129},
    {"card_148", card_148}, {"card_464", card_464}, {"card_465", card_465},
};

}  // namespace

// A const at namespace scope has internal linkage by default; extern makes the family visible to
// other source files.
extern const CardBehaviourFamily g_enchantments_auras_behaviours =
    card_behaviour_family("enchantments_auras", kAuraBehaviours);
