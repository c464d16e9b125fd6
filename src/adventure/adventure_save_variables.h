// The adventure's part of the saved games: the world's records and globals bound to the save blocks
// (data/savegame.h), with the checks a file's bytes must pass before they are loaded, and the installation of the
// engine's and the duel screen's parts, so that one call readies every block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Binds the adventure's save variables and those of the engine and the duel screen. Safe to call again.
void BindAdventureSaveVariables();

// The checks, for the tests: 1 when the stored bytes are acceptable.
int AdventureSaveCheckTownSlots(const uint8_t* bytes);
int AdventureSaveCheckCreatureSlots(const uint8_t* bytes);
int AdventureSaveCheckCastleDungeonSlots(const uint8_t* bytes);

// The tail's items of a game saved before the tail was kept, derived from what that save holds: the quest's giver is
// the town whose quest was taken last (the latest quest stamp), and the sieges counted for the score are two for each
// town a wizard holds (its siege sent and won) and one for an army on its way. The random generator goes on as it is.
void DeriveTailOfOlderSave();

// ---- the adventure's state ------------------------------------------------------------------------------------------
// Every piece of the state the adventure keeps in its globals, each with what a load does to it:
//   saved    the save holds it; a load puts back what the game held at the save;
//   derived  a load works it out from the saved pieces; it then equals what the game held at the save;
//   reset    a load sets it to what a new process starts with (or the value given), whatever the game before held:
//            the transients of the world (a walk, a screen's progress, caches of another game's screens);
//   program  the program's, not the game's (its window, resources, pictures, data read at start-up, the pointer):
//            a load leaves it.
// The table is written from the globals themselves, not from the save's bindings: a check compares the two, and
// another that every global of the adventure's state files has its row.
enum class AdventureStateKind { saved, derived, reset, program };
struct AdventureStatePiece {
    const char* name;
    void* data;                         // null for a piece kept elsewhere (digest then gives its bytes)
    size_t size;
    AdventureStateKind kind;
    bool explicit_reset;                // reset: to reset_to (an int32) rather than to what a new process holds
    int32_t reset_to;
    void (*digest)(std::string* out);   // appends the piece's bytes where data is null
};
std::span<const AdventureStatePiece> AdventureStateTable();
// Appends the piece's bytes as the game holds them now.
void AdventureStatePieceBytes(const AdventureStatePiece& piece, std::string* out);
// Sets every reset piece (a load does this).
void ResetAdventureStateForLoad();
