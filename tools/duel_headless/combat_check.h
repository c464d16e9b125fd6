// The combat check: a judge of every combat's damage that reads the board as a player does and holds the outcome
// to the rules of combat damage written here, never to the engine's own splits. At the start of each damage pass
// (the engine tells it when a pass begins and when its damage is done) it reads the attacking groups, their
// blockers, each creature's power, toughness left, abilities and colour, from the cards' printed rows and what is
// marked on them; at the end of the pass, what became of every creature and of both lives. The rules it holds:
//   - an attacker deals its damage in the first-strike pass when it has first strike, else in the regular one; so
//     does a blocker, and a tapped blocker deals none;
//   - an unblocked attacker's damage reaches the defending player whole, and so does a trampler's whose blockers
//     are all gone; a blocked attacker without trample deals none to the player;
//   - a group's blockers take the group's damage and no more: those that live show what they took, those that die
//     or regenerate took at least their lethal damage (toughness left), and one that took its lethal damage does
//     not live; none of it shows on a blocker protected from the attacker's colour;
//   - the trampling damage that reaches the player is at most the tramplers' damage less the lethal damage of all
//     the group's blockers, and none reaches it while a blocker took less than its lethal damage;
//   - a lone attacker takes the damage of all its blockers but those it is protected from;
//   - the attacking player's life does not change.
// Damage prevention is read as a player reads it. A creature under an aura or effect that keeps combat damage off
// it (and its own off others) deals none and shows none, yet a trampler must still assign it its lethal damage:
// toughness left, before prevention; a creature that takes no damage from creatures, or from artifacts, shows none
// of it, as under protection. A shield used while the damage is prevented (a creature's, an artifact's, a land's
// or an enchantment's ability, a spell) may have kept any part of the damage from any creature or player: the pass
// is still judged, and what it cannot know is left to the bounds that hold whatever was prevented (no creature or
// player takes more than the rules give it, nothing tramples past lethal damage, nothing dies of too little).
// It judges a combat only when it can read every card's effect on it: basic lands, creatures whose whole
// behaviour is their printed row (power, toughness, flying, trample, first strike, banding, protection, landwalk),
// the creatures it knows regenerate and the cards it knows prevent damage; and only when nothing was cast or used
// during the damage but those regenerations and shields. Any other combat is counted, with the reason, as not
// judged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_types.h"

