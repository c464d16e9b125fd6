// A casting called off costs nothing of any kind, on every path a casting takes through the engine: a spell cast,
// an ability activated, a mana source used on its own or inside another casting's payment, an untap cost paid.
// The card of each path takes one part of each kind before its last question (a mana paid, itself tapped, a card of
// the hand discarded, another permanent sacrificed, life, a counter, a card of the graveyard removed from the game,
// a token made), and the question is called off: by the human's Cancel, by finding nothing left to pick, or by the
// card itself refusing. The board is as it was. The computer answers every question that has an answer, kept line or
// none, so only the last two call its casting off. Answered, by the human or by the computer's own pick without a
// kept line at any level, the same casting goes through and keeps what it took, once.
#include <sstream>
#include <string>

#include "duel/duel_draw.h"
#include "scripted_cards.h"
#include "support/level_scope.h"

using namespace duelfx;

namespace called_off {

// The board as a player sees it, in words: two boards that read the same are the same board.
std::string board_text()
{
    std::ostringstream out;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        out << "player " << p << ": life " << g_life[p] << ", pool";
        for (int k = 0; k < MANA_POOL_SLOTS; ++k) out << ' ' << g_raw_mana_available[p][k];
        out << "; hand " << g_duel_summary[SUMMARY_HAND + p] << ", creatures " << g_duel_summary[SUMMARY_CREATURES + p]
            << "; cards";
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& i = global_card_instances[p][c];
            if (i.internal_card_id == -1) continue;
            out << " [" << c << ": row " << i.internal_card_id << " state 0x" << std::hex
                << (i.state & (STATE_IN_PLAY | STATE_ON_STACK | STATE_TAPPED)) << std::dec << " counters " << i.counters
                << "]";
        }
        const char* const names[3] = {"library", "graveyard", "removed"};
        const ZoneList* zones[3] = {&global_library[p], &global_graveyard_slots[p], &global_exile[p]};
        for (int z = 0; z < 3; ++z) {
            out << "; " << names[z];
            for (int i = 0; i < DUEL_ZONE_ENTRIES && (*zones[z])[i] != -1; ++i) out << ' ' << (*zones[z])[i];
        }
        out << "\n";
    }
    out << "stack " << g_stack_size;
    return out.str();
}

// How the casting's last question is answered.
enum class Answer { Given, ComputerPicks, HumanCancels, NothingToPick, CardRefuses };

const char* answer_name(Answer answer)
{
    switch (answer) {
    case Answer::Given: return "answered";
    case Answer::ComputerPicks: return "the computer's pick with no kept line";
    case Answer::HumanCancels: return "the human's Cancel";
    case Answer::NothingToPick: return "nothing left to pick";
    case Answer::CardRefuses: return "the card refusing";
    }
    return "?";
}

// The path the casting takes.
enum class Path { Cast, Activate, SourceAlone, SourceInAPayment, UntapCost };

const char* path_name(Path path)
{
    switch (path) {
    case Path::Cast: return "a spell cast";
    case Path::Activate: return "an ability activated";
    case Path::SourceAlone: return "a mana source used on its own";
    case Path::SourceInAPayment: return "a mana source used in a payment";
    case Path::UntapCost: return "an untap cost paid";
    }
    return "?";
}

Answer g_answer = Answer::Given;
int g_fodder_row = -1;

// The colour question of the mana sources, with its Cancel.
int colour_question(int, const char*, int, int default_colour, int)
{
    return g_answer == Answer::HumanCancels ? -1 : default_colour;
}

