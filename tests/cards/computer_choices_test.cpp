// The questions the engine and the cards ask the computer outside its search: a card put into play for it (a
// duel's starting cards, a card an effect brings in), a card it casts with no line kept, and each kind of question
// the engine declares. Whatever the level, each is answered with one of its legal answers: the pick the search
// recorded when the line names one, else the computer's own evaluator. Nothing is called off for want of a line.
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "cards/instants_shared_spells.h"
#include "duel/duel.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_responses.h"
#include "support/level_scope.h"

namespace cardfx {
namespace computer_choices {

// Every question answered, as the engine reports it.
struct Question {
    int kind;
    int options;
    int answer;
    int source;
};
struct Questions {
    std::vector<Question> seen;
    static void hear(void* context, const ComputerQuestion& q, int answer, int source)
    {
        static_cast<Questions*>(context)->seen.push_back(Question{q.kind, q.options, answer, source});
    }
};

// An answer a player would call one of the question's own: an option of it (any number for a number without a
// bound, but the line's end code), never "none" while there are options.
bool legal(const Question& q)
{
    if (q.kind == COMPUTER_AMOUNT && q.options == 0) return q.answer != AI_LINE_END;
    return q.options > 0 ? q.answer >= 0 && q.answer < q.options : q.answer == -1;
}

// A target the engine picked, judged at once by its own description (the card may use it up right after).
struct Picks {
    int illegal = 0;
    std::string last_illegal;
    static void hear(void* context, const TargetDescription& d, int player, int card)
    {
        if (validate_target(player, card, nullptr, d) == 1) return;
        Picks* self = static_cast<Picks*>(context);
        ++self->illegal;
        self->last_illegal = "player " + std::to_string(player) + " card " + std::to_string(card);
    }
};

// The first catalogue row (not a basic land, not an effect row) whose card type is exactly `type`.
int row_of_type(uint8_t type)
{
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].type == type && !g_card_row_is_placeholder[row]) return row;
    return -1;
}

bool is_permanent(int row)
{
    return (global_cards_data[row].type &
            (CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT | CARD_TYPE_ENCHANTMENT | CARD_TYPE_LAND)) != 0;
}

// What became of one card: whether it stands in play (a permanent) or was called off (a spell), and the questions
// it was asked on the way.
struct Fate {
    bool could = false;     // the card said it could be cast (116) before it came
    bool in_play = false;   // a permanent: in play afterwards
    bool called_off = false;
    bool used = false;      // a permanent in play: its ability used (it said it could be, 115)
    bool use_called_off = false;
    std::vector<Question> questions;
    int illegal_picks = 0;
    std::string illegal_pick;
};

struct Drive {
    int card;
    int event;  // EVENT_CAST for a spell, EVENT_ACTIVATE for an ability; 0 puts the card into play
};

int drive(void* argument)
{
    const Drive* d = static_cast<const Drive*>(argument);
    if (d->event == 0)
        process_card_enters_play(1, d->card);
    else
        dispatch_event_to_single_card(1, d->card, d->event, 0, -1);
    return 0;
}

// ---- each kind of question the engine declares, asked through its own entry point ----------------------------

// How the real play stands when the question comes.
enum class Line { None, Fitting, Unfitting, Ended, Searching };
const char* line_name(Line line)
{
    switch (line) {
    case Line::None: return "no line kept";
    case Line::Fitting: return "a kept line that names an answer";
    case Line::Unfitting: return "a kept line whose entry names no answer of this question";
    case Line::Ended: return "a kept line at its end";
    case Line::Searching: return "a trial of the search";
    }
    return "";
}

// One kind's question on a small board: `ask` puts the board and asks through the engine's entry point. The
// entries of a line that fits and of one that does not; the answer the fitting one gives; the evaluator's answer
// as a player would state it (-2: any of the options, the question naming no preference).
struct KindDriver {
    const char* entry_point;
    void (*ask)();
    KeptChoice fitting;
    KeptChoice unfitting;
    int from_line;
    int from_evaluator;
};

