// One card on the screen of an adventure screen (the card picker, the clue screens, encounters, shops): the full
// card (80 x 112) or its small picture (48 x 48) at a position of the 320 x 240 design grid, optionally under a
// caption on a banner.
#pragma once

#include "art/sprite.h"

// The caption banner ("endtop.pic"), loaded with the world screen's sprites; captions go without it when none.
extern EncodedSprite* g_endtop_banner_sprite;

// Internal card id card on page 0 at (x, y) in 320 x 240 units: full nonzero the full card (a y above 128 drawn at
// 127), else the small picture; a caption that is not empty goes on the banner above the card. A card id without a
// card-database record draws nothing.
void DrawAdventureCard(int card, int x, int y, int full, const char* caption);
// The same with the size given in 320 x 240 units.
void DrawAdventureCardSized(int card, int x, int y, int width, int height, int full, const char* caption);
// The screen rectangle a card at (x, y) of that size in 320 x 240 units takes, with the full card's y rule:
// {left, top, right, bottom}.
void AdventureCardScreenRect(int x, int y, int width, int height, int full, int* rect);
// The screen rectangle of the banner a caption stands on above the card of that screen rectangle: the caption's
// line with a margin all round.
void AdventureCardCaptionRect(const char* caption, const int* card_rect, int* rect);
// The width in screen pixels of the banner that carries `caption`, and the banner itself centred on x = centre with its
// foot at y = foot (screen pixels), for a screen that places the captions of several cards itself.
int AdventureCaptionBannerWidth(const char* caption);
void DrawAdventureCaptionBanner(const char* caption, int centre, int foot);
