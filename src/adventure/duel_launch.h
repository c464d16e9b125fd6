// The adventure's side of a duel: the launch that runs one duel on the duel screen as a plain call and puts the
// adventure back afterwards, and the small services every duel-giving location shares: the creature's framed
// portrait, the duel music, the removal of a lost card from the card pool, the end of a game whose player has no
// card left to duel with, and the look at a creature's deck.
//
// A location fills the hand-off globals (duel/duel_handoff.h: the deck lists through creature_decks.h, the antes,
// the encounter's colour and strength, the bonuses) and calls RunDuelEngine, which answers 1 won, 0 lost and -1
// nobody won, clears the next-duel bonuses and the duel marks of the card pool, takes back the lands lent to a padded
// deck and lets in the cards the duel gave that waited for room (duel/duel_pool_account.h), tells over the world what
// the duel's trades cost other decks and which card won found no room, and brings back the adventure's window, palette
// and ambient sounds.
#pragma once

#include <cstdint>

#include "data/card_pool_removal.h"

// Duel music files by index: 0 the duel, 1 a won duel, 2 a lost duel.
#define DUEL_MUSIC_DUEL 0
#define DUEL_MUSIC_WON 1
#define DUEL_MUSIC_LOST 2

// Runs one adventure duel against the creature type (the pointer is ignored): 1 won, 0 lost, -1 nobody won or no
// duel screen. With the developer switch "InstaWinDuels" it answers 1 at once and changes nothing. A player who owns
// no card but basic lands duels no more: the game ends there (ExitIfNoUsableDeckCards).
int RunDuelEngine(void* pointer, int creature_type);

// The duel screen's entry the launch calls (RunDuelEngineThreadProc). A test puts in a runner of its own that plays
// a duel's result without the screen; null puts the screen back.
using DuelScreenRunner = int (*)(int creature_type);
void SetDuelScreenRunner(DuelScreenRunner runner);

// Hands the adventure's creature definitions, town counts, nested cursor and card-pool insertion to the duel (the
// launch does it before every duel; a program that runs duels itself calls it once).
void InstallDuelEncounterWorld();

// 0 while the card pool holds a card that is not a basic land, in the deck that plays or outside it; otherwise the
// game-over screen ("QUESTFAILED" lines 0, 1, 4 and 5 over "uth-qlv.pic"), then the process ends with status 0.
// Every duel's launch asks it first; the locations ask it before their antes, and a creature's meeting before its
// save.
int ExitIfNoUsableDeckCards();
// The game-over picture with the text and the line that says a key ends the game (centred in its sky, colour 234,
// in font slot 5 of the size given in design units for 640- and 800-wide screens, other_size otherwise), a wait
// for input, the fade, and the end of the process with status 0.
[[noreturn]] void ShowGameOverScreenAndExit(const char* text, int size_small_screens, int size_other);
// The game-over screen as the last call kept it, without its wait.
void DrawGameOverScreen();

// The creature's name plate and framed portrait ("faces\NNN.pic"), centred on screen x with the plate's top at y
// (screen pixels); dimmed: the greyed frame of a creature not to be fought; reveal 0 draws at once, any other value
// dissolves the portrait in (1 also the plate).
void DrawCreaturePortrait(int creature_type, int x, int y, int dimmed, int reveal);
// Starts the looping duel music of the index on the music slot; the location music stops.
void PlayDuelMusic(int index);
// A card lost out of the deck that played (an ante): one copy of the internal card id leaves the pool by the pool's
// rule (data/card_pool_removal.h), the cause naming the way it went. Answers the other decks that lost a copy with it
// (bit k: deck k; the caller says which), 0 none, -1 when the pool holds no copy.
int RemoveCardFromDeckById(int internal_card_id, int cause);
// Lets the player pick a creature of the wizard colour and shows a sample of its deck in the card picker.
void WisemanChooseLairCreatureAndSetupDuel(int colour);