namespace headless {

// One creature of a combat as the check reads it at the start of a pass.
struct CombatCreature {
    int player = -1;
    int slot = -1;
    int row = -1;
    int power = 0;             // the damage it deals in this pass
    int toughness = 0;         // toughness left: toughness less the damage marked on it
    int damage = 0;            // damage marked on it
    uint32_t abilities = 0;
    uint8_t color = 0;         // colour bits its damage carries
    bool artifact = false;
    bool regenerates = false;  // a behaviour the check knows can regenerate it
    bool shielded = false;     // combat damage is kept off it (an aura or effect on it, or its own rule)
    bool no_artifact_damage = false;  // its own rule keeps artifacts' damage off it
};

// A lone attacker or a band, with the creatures that block it.
struct CombatGroup {
    std::vector<CombatCreature> attackers;
    std::vector<CombatCreature> blockers;
    bool blocked = false;  // marked blocked when the blocks were declared
};

struct CombatPassStart {
    int attacking_player = 0;
    bool regular_pass = true;
    int life[2] = {0, 0};
    std::vector<CombatGroup> groups;
};

enum class CombatFate { Alive, Died, Regenerated };

struct CombatCreatureEnd {
    CombatFate fate = CombatFate::Died;
    int damage = 0;  // marked on it, when it lives
};

struct CombatPassEnd {
    int life[2] = {0, 0};
    std::map<std::pair<int, int>, CombatCreatureEnd> creatures;  // by (player, slot) of the start; absent: died
    bool prevention_used = false;  // a shield was used while the pass's damage was prevented
};

// ---- the rules ------------------------------------------------------------------------------------------------------

inline const char* combat_side_name(int player)
{
    return player == 0 ? "Human" : "Computer";
}

inline std::string combat_creature_name(const CombatCreature& creature)
{
    const char* row = creature.row >= 0 && creature.row < CARD_TABLE_ROWS ? global_cards_data[creature.row].short_name
                                                                          : "?";
    return std::string(combat_side_name(creature.player)) + "'s " + row;
}

// Whether the target's protection keeps the source's damage off it: protection from the colour of the damage, or
// from artifacts for an artifact's damage.
// A creature that combat damage cannot reach at all is kept from every source alike.
inline bool combat_protected_from(const CombatCreature& target, const CombatCreature& source)
{
    if (target.shielded) return true;
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if ((source.color & (1 << c)) && (target.abilities & (ABILITY_PROTECTION_BLACK << (c - 1)))) return true;
    return source.artifact && ((target.abilities & ABILITY_PROTECTION_ARTIFACTS) != 0 || target.no_artifact_damage);
}

inline int combat_lethal_damage(const CombatCreature& creature)
{
    return creature.toughness > 0 ? creature.toughness : 0;
}

// The departures of one pass from the rules, a line each; "" when it kept to them.
inline std::string judge_combat_pass(const CombatPassStart& start, const CombatPassEnd& end)
{
    const int a = start.attacking_player;
    const int d = 1 - a;
    // A shield used in the pass may have lowered what any creature or player shows, by an amount not read.
    const bool prevented = end.prevention_used;
    std::string out;
    const auto fate_of = [&](const CombatCreature& creature) {
        const auto found = end.creatures.find({creature.player, creature.slot});
        return found == end.creatures.end() ? CombatCreatureEnd{} : found->second;
    };
    const auto took_of = [&](const CombatCreature& creature) { return fate_of(creature).damage - creature.damage; };
    int unblocked = 0;     // damage the defending player takes whatever the splits
    int trample_room = 0;  // the most the tramplers may add to it
    for (const CombatGroup& group : start.groups) {
        if (group.attackers.empty()) continue;
        const std::string leader = combat_creature_name(group.attackers.front());
        int dealt = 0;
        int trampling = 0;
        for (const CombatCreature& attacker : group.attackers) {
            dealt += attacker.power;
            if (attacker.abilities & ABILITY_TRAMPLE) trampling += attacker.power;
        }
        if (group.blockers.empty()) {
            for (const CombatCreature& attacker : group.attackers) {
                if (!group.blocked || (attacker.abilities & ABILITY_TRAMPLE)) unblocked += attacker.power;
                const CombatCreatureEnd e = fate_of(attacker);
                if (e.fate != CombatFate::Alive || e.damage != attacker.damage)
                    out += combat_creature_name(attacker) + " was hurt with no blocker\n";
            }
            continue;
        }

        // The attackers' damage on the blockers.
        int lethal_of_all = 0;
        bool every_blocker_took_lethal = true;
        bool all_shown = true;  // every blocker lives and shows all it took
        int shown = 0;          // what the living blockers show
        int at_least = 0;       // the lethal damage the dead or regenerated ones took at least
        for (const CombatCreature& blocker : group.blockers) {
            const int lethal = combat_lethal_damage(blocker);
            lethal_of_all += lethal;
            bool hidden = false;  // protection keeps some striker's damage from showing on it
            bool reachable = false;
            for (const CombatCreature& attacker : group.attackers) {
                if (attacker.power == 0) continue;
                if (combat_protected_from(blocker, attacker))
                    hidden = true;
                else
                    reachable = true;
            }
            const CombatCreatureEnd e = fate_of(blocker);
            if (e.fate == CombatFate::Alive) {
                const int took = took_of(blocker);
                if (took < 0) out += combat_creature_name(blocker) + "'s damage went down to " + std::to_string(e.damage) + "\n";
                if (took >= lethal && (lethal > 0 || took > 0))
                    out += combat_creature_name(blocker) + " took " + std::to_string(took) + ", its lethal damage " +
                           std::to_string(lethal) + ", and lives\n";
                if (blocker.shielded && took > 0)
                    out += combat_creature_name(blocker) + " took " + std::to_string(took) +
                           " combat damage, which nothing may deal it\n";
                if (hidden || prevented) {
                    all_shown = false;  // it may have been assigned its lethal damage, all prevented
                } else {
                    shown += took;
                    if (took < lethal) every_blocker_took_lethal = false;
                }
            } else {
                all_shown = false;
                if (!reachable && e.fate == CombatFate::Died)
                    out += combat_creature_name(blocker) + " died though no damage of its attackers could reach it\n";
                if (e.fate == CombatFate::Regenerated && !blocker.regenerates)
                    out += combat_creature_name(blocker) + " regenerated, which nothing lets it\n";
                if (reachable && !hidden) at_least += lethal;
            }
        }
        if (shown + at_least > dealt)
            out += "the blockers of " + leader + " took at least " + std::to_string(shown + at_least) +
                   ", more than the " + std::to_string(dealt) + " its group deals\n";
        if (all_shown && shown != dealt)
            out += "the blockers of " + leader + " took " + std::to_string(shown) + " of the " +
                   std::to_string(dealt) + " its group deals\n";
        if (trampling > 0 && every_blocker_took_lethal) {
            int room = dealt - lethal_of_all;
            if (room > trampling) room = trampling;
            if (room > 0) trample_room += room;
        }

        // The blockers' damage on the attackers.
        int back = 0;
        bool back_exact = true;
        for (const CombatCreature& blocker : group.blockers) {
            if (blocker.power == 0) continue;
            if (group.attackers.size() == 1) {
                if (!combat_protected_from(group.attackers.front(), blocker)) back += blocker.power;
            } else {
                back += blocker.power;
                for (const CombatCreature& attacker : group.attackers)
                    if (combat_protected_from(attacker, blocker)) back_exact = false;
            }
        }
        if (group.attackers.size() == 1) {
            const CombatCreature& attacker = group.attackers.front();
            const int lethal = combat_lethal_damage(attacker);
            const CombatCreatureEnd e = fate_of(attacker);
            if (e.fate == CombatFate::Alive) {
                const int took = took_of(attacker);
                if (prevented ? took > back || took < 0 : took != back)
                    out += leader + " took " + std::to_string(took) + " of its blockers' " + std::to_string(back) +
                           "\n";
                const int reached = prevented ? took : back;
                if (reached > 0 && reached >= lethal) out += leader + " took its lethal damage and lives\n";
            } else {
                if (back < lethal || back == 0)
                    out += leader + (e.fate == CombatFate::Died ? " died" : " regenerated") + " from " +
                           std::to_string(back) + " damage, short of its lethal damage " + std::to_string(lethal) + "\n";
                if (e.fate == CombatFate::Regenerated && !attacker.regenerates)
                    out += leader + " regenerated, which nothing lets it\n";
            }
        } else {
            int band_shown = 0;
            int band_least = 0;
            if (prevented) back_exact = false;
            for (const CombatCreature& attacker : group.attackers) {
                const CombatCreatureEnd e = fate_of(attacker);
                if (e.fate == CombatFate::Alive) {
                    band_shown += took_of(attacker);
                } else {
                    back_exact = false;
                    band_least += combat_lethal_damage(attacker);
                }
            }
            if (band_shown + band_least > back)
                out += "the band of " + leader + " took at least " + std::to_string(band_shown + band_least) +
                       ", more than its blockers' " + std::to_string(back) + "\n";
            if (back_exact && band_shown != back)
                out += "the band of " + leader + " took " + std::to_string(band_shown) + " of its blockers' " +
                       std::to_string(back) + "\n";
        }
    }
    const int lost = start.life[d] - end.life[d];
    if ((lost < unblocked && !prevented) || lost > unblocked + trample_room)
        out += std::string(combat_side_name(d)) + " lost " + std::to_string(lost) + " life; the unblocked damage is " +
               std::to_string(unblocked) + " and at most " + std::to_string(trample_room) + " more tramples over\n";
    if (start.life[a] != end.life[a])
        out += std::string(combat_side_name(a)) + "'s life changed from " + std::to_string(start.life[a]) + " to " +
               std::to_string(end.life[a]) + " though it attacked\n";
    return out;
}

// ---- reading the board ----------------------------------------------------------------------------------------------

// The behaviours whose whole effect on combat is to regenerate their creature (a paid ability, in the window after
// the damage).
inline bool combat_known_regenerator(const char* behaviour)
{
    static const char* const names[] = {"card_045", "card_085", "card_384", "card_462", "card_463", "card_598"};
    for (const char* name : names)
        if (std::strcmp(name, behaviour) == 0) return true;
    return false;
}

// The shields: behaviours whose whole effect on combat is to prevent damage while it is being prevented, by an
// ability (of a creature, an artifact, a land, an enchantment or the lasting effect a spell leaves) or a spell.
inline bool combat_prevention_shield(const char* behaviour)
{
    static const char* const names[] = {"card_021", "card_353", "card_378", "card_395", "card_548", "card_138",
                                        "card_139", "card_140", "card_141", "card_142", "card_354", "card_613",
                                        "card_170", "card_205", "card_697", "card_209", "card_210"};
    for (const char* name : names)
        if (std::strcmp(name, behaviour) == 0) return true;
    return false;
}

// The aura and the lasting effect that keep combat damage off the creature they are on, and its own off others.
inline bool combat_damage_ward(const char* behaviour)
{
    return std::strcmp(behaviour, "card_514") == 0 || std::strcmp(behaviour, "card_699") == 0;
}

inline const char* combat_behaviour_of(int row)
{
    return row >= 0 && row < CARD_TABLE_ROWS && g_card_function_names[row] != nullptr ? g_card_function_names[row] : "";
}

// A card in play whose effect on combat the check reads: a basic land, a creature that is its printed row, a known
// regenerator, a known shield or a ward. Answers "" or why not.
inline std::string combat_unreadable_card(int player, int card)
{
    const CardInstance& instance = global_card_instances[player][card];
    const int row = instance.internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS) return "a card of no row";
    const CardData& data = global_cards_data[row];
    const char* behaviour = combat_behaviour_of(row);
    const std::string name = std::string(combat_side_name(player)) + "'s " + data.short_name;
    if (row < 5) return "";  // a basic land: its mana and nothing else
    if (combat_prevention_shield(behaviour) || combat_damage_ward(behaviour)) {
        if (data.type & CARD_TYPE_CREATURE) {
            if (instance.color_destroy_mask != 0 || (instance.flags & (FLAG_POWER_DOUBLED | FLAG_MULTIBLOCKER)) ||
                (instance.power_bonus | instance.toughness_bonus) != 0)
                return name + " changed by an effect";
        }
        return "";
    }
    if (data.type & CARD_TYPE_EFFECT) return "a lasting effect or damage in play (" + std::string(data.short_name) + ")";
    if (!(data.type & CARD_TYPE_CREATURE)) return name;
    const bool walled_off = std::strcmp(behaviour, "card_474") == 0 || std::strcmp(behaviour, "card_373") == 0 ||
                            std::strcmp(behaviour, "card_372") == 0;
    if (std::strcmp(behaviour, "card_dummy") != 0 && !combat_known_regenerator(behaviour) && !walled_off) return name;
    if (instance.color_destroy_mask != 0 || (instance.flags & (FLAG_POWER_DOUBLED | FLAG_MULTIBLOCKER)) ||
        (instance.power_bonus | instance.toughness_bonus) != 0)
        return name + " changed by an effect";
    return "";
}

