#include "win32/sdl.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/library_output.h"

SoundSlot g_slots[VALDRENNE_SOUND_SLOTS];
int32_t g_initialized = 0;
HWND g_snd_hwnd = nullptr;
uint32_t g_lru_clock = 0;

namespace {

int g_device_requests = 0;

// The one playback device of the run, opened at the first sound and kept while the audio subsystem lives: with
// no device, asking again for every sound costs a failed open each (and some backends print lines on each).
enum class Device { NotAsked, Open, None };
Device g_device_state = Device::NotAsked;
SDL_AudioDeviceID g_device = 0;
// Set when SDL's audio system would not start.
bool g_audio_refused = false;

bool have_device()
{
    if (g_device_state == Device::Open) {
        SDL_AudioSpec spec{};
        if (SDL_GetAudioDeviceFormat(g_device, &spec, nullptr)) return true;
        g_device_state = Device::NotAsked;  // closed under us (the subsystem was restarted)
    }
    if (g_device_state == Device::None) return false;
    ++g_device_requests;
    {
        const LibraryOutputAside aside("sound: the audio device's opening");
        g_device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    }
    if (g_device == 0) {
        g_device_state = Device::None;
        std::fprintf(stderr, "valdrenne: no sound: the audio device could not be opened (%s); the game goes on silent\n",
                     SDL_GetError());
        return false;
    }
    g_device_state = Device::Open;
    return true;
}

// Every slot argument is checked here: negative numbers are as bad as numbers past the table.
bool slot_in_range(int slot)
{
    return slot >= 0 && slot < VALDRENNE_SOUND_SLOTS;
}

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool is_drive_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The game logic's sound names into a file-layer path. Answers false when the joined path would not fit: a cut
// path could name another file.
bool resolve_sound_path(const char* path, char* out, size_t size)
{
    const char* relative = nullptr;
    if ((path[0] == 'x' || path[0] == 'X') && path[1] == ':' && is_separator(path[2])) {
        relative = path + 3;
    } else if (is_separator(path[0])) {
        relative = nullptr;
    } else if (is_drive_letter(path[0]) && path[1] == ':') {
        relative = is_separator(path[2]) ? nullptr : path + 2;
    } else {
        relative = path;
    }

    if (relative == nullptr) {
        if (std::strlen(path) >= size) return false;
        std::memcpy(out, path, std::strlen(path) + 1);
    } else {
        if (std::strlen(valdrenne_assets_root()) + 1 + std::strlen(relative) >= size) return false;
        if (!valdrenne_assets_join_path(out, size, relative)) return false;
    }
    for (char* p = out; *p != '\0'; ++p) {
        if (*p == '\\') *p = '/';
    }
    return true;
}

// A sound the data folder does not hold whole is not heard: the file is named once for the run, as the folder holds
// it (the game logic's "x:sound\\hit.wav" is the data folder's sound/hit.wav) and whether it is gone or damaged.
void report_unplayable(const char* path, const char* resolved)
{
    static std::set<std::string> told;
    if (!told.insert(resolved).second) return;
    std::string shown = path;
    if (shown.size() > 2 && is_drive_letter(shown[0]) && shown[1] == ':') {
        // The asset folder's drive letter, or any drive without a folder after it, names a file of the data folder.
        if ((shown[0] == 'x' || shown[0] == 'X') && is_separator(shown[2])) shown.erase(0, 3);
        else if (!is_separator(shown[2])) shown.erase(0, 2);
    }
    for (char& c : shown)
        if (c == '\\') c = '/';
    std::fprintf(stderr, "valdrenne: the sound %s %s; the game goes on without it\n", shown.c_str(),
                 valdrenne_data_file_state(resolved));
}

// min(volume, 400) / 400 with the volume taken as unsigned, so a negative volume is loud, not silent.
float gain_for_volume(int32_t volume)
{
    uint32_t v = static_cast<uint32_t>(volume);
    if (v > VALDRENNE_SOUND_FULL_VOLUME) v = VALDRENNE_SOUND_FULL_VOLUME;
    return static_cast<float>(v) / static_cast<float>(VALDRENNE_SOUND_FULL_VOLUME);
}

float frequency_ratio(int32_t pitch, int32_t rate)
{
    if (pitch <= 0 || rate <= 0) return 1.0f;
    double ratio = static_cast<double>(pitch) / static_cast<double>(rate);
    if (ratio < 0.01) ratio = 0.01;
    if (ratio > 100.0) ratio = 100.0;
    return static_cast<float>(ratio);
}

// The one feeding rule of the callback and of the priming before a play starts: put at most `wanted` bytes
// from the play position, restarting a looping sound at its end and ending any other.
void feed_slot(SoundSlot* slot, SDL_AudioStream* stream, int wanted)
{
    const Uint8* data = slot->data;
    uint32_t length = slot->length;
    if (data == nullptr || length == 0 || wanted <= 0) return;
    while (slot->playing.load(std::memory_order_acquire) != 0 && wanted > 0) {
        uint32_t position = slot->position.load(std::memory_order_relaxed);
        if (position >= length) {
            if (slot->loop.load(std::memory_order_relaxed) != 0) {
                slot->position.store(0, std::memory_order_relaxed);
                continue;
            }
            // The stream holds back the last few input frames for its resampler until it is flushed; without
            // this the queue never empties and the sound would count as playing for ever.
            SDL_FlushAudioStream(stream);
            slot->playing.store(0, std::memory_order_release);
            return;
        }
        uint32_t chunk = length - position;
        if (chunk > static_cast<uint32_t>(wanted)) chunk = static_cast<uint32_t>(wanted);
        if (!SDL_PutAudioStreamData(stream, data + position, static_cast<int>(chunk))) {
            slot->playing.store(0, std::memory_order_release);
            return;
        }
        slot->position.store(position + chunk, std::memory_order_relaxed);
        wanted -= static_cast<int>(chunk);
    }
}

void destroy_stream(SoundSlot* slot)
{
    if (slot->stream != nullptr) {
        // Returns only once no callback of this stream runs or will run.
        SDL_DestroyAudioStream(slot->stream);
        slot->stream = nullptr;
    }
}

void clear_slot(SoundSlot* slot)
{
    destroy_stream(slot);
    if (slot->data != nullptr) SDL_free(slot->data);
    slot->spec = SDL_AudioSpec{};
    slot->data = nullptr;
    slot->length = 0;
    slot->position.store(0);
    slot->loaded = 0;
    slot->playing.store(0);
    slot->loop.store(0);
    slot->key = 0;
    slot->volume = 0;
    slot->pitch = 0;
    slot->pan = 0;
    slot->start_time = 0;
    slot->lru_stamp = 0;
}

// 5 for a bad slot, 1 for an empty one, 0 for a loaded one: the common first answer of the slot calls.
int check_loaded(int slot)
{
    if (!slot_in_range(slot)) return VALDRENNE_SND_BAD_SLOT;
    if (!g_slots[slot].loaded) return VALDRENNE_SND_EMPTY;
    return VALDRENNE_SND_OK;
}

uint32_t read_le32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Every chunk from `start` on must lie inside the file, and one of them must be the sound data. SDL's decoder
// allocates what a chunk header declares before it reads, so a 60-byte file declaring 4 GiB of samples would
// otherwise cost 4 GiB of memory; a file cut short by a writer that died is refused the same way.
bool chunks_fit(SDL_IOStream* io, Sint64 size, Sint64 start)
{
    bool data_seen = false;
    Sint64 position = start;
    while (position + 8 <= size) {
        unsigned char header[8];
        if (SDL_SeekIO(io, position, SDL_IO_SEEK_SET) != position || SDL_ReadIO(io, header, sizeof header) != sizeof header) {
            return false;
        }
        Sint64 length = read_le32(header + 4);
        if (length > size - position - 8) return false;
        if (std::memcmp(header, "data", 4) == 0) data_seen = true;
        position += 8 + length + (length & 1);
    }
    return data_seen && SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) == 0;
}

}  // namespace

