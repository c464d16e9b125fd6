// The panels around the world view (the status strip of gold, food, duel life and deck size; the amulet row and
// the owned world magics; the quest and news panel with its day clock; the menu button in the top-right corner)
// and the small text builders with which every adventure screen names towns, castles, creatures, card classes and
// directions. Texts come from the adventure's string file; design coordinates are 640 x 480 units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/lib.h"

// The shared result buffers; each builder overwrites the one it answers.
extern char g_world_ui_text_scratch_buffer[4096];
extern char g_creature_name_with_article_buffer[128];
// The colour of the status numbers (202 at start).
extern int32_t g_world_ui_stats_color_index;
// What the quest panel last showed.
extern int32_t g_world_ui_cached_next_duel_card_id;
extern int32_t g_world_ui_cached_next_duel_life_delta;
extern int32_t g_world_ui_cached_siege_entry_type;

// ---- text builders -------------------------------------------------------------------------------------------------
// Town slot n's name: a village its first half (n / 8 mod 16) through the village format; any other town first half
// and second half (n mod 16) through the city format.
const char* BuildTownDisplayName(int n);
// The name quests and the view's destination label use (see the world panel's rules for villages and castles).
const char* BuildQuestLocationName(int n, int destination, int colour);
// The line of "CITYCARDTEXT" for what town n wants.
const char* GetTownCardDescription(int n);
// "CARDCLASSNAMES" line for type bits 1, 2, 4, 8, 16, 32, 64, 66, 128; "" for anything else.
const char* GetQuestCardClassName(int type_bits);
// The creature's article followed by its name.
const char* BuildCreatureNameWithArticle(int type);
// The creature's name as a sentence begins with it: "The" and its name, or a proper name (one without an article)
// alone; in the same shared buffer.
const char* BuildCreatureNameOpeningSentence(int type);
// The creature's name as it stands inside a sentence: "the" and its name, or a proper name alone; in the same
// shared buffer.
const char* BuildCreatureNameDefinite(int type);
// The creature's plural as a sentence begins with it: "The" and its plural, or a proper name alone (a wizard met in
// person has no plural); in the same shared buffer.
const char* BuildCreaturePluralOpeningSentence(int type);
// Where tile (x, y) lies from the player's tile: 1 further south and east, 2 further south only, 3 neither, 0 east.
int GetRelativeWorldQuadrant(int x, int y);
// The "QUESTSTATUS" line that shows the way to the quest's town at tile (x, y): the quadrant the wise man named when
// the town still lies there (g_current_quest_data), else the quest type's plain line (the named quadrant forgotten).
int QuestStatusDirectionLine(int x, int y);
// The "QUESTSTATUS" line that says a quest's task is done (its hunted creature beaten), before the way back.
constexpr int kQuestDoneLine = 26;
// The used town slot nearest to tile (x, y) (the lower index wins a tie); -1 when none.
int FindNearestTownIndex(int x, int y);
// 1 + the index of the first pool card of the colour with a type bit in the mask; 0 when none.
int FindDeckSlotForQuestColorAndType(int colour, int type_mask);
// v x screen width / 320.
int ScaleUiCoordinateFrom320(int v);

// ---- panels --------------------------------------------------------------------------------------------------------
// Tells the record of drawn text (art/text.h) the texts the world's frame picture carries, on the page it was just
// loaded into at the screen's size: the program's name on the banner and the status strip's captions.
void RecordInterfaceFrameCaptions(const PageBounds* page);
// The status strip, the quest panel and the menu button; with full (or a pending layout change) also the amulet row
// and the world-magic icons.
void DrawAdventureInterfaceLayout(int full);
// Composes and shows the quest panel and fails a quest whose deadline has come; nothing when draw is 0. The panel's
// words are composed in g_quest_panel_text, its own, never in a box's buffer.
void DrawAdventureQuestStatusPanel(int draw);
// What the next duel was promised, as the quest panel and the encounter's quest board tell it: the heading with the
// first promise, each further promise on a line of its own (the life, the first turn, the card in play by its name),
// appended to text; nothing when nothing is promised. Answers how many promises it told.
int AppendNextDuelPromiseWords(char* text, size_t size);
extern char g_quest_panel_text[4096];
// The quest panel's picture on the screen (x, y, width, height in pixels); the white amulet's seat is its left end.
void GetAdventureQuestPanelRect(int* rect);
// The day clock of a running quest.
void DrawQuestDeadlineClock();
// The command menu button in the top-right corner of the view.
void DrawAdventureRightClickMenuButton();
