// The board every card behaviour test plays on: the catalogue's rows bound to their real behaviours (rows are
// found by the name of their behaviour, never by number), the texts and card records the generator writes, cards put into given slots in play, in hand or
// entering play as the engine puts them, life and zones set, a scripted human (targets, numbers, dialog
// options; payments taken from the human's untapped mana sources unless scripted), a record of what the
// screen was asked to show, and the computer's simulation switched on for a block, with a count of anything
// shown while it ran (a behaviour must show nothing then).
//
// Each test program is one source file, so the fixture is all inline here.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "../duel/scripted_cards.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_control.h"
#include "data/card_db.h"
#include "data/global_state.h"
#include "duel/duel_texts.h"
#include "support/level_scope.h"
#include "support/test_support.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_turn.h"

namespace cardfx {

using namespace duelfx;

// ---- the game's data ----------------------------------------------------------------------------------------
// The texts and card database files the generator writes, made once per test program; their card records are
// loaded, as the program's start-up loads them.
inline const std::string& generated_card_data()
{
    static vtest::TempDir dir;
    static std::string path;
    if (path.empty()) {
        std::string log;
        EXPECT_TRUE(vtest::generate_data(dir.path(), "text,cards", -1, &log)) << log;
        EXPECT_GT(read_db_guts(dir.file("CARDS.DAT").c_str()), 0);
        path = dir.path();
    }
    return path;
}

// ---- the screen -----------------------------------------------------------------------------------------------
// The headless screen with the human's numbers and dialog options scripted and every showing call recorded.
struct CardScreen {
    std::deque<int> numbers;          // answers to choose_a_number; its default when empty
    std::deque<int> dialog_answers;   // answers to do_dialog; its default when empty
    std::deque<int> colors;           // answers to choose_a_color (-1 cancels); its default when empty
    std::vector<std::vector<int>> card_lists;  // the internal card ids of every card list shown
    std::vector<std::string> card_list_titles;
    std::vector<std::string> dialogs; // do_dialog texts
    std::vector<std::string> raw_dialogs; // raw_do_dialog texts: the computer's announcements
    std::vector<std::pair<int, int>> raw_dialog_cards;  // the card each of them shows
    std::vector<std::string> prompts; // prompt window texts, empty ones included
    std::vector<int> sounds;
    int number_questions = 0;
    int slept_ms = 0;
    int shown_in_simulation = 0;      // any call of the screen while the computer simulates
    DuelScreenInterface table{};

