// The player's portrait as the adventure draws it everywhere: a normal and a dimmed sprite of the 137 x 169
// portrait, and the two palette remaps of 8-bit page rectangles the portrait screens use: from one picture's
// palette to another's, and half-way towards a tint colour.
#pragma once

#include <cstdint>

#include "art/lib.h"
#include "art/sprite.h"

#define PORTRAIT_SPRITE_WIDTH 137
#define PORTRAIT_SPRITE_HEIGHT 169

// Entry 0 the portrait; the dimmed copy. None until a portrait was built (a new game's or a loaded one).
extern EncodedSprite* g_face_preview_sprite_group[1];
extern EncodedSprite* g_face_preview_sprite_selected;

// Builds both sprites from the 137 x 169 top-left of the bounds' page: the rectangle is remapped from the palette
// of "pedstls.pic" to the nearest colours of "advfac64.pic" (whose palette is then taken), encoded, dimmed to half
// brightness in place and encoded again. The previous sprites are freed first.
void BuildVisageriePortraitSprites(PageBounds* bounds);
// Frees both sprites.
void FreeVisageriePortraitSprites();

// Every pixel of the rectangle of the bounds' page replaced by the entry of the target picture's palette nearest
// to its colour in the palette picture's palette. The table is rebuilt only when the two names change.
void ApplyPortraitPaletteMap(const PageBounds* bounds, int x, int y, int w, int h, const char* palette_picture,
                             const char* target_picture);
// Every pixel of the rectangle replaced by the current palette's entry nearest to the average of its colour and
// the tint (0x00BBGGRR). With rebuild 0 the table of the last call is used.
void ApplyPortraitTintMap(const PageBounds* bounds, int x, int y, int w, int h, uint32_t colour, int rebuild);
