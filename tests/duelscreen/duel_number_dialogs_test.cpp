// The number entry and the mana burn notice. The person types a number (letters and minus signs are refused
// as they are typed; OK on an empty field does nothing) or cancels; the computer and the simulation answer
// with the default without a dialog; a dialog the program closes under answers the default. The notice closes
// on a click or after three seconds, and never shows during the simulation; its message names the opponent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "data/valdrenne_global_strings.h"
#include "dialog_drive_kit.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_targeting.h"
#include "duelscreen/duel_number_dialogs.h"
#include "duelscreen/duel_screen_table.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using dialogkit::click_control;
using dialogkit::Script;

// The contrast ratio of two colours as the readability rules measure it: (lighter + 0.05) / (darker + 0.05)
// of their relative luminances.
double contrast(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    auto luminance = [](const std::array<int, 3>& c) {
        double sum = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            const double v = c[static_cast<size_t>(i)] / 255.0;
            sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast any pixel of the rectangle has against the colour: that of the caption's strokes.
double caption_contrast(const dialogkit::Shot& shot, const RECT& r, const std::array<int, 3>& face)
{
    double best = 1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) best = std::max(best, contrast(shot.at(x, y), face));
    return best;
}

std::string field_text()
{
    char text[64] = "";
    GetDlgItemTextA(valdrenne_win32_active_dialog(), 1100, text, sizeof(text));
    return text;
}

class NumberDialogs : public dialogkit::DialogTest {
protected:
    void SetUp() override
    {
        dialogkit::DialogTest::SetUp();
        g_duel_ai_mode_state = 0;
        duel_screen_install(duel_screen_table());
    }
    void TearDown() override
    {
        duel_screen_install(nullptr);
        g_duel_ai_mode_state = 0;
        dialogkit::DialogTest::TearDown();
    }
    // Clears the field from its right end, as a player does with Backspace.
    static void clear_field(std::vector<std::function<void()>>& script)
    {
        auto end = std::make_shared<POINT>();
        script.push_back([=] {
            const RECT r = dialogkit::control_on_screen(1100);
            *end = POINT{r.right - 3, (r.top + r.bottom) / 2};
        });
        script.push_back([=] {
            dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, static_cast<float>(end->x), static_cast<float>(end->y)));
            dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, static_cast<float>(end->x),
                                                   static_cast<float>(end->y), true));
        });
        script.push_back([=] {
            dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_BUTTON_UP, static_cast<float>(end->x),
                                                   static_cast<float>(end->y), false));
        });
        script.push_back(dialogkit::idle);
        for (int i = 0; i < 4; ++i) dialogkit::press_key(script, SDLK_BACKSPACE);
    }
};

TEST_F(NumberDialogs, ThePersonTypesOnlyDigitsAndOkAnswersTheNumber)
{
    std::string shown_first, after_typing;
    bool selected_at_start = false;
    dialogkit::Shot shot;
    RECT text{}, ok{}, cancel{};
    std::vector<std::function<void()>> script = {dialogkit::idle, [&] {
        shown_first = field_text();
        shot = dialogkit::take_shot("duel_number_dialog.png");
        text = dialogkit::control_on_screen(1101);
        ok = dialogkit::control_on_screen(IDOK);
        cancel = dialogkit::control_on_screen(IDCANCEL);
        HWND field = ValdrenneGetDlgItem(valdrenne_win32_active_dialog(), 1100);
        selected_at_start = ValdrenneGetFocus() == field;
    }};
    clear_field(script);
    dialogkit::type_text(script, "1a-2");
    script.push_back([&] { after_typing = field_text(); });
    click_control(script, IDOK);
    Script::start(script);
    const int answer = choose_a_number(0, "How many?", 7);
    Script::stop();
    EXPECT_EQ(shown_first, "7") << "the field starts on the default";
    EXPECT_TRUE(selected_at_start) << "with the focus";
    EXPECT_EQ(after_typing, "12") << "the letter and the minus sign were refused";
    EXPECT_EQ(answer, 12);
    // The question is written over the scroll, and the OK button is drawn in its own brush.
    const std::array<int, 3> paper = shot.at(text.right - 2, text.bottom - 2);
    auto differs = [&](std::array<int, 3> c) { return std::abs(c[0] - paper[0]) + std::abs(c[1] - paper[1]) + std::abs(c[2] - paper[2]) > 120; };
    EXPECT_GT(shot.count(RECT{text.left, text.top, text.left + 120, text.top + 24}, differs), 30) << "the question's ink";
    const std::array<int, 3> brush = shot.at(ok.left + 6, ok.top + 6);
    auto same = [&](std::array<int, 3> c) { return c == brush; };
    EXPECT_EQ(shot.count(RECT{ok.left + 4, ok.top + 4, ok.left + 12, ok.bottom - 4}, same), 8 * (ok.bottom - ok.top - 8));
    // Both captions (neither button has the focus) read against their face at 3 to 1 at least.
    for (const RECT& button : {ok, cancel}) {
        const std::array<int, 3> face = shot.at(button.left + 6, button.top + 6);
        const RECT inner{button.left + 4, button.top + 4, button.right - 4, button.bottom - 4};
        EXPECT_GE(caption_contrast(shot, inner, face), 3.0) << "the caption against its face";
    }
}

