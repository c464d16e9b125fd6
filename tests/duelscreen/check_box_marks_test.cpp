// The check boxes of the Duel Options dialog as the player reads them on its parchment, on the screen the ImGui
// bridge draws: each box stands out from the sheet around it, and its check stands out from the box, whether
// the pointer rests elsewhere or on the box. A check is the pixels that change when the box is checked; a box
// is the pixels that go when the control goes (its label emptied first, so that only the box is measured).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialog_drive_kit.h"
#include "duelscreen/duel_options_dialog.h"
#include "support/screen_measures.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using dialogkit::Script;
using dialogkit::Shot;

constexpr int kInkChange = 48;
// The strokes of a check are the better part of it; a box's edge, a fifth of the square or so, is what sets it
// off from the sheet (its inside may be as light as the parchment).
constexpr double kStrokeShare = 0.25;
constexpr double kEdgeShare = 0.15;

// The pixels of the rectangle that differ between the two frames, each as (first frame, second frame).
std::vector<std::pair<vtest::Rgb, vtest::Rgb>> changed(const Shot& with, const Shot& without, const RECT& r)
{
    std::vector<std::pair<vtest::Rgb, vtest::Rgb>> pixels;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const vtest::Rgb a = with.at(x, y), b = without.at(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > kInkChange)
                pixels.emplace_back(a, b);
        }
    return pixels;
}

struct Reading {
    int mark_pixels = 0;
    double mark_contrast = 0;
    int box_pixels = 0;
    double box_contrast = 0;
};

// The control as shown checked and unchecked, and without its label shown and gone.
Reading read_check_box(HWND control)
{
    Reading reading;
    RECT r{};
    ValdrenneGetWindowRect(control, &r);
    const LRESULT state = SendMessageA(control, BM_GETCHECK, 0, 0);
    SendMessageA(control, BM_SETCHECK, 1, 0);
    const Shot checked = dialogkit::take_shot(nullptr);
    SendMessageA(control, BM_SETCHECK, 0, 0);
    const Shot unchecked = dialogkit::take_shot(nullptr);
    const auto mark = changed(checked, unchecked, r);
    reading.mark_pixels = static_cast<int>(mark.size());
    reading.mark_contrast = vtest::stroke_contrast(mark, kStrokeShare);

    char label[256] = "";
    GetWindowTextA(control, label, sizeof label);
    SetWindowTextA(control, "");
    const Shot box = dialogkit::take_shot(nullptr);
    ValdrenneShowWindow(control, SW_HIDE);
    const Shot sheet = dialogkit::take_shot(nullptr);
    ValdrenneShowWindow(control, SW_SHOW);
    SetWindowTextA(control, label);
    SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
    const auto edge = changed(box, sheet, r);
    reading.box_pixels = static_cast<int>(edge.size());
    reading.box_contrast = vtest::stroke_contrast(edge, kEdgeShare);
    return reading;
}

class CheckBoxMarks : public dialogkit::DialogTest {};

TEST_F(CheckBoxMarks, EachBoxAndItsCheckStandOutOnTheParchment)
{
    struct Case {
        int id;
        bool pointer_on_box;
    };
    const Case cases[] = {{1080, false}, {1065, false}, {1067, false}, {1066, false}, {1079, false},
                          {1080, true},  {1079, true}};
    std::vector<std::pair<Case, Reading>> readings;
    std::vector<std::function<void()>> script = {dialogkit::idle, dialogkit::idle, dialogkit::idle};
    for (const Case& c : cases) {
        script.push_back([c] {
            const RECT r = dialogkit::control_on_screen(c.id);
            const float x = c.pointer_on_box ? static_cast<float>(r.left + 8) : 2.0f;
            const float y = c.pointer_on_box ? static_cast<float>((r.top + r.bottom) / 2) : 2.0f;
            dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, x, y));
        });
        script.push_back(dialogkit::idle);
        script.push_back([c, &readings] {
            HWND control = ValdrenneGetDlgItem(valdrenne_win32_active_dialog(), c.id);
            ASSERT_NE(control, nullptr);
            readings.emplace_back(c, read_check_box(control));
        });
    }
    script.push_back([] { dialogkit::take_shot("check_box_marks_duel_options.png"); });
    dialogkit::click_control(script, IDCANCEL);
    Script::start(script);
    DialogBoxParamA(nullptr, DUEL_OPTIONS_DIALOG_ID, nullptr, dlgproc_duel_interface_options, 0);
    Script::stop();
    ASSERT_EQ(readings.size(), sizeof cases / sizeof cases[0]);
    for (const auto& [c, r] : readings) {
        SCOPED_TRACE("check box " + std::to_string(c.id) + (c.pointer_on_box ? " under the pointer" : ""));
        EXPECT_GT(r.mark_pixels, 15) << "the check is drawn";
        EXPECT_GE(r.mark_contrast, 4.5) << "the check stands out from its box";
        EXPECT_GT(r.box_pixels, 30) << "the box is drawn";
        EXPECT_GE(r.box_contrast, 3.0) << "the box stands out from the parchment";
    }
}

}  // namespace
