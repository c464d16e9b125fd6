// The catalogue of the game's screens: each screen reached the way a player reaches it (scripted input on a state a
// save or the kits set), with the shipped generated texts and the longest name a player can give, looked at once
// and read twice: by the record of drawn text, whose snapshot the checks of text_checks.h judge, and by OCR
// (ocr_reading.h), which must find every text the record says the screen shows, the texts pictures show included.
// A screen whose way passes other screens first is also drawn fresh, from its state on a clean page, and the two
// pictures compared: a region where they differ is something the way there left behind.
//
// A folder's catalogue is a table of Screen rows and one parametrised test over it, one ctest test per screen
// (`Catalogue/<Folder>Catalogue.Reads/<name>`). A row:
//
//   {"shop_after_purchase",                      // the screen's name: the test's and the artifacts' names
//    [](catalogue::Visit& v) { ... },            // reaches the screen: sets the game's state, scripts the input,
//                                                // and, while the screen shows, calls the folder's look (which
//                                                // takes the snapshot into v.look) and adds to v.meant the
//                                                // shipped texts the screen is meant to show
//    {{"Life", "", "the status strip lies under the question's shadow"}},  // texts meant to overlap, with why
//    {{"gold", "..."}},                          // texts OCR cannot read though a player can, with why
//    {{"Valdrenne", "the title stands on the whole frame"}},  // texts that have no rectangle of their own, why
//    [](catalogue::Visit& v) { ... }}            // the same screen drawn fresh (below)
//
// Rows with many fields may name them: {.name = "...", .reach = ..., .fresh = ...}.
//
// Every row draws its screen fresh, unless it says why not (not_fresh): a screen its way draws first, straight on
// the clean page (kDrawnFirst), has nothing left behind to show; any other reason is written in the row. A row that
// draws its screen fresh and still gives a reason fails: the reason no longer holds.
//
// Rectangles. Every text must stand inside the rectangle it was meant for, 2 pixels clear of its edges. The layer
// knows it from the drawing call: DrawTextA's rectangle, a page's bounds, a DC's clip, a control's window, an ImGui
// clip. Where the call says no more than the whole page, the program's drawing code says it (a box round the texts
// of a panel: TextRecordBox in win32/text_record.h on a DC, PageTextBox in art/text.h on a page; each a no-op while
// the record is off), or the row does (v.within: every text holding a string must lie inside a rectangle of the
// screen's, with what it is). A text left with its whole window as its rectangle fails, unless the row lists it
// among the texts that stand anywhere, with why.
//
// Captions. A text a picture shows (a button's painted caption, the figure on a mana symbol, a label of the frame)
// is told to the record by the code that draws the picture, with its words (valdrenne_text_record_picture in
// win32/text_record.h): from then on it is a text like any other, judged by every check and read by OCR.
//
// A fresh drawing. Before a row is reached the folder's clean page (set_clean_page) fills the screen with a colour no
// picture has: a pixel of it left at the look is a region the screen never drew, where a player sees whatever the
// screen before it left. A row whose way passes other screens (a lair's name before its question, the shop before
// its purchase) draws the same state fresh: either right after its look, in the same pump, on the clean page (the
// program's own drawing of that screen from the game's state: v.fresh; the windows of the duel and of the deck
// builder each painted anew), or by the shortest way there on a clean page (`fresh`, reached and looked at as
// reach is). The catalogue compares the two pictures, and each region of more than a few pixels that differs is a
// leftover of the way there. A region that changes by itself (an animation) is named in `changing`, with why.
//
// Every screen's screenshot and record go to <build>/test-artifacts/catalogue/<folder>_<name>.png and .txt, the
// fresh drawing to _fresh.png, the sheet OCR read to _ocr.png. The OCR half runs in the plain pass only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/text_checks.h"
#include "win32/text_record.h"

