/*
 * Plays a small movie in a window of its own. MCIWndCreateA decodes the pictures and the sound
 * into a MovieRecord, creates the window, links the record into g_mci_windows and paints the first
 * frame. From then on messages drive it: the window procedure finds the record by its window,
 * MCI_PLAY starts the sound and the timer, the timer advances frames when they are due, and
 * WM_DESTROY unlinks and frees the record. A finished movie keeps its last frame and its record
 * until the window goes.
 */
#include "win32/vfw_compat.h"

#include <SDL3/SDL.h>

#include <cstring>
#include <new>

#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/sdl.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

MovieRecord* g_mci_windows = nullptr;

namespace {

// Milliseconds the current frame stays. A missing delay table and a delay of 0 or less both fall
// back to the default of 67, so a frame is never due at the moment it is shown.
uint64_t frame_duration(const MovieRecord* record)
{
    int delay = record->animation->delays != nullptr ? record->animation->delays[record->frame_index] : 0;
    return delay > 0 ? static_cast<uint64_t>(delay) : VALDRENNE_MCI_DEFAULT_FRAME_MS;
}

// "statwin_sdl/<base name>.webp" in lower case; false when it does not fit.
bool movie_path(const char* file, char* out, size_t size)
{
    const char* base = std::strrchr(file, '\\');
    if (base == nullptr) base = std::strrchr(file, '/');
    base = base != nullptr ? base + 1 : file;
    size_t stem = std::strlen(base);
    // Only a dot inside the base name ends the stem, so dots in folder names do no harm:
    // "C:\ART.OLD\Duel.avi" gives the stem "Duel" and the path "statwin_sdl/duel.webp".
    if (const char* dot = std::strrchr(base, '.')) stem = static_cast<size_t>(dot - base);
    int written = std::snprintf(out, size, "%s/%.*s.webp", VALDRENNE_MCI_FOLDER, static_cast<int>(stem), base);
    // snprintf answers the length it wanted, without the terminator, so a length equal to size is
    // already one too many.
    if (written < 0 || static_cast<size_t>(written) >= size) return false;
    for (char* p = out; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
    return true;
}

// Opens a movie-folder file through the asset layer and the file layer; NULL unless the asset layer reports it
// ready and it opens.
SDL_IOStream* open_movie_file(const char* relative)
{
    if (valdrenne_assets_fetch_blocking(relative) != VALDRENNE_ASSET_READY) return nullptr;
    char full[VALDRENNE_PATH_BUFFER];
    // Counts the root, one separator and the relative path; >= keeps a byte for the terminator.
    if (std::strlen(valdrenne_assets_root()) + 1 + std::strlen(relative) >= sizeof full) return nullptr;
    if (!valdrenne_assets_join_path(full, sizeof full, relative)) return nullptr;
    return valdrenne_open_file_io(full, "rb");
}

// Each early return leaves wav_data NULL, which start_movie_sound takes as a silent movie; a
// failure here never stops the movie from opening.
void load_movie_sound(MovieRecord* record, const char* movie)
{
    char sound[VALDRENNE_PATH_BUFFER];
    std::snprintf(sound, sizeof sound, "%s", movie);
    char* dot = std::strrchr(sound, '.');
    // The 5 bytes are ".wav" with its terminator, which may need more room than the extension they
    // replace.
    if (dot == nullptr || static_cast<size_t>(dot - sound) + 5 >= sizeof sound) return;
    std::memcpy(dot, ".wav", 5);
    SDL_IOStream* io = open_movie_file(sound);
    if (io == nullptr) return;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The true hands the stream to SDL, which closes it on success and on failure alike.
    if (!SDL_LoadWAV_IO(io, true, &spec, &data, &length) || data == nullptr || length == 0) {
        SDL_free(data);
        return;
    }
    record->wav_spec = spec;
    record->wav_data = data;
    record->wav_length = length;
}

void stop_movie_sound(MovieRecord* record)
{
    if (record->audio_stream != nullptr) {
        SDL_DestroyAudioStream(record->audio_stream);
        record->audio_stream = nullptr;
    }
}

// The whole sound is queued before the stream starts, so the stream needs no feed. The stream is the movie's own but
// plays on the run's one playback device: a machine without sound is asked for a device once, not at every movie.
void start_movie_sound(MovieRecord* record)
{
    if (record->wav_data == nullptr) return;
    // A second MCI_PLAY would otherwise overwrite the pointer to a stream still bound to the
    // device, and the two sounds would play together.
    stop_movie_sound(record);
    const SDL_AudioDeviceID device = valdrenne_sound_playback_device();
    SDL_AudioSpec device_spec{};
    if (device == 0 || !SDL_GetAudioDeviceFormat(device, &device_spec, nullptr)) return;
    SDL_AudioStream* stream = SDL_CreateAudioStream(&record->wav_spec, &device_spec);
    if (stream == nullptr) return;
    // The order matters: the data is queued, the flush tells SDL that no more will come so that
    // the converter gives up its tail, and only then does binding let the device draw from the
    // stream.
    if (!SDL_PutAudioStreamData(stream, record->wav_data, static_cast<int>(record->wav_length)) ||
        !SDL_FlushAudioStream(stream) || !SDL_BindAudioStream(device, stream)) {
        SDL_DestroyAudioStream(stream);
        return;
    }
    record->audio_stream = stream;
}

// Frees all the record owns. The record must be out of g_mci_windows by now, or never have been in
// it, since nothing here unlinks it. record->frame is not freed by itself: it belongs to the
// animation.
void free_record(MovieRecord* record)
{
    stop_movie_sound(record);
    SDL_free(record->wav_data);
    if (record->animation != nullptr) IMG_FreeAnimation(record->animation);
    delete record;
}

// Walks the links rather than the records, so removing the head (link is &g_mci_windows) needs no
// case of its own. A record that is not in the list changes nothing.
void unlink_record(MovieRecord* record)
{
    for (MovieRecord** link = &g_mci_windows; *link != nullptr; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            record->next = nullptr;
            return;
        }
    }
}

}  // namespace

