// The developer's DEBUG menu of the world screen's command menu (shown with the developer switch
// "EnableDebugMenu"): a lair event or a creature duel started at the player's position, the world magics switched
// on and off, and every world information revealed (the map, city, statistics and clue screens then show all).
#pragma once

#include <cstdint>

// g_reveal_all_world_info (1: the information screens show everything, a click on the world map moves the player,
// and the computer opponent shows its search) lives with the engine, which reads it: duel/duel_handoff.h.
#include "duel/duel_handoff.h"
// The lair event the next lair exploration is to be (-1 none).
extern int32_t g_debug_lair_event_type;

// Where the menus send the encounters they start: the lairs' event and the creature duel by default; a test
// installs its own to see what was asked.
struct DebugEncounterTargets {
    int (*lair_event)(int colour);
    int (*creature_encounter)(int slot, int colour);
};
extern DebugEncounterTargets g_debug_encounter_targets;

void RunDebugRightClickMenu();
void RunDebugEncounterLairMenu();
void RunDebugEncounterCreatureMenu();
void RunDebugToggleWorldMagicMenu();
// The creature slot a debug duel takes: the first empty of 0-5, else 6, else 7; -1 when all are busy.
int FindDebugCreatureSlot();
