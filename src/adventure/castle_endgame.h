// A wizard beaten at the heart of the castle: the wizard's towns go free, its creatures vanish, its castle town
// greets the player from then on, and the player chooses three cards of its colour. Once all five wizards are down,
// the end of the game: the score, a last pass of the deck builder, the final duel against the adversary, the
// ending movie, the final score, the statistics, and the end of the program.
#pragma once

#include <cstdint>

// The music of the castles (slots 0-4) and of the ending (6): loops on the music slot.
void PlayCastleMusic(int n);
// Answers 0; at the end of the game the process ends instead (status 255).
int HandleDefeatedWizardCastle(int slot);
// The beaten wizard's news (the fall and the towns freed) and the reward's line, over the picture on the screen.
void DrawDefeatedWizardNews(const char* news, const char* reward);
// The screens of a wizard's fall and of the game's end, without the waits that show them: the fall of the last
// beaten wizard with its news and reward as the fall keeps them; the last wizard's fall; the score the game's state
// gives over it; the final score over the ending's picture (the adversary's life left by the final duel counts);
// the final duel lost against the creature type.
void DrawDefeatedWizardScreen();
void DrawLastWizardFall();
void DrawEndgameScore();
void DrawFinalScore();
void DrawFinalDuelLost(int creature_type);
// (sieges announced and towns held count against, won duels for, the strongest kinds most) x 2.
int CalculateDungeonEndgameScore();
// The ending movie through the stats window's player.
void PlayStatWinMovie(const char* name, int x, int y);
// A 640 x 480 picture revealed over the screen in random order of tiles of the size.
void TransitionPcxToScreenRandomTiles(const char* picture, int tile_width, int tile_height);
void TransitionPcxToScreenRandomTiles8(const char* picture);
// The adversary of the final duel starts with these two cards in play (card database ids).
extern const int32_t g_final_duel_starting_card_ids[2];
// The creature number of the journal line of a castle slot's wizard (7, 21, 28, 35, 14).
extern const int32_t g_castle_defeat_music_ids[5];
// The end of the game once the last wizard (of the colour) is down: the score, the last deck building, the final
// duel and what follows it, the statistics, and the end of the program.
[[noreturn]] void RunEndOfGame(int colour);
// Ends the program with the status through the exit function below.
[[noreturn]] void EndAdventureProgram(int status);
// How the program ends when the game is over; a test may put in its own (it must not return).
using EndgameExitFunction = void (*)(int status);
void SetEndgameExitFunction(EndgameExitFunction exit_function);
