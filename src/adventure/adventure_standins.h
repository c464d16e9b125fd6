// What the adventure's session, frame loop, command keys and travel step call in parts of the adventure that are not
// built yet: the adventure's portrait sprites, the town visits, castles and dungeons, the roaming creatures and sieges, the deck
// analysis, the world screen's button controls, saving and loading, the information screens and the debug menus.
// adventure_standins.cpp defines each with the least the shell needs, as each comment says; they are plain
// functions, not weak symbols. Whoever builds one of these defines it in its own file and deletes its line here
// and its definition there.
#pragma once

#include <cstdint>

#include "art/lib.h"
#include "art/sprite.h"

// ---- portrait ---------------------------------------------------------------------------------------------------
// BuildVisageriePortraitSprites is in adventure/portrait_sprites.h.
#include "adventure/portrait_sprites.h"
// The name screen's copy of the portrait, made and freed by the host's portrait step.
extern EncodedSprite* g_name_entry_portrait_sprite;

// ---- the world screen -------------------------------------------------------------------------------------------
// A visit of town slot n (the town screen and its services). Stand-in: the visit is counted (flag 0x02, visits,
// last visit, a journal line) and the town's name is shown in a text menu the player closes.
void VisitTownSlot(int n);
// Castle and dungeon slot entry. Stand-in: nothing happens.
void EnterCastleDungeon(int slot);
// A wizard's army sets out against a town, and the siege's end. Stand-ins: nothing.
void StartWizardTownSiege();
void ResolveWizardTownSiege();
// Moves the roaming creatures and sieges. Stand-in: nothing.
void UpdateWorldLairAndMonsterSlots();

// ---- saving and loading -------------------------------------------------------------------------------------------
// Built in adventure/adventure_save.h.
#include "adventure/adventure_save.h"

// ---- the stats window -----------------------------------------------------------------------------------------------
// The record the stats window shows, per wizard display index (0 white, 1 red, 2 blue, 3 green, 4 black): strength
// (0 once defeated), creature duels won against it and towns held; then the event's colour, creature and value.
struct StatwinData {
    int32_t strength[5];
    int32_t wins[5];
    uint8_t towns[5];
    uint8_t event_colour;
    uint8_t event_creature;
    uint8_t event_value;
};
static_assert(sizeof(StatwinData) == 48);
// The stats window scene. Stand-ins: init and shutdown keep and forget a copy of the record; show draws nothing.
int statwin_init(const StatwinData* data);
void statwin_show(const StatwinData* data, int type);
void statwin_shutdown();
// The copy the stand-in keeps (the tests read what the feed handed over).
extern StatwinData g_statwin_standin_copy;
extern int32_t g_statwin_standin_has_copy;
extern int32_t g_statwin_standin_show_count;
extern int32_t g_statwin_standin_last_type;

// ---- information screens and debug menus ------------------------------------------------------------------------
// Stand-in: the clue screen is left at once without drawing.
void ShowDungeonCluesScreen();
// A lair's event of the colour (its kind from g_debug_lair_event_type when that is not -1), and the duel with the
// creature of a world creature slot. Stand-ins until the lairs and the encounters are built: a text menu names the
// event or the creature and the player closes it.
void RunLairExplorationEvent(int colour);
int RunWorldLairMonsterEncounter(int slot, int colour);