// One part of each kind, taken from the player's board by the card in slot `self`: a mana paid, itself tapped
// (not a spell), a card of the hand discarded, another permanent sacrificed, 2 life, a counter, the first card of
// the graveyard removed from the game, a token made. False when its mana was not paid.
bool take_every_part(int p, int self, bool tap_itself)
{
    charge_mana(p, COLOR_COLORLESS, 1);
    if (g_spell_fizzled == 1) return false;
    if (tap_itself) card(p, self).state |= STATE_TAPPED;
    for (int c = 0; c < g_active_cards_count[p]; ++c)
        if (c != self && card(p, c).internal_card_id != -1 && !(card(p, c).state & (STATE_IN_PLAY | STATE_ON_STACK))) {
            discard_card_from_hand(p, c);
            break;
        }
    for (int c = 0; c < g_active_cards_count[p]; ++c)
        if (c != self && is_in_play(p, c) && card(p, c).internal_card_id == g_fodder_row) {
            kill_card(p, c, KILL_SACRIFICE);
            break;
        }
    g_life[p] -= 2;
    card(p, self).counters -= 1;
    global_exile[p][0] = global_graveyard_slots[p][0];
    for (int i = 0; i + 1 < DUEL_ZONE_ENTRIES; ++i) global_graveyard_slots[p][i] = global_graveyard_slots[p][i + 1];
    put_in_play(p, g_fodder_row);
    return true;
}

// The other side's creature, picked by the human or the computer; false (the casting called off) when none is.
bool pick_a_creature(int p, int self)
{
    int out[2] = {-1, -1};
    // Player 1's creatures when the human picks, player 0's when the computer does.
    if (!select_target_by_description(make_target_description(p, 1, 0, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE),
                                      "Which creature?", 0, out)) {
        g_spell_fizzled = 1;
        return false;
    }
    card(p, self).targets[0] = CardTargetPair{out[0], out[1]};
    card(p, self).target_count = 1;
    return true;
}

// The card of the path: it takes every part, then asks its last question (a creature, or a colour of mana) or
// refuses.
int define_taker(Path path)
{
    CardRecipe recipe;
    const bool spell = path == Path::Cast;
    recipe.type = spell ? CARD_TYPE_SORCERY : CARD_TYPE_ARTIFACT;
    recipe.colors = spell ? CARD_COLOR_RED : CARD_COLOR_COLORLESS;
    recipe.colored_cost = spell ? 1 : 0;
    recipe.generic_cost = 0;
    recipe.subtype = CARD_SUBTYPE_NONE;
    if (path == Path::SourceAlone || path == Path::SourceInAPayment) recipe.flags = CARD_FLAG_MANA_SOURCE;
    return define_scripted(recipe, [path](int p, int c, int e) {
        const bool refuses = g_answer == Answer::CardRefuses;
        switch (e) {
        case EVENT_CAN_CAST:
        case EVENT_CAN_ACTIVATE: return 1;
        case EVENT_CAST:
            if (path != Path::Cast || !is_subject(p, c) || !take_every_part(p, c, false)) return 0;
            if (refuses) g_spell_fizzled = 1;
            else pick_a_creature(p, c);
            return 0;
        case EVENT_ACTIVATE: {
            if (path == Path::Cast || path == Path::UntapCost || !take_every_part(p, c, true)) return 0;
            if (refuses) {
                g_spell_fizzled = 1;
            } else if (path == Path::Activate) {
                pick_a_creature(p, c);
            } else {
                const int colour = choose_a_color(p, "Which colour?", 1, COLOR_GREEN, 0x3e);
                if (colour < COLOR_BLACK || colour > COLOR_WHITE) {
                    g_spell_fizzled = 1;
                    return 0;
                }
                produce_mana(p, colour, 2);
                g_produced_mana_color = colour;
            }
            return 0;
        }
        case EVENT_UNTAP_COST_PAID:
            if (path != Path::UntapCost || !is_subject(p, c)) return 0;
            take_every_part(p, c, false);
            if (refuses) g_event_result |= 1;
            return 0;
        default: return 0;
        }
    });
}

class CastingCalledOffTest : public StackDuelTest {
protected:
    DuelScreenInterface table_{};
    ScriptedChooser chooser_;

    void SetUp() override
    {
        StackDuelTest::SetUp();
        g_answer = Answer::Given;
        table_ = *headless_duel_screen();
        table_.choose_a_color_dialog = &colour_question;
        table_.sleep_ms = [](int) {};
        duel_screen_install(&table_);
        chooser_ = ScriptedChooser{};
        chooser_.install();
    }
    void TearDown() override
    {
        duel_screen_install(nullptr);
        StackDuelTest::TearDown();
    }

