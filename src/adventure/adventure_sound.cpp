/*
 * Turns the adventure's percent units into the sound library's parameters and keeps the world's
 * ambient slots filled. The play wrappers build a SoundParams and pass it to sound_play for a slot
 * loaded beforehand; PlaySoundEffectOnChannel does both steps in one call.
 * PreloadWorldAmbientSounds fills slots 0 to 14, and UpdateAmbientWizardColorSound plays from the
 * upper five and sometimes reloads the one it played.
 */
#include "adventure/adventure_sound.h"

#include "duel/duel_support.h"
#include "win32/file_io.h"
#include "win32/magsnd_sdl_adapter.h"

namespace {

SoundParams params(int volume, int frequency, int pan, bool loop)
{
    SoundParams p{};
    p.volume = volume;
    p.frequency = frequency;
    p.pan = pan;
    p.flags = loop ? VALDRENNE_SOUND_FLAG_LOOP : 0u;
    return p;
}

const char* const kWalkSounds[10] = {
    "x:sound\\kwalkl.wav", "x:sound\\kwalkr.wav", "x:sound\\bwalkl.wav", "x:sound\\bwalkr.wav",
    "x:sound\\gwalkl.wav", "x:sound\\gwalkr.wav", "x:sound\\rwalkl.wav", "x:sound\\rwalkr.wav",
    "x:sound\\wwalkl.wav", "x:sound\\wwalkr.wav",
};
const char* const kFirstBirdsongs[5] = {
    "x:sound\\kbird1.wav", "x:sound\\bbird1.wav", "x:sound\\gbird1.wav", "x:sound\\rbird1.wav", "x:sound\\wbird1.wav",
};

// The sound the colour's birdsong slot takes next.
const char* next_birdsong(int colour)
{
    // Black and blue draw from three files, the others from two. The default case is white, as the
    // caller lets only 1 to 5 through.
    switch (colour) {
    case 1: {
        static const char* const black[3] = {"x:sound\\kbird1.wav", "x:sound\\kland1.wav", "x:sound\\kland2.wav"};
        return black[internal_rand(3)];
    }
    case 2: {
        static const char* const blue[3] = {"x:sound\\bbird1.wav", "x:sound\\bland1.wav", "x:sound\\bland2.wav"};
        return blue[internal_rand(3)];
    }
    case 3: return internal_rand(2) == 1 ? "x:sound\\gland1.wav" : "x:sound\\gbird1.wav";
    case 4: return internal_rand(2) == 1 ? "x:sound\\rland1.wav" : "x:sound\\rbird1.wav";
    default: return internal_rand(2) == 1 ? "x:sound\\wland1.wav" : "x:sound\\wbird1.wav";
    }
}

}  // namespace

void PlaySoundWithPitchAndPan(int slot, int volume, int pitch, int pan)
{
    // Multiplying before dividing avoids losing the fraction: a pitch of 110 gives 2425500 / 100 =
    // 24255 Hz. A volume of 100 becomes 400.
    const SoundParams p = params(volume * 4, pitch * ADVENTURE_SOUND_BASE_RATE / 100, pan * 4, false);
    sound_play(slot, &p);
}

void PlaySoundWithPan(int slot, int volume, int pan)
{
    const SoundParams p = params(volume * 4, ADVENTURE_SOUND_BASE_RATE, pan * 4, false);
    sound_play(slot, &p);
}

void PlayLoopingSoundWithPan(int slot, int volume, int pan)
{
    const SoundParams p = params(volume * 4, ADVENTURE_SOUND_BASE_RATE, pan * 4, true);
    sound_play(slot, &p);
}

void PlaySoundEffectOnChannel(const char* path, int slot, int volume, int pitch, int pan)
{
    // sound_load leaves a loaded slot as it is, so without the unload the old file would be
    // played.
    sound_unload(slot);
    sound_load(path, slot, nullptr);
    PlaySoundWithPitchAndPan(slot, volume, pitch, pan);
}

void LoadLoopingSound(const char* path, int slot)
{
    sound_load(path, slot, nullptr);
    set_sound_loop(slot, 1);
}

int LoadSoundWithDriveFallback(const char* path, int slot, const void* record)
{
    sound_load(path, slot, static_cast<const SoundParams*>(record));
    return 0;
}

void PreloadWorldAmbientSounds()
{
    for (int slot = 0; slot < 10; ++slot) sound_load(kWalkSounds[slot], slot, nullptr);
    for (int colour = 1; colour <= 5; ++colour) sound_load(kFirstBirdsongs[colour - 1], colour + 9, nullptr);
}

void UpdateAmbientWizardColorSound(int colour)
{
    if (colour < 1 || colour > 5) return;
    const int slot = colour + 9;
    // 1543500 is 70 times the base rate, so draws of 0 to 49 give 15435 to 26239 Hz, 70 to 119
    // percent.
    const int frequency = (internal_rand(50) * ADVENTURE_SOUND_BASE_RATE + 1543500) / 100;
    const SoundParams p = params(400, frequency, internal_rand(200) * 4 - 400, false);
    sound_play(slot, &p);
    // The swap follows the play, so the new file is first heard on the colour's next call; the
    // draw may pick the same file again.
    if (internal_rand(3) != 0) return;
    sound_unload(slot);
    sound_load(next_birdsong(colour), slot, nullptr);
}

int FileExists(const char* path)
{
    FILE* file = valdrenne_fopen(path, "rt");
    if (file == nullptr) return 0;
    valdrenne_fclose(file);
    return 1;
}
