// The duel scroll bar on its own under a recording owner: the position and range messages, the mapping of
// client x to positions and the thumb's rectangle, clicks beside and on the thumb, dragging and dropping it,
// and what it paints (the owner's background through the track, the thumb's frame by its x, mirrored when it
// last moved left, and the plain drawing without pictures).
#include <gtest/gtest.h>

#include "combat_kit.h"
#include "duelscreen_kit.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_scrollbar.h"
#include "win32/winuser_focus.h"

// Each test drives a real scroll bar window by messages and checks three things: the notices its
// parent collects, the state the bar reports back, and the pixels it draws. The bar never stores a
// position by itself while dragged or clicked; it tells the owner, and the owner must answer with
// SBM_SETPOS. The notices live in a static list shared by the tests, so helpers and loops clear it
// before counting.
DUELSCREEN_TEST_FILE();

namespace {

using combatkit::Owner;

// Holds one bar, 200 x 34 pixels at (50, 100) of a 400 x 200 owner. The numbers in the tests rest
// on this size: a tenth of the width is a 20 pixel thumb, and bar x 10 lies at owner x 60.
class ScrollbarTest : public ::testing::Test {
protected:
    // The window class has to be registered before the bar is created by its name. A failed ASSERT
    // here skips the test body, but TearDown still runs, so it must cope with a bar that was not
    // made.
    void SetUp() override
    {
        valdrenne_win32_reset();
        valdrenne_set_default_font_root(duelkit::FontFolderEnvironment::path().c_str());
        ASSERT_TRUE(gdi.ok());
        ASSERT_TRUE(register_TOLVAGAME_ScrollbarClass("TOLVAGAME_ScrollbarClass"));
        owner = Owner::create(400, 200);
        bar = ValdrenneCreateWindowExA(0, "TOLVAGAME_ScrollbarClass", "", WS_CHILD | WS_VISIBLE, 50, 100, 200, 34,
                                       owner, nullptr, nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override
    {
        for (HBITMAP picture : pictures) ValdrenneDeleteObject(picture);
        destroy_TOLVAGAME_ScrollbarClass();
        valdrenne_win32_reset();
    }
    // Hands the picture to the fixture, which deletes it in TearDown; the tests use the returned
    // handle and must not delete it themselves.
    HBITMAP keep(HBITMAP picture)
    {
        pictures.push_back(picture);
        return picture;
    }
    void range(int minimum, int maximum) { SendMessageA(bar, SBM_SETRANGE, minimum, maximum); }
    // Taking the capture first puts the bar in the state a press on the thumb leaves it in, so the
    // button-up counts as the end of a drag. The drop alone does not store a position, hence the
    // SBM_SETPOS, computed from the current range: set the range before calling this. With 0-399,
    // x 100 gives position 200. The notices are cleared last so that a test sees only what
    // follows.
    void thumb_at(int x)
    {
        // A drop puts the thumb where the mouse let go of it, and the owner answers with the position.
        ValdrenneSetCapture(bar);
        SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
        SendMessageA(bar, SBM_SETPOS, scrollbar_client_x_to_position(bar, x), TRUE);
        Owner::notices.clear();
    }
    void show_thumb() { SendMessageA(bar, SCROLLBAR_MSG_SHOW_THUMB, 1, 0); }
    // Reads the pending-paint flag of the live window record; the bar must exist, since the result
    // is used without a null check.
    bool needs_paint() { return valdrenne_win32_live_window(bar)->needs_paint != 0; }
    // UpdateWindow paints only when something is invalid, so the whole bar is invalidated first;
    // the pixels can be read as soon as this returns.
    void paint()
    {
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
    }

    combatkit::CardArtGdi gdi;
    HWND owner = nullptr;
    HWND bar = nullptr;
    std::vector<HBITMAP> pictures;
};

TEST_F(ScrollbarTest, PositionAndRangeMessages)
{
    // Clears the paint still pending from creation, so that the flag checked below can only come
    // from the message under test.
    UpdateWindow(bar);
    SendMessageA(bar, SBM_SETPOS, 0, TRUE);
    EXPECT_FALSE(needs_paint()) << "the same position neither stores nor repaints";
    SendMessageA(bar, SBM_SETPOS, 500, FALSE);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 500) << "stored unclamped, whatever the redraw flag";
    EXPECT_TRUE(needs_paint());
    UpdateWindow(bar);
    range(3, 300);
    EXPECT_TRUE(needs_paint());
    // Starting values outside the range set above show that the bar really wrote through both
    // pointers.
    int minimum = -1, maximum = -1;
    const LRESULT packed = SendMessageA(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum),
                                        reinterpret_cast<LPARAM>(&maximum));
    EXPECT_EQ(minimum, 3);
    EXPECT_EQ(maximum, 300);
    // The result packs the minimum into the low word and the maximum into the high word: 300 x
    // 65536 + 3.
    EXPECT_EQ(packed, MAKELONG(3, 300));
    EXPECT_EQ(SendMessageA(bar, SBM_GETRANGE, 0, 0), MAKELONG(3, 300)) << "null pointers are skipped";
    UpdateWindow(bar);
    range(3, 300);
    EXPECT_FALSE(needs_paint()) << "an unchanged range does not repaint";