    // Both sides: a creature to aim at and one to sacrifice (the other side none when there is to be nothing to
    // pick); the player's hand card, two graveyard cards and mana floating, colourless for the parts and red for a
    // spell.
    static void board(int p)
    {
        for (int side = 0; side < DUEL_PLAYERS; ++side) {
            if (side != p && g_answer == Answer::NothingToPick) continue;
            put_in_play(side, define_creature(2, 2));
            put_in_play(side, g_fodder_row);
        }
        put_in_hand(p, define_creature(1, 1));
        global_graveyard_slots[p][0] = g_fodder_row;
        global_graveyard_slots[p][1] = g_fodder_row;
        produce_mana(p, COLOR_COLORLESS, 3);
        produce_mana(p, COLOR_RED, 1);
    }

    // The human's answers up to the last question: each payment paid from the pool, then the question.
    void script_human(Path path, Answer answer)
    {
        if (path == Path::Cast) chooser_.click_pool(0, COLOR_RED);
        if (path == Path::SourceInAPayment) chooser_.pick(0, taker_slot_);
        if (path == Path::UntapCost) chooser_.click_pool(0, COLOR_COLORLESS);
        chooser_.click_pool(0, COLOR_COLORLESS);  // the part of the cost that is mana
        if (path == Path::Cast || path == Path::Activate) {
            if (answer == Answer::HumanCancels) chooser_.done();
            else chooser_.pick(1, 0);
        }
        // The payment the source was used in is then paid from the pool.
        if (path == Path::SourceInAPayment) chooser_.click_pool(0, COLOR_COLORLESS);
    }

    int taker_slot_ = -1;

    // Sets the board up, then runs the path for the player with the last question answered as said. Answers
    // whether the casting went through (for the payment's source: the payment), and the board before it.
    bool run(Path path, int p, Answer answer, std::string* before)
    {
        g_answer = answer;
        g_fodder_row = define_creature(1, 1);
        board(p);
        const int taker = define_taker(path);
        taker_slot_ = path == Path::Cast ? put_in_hand(p, taker) : put_in_play(p, taker);
        CardInstance& self = card(p, taker_slot_);
        self.counters = 3;
        if (path == Path::UntapCost) {
            self.state |= STATE_TAPPED;
            self.cost_flags |= COST_UNTAP_DUE;
            self.untap_cost[COLOR_COLORLESS] = 1;
        }
        if (p == 0) script_human(path, answer);
        // The computer in real play with nothing kept to replay: its picks are its evaluator's.
        g_ai_action_replay_available = 0;
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        *before = board_text();
        switch (path) {
        case Path::Cast: return put_card_on_stack(p, taker_slot_, 0) == 1;
        case Path::Activate: return activate(p, p, taker_slot_) == 1;
        case Path::SourceAlone: {
            activate_mana_source_card(p, taker_slot_);
            const bool stood = g_spell_fizzled != 1;
            g_spell_fizzled = 0;
            return stood;
        }
        case Path::SourceInAPayment:
            if (p == 1) return activate_mana_source_for_payment(p, taker_slot_) == 1;
            // The human pays 1 for a spell by using the source first, then from the pool.
            begin_mana_payment_record();
            {
                const bool paid = charge_mana(p, COLOR_COLORLESS, 1) == 1;
                end_mana_payment_record();
                // What the payment itself took is not the source's: it is put back to compare the rest.
                if (paid) produce_mana(p, COLOR_COLORLESS, 1);
                return paid;
            }
        case Path::UntapCost:
            return activate(p, p, taker_slot_) == 1 && (card(p, taker_slot_).cost_flags & COST_UNTAP_PAID);
        }
        return false;
    }
};

