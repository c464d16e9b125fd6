// The duel engine's state flags that the card database's readers consult. They live here, below the engine,
// which sets them: the registry options keep the phase stops differently during a duel, and the text
// loaders load nothing while the computer opponent simulates.
#pragma once

extern int g_duel_active;         // 1 while a duel is being played
extern int g_duel_ai_mode_state;  // 1 while the computer opponent simulates (no prompts, sounds, dialogs)
