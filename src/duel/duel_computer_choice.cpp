#include "duel/duel_computer_choice.h"

#include "duel/duel_ai.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

ComputerChoiceObserver g_observer = nullptr;
void* g_observer_context = nullptr;

// The recorded target that names a card or player: its slot (255 for the player), player 1's mark, the picked mark.
int picked_action(const CardTargetPair& pick)
{
    return (pick.card & 0xff) + (pick.player == 1 ? AI_TARGET_PLAYER1 : 0) + AI_TARGET_PICKED;
}

int recorded_action_of(const ComputerQuestion& q, int answer)
{
    if (q.action_of != nullptr) return q.action_of(q.context, answer);
    if (q.candidates != nullptr && answer >= 0 && answer < q.options) return picked_action(q.candidates[answer]);
    return q.action;
}

bool in_range(const ComputerQuestion& q, int choice)
{
    if (choice == AI_LINE_END) return false;
    if (q.kind == COMPUTER_AMOUNT && q.options <= 0) return true;
    return choice >= 0 && choice < q.options;
}

// The option the kept line's entry names, -1 when it names none of this question's. Above the easiest level a
// target is found by what the entry names, not by its index among the candidates: the board may have changed
// between the trial and the real play. At the easiest level the index is taken as it stands.
int replayed_option(const ComputerQuestion& q, int recorded_action, int recorded_choice)
{
    const bool names_a_card = q.kind == COMPUTER_TARGET || q.kind == COMPUTER_COST;
    if (names_a_card && g_valdrenne_difficulty > 0 && q.candidates != nullptr) {
        if (recorded_choice == AI_LINE_END || recorded_action == -1 || !(recorded_action & AI_TARGET_PICKED)) return -1;
        const int player = (recorded_action >> 8) & 1;
        int card = recorded_action & 0xff;
        if (card == 0xff) card = -1;
        for (int i = 0; i < q.options; ++i)
            if (q.candidates[i].player == player && q.candidates[i].card == card) return i;
        return -1;
    }
    return in_range(q, recorded_choice) ? recorded_choice : -1;
}

void observe(const ComputerQuestion& q, int answer, int source)
{
    if (g_observer != nullptr) g_observer(g_observer_context, q, answer, source);
}

// What a candidate is worth to the side it belongs to: a card as the score counts it, a player as one point of
// its life at its present total.
int worth_of(const CardTargetPair& candidate)
{
    if (candidate.card != -1) return ai_card_worth(candidate.player, candidate.card);
    const int life = g_life[candidate.player] < 1 ? 1 : g_life[candidate.player];
    return (ai_life_value(life) - ai_life_value(life - 1)) * g_ai_combat_value_weights[candidate.player] / 8;
}

}  // namespace

const char* computer_question_kind_name(int kind)
{
    static const char* const names[COMPUTER_QUESTION_KINDS] = {"a target", "a card for an action", "an option",
                                                               "a number", "a response", "a cost"};
    return kind >= 0 && kind < COMPUTER_QUESTION_KINDS ? names[kind] : "";
}

int computer_choice(const ComputerQuestion& q)
{
    if (q.options <= 0 && !(q.kind == COMPUTER_AMOUNT && q.options == 0)) {
        observe(q, -1, COMPUTER_ANSWER_NONE);
        return -1;
    }
    if (duel_in_simulation()) {
        const int answer = q.search_pick != nullptr ? q.search_pick(q.context, q.options) : internal_rand(q.options);
        g_ai_recorded_choice = answer;
        const int action = recorded_action_of(q, answer);
        if (action != COMPUTER_ACTION_AS_SET) g_ai_recorded_action = action;
        g_ai_recorded_action_type = q.record_type;
        record_ai_action_selection();
        observe(q, answer, COMPUTER_ANSWER_SEARCH);
        return answer;
    }
    if (g_ai_action_replay_available) {
        replay_ai_action_selection();
        const int answer = replayed_option(q, g_ai_recorded_action, g_ai_recorded_choice);
        if (answer != -1) {
            g_ai_recorded_choice = answer;
            observe(q, answer, COMPUTER_ANSWER_REPLAY);
            return answer;
        }
    }
    int answer = q.best != nullptr ? q.best(q.context, q.options) : 0;
    if (!in_range(q, answer)) answer = 0;
    observe(q, answer, COMPUTER_ANSWER_EVALUATOR);
    return answer;
}

int computer_best_target(const TargetDescription& d, const CardTargetPair* candidates, int count)
{
    if (candidates == nullptr || count <= 0) return -1;
    const int chooser = d.chooser == 0 || d.chooser == 1 ? d.chooser : g_other_player;
    const int whose = d.whose_computer;
    const bool helps = !(whose & 0x2) && (whose & 0x1) == chooser;
    const int aimed_at = helps ? chooser : 1 - chooser;
    int best = -1;
    long long best_score = 0;
    for (int i = 0; i < count; ++i) {
        const int worth = worth_of(candidates[i]);
        // The side it aims at first, the most valuable there; the other side's least valuable after.
        const long long score = candidates[i].player == aimed_at ? (1LL << 40) + worth : -static_cast<long long>(worth);
        if (best == -1 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

int computer_cheapest_cost(int chooser, const CardTargetPair* candidates, int count)
{
    if (candidates == nullptr || count <= 0) return -1;
    int best = -1;
    int best_loss = 0;
    for (int i = 0; i < count; ++i) {
        if (candidates[i].card == -1) continue;
        const int worth = worth_of(candidates[i]);
        const int loss = candidates[i].player == chooser ? worth : -worth;
        if (best == -1 || loss < best_loss) {
            best = i;
            best_loss = loss;
        }
    }
    return best;
}

void duel_set_computer_choice_observer(ComputerChoiceObserver observer, void* context)
{
    g_observer = observer;
    g_observer_context = context;
}
