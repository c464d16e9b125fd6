// Stand-ins for the start-up services that the card database readers call before the start-up paths and
// the UI strings loader exist: the base directory and one line of a UI strings section. Each is the one
// place to bind the real service once it lands.
#pragma once

#include <cstddef>

// The program's data folder as the game logic names it. Until the start-up paths are built this is what
// card_data_set_base_directory last set ("" at first).
const char* card_data_base_directory();
void card_data_set_base_directory(const char* path);

// Copies line `line` (from 0) of the UI strings section into out; 0 when there is no such line. Until the
// UI strings loader exists there never is one, and callers keep their texts empty.
int card_data_ui_string_line(const char* section, int line, char* out, size_t out_size);
