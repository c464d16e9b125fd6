// Every text of the duel's dialogs stands out from what lies behind it, measured on the screen the ImGui bridge
// draws over a generated data folder: each dialog is opened as the duel opens it, and for each of its controls
// that shows a text (a label, a group's caption, a radio button's or a check box's word, a button's caption) the
// frame is taken twice, once as shown and once with that control's text emptied. The pixels that differ are the
// text's ink, the second frame shows what lies behind each of them, and the strokes (the better part of the ink,
// not the blended edges) must reach a contrast ratio of 3:1 against it. A button is read as it stands, with the
// focus, and held down under the mouse, since each state has a caption colour of its own. A text that a dialog
// writes itself from a hidden control, or its own caption, is read the same way when emptying it takes it off
// the screen. What a dialog writes without a control to hold it (the question and options of a text choice, the
// post-duel draws' texts, which it writes anew at every paint) is out of this reach.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/carddata.h"
#include "duel_dialog_kit.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_ante_view.h"
#include "duelscreen/duel_card_list_dialog.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_colour_dialogs.h"
#include "duelscreen/duel_damage_split_dialog.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_number_dialogs.h"
#include "duelscreen/duel_options_dialog.h"
#include "duelscreen/duel_screen_table.h"
#include "duel/duel_screen_iface.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using dialogkit::Script;
using dialogkit::Shot;
using dialogkit::class_of;
using dialogkit::window_text;

constexpr double kLeastContrast = 3.0;
// The share of a text's ink that must reach the contrast: the strokes, not the edges blended into the ground.
constexpr double kStrokeShare = 0.25;
// A pixel whose colour moves by more than this (summed over the channels) when the text goes belongs to it.
constexpr int kInkChange = 48;

double luminance(const std::array<int, 3>& c)
{
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (size_t i = 0; i < 3; ++i) {
        const double v = c[i] / 255.0;
        sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double contrast(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    std::string what;
    int ink = 0;
    double stroke_contrast = 0;  // the contrast that the strokes' share of the ink reaches
    // The strongest contrast, against the ground under the ink, of the picture within kRing pixels around the ink:
    // a line of the dialog's frame drawn that near the letters makes the text seem to touch it.
    double ring_contrast = 0;
};

constexpr int kRing = 4;

// The text's ink over the rectangle: the pixels that changed when the text went. Where they fill their box, the
// text stood on a plate of its own that went with it: the plate's colour (the commonest among them) lies behind
// the glyphs, which are the pixels of another colour. Otherwise each glyph pixel is set against the same pixel
// without the text. Answers the contrast that the stroke share of the glyph pixels reaches.
Reading compare(const Shot& with, const Shot& without, const RECT& area, const std::string& what)
{
    Reading reading{what, 0, 0};
    struct Pixel {
        std::array<int, 3> shown, behind;
    };
    std::vector<Pixel> changed;
    RECT box{1 << 30, 1 << 30, -1, -1};
    auto differ = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > kInkChange;
    };
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, with.height); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, with.width); ++x) {
            const std::array<int, 3> a = with.at(x, y), b = without.at(x, y);
            if (!differ(a, b)) continue;
            changed.push_back({a, b});
            box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                       std::max<LONG>(box.bottom, y + 1)};
        }
    if (changed.empty()) return reading;
    const double filled = static_cast<double>(changed.size()) / ((box.right - box.left) * (box.bottom - box.top));
    if (filled > 0.6) {
        std::map<std::array<int, 3>, int> counts;
        for (const Pixel& p : changed) ++counts[p.shown];
        const std::array<int, 3> plate =
            std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        std::vector<Pixel> glyphs;
        for (const Pixel& p : changed)
            if (differ(p.shown, plate)) glyphs.push_back({p.shown, plate});
        changed = glyphs;
    }
    {
        // The ground under the ink, its middle colour by luminance; then the ring around the ink's box as the frame
        // without the text shows it.
        std::vector<std::array<int, 3>> ground;
        for (const Pixel& p : changed) ground.push_back(p.behind);
        std::nth_element(ground.begin(), ground.begin() + static_cast<long>(ground.size() / 2), ground.end(),
                         [](const auto& a, const auto& b) { return luminance(a) < luminance(b); });
        const std::array<int, 3> middle = ground[ground.size() / 2];
        for (int y = std::max<int>(box.top - kRing, 0); y < std::min<int>(box.bottom + kRing, without.height); ++y)
            for (int x = std::max<int>(box.left - kRing, 0); x < std::min<int>(box.right + kRing, without.width); ++x) {
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) continue;
                reading.ring_contrast = std::max(reading.ring_contrast, contrast(without.at(x, y), middle));
            }
    }
    std::vector<double> contrasts;
    for (const Pixel& p : changed) contrasts.push_back(contrast(p.shown, p.behind));
    reading.ink = static_cast<int>(contrasts.size());
    if (contrasts.empty()) return reading;
    std::sort(contrasts.begin(), contrasts.end(), std::greater<double>());
    const size_t strokes = std::max<size_t>(1, static_cast<size_t>(contrasts.size() * kStrokeShare));
    reading.stroke_contrast = contrasts[strokes - 1];
    return reading;
}


