// The names under which the duel screen shows cards (database names, and titles for the engine's
// pseudo-cards), and the rewrite of a card's rules text after its colour words or land words were changed:
// the database marks each colour word with "|S" and each land word with "|H", and the rewrite puts the word
// of the new colour or land type in its place.
#pragma once

constexpr int CARD_TITLE_BUFFER_BYTES = 300;
constexpr int REWRITTEN_TEXT_BYTES = 1000;  // a rewritten text holds at most 999 characters

extern char g_dialog_card_title_buffer[CARD_TITLE_BUFFER_BYTES];

// The shown name of a live card: the title buffer, a database name or "" (valid until the next call).
const char* get_displayed_card_name(int player, int card);
// A text of the LEGACY.CSV row of an effect card's picture card: 0 the damage text, 1 the effect title, 2 the effect
// text, 3 the change title, 4 the change text ("" when there is none). A title the row leaves empty is the picture
// card's own name: an effect card on the board is never a card without a name.
const char* effect_card_legacy_text(int picture_card_id, int field);
// Appends that name to g_ui_message_buffer (cut at its end).
void append_displayed_card_name(int player, int card);
// Rewrites text in place with every colour (land) replacement the displayed card carries. The pair must be
// valid. text holds at most REWRITTEN_TEXT_BYTES.
void apply_displayed_card_sleight_words(int player, int card, char* text);
void apply_displayed_card_hack_words(int player, int card, char* text);
// Replace each "|S" (colour) or "|H" (land) marked word of the from index by the word of the to index at the
// same list position; keep_marker puts the marker back before the new word. The text must hold
// REWRITTEN_TEXT_BYTES; the result is cut there. Null text: nothing. Answers 0.
int replace_sleight_color_words(char* text, int from_color, int to_color, int keep_marker);
int replace_hack_color_words(char* text, int from_land, int to_land, int keep_marker);
// Replaces every occurrence of token by replacement, in place (text holds REWRITTEN_TEXT_BYTES).
void replace_text_token(char* text, const char* token, int case_sensitive, const char* replacement);