// A ward in play on the creature.
inline bool combat_warded(int player, int card)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& ward = global_card_instances[p][c];
            if (ward.internal_card_id == -1 || !(ward.state & STATE_IN_PLAY)) continue;
            if (!combat_damage_ward(combat_behaviour_of(ward.internal_card_id))) continue;
            if (ward.attached_to_player == player && ward.attached_to_card == card) return true;
        }
    return false;
}

// The creature as it stands, read from its row and what is marked on it.
inline CombatCreature read_combat_creature(int player, int card, bool regular_pass, bool blocker)
{
    const CardInstance& instance = global_card_instances[player][card];
    const CardData& data = global_cards_data[instance.internal_card_id];
    CombatCreature creature;
    creature.player = player;
    creature.slot = card;
    creature.row = instance.internal_card_id;
    creature.abilities = data.abilities;
    creature.damage = instance.damage;
    creature.toughness = data.toughness - instance.damage;
    creature.color = static_cast<uint8_t>(instance.color & 0x3e);
    creature.artifact = (data.type & CARD_TYPE_ARTIFACT) != 0;
    const char* behaviour = combat_behaviour_of(creature.row);
    creature.regenerates = combat_known_regenerator(behaviour);
    const bool warded = combat_warded(player, card);
    // Every source of combat damage is a creature.
    creature.shielded = warded || std::strcmp(behaviour, "card_474") == 0;
    creature.no_artifact_damage = std::strcmp(behaviour, "card_373") == 0 || std::strcmp(behaviour, "card_372") == 0;
    const bool first_strike = (data.abilities & ABILITY_FIRST_STRIKE) != 0;
    const bool strikes = regular_pass ? !first_strike : first_strike;
    const bool tapped_blocker = blocker && (instance.state & STATE_TAPPED);
    creature.power = strikes && !tapped_blocker && !warded && data.power > 0 ? data.power : 0;
    return creature;
}