    static CardScreen*& current()
    {
        static CardScreen* screen = nullptr;
        return screen;
    }
    static void note()
    {
        if (duel_in_simulation()) ++current()->shown_in_simulation;
    }
    static int do_dialog(int, int, int, int, int, const char* text, int default_option)
    {
        CardScreen* self = current();
        note();
        self->dialogs.push_back(text != nullptr ? text : "");
        if (self->dialog_answers.empty()) return default_option;
        const int answer = self->dialog_answers.front();
        self->dialog_answers.pop_front();
        return answer;
    }
    static int raw_dialog(int player, int card, int, int, const char* text, int)
    {
        note();
        current()->raw_dialogs.push_back(text != nullptr ? text : "");
        current()->raw_dialog_cards.push_back({player, card});
        return 0;
    }
    static void prompt(const char* text)
    {
        note();
        current()->prompts.push_back(text != nullptr ? text : "");
    }
    static int sound(int number)
    {
        note();
        current()->sounds.push_back(number);
        return 1;
    }
    static int number(int no_dialog, const char*, int default_value)
    {
        CardScreen* self = current();
        note();
        ++self->number_questions;
        if (no_dialog != 0 || self->numbers.empty()) return default_value;
        const int answer = self->numbers.front();
        self->numbers.pop_front();
        return answer;
    }
    static int color(int, const char*, int, int default_color, int allowed_mask)
    {
        CardScreen* self = current();
        note();
        if (!self->colors.empty()) {
            const int answer = self->colors.front();
            self->colors.pop_front();
            return answer;
        }
        return headless_duel_screen()->choose_a_color_dialog(0, "", 0, default_color, allowed_mask);
    }
    static int card_list(int player, const int* ids, const int* selectable, int count, const char* title,
                         const char* cancel_text)
    {
        CardScreen* self = current();
        note();
        self->card_lists.emplace_back(ids, ids + (count > 0 ? count : 0));
        self->card_list_titles.push_back(title != nullptr ? title : "");
        return headless_duel_screen()->show_selectable_cardlist(player, ids, selectable, count, title, cancel_text);
    }
    static void sleep(int milliseconds)
    {
        current()->slept_ms += milliseconds;
    }
    static int select(int player, int player_filter, const char* prompt_text, int mode, int type_mask, int color_mask,
                      int a, int b, int* status, int* out_pair, int face0, int face1)
    {
        note();
        return headless_duel_screen()->run_target_selection_modal(player, player_filter, prompt_text, mode, type_mask,
                                                                  color_mask, a, b, status, out_pair, face0, face1);
    }
    void install()
    {
        table = *headless_duel_screen();
        table.do_dialog = &CardScreen::do_dialog;
        table.raw_do_dialog = &CardScreen::raw_dialog;
        table.set_duel_prompt_text = &CardScreen::prompt;
        table.play_sound_effect = &CardScreen::sound;
        table.prompt_for_life_total = &CardScreen::number;
        table.sleep_ms = &CardScreen::sleep;
        table.choose_a_color_dialog = &CardScreen::color;
        table.show_selectable_cardlist = &CardScreen::card_list;
        table.run_target_selection_modal = &CardScreen::select;
        current() = this;
        duel_screen_install(&table);
    }
    bool played(int number) const
    {
        for (int s : sounds)
            if (s == number) return true;
        return false;
    }
    ~CardScreen()
    {
        if (current() == this) {
            duel_screen_install(nullptr);
            current() = nullptr;
        }
    }
};

// ---- the human ------------------------------------------------------------------------------------------------
// Answers the human's requests from two scripts: one for payments (by default the human's first untapped mana
// source is clicked, and with none left a payment that may end is ended with Done, one that may not cancelled)
// and one for everything else, target picks and action offers ("done" when it runs out: a cancel where a target
// was asked for, a pass where an action was offered).
struct Human {
    std::deque<DuelChoiceAnswer> answers;
    std::deque<DuelChoiceAnswer> payment_answers;
    std::vector<DuelChoiceRequest> requests;
    std::vector<std::string> prompts;  // the prompts of the target picks
    std::vector<std::string> payment_prompts;
    bool pays_automatically = true;

    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest* request)
    {
        Human* self = static_cast<Human*>(context);
        self->requests.push_back(*request);
        if (is_payment(*request)) {
            self->payment_prompts.push_back(request->prompt != nullptr ? request->prompt : "");
            return self->pay(*request);
        }
        if (is_target_pick(*request)) self->prompts.push_back(request->prompt != nullptr ? request->prompt : "");
        if (self->answers.empty()) return DuelChoiceAnswer{-2, -1, -1, -1, 0};
        const DuelChoiceAnswer next = self->answers.front();
        self->answers.pop_front();
        return next;
    }
    DuelChoiceAnswer pay(const DuelChoiceRequest& request)
    {
        if (!payment_answers.empty()) {
            const DuelChoiceAnswer next = payment_answers.front();
            payment_answers.pop_front();
            return next;
        }
        if (pays_automatically)
            for (int c = 0; c < g_active_cards_count[request.player]; ++c) {
                const CardInstance& source = global_card_instances[request.player][c];
                if (!is_in_play(request.player, c) || (source.state & STATE_TAPPED)) continue;
                if (global_cards_data[source.internal_card_id].flags & CARD_FLAG_MANA_SOURCE)
                    return DuelChoiceAnswer{0, request.player, c, -1, 0};
            }
        return request.request_mode == 3 ? finish() : DuelChoiceAnswer{-2, -1, -1, -1, 0};
    }
    // The Done of a payment that may end as it stands.
    static DuelChoiceAnswer finish()
    {
        return DuelChoiceAnswer{-2, -1, -2, -1, 0};
    }
    void install()
    {
        headless_duel_screen_set_chooser(&Human::answer, this);
    }
    // The human picks a card (or, with card -1, a player).
    void pick(int player, int card)
    {
        answers.push_back(DuelChoiceAnswer{0, player, card, -1, 0});
    }
    void pick_player(int player)
    {
        pick(player, -1);
    }
    void cancel()
    {
        answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    }
    // A payment asks for a mana source while mana is owed (mode 1) or while it may end (3); a target pick has no
    // colour filter (-1).
    static bool is_payment(const DuelChoiceRequest& request)
    {
        return (request.request_mode == 1 || request.request_mode == 3) && request.color_mask == 0;
    }
    static bool is_target_pick(const DuelChoiceRequest& request)
    {
        return request.color_mask == -1;
    }
    int target_picks() const
    {
        int n = 0;
        for (const DuelChoiceRequest& request : requests) n += is_target_pick(request);
        return n;
    }
    int payments() const
    {
        int n = 0;
        for (const DuelChoiceRequest& request : requests) n += is_payment(request);
        return n;
    }
};

