// The prompt strip: where its buttons sit for each set of flags and how its width follows the text, its
// place on the board, hiding on an empty text, the answers its buttons and keys give to a pending request,
// and its painting (frame, tile, text and owner-drawn buttons) in the card-art palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "duel/duel_globals.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_window_support.h"
#include "win32/winuser_runtime.h"
#include "zone_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

int width_of(HWND window)
{
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    return r.right - r.left;
}

class PromptTest : public zonekit::BoardTest {
protected:
    HWND prompt = nullptr;
    void SetUp() override
    {
        zonekit::BoardTest::SetUp();
        prompt = g_duel_windows.prompt;
        ASSERT_NE(prompt, nullptr);
    }
    HWND button(int id) const { return ValdrenneGetDlgItem(prompt, id); }
};

TEST_F(PromptTest, ButtonsTakeTheirSlotsByTheFlags)
{
    const char* text = "Choose a creature to block with.";
    set_duel_prompt_context(prompt, text, 0);
    RECT client{};
    ValdrenneGetClientRect(prompt, &client);
    const int h = client.bottom;
    const int plain = width_of(prompt);
    EXPECT_EQ(h, 34) << "the layout's height is kept";

    // The first button alone still leaves the second's slot empty at the left.
    for (int flags : {1, 2, 3}) {
        set_duel_prompt_context(prompt, text, flags);
        SCOPED_TRACE(flags);
        HWND first = button(1), second = button(2);
        EXPECT_EQ(IsWindowVisible(first) != 0, (flags & 1) != 0);
        EXPECT_EQ(IsWindowVisible(second) != 0, (flags & 2) != 0);
        const HWND sized = (flags & 2) ? second : first;
        const RECT b = duel_window_rect_in(prompt, sized);
        const int w = b.right - b.left;
        EXPECT_EQ(b.bottom - b.top, h - 8);
        EXPECT_EQ(b.top, h / 2 - (h - 8) / 2);
        const int expected_first = flags == 1 ? w + 11 : w + 18;
        if (flags & 1) {
            EXPECT_EQ(duel_window_rect_in(prompt, first).left, expected_first);
        }
        if (flags & 2) {
            EXPECT_EQ(duel_window_rect_in(prompt, second).left, 11);
        }
        const int reserved = (flags & 1) ? 2 * (w + 7) : w + 7;
        EXPECT_EQ(width_of(prompt) - plain, reserved);
        // The label's room: half the button height and the first label's width.
        EXPECT_GE(w, (h - 8) / 2);
    }
    // The width follows the text; the height never changes here.
    set_duel_prompt_context(prompt, "Go on.", 0);
    EXPECT_LT(width_of(prompt), plain);
    EXPECT_GE(width_of(prompt), 33);
    RECT after{};
    ValdrenneGetClientRect(prompt, &after);
    EXPECT_EQ(after.bottom, h);
}

TEST_F(PromptTest, AnEmptyTextHidesTheStripAndLeavesNoButtons)
{
    set_duel_prompt_context(prompt, "Pay the cost.", 3);
    EXPECT_TRUE(IsWindowVisible(prompt));
    char text[200] = "";
    EXPECT_EQ(SendMessageA(prompt, PROMPT_MSG_QUERY, reinterpret_cast<WPARAM>(text), 0), 3);
    EXPECT_STREQ(text, "Pay the cost.");

    set_duel_prompt_context(prompt, nullptr, 0);
    EXPECT_FALSE(IsWindowVisible(prompt));
    EXPECT_FALSE(IsWindowVisible(button(1)));
    EXPECT_FALSE(IsWindowVisible(button(2)));
    EXPECT_EQ(SendMessageA(prompt, PROMPT_MSG_QUERY, reinterpret_cast<WPARAM>(text), 0), 0);
    EXPECT_STREQ(text, "");

    // A plain message (the engine's) drops the buttons of the prompt before it.
    set_duel_prompt_context(prompt, "Pay the cost.", 3);
    set_duel_prompt_text("The spell fizzles.");
    EXPECT_TRUE(IsWindowVisible(prompt));
    EXPECT_EQ(SendMessageA(prompt, PROMPT_MSG_QUERY, 0, 0), 0);
    set_duel_prompt_text(nullptr);
    EXPECT_FALSE(IsWindowVisible(prompt));
}

TEST_F(PromptTest, TheStripStraddlesTheTerritories)
{
    set_duel_prompt_context(prompt, "Declare your attackers.", 1);
    RECT strip{}, territory{};
    ValdrenneGetWindowRect(prompt, &strip);
    ValdrenneGetWindowRect(g_duel_windows.territory[1], &territory);
    EXPECT_EQ(strip.left, territory.left);
    EXPECT_EQ((strip.top + strip.bottom) / 2, territory.bottom) << "its centre lies on the boundary";
    // A request to place itself (the spell chain and the combat window send it) leaves it there.
    SendMessageA(prompt, PROMPT_MSG_PLACE, 0, 0);
    RECT again{};
    ValdrenneGetWindowRect(prompt, &again);
    EXPECT_EQ(again.left, strip.left);
    EXPECT_EQ(again.top, strip.top);
}

