// The deck builder under the player's mouse, in a whole visit opened as the adventure opens it and driven frame by
// frame through the ImGui bridge and the deck builder's overlay: the big card while a card is carried over other
// cards and over the card strip, two quick clicks on the deck surface's cards, on one card and on two, and a drag
// whose press, moves and release a busy program reads in one or two frames.
#include <gtest/gtest.h>

#include <imgui.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deck_visit_kit.h"
#include "win32/clock.h"

namespace {

using namespace deckvisit;
using deckdialogs::g_events;
using deckdialogs::g_renderer;
using deckdialogs::g_window;

class CardPointer : public DeckVisit {};

// While a card is carried, the big card keeps showing it, over other cards of the deck surface and over the card
// strip, which show theirs when the mouse only passes over them; once the card is dropped, passing over a card shows
// that card again.
TEST_F(CardPointer, TheBigCardShowsTheCarriedCardUntilItIsDropped)
{
    POINT a{}, b{}, strip{}, strip_next{};
    int card_a = -1, card_b = -1;
    Picture shows_a, shows_b, shows_strip;
    std::vector<std::pair<std::string, Picture>> carried;
    Picture after_drop;
    auto note = [&](const char* where) { return [&carried, where] { carried.push_back({where, big_card()}); }; };
    auto then = [](Step first, Step second) {
        return [first, second] {
            first();
            second();
        };
    };

    visit({
        // Two cards of the surface far apart, and the strip's first card.
        [&] {
            const std::vector<SmallCard> cards = small_cards();
            ASSERT_GE(cards.size(), 2u);
            ASSERT_TRUE(visible_point(cards.front().window, &a));
            card_a = cards.front().card_id;
            for (const SmallCard& c : cards) {
                POINT p{};
                if (c.card_id == card_a || !visible_point(c.window, &p) || std::labs(p.x - a.x) + std::labs(p.y - a.y) < 100)
                    continue;
                b = p;
                card_b = c.card_id;
            }
            ASSERT_GE(card_b, 0) << "a second card far from the first";
            RECT r{};
            ValdrenneGetWindowRect(global_horzlist_hwnd, &r);
            const int cell = GetWindowWord(global_horzlist_hwnd, HORZLIST_WIDTHPLUSSPACE_INDEX);
            strip = POINT{r.left + cell / 2, r.top + 20};
            strip_next = POINT{r.left + cell + cell / 2, r.top + 20};
            g_events = {mouse_to(b)};
        },
        [&] {
            shows_b = big_card();
            g_events = {mouse_to(strip)};
        },
        [&] {
            shows_strip = big_card();
            g_events = {mouse_to(a)};
        },
        [&] {
            shows_a = big_card();
            g_events = {press_at(a)};
        },
        // Carried: away from its place, over the other card, over the strip's cards and back.
        then(note("pressed"), [&] { g_events = {mouse_to(POINT{a.x + 12, a.y + 4})}; }),
        then(note("lifted"), [&] { g_events = {mouse_to(b)}; }),
        then(note("over the other card"), [&] { g_events = {mouse_to(POINT{b.x + 3, b.y + 3})}; }),
        then(note("moving over the other card"), [&] { g_events = {mouse_to(strip)}; }),
        then(note("over the strip"), [&] { g_events = {mouse_to(strip_next)}; }),
        then(note("over the strip's next card"), [&] { g_events = {mouse_to(POINT{a.x + 6, a.y + 6})}; }),
        then(note("back at its place"), [&] { g_events = {release_at(POINT{a.x + 6, a.y + 6})}; }),
        // Dropped: the other card, wherever the surface laid it out now.
        [&] {
            for (const SmallCard& c : small_cards())
                if (c.card_id == card_b && visible_point(c.window, &b)) break;
            g_events = {mouse_to(b)};
        },
        [&] { after_drop = big_card(); },
    });

    ASSERT_FALSE(shows_a.empty());
    ASSERT_GT(differing(shows_a, shows_b), 1000u) << "the two cards look alike in the big card";
    ASSERT_GT(differing(shows_a, shows_strip), 1000u) << "the strip's first card looks like the carried card";
    ASSERT_EQ(carried.size(), 7u);
    for (const auto& [where, shown] : carried) EXPECT_EQ(differing(shown, shows_a), 0u) << "the big card, the card carried " << where;
    EXPECT_EQ(differing(after_drop, shows_b), 0u) << "passing over the other card after the drop";
}

// A card of the strip, a card of the deck, then the same card of the strip again: the big card shows each card the
// mouse is over, also the strip's card it showed before, which is still the strip's current item.
TEST_F(CardPointer, TheBigCardComesBackToAStripCardHoveredAgain)
{
    POINT deck_card{}, strip{};
    Picture shows_strip, shows_deck_card, shows_strip_again;
    visit({
        [&] {
            const std::vector<SmallCard> cards = small_cards();
            ASSERT_FALSE(cards.empty());
            ASSERT_TRUE(visible_point(cards.front().window, &deck_card));
            RECT r{};
            ValdrenneGetWindowRect(global_horzlist_hwnd, &r);
            const int cell = GetWindowWord(global_horzlist_hwnd, HORZLIST_WIDTHPLUSSPACE_INDEX);
            strip = POINT{r.left + cell / 2, r.top + 20};
            g_events = {mouse_to(strip)};
        },
        [&] {
            shows_strip = big_card();
            g_events = {mouse_to(deck_card)};
        },
        [&] {
            shows_deck_card = big_card();
            g_events = {mouse_to(POINT{strip.x + 4, strip.y + 3})};
        },
        [&] { shows_strip_again = big_card(); },
    });
    ASSERT_FALSE(shows_strip.empty());
    ASSERT_GT(differing(shows_strip, shows_deck_card), 1000u) << "the deck's card looks like the strip's in the big card";
    EXPECT_EQ(differing(shows_strip_again, shows_strip), 0u) << "the big card, back over the strip's card";
}

// A letter typed while the card strip has the keyboard brings the strip to the first card of the library whose name
// starts with that letter, in either case, and the big card shows it.
TEST_F(CardPointer, ALetterTypedInTheStripGoesToTheFirstCardOfThatLetter)
{
    std::vector<std::string> names;  // the library in its order, as the strip shows it
    char letter = 0;
    size_t expected = 0;
    visit({
        [&] {
            ASSERT_EQ(ValdrenneGetFocus(), global_horzlist_hwnd) << "the strip has the keyboard";
            const int count = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i)
                names.push_back(global_raw_cards_storage[SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)].name);
            ASSERT_GE(names.size(), 2u);
            // The letter of the last card: the first card of that letter lies past the cards in view.
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(names.back()[0])));
            while (std::tolower(static_cast<unsigned char>(names[expected][0])) != letter) ++expected;
            ASSERT_NE(std::tolower(static_cast<unsigned char>(names[0][0])), letter) << "the strip starts on another letter";
            PostMessageA(ValdrenneGetFocus(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(letter)), 0);
        },
        [&] {
            EXPECT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETCURSEL, 0, 0), static_cast<LRESULT>(expected));
            const int left = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETTOPINDEX, 0, 0));
            const int in_view = GetWindowWord(global_horzlist_hwnd, HORZLIST_PICSINLINE_INDEX);
            EXPECT_TRUE(left <= static_cast<int>(expected) && static_cast<int>(expected) < left + in_view) << "the card is in view";
            const int shown = static_cast<int>(GetWindowLongA(global_fullcard_hwnd, FULLCARD_CARD_INDEX));
            EXPECT_STREQ(global_raw_cards_storage[shown].name, names[expected].c_str()) << "the big card";
            // The same letter again, in the other case: the next card of that letter, or the same when it is the only one.
            PostMessageA(ValdrenneGetFocus(), WM_CHAR, static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(letter))), 0);
        },
        [&] {
            size_t next = expected + 1;
            while (next < names.size() && std::tolower(static_cast<unsigned char>(names[next][0])) != letter) ++next;
            if (next == names.size()) next = expected;
            EXPECT_EQ(SendMessageA(global_horzlist_hwnd, LB_GETCURSEL, 0, 0), static_cast<LRESULT>(next));
        },
    });
    ASSERT_FALSE(names.empty());
}

