// Card drawing on a data folder of generated frames, symbols, overlays and fonts, with a card file and
// one-colour card pictures of the test's own: the library's start and its failures, backgrounds by colour
// and land, pixel regions of a full and a small card, the text box that grows, the card back, mana symbols
// in text and costs, and the shared small-card resources with their owner-drawn buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/drawing.h"
#include "art/mana_symbols.h"
#include "art/shared_resources.h"
#include "card_art_fixture.h"
#include "data/card_db.h"
#include "win32/text_record.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

namespace {

using cardtest::CardFileRecord;
using cardtest::Colour;

constexpr int kEmber = 20;      // a card with one picture
// This card is in the card file but not in the list given to write_catalogs, so its name is known
// while loading its art fails. FullCardArtFlagsAndItsAnswer uses it for the grey placeholder.
constexpr int kNoPicture = 77;  // a card without a picture

// A drawing surface that lives as long as the object: the constructor creates the device context
// and paints it in one ground colour, and the destructor destroys it. Copying is deleted because
// two copies would destroy the same context. With the default white ground, a pixel that is not
// white must have been drawn by the code under test.
struct Shot {
    HDC dc = nullptr;
    int width = 0;
    int height = 0;
    Shot(int w, int h, COLORREF ground = RGB(255, 255, 255)) : dc(valdrenne_create_screen_dc(w, h)), width(w), height(h)
    {
        HBRUSH brush = ValdrenneCreateSolidBrush(ground);
        const RECT all{0, 0, w, h};
        ValdrenneFillRect(dc, &all, brush);
        ValdrenneDeleteObject(brush);
    }
    ~Shot() { valdrenne_destroy_screen_dc(dc); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    Colour at(int x, int y) const
    {
        const COLORREF c = GetPixel(dc, x, y);
        return {static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c))};
    }
    // Pixels of the device rectangle that pass the test.
    int count(int left, int top, int right, int bottom, const std::function<bool(Colour)>& test) const
    {
        // The right and bottom edges are left out, as with a RECT, so neighbouring regions such as
        // 140 to 160 and 160 to 180 share no column. A reversed or empty region counts 0.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    // The whole surface as one value per pixel, row after row without padding (a row is width * 4
    // bytes), so two drawings of the same size can be compared exactly with ==.
    std::vector<uint32_t> pixels() const
    {
        std::vector<uint32_t> out(static_cast<size_t>(width) * height);
        valdrenne_dc_copy_rgba(dc, out.data(), width * 4, height);
        return out;
    }
    void save(const std::string& name) const
    {
        std::vector<uint32_t> p = pixels();
        // Alpha and green stay where they are while the lowest byte and the third byte change
        // places: 0xFF112233 becomes 0xFF332211, which a little-endian machine stores as the bytes
        // 11 22 33 FF.
        for (uint32_t& v : p) v = (v & 0xFF00FF00u) | (v >> 16 & 0xFF) | (v & 0xFF) << 16;  // to R, G, B, A bytes
        vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, p.data(), width, height, width * 4);
    }
};

// All three channels must be high, so a pale tint such as (255, 240, 200) does not count as
// lettering.
bool near_white(Colour c) { return c.r >= 235 && c.g >= 235 && c.b >= 235; }
bool dark(Colour c) { return c.r < 90 && c.g < 90 && c.b < 90; }
// Compares red with the other channels instead of with a fixed level, so a dark red such as (60,
// 10, 10) passes while white, grey and black cannot, whatever their brightness.
bool reddish(Colour c) { return c.r > c.g + 40 && c.r > c.b + 40; }
bool is(Colour c, Colour want, int tolerance = 4) { return cardtest::near(c, want.r, want.g, want.b, tolerance); }

// Builds the record the drawing tests start from, which they then change field by field. The text
// fields set here and in the tests are plain pointers, so a string built at run time has to
// outlive the drawing calls that use the record.
RawCardRecord card(int id, const char* name, int frame_color, int kind_code)
{
    // Value initialisation zeroes the cost entries that are not set below, so the cost is exactly
    // the two parts given there.
    RawCardRecord r{};
    r.card_id = id;
    r.name = name;
    r.second_name = name;
    r.set_mask = 0x2;
    r.frame_color = frame_color;
    r.kind_code = kind_code;
    // 0x97 is the long dash in Windows code page 1252. The space after it also ends the hex
    // escape, which would otherwise go on to take in any hex digits that followed.
    r.type_text = "Creature \x97 Mage";
    r.artist_name = "Ada Brook";
    r.art_versions = 1;
    r.rules_text = "Deal 1 damage to any creature.";
    r.flavour_text = "";
    r.power = 2;
    r.toughness = 3;
    r.cost[0] = 2;  // |2|R
    r.cost[7] = 1;
    return r;
}

class CardDrawing : public ::testing::Test {
protected:
    // Generating the data is done once per suite, not once per test. The fixtures derived from
    // this one inherit the function, and googletest runs it for each suite, so each gets a fresh
    // folder in the same static pointer after the previous suite has deleted its own. Tests of one
    // suite share the files, so a test that damages or hides one has to put it back.
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        generated_ = cardtest::generate(*folder_, "host,card_palette,card_frames,card_overlays,duel_fonts");
        // This list serves twice: it is given to write_catalogs, and it starts the longer list of
        // card records. The lands and the bare card are added to the second list alone.
        const std::vector<CardFileRecord> pictures = {{kEmber, "Ember Adept", 1}, {21, "Twofold", 2}};
        std::vector<CardFileRecord> records = pictures;
        for (const CardFileRecord& land : {CardFileRecord{239, "Fen", 1}, CardFileRecord{188, "Meadow", 1}, CardFileRecord{164, "Crag", 1},
                                           CardFileRecord{91, "Grove", 1}, CardFileRecord{126, "Isle", 1}, CardFileRecord{kNoPicture, "Bare", 1}})
            records.push_back(land);
        folder_->write("CARDS.DAT", cardtest::card_file(records, 300));
        cardtest::write_catalogs(*folder_, pictures);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    // A failed ASSERT here leaves SetUp at once. Googletest then skips the test body but still
    // runs TearDown, so the shutdown calls there are also reached when a library did not start.
    void SetUp() override
    {
        ASSERT_TRUE(generated_) << "valdrenne_datagen failed";
        valdrenne_set_default_font_root(folder_->path().c_str());
        // The art library starts before the drawing library, whose colours come from the art
        // library's palette, and TearDown stops them in the reverse order. The font root is set
        // before either, as the drawing library loads its fonts while starting.
        ASSERT_EQ(CardArtLib_InitializeFromRoot(folder_->path().c_str()), 1);
        ASSERT_EQ(DrawCardLib_InitializeFromRoot(folder_->path().c_str()), 1);
        // A damaged frame is named once for the run: each test starts with none named, whatever frame an earlier
        // test damaged.
        DrawCardLib_ForgetNamedFrames();
    }
    void TearDown() override
    {
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
    }