TEST_F(NumberDialogs, OkOnAnEmptyFieldKeepsTheDialogAndCancelAnswersMinusOne)
{
    bool still_open = false;
    std::vector<std::function<void()>> script;
    clear_field(script);
    click_control(script, IDOK);
    script.push_back([&] { still_open = valdrenne_win32_active_dialog() != nullptr && field_text().empty(); });
    click_control(script, IDCANCEL);
    Script::start(script);
    EXPECT_EQ(prompt_for_life_total(0, "Life?", 20), -1);
    Script::stop();
    EXPECT_TRUE(still_open);
}

TEST_F(NumberDialogs, TheComputerTheSimulationAndTheNoDialogFlagAnswerTheDefaultAtOnce)
{
    Script::start({});
    EXPECT_EQ(choose_a_number(1, "X?", 4), 4) << "the computer's question";
    EXPECT_EQ(prompt_for_life_total(1, "X?", 9), 9) << "the no-dialog flag";
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(choose_a_number(0, "X?", 6), 6) << "the human during the computer's simulation";
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(Script::frames, 0) << "no dialog ran a frame";
    Script::stop();
}

// Nobody answers and the program's loop ends under the dialog: the default, not a 0 taken for an answer.
TEST_F(NumberDialogs, ADialogClosedUnderItAnswersTheDefault)
{
    Script::start({}, 5);
    EXPECT_EQ(prompt_for_life_total(0, "Life?", 13), 13);
    Script::stop();
}

TEST_F(NumberDialogs, TheManaBurnNoticeClosesAfterThreeSecondsOrOnAClick)
{
    Script::start({}, 400);
    const uint64_t opened = valdrenne_clock_ms();
    show_mana_burn_dialog(0, 3);
    const uint64_t shown = valdrenne_clock_ms() - opened;
    const int frames = Script::frames;
    Script::stop();
    EXPECT_LT(frames, 400) << "closed by its timer, not by the end of the loop";
    EXPECT_GE(shown, MANA_BURN_SHOWN_MS);
    EXPECT_LT(shown, MANA_BURN_SHOWN_MS + 500u);

    std::vector<std::function<void()>> script = {dialogkit::idle};
    auto middle = std::make_shared<POINT>();
    script.push_back([=] {
        RECT r{};
        ValdrenneGetWindowRect(valdrenne_win32_active_dialog(), &r);
        *middle = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    });
    script.push_back([=] {
        dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, static_cast<float>(middle->x), static_cast<float>(middle->y)));
        dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_BUTTON_DOWN, static_cast<float>(middle->x),
                                               static_cast<float>(middle->y), true));
    });
    Script::start(script, 400);
    show_mana_burn_dialog(1, 2);
    EXPECT_LE(Script::frames, 6) << "a click closes it at once";
    Script::stop();

    g_duel_ai_mode_state = 1;
    Script::start({}, 400);
    show_mana_burn_dialog(0, 5);
    EXPECT_EQ(Script::frames, 0) << "nothing shown while the computer simulates";
    Script::stop();
}

TEST_F(NumberDialogs, TheManaBurnMessageNamesTheBurningPlayer)
{
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Morvath-the-Pale");
    Script::start({}, 1);
    show_mana_burn_dialog(0, 1);  // loads the notice's texts
    Script::stop();
    char text[300];
    format_mana_burn_message(text, sizeof(text), ManaBurnNotice{0, 3});
    EXPECT_NE(std::string(text).find('3'), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find('%'), std::string::npos) << text;
    format_mana_burn_message(text, sizeof(text), ManaBurnNotice{1, 4});
    EXPECT_NE(std::string(text).find("Morvath"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find("the-Pale"), std::string::npos) << "the name up to its first '-'";
    EXPECT_NE(std::string(text).find('4'), std::string::npos) << text;
}

// The notice over its blaze: the title and the message written in their grey over black shadows, where the
// background alone (amber, red and pale sparks) shows no grey.
TEST_F(NumberDialogs, TheManaBurnNoticeShowsItsTitleAndMessage)
{
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Morvath-the-Pale");
    dialogkit::Shot shot;
    RECT title{}, message{}, dialog{};
    std::vector<std::function<void()>> script = {dialogkit::idle, dialogkit::idle, [&] {
        shot = dialogkit::take_shot("duel_mana_burn_notice.png");
        title = dialogkit::control_on_screen(1211);
        message = dialogkit::control_on_screen(1210);
        ValdrenneGetWindowRect(valdrenne_win32_active_dialog(), &dialog);
    }};
    Script::start(script, 10);
    show_mana_burn_dialog(1, 3);
    Script::stop();
    ASSERT_GT(shot.width, 0);
    auto grey = [](std::array<int, 3> c) {
        return c[0] > 60 && c[0] < 130 && std::abs(c[0] - c[1]) < 8 && std::abs(c[1] - c[2]) < 8;
    };
    EXPECT_GT(shot.count(title, grey), 30) << "the title";
    // The message runs on below its control rather than being cut there.
    const RECT reach{message.left, message.top, message.right, dialog.bottom};
    EXPECT_GT(shot.count(reach, grey), 60) << "the message";
    auto shadow = [](std::array<int, 3> c) { return c[0] + c[1] + c[2] < 40; };
    EXPECT_GT(shot.count(reach, shadow), 30) << "its shadow";
    const RECT beside{dialog.left + 10, title.bottom + 2, dialog.left + 40, message.top - 2};
    EXPECT_EQ(shot.count(beside, grey), 0) << "the blaze alone";
}

}  // namespace