namespace catalogue {

// The longest name a player can give (25 characters, the name entry's limit), of wide letters.
constexpr const char* kLongestName = "Wilhelmina Montgomery-Wye";

// A screen as a player saw it: the frame's pixels (RGBA) and the texts the record saw in it.
struct Look {
    bool taken = false;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::vector<TextSeen> texts;
};

// A text that belongs inside a panel of the screen the layer does not know of (a picture's plaque, a question's
// box): every text holding `text` must lie inside `rect` (screen pixels), 2 pixels clear of its edges.
struct Within {
    std::string text;  // a part of the texts' strings
    RECT rect;
    std::string what;
    bool whole = false;  // the text is the whole string, not a part of it
};

// A region of the screen (screen pixels) that differs between two drawings of one state by itself, with why.
struct Changing {
    RECT rect;
    std::string why;
};

// What reaching a screen gathered.
struct Visit {
    Look look;
    std::vector<std::string> meant;  // shipped texts the screen is meant to show
    std::vector<Within> within;
    Look fresh;  // the same state drawn fresh, when the row drew it at its look
    std::vector<Changing> changing;  // regions that change by themselves, where the way there puts them
};

// A text OCR cannot read on this screen although a player can, with why: the record alone judges it.
struct OcrLimit {
    std::string text;  // a part of the texts' strings
    std::string reason;
};

struct Screen {
    const char* name;
    std::function<void(Visit&)> reach;
    std::vector<textcheck::DeclaredOverlap> declared = {};
    std::vector<OcrLimit> ocr_limits = {};
    std::vector<textcheck::Anywhere> anywhere = {};
    std::function<void(Visit&)> fresh = {};
    std::vector<Changing> changing = {};
    std::string not_fresh = {};  // why the screen is not drawn fresh
};

// The reason of a screen its way draws first, straight on the clean page.
constexpr const char* kDrawnFirst = "the first screen its way draws, on the clean page";

// The row's name where the test framework prints a row.
inline void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// The colour of a clean page: no picture of the game has it.
constexpr uint8_t kCleanPage[3] = {255, 0, 254};
// The folder's clean page, run before each row is reached (and before its fresh drawing): it fills the screen the
// rows look at with kCleanPage. A folder whose screens are composed whole each frame sets none.
void set_clean_page(std::function<void()> clean);
// Fills a DC's bitmap with the clean page's colour: the clean page of a folder whose screen is a DC.
void fill_clean(HDC dc);

// Takes the snapshot of a frame: the adventure's screen DC (its pixels are the frame), or the pixels of a
// composited frame (RGBA, `pitch` bytes a row).
Look look_at_screen_dc(HDC screen);
Look look_at_frame(const uint8_t* rgba, int width, int height, int pitch);
// The texts alone (rgba left empty), for a wait that asks only what the screen says: a whole screen's pixels copied
// on every look cost a waiting test more than the screens it waits for.
Look look_at_screen_texts(HDC screen);
// Whether any text the screen shows holds `text`, as the record of drawn text has it.
bool screen_shows(HDC screen, const std::string& text);
// The snapshot a program run as a child took at a script's "record PATH" step (host/input_script.h): the texts
// it wrote to `path` over the frame it wrote to path.png. Not taken when either cannot be read.
Look look_at_recorded(const std::string& path);

// The text of a look whose whole string is `text` (the first drawn), or null: where a player sees a caption to
// aim at.
const TextSeen* find_text(const Look& look, const std::string& text);
// The answer points into the look: a look made for the call would be gone before the answer is read.
const TextSeen* find_text(Look&& look, const std::string& text) = delete;

// Saves the screenshot and the record of a screen under the artifacts (folder_name.png, .txt).
void keep(const std::string& folder, const std::string& name, const Look& look);

// The faults the record's checks find on a screen.
std::vector<textcheck::Fault> judge(const std::string& screen, const Visit& visit, const Screen& row);

// The regions where the screen drawn fresh differs from the look, and where the look shows the clean page, each a
// fault of the kind kLeftover.
constexpr const char* kLeftover = "leftover";
std::vector<textcheck::Fault> leftovers(const std::string& screen, const Look& look, const Look* fresh,
                                        const std::vector<Changing>& changing);

// The OCR side: the texts OCR could not find as written (faults of the kind "OCR"); the texts OCR cannot read at all
// in a small font (whose height the record judges), a lone character, or by a screen's own limits, set apart for
// the record alone to judge.
constexpr const char* kOcr = "OCR";
struct Reading {
    std::vector<textcheck::Fault> faults;
    std::vector<std::string> left_to_record;
};
Reading read_with_ocr(const std::string& screen, const Look& look, const std::vector<OcrLimit>& limits = {});

// Runs one row: the record on, the screen reached (and drawn fresh when the row says how), the look kept and judged
// by the record's checks, the leftovers' and, with `ocr`, by OCR. Each fault fails the test.
void run_row(const std::string& folder, const Screen& screen, bool ocr);

// The name of a row's test.
inline std::string row_name(const ::testing::TestParamInfo<Screen>& info)
{
    return info.param.name;
}

// A folder's test over its table: `Catalogue/<Prefix>.Reads/<name>`, on the fixture Base, which sets up what the
// rows' reaching functions need.
#define VALDRENNE_SCREEN_CATALOGUE(Prefix, Base, folder, rows)                                                  \
    class Prefix : public Base, public ::testing::WithParamInterface<catalogue::Screen> {};                     \
    TEST_P(Prefix, Reads)                                                                                       \
    {                                                                                                           \
        catalogue::run_row(folder, GetParam(), true);                                                           \
    }                                                                                                           \
    INSTANTIATE_TEST_SUITE_P(Catalogue, Prefix, ::testing::ValuesIn(rows), catalogue::row_name)

// Fonts whose lines are fewer pixels high than this are read by the record alone when OCR misreads them: tesseract
// does not read letters a few pixels high even at twice their size, nor a lone short word of a card's 12-pixel
// rules (the record's height check judges them).
constexpr int kSmallestReadHeight = 13;

}  // namespace catalogue
