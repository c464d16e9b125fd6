// The card-pair hint a town's shop can give (a sentence naming the two cards, then the hint's own text from
// "hints.txt", in the framed panel of the buy screen), and the two word wraps of the adventure's screens: the
// popup wrap and the drop-capital wrap of the clue lines. Widths are measured in page 0's current font.
#pragma once

#include <cstddef>

// The popup's text buffer; longer texts are cut.
#define HINT_POPUP_TEXT_BYTES 1000
// A wrapped line is built in a buffer of this size; a longer word is cut there.
#define WRAP_LINE_BYTES 255

// Shows hint n (its pair's sentence and its text) and waits for a key or a click; returns at once while a duel or
// the computer opponent's search runs.
void ShowTownHintTextPopup(int n);
// Builds the popup's message for hint n into out (the sentence, the hint's text and a closing quotation mark).
void BuildTownHintMessage(int n, char* out, size_t size);
// Appends hint n's text (its first non-blank line at its offset in "hints.txt") to out; nothing when the file or
// a line is missing.
void AppendTownHintBodyText(int n, char* out, size_t size);

// Word wraps into out (at most size - 1 characters): lines separated by '\n', each filled as far as the width
// allows. A null out answers null; a null text gives an empty out.
char* WrapTextToWidthForPopup(const char* text, char* out, size_t size, int width);
char* WrapTextToWidthForDropCap(const char* text, char* out, size_t size, int width);
// Skips leading blanks and answers where the word after them ends (a blank, a line break or the end), or null
// when only blanks remain.
const char* FindTextWordBreak(const char* text);
