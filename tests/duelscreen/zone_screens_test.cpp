// The zone windows as a player sees them, over a complete generated data folder (card drawing included): the
// ante view with both rows, a graveyard's top card and its list, a deep library, a creature's face with its
// name, and a life window while life gained draws cards beside a pool holding the seventh kind of mana. Each
// picture is written to the test artifacts and checked by regions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "art/drawing.h"
#include "data/card_db.h"
#include "duel/duel_mana.h"
#include "duelscreen/duel_ante_view.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_graveyard_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_library_window.h"
#include "duelscreen/duel_mana_window.h"
#include "duelscreen/duel_window_support.h"
#include "art/gfx_palette.h"
#include "art/palette.h"
#include "art/pic.h"
#include "art/rpbits.h"
#include "win32/text_record.h"
#include "duelscreen_kit.h"
#include "zone_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

bool felt(COLORREF c)
{
    return GetGValue(c) > GetRValue(c) + 10 && GetGValue(c) > GetBValue(c) + 10 && GetGValue(c) < 120;
}

class ZoneScreens : public ::testing::Test {
protected:
    vtest::TempDir data_;
    vtest::TempDir user_;
    vtest::ScopedEnv user_folder_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    HWND main = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(vtest::generate_data(
            data_.path(), "host,text,cards,card_palette,card_frames,card_overlays,duel_fonts,duel_windows,creature_pictures"));
        zonekit::prepare_duel_screen(data_.path(), true);
        if (HasFatalFailure()) return;
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 1, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, 1);
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Morvath-the-Pale");
    }
    void TearDown() override
    {
        if (main != nullptr) ValdrenneDestroyWindow(main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }
    // Card ids of the catalogue's creatures, one after another.
    static std::vector<int> creature_ids(int count)
    {
        std::vector<int> ids;
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW && static_cast<int>(ids.size()) < count; ++row)
            if (global_cards_data[row].type == CARD_TYPE_CREATURE && global_cards_data[row].card_id > 0)
                ids.push_back(global_cards_data[row].card_id);
        return ids;
    }
};

TEST_F(ZoneScreens, TheAnteViewShowsBothRowsOnItsFelt)
{
    const std::vector<int> ids = creature_ids(16);
    ASSERT_EQ(ids.size(), 16u);
    for (int k = 0; k < 3; ++k) g_duel_displayed.ante[1][k] = CardTypeFromID(ids[static_cast<size_t>(k)]);
    for (int k = 0; k < 16; ++k) g_duel_displayed.ante[0][k] = CardTypeFromID(ids[static_cast<size_t>(k)]);
    g_duel_displayed.ante_count[1] = 3;
    g_duel_displayed.ante_count[0] = 16;
    HWND dialog = create_duel_dialog(nullptr, 235, main);
    ASSERT_NE(dialog, nullptr);
    dlgproc_ViewAntes(dialog, WM_INITDIALOG, 0, 0);
    // The dialog grew to hold its cards: the paint its new size asks for is done first, then its own.
    dlgproc_ViewAntes(dialog, WM_PAINT, 0, 0);
    HDC dc = valdrenne_GetDC(dialog);
    dlgproc_ViewAntes(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ValdrenneReleaseDC(dialog, dc);
    InvalidateRect(dialog, nullptr, FALSE);
    dlgproc_ViewAntes(dialog, WM_PAINT, 0, 0);
    zonekit::save_window(dialog, "ante_view");

    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    // The felt inside the gold border, the plates with their black text, and each row's cards.
    EXPECT_GT(zonekit::count_pixels(dialog, RECT{client.right - 40, client.bottom / 2 - 20, client.right - 20, client.bottom / 2}, felt), 300);
    RECT plate{};
    ValdrenneGetWindowRect(ValdrenneGetDlgItem(dialog, 1201), &plate);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&plate), 2);
    auto brass = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) > 110 && GetBValue(c) < 120; };
    auto ink = [](COLORREF c) { return GetRValue(c) < 50 && GetGValue(c) < 50 && GetBValue(c) < 50; };
    EXPECT_GT(zonekit::count_pixels(dialog, plate, brass), (plate.right - plate.left) * (plate.bottom - plate.top) / 3);
    EXPECT_GT(zonekit::count_pixels(dialog, plate, ink), 30) << "the label is written";
    for (int opponent : {1, 0}) {
        RECT last{};
        get_view_antes_card_rect(&last, dialog, opponent, opponent ? 2 : 15);
        ASSERT_GT(last.right, last.left);
        const RECT inner{last.left + 10, last.top + 10, last.right - 10, last.bottom - 10};
        EXPECT_LT(zonekit::count_pixels(dialog, inner, felt), (inner.right - inner.left) * (inner.bottom - inner.top) / 4)
            << "a card covers the felt";
    }
    ValdrenneDestroyWindow(dialog);
}

