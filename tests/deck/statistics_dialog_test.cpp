// The statistics dialog opened on the texts and pictures the generator ships, as the player reads it: every
// header over its column and every label beside its row, read from the texts the dialog drew and from its
// pixels, no two texts running into each other; and the deck counted once for each opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
        std::snprintf(deckdll_base_directory, sizeof deckdll_base_directory, "%s", root_.c_str());
        global_available_slots = read_db_guts((root_ + "/CARDS.DAT").c_str());
        ASSERT_GT(global_available_slots, 900);
        // The stone tile in the card-art palette, as a visit draws it.
        ASSERT_EQ(CardArtLib_InitializeFromRoot(root_.c_str()), 1);
        ASSERT_EQ(SetupDuelPalette(), 1);
        deckdll_pictures[27] = load_pic((root_ + "/DBART/statbak1.pic").c_str());
        ASSERT_NE(deckdll_pictures[27], nullptr);
        deck_register_dialog_resources();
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
        if (deckdll_pictures[27] != nullptr) ValdrenneDeleteObject(deckdll_pictures[27]);
        deckdll_pictures[27] = nullptr;
        DestroyCardArtPalette();
        CardArtLib_Shutdown();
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
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        auto to_x = [&](int x) { return x * client.right / 1000; };
        // The table fills the client area above the strip of the OK button.
        auto to_y = [&](int y) { return y * (client.bottom - DECK_STATS_BUTTON_BAND) / 750; };
        constexpr int kShared = -2;  // a pixel within the places of two texts
        std::vector<int> owner(static_cast<size_t>(client.right * client.bottom), -1);
        for (int i = 0; i < layout.count; ++i) {
            const DeckStatsText& t = layout.texts[i];
            for (int y = std::max(0, to_y(t.y) - 1); y <= std::min<int>(client.bottom - 1, to_y(t.y + t.height) + 1); ++y)
                for (int x = std::max(0, to_x(t.x) - 1); x <= std::min<int>(client.right - 1, to_x(t.x + t.width) + 1); ++x)
                {
                    int& o = owner[static_cast<size_t>(y * client.right + x)];
                    o = o == -1 ? i : kShared;
                }
        }
        HDC dc = valdrenne_GetDC(dialog);
        std::vector<int> inked(static_cast<size_t>(layout.count), 0);
        std::vector<uint32_t> rgba(static_cast<size_t>(client.right * client.bottom));
        int stray = 0, shared = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                const uint8_t bytes[4] = {GetRValue(c), GetGValue(c), GetBValue(c), 255};
                std::memcpy(&rgba[static_cast<size_t>(y * client.right + x)], bytes, 4);
                if (!ink(c)) continue;
                const int i = owner[static_cast<size_t>(y * client.right + x)];
                if (i == kShared) ++shared;
                else if (i < 0) ++stray;
                else ++inked[static_cast<size_t>(i)];
            }
        ValdrenneReleaseDC(dialog, dc);
        vtest::save_rgba_png(vtest::artifact_dir() + "/deck_statistics_dialog.png", rgba.data(), client.right,
                             client.bottom, client.right * 4);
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
