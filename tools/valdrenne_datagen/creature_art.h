// The creatures' look, shared by their sprite files, their portraits and the dungeon board: which figure a
// creature type is, in which colours, and in what cell size its world sprites are drawn.
#pragma once

#include <vector>

#include "adventure_files.h"
#include "adventure_motifs.h"

struct CreatureArt {
    Figure figure = Figure::MaleWizard;
    FigureLook look{};
    int cell_w = 90;
    int cell_h = 130;
};

// Type 0 is the lair, 1-54 the roaming creatures, 55-56 the final adversary.
CreatureArt creature_art(int type);
// The 40 cells of a body (or shadow) sprite file: set s (the way it faces), step k at entry 5 s + k.
std::vector<SpriteCell> creature_sprite_cells(const CreatureArt& art, bool shadow);
// A bust of the creature in the rectangle, on a backdrop of its colours.
void paint_creature_portrait(Canvas& c, int type, double x, double y, double w, double h);
