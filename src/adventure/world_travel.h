// The travel step of the world screen, once a world frame right after the command key: the figure walks one step
// in the chosen direction at a speed that terrain, roads, world magics and food set; footsteps and birdsong; the
// travel tick every 32nd frame (food, sieges, the day counter); the music of the nearest town; and the entry of a
// town, castle or dungeon when the figure reaches its tile.
#pragma once

#include <cstdint>

// 1 after a location on the current tile was entered or tested; cleared when the figure changes tile.
extern int32_t g_world_location_entry_latched;
// The town whose music plays on the music slot (-1 none) and the track loaded there: 0-19 a town's, 21-26 the
// castles', 50 the villages', -1 none.
extern int32_t g_world_location_music_town_index;
extern int32_t g_world_location_music_track_id;

// One travel step: 0 when the speed test ends the world step for this frame, 1 when the step ran.
int RunWorldTravelStep();
// The speed divisor of a step from the current tile in direction d onto terrain: 1 a unit a frame, 3 two units
// every third frame, 4 a unit every fourth frame.
int WorldTravelSpeedDivisor(int terrain, int tile_x, int tile_y, int d);
// Stops the location music when it plays.
void StopWorldLocationMusic();
