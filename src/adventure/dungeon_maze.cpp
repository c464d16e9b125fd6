/*
 * Makes a maze by subtraction: CarveDungeonMaze closes one passage of a full lattice at a time and
 * lets PopulateDungeonCellEvents judge the result, whose verdict undoes the step, keeps it or ends
 * the carving. The judging refills the distances from the entrance first, since both the validity
 * test and the placing of events read them. Afterwards the same grid serves the walk: reveals add
 * a bit to its cells, and the projections tie cells to the screen.
 */
#include "adventure/dungeon_maze.h"

#include <cstring>

#include "adventure/adventure_ui.h"
#include "duel/duel_support.h"

int32_t g_dungeon_grid[DUNGEON_W][DUNGEON_H];
int32_t g_dungeon_grid_backup[DUNGEON_W][DUNGEON_H];
int32_t g_dungeon_distance[DUNGEON_W][DUNGEON_H];
uint8_t g_dungeon_floor_variant[DUNGEON_W][DUNGEON_H];
int32_t g_dungeon_player_x = DUNGEON_EXIT_X;
int32_t g_dungeon_player_y = DUNGEON_EXIT_Y;
int32_t g_dungeon_redraw_flag = 0;
int32_t g_dungeon_dead_end_count = 0;
int32_t g_dungeon_nearest_dead_end = 0;
int32_t g_dungeon_farthest_dead_end = 0;

namespace {

constexpr int kDx[4] = {0, 1, 0, -1};  // N, E, S, W
constexpr int kDy[4] = {-1, 0, 1, 0};

bool inside(int x, int y)
{
    return x >= 0 && x < DUNGEON_W && y >= 0 && y < DUNGEON_H;
}

// Any nonzero value counts as open, so event and revealed bits don't disturb the neighbour counts.
// The bounds test must come first, as callers step past the edge.
bool open_at(int x, int y)
{
    return inside(x, y) && g_dungeon_grid[x][y] != 0;
}

int clamp(int v, int low, int high)
{
    return v < low ? low : v > high ? high : v;
}

}  // namespace

int32_t DungeonCellAt(int x, int y)
{
    return inside(x, y) ? g_dungeon_grid[x][y] : 0;
}

int CountOpenDungeonNeighbours(int x, int y)
{
    int n = 0;
    for (int d = 0; d < 4; ++d) n += open_at(x + kDx[d], y + kDy[d]);
    return n;
}

// Rows and columns of even index cross in permanent pillars. The entrance (7, 12) itself stays 0
// in the bottom wall, so it never counts as a neighbour of (7, 11).
void InitializeDungeonMaze()
{
    for (int x = 0; x < DUNGEON_W; ++x)
        for (int y = 0; y < DUNGEON_H; ++y) {
            const bool corner = (x <= 2 || x >= 12) && (y <= 2 || y >= 10);
            const bool wall = y == 12 || x == 0 || y == 0 || x >= 14 || (x % 2 == 0 && y % 2 == 0) || corner;
            g_dungeon_grid[x][y] = wall ? 0 : DUNGEON_CELL_OPEN;
        }
    g_dungeon_grid[DUNGEON_EXIT_X][DUNGEON_EXIT_Y - 1] = DUNGEON_CELL_OPEN;
    g_dungeon_player_x = DUNGEON_EXIT_X;
    g_dungeon_player_y = DUNGEON_EXIT_Y;
}

