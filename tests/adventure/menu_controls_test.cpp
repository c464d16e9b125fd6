// The menu-control framework: one selection step at a time with keys and the mouse, over controls whose callbacks
// record what they are asked to draw and press, following the framework's contract.
#include <gtest/gtest.h>

#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_menu_controls.h"

namespace {

struct Call {
    int control;
    int look;
    int guarded;
    bool operator==(const Call& o) const { return control == o.control && look == o.look && guarded == o.guarded; }
};
std::vector<Call> g_calls;
std::vector<int> g_presses;

int record_press(MenuControl* control)
{
    g_presses.push_back(control->aux);
    return 1;
}

int recording_callback(MenuControl* control, int look)
{
    if (!g_menu_render_guard && !MenuControlContainsPoint(control, g_mouse_x, g_mouse_y)) return 0;
    if (control->state == MENU_CONTROL_DISABLED) return 0;
    g_calls.push_back({control->aux, look, g_menu_render_guard});
    if (look == 2 && control->activate != nullptr) control->activate(control);
    return 1;
}

constexpr int32_t kTab = 0x0F09, kShiftTab = 0x0F0F, kEnter = 0x1C0D, kDown = 0x5000, kEscape = 0x011B;

class MenuControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        while (g_menu_context_index > 0) EndMenuContext();
        while (HasQueuedKeyInput()) PopQueuedKeyInput();
        const char* select[4] = {"Aa", "Bb", nullptr, "Dd"};
        const char* press[4] = {nullptr, "b", nullptr, nullptr};
        for (int i = 0; i < 4; ++i) {
            const int y = 100 + 60 * i;
            controls_[i] = MenuControl{100, y, 200, 50, 100, y, 200, 50, recording_callback, record_press, i, i,
                                       select[i], press[i], 0, 0, {}};
        }
        controls_[2].key_code = kEscape;
        level_ = BeginMenuContext();
        AddMenuControlsToContext(controls_, 4, level_);
        g_calls.clear();
        g_presses.clear();
        point(0, 0);
        g_mouse_button_down_mask = 0;
        g_mouse_button_mask_snapshot = 0;
    }
    void TearDown() override
    {
        while (g_menu_context_index > 0) EndMenuContext();
        while (HasQueuedKeyInput()) PopQueuedKeyInput();
    }
    static void point(int x, int y)
    {
        g_mouse_x = x;
        g_mouse_y = y;
    }
    // One step with the key at the front of the queue.
    int step_with(int32_t key)
    {
        PushQueuedKeyInput(key);
        return UpdateMenuControlSelection();
    }
    // Whether the control was drawn in the look since the last clear.
    static bool drawn(int control, int look)
    {
        for (const Call& c : g_calls)
            if (c.control == control && c.look == look) return true;
        return false;
    }

    MenuControl controls_[4];
    int level_ = 0;
};

TEST_F(MenuControls, TabWalksTheEnabledControlsAndShiftTabStartsAtTheLast)
{
    controls_[1].state = MENU_CONTROL_DISABLED;
    EXPECT_EQ(step_with(kTab), 0);
    EXPECT_TRUE(drawn(0, 1)) << "highlighted though the pointer is elsewhere";
    EXPECT_EQ(g_mouse_x, 0) << "the pointer stays where the player left it";
    EXPECT_EQ(g_mouse_y, 0);
    EXPECT_EQ(step_with(kTab), 2) << "the disabled control is skipped";
    EXPECT_FALSE(drawn(1, 1));
    EXPECT_EQ(step_with(kTab), 3);
    EXPECT_EQ(step_with(kTab), 0) << "the walk wraps";

    SetUp();
    EXPECT_EQ(step_with(kShiftTab), 3);
    EXPECT_TRUE(g_presses.empty()) << "navigation never presses";
}

