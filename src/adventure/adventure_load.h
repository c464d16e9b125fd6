// Loading a saved game, from whichever screen offers it (the opening menu's Load and Resume, the world's L key and
// command menu, a town's command menu): the one way a saved game becomes the game that runs. The game it gives does
// not depend on the screen it was loaded from nor on whether the program ran a game before: the saved pieces come
// from the save, the world's transients are reset as a new process has them, and what the world derives from the
// game is derived afresh (adventure_save_variables.h holds the table of which is which).
#pragma once

// Loads the slot (3-13). 0 when nothing was loaded (-1, no slot chosen, or the load was refused): the game in memory
// is as it was, and the caller goes on. Inside the world's frame loop a load does not return: the loop starts again
// from its top, whatever screen of the world it was made from, and settles the loaded game there. Before the loop
// (the opening menu) it answers 1; the session's loop then settles it the same way as it starts.
int LoadAdventureGame(int slot);
// Whether a loaded game waits to be settled; the frame loop settles it (SettleLoadedAdventure) before its first frame.
int AdventureLoadPending();
// The loaded game made the one that runs: the input given to the screens before dropped (the button that chose the
// slot let go), the location music stopped and unloaded, every reset piece of the state table reset, the derived
// pieces derived, the adventure's palette and the whole world screen (its frame picture, panels and view) drawn.
void SettleLoadedAdventure();
// The loads settled in this run (the checks of the load entries count them).
int AdventureGamesLoaded();
// What the world derives from the game, for a new game and a loaded one: the amulet towns of each colour, the world
// magics' unlock progress, the card pool's counts.
void DeriveWorldFromGame();