// Expects g_dungeon_distance zeroed beforehand: leftover smaller distances would stop the fill.
// The start cell need not be open, which the walled entrance relies on.
void MarkDungeonDistanceFromCell(int x, int y, int depth)
{
    // Breadth first: the same distances as a depth-first fill that revisits a cell whenever it finds a shorter way,
    // without its exponential walks over the lattice's many cycles.
    if (!inside(x, y)) return;
    int queue[DUNGEON_W * DUNGEON_H][2];
    int head = 0, tail = 0;
    g_dungeon_distance[x][y] = depth + 1;
    queue[tail][0] = x;
    queue[tail][1] = y;
    ++tail;
    while (head < tail) {
        const int cx = queue[head][0], cy = queue[head][1];
        ++head;
        const int next = g_dungeon_distance[cx][cy] + 1;
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + kDx[d], ny = cy + kDy[d];
            if (!open_at(nx, ny)) continue;
            int32_t& dist = g_dungeon_distance[nx][ny];
            if (dist != 0 && dist <= next) continue;
            dist = next;
            if (tail < DUNGEON_W * DUNGEON_H) {
                queue[tail][0] = nx;
                queue[tail][1] = ny;
                ++tail;
            }
        }
    }
}

int PopulateDungeonCellEvents(int difficulty, int entries, int castle)
{
    std::memset(g_dungeon_distance, 0, sizeof g_dungeon_distance);
    MarkDungeonDistanceFromCell(DUNGEON_EXIT_X, DUNGEON_EXIT_Y, 0);
    int dead_ends = 0, nearest = 0, farthest = 0, last_row = -1;
    for (int y = 0; y < DUNGEON_H; ++y)
        for (int x = 0; x < DUNGEON_W; ++x) {
            if (g_dungeon_grid[x][y] == 0) continue;
            const int distance = g_dungeon_distance[x][y];
            // An open cell the fill never reached means the last closing cut the maze in two.
            if (distance == 0) return 0;
            if (CountOpenDungeonNeighbours(x, y) != 1) continue;
            // The entrance counts as 1, so distance 16 is fifteen moves away. Remembering one row
            // is enough because the scan finishes a row before the next.
            if (distance < 16 || y == last_row) return 0;
            last_row = y;
            if (dead_ends == 0 || distance < nearest) nearest = distance;
            if (dead_ends == 0 || distance > farthest) farthest = distance;
            ++dead_ends;
        }
    g_dungeon_dead_end_count = dead_ends;
    g_dungeon_nearest_dead_end = nearest;
    g_dungeon_farthest_dead_end = farthest;
    // Leaves before any event is written, so the carving goes on with plain open cells.
    if (dead_ends < 3) return 1;

    // Runs from 5 at a sum of 0 down to 2 at a sum of 3 or more, so events crowd closer.
    const int spacing = 5 - (difficulty + entries < 3 ? difficulty + entries : 3);
    const int u = nearest + 1;
    int event_row = -1;
    bool wizard_placed = false;
    for (int y = 0; y < DUNGEON_H; ++y)
        for (int x = 0; x < DUNGEON_W; ++x) {
            int32_t& cell = g_dungeon_grid[x][y];
            if (cell == 0) continue;
            const int distance = g_dungeon_distance[x][y];
            const int open = CountOpenDungeonNeighbours(x, y);
            if (open == 1 && distance > 15 && y != event_row) {
                int code = DUNGEON_EVENT_TREASURE;
                // The scan runs from row 0 down, so the wizard gets the dead end with the smallest
                // y and the others hold treasure.
                if (castle && !wizard_placed) {
                    code = DUNGEON_EVENT_WIZARD;
                    wizard_placed = true;
                }
                cell = (cell & ~0xF0) | code << 4;
                event_row = y;
                continue;
            }
            if (open == 1) continue;
            // With nearest 20, farthest 26 and spacing 3, u is 21 and the distances 9, 12, 15, 18,
            // 21 and 24 qualify.
            if ((u - distance) % spacing != 0 || distance <= 7 || distance >= farthest) continue;
            int diagonal = 0;
            for (int dx = -1; dx <= 1; dx += 2)
                for (int dy = -1; dy <= 1; dy += 2) diagonal += open_at(x + dx, y + dy);
            // Crossings and depth push the code up: a draw of 3, two open neighbours, one open
            // diagonal and distance 25 with nearest 20 give 3 + 2 + 1 + 1 - 2 = 5, a creature. A
            // result of 0 leaves the cell without an event.
            int code = clamp(internal_rand(6) + open + diagonal + (distance - nearest) / 4 - 2, 0, 6);
            if (internal_rand(difficulty + 3) == 0) code = DUNGEON_EVENT_DICE;
            cell = (cell & ~0xF0) | code << 4;
        }
    return 2;
}

