// The statistics dialog opened on the texts and pictures the generator ships, as the player reads it: every
// header over its column and every label beside its row, read from the texts the dialog drew and from its
// pixels, no two texts running into each other; every text large enough and light enough on its stone to read in
// the deck builder's 1024 x 768 window; and the deck counted once for each opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deck_dialog_data.h"
#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "data/card_db.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "deck/dialog_resources.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

namespace {

const std::string& shipped_data()
{
    static std::unique_ptr<vtest::TempDir> folder;
    static std::string path;
    if (!folder) {
        folder = std::make_unique<vtest::TempDir>();
        std::string log;
        path = vtest::generate_data(folder->path(), "host,cards,card_palette,text,deck_pictures", -1, &log) ? folder->path() : "";
        EXPECT_FALSE(path.empty()) << log;
    }
    return path;
}

std::function<void(HWND)> g_player;
HWND g_seen = nullptr;

int32_t play_dialog(int32_t)
{
    HWND dialog = valdrenne_win32_active_dialog();
    if (dialog == nullptr) return 0;
    if (dialog != g_seen) {
        g_seen = dialog;
        if (g_player) g_player(dialog);
    }
    return 1;
}

void redraw(HWND dialog)
{
    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
}

// The first card of the kind and colour code that is no mana source; -1 when the catalogue has none.
int card_of(int kind, int colour)
{
    for (int id = 0; id < global_available_slots; ++id) {
        const RawCardRecord& r = global_raw_cards_storage[id];
        if (std::strcmp(r.name, "Blank") != 0 && r.name[0] != '\0' && r.kind_code == kind &&
            (kind == 1 || r.frame_color == colour) && r.word_a != 10 && (kind != 1 || r.subtype_code != 44))
            return id;
    }
    return -1;
}

class StatisticsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = shipped_data();
        ASSERT_FALSE(root_.empty());
        valdrenne_win32_reset();
        old_font_root_ = valdrenne_default_font_root();
        valdrenne_set_default_font_root(root_.c_str());
        ASSERT_NO_FATAL_FAILURE(deckdialogs::start_dialog_data(root_));
        valdrenne_win32_set_pump_proc(play_dialog);
        deckdll_global_main_hwnd = nullptr;
        g_seen = nullptr;
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        std::memset(&global_deckinfo, 0, sizeof global_deckinfo);
        std::snprintf(global_deckinfo.name, sizeof global_deckinfo.name, "Every Kind");
    }
    void TearDown() override
    {
        g_player = nullptr;
        valdrenne_win32_set_pump_proc(nullptr);
        deckdialogs::stop_dialog_data();
        valdrenne_win32_reset();
        valdrenne_set_default_font_root(old_font_root_.c_str());
    }

    std::string root_;
    std::string old_font_root_;
};

// A deck with something in nearly every cell: twelve creatures and three each of the other spells per colour,
// ten of each basic land, six artifacts: 176 cards, so the grand total runs to three digits.
void fill_every_kind()
{
    const int colours[5] = {1, 2, 5, 7, 8};
    for (int colour : colours) {
        for (const auto& [kind, copies] : {std::pair{7, 12}, {2, 3}, {6, 3}, {3, 3}, {4, 3}}) {
            const int id = card_of(kind, colour);
            ASSERT_GE(id, 0) << "kind " << kind << " colour " << colour;
            ASSERT_TRUE(insert_cards_into_deck(id, copies, &global_edited_deck));
        }
    }
    for (int land : {239, 126, 91, 164, 188}) ASSERT_TRUE(insert_cards_into_deck(land, 10, &global_edited_deck));
    ASSERT_TRUE(insert_cards_into_deck(card_of(1, 0), 6, &global_edited_deck));
}

bool ink(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c) > 380;  // the texts are light, the stone tile dark
}

