// The portrait step of a new game: the portrait editor, the adventure's pages and fonts rebuilt, the portrait
// "face.pic" read back from the user-data folder onto the pedestal of the player's colour, and the name entry.
#pragma once

#include <cstdint>

#include "art/lib.h"

// The portrait picture kept for the saves and the duel screen is g_visagerie_page4_dib (adventure/adventure_save.h).
#include "adventure/adventure_save.h"

// 1 when the player made a portrait and entered a name, -1 otherwise (the editor left with Esc, no readable
// portrait, the name entry cancelled); a portrait that cannot be read is said on the error output.
int32_t valdrenne_run_visagerie_flow();
// Free the kept portrait picture and the name screen's copy of the portrait (the process's teardown).
void valdrenne_release_visagerie_portrait_page();
void valdrenne_release_name_entry_portrait_sprite();
