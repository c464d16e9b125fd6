// One key answers one box of the duel. Each kind of box the duel shows (the computer's announcements of a spell and
// of an ability and its shown choice, the player's text choice, each of the duel's dialogs by its template, the
// message box, the save notice, the opening's pages) is given Return, keypad Enter, Space or Escape once, as a
// player's keyboard gives it: the press with the text it types (Space's) in one batch, and the release in the same
// batch (a quick hand on a busy program) or a frame later. Whatever the key did to the box (a box it does not answer
// is closed another way a few frames on), the duel's next question waits afterwards: a question the same key would
// answer (Done for Return, keypad Enter and Space, Cancel for Escape) is still unanswered when the engine's own answer
// comes. The keys go through the duel's own pump as SDL delivers a player's input, on the duel's window tree over
// generated data, in the Standard layout, the board holding the keyboard, on virtual time.
//
// The key given to the question itself still answers it.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "../duelscreen/duelscreen_kit.h"
#include "data/savegame_files.h"
#include "duel/duel.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_texts.h"
#include "duelscreen/duel_ante_view.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_card_picking.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_colour_dialogs.h"
#include "duelscreen/duel_damage_split_dialog.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_number_dialogs.h"
#include "duelscreen/duel_options_dialog.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_save_notice.h"
#include "duelscreen/duel_screen_table.h"
#include "duelscreen/duel_text_choice.h"
#include "host/pumps.h"
#include "host_test_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/windialog_compat.h"
#include "win32/winbase_compat.h"

HOST_WINDOW_TEST_FILE();