// ---- start and end ------------------------------------------------------------------------------------------

int InitSnd(HWND window)
{
    g_snd_hwnd = window;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        // Each mode starts the library again: an audio system that would not start is not asked again in the run.
        if (g_audio_refused) return VALDRENNE_SND_NO_DEVICE;
        bool started;
        {
            const LibraryOutputAside aside("sound: the audio system's start");
            started = SDL_InitSubSystem(SDL_INIT_AUDIO);
        }
        if (!started) {
            g_audio_refused = true;
            std::fprintf(stderr, "valdrenne: no sound: the audio system could not be started (%s); the game goes on silent\n",
                         SDL_GetError());
            return VALDRENNE_SND_NO_DEVICE;
        }
        // A new subsystem: its devices are asked for afresh.
        g_device_state = Device::NotAsked;
        g_device = 0;
    }
    g_initialized = 1;
    return VALDRENNE_SND_OK;
}

SDL_AudioDeviceID valdrenne_sound_playback_device()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) return 0;
    return have_device() ? g_device : 0;
}

int valdrenne_sound_device_requests()
{
    return g_device_requests;
}

void UnloadAllSnds()
{
    for (SoundSlot& slot : g_slots) {
        if (slot.loaded) clear_slot(&slot);
    }
}

void ReleaseSnd()
{
    UnloadAllSnds();
    g_snd_hwnd = nullptr;
    g_initialized = 0;
}