int CarveDungeonMaze(int difficulty, int entries, int castle, int attempt_limit)
{
    // A carving can close itself into a maze that no further closed passage keeps valid and that still has too
    // few dead ends; after DUNGEON_CARVE_RESTART_TRIES tries in a row that close nothing, it starts again from the
    // lattice.
    InitializeDungeonMaze();
    int failures_in_a_row = 0;
    for (int attempt = 1; attempt <= attempt_limit; ++attempt) {
        if (failures_in_a_row >= DUNGEON_CARVE_RESTART_TRIES) {
            InitializeDungeonMaze();
            failures_in_a_row = 0;
        }
        const int a = internal_rand(7), b = internal_rand(6), c = internal_rand(2);
        // One coordinate is odd and the other even, so a try hits a passage or the frame, never a
        // room: a 3, b 2 gives (7, 4) when c is 1 and (6, 5) when c is 0.
        const int x = 2 * a + (c != 0 ? 1 : 0), y = 2 * b + (c == 0 ? 1 : 0);
        const bool closes = g_dungeon_grid[x][y] != 0;
        std::memcpy(g_dungeon_grid_backup, g_dungeon_grid, sizeof g_dungeon_grid);
        g_dungeon_grid[x][y] = 0;
        const int verdict = PopulateDungeonCellEvents(difficulty, entries, castle);
        if (verdict == 2) return attempt;
        // Only the grid is put back; the distances still describe the rejected maze until the next
        // try refills them.
        if (verdict == 0) std::memcpy(g_dungeon_grid, g_dungeon_grid_backup, sizeof g_dungeon_grid);
        // Only a passage that really closed is progress; a try on a wall changes nothing.
        failures_in_a_row = verdict == 1 && closes ? 0 : failures_in_a_row + 1;
    }
    return -1;
}

void RevealDungeonCellAndNeighbors(int x, int y)
{
    // Cleared before the bounds test, so the flag speaks for this call alone. Newly revealing the
    // cell itself doesn't set it.
    g_dungeon_redraw_flag = 0;
    if (!inside(x, y)) return;
    g_dungeon_grid[x][y] |= DUNGEON_CELL_REVEALED;
    for (int d = 0; d < 4; ++d)
        for (int nx = x + kDx[d], ny = y + kDy[d]; open_at(nx, ny); nx += kDx[d], ny += kDy[d]) {
            if ((g_dungeon_grid[nx][ny] & DUNGEON_CELL_REVEALED) == 0) g_dungeon_redraw_flag = 1;
            g_dungeon_grid[nx][ny] |= DUNGEON_CELL_REVEALED;
        }
}

void ConvertDungeonCellToScreen(int x, int y, int* design_x, int* design_y)
{
    *design_x = (x + y) * 32 - 96;
    *design_y = (y - x) * 16 + 272;
}

// Undoes the projection in whole numbers: at 640 x 480 cell (7, 12) lies at (512, 352), which
// gives c 304 and d 336, then x = 240 / 32 = 7 and y = 368 / 32 + 1 = 12. The answer isn't clamped
// and can lie outside the grid.
void ConvertMouseToDungeonCell(int mouse_x, int mouse_y, int* x, int* y)
{
    const int c = (mouse_x * 640 / global_screen_width + 96) / 2;
    const int d = (mouse_y * 480 - 7680) / global_screen_height;
    *x = (c - d + 272) / 32;
    *y = (d + c - 272) / 32 + 1;
}
