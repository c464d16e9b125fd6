// The names on the small cards of the duel screen as the player reads them, with the longest names the shipped
// card database holds: in the hand's fan, where each card shows only the band of its title, and on both
// battlefields, upright and turned, with the card tags off and on. Every card's name is reported by the
// layer's text observer where its ink went: the whole name lies inside its card, clear of the card's tag, in
// the hand inside the band the next card leaves showing, and it is seen on the screen there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board_kit.h"
#include "art/shared_resources.h"
#include "duelscreen/duel_small_card.h"
#include "screen_shot_kit.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

// What one card window drew: its name's ink (shadow and letters) and its tag's, in the card's own pixels
// before any quarter turn.
struct CardInk {
    RECT name{};
    RECT tag{};
    int name_draws = 0;
    int tag_draws = 0;
};

struct TitleWatch {
    std::string name;
    std::string tag;
    CardInk ink;
};

void grow(RECT* box, const RECT& more)
{
    if (box->right <= box->left) {
        *box = more;
        return;
    }
    box->left = std::min(box->left, more.left);
    box->top = std::min(box->top, more.top);
    box->right = std::max(box->right, more.right);
    box->bottom = std::max(box->bottom, more.bottom);
}

void observe_title(const GdiDrawnText* drawn, void* user)
{
    auto* watch = static_cast<TitleWatch*>(user);
    if (drawn->ink.right <= drawn->ink.left) return;
    const std::string text(drawn->text, static_cast<size_t>(drawn->length));
    if (text == watch->name) {
        grow(&watch->ink.name, drawn->ink);
        ++watch->ink.name_draws;
    } else if (text == watch->tag) {
        grow(&watch->ink.tag, drawn->ink);
        ++watch->ink.tag_draws;
    }
}

bool meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

const char* title_of(int row)
{
    const int id = global_cards_data[row].card_id;
    if (id < 0 || id >= global_available_slots) return "";
    const char* title = global_raw_cards_storage[id].second_name;
    return title != nullptr ? title : "";
}

// Rows of the kind in the card file, longest title first.
std::vector<int> longest_titled(int with, int without, size_t count)
{
    std::vector<int> rows;
    for (int n = 0;; ++n) {
        const int row = boardkit::row_of_kind(with, without, n);
        if (row < 0) break;
        rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](int a, int b) { return std::strlen(title_of(a)) > std::strlen(title_of(b)); });
    if (rows.size() > count) rows.resize(count);
    return rows;
}

class CardTitles : public boardkit::BoardScreen {
protected:
    void SetUp() override
    {
        boardkit::BoardScreen::SetUp();
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(duelkit::VideoEnvironment::renderer()), 1);
    }
    void TearDown() override
    {
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        valdrenne_win32_sdl_compositor_shutdown();
        boardkit::BoardScreen::TearDown();
    }
};

