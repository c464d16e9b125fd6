// Words a page shows beside a card: they keep to the columns on the card's roomier side, wrapped to that width, so
// that a long name neither runs under the card nor leaves the screen. The words on a dark plate, and the box that
// waits for the player, both keep to the room.
#pragma once

#include <string>

// Screen columns (pixels), left inclusive, right exclusive.
struct WordsRoom {
    int left;
    int right;
};

// The room beside a card whose screen rectangle is {left, top, right, bottom}: the wider side of it, a margin from
// the screen's edge and from the card. With no card (null) the whole screen within the margins.
WordsRoom WordsRoomBesideCard(const int* card_rect);
// The words broken at blanks (and at their own line breaks) into lines at most `width` pixels wide in the font
// slot; a word wider than that stands alone on its line.
std::string WrapWordsToWidth(int font_slot, const char* text, int width);
// Words centred on design (x, y) (640 x 480 units) on one dark plate, in the font slot and colour, wrapped to fit
// the room, the plate moved along its row as far as it must to lie inside the room.
void DrawWordsOnDarkPlateWithin(int font_slot, int colour, int x, int y, const char* text, WordsRoom room);
// The text in a box until a key or a click, its top-left at design (x, y) (640 x 480 units), its lines wrapped and
// the box moved left as far as it must for the box and its frame to lie inside the room.
int ShowMessageWithin(const std::string& text, int x640, int y640, WordsRoom room);
