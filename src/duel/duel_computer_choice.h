// The computer's answers to the questions the engine and the cards ask it: a target, a card for an action, one of
// a card's options, a number, a response. Every such question is answered here, by one rule:
//   - in a trial of its search, the search picks (at random, or by the question's own draw) and records the pick;
//   - in real play, the pick the kept line recorded is replayed when it fits the question (the line's entry names
//     one of the options);
//   - when nothing fits, because no search ran (the duel's set-up, a card put into play for the computer outside
//     its turn's search) or the line has ended or fell out of step with the board, the computer answers by its own
//     evaluator, the same at every level.
// A question that has options is never answered "none": the computer never calls a card off for want of a line.
#pragma once

#include "duel/duel_types.h"

struct TargetDescription;

// The kinds of questions, each with its evaluator's pick given by its asker. A target's or a cost's kept entry is
// matched by the card or player it names above the easiest level; every other entry by its index among the answers.
enum ComputerQuestionKind {
    COMPUTER_TARGET,           // a target among the legal candidates of a target description
    COMPUTER_CARD_FOR_ACTION,  // a card or player for an action (select_card_for_action)
    COMPUTER_OPTION,           // one of a card's options (a mode, a colour, a graveyard, a card of a list)
    COMPUTER_AMOUNT,           // a number (X, a count the card names)
    COMPUTER_RESPONSE,         // a card to answer with, or passing (the last option)
    COMPUTER_COST,             // a card of its own to give up for a cost (a sacrifice, a card to tap or return)
    COMPUTER_QUESTION_KINDS
};
// The kind's name, for messages ("" outside the table).
const char* computer_question_kind_name(int kind);

// The recorded target of an answer is left as the caller set it in g_ai_recorded_action.
constexpr int COMPUTER_ACTION_AS_SET = -0x7fffffff;

struct ComputerQuestion {
    int kind = COMPUTER_OPTION;
    // The answers are 0 .. options - 1. An amount may have no bound (options 0): any number but the line's end
    // code then fits.
    int options = 0;
    // The card or player each answer names, for the recorded target (a target pick: slot, player 1's mark and
    // the picked mark); null when the answers name none.
    const CardTargetPair* candidates = nullptr;
    // The recorded target of an answer that names no card: -1, or COMPUTER_ACTION_AS_SET.
    int action = -1;
    // The recorded entry's type (0 plain, 3 a target pick, 4 a response).
    int record_type = 0;
    // The search's pick in a trial; null draws internal_rand(options).
    int (*search_pick)(void* context, int options) = nullptr;
    // The recorded target of an answer, when the question encodes its own (null: as above).
    int (*action_of)(void* context, int answer) = nullptr;
    // The evaluator's pick when no recorded pick fits; null takes the first option. Never asked without options.
    int (*best)(void* context, int options) = nullptr;
    void* context = nullptr;
};

// Where an answer came from.
enum ComputerAnswerSource {
    COMPUTER_ANSWER_SEARCH,     // a trial's pick, recorded
    COMPUTER_ANSWER_REPLAY,     // the kept line's pick
    COMPUTER_ANSWER_EVALUATOR,  // the evaluator's, for want of a fitting line
    COMPUTER_ANSWER_NONE,       // the question had no options
};

// The answer to the question: an option (for an amount, the number), -1 only for a question without options.
int computer_choice(const ComputerQuestion& question);

// The evaluator's target among legal candidates: the computer weighs each by what the score counts it worth to its
// side (a player by what a point of its life is worth), and aims where the description points it. A description
// that lets the computer choose only among its own cards and itself helps what it picks: the most valuable of its
// own. Any other hurts what it picks: the most valuable of the other side's, and only when the other side offers
// nothing, the least valuable of its own. Answers the candidate's index, -1 for none.
int computer_best_target(const TargetDescription& description, const CardTargetPair* candidates, int count);

// The evaluator's card to give up for a cost among the candidates the chooser may give: the one whose loss costs
// its side least, what the score counts a card worth to the side that controls it (a card of the other side's that
// the cost lets it give, one it owns, is a gain to lose). The first found on ties. Answers the candidate's index,
// -1 for none.
int computer_cheapest_cost(int chooser, const CardTargetPair* candidates, int count);

// A watcher for tests: told every question answered here, with the answer and where it came from. Null removes it.
typedef void (*ComputerChoiceObserver)(void* context, const ComputerQuestion& question, int answer, int source);
void duel_set_computer_choice_observer(ComputerChoiceObserver observer, void* context);
