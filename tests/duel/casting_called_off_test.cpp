// A casting called off costs nothing of any kind, at every place the engine opens a payment record (the list is the
// engine's own, PaymentRecordPlace: a place added there is a row here): a spell cast, an ability activated, an upkeep
// or untap cost paid, a mana source used on its own or inside a payment, and a payment made by itself, as a card's
// own payment is. The card of each place takes one part of each kind before its last question (a mana paid, itself
// tapped, a card of the hand discarded, another permanent sacrificed, life, a counter, a card of the graveyard
// removed from the game, a token made), and the question is called off: by the human's Cancel, by finding nothing
// left to pick, by the card itself refusing, or by a payment that cannot be completed. Where the place's last
// question is a payment, a mana source taking those parts is used in it before the Cancel. The board is as it was.
// The computer answers every question that has an answer, kept line or none, so only the others call its casting
// off. Answered, by the human or by the computer's own pick without a kept line at any level, the same casting goes
// through and keeps what it took, once.
#include <sstream>
#include <string>
#include <vector>

#include "duel/duel_draw.h"
#include "duel/duel_responses.h"
#include "duel/duel_turn.h"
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
enum class Answer { Given, ComputerPicks, HumanCancels, NothingToPick, CardRefuses, PaymentFails };

const char* answer_name(Answer answer)
{
    switch (answer) {
    case Answer::Given: return "answered";
    case Answer::ComputerPicks: return "the computer's pick with no kept line";
    case Answer::HumanCancels: return "the human's Cancel";
    case Answer::NothingToPick: return "nothing left to pick";
    case Answer::CardRefuses: return "the card refusing";
    case Answer::PaymentFails: return "a payment that cannot be completed";
    }
    return "?";
}
constexpr Answer kAnswers[] = {Answer::Given,        Answer::ComputerPicks, Answer::HumanCancels,
                               Answer::NothingToPick, Answer::CardRefuses,   Answer::PaymentFails};

using Place = PaymentRecordPlace;

// The casting's last question at each place: a pick of the other side's creature (a spell, an ability), a colour of
// mana (a source), or the payment itself (an upkeep or untap cost, a payment alone), which a mana source that takes
// the parts has begun to pay.
enum class Last { Pick, Colour, Payment };

Last last_question(Place place)
{
    switch (place) {
    case PAYMENT_RECORD_CAST:
    case PAYMENT_RECORD_ACTIVATION: return Last::Pick;
    case PAYMENT_RECORD_SOURCE_ALONE:
    case PAYMENT_RECORD_SOURCE_IN_PAYMENT: return Last::Colour;
    case PAYMENT_RECORD_UPKEEP:
    case PAYMENT_RECORD_UNTAP:
    case PAYMENT_RECORD_PAYMENT:
    case PAYMENT_RECORD_PLACES: break;
    }
    return Last::Payment;
}

// Whether the place's casting has a card of its own, which may refuse: every place but a payment made by itself.
bool has_own_card(Place place)
{
    return place != PAYMENT_RECORD_PAYMENT;
}

// How the player's casting at the place can be called off. The human cancels its last question. The computer answers
// every question that has an answer: a pick finding nothing calls its casting off, and so does a payment it cannot
// complete (one made with no check beforehand, as a payment alone is; the others are offered only when they can be
// paid). Either player's card may refuse.
bool called_off_by(Place place, int player, Answer answer)
{
    switch (answer) {
    case Answer::HumanCancels: return player == 0;
    case Answer::NothingToPick: return player == 1 && last_question(place) == Last::Pick;
    case Answer::CardRefuses: return has_own_card(place);
    case Answer::PaymentFails: return player == 1 && place == PAYMENT_RECORD_PAYMENT;
    case Answer::Given:
    case Answer::ComputerPicks: return false;
    }
    return false;
}

// The mana of an upkeep or untap cost, and of a payment made by itself.
constexpr int kPaymentCost = 3;

Answer g_answer = Answer::Given;
// The source's colour question is the casting's last (its Cancel calls the source off); else it is answered.
bool g_colour_cancelled = false;
int g_fodder_row = -1;