namespace box_keys {

constexpr uint32_t kFrameMs = 16;
// The key is given once the box has shown for a few frames; a box that still stands a few frames after it did not
// take it and is closed; the engine answers the next question itself after a few frames more.
constexpr int kGiveAtFrame = 3;
constexpr int kCloseAtFrame = 9;
constexpr int kEngineAnswersAtFrame = 10;
constexpr int kEnginesAnswer = 99;
// A run past this many frames is stuck: its boxes are ended and the question answered, and it fails.
constexpr int kFrameBudget = 600;

// ---- the keys ------------------------------------------------------------------------------------------------------------

struct Key {
    const char* name;
    SDL_Keycode code;
    const char* text;  // what the press types, or null
    // The question the key would answer if it reached it: Done's for the keys that press a lone button's default, and
    // Cancel's for Escape.
    int prompt_flags;
    const char* section;  // its text in the shipped texts
    int line;
};

const Key kKeys[] = {
    {"Return", SDLK_RETURN, nullptr, 2, "PROMPT_FASTEFFECTS", 1},
    {"keypad Enter", SDLK_KP_ENTER, nullptr, 2, "PROMPT_FASTEFFECTS", 1},
    {"Space", SDLK_SPACE, " ", 2, "PROMPT_FASTEFFECTS", 1},
    {"Escape", SDLK_ESCAPE, nullptr, 1, "PROMPT_CHOOSEBLOCKERS", 0},
};

// ---- a run: the box, the key, the next question -------------------------------------------------------------------------

enum class Phase { Box, Question };

// How long the key is held: released in the press's batch (a quick hand on a busy program), a frame later, or held
// while the keyboard repeats it a frame after frame.
enum class Hold { Released, FrameLater, Repeated };
constexpr int kRepeatFrames = 8;

const char* hold_name(Hold hold)
{
    switch (hold) {
    case Hold::Released: return ", released with the press";
    case Hold::FrameLater: return ", released a frame later";
    default: return ", held while it repeats";
    }
}

struct KeyRun {
    const Key* key = nullptr;
    Phase phase = Phase::Box;
    int frames = 0;
    int box_frames = 0;
    int question_frames = 0;
    Hold hold = Hold::FrameLater;
    bool pressed = false;
    int repeats = 0;
    bool released = false;
    bool to_the_question = false;  // the key is given to the question, not to a box
    bool closed_for_it = false;    // the box still stood and was closed after the key
    bool stuck = false;
};
KeyRun g_run;

void push_key(bool down, bool repeat = false)
{
    const Key& key = *g_run.key;
    std::vector<SDL_Event> events = {hostkit::key_event(key.code, down)};
    events[0].key.windowID = SDL_GetWindowID(g_window);
    events[0].key.repeat = repeat;
    if (down && key.text != nullptr) {
        events.push_back(hostkit::text_event(key.text));
        events.back().text.windowID = SDL_GetWindowID(g_window);
    }
    hostkit::push(events);
}

// The key's press (with its text), its repeats (each with its text), then its release.
void give_key_step()
{
    if (!g_run.pressed) {
        g_run.pressed = true;
        push_key(true);
        if (g_run.hold == Hold::Released) give_key_step();
    } else if (g_run.hold == Hold::Repeated && g_run.repeats < kRepeatFrames) {
        ++g_run.repeats;
        push_key(true, true);
    } else if (!g_run.released) {
        g_run.released = true;
        push_key(false);
    }
}

// A box ended from outside: its loop wakes to a message and sees it ended.
void end_box(HWND box)
{
    ValdrenneEndDialog(box, IDCANCEL);
    PostMessageA(nullptr, WM_USER, 0, 0);
}

int32_t box_keys_pump(int32_t wait)
{
    valdrenne_clock_advance(kFrameMs);
    ++g_run.frames;
    HWND box = valdrenne_win32_active_dialog();
    if (g_run.phase == Phase::Box) {
        if (box != nullptr) ++g_run.box_frames;
        if (g_run.box_frames >= kGiveAtFrame) give_key_step();
        if (box != nullptr && g_run.box_frames >= kCloseAtFrame) {
            g_run.closed_for_it = true;
            end_box(box);
        }
    } else if (g_duel_modal_action_active) {
        ++g_run.question_frames;
        if ((g_run.to_the_question && g_run.question_frames >= kGiveAtFrame) || g_run.pressed) give_key_step();
        if (g_run.question_frames == kEngineAnswersAtFrame) post_duel_selection(kEnginesAnswer, -1, -1, 0);
    }
    if (g_run.frames > kFrameBudget) {
        g_run.stuck = true;
        if (box != nullptr) end_box(box);
        if (g_duel_modal_action_active) post_duel_selection(kEnginesAnswer, -1, -1, 0);
    }
    return pump_duel_ui(wait);
}

// ---- the boxes ------------------------------------------------------------------------------------------------------------

// A line of the shipped texts with its first "%s" filled.
std::string shipped_line(const char* section, int line, const std::string& name)
{
    std::string text = duel_text_line(DUEL_UI_STRINGS_FILE, section, line);
    const size_t hole = text.find("%s");
    if (hole != std::string::npos) text.replace(hole, 2, name);
    return text;
}

// The SDL message box, which stands in a window of its own: the keys given while it stands reach the game's window
// only when the box leaves the keyboard there; the box is answered.
const Key* g_box_key = nullptr;
bool keys_to_the_game_window(const SDL_MessageBoxData*, int* button)
{
    g_run.key = g_box_key;
    push_key(true);
    push_key(false);
    *button = IDOK;
    return true;
}

struct Box {
    const char* name;
    int template_id;  // the duel dialog it is, 0 for none
    std::function<void()> open;
};

class DuelBoxKeys : public hostkit::HostTest {
protected:
    vtest::TempDir scratch_;
    std::unique_ptr<vtest::ScopedEnv> user_folder_;
    HWND main_ = nullptr;
    int creature_row_ = -1;
    int list_[3] = {};
    int target_[2] = {1, 0};
    int x_ = 7, targets_ = 1, damage_ = 0;
    PlayOrDrawBlock play_or_draw_{};
    OpeningHandBlock opening_{};

