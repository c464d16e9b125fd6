// What the host's start-up, pumps and shutdown call in subsystems that are not built yet: the duel screen's
// card picker. standins.cpp
// defines each with the least the host needs, as the comments say, as weak symbols so that a subsystem's own
// definition replaces them without a clash.
// Each subsystem, when built, defines its names in its own files, deletes their stand-ins (here and in
// standins.cpp), and the host includes the subsystem's header in place of these lines.
#pragma once

#include <SDL3/SDL_render.h>

#include <cstdint>

#include "win32/win32_compat.h"

// ---- duel screen ---------------------------------------------------------------------------------------------------
// The pick-a-card dialog is the duel screen's own (duelscreen/duel_card_picking.h).
#include "duelscreen/duel_card_picking.h"

// The stats window is the adventure's own (adventure/statwin.h).
#include "adventure/statwin.h"

// The town's sell price is the adventure's own (adventure/card_shop.h).
#include "adventure/card_shop.h"