// Pixels of the picture in the yellow of a small card's count (RGBA bytes in memory order).
int count_ink(const Picture& picture)
{
    int n = 0;
    for (uint32_t p : picture) {
        const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
        n += r > 170 && g > 150 && b < 110;
    }
    return n;
}

// The top right corner of a small card's rectangle, where its count stands.
RECT count_corner(const RECT& card)
{
    const LONG w = card.right - card.left, h = card.bottom - card.top;
    return RECT{card.right - w / 4, card.top, card.right, card.top + h / 8};
}

// A card taken from a stack of the deck surface is one copy: the picture that follows the mouse shows no count,
// while the stack it leaves still shows its own.
TEST_F(CardPointer, TheCopyCarriedFromAStackShowsNoCount)
{
    RECT stack{}, carried{};
    POINT press{}, away{};
    int stack_ink = -1, carried_ink = -1;
    Picture before, during;
    visit({
        [&] {
            // A stack of a card whose frame has none of the count's yellow: black, blue or green.
            HWND found = nullptr;
            for (const SmallCard& c : small_cards()) {
                const int colour = global_raw_cards_storage[c.card_id].frame_color;
                if (SendMessageA(c.window, 1026, 0, 0) >= 2 && (colour == 1 || colour == 2 || colour == 5) &&
                    visible_point(c.window, &press)) {
                    found = c.window;
                    break;
                }
            }
            ASSERT_NE(found, nullptr) << "a stack of a black, blue or green card";
            ValdrenneGetWindowRect(found, &stack);
            stack_ink = count_ink(frame_picture_of(count_corner(stack)));
            // Carried to the empty right part of the deck surface.
            RECT surface{};
            ValdrenneGetWindowRect(global_decksurface_hwnd, &surface);
            const LONG dx = surface.right - 60 - stack.right;
            carried = RECT{stack.left + dx, stack.top, stack.right + dx, stack.bottom};
            away = POINT{press.x + dx, press.y};
            before = frame_picture_of(carried);
            g_events = {mouse_to(press), press_at(press)};
        },
        [&] { g_events = {mouse_to(POINT{(press.x + away.x) / 2, press.y})}; },
        [&] { g_events = {mouse_to(away)}; },
        [&] {
            during = frame_picture_of(carried);
            carried_ink = count_ink(frame_picture_of(count_corner(carried)));
            g_events = {mouse_to(press), release_at(press)};
        },
    });
    ASSERT_GT(stack_ink, 8) << "the stack shows its count";
    ASSERT_GT(differing(before, during), during.size() / 2) << "the card is carried where it was looked for";
    EXPECT_EQ(carried_ink, 0) << "the carried copy shows a count";
}

