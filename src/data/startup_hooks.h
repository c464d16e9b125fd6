// Small start-up services of the card database: the base directory as its readers see it, and one line of
// a UI strings section.
#pragma once

#include <cstddef>

// The program's data folder as the game logic names it ("" until the start-up sets it). The start-up paths
// set it (card_data_set_base_directory(global_base_directory)) before the rarity file is read, which names
// the expansion art folder after it.
const char* card_data_base_directory();
void card_data_set_base_directory(const char* path);

// Copies line `line` (from 0) of a section of the UI strings file (global_ui_strings_filename) into out and
// answers 1; 0, with out empty, when the file, the section or the line is missing. It loads the section
// through load_text, so the shared line table g_text_lines holds that section afterwards.
int card_data_ui_string_line(const char* section, int line, char* out, size_t out_size);