// Each path, called off at its last question by whatever calls it off there: the board is as it was, at every
// level. The computer's casting is called off by a question with nothing left to pick, or by its card refusing.
TEST_F(CastingCalledOffTest, CalledOffOnAnyPathItCostsNothing)
{
    struct Row {
        Path path;
        int player;
        Answer answer;
    };
    const Row rows[] = {
        {Path::Cast, 0, Answer::HumanCancels},
        {Path::Cast, 1, Answer::NothingToPick},
        {Path::Cast, 0, Answer::CardRefuses},
        {Path::Cast, 1, Answer::CardRefuses},
        {Path::Activate, 0, Answer::HumanCancels},
        {Path::Activate, 1, Answer::NothingToPick},
        {Path::Activate, 1, Answer::CardRefuses},
        {Path::SourceAlone, 0, Answer::HumanCancels},
        {Path::SourceAlone, 1, Answer::CardRefuses},
        {Path::SourceInAPayment, 0, Answer::HumanCancels},
        {Path::SourceInAPayment, 1, Answer::CardRefuses},
        {Path::UntapCost, 0, Answer::CardRefuses},
        {Path::UntapCost, 1, Answer::CardRefuses},
    };
    for (int level : vtest::kLevels)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(path_name(row.path)) + " by player " + std::to_string(row.player) + ", " +
                         answer_name(row.answer) + ", " + vtest::level_name(level));
            TearDown();
            SetUp();
            vtest::ScopedLevel scoped(level);
            std::string before;
            const bool stood = run(row.path, row.player, row.answer, &before);
            // The source used in a payment is called off; the payment it was used in goes on.
            EXPECT_EQ(stood, row.path == Path::SourceInAPayment && row.player == 0);
            EXPECT_EQ(board_text(), before);
            EXPECT_EQ(g_mana_payment_record_depth, 0);
        }
}

// The same castings answered go through and keep every part they took, once: the human's answers, and the
// computer's own picks with no kept line, which call nothing off at any level. A pick names the other side's
// creature.
TEST_F(CastingCalledOffTest, AnsweredTheCastingKeepsWhatItTook)
{
    struct Row {
        Path path;
        int player;
        Answer answer;
        int colourless_paid;  // the mana part, and an untap cost's mana
    };
    const Row rows[] = {
        {Path::Cast, 0, Answer::Given, 1},
        {Path::Activate, 0, Answer::Given, 1},
        {Path::SourceAlone, 0, Answer::Given, 1},
        {Path::UntapCost, 0, Answer::Given, 2},
        {Path::Cast, 1, Answer::ComputerPicks, 1},
        {Path::Activate, 1, Answer::ComputerPicks, 1},
        {Path::SourceAlone, 1, Answer::ComputerPicks, 1},
    };
    for (int level : vtest::kLevels)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(path_name(row.path)) + " by player " + std::to_string(row.player) + ", " +
                         answer_name(row.answer) + ", " + vtest::level_name(level));
            TearDown();
            SetUp();
            vtest::ScopedLevel scoped(level);
            const int p = row.player;
            std::string before;
            const bool stood = run(row.path, p, row.answer, &before);
            EXPECT_TRUE(stood) << "called off";
            if (!stood) continue;
            EXPECT_NE(board_text(), before);
            EXPECT_EQ(g_life[p], 18) << "2 life";
            EXPECT_EQ(card(p, taker_slot_).counters, 2) << "a counter";
            EXPECT_EQ(zone_size(global_exile[p]), 1) << "a card removed from the game";
            EXPECT_EQ(g_raw_mana_available[p][COLOR_COLORLESS], 3 - row.colourless_paid);
            EXPECT_EQ(g_mana_payment_record_depth, 0);
            if (row.path == Path::Cast || row.path == Path::Activate) {
                const CardInstance& self = card(p, taker_slot_);
                const CardTargetPair picked = self.targets[0];
                EXPECT_EQ(self.target_count, 1);
                EXPECT_TRUE(picked.player == 1 - p && picked.card >= 0 && is_in_play(picked.player, picked.card) &&
                            (global_cards_data[card(picked.player, picked.card).internal_card_id].type &
                             CARD_TYPE_CREATURE))
                    << "picked player " << picked.player << "'s card " << picked.card;
            }
        }
}

}  // namespace called_off
