// The deck builder's own reader of sectioned text files ("menus", "UIStrings.txt", "MP_UIStrings.txt",
// "cuecards"): a section starts with a line "@NAME", then a line with the number of text lines, then the
// lines. Lines are counted from 1 by the deck builder's callers: line n is text_lines[n - 1].
#pragma once

#include <cstddef>

constexpr int DECK_TEXT_LINES = 225;
constexpr int DECK_TEXT_LINE_BYTES = 128;
extern char text_lines[DECK_TEXT_LINES][DECK_TEXT_LINE_BYTES];

// Reads section of the file name in the data folder (".txt" appended when the name holds no "."): the number of
// lines read into text_lines, or -1 when the file or the section is missing, the count is negative or above
// 225, or the file ends before the count is reached. Lines are read 80 bytes at a time: a longer line keeps
// its first 79 characters and the rest of it is skipped. The first matching section wins.
int deckdll_load_text(const char* file_name, const char* section);

// Copies line (1-based) of section into out; "" when the section or the line is missing. Answers out.
char* deckdll_text_line(const char* file_name, const char* section, int line, char* out, size_t size);

// Formats line 1 of section with one number (only a "%d" the line holds is filled; see checked_format) into out.
// "" when the line is missing. Answers out.
char* deckdll_format_line_number(const char* file_name, const char* section, int value, char* out, size_t size);
