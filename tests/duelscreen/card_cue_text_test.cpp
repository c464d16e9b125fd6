// The cue texts of a card window: the hit test over a 128 x 128 card in a territory, one table of points
// and card states against the texts expected there; a tapped card asked with the point turned back; the
// counter texts by card id and kind; the face and the card back; and the full-card view following the mouse
// except in the Advanced layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "art/shared_resources.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_card_cue_texts.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

// A global because a window procedure has no test object at hand; SetUp and the mouse test set it
// back to 0.
int g_views = 0;

LRESULT counting_viewer(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == 1025) ++g_views;
    return DefWindowProcA(window, message, wparam, lparam);
}

// The text goes through "%s", so a placeholder in it survives: "%d damage" is stored as it stands
// and is filled in only when a cue is asked for.
void set_text(char* buffer, size_t size, const char* text)
{
    std::snprintf(buffer, size, "%s", text);
}

class CueTextTest : public duelkit::BoardTest {
protected:
    // The picture handle found at SetUp, put back by TearDown once the test's own bitmap is
    // deleted.
    HBITMAP saved_counters = nullptr;
    void SetUp() override
    {
        duelkit::BoardTest::SetUp();
        g_duel_windows.full_card = duelkit::stand_in_window("CountingViewer", counting_viewer);
        g_views = 0;
        // A counters picture of 20 x 20 strips: the own-counter area of a 128-pixel card is 34 high.
        saved_counters = global_card_counters_pic;
        // 25 strips of 20 x 20 make a bitmap 500 high; it is given no pixels.
        global_card_counters_pic = ValdrenneCreateBitmap(20, 25 * 20, 1, 8, nullptr);
        set_text(g_ui_cue_damage_to_player, sizeof(g_ui_cue_damage_to_player), "damage to you");
        set_text(g_ui_cue_will_untap, sizeof(g_ui_cue_will_untap), "will untap");
        set_text(g_ui_cue_damage_amount, sizeof(g_ui_cue_damage_amount), "%d damage");
        set_text(g_ui_cue_not_controlled_by_owner, sizeof(g_ui_cue_not_controlled_by_owner), "not its owner's");
        set_text(g_ui_cue_is_target, sizeof(g_ui_cue_is_target), "target");
        set_text(g_ui_cue_cannot_target, sizeof(g_ui_cue_cannot_target), "untargetable");
        set_text(g_ui_cue_target_again, sizeof(g_ui_cue_target_again), "target again");
        set_text(g_ui_cue_dying, sizeof(g_ui_cue_dying), "dying");
        set_text(g_ui_cue_summoning_sickness, sizeof(g_ui_cue_summoning_sickness), "sick");
        set_text(g_ui_cue_phased, sizeof(g_ui_cue_phased), "phased");
        // The number names the entry of the table, not the icon's place on the card: the second
        // icon of the "second ability" case expects entry 3.
        for (int k = 0; k < 17; ++k) std::snprintf(g_ui_ability_words[k], sizeof(g_ui_ability_words[k]), "ability %d", k);
        for (int i = 0; i < CARD_CUE_COUNTER_TEXTS; ++i)
            std::snprintf(g_card_cue_counter_texts[i], CARD_CUE_TEXT_BYTES, "text %d: %%d", i);
    }
    void TearDown() override
    {
        // The test's bitmap has to be deleted while the global still holds its handle; restoring
        // first would lose it.
        ValdrenneDeleteObject(global_card_counters_pic);
        global_card_counters_pic = saved_counters;
        duelkit::BoardTest::TearDown();
    }

    // A card of the row in play in the human's territory, with the record changed by the caller first.
    HWND card(int slot, int row, const std::function<void(CardInstance&)>& change)
    {
        CardInstance& r = global_card_instances[0][slot];
        r.internal_card_id = row;
        r.base_internal_card_id = row;
        // Assigned, not or-ed, so flags left in the slot go away; damage and counters are not
        // cleared here.
        r.state = 0x2;
        r.abilities = 0;
        // Runs after the defaults, so a change such as state |= 0x10 adds to the in-play flag
        // instead of being overwritten.
        change(r);
        notify_duel_action(nullptr, 255);
        const int pair[2] = {0, slot};
        HWND found = nullptr;
        find_battlefield_card_window(g_duel_windows.territory[0], pair, nullptr, &found);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_NE(found, nullptr);
        RECT client{};
        ValdrenneGetClientRect(found, &client);
        // The points in the tests are pixels of a 128-pixel card; at another size they would fall
        // on other marks.
        EXPECT_EQ(client.right, 128);
        return found;
    }
    static std::string ask(HWND window, int x, int y, LRESULT* answer = nullptr)
    {
        char text[CARD_CUE_TEXT_BYTES];
        const LRESULT a = SendMessageA(window, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), MAKELPARAM(x, y));
        if (answer != nullptr) *answer = a;
        return a ? std::string(text) : std::string("<none>");
    }
};