    void SetUp() override
    {
        hostkit::HostTest::SetUp();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(scratch_.file("data"),
                                         DUELKIT_BOARD_FAMILIES ",duel_dialogs,duel_combat_pictures,movies", -1, &log))
            << log;
        user_folder_ = std::make_unique<vtest::ScopedEnv>("VALDRENNE_USER_DATA_DIR", scratch_.path().c_str());
        valdrenne_clock_set_virtual(1000, 1);
        ASSERT_TRUE(duelshot::use_data_folder(scratch_.file("data").c_str()));
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(g_renderer), 1);
        InitializeDuelUiGlobalIds();
        duel_register_dialog_resources();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        duelkit::clear_card_tables();
        duelkit::admit_every_card_id();
        g_duel_interface_options.layout = 1;
        g_duel_interface_options.show_coin_flips = 1;
        g_duel_ai_mode_state = 0;
        g_duel_network_state = 0;
        g_duel_run_mode = 4;
        g_other_player = 1;
        g_active_player = 0;
        g_duel_main_window_closing = 0;
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "Grimble-of-the-Fens");
        std::snprintf(g_duel_message_text, sizeof g_duel_message_text, "Grove Druid");
        main_ = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                         nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        layout_duel_child_windows(main_, 1);
        // The board holds the keyboard, as the opening's boxes leave it.
        ValdrenneSetFocus(main_);
        duel_screen_install(duel_screen_table());
        // A creature of each side in play, shown, and two cards in the computer's ante.
        creature_row_ = duelkit::row_with_type(CARD_TYPE_CREATURE);
        ASSERT_GE(creature_row_, 0);
        for (int player : {0, 1}) {
            CardInstance& card = global_card_instances[player][0];
            card.internal_card_id = card.base_internal_card_id = creature_row_;
            card.state = STATE_IN_PLAY;
            card.power = global_cards_data[creature_row_].power;
            card.toughness = global_cards_data[creature_row_].toughness;
            card.display_id = static_cast<uint32_t>(global_cards_data[creature_row_].card_id);
            g_active_cards_count[player] = 1;
        }
        std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
        g_duel_displayed.ante_count[1] = 2;
        for (int k = 0; k < 2; ++k) g_duel_displayed.ante[1][k] = creature_row_;
        for (int& card : list_) card = global_cards_data[creature_row_].card_id;
        valdrenne_host_begin_duel();
        valdrenne_win32_set_pump_proc(box_keys_pump);
    }
    void TearDown() override
    {
        valdrenne_set_message_box_presenter(nullptr);
        valdrenne_host_end_duel();
        duel_screen_install(nullptr);
        if (g_duel_windows.main != nullptr) ValdrenneDestroyWindow(g_duel_windows.main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_clock_set_real();
        g_duel_run_mode = 0;
        user_folder_.reset();
        hostkit::HostTest::TearDown();
    }

    // The row of the X spell whose damage the player divides among its targets; -1.
    static int damage_split_row()
    {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if (std::strcmp(g_card_function_names[row], "card_159") == 0 && global_cards_data[row].card_id > 0)
                return row;
        return -1;
    }

    // Every kind of box the duel shows, opened as the duel opens it.
    std::vector<Box> boxes()
    {
        HWND owner = main_;
        const char* question = "Pay the upkeep?\n Pay\n Do not pay";
        return {
            {"the computer's spell announced", 223,
             [] { raw_do_dialog(1, 0, -1, -1, shipped_line("PROMPT_CAST1", 0, "Grove Druid").c_str(), 0); }},
            {"the computer's ability announced", 223,
             [] { raw_do_dialog(1, 0, 0, 0, shipped_line("PROMPT_TAP1", 0, "Grove Druid").c_str(), 0); }},
            {"the computer's choice shown", 223, [question] { do_dialog(1, 1, 0, -1, -1, question, 0); }},
            {"the player's text choice", 223, [question] { do_dialog(0, 0, 0, -1, -1, question, 0); }},
            {"the life total asked", NUMBER_DIALOG_ID,
             [] { prompt_for_life_total(0, "How much life do you pay?", 5); }},
            {"the mana burn", MANA_BURN_DIALOG_ID, [] { show_mana_burn_dialog(0, 3); }},
            {"the colour choice", COLOUR_CHOICE_DIALOG_ID,
             [] { choose_a_color_dialog(0, "Choose the colour of the ward.", 1, 5, 0x3E); }},
            {"the word change", WORD_CHANGE_DIALOG_ID,
             [this] { choose_card_332_colors_dialog(0, target_, "Shift the Hue", 0x800, 0); }},
            {"the damage split", DAMAGE_SPLIT_DIALOG_ID,
             [this] { choose_card_159_options_dialog(0, damage_split_row(), 7, 4, &x_, &targets_, &damage_); }},
            {"a card list", CARD_LIST_DIALOG_ID,
             [this] { show_cardlist(list_, nullptr, nullptr, 3, "Cards of the graveyard", 0, "Done"); }},
            {"the card browser", PICK_CARD_DIALOG_ID,
             [owner] { pick_internal_card_from_list_dialog_for_owner(owner, "Pick a card", -1, -1); }},
            {"the antes", 235, [owner] { DialogBoxParamA(nullptr, 235, owner, dlgproc_ViewAntes, 0); }},
            {"the duel's options", DUEL_OPTIONS_DIALOG_ID,
             [owner] { DialogBoxParamA(nullptr, DUEL_OPTIONS_DIALOG_ID, owner, dlgproc_duel_interface_options, 0); }},
            {"the computer still thinking", 249, [owner] { handle_still_thinking_timer(owner); }},
            {"the save notice", SAVE_NOTICE_DIALOG_ID, [owner] { show_adventure_save_notice(owner); }},
            {"a message box", 0,
             [] { ValdrenneMessageBoxA(nullptr, "The duel was saved as duel1.sav.", "Save Game", MB_OK); }},
            {"the coin toss", COIN_TOSS_DIALOG, [] { show_coin_flip_dialog(0, "Call the coin toss!", 1); }},
            {"play or draw", PLAY_OR_DRAW_DIALOG,
             [this, owner] {
                 play_or_draw_ = PlayOrDrawBlock{0, 1, -1};
                 DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, owner, dlgproc_duel_coin_flip,
                                 reinterpret_cast<LPARAM>(&play_or_draw_));
             }},
            {"the opening hand", OPENING_HAND_DIALOG,
             [this, owner] {
                 opening_ = duelkit::opening_block(0, list_[0], list_[0], 1, 2, 0);
                 DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, owner, dlgproc_duel_redraw_ante,
                                 reinterpret_cast<LPARAM>(&opening_));
             }},
            {"the draws after the duel", POST_DUEL_DRAWS_DIALOG_ID, [] { show_post_duel_draws(1); }},
        };
    }

    // The next question, one the key would answer: what became of it.
    SelectionPacket ask_next_question(const Key& key)
    {
        ActionRequest request{};
        const std::string text = shipped_line(key.section, key.line, "Casting Grove Druid");
        std::snprintf(request.prompt_text, sizeof request.prompt_text, "%s", text.c_str());
        request.player_filter = -1;
        request.type_mask = -1;
        request.color_mask = -1;
        request.side_filter = -1;
        request.zone_mask = -1;
        request.prompt_flags = key.prompt_flags;
        SelectionPacket answer{42, 42, 42, 42};
        g_run.phase = Phase::Question;
        SendMessageA(main_, WM_DUEL_REQUEST_ACTION, reinterpret_cast<WPARAM>(&request),
                     reinterpret_cast<LPARAM>(&answer));
        return answer;
    }
};

