// Castle and dungeon boards: a wizard's castle (slots 0-4, entered through the castle town's invitation) or a
// dungeon (slots 5-14, entered from its map tile) played on a freshly carved 15 x 13 maze in an isometric view. The
// player walks from the entrance through corridors that reveal themselves; cells hold dice of fortune, riddles,
// creatures to duel, treasure and, in a castle, the wizard. A lost duel walls its cell off (and, under the castle's
// rules, ends the visit); leaving a dungeon moves it elsewhere in the world. The maze itself is dungeon_maze.h.
//
// Page 2 keeps the world map in its rows 0-127, which the board's cave picture would overwrite: they wait in page 9
// from entry to leaving.
#pragma once

#include <cstdint>

// The five creature types of the board: rows 0-3 for creature events 3-6, row 4 the boss.
extern int32_t g_dungeon_creature_types[5];
extern int32_t g_dungeon_slot_index;
// The figure's facing (1, 3, 5 or 7).
extern int32_t g_dungeon_move_direction;
// The walk direction in which the figure stands half-way onto the next cell while that cell's event runs; 0 while it
// stands on its cell. The board draws it there.
extern int32_t g_dungeon_figure_half_step;

// Runs the slot's board, then clears the opponent's starting cards.
void EnterCastleDungeon(int slot);
// The board until the player leaves or the wizard's duel ends. Answers 0.
int RunCastleDungeonBoard(int slot);
// Draws the board (reserved is always 0): into page 1 and then page 0, or straight on page 0 with the intro panel.
void DrawCastleDungeonBoard(int reserved, int intro, int slot);
// A card the treasure gave, on the treasure's picture, without the reveal that brings the picture in.
void DrawDungeonTreasureCard(int card);
// Where the intro's line of the foes' starting card is fitted, in screen pixels: the cave left of the card's panel.
struct DungeonIntroLineBox {
    int left, top, right, bottom;
};
DungeonIntroLineBox GetDungeonIntroLineBox();
// A held mouse button becomes a move key (or Escape on the exit cell): 0 after queueing Escape, else 1.
int QueueDungeonMouseNavigationInput(int mouse_x, int mouse_y);
// The walk of the figure: half a step (4 frames) or a whole one (8 frames) in walk direction 1, 3, 5 or 7.
void SetDungeonPassageHighlight(int direction, int half);
// Appends the text of what the next duel gets to out: the first turn or the card it starts with in play, and the life
// over the friendly cities' (all it was promised, here or before, and what the board's duels carry); nothing when it
// gets nothing.
void AppendDungeonRewardDescription(char* out, int size);
// The duel against the creature of the board's row (boss 1 for the wizard): 1 won, 0 lost, -1 nobody won.
int RunDungeonMonsterDuel(int slot, int row, int boss);
// Page 2's rows 0-127 into page 9 (made for it), and back (page 9 freed, the world view's cache marked stale).
void InitDungeonScratchPage();
void FreeDungeonScratchPage();
// The words of the wizard (colour 1-5) whose castle a lost duel sent the player out of, over the world the player is
// put back on, until a key or a click; the board must have given page 2 back to the world first.
void ShowDrivenFromCastleWords(int colour);
// Marks the pool entries the slot's rules keep out of its duels (0x8000).
void ApplyDungeonDeckLimits(int slot);
// A dungeon left: its tile loses the mark, its clues go back to two of three, and it moves to another land tile.
void RelocateDungeonAfterVisit(int slot);
