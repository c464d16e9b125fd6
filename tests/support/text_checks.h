// The checks a screen's texts must pass, as a player reads them, on the record of drawn text's snapshot
// (win32/text_record.h): every text lies inside its window and inside the rectangle it was given; no two texts of
// one window overlap or touch; consecutive words of one line keep a column of paper between them; the ink stands
// out from what lies under it by at least 3:1 (the relative-luminance ratio of the web's accessibility rules,
// measured on the pixels under the ink, so a picture or a shadow behind the text counts); no text is drawn twice
// over itself; nothing drawn later hides part of a text; and each text the screen means to show is there.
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
};

// The faults of one screen's texts.
std::vector<Fault> check_texts(const std::string& screen, const std::vector<TextSeen>& texts,
                               const std::vector<DeclaredOverlap>& declared = {}, const Rules& rules = Rules());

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
