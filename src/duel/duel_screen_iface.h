// The engine's calls on the duel screen, as one table of functions. The real duel screen installs its own
// table; until then, and in every test and headless run, the headless table answers: dialogs take their
// defaults, target selections go to a chooser that the caller scripts, card lists take their first pickable
// entries, display, sound and prompt calls do nothing, system errors are logged and counted, and sleeps
// advance the program's clock.
//
// During the computer opponent's simulation (duel_in_simulation()) the engine calls none of the showing,
// asking or playing entries; it takes the defaults itself. A table therefore never has to test that.
#pragma once

#include <cstdint>

struct DuelScreenInterface {
    // ---- display -------------------------------------------------------------------------------------------
    // Outside the simulation: the screen copies the engine's state and redraws. The arguments are not used.
    void (*request_duel_display_refresh_if_human)(int player, int card, int code, int flag);
    // The battlefield was re-evaluated (WM_DUEL_NOTIFY with the given value to the duel's main window).
    void (*notify_duel_state_changed)(int value);
    // The floating mana pools changed (message 1074 to the mana windows).
    void (*notify_mana_pools_changed)();
    void (*notify_library_shuffled)(int player);
    void (*show_duel_card_preview)(int internal_card_id, int player, int card, int dialog_id, const char* text,
                                   int flag);
    void (*show_card_preview_if_human)(int internal_card_id, int dialog_id, const char* text);
    void (*set_duel_prompt_text)(const char* text);
    void (*show_opponent_taunt)(const char* text);
    void (*show_mana_burn_dialog)(int player, int amount);
    void (*update_duel_selection_display_if_human)(int player, int phase);
    // 1 played, 0 not.
    int (*play_sound_effect)(int number);
    // Records an engine error that the duel survives; nothing waits for the person.
    void (*show_duel_system_error)(const char* text);
    // Waits while the screen stays alive (the layer's sleep).
    void (*sleep_ms)(int milliseconds);
    // The art version the screen draws for a card instance.
    int (*get_card_display_pic_num)(int card_id, int player, int card);

    // ---- choices -------------------------------------------------------------------------------------------
    // A choice about a card: answers the option index (0 the first).
    int (*do_dialog)(int deciding_player, int card_player, int card, int target_player, int target_card,
                     const char* text, int default_option);
    int (*raw_do_dialog)(int player, int card, int target_player, int target_card, const char* text,
                         int interactive);
    // The human picks a card or player: answers 1 when one was chosen. *status: 0 chosen, -2 done or
    // cancelled, -3 a mana-pool click (g_recorded_action_controller, g_recorded_action_phase say which).
    int (*run_target_selection_modal)(int player, int player_filter, const char* prompt, int request_mode,
                                      int type_mask, int color_mask, int filter_a, int filter_b, int* status,
                                      int* out_pair, int face0_selectable, int face1_selectable);
    int (*choose_a_color_dialog)(int no_dialog, const char* text, int passed_value, int default_color,
                                 int allowed_mask);
    int (*prompt_for_life_total)(int no_dialog, const char* text, int default_value);
    // A card list whose entries carry a may-be-picked flag: answers the index picked, -1 when cancelled.
    int (*show_selectable_cardlist)(int player, const int* internal_card_ids, const int* selectable, int count,
                                    const char* title, const char* cancel_text);
    // A card list with a number on each card: answers the index picked.
    int (*show_damage_assignment_cardlist)(int player, const int* internal_card_ids, const int* amounts, int count,
                                           const char* title);
    // Up to max_picks cards picked one after another: their indexes go to out_picks; answers how many.
    int (*select_multiple_cards_from_card_list)(int player, const int* internal_card_ids, const int* selectable,
                                                int count, const char* const* prompts, int prompt_count,
                                                int* out_picks, int max_picks);
    // The title the screen shows for a card instance ("" for an empty slot). The text lives until the next call.
    const char* (*get_displayed_card_name)(int player, int card);
    // 1 when the human's questions wait for a person's input (the duel screen), 0 when they are answered at
    // once (a seeded or scripted chooser).
    int (*choices_wait_for_input)();
    // 0 when the screen answered the last question itself because nothing on it could answer (no person could
    // have); a loop that asks again counts such answers against its bound. Null: every answer waited.
    int (*last_question_waited)();
    // The opponent's display name up to its first '-' (the whole name without one) into a buffer of at
    // least 50 bytes, for the texts that name the opponent.
    void (*copy_opponent_name_prefix)(char* buffer);
    // Around the human's choice of a target the stack display makes way for the board: the first answers
    // whether it was already out of the way, the second brings it back. Either may be null.
    int (*show_spell_window_for_target_selection)();
    int (*restore_spell_window_after_target_selection)();

    // ---- the opening and coin flips ----------------------------------------------------------------------------
    // Decides who starts and lets the human take a new hand: the coin toss (when flip_coin), the winner's
    // choice to play or draw first (only when g_starting_player_was_random), the shuffle of both libraries,
    // the opening-hand question with both ante cards (internal card ids, -1 none). Hand codes: 0 normal,
    // 1 no land, 2 only lands. Answers 1, or 0 (nothing done) for a null first or second pointer. The
    // headless table asks the human's two questions through do_dialog (play first: option 0; a new hand:
    // option 0, default 1).
    int (*run_duel_coin_flip_dialogs)(int* out_starting_player, int* out_human_redraw, int preselected_starting_player,
                                      int flip_coin, int computer_ante_card, int human_ante_card, int human_land_code,
                                      int computer_land_code, int computer_redraws_too, int* out_computer_redraw);
    // Shows a coin flip whose result (0 or 1) is already drawn, with its caption; the engine calls it outside
    // the simulation when the flip is to be seen. The headless table puts the caption in the prompt.
    void (*show_coin_flip)(int player, const char* caption, int result);