// ---- loading ------------------------------------------------------------------------------------------------

int decode_wav_stream(SDL_IOStream* io, SDL_AudioSpec* spec, Uint8** data, uint32_t* length)
{
    *data = nullptr;
    *length = 0;
    if (io == nullptr) return VALDRENNE_SND_EMPTY;

    Sint64 size = SDL_GetIOSize(io);
    if (size < 0) {
        size = SDL_SeekIO(io, 0, SDL_IO_SEEK_END);
        if (SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) != 0) size = -1;
    }
    bool ok = size >= VALDRENNE_SOUND_MIN_FILE_BYTES && size <= static_cast<Sint64>(VALDRENNE_SOUND_MAX_BYTES);

    if (ok) {
        unsigned char header[12];
        ok = SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) == 0 && SDL_ReadIO(io, header, sizeof header) == sizeof header &&
             SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) == 0;
        if (ok) {
            if (std::memcmp(header, "RIFF", 4) == 0) {
                uint32_t riff_size = read_le32(header + 4);
                ok = std::memcmp(header + 8, "WAVE", 4) == 0 &&
                     (riff_size == 0 ||
                      (static_cast<Sint64>(riff_size) <= size + 8 && riff_size <= VALDRENNE_SOUND_MAX_BYTES));
            } else {
                ok = std::memcmp(header, "WAVE", 4) == 0;
            }
        }
        if (ok) ok = chunks_fit(io, size, std::memcmp(header, "RIFF", 4) == 0 ? 12 : 4);
    }
    if (!ok) {
        SDL_CloseIO(io);
        return VALDRENNE_SND_EMPTY;
    }

    SDL_AudioSpec decoded{};
    Uint8* buffer = nullptr;
    Uint32 decoded_length = 0;
    if (!SDL_LoadWAV_IO(io, true, &decoded, &buffer, &decoded_length)) {
        SDL_free(buffer);
        return VALDRENNE_SND_EMPTY;
    }
    if (buffer == nullptr || decoded_length < 1 || decoded_length > VALDRENNE_SOUND_MAX_BYTES) {
        SDL_free(buffer);
        return VALDRENNE_SND_EMPTY;
    }
    *spec = decoded;
    *data = buffer;
    *length = decoded_length;
    return VALDRENNE_SND_OK;
}

