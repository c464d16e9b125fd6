// The checks a screen's texts must pass, as a player reads them, on the record of drawn text's snapshot
// (win32/text_record.h): every text lies inside its window, and inside the rectangle it was given with a margin of
// 2 pixels from each of its edges (its control, plaque, panel, field or tag: a text whose rectangle is its whole
// window has none of its own, which its screen must say why); no two texts of one window overlap or touch; a line
// keeps a clean row from the line above it; consecutive words of one line keep a column of paper between them; the
// ink stands out from what lies under it by at least 3:1 (the relative-luminance ratio of the web's accessibility
// rules, measured on the pixels under the ink, so a picture or a shadow behind the text counts); its capitals and
// figures are at least 7 pixels high; no text is drawn twice over itself; nothing drawn later hides part of a text;
// and each text the screen means to show is there.
//
// 7 pixels is the 5 x 7 matrix, the smallest grid in which every capital and figure keeps a shape of its own; at
// 1024 x 768 on a 15- to 17-inch screen a pixel is about 0.3 mm, so such a letter stands 2.1-2.3 mm high, about 12
// minutes of arc at an arm's length, where a player still tells a 3 from an 8 and a C from a G. Letters a row
// shorter lose a stroke (an e reads as a c, a 5 as a 6). The height is measured on the rows a letter covers at
// least half: the round top and foot of a smoothed 7-pixel letter (a 6, an O) cover less than half of their rows,
// so such a letter measures 6, and 6 is the least the check lets pass.
//
// A screen may declare a text that is meant to overlap another (or to lie partly under a picture), with the
// reason; nothing else is excused.
#pragma once

#include <string>
#include <vector>

#include "win32/text_record.h"

namespace textcheck {

// What a check found wrong: its kind, the text, and a message that names the screen, the text, the rectangles and
// the figure.
struct Fault {
    std::string kind;  // one of the kinds below
    std::string text;
    std::string message;
};

constexpr const char* kOutsideWindow = "outside its window";
constexpr const char* kOutsideGiven = "outside its rectangle";
constexpr const char* kOverlap = "overlaps";
constexpr const char* kTouchingWords = "words touch";
constexpr const char* kContrast = "contrast";
constexpr const char* kDrawnTwice = "drawn twice";
constexpr const char* kHidden = "partly hidden";
constexpr const char* kMissing = "missing";
constexpr const char* kMargin = "too near its rectangle's edge";
constexpr const char* kSmall = "too small to read";
constexpr const char* kLinesTouch = "touches the line above";
constexpr const char* kNoRectangle = "has no rectangle of its own";

// A text meant to overlap another (both named by a part of their string), or to lie partly under a picture drawn
// over it (`other` empty): the text named, or every text whose ink meets the rectangle `over` (screen pixels).
struct DeclaredOverlap {
    std::string text;
    std::string other;
    std::string reason;
    RECT over{0, 0, 0, 0};
};

struct Rules {
    double min_contrast = 3.0;
    int min_word_gap = 1;        // columns without ink between two words of one line
    double whole = 0.97;         // the share of a text's ink that must show
    int margin = 2;              // pixels between a text's ink and each edge of the rectangle it was given
    int min_glyph_height = 6;    // rows a capital or a figure covers at least half, from its top to the baseline
    int min_line_gap = 1;        // clean rows between a line and the line above it
};

// The height of a text's capitals and figures as drawn (the record's letter rows); 0 for a text with no capital,
// figure or tall letter to measure by (its top would be a small letter's).
int glyph_height(const TextSeen& text);

// The faults of one screen's texts.
std::vector<Fault> check_texts(const std::string& screen, const std::vector<TextSeen>& texts,
                               const std::vector<DeclaredOverlap>& declared = {}, const Rules& rules = Rules());

// A text that is meant to stand anywhere on its window (a part of its string), with why it has no smaller
// rectangle to keep to.
struct Anywhere {
    std::string text;
    std::string why;
};

// The texts whose rectangle is their whole window (and that `boxed` does not put in a rectangle of the screen's
// own), each a fault unless it is declared to stand anywhere.
std::vector<Fault> check_rectangles(const std::string& screen, const std::vector<TextSeen>& texts,
                                    const std::vector<Anywhere>& anywhere,
                                    const std::vector<const TextSeen*>& boxed = {});

// Each text the screen means to show, found whole among the texts: a text of that string, or the words of one line
// joined by blanks.
std::vector<Fault> check_shown(const std::string& screen, const std::vector<TextSeen>& texts,
                               const std::vector<std::string>& meant);

// One line per text, for a look at what a screen holds.
std::string describe(const std::vector<TextSeen>& texts);
std::string describe(const RECT& r);

// The lowest contrast over the text's stretches of ink (each about as wide as the text is high), with the
// stretch it was found on; 21 for a text without seen ink.
double lowest_contrast(const TextSeen& text, RECT* where = nullptr);

}  // namespace textcheck
