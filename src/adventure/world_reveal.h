// The reveal of the world view when a new world or a new place first shows: the view's tiles appear in a
// pseudo-random order over one second of the program's clock, a batch at each frame of the world's frame loop. The
// reveal never pumps on its own, so the frame loop goes on taking the player's input meanwhile (a scripted run's
// keys are not swallowed), and a view that moves before the reveal ends is shown whole at once.
#pragma once

#include <cstdint>

#include "art/lib.h"

#define WORLD_REVEAL_MS 1000

// Starts a reveal of a view of w x h pixels in square tiles of the given size, for the view centred on (x, y).
void BeginWorldViewReveal(int w, int h, int tile, int x, int y);
// One frame of the reveal: copies from page 1's rectangle at (sx, sy) to the screen at (dx, dy) the tiles the clock
// has made due since it began (at least one more a frame) and answers 1. Answers 0, copying nothing, when no reveal
// runs or the view's centre is no longer (x, y), which ends it: the caller then shows the whole view.
int StepWorldViewReveal(const PageBounds& source, int sx, int sy, const PageBounds& screen, int dx, int dy, int x, int y);
// 1 while a reveal runs; the tiles shown so far and their total.
int WorldViewRevealActive();
int WorldViewRevealShownTiles();
int WorldViewRevealTotalTiles();
