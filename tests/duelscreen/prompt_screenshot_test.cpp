// The prompt strip as a player reads it, on the screen the ImGui bridge draws over the generated data (owned
// buttons are drawn there), in both layouts:
// the game's own prompt lines (a main phase, a response to a spell, a payment naming the longest card name
// of the generated cards) with each set of buttons. Every button shows its whole label, as wide as the
// label is when it has all the room it wants, and inside the button's face; the strip lies on the screen and
// its text, as the strip lays it out, fits the strip whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "art/mana_symbols.h"
#include "board_kit.h"
#include "data/checked_format.h"
#include "win32/text_record.h"
#include "duel/duel_texts.h"
#include "dialog_drive_kit.h"
#include "duelscreen/duel_prompt_window.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

// The label and the prompt's text are written in the caption gold, brighter than the button's face and
// the strip's wood.
bool gold(int r, int g)
{
    return r > 170 && g > 145;
}

struct Ink {
    int left = 1 << 30, right = -1;  // right: one past the last column
    int width() const { return right > left ? right - left : 0; }
};

Ink ink_in(const dialogkit::Shot& picture, const RECT& r)
{
    Ink ink;
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, picture.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, picture.width); ++x)
            if (gold(picture.at(x, y)[0], picture.at(x, y)[1])) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
            }
    return ink;
}