    static std::string path(const std::string& relative) { return folder_->file(relative); }
    // Moves a file away for the scope.
    struct Hidden {
        // Renames the file in the constructor and back in the destructor, so the folder is whole
        // again for the next test even when an ASSERT leaves the scope early. A test may write a
        // replacement under the original name meanwhile, but has to remove it before the scope
        // ends to leave that name free.
        std::string from, to;
        explicit Hidden(const std::string& relative) : from(path(relative)), to(path(relative) + ".away") { std::rename(from.c_str(), to.c_str()); }
        ~Hidden() { std::rename(to.c_str(), from.c_str()); }
    };

    static vtest::TempDir* folder_;
    static bool generated_;
};

vtest::TempDir* CardDrawing::folder_ = nullptr;
bool CardDrawing::generated_ = false;

// ---- the library's start ----------------------------------------------------------------------------------

TEST_F(CardDrawing, StartLoadsNamesPicturesFontsAndPen)
{
    EXPECT_STREQ(g_cardNames[239], "Fen");
    EXPECT_STREQ(g_cardNames[kEmber], "Ember Adept");
    // Id 5 has no record of its own in SetUpTestSuite, so this checks the name that unlisted ids
    // get.
    EXPECT_STREQ(g_cardNames[5], "Blank");
    EXPECT_NE(global_ManaSymbols, nullptr);
    EXPECT_NE(global_CardSets, nullptr);
    EXPECT_NE(global_CardBack, nullptr);
    for (HFONT font : {g_bigCardTitleFont, g_bigCardSubtitleFont, g_bigCardPowerToughnessFont, g_bigCardTextFont,
                       g_bigCardTextItalicFont, g_smallCardTitleFont})
        EXPECT_NE(font, nullptr);
    EXPECT_NE(g_cardBorderPen, nullptr);
    // Despite the word alternate in the name, palette entry 202 is the border FullCardRegions
    // expects on a card with set flags 0x2. A card with set flags -1 is expected to have entry
    // 190.
    EXPECT_EQ(g_alternateCardFrameColor, GetPaletteColor(202));
    LOGFONTA* title = LoadFontFromIni("BigCardTitle", 0);
    EXPECT_EQ(title->lfWeight, FW_BOLD) << "the generated Duel.dat makes titles bold";
    // In a LOGFONT a positive height asks for the height of the character cell and a negative one
    // for the height of the characters themselves, so the sign matters as well as the size.
    EXPECT_GT(title->lfHeight, 0);
}