// Where the deck is only shown, the buttons of the other decks are drawn unlike the live ones and a click on them
// switches nothing; where it is edited they look like the current deck's button.
TEST_F(CardPointer, TheOtherDecksButtonsLookAndActDisabledWhereTheDeckIsOnlyShown)
{
    const std::string current = deckdialogs::shipped_line("DECKNUMBERS", 4), other = deckdialogs::shipped_line("DECKNUMBERS", 2);
    COLORREF edited_other = 0;
    for (const int mode : {DECK_MODE_EDIT, 0}) {
        SCOPED_TRACE(mode == 0 ? "only shown" : "edited");
        COLORREF current_colour = 0, other_colour = 0;
        HWND button = nullptr;
        visit(
            {
                [&] {
                    const std::vector<TextSeen> texts = texts_seen();
                    const TextSeen* a = seen(texts, current);
                    const TextSeen* b = seen(texts, other);
                    ASSERT_NE(a, nullptr) << current;
                    ASSERT_NE(b, nullptr) << other;
                    current_colour = a->colour;
                    other_colour = b->colour;
                    button = ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_DECK1_BUTTON_ID + 1);
                    ASSERT_NE(button, nullptr);
                    RECT r{};
                    ValdrenneGetWindowRect(button, &r);
                    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                    g_events = {mouse_to(middle), press_at(middle), release_at(middle)};
                },
                [&] {
                    if (mode == 0) {
                        EXPECT_EQ(global_current_deck, 0) << "a click on the other deck's button switches nothing";
                        EXPECT_FALSE(IsWindowEnabled(button));
                    } else {
                        EXPECT_EQ(global_current_deck, 1) << "the click switches to the second deck";
                        // Back to the first deck: the second is empty, and an empty deck is not left.
                        RECT r{};
                        ValdrenneGetWindowRect(ValdrenneGetDlgItem(deckdll_global_main_hwnd, DECK_DECK1_BUTTON_ID), &r);
                        const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                        g_events = {mouse_to(middle), press_at(middle), release_at(middle)};
                    }
                },
                [] { EXPECT_EQ(global_current_deck, 0); },
            },
            mode, true);
        if (mode == 0) {
            EXPECT_NE(other_colour, current_colour) << "the other deck's button is drawn like the current deck's";
            EXPECT_NE(other_colour, edited_other) << "the other deck's button is drawn as where it can be clicked";
        } else {
            EXPECT_EQ(other_colour, current_colour);
            edited_other = other_colour;
        }
        fill_pool();
    }
}

