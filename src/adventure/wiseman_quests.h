// The wise man of every town and his quests. A town rolls a pending quest when its services screen opens (after
// another town's): a journey to a city (with or without an amulet as reward), a spell of a colour and class to
// bring to a city, or a creature to defeat. The wise man offers it with its deadline; the quest is handed in at its
// destination; an expired quest ends silently after a visit. Without a quest on offer the wise man gives advice: a
// general tale, a text about the world's state, a hint on the running quest, or a small favour.
//
// Quest types: 0 journey, 2 journey with an amulet, 1 bring a spell, -t defeat creature type t, -(t + 100) that
// creature is beaten (the encounter subtracts 100) and the player must return.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adventure/adventure_menu_controls.h"

// The quest rolled for the town whose services screen is open.
extern int32_t g_pending_quest_type;
extern int32_t g_pending_quest_destination;  // -1 none
extern int32_t g_pending_quest_color;
// What a repeated visit shows: 0 general, 1 the city advice shown, 2 the quest hint shown.
extern int32_t g_wiseman_advice_stage;
extern int32_t g_wiseman_general_block_index;  // -1 none yet, else 0-11
extern int32_t g_wiseman_city_block_index;     // -1 none yet, else 0-2
extern int32_t g_wiseman_city_block_color_index;
extern int32_t g_wiseman_city_block_world_magic_slot_index;
extern char g_wiseman_city_block_subst_a[256];
extern char g_wiseman_city_block_subst_b[256];

// A journey draws destinations at most this many times; the last draw is taken without tests.
#define QUEST_DESTINATION_DRAWS 1000

// Rolls town's pending quest for the preferred colour p (1-5, or -1 none).
void RollTownPendingQuest(int town, int preferred_colour);
// The days a quest of the type gives: 32 for journeys, 40 for a spell, 24 for a creature. The deadline of a quest
// accepted on day t is t + 2 x days - 1.
int QuestDurationDays(int type);
// What a town's wise man has for the player now: nothing more, once a task of his failed (barred); a task, when no
// quest runs and the town's pending one is due; his advice otherwise. His button's label and his visit both read it.
enum WisemanOffer { WISEMAN_BARRED = 0, WISEMAN_TASK = 1, WISEMAN_ADVICE = 2 };
int TownWisemanOffer(int town);
// The wise man button's action; sets the services screen's result state -2.
int VisitTownWiseman(MenuControl* control);
// The spell a task asks for handed over: a card of the pool of the colour and card class leaves the collection by the
// pool's rule (data/card_pool_removal.h), its internal id in card. Answers the decks that lost a copy with it (bit k:
// deck k), -1 when the pool holds no such card.
int TakeQuestSpellCard(int colour, int card_class, int* card);
// The hand-in at the running quest's destination; answers 1 when a quest was completed here.
int RunQuestHandIn(int town);
// Chooses the city advice the wise man gives next (its block, the wizard, the world magic and the two friendly
// towns it names); an advice that would name no town gives way to the wizards' one.
void ChooseWisemanCityBlock();
// The advice sequence; fresh is 1 when the town differs from the last one. Answers 1 after a text block.
int RunWisemanAdviceSequence(int colour, int fresh, int town);
// The page of advice the wise man shows, as he keeps it while it shows, over the room's picture.
void DrawWisemanAdvicePage();
// The frame the quest dialogs put in place of the text menu's box: nothing.
void QuestCardChooserCallback(int x, int y, int width, int height, int style);
// The running quest's spell name ("the green creature") into buffer.
void FormatQuestSpellName(char* buffer, size_t size);
