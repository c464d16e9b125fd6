// A font whose letters cannot be drawn is refused when it is added, as one that is not a font is: a glyph of the
// game's character set that fails to load or whose outline leaves the font's own bounds. Real fonts are never
// refused for it, and damage to glyphs the game never draws is let be.
#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gdi_test_kit.h"

FONT_FOLDER_TEST_FILE();

namespace {

uint32_t be16(const std::string& f, size_t at) { return (uint32_t)(uint8_t)f.at(at) << 8 | (uint8_t)f.at(at + 1); }
uint32_t be32(const std::string& f, size_t at) { return be16(f, at) << 16 | be16(f, at + 2); }
void put16(std::string& f, size_t at, uint32_t v)
{
    f.at(at) = (char)(v >> 8);
    f.at(at + 1) = (char)v;
}

size_t table(const std::string& f, const char* tag)
{
    for (uint32_t i = 0; i < be16(f, 4); ++i)
        if (f.compare(12 + 16 * i, 4, tag) == 0) return be32(f, 12 + 16 * i + 8);
    ADD_FAILURE() << "no " << tag << " table";
    return 0;
}

// The glyph number of a character (the Windows Unicode cmap, format 4).
uint32_t glyph_number(const std::string& f, uint32_t character)
{
    const size_t cmap = table(f, "cmap");
    size_t sub = 0;
    for (uint32_t i = 0; i < be16(f, cmap + 2); ++i)
        if (be16(f, cmap + 4 + 8 * i) == 3 && be16(f, cmap + 6 + 8 * i) == 1) sub = cmap + be32(f, cmap + 8 + 8 * i);
    EXPECT_NE(sub, 0u);
    const uint32_t segments = be16(f, sub + 6) / 2;
    uint32_t glyph = 0;
    for (uint32_t k = 0; k < segments; ++k) {
        const size_t ends = sub + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        if (character > be16(f, ends + 2 * k) || character < be16(f, starts + 2 * k)) continue;
        const uint32_t range = be16(f, ranges + 2 * k);
        glyph = range == 0 ? character : be16(f, ranges + 2 * k + range + 2 * (character - be16(f, starts + 2 * k)));
        glyph = (glyph + be16(f, deltas + 2 * k)) & 0xFFFF;
        break;
    }
    EXPECT_NE(glyph, 0u);
    return glyph;
}

// Where the outline of a character's glyph starts in the file.
size_t glyph_of(const std::string& f, uint32_t character)
{
    const uint32_t glyph = glyph_number(f, character);
    const bool long_offsets = be16(f, table(f, "head") + 50) != 0;
    const size_t loca = table(f, "loca");
    const size_t offset = long_offsets ? be32(f, loca + 4 * glyph) : 2 * (size_t)be16(f, loca + 2 * glyph);
    return table(f, "glyf") + offset;
}

std::string font(const char* file) { return vtest::read_file(gdikit::FontFolderEnvironment::path() + "/" + file); }

TEST(FontDamage, EveryRealFontIsAdded)
{
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(vtest::font_dir())) {
        if (entry.path().extension() != ".ttf") continue;
        EXPECT_EQ(AddFontResourceA(entry.path().c_str()), 1) << entry.path();
        ++seen;
    }
    EXPECT_GT(seen, 5);
    for (const FontFileStandIn& f : g_font_file_stand_ins) EXPECT_EQ(AddFontResourceA(f.file), 1) << f.file;
}