// Two frames: the bridge uploads an owner-drawn button's new picture in the frame after it paints it.
Shot settled_shot()
{
    dialogkit::frame();
    return dialogkit::take_shot(nullptr);
}

// One control's text as the dialog shows it now, read against the frame without it.
Reading read_text(HWND dialog, HWND control, const std::string& state)
{
    const std::string text = window_text(control);
    RECT area{};
    // A text may run past its control (a label that wraps on), never past the dialog.
    ValdrenneGetWindowRect(dialog, &area);
    const Shot with = settled_shot();
    // The dialog is repainted too: some write a hidden control's text over their own picture.
    SetWindowTextA(control, "");
    InvalidateRect(control, nullptr, TRUE);
    InvalidateRect(dialog, nullptr, TRUE);
    const Shot without = settled_shot();
    SetWindowTextA(control, text.c_str());
    InvalidateRect(control, nullptr, TRUE);
    InvalidateRect(dialog, nullptr, TRUE);
    return compare(with, without, area, "\"" + text + "\" (" + class_of(control) + " " +
                                            std::to_string(GetDlgCtrlID(control)) + ", " + state + ")");
}

// The standard controls show their text; another window's text (a card's) may be only its name.
bool shows_its_text(HWND control)
{
    const std::string kind = class_of(control);
    return kind == "STATIC" || kind == "BUTTON" || kind == "EDIT";
}

bool owner_drawn_button(HWND control)
{
    return class_of(control) == "BUTTON" && (GetWindowLongA(control, GWL_STYLE) & 0xF) == BS_OWNERDRAW;
}

// Every text the open dialog shows through its controls, each button also with the focus and held down.
std::vector<Reading> read_dialog(HWND dialog)
{
    std::vector<Reading> readings;
    std::vector<HWND> controls;
    // A hidden control may hold a text the dialog writes itself, and the dialog's own text may be its caption;
    // one whose text is nowhere to be seen is left out.
    for (HWND c = ValdrenneGetWindow(dialog, GW_CHILD); c != nullptr; c = ValdrenneGetWindow(c, GW_HWNDNEXT))
        if (!window_text(c).empty()) controls.push_back(c);
    if (!window_text(dialog).empty()) controls.push_back(dialog);
    const HWND focus = ValdrenneGetFocus();
    for (HWND c : controls) {
        const bool button = owner_drawn_button(c) && IsWindowEnabled(c) && IsWindowVisible(c);
        // A button is read without the focus first: the dialog itself takes it meanwhile.
        if (button) ValdrenneSetFocus(dialog);
        const Reading shown = read_text(dialog, c, "as shown");
        if ((IsWindowVisible(c) && shows_its_text(c)) || shown.ink > 0) readings.push_back(shown);
        if (!button) continue;
        ValdrenneSetFocus(c);
        readings.push_back(read_text(dialog, c, "with the focus"));
        // Held down under the mouse, then let go elsewhere, as a player who changes their mind does.
        RECT r{};
        ValdrenneGetWindowRect(c, &r);
        const float x = (r.left + r.right) / 2.0f, y = (r.top + r.bottom) / 2.0f;
        dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, x, y));
        dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, x, y, true));
        dialogkit::frame();
        readings.push_back(read_text(dialog, c, "held down"));
        dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, 2, 2));
        dialogkit::frame();
        dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_BUTTON_UP, 2, 2, false));
        dialogkit::frame();
        ValdrenneSetFocus(focus);
    }
    return readings;
}

class DialogContrast : public dialogkit::DuelDialogFixture {};

TEST_F(DialogContrast, EveryTextOfTheDuelsDialogsStandsOutFromWhatLiesBehindIt)
{
    for (const DuelDialog& c : duel_dialogs()) {
        std::vector<Reading> readings;
        bool opened = false;
        const std::string picture = std::string("duel_dialog_contrast_") + c.name + ".png";
        Script::start({dialogkit::idle, dialogkit::idle, dialogkit::idle,
                       [&] {
                           HWND dialog = valdrenne_win32_active_dialog();
                           if (dialog == nullptr) return;
                           opened = true;
                           dialogkit::take_shot(picture.c_str());
                           readings = read_dialog(dialog);
                       }},
                      2);
        c.open();
        Script::stop();
        EXPECT_TRUE(opened) << c.name << " opened";
        EXPECT_FALSE(readings.empty()) << c.name << " shows texts";
        for (const Reading& r : readings) {
            std::printf("%-16s %-60s ink %5d contrast %.2f ring %.2f\n", c.name, r.what.c_str(), r.ink, r.stroke_contrast, r.ring_contrast);
            EXPECT_GT(r.ink, 10) << c.name << ": " << r.what << " is drawn";
            EXPECT_GE(r.stroke_contrast, kLeastContrast) << c.name << ": " << r.what;
            // The opening dialogs' lines stand on bare parchment, clear of its gilt borders and the stamped coin.
            if ((std::string(c.name) == "play_or_draw" || std::string(c.name) == "opening_hand") && r.what.find("(STATIC") != std::string::npos) {
                EXPECT_LT(r.ring_contrast, 1.6) << c.name << ": " << r.what << " has a line of the dialog's picture within " << kRing
                                                << " pixels of its letters";
            }
        }
    }
}

}  // namespace
