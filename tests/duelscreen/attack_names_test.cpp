// The names on the cards of the attack window as a player reads them, with the longest names of the shipped
// cards: a band of attackers fanned out, two blockers in front of one attacker, an aura stacked above its host.
// Each card's name is reported by the layer's text observer as it is drawn; every name must show whole, no other
// card of the window lying over any of its ink, and no two names' ink may touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "data/card_db.h"
#include "data/global_state.h"
#include "data/shared_startup.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen_kit.h"
#include "generated_screen_kit.h"
#include "video_kit.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/winbase_compat.h"

// The test builds the attack window for two layouts and two scenes, then compares rectangles in
// place of pixels. Card instances are written straight into the global table, the window is laid
// out from them, and each card window is repainted alone while an observer collects the texts it
// draws. The collected names keep the front-to-back order of the windows, which the later checks
// rely on to know which card can cover which. Every round destroys its main window and clears the
// stored handles before the next begins.
DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

const char kFamilies[] =
    "host,text,cards,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_combat_pictures";

struct Drawn {
    HDC dc;
    std::string text;
    RECT ink;
};

void observe(const GdiDrawnText* text, void* user)
{
    // Texts that leave no ink, such as blanks, have no extent to compare and are dropped.
    if (text->ink.right <= text->ink.left) return;
    // The string is built from the reported length and copied, so it stays usable after the
    // callback returns.
    const std::string shown(text->text, static_cast<size_t>(text->length));
    static_cast<std::vector<Drawn>*>(user)->push_back({text->dc, shown, text->ink});
}

// Right and bottom edges are exclusive: spans 0-10 and 10-20 share an edge and do not meet.
bool meet(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string show(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

class AttackNames : public duelkit::GeneratedScreenTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(kFamilies)); }
    void TearDown() override
    {
        // The observer's user pointer leads to a vector local to the test, so it is removed before
        // the base class takes the windows down.
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        duelkit::GeneratedScreenTest::TearDown();
    }
    static const char* name_of(int row)
    {
        const int id = global_cards_data[row].card_id;
        // An empty string stands in for a missing name, so the length comparison and the text
        // matching never receive a null pointer.
        if (id < 0 || id >= global_available_slots || global_raw_cards_storage[id].name == nullptr) return "";
        return global_raw_cards_storage[id].name;
    }
    // Rows of the kind, longest name first.
    static std::vector<int> longest(bool (*kind)(int row), size_t count)
    {
        std::vector<int> rows;
        for (int r = 0; r < CARD_FIRST_EFFECT_ROW; ++r) {
            const int id = global_cards_data[r].card_id;
            // The range check has to come before kind(r), because aura uses the id as an index
            // without checking it.
            if (id >= 0 && id < global_available_slots && kind(r)) rows.push_back(r);
        }
        // Names of equal length keep their row order, so the same cards are chosen on every run.
        std::stable_sort(rows.begin(), rows.end(),
                         [](int a, int b) { return std::strlen(name_of(a)) > std::strlen(name_of(b)); });
        // Only ever shrink: growing the vector would fill it with row 0. A shortage is left for
        // the caller's size checks to report.
        if (rows.size() > count) rows.resize(count);
        return rows;
    }
    static bool creature(int r)
    {
        return (global_cards_data[r].type & CARD_TYPE_CREATURE) && !(global_cards_data[r].type & CARD_TYPE_LAND);
    }
    static bool aura(int r)
    {
        const RawCardRecord& record = global_raw_cards_storage[global_cards_data[r].card_id];
        return (global_cards_data[r].type & CARD_TYPE_ENCHANTMENT) && record.kind_code == 2 &&
               record.subtype_code != 211;
    }
};