// The table is the program's: every dialog the duel has a template for is a box of it.
TEST_F(DuelBoxKeys, EveryKindOfBoxIsInTheTable)
{
    std::vector<int> covered;
    for (const Box& box : boxes()) covered.push_back(box.template_id);
    for (int id = 0; id < 1000; ++id) {
        if (duel_dialog_template(id) == nullptr) continue;
        EXPECT_NE(std::find(covered.begin(), covered.end(), id), covered.end())
            << "the duel's dialog " << id << " is a box no key of the table is given to";
    }
}

TEST_F(DuelBoxKeys, AKeyGivenToABoxAnswersNoQuestionAfterIt)
{
    for (const Box& box : boxes())
        for (const Key& key : kKeys)
            for (const Hold hold : {Hold::Released, Hold::FrameLater, Hold::Repeated}) {
                SCOPED_TRACE(std::string(key.name) + " on " + box.name + hold_name(hold));
                g_run = KeyRun{};
                g_run.key = &key;
                g_run.hold = hold;
                g_box_key = &key;
                valdrenne_set_message_box_presenter(keys_to_the_game_window);
                box.open();
                valdrenne_set_message_box_presenter(nullptr);
                EXPECT_TRUE(g_run.pressed || box.template_id == 0) << "the box never showed";
                EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
                const SelectionPacket answer = ask_next_question(key);
                EXPECT_EQ(answer.kind, kEnginesAnswer)
                    << "the next question was answered (" << answer.kind << ", " << answer.card
                    << ") by the key given to the box"
                    << (g_run.closed_for_it ? ", which the box did not take" : ", which answered it");
                EXPECT_FALSE(g_run.stuck);
            }
}