TEST_F(CardTitles, EveryNameShowsWholeInsideItsCardClearOfItsTag)
{
    const std::vector<int> creatures = longest_titled(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 2);
    const std::vector<int> lands = longest_titled(CARD_TYPE_LAND, 0, 1);
    const std::vector<int> artifacts = longest_titled(CARD_TYPE_ARTIFACT, CARD_TYPE_CREATURE | CARD_TYPE_LAND, 1);
    const std::vector<int> enchantments = longest_titled(CARD_TYPE_ENCHANTMENT, 0, 1);
    const std::vector<int> hand = longest_titled(0, 0, 9);
    ASSERT_EQ(creatures.size(), 2u);
    ASSERT_EQ(hand.size(), 9u);
    ASSERT_GE(std::strlen(title_of(hand[0])), 25u) << "the longest shipped names are long";
    struct Place {
        const char* what;
        int player, slot, row;
        uint32_t state;
    };
    const std::vector<Place> places = {
        {"the longest creature", 0, 0, creatures[0], 0x2},
        {"the longest creature turned", 0, 1, creatures[0], 0x2 | 0x10},
        {"the second creature", 0, 2, creatures[1], 0x2},
        {"the longest land", 0, 3, lands[0], 0x2},
        {"the longest land turned", 0, 4, lands[0], 0x2 | 0x10},
        {"the longest artifact", 0, 5, artifacts[0], 0x2},
        {"the longest enchantment", 0, 6, enchantments[0], 0x2},
        {"the computer's longest creature", 1, 0, creatures[0], 0x2},
        {"the computer's longest creature turned", 1, 1, creatures[0], 0x2 | 0x10},
    };
    for (int layout : {1, 2})
        for (int tags : {0, 1}) {
            SCOPED_TRACE(std::string(layout == 1 ? "Standard" : "Advanced") + (tags ? ", tags on" : ", tags off"));
            open(layout);
            g_duel_interface_options.show_id_tags_on_cards = tags;
            for (const Place& p : places) boardkit::put(p.player, p.slot, p.row, p.state);
            for (size_t i = 0; i < hand.size(); ++i) boardkit::put(0, 40 + static_cast<int>(i), hand[i], 0);
            notify_duel_action(nullptr, 255);
            // The battlefields are read with the hands put away, the hand where it stands; each with its frame.
            const std::string name = std::string("card_titles_") + (layout == 1 ? "standard" : "advanced") + (tags ? "_tags" : "");
            for (HWND h : g_duel_windows.hand) ValdrenneShowWindow(h, SW_HIDE);
            const duelshot::Picture board = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
            ValdrenneShowWindow(g_duel_windows.hand[0], SW_SHOW);
            const duelshot::Picture with_hand = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
            ASSERT_EQ(board.width, 1024);
            ASSERT_EQ(with_hand.width, 1024);
            shotkit::save(board, name + ".png");
            shotkit::save(with_hand, name + "_hand.png");

            // Each card window painted once more under the observer: where its name's and its tag's ink went.
            struct Seen {
                std::string what;
                HWND window;
                CardInk ink;
                bool in_hand;
                bool turned;
                bool tagged;
            };
            std::vector<Seen> seen;
            auto read = [&](const std::string& what, HWND window, int player, int slot, bool in_hand, bool turned) {
                ASSERT_NE(window, nullptr) << what;
                TitleWatch watch{title_of(global_card_instances[player][slot].internal_card_id), " " + std::to_string(slot) + " ",
                            {}};
                valdrenne_set_gdi_text_observer(observe_title, &watch);
                InvalidateRect(window, nullptr, FALSE);
                UpdateWindow(window);
                valdrenne_set_gdi_text_observer(nullptr, nullptr);
                seen.push_back({what + " \"" + watch.name + "\"", window, watch.ink, in_hand, turned, tags != 0 && !in_hand});
            };
            ValdrenneShowWindow(g_duel_windows.hand[0], SW_HIDE);
            for (const Place& p : places) {
                const int pair[2] = {p.player, p.slot};
                HWND window = nullptr;
                find_battlefield_card_window(g_duel_windows.territory[p.player], pair, nullptr, &window);
                read(p.what, window, p.player, p.slot, false, (p.state & 0x10) != 0);
            }
            const size_t on_board = seen.size();
            ValdrenneShowWindow(g_duel_windows.hand[0], SW_SHOW);
            HWND cards[HAND_MAX_CARDS];
            const int held = hand_card_windows(g_duel_windows.hand[0], cards, HAND_MAX_CARDS);
            ASSERT_EQ(held, 9);
            for (int i = 0; i < held; ++i) {
                RECT client{};
                ValdrenneGetClientRect(cards[i], &client);
                if (client.right <= 0) continue;  // the ninth card waits off the fan
                read("in the hand", cards[i], 0, GetWindowLongA(cards[i], 4), true, false);
            }
            for (size_t k = 0; k < seen.size(); ++k) {
                const Seen& s = seen[k];
                const duelshot::Picture& picture = k < on_board ? board : with_hand;
                ValdrenneShowWindow(g_duel_windows.hand[0], k < on_board ? SW_HIDE : SW_SHOW);
                SCOPED_TRACE(s.what + ", name ink " + show(s.ink.name) + ", tag ink " + show(s.ink.tag));
                RECT card{};
                ValdrenneGetClientRect(s.window, &card);
                ASSERT_GE(s.ink.name_draws, 2) << "the name is written, with its shadow";
                EXPECT_GE(s.ink.name.left, 0) << "the name starts inside its card";
                EXPECT_LE(s.ink.name.right, card.right) << "the name ends inside its card";
                EXPECT_GE(s.ink.name.bottom - s.ink.name.top, 7) << "the name is written large enough to read";
                if (s.tagged) {
                    EXPECT_EQ(s.ink.tag_draws, 2) << "the tag is written, with its shadow";
                    EXPECT_FALSE(meet(s.ink.name, s.ink.tag)) << "the tag lies over the name";
                } else {
                    EXPECT_EQ(s.ink.tag_draws, 0);
                }
                // On the screen: where the name's letters went, the card window is what shows, and the letters'
                // light ink is there. A turned card's name is written level over its own band, as an upright one's.
                RECT where{};
                ValdrenneGetWindowRect(s.window, &where);
                RECT ink = s.ink.name;
                OffsetRect(&ink, where.left, where.top);
                int light = 0;
                for (int y = ink.top; y < ink.bottom; ++y)
                    for (int x = ink.left; x < ink.right; ++x) {
                        const POINT at{x, y};
                        if (WindowFromPoint(at) != s.window) {
                            ADD_FAILURE() << "the name is hidden at " << x << "," << y << " by "
                                          << boardkit::class_of(WindowFromPoint(at));
                            x = ink.right;
                            y = ink.bottom;
                            break;
                        }
                        const SDL_Color c = picture.at(x, y);
                        light += c.r + c.g + c.b > 600 ? 1 : 0;
                    }
                EXPECT_GT(light, 25) << "the name's letters show on the screen";
            }
        }
}

