/*
 * Hands the game logic's sound calls straight to the library in win32/sdl.h, keeping no state and
 * checking no argument here, so slot limits and result codes are decided by the library alone.
 */
#include "win32/magsnd_sdl_adapter.h"

int init_sound_dll(HWND window, int, int)
{
    return InitSnd(window);
}

void clear_sound_imports_table() {}

void sound_close()
{
    ReleaseSnd();
}

int sound_load(const char* path, int slot, const SoundParams* params)
{
    return LoadSnd(path, slot, params);
}

int sound_unload(int slot)
{
    return UnloadSnd(slot);
}

void sound_unload_all()
{
    UnloadAllSnds();
}

int sound_play(int slot, const SoundParams* params)
{
    return PlaySnd(slot, params);
}

int sound_stop(int slot)
{
    return StopSnd(slot);
}

int set_sound_loop(int slot, int on)
{
    // The flag is passed on as given, not reduced to 0 or 1.
    return SetSndMarker(slot, on);
}

int sound_set_vol(int slot, int volume)
{
    return SetVol(slot, volume);
}

int play_snd_marker(int slot)
{
    return PlaySndMarker(slot);
}

int sound_is_loaded(int key, int* out_slot)
{
    // Here 1 means found, so this result can't be tested like init_sound_dll's, where 0 is
    // success.
    return IsSndLoaded(key, out_slot);
}

int sound_get_lru(int* out_slot, int first, int last)
{
    return GetLRUSnd(out_slot, first, last);
}

int sound_get_state(int slot, int* out_playing)
{
    return GetSndState(slot, out_playing);
}

void update_snd()
{
    UpdateSnd();
}
