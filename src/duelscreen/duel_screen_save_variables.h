// The duel screen's part of the saved games: the colours and backdrop of the last duel and the opponent's display
// name, bound to the save blocks (data/savegame.h).
#pragma once

// Binds them. Safe to call again.
void bind_duel_screen_save_variables();
