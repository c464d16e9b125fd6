// The adventure's sounds, through the sound library's numbered slots: thin play and load wrappers in the
// adventure's units (volume in percent, pitch in percent of 22050 Hz, pan in percent), the preloading of the
// walking and birdsong sounds, and the birdsong that changes with the terrain's colour. A path beginning "x:" is
// taken relative to the data folder.
//
// Slots: 0-9 footsteps, two per colour (2c - 2 left, 2c - 1 right for colour c = 1 black ... 5 white); 10-14 the
// birdsong of colours 1-5 (slot c + 9); 15 buttons and effects, loaded on each use; 16 location music; 18 the town
// icons' button sound.
//
// A file that cannot be loaded leaves its slot empty; playing an empty slot does nothing.
#pragma once

#define ADVENTURE_SOUND_EFFECT_SLOT 15
#define ADVENTURE_SOUND_MUSIC_SLOT 16
#define ADVENTURE_SOUND_TOWN_ICON_SLOT 18
// The pitch base of the wrappers: a pitch of 100 percent plays at this rate.
#define ADVENTURE_SOUND_BASE_RATE 22050

// Plays the loaded slot once: volume x 4, frequency pitch x 22050 / 100, pan x 4.
void PlaySoundWithPitchAndPan(int slot, int volume, int pitch, int pan);
// Once at 22050 Hz.
void PlaySoundWithPan(int slot, int volume, int pan);
// Looping at 22050 Hz.
void PlayLoopingSoundWithPan(int slot, int volume, int pan);
// Unloads the slot, loads the file into it and plays it once. The usual call is (path, 15, 100, 100, 0).
void PlaySoundEffectOnChannel(const char* path, int slot, int volume, int pitch, int pan);
// Loads the file into the slot and marks the slot looping.
void LoadLoopingSound(const char* path, int slot);
// Loads the file into the slot with the parameter record (NULL allowed); answers 0.
int LoadSoundWithDriveFallback(const char* path, int slot, const void* record);
// The ten walking sounds into slots 0-9 and the five first birdsongs into 10-14; slots already loaded stay.
void PreloadWorldAmbientSounds();
// Plays the colour's birdsong at a random pitch and pan; one time in three then swaps in another sound of the
// same colour for its next play. Colours outside 1-5 do nothing.
void UpdateAmbientWizardColorSound(int colour);
// 1 when the file opens for reading through the file layer.
int FileExists(const char* path);
