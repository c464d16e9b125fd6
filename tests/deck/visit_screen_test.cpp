// The deck builder's screen around the player's gestures, in a whole visit driven frame by frame through the ImGui
// bridge and the deck builder's overlay: the card strip holds the keyboard after a deck button and after a click on
// it; while a card is sold the big card shows that card; a card pressed takes a filter's cue card away; the menu the
// player left from is gone from the screen the question stands over; the strip draws its whole window where it
// needs no scroll bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "deck_visit_kit.h"
#include "win32/winmenu_compat.h"

namespace {

using namespace deckvisit;
using deckdialogs::g_events;

class VisitScreen : public DeckVisit {
protected:
    static POINT middle_of(HWND window)
    {
        RECT r{};
        ValdrenneGetWindowRect(window, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static HWND deck_button(int k) { return ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_DECK1_BUTTON_ID + k); }
    // The screen point in the middle of strip item i's card.
    static POINT strip_card_point(int item)
    {
        RECT cell{};
        horzlist_prep_rectangle(global_horzlist_hwnd, item, &cell);
        POINT p{(cell.left + cell.right) / 2, cell.top + global_smallcard_piclist_height / 2};
        ValdrenneClientToScreen(global_horzlist_hwnd, &p);
        return p;
    }
    static int strip_item_of_letter(char letter)
    {
        const int count = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const int id = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            if (std::tolower(static_cast<unsigned char>(global_raw_cards_storage[id].name[0])) == letter) return i;
        }
        return -1;
    }
    // A letter that the strip's last card starts with and its first does not: typed where the strip has the keys, the
    // strip moves to the first card of it.
    static char a_letter()
    {
        const int count = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0));
        const auto first_letter = [](int item) {
            const int id = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
            return static_cast<char>(std::tolower(static_cast<unsigned char>(global_raw_cards_storage[id].name[0])));
        };
        return count >= 2 && first_letter(count - 1) != first_letter(0) ? first_letter(count - 1) : 0;
    }
};

// After a click on a deck button, and after a click on the strip given when another control had the focus, the keys
// a player types reach the strip: a letter goes to the first card of that letter, End to the end of the strip.
TEST_F(VisitScreen, TheStripHoldsTheKeysAfterADeckButtonAndAfterAClickOnIt)
{
    char letter = 0;
    visit({
        [&] {
            const POINT b = middle_of(deck_button(1));
            g_events = {mouse_to(b), press_at(b), release_at(b)};
        },
        [&] {
            ASSERT_EQ(global_current_deck, 1);
            EXPECT_EQ(ValdrenneGetFocus(), global_horzlist_hwnd) << "the strip has the keys after the deck button";
            letter = a_letter();
            ASSERT_NE(letter, 0);
            PostMessageA(ValdrenneGetFocus(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(letter)), 0);
        },
        [&] {
            EXPECT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETCURSEL, 0, 0), strip_item_of_letter(letter)) << "the letter typed";
            PostMessageA(ValdrenneGetFocus(), WM_KEYDOWN, VK_END, 0);
        },
        [&] {
            int minimum = 0, maximum = 0;
            GetScrollRange(global_horzlist_hwnd, SB_HORZ, &minimum, &maximum);
            EXPECT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETTOPINDEX, 0, 0), maximum) << "End";
            const int last = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0)) - 1;
            EXPECT_EQ(GetWindowLongA(global_fullcard_hwnd, FULLCARD_CARD_INDEX),
                      SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(last), 0))
                << "the big card shows the last card End went to";
            PostMessageA(ValdrenneGetFocus(), WM_KEYDOWN, VK_HOME, 0);
        },
        [&] {
            EXPECT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETTOPINDEX, 0, 0), 0) << "Home";
            EXPECT_EQ(GetWindowLongA(global_fullcard_hwnd, FULLCARD_CARD_INDEX), SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, 0, 0))
                << "the big card shows the first card Home went to";
            // The first deck again, its button keeping the focus this time as a control does, then a click on the
            // strip's first card in view: a click, not a drag, which moves nothing.
            const POINT b = middle_of(deck_button(0));
            g_events = {mouse_to(b), press_at(b), release_at(b)};
        },
        [&] {
            ASSERT_EQ(global_current_deck, 0);
            ValdrenneSetFocus(deck_button(0));
            const int left = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETTOPINDEX, 0, 0));
            const POINT p = strip_card_point(left);
            g_events = {mouse_to(p), press_at(p), release_at(p)};
        },
        [&] {
            EXPECT_EQ(ValdrenneGetFocus(), global_horzlist_hwnd) << "the strip has the keys after a click on it";
            letter = a_letter();
            ASSERT_NE(letter, 0);
            PostMessageA(ValdrenneGetFocus(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(letter)), 0);
        },
        [&] { EXPECT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETCURSEL, 0, 0), strip_item_of_letter(letter)) << "the letter typed"; },
    });
}