    HBITMAP track = keep(combatkit::make_picture(8, 8, [](int, int) { return RGB(1, 2, 3); }));
    SendMessageA(bar, SCROLLBAR_MSG_SET_TRACK, reinterpret_cast<WPARAM>(track), 1);
    SendMessageA(bar, SCROLLBAR_MSG_SET_TRACK, reinterpret_cast<WPARAM>(track), 0);
    HBITMAP got = nullptr;
    // The picture comes back twice, as the result and through the pointer in wParam.
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(bar, SCROLLBAR_MSG_GET_TRACK, reinterpret_cast<WPARAM>(&got), 0)),
              track);
    EXPECT_EQ(got, track);
    HBITMAP thumb = keep(combatkit::make_picture(8, 24, [](int, int) { return RGB(1, 2, 3); }));
    // The last argument is the number of animation frames, stacked from top to bottom: three of 8
    // pixels in a picture 24 high.
    SendMessageA(bar, SCROLLBAR_MSG_SET_THUMB, reinterpret_cast<WPARAM>(thumb), 3);
    int frames = 0;
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(bar, SCROLLBAR_MSG_GET_THUMB, reinterpret_cast<WPARAM>(&got),
                                                      reinterpret_cast<LPARAM>(&frames))),
              thumb);
    EXPECT_EQ(frames, 3);
}

TEST_F(ScrollbarTest, ClientXAndPositionMapOntoEachOther)
{
    range(0, 399);  // 400 positions over 200 pixels
    struct Case {
        int x, position;
    };
    // Position is x * 400 / 200 and x is position * 200 / 400, so 50 gives 100 and back. An x of
    // -30 is held to 0 first, which is why its way back gives 0 and not -30.
    for (const Case& c : {Case{0, 0}, Case{50, 100}, Case{100, 200}, Case{-30, 0}, Case{199, 398}}) {
        EXPECT_EQ(scrollbar_client_x_to_position(bar, c.x), c.position) << "x " << c.x;
        EXPECT_EQ(scrollbar_position_to_client_x(bar, c.position), c.x < 0 ? 0 : c.x) << "position " << c.position;
    }
    // 9999 becomes 399, and 399 * 200 / 400 = 199.5 is cut to 199.
    EXPECT_EQ(scrollbar_position_to_client_x(bar, 9999), 199) << "positions are clamped into the range";
    EXPECT_EQ(scrollbar_client_x_to_position(nullptr, 10), 0);
    EXPECT_EQ(scrollbar_position_to_client_x(nullptr, 10), 0);
}

TEST_F(ScrollbarTest, ThumbRectangleStaysInsideTheClientArea)
{
    struct Case {
        int thumb_x, left, right;
    };
    // Without a picture the thumb is a tenth of the width: 20 pixels.
    for (const Case& c : {Case{100, 90, 110}, Case{0, 0, 20}, Case{5, 0, 20}, Case{200, 180, 200}, Case{195, 180, 200}}) {
        // The thumb is centred on its x and then pushed back inside without shrinking: x 5 would
        // span -5 to 15 and becomes 0-20, x 195 would span 185-205 and becomes 180-200.
        thumb_at(c.thumb_x);
        RECT rect{};
        get_scrollbar_thumb_rect(bar, &rect);
        EXPECT_EQ(rect.left, c.left) << "thumb x " << c.thumb_x;
        EXPECT_EQ(rect.right, c.right) << "thumb x " << c.thumb_x;
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.bottom, 34);
    }
    // With a picture its width keeps a frame's proportions at the bar's height: frames 10 x 17 -> 20 x 34.
    HBITMAP thumb = keep(combatkit::make_picture(20, 34, [](int, int) { return RGB(0, 0, 0); }));
    SendMessageA(bar, SCROLLBAR_MSG_SET_THUMB, reinterpret_cast<WPARAM>(thumb), 2);
    thumb_at(100);
    RECT rect{};
    get_scrollbar_thumb_rect(bar, &rect);
    EXPECT_EQ(rect.right - rect.left, 20);
}