// The ante's cards are a row of small cards: each text they show stands in a line a player can read (the full
// card view shows the card under the pointer whole), not in lines 6 pixels high that no one reads. The cards of the catalogue with the most texts: rules, flavour, power and toughness and a cost.
struct LinesSeen {
    std::vector<std::string> small;  // texts drawn in lines lower than a player reads
    int texts = 0;
    static void hear(const GdiDrawnText* drawn, void* user)
    {
        auto* self = static_cast<LinesSeen*>(user);
        ++self->texts;
        if (drawn->drawn.bottom - drawn->drawn.top < kLegibleCardLine)
            self->small.emplace_back(std::string(drawn->text, static_cast<size_t>(drawn->length)) + " (" +
                                     std::to_string(drawn->drawn.bottom - drawn->drawn.top) + " px)");
    }
};

TEST_F(ZoneScreens, TheAnteCardsShowOnlyTextsDrawnInLinesAPlayerCanRead)
{
    // Rows of creatures with rules and flavour texts, in both rows.
    int found = 0;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW && found < 3; ++row) {
        const int id = global_cards_data[row].card_id;
        if (id < 0 || id >= global_available_slots || !(global_cards_data[row].type & CARD_TYPE_CREATURE)) continue;
        const RawCardRecord& record = global_raw_cards_storage[id];
        if (record.rules_text == nullptr || record.rules_text[0] == '\0' || record.flavour_text == nullptr ||
            record.flavour_text[0] == '\0')
            continue;
        for (int p = 0; p < 2; ++p) {
            g_duel_displayed.ante[p][found] = row;
            g_duel_displayed.ante_count[p] = found + 1;
        }
        ++found;
    }
    ASSERT_EQ(found, 3);
    HWND dialog = create_duel_dialog(nullptr, 235, main);
    ASSERT_NE(dialog, nullptr);
    dlgproc_ViewAntes(dialog, WM_INITDIALOG, 0, 0);
    ValdrenneShowWindow(dialog, SW_SHOW);
    LinesSeen seen;
    const GdiTextObserver previous = valdrenne_set_gdi_text_observer(&LinesSeen::hear, &seen);
    InvalidateRect(dialog, nullptr, TRUE);
    dlgproc_ViewAntes(dialog, WM_PAINT, 0, 0);
    valdrenne_set_gdi_text_observer(previous, nullptr);
    EXPECT_GT(seen.texts, 0) << "the cards drew no text at all";
    std::string small;
    for (const std::string& text : seen.small) small += "\n  " + text;
    EXPECT_TRUE(seen.small.empty()) << "texts in lines too low to read:" << small;
    ValdrenneDestroyWindow(dialog);
}

// The ante's cards and a graveyard's list are read card by card: each card shows its name, the figure of its cost's
// generic part and its power and toughness whole inside the card, at a size a player reads (creatures of the
// catalogue with a generic cost, two in each ante row, side by side, and three in the list). The record of drawn
// text reads the window's own pixels as it painted them.
std::vector<TextSeen> painted_texts(HWND window, const std::function<void()>& paint)
{
    valdrenne_text_record_start();
    paint();
    TextRecordFrame frame;
    frame.screen = valdrenne_window_backing_dc(window);
    std::vector<TextSeen> texts;
    valdrenne_text_record_snapshot(&frame, &texts);
    valdrenne_text_record_stop();
    return texts;
}

// What of the card is missing: its name, its cost's figure or its power and toughness, none shown whole inside `card`
// with capitals and figures at least 7 pixels high.
std::string missing(const std::vector<TextSeen>& texts, const RECT& card, int id)
{
    const RawCardRecord& record = global_raw_cards_storage[id];
    char figures[32];
    FormatPowerToughness(record.power, record.toughness, figures, sizeof figures);
    const std::string cost = std::to_string(global_cards_data[CardTypeFromID(id)].generic_cost);
    std::string report;
    for (const std::string& wanted : {std::string(record.name), cost, std::string(figures)}) {
        bool found = false;
        for (const TextSeen& t : texts)
            found |= t.text == wanted && t.seen == t.reference && t.letter_rows >= 7 && t.ink.left >= card.left &&
                     t.ink.right <= card.right && t.ink.top >= card.top && t.ink.bottom <= card.bottom;
        if (!found) report += " \"" + wanted + "\"";
    }
    return report;
}