TEST_F(CueTextTest, EachMarkAnswersWhereItIsDrawnInTheirOrder)
{
    const int creature = duelkit::row_with_type(2, 1);
    const int enchantment = duelkit::row_with_type(4, 0x43);
    ASSERT_GE(enchantment, 0);
    struct Case {
        const char* what;
        int row;
        std::function<void(CardInstance&)> change;
        int x, y;
        const char* text;
    };
    const int antlerguard = CardTypeFromID(207);  // its own counters have a text (the 18th)
    // The counts are packed in bytes: the low byte of counters holds the card's own, 5 << 8 is
    // five of kind 1 and 2 << 24 two of kind 3, while copy_identity carries kind 5 in its second
    // byte. The standard texts start after the 18th, at 18 + index, with the index counted from
    // the left: kind 3 in the left third gives text 19, kind 1 in the right third text 21. The
    // overlap point y = 72 is 56% of 128, inside both bands.
    const std::vector<Case> cases = {
        {"will untap", creature, [](CardInstance& r) { r.untap_status = 3; }, 64, 64, "will untap"},
        {"only may untap", creature, [](CardInstance& r) { r.untap_status = 1; }, 64, 64, "<none>"},
        // Flying (0x20) is the first ability: its icon sits at the bottom left, drawn or not.
        {"ability", creature, [](CardInstance& r) { r.abilities = 0x20 | 0x80; }, 5, 115, "ability 0"},
        {"second ability", creature, [](CardInstance& r) { r.abilities = 0x20 | 0x80; }, 30, 115, "ability 3"},
        {"damage", creature, [](CardInstance& r) { r.damage = 4; }, 100, 20, "4 damage"},
        {"own counters", antlerguard, [](CardInstance& r) { r.counters = 2; }, 20, 20, "text 17: 2"},
        {"own counters without a text", creature, [](CardInstance& r) { r.counters = 2; }, 20, 20, ""},
        {"kind 1 on the right", creature, [](CardInstance& r) { r.counters = 5 << 8; }, 110, 60, "text 21: 5"},
        {"kind 3 on the left", creature, [](CardInstance& r) { r.counters = 2 << 24; }, 10, 60, "text 19: 2"},
        {"an empty kind's third", creature, [](CardInstance& r) { r.counters = 2 << 24; }, 110, 60, ""},
        {"kind 5, right of the middle", creature, [](CardInstance& r) { r.copy_identity = 3 << 8; }, 90, 100,
         "text 23: 3"},
        // Between 53% and 62% the band of kinds 1-3 comes first.
        {"overlap", creature, [](CardInstance& r) { r.counters = 1 << 8; r.copy_identity = 1; }, 100, 72, "text 21: 1"},
        {"held by the other player", creature, [](CardInstance& r) { r.state |= 0x1000; }, 64, 5, "not its owner's"},
        {"target", creature, [](CardInstance& r) { r.state |= 0x200000; }, 64, 64, "target"},
        {"untargetable", creature, [](CardInstance& r) { r.state |= 0x100000; }, 64, 64, "untargetable"},
        {"both", creature, [](CardInstance& r) { r.state |= 0x300000; }, 64, 64, "target again"},
        {"dying", creature, [](CardInstance& r) { r.kill_mode = 2; }, 64, 64, "dying"},
        {"sick creature", creature, [](CardInstance& r) { r.state |= 0x10000; }, 64, 64, "sick"},
        {"sick and phased", creature, [](CardInstance& r) { r.state |= 0x10000 | 0x800000; }, 64, 64, "sick, phased"},
        {"sick enchantment", enchantment, [](CardInstance& r) { r.state |= 0x10000; }, 64, 64, "<none>"},
        {"phased enchantment", enchantment, [](CardInstance& r) { r.state |= 0x800000; }, 64, 64, "phased"},
        {"edge of a plain card", creature, [](CardInstance&) {}, 2, 2, "<none>"},
    };
    // A fresh slot for each case, since card() would leave the damage, counters or kill mode of an
    // earlier case in a reused one.
    int slot = 0;
    for (const Case& c : cases) {
        HWND window = card(slot++, c.row, c.change);
        EXPECT_EQ(ask(window, c.x, c.y), c.text) << c.what;
    }
}

