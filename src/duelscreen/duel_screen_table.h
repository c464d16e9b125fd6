// The engine's calls on the duel screen, answered by the real screen: refresh notices go to the main window,
// the human's selections through its nested request loop, prompts to the prompt window. The calls whose
// windows and dialogs are not built yet take the headless answers (the dialog's default).
#pragma once

#include "duel/duel_screen_iface.h"

const DuelScreenInterface* duel_screen_table();
