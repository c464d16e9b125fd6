// The game texts the engine shows: prompts and trigger names from the UI strings file and the prompt files.
// Sections the start-up copies into fixed buffers (data/valdrenne_global_strings.h) are read from there; any
// other section is read once from its file and kept, so that the engine never overwrites the shared text
// table (g_text_lines) that a card behaviour may be using at that moment.
#pragma once

constexpr const char* DUEL_UI_STRINGS_FILE = "UIStrings.txt";

// Line `line` (from 0) of a section of a text file of the game; "" when the file, section or line is missing.
// The text stays valid until the texts are read anew (duel_texts_forget).
const char* duel_text_line(const char* file, const char* section, int line);
// The start-up's own buffer of a line of a fixed section (writable: a behaviour may change a trigger's name
// before it raises the trigger); null for a line that is not in one.
char* duel_fixed_text_buffer(const char* file, const char* section, int line);
// Drops the sections read so far (after the data folder changed).
void duel_texts_forget();

// The text of the regeneration response window: "", since no section of the UI strings file carries one.
const char* duel_regeneration_prompt_text();