// The buttons a player has just seen are still under the pointer when the spell chain opens, and when the
// combat window opens, in both layouts: a click at the middle of each reaches it.
class PromptStaysTest : public duelkit::ScreenTest {
protected:
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        duelkit::admit_every_card_id();
        creature = duelkit::row_with_type(CARD_TYPE_CREATURE, CARD_TYPE_LAND);
        trick = duelkit::row_with_type(CARD_TYPE_INSTANT);
        ASSERT_GE(creature, 0);
        ASSERT_GE(trick, 0);
    }
    void TearDown() override
    {
        g_attacking_creature_count = 0;
        for (int k = 0; k < DUEL_STACK_ENTRIES; ++k) global_stack_cards[k].player = -1;
        duelkit::ScreenTest::TearDown();
    }
    void put(int player, int slot, int row, uint32_t state)
    {
        CardInstance& c = global_card_instances[player][slot];
        c.internal_card_id = row;
        c.state = state;
        if (g_active_cards_count[player] <= slot) g_active_cards_count[player] = slot + 1;
    }
    // Each visible button's rectangle, and whether a click at its middle reaches it.
    std::vector<RECT> buttons(HWND prompt)
    {
        std::vector<RECT> found;
        for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND}) {
            HWND b = ValdrenneGetDlgItem(prompt, id);
            if (b == nullptr || !IsWindowVisible(b)) continue;
            RECT r{};
            ValdrenneGetWindowRect(b, &r);
            found.push_back(r);
            const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            EXPECT_EQ(WindowFromPoint(middle), b) << "button " << id << " takes a click at its middle";
        }
        return found;
    }
    static void expect_same(const std::vector<RECT>& a, const std::vector<RECT>& b, const char* what)
    {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].left, b[i].left) << what;
            EXPECT_EQ(a[i].top, b[i].top) << what;
            EXPECT_EQ(a[i].right, b[i].right) << what;
            EXPECT_EQ(a[i].bottom, b[i].bottom) << what;
        }
    }
    int creature = -1, trick = -1;
};

TEST_F(PromptStaysTest, TheButtonsStayPutAsTheSpellChainAndTheCombatWindowOpen)
{
    for (int layout : {1, 2}) {
        SCOPED_TRACE(layout);
        duelkit::clear_card_tables();
        g_active_cards_count[0] = g_active_cards_count[1] = 0;
        HWND main = create_main(layout);
        layout_duel_child_windows(main, layout);
        HWND prompt = g_duel_windows.prompt;
        for (int i = 0; i < 3; ++i) {
            put(0, i, creature, 0x2);
            put(1, i, creature, 0x2);
        }
        update_duel_selection_display(0, 20);
        notify_duel_action(nullptr, 255);
        set_duel_prompt_context(prompt, "Main phase: you may cast spells, then click Done.", 3);
        const std::vector<RECT> seen = buttons(prompt);
        ASSERT_EQ(seen.size(), 2u);

        // The computer answers with a trick: the spell chain opens, and the same question is asked again.
        put(1, 10, trick, 0x20);
        global_card_instances[1][10].target_count = 1;
        global_card_instances[1][10].targets[0] = CardTargetPair{0, 1};
        global_stack_cards[0] = CardTargetPair{1, 10};
        g_stack_prompt_flags[0] = 1;
        notify_duel_action(nullptr, 255);
        ASSERT_TRUE(IsWindowVisible(g_duel_windows.spell_chain));
        set_duel_prompt_context(prompt, "Interrupts may answer the spell: click Done.", 3);
        expect_same(seen, buttons(prompt), "with the spell chain open");

        // The trick resolves and the human attacks with three: the combat window opens.
        global_stack_cards[0].player = -1;
        global_card_instances[1][10].internal_card_id = -1;
        for (int i = 0; i < 3; ++i) global_card_instances[0][i].state |= 0x4;
        g_attacking_creature_count = 3;
        update_duel_selection_display(0, 22);
        notify_duel_action(nullptr, 255);
        ASSERT_FALSE(IsWindowVisible(g_duel_windows.spell_chain));
        ASSERT_TRUE(IsWindowVisible(g_duel_windows.attack));
        set_duel_prompt_context(prompt, "Fast effects may answer the attack: click Done.", 3);
        expect_same(seen, buttons(prompt), "with the combat window open");

        g_attacking_creature_count = 0;
        update_duel_selection_display(0, 30);
        notify_duel_action(nullptr, 255);
        ValdrenneDestroyWindow(main);
        g_duel_windows = DuelScreenWindows{};
    }
}