// A land's mana mark stands at the top right of its card, where the card's tag goes: with the tags on, the mark
// moves left of the tag and the two read apart, for lands of every colour (a red land's mark run into its tag
// reads as one glyph with it, "/5"). The mark is what the card's pixels gain when the mark's picture is there.
std::vector<COLORREF> window_pixels(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    HDC dc = valdrenne_window_backing_dc(window);
    std::vector<COLORREF> out;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
}

TEST_F(CardTitles, ALandsManaMarkStandsClearOfItsTag)
{
    open(1);
    g_duel_interface_options.show_id_tags_on_cards = 1;
    for (int colour = 0; colour < 5; ++colour) boardkit::put(0, colour, boardkit::row_of_kind(CARD_TYPE_LAND, 0, colour), 0x2);
    notify_duel_action(nullptr, 255);
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE("land of slot " + std::to_string(slot));
        const int pair[2] = {0, slot};
        HWND window = nullptr;
        find_battlefield_card_window(g_duel_windows.territory[0], pair, nullptr, &window);
        ASSERT_NE(window, nullptr);
        BringWindowToTop(window);
        TitleWatch watch{"", " " + std::to_string(slot) + " ", {}};
        valdrenne_set_gdi_text_observer(observe_title, &watch);
        const std::vector<COLORREF> marked = window_pixels(window);
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        ASSERT_EQ(watch.ink.tag_draws, 2) << "the tag is written, with its shadow";
        HBITMAP stripes = global_mana_stripes_pic;
        global_mana_stripes_pic = nullptr;
        const std::vector<COLORREF> unmarked = window_pixels(window);
        global_mana_stripes_pic = stripes;
        ASSERT_EQ(marked.size(), unmarked.size());
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        int mark = 0, near_tag = 0;
        const RECT& tag = watch.ink.tag;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const size_t i = static_cast<size_t>(y * client.right + x);
                if (marked[i] == unmarked[i]) continue;
                ++mark;
                // Within two pixels of the tag's letters the two run together.
                near_tag += x >= tag.left - 2 && x < tag.right + 2 && y >= tag.top - 2 && y < tag.bottom + 2;
            }
        EXPECT_GT(mark, 10) << "the land shows its mana mark";
        EXPECT_EQ(near_tag, 0) << "pixels of the mark by the tag " << show(tag);
    }
}

}  // namespace
