// The sound library: 272 numbered sound slots, each holding one decoded WAV file and, while it plays, its own
// SDL audio-device stream fed from SDL's audio thread. SDL mixes the streams of the device; the library mixes
// nothing itself. The game logic reaches it through the entry points of win32/magsnd_sdl_adapter.h, except the
// stats window, which calls PlaySndFile directly.
//
// Threads: every function here runs on the main thread. The feed callback runs on SDL's audio thread and
// touches only a slot's data, length, position, playing and loop fields; position, playing and loop are atomic
// so that neither side ever sees a torn value, and the main thread destroys a slot's stream (which waits for a
// running callback) before it frees the data or clears the slot.
#pragma once

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_iostream.h>

#include <atomic>
#include <cstdint>

#include "win32/win32_compat.h"

#define VALDRENNE_SOUND_SLOTS 272
// Largest WAV file and largest decoded sound the library takes.
#define VALDRENNE_SOUND_MAX_BYTES 4194304u
// Smallest WAV file: a RIFF header, a fmt chunk and an empty data chunk header.
#define VALDRENNE_SOUND_MIN_FILE_BYTES 44
// Bytes put on a stream before its device is resumed.
#define VALDRENNE_SOUND_PRIME_BYTES 4096
// The unit-gain volume.
#define VALDRENNE_SOUND_FULL_VOLUME 400

// Result codes of the library.
#define VALDRENNE_SND_OK 0
#define VALDRENNE_SND_EMPTY 1         // the slot is empty, or the file could not be read or decoded
#define VALDRENNE_SND_OCCUPIED 2      // PlaySndFile only
#define VALDRENNE_SND_NOT_STARTED 4
#define VALDRENNE_SND_BAD_SLOT 5      // a slot outside 0..271, or bad arguments
#define VALDRENNE_SND_NO_DEVICE 9     // the audio subsystem or device could not be used

// Bit 0 of SoundParams::flags: the sound loops.
#define VALDRENNE_SOUND_FLAG_LOOP 0x1u

// The optional parameter block of sound_load and sound_play, shared with the callers, who fill it field by
// field as the game logic always has.
struct SoundParams {
    int32_t volume;     // 0..400, 400 = unit gain; read by play
    int32_t frequency;  // playback rate in Hz, 0 = the sound's own; read by play
    int32_t pan;        // stored by play, never applied
    int32_t reserved[3];  // not read (one caller sets reserved[2] to -1)
    int32_t key;        // the identifier IsSndLoaded finds later; read by load
    uint32_t flags;     // bit 0 = loop; other bits are not read; read by play
};
static_assert(sizeof(SoundParams) == 32, "the parameter block is eight 32-bit fields");
static_assert(offsetof(SoundParams, key) == 24 && offsetof(SoundParams, flags) == 28, "key and flags end the block");

struct SoundSlot {
    SDL_AudioSpec spec;             // filled by the WAV decoder
    Uint8* data;                    // owned, freed with SDL_free
    uint32_t length;                // bytes of data
    std::atomic<uint32_t> position;  // play position in bytes; advanced by the feed
    SDL_AudioStream* stream;        // owned; NULL when not playing or drained and collected
    int32_t loaded;
    std::atomic<int32_t> playing;   // set by a play; cleared by the feed at the end, by a failed put, by a stop
    std::atomic<int32_t> loop;
    int32_t key;
    int32_t volume;                 // 0..400 as given (any value is stored); 400 at load
    int32_t pitch;                  // playback rate in Hz; the file's own rate at load
    int32_t pan;                    // stored, never applied
    uint64_t start_time;            // the program clock's milliseconds when the last play started
    uint32_t lru_stamp;             // g_lru_clock after its increment at the last load or successful play
};

extern SoundSlot g_slots[VALDRENNE_SOUND_SLOTS];
extern int32_t g_initialized;
extern HWND g_snd_hwnd;
extern uint32_t g_lru_clock;

// ---- start and end ----------------------------------------------------------------------------------------
// Remembers the window; 0 when SDL's audio subsystem is up or starts now (the library is then started), else 9. A
// subsystem that would not start is not asked again in the run, and that the game is silent is said once.
int InitSnd(HWND window);
// The one playback device of the run, opened at the first sound and kept while SDL's audio subsystem is up; 0 when
// the subsystem is down or there is no device (asked once: the first failure is said, and the game goes on silent).
// The sound library's streams and the movie window's play on it.
SDL_AudioDeviceID valdrenne_sound_playback_device();
// Empties every loaded slot, forgets the window and marks the library not started. SDL's audio stays up.
void ReleaseSnd();
// Empties every loaded slot; the library stays started.
void UnloadAllSnds();
// How many times the library has asked SDL for a playback device in this process (tests: a run without a
// device must not ask again for every sound).
int valdrenne_sound_device_requests();