// The label of the button as it draws with all the room it wants: the button widened to 600 pixels, its
// painter run into its own device context, the ink's columns measured, the button's width given back.
Ink whole_label(HWND prompt, HWND button, int id)
{
    RECT placed{};
    ValdrenneGetWindowRect(button, &placed);
    const int h = placed.bottom - placed.top;
    ValdrenneSetWindowPos(button, nullptr, 0, 0, 600, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.hwndItem = button;
    item.hDC = valdrenne_GetDC(button);
    item.rcItem = RECT{0, 0, 600, h};
    SendMessageA(prompt, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    Ink ink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 600; ++x) {
            const COLORREF c = GetPixel(item.hDC, x, y);
            if (gold(GetRValue(c), GetGValue(c))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x + 1);
            }
        }
    ValdrenneReleaseDC(button, item.hDC);
    ValdrenneSetWindowPos(button, nullptr, 0, 0, placed.right - placed.left, h,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return ink;
}

class PromptScreenshotTest : public boardkit::BoardScreen {
protected:
    void SetUp() override
    {
        boardkit::BoardScreen::SetUp();
        using dialogkit::VideoEnvironment;
        ASSERT_EQ(valdrenne_win32_imgui_init(VideoEnvironment::window(), VideoEnvironment::renderer()), 1);
    }
    void TearDown() override
    {
        valdrenne_win32_imgui_shutdown();
        boardkit::BoardScreen::TearDown();
    }
    static std::string longest_card_name()
    {
        std::string longest;
        for (int id = 0; id < global_available_slots; ++id) {
            const char* name = global_raw_cards_storage[id].name;
            if (name != nullptr && std::strlen(name) > longest.size()) longest = name;
        }
        return longest;
    }
    static std::string line(const char* section, int n) { return duel_text_line(DUEL_UI_STRINGS_FILE, section, n); }
    static std::string formatted(const char* section, int n, const std::string& value)
    {
        char text[400];
        checked_sprintf(text, sizeof text, line(section, n).c_str(), value.c_str());
        return text;
    }
};

TEST_F(PromptScreenshotTest, EveryLabelAndEveryPromptLineShowsWhole)
{
    const std::string casting = line("PROMPT_ACTION", 0) + ": " + longest_card_name();
    const std::string texts[] = {
        line("PROMPT_MAIN", 0),
        formatted("PROMPT_FASTEFFECTS", 1, casting),
        casting + ", " + line("PROMPT_GRABMANA", 0) + "|2|G|G",
    };
    for (const std::string& t : texts) ASSERT_GT(t.size(), 12u) << "a generated line: " << t;
    for (int layout : {1, 2}) {
        open(layout);
        HWND prompt = g_duel_windows.prompt;
        for (const std::string& text : texts)
            for (int flags : {1, 2, 3}) {
                SCOPED_TRACE("layout " + std::to_string(layout) + ", flags " + std::to_string(flags) + ": " + text);
                set_duel_prompt_context(prompt, text.c_str(), flags);
                const char* name = layout == 1 && flags == 3 && &text == &texts[1]   ? "prompt_response.png"
                                   : layout == 2 && flags == 3 && &text == &texts[2] ? "prompt_payment.png"
                                                                                     : nullptr;
                const dialogkit::Shot picture = dialogkit::take_shot(name);
                ASSERT_EQ(picture.width, 1024);

                for (int id : {PROMPT_BUTTON_FIRST, PROMPT_BUTTON_SECOND}) {
                    HWND button = ValdrenneGetDlgItem(prompt, id);
                    ASSERT_EQ(IsWindowVisible(button) != 0, (flags & id) != 0);
                    if (!IsWindowVisible(button)) continue;
                    RECT face{};
                    ValdrenneGetWindowRect(button, &face);
                    const Ink shown = ink_in(picture, face);
                    const Ink whole = whole_label(prompt, button, id);
                    ASSERT_GT(whole.width(), 10) << "button " << id << " has a label";
                    EXPECT_EQ(shown.width(), whole.width()) << "button " << id << " shows its whole label";
                    EXPECT_GE(shown.left, face.left + 3) << "button " << id << ": the label clears the bevel";
                    EXPECT_LE(shown.right, face.right - 3) << "button " << id << ": the label clears the bevel";
                }

                RECT strip{}, client{}, upper{};
                ValdrenneGetWindowRect(prompt, &strip);
                ValdrenneGetClientRect(main, &client);
                ValdrenneGetWindowRect(g_duel_windows.territory[1], &upper);
                EXPECT_GE(strip.left, 0);
                EXPECT_LE(strip.right, client.right) << "the strip lies on the screen";
                EXPECT_LE(strip.right, upper.right - 35) << "and ends before the territory's menu button over it";
                // The buttons stand side by side at the strip's left, the words after them.
                int buttons_right = strip.left;
                RECT first{}, second{};
                ValdrenneGetWindowRect(ValdrenneGetDlgItem(prompt, PROMPT_BUTTON_FIRST), &first);
                ValdrenneGetWindowRect(ValdrenneGetDlgItem(prompt, PROMPT_BUTTON_SECOND), &second);
                if (flags & 1) buttons_right = std::max<int>(buttons_right, first.right);
                if (flags & 2) buttons_right = std::max<int>(buttons_right, second.right);
                if (flags == 3) {
                    EXPECT_GE(first.left, second.right) << "the buttons do not overlap";
                }
                // The text as the strip lays it out for painting fits the room the strip gives it.
                char shown_text[PROMPT_TEXT_CHARS + 1] = "";
                GetWindowTextA(prompt, shown_text, sizeof shown_text);
                EXPECT_STREQ(shown_text, text.c_str());
                HDC dc = valdrenne_GetDC(prompt);
                const int saved = SaveDC(dc);
                RECT room{};
                ValdrenneGetClientRect(prompt, &room);
                setup_duel_prompt_context_text_dc(prompt, dc, &room);
                DPtoLP(dc, reinterpret_cast<POINT*>(&room), 2);
                const int measured = CalcDrawManaText(dc, &room, shown_text);
                RestoreDC(dc, saved);
                ValdrenneReleaseDC(prompt, dc);
                EXPECT_LE((measured >> 16) & 0xFFFF, room.bottom - room.top) << "every line lies inside the strip";
                EXPECT_LE(measured & 0xFFFF, room.right - room.left);
                const LONG top = strip.top + 4, bottom = strip.bottom - 4;
                const Ink words = ink_in(picture, RECT{strip.left + 4, top, strip.right - 4, bottom});
                const Ink after = ink_in(picture, RECT{buttons_right, top, strip.right - 4, bottom});
                EXPECT_GT(after.width(), 40) << "the words are written after the buttons";
                EXPECT_LE(words.right, strip.right - 6) << "and end before the strip's right edge";
            }
    }
}

// The payment of a spell whose X has a limit, with the name of each length the card database holds: a line too long for
// the strip is wrapped, but never inside the count of what X has been paid ("0" ending one line, "of 2" starting the
// next). The strip's words are read as it paints them, each with its line.
struct PaintedWord {
    std::string text;
    LONG top;
};

void observe_word(const GdiDrawnText* drawn, void* user)
{
    std::string text(drawn->text, static_cast<size_t>(drawn->length));
    for (char& c : text)
        if (c == '\xA0') c = ' ';
    static_cast<std::vector<PaintedWord>*>(user)->push_back({text, drawn->drawn.top});
}

TEST_F(PromptScreenshotTest, TheCountOfXPaidIsNeverBrokenAcrossLines)
{
    char count[100];
    const FormatArg args[2] = {format_arg(0), format_arg(2)};
    checked_format(count, sizeof count, line("PROMPT_GRABMANA", 2).c_str(), std::span<const FormatArg>(args, 2));
    const std::string whole = std::string(count).substr(std::string(count).rfind("0 of"));
    ASSERT_EQ(whole, "0 of 2") << count;
    std::vector<std::string> names(64);
    for (int id = 0; id < global_available_slots; ++id) {
        const char* name = global_raw_cards_storage[id].name;
        if (name != nullptr && std::strlen(name) < names.size() && names[std::strlen(name)].empty()) names[std::strlen(name)] = name;
    }
    int wrapped = 0;
    for (int layout : {1, 2}) {
        open(layout);
        HWND prompt = g_duel_windows.prompt;
        for (int flags : {2, 3})
            for (const std::string& name : names) {
                // Shorter names leave the line on one line.
                if (name.size() < 18) continue;
                for (const std::string& action : {line("PROMPT_ACTION", 0), line("PROMPT_ACTION", 1)}) {
                    const std::string text = action + ": " + name + ", " + line("PROMPT_GRABMANA", 0) + "|1|B|X" + count;
                    SCOPED_TRACE("layout " + std::to_string(layout) + ", flags " + std::to_string(flags) + ": " + text);
                    set_duel_prompt_context(prompt, text.c_str(), flags);
                    std::vector<PaintedWord> words;
                    valdrenne_set_gdi_text_observer(observe_word, &words);
                    InvalidateRect(prompt, nullptr, TRUE);
                    UpdateWindow(prompt);
                    valdrenne_set_gdi_text_observer(nullptr, nullptr);
                    // The front pass, the strip's second: its words follow the shadow's, as many.
                    ASSERT_GE(words.size(), 2u);
                    ASSERT_EQ(words.size() % 2, 0u);
                    const std::vector<PaintedWord> front(words.begin() + static_cast<long>(words.size() / 2), words.end());
                    wrapped += front.front().top != front.back().top;
                    // The count is the last word, whole, or the last three: its first word's line is its last's.
                    const size_t n = front.size();
                    if (front.back().text == whole) continue;
                    ASSERT_GE(n, 3u);
                    ASSERT_EQ(front[n - 3].text + " " + front[n - 2].text + " " + front[n - 1].text, whole);
                    EXPECT_EQ(front[n - 3].top, front[n - 1].top) << "\"" << front[n - 3].text << "\" ends one line, \""
                                                                   << front[n - 2].text << "\" starts the next";
                }
            }
    }
    EXPECT_GT(wrapped, 10) << "the longer lines wrap";
}

}  // namespace