// ---- the computer's simulation -----------------------------------------------------------------------------------
// The simulation runs while the object lives, as a fresh trial of a search: its choices are recorded from the
// start of the trial line.
struct Simulating {
    Simulating()
    {
        g_duel_ai_mode_state = 1;
        g_recorded_action_count = 0;
    }
    ~Simulating() { g_duel_ai_mode_state = 0; }
    Simulating(const Simulating&) = delete;
    Simulating& operator=(const Simulating&) = delete;
};

// ---- the board ------------------------------------------------------------------------------------------------
class CardTest : public StackDuelTest {
protected:
    CardScreen screen;
    Human human;

    void SetUp() override
    {
        StackDuelTest::SetUp();
        ResetCardTableFromCatalogue();
        InitializeDuelUiGlobalIds();
        next_test_row() = FIRST_TEST_ROW;
        bind_card_behaviours();
        std::snprintf(global_base_directory, sizeof(global_base_directory), "%s", generated_card_data().c_str());
        duel_texts_forget();
        screen.install();
        human.install();
        g_current_player = 0;
        g_current_phase = PHASE_MAIN;
        g_life[0] = g_life[1] = 20;
        valdrenne_srand(4242);
    }
    void TearDown() override
    {
        g_duel_ai_mode_state = 0;
        global_base_directory[0] = '\0';
        duel_texts_forget();
        StackDuelTest::TearDown();
    }

    // A fresh board, screen and human, as the next test would find them.
    void fresh_board()
    {
        TearDown();
        screen = CardScreen{};
        human = Human{};
        SetUp();
    }

    // Runs the body twice, each from a fresh set-up: once with a person in the human's seat and once with a
    // chooser that answers at once (the headless tool's random and greedy players). A pause that shows a person
    // why a pick was refused must hold for the one and not keep the other waiting.
    template <class Body>
    void as_person_and_chooser(Body body)
    {
        for (const bool person : {true, false}) {
            if (!person) fresh_board();
            SCOPED_TRACE(person ? "a person" : "a chooser");
            headless_duel_screen_set_interactive(person ? 1 : 0);
            body(person);
            headless_duel_screen_set_interactive(0);
        }
    }

    // Runs the body at each level, each from a fresh set-up, the level named in a failure. For a test in which the
    // computer plays a card with no search of its own behind it: where no recorded line names its pick, the engine
    // takes its evaluator's pick at every level (tests/duel/targeting_test.cpp checks that rule), and what the card
    // then does must not change with the level either.
    template <class Body>
    void at_every_level(Body body)
    {
        for (const int level : vtest::kLevels) {
            if (level != vtest::kLevels[0]) fresh_board();
            SCOPED_TRACE(vtest::level_name(level));
            const vtest::ScopedLevel at(level);
            body();
        }
    }

    // The first catalogue row whose behaviour is the named function.
    static int row_of(const char* function_name)
    {
        for (int row = 0; row < CARD_FIXED_ROWS; ++row)
            if (std::string(g_card_function_names[row]) == function_name) return row;
        ADD_FAILURE() << "no catalogue row has the behaviour " << function_name;
        return 0;
    }
    // The catalogue row of a card id.
    static int row_with_id(int card_id)
    {
        const int row = CardTypeFromID(card_id);
        EXPECT_NE(row, -1) << "no row holds card id " << card_id;
        return row;
    }