TEST_F(ScrollbarTest, ClicksBesideTheThumbStepAndClicksOnItStartADrag)
{
    range(0, 199);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10));
    EXPECT_TRUE(Owner::notices.empty()) << "no thumb, no clicks";
    show_thumb();
    thumb_at(100);  // the thumb spans 90-110
    struct Case {
        int x;
        int code;  // -1: a drag starts
        int direction;
    };
    // Both edges belong to the thumb, so x 110 starts a drag although it equals the rectangle's
    // right side; 111 and 89 are the first pixels that step. The owner here only records, so the
    // thumb stays at 90-110 for every case.
    for (const Case& c : {Case{111, SB_LINERIGHT, 1}, Case{89, SB_LINELEFT, 0}, Case{110, -1, -1}, Case{90, -1, -1}}) {
        Owner::notices.clear();
        // A drag started by the case before would still hold the capture and spoil the check for
        // this one.
        ValdrenneReleaseCapture();
        SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 10));
        if (c.code == -1) {
            EXPECT_TRUE(Owner::notices.empty()) << "x " << c.x;
            EXPECT_EQ(GetCapture(), bar) << "an edge of the thumb starts a drag, x " << c.x;
        } else {
            ASSERT_EQ(Owner::notices.size(), 1u) << "x " << c.x;
            EXPECT_EQ(Owner::notices[0].code, c.code);
            // The window long at offset 12 holds the way the thumb faces: 1 right, 0 left.
            EXPECT_EQ(GetWindowLongA(bar, 12), c.direction) << "the direction follows the step";
            EXPECT_EQ(GetCapture(), nullptr);
        }
    }
}

TEST_F(ScrollbarTest, DraggingTracksAndDroppingSetsThePosition)
{
    range(0, 399);
    show_thumb();
    thumb_at(100);
    ASSERT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 200);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 10));
    ASSERT_EQ(GetCapture(), bar);
    // x 60 maps to 60 * 400 / 200 = 120.
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 10));
    ASSERT_EQ(Owner::notices.size(), 1u);
    EXPECT_EQ(Owner::notices[0].code, SB_THUMBTRACK);
    EXPECT_EQ(Owner::notices[0].position, 120);
    EXPECT_EQ(GetWindowLongA(bar, 12), 0) << "moving left turns the thumb to the left";
    // The direction is taken from the last move, not from where the drag began: 70 is right of 60
    // though still left of 100.
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 10));
    EXPECT_EQ(GetWindowLongA(bar, 12), 1) << "and back to the right";
    // 900 is held to 200, the width itself and not the last pixel, so the reported position is 200
    // * 400 / 200 = 400, one past the maximum of 399.
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(900, 10));
    EXPECT_EQ(Owner::notices.back().position, 400) << "the mouse is held to the client width";
    // The negative x travels in an unsigned word and must be read back as signed; it is then held
    // to 0.
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(-40, 10));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Owner::notices.back().code, SB_THUMBPOSITION);
    EXPECT_EQ(Owner::notices.back().position, 0);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 200) << "only the owner moves the position";
    const size_t before = Owner::notices.size();
    SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(150, 10));
    EXPECT_EQ(Owner::notices.size(), before) << "moves without the capture do nothing";
}

