// The sound entry points under the names the game logic calls. Each forwards one call to the sound library
// (win32/sdl.h) and answers what the library answers; the parameter block is win32/sdl.h's SoundParams.
// Every entry point that takes a slot answers 5 for a slot outside 0..271, negative numbers included.
#pragma once

#include "win32/sdl.h"
#include "win32/win32_compat.h"

// InitSnd(window): 0, or 9 when SDL's audio cannot be started. The two further values are not used.
int init_sound_dll(HWND window, int unused_a, int unused_b);
// The game logic clears its table of imported sound functions here; the functions are linked in, so there is
// nothing to clear.
void clear_sound_imports_table();
void sound_close();                                                    // ReleaseSnd
int sound_load(const char* path, int slot, const SoundParams* params);  // LoadSnd: 0, 1, 4, 5
int sound_unload(int slot);                                             // UnloadSnd: 0, 1, 5
void sound_unload_all();                                                // UnloadAllSnds
int sound_play(int slot, const SoundParams* params);                    // PlaySnd: 0, 1, 4, 5, 9
int sound_stop(int slot);                                               // StopSnd: 0, 1, 5
int set_sound_loop(int slot, int on);                                   // SetSndMarker: 0, 1, 5
int sound_set_vol(int slot, int volume);                                // SetVol: 0, 1, 5
int play_snd_marker(int slot);                                          // PlaySndMarker
int sound_is_loaded(int key, int* out_slot);                            // IsSndLoaded: 1 found, 0 not
int sound_get_lru(int* out_slot, int first, int last);                  // GetLRUSnd: 0, 5
int sound_get_state(int slot, int* out_playing);                        // GetSndState: 0, 1, 5
void update_snd();                                                      // UpdateSnd