// Hides one file at a time and expects the start to answer 0, to name that file on the error
// stream and to leave the globals checked here null, so that a failed start keeps nothing half
// loaded. The library SetUp started is shut down first, as its globals would otherwise still be
// set.
TEST_F(CardDrawing, EachMissingFileFailsTheStartWithALineNamingIt)
{
    DrawCardLib_Shutdown();
    for (const char* relative : {"CardArt/CardSets.pic", "CardArt/ManaSymbols.pic", "CardArt/CardBack.pic", "Tolva___.TTF",
                                 "TT0298M_.TTF", "CARDS.DAT"}) {
        SCOPED_TRACE(relative);
        // The file comes back at the end of the round, after the art library has been started
        // again in the last statement of the loop. That restart therefore happens with the file
        // still hidden, and has to succeed without it.
        Hidden away(relative);
        testing::internal::CaptureStderr();
        EXPECT_EQ(DrawCardLib_InitializeFromRoot(folder_->path().c_str()), 0);
        // Named as the libraries name it, whatever the letter case of the file found.
        std::string said = testing::internal::GetCapturedStderr();
        // For a name without a slash rfind gives npos, and npos + 1 wraps round to 0, so the whole
        // name is kept: CARDS.DAT stays as it is, while CardArt/CardSets.pic becomes CardSets.pic.
        std::string leaf = std::string(relative).substr(std::string(relative).rfind('/') + 1);
        for (std::string* s : {&said, &leaf})
            for (char& ch : *s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Both strings are in lower case by now. The cast to unsigned char in the loop above is
        // needed because tolower is undefined for a negative char, and the path in the message may
        // hold such bytes.
        EXPECT_NE(said.find(leaf), std::string::npos) << said;
        EXPECT_EQ(global_ManaSymbols, nullptr);
        EXPECT_EQ(global_CardSets, nullptr);
        EXPECT_EQ(g_bigCardTitleFont, nullptr);
        EXPECT_EQ(g_cardBorderPen, nullptr);
        // The art library's palette went with the failure; it comes back for the next round.
        ASSERT_EQ(CardArtLib_InitializeFromRoot(folder_->path().c_str()), 1);
    }
    // A null and an empty root are both refused. The successful start after them leaves the
    // library running, which is the state TearDown expects to find.
    EXPECT_EQ(DrawCardLib_InitializeFromRoot(nullptr), 0);
    EXPECT_EQ(DrawCardLib_InitializeFromRoot(""), 0);
    ASSERT_EQ(DrawCardLib_InitializeFromRoot(folder_->path().c_str()), 1);
}

// Every card frame damaged the ways a data folder gets damaged (bytes flipped across its middle third, emptied, cut
// to half, deleted) is refused: the cards of its frame are drawn without it rather than with streaks, and the frame
// is named once, as the folder holds it, rather than drawn, streaks and all, in silence.
TEST_F(CardDrawing, EveryFrameDamagedTheWaysADataFolderIsDamagedIsRefusedAndNamed)
{
    // The loop takes the entries by reference, not by copy, because LoadCardBackground stores the
    // loaded picture in the entry it is given, and the checks below read it there.
    for (CardBackground& frame : g_cardBackgrounds) {
        SCOPED_TRACE(frame.name);
        const std::string relative = std::string("CardArt/") + frame.name + ".pic";
        const std::string whole = vtest::read_file(path(relative));
        // Without this check a file read as empty would make the flipped and halved versions empty
        // too, and the cases would no longer differ from one another.
        ASSERT_FALSE(whole.empty());
        const struct {
            const char* what;
            std::string bytes;
            bool remove;
        } damages[] = {
            {"bytes flipped", vtest::flip_middle_third(whole), false},
            {"emptied", "", false},
            {"cut to half", whole.substr(0, whole.size() / 2), false},
            {"deleted", "", true},
        };
        // Each case starts from the saved bytes and not from the previous damage, so halving still
        // halves the whole file after it has been emptied. Deletion comes last, and writing the
        // whole file after the loop creates it again.
        for (const auto& d : damages) {
            if (d.remove)
                ASSERT_EQ(std::remove(path(relative).c_str()), 0);
            else
                vtest::write_file(path(relative), d.bytes);
            // Dropping the loaded pictures first makes the next call go to the file. A picture
            // still held from an earlier load could otherwise hide the damage.
            DestroyAllCardBackgrounds();
            testing::internal::CaptureStderr();
            EXPECT_EQ(LoadCardBackground(&frame), 0) << d.what;
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(frame.picture, nullptr) << d.what;
            // Said the first time, for the run.
            if (&d == &damages[0]) {
                // The comparison covers the whole captured output, so an additional line would
                // fail it as well. It depends on SetUp having cleared the list of frames already
                // named, since a frame named earlier in the run would not be named here.
                EXPECT_EQ(said, "valdrenne: " + relative + " is damaged; its cards are drawn without their frame\n") << d.what;
            }
        }
        vtest::write_file(path(relative), whole);
        DestroyAllCardBackgrounds();
        // A refusal must not be remembered: with its bytes restored, the same entry loads.
        // Restoring them also matters to the other tests of the suite, which read the same folder.
        EXPECT_EQ(LoadCardBackground(&frame), 1) << "the frame whole again";
    }
    DestroyAllCardBackgrounds();
}

// The frame colour picks the background, and frames 0 and 3 share the artifact one. For lands,
// frame 6, the set flags are looked at before the name. When 0x8 and 0x20 are both set, 0x20
// decides. With flags 0 one of five exact names decides, so Meadow gives CARDBK_WhiteLand. What
// matches nothing, such as fen in lower case or the flag 0x200, gets CARDBK_VestrimonLand.
TEST_F(CardDrawing, BackgroundsByColourAndLandsBySetThenName)
{
    const struct {
        int frame;
        int32_t set;
        const char* name;
        const char* background;
    } cases[] = {
        {-1, 0x2, "Any", "CARDBK_Special"}, {1, 0x2, "Any", "CARDBK_Black"},   {2, 0x2, "Any", "CARDBK_Blue"},
        {4, 0x2, "Any", "CARDBK_Gold"},     {5, 0x2, "Any", "CARDBK_Green"},   {7, 0x2, "Any", "CARDBK_Red"},
        {8, 0x2, "Any", "CARDBK_White"},    {3, 0x2, "Any", "CARDBK_Artifact"}, {0, 0x2, "Any", "CARDBK_Artifact"},
        {6, 0x2, "Fen", "CARDBK_VestrimonLand"},  // a set flag decides before the name
        {6, 0x4, "Any", "CARDBK_QuoraneLand"},    {6, 0x20, "Any", "CARDBK_VosklandsLand"},
        {6, 0x8 | 0x20, "Any", "CARDBK_VosklandsLand"}, {6, 0x100, "Any", "CARDBK_HalveryLand"},
        {6, 0x8, "Any", "CARDBK_VestrimonLand"},  {6, 0, "Fen", "CARDBK_BlackLand"},  {6, 0, "Meadow", "CARDBK_WhiteLand"},
        {6, 0, "Crag", "CARDBK_RedLand"},         {6, 0, "Grove", "CARDBK_GreenLand"}, {6, 0, "Isle", "CARDBK_BlueLand"},
        {6, 0, "fen", "CARDBK_VestrimonLand"},    // names compare exactly
        {6, 0x200, "Any", "CARDBK_VestrimonLand"},
    };
    for (const auto& c : cases) {
        RawCardRecord r = card(1, c.name, c.frame, 5);
        r.set_mask = c.set;
        const CardBackground* background = GetCardBackgroundPointer(&r);
        ASSERT_NE(background, nullptr);
        EXPECT_STREQ(background->name, c.background) << c.frame << " " << std::hex << c.set << " " << c.name;
        // The lookup hands out a pointer to const, but loading writes the picture into the entry,
        // hence the cast. The check after the loop relies on the pictures being dropped from the
        // table's entries.
        EXPECT_EQ(LoadCardBackground(const_cast<CardBackground*>(background)), 1) << background->name;
    }
    DestroyAllCardBackgrounds();
    for (const CardBackground& b : g_cardBackgrounds) EXPECT_EQ(b.picture, nullptr) << b.name;
}

// ---- the full card ------------------------------------------------------------------------------------------

// A full card at 400 x 600: device = 2 x logical.
TEST_F(CardDrawing, FullCardRegions)
{
    // The coordinates below are device pixels, twice the logical ones: the picture is probed at
    // (200, 190) here and at (100, 95) on the 200 x 300 card of the next test.
    Shot shot(400, 600);
    const RECT rect{0, 0, 400, 600};
    RawCardRecord r = card(kEmber, "Ember Adept", 7, 7);
    EXPECT_EQ(DrawFullCard(shot.dc, &rect, &r, 0, kFullCardArtLoadExact, 0, "Illus. %s"), 1);
    shot.save("full_card.png");
    const Colour art = cardtest::picture_colour(kEmber, 0);
    const PaletteColour frame = duel_palette_colours()[202];
    EXPECT_TRUE(is(shot.at(3, 300), {frame.red, frame.green, frame.blue})) << "the card's border";
    EXPECT_TRUE(reddish(shot.at(24, 200))) << "a red frame";
    EXPECT_TRUE(is(shot.at(200, 190), art, 8)) << "the picture";
    EXPECT_GT(shot.count(20, 10, 300, 42, near_white), 30) << "the title";
    EXPECT_GT(shot.count(24, 336, 300, 358, near_white), 20) << "the type line";
    EXPECT_GT(shot.count(320, 552, 376, 584, near_white), 10) << "power and toughness";
    EXPECT_GT(shot.count(24, 552, 200, 584, near_white), 20) << "the artist line";
    EXPECT_GT(shot.count(56, 370, 348, 400, dark), 20) << "the rules text";
    // Takes the smallest of the three channels, so the spot has to be light in each of them. It
    // lies well below the one short line of rules, where no lettering is expected.
    EXPECT_GE(std::min({shot.at(200, 480).r, shot.at(200, 480).g, shot.at(200, 480).b}), 150) << "a light text box";
    // The record costs two generic and one red, and costs are aligned to the right with the
    // coloured symbol last, so the red one stands at the right end of the title bar.
    EXPECT_GT(shot.count(356, 16, 380, 40, reddish), 20) << "the red mana symbol of the cost";
    // Requires a fair amount of green and little blue, which keeps the red of the frame and the
    // white lettering from counting as the crown.
    auto gold = [](Colour c) { return c.r > 150 && c.g > 100 && c.b < 100 && c.r > c.b + 80; };
    EXPECT_GT(shot.count(346, 336, 374, 362, gold), 4) << "the first set's crown";

    // Without power and toughness, set or artist, those places keep the frame.
    Shot bare(400, 600);
    // The same regions are counted again on a fresh surface and must now hold exactly none of
    // those pixels. This also shows that the first counts came from the lettering and the crown,
    // not from the frame beneath them.
    r.power = 0;
    r.toughness = 0;
    r.set_mask = -1;
    r.artist_name = nullptr;
    DrawFullCard(bare.dc, &rect, &r, 0, kFullCardArtLoadExact, 0, "Illus. %s");
    EXPECT_EQ(bare.count(320, 552, 376, 584, near_white), 0);
    EXPECT_EQ(bare.count(24, 552, 200, 584, near_white), 0);
    EXPECT_EQ(bare.count(346, 336, 374, 362, gold), 0);
    const PaletteColour light = duel_palette_colours()[190];
    EXPECT_TRUE(is(bare.at(3, 300), {light.red, light.green, light.blue})) << "set flags -1 take the other border";
}

// The calls build on each other through the cache of big pictures, so their order matters. The
// first has to come before anything is loaded, and each later one finds the picture at the size
// the previous call left it. The answer is 1 when the card's picture was drawn and 0 when grey
// stood in for it or an argument was null.
TEST_F(CardDrawing, FullCardArtFlagsAndItsAnswer)
{
    Shot shot(200, 300);
    const RECT rect{0, 0, 200, 300};
    RawCardRecord r = card(kEmber, "Ember Adept", 7, 7);
    const Colour grey{128, 128, 128};
    // Nothing cached and nothing to load: the small picture's place shows grey.
    EXPECT_EQ(DrawFullCard(shot.dc, &rect, &r, 0, kFullCardArtCachedOnly, 0, nullptr), 0);
    EXPECT_TRUE(is(shot.at(100, 95), grey, 0));
    EXPECT_EQ(g_versionedBigArtCount, 0);
    EXPECT_EQ(DrawFullCard(shot.dc, &rect, &r, 0, kFullCardArtLoad, 0, nullptr), 1);
    EXPECT_TRUE(is(shot.at(100, 95), cardtest::picture_colour(kEmber, 0), 8));
    // The picture's place is 160 x 139 on a 200 x 300 card and 320 x 278 on one twice that size.
    // Asking the cache for these sizes shows whether the picture was really loaded again, which
    // its single flat colour could not show.
    EXPECT_EQ(IsBigArtRightSize(kEmber, 0, 160, 139), 1) << "loaded at the picture's device size";
    // At another size flag 1 loads it again, as flag 2 does (stretched up it came out in blocks), larger or smaller.
    Shot bigger(400, 600);
    const RECT big{0, 0, 400, 600};
    EXPECT_EQ(DrawFullCard(bigger.dc, &big, &r, 0, kFullCardArtLoad, 0, nullptr), 1);
    EXPECT_TRUE(is(bigger.at(200, 190), cardtest::picture_colour(kEmber, 0), 8));
    EXPECT_EQ(IsBigArtRightSize(kEmber, 0, 320, 278), 1);
    EXPECT_EQ(DrawFullCard(shot.dc, &rect, &r, 0, kFullCardArtLoad, 0, nullptr), 1);
    EXPECT_TRUE(is(shot.at(100, 95), cardtest::picture_colour(kEmber, 0), 8));
    EXPECT_EQ(IsBigArtRightSize(kEmber, 0, 160, 139), 1);
    EXPECT_EQ(DrawFullCard(bigger.dc, &big, &r, 0, kFullCardArtLoadExact, 0, nullptr), 1);
    EXPECT_EQ(IsBigArtRightSize(kEmber, 0, 320, 278), 1);
    // A card without a picture is grey.
    RawCardRecord bare = card(kNoPicture, "Bare", 7, 7);
    EXPECT_EQ(DrawFullCard(shot.dc, &rect, &bare, 0, kFullCardArtLoadExact, 0, nullptr), 0);
    EXPECT_TRUE(is(shot.at(100, 95), grey, 0));
    EXPECT_EQ(DrawFullCard(nullptr, &rect, &r, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(DrawFullCard(shot.dc, nullptr, &r, 0, 1, 0, nullptr), 0);
    EXPECT_EQ(DrawFullCard(shot.dc, &rect, nullptr, 0, 1, 0, nullptr), 0);
}

TEST_F(CardDrawing, AMissingBackgroundIsWhite)
{
    Hidden away("CardArt/CARDBK_Red.pic");
    // The loaded backgrounds are dropped after the file is hidden, so that drawing has to look for
    // the file and cannot use a picture it still holds.
    DestroyAllCardBackgrounds();
    // The ground is black so that white can only come from the drawing itself. On the usual white
    // surface the check would pass even if nothing were painted there.
    Shot shot(400, 600, RGB(0, 0, 0));
    const RECT rect{0, 0, 400, 600};
    RawCardRecord r = card(kEmber, "Ember Adept", 7, 7);
    DrawFullCard(shot.dc, &rect, &r, 0, kFullCardArtLoadExact, 0, nullptr);
    EXPECT_TRUE(is(shot.at(24, 200), {255, 255, 255}, 0));
    Shot small(128, 128, RGB(0, 0, 0));
    const RECT small_rect{0, 0, 128, 128};
    DrawSmallCard(small.dc, &small_rect, &r, 0, 1);
    EXPECT_TRUE(is(small.at(4, 64), {255, 255, 255}, 0));
}

TEST_F(CardDrawing, WordMarksAloneDrawNoText)
{
    const RECT rect{0, 0, 200, 300};
    RawCardRecord r = card(kEmber, "Ember Adept", 7, 7);
    r.rules_text = "";
    Shot empty(200, 300);
    DrawFullCard(empty.dc, &rect, &r, 0, kFullCardArtLoadExact, 0, nullptr);
    r.rules_text = "|H2|S";
    Shot marks(200, 300);
    DrawFullCard(marks.dc, &rect, &r, 0, kFullCardArtLoadExact, 0, nullptr);
    // The two cards differ in the rules text alone, so equal pixels show that the marks leave no
    // ink and do not move the layout.
    EXPECT_EQ(empty.pixels(), marks.pixels());
}

TEST_F(CardDrawing, TheTextBoxGrowsForRulesThatDoNotFitAndForTheFlavourOnlyWhenExpanded)
{
    const RECT rect{0, 0, 400, 600};
    RawCardRecord r = card(kEmber, "Ember Adept", 7, 7);
    r.flavour_text = "Short.";
    Shot plain(400, 600);
    Shot expanded(400, 600);
    DrawFullCard(plain.dc, &rect, &r, 0, kFullCardArtLoadExact, 0, nullptr);
    DrawFullCard(expanded.dc, &rect, &r, 0, kFullCardArtLoadExact, 1, nullptr);
    EXPECT_EQ(plain.pixels(), expanded.pixels()) << "text that fits leaves the layout as it is";

    // The box covers the type line and part of the picture; without growing, the type line stays dark.
    auto light = [](Colour c) { return std::min({c.r, c.g, c.b}) >= 150; };
    // Draws the card with the given texts and tells whether the text box has reached over the type
    // line. The region counted is 40 x 16, or 640 pixels, and more than 300 light ones count as
    // grown. The lambda changes the shared record, so each call sets both texts anew.
    auto grown = [&](const char* rules, const char* flavour, int expand, const char* picture) {
        r.rules_text = rules;
        r.flavour_text = flavour;
        Shot shot(400, 600);
        DrawFullCard(shot.dc, &rect, &r, 0, kFullCardArtLoadExact, expand, nullptr);
        if (picture != nullptr) shot.save(picture);
        // However far the box grows, it must stay within its own columns and below the title.
        // These two checks run for each combination, including the one that does not grow.
        EXPECT_TRUE(reddish(shot.at(30, 80))) << "the frame beside the picture stays";
        EXPECT_GT(shot.count(20, 10, 300, 42, near_white), 30) << "the title stays readable";
        return shot.count(240, 340, 280, 356, light) > 300;
    };
    std::string long_rules;
    for (int i = 0; i < 12; ++i) long_rules += "|T: Deal 1 damage to any creature or player and gain 1 life.\n";
    std::string long_flavour;
    for (int i = 0; i < 12; ++i) long_flavour += "The embers remember every hand that fed them. ";
    long_flavour.pop_back();
    EXPECT_TRUE(grown(long_rules.c_str(), "", 1, "full_card_expanded.png"));
    EXPECT_TRUE(grown(long_rules.c_str(), "", 0, nullptr)) << "rules show whole, expanded or not";
    // This call and the next use the same texts and differ only in the expand argument, so the
    // different answers come from that argument and not from the length of the flavour.
    EXPECT_TRUE(grown("Deal 1 damage to any creature.", long_flavour.c_str(), 1, nullptr)) << "the expansion shows the flavour";
    EXPECT_FALSE(grown("Deal 1 damage to any creature.", long_flavour.c_str(), 0, nullptr)) << "the flavour alone grows nothing";
}

// ---- the small card and the back ------------------------------------------------------------------------------

TEST_F(CardDrawing, SmallCardRegions)
{
    Shot shot(128, 128);
    const RECT rect{0, 0, 128, 128};
    RawCardRecord r = card(kEmber, "Ember Adept", 7, 7);
    DrawSmallCard(shot.dc, &rect, &r, 0, 1);
    shot.save("small_card.png");
    const PaletteColour border = duel_palette_colours()[196];
    EXPECT_TRUE(is(shot.at(0, 64), {border.red, border.green, border.blue})) << "the border";
    EXPECT_TRUE(is(shot.at(127, 64), {border.red, border.green, border.blue}));
    EXPECT_TRUE(is(shot.at(64, 70), cardtest::picture_colour(kEmber, 0), 8)) << "the picture";
    EXPECT_TRUE(reddish(shot.at(4, 64))) << "the frame beside the picture";
    EXPECT_GT(shot.count(1, 0, 100, 11, near_white), 10) << "the title";
    // Picture place: left W x 18 / 228, top H x 19 / 100 - 2, right W x 211 / 228 + 1, bottom H x 178 / 191.
    const ArtCacheEntry& cached = g_SmallArtCache[kEmber];
    // For a 128 pixel square, integer division gives left 2304 / 228 = 10, right 27008 / 228 + 1 =
    // 119, top 2432 / 100 - 2 = 22 and bottom 22784 / 191 = 119. The cached picture is therefore
    // 109 x 97.
    EXPECT_EQ(cached.width, 119 - 10);
    EXPECT_EQ(cached.height, 119 - 22);
}

// A card's window may have no room at all, or a few pixels (a hand row not shown, a window being laid out): its
// title is drawn (or measured) and the call comes back, whatever the rectangle, and nothing is drawn outside it.
TEST_F(CardDrawing, ASmallCardsTitleOverARectangleWithLittleOrNoRoomComesBack)
{
    // In order: no width, no height, one pixel wide, two pixels square, three pixels wide, then
    // left and right exchanged, and top and bottom exchanged.
    const RECT rects[] = {{10, 10, 10, 30}, {10, 10, 30, 10}, {10, 10, 11, 30}, {10, 10, 12, 12},
                          {10, 10, 13, 40}, {20, 10, 10, 30}, {10, 30, 30, 10}};
    for (const RECT& rect : rects) {
        SCOPED_TRACE(testing::Message() << rect.left << "," << rect.top << " to " << rect.right << "," << rect.bottom);
        Shot shot(64, 64);
        DrawSmallCardTitle(shot.dc, &rect, "Ember Adept", 0, 1);
        // Ink on the whole surface less ink inside the rectangle leaves the ink outside it. The
        // corners are put in order with min and max first, because count finds nothing in a
        // reversed region and ink inside it would be taken for ink outside.
        EXPECT_EQ(shot.count(0, 0, 64, 64, [](Colour c) { return !is(c, {255, 255, 255}); }) -
                      shot.count(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                                 std::max(rect.left, rect.right), std::max(rect.top, rect.bottom),
                                 [](Colour c) { return !is(c, {255, 255, 255}); }),
                  0)
            << "ink outside the card";
        // The answer is not checked, because the point is that measuring ends at all. A loop that
        // waits for the title to fit would never finish in a rectangle without room.
        SmallCardTitleFits(shot.dc, &rect, "Ember Adept", 0);
    }
}

// The last argument of DrawSmallCard asks for a reload. With 0 the picture cached by the first
// call keeps its size and is stretched into the smaller card. With 1 it is made anew, and by the
// divisions SmallCardRegions relies on its width falls from 109 to 55.
TEST_F(CardDrawing, ASmallCardDrawnAgainWithoutReloadStretchesTheFirstPicture)
{
    RawCardRecord r = card(kEmber, "Ember Adept", 7, 7);
    Shot shot(200, 200);
    const RECT first{0, 0, 128, 128};
    DrawSmallCard(shot.dc, &first, &r, 0, 0);
    const int width = g_SmallArtCache[kEmber].width;
    const RECT second{0, 0, 64, 64};
    DrawSmallCard(shot.dc, &second, &r, 0, 0);
    EXPECT_EQ(g_SmallArtCache[kEmber].width, width);
    EXPECT_TRUE(is(shot.at(32, 35), cardtest::picture_colour(kEmber, 0), 8));
    DrawSmallCard(shot.dc, &second, &r, 0, 1);
    EXPECT_LT(g_SmallArtCache[kEmber].width, width) << "with reload the picture is made at the new size";
}

TEST_F(CardDrawing, TheCardBackIsBlackAroundItsPicture)
{
    // The grey ground differs from the black margin, so the test can tell a margin that was
    // painted from a pixel outside the rectangle that was left alone.
    Shot shot(120, 160, RGB(128, 128, 128));
    const RECT rect{10, 10, 110, 150};
    DrawCardBack(shot.dc, &rect);
    // Inset 3 x 100 / 100 = 3 across and 140 / 50 = 2 down.
    EXPECT_TRUE(is(shot.at(12, 80), {0, 0, 0}, 0));
    EXPECT_TRUE(is(shot.at(60, 11), {0, 0, 0}, 0));
    // The rectangle starts at (10, 10), so the margin ends with column 12 and row 11, and the
    // picture begins at column 13 and row 12. Probing both sides of each edge catches an inset
    // that is off by one.
    EXPECT_FALSE(is(shot.at(13, 80), {0, 0, 0}, 0));
    EXPECT_FALSE(is(shot.at(60, 12), {0, 0, 0}, 0));
    EXPECT_TRUE(is(shot.at(5, 80), {128, 128, 128}, 0)) << "nothing outside the rectangle";
    EXPECT_GT(shot.count(20, 20, 100, 140, [](Colour c) { return c.r > 150 && c.g > 110 && c.b < 100; }), 100) << "the gold star";
}

// ---- mana symbols in text and costs ------------------------------------------------------------------------------

class ManaText : public CardDrawing {
protected:
    // The font is selected before the metrics are read, since the expected sizes of the layout
    // tests are derived from them. The divisions drop fractions: a text height of 20 would give an
    // advance of 17 and a symbol 15 wide. The base SetUp runs first because it loads the font.
    void SetUp() override
    {
        CardDrawing::SetUp();
        ValdrenneSelectObject(shot.dc, g_bigCardTextFont);
        SetBkMode(shot.dc, TRANSPARENT);
        SetTextColor(shot.dc, RGB(0, 0, 0));
        TEXTMETRICA tm{};
        GetTextMetricsA(shot.dc, &tm);
        line = tm.tmHeight + tm.tmExternalLeading;
        advance = tm.tmHeight * 85 / 100;
        symbol = tm.tmHeight * 75 / 100;
    }
    // Drawing and measuring pack both sizes into one int, with the height in the upper 16 bits and
    // the width in the lower 16: 0x00140011 is 20 high and 17 wide. A result of 0 means there was
    // nothing to lay out.
    int height_of(int result) const { return result >> 16; }
    int width_of(int result) const { return result & 0xFFFF; }

    Shot shot{300, 200};
    int line = 0;
    int advance = 0;
    int symbol = 0;
};

// Callers can reserve room with the measuring call and then draw, so both must break lines alike.
// The text mixes symbols, a forced line break and a long word, and the rectangle is 150 wide,
// which the reported width may not exceed.
TEST_F(ManaText, MeasuringAndDrawingGiveTheSameAnswer)
{
    const RECT rect{10, 10, 160, 190};
    const char* text = "|T: Add |G or |W to your mana pool.\nDraw a card, then |2|R, |X: a long word like Extraordinary.";
    const std::vector<uint32_t> before = shot.pixels();
    const int measured = CalcDrawManaText(shot.dc, &rect, text);
    EXPECT_EQ(shot.pixels(), before) << "measuring draws nothing";
    const int drawn = DrawManaText(shot.dc, &rect, text, 1);
    EXPECT_EQ(measured, drawn);
    EXPECT_GT(height_of(drawn), 3 * line);
    EXPECT_LE(width_of(drawn), 150);
    EXPECT_NE(shot.pixels(), before);
    EXPECT_EQ(DrawManaText(shot.dc, &rect, "", 1), 0);
    EXPECT_EQ(DrawManaText(shot.dc, &rect, nullptr, 1), 0);
    EXPECT_EQ(CalcDrawManaText(nullptr, &rect, text), 0);
}

// Each case gives the expected height and width of a text, with -1 for a width that is not
// checked. A line break moves down by a line and a third, so with a line of 20 the text with two
// breaks is 2 * (20 + 6) + 20 = 72 high. The long word in a 10 pixel rectangle moves to a second
// line and still reports its full width.
TEST_F(ManaText, LayoutCases)
{
    const RECT wide{0, 0, 280, 190};
    SIZE bar_z{};
    ValdrenneGetTextExtentPoint32A(shot.dc, "|Z", 2, &bar_z);
    SIZE word{};
    ValdrenneGetTextExtentPoint32A(shot.dc, "Unbelievable", 12, &word);
    const struct {
        const char* text;
        RECT rect;
        int height;
        int width;
    } cases[] = {
        {"|G", wide, line, advance},
        {"|G|W", wide, line, 2 * advance},
        {"A\n\nB", wide, 2 * (line + line / 3) + line, -1},
        {"|Z", wide, line, static_cast<int>(bar_z.cx)},  // an unknown code is text
        {"Unbelievable", {0, 0, 10, 190}, 2 * line, static_cast<int>(word.cx)},  // wraps even at a line's start
    };
    for (const auto& c : cases) {
        const int result = CalcDrawManaText(shot.dc, &c.rect, c.text);
        EXPECT_EQ(height_of(result), c.height) << c.text;
        if (c.width >= 0) {
            EXPECT_EQ(width_of(result), c.width) << c.text;
        }
    }
    // Ten is one generic symbol, narrower than the one and the zero side by side; a generic symbol is at least a
    // line high across, and wide enough for its number.
    const int ten = width_of(CalcDrawManaText(shot.dc, &wide, "|10"));
    EXPECT_LT(ten, width_of(CalcDrawManaText(shot.dc, &wide, "|1|0")));
    SIZE digits{};
    ValdrenneGetTextExtentPoint32A(shot.dc, "10", 2, &digits);
    EXPECT_GT(ten, digits.cx);
    // The tolerance of one pixel allows for rounding in the size of the disc.
    EXPECT_GE(width_of(CalcDrawManaText(shot.dc, &wide, "|3")), line - 1);
    // A run of symbols that just fits keeps its colon on the line, past the edge; two symbols do not fit.
    const RECT tight{0, 0, symbol, 190};
    // The rectangle is as wide as a symbol's picture, which is less than the distance from one
    // symbol to the next (75 against 85 hundredths of the text height). A lone symbol must
    // therefore be judged by its picture and not by its advance.
    EXPECT_EQ(height_of(CalcDrawManaText(shot.dc, &tight, "|G:")), line);
    EXPECT_EQ(height_of(CalcDrawManaText(shot.dc, &tight, "|G|G:")), 2 * line);
}

// The number of a generic symbol in running text is written in the text's own font on the symbol's disc, dark on
// light: as tall as the words beside it, in the record of drawn text, where the strip's picture shrunk to three
// quarters of a small line would leave a blot whose digit cannot be told (a 4 reads as a 1).
struct DrawnTexts {
    // The two vectors grow together, so the same index gives a text's measurements in one and its
    // characters in the other.
    std::vector<GdiDrawnText> texts;
    std::vector<std::string> strings;
    // A static function, because the observer is a plain function pointer. The object to fill
    // comes back through the user pointer. The characters are copied by the length in the record,
    // without relying on a terminator.
    static void hear(const GdiDrawnText* drawn, void* user)
    {
        auto* self = static_cast<DrawnTexts*>(user);
        self->texts.push_back(*drawn);
        self->strings.emplace_back(drawn->text, static_cast<size_t>(drawn->length));
    }
};

TEST_F(ManaText, AGenericSymbolWritesItsNumberAsTallAsTheWordsBesideIt)
{
    const RECT wide{0, 0, 280, 190};
    for (const char* number : {"3", "4", "10", "X"}) {
        SCOPED_TRACE(number);
        const std::string text = std::string("cost |") + number + " more";
        DrawnTexts drawn;
        // The observer holds a pointer to the local collector, so it is taken off straight after
        // the one drawing call, before the collector goes out of scope and before an ASSERT can
        // leave the test.
        const GdiTextObserver previous = valdrenne_set_gdi_text_observer(&DrawnTexts::hear, &drawn);
        DrawManaText(shot.dc, &wide, text.c_str(), 1);
        valdrenne_set_gdi_text_observer(previous, nullptr);
        int word = -1, digit = -1;
        for (size_t i = 0; i < drawn.strings.size(); ++i) {
            if (drawn.strings[i] == "cost") word = static_cast<int>(i);
            if (drawn.strings[i] == number) digit = static_cast<int>(i);
        }
        // Both indexes start at -1 and stay there when the text was not heard, so these checks
        // must stop the test before the indexes are used on the vector.
        ASSERT_GE(word, 0);
        ASSERT_GE(digit, 0) << "the number is not written as text";
        const RECT& w = drawn.texts[word].ink;
        const RECT& d = drawn.texts[digit].ink;
        // The digits stand as tall as the capitals and ascenders of the words ("t" of "cost") save a pixel.
        EXPECT_GE(d.bottom - d.top, (w.bottom - w.top) - 1);
        // Dark ink on the disc's light ground: the darkest and the lightest pixels of the number's box.
        int darkest = 255, lightest = 0;
        for (int y = d.top; y < d.bottom; ++y)
            for (int x = d.left; x < d.right; ++x) {
                const COLORREF c = GetPixel(shot.dc, x, y);
                const int level = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
                darkest = std::min(darkest, level);
                lightest = std::max(lightest, level);
            }
        // The extremes start at the opposite ends, 255 for the darkest and 0 for the lightest, so
        // an empty ink box fails both checks instead of passing unnoticed.
        EXPECT_LT(darkest, 100);
        EXPECT_GT(lightest, 180);
    }
}

TEST_F(ManaText, SymbolsAreDrawnInTheirColours)
{
    const RECT rect{0, 0, 280, 190};
    DrawManaText(shot.dc, &rect, "|R", 1);
    EXPECT_GT(shot.count(0, 0, advance, line, reddish), 5);
    DrawManaText(shot.dc, &rect, "|Z", 1);
    EXPECT_GT(shot.count(0, 0, 40, line, dark), 5) << "an unknown code is drawn as text";
}

TEST_F(ManaText, CastingCostsAreRightAligned)
{
    const RECT rect{0, 0, 180, 20};
    // Here any pixel that is not pure white is ink, so even the faintest edge of a symbol outside
    // its place is counted.
    auto ink = [](Colour c) { return !(c.r == 255 && c.g == 255 && c.b == 255); };
    const uint8_t zero[9] = {};
    DrawCastingCost(shot.dc, &rect, zero);
    // The rectangle is 20 high and ends at x = 180. A symbol is as wide as the rectangle is high,
    // so a single one takes columns 160 to 180, and a second one stands to its left from 140.
    EXPECT_GT(shot.count(160, 0, 180, 20, ink), 100) << "a cost of nothing shows the zero symbol";
    EXPECT_EQ(shot.count(0, 0, 160, 200, ink), 0);

    Shot eleven(300, 40);
    const uint8_t odd[9] = {11};
    // The first entry of a cost is the generic amount. An amount that has no symbol draws nothing,
    // and is not replaced by the zero symbol that a cost of nothing shows.
    DrawCastingCost(eleven.dc, &rect, odd);
    EXPECT_EQ(eleven.count(0, 0, 300, 40, ink), 0) << "11 has no symbol";

    Shot two(300, 40);
    // Two generic and one red. The generic symbol comes first and the red one ends at the right
    // edge, and the region left of both must stay empty.
    const uint8_t cost[9] = {2, 0, 0, 0, 0, 0, 0, 1, 0};
    DrawCastingCost(two.dc, &rect, cost);
    EXPECT_GT(two.count(140, 0, 160, 20, ink), 100);
    EXPECT_GT(two.count(160, 0, 180, 20, reddish), 50);
    EXPECT_EQ(two.count(0, 0, 140, 40, ink), 0);
}

// A generic symbol's figure is told to the record of drawn text with its own ink: the rows its letters take are the
// figure's, not the dark rim round the symbol's disc (a 64-pixel symbol, whose figure stands about half as high).
TEST_F(ManaText, AGenericSymbolsFigureIsMeasuredOnItsOwnInk)
{
    Shot big(400, 64);
    const RECT rect{0, 0, 400, 64};
    const uint8_t cost[9] = {2, 0, 0, 0, 0, 0, 0, 0, 0};
    // Recording starts before the cost is drawn, since the snapshot can only tell of what was
    // drawn while it ran. The frame names this surface as the screen, and the snapshot is taken
    // before recording stops.
    valdrenne_text_record_start();
    DrawCastingCost(big.dc, &rect, cost);
    TextRecordFrame frame;
    frame.screen = big.dc;
    std::vector<TextSeen> seen;
    ASSERT_EQ(valdrenne_text_record_snapshot(&frame, &seen), 1);
    valdrenne_text_record_stop();
    const TextSeen* two = nullptr;
    for (const TextSeen& t : seen)
        if (t.text == "2") two = &t;
    ASSERT_NE(two, nullptr) << "the symbol's figure is recorded";
    // The symbol is 64 rows high and its figure about 32, so the limits of 20 and 44 leave room
    // for the shape of the digit but rule out the height of the disc.
    EXPECT_GT(two->letter_rows, 20) << "the figure's own height";
    EXPECT_LT(two->letter_rows, 44) << "not the rim's: the disc is 64 rows high";
    EXPECT_LT(two->ink.right - two->ink.left, 44) << "the figure's own width, not the rim's";
}

// ---- shared small-card resources ------------------------------------------------------------------------------

class SharedResources : public CardDrawing {
protected:
    // The paths use backslashes and capitals although the folder holds CardArt, so the library has
    // to find its files whatever the separators and letter case. The size given to snprintf keeps
    // a long temporary path within the global buffers.
    void SetUp() override
    {
        CardDrawing::SetUp();
        std::snprintf(deckdll_global_cardart_path, sizeof deckdll_global_cardart_path, "%s\\CARDART", folder_->path().c_str());
        std::snprintf(deckdll_global_duel_dat_path, sizeof deckdll_global_duel_dat_path, "%s\\DUELART\\Duel.dat",
                      folder_->path().c_str());
    }
    void TearDown() override
    {
        // This also runs after tests that have already freed the resources or whose creation
        // failed, so freeing has to accept that nothing is held. It comes before the base shuts
        // the libraries down.
        deckdll_destroy_create_fonts_resources();
        CardDrawing::TearDown();
    }
    static std::vector<const void*> globals()
    {
        // Returns the handles as they are at the moment of the call, so it has to be called again
        // after each creation or destruction. It holds the ten pictures, three fonts and one pen
        // that a creation either makes together or leaves null together.
        return {global_damage_pic,       global_card_counters_pic, global_mana_symbols_pic, global_abilities_pic,
                global_mana_stripes_pic, global_summon_pic,        global_dying_pic,        global_target_pic,
                global_cant_target_pic,  global_will_untap_pic,    global_smallcard_pt_font, global_damage_font,
                global_idtag_font,       global_pen_palette_5d};
    }
};

TEST_F(SharedResources, CreatedWholeAndFreedWhole)
{
    ASSERT_EQ(deckdll_create_fonts(), 1);
    EXPECT_EQ(global_fonts_init_state, 3);
    for (const void* g : globals()) EXPECT_NE(g, nullptr);
    // The ends of these names are the palette indexes in hexadecimal: 0x9E is 158 and 0x1F is 31.
    EXPECT_EQ(global_palette_col_9e_a, GetPaletteColor(158));
    EXPECT_EQ(global_palette_col_1f, GetPaletteColor(31));
    ASSERT_EQ(deckdll_create_fonts(), 1) << "a second creation replaces the first";
    deckdll_destroy_create_fonts_resources();
    for (const void* g : globals()) EXPECT_EQ(g, nullptr);
    // Null is accepted, and it is enough here that the call returns.
    delete_and_close_object(nullptr);
}

// A picture that is gone or cannot be read fails the whole creation, which names it as the data folder holds it
// (its folder in the letter case the folder is stored in, not as the path asks for it) and what is wrong with it.
TEST_F(SharedResources, APictureThatCannotBeReadFailsTheWholeCreationAndIsNamed)
{
    enum class Damage { Deleted, Emptied, Flipped };
    for (const char* picture : {"Abilities.pic", "CantTarget.pic", "CardCounters.pic", "Damage.pic", "Dying.pic",
                                "ManaStripes.pic", "ManaSymbols.pic", "Summon.pic", "Target.pic", "WillUntap.pic"}) {
        for (const Damage damage : {Damage::Deleted, Damage::Emptied, Damage::Flipped}) {
            const std::string relative = std::string("CardArt/") + picture;
            SCOPED_TRACE(relative + (damage == Damage::Deleted ? " deleted" : damage == Damage::Emptied ? " emptied" : " flipped"));
            const std::string bytes = folder_->read(relative);
            // The bytes are read before the file is moved away. A damaged version is then written
            // under the original name while the whole one waits under its other name.
            Hidden away(relative);
            if (damage == Damage::Emptied) folder_->write(relative, "");
            if (damage == Damage::Flipped) folder_->write(relative, vtest::flip_middle_third(bytes));
            EXPECT_EQ(deckdll_create_fonts(), 0);
            EXPECT_EQ(std::string(deckdll_create_fonts_failure()),
                      relative + (damage == Damage::Deleted ? " is missing from the data folder" : " is damaged"));
            // One unreadable picture must leave all the handles null, including those of pictures
            // that come earlier in the list and could be read.
            for (const void* g : globals()) EXPECT_EQ(g, nullptr);
            // The damaged file is removed so that the name is free when the whole one is renamed
            // back at the end of the round. For a deleted picture nothing was written, so there is
            // nothing to remove.
            if (damage != Damage::Deleted) std::remove(path(relative).c_str());
        }
    }
    ASSERT_EQ(deckdll_create_fonts(), 1);
    // The reason for the last failure has to be cleared by a later success, or a caller would
    // report a file that has since been restored.
    EXPECT_STREQ(deckdll_create_fonts_failure(), "") << "a whole creation stops on no file";
}

TEST_F(SharedResources, FontsWithoutAFontsSectionTakeTheDefaults)
{
    // The size stands in a section that is not the fonts section, so it must be passed over: the
    // height stays at the default 20 and does not become 40.
    folder_->write("Other/Duel.dat", "[Colours]\nsizeDamage=40\n");
    std::snprintf(deckdll_global_duel_dat_path, sizeof deckdll_global_duel_dat_path, "%s", path("Other/Duel.dat").c_str());
    for (const LOGFONTA* font : {deckdll_LoadFontFromIni("Damage", 0), deckdll_LoadFontFromIni("IDTag", 1)}) {
        EXPECT_EQ(font->lfHeight, 20);
        EXPECT_EQ(font->lfWeight, FW_NORMAL);
        EXPECT_STREQ(font->lfFaceName, "MS Sans Serif");
    }
    // The second argument of the loader sets the italic flag.
    EXPECT_EQ(deckdll_LoadFontFromIni("IDTag", 1)->lfItalic, 1);
    // The generated file gives its own.
    std::snprintf(deckdll_global_duel_dat_path, sizeof deckdll_global_duel_dat_path, "%s\\DUELART\\Duel.dat", folder_->path().c_str());
    // No creation comes between changing the path and this call, so the loader has to use the
    // current path each time and may not keep what it read from the earlier file.
    EXPECT_EQ(deckdll_LoadFontFromIni("Damage", 0)->lfWeight, FW_BOLD);
}

TEST_F(SharedResources, APressedButtonDrawsItsCaptionTwoUnitsLowerAndRight)
{
    HWND button = ValdrenneCreateWindowExA(0, "BUTTON", "OK", WS_POPUP, 0, 0, 80, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    HPEN highlight = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN shade = CreatePen(PS_SOLID, 1, RGB(160, 160, 160));
    // The box starts inside out, with left far right of right, so the first dark pixel sets all
    // four sides. A box that found none keeps right below left, which the ASSERT_GE below
    // recognises.
    struct Box {
        int left = 1000, top = 1000, right = -1, bottom = -1;
    };
    // Draws the button in the given state on a fresh surface and returns the smallest box round
    // its dark pixels. The scan leaves out three pixels along each side, where the edge lines are.
    // The grey of the shade pen, 160, is too light to count as dark in any case.
    auto caption_box = [&](UINT state) {
        Shot shot(80, 30);
        DRAWITEMSTRUCT item{};
        item.hwndItem = button;
        item.hDC = shot.dc;
        item.rcItem = {0, 0, 80, 30};
        item.itemState = state;
        draw_item(&item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), nullptr, highlight, shade, RGB(0, 0, 0), 0,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        Box box;
        for (int y = 3; y < 27; ++y)
            for (int x = 3; x < 77; ++x)
                if (dark(shot.at(x, y))) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    };
    const Box raised = caption_box(0);
    // State 1 is ODS_SELECTED, which Windows sets while an owner-drawn button is held down. The
    // caption must keep its size and only move, so the right side is compared as well as the left
    // and the top.
    const Box pressed = caption_box(1);
    ASSERT_GE(raised.right, raised.left) << "the caption was drawn";
    EXPECT_EQ(pressed.left, raised.left + 2);
    EXPECT_EQ(pressed.top, raised.top + 2);
    EXPECT_EQ(pressed.right, raised.right + 2);
    ValdrenneDeleteObject(highlight);
    ValdrenneDeleteObject(shade);
    ValdrenneDestroyWindow(button);
    // A null item is answered with 0 before anything else is used, as the brushes and pens passed
    // here are null too.
    EXPECT_EQ(draw_item(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0), 0);
}

}  // namespace