class ComputerChoices : public CardTest {
protected:
    // Both sides hold lands of every colour, a creature, an artifact and an enchantment, a library and a graveyard;
    // the computer's turn, its main phase; no search has run.
    static void board()
    {
        for (int player = 0; player < DUEL_PLAYERS; ++player) {
            for (int color = COLOR_BLACK; color <= COLOR_WHITE; ++color) lands(player, color, 2);
            for (uint8_t type : {CARD_TYPE_CREATURE, CARD_TYPE_ARTIFACT, CARD_TYPE_ENCHANTMENT}) {
                const int row = row_of_type(type);
                ASSERT_NE(row, -1) << "no catalogue row of type " << int(type);
                place(player, row);
            }
            const int creature = row_of_type(CARD_TYPE_CREATURE);
            set_library(player, {creature, creature, creature, creature, creature, creature, creature, creature});
            graveyard(player, {creature, row_of_type(CARD_TYPE_ARTIFACT)});
        }
        g_current_player = 1;
        g_current_phase = PHASE_MAIN;
        reassess_all_cards_and_mana();
        // The summary of the board by colour, as every turn's start makes it: some cards pick their colour from it,
        // and a duel an earlier test played left its own.
        rebuild_battlefield_summary();
    }

    // The card of the row comes to the computer outside its search at the level: a permanent put into play as an
    // effect or the duel's set-up puts it, a spell cast with no line kept.
    Fate bring(int row, int level)
    {
        fresh_board();
        vtest::ScopedLevel at(level);
        valdrenne_srand(1000 + row);
        board();
        Questions questions;
        Picks picks;
        duel_set_computer_choice_observer(&Questions::hear, &questions);
        duel_set_pick_observer(&Picks::hear, &picks);
        g_duel_ai_mode_state = 0;
        g_ai_action_replay_available = 0;
        g_recorded_action_count = 0;
        g_spell_fizzled = 0;
        g_x_value = 2;
        Fate fate;
        Drive d{add_card_to_hand(1, row), is_permanent(row) ? 0 : EVENT_CAST};
        fate.could = dispatch_event_to_single_card(1, d.card, EVENT_CAN_CAST, 0, -1) != 0;
        g_spell_fizzled = 0;
        duel_call_with_exit_point(drive, &d);
        // (A copy stands there as the card it copies.)
        fate.in_play = alive(1, d.card) && is_in_play(1, d.card);
        fate.called_off = g_spell_fizzled == 1;
        g_spell_fizzled = 0;
        // Then its ability, when it has one it may use now (the summoning sickness of its entering set aside).
        if (fate.in_play) {
            card(1, d.card).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
            if (dispatch_event_to_single_card(1, d.card, EVENT_CAN_ACTIVATE, 0, -1) != 0) {
                fate.used = true;
                d.event = EVENT_ACTIVATE;
                duel_call_with_exit_point(drive, &d);
                fate.use_called_off = g_spell_fizzled == 1;
            }
        }
        duel_set_computer_choice_observer(nullptr, nullptr);
        duel_set_pick_observer(nullptr, nullptr);
        fate.questions = questions.seen;
        fate.illegal_picks = picks.illegal;
        fate.illegal_pick = picks.last_illegal;
        g_spell_fizzled = 0;
        return fate;
    }