int LoadSnd(const char* path, int slot, const SoundParams* params)
{
    if (!g_initialized) return VALDRENNE_SND_NOT_STARTED;
    if (!slot_in_range(slot)) return VALDRENNE_SND_BAD_SLOT;
    SoundSlot* s = &g_slots[slot];
    if (s->loaded) return VALDRENNE_SND_OK;  // the sound already there stays, whatever the path
    if (path == nullptr || path[0] == '\0') return VALDRENNE_SND_BAD_SLOT;

    char resolved[VALDRENNE_PATH_BUFFER];
    if (!resolve_sound_path(path, resolved, sizeof resolved)) return VALDRENNE_SND_EMPTY;

    SDL_IOStream* io = valdrenne_open_file_io(resolved, "rb");
    if (io == nullptr) {
        report_unplayable(path, resolved);
        return VALDRENNE_SND_EMPTY;
    }

    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    uint32_t length = 0;
    if (decode_wav_stream(io, &spec, &data, &length) != VALDRENNE_SND_OK) {
        report_unplayable(path, resolved);
        clear_slot(s);
        return VALDRENNE_SND_EMPTY;
    }
    clear_slot(s);
    s->spec = spec;
    s->data = data;
    s->length = length;
    s->loaded = 1;
    s->volume = VALDRENNE_SOUND_FULL_VOLUME;
    s->pitch = spec.freq;
    s->key = params != nullptr ? params->key : 0;
    s->lru_stamp = ++g_lru_clock;
    return VALDRENNE_SND_OK;
}

int UnloadSnd(int slot)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    clear_slot(&g_slots[slot]);
    return VALDRENNE_SND_OK;
}

// ---- playing ------------------------------------------------------------------------------------------------

void SDLCALL stream_get_callback(void* userdata, SDL_AudioStream* stream, int additional_amount, int)
{
    feed_slot(static_cast<SoundSlot*>(userdata), stream, additional_amount);
}

int PlaySnd(int slot, const SoundParams* params)
{
    if (!g_initialized) return VALDRENNE_SND_NOT_STARTED;
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    SoundSlot* s = &g_slots[slot];

    destroy_stream(s);
    s->position.store(0);
    if (!have_device()) return VALDRENNE_SND_NO_DEVICE;
    s->playing.store(1);

    // The stream takes the device's format before it is bound, so that it can be primed before the device pulls.
    SDL_AudioSpec device_spec{};
    SDL_AudioStream* stream = SDL_GetAudioDeviceFormat(g_device, &device_spec, nullptr)
                                  ? SDL_CreateAudioStream(&s->spec, &device_spec)
                                  : nullptr;
    if (stream == nullptr) {
        s->playing.store(0);
        return VALDRENNE_SND_NO_DEVICE;
    }
    s->stream = stream;

    float gain = 1.0f;
    if (params != nullptr) {
        if (params->flags & VALDRENNE_SOUND_FLAG_LOOP) s->loop.store(1);
        s->volume = params->volume;
        s->pitch = params->frequency != 0 ? params->frequency : s->spec.freq;
        s->pan = params->pan;
        gain = gain_for_volume(params->volume);
    } else {
        s->volume = VALDRENNE_SOUND_FULL_VOLUME;
        s->pitch = s->spec.freq;
        s->pan = 0;
    }
    SDL_SetAudioStreamGain(stream, gain);
    SDL_SetAudioStreamFrequencyRatio(stream, frequency_ratio(s->pitch, s->spec.freq));

    // Not bound yet, so the callback cannot run while the main thread primes.
    feed_slot(s, stream, VALDRENNE_SOUND_PRIME_BYTES);

    if (!SDL_SetAudioStreamGetCallback(stream, stream_get_callback, s) || !SDL_BindAudioStream(g_device, stream)) {
        destroy_stream(s);
        s->playing.store(0);
        return VALDRENNE_SND_NO_DEVICE;
    }
    s->start_time = valdrenne_clock_ms();
    s->lru_stamp = ++g_lru_clock;
    return VALDRENNE_SND_OK;
}

int PlaySndFile(const char* path, int slot, const SoundParams* params)
{
    if (!slot_in_range(slot)) return VALDRENNE_SND_BAD_SLOT;
    if (g_slots[slot].loaded) return VALDRENNE_SND_OCCUPIED;
    int answer = LoadSnd(path, slot, params);
    if (answer != VALDRENNE_SND_OK) return answer;
    return PlaySnd(slot, params);
}