inline bool combat_live_in_play(int player, int card)
{
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 &&
           (instance.state & (STATE_IN_PLAY | STATE_PHASED_OUT)) == STATE_IN_PLAY && !(instance.flags & FLAG_DYING);
}

// Reads the combat at the start of a pass. Answers "" or why the check cannot judge it.
inline std::string read_combat_pass_start(int attacking_player, bool regular_pass, CombatPassStart* out)
{
    const int a = attacking_player;
    const int d = 1 - a;
    *out = CombatPassStart{};
    out->attacking_player = a;
    out->regular_pass = regular_pass;
    out->life[0] = g_life[0];
    out->life[1] = g_life[1];
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_MULTIBLOCK) return "a creature blocks several attackers";
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == -1 || !(instance.state & STATE_IN_PLAY)) continue;
            const std::string why = combat_unreadable_card(p, c);
            if (!why.empty()) return why;
        }
    std::map<int, CombatGroup> groups;  // by leader
    for (int c = 0; c < g_active_cards_count[a]; ++c) {
        if (!combat_live_in_play(a, c) || !(global_card_instances[a][c].state & STATE_ATTACKING)) continue;
        const CardInstance& instance = global_card_instances[a][c];
        const int leader = instance.combat_link == 255 ? c : instance.combat_link;
        CombatGroup& group = groups[leader];
        group.attackers.push_back(read_combat_creature(a, c, regular_pass, false));
        if (instance.state & STATE_BLOCKED) group.blocked = true;
    }
    for (int c = 0; c < g_active_cards_count[d]; ++c) {
        const CardInstance& instance = global_card_instances[d][c];
        if (!combat_live_in_play(d, c) || !(instance.state & STATE_BLOCKING) || instance.combat_link == 255) continue;
        const auto group = groups.find(instance.combat_link);
        if (group == groups.end()) continue;  // its attackers are gone: it takes and deals nothing
        group->second.blockers.push_back(read_combat_creature(d, c, regular_pass, true));
    }
    for (auto& entry : groups) out->groups.push_back(entry.second);
    return "";
}

