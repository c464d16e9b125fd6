// The record of drawn text and the checks on it, one small scene per fault: each scene draws what a screen might
// (texts, a picture, a copy to the screen, a fill over them) on a 32-bit screen DC and on an 8-bit page, and the
// checks must name exactly the faults the scene holds; the same scene without its fault passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gdi_test_kit.h"
#include "support/text_checks.h"
#include "win32/text_record.h"

FONT_FOLDER_TEST_FILE();

namespace {

using gdikit::TestDc;

constexpr COLORREF kNight = RGB(20, 24, 40);
constexpr COLORREF kPaper = RGB(250, 250, 245);
constexpr COLORREF kInk = RGB(240, 230, 200);

// A 320 x 200 screen in the night colour, with the default GUI font, drawn on while the record runs.
class Scene {
public:
    Scene() : screen_(valdrenne_create_screen_dc(320, 200))
    {
        fill(screen_, RECT{0, 0, 320, 200}, kNight);
        SetBkMode(screen_, TRANSPARENT);
        SetTextColor(screen_, kInk);
    }
    ~Scene() { valdrenne_destroy_screen_dc(screen_); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    HDC screen() const { return screen_; }
    static void fill(HDC dc, RECT r, COLORREF c)
    {
        HBRUSH brush = ValdrenneCreateSolidBrush(c);
        ValdrenneFillRect(dc, &r, brush);
        ValdrenneDeleteObject(brush);
    }
    static int width_of(HDC dc, const char* text)
    {
        SIZE size{};
        ValdrenneGetTextExtentPoint32A(dc, text, -1, &size);
        return size.cx;
    }
    std::vector<TextSeen> seen() const
    {
        TextRecordFrame frame;
        frame.screen = screen_;
        std::vector<TextSeen> texts;
        EXPECT_EQ(valdrenne_text_record_snapshot(&frame, &texts), 1);
        return texts;
    }

private:
    HDC screen_;
};

// One scene: what it draws, and the kinds of fault the checks must find in it (none for a sound scene). The
// scenes' texts stand on the screen itself unless a scene says otherwise (`anywhere` empty: each text must have a
// rectangle of its own).
struct SceneCase {
    const char* name;
    std::function<void(Scene&)> draw;
    std::set<std::string> faults;
    std::vector<std::string> meant = {};
    std::vector<textcheck::Anywhere> anywhere = {{"", "a scene's labels stand on its screen"}};
};

void PrintTo(const SceneCase& c, std::ostream* out)
{
    *out << c.name;
}

// A 160 x 100 8-bit page with a small palette: black, the night, paper and the ink.
std::vector<RGBQUAD> page_table()
{
    std::vector<RGBQUAD> table(4);
    const COLORREF colours[4] = {RGB(0, 0, 0), kNight, kPaper, kInk};
    for (int i = 0; i < 4; ++i) table[i] = RGBQUAD{GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
    return table;
}

// The page in the night colour with one text in the ink.
void write_on_page(TestDc& page, int x, int y, const char* text)
{
    Scene::fill(page.dc, RECT{0, 0, 160, 100}, kNight);
    SetBkMode(page.dc, TRANSPARENT);
    SetTextColor(page.dc, kInk);
    TextOutA(page.dc, x, y, text, -1);
}

// The ink of a text TextOutA draws at (x, y), measured where it does no harm and taken away again.
RECT ink_at(HDC dc, int x, int y, const char* text)
{
    TextOutA(dc, 200, 150, text, -1);
    TextRecordFrame frame;
    frame.screen = dc;
    std::vector<TextSeen> texts;
    valdrenne_text_record_snapshot(&frame, &texts);
    Scene::fill(dc, RECT{190, 140, 320, 200}, kNight);
    // The pixels it covers at least half: where its letters are.
    RECT ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const TextSeen& t : texts)
        if (t.text == text)
            for (const TextInkPixel& p : t.pixels)
                ink = RECT{std::min<LONG>(ink.left, p.x), std::min<LONG>(ink.top, p.y), std::max<LONG>(ink.right, p.x + 1),
                           std::max<LONG>(ink.bottom, p.y + 1)};
    return RECT{ink.left - 200 + x, ink.top - 150 + y, ink.right - 200 + x, ink.bottom - 150 + y};
}

// A caption painted into a button's picture: the button and its letters drawn while the record is off (as a
// picture's pixels come from its file), then told to the record by the code that drew it.
void painted_button(HDC dc, const RECT& button, COLORREF face, const char* caption)
{
    valdrenne_text_record_stop();
    Scene::fill(dc, button, face);
    SetTextColor(dc, kInk);
    DrawTextA(dc, caption, -1, const_cast<RECT*>(&button), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    valdrenne_text_record_start();
    valdrenne_text_record_picture(dc, caption, &button, kInk, 40, nullptr, 0);
}

void words(HDC dc, int x, int y, const std::vector<const char*>& list, int gap)
{
    for (const char* w : list) {
        valdrenne_text_record_word(dc);
        TextOutA(dc, x, y, w, -1);
        x += Scene::width_of(dc, w) + gap;
    }
}

const std::vector<SceneCase>& scenes()
{
    static const std::vector<SceneCase> cases = {
        {"TwoLabelsApart",
         [](Scene& s) {
             TextOutA(s.screen(), 10, 10, "Gold", -1);
             TextOutA(s.screen(), 10, 40, "Food", -1);
         },
         {},
         {"Gold", "Food"}},
        {"ACaptionWiderThanItsButton",
         [](Scene& s) {
             RECT button{120, 20, 170, 44};
             DrawTextA(s.screen(), "Continue the journey", -1, &button, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
         },
         {textcheck::kOutsideGiven}},
        {"ATextRunningOffTheScreen",
         [](Scene& s) { TextOutA(s.screen(), 280, 10, "Journey", -1); },
         {textcheck::kOutsideWindow, textcheck::kOutsideGiven}},
        {"TwoLinesOneOverTheOther",
         [](Scene& s) {
             TextOutA(s.screen(), 10, 10, "Return by day 76", -1);
             TextOutA(s.screen(), 14, 18, "to Longwood", -1);
         },
         {textcheck::kOverlap}},
        {"WordsWithTheirBlanks",
         [](Scene& s) { words(s.screen(), 10, 60, {"Deals", "two", "damage"}, Scene::width_of(s.screen(), " ")); },
         {},
         {"Deals two damage"}},
        {"WordsRunTogether",
         [](Scene& s) { words(s.screen(), 10, 60, {"Deals", "two", "damage"}, -1); },
         {textcheck::kTouchingWords}},
        {"ALightTextHalfOverABrightPicture",
         [](Scene& s) {
             Scene::fill(s.screen(), RECT{60, 0, 320, 200}, kPaper);  // the moon
             TextOutA(s.screen(), 10, 80, "you a red amulet", -1);
         },
         {textcheck::kContrast}},
        {"ALightTextWithItsShadowOnTheNight",
         [](Scene& s) {
             SetTextColor(s.screen(), RGB(0, 0, 0));
             TextOutA(s.screen(), 11, 81, "Wise man", -1);
             SetTextColor(s.screen(), kInk);
             TextOutA(s.screen(), 10, 80, "Wise man", -1);
         },
         {},
         {"Wise man"}},
        {"ATextDrawnTwiceInOnePlace",
         [](Scene& s) {
             TextOutA(s.screen(), 10, 10, "Your Journey", -1);
             TextOutA(s.screen(), 10, 10, "Your Journey", -1);
         },
         {textcheck::kDrawnTwice}},
        {"ATextRedrawnOverItsClearedPanel",
         [](Scene& s) {
             TextOutA(s.screen(), 10, 10, "Your Journey", -1);
             Scene::fill(s.screen(), RECT{0, 0, 160, 40}, kNight);
             TextOutA(s.screen(), 10, 10, "Your Journey", -1);
         },
         {},
         {"Your Journey"}},
        {"APageStretchedOntoTheScreen",
         [](Scene& s) {
             TestDc page(160, 100, 8, page_table());
             write_on_page(page, 8, 8, "Cities");
             StretchBlt(s.screen(), 0, 0, 320, 200, page.dc, 0, 0, 160, 100, SRCCOPY);
         },
         {},
         {"Cities"}},
        {"APageHalfCopiedOntoTheScreen",
         [](Scene& s) {
             TestDc page(160, 100, 8, page_table());
             write_on_page(page, 8, 8, "Cities");
             const int half = 8 + Scene::width_of(page.dc, "Cities") / 2;
             ValdrenneBitBlt(s.screen(), 0, 0, half, 100, page.dc, 0, 0, SRCCOPY);
         },
         {textcheck::kOutsideGiven}},
        {"ALabelHalfUnderALaterButton",
         [](Scene& s) {
             TextOutA(s.screen(), 10, 150, "Life", -1);
             Scene::fill(s.screen(), RECT{10 + Scene::width_of(s.screen(), "Life") / 2, 140, 120, 190}, kPaper);
         },
         {textcheck::kHidden}},
        {"ALabelWithNoRectangleOfItsOwn",
         [](Scene& s) { TextOutA(s.screen(), 10, 10, "Gold", -1); },
         {textcheck::kNoRectangle},
         {},
         {}},
        {"ALabelInThePanelItsScreenBoxes",
         [](Scene& s) {
             const TextRecordBox box(s.screen(), RECT{4, 4, 120, 40});
             TextOutA(s.screen(), 10, 10, "Gold", -1);
         },
         {},
         {"Gold"},
         {}},
        {"ALabelAPixelFromItsPanelsEdge",
         [](Scene& s) {
             const RECT ink = ink_at(s.screen(), 10, 10, "Gold");
             const TextRecordBox box(s.screen(), RECT{ink.left - 1, 4, 120, 40});
             TextOutA(s.screen(), 10, 10, "Gold", -1);
         },
         {textcheck::kMargin},
         {},
         {}},
        {"ALabelInAFontTooSmallToRead",
         [](Scene& s) {
             HFONT small = CreateFontA(9, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
             HGDIOBJ before = ValdrenneSelectObject(s.screen(), small);
             TextOutA(s.screen(), 10, 10, "Gold 95", -1);
             ValdrenneSelectObject(s.screen(), before);
             ValdrenneDeleteObject(small);
         },
         {textcheck::kSmall}},
        {"SmallLettersOfALineOfReadableCapitals",
         [](Scene& s) { words(s.screen(), 10, 60, {"Protection", "from", "white"}, Scene::width_of(s.screen(), " ")); },
         {},
         {"Protection from white"}},
        {"SmallLettersTooSmallOnALineOfTheirOwn",
         [](Scene& s) {
             // The line above has readable capitals; the word below, in a font too small, has no line's to borrow.
             words(s.screen(), 10, 60, {"Protection", "from"}, Scene::width_of(s.screen(), " "));
             HFONT small = CreateFontA(7, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
             HGDIOBJ before = ValdrenneSelectObject(s.screen(), small);
             words(s.screen(), 10, 90, {"white"}, 0);
             ValdrenneSelectObject(s.screen(), before);
             ValdrenneDeleteObject(small);
         },
         {textcheck::kSmall}},
        {"ALineWhoseCapitalsMeetTheRowOfTheDescendersAbove",
         [](Scene& s) {
             // "a  y" and, under the a, a T whose bar stands on the row the y's tail ends on: the letters do not
             // touch, but no clean row parts the lines.
             const RECT above = ink_at(s.screen(), 10, 20, "a    y");
             const RECT t = ink_at(s.screen(), 0, 0, "T");
             TextOutA(s.screen(), 10, 20, "a    y", -1);
             TextOutA(s.screen(), above.left - t.left, above.bottom - 1 - t.top, "T", -1);
         },
         {textcheck::kLinesTouch}},
        {"LinesARowApart",
         [](Scene& s) {
             const RECT above = ink_at(s.screen(), 10, 20, "a    y");
             const RECT t = ink_at(s.screen(), 0, 0, "T");
             TextOutA(s.screen(), 10, 20, "a    y", -1);
             TextOutA(s.screen(), above.left - t.left, above.bottom + 1 - t.top, "T", -1);
         },
         {}},
        {"ACaptionPaintedIntoItsButton",
         [](Scene& s) { painted_button(s.screen(), RECT{20, 20, 120, 50}, RGB(90, 50, 30), "Done"); },
         {},
         {"Done"},
         {}},
        {"ACaptionPaintedOnAFaceOfItsOwnColour",
         [](Scene& s) { painted_button(s.screen(), RECT{20, 20, 120, 50}, RGB(180, 170, 140), "Done"); },
         {textcheck::kContrast},
         {},
         {}},
        {"ACaptionHalfUnderALaterPanel",
         [](Scene& s) {
             painted_button(s.screen(), RECT{20, 20, 120, 50}, RGB(90, 50, 30), "Done");
             Scene::fill(s.screen(), RECT{70, 0, 200, 60}, kNight);
         },
         {textcheck::kHidden},
         {},
         {}},
        {"ALabelWhollyUnderALaterPanel",
         [](Scene& s) {
             TextOutA(s.screen(), 10, 150, "Life", -1);
             Scene::fill(s.screen(), RECT{0, 140, 120, 190}, kPaper);
         },
         {textcheck::kMissing},
         {"Life"}},
    };
    return cases;
}

class RecordedScene : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override { valdrenne_text_record_start(); }
    void TearDown() override { valdrenne_text_record_stop(); }
};

TEST_P(RecordedScene, ChecksFindExactlyItsFaults)
{
    const SceneCase& c = GetParam();
    Scene scene;
    c.draw(scene);
    const std::vector<TextSeen> texts = scene.seen();
    std::vector<textcheck::Fault> faults = textcheck::check_texts(c.name, texts);
    for (textcheck::Fault& f : textcheck::check_shown(c.name, texts, c.meant)) faults.push_back(f);
    for (textcheck::Fault& f : textcheck::check_rectangles(c.name, texts, c.anywhere)) faults.push_back(f);
    std::set<std::string> kinds;
    std::string messages;
    for (const textcheck::Fault& f : faults) {
        kinds.insert(f.kind);
        messages += f.message + "\n";
    }
    EXPECT_EQ(kinds, c.faults) << messages << textcheck::describe(texts);
}

INSTANTIATE_TEST_SUITE_P(TextRecord, RecordedScene, ::testing::ValuesIn(scenes()),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

class TextRecord : public ::testing::Test {
protected:
    void SetUp() override { valdrenne_text_record_start(); }
    void TearDown() override { valdrenne_text_record_stop(); }
};

// A stretched copy carries the text where its pixels went, at the copy's scale, and keeps the page's contrast.
TEST_F(TextRecord, AStretchedTextLiesWhereItsPixelsWentAtTheCopysScale)
{
    Scene scene;
    TestDc page(160, 100, 8, page_table());
    write_on_page(page, 20, 30, "Map");
    StretchBlt(scene.screen(), 0, 0, 320, 200, page.dc, 0, 0, 160, 100, SRCCOPY);
    const std::vector<TextSeen> texts = scene.seen();
    ASSERT_EQ(texts.size(), 1u) << textcheck::describe(texts);
    const TextSeen& t = texts[0];
    EXPECT_EQ(t.text, "Map");
    EXPECT_GE(t.ink.left, 40);
    EXPECT_LE(t.ink.left, 44);
    EXPECT_GE(t.ink.top, 60);
    EXPECT_EQ(t.seen, t.reference);
    EXPECT_GT(t.reference, 40) << "about four screen pixels for each pixel of the page's ink";
    // Each ink pixel of the screen shows the ink's colour.
    int stride = 0;
    const uint8_t* pixels = valdrenne_dc_pixels(scene.screen(), &stride);
    for (const TextInkPixel& p : t.pixels) {
        const uint8_t* px = pixels + (size_t)p.y * (size_t)stride + 4 * (size_t)p.x;
        EXPECT_EQ(RGB(px[2], px[1], px[0]), kInk) << p.x << ", " << p.y;
    }
    EXPECT_GT(textcheck::lowest_contrast(t), 10.0);
}

// The page keeps its own text after the copy: a second copy a frame later replaces the first, it does not add to it.
TEST_F(TextRecord, EachFramesCopyReplacesTheLast)
{
    Scene scene;
    TestDc page(160, 100, 8, page_table());
    write_on_page(page, 20, 30, "Map");
    for (int frame = 0; frame < 3; ++frame) StretchBlt(scene.screen(), 0, 0, 320, 200, page.dc, 0, 0, 160, 100, SRCCOPY);
    const std::vector<TextSeen> texts = scene.seen();
    ASSERT_EQ(texts.size(), 1u) << textcheck::describe(texts);
    EXPECT_TRUE(textcheck::check_texts("frames", texts).empty());
}

// A page drawn anew each frame (cleared, its text drawn again) and copied to the screen: the screen shows the text
// once, the last frame's, not one for every frame whose copy looked the same.
TEST_F(TextRecord, APageRedrawnEachFrameShowsItsTextOnce)
{
    Scene scene;
    TestDc page(160, 100, 8, page_table());
    for (int frame = 0; frame < 3; ++frame) {
        write_on_page(page, 20, 30, "Map");
        StretchBlt(scene.screen(), 0, 0, 320, 200, page.dc, 0, 0, 160, 100, SRCCOPY);
    }
    const std::vector<TextSeen> texts = scene.seen();
    ASSERT_EQ(texts.size(), 1u) << textcheck::describe(texts);
    EXPECT_TRUE(textcheck::check_texts("frames", texts).empty());
}

// Pixels written behind the layer's back (a sprite's rows on a page) hide what they cover: a text whose ink they
// replaced does not travel with the next copy.
TEST_F(TextRecord, PixelsWrittenBehindTheLayersBackHideTheText)
{
    Scene scene;
    TestDc page(160, 100, 8, page_table());
    write_on_page(page, 20, 30, "Map");
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) page.set_index(x, y, 1);
    StretchBlt(scene.screen(), 0, 0, 320, 200, page.dc, 0, 0, 160, 100, SRCCOPY);
    EXPECT_TRUE(scene.seen().empty());
}

// A caller that writes a page in many pieces asks first whether a piece could meet a text: yes where the text's ink
// is, no beside it, below it or on a page that holds none.
TEST_F(TextRecord, APieceOfAPageMeetsATextOnlyWhereItsInkIs)
{
    TestDc page(160, 100, 8, page_table());
    TestDc blank(160, 100, 8, page_table());
    write_on_page(page, 20, 30, "Map");
    const int right = 20 + Scene::width_of(page.dc, "Map");
    const struct {
        const char* name;
        HDC dc;
        RECT rect;
        int meets;
    } cases[] = {
        {"the whole page", page.dc, RECT{0, 0, 160, 100}, 1},
        {"rows through the text", page.dc, RECT{0, 30, 160, 50}, 1},
        {"right of the text", page.dc, RECT{right + 4, 0, 160, 100}, 0},
        {"below the text", page.dc, RECT{0, 80, 160, 100}, 0},
        {"a page without text", blank.dc, RECT{0, 0, 160, 100}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(valdrenne_text_record_may_cover(c.dc, &c.rect), c.meets) << c.name;
}

// A freed bitmap takes its texts with it: a new bitmap at the same address starts blank.
TEST_F(TextRecord, AFreedPageForgetsItsTexts)
{
    Scene scene;
    {
        TestDc page(160, 100, 8, page_table());
        SetTextColor(page.dc, kInk);
        TextOutA(page.dc, 20, 30, "Map", -1);
    }
    TestDc page(160, 100, 8, page_table());
    StretchBlt(scene.screen(), 0, 0, 320, 200, page.dc, 0, 0, 160, 100, SRCCOPY);
    EXPECT_TRUE(scene.seen().empty());
}

// Words drawn one by one on one row make one line, numbered in the order they were drawn; the next row starts another.
TEST_F(TextRecord, WordsOfOneRowMakeOneLine)
{
    Scene scene;
    words(scene.screen(), 10, 20, {"Tap", "to", "draw"}, 4);
    words(scene.screen(), 10, 40, {"a", "card"}, 4);
    const std::vector<TextSeen> texts = scene.seen();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].line, texts[2].line);
    EXPECT_EQ(texts[2].word, 2);
    EXPECT_NE(texts[3].line, texts[0].line);
    EXPECT_EQ(texts[3].word, 0);
    EXPECT_TRUE(textcheck::check_shown("words", texts, {"Tap to draw", "a card"}).empty());
}

// Off, the record holds nothing and the snapshot answers 0.
// Texts as a snapshot gives them, for the checks' rule on a window opened over a screen (a menu, a dialog): a label
// of the screen, a block of ink from `left` to `right` on rows `top` to `bottom` whose pixels show from `left` up to
// `shows_to`, and the window's item ImGui drew after it.
TextSeen seen_block(const char* text, int source, RECT given, int left, int right, int top, int bottom, int shows_to)
{
    TextSeen t;
    t.text = text;
    t.source = source;
    t.window_name = "the window";
    t.window_rect = RECT{0, 0, 320, 200};
    t.root_rect = t.window_rect;
    t.given = given;
    t.ink = RECT{left, top, right, bottom};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t shows = x < shows_to;
            t.pixels.push_back(TextInkPixel{(int16_t)x, (int16_t)y, 100, shows});
            ++t.reference;
            t.seen += shows;
        }
    return t;
}

struct OpenedWindowCase {
    const char* name;
    std::vector<TextSeen> texts;
    std::set<std::string> faults;
};

void PrintTo(const OpenedWindowCase& c, std::ostream* out)
{
    *out << c.name;
}

// The menu's item stands on the menu's clip (100, 0)-(200, 100), over the label's right half.
constexpr RECT kMenu{100, 0, 200, 100};
constexpr RECT kPlank{60, 30, 160, 60};

std::vector<OpenedWindowCase> opened_window_cases()
{
    const TextSeen item = seen_block("Lands", TEXT_SOURCE_IMGUI, kMenu, 110, 150, 42, 50, 150);
    return {
        // The menu hides the label's right half, over which its own item stands: as the player opened it.
        {"ALabelUnderAMenuOpenedOverIt", {seen_block("Sunrise Purge", TEXT_SOURCE_GDI, kPlank, 70, 150, 40, 48, 100), item}, {}},
        // The label's letters show inside the menu's clip: nothing covers them, and the item's letters meet them.
        {"ALabelShowingWhereTheMenuStands", {seen_block("Sunrise Purge", TEXT_SOURCE_GDI, kPlank, 70, 150, 40, 48, 150), item}, {textcheck::kOverlap}},
        // A label of the menu's own window: what hides it there is no window opened over it.
        {"ALabelOfTheMenuHiddenByItsOwnItem",
         {seen_block("Islands", TEXT_SOURCE_IMGUI, kMenu, 110, 150, 40, 48, 120), item},
         {textcheck::kHidden, textcheck::kOverlap}},
        // No window drawn after it: a picture hides the label's half.
        {"ALabelHalfUnderAPicture", {seen_block("Sunrise Purge", TEXT_SOURCE_GDI, kPlank, 70, 150, 40, 48, 100)}, {textcheck::kHidden}},
        // The menu was there first: the label drawn after it lies over it, and the letters meet.
        {"ALabelDrawnOverAnEarlierMenu", {item, seen_block("Sunrise Purge", TEXT_SOURCE_GDI, kPlank, 70, 150, 40, 48, 150)}, {textcheck::kOverlap}},
    };
}

class OpenedWindow : public ::testing::TestWithParam<OpenedWindowCase> {};

TEST_P(OpenedWindow, ChecksFindExactlyItsFaults)
{
    const OpenedWindowCase& c = GetParam();
    std::set<std::string> kinds;
    std::string messages;
    for (const textcheck::Fault& f : textcheck::check_texts(c.name, c.texts)) {
        kinds.insert(f.kind);
        messages += f.message + "\n";
    }
    EXPECT_EQ(kinds, c.faults) << messages << textcheck::describe(c.texts);
}

INSTANTIATE_TEST_SUITE_P(TextRecord, OpenedWindow, ::testing::ValuesIn(opened_window_cases()),
                         [](const ::testing::TestParamInfo<OpenedWindowCase>& info) { return std::string(info.param.name); });

TEST(TextRecordOff, NothingIsKept)
{
    valdrenne_text_record_stop();
    Scene scene;
    TextOutA(scene.screen(), 10, 10, "Gold", -1);
    std::vector<TextSeen> texts;
    TextRecordFrame frame;
    frame.screen = scene.screen();
    EXPECT_EQ(valdrenne_text_record_snapshot(&frame, &texts), 0);
    EXPECT_TRUE(texts.empty());
}

}  // namespace