// Two quick clicks on the deck surface's cards. On one card they are its double click, which takes a copy back to
// the library. On two cards they are two clicks, however near the second is to the first: a press on the next card of
// a pile a few pixels below, or on a card far away, gets what a single click gets, which moves nothing.
TEST_F(CardPointer, TwoQuickClicksAreADoubleClickOnlyOnOneCard)
{
    enum class Second { same_card, next_card, far_card };
    const struct {
        const char* name;
        Second second;
        int taken;  // cards the two clicks take out of the deck
    } cases[] = {
        {"the same card", Second::same_card, 1},
        {"the next card, three pixels below", Second::next_card, 0},
        {"a card far away", Second::far_card, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_pool();
        // A bridge of its own for each case, which counts no click of the case before; two presses are quick however
        // slowly a loaded machine draws the frames between them.
        valdrenne_win32_imgui_shutdown();
        ASSERT_EQ(valdrenne_win32_imgui_init(g_window, g_renderer), 1);
        ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
        ImGui::GetIO().MouseDoubleClickTime = 3600.0f;
        POINT first{}, second{};
        int before = -1, after = -1;
        visit({
            [&] {
                // A point of a card whose neighbour three pixels below is another card of the surface.
                RECT surface{};
                ValdrenneGetWindowRect(global_decksurface_hwnd, &surface);
                HWND card = nullptr, next = nullptr;
                for (LONG y = surface.top; y < surface.bottom - 3 && next == nullptr; y += 2)
                    for (LONG x = surface.left; x < surface.right && next == nullptr; x += 2) {
                        HWND here = WindowFromPoint(POINT{x, y});
                        HWND below = WindowFromPoint(POINT{x, y + 3});
                        if (here == nullptr || below == nullptr || here == below ||
                            GetParent(here) != global_decksurface_hwnd || GetParent(below) != global_decksurface_hwnd)
                            continue;
                        card = here;
                        next = below;
                        first = POINT{x, y};
                    }
                ASSERT_NE(next, nullptr) << "no card of the surface lies just above another";
                second = first;
                if (c.second == Second::next_card) second.y += 3;
                if (c.second == Second::far_card) {
                    bool found = false;
                    for (const SmallCard& other : small_cards()) {
                        POINT p{};
                        if (other.window == card || !visible_point(other.window, &p) ||
                            std::labs(p.x - first.x) + std::labs(p.y - first.y) < 60)
                            continue;
                        second = p;
                        found = true;
                        break;
                    }
                    ASSERT_TRUE(found) << "no card far from the first";
                }
                before = deck_total();
                g_events = {mouse_to(first), press_at(first), release_at(first)};
            },
            [&] { g_events = {mouse_to(second), press_at(second), release_at(second)}; },
            [&] { after = deck_total(); },
        });
        ASSERT_GT(before, 0);
        EXPECT_EQ(before - after, c.taken) << "cards the two clicks took out of the deck";
    }
}

// The deck builder takes a double click within the program's one double-click time, as every other screen does:
// two clicks on one card 0.4 s apart by the program's clock are its double click, 0.6 s apart two clicks.
TEST_F(CardPointer, TwoClicksOnACardWithinTheDoubleClickTimeAreItsDoubleClick)
{
    const struct {
        int gap_ms;
        int taken;  // cards the two clicks take out of the deck
    } cases[] = {{400, 1}, {600, 0}};
    valdrenne_clock_set_virtual(1000, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gap_ms) + " ms apart");
        fill_pool();
        valdrenne_win32_imgui_shutdown();
        ASSERT_EQ(valdrenne_win32_imgui_init(g_window, g_renderer), 1);
        POINT at{};
        int before = -1, after = -1;
        visit({
            [&] {
                bool found = false;
                for (const SmallCard& card : small_cards())
                    if (GetParent(card.window) == global_decksurface_hwnd && visible_point(card.window, &at)) {
                        found = true;
                        break;
                    }
                ASSERT_TRUE(found) << "no card of the deck surface shows";
                before = deck_total();
                g_events = {mouse_to(at), press_at(at), release_at(at)};
            },
            [&] { valdrenne_clock_advance(static_cast<uint64_t>(c.gap_ms)); },
            [&] { g_events = {mouse_to(at), press_at(at), release_at(at)}; },
            [&] { after = deck_total(); },
        });
        ASSERT_GT(before, 0);
        EXPECT_EQ(before - after, c.taken) << "cards the two clicks took out of the deck";
    }
    valdrenne_clock_set_real();
}

