// What the adventure's session, frame loop, command keys and travel step call in parts of the adventure that are not
// built yet. adventure_standins.cpp defines each with the least the shell needs, as each comment says; they are plain
// functions, not weak symbols. Whoever builds one of these defines it in its own file and deletes its line here
// and its definition there. The parts built since are named by their headers below.
#pragma once

#include <cstdint>

#include "art/lib.h"
#include "art/sprite.h"

// ---- portrait ---------------------------------------------------------------------------------------------------
// BuildVisageriePortraitSprites is in adventure/portrait_sprites.h.
#include "adventure/portrait_sprites.h"
// The name screen's copy of the portrait, made and freed by the host's portrait step.
extern EncodedSprite* g_name_entry_portrait_sprite;

// ---- saving and loading -------------------------------------------------------------------------------------------
// Built in adventure/adventure_save.h.
#include "adventure/adventure_save.h"

// ---- the stats window -----------------------------------------------------------------------------------------------
// Built in adventure/statwin.h.
#include "adventure/statwin.h"