    // The boards: slots are the order of placing, from 0 on each side.
    static void target_board_and_ask()
    {
        place(0, define_creature(1, 1));  // the human's slot 0
        place(0, define_creature(4, 4));  // the human's slot 1
        place(1, define_creature(2, 2));
        // A card of the computer's that may hit only the human's creatures: it hits the human's best, the 4/4.
        const TargetDescription d = make_target_description(1, 2, 0, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
        int out[2] = {-1, -1};
        select_target_by_description(d, "", 0, out);
    }

    static void card_for_action_board_and_ask()
    {
        place(1, define_creature(1, 1));
        place(1, define_creature(1, 1));
        select_card_for_action(1, 1, 1, CARD_TYPE_CREATURE, 0, "", 2);
    }

    static void option_board_and_ask()
    {
        ai_recorded_choice(3);
    }

    // The computer casts an X sorcery with three forests.
    static void amount_board_and_ask()
    {
        lands(1, COLOR_GREEN, 3);
        CardRecipe recipe;
        recipe.type = CARD_TYPE_SORCERY;
        recipe.generic_cost = -1;
        const int row = define_scripted(recipe, [](int, int, int event) { return event == EVENT_CAN_CAST ? 1 : 0; });
        const int slot = put_in_hand(1, row);
        g_current_player = 1;
        cast(1, slot);
    }

    // The computer may answer with an ability of its card in play: the answer is the card or passing.
    static void response_board_and_ask()
    {
        CardRecipe recipe;
        recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
        const int row =
            define_scripted(recipe, [](int, int, int event) { return event == EVENT_CAN_ACTIVATE ? 1 : 0; });
        place(1, row);
        // The offer's state, as the response window sets it, put back afterwards.
        int* const window[] = {&g_response_processing_flags,  &g_response_action_mask,
                               &g_response_card_type_mask,    &g_response_source_phase_mask,
                               &g_responses_interrupts_only,  &g_current_action_event_code,
                               &g_trigger_condition};
        const int offer[] = {0x2, -1, 0x30, 0xff, 0, -1, 0};
        int saved[std::size(window)];
        for (size_t i = 0; i < std::size(window); ++i) {
            saved[i] = *window[i];
            *window[i] = offer[i];
        }
        choose_response_card(1);
        for (size_t i = 0; i < std::size(window); ++i) *window[i] = saved[i];
    }

    // The computer pays a cost of its creature at slot 2 with one of its own creatures: a 1/1 (slot 0), a 4/4 (slot
    // 1). The source itself is no answer: the answers are the 1/1 and the 4/4.
    static void cost_board_and_ask()
    {
        place(1, define_creature(1, 1));
        place(1, define_creature(4, 4));
        const int source = place(1, define_creature(2, 2));
        const TargetDescription d = make_target_description(1, 1, 1, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
        int out[2] = {-1, -1};
        select_cost_by_description(d, 1, source, "", 1, out);
    }

    static const std::map<int, KindDriver>& drivers()
    {
        static const std::map<int, KindDriver> table = {
            {COMPUTER_TARGET,
             {"select_target_by_description", target_board_and_ask, {0 | AI_TARGET_PICKED, 0},
              {5 | AI_TARGET_PLAYER1 | AI_TARGET_PICKED, 7}, 0, 1}},
            {COMPUTER_CARD_FOR_ACTION,
             {"select_card_for_action", card_for_action_board_and_ask, {1 | AI_TARGET_PLAYER1 | AI_TARGET_PICKED, 1},
              {-1, 7}, 1, -2}},
            {COMPUTER_OPTION, {"ai_recorded_choice", option_board_and_ask, {-1, 2}, {-1, 7}, 2, -2}},
            // Without a line the computer pays all it can for X: three.
            {COMPUTER_AMOUNT, {"an X spell's cast", amount_board_and_ask, {-1, 1}, {-1, 50}, 1, 3}},
            // Without a line it passes: no search weighed the ability against passing.
            {COMPUTER_RESPONSE,
             {"choose_response_card", response_board_and_ask, {0 | AI_TARGET_PLAYER1 | AI_TARGET_IN_PLAY, 0}, {-1, 7},
              0, 1}},
            // A line that names the source itself does not fit; without a fitting line it gives the 1/1.
            {COMPUTER_COST,
             {"select_cost_by_description", cost_board_and_ask, {1 | AI_TARGET_PLAYER1 | AI_TARGET_PICKED, 1},
              {2 | AI_TARGET_PLAYER1 | AI_TARGET_PICKED, 2}, 1, 0}},
        };
        return table;
    }
};

std::string described(const Fate& fate)
{
    std::string text = fate.in_play ? "in play" : "not in play";
    if (fate.called_off) text += ", called off";
    if (fate.used) text += fate.use_called_off ? ", its ability called off" : ", its ability used";
    for (const Question& q : fate.questions)
        text += std::string("; ") + computer_question_kind_name(q.kind) + " of " + std::to_string(q.options) + ": " +
                std::to_string(q.answer);
    return text;
}

TEST_F(ComputerChoices, EveryCardBroughtToTheComputerOutsideItsSearchIsAnsweredAtEveryLevelAsAtTheEasiest)
{
    std::map<std::string, std::string> wrong;
    int asked = 0;
    int permanents_entered = 0;
    int abilities_used = 0;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW; ++row) {
        if (g_card_row_is_placeholder[row] || g_card_function_names[row] == nullptr) continue;
        const std::string name =
            std::string(g_card_function_names[row]) + " (" + global_cards_data[row].short_name + ")";
        Fate easiest;
        for (int level : vtest::kLevels) {
            const Fate fate = bring(row, level);
            const std::string where = name + ", " + vtest::level_name(level);
            for (const Question& q : fate.questions) {
                ++asked;
                if (!legal(q))
                    wrong[where] = std::string("asked ") + computer_question_kind_name(q.kind) + " of " +
                                   std::to_string(q.options) + " options, answered " + std::to_string(q.answer);
            }
            if (fate.illegal_picks > 0) wrong[where] = "picked a target its description refuses: " + fate.illegal_pick;
            // A permanent that could come (it has what it enchants, or needs nothing) stands in play.
            if (is_permanent(row) && fate.could) {
                permanents_entered += level == 0;
                if (!fate.in_play) wrong[where] = "could come into play but is not there: " + described(fate);
            }
            abilities_used += level == 0 && fate.used;
            if (level == 0) {
                easiest = fate;
            } else if (fate.in_play != easiest.in_play || fate.called_off != easiest.called_off ||
                       fate.used != easiest.used || fate.use_called_off != easiest.use_called_off ||
                       fate.questions.size() != easiest.questions.size()) {
                wrong[where] = described(fate) + " where the easiest level is " + described(easiest);
            }
        }
    }
    EXPECT_GT(asked, 200) << "the cards asked few questions: the sweep does not reach them";
    EXPECT_GT(permanents_entered, 100);
    EXPECT_GT(abilities_used, 50);
    for (const auto& [card, what] : wrong) ADD_FAILURE() << card << ": " << what;
}

TEST_F(ComputerChoices, EachKindOfQuestionTakesTheLinesAnswerWhenItFitsAndTheEvaluatorsOtherwiseAtEveryLevel)
{
    for (int kind = 0; kind < COMPUTER_QUESTION_KINDS; ++kind) {
        const auto found = drivers().find(kind);
        if (found == drivers().end()) {
            ADD_FAILURE() << "the engine asks the computer " << computer_question_kind_name(kind)
                          << ", which no driver here asks: add one";
            continue;
        }
        const KindDriver& driver = found->second;
        for (int level : vtest::kLevels)
            for (Line line : {Line::None, Line::Fitting, Line::Unfitting, Line::Ended, Line::Searching}) {
                SCOPED_TRACE(std::string(computer_question_kind_name(kind)) + " through " + driver.entry_point + ", " +
                             line_name(line) + ", " + vtest::level_name(level));
                fresh_board();
                vtest::ScopedLevel at(level);
                g_ai_action_replay_available = 0;
                if (line == Line::Fitting) keep_ai_line({driver.fitting});
                if (line == Line::Unfitting) keep_ai_line({driver.unfitting});
                if (line == Line::Ended) keep_ai_line({});
                Questions questions;
                duel_set_computer_choice_observer(&Questions::hear, &questions);
                {
                    std::unique_ptr<Simulating> searching;
                    if (line == Line::Searching) searching = std::make_unique<Simulating>();
                    driver.ask();
                }
                duel_set_computer_choice_observer(nullptr, nullptr);
                g_ai_action_replay_available = 0;
                const Question* asked = nullptr;
                for (const Question& q : questions.seen)
                    if (q.kind == kind) {
                        asked = &q;
                        break;
                    }
                ASSERT_NE(asked, nullptr) << "the entry point asked no such question";
                EXPECT_TRUE(legal(*asked)) << "answered " << asked->answer << " of " << asked->options;
                EXPECT_NE(g_spell_fizzled, 1) << "called off";
                switch (line) {
                case Line::Searching:
                    EXPECT_EQ(asked->source, COMPUTER_ANSWER_SEARCH);
                    EXPECT_GT(g_recorded_action_count, 0) << "the trial's pick is recorded";
                    break;
                case Line::Fitting:
                    EXPECT_EQ(asked->source, COMPUTER_ANSWER_REPLAY);
                    EXPECT_EQ(asked->answer, driver.from_line);
                    break;
                default:
                    EXPECT_EQ(asked->source, COMPUTER_ANSWER_EVALUATOR);
                    if (driver.from_evaluator != -2) {
                        EXPECT_EQ(asked->answer, driver.from_evaluator);
                    }
                    break;
                }
                g_spell_fizzled = 0;
            }
    }
}

// ---- the evaluator's target -----------------------------------------------------------------------------------

// A player would say: a card that helps what it picks goes on the computer's best creature; one that hurts goes on
// the human's best; one that may hit either side hurts, and hits its own weakest only when the human has nothing it
// may hit; a card that may pick a player hurts the human rather than a point of life, when the human has a creature
// of any size.
TEST_F(ComputerChoices, TheEvaluatorAimsAHelpingCardAtTheComputersBestAndAHurtingOneAtTheHumansBest)
{
    struct Case {
        const char* what;
        int whose_computer;     // the description's computer side: 0 the human's, 1 its own, 2 either
        bool human_creatures;   // the human has a 1/1 and a 4/4 (the computer always has)
        int kind_mask;          // creatures in play, and players
        CardTargetPair expected;  // by role: card 0 the small creature, 1 the big one, -1 the player
    };
    const int creatures = TARGET_KIND_IN_PLAY;
    const int or_players = TARGET_KIND_IN_PLAY | TARGET_KIND_PLAYERS;
    const Case cases[] = {
        {"an aura of the computer's own creatures", 1, true, creatures, {1, 1}},
        {"a card that hits only the human's creatures", 0, true, creatures, {0, 1}},
        {"a card that may hit either side's creatures", 2, true, creatures, {0, 1}},
        {"either side's, the human with no creature", 2, false, creatures, {1, 0}},
        {"a creature or a player of the human's", 0, true, or_players, {0, 1}},
        {"a player or a creature of the computer's own", 1, false, or_players, {1, 1}},
        {"only a player, either side", 2, false, TARGET_KIND_PLAYERS, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_board();
        int slots[2][2] = {{-1, -1}, {-1, -1}};
        for (int player : {0, 1}) {
            if (player == 0 && !c.human_creatures) continue;
            slots[player][0] = place(player, define_creature(1, 1));
            slots[player][1] = place(player, define_creature(4, 4));
        }
        const TargetDescription d = make_target_description(1, 2, c.whose_computer, c.kind_mask, CARD_TYPE_CREATURE);
        TargetDescription candidates_of = d;
        candidates_of.whose_human = d.whose_computer;
        CardTargetPair candidates[TARGET_CANDIDATES];
        const int count = collect_target_candidates(candidates_of, candidates);
        const int best = computer_best_target(d, candidates, count);
        ASSERT_GE(best, 0);
        const CardTargetPair expected{c.expected.player,
                                      c.expected.card == -1 ? -1 : slots[c.expected.player][c.expected.card]};
        EXPECT_EQ(candidates[best].player, expected.player);
        EXPECT_EQ(candidates[best].card, expected.card);
    }
}


// ---- what the computer gives up for a cost --------------------------------------------------------------------

// The computer's own cards a player tells apart by worth at a glance: a 1/1 and a 4/4 creature, an artifact of no
// cost and one of five, none with an ability; and lands of every colour. A bare board has the lands alone.
struct CostBoard {
    int weak_creature = -1;
    int strong_creature = -1;
    int weak_artifact = -1;
    int strong_artifact = -1;
};

// Where the card is used: its controller's main phase (an ability, or a spell cast) or its upkeep (an ability, and
// an upkeep cost it asks for).
enum class CostMoment { Main, Upkeep };

// What the computer gave up while it used the card, before anything resolved.
struct CostPaid {
    int source = -1;               // the card's slot
    bool used = false;             // the card could be used at that moment
    std::vector<int> left;         // its cards in play that left play (sacrificed, returned to its hand)
    std::vector<int> tapped;       // its cards that became tapped, lands (its mana) and the card itself aside
};

class ComputerCosts : public ComputerChoices {
protected:
    static int plain_artifact(int generic_cost)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = 0;
        recipe.colored_cost = 0;
        recipe.generic_cost = static_cast<int8_t>(generic_cost);
        recipe.power = 0;
        recipe.toughness = 0;
        return define_card(recipe);
    }

    static CostBoard cost_board(bool bare)
    {
        CostBoard b;
        for (int player = 0; player < DUEL_PLAYERS; ++player)
            for (int color = COLOR_BLACK; color <= COLOR_WHITE; ++color) lands(player, color, 2);
        // The human holds what a card may aim at.
        place(0, define_creature(2, 2));
        place(0, plain_artifact(2));
        if (!bare) {
            b.weak_creature = place(1, define_creature(1, 1));
            b.strong_creature = place(1, define_creature(4, 4));
            b.weak_artifact = place(1, plain_artifact(0));
            b.strong_artifact = place(1, plain_artifact(5));
        }
        const int creature = row_of_type(CARD_TYPE_CREATURE);
        for (int player = 0; player < DUEL_PLAYERS; ++player) {
            set_library(player, {creature, creature, creature, creature, creature, creature, creature, creature});
            graveyard(player, {creature});
        }
        return b;
    }

    // The card of the row is the computer's, used at the moment at the level with no line kept.
    CostPaid use(int row, int level, bool bare, CostMoment moment, CostBoard* board)
    {
        fresh_board();
        vtest::ScopedLevel at(level);
        valdrenne_srand(2000 + row);
        *board = cost_board(bare);
        g_current_player = 1;
        g_event_player = 1;
        g_current_phase = moment == CostMoment::Main ? PHASE_MAIN : PHASE_UPKEEP;
        g_duel_ai_mode_state = 0;
        g_ai_action_replay_available = 0;
        g_recorded_action_count = 0;
        g_spell_fizzled = 0;
        g_x_value = 2;
        const bool spell = !is_permanent(row);
        Drive d{spell ? add_card_to_hand(1, row) : place(1, row), spell ? EVENT_CAST : EVENT_ACTIVATE};
        reassess_all_cards_and_mana();
        rebuild_battlefield_summary();
        CostPaid paid;
        paid.source = d.card;
        if (d.card == -1) return paid;
        int before[DUEL_USABLE_SLOTS];
        bool was_tapped[DUEL_USABLE_SLOTS];
        const int slots = std::min(g_active_cards_count[1], DUEL_USABLE_SLOTS);
        for (int c = 0; c < slots; ++c) {
            before[c] = is_in_play(1, c) ? global_card_instances[1][c].internal_card_id : -1;
            was_tapped[c] = (global_card_instances[1][c].state & STATE_TAPPED) != 0;
        }
        if (spell) {
            paid.used = moment == CostMoment::Main && dispatch_event_to_single_card(1, d.card, EVENT_CAN_CAST, 0, -1);
            g_spell_fizzled = 0;
            if (paid.used) duel_call_with_exit_point(drive, &d);
        } else {
            if (moment == CostMoment::Upkeep) {
                reset_upkeep_costs();
                if (global_card_instances[1][d.card].cost_flags & COST_UPKEEP_DUE) {
                    paid.used = true;
                    Drive upkeep{d.card, EVENT_UPKEEP_COST_PAID};
                    duel_call_with_exit_point(drive, &upkeep);
                    g_spell_fizzled = 0;
                }
            }
            if (is_in_play(1, d.card) && dispatch_event_to_single_card(1, d.card, EVENT_CAN_ACTIVATE, 0, -1) != 0) {
                paid.used = true;
                g_spell_fizzled = 0;
                duel_call_with_exit_point(drive, &d);
            }
        }
        for (int c = 0; c < slots; ++c) {
            if (before[c] == -1) continue;
            const CardInstance& now = global_card_instances[1][c];
            if (now.internal_card_id != before[c] || !is_in_play(1, c)) {
                paid.left.push_back(c);
            } else if (!was_tapped[c] && (now.state & STATE_TAPPED) && c != d.card &&
                       !(global_cards_data[now.internal_card_id].type & CARD_TYPE_LAND)) {
                paid.tapped.push_back(c);
            }
        }
        g_spell_fizzled = 0;
        return paid;
    }
};

// The card's text names the card itself in the cost of one of its abilities (what stands before the colon: "|T,
// Sacrifice Breachpick Sapper:", "|1, put Gambler's Egg into its owner's graveyard:").
bool cost_names_itself(int row)
{
    const int id = global_cards_data[row].card_id;
    if (id < 0 || id >= CARD_DB_MAX_RECORDS) return false;
    const RawCardRecord& record = global_raw_cards_storage[id];
    if (record.rules_text == nullptr || record.name == nullptr || record.name[0] == '\0') return false;
    std::string text = record.rules_text;
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n")) text.replace(at, 2, "\n");
    size_t line_start = 0;
    while (line_start <= text.size()) {
        size_t line_end = text.find('\n', line_start);
        if (line_end == std::string::npos) line_end = text.size();
        const std::string line = text.substr(line_start, line_end - line_start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && line.substr(0, colon).find(record.name) != std::string::npos) return true;
        line_start = line_end + 1;
    }
    return false;
}

// A player would say: a cost takes the least valuable card, never the source. Every card of the catalogue is used
// by the computer with no line kept, at every level, in its main phase and in its upkeep, on a board where its own
// cards differ plainly in worth and on one where it has nothing but lands beside the card: what it gives up of its
// own is never its stronger creature or artifact while the weaker one stands, and never the card itself unless its
// text names it as what the cost gives.
TEST_F(ComputerCosts, ACostTakesTheLeastValuableCardNeverTheSourceAtEveryLevel)
{
    std::map<std::string, std::string> wrong;
    int given_up = 0;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW; ++row) {
        if (g_card_row_is_placeholder[row] || g_card_function_names[row] == nullptr) continue;
        const std::string name =
            std::string(g_card_function_names[row]) + " (" + global_cards_data[row].short_name + ")";
        for (int level : vtest::kLevels)
            for (bool bare : {false, true})
                for (CostMoment moment : {CostMoment::Main, CostMoment::Upkeep}) {
                    CostBoard b;
                    const CostPaid paid = use(row, level, bare, moment, &b);
                    if (!paid.used) continue;
                    const std::string where =
                        name + ", " + vtest::level_name(level) +
                        (bare ? ", lands alone beside it" : ", a weak and a strong card of each kind") +
                        (moment == CostMoment::Main ? ", main phase" : ", upkeep");
                    const auto gave = [&](int slot) {
                        for (int c : paid.left)
                            if (c == slot) return true;
                        for (int c : paid.tapped)
                            if (c == slot) return true;
                        return false;
                    };
                    for (const auto& [strong, weak] : {std::pair{b.strong_creature, b.weak_creature},
                                                       std::pair{b.strong_artifact, b.weak_artifact}})
                        if (strong != -1 && gave(strong) && !gave(weak))
                            wrong[where] = "gave its stronger " +
                                           std::string(strong == b.strong_creature ? "creature" : "artifact") +
                                           " while the weaker one stood";
                    given_up += static_cast<int>(paid.left.size() + paid.tapped.size());
                    for (int c : paid.left)
                        if (c == paid.source && !cost_names_itself(row)) wrong[where] = "gave up the card itself";
                }
    }
    EXPECT_GT(given_up, 20) << "few cards gave anything up: the sweep does not reach the costs";
    for (const auto& [card, what] : wrong) ADD_FAILURE() << card << ": " << what;
}

}  // namespace computer_choices
}  // namespace cardfx