// A card's sale menu opened on a stack of the deck surface, the pointer passing over another card, then the menu's
// item clicked where it lies over a third card, and the question how many copies to sell: all the while the big card
// shows the card being sold, as the mouse is the menu's while it is open.
TEST_F(VisitScreen, WhileACardIsSoldTheBigCardShowsIt)
{
    POINT sold{}, other{};
    int sold_card = -1;
    std::vector<int> shown;  // the big card's card at each look
    const auto look = [&shown] { shown.push_back(static_cast<int>(GetWindowLongA(global_fullcard_hwnd, FULLCARD_CARD_INDEX))); };
    const auto card_at = [](POINT p) {
        HWND w = WindowFromPoint(p);
        return GetParent(w) == global_decksurface_hwnd ? static_cast<int>(SendMessageA(w, DECK_MSG_CARD, 0, 0)) : -1;
    };
    int answered = 0;
    deckdialogs::g_on_frame = [&answered, &look](HWND dialog) {
        if (answered++ != 2) return;
        look();  // while the question is up
        SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, "1");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    visit(
        {
            [&] {
                // A stack (the basic lands are four copies each) on the title row of a card of its column that is
                // not the column's last: the menu, which opens below the press, lies over the cards after it.
                const std::vector<SmallCard> cards = small_cards();
                for (const SmallCard& c : cards) {
                    POINT p{};
                    if (SendMessageA(c.window, 1026, 0, 0) < 2 || !visible_point(c.window, &p)) continue;
                    RECT r{};
                    ValdrenneGetWindowRect(c.window, &r);
                    p.y = r.top + 6;
                    const int below = card_at(POINT{p.x + 30, p.y + 40});
                    if (WindowFromPoint(p) != c.window || below < 0 || below == c.card_id) continue;
                    sold = p;
                    sold_card = c.card_id;
                    break;
                }
                ASSERT_GE(sold_card, 0) << "a stack with other cards below it";
                for (const SmallCard& c : cards) {
                    POINT p{};
                    if (c.card_id != sold_card && visible_point(c.window, &p)) other = p;
                }
                SDL_Event down = press_at(sold), up = release_at(sold);
                down.button.button = up.button.button = SDL_BUTTON_RIGHT;
                g_events = {mouse_to(sold), down, up};
            },
            [&] {
                look();
                ASSERT_NE(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr) << "the sale menu is open";
                g_events = {mouse_to(other)};
            },
            [&] {
                look();
                char item[DECK_TEXT_LINE_BYTES];
                deckdll_format_line_number("menus", "SELLCARD", 7, item, sizeof item);
                const std::vector<TextSeen> texts = texts_seen();
                const TextSeen* at = seen(texts, item);  // a pointer into the texts, which must outlive it
                ASSERT_NE(at, nullptr) << item;
                const POINT p{at->ink.left + 4, (at->ink.top + at->ink.bottom) / 2};
                const int under = card_at(p);
                ASSERT_TRUE(under >= 0 && under != sold_card) << "the menu's item lies over another card";
                g_events = {mouse_to(p), press_at(p), release_at(p)};
            },
            [] {},
            [] {},
        },
        DECK_MODE_EDIT | DECK_MODE_SELL, true);
    deckdialogs::g_on_frame = nullptr;
    EXPECT_GT(answered, 2) << "the question how many copies to sell";
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown, std::vector<int>(3, sold_card)) << "the big card with the menu open, passing another card, during the question";
}

// A filter's cue card up, then a card of the strip pressed and carried away: the cue card goes with the press, as
// with any press, though the overlay holds this one back until it knows whether a card is dragged.
TEST_F(VisitScreen, APressedCardTakesTheCueCardAway)
{
    POINT p{};
    visit({
        [&] {
            p = strip_card_point(0);
            g_events = {mouse_to(p)};
        },
        [&] {
            // The cue card, as the hover timer puts it up where the pointer rests; then the press.
            SendMessageA(global_cuecard_hwnd, 1024, MAKELONG(p.x + 5, p.y + 15), reinterpret_cast<LPARAM>("Red cards"));
            ASSERT_TRUE(IsWindowVisible(global_cuecard_hwnd));
            g_events = {press_at(p)};
        },
        [&] {
            EXPECT_FALSE(IsWindowVisible(global_cuecard_hwnd)) << "the cue card, the card pressed";
            g_events = {mouse_to(POINT{p.x + 40, p.y - 200})};
        },
        [&] {
            EXPECT_FALSE(IsWindowVisible(global_cuecard_hwnd)) << "the cue card, the card carried";
            g_events = {release_at(POINT{p.x + 40, p.y - 200})};
        },
    });
}