// The same keys given to the question itself answer it: Return, Space and Escape press its lone button; keypad
// Enter is no key of the duel's.
TEST_F(DuelBoxKeys, AKeyGivenToTheQuestionAnswersIt)
{
    for (const Key& key : kKeys) {
        SCOPED_TRACE(key.name);
        g_run = KeyRun{};
        g_run.key = &key;
        g_run.to_the_question = true;
        const SelectionPacket answer = ask_next_question(key);
        if (key.code == SDLK_KP_ENTER) {
            EXPECT_EQ(answer.kind, kEnginesAnswer) << "keypad Enter answered the question";
        } else {
            EXPECT_EQ(answer.kind, SELECTION_COMMAND);
            EXPECT_EQ(answer.card, key.prompt_flags == 2 ? -2 : -1) << "the key pressed the question's lone button";
        }
    }
}


// A key held on a question (the player's main phase, the offer to answer a spell) answers that question with its press;
// its repeats answer nothing after it: the next question, which the same key would answer, waits for a key of its own.
// A held key that passes one phase must not pass the player's turn.
TEST_F(DuelBoxKeys, AKeyHeldOnAQuestionAnswersNoQuestionAfterIt)
{
    for (const Key& key : kKeys) {
        if (key.code == SDLK_KP_ENTER) continue;  // no key of the duel's questions
        SCOPED_TRACE(std::string(key.name) + hold_name(Hold::Repeated));
        g_run = KeyRun{};
        g_run.key = &key;
        g_run.hold = Hold::Repeated;
        g_run.to_the_question = true;
        const SelectionPacket first = ask_next_question(key);
        ASSERT_EQ(first.kind, SELECTION_COMMAND) << "the key's press did not answer the question it was given to";
        ASSERT_LT(g_run.repeats, kRepeatFrames) << "the question took the whole hold: no repeat was left for the next";
        // The same key still held: the next question comes while it repeats.
        g_run.to_the_question = false;
        g_run.question_frames = 0;
        const SelectionPacket next = ask_next_question(key);
        EXPECT_EQ(next.kind, kEnginesAnswer) << "the next question was answered (" << next.kind << ", " << next.card
                                             << ") by the repeats of the key held on the question before it";
        EXPECT_TRUE(g_run.released) << "the key was not held through the next question";
        EXPECT_FALSE(g_run.stuck);
    }
}

}  // namespace box_keys
