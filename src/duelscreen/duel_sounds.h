// The duel's sounds, played by number: the table of the duel sounds folder's files and the policy that puts
// each number into a slot of the sound library. Numbers 0-19 stay loaded for the whole duel (slots 0-19);
// the rarer ones are loaded on first play, sharing a few slots (the least recently used one is replaced) or
// keeping a slot of their own. The computer opponent's simulated play makes no sound.
#pragma once

#include <cstddef>

#include "win32/file_io.h"

constexpr int DUEL_SOUND_ENTRIES = 72;
constexpr int DUEL_SOUND_PATH_BYTES = VALDRENNE_PATH_BUFFER;
constexpr int DUEL_PRELOADED_SOUNDS = 20;

// The file of each table entry ("" for the unused entries 39, 47 and 67).
extern const char* const g_duel_sound_filenames[DUEL_SOUND_ENTRIES];

// 1 when the library was asked to play; 0 during the simulation, for a number outside 0-68, an empty entry,
// a path that does not fit, or a library that refused a slot.
int play_sound_effect(int n);
// The entry's path in the duel sounds folder into the buffer (DUEL_SOUND_PATH_BYTES): nonzero when the entry
// names a file and its path fits, else 0.
int build_duel_sound_path(char* buffer, int entry);
// Unloads every sound and loads entries 0-19 into slots 0-19 (the duel's start and a change of display).
void load_preloaded_duel_sounds();
