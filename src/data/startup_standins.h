// Services of later subsystems that the shared start-up calls: the shared fonts (host and deck builder) and
// the duel screen's mode flags. Until those subsystems exist, startup_standins.cpp defines each with the least the
// start-up needs, as a weak symbol, so that the real definition replaces it without a clash. Each
// subsystem, when built, defines its function in its own file, deletes the stand-in there and its line
// here, and the start-up includes the subsystem's header in place of this one.
#pragma once

#include "win32/win32_compat.h"

// The fonts and small-card pictures shared by the duel screen and the deck builder. Stand-in: answers 1.
int create_fonts();
// Frees them. Stand-in: nothing to free.
void destroy_create_fonts_resources();
