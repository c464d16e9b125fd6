// Two modal dialogs of the duel about colours: the colour choice (222), in which the human picks one of the
// allowed colours (colourless, black, blue, green, red, white) and which also works out the default colour
// that answers for the computer; and the word change (234) of the two cards that replace a colour word or a
// basic land word in another card's text, with that card shown large.
#pragma once

#include "win32/win32_compat.h"

constexpr int COLOUR_CHOICE_DIALOG_ID = 222;
constexpr int WORD_CHANGE_DIALOG_ID = 234;

// Colour indices 0 colourless, 1 black, 2 blue, 3 green, 4 red, 5 white; a mask has bit (1 << index) for each.
struct ColourChoiceContext {
    const char* prompt;
    int default_colour;
    int has_default;  // 1 whenever the dialog opens
    int word_kind;    // nonzero: the labels are the colour words; 0: the basic land words
    int allowed_mask;
};

// -1 with no allowed colour; the only allowed colour at once; otherwise the worked-out default for any player
// but the human (0), and for the human the colour chosen in dialog 222 (-1 when cancelled). A dialog that
// ends without an answer of its own (the program closing under it) answers the worked-out default.
int choose_a_color_dialog(int player, const char* prompt, int word_kind, int default_colour, int allowed_mask);
// The default the dialog starts on and the computer answers with, for a mask of at least two colours.
int work_out_default_colour(int default_colour, int allowed_mask);
INT_PTR dlgproc_choose_color(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void setup_choose_color_dialog_resources();
void cleanup_choose_color_dialog_resources();
// The union of the colour's button and label, grown by 10 pixels above and below, in client coordinates;
// empty for a colour outside 0-5.
void get_choose_color_selection_rect(RECT* out, HWND dialog, int colour);
// The colour selected while the dialog is open.
int choose_color_selection();
// The button of a colour index (-1 for none) and the colour of a button id (-1 for none).
int choose_color_button(int colour);
int choose_color_of_button(int id);

// ---- the word change -----------------------------------------------------------------------------------------------

// Colour bits of the word change: 0x02 black, 0x04 blue, 0x08 green, 0x10 red, 0x20 white.
struct WordChangeContext {
    const char* title;  // the dialog's caption: the changing card's name
    int value;          // the caller's suggestion (read only by the computer's answer)
    int word_kind;      // 0 colour words, nonzero basic land words
    int target_player;
    int target_slot;
};

// The packed selection: bits 0-7 the replaced word's colour bit, bits 8-15 the new word's, bits 16 and up the
// word kind; -1 when cancelled or when the dialog ends without an answer. For the computer outside a
// demonstration duel no dialog: 1 when value or the low 16 bits of word_kind are nonzero, else 0.
int choose_card_332_colors_dialog(int player, const int* target_pair, const char* title, int value, int word_kind);
INT_PTR dlgproc_card_332(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void setup_card_332_dialog_resources();
void cleanup_card_332_dialog_resources();
// The radio buttons of a colour bit in the from-group and the to-group, and the bit of a radio (0: none).
int word_change_from_radio(int colour_bit);
int word_change_to_radio(int colour_bit);
int word_change_bit_of_radio(int id);
