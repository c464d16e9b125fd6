// The clue screens of the five wizard castles and ten dungeons: the list of every place with a known clue (two to a
// row, each with its icon when its location is known), and the detail of one place (its treasure, the colour and
// strength of its guardian, its special rules and a view of the land around it). What is known is the slot's clue
// bits (0x01 the location, 0x02 the guardian, 0x04 the rules; any bit lists the place); while g_reveal_all_world_info
// is set everything is known.
#pragma once

#include <cstdint>

#include "art/sprite.h"

#define CLUE_LIST_PAGE_ENTRIES 12

// Name n (0-14) of DUNGEON_NAMES.
const char* GetDungeonName(int n);
// The list screen (F4 and the town menus).
void ShowDungeonCluesScreen();
// The detail screen of castle or dungeon slot 0-14.
void ShowDungeonClueDetailScreen(int slot);
// The detail screen of the slot as it stands while it is open (its Done button among the open screen's controls).
void DrawDungeonClueDetailPage(int slot);

// The slots the list shows, in order: those with a clue (all with the reveal flag), dungeons only while they hold a
// reward. Answers their number.
int ListKnownCastleDungeonSlots(int* slots);
// The first top entry after a move by step (2 or -2) from top, for n entries, or top when the move is refused.
int MoveClueListTop(int top, int step, int n);
// The list entry under the design point (x, y), or -1: rows of 62 units from y 74, columns 85-334 and 348-599.
int ClueListEntryAt(int x, int y);
// The detail screen's rule lines in order, for the rules word and opening card id (-1 none): CAVE_SHOWCLUES lines.
// The guardian's starting card has its line only where a duel there has it in play by the place's own cards (an aura
// with nothing to enchant has none).
int CastleDungeonRuleLines(int rules, int opening_card, int* lines);
// 1 when a duel at the place has its guardian's card (card database id, -1 none) in play from the start, by itself
// or beside the card the player brings (an internal card id above 5, else none): the duel's own rule for its starting
// cards, which the place's page, its plaque and its board's first picture all ask.
int CastleDungeonOpeningCardPromised(int opening_card, int brought_card);
// How many special rules the place's page lists under its heading, every line of CastleDungeonRuleLines but the one
// that says there are none (its guardian's starting card and the life carried from duel to duel among them): what a
// count of the place's rules must say, read from the same lines the page draws.
int CountCastleDungeonSpecialRules(int rules, int opening_card);
// The direction name index (0-3) from the nearest city's tile (tx, ty) to the place's (px, py).
int ClueDirectionIndex(int tx, int ty, int px, int py);
// The level byte a castle's guardian clue writes: 0x80 | (defeated wizards + 1).
int CastleGuardianLevel(int defeated_wizards_bitmap);
// Two sprites laid over each other at page 2's work area and cut as one (the union of their drawn columns and
// rows); none when both are empty. The caller frees the batch block.
EncodedSprite* EncodeMergedDungeonIconSprite(const EncodedSprite* first, const EncodedSprite* second);
// Draws the text as a clue line at pixel y in the colour (a drop capital when it is wider than 190 design units);
// answers the next line's y.
int DrawDungeonClueTextLine(const char* text, int y, int colour);
