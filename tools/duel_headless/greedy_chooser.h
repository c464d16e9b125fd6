// A greedy player in the human's seat: it plays a land whenever it may, casts what it can pay for from the
// most expensive card down, attacks with a creature only when no untapped defender could kill it without
// dying for it (or when nothing of the defender's side can block at all), and blocks when the trade favours
// it: a blocker that survives, a blocker that kills an attacker worth at least as much, and chump blocks once
// the unblocked damage would be lethal. It has no generator of its own: the same duel gives the same answers.
//
// It answers the headless table's requests as the random chooser does (the same request kinds, the same
// double click that lets the payment run on its own), so either can stand in the human's seat.
#pragma once

#include <algorithm>
#include <vector>

#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

namespace headless {

class GreedyChooser {
public:
    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest* request)
    {
        return static_cast<GreedyChooser*>(context)->choose(*request);
    }
    // Dialogs (a card asking a yes-or-no question) take their default.
    int dialog_option(int default_option, const char*) const { return default_option; }
    int requests() const { return requests_; }

    // What a card is worth to this player: what it cost, and its size as a tie-break.
    static int worth(int player, int card)
    {
        const int row = global_card_instances[player][card].internal_card_id;
        if (row < 0 || row >= CARD_TABLE_ROWS) return 0;
        const CardData& data = global_cards_data[row];
        const int generic = data.generic_cost > 0 ? data.generic_cost : 0;
        return 4 * (data.colored_cost + generic) + power(player, card) + toughness(player, card);
    }
    static int power(int player, int card)
    {
        const int value = C_get_abilities(player, card, EVENT_POWER, -1);
        return value > 0 ? value : 0;
    }
    static int toughness(int player, int card)
    {
        return C_get_abilities(player, card, EVENT_TOUGHNESS, -1) - global_card_instances[player][card].damage;
    }

private:
    struct Block {
        int blocker;
        int attacker;
    };

    int requests_ = 0;
    // The block declaration under way: the turn it belongs to, the pairs planned, the next pair to declare
    // and whether its blocker was picked (the engine then asks for the attacker).
    int block_turn_ = -1;
    std::vector<Block> blocks_;
    size_t next_block_ = 0;
    bool blocker_picked_ = false;
    // The attacker picked last in this turn's declaration: picked again while it is not attacking, it was
    // refused (an attack cost not paid), and is then left out.
    int attack_turn_ = -1;
    int last_attacker_ = -1;
    std::vector<int> refused_attackers_;

    static DuelChoiceAnswer done() { return DuelChoiceAnswer{-2, -1, -1, -1, 0}; }
    // The Done of a payment that may end as it stands (an X paid at least 1).
    static DuelChoiceAnswer finish() { return DuelChoiceAnswer{-2, -1, -2, -1, 0}; }
    static DuelChoiceAnswer pick(int player, int card) { return DuelChoiceAnswer{0, player, card, -1, 1}; }

    static bool creature_in_play(int player, int card)
    {
        const CardInstance& instance = global_card_instances[player][card];
        if (instance.internal_card_id == -1 || !is_in_play(player, card)) return false;
        return (global_cards_data[instance.internal_card_id].type & CARD_TYPE_CREATURE) != 0 ||
               (instance.state & STATE_MAY_BLOCK) != 0;
    }
    static bool untapped_defender(int player, int card)
    {
        return creature_in_play(player, card) &&
               !(global_card_instances[player][card].state & (STATE_TAPPED | STATE_BLOCKING));
    }