TEST(FontDamage, AFontWhoseLettersCannotBeDrawnIsRefused)
{
    const std::string whole = font(kFontFileSans);
    ASSERT_GT(whole.size(), 100000u);
    const size_t a = glyph_of(whole, 'A');
    ASSERT_GT(be16(whole, a), 0u) << "a glyph of contours";
    struct Case {
        const char* what;
        std::string bytes;
        int added;
    };
    std::vector<Case> cases;
    cases.push_back({"whole", whole, 1});
    {
        // The last point of A's first contour named far past its points: the glyph does not load.
        std::string f = whole;
        put16(f, a + 10, 0x7FFF);
        cases.push_back({"an outline that names points it does not have", f, 0});
    }
    {
        // The bounds of all glyphs shrunk to a line: no letter keeps within them, as an outline with a point moved
        // out by a flipped byte does not.
        std::string f = whole;
        const size_t head = table(f, "head");
        put16(f, head + 42, be16(f, head + 38) + 1);  // yMax just above yMin
        cases.push_back({"glyphs outside the font's bounds", f, 0});
    }
    {
        // The advance of G made 0: the letters after it are drawn over it, and a text of such letters has no
        // width to be drawn in at all.
        std::string f = whole;
        const uint32_t g = glyph_number(whole, 'G');
        EXPECT_LT(g, be16(f, table(f, "hhea") + 34)) << "G has an advance of its own";
        put16(f, table(f, "hmtx") + 4 * g, 0);
        cases.push_back({"a letter that does not advance", f, 0});
    }
    {
        // Its advance made as wide as the font is tall many times over: the text after it runs off its place.
        std::string f = whole;
        const uint32_t g = glyph_number(whole, 'G');
        put16(f, table(f, "hmtx") + 4 * g, 0x7FFF);
        cases.push_back({"a letter that advances far past its outline", f, 0});
    }
    {
        // A glyph of another script: the game's text never reaches it.
        std::string f = whole;
        const size_t alef = glyph_of(whole, 0x05D0);
        put16(f, alef + 10, 0x7FFF);
        cases.push_back({"a broken glyph the game never draws", f, 1});
    }
    vtest::TempDir dir;
    for (const Case& c : cases) {
        dir.write("font.ttf", c.bytes);
        EXPECT_EQ(AddFontResourceA(dir.file("font.ttf").c_str()), c.added) << c.what;
    }
}

}  // namespace

namespace {

// A font file that opens but cannot draw a letter the game uses (a damaged copy in the data folder whose "e" names
// points its outline does not have): the texts with that letter are left out, and the player is told which file it
// is in one line, once, without any developer switch.
TEST(FontDamage, AFontThatCannotDrawIsNamedOnceOnTheErrorOutput)
{
    vtest::TempDir dir;
    for (const FontFileStandIn& f : g_font_file_stand_ins)
        dir.write(f.file, vtest::read_file(vtest::font_dir() + "/" + f.dejavu));
    std::string damaged = font(kFontFileSans);
    put16(damaged, glyph_of(damaged, 'e') + 10, 0x7FFF);
    dir.write(kFontFileSans, damaged);
    valdrenne_set_default_font_root(dir.path().c_str());
    LOGFONTA logfont{};
    logfont.lfHeight = -14;
    std::strcpy(logfont.lfFaceName, kSansSerifFaceName);
    HFONT face = CreateFontIndirectA(&logfont);
    ASSERT_NE(face, nullptr) << "the damaged file still opens";
    gdikit::TestDc target(200, 40, 32);
    ValdrenneSelectObject(target.dc, face);
    // The log as the program sets it without the developer switch: the details stay out.
    const SDL_LogPriority kept = SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION);
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    testing::internal::CaptureStderr();
    RECT box{0, 0, 200, 40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextOutA(target.dc, 2, 2, "Rules text of a card", -1), 0) << "nothing is drawn";
        EXPECT_EQ(DrawTextA(target.dc, "Gold 120 each", -1, &box, DT_SINGLELINE), 0) << "nothing is drawn";
    }
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, kept);
    valdrenne_set_default_font_root(gdikit::FontFolderEnvironment::path().c_str());
    ValdrenneSelectObject(target.dc, GetStockObject(DEFAULT_GUI_FONT));
    ValdrenneDeleteObject(face);
    EXPECT_EQ(err, std::string("valdrenne: ") + kFontFileSans + " is damaged: the texts drawn in its font are left out\n");
}

}  // namespace
