// What the adventure's session, frame loop, command keys and travel step call in parts of the adventure that are not
// built yet: the town visits and their services, castles and dungeons, lairs and riddles, the wise man's clues, the
// card browser and the stats window's scene.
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
// A lair's event of the colour (its kind from g_debug_lair_event_type when that is not -1). Stand-in until the lairs
// are built: a text menu names the event and the player closes it.
void RunLairExplorationEvent(int colour);

// ---- town-visit services, lairs, the wise man and the card browser ------------------------------------------------------
// Frees the card background, large and small card picture caches. Stand-in: the caches are freed.
void DestroyCachedCardArt();
// 1 for the wizards of colours 2 (blue) and 4 (red), else 0. Stand-in: as said.
int IsWizardColorFeminine(int colour);
// 1 when the creature type's gender letter is 'f'. Stand-in: as said.
int IsCreatureTypeFeminine(int type);
// A random creature type of the tier serving the colour (0 any colour); 0 when none is found in 998 draws.
// Stand-in: as said.
int PickRandomCreatureTypeForWizardTier(int colour, int tier);
// Bit k set when the card's database id belongs to card release k. Stand-in: from the card database's releases.
int GetCardAvailabilityMask(int internal_card_id);
// The town screens' picture zoomed in over the backdrop rectangle. Stand-in: the picture is shown at once.
void AnimateVisitBackdropZoomIn(const char* picture);
// The card riddle: nonzero when answered. Stand-in: 0 (not answered).
int RunCardRiddleChallenge();
// The castle or dungeon slot a hint names, -1 none. Stand-in: the nearest slot with a reward and a clue left.
int PickWisemanCastleDungeonSlotForHint();
// Reveals one more clue of the slot and shows its clue screen. Stand-in: as said.
void RevealRandomCastleDungeonClue(int slot);
// The card browser: an internal card id or -1. Stand-in: -1 (nothing chosen).
int RunCardBrowser(const char* title, int colour_mask, int type, int keep, int done);
// The drop-capital wrap of the clue lines: the text wrapped to the width in page 0's font, lines filled as far as
// they go; out holds at least 1000 characters. Stand-in: as said.
char* WrapTextToWidthForDropCap(const char* text, char* out, int width);