// What became of the start's creatures and lives at the end of the pass.
inline CombatPassEnd read_combat_pass_end(const CombatPassStart& start)
{
    CombatPassEnd end;
    end.life[0] = g_life[0];
    end.life[1] = g_life[1];
    const auto note = [&](const CombatCreature& creature, bool blocker) {
        const CardInstance& instance = global_card_instances[creature.player][creature.slot];
        if (instance.internal_card_id != creature.row || !combat_live_in_play(creature.player, creature.slot)) return;
        CombatCreatureEnd e;
        e.damage = instance.damage;
        // Regeneration takes it out of combat, tapped and without damage.
        const uint32_t combat_bit = blocker ? STATE_BLOCKING : STATE_ATTACKING;
        e.fate = !(instance.state & combat_bit) && instance.combat_link == 255 ? CombatFate::Regenerated
                                                                               : CombatFate::Alive;
        end.creatures[{creature.player, creature.slot}] = e;
    };
    for (const CombatGroup& group : start.groups) {
        for (const CombatCreature& attacker : group.attackers) note(attacker, false);
        for (const CombatCreature& blocker : group.blockers) note(blocker, true);
    }
    return end;
}

// ---- the check over duels -------------------------------------------------------------------------------------------

// Judges every combat of the duels it watches: install() before a duel and remove() after it, and hand it the
// duel's play events (observe). Keeps the counts of what it judged and the departures it found.
class CombatCheck {
public:
    struct Counts {
        int combats = 0;             // combats that reached their damage
        int judged = 0;              // judged in both passes
        int groups = 0;              // attacking groups of the judged combats
        int blocked_groups = 0;
        int multi_blocked = 0;       // groups with two blockers or more
        int trample_multi_blocked = 0;
        int first_strike_multi_blocked = 0;  // ... with a first striker in the group
        int protection_multi_blocked = 0;    // ... with a creature protected from another of the group
        int banding_multi_blocked = 0;       // ... with a band or a banding blocker
        int regenerating_blockers = 0;       // blockers that can regenerate, in judged combats
        int regenerated = 0;                 // creatures that regenerated in judged combats
        int warded_blocked = 0;              // blocked groups with a creature combat damage cannot reach
        int trample_over_warded = 0;         // ... of them, a trampler's over such a blocker
        int shields_used = 0;                // judged combats in which a shield prevented damage
        std::map<std::string, int> not_judged;  // why
    };
    Counts counts;
    std::vector<std::string> departures;
    std::string label;  // names the duel in departures ("game 3")

