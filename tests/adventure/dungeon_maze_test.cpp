// The castle and dungeon boards' maze: over many seeds every carved maze keeps its rules (every open cell reachable,
// at least three dead ends, each 16 steps in or more and alone in its row), its events sit where the rules place
// them (treasure in a dungeon's dead ends, the wizard in a castle's first, in-between events on the distance bands
// of the difficulty), a carving that cannot succeed stops at its bound, the corridors reveal in straight lines, and
// cells and the screen map both ways.
#include <gtest/gtest.h>

#include <cstring>

#include "adventure/adventure_ui.h"
#include "adventure/dungeon_maze.h"
#include "win32/rng.h"

namespace {

int count_open_neighbours(int x, int y)
{
    return CountOpenDungeonNeighbours(x, y);
}

struct MazeFigures {
    int dead_ends = 0;
    int nearest = 0, farthest = 0;
    int first_dead_end_x = -1, first_dead_end_y = -1;
};

MazeFigures check_rules(const char* where)
{
    SCOPED_TRACE(where);
    MazeFigures f;
    int last_row = -1;
    for (int y = 0; y < DUNGEON_H; ++y)
        for (int x = 0; x < DUNGEON_W; ++x) {
            if (g_dungeon_grid[x][y] == 0) continue;
            const int d = g_dungeon_distance[x][y];
            EXPECT_GT(d, 0) << "open cell (" << x << ", " << y << ") is reachable";
            if (count_open_neighbours(x, y) != 1) continue;
            EXPECT_GE(d, 16) << "dead end (" << x << ", " << y << ")";
            EXPECT_NE(y, last_row) << "two dead ends in row " << y;
            last_row = y;
            if (f.dead_ends == 0) {
                f.first_dead_end_x = x;
                f.first_dead_end_y = y;
                f.nearest = f.farthest = d;
            }
            f.nearest = d < f.nearest ? d : f.nearest;
            f.farthest = d > f.farthest ? d : f.farthest;
            ++f.dead_ends;
        }
    EXPECT_GE(f.dead_ends, 3);
    // The frame, the corners and the row of the exit stay walls.
    for (int x = 0; x < DUNGEON_W; ++x) EXPECT_EQ(g_dungeon_grid[x][12], 0);
    for (int y = 0; y < DUNGEON_H; ++y) EXPECT_EQ(g_dungeon_grid[0][y], 0);
    EXPECT_EQ(g_dungeon_grid[1][1], 0);
    EXPECT_EQ(g_dungeon_grid[13][11], 0);
    return f;
}

TEST(DungeonMaze, EveryCarvedMazeKeepsItsRulesAndPlacesItsEvents)
{
    for (int castle = 0; castle <= 1; ++castle)
        for (int difficulty = 0; difficulty <= 3; ++difficulty)
            for (uint32_t seed = 1; seed <= 40; ++seed) {
                const std::string where = "castle " + std::to_string(castle) + " difficulty " + std::to_string(difficulty) +
                                          " seed " + std::to_string(seed);
                valdrenne_srand(seed * 7 + static_cast<uint32_t>(difficulty));
                const int entries = static_cast<int>(seed % 3);
                ASSERT_GT(CarveDungeonMaze(difficulty, entries, castle), 0) << where;
                const MazeFigures f = check_rules(where.c_str());
                EXPECT_EQ(f.dead_ends, g_dungeon_dead_end_count);
                const int spacing = 5 - (difficulty + entries < 3 ? difficulty + entries : 3);
                int wizards = 0;
                for (int y = 0; y < DUNGEON_H; ++y)
                    for (int x = 0; x < DUNGEON_W; ++x) {
                        const int32_t cell = g_dungeon_grid[x][y];
                        if (cell == 0) continue;
                        const int code = DungeonEventCode(cell);
                        const int d = g_dungeon_distance[x][y];
                        if (count_open_neighbours(x, y) == 1) {
                            const bool first = x == f.first_dead_end_x && y == f.first_dead_end_y;
                            EXPECT_EQ(code, castle && first ? DUNGEON_EVENT_WIZARD : DUNGEON_EVENT_TREASURE) << where;
                            wizards += code == DUNGEON_EVENT_WIZARD;
                            continue;
                        }
                        if (code == DUNGEON_EVENT_NONE) continue;
                        EXPECT_LE(code, DUNGEON_EVENT_CREATURE_LAST) << where;
                        EXPECT_EQ((f.nearest + 1 - d) % spacing, 0) << where << " event at distance " << d;
                        EXPECT_GT(d, 7) << where;
                        EXPECT_LT(d, f.farthest) << where;
                    }
                EXPECT_EQ(wizards, castle) << where;
            }
}

TEST(DungeonMaze, AnInvalidMazeIsToldApartFromOneWithTooFewDeadEnds)
{
    InitializeDungeonMaze();
    EXPECT_EQ(PopulateDungeonCellEvents(0, 0, 0), 1) << "the full lattice has no dead end but is reachable";
    g_dungeon_grid[1][5] = 1;  // an open cell walled in on every side
    g_dungeon_grid[2][5] = g_dungeon_grid[1][4] = g_dungeon_grid[1][6] = 0;
    EXPECT_EQ(PopulateDungeonCellEvents(0, 0, 0), 0) << "a cell the entrance cannot reach";
}

TEST(DungeonMaze, ACarvingThatCannotSucceedStopsAtItsBound)
{
    // No single closed passage gives the full lattice three dead ends: a bound of one try must give up, and the
    // grid left is a valid maze (here the lattice itself) rather than a half-tried one.
    valdrenne_srand(1);
    EXPECT_EQ(CarveDungeonMaze(0, 0, 0, 1), -1);
    EXPECT_NE(PopulateDungeonCellEvents(0, 0, 0), 0);
    // Seed 272 closes its maze into two dead ends that no further passage can add to: the carving starts again from
    // the lattice and still ends with a maze that keeps the rules.
    valdrenne_srand(272);
    EXPECT_GT(CarveDungeonMaze(0, 0, 0), DUNGEON_CARVE_RESTART_TRIES);
    check_rules("seed 272");
}

TEST(DungeonMaze, CorridorsRevealInStraightLinesUpToAWall)
{
    std::memset(g_dungeon_grid, 0, sizeof g_dungeon_grid);
    for (int x = 3; x <= 8; ++x) g_dungeon_grid[x][5] = 1;  // a corridor along x
    g_dungeon_grid[5][4] = g_dungeon_grid[5][3] = 1;         // and one up from (5, 5)
    g_dungeon_grid[6][4] = 1;                                 // off the lines: stays hidden
    RevealDungeonCellAndNeighbors(5, 5);
    EXPECT_EQ(g_dungeon_redraw_flag, 1);
    for (int x = 3; x <= 8; ++x) EXPECT_NE(g_dungeon_grid[x][5] & DUNGEON_CELL_REVEALED, 0) << x;
    EXPECT_NE(g_dungeon_grid[5][3] & DUNGEON_CELL_REVEALED, 0);
    EXPECT_EQ(g_dungeon_grid[6][4] & DUNGEON_CELL_REVEALED, 0);
    EXPECT_EQ(g_dungeon_grid[2][5], 0) << "walls stay walls";
    RevealDungeonCellAndNeighbors(5, 5);
    EXPECT_EQ(g_dungeon_redraw_flag, 0) << "nothing new the second time";
}

TEST(DungeonMaze, CellsMapToTheScreenAndBack)
{
    global_screen_width = 1024;
    global_screen_height = 768;
    for (int x = 1; x < DUNGEON_W; ++x)
        for (int y = 1; y < DUNGEON_H; ++y) {
            int dx, dy;
            ConvertDungeonCellToScreen(x, y, &dx, &dy);
            EXPECT_EQ(dx, (x + y) * 32 - 96);
            EXPECT_EQ(dy, (y - x) * 16 + 272);
            int cx, cy;
            ConvertMouseToDungeonCell(dx * 1024 / 640, dy * 768 / 480, &cx, &cy);
            EXPECT_EQ(cx, x) << x << "," << y;
            EXPECT_EQ(cy, y) << x << "," << y;
        }
}

}  // namespace
