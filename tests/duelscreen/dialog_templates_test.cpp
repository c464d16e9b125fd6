// The duel's dialog templates: every dialog id builds a centred dialog window of its size with its controls
// in dialog units turned into pixels, the control texts by id, the registration with the dialog layer, and the
// ids that are not duel dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen_kit.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_pump.h"

// Checks that the duel's dialog ids build the right windows, first through create_duel_dialog and
// then through DialogBoxParamA after registration. The direct tests read the built windows back:
// size, place, child count, texts and styles. The modal test cannot inspect the window from
// outside, so its dialog procedure counts the children during WM_INITDIALOG and leaves the count
// in a global for the test to compare.
DUELSCREEN_TEST_FILE();

namespace {

class DialogTemplatesTest : public duelkit::ScreenTest {};

// Walks from the first child along its next siblings, so it finds direct children only; a window
// without children gives an empty vector.
std::vector<HWND> children(HWND window)
{
    std::vector<HWND> found;
    for (HWND child = ValdrenneGetWindow(window, GW_CHILD); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
        found.push_back(child);
    return found;
}

TEST_F(DialogTemplatesTest, EveryDialogHasItsSizePlaceAndControls)
{
    struct Case {
        int id;
        int width, height;  // window size in pixels, caption included
        int controls;
    };
    const Case cases[] = {
        {220, 465, 275, 5},  {222, 482, 489, 15}, {223, 550, 401, 1},  {224, 907, 631, 18}, {225, 450, 553, 21},
        {227, 790, 489, 9},  {233, 452, 206, 0},  {234, 660, 384, 15}, {235, 330, 491, 4},  {239, 707, 517, 17},
        {240, 377, 294, 2},  {243, 310, 144, 2},  {244, 292, 356, 4},  {246, 520, 560, 7},  {249, 160, 125, 1},
    };
    for (const Case& c : cases) {
        HWND dialog = create_duel_dialog(nullptr, c.id, nullptr);
        ASSERT_NE(dialog, nullptr) << c.id;
        RECT rect{};
        ValdrenneGetWindowRect(dialog, &rect);
        EXPECT_EQ(rect.right - rect.left, c.width) << c.id;
        EXPECT_EQ(rect.bottom - rect.top, c.height) << c.id;
        // The division drops the half pixel: dialog 220 is 465 wide, so its left edge is (1024 -
        // 465) / 2 = 279.
        EXPECT_EQ(rect.left, (1024 - c.width) / 2) << c.id;
        EXPECT_EQ(rect.top, (768 - c.height) / 2) << c.id;
        EXPECT_EQ(static_cast<int>(children(dialog).size()), c.controls) << c.id;
        ValdrenneDestroyWindow(dialog);
    }
    // Id 221 lies between two dialog ids of the table and still gives null, so a range check on
    // the id would not be enough.
    EXPECT_EQ(create_duel_dialog(nullptr, 221, nullptr), nullptr);
    EXPECT_EQ(create_duel_dialog(nullptr, 0, nullptr), nullptr);
}

TEST_F(DialogTemplatesTest, ControlsAreInPixelsWithTheirTextsAndStyles)
{
    HWND life = create_duel_dialog(nullptr, 220, nullptr);
    ASSERT_NE(life, nullptr);
    HWND text = ValdrenneGetDlgItem(life, 1101);
    ASSERT_NE(text, nullptr);
    RECT rect{};
    ValdrenneGetWindowRect(text, &rect);
    // A RECT is two POINTs in a row, hence the count of 2. Mapping from the screen to the dialog's
    // client area keeps the expected 67 and 26 independent of the centring and the caption.
    MapWindowPoints(nullptr, life, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 67);
    EXPECT_EQ(rect.top, 26);
    EXPECT_EQ(rect.right - rect.left, 282);
    EXPECT_EQ(rect.bottom - rect.top, 133);
    char label[64] = "";
    GetWindowTextA(ValdrenneGetDlgItem(life, 2), label, sizeof(label));
    EXPECT_STREQ(label, "Cancel");
    const DWORD ok_style = static_cast<DWORD>(GetWindowLongA(ValdrenneGetDlgItem(life, 1), GWL_STYLE));
    // The low four bits hold one button type as a number, not separate flags, so they are masked
    // out and compared whole.
    EXPECT_EQ(ok_style & 0xF, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(ok_style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    ValdrenneDestroyWindow(life);

    HWND hand = create_duel_dialog(nullptr, 227, nullptr);
    GetWindowTextA(ValdrenneGetDlgItem(hand, 1092), label, sizeof(label));
    EXPECT_STREQ(label, "Take a mulligan");
    // The buffer still holds "Take a mulligan" here, so the empty text expected next also shows
    // that the call wrote to it.
    GetWindowTextA(ValdrenneGetDlgItem(hand, 1093), label, sizeof(label));
    EXPECT_STREQ(label, "");
    ValdrenneDestroyWindow(hand);

    HWND browse = create_duel_dialog(nullptr, 224, nullptr);
    char caption[64] = "";
    GetWindowTextA(browse, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Browse (pick a card)");
    // The whole style word is compared, so one added or lost bit fails. WS_VISIBLE is not among
    // the bits.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(browse, GWL_STYLE)), 0x80C80840u);
    GetWindowTextA(ValdrenneGetDlgItem(browse, 1864), label, sizeof(label));
    EXPECT_STREQ(label, "Multicolour");
    ValdrenneDestroyWindow(browse);
}

// No child count can be -1, so a value still at -1 means the dialog procedure never saw
// WM_INITDIALOG.
int g_seen_controls = -1;

// Ends the dialog from its own WM_INITDIALOG, with 7 as the result that DialogBoxParamA must hand
// back.
INT_PTR end_at_once(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return 0;
    g_seen_controls = static_cast<int>(children(dialog).size());
    ValdrenneEndDialog(dialog, 7);
    return 1;
}

int32_t idle_pump(int32_t)
{
    return 1;
}

TEST_F(DialogTemplatesTest, RegisteredIdsOpenThroughTheDialogLayer)
{
    // Registration comes first because DialogBoxParamA gets nothing but a null module and an id to
    // find the template by.
    duel_register_dialog_resources();
    valdrenne_win32_set_pump_proc(idle_pump);
    g_seen_controls = -1;
    EXPECT_EQ(DialogBoxParamA(nullptr, 225, nullptr, end_at_once, 0), 7);
    EXPECT_EQ(g_seen_controls, 21);
    g_seen_controls = -1;
    EXPECT_EQ(DialogBoxParamA(nullptr, 246, nullptr, end_at_once, 0), 7);
    EXPECT_EQ(g_seen_controls, 7);
    valdrenne_win32_set_pump_proc(nullptr);
}

}  // namespace