TEST_F(AttackNames, EveryNameShowsWholeAndNoTwoTouch)
{
    const std::vector<int> creatures = longest(creature, 6);
    const std::vector<int> auras = longest(aura, 1);
    ASSERT_EQ(creatures.size(), 6u);
    ASSERT_EQ(auras.size(), 1u);
    // The big combat's band cannot climb in steps in the room above its row and stands side by side; a band of
    // two climbs one step, its first card's title above the second card.
    const struct {
        const char* what;
        size_t cards;
        bool stepped;
    } scenes[] = {
        {"a band of three with two blockers on its leader, and a lone attacker under an aura", 7, false},
        {"a band of two", 2, true},
    };
    for (int layout : {1, 2})
        for (const auto& scene : scenes) {
            SCOPED_TRACE("layout " + std::to_string(layout) + ", " + scene.what);
            HWND main = create_main(layout);
            ValdrenneShowWindow(main, SW_SHOW);
            layout_duel_child_windows(main, layout);
            for (auto& side : global_card_instances)
                for (CardInstance& c : side) c = CardInstance{};
            if (scene.stepped) {
                for (int slot : {1, 2}) put(0, slot, creatures[static_cast<size_t>(slot - 1)], 0x2 | 0x4, 1);
            } else {
                // The three attackers share link 1, the slot of their leader, and the two blockers
                // below carry the same 1. The aura names player 0 and slot 4, the lone attacker.
                // That makes 3 + 1 + 1 + 2 = 7 cards.
                for (int slot : {1, 2, 3}) put(0, slot, creatures[static_cast<size_t>(slot - 1)], 0x2 | 0x4, 1);
                put(0, 4, creatures[3], 0x2 | 0x4);
                put(0, 5, auras[0], 0x2, 255, 0, 4);
                put(1, 7, creatures[4], 0x2, 1);
                put(1, 8, creatures[5], 0x2, 1);
            }
            for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
            g_attacking_creature_count = 1;
            update_duel_selection_display(0, 24);
            notify_duel_action(nullptr, 0);
            HWND attack = g_duel_windows.attack;
            ASSERT_TRUE(IsWindowVisible(attack));
            // The picture is taken before the cards are repainted one by one, so the saved file
            // shows the window as the layout drew it.
            const duelshot::Picture picture = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
            vtest::save_rgba_png(vtest::artifact_dir() + "/attack_names_" + std::to_string(layout) + "_" +
                                     std::to_string(scene.cards) + ".png",
                                 reinterpret_cast<const uint32_t*>(picture.rgba.data()), picture.width, picture.height,
                                 picture.width * 4);

            // The cards in the window from the frontmost back, each repainted alone to catch the ink of its name in
            // its own coordinates, carried to the screen.
            struct Card {
                HWND window;
                RECT rect;
                std::string name;
                RECT ink{};
            };
            std::vector<Card> cards;
            // The walk starts at the topmost child and goes backwards, so a lower index in cards
            // means nearer to the viewer.
            for (HWND card = GetTopWindow(attack); card != nullptr; card = ValdrenneGetWindow(card, GW_HWNDNEXT)) {
                if (!IsWindowVisible(card)) continue;
                std::vector<Drawn> drawn;
                valdrenne_set_gdi_text_observer(observe, &drawn);
                InvalidateRect(card, nullptr, TRUE);
                // UpdateWindow paints before it returns, so everything collected between setting
                // and removing the observer belongs to this card.
                UpdateWindow(card);
                valdrenne_set_gdi_text_observer(nullptr, nullptr);
                RECT rect{};
                ValdrenneGetWindowRect(card, &rect);
                for (const Drawn& d : drawn) {
                    // Only the complete name matches. A name cut short or split over two lines is
                    // not recorded, and the count of cards below then fails.
                    bool is_name = d.text == name_of(auras[0]);
                    for (int r : creatures) is_name |= d.text == name_of(r);
                    if (!is_name) continue;
                    // The front pass, drawn last over its shadow.
                    Card c{card, rect, d.text, d.ink};
                    // Ink is reported relative to the card's window; adding the window's corner
                    // makes cards comparable, so ink at 10 in a card at 300 lies at 310.
                    OffsetRect(&c.ink, rect.left, rect.top);
                    // A later match from the same window replaces the earlier one, which leaves
                    // one entry per card.
                    if (!cards.empty() && cards.back().window == card) cards.back() = c;
                    else cards.push_back(c);
                }
            }
            ASSERT_EQ(cards.size(), scene.cards) << "each card writes its name";
            if (scene.stepped) {
                EXPECT_LT(cards[1].rect.top, cards[0].rect.top) << "the card behind stands a step higher";
                // The sideways shift must be smaller than a card's width, so the two cards still
                // overlap.
                EXPECT_LT(cards[0].rect.left - cards[1].rect.left, cards[0].rect.right - cards[0].rect.left)
                    << "and fanned";
            }
            for (size_t i = 0; i < cards.size(); ++i) {
                const Card& c = cards[i];
                const std::string where = c.name + " " + show(c.ink) + " inside its card " + show(c.rect);
                EXPECT_GE(c.ink.left, c.rect.left) << where;
                EXPECT_LE(c.ink.right, c.rect.right) << where;
                // Only cards with a lower index lie in front, so only their rectangles can hide
                // this name.
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(meet(c.ink, cards[j].rect))
                        << c.name << " " << show(c.ink) << " lies under " << cards[j].name << " " << show(cards[j].rect);
                for (size_t j = 0; j < cards.size(); ++j)
                    if (j != i) {
                        RECT grown = cards[j].ink;
                        // One pixel on each side turns touching into meeting: ink 0-10 beside
                        // 10-20 is compared with 9-21 and fails, while a gap of one pixel passes.
                        InflateRect(&grown, 1, 1);
                        EXPECT_FALSE(meet(c.ink, grown))
                            << c.name << " " << show(c.ink) << " touches " << cards[j].name;
                    }
            }
            ValdrenneDestroyWindow(main);
            // The handles belong to windows just destroyed, so they are cleared before the next
            // round creates its own.
            g_duel_windows = DuelScreenWindows{};
        }
}

}  // namespace
