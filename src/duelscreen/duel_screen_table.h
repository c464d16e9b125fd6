// The engine's calls on the duel screen, answered by the real screen: refresh notices go to the main window,
// the human's selections through its nested request loop, prompts to the prompt window, questions to their
// dialogs. Every entry of the engine's table is answered here; the headless table is only the starting copy.
#pragma once

#include "duel/duel_screen_iface.h"

const DuelScreenInterface* duel_screen_table();
