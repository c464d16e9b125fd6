// The adventure's part of the saved games: the world's records and globals bound to the save blocks
// (data/savegame.h), with the checks a file's bytes must pass before they are loaded, and the installation of the
// engine's and the duel screen's parts, so that one call readies every block.
#pragma once

#include <cstdint>

// Binds the adventure's save variables and those of the engine and the duel screen. Safe to call again.
void BindAdventureSaveVariables();

// The checks, for the tests: 1 when the stored bytes are acceptable.
int AdventureSaveCheckTownSlots(const uint8_t* bytes);
int AdventureSaveCheckCreatureSlots(const uint8_t* bytes);
int AdventureSaveCheckCastleDungeonSlots(const uint8_t* bytes);