class EmptyDeck : public VisitScreen {
protected:
    // Every card outside the deck.
    void fill_pool() override
    {
        VisitScreen::fill_pool();
        for (int32_t& e : decktest::g_pool)
            if (e != -1) e = (e & 0xFFF) | 0x4000;
    }
};

bool g_frame_had_menu = false;  // the frame drawn last began with a popup menu open, and showed it
int32_t pump_noting_the_menu(int32_t wait)
{
    const bool menu = valdrenne_win32_active_popup(nullptr, nullptr, nullptr) != nullptr;
    const int32_t answer = deckdialogs::pump(wait);
    g_frame_had_menu = menu;
    return answer;
}
std::vector<bool> g_boxes_over_menu;  // each message box: whether the screen under it showed the menu
bool note_box(const SDL_MessageBoxData* box, int* button)
{
    g_boxes_over_menu.push_back(g_frame_had_menu);
    return answer_first_button(box, button);
}

// Leaving an empty deck by the main menu's item: the question stands over the deck builder as it is, the menu the
// item was chosen from gone from the screen.
TEST_F(EmptyDeck, TheMenuLeftFromIsGoneUnderTheEmptyDecksMessage)
{
    g_boxes_over_menu.clear();
    valdrenne_win32_set_pump_proc(pump_noting_the_menu);
    valdrenne_set_message_box_presenter(note_box);
    visit({
        [&] {
            ASSERT_EQ(global_edited_deck.total, 0);
            RECT card{};
            ValdrenneGetWindowRect(global_fullcard_hwnd, &card);
            const POINT wood{card.left + 20, card.bottom + 6};  // the main window's own wood under the big card
            ASSERT_EQ(WindowFromPoint(wood), deckdll_global_main_hwnd);
            SDL_Event down = press_at(wood), up = release_at(wood);
            down.button.button = up.button.button = SDL_BUTTON_RIGHT;
            g_events = {mouse_to(wood), down, up};
        },
        [&] {
            // The menu's item, not the exit button under the same words.
            const std::string leave = deckdialogs::shipped_line("EXIT", deckdll_exit_line());
            RECT button{};
            ValdrenneGetWindowRect(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_EXIT_BUTTON_ID), &button);
            const TextSeen* item = nullptr;
            const std::vector<TextSeen> texts = texts_seen();
            for (const TextSeen& t : texts) {
                POINT at{t.ink.left, t.ink.top};
                if (t.text == leave && !ValdrennePtInRect(&button, at)) item = &t;
            }
            ASSERT_NE(item, nullptr) << leave;
            const POINT p{item->ink.left + 4, (item->ink.top + item->ink.bottom) / 2};
            g_events = {mouse_to(p), press_at(p), release_at(p)};
        },
        [] {},
        [] {},
        [&] {
            // A card into the deck, so that the visit can end.
            const POINT p = strip_card_point(0);
            g_events = {mouse_to(p), press_at(p), release_at(p), press_at(p), release_at(p)};
        },
    }, DECK_MODE_EDIT, true);
    valdrenne_set_message_box_presenter(answer_first_button);
    ASSERT_FALSE(g_boxes_over_menu.empty()) << "the message that the deck is empty";
    EXPECT_FALSE(g_boxes_over_menu.front()) << "the menu is still drawn under the message";
}

class FewCardsOutside : public VisitScreen {
protected:
    // Every card in the deck but two, which the strip shows side by side with room to spare.
    void fill_pool() override
    {
        VisitScreen::fill_pool();
        int outside = 0;
        for (int32_t& e : decktest::g_pool)
            if (e != -1 && (e & 0x4000) != 0) e = outside++ < 2 ? e : (e & 0xFFF) | 1 << 16;
    }
};

// With so few cards outside the deck that the strip needs no scroll bar, the strip draws its whole window: the place
// the bar would take is not left black.
TEST_F(FewCardsOutside, AStripThatNeedsNoScrollBarLeavesNoBlackBand)
{
    Picture band;
    visit({
        [&] {
            ASSERT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0), 1) << "one card, two copies, outside the deck";
            RECT r{};
            ValdrenneGetWindowRect(global_horzlist_hwnd, &r);
            r.top = r.bottom - ValdrenneGetSystemMetrics(SM_CYHSCROLL);
            band = frame_picture_of(r);
        },
    });
    ASSERT_FALSE(band.empty());
    const size_t black = static_cast<size_t>(std::count_if(band.begin(), band.end(), [](uint32_t p) {
        return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 24;
    }));
    EXPECT_LT(black, band.size() / 10) << black << " of " << band.size() << " pixels under the strip are black";
}

}  // namespace