    // A card in play for the player, untapped and ready (no summoning sickness), with extra state bits; in the
    // given slot when slot is not -1 (which must be free). Answers the slot.
    static int place(int player, int row, int slot = -1, uint32_t state = 0)
    {
        if (slot == -1) {
            slot = put_in_play(player, row);
        } else {
            EXPECT_EQ(global_card_instances[player][slot].internal_card_id, -1) << "slot " << slot << " is taken";
            initialize_card_instance(player, row, slot);
            if (g_active_cards_count[player] <= slot) g_active_cards_count[player] = slot + 1;
            CardInstance& instance = global_card_instances[player][slot];
            instance.state |= STATE_IN_PLAY | STATE_CAST | (player == 1 ? STATE_CAST_BY_PLAYER1 : 0);
            const uint8_t type = global_cards_data[row].type;
            if (type & CARD_TYPE_CREATURE) ++g_duel_summary[SUMMARY_CREATURES + player];
            if (type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + player];
            if (type & CARD_TYPE_ENCHANTMENT) ++g_duel_summary[SUMMARY_ENCHANTMENTS + player];
            g_card_types_in_play[player] |= type;
        }
        if (slot != -1) global_card_instances[player][slot].state |= state;
        return slot;
    }
    // A card put into play as the engine puts cards into play without casting (it hears 108 and 113, is
    // summoning sick, and trigger 219 is offered).
    static int enter(int player, int row)
    {
        const int slot = add_card_to_hand(player, row);
        if (slot != -1) process_card_enters_play(player, slot);
        return slot;
    }
    static int in_hand(int player, int row)
    {
        return put_in_hand(player, row);
    }
    // n basic lands of the colour in play for the player; answers the first slot.
    static int lands(int player, int color_index, int n)
    {
        int first = -1;
        for (int i = 0; i < n; ++i) {
            const int slot = place(player, basic_land_row(color_index));
            if (first == -1) first = slot;
        }
        C_count_colors_of_lands_in_play();
        return first;
    }
    static void graveyard(int player, std::initializer_list<int> rows)
    {
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_graveyard_slots[player][i] = -1;
        int i = 0;
        for (int row : rows) global_graveyard_slots[player][i++] = row;
    }

    // A line of a generated prompt file, as the behaviours read it ("" when missing).
    static std::string prompt_line(const char* file, const char* section, int line)
    {
        return duel_text_line(file, section, line);
    }

    // ---- what a card is now ----
    static int power(int player, int card)
    {
        global_card_instances[player][card].abilities |= ABILITY_MARKS_ALL;
        return C_get_abilities(player, card, EVENT_POWER, -1);
    }
    static int toughness(int player, int card)
    {
        global_card_instances[player][card].abilities |= ABILITY_MARKS_ALL;
        return C_get_abilities(player, card, EVENT_TOUGHNESS, -1);
    }
    static int abilities(int player, int card)
    {
        global_card_instances[player][card].abilities |= ABILITY_MARKS_ALL;
        return C_get_abilities(player, card, EVENT_ABILITIES, -1) & ~static_cast<int>(ABILITY_MARKS_ALL);
    }
    static bool alive(int player, int card)
    {
        return global_card_instances[player][card].internal_card_id != -1;
    }
    static bool tapped(int player, int card)
    {
        return (global_card_instances[player][card].state & STATE_TAPPED) != 0;
    }

    // ---- driving ----
    // An event to the card alone, as the engine sends single-card events.
    static int send(int player, int card, int event)
    {
        return dispatch_event_to_single_card(player, card, event, 1 - player, -1);
    }
    // A broadcast with the card as its subject; answers g_event_result.
    static int broadcast(int player, int card, int event)
    {
        return dispatch_event(player, card, event);
    }
    // Casts the card from the hand through the engine and resolves it: true when it resolved.
    static bool cast(int player, int card)
    {
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        return resolve_cast_card(player, card) == 1;
    }
    // Activates the card's ability through the engine and resolves it: true when it was activated.
    static bool activate_and_resolve(int player, int card)
    {
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        if (activate(player, player, card) != 1) return false;
        resolve_activated_ability(player, card);
        return true;
    }
    // The end of the turn as the engine sends it: 34 to each card in play, the turn player's first.
    static void end_turn()
    {
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c)
            for (int p : {g_current_player, 1 - g_current_player})
                if (c < g_active_cards_count[p] && is_in_play(p, c)) send(p, c, EVENT_END_OF_TURN);
    }
    // A trigger offered to the player, answered through the engine's response loop.
    static void offer_trigger(int player, int trigger_code)
    {
        dispatch_trigger(player, trigger_code, duel_trigger_name_text(trigger_code), 0);
    }
    // The damage waiting to be dealt is dealt, and the dead go to their graveyards.
    static void deal_pending_damage()
    {
        process_damage_prevention();
        regenerate_or_graveyard_triggers();
    }
    // The number of instances of a row in play for the player (effect rows included).
    static int count_row(int player, int row)
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            n += global_card_instances[player][c].internal_card_id == row && is_in_play(player, c);
        return n;
    }
    // The slot of the player's first instance of the row, -1 none.
    static int find_row(int player, int row)
    {
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            if (global_card_instances[player][c].internal_card_id == row) return c;
        return -1;
    }
};

}  // namespace cardfx
