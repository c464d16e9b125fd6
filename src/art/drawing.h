// Card drawing: the full card face, the small card and the card back, painted from a card-database record into
// any rectangle of any DC. The full card is laid out in a logical space of 200 x 300 and the small card in
// 200 x 280, each scaled onto the rectangle (the two axes independently).
//
// Full card, logical units: frame (0,0)-(200,300); background (6,6)-(194,294); title (10,5)-(188,21); cost
// (12,8)-(190,20); picture (21,25)-(181,164); type line (12,168)-(186,179) with the set symbol at its right
// end; rules text (28,185)-(174,268) in the text box (20,180)-(182,271); artist line and power/toughness
// (12,276)-(188,292).
//
// Small card: the upper 59% of the background over the whole card, the background's title rows again over
// (0,22)-(200,52), the title, a border, and the small picture in the middle.
//
// The library must be started (drawcardlib_main.h); missing backgrounds draw white, missing pictures grey
// (cardartlib_main.h), a missing card back black.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/win32_compat.h"

struct RawCardRecord;
struct CardBackground;

// Art flags of DrawFullCard: the low four bits choose how the picture is found; 0x10 lets a cached small
// picture stand in while the big one is loaded.
constexpr int kFullCardArtCachedOnly = 0;   // the big picture when cached, else the small one; nothing loaded
constexpr int kFullCardArtLoad = 1;         // load the big picture at the picture's device size when absent or
                                            // cached at another size
constexpr int kFullCardArtLoadExact = 2;    // load it, reloading a cached one of another size
constexpr int kFullCardArtSmallFirst = 0x10;
// A card drawn too small for all its texts to be read (a row of ante cards) leaves out each text whose font's line
// would be fewer device pixels high than kLegibleCardLine: nobody could read it there, and the full card view shows
// the card at a size its texts read at.
constexpr int kFullCardLegibleTextsOnly = 0x100;
constexpr int kLegibleCardLine = 9;
// A card of a row the player reads by name, cost and figures (the ante, a graveyard's list) leaves its rules and
// flavour text out: at the size such a row can give a card its small print does not read, and the full card view
// shows the card under the pointer whole.
constexpr int kFullCardWithoutText = 0x200;
// The least full card whose cost's symbols read (kLegibleSymbolPixels, on a cost line of 12 of the card's 300 units),
// as its name, type line and power and toughness do: a card of its 200 x 300 units, a pixel each. A view whose cards
// the player reads one by one (the ante, a graveyard's list) draws them at least this size.
constexpr int kReadableFullCardWidth = 200;
constexpr int kReadableFullCardHeight = 300;

// Draws the full card. A rules text the text box cannot hold grows the box upwards over the picture, the type
// line going up with it (never past the picture's top); expand_text (low byte) lets the flavour text grow it
// as well. A flavour text shows as many of its whole sentences as fit under the rules; a rules text that does
// not fit the grown box, and a title, type line or artist line that would run into the cost, the set symbol or
// the power and toughness, are drawn in a smaller cut of their font. artist_format is a text with one "%s" for
// the artist (null: no artist line). Answers 1 when, after drawing, the big picture is cached at the picture's
// device size; 0 otherwise, and 0 with nothing drawn for a null DC, rectangle or record.
int DrawFullCard(HDC hdc, const RECT* rect, const RawCardRecord* record, int art_version, int art_flags,
                 int expand_text, const char* artist_format);
// Draws the small card. reload: a cached small picture of another size is loaded again at this size (0: the
// cached picture is stretched).
void DrawSmallCard(HDC hdc, const RECT* rect, const RawCardRecord* record, int art_version, int reload);
// The small card's title in its 200 x 280 space over the rectangle: colour mode 0 the title colour, 2 the
// alternative, any other the fallback colour; transparent 0 paints the title background behind the text. A title
// too long for the card is drawn in a smaller cut of the font, none lower than a line of least_pixels device
// pixels (0: down to the smallest cut a card's text is drawn at).
void DrawSmallCardTitle(HDC hdc, const RECT* rect, const char* text, int colour_mode, int transparent,
                        int least_pixels = 0);
// 1 when DrawSmallCardTitle over the rectangle draws the title whole before the card's right border, in one of
// the cuts of the font it may shrink it to (none lower than least_pixels); 0 for a title too long for its smallest
// cut.
int SmallCardTitleFits(HDC hdc, const RECT* rect, const char* text, int least_pixels = 0);
// Black, with the card back picture inset a little.
void DrawCardBack(HDC hdc, const RECT* rect);
// The set symbol of the set flags, right-aligned in the rectangle and as high as it; nothing for flags with
// 0x800, 0x80 or 0x10, or none of 0x12E.
void DrawCardSet(HDC hdc, const RECT* rect, int32_t set_flags);
// The small card's background (in the DC's current 200 x 280 mapping).
void DrawCardBackground(HDC hdc, const RECT* rect, const RawCardRecord* record);

// The strip cell (image; the mask is the next cell) of the set flags' symbol, or -1 when no symbol is drawn.
int CardSetSymbolCell(int32_t set_flags);
// Where DrawCardSet starts the set flags' symbol in the rectangle; its right edge when no symbol is drawn.
int CardSetSymbolLeft(const RECT* rect, int32_t set_flags);
// "%d", "*" for 100, "%d+*" of the value less 100 above 100.
void FormatPowerOrToughness(int32_t value, char* out, size_t out_size);
// The power and toughness text of the full card: empty when both are 0.
void FormatPowerToughness(int32_t power, int32_t toughness, char* out, size_t out_size);
// The rules text as the full card shows it: at most 999 characters, without the colour-word and land-word
// marks ("|H1".."|H4", "|H", "|S1".."|S4", "|S").
void StripWordMarks(const char* rules, char* out, size_t out_size);
// The artist line: the format with its first "%s" replaced by the artist's name ("%%" is one "%"; any other
// conversion is copied as it stands, so a format from a data file is never interpreted).
void FormatArtistLine(const char* format, const char* artist, char* out, size_t out_size);
// Of two inks, the one that stands out more from what the DC already holds under the logical rectangle (the mean
// of a grid of its pixels, by relative luminance): a line of text laid on a card's background sits on a band the
// picture chose, light on some cards and dark on others. `ink` for a DC whose pixels cannot be read, and on a tie.
COLORREF InkReadableOnGround(HDC hdc, const RECT* logical, COLORREF ink, COLORREF other);