TEST_F(CueTextTest, ATappedCardIsAskedWithThePointTurnedBack)
{
    const int creature = duelkit::row_with_type(2, 1);
    // Tapped (0x10) and held by the other player (0x1000). An upright point (x, y) shows at (127 -
    // y, x) once turned, so (124, 64) goes back to (64, 3), inside the owner band, and (4, 64)
    // goes back to (64, 123), near the bottom.
    HWND window = card(0, creature, [](CardInstance& r) { r.state |= 0x10 | 0x1000; });
    // Near the right edge of the turned card lies the top of the upright one: the owner band.
    EXPECT_EQ(ask(window, 124, 64), "not its owner's");
    EXPECT_EQ(ask(window, 4, 64), "<none>") << "the left edge is the upright card's bottom edge";
}

TEST_F(CueTextTest, CounterTextsByCardIdAndKind)
{
    char text[CARD_CUE_TEXT_BYTES];
    const struct {
        // Pairs of a card id and the index of its text in g_card_cue_counter_texts.
        int card_id, text;
    } own[] = {{471, 0}, {852, 1}, {484, 2}, {38, 3}, {288, 4}, {94, 5}, {207, 17}, {435, 18}};
    for (const auto& o : own) {
        format_special_counter_cuecard_text(text, o.card_id, 4);
        EXPECT_EQ(std::string(text), "text " + std::to_string(o.text) + ": 4") << o.card_id;
    }
    // A card without a counter text of its own must still empty the buffer, which holds the
    // previous answer here.
    format_special_counter_cuecard_text(text, 95, 4);
    EXPECT_STREQ(text, "");
    for (int index = 1; index <= 5; ++index) {
        format_standard_counter_cuecard_text(text, index, 2);
        EXPECT_EQ(std::string(text), "text " + std::to_string(18 + index) + ": 2") << index;
    }
    format_standard_counter_cuecard_text(text, 1, 0);
    EXPECT_STREQ(text, "") << "no counters, no text";
    // Index 5 is the last standard one; 6 must give an empty text and not read on in the table.
    format_standard_counter_cuecard_text(text, 6, 2);
    EXPECT_STREQ(text, "");
    // Nothing to compare: the call only has to return when it is given no buffer.
    format_standard_counter_cuecard_text(nullptr, 1, 2);
    // A text longer than the buffer is cut to it.
    std::snprintf(g_card_cue_counter_texts[0], CARD_CUE_TEXT_BYTES, "%s%%d", std::string(108, 'x').c_str());
    // 108 letters and the five digits of 12345 would make 113 characters; the cut text keeps one
    // byte for the ending zero.
    format_special_counter_cuecard_text(text, 471, 12345);
    EXPECT_EQ(std::string(text).size(), static_cast<size_t>(CARD_CUE_TEXT_BYTES - 1));
}

TEST_F(CueTextTest, TheFaceTheCardBackAndTheFullCardViewFollowingTheMouse)
{
    const int creature = duelkit::row_with_type(2, 1);
    HWND window = card(0, creature, [](CardInstance& r) { r.damage = 1; });
    HWND face = territory_player_card_window(g_duel_windows.territory[0]);
    EXPECT_EQ(ask(face, 10, 10), "damage to you");
    // The pair of player and card reaches the window as its creation parameter; -1, -1 stands for
    // no record, which makes it a card back.
    int back_pair[2] = {-1, -1};
    HWND back = ValdrenneCreateWindowExA(0, "TOLVAGAME_CardClass", "", WS_CHILD, 0, 0, 128, 128, main, nullptr, nullptr,
                                         back_pair);
    EXPECT_EQ(ask(back, 64, 64), "<none>");
    // Set to 0 after the earlier asks, so that only the next one is counted.
    g_views = 0;
    ask(window, 64, 64);
    EXPECT_EQ(g_views, 1) << "the full card follows the mouse";
    g_duel_interface_options.layout = 2;
    ask(window, 64, 64);
    // The count stays at the 1 of the ask before, so the second ask sent nothing.
    EXPECT_EQ(g_views, 1) << "not in the Advanced layout";
    // The options are global, so the layout is put back for the tests that follow.
    g_duel_interface_options.layout = 1;
}

}  // namespace