    void install() { duel_set_combat_pass_observer(&CombatCheck::pass, this); }
    void remove() { duel_set_combat_pass_observer(nullptr, nullptr); }

    static void observe(void* context, const DuelPlayEvent& event) { static_cast<CombatCheck*>(context)->play(event); }

    void play(const DuelPlayEvent& event)
    {
        if (!in_pass_ || event.kind == DuelPlay::ManaPaid || event.kind == DuelPlay::LeftPlay) return;
        // A creature of the combat that the check knows regenerates uses its ability: read in the outcome.
        if (event.kind == DuelPlay::Activated && combat_known_regenerator(combat_behaviour_of(event.row))) return;
        // A shield used while the damage is prevented: what it kept off is read through the bounds.
        if ((event.kind == DuelPlay::Activated || event.kind == DuelPlay::Cast) &&
            combat_prevention_shield(combat_behaviour_of(event.row))) {
            prevention_used_ = true;
            return;
        }
        if (unreadable_.empty())
            unreadable_ = std::string("something was cast or used during the damage (") +
                          (event.row >= 0 && event.row < CARD_TABLE_ROWS ? global_cards_data[event.row].short_name
                                                                         : "?") +
                          ")";
    }

    // Counts, then the departures, for a report.
    std::string summary() const
    {
        std::string text;
        char line[400];
        std::snprintf(line, sizeof line,
                      "Combat check: %d combats, %d judged; %d attacking groups judged, %d blocked, %d by two "
                      "blockers or more (%d with trample, %d with first strike, %d with protection, %d with "
                      "banding), %d blockers that regenerate (%d regenerated), %d blocked with a creature combat "
                      "damage cannot reach (%d trampling over it), %d with a shield used; departures %zu\n",
                      counts.combats, counts.judged, counts.groups, counts.blocked_groups, counts.multi_blocked,
                      counts.trample_multi_blocked, counts.first_strike_multi_blocked,
                      counts.protection_multi_blocked, counts.banding_multi_blocked, counts.regenerating_blockers,
                      counts.regenerated, counts.warded_blocked, counts.trample_over_warded, counts.shields_used,
                      departures.size());
        text += line;
        for (const auto& [why, n] : counts.not_judged) text += "  not judged " + std::to_string(n) + "x: " + why + "\n";
        for (const std::string& departure : departures) text += "  DEPARTURE " + departure + "\n";
        return text;
    }

private:
    bool in_pass_ = false;
    std::string unreadable_;  // why the current combat cannot be judged
    CombatPassStart start_;
    std::string found_;       // departures of the current combat
    std::vector<CombatGroup> first_groups_;
    int regenerated_ = 0;     // creatures of the current combat that regenerated
    bool prevention_used_ = false;  // a shield was used in the current pass
    bool combat_shielded_ = false;  // ... in either pass of the current combat

