/*
 * Routes the duel engine's questions, notices and error reports to the installed screen table, and
 * supplies a headless table that answers by itself or through a chooser callback. duel_screen()
 * returns the headless table directly; for an installed one it returns a copy whose question
 * entries also count their answers. Selections should pass through duel_request_selection, since
 * it alone records whether the screen waited for input and whether a person cancelled.
 * duel_question_bound_reached uses the first of these notes to end loops that keep asking.
 */
#include "duel/duel_screen_iface.h"

#include <cstdio>
#include <cstring>

#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_texts.h"
#include "win32/clock.h"

namespace {

DuelChooser g_headless_chooser = nullptr;
void* g_headless_chooser_context = nullptr;
int g_headless_interactive = 0;
HeadlessScreenCounts g_headless_counts = {};
int g_system_error_count = 0;
char g_last_system_error[300] = "";
char g_headless_last_prompt[300] = "";
// The last request the engine asked was answered by the screen itself, without waiting for input.
bool g_request_answered_without_waiting = false;
// duel_questions_answered(): the headless table's questions count themselves, an installed table's are counted
// on their way back (duel_screen()).
int g_questions_answered = 0;
int g_person_cancels = 0;

void note_system_error(const char* text)
{
    ++g_system_error_count;
    std::snprintf(g_last_system_error, sizeof(g_last_system_error), "%s", text ? text : "");
    std::fprintf(stderr, "duel: system error: %s\n", g_last_system_error);
}

void headless_refresh(int, int, int, int)
{
    ++g_headless_counts.refreshes;
}

void headless_state_changed(int)
{
    ++g_headless_counts.state_notifications;
}

void headless_mana_pools_changed() {}

void headless_library_shuffled(int)
{
    ++g_headless_counts.shuffles_shown;
}

void headless_card_preview(int, int, int, int, const char*, int)
{
    ++g_headless_counts.previews;
}

void headless_preview_if_human(int, int, const char*)
{
    ++g_headless_counts.previews;
}

void headless_prompt(const char* text)
{
    ++g_headless_counts.prompts;
    // An empty prompt is counted but keeps the earlier text, so the stored prompt is the last one
    // that said something.
    if (text != nullptr && text[0] != '\0')
        std::snprintf(g_headless_last_prompt, sizeof(g_headless_last_prompt), "%s", text);
}

void headless_taunt(const char*) {}

void headless_mana_burn_dialog(int, int)
{
    ++g_headless_counts.mana_burn_dialogs;
}

void headless_selection_display(int, int) {}

int headless_sound(int number)
{
    ++g_headless_counts.sounds;
    g_headless_counts.last_sound = number;
    return 1;
}

void headless_system_error(const char* text)
{
    note_system_error(text);
}

void headless_sleep(int milliseconds)
{
    // The test has to come before the cast: -1 would become 4294967295 milliseconds.
    if (milliseconds > 0) valdrenne_clock_sleep(static_cast<uint32_t>(milliseconds));
}

int headless_pic_num(int, int, int)
{
    return 0;
}

int headless_do_dialog(int, int, int, int, int, const char*, int default_option)
{
    ++g_headless_counts.dialogs;
    ++g_questions_answered;
    return default_option;
}

int headless_raw_do_dialog(int, int, int, int, const char*, int)
{
    ++g_headless_counts.dialogs;
    return 0;
}

// Gets one answer from the chooser and sorts it by status: 0 is a picked card and returns 1, -3 is
// a mana pool colour, and other values are a done or cancel. The last two return 0.
int headless_target_selection(int player, int player_filter, const char* prompt, int request_mode, int type_mask,
                              int color_mask, int, int, int* status, int* out_pair, int, int)
{
    ++g_headless_counts.selections;
    ++g_questions_answered;
    // Without a chooser this stands as the answer: status -2 with card -1, which is a cancel.
    DuelChoiceAnswer answer = {-2, -1, -1, -1, 0};
    if (g_headless_chooser != nullptr) {
        DuelChoiceRequest request = {player, player_filter, request_mode, type_mask, color_mask,
                                     prompt ? prompt : ""};
        answer = g_headless_chooser(g_headless_chooser_context, &request);
    }
    g_recorded_action_player = answer.double_click ? 1 : 0;
    if (status != nullptr) *status = answer.status;
    if (answer.status == -3) {
        // A pool pick travels in these two globals, the player in one and the colour in the other,
        // while the pair is set to -1 to show that no card was named.
        g_recorded_action_controller = answer.player;
        g_recorded_action_phase = answer.pool_color;
        if (out_pair != nullptr) out_pair[0] = out_pair[1] = -1;
        return 0;
    }
    if (answer.status != 0) {
        // A done/cancel answer names its button as the screen's does: card -2 done, -1 cancel.
        if (out_pair != nullptr) {
            out_pair[0] = -1;
            // Status -2 with card -2 gives (-1, -2), a done; status -2 with card -1 gives (-1,
            // -1), a cancel. duel_request_selection reads the second value to tell them apart.
            out_pair[1] = answer.status == -2 && answer.card == -2 ? -2 : -1;
        }
        return 0;
    }
    if (out_pair != nullptr) {
        out_pair[0] = answer.player;
        out_pair[1] = answer.card;
    }
    return 1;
}

int headless_choose_color(int, const char*, int, int default_color, int allowed_mask)
{
    ++g_headless_counts.dialogs;
    ++g_questions_answered;
    // Past this test the mask has a bit among 0 to 30, so the loop below finds one.
    if (allowed_mask <= 0) return -1;
    // The range test guards the shift. With mask 20 (bits 2 and 4), a default of 4 is returned as
    // it is, and a default of 3 falls through to the loop, which returns 2.
    if (default_color >= 0 && default_color < 31 && (allowed_mask & (1 << default_color))) return default_color;
    for (int c = 0; c < 31; ++c)
        if (allowed_mask & (1 << c)) return c;
    return -1;
}

int headless_life_total(int, const char*, int default_value)
{
    ++g_headless_counts.dialogs;
    ++g_questions_answered;
    return default_value;
}

int headless_selectable_cardlist(int, const int*, const int* selectable, int count, const char*, const char*)
{
    ++g_headless_counts.dialogs;
    ++g_questions_answered;
    // A null selectable list means that each entry may be picked; an empty list gives -1.
    for (int i = 0; i < count; ++i)
        if (selectable == nullptr || selectable[i]) return i;
    return -1;
}

int headless_damage_cardlist(int, const int*, const int*, int count, const char*)
{
    ++g_headless_counts.dialogs;
    ++g_questions_answered;
    return count > 0 ? 0 : -1;
}

// Picks the first selectable entries, up to max_picks. For selectable {0, 1, 1} and a maximum of 1
// it writes index 1 and returns 1. A null out_picks still yields the count.
int headless_multiple_cards(int, const int*, const int* selectable, int count, const char* const*, int,
                            int* out_picks, int max_picks)
{
    ++g_headless_counts.dialogs;
    ++g_questions_answered;
    int picked = 0;
    for (int i = 0; i < count && picked < max_picks; ++i)
        if (selectable == nullptr || selectable[i]) {
            if (out_picks != nullptr) out_picks[picked] = i;
            ++picked;
        }
    return picked;
}

const char* headless_card_name(int player, int card)
{
    // Bad indexes, and slots whose row is -1, give an empty string and not null.
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return "";
    const int row = global_card_instances[player][card].internal_card_id;
    if (row < 0 || row >= CARD_TABLE_ROWS) return "";
    return global_cards_data[row].short_name;
}

int headless_choices_wait_for_input()
{
    return g_headless_interactive;
}

// Without a screen the opponent is named by the UI strings' OPPONENT line.
void headless_opponent_name_prefix(char* buffer)
{
    const char* name = duel_text_line(DUEL_UI_STRINGS_FILE, "OPPONENT", 0);
    if (name[0] == '\0') name = "Opponent";
    // Stops at a hyphen, the end or 49 characters, so the buffer needs 50 bytes with the
    // terminator. The name Mage-Red would be copied as Mage.
    size_t n = 0;
    while (name[n] != '\0' && name[n] != '-' && n < 49) ++n;
    std::memcpy(buffer, name, n);
    buffer[n] = '\0';
}

// The opening without a screen: the engine's toss and the computer's choice, the human's two answers asked
// through the installed table's do_dialog, so that a chooser in the human's seat answers them.
int headless_opening(int* out_starting_player, int* out_human_redraw, int preselected_starting_player, int flip_coin,
                     int, int, int human_land_code, int computer_land_code, int, int* out_computer_redraw)
{
    if (out_starting_player == nullptr || out_human_redraw == nullptr) return 0;
    const int winner = flip_coin ? duel_opening_toss_winner() : preselected_starting_player;
    int plays_first = 1;
    // When the starter was not random, nobody is asked and plays_first stays 1.
    if (g_starting_player_was_random) {
        if (winner == 1) {
            plays_first = duel_opening_computer_plays_first();
        } else {
            char text[400];
            std::snprintf(text, sizeof(text), "%s\n%s\n%s",
                          duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOG_PLAYORDRAW", 4),
                          duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOG_PLAYORDRAW", 5),
                          duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOG_PLAYORDRAW", 6));
            // Answer 0 means to play first, and 0 is also the default, so the headless dialog
            // plays first when nobody else answers.
            plays_first = duel_screen()->do_dialog(0, 0, -1, -1, -1, text, 0) == 0 ? 1 : 0;
        }
    }
    duel_opening_shuffle_libraries();
    *out_starting_player = duel_opening_starting_player(winner, plays_first);
    int redraw = 0;
    // The redraw is offered only if one of the land codes is not zero. The default here is 1, so
    // the headless dialog keeps the hand; answer 0 asks for the redraw.
    if (human_land_code != 0 || computer_land_code != 0) {
        char text[400];
        std::snprintf(text, sizeof(text), "%s\n%s\n%s", duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOG_MULLIGAN", 1),
                      duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOG_MULLIGAN", 10),
                      duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOG_MULLIGAN", 11));
        redraw = duel_screen()->do_dialog(0, 0, -1, -1, -1, text, 1) == 0 ? 1 : 0;
    }
    *out_human_redraw = redraw;
    if (out_computer_redraw != nullptr) *out_computer_redraw = 0;
    return 1;
}

void headless_coin_flip(int, const char* caption, int)
{
    duel_screen()->set_duel_prompt_text(caption != nullptr ? caption : "");
}

// Filled by position, so the order must follow the members of DuelScreenInterface. A null marks an
// entry that has to be tested before it is called.
const DuelScreenInterface g_headless_table = {
    headless_refresh,
    headless_state_changed,
    headless_mana_pools_changed,
    headless_library_shuffled,
    headless_card_preview,
    headless_preview_if_human,
    headless_prompt,
    headless_taunt,
    headless_mana_burn_dialog,
    headless_selection_display,
    headless_sound,
    headless_system_error,
    headless_sleep,
    headless_pic_num,
    headless_do_dialog,
    headless_raw_do_dialog,
    headless_target_selection,
    headless_choose_color,
    headless_life_total,
    headless_selectable_cardlist,
    headless_damage_cardlist,
    headless_multiple_cards,
    headless_card_name,
    headless_choices_wait_for_input,
    nullptr,
    headless_opponent_name_prefix,
    nullptr,
    nullptr,
    headless_opening,
    headless_coin_flip,
    nullptr,
    nullptr,
};

// Never null: duel_screen_install puts the headless table in place of a null.
const DuelScreenInterface* g_installed = &g_headless_table;

// The installed table as it stands, with its questions counted.
DuelScreenInterface g_counted{};

template <auto Entry>
struct CountedQuestion;

// Table entries are plain function pointers and cannot carry state, so each question gets its own
// static function with the same signature. It calls through g_installed; through g_counted it
// would call itself.
template <class R, class... A, R (*DuelScreenInterface::*Entry)(A...)>
struct CountedQuestion<Entry> {
    static R ask(A... arguments)
    {
        const R answer = (g_installed->*Entry)(arguments...);
        ++g_questions_answered;
        return answer;
    }
};

template <auto Entry>
void count_answers(DuelScreenInterface& table)
{
    // A null entry is left null, so that callers can still see that the screen does not offer it.
    if (table.*Entry != nullptr) table.*Entry = &CountedQuestion<Entry>::ask;
}

void count_questions_of_installed_table()
{
    g_counted = *g_installed;
    count_answers<&DuelScreenInterface::do_dialog>(g_counted);
    count_answers<&DuelScreenInterface::run_target_selection_modal>(g_counted);
    count_answers<&DuelScreenInterface::choose_a_color_dialog>(g_counted);
    count_answers<&DuelScreenInterface::prompt_for_life_total>(g_counted);
    count_answers<&DuelScreenInterface::show_selectable_cardlist>(g_counted);
    count_answers<&DuelScreenInterface::show_damage_assignment_cardlist>(g_counted);
    count_answers<&DuelScreenInterface::select_multiple_cards_from_card_list>(g_counted);
    count_answers<&DuelScreenInterface::run_duel_coin_flip_dialogs>(g_counted);
    count_answers<&DuelScreenInterface::choose_card_159_options>(g_counted);
    count_answers<&DuelScreenInterface::choose_card_332_colors>(g_counted);
}

}  // namespace

const DuelScreenInterface* duel_screen()
{
    // The headless table counts its own questions. An installed table is read at each call, so that an entry
    // its owner changes after installing it is the one called.
    if (g_installed == &g_headless_table) return g_installed;
    count_questions_of_installed_table();
    return &g_counted;
}

// Keeps the pointer without copying, so the table must live as long as it is installed. It must
// not be the counting copy that duel_screen() returns, whose question entries would then call
// themselves.
void duel_screen_install(const DuelScreenInterface* table)
{
    g_installed = table ? table : &g_headless_table;
    // Raises the count although nothing was asked, so a caller comparing two readings notices a
    // change of table too.
    ++g_questions_answered;
}

int duel_questions_answered()
{
    return g_questions_answered;
}

const DuelScreenInterface* headless_duel_screen()
{
    return &g_headless_table;
}

void copy_opponent_name_prefix(char* buffer)
{
    if (buffer == nullptr) return;
    const DuelScreenInterface* screen = duel_screen();
    if (screen->copy_opponent_name_prefix != nullptr)
        screen->copy_opponent_name_prefix(buffer);
    else
        headless_opponent_name_prefix(buffer);
}

void duel_report_system_error(const char* text)
{
    // The computer opponent's trials run thousands of times; a message box there would stop the search
    // on every trial, so the simulation only logs.
    // A table that reports through the headless table's own entry (the headless tool's copy) counts it there.
    if (duel_in_simulation() || g_installed == &g_headless_table ||
        g_installed->show_duel_system_error == headless_system_error) {
        // Returning here keeps one report at one count: headless_system_error counts as well, and
        // going on to call it would add 2.
        note_system_error(text);
        return;
    }
    ++g_system_error_count;
    std::snprintf(g_last_system_error, sizeof(g_last_system_error), "%s", text ? text : "");
    g_installed->show_duel_system_error(text);
}

int duel_system_error_count()
{
    return g_system_error_count;
}

const char* duel_last_system_error()
{
    return g_last_system_error;
}

void duel_reset_system_errors()
{
    g_system_error_count = 0;
    g_last_system_error[0] = '\0';
}

void headless_duel_screen_set_chooser(DuelChooser chooser, void* context)
{
    g_headless_chooser = chooser;
    g_headless_chooser_context = context;
    // Taking the chooser away also ends interactive mode. Setting one leaves the mode as it was,
    // so headless_duel_screen_set_interactive is a separate call.
    if (chooser == nullptr) g_headless_interactive = 0;
}

void headless_duel_screen_set_interactive(int waits_for_input)
{
    g_headless_interactive = waits_for_input != 0 ? 1 : 0;
}

// Gives 1 only for the active player, outside a simulation, with a network state other than 1 and
// a screen that says it waits for input. A null entry counts as not waiting.
int duel_person_chooses(int player)
{
    if (player != g_active_player || duel_in_simulation() || g_duel_network_state == 1) return 0;
    const DuelScreenInterface* screen = duel_screen();
    return screen->choices_wait_for_input != nullptr && screen->choices_wait_for_input() != 0 ? 1 : 0;
}

bool duel_question_bound_reached(int player, int asked, int bound)
{
    // The note is taken at every test, reached or not: one left by a request before the loop began, or by a
    // request while the loop's own question is another kind (a number, a colour), is not this question's.
    const bool answered_without_waiting = g_request_answered_without_waiting;
    g_request_answered_without_waiting = false;
    // With a bound of 3, tests with asked at 0, 1 or 2 let the loop go on. At 3 it ends for the
    // computer, while a person may be asked further unless the last request was answered without
    // waiting.
    if (asked < bound) return false;
    return !duel_person_chooses(player) || answered_without_waiting;
}

int duel_request_selection(int player, int player_filter, const char* prompt, int request_mode, int type_mask,
                           int color_mask, int filter_a, int filter_b, int* status, int* out_pair,
                           int face0_selectable, int face1_selectable)
{
    const DuelScreenInterface* screen = duel_screen();
    const int chosen = screen->run_target_selection_modal(player, player_filter, prompt, request_mode, type_mask,
                                                          color_mask, filter_a, filter_b, status, out_pair,
                                                          face0_selectable, face1_selectable);
    // Read at once: the screen's own note of this lasts until its next request, past any other question.
    g_request_answered_without_waiting = screen->last_question_waited != nullptr && !screen->last_question_waited();
    // Status -2 alone could be a done, which has -2 as the second value of the pair, so both are
    // read. Without status or out_pair the two cannot be told apart and nothing is counted.
    if (status != nullptr && *status == -2 && out_pair != nullptr && out_pair[1] != -2 &&
        !g_request_answered_without_waiting && duel_person_chooses(player))
        ++g_person_cancels;
    return chosen;
}

int duel_person_cancels()
{
    return g_person_cancels;
}

const HeadlessScreenCounts* headless_duel_screen_counts()
{
    return &g_headless_counts;
}

// Clears the headless tallies and prompt only; the totals of questions answered, person cancels
// and system errors stay.
void headless_duel_screen_reset_counts()
{
    g_headless_counts = {};
    g_headless_last_prompt[0] = '\0';
}

const char* headless_duel_screen_last_prompt()
{
    return g_headless_last_prompt;
}