TEST_F(MenuControls, ALevelOfDisabledControlsSelectsNothingAndDoesNotHang)
{
    for (MenuControl& c : controls_) c.state = MENU_CONTROL_DISABLED;
    EXPECT_EQ(step_with(kTab), -1);
    EXPECT_EQ(step_with('a'), -1);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(MenuControls, SelectKeysHighlightActivateKeysAndKeyCodesPress)
{
    const struct {
        const char* name;
        int32_t key;
        int selected;
        std::vector<int> presses;
    } cases[] = {
        {"a select key highlights", 'A', 0, {}},
        {"either case", 'a', 0, {}},
        {"an activate key presses at once", 'b', 1, {1}},
        {"a select key that is not an activate key", 'B', 1, {}},
        {"the full key code presses", kEscape, 2, {2}},
        {"no control has the key", 'z', -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        EXPECT_EQ(step_with(c.key), c.selected);
        EXPECT_EQ(g_presses, c.presses);
        if (c.selected >= 0) {
            EXPECT_TRUE(drawn(c.selected, 1));
        }
    }
    // A press through a key is drawn under the render guard, wherever the pointer was.
    SetUp();
    step_with(kEscape);
    EXPECT_TRUE(std::find(g_calls.begin(), g_calls.end(), Call{2, 2, 1}) != g_calls.end());
}

TEST_F(MenuControls, HotKeysSkipDisabledControls)
{
    controls_[3].state = MENU_CONTROL_DISABLED;
    EXPECT_EQ(step_with('d'), -1);
    EXPECT_FALSE(drawn(3, 1));
}

// A control chosen with a key stays chosen while the mouse rests, and Enter presses it; once the mouse moves or
// clicks, the pointer decides again.
TEST_F(MenuControls, AKeysChoiceHoldsWhileTheMouseRestsAndEnterPressesIt)
{
    point(150, 180);  // resting on control 1
    UpdateMenuControlSelection();
    g_calls.clear();
    EXPECT_EQ(step_with('a'), 0) << "the key's choice wins over the control under the resting pointer";
    EXPECT_TRUE(drawn(1, 0)) << "the control under the pointer loses its highlight";
    EXPECT_TRUE(drawn(0, 1));
    g_calls.clear();
    EXPECT_EQ(UpdateMenuControlSelection(), 0);
    EXPECT_FALSE(drawn(1, 1)) << "the resting pointer does not take the highlight back";
    EXPECT_EQ(step_with(kEnter), 0);
    EXPECT_EQ(g_presses, std::vector<int>{0});
    EXPECT_EQ(g_mouse_x, 150) << "the pointer stays where the player left it";

    SetUp();
    EXPECT_EQ(step_with('a'), 0);
    point(700, 700);  // the player moves the mouse away
    step_with(kEnter);
    EXPECT_TRUE(g_presses.empty()) << "a moved mouse takes the choice back";

    // A click where the mouse rested presses the control under it, not the key's choice.
    SetUp();
    point(150, 300);  // resting on control 3
    UpdateMenuControlSelection();
    EXPECT_EQ(step_with('a'), 0);
    g_mouse_button_mask_snapshot = 1;
    EXPECT_EQ(UpdateMenuControlSelection(), 3);
    EXPECT_EQ(g_presses, std::vector<int>{3});
}

TEST_F(MenuControls, ThePointerHighlightsAndLeavingClearsTheSelection)
{
    point(150, 180);  // over control 1
    EXPECT_EQ(UpdateMenuControlSelection(), 1);
    EXPECT_TRUE(drawn(1, 1));
    g_calls.clear();
    point(700, 700);
    EXPECT_EQ(UpdateMenuControlSelection(), -1);
    EXPECT_TRUE(std::find(g_calls.begin(), g_calls.end(), Call{1, 0, 1}) != g_calls.end()) << "drawn plain again";
    EXPECT_EQ(g_menu_current_control_index, -1);
}

TEST_F(MenuControls, ReleasingTheLeftButtonOverAControlPressesItOnce)
{
    point(150, 300);  // over control 3
    g_mouse_button_down_mask = 1;
    g_mouse_button_mask_snapshot = 1;
    UpdateMenuControlSelection();
    EXPECT_TRUE(g_presses.empty()) << "held, not yet released";
    g_mouse_button_down_mask = 0;
    g_mouse_button_mask_snapshot = 1;  // released since the last snapshot
    EXPECT_EQ(UpdateMenuControlSelection(), 3);
    g_mouse_button_mask_snapshot = 0;
    UpdateMenuControlSelection();
    EXPECT_EQ(g_presses, std::vector<int>{3});
}

// A key whose low byte is 0 (an arrow, a function key) goes to the mouse step while the level walks with arrows;
// without arrow navigation it reaches only a control whose key code it is.
TEST_F(MenuControls, WithoutArrowNavigationAnArrowReachesOnlyTheControlWithItsKeyCode)
{
    controls_[2].key_code = 0x3B00;
    EXPECT_EQ(step_with(0x3B00), -1);
    EXPECT_TRUE(g_presses.empty());

    SetCurrentMenuContextArrowNavigation(0);
    EXPECT_EQ(step_with(kDown), -1);
    EXPECT_FALSE(HasQueuedKeyInput()) << "the mouse step took the arrow off the queue";
    EXPECT_TRUE(g_presses.empty());

    controls_[2].key_code = kDown;
    EXPECT_EQ(step_with(kDown), 2);
    EXPECT_EQ(g_presses, std::vector<int>{2});

    SetCurrentMenuContextArrowNavigation(1);
    SetUp();
    EXPECT_EQ(step_with(kDown), 0) << "with arrow navigation Down walks";
}

TEST_F(MenuControls, AKeyQueuedBehindANavigationKeyIsDropped)
{
    PushQueuedKeyInput('d');
    PushQueuedKeyInput(kTab);
    EXPECT_EQ(UpdateMenuControlSelection(), 0);
    EXPECT_FALSE(HasQueuedKeyInput());
}

TEST_F(MenuControls, TheStackAndItsLevelsNeverGrowPastTheirTables)
{
    for (int i = 0; i < 70; ++i) BeginMenuContext();
    EXPECT_EQ(g_menu_context_index, MENU_CONTEXT_LEVELS - 1);
    MenuControl many[70];
    for (MenuControl& c : many) c = controls_[0];
    AddMenuControlsToContext(many, 70, g_menu_context_index);
    EXPECT_EQ(g_menu_control_count_by_context[g_menu_context_index], MENU_CONTEXT_CONTROLS);
    for (int i = 0; i < 70; ++i) EndMenuContext();
    EXPECT_EQ(g_menu_context_index, level_) << "every push is matched by its pop";
    EndMenuContext();
    EXPECT_EQ(g_menu_context_index, 0);
}

TEST_F(MenuControls, ForcedRedrawsDrawEveryControlWhateverThePointer)
{
    point(150, 180);
    UpdateMenuControlSelection();  // control 1 highlighted
    g_calls.clear();
    point(900, 10);
    RenderCurrentMenuContextControls();
    EXPECT_EQ(g_calls, (std::vector<Call>{{0, 0, 1}, {1, 1, 1}, {2, 0, 1}, {3, 0, 1}}));
    g_calls.clear();
    RenderMenuControlRange(2, 10);
    EXPECT_EQ(g_calls, (std::vector<Call>{{2, 0, 1}, {3, 0, 1}}));
    controls_[3].state = 7;
    EXPECT_EQ(RenderAdvMenuControlNormally(&controls_[3]), 7);
    EXPECT_EQ(controls_[3].state, 0);
}

TEST_F(MenuControls, ScalingHappensOnce)
{
    MenuControl c{184, 289, 277, 40, 184, 289, 277, 40, recording_callback, nullptr, 0, 0, nullptr, nullptr, 0, 0, {}};
    ScaleMenuControlOnce(&c);
    EXPECT_EQ(c.x, 294);
    EXPECT_EQ(c.y, 462);
    EXPECT_EQ(c.width, 443);
    EXPECT_EQ(c.height, 64);
    ScaleMenuControlOnce(&c);
    EXPECT_EQ(c.y, 462);
    // A control at design x 0 is recognised by its whole rectangle.
    MenuControl left{0, 10, 20, 30, 0, 10, 20, 30, recording_callback, nullptr, 0, 0, nullptr, nullptr, 0, 0, {}};
    ScaleMenuControlOnce(&left);
    ScaleMenuControlOnce(&left);
    EXPECT_EQ(left.y, 16);
    EXPECT_EQ(left.height, 48);
}

}  // namespace