// ---- loading ----------------------------------------------------------------------------------------------
// Loads a WAV file of 44 bytes to 4 MiB into an empty slot. "X:\name" (either case) and "d:name" (any drive
// letter, no separator) are taken relative to the asset folder; "/name", "\name" and "d:\name" for other
// drives are used as they are; anything else is relative to the asset folder. 0 on success and, with nothing
// done, for a slot already loaded; 1 when the file cannot be read, is not a RIFF/WAVE file or has a bad size;
// 4 before InitSnd; 5 for a bad slot or a NULL or empty path. The key comes from params (0 without).
int LoadSnd(const char* path, int slot, const SoundParams* params);
// 5 / 1 for an empty slot; else stops it, frees the sound and clears the slot; 0.
int UnloadSnd(int slot);
// Decodes an open WAV stream and always closes it: its size must be 44 bytes to 4 MiB, its first bytes "RIFF"
// with "WAVE" at 8 and a RIFF size of 0 or one that fits (at most the file size + 8 and 4 MiB), or plain
// "WAVE"; every chunk after that header must lie inside the file and one must be "data"; the decoded sound must
// be 1 byte to 4 MiB. 0 with spec, data (SDL_free) and length filled; 1 with nothing allocated.
int decode_wav_stream(SDL_IOStream* io, SDL_AudioSpec* spec, Uint8** data, uint32_t* length);

// ---- playing ----------------------------------------------------------------------------------------------
// Starts the slot from its beginning on a new stream bound to the run's playback device (a running play of the
// slot is cut). The default device is opened at the first play and kept; when there is none, the error output
// says so once and every play answers 9 without asking again until the audio subsystem is started anew. With params: loop = flags bit 0 or the loop already set, volume and pan stored, a nonzero
// frequency becomes the pitch. The gain is min(volume, 400) / 400 with the volume compared unsigned, so a
// negative volume plays at unit gain; the frequency ratio pitch / rate is held within 0.01..100.
// 0, 1 empty, 4, 5, 9 when no stream or device could be had.
int PlaySnd(int slot, const SoundParams* params);
// 5 for a bad slot, 2 for an occupied slot; else LoadSnd then PlaySnd, answering the first nonzero code.
int PlaySndFile(const char* path, int slot, const SoundParams* params);
// PlaySnd(slot, NULL).
int PlaySndMarker(int slot);
// 5 / 1; else clears playing, destroys the stream, rewinds; 0.
int StopSnd(int slot);
void StopAllSnds();
// Collects the streams of sounds that have ended and drained: not playing, nothing queued, nothing available.
void UpdateSnd();

// ---- settings and state -----------------------------------------------------------------------------------
int SetVol(int slot, int volume);
int SetPitch(int slot, int rate);
int SetPan(int slot, int pan);
// Sets the loop flag to (flag != 0).
int SetSndMarker(int slot, int flag);
// 5 / 1; else writes (when out is given) 1 while the slot has a stream that is playing or still holds queued
// audio, else 0; 0.
int GetSndState(int slot, int* out_playing);
// 5 / 1; 0 without writing for NULL out; else the milliseconds since the last play started (0 before any).
int GetSndTime(int slot, uint32_t* out_ms);
// 1 with the lowest loaded slot carrying the key (written when out is given); 0 when none does.
int IsSndLoaded(int key, int* out_slot);
// 5 for NULL out, first < 0, last < first or last > 271; else writes the first empty slot of first..last, or,
// all being loaded, the one with the smallest LRU stamp (unsigned; the lowest slot among equals); 0.
int GetLRUSnd(int* out_slot, int first, int last);
HWND GetSndHWND();

// Kept for the callers' tables; they answer 0 and do nothing.
int GetPitch();
int GetVol();
int GetPan();
int PlayMidiFile();
int ResetSnd();
int GetAVISndBuff();
int ReleaseAVISndBuff();

// The feed of a slot's stream, on SDL's audio thread; userdata is the slot. Allocates nothing and takes none
// of the library's locks (it has none).
void SDLCALL stream_get_callback(void* userdata, SDL_AudioStream* stream, int additional_amount, int total_amount);
