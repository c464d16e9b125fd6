// The duel engine's part of the saved games: the engine binds the addresses of its state variables to the save
// blocks (data/savegame.h), with the checks a file's bytes must pass before they are loaded: every index and
// count the engine will use lies in its table.
#pragma once

#include <cstdint>

// The engine's globals that only the saved games keep: the creature counts of the battlefield summary and the
// state of the spell being cast.
extern int g_creature_count_summary[2];
extern int g_current_spell_state;

// Binds every save variable the engine owns. Safe to call again.
void bind_duel_save_variables();

// The checks, for the tests: 1 when the stored bytes are acceptable.
int duel_save_check_instances(const uint8_t* bytes);
int duel_save_check_zone_lists(const uint8_t* bytes);