TEST_F(ZoneScreens, TheAnteAndAGraveyardsListShowEachCardsNameCostAndFigures)
{
    std::vector<int> ids;
    for (int row = 5; row < CARD_FIRST_EFFECT_ROW && ids.size() < 4; ++row) {
        const CardData& data = global_cards_data[row];
        if (data.type == CARD_TYPE_CREATURE && data.card_id > 0 && data.generic_cost > 0 && data.generic_cost < 10)
            ids.push_back(data.card_id);
    }
    ASSERT_EQ(ids.size(), 4u);
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 2; ++k) g_duel_displayed.ante[p][k] = CardTypeFromID(ids[static_cast<size_t>(2 * p + k)]);
        g_duel_displayed.ante_count[p] = 2;
    }
    HWND dialog = create_duel_dialog(nullptr, 235, main);
    ASSERT_NE(dialog, nullptr);
    dlgproc_ViewAntes(dialog, WM_INITDIALOG, 0, 0);
    ValdrenneShowWindow(dialog, SW_SHOW);
    const std::vector<TextSeen> ante = painted_texts(dialog, [dialog] {
        InvalidateRect(dialog, nullptr, TRUE);
        dlgproc_ViewAntes(dialog, WM_PAINT, 0, 0);
    });
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 2; ++k) {
            RECT card{};
            get_view_antes_card_rect(&card, dialog, p, k);
            EXPECT_EQ(missing(ante, card, ids[static_cast<size_t>(2 * p + k)]), "") << "ante card " << k << " of player " << p;
        }
    ValdrenneDestroyWindow(dialog);

    for (int i = 0; i < 3; ++i) g_duel_displayed.graveyard[0][i] = ids[static_cast<size_t>(i)];
    g_duel_displayed.graveyard_count[0] = 3;
    HWND graveyard = g_duel_windows.graveyard[0];
    SendMessageA(graveyard, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    HWND list = reinterpret_cast<HWND>(ValdrenneGetWindowLongPtrA(graveyard, 4));
    ASSERT_NE(list, nullptr);
    for (HWND card = ValdrenneGetWindow(list, GW_CHILD); card != nullptr; card = ValdrenneGetWindow(card, GW_HWNDNEXT)) {
        const std::vector<TextSeen> listed = painted_texts(card, [card] {
            InvalidateRect(card, nullptr, FALSE);
            UpdateWindow(card);
        });
        RECT client{};
        ValdrenneGetClientRect(card, &client);
        EXPECT_EQ(missing(listed, client, GetWindowLongA(card, 0)), "") << "the list's card " << GetWindowLongA(card, 0);
        // Side by side: no other card of the list lies over it.
        RECT r{};
        ValdrenneGetWindowRect(card, &r);
        for (HWND other = ValdrenneGetWindow(list, GW_CHILD); other != nullptr; other = ValdrenneGetWindow(other, GW_HWNDNEXT)) {
            RECT o{};
            ValdrenneGetWindowRect(other, &o);
            if (other == card) continue;
            EXPECT_FALSE(o.left < r.right && r.left < o.right && o.top < r.bottom && r.top < o.bottom);
        }
    }
    SendMessageA(graveyard, GRAVEYARD_MSG_LIST, 0, 0);
}