MovieRecord* find_mci_record(HWND window)
{
    if (window == nullptr) return nullptr;
    for (MovieRecord* record = g_mci_windows; record != nullptr; record = record->next) {
        if (record->window == window) return record;
    }
    return nullptr;
}

void paint_mci_frame(MovieRecord* record)
{
    if (record == nullptr || record->frame == nullptr) return;
    SDL_Surface* converted = SDL_ConvertSurface(record->frame, SDL_PIXELFORMAT_ARGB8888);
    if (converted == nullptr) return;
    HDC dc = valdrenne_GetDC(record->window);
    if (dc != nullptr) {
        valdrenne_dc_blit_argb8888(dc, converted->pixels, converted->pitch, converted->w, converted->h);
        ValdrenneReleaseDC(record->window, dc);
    }
    SDL_DestroySurface(converted);
}

void advance_mci_frame(MovieRecord* record, uint64_t now)
{
    if (record == nullptr || record->finished) return;
    int32_t next = record->frame_index + 1;
    // frame_index and frame stay on the last picture, so later paints still show it. The audio
    // stream is left alone, and a sound longer than the pictures plays to its end.
    if (next >= record->animation->count || record->animation->frames[next] == nullptr) {
        record->playing = 0;
        record->finished = 1;
        ValdrenneKillTimer(record->window, VALDRENNE_MCI_TIMER_ID);
        return;
    }
    record->frame_index = next;
    record->frame = record->animation->frames[next];
    // Measured from this moment, not from when the frame was due: a late timer delays the rest of the movie
    // rather than skipping frames.
    record->next_frame_time = now + frame_duration(record);
    paint_mci_frame(record);
}