int PlaySndMarker(int slot)
{
    return PlaySnd(slot, nullptr);
}

int StopSnd(int slot)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    SoundSlot* s = &g_slots[slot];
    s->playing.store(0);
    destroy_stream(s);
    s->position.store(0);
    return VALDRENNE_SND_OK;
}

void StopAllSnds()
{
    for (int slot = 0; slot < VALDRENNE_SOUND_SLOTS; ++slot) {
        if (g_slots[slot].loaded) StopSnd(slot);
    }
}

void UpdateSnd()
{
    for (SoundSlot& slot : g_slots) {
        if (slot.stream == nullptr || slot.playing.load() != 0) continue;
        if (SDL_GetAudioStreamQueued(slot.stream) == 0 && SDL_GetAudioStreamAvailable(slot.stream) == 0) {
            destroy_stream(&slot);
            slot.position.store(0);
        }
    }
}

// ---- settings and state -------------------------------------------------------------------------------------

int SetVol(int slot, int volume)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    SoundSlot* s = &g_slots[slot];
    s->volume = volume;
    if (s->stream != nullptr) SDL_SetAudioStreamGain(s->stream, gain_for_volume(volume));
    return VALDRENNE_SND_OK;
}

int SetPitch(int slot, int rate)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    SoundSlot* s = &g_slots[slot];
    s->pitch = rate;
    if (s->stream != nullptr) SDL_SetAudioStreamFrequencyRatio(s->stream, frequency_ratio(rate, s->spec.freq));
    return VALDRENNE_SND_OK;
}

int SetPan(int slot, int pan)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    g_slots[slot].pan = pan;
    return VALDRENNE_SND_OK;
}

int SetSndMarker(int slot, int flag)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    g_slots[slot].loop.store(flag != 0 ? 1 : 0);
    return VALDRENNE_SND_OK;
}

int GetSndState(int slot, int* out_playing)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    const SoundSlot* s = &g_slots[slot];
    if (out_playing != nullptr) {
        *out_playing = s->stream != nullptr &&
                       (s->playing.load() != 0 || SDL_GetAudioStreamQueued(s->stream) > 0) ? 1 : 0;
    }
    return VALDRENNE_SND_OK;
}

int GetSndTime(int slot, uint32_t* out_ms)
{
    int answer = check_loaded(slot);
    if (answer != VALDRENNE_SND_OK) return answer;
    if (out_ms == nullptr) return VALDRENNE_SND_OK;
    const SoundSlot* s = &g_slots[slot];
    *out_ms = s->start_time != 0 ? static_cast<uint32_t>(valdrenne_clock_ms() - s->start_time) : 0;
    return VALDRENNE_SND_OK;
}

int IsSndLoaded(int key, int* out_slot)
{
    for (int slot = 0; slot < VALDRENNE_SOUND_SLOTS; ++slot) {
        if (g_slots[slot].loaded && g_slots[slot].key == key) {
            if (out_slot != nullptr) *out_slot = slot;
            return 1;
        }
    }
    return 0;
}

int GetLRUSnd(int* out_slot, int first, int last)
{
    if (out_slot == nullptr || first < 0 || last < first || last >= VALDRENNE_SOUND_SLOTS) {
        return VALDRENNE_SND_BAD_SLOT;
    }
    int oldest = first;
    for (int slot = first; slot <= last; ++slot) {
        if (!g_slots[slot].loaded) {
            *out_slot = slot;
            return VALDRENNE_SND_OK;
        }
        if (g_slots[slot].lru_stamp < g_slots[oldest].lru_stamp) oldest = slot;
    }
    *out_slot = oldest;
    return VALDRENNE_SND_OK;
}

HWND GetSndHWND()
{
    return g_snd_hwnd;
}

int GetPitch()
{
    return 0;
}

int GetVol()
{
    return 0;
}

int GetPan()
{
    return 0;
}

int PlayMidiFile()
{
    return 0;
}

int ResetSnd()
{
    return 0;
}

int GetAVISndBuff()
{
    return 0;
}

int ReleaseAVISndBuff()
{
    return 0;
}