// The dialog as it stands on the screen: its window, its OK button, the texts it drew and its client pixels.
struct Shot {
    RECT window{}, ok{};
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    DeckStatsLayout layout{};
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // A text's place in client pixels: its logical box carried onto the table above the button's strip, and a
    // pixel more on each side for the rounding.
    RECT place(const DeckStatsText& t) const
    {
        const int table = height - DECK_STATS_BUTTON_BAND;
        return {std::max(0, t.x * width / 1000 - 1), std::max(0, t.y * table / 750 - 1),
                std::min(width - 1, (t.x + t.width) * width / 1000 + 1), std::min(height - 1, (t.y + t.height) * table / 750 + 1)};
    }
};

Shot take_shot(HWND dialog)
{
    redraw(dialog);
    Shot shot;
    shot.layout = deck_stats_drawn_layout();
    ValdrenneGetWindowRect(dialog, &shot.window);
    ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, IDOK), &shot.ok);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    POINT origin{0, 0};
    ValdrenneClientToScreen(dialog, &origin);
    OffsetRect(&shot.ok, -origin.x, -origin.y);
    shot.width = client.right;
    shot.height = client.bottom;
    HDC dc = valdrenne_GetDC(dialog);
    shot.pixels.resize(static_cast<size_t>(shot.width * shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) shot.pixels[static_cast<size_t>(y * shot.width + x)] = GetPixel(dc, x, y);
    ValdrenneReleaseDC(dialog, dc);
    return shot;
}

void save_shot(const Shot& shot, const std::string& name)
{
    std::vector<uint32_t> rgba(shot.pixels.size());
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        const uint8_t bytes[4] = {GetRValue(shot.pixels[i]), GetGValue(shot.pixels[i]), GetBValue(shot.pixels[i]), 255};
        std::memcpy(&rgba[i], bytes, 4);
    }
    vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, rgba.data(), shot.width, shot.height, shot.width * 4);
}

