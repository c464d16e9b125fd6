// The text-choice question of the card behaviours and the rules engine (pay a cost or not, which mode, which
// colour): dialog 223 shows the card that asks large, an optional second card small, and the question's lines
// as a list of choices (duel_big_card_choice.h). The human's answer is the chosen line's index; the computer's
// choice is shown marked and the dialog closes by itself (9 s) or on a click; during the computer's
// simulation nothing is shown and the caller's default comes back at once.
#pragma once

#include "win32/win32_compat.h"

// The dialog's parameter, kept for its run.
struct BigCardChoiceBlock {
    int player;
    int card;
    int second_player;  // -1: no second card
    int second_card;
    const char* text;
    int may_answer;     // 1: the human answers
};

// Asks the question of the deciding player about the card (second card -1, -1 for none). Answers the option
// index, or the default answer: during the simulation, for a negative decider, player or card, for the
// computer's decision (shown), in a demonstration duel, and when the human could not answer (no option
// available: the dialog closes by itself and the default stands).
int do_dialog(int decider, int player, int card, int second_player, int second_card, const char* text,
              int default_answer);
// Runs dialog 223 with the text as it stands; answers the chosen option index, or -1 when the dialog closed
// without a choice. A second card slot of 255 counts as none.
int raw_do_dialog(int player, int card, int second_player, int second_card, const char* text, int may_answer);

// Marks option `index` of a question as chosen: the leading space of the index-th option (an option starts at
// any ' ' that begins the text or follows a '\n', within the first 600 characters) becomes '>'. Nothing when
// there is no such option.
void mark_chosen_option(char* text, int index);

// Dialog 223's layout from the list's rectangle (dialog coordinates) and the client rectangle: the large
// card's rectangle and the square small-card rectangle.
void big_card_choice_layout(const RECT& list, const RECT& client, RECT* large, RECT* small_card);

INT_PTR big_card_choice_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
