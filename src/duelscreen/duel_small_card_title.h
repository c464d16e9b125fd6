// The name in a small card's title band on the duel screen, whole and where the player can read it: a long name
// would run past the card's right edge (cut off in the hand's fan and on the board) or under the id tag drawn at
// the band's right end. Such a name is drawn in a smaller cut of its font until it ends in its room, down to the
// least cut that keeps its letters apart (an i's dot above its stem), and shortened with an ellipsis past that. A
// card drawn lower than the board's keeps its name at the board's size, shortened where its room ends.
// The title is otherwise drawn as the card drawing library draws it (DrawSmallCardTitle): its font, its colours,
// its shadow, its place.
#pragma once

#include "data/card_db.h"
#include "win32/win32_compat.h"

// The device x where the title of a small card drawn over `rect` must end: inside the card's frame, and left of
// the id tag where the card of (tag player, tag card) shows one.
int small_card_title_right(const RECT* rect, int tag_player, int tag_card);
// The title drawn over the card rectangle in DrawSmallCardTitle's colour mode and transparency, ending at or
// before `right`. A null device context, rectangle or title draws nothing.
void draw_small_card_title_within(HDC dc, const RECT* rect, const char* title, int colour_mode, int transparent,
                                  int right);
// The device x where the title's ink ends, drawn as draw_small_card_title_within draws it.
int small_card_title_ink_right(HDC dc, const RECT* rect, const char* title, int right);
// DrawSmallCard with the record's name left out; the caller draws the title within its room.
void draw_small_card_without_title(HDC dc, const RECT* rect, const RawCardRecord* record, int art_version, int reload);