TEST_F(ScrollbarTest, PaintsTheOwnersBackgroundThroughTheTrackAndAMirroredAnimatedThumb)
{
    // The owner is blue left of its x 100 and yellow right of it; the bar starts at its x 50.
    // Track: an image of black with a mask that hides everything, so only the owner shows.
    HBITMAP track = keep(combatkit::make_picture(20, 34, [](int x, int) { return x < 10 ? RGB(0, 0, 0) : RGB(255, 255, 255); }));
    SendMessageA(bar, SCROLLBAR_MSG_SET_TRACK, reinterpret_cast<WPARAM>(track), 0);
    // Thumb: two frames 20 x 34 (image left, mask right); frame 0 red left and green right, frame 1 all white.
    HBITMAP thumb = keep(combatkit::make_picture(40, 68, [](int x, int y) {
        // A black mask lets the image cover what lies behind, so the thumb is opaque, unlike the
        // track.
        if (x >= 20) return RGB(0, 0, 0);
        if (y >= 34) return RGB(255, 255, 255);
        return x < 10 ? RGB(255, 0, 0) : RGB(0, 255, 0);
    }));
    SendMessageA(bar, SCROLLBAR_MSG_SET_THUMB, reinterpret_cast<WPARAM>(thumb), 2);
    range(0, 199);
    show_thumb();
    thumb_at(100);  // even x: frame 0, spanning 90-110, drawn as stored
    paint();
    // Bar x 10 is owner x 60, on the blue side; bar x 70 below is owner x 120, on the yellow side.
    EXPECT_EQ(combatkit::window_pixel(bar, 10, 5), RGB(0, 0, 255)) << "the owner's left colour under the track";
    EXPECT_EQ(combatkit::window_pixel(bar, 70, 5), RGB(255, 255, 0)) << "the owner's right colour from its x 100";
    EXPECT_EQ(combatkit::window_pixel(bar, 92, 17), RGB(255, 0, 0));
    EXPECT_EQ(combatkit::window_pixel(bar, 108, 17), RGB(0, 255, 0));
    // The owner does not answer the step, so the thumb keeps its place and the same two pixels
    // simply swap colours.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));  // a step left turns the thumb
    paint();
    EXPECT_EQ(combatkit::window_pixel(bar, 92, 17), RGB(0, 255, 0)) << "mirrored after moving left";
    EXPECT_EQ(combatkit::window_pixel(bar, 108, 17), RGB(255, 0, 0));
    thumb_at(101);  // odd x: frame 1
    paint();
    // Frame 0 has no white in it, and frame 1 is white throughout, so the check holds whichever
    // way the thumb faces.
    EXPECT_EQ(combatkit::window_pixel(bar, 100, 17), RGB(255, 255, 255)) << "the frame follows the thumb x";
}

TEST_F(ScrollbarTest, WithoutPicturesTheBarIsGreyWithABlackThumb)
{
    range(0, 199);
    show_thumb();
    thumb_at(100);
    paint();
    // Taken well away from the thumb as the reference; the exact shade is left open, only a
    // middling grey is required.
    const COLORREF grey = combatkit::window_pixel(bar, 10, 10);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_GT(GetRValue(grey), 60);
    EXPECT_LT(GetRValue(grey), 200);
    EXPECT_EQ(combatkit::window_pixel(bar, 91, 10), RGB(0, 0, 0));
    EXPECT_EQ(combatkit::window_pixel(bar, 109, 10), RGB(0, 0, 0));
    EXPECT_EQ(combatkit::window_pixel(bar, 111, 10), grey) << "a tenth of the width";
}

TEST_F(ScrollbarTest, CueTextsNameTheThumbOrTheBar)
{
    // The texts are written straight into the globals, so the test does not depend on loaded
    // strings.
    std::snprintf(g_ui_cue_other[6], sizeof(g_ui_cue_other[6]), "bar");
    std::snprintf(g_ui_cue_scroll_thumb, sizeof(g_ui_cue_scroll_thumb), "thumb");
    range(0, 199);
    thumb_at(100);
    char text[112] = "";
    // Message 1079 takes the buffer in wParam and the mouse point in lParam, and returns 1 when it
    // has filled in a text.
    EXPECT_EQ(SendMessageA(bar, 1079, reinterpret_cast<WPARAM>(text), MAKELPARAM(100, 5)), 1);
    EXPECT_STREQ(text, "bar") << "a hidden thumb has no text of its own";
    show_thumb();
    // The same inclusive edges as for clicks: 90 and 110 are the thumb, 111 is the bar again.
    for (int x : {90, 110}) {
        SendMessageA(bar, 1079, reinterpret_cast<WPARAM>(text), MAKELPARAM(x, 5));
        EXPECT_STREQ(text, "thumb") << "x " << x;
    }
    SendMessageA(bar, 1079, reinterpret_cast<WPARAM>(text), MAKELPARAM(111, 5));
    EXPECT_STREQ(text, "bar");
}

}  // namespace