TEST_F(ZoneScreens, AGraveyardShowsItsTopCardAndItsListAndALibraryItsPile)
{
    const std::vector<int> ids = creature_ids(6);
    for (int i = 0; i < 6; ++i) g_duel_displayed.graveyard[0][i] = ids[static_cast<size_t>(i)];
    g_duel_displayed.graveyard_count[0] = 6;
    g_duel_displayed.library_count[0] = 60;
    HWND graveyard = g_duel_windows.graveyard[0], library = g_duel_windows.library[0];
    SendMessageA(graveyard, DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(load_duel_art_picture("GRAVE_GREEN.pic")), 0);
    for (HWND w : {graveyard, library}) {
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
    zonekit::save_window(graveyard, "graveyard_top_card");
    zonekit::save_window(library, "library_pile");
    EXPECT_EQ(GetWindowLongA(graveyard, 0), ids[5]);
    auto not_black = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 60; };
    EXPECT_GT(zonekit::count_pixels(graveyard, RECT{0, 0, 64, 96}, not_black), 64 * 96 / 2) << "the top card is drawn";
    // The pile: the front card's back at the upper left, the edges of the cards behind it at the lower right.
    int f = 0, g = 0;
    library_pile_depth(60, 64, 96, &f, &g);
    EXPECT_GT(zonekit::count_pixels(library, RECT{2, 20, 64 - f - 2, 96 - g - 2}, not_black), 300);
    EXPECT_GT(zonekit::count_pixels(library, RECT{64 - f, 96 - g, 64, 96}, not_black), 10);

    SendMessageA(graveyard, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    HWND list = nullptr;
    EnumChildWindows(
        main,
        [](HWND window, LPARAM out) -> BOOL {
            char name[32] = "";
            GetClassNameA(window, name, sizeof(name));
            if (std::strcmp(name, "ExpandedGraveyard") == 0) *reinterpret_cast<HWND*>(out) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&list));
    ASSERT_NE(list, nullptr);
    for (HWND card = ValdrenneGetWindow(list, GW_CHILD); card != nullptr; card = ValdrenneGetWindow(card, GW_HWNDNEXT)) {
        UpdateWindow(card);
        RECT c{};
        ValdrenneGetClientRect(card, &c);
        EXPECT_GT(zonekit::count_pixels(card, c, not_black), c.right * c.bottom / 2) << GetWindowLongA(card, 0);
    }
    zonekit::save_window(ValdrenneGetWindow(list, GW_CHILD), "graveyard_list_card");
    SendMessageA(graveyard, GRAVEYARD_MSG_LIST, 0, 0);
}

TEST_F(ZoneScreens, ACreaturesFaceStandsInItsNicheWithItsName)
{
    g_last_duel_enemy_primary_color = 4;
    HWND face = g_duel_windows.face[1];
    char path[VALDRENNE_PATH_BUFFER + 16];
    std::snprintf(path, sizeof(path), "%s\\%03d.pic", global_faces_path, 5);
    HBITMAP portrait = load_duel_portrait(path);
    ASSERT_NE(portrait, nullptr);
    SendMessageA(face, DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(portrait), 0);
    ValdrenneShowWindow(face, SW_SHOW);
    UpdateWindow(face);
    zonekit::save_window(face, "opponent_face");
    RECT c{};
    ValdrenneGetClientRect(face, &c);
    auto red = [](COLORREF p) { return GetRValue(p) > GetGValue(p) + 30 && GetRValue(p) > GetBValue(p) + 30; };
    EXPECT_GT(zonekit::count_pixels(face, RECT{0, 0, 30, c.bottom}, red), 30 * c.bottom / 2) << "the red backdrop";
    auto letters = [](COLORREF p) { return zonekit::near(p, 247, 247, 246, 12); };
    EXPECT_GT(zonekit::count_pixels(face, RECT{0, c.bottom * 3 / 4, c.right, c.bottom}, letters), 40) << "Morvath";

    // The portrait was drawn in the adventure's palette: every pixel keeps its colour in the card-art palette.
    const std::string bytes = vtest::read_file(data_.path() + "/faces/005.pic");
    std::vector<uint8_t> indices;
    int w = 0, h = 0;
    PaletteChunk block{};
    ASSERT_EQ(DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &indices, &w, &h, &block,
                                  size_t{1} << 20),
              1);
    DIBSECTION section{};
    ASSERT_GE(valdrenne_GetObjectA(portrait, sizeof(section), &section), static_cast<int>(sizeof(section)));
    const uint8_t* loaded = static_cast<const uint8_t*>(section.dsBm.bmBits);
    int far_off = 0;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w / 2; x += 3) {
            const uint8_t* want = block.colours[indices[static_cast<size_t>(y) * w + x]];
            const RGBQUAD got = g_cardArtPalette[loaded[static_cast<size_t>(y) * section.dsBm.bmWidthBytes + x]];
            const int d = std::abs(want[0] - got.rgbRed) + std::abs(want[1] - got.rgbGreen) + std::abs(want[2] - got.rgbBlue);
            far_off += d > 90 ? 1 : 0;
        }
    EXPECT_EQ(far_off, 0);
}

TEST_F(ZoneScreens, LifeThatDrawsCardsAndAPoolWithTheSeventhKind)
{
    g_life[0] = 9;
    g_poison_counters[0] = 2;
    g_card_431_active[0] = 1;
    g_raw_mana_available[0][0] = 2;
    g_raw_mana_available[0][6] = 3;
    g_raw_mana_available[0][3] = 1;
    apply_duel_backdrop_art(0, 3, 2);
    notify_duel_action(nullptr, 255);
    HWND life = g_duel_windows.life[0], mana = g_duel_windows.mana[0];
    UpdateWindow(life);
    UpdateWindow(mana);
    zonekit::save_window(life, "life_drawing_cards");
    zonekit::save_window(mana, "mana_pool_seventh_kind");
    auto heart = [](COLORREF p) { return GetRValue(p) > 140 && GetGValue(p) < 90 && GetBValue(p) < 90; };
    EXPECT_GT(zonekit::count_pixels(life, RECT{0, 0, 128, 96}, heart), 100) << "the picture in place of the number";
    RECT seventh{};
    get_mana_pool_text_rect(&seventh, mana, 6);
    ASSERT_GT(seventh.right, seventh.left);
    auto gold = [](COLORREF p) { return zonekit::near(p, 210, 170, 40, 20); };
    EXPECT_GT(zonekit::count_pixels(mana, seventh, gold), 10) << "the seventh kind's amount in gold";
}

}  // namespace
