// The sectioned text files: every prompt, label and word of the duel comes from files in the game's root
// folder ("UIStrings.txt", "Menus.txt", "prompts.txt", "promptsX1.txt", "promptsX2.txt",
// "MP_UISTRINGS.TXT"; the adventure's "AdvStrings.txt" has the same form).
//
// A section is a line that is exactly "@" and the section name (case matters, nothing after the name), a
// line holding the section's line count (a decimal number, 0 to 225), then that many text lines. Lines
// before, between and after sections are ignored; the first matching header wins.
//
// A caller asks for one section; the loader fills the shared table g_text_lines and answers the count. The
// caller copies what it needs at once: the next load overwrites the table. A load fills lines 0 to count - 1
// and leaves the others as they were; a failed load leaves every line it did not read as it was.
#pragma once

constexpr int TEXT_LINE_TABLE_LINES = 249;
constexpr int TEXT_LINE_BYTES = 300;
// The largest count a section may declare.
constexpr int TEXT_SECTION_MAX_LINES = 225;
// The longest text line a section may hold: longer lines are split, the rest read as the next line.
constexpr int TEXT_LINE_MAX_CHARS = 298;

typedef char TextLineTable[TEXT_LINE_TABLE_LINES][TEXT_LINE_BYTES];
extern TextLineTable g_text_lines;

// Loads one section of a file in global_base_directory (the current folder while that is empty). Answers
// the line count (0 to 225), or -1 for a missing file, a missing section, a count that is not a number or
// lies outside 0-225, or a file that ends inside the section (the lines read so far stay in the table).
// Lines come as written: the line end goes (LF, or CR LF: a file gives the same lines with either), a
// backslash-n stays two characters. A last line without a line end keeps all of its characters.
int load_text(const char* file_name, const char* section_name);

// The sections load_text could not read (-1) since the last reset, and the first of them. A screen that finds
// no text draws blanks; a start-up that needs its texts checks here that every section it took was there.
void text_failures_reset();
int text_failures(const char** first_file, const char** first_section);

// load_text, then, in every line read, each backslash followed by 'n' becomes one newline (in place).
// Answers 0 without reading while the computer opponent simulates (g_duel_ai_mode_state 1), otherwise
// load_text's answer.
int LoadTextSectionLines(const char* file_name, const char* section_name);

// 1 while the duel engine's computer opponent simulates (g_duel_ai_mode_state 1); 0 when no engine is linked.
int computer_opponent_simulating();

// The replacement LoadTextSectionLines applies to one line, for other readers of backslash-n texts.
void replace_backslash_n_escapes(char* text);
