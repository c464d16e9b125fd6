// The generation of a new world: terrain from a wrapped noise lattice inside the world's diamond, lakes filled,
// land kept only where a bounded fill from tile (40, 24) reaches it, 128 towns with their kinds, wizard towns,
// world-magic towns, friendly cities and wanted cards, roads between near towns, the creatures' start delays,
// then the five wizard castles and ten dungeons. Every random number comes from internal_rand, so one seed gives
// one world.
//
// Every "draw again until accepted" loop has a bound; generation that reaches one gives up with a line on the
// error output naming the loop, and answers 0.
#pragma once

#include <cstdint>

#define WORLD_NOISE_GRID_BYTES 736
#define WORLD_MIN_LAND_TILES 1750

// The noise lattice: raw rows of 18 draws (19 bytes apart, the last repeating the first), and from byte 368 the
// 17 x 17 wrapped lattice, also 19 bytes a row.
extern uint8_t g_animated_noise_grid[WORLD_NOISE_GRID_BYTES];
// The card tables of the castle and dungeon set-up (card database ids).
extern const int32_t g_dungeon_card_effect_by_color[6];
extern const int32_t g_dungeon_card_effect_by_monster_flags[9];
extern const int32_t g_mana_castle_card_effect_by_difficulty[5][4];
// The siege cards of each wizard's colour (1-5; row 0 unused): the card a castle's creatures start with in play by
// the difficulty and the creature's row, and the one a town held by the wizard starts with.
extern const int32_t g_siege_card_ids[6][3];

// The tile map, towns, world-magic towns, roads and creature start delays. 1 on success; 0 when a bound was
// reached (the message names the loop).
int GenerateAdventureWorldMap();
// The castle and dungeon slots; after GenerateAdventureWorldMap. 1 on success, 0 when a bound was reached.
int InitializeCastleDungeonSlots();

// The steps, also for tests.
void InitializeAnimatedNoiseGrid();
// Lattice value L[i][j], i and j 0-16 (16 repeats 0).
int NoiseLattice(int i, int j);
// The terrain type the lattice gives tile (x, y) (water outside the diamond).
int ComputeWorldTerrainType(int x, int y);
void PropagatePathConnectivity();
void FloodFillPathConnectivity(int x, int y, int budget);
// 1 on success, 0 when four attempts failed, -1 when a draw loop reached its bound.
int GenerateWorldTownSlots();
void GenerateTownConnections();
int CreateTownConnectionPath(int x0, int y0, int x1, int y1);
void MarkPathConnection(int x, int y, int direction);