// The copies of a card in the edited deck.
int copies_in_deck(int card_id)
{
    int n = 0;
    for (int i = 0; i < global_edited_deck.entry_count; ++i)
        if (global_edited_deck.entries[i].card_id == card_id) n += global_edited_deck.entries[i].count;
    return n;
}

// A program busy while the player drags reads the whole gesture at once: the press, the moves and the release in the
// events of one frame, or split over two. It is still a drag, and the card lands where the mouse was let go: a card
// of the strip on the deck surface goes into the deck, a card of the deck surface on the strip goes out of it.
TEST_F(CardPointer, ADragReadInOneOrTwoFramesMovesTheCard)
{
    enum class From { Strip, Surface };
    struct Case {
        const char* name;
        From from;
        size_t first_frame;  // the gesture's events handed in the first frame; the rest come in the next
    };
    // The gesture: the pointer at the card, the press, eight moves, the release.
    constexpr size_t kEvents = 11;
    const Case cases[] = {
        {"strip to surface, all in one frame", From::Strip, kEvents},
        {"strip to surface, the press alone first", From::Strip, 2},
        {"strip to surface, the release alone next", From::Strip, kEvents - 1},
        {"strip to surface, the press and half the moves first", From::Strip, 6},
        {"surface to strip, all in one frame", From::Surface, kEvents},
        {"surface to strip, the press alone first", From::Surface, 2},
        {"surface to strip, the release alone next", From::Surface, kEvents - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int card = -1, before = -1, after = -1, total_before = -1, total_after = -1;
        std::vector<SDL_Event> gesture;
        visit({
            [&] {
                POINT from{}, to{};
                RECT surface{}, strip{};
                ValdrenneGetWindowRect(global_decksurface_hwnd, &surface);
                ValdrenneGetWindowRect(global_horzlist_hwnd, &strip);
                if (c.from == From::Strip) {
                    const int first = GetWindowWord(global_horzlist_hwnd, HORZLIST_LEFTPIC_INDEX);
                    card = static_cast<int>(SendMessageA(global_horzlist_hwnd, LB_GETITEMDATA, static_cast<WPARAM>(first), 0));
                    RECT item{};
                    horzlist_prep_rectangle(global_horzlist_hwnd, first, &item);
                    from = POINT{(item.left + item.right) / 2, item.top + global_smallcard_piclist_height / 2};
                    ValdrenneClientToScreen(global_horzlist_hwnd, &from);
                    ASSERT_EQ(WindowFromPoint(from), global_horzlist_hwnd) << "the strip's first card";
                    // The deck surface's empty right part.
                    to = POINT{surface.right - 40, (surface.top + surface.bottom) / 2};
                } else {
                    const std::vector<SmallCard> cards = small_cards();
                    ASSERT_FALSE(cards.empty());
                    ASSERT_TRUE(visible_point(cards.front().window, &from));
                    card = cards.front().card_id;
                    // The strip, past its last card.
                    to = POINT{strip.right - 20, strip.top + global_smallcard_piclist_height / 2};
                    ASSERT_EQ(WindowFromPoint(to), global_horzlist_hwnd) << "the strip under the release";
                }
                ASSERT_GE(card, 0);
                before = copies_in_deck(card);
                total_before = deck_total();
                gesture = {mouse_to(from), press_at(from)};
                for (int step = 1; step <= 8; ++step)
                    gesture.push_back(mouse_to(POINT{from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8}));
                gesture.push_back(release_at(to));
                ASSERT_EQ(gesture.size(), kEvents);
                g_events.assign(gesture.begin(), gesture.begin() + static_cast<std::ptrdiff_t>(c.first_frame));
                // The rest in the frame right after this one.
                frames_per_step_ = 1;
            },
            [&] {
                g_events.assign(gesture.begin() + static_cast<std::ptrdiff_t>(c.first_frame), gesture.end());
                frames_per_step_ = 4;
            },
            [&] {},
            [&] {
                after = copies_in_deck(card);
                total_after = deck_total();
            },
        });
        ASSERT_GE(before, 0) << "the visit ran no step";
        const int moved = c.from == From::Strip ? 1 : -1;
        EXPECT_EQ(after - before, moved) << "copies of the dragged card in the deck";
        EXPECT_EQ(total_after - total_before, moved) << "cards in the deck";
    }
}

}  // namespace
