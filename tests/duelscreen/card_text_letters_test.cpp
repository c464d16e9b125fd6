// The rules text of the full card view as a player reads it, in the layout's own size of the view and the fonts
// the generator ships: the letters of a word stand apart where the face keeps them apart. At these few pixels a
// pair pulled together by one pixel reads as another letter ("rn" as "m"), so each pair checked must keep a
// column without ink between its two letters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "data/card_db.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen_kit.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "zone_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

// A word of the card's text as drawn: where it went on the device and the columns of its letters.
struct DrawnWord {
    bool seen = false;
    RECT drawn{};
    RECT ink{};
    std::vector<int> ink_columns;  // per device column from drawn.left: the darkest ink's depth, 0-255
    std::vector<int> ends;         // device x where each letter's advance ends, measured on the same DC
};

struct Watch {
    std::string word;
    DrawnWord found;
};

int lightness(const uint8_t* bgra)
{
    return (bgra[0] * 114 + bgra[1] * 587 + bgra[2] * 299) / 1000;
}

void observe(const GdiDrawnText* text, void* user)
{
    auto* watch = static_cast<Watch*>(user);
    if (watch->found.seen || text->length < static_cast<int>(watch->word.size()) ||
        std::strncmp(text->text, watch->word.c_str(), watch->word.size()) != 0 || text->ink.right <= text->ink.left)
        return;
    DrawnWord& w = watch->found;
    w.seen = true;
    w.drawn = text->drawn;
    w.ink = text->ink;
    int stride = 0;
    const uint8_t* pixels = valdrenne_dc_pixels(text->dc, &stride);
    if (pixels == nullptr) return;
    // The paper is the lightest pixel of the word's box; ink is how much darker than it a pixel is.
    int paper = 0;
    for (int y = text->ink.top; y < text->ink.bottom; ++y)
        for (int x = text->drawn.left; x < text->drawn.right; ++x)
            paper = std::max(paper, lightness(pixels + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x)));
    for (int x = text->drawn.left; x < text->drawn.right; ++x) {
        int depth = 0;
        for (int y = text->ink.top; y < text->ink.bottom; ++y)
            depth = std::max(depth, paper - lightness(pixels + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x)));
        w.ink_columns.push_back(depth);
    }
    // Each prefix's extent, carried from logical units to the device as the text was.
    POINT origin{0, 0};
    LPtoDP(text->dc, &origin, 1);
    for (size_t n = 1; n <= watch->word.size(); ++n) {
        SIZE size{};
        ValdrenneGetTextExtentPoint32A(text->dc, watch->word.c_str(), static_cast<int>(n), &size);
        POINT end{size.cx, 0};
        LPtoDP(text->dc, &end, 1);
        w.ends.push_back(text->drawn.left + end.x - origin.x);
    }
}

class CardTextLetters : public ::testing::Test {
protected:
    vtest::TempDir data_;
    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    HWND main_ = nullptr;
    HWND view_ = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(vtest::generate_data(data_.path(), "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_windows"));
        zonekit::prepare_duel_screen(data_.path(), false);
        if (HasFatalFailure()) return;
        main_ = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                         nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
        layout_duel_child_windows(main_, 1);
        view_ = g_duel_windows.full_card;
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override
    {
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        if (main_ != nullptr) ValdrenneDestroyWindow(main_);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
    static int card_named(const char* name)
    {
        for (int id = 0; id < global_available_slots; ++id)
            if (global_raw_cards_storage[id].name != nullptr && std::strcmp(global_raw_cards_storage[id].name, name) == 0)
                return id;
        return -1;
    }
    // The word as the view draws it when it shows the card.
    DrawnWord draw(const char* card_name, const char* word)
    {
        const int card = card_named(card_name);
        EXPECT_GE(card, 0) << card_name;
        Watch watch{word, {}};
        valdrenne_set_gdi_text_observer(observe, &watch);
        show_card_in_full_card_view(view_, card, -1, -1);
        InvalidateRect(view_, nullptr, FALSE);
        UpdateWindow(view_);
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        zonekit::save_window(view_, std::string("card_text_") + word);
        return watch.found;
    }
};

// The view's own size in the Standard layout, and words of shipped rules texts whose letters crowd most: the
// arm of an r against the stem that follows it.
TEST_F(CardTextLetters, EachLetterOfACrowdedPairKeepsAColumnOfPaperBeforeTheNext)
{
    const struct {
        const char* card;
        const char* word;
        std::vector<int> pairs;  // index of the first letter of each pair that must stand apart
    } cases[] = {
        {"Gryphon-Feather Fan", "turn", {2}},      // r n
        {"Hollowtime Casket", "return", {4}},      // r n
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.card) + ": " + c.word);
        const DrawnWord w = draw(c.card, c.word);
        ASSERT_TRUE(w.seen) << "the view draws the word";
        ASSERT_EQ(w.ends.size(), std::strlen(c.word));
        // Full ink is as dark as the word's darkest column; paper is a column under a third of that.
        int full = 0;
        for (int d : w.ink_columns) full = std::max(full, d);
        ASSERT_GT(full, 80) << "dark letters on light paper";
        std::string columns;
        for (int d : w.ink_columns) columns += static_cast<char>('0' + d * 9 / std::max(full, 1));
        for (int first : c.pairs) {
            // Between the middle of the first letter's advance and the middle of the next one's.
            const size_t f = static_cast<size_t>(first);
            const int from = first == 0 ? w.drawn.left : (w.ends[f - 1] + w.ends[f]) / 2;
            const int to = (w.ends[f] + w.ends[f + 1]) / 2;
            bool gap = false;
            for (int x = from; x <= to; ++x) {
                const size_t i = static_cast<size_t>(x - w.drawn.left);
                if (i < w.ink_columns.size() && w.ink_columns[i] * 3 < full) gap = true;
            }
            EXPECT_TRUE(gap) << "no paper between '" << c.word[first] << "' and '" << c.word[first + 1]
                             << "' (device columns " << from << " to " << to << "; ink per column from "
                             << w.drawn.left << ": " << columns << ")";
        }
    }
}

}  // namespace
