// The maze of a castle or dungeon board: 15 x 13 cells carved afresh at every entry from a lattice of rooms (odd x
// and odd y) and the passages between them, until every open cell is reachable from the entrance below (7, 12),
// every dead end lies at least 16 steps in and no two share a row, and at least three dead ends exist; then its
// events are placed by distance from the entrance. Also the reveal of the corridors the player looks down and the
// projection between cells and the screen. Pure logic on the board's globals; the board's screen is in
// dungeonEncounter.h.
#pragma once

#include <cstdint>

#define DUNGEON_W 15
#define DUNGEON_H 13
#define DUNGEON_EXIT_X 7
#define DUNGEON_EXIT_Y 12
// The carving gives up after this many closed passages were tried, and starts afresh from the lattice after this
// many failed tries in a row (a carving seldom needs more than 250 tries in all).
#define DUNGEON_CARVE_ATTEMPT_LIMIT 200000
#define DUNGEON_CARVE_RESTART_TRIES 2000

// A cell: 0 a wall; else bit 0x01 open, bits 4-7 the event code, bit 0x100 revealed. A visited cell is 0x101.
#define DUNGEON_CELL_OPEN 0x01
#define DUNGEON_CELL_REVEALED 0x100
#define DUNGEON_CELL_VISITED 0x101

// Event codes (bits 4-7).
#define DUNGEON_EVENT_NONE 0
#define DUNGEON_EVENT_DICE 1
#define DUNGEON_EVENT_RIDDLE 2
#define DUNGEON_EVENT_CREATURE_FIRST 3  // 3-6: the creature of row code - 3
#define DUNGEON_EVENT_CREATURE_LAST 6
#define DUNGEON_EVENT_TREASURE 7
#define DUNGEON_EVENT_WIZARD 15

extern int32_t g_dungeon_grid[DUNGEON_W][DUNGEON_H];
extern int32_t g_dungeon_grid_backup[DUNGEON_W][DUNGEON_H];
// Steps from the entrance (the entrance itself is 1), 0 unreached.
extern int32_t g_dungeon_distance[DUNGEON_W][DUNGEON_H];
extern uint8_t g_dungeon_floor_variant[DUNGEON_W][DUNGEON_H];
extern int32_t g_dungeon_player_x;
extern int32_t g_dungeon_player_y;
// Set by a reveal that found cells not revealed before.
extern int32_t g_dungeon_redraw_flag;
// The figures of the board's dead ends and in-between cells: the number of dead ends, the nearest and the farthest.
extern int32_t g_dungeon_dead_end_count;
extern int32_t g_dungeon_nearest_dead_end;
extern int32_t g_dungeon_farthest_dead_end;

inline int DungeonEventCode(int32_t cell)
{
    return (cell >> 4) & 0x0F;
}

// The cell's value; outside the grid a wall.
int32_t DungeonCellAt(int x, int y);
// The lattice the carving starts from: rooms, passages, the frame and the four corner blocks walled; (7, 11) open.
void InitializeDungeonMaze();
// The distance fill from (x, y) at depth (its distance becomes depth + 1).
void MarkDungeonDistanceFromCell(int x, int y, int depth);
// 0 when the maze is not valid, 1 valid with fewer than three dead ends, 2 valid with its events placed. Events use
// the difficulty, the slot's entry count (spacing) and whether the board is a castle (the wizard's dead end).
int PopulateDungeonCellEvents(int difficulty, int entries, int castle);
// Carves from the initial lattice until the events are placed: answers the passages tried, or -1 when
// attempt_limit was reached without a valid maze (the grid is then the last valid one, without
// events).
int CarveDungeonMaze(int difficulty, int entries, int castle, int attempt_limit = DUNGEON_CARVE_ATTEMPT_LIMIT);
// Reveals the cell and the open cells in a straight line from it in the four directions.
void RevealDungeonCellAndNeighbors(int x, int y);
// Cell (x, y) to its point in 640 x 480 design units, and a screen pixel back to a cell.
void ConvertDungeonCellToScreen(int x, int y, int* design_x, int* design_y);
void ConvertMouseToDungeonCell(int mouse_x, int mouse_y, int* x, int* y);
// The number of open orthogonal neighbours.
int CountOpenDungeonNeighbours(int x, int y);