    static void pass(void* context, int attacking_player, int regular_pass, bool done)
    {
        CombatCheck* self = static_cast<CombatCheck*>(context);
        if (!done)
            self->begin(attacking_player, regular_pass != 0);
        else
            self->finish(regular_pass != 0);
    }

    void begin(int attacking_player, bool regular_pass)
    {
        if (!regular_pass) {
            ++counts.combats;
            unreadable_.clear();
            found_.clear();
            regenerated_ = 0;
            combat_shielded_ = false;
            first_groups_.clear();
        }
        in_pass_ = true;
        prevention_used_ = false;
        if (!unreadable_.empty()) return;
        unreadable_ = read_combat_pass_start(attacking_player, regular_pass, &start_);
        if (!regular_pass && unreadable_.empty()) first_groups_ = start_.groups;
    }

    void finish(bool regular_pass)
    {
        in_pass_ = false;
        if (unreadable_.empty()) {
            CombatPassEnd end = read_combat_pass_end(start_);
            end.prevention_used = prevention_used_;
            combat_shielded_ |= prevention_used_;
            const std::string judged = judge_combat_pass(start_, end);
            if (!judged.empty())
                found_ += label + ", turn " + std::to_string(g_duel_result) + ", " +
                          (regular_pass ? "regular" : "first-strike") + " damage: " + judged;
            for (const auto& entry : end.creatures) regenerated_ += entry.second.fate == CombatFate::Regenerated;
        }
        if (!regular_pass) return;
        if (!unreadable_.empty()) {
            ++counts.not_judged[unreadable_];
            return;
        }
        ++counts.judged;
        counts.regenerated += regenerated_;
        counts.shields_used += combat_shielded_;
        count_groups();
        if (!found_.empty()) {
            if (found_.back() == '\n') found_.pop_back();
            departures.push_back(found_);
        }
    }

    void count_groups()
    {
        for (const CombatGroup& group : first_groups_) {
            ++counts.groups;
            if (group.blockers.empty()) continue;
            ++counts.blocked_groups;
            for (const CombatCreature& blocker : group.blockers) counts.regenerating_blockers += blocker.regenerates;
            bool warded = false, trample_over_warded = false;
            for (const CombatCreature& attacker : group.attackers) {
                warded |= attacker.shielded;
                for (const CombatCreature& blocker : group.blockers)
                    trample_over_warded |= blocker.shielded && (attacker.abilities & ABILITY_TRAMPLE) != 0;
            }
            for (const CombatCreature& blocker : group.blockers) warded |= blocker.shielded;
            counts.warded_blocked += warded;
            counts.trample_over_warded += trample_over_warded;
            if (group.blockers.size() < 2) continue;
            ++counts.multi_blocked;
            bool trample = false, first_strike = false, protection = false, banding = group.attackers.size() > 1;
            for (const CombatCreature& attacker : group.attackers) {
                trample |= (attacker.abilities & ABILITY_TRAMPLE) != 0;
                first_strike |= (attacker.abilities & ABILITY_FIRST_STRIKE) != 0;
                for (const CombatCreature& blocker : group.blockers)
                    protection |= combat_protected_from(blocker, attacker) || combat_protected_from(attacker, blocker);
            }
            for (const CombatCreature& blocker : group.blockers) {
                first_strike |= (blocker.abilities & ABILITY_FIRST_STRIKE) != 0;
                banding |= (blocker.abilities & ABILITY_BANDING) != 0;
            }
            counts.trample_multi_blocked += trample;
            counts.first_strike_multi_blocked += first_strike;
            counts.protection_multi_blocked += protection;
            counts.banding_multi_blocked += banding;
        }
    }
};

}  // namespace headless