    // ---- the card behaviours' own dialogs ------------------------------------------------------------------
    // The human's own dialogs of two card behaviours, when the screen has them (null: the behaviours ask
    // through the number and option questions above). The damage split of the X spell: 1 with X, the number
    // of targets and the damage per target written, 0 when cancelled. The word change: the packed selection
    // (the replaced word's colour bit, the new word's bit shifted left 8, the word kind shifted left 16), or -1.
    int (*choose_card_159_options)(int player, int internal_card_id, int maximum_x, int maximum_targets, int* x,
                                   int* targets, int* damage_per_target);
    int (*choose_card_332_colors)(int player, const int* target_pair, const char* title, int value, int word_kind);
};

// The installed table (the headless one until a screen installs its own). An installed table comes with its
// questions counted (duel_questions_answered): the same entries, each question noted when it comes back.
// Never null.
const DuelScreenInterface* duel_screen();
// Installs a table; null puts the headless one back.
void duel_screen_install(const DuelScreenInterface* table);
// The questions the installed tables have answered: each dialog, pick, colour, number, card list and opening
// question that came back, and one for each table installed (a duel just shown has kept nobody waiting yet).
// A card shown for the computer's play and a mana burn shown ask nothing. The computer opponent's searches
// that follow each other with no answer between them keep the person waiting together, so they share one
// budget.
int duel_questions_answered();
const DuelScreenInterface* headless_duel_screen();

// The installed table's opponent name, for the engine and the card behaviours; nothing for a null buffer.
void copy_opponent_name_prefix(char* buffer);

// The engine's gate for its system errors ("AddCard error ..."): inside the simulation the text is only
// logged and counted, never shown; outside it goes to the screen's report.
void duel_report_system_error(const char* text);
// Errors logged (from either path) since the count was last reset, and the last text.
int duel_system_error_count();
const char* duel_last_system_error();
void duel_reset_system_errors();

// 1 when the player's questions wait for a person: the human's side, outside the computer's simulation and
// outside a demonstration duel (whose human side the engine plays), with a screen whose questions wait.
int duel_person_chooses(int player);
// Whether questions asked of the player again and again (each refused, or answered with neither a pick nor
// done) have reached their bound. The bounds keep choosers that answer without waiting (the simulation,
// seeded and scripted choosers) from asking for ever; at the bound the caller takes the first legal answer.
// A person is never cut short: every question waits for input, so asking again spins nothing; only a
// request the screen answered itself, since nothing on it could answer, counts for a person too, and only
// when it is the loop's own last question (each test takes the note of the requests asked since the one before).
bool duel_question_bound_reached(int player, int asked, int bound);
// The human's pick through the screen (its run_target_selection_modal, same arguments and answer), noting
// whether the answer waited for input. The engine asks every request through this.
int duel_request_selection(int player, int player_filter, const char* prompt, int request_mode, int type_mask,
                           int color_mask, int filter_a, int filter_b, int* status, int* out_pair,
                           int face0_selectable, int face1_selectable);
// The Cancels a person gave to the engine's requests so far (the request's first button, Escape, the menu's entry:
// an answer done with neither a pick nor Done), each one waited for. A Cancel the screen gave itself, since nothing on
// it could answer, and any answer of the computer or of a chooser that answers at once is not counted.
int duel_person_cancels();

// ---- the headless table's chooser -------------------------------------------------------------------------------
// What the engine asks when it needs the human's pick.
struct DuelChoiceRequest {
    int player;
    int player_filter;
    int request_mode;   // 1 a payment that owes mana, 3 one that may be ended (done), 2 a response/stop offer, 0 a pick
    int type_mask;
    int color_mask;
    const char* prompt;
};
// The scripted answer.
struct DuelChoiceAnswer {
    int status;         // 0 a card or player picked, -2 done/cancel, -3 a click in a mana pool
    int player;         // the pick (status 0) or the pool clicked (status -3)
    int card;           // the pick, -1 the player itself; with status -2 the button: -2 done, else cancel
    int pool_color;     // status -3: the colour index clicked
    int double_click;   // 1: a double click (pay all, automatic payment)
};
typedef DuelChoiceAnswer (*DuelChooser)(void* context, const DuelChoiceRequest* request);
// Sets the chooser of the headless table; without one every request answers "done" (status -2). Removing
// the chooser also ends its standing in for a person.
void headless_duel_screen_set_chooser(DuelChooser chooser, void* context);
// 1: the headless table's chooser stands in for a person (its questions count as waiting for input).
void headless_duel_screen_set_interactive(int waits_for_input);
// Counters of the headless table, for tests: how often each kind of call came.
struct HeadlessScreenCounts {
    int refreshes;
    int state_notifications;
    int sounds;
    int last_sound;
    int dialogs;
    int selections;
    int prompts;
    int mana_burn_dialogs;
    int shuffles_shown;
    int previews;
};
const HeadlessScreenCounts* headless_duel_screen_counts();
// The last prompt text the headless table was given that was not empty.
const char* headless_duel_screen_last_prompt();
void headless_duel_screen_reset_counts();