TEST_F(PromptTest, ButtonPressesAnswerThePendingRequest)
{
    zonekit::RequestDriver driver;
    struct Case {
        int flags;
        UINT message;
        WPARAM wparam;
        int card;  // the answer's card: -1 the first button, -2 the second, 99: nothing answered
    };
    const Case cases[] = {
        {1, PROMPT_MSG_PRESS, 1, -1}, {3, PROMPT_MSG_PRESS, 2, -2}, {3, PROMPT_MSG_PRESS, 0, -2},
        {1, PROMPT_MSG_PRESS, 0, -1}, {2, PROMPT_MSG_PRESS, 0, -2}, {3, WM_COMMAND, 2, -2},
        {3, WM_COMMAND, 1, -1},       {0, PROMPT_MSG_PRESS, 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.message) + " " + std::to_string(c.wparam));
        g_stop_phase = 31;
        g_stop_phase_player = 1;
        g_recorded_action_player = 1;
        // Flags 0 leave no button: the request is then answered by the sentinel, the press ignored.
        ActionRequest request = zonekit::RequestDriver::any(c.flags, "Act now, or go on.");
        request.human_selectable = 1;
        const SelectionPacket answer =
            zonekit::RequestDriver::ask(main, request, [&] { SendMessageA(prompt, c.message, c.wparam, 0); });
        if (c.card == 99) {
            EXPECT_EQ(answer.kind, 99);
            EXPECT_EQ(g_stop_phase, 31) << "an ignored press changes nothing";
            continue;
        }
        EXPECT_EQ(answer.kind, SELECTION_COMMAND);
        EXPECT_EQ(answer.player, -1);
        EXPECT_EQ(answer.card, c.card);
        EXPECT_EQ(g_stop_phase, -1);
        EXPECT_EQ(g_stop_phase_player, -1);
        EXPECT_EQ(g_recorded_action_player, 0);
    }
    EXPECT_FALSE(IsWindowVisible(prompt)) << "the answered request clears the prompt";

    // Outside a request a press posts nothing.
    set_duel_prompt_context(prompt, "Nothing is asked.", 3);
    const int queued = valdrenne_win32_queue_count();
    SendMessageA(prompt, PROMPT_MSG_PRESS, 1, 0);
    EXPECT_EQ(valdrenne_win32_queue_count(), queued);
}

class PromptPaintTest : public zonekit::DataScreenTest {};

TEST_F(PromptPaintTest, FrameTileTextAndButtonsPaintInThePalette)
{
    HWND main = create_main(1);
    layout_duel_child_windows(main, 1);
    HWND prompt = g_duel_windows.prompt;
    set_duel_prompt_context(prompt, "Choose a target for the spell.", 2);
    UpdateWindow(prompt);
    RECT c{};
    ValdrenneGetClientRect(prompt, &c);
    const int w = c.right, h = c.bottom;
    // The bevel: pen 203 outside at the top left, black inside it and at the bottom right.
    EXPECT_TRUE(zonekit::near(zonekit::pixel(prompt, 5, 0), 70, 60, 50, 2));
    EXPECT_TRUE(zonekit::near(zonekit::pixel(prompt, 1, 5), 110, 95, 75, 2));
    EXPECT_TRUE(zonekit::near(zonekit::pixel(prompt, 5, 3), 0, 0, 0, 2));
    EXPECT_TRUE(zonekit::near(zonekit::pixel(prompt, w - 1, h / 2), 0, 0, 0, 2));
    EXPECT_TRUE(zonekit::near(zonekit::pixel(prompt, w - 2, h / 2), 150, 130, 100, 2));
    // The tile is the generated wood, and the text is written on it in the caption gold.
    const COLORREF wood = zonekit::pixel(prompt, 6, h - 6);
    EXPECT_TRUE(GetRValue(wood) > GetGValue(wood) && GetGValue(wood) > GetBValue(wood) && GetRValue(wood) < 140);
    const RECT words{w / 3, 4, w - 6, h - 4};
    EXPECT_GT(zonekit::count_pixels(prompt, words, [](COLORREF p) { return zonekit::near(p, 250, 220, 120, 24); }), 40);

    // The second button: the brush 205 face, its label in the same gold.
    HWND second = ValdrenneGetDlgItem(prompt, 2);
    RECT b{};
    ValdrenneGetClientRect(second, &b);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 2;
    item.hwndItem = second;
    item.hDC = valdrenne_GetDC(second);
    item.rcItem = b;
    SendMessageA(prompt, WM_DRAWITEM, 2, reinterpret_cast<LPARAM>(&item));
    ValdrenneReleaseDC(second, item.hDC);
    EXPECT_TRUE(zonekit::near(zonekit::pixel(second, 4, 4), 110, 95, 75, 2));
    EXPECT_GT(zonekit::count_pixels(second, b, [](COLORREF p) { return zonekit::near(p, 250, 220, 120, 24); }), 10)
        << "the label of BUTTONLABELS line 1";
}

}  // namespace
