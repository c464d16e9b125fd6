// The sound library's WAV reader on arbitrary bytes: the size and RIFF header checks in front of SDL's decoder
// must hand on only what they accept, free what a rejected decode leaves, and answer a sound of 1 byte to 4 MiB.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdlib>

#include "win32/sdl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_IOStream* io = SDL_IOFromConstMem(data, size);
    if (io == nullptr) return 0;
    SDL_AudioSpec spec{};
    Uint8* sound = nullptr;
    uint32_t length = 0;
    if (decode_wav_stream(io, &spec, &sound, &length) == VALDRENNE_SND_OK) {
        if (sound == nullptr || length < 1 || length > VALDRENNE_SOUND_MAX_BYTES) std::abort();
        volatile Uint8 last = sound[length - 1];  // the whole sound is readable
        (void)last;
        SDL_free(sound);
    } else if (sound != nullptr || length != 0) {
        std::abort();
    }
    return 0;
}