// The colour question of the mana sources, with its Cancel.
int colour_question(int, const char*, int, int default_colour, int)
{
    return g_colour_cancelled ? -1 : default_colour;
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

// The card of the place: it takes every part, then asks its last question (a creature, or a colour of mana) or
// refuses. The card of a source's place is a mana source: it takes every part and makes two mana of its colour.
int define_taker(Place place)
{
    CardRecipe recipe;
    const bool spell = place == PAYMENT_RECORD_CAST;
    recipe.type = spell ? CARD_TYPE_SORCERY : CARD_TYPE_ARTIFACT;
    recipe.colors = spell ? CARD_COLOR_RED : CARD_COLOR_COLORLESS;
    recipe.colored_cost = spell ? 1 : 0;
    recipe.generic_cost = 0;
    recipe.subtype = CARD_SUBTYPE_NONE;
    const bool source = last_question(place) == Last::Colour;
    if (source) {
        recipe.flags = CARD_FLAG_MANA_SOURCE;
        recipe.colors = 0x3e;  // the mana it may make, as the computer's payment reads it
    }
    return define_scripted(recipe, [place, source](int p, int c, int e) {
        const bool refuses = g_answer == Answer::CardRefuses;
        switch (e) {
        case EVENT_CAN_CAST:
        case EVENT_CAN_ACTIVATE: return 1;
        case EVENT_CAST:
            if (place != PAYMENT_RECORD_CAST || !is_subject(p, c) || !take_every_part(p, c, false)) return 0;
            if (refuses) g_spell_fizzled = 1;
            else pick_a_creature(p, c);
            return 0;
        case EVENT_ACTIVATE: {
            if ((place != PAYMENT_RECORD_ACTIVATION && !source) || !take_every_part(p, c, true)) return 0;
            if (refuses) {
                g_spell_fizzled = 1;
            } else if (!source) {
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
        case EVENT_DECLARE_UPKEEP_COST:
            if (place == PAYMENT_RECORD_UPKEEP && is_subject(p, c) && p == g_event_player) {
                card(p, c).cost_flags |= COST_UPKEEP_DUE;
                card(p, c).upkeep_cost[COLOR_COLORLESS] = static_cast<int8_t>(kPaymentCost);
            }
            return 0;
        case EVENT_UPKEEP_COST_PAID:
        case EVENT_UNTAP_COST_PAID:
            if (!is_subject(p, c) || e != (place == PAYMENT_RECORD_UPKEEP ? EVENT_UPKEEP_COST_PAID : EVENT_UNTAP_COST_PAID))
                return 0;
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
        g_colour_cancelled = false;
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

    static constexpr int kFloating = 5;

    // Both sides: a creature to aim at and one to sacrifice (the other side none when there is to be nothing to
    // pick); the player's hand card, two graveyard cards and mana floating, colourless for the parts and the costs,
    // red for a spell.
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
        produce_mana(p, COLOR_COLORLESS, kFloating);
        produce_mana(p, COLOR_RED, 1);
    }

    int taker_slot_ = -1;   // the place's own card
    int source_slot_ = -1;  // the source used in the payment of a place whose last question is its payment

    // The human's answers up to the last question: each payment paid from the pool, then the question.
    void script_human(Place place, Answer answer)
    {
        const bool cancels = answer == Answer::HumanCancels;
        switch (last_question(place)) {
        case Last::Pick:
            if (place == PAYMENT_RECORD_CAST) chooser_.click_pool(0, COLOR_RED);
            chooser_.click_pool(0, COLOR_COLORLESS);  // the part of the cost that is mana
            if (cancels) chooser_.done();
            else chooser_.pick(1, 0);
            return;
        case Last::Colour:
            if (place == PAYMENT_RECORD_SOURCE_IN_PAYMENT) chooser_.pick(0, taker_slot_);
            chooser_.click_pool(0, COLOR_COLORLESS);
            // The payment the source was used in is then paid from the pool.
            if (place == PAYMENT_RECORD_SOURCE_IN_PAYMENT) chooser_.click_pool(0, COLOR_COLORLESS);
            return;
        case Last::Payment:
            if (cancels) {
                // The source is used (its own mana part paid from the pool, its colour answered), then the payment
                // it began is cancelled.
                chooser_.pick(0, source_slot_);
                chooser_.click_pool(0, COLOR_COLORLESS);
                chooser_.done();
                return;
            }
            chooser_.click_pool(0, COLOR_COLORLESS, true);  // the cost paid from the pool at once
            chooser_.click_pool(0, COLOR_COLORLESS);        // the mana part of the card's own part
            return;
        }
    }

    // Sets the board up, then begins the player's casting at the place with the last question answered as said.
    // Answers whether the casting went through (for the payment's source: the payment), and the board before it.
    bool run(Place place, int p, Answer answer, std::string* before)
    {
        g_answer = answer;
        g_colour_cancelled = answer == Answer::HumanCancels && last_question(place) == Last::Colour;
        g_fodder_row = define_creature(1, 1);
        board(p);
        taker_slot_ = source_slot_ = -1;
        if (has_own_card(place)) {
            const int taker = define_taker(place);
            taker_slot_ = place == PAYMENT_RECORD_CAST ? put_in_hand(p, taker) : put_in_play(p, taker);
            card(p, taker_slot_).counters = 3;
        }
        const bool source_used = last_question(place) == Last::Payment &&
                                 (answer == Answer::HumanCancels || answer == Answer::PaymentFails);
        if (source_used) {
            source_slot_ = put_in_play(p, define_taker(PAYMENT_RECORD_SOURCE_IN_PAYMENT));
            card(p, source_slot_).counters = 3;
        }
        if (place == PAYMENT_RECORD_UNTAP) {
            CardInstance& self = card(p, taker_slot_);
            self.state |= STATE_TAPPED;
            self.cost_flags |= COST_UNTAP_DUE;
            self.untap_cost[COLOR_COLORLESS] = kPaymentCost;
        }
        if (place == PAYMENT_RECORD_UPKEEP) {
            g_current_player = p;
            g_current_phase = PHASE_UPKEEP;
            g_event_player = p;
            reset_upkeep_costs();
        }
        if (p == 0) script_human(place, answer);
        // The computer in real play with nothing kept to replay: its picks are its evaluator's.
        g_ai_action_replay_available = 0;
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        *before = board_text();
        switch (place) {
        case PAYMENT_RECORD_CAST: return put_card_on_stack(p, taker_slot_, 0) == 1;
        case PAYMENT_RECORD_ACTIVATION: return activate(p, p, taker_slot_) == 1;
        case PAYMENT_RECORD_SOURCE_ALONE: {
            activate_mana_source_card(p, taker_slot_);
            const bool stood = g_spell_fizzled != 1;
            g_spell_fizzled = 0;
            return stood;
        }
        case PAYMENT_RECORD_SOURCE_IN_PAYMENT: {
            if (p == 1) return activate_mana_source_for_payment(p, taker_slot_) == 1;
            // The human pays 1 for a spell by using the source first, then from the pool.
            const bool paid = charge_mana(p, COLOR_COLORLESS, 1) == 1;
            // What the payment itself took is not the source's: it is put back to compare the rest.
            if (paid) produce_mana(p, COLOR_COLORLESS, 1);
            return paid;
        }
        case PAYMENT_RECORD_UNTAP:
            return activate(p, p, taker_slot_) == 1 && (card(p, taker_slot_).cost_flags & COST_UNTAP_PAID);
        case PAYMENT_RECORD_UPKEEP: {
            const bool activated = activate(p, p, taker_slot_) == 1;
            const bool paid = (card(p, taker_slot_).cost_flags & COST_UPKEEP_PAID) != 0;
            // Paid or not, the upkeep's entry waits on the stack to resolve (with the penalty when not paid): it is
            // the upkeep, not a part of its cost.
            if (activated) obliterate_top_card_of_stack();
            return activated && paid;
        }
        case PAYMENT_RECORD_PAYMENT:
            // A card's own payment, begun by the card at any time. The computer is charged more green than it can
            // bring: its source makes two, and nothing else green.
            return (p == 0 ? charge_mana(p, COLOR_COLORLESS, kPaymentCost) : charge_mana(p, COLOR_GREEN, 20)) != 0;
        case PAYMENT_RECORD_PLACES: break;
        }
        ADD_FAILURE() << "no casting is begun at place " << place;
        return false;
    }
};

// Each place, called off at its last question by whatever calls it off there: the board is as it was, at every
// level. The rows are the engine's places, each with every way its casting can be called off for each player.
TEST_F(CastingCalledOffTest, CalledOffAtAnyPlaceItCostsNothing)
{
    struct Row {
        Place place;
        int player;
        Answer answer;
    };
    std::vector<Row> rows;
    for (int place = 0; place < PAYMENT_RECORD_PLACES; ++place)
        for (int player : {0, 1})
            for (Answer answer : kAnswers)
                if (called_off_by(Place(place), player, answer)) rows.push_back(Row{Place(place), player, answer});
    for (int level : vtest::kLevels) {
        int reached[PAYMENT_RECORD_PLACES] = {};
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(g_payment_record_place_names[row.place]) + " by player " +
                         std::to_string(row.player) + ", " + answer_name(row.answer) + ", " + vtest::level_name(level));
            TearDown();
            SetUp();
            vtest::ScopedLevel scoped(level);
            std::string before;
            const int opened = payment_records_opened(row.place);
            const bool stood = run(row.place, row.player, row.answer, &before);
            reached[row.place] += payment_records_opened(row.place) - opened;
            // The source used in a payment is called off; the payment it was used in goes on.
            EXPECT_EQ(stood, row.place == PAYMENT_RECORD_SOURCE_IN_PAYMENT && row.player == 0);
            EXPECT_EQ(board_text(), before);
            EXPECT_EQ(g_mana_payment_record_depth, 0);
        }
        // Every place of the engine's list is a row, and its row reached it.
        for (int place = 0; place < PAYMENT_RECORD_PLACES; ++place)
            EXPECT_GT(reached[place], 0) << g_payment_record_place_names[place] << ": no row reached it";
    }
}

// The same castings answered go through and keep every part they took, once: the human's answers, and the
// computer's own picks with no kept line, which call nothing off at any level. A pick names the other side's
// creature.
TEST_F(CastingCalledOffTest, AnsweredTheCastingKeepsWhatItTook)
{
    struct Row {
        Place place;
        int player;
        Answer answer;
        int colourless_paid;  // the mana part
    };
    const Row rows[] = {
        {PAYMENT_RECORD_CAST, 0, Answer::Given, 1},
        {PAYMENT_RECORD_ACTIVATION, 0, Answer::Given, 1},
        {PAYMENT_RECORD_SOURCE_ALONE, 0, Answer::Given, 1},
        {PAYMENT_RECORD_UNTAP, 0, Answer::Given, 1},
        {PAYMENT_RECORD_UPKEEP, 0, Answer::Given, 1},
        {PAYMENT_RECORD_CAST, 1, Answer::ComputerPicks, 1},
        {PAYMENT_RECORD_ACTIVATION, 1, Answer::ComputerPicks, 1},
        {PAYMENT_RECORD_SOURCE_ALONE, 1, Answer::ComputerPicks, 1},
        {PAYMENT_RECORD_UPKEEP, 1, Answer::ComputerPicks, 1},
    };
    for (int level : vtest::kLevels)
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(g_payment_record_place_names[row.place]) + " by player " +
                         std::to_string(row.player) + ", " + answer_name(row.answer) + ", " + vtest::level_name(level));
            TearDown();
            SetUp();
            vtest::ScopedLevel scoped(level);
            const int p = row.player;
            std::string before;
            const bool stood = run(row.place, p, row.answer, &before);
            EXPECT_TRUE(stood) << "called off";
            if (!stood) continue;
            EXPECT_NE(board_text(), before);
            EXPECT_EQ(g_life[p], 18) << "2 life";
            EXPECT_EQ(card(p, taker_slot_).counters, 2) << "a counter";
            EXPECT_EQ(zone_size(global_exile[p]), 1) << "a card removed from the game";
            // An upkeep's or untap cost's own mana besides.
            const int cost = row.place == PAYMENT_RECORD_UPKEEP || row.place == PAYMENT_RECORD_UNTAP ? kPaymentCost : 0;
            EXPECT_EQ(g_raw_mana_available[p][COLOR_COLORLESS], kFloating - row.colourless_paid - cost);
            EXPECT_EQ(g_mana_payment_record_depth, 0);
            if (last_question(row.place) == Last::Pick) {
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