// Relative luminance and contrast ratio as the web's accessibility rules define them.
double luminance(COLORREF c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

double contrast_ratio(COLORREF a, COLORREF b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How a text reads on the screen: the height of the ink of its measured glyph (the leading capital of a heading or
// label, the closing "%" of a count, both as tall as the capitals), and the contrast of its ink (the lightest
// colour its letters show; their smoothed edges are mixed with the stone) against the lightest stone pixel within
// three pixels of its place, outside every text's place.
struct Reading {
    int glyph_height = 0;  // 0 for a text without letters or digits (a cell's dash, the rule)
    double contrast = 0.0;
    COLORREF ink_colour = 0, ground = 0;
};

bool has_letters(const char* text)
{
    return std::any_of(text, text + std::strlen(text), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

Reading read_text(const Shot& shot, const DeckStatsText& t)
{
    Reading r;
    const RECT p = shot.place(t);
    // Each column's first and last inked row.
    std::vector<std::pair<int, int>> column_rows(static_cast<size_t>(p.right - p.left + 1), {-1, -1});
    double lightest_ink = -1.0;
    for (int y = p.top; y <= p.bottom; ++y)
        for (int x = p.left; x <= p.right; ++x) {
            const COLORREF c = shot.at(x, y);
            if (!ink(c)) continue;
            auto& rows = column_rows[static_cast<size_t>(x - p.left)];
            if (rows.first < 0) rows.first = y;
            rows.second = y;
            if (luminance(c) > lightest_ink) {
                lightest_ink = luminance(c);
                r.ink_colour = c;
            }
        }
    if (lightest_ink < 0.0) return r;

    if (has_letters(t.text)) {
        // The glyphs as runs of inked columns, a single blank column kept inside a run (a "%" may show its ring
        // apart from its stroke); a count's last glyph is its "%", a word's first its capital.
        std::vector<std::pair<int, int>> runs;  // first and last column
        for (int i = 0; i < static_cast<int>(column_rows.size()); ++i) {
            if (column_rows[static_cast<size_t>(i)].first < 0) continue;
            if (!runs.empty() && runs.back().second >= i - 2) runs.back().second = i;
            else runs.emplace_back(i, i);
        }
        const bool count = t.row >= 0 && t.column >= 0;
        const auto glyph = count ? runs.back() : runs.front();
        int top = p.bottom, bottom = p.top;
        for (int i = glyph.first; i <= glyph.second; ++i) {
            top = std::min(top, column_rows[static_cast<size_t>(i)].first);
            bottom = std::max(bottom, column_rows[static_cast<size_t>(i)].second);
        }
        r.glyph_height = bottom - top + 1;
    }

    auto in_a_place = [&](int x, int y) {
        for (int i = 0; i < shot.layout.count; ++i) {
            const RECT q = shot.place(shot.layout.texts[i]);
            if (x >= q.left && x <= q.right && y >= q.top && y <= q.bottom) return true;
        }
        return false;
    };
    double lightest = -1.0;
    for (int y = std::max(0, static_cast<int>(p.top) - 3); y <= std::min(shot.height - 1, static_cast<int>(p.bottom) + 3); ++y)
        for (int x = std::max(0, static_cast<int>(p.left) - 3); x <= std::min(shot.width - 1, static_cast<int>(p.right) + 3); ++x) {
            if (in_a_place(x, y)) continue;
            const double l = luminance(shot.at(x, y));
            if (l > lightest) {
                lightest = l;
                r.ground = shot.at(x, y);
            }
        }
    if (lightest >= 0.0) r.contrast = contrast_ratio(r.ink_colour, r.ground);
    return r;
}

TEST_F(StatisticsDialog, EveryHeaderAndLabelOfTheShippedTextsStandsInItsPlaceAndNoTextsRunTogether)
{
    fill_every_kind();
    const int lines = deckdll_load_text("menus", "STATSSCREEN");
    ASSERT_EQ(lines, 17) << "the header row, the labels and the rule";
    std::vector<std::string> shipped(text_lines, text_lines + lines);
    for (const std::string& line : shipped) EXPECT_FALSE(line.empty());

    bool drawn = false;
    g_player = [&](HWND dialog) {
        redraw(dialog);
        // The title names the dialog, the deck and its class, one blank between words.
        char title[256] = "";
        GetWindowTextA(dialog, title, sizeof title);
        EXPECT_NE(std::string(title).find(global_deckinfo.name), std::string::npos) << title;
        EXPECT_EQ(std::string(title).find("  "), std::string::npos) << "a double blank in \"" << title << "\"";
        const DeckStatsLayout& layout = deck_stats_drawn_layout();
        ASSERT_GT(layout.count, 0);
        drawn = true;
        EXPECT_TRUE(deck_stats_layout_fits(layout)) << "inside the table, no two texts closer than the gap";

        // Every header over its column's cells and every label at its row's height.
        auto find = [&](int row, int column) -> const DeckStatsText* {
            for (int i = 0; i < layout.count; ++i)
                if (layout.texts[i].row == row && layout.texts[i].column == column) return &layout.texts[i];
            return nullptr;
        };
        const int label_line[9] = {9, 10, 11, 12, 13, 14, 15, 16, 8};
        const DeckStatsText* corner = find(DECK_STATS_HEADER_ROW, DECK_STATS_LABEL_COLUMN);
        ASSERT_NE(corner, nullptr);
        EXPECT_EQ(corner->text, shipped[0]);
        for (int c = 0; c < 7; ++c) {
            const DeckStatsText* header = find(DECK_STATS_HEADER_ROW, c);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->text, shipped[1 + c]) << "column " << c;
            EXPECT_EQ(header->y, corner->y);
            for (int row = 0; row <= 8; ++row) EXPECT_EQ(find(row, c)->x, header->x) << "column " << c << " row " << row;
        }
        for (int row = 0; row <= 8; ++row) {
            const DeckStatsText* label = find(row, DECK_STATS_LABEL_COLUMN);
            ASSERT_NE(label, nullptr) << "row " << row;
            EXPECT_EQ(label->text, shipped[label_line[row] - 1]) << "row " << row;
            EXPECT_EQ(label->x, corner->x);
            for (int c = 0; c < 7; ++c) EXPECT_EQ(find(row, c)->y, label->y) << "row " << row << " column " << c;
            EXPECT_LT(label->x + label->width, find(row, 0)->x) << "row " << row;
        }
        const DeckStatsText* rule = find(DECK_STATS_RULE_ROW, DECK_STATS_LABEL_COLUMN);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->text, shipped[16]);
        EXPECT_GE(rule->y, find(7, 0)->y + find(7, 0)->height);
        EXPECT_LE(rule->y + rule->height, find(8, 0)->y);
        char cell[32];
        EXPECT_STREQ(find(8, 6)->text, "(176) 100%");
        deck_stats_cell_text(deck_count_stats(global_edited_deck), 1, 0, cell, sizeof cell);
        EXPECT_STREQ(find(1, 0)->text, cell);

        // The pixels: each text's ink inside its own place, and no ink anywhere else.
        const Shot shot = take_shot(dialog);
        constexpr int kShared = -2;  // a pixel within the places of two texts
        std::vector<int> owner(static_cast<size_t>(shot.width * shot.height), -1);
        for (int i = 0; i < layout.count; ++i) {
            const RECT p = shot.place(layout.texts[i]);
            for (int y = p.top; y <= p.bottom; ++y)
                for (int x = p.left; x <= p.right; ++x) {
                    int& o = owner[static_cast<size_t>(y * shot.width + x)];
                    o = o == -1 ? i : kShared;
                }
        }
        std::vector<int> inked(static_cast<size_t>(layout.count), 0);
        int stray = 0, shared = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                if (!ink(shot.at(x, y))) continue;
                const int i = owner[static_cast<size_t>(y * shot.width + x)];
                if (i == kShared) ++shared;
                else if (i < 0) ++stray;
                else ++inked[static_cast<size_t>(i)];
            }
        save_shot(shot, "deck_statistics_dialog.png");
        EXPECT_EQ(stray, 0) << "ink outside every text's place";
        EXPECT_EQ(shared, 0) << "ink where two texts meet";
        for (int i = 0; i < layout.count; ++i)
            EXPECT_GT(inked[static_cast<size_t>(i)], 0) << "\"" << layout.texts[i].text << "\" row " << layout.texts[i].row
                                                        << " column " << layout.texts[i].column;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    show_dialog_stats();
    EXPECT_TRUE(drawn);
}

// A deck of one colour whose counts run to three digits: the cells of its column read "(n) 100%", the widest
// texts any column holds.
void fill_one_colour()
{
    ASSERT_TRUE(insert_cards_into_deck(91, 100, &global_edited_deck));
    for (const auto& [kind, copies] : {std::pair{7, 20}, {2, 3}, {6, 1}}) {
        const int id = card_of(kind, 5);
        ASSERT_GE(id, 0) << "kind " << kind;
        ASSERT_TRUE(insert_cards_into_deck(id, copies, &global_edited_deck));
    }
    ASSERT_TRUE(insert_cards_into_deck(card_of(1, 0), 2, &global_edited_deck));
}

// Every text of the table as a player reads it in the deck builder's 1024 x 768 window: capitals at least nine
// pixels tall and ink at least 3:1 against the stone around it, the dialog whole inside the window and centred,
// and its OK button below the table.
TEST_F(StatisticsDialog, EveryTextIsLargeAndLightEnoughToReadInTheDeckBuildersWindow)
{
    constexpr int kCapitals = 9;
    constexpr double kContrast = 3.0;
    const struct {
        const char* name;
        void (*fill)();
        const char* picture;
    } decks[] = {{"every kind, 176 cards", fill_every_kind, "deck_statistics_every_kind.png"},
                 {"one colour, counts of three digits", fill_one_colour, "deck_statistics_one_colour.png"}};
    for (const auto& deck : decks) {
        SCOPED_TRACE(deck.name);
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        deck.fill();
        if (HasFatalFailure()) return;
        bool drawn = false;
        g_seen = nullptr;
        g_player = [&](HWND dialog) {
            const Shot shot = take_shot(dialog);
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);  // handled once the checks below are done
            ASSERT_EQ(shot.layout.count, 1 + 7 + 9 + 1 + 9 * 7) << "the header row, the labels, the rule and the cells";
            drawn = true;
            save_shot(shot, deck.picture);
            EXPECT_TRUE(deck_stats_layout_fits(shot.layout)) << "inside the table, no two texts closer than the gap";

            const RECT& w = shot.window;
            EXPECT_GE(w.left, 0);
            EXPECT_GE(w.top, 0);
            EXPECT_LE(w.right, 1024);
            EXPECT_LE(w.bottom, 768);
            EXPECT_LE(std::abs(w.left - (1024 - w.right)), 1) << "centred across the window";
            EXPECT_LE(std::abs(w.top - (768 - w.bottom)), 1) << "centred down the window";
            EXPECT_GE(shot.ok.left, 0);
            EXPECT_LE(shot.ok.right, shot.width);
            EXPECT_GE(shot.ok.top, shot.height - DECK_STATS_BUTTON_BAND) << "the OK button stands below the table";
            EXPECT_LE(shot.ok.bottom, shot.height);

            int lowest = 1000;
            double faintest = 1000.0;
            for (int i = 0; i < shot.layout.count; ++i) {
                const DeckStatsText& t = shot.layout.texts[i];
                const Reading r = read_text(shot, t);
                const std::string what = "\"" + std::string(t.text) + "\" row " + std::to_string(t.row) + " column " + std::to_string(t.column);
                if (has_letters(t.text)) {
                    EXPECT_GE(r.glyph_height, kCapitals) << what << ": its capitals are too small to read";
                    lowest = std::min(lowest, r.glyph_height);
                }
                EXPECT_GE(r.contrast, kContrast) << what << ": ink (" << int{GetRValue(r.ink_colour)} << ", " << int{GetGValue(r.ink_colour)} << ", "
                                                 << int{GetBValue(r.ink_colour)} << ") on stone (" << int{GetRValue(r.ground)} << ", "
                                                 << int{GetGValue(r.ground)} << ", " << int{GetBValue(r.ground)} << ")";
                faintest = std::min(faintest, r.contrast);
            }
            std::printf("%s: smallest capitals %d px, lowest contrast %.2f:1\n", deck.name, lowest, faintest);
        };
        show_dialog_stats();
        EXPECT_TRUE(drawn);
    }
}

// A card whose colour code is of no colour group is left out and noted; a note for each opening of the dialog,
// however often the dialog is drawn.
TEST_F(StatisticsDialog, ACardOfNoColourIsNotedOncePerOpening)
{
    const int id = card_of(7, 1);
    ASSERT_GE(id, 0);
    const int kept = global_raw_cards_storage[id].frame_color;
    global_raw_cards_storage[id].frame_color = 3;
    insert_cards_into_deck(id, 2, &global_edited_deck);
    insert_cards_into_deck(239, 5, &global_edited_deck);
    g_player = [](HWND dialog) {
        for (int i = 0; i < 4; ++i) redraw(dialog);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    testing::internal::CaptureStderr();
    show_dialog_stats();
    g_seen = nullptr;
    show_dialog_stats();
    const std::string said = testing::internal::GetCapturedStderr();
    global_raw_cards_storage[id].frame_color = kept;
    const std::string note = "card " + std::to_string(id) + " has colour code 3";
    size_t notes = 0;
    for (size_t at = said.find(note); at != std::string::npos; at = said.find(note, at + 1)) ++notes;
    EXPECT_EQ(notes, 2u) << said;
}

}  // namespace
