// The catalogue of the game's screens: each screen reached the way a player reaches it (scripted input on a state a
// save or the kits set), with the shipped generated texts and the longest name a player can give, and read twice:
// by the record of drawn text, whose snapshot the checks of text_checks.h judge, and by OCR (ocr_reading.h), which
// must find every text the record says the screen shows.
//
// A folder's catalogue is a table of Screen rows and two parametrised tests over it, one ctest test each per
// screen (`<Folder>Catalogue/Record.Reads/<name>` and `<Folder>Catalogue/Ocr.Reads/<name>`). A row:
//
//   {"shop_after_purchase",                      // the screen's name: the tests' and the artifacts' names
//    [](catalogue::Visit& v) { ... },            // reaches the screen: sets the game's state, scripts the input,
//                                                // and, while the screen shows, calls the folder's look (which
//                                                // takes the snapshot into v.look) and adds to v.meant the
//                                                // shipped texts the screen is meant to show
//    {{"Life", "", "the status strip lies under the question's shadow"}}}  // texts meant to overlap, with why
//
// Every screen's screenshot and record go to <build>/test-artifacts/catalogue/<folder>_<name>.png and .txt. The
// faults the catalogue knows of (a fault another change mends) are listed once, in known_faults() of
// screen_catalogue.cpp, with the screen, the item and the kind and text of the fault: those faults make the test
// skip with what it found; any other fault fails it. A known fault that no longer shows fails the test too, until
// its row goes: a row left behind would hide the fault should it come back.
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
// box): every text holding `text` must lie inside `rect` (screen pixels).
struct Within {
    std::string text;  // a part of the texts' strings
    RECT rect;
    std::string what;
    bool whole = false;  // the text is the whole string, not a part of it
};

// What reaching a screen gathered.
struct Visit {
    Look look;
    std::vector<std::string> meant;  // shipped texts the screen is meant to show
    std::vector<Within> within;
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
};

// The row's name where the test framework prints a row.
inline void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// Takes the snapshot of a frame: the adventure's screen DC (its pixels are the frame), or the pixels of a
// composited frame (RGBA, `pitch` bytes a row).
Look look_at_screen_dc(HDC screen);
Look look_at_frame(const uint8_t* rgba, int width, int height, int pitch);
// The snapshot a program run as a child took at a script's "record PATH" step (host/input_script.h): the texts
// it wrote to `path` over the frame it wrote to path.png. Not taken when either cannot be read.
Look look_at_recorded(const std::string& path);

// The text of a look whose whole string is `text` (the first drawn), or null: where a player sees a caption to
// aim at.
const TextSeen* find_text(const Look& look, const std::string& text);

// Saves the screenshot and the record of a screen under the artifacts (folder_name.png, .txt).
void keep(const std::string& folder, const std::string& name, const Look& look);

// The verdict on one screen: the faults the checks found, those the catalogue knows of set apart.
struct Verdict {
    std::vector<textcheck::Fault> faults;  // not known: each fails the test
    std::vector<std::string> known;        // known faults found, with their number
    std::vector<std::string> gone;         // known faults that no longer show
    std::vector<std::string> known_texts;  // the texts of the known faults found
};
Verdict judge(const std::string& screen, const Visit& visit, const std::vector<textcheck::DeclaredOverlap>& declared);

// The OCR side (a text the record knows a fault of is misread for that fault, and set apart with it): the texts OCR
// could not find as written (faults of the kind "OCR"); the texts OCR cannot read at all
// in a small font, a lone character, or by a screen's own limits, set apart for the record alone to judge.
constexpr const char* kOcr = "OCR";
struct Reading {
    std::vector<textcheck::Fault> faults;
    std::vector<std::string> left_to_record;
};
Reading read_with_ocr(const std::string& screen, const Look& look, const std::vector<OcrLimit>& limits = {});

// Runs one row as the folder's Record test does: the record on, the screen reached, the look kept and judged.
// Answers the message to skip with when every fault found is known; empty when the test is to stand as it is.
std::string run_record_test(const std::string& folder, const Screen& screen, const std::function<void()>& before = {});
// Runs one row as the folder's OCR test does: empty when the test stands; else the reason to skip.
std::string run_ocr_test(const std::string& folder, const Screen& screen, const std::function<void()>& before = {});

// The name of a row's tests.
inline std::string row_name(const ::testing::TestParamInfo<Screen>& info)
{
    return info.param.name;
}

// A folder's two tests over its table: `<Prefix>Record.Reads/<name>` and `<Prefix>Ocr.Reads/<name>` (instantiated
// as Catalogue/...), each on the fixture Base, which sets up what the rows' reaching functions need. The sanitizer
// pass has the Record tests only: OCR reads the plain pass's pictures.
#ifdef VALDRENNE_TEST_SANITIZED
#define VALDRENNE_SCREEN_CATALOGUE_OCR(Prefix, rows) GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Prefix##Ocr)
#else
#define VALDRENNE_SCREEN_CATALOGUE_OCR(Prefix, rows)                                                            \
    INSTANTIATE_TEST_SUITE_P(Catalogue, Prefix##Ocr, ::testing::ValuesIn(rows), catalogue::row_name)
#endif
#define VALDRENNE_SCREEN_CATALOGUE(Prefix, Base, folder, rows)                                                  \
    class Prefix##Record : public Base, public ::testing::WithParamInterface<catalogue::Screen> {};              \
    class Prefix##Ocr : public Base, public ::testing::WithParamInterface<catalogue::Screen> {};                 \
    TEST_P(Prefix##Record, Reads)                                                                               \
    {                                                                                                           \
        const std::string skip = catalogue::run_record_test(folder, GetParam());                                \
        if (!skip.empty()) GTEST_SKIP() << skip;                                                                \
    }                                                                                                           \
    TEST_P(Prefix##Ocr, Reads)                                                                                  \
    {                                                                                                           \
        const std::string skip = catalogue::run_ocr_test(folder, GetParam());                                   \
        if (!skip.empty()) GTEST_SKIP() << skip;                                                                \
    }                                                                                                           \
    INSTANTIATE_TEST_SUITE_P(Catalogue, Prefix##Record, ::testing::ValuesIn(rows), catalogue::row_name);        \
    VALDRENNE_SCREEN_CATALOGUE_OCR(Prefix, rows)

// Fonts whose lines are fewer pixels high than this are read by the record alone when OCR misreads them: tesseract
// does not read letters a few pixels high even at twice their size.
constexpr int kSmallestReadHeight = 12;

}  // namespace catalogue
