// The movie window: MCIWndCreateA and the window class "ValdrenneMCIWindow". A movie is an animated WebP picture
// in the folder "statwin_sdl" of the game data with an optional WAV of the same base name beside it. The window
// draws each frame into its backing DC on a window timer and plays the sound on an audio stream of its own,
// queued whole, outside the sound library.
//
// Main thread only: the sound is queued before the stream starts, so SDL's audio thread never reads a record.
#pragma once

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_surface.h>
#include <SDL3_image/SDL_image.h>

#include <cstdint>

#include "win32/win32_compat.h"

#define VALDRENNE_MCI_CLASS "ValdrenneMCIWindow"
#define VALDRENNE_MCI_FOLDER "statwin_sdl"
// The window timer that advances the frames, and its period in milliseconds.
#define VALDRENNE_MCI_TIMER_ID 19779
#define VALDRENNE_MCI_TIMER_PERIOD 10
// How long a frame whose picture gives no duration stays on screen.
#define VALDRENNE_MCI_DEFAULT_FRAME_MS 67

// One per movie window, in g_mci_windows (newest first).
struct MovieRecord {
    MovieRecord* next;
    HWND window;
    // Every frame with its duration, decoded when the movie opens (SDL_image decodes an animated WebP in one
    // call); owned.
    IMG_Animation* animation;
    int32_t frame_index;  // the frame on screen
    SDL_Surface* frame;   // animation->frames[frame_index]; owned by the animation
    SDL_AudioStream* audio_stream;  // owned, or NULL
    SDL_AudioSpec wav_spec;         // all empty when the movie has no sound
    Uint8* wav_data;                // owned (SDL_free)
    uint32_t wav_length;
    uint64_t next_frame_time;  // the program clock's milliseconds
    int32_t playing;
    int32_t finished;  // no frame is left; a finished movie never plays again
};

extern MovieRecord* g_mci_windows;

// Creates a movie window for the file name's base name (after the last backslash, else the last slash) with its
// extension replaced by ".webp" (or ".webp" appended), looked up as "statwin_sdl/<name>" in lower case. The
// window is sized to the first frame and shows it at once; the movie waits for MCI_PLAY. NULL for a NULL name,
// a movie that is missing or cannot be decoded, or a window that cannot be created. A missing or bad WAV
// leaves the movie silent.
HWND MCIWndCreateA(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file);

// The window procedure of the class. WM_PAINT draws the frame; WM_TIMER 19779 advances it when due; a left or
// right button press goes to the parent as WM_PARENTNOTIFY; MCIWNDM_SETPALETTE selects wParam's palette into
// the window's DC; MCI_PLAY starts (or resumes) frames and sound; MCI_STOP stops both; WM_DESTROY frees the
// record; anything else goes to DefWindowProcA.
LRESULT mci_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Draws the current frame at (0, 0) of the window's backing DC (alpha ignored) and releases the DC so the
// compositor sees the change. A frame that cannot be converted is not drawn.
void paint_mci_frame(MovieRecord* record);
// Shows the next frame and schedules the one after from `now`; without a next frame the movie finishes and
// the last frame stays. Frames are never skipped.
void advance_mci_frame(MovieRecord* record, uint64_t now);
// The record of a movie window, or NULL.
MovieRecord* find_mci_record(HWND window);