    DuelChoiceAnswer pay(int player) const
    {
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& instance = global_card_instances[player][c];
            if (instance.internal_card_id == -1 || !is_in_play(player, c) || (instance.state & STATE_TAPPED)) continue;
            if (global_cards_data[instance.internal_card_id].flags & CARD_FLAG_MANA_SOURCE) return pick(player, c);
        }
        return done();
    }

    // The main phase: a land first, then the most expensive card that can be cast.
    static DuelChoiceAnswer cast(int player)
    {
        int best = -1;
        int best_cost = -1;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& instance = global_card_instances[player][c];
            if (instance.internal_card_id == -1 || instance.available_actions != ACTION_CAST) continue;
            if (instance.state & (STATE_IN_PLAY | STATE_ON_STACK)) continue;
            const CardData& data = global_cards_data[instance.internal_card_id];
            if (data.type & CARD_TYPE_LAND) return pick(player, c);
            const int cost = data.colored_cost + (data.generic_cost > 0 ? data.generic_cost : 0);
            if (cost > best_cost) {
                best = c;
                best_cost = cost;
            }
        }
        return best == -1 ? done() : pick(player, best);
    }

    // Whether the attacker can be sent in: no untapped defender can kill it and live, or unless the one that
    // could dies with it and is worth at least as much.
    static bool safe_attack(int player, int attacker)
    {
        const int defender = 1 - player;
        const int power_a = power(player, attacker);
        const int toughness_a = toughness(player, attacker);
        for (int b = 0; b < g_active_cards_count[defender]; ++b) {
            if (!untapped_defender(defender, b)) continue;
            if (!can_block_attacker_with_landwalk_checks(defender, b, player, attacker)) continue;
            const bool kills_attacker = power(defender, b) >= toughness_a;
            const bool dies = power_a >= toughness(defender, b);
            if (kills_attacker && (!dies || worth(defender, b) < worth(player, attacker))) return false;
        }
        return true;
    }

    DuelChoiceAnswer attack(int player)
    {
        if (attack_turn_ != g_duel_result) {
            attack_turn_ = g_duel_result;
            last_attacker_ = -1;
            refused_attackers_.clear();
        }
        if (last_attacker_ != -1 && !(global_card_instances[player][last_attacker_].state & STATE_ATTACKING))
            refused_attackers_.push_back(last_attacker_);
        last_attacker_ = -1;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& instance = global_card_instances[player][c];
            if (instance.internal_card_id == -1 || instance.available_actions != ACTION_ATTACK) continue;
            if (instance.state & STATE_ATTACKING) continue;
            if (std::find(refused_attackers_.begin(), refused_attackers_.end(), c) != refused_attackers_.end())
                continue;
            const bool must = (instance.state & STATE_MUST_ATTACK) != 0;
            if (!must && !safe_attack(player, c)) continue;
            last_attacker_ = c;
            return pick(player, c);
        }
        return done();
    }

    // The blocks of this declaration, planned once: attackers from the strongest down.
    void plan_blocks(int human)
    {
        const int attacking_player = 1 - human;
        blocks_.clear();
        next_block_ = 0;
        blocker_picked_ = false;
        std::vector<int> attackers;
        for (int a = 0; a < g_active_cards_count[attacking_player]; ++a)
            if (creature_in_play(attacking_player, a) &&
                (global_card_instances[attacking_player][a].state & STATE_ATTACKING))
                attackers.push_back(a);
        std::stable_sort(attackers.begin(), attackers.end(), [attacking_player](int x, int y) {
            return power(attacking_player, x) > power(attacking_player, y);
        });
        std::vector<int> free_blockers;
        for (int b = 0; b < g_active_cards_count[human]; ++b)
            if (untapped_defender(human, b)) free_blockers.push_back(b);
        std::vector<int> unblocked;
        for (int a : attackers) {
            const int power_a = power(attacking_player, a);
            const int toughness_a = toughness(attacking_player, a);
            int chosen = -1;
            int chosen_rank = 0;
            for (int b : free_blockers) {
                if (!can_block_attacker_with_landwalk_checks(human, b, attacking_player, a)) continue;
                const bool survives = toughness(human, b) > power_a;
                const bool kills = power(human, b) >= toughness_a;
                int rank = 0;
                if (survives && kills)
                    rank = 3;
                else if (survives)
                    rank = 2;
                else if (kills && worth(human, b) <= worth(attacking_player, a))
                    rank = 1;
                if (rank > chosen_rank || (rank == chosen_rank && rank > 0 && worth(human, b) < worth(human, chosen))) {
                    chosen = b;
                    chosen_rank = rank;
                }
            }
            if (chosen == -1) {
                unblocked.push_back(a);
                continue;
            }
            blocks_.push_back(Block{chosen, a});
            free_blockers.erase(std::find(free_blockers.begin(), free_blockers.end(), chosen));
        }
        // What still comes through would be lethal: the cheapest blockers stop the strongest attackers left.
        int incoming = 0;
        for (int a : unblocked) incoming += power(attacking_player, a);
        std::stable_sort(free_blockers.begin(), free_blockers.end(),
                         [human](int x, int y) { return worth(human, x) < worth(human, y); });
        for (int a : unblocked) {
            if (incoming < g_life[human]) break;
            for (size_t i = 0; i < free_blockers.size(); ++i) {
                const int b = free_blockers[i];
                if (!can_block_attacker_with_landwalk_checks(human, b, attacking_player, a)) continue;
                blocks_.push_back(Block{b, a});
                incoming -= power(attacking_player, a);
                free_blockers.erase(free_blockers.begin() + static_cast<long>(i));
                break;
            }
        }
    }

    DuelChoiceAnswer block(int human)
    {
        if (block_turn_ != g_duel_result) {
            block_turn_ = g_duel_result;
            plan_blocks(human);
        }
        if (blocker_picked_) {
            blocker_picked_ = false;
            return pick(1 - human, blocks_[next_block_++].attacker);
        }
        if (next_block_ >= blocks_.size()) return done();
        blocker_picked_ = true;
        return pick(human, blocks_[next_block_].blocker);
    }

    DuelChoiceAnswer choose(const DuelChoiceRequest& request)
    {
        ++requests_;
        const int human = request.player;
        if (human != 0 && human != 1) return done();
        // As the duel screen does before it asks: every card's available-action code brought up to date.
        TENTATIVE_reassess_all_cards(0, 0);
        // The block declaration's two questions are target questions (no colour filter); the first offers Done
        // (mode 1), which a payment also uses, so they are told apart by the filter before the payment is.
        if (g_current_phase == PHASE_DECLARE_BLOCKERS && g_current_player != human && request.color_mask == -1)
            return block(human);
        if (request.request_mode == 1) return pay(human);
        // All the X its sources can pay, then Done.
        if (request.request_mode == 3) {
            const DuelChoiceAnswer more = pay(human);
            return more.status == 0 ? more : finish();
        }
        for (int c = 0; c < g_active_cards_count[human]; ++c) {
            const CardInstance& instance = global_card_instances[human][c];
            if (instance.internal_card_id != -1 && is_in_play(human, c) && instance.available_actions == ACTION_ATTENTION)
                return pick(human, c);
        }
        if (!(g_land_can_be_played & TURN_HUMAN_CHOOSING)) return done();
        if (g_current_phase == PHASE_DECLARE_ATTACKERS) return attack(human);
        if (g_current_phase != PHASE_MAIN && g_current_phase != PHASE_MAIN_AFTER_COMBAT) return done();
        return cast(human);
    }
};

}  // namespace headless