LRESULT mci_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // NULL for messages that arrive during the window's creation, because MCIWndCreateA links the
    // record only afterwards; hence the tests in the cases below.
    MovieRecord* record = find_mci_record(window);
    switch (message) {
    case WM_DESTROY:
        if (record != nullptr) {
            ValdrenneKillTimer(window, VALDRENNE_MCI_TIMER_ID);
            unlink_record(record);
            free_record(record);
        }
        return 0;
    case WM_PAINT: {
        // Validated even without a record, or the paint would be reported again and again.
        PAINTSTRUCT ps;
        ValdrenneBeginPaint(window, &ps);
        paint_mci_frame(record);
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wparam == VALDRENNE_MCI_TIMER_ID && record != nullptr && record->playing) {
            uint64_t now = valdrenne_clock_ms();
            // The timer ticks oftener than frames change. With a frame shown at 1000 for 67 ms, a
            // tick at 1060 does nothing and one at 1070 advances; the next frame of 67 ms is then
            // due at 1137.
            if (now >= record->next_frame_time) advance_mci_frame(record, now);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SendMessageA(GetParent(window), WM_PARENTNOTIFY, message, lparam);
        return 0;
    case MCIWNDM_SETPALETTE:
        if (record != nullptr) {
            HDC dc = valdrenne_GetDC(window);
            SelectPalette(dc, reinterpret_cast<HPALETTE>(wparam), FALSE);
            ValdrenneReleaseDC(window, dc);
            paint_mci_frame(record);
        }
        return 0;
    case MCI_PLAY:
        // next_frame_time is not set anew here, so when it has passed while the movie waited, the
        // first tick advances at once.
        if (record != nullptr && !record->finished) {
            record->playing = 1;
            start_movie_sound(record);
            ValdrenneSetTimer(window, VALDRENNE_MCI_TIMER_ID, VALDRENNE_MCI_TIMER_PERIOD, nullptr);
        }
        return 0;
    case MCI_STOP:
        if (record != nullptr) {
            record->playing = 0;
            stop_movie_sound(record);
            ValdrenneKillTimer(window, VALDRENNE_MCI_TIMER_ID);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

HWND MCIWndCreateA(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file)
{
    // The layer answers the existing class for a second registration, so registering on every call costs
    // nothing and survives a reset of the window layer, which forgets every class.
    WNDCLASSA wc{};
    wc.lpfnWndProc = mci_window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = VALDRENNE_MCI_CLASS;
    if (RegisterClassA(&wc) == 0) return nullptr;
    if (file == nullptr) return nullptr;

    char movie[VALDRENNE_PATH_BUFFER];
    if (!movie_path(file, movie, sizeof movie)) return nullptr;
    SDL_IOStream* io = open_movie_file(movie);
    if (io == nullptr) return nullptr;
    // The true makes SDL_image close the stream, also when decoding fails, so no path below closes
    // it.
    IMG_Animation* animation = IMG_LoadAnimationTyped_IO(io, true, "WEBP");
    if (animation == nullptr) return nullptr;
    if (animation->count < 1 || animation->frames == nullptr || animation->frames[0] == nullptr) {
        IMG_FreeAnimation(animation);
        return nullptr;
    }

    auto* record = new (std::nothrow) MovieRecord{};
    if (record == nullptr) {
        IMG_FreeAnimation(animation);
        return nullptr;
    }
    record->animation = animation;
    record->frame_index = 0;
    record->frame = animation->frames[0];
    record->next_frame_time = valdrenne_clock_ms() + frame_duration(record);
    // From here the record owns the animation and the sound, and one free_record undoes both if
    // the window cannot be created.
    load_movie_sound(record, movie);

    HWND window = ValdrenneCreateWindowExA(0, VALDRENNE_MCI_CLASS, "", style, 0, 0, record->frame->w,
                                           record->frame->h, parent, nullptr, instance, nullptr);
    if (window == nullptr) {
        free_record(record);
        return nullptr;
    }
    // Window and link are set before the paint, which takes its DC from record->window.
    record->window = window;
    record->next = g_mci_windows;
    g_mci_windows = record;
    paint_mci_frame(record);
    return window;
}
