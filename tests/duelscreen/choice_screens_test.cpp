// The opening dialogs and the text choice as the player sees them: each dialog is drawn by the ImGui bridge
// over the duel's window tree at 1024x768, the frame is read back and checked by regions (the backgrounds, the
// button plates, text ink where a label belongs, the card and the coin where they belong), and the person
// answers with the mouse through the same event path as the duel's pump.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "duel/duel.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_text_choice.h"
#include "opening_kit.h"
#include "screen_shot_kit.h"
#include "video_kit.h"
#include "win32/winuser_imgui_bridge.h"

namespace {

using openkit::item;
using shotkit::describe;

struct Frame {
    std::vector<uint8_t> rgba;
    SDL_Color at(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)) * 4];
        return SDL_Color{p[0], p[1], p[2], 255};
    }
    int count(const RECT& r, const std::function<bool(SDL_Color)>& test) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    SDL_Color average(const RECT& r) const
    {
        long sum[3] = {0, 0, 0}, n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x, ++n) {
                const SDL_Color c = at(x, y);
                sum[0] += c.r;
                sum[1] += c.g;
                sum[2] += c.b;
            }
        if (n == 0) return SDL_Color{0, 0, 0, 255};
        return SDL_Color{static_cast<Uint8>(sum[0] / n), static_cast<Uint8>(sum[1] / n), static_cast<Uint8>(sum[2] / n), 255};
    }
};

RECT screen_rect(HWND window)
{
    RECT r{};
    if (window != nullptr) ValdrenneGetWindowRect(window, &r);
    return r;
}

RECT inset(RECT r, int d)
{
    InflateRect(&r, -d, -d);
    return r;
}

bool dark_ink(SDL_Color c) { return c.r < 60 && c.g < 60 && c.b < 60; }
bool light_ink(SDL_Color c) { return c.r > 180 && c.g > 180 && c.b > 180; }

class ChoiceScreensTest : public openkit::DialogTest {
protected:
    SDL_Renderer* renderer = nullptr;
    std::deque<std::vector<SDL_Event>> pending;  // one batch of events per frame

    void SetUp() override
    {
        openkit::DialogTest::SetUp();
        renderer = duelkit::VideoEnvironment::renderer();
        ASSERT_EQ(valdrenne_win32_imgui_init(SDL_GetRenderWindow(renderer), renderer), 1);
    }
    void TearDown() override
    {
        valdrenne_win32_imgui_shutdown();
        openkit::DialogTest::TearDown();
    }
    // One frame of the duel's pump: the events of this frame to ImGui and the compositor, then a frame drawn.
    void draw_frame(Frame* picture = nullptr)
    {
        if (!pending.empty()) {
            for (const SDL_Event& e : pending.front()) {
                valdrenne_win32_imgui_process_event(renderer, &e);
                valdrenne_win32_sdl_compositor_process_event(renderer, &e);
            }
            pending.pop_front();
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        valdrenne_win32_imgui_begin_frame();
        valdrenne_win32_imgui_present(renderer);
        valdrenne_win32_imgui_render(renderer);
        if (picture != nullptr) {
            SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
            SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
            if (rgba != nullptr && rgba->w == 1024 && rgba->h == 768) {
                picture->rgba.resize(1024u * 768u * 4u);
                for (int y = 0; y < 768; ++y)
                    std::memcpy(&picture->rgba[static_cast<size_t>(y) * 1024 * 4],
                                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, 1024 * 4);
            }
            SDL_DestroySurface(rgba);
            SDL_DestroySurface(read);
        }
        SDL_RenderPresent(renderer);
    }
    // A left click at a screen point as the player makes it: pressed in one frame, released in the next.
    void click(int x, int y)
    {
        SDL_Event move{}, down{}, up{};
        move.type = SDL_EVENT_MOUSE_MOTION;
        move.motion.x = static_cast<float>(x);
        move.motion.y = static_cast<float>(y);
        down.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.down = true;
        down.button.clicks = 1;
        down.button.x = static_cast<float>(x);
        down.button.y = static_cast<float>(y);
        const SDL_WindowID id = SDL_GetWindowID(SDL_GetRenderWindow(renderer));
        move.motion.windowID = id;
        down.button.windowID = id;
        up = down;
        up.type = SDL_EVENT_MOUSE_BUTTON_UP;
        up.button.down = false;
        pending.push_back({move, down});
        pending.push_back({up});
        pending.push_back({});
    }
    // Runs the dialog's frames: `at_frame` is called with the frame number after each frame is drawn (the
    // picture is taken on frame `shot`).
    void frames(int shot, Frame* picture, const std::function<void(int)>& at_frame)
    {
        int n = 0;
        duelkit::ScriptedPump::script() = [this, shot, picture, at_frame, n](int) mutable {
            if (valdrenne_win32_active_dialog() == nullptr) return;
            ++n;
            draw_frame(n == shot ? picture : nullptr);
            at_frame(n);
            // A dialog the script failed to answer is closed, so that the test reports it instead of waiting.
            if (n == 300) PostMessageA(valdrenne_win32_active_dialog(), WM_CLOSE, 0, 0);
        };
    }
};

TEST_F(ChoiceScreensTest, PlayOrDrawShowsItsParchmentButtonsAndQuestionAndTakesAClick)
{
    PlayOrDrawBlock block{0, 1, -1};
    Frame shot;
    RECT dialog{}, play{}, question{};
    frames(6, &shot, [&](int n) {
        if (n != 6) return;
        dialog = screen_rect(valdrenne_win32_active_dialog());
        play = screen_rect(item(PLAY_OR_DRAW_PLAY));
        question = screen_rect(item(PLAY_OR_DRAW_TEXT));
        click((play.left + play.right) / 2, (play.top + play.bottom) / 2);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, PLAY_OR_DRAW_DIALOG, main, dlgproc_duel_coin_flip, reinterpret_cast<LPARAM>(&block)),
              1);
    EXPECT_EQ(block.answer, 1) << "the click on Play first answers it";
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "opening_play_or_draw.png");
    EXPECT_EQ(dialog.left, (1024 - 292) / 2);
    const SDL_Color paper = shot.average(RECT{dialog.left + 12, dialog.bottom - 40, dialog.left + 60, dialog.bottom - 15});
    EXPECT_TRUE(paper.r > 170 && paper.g > 140 && paper.r > paper.b + 20) << "the parchment is " << describe(paper);
    const SDL_Color plate = shot.average(inset(play, 4));
    EXPECT_TRUE(plate.r > plate.b + 30 && plate.r > 90) << "the button's bronze is " << describe(plate);
    EXPECT_GT(shot.count(play, dark_ink) + shot.count(play, light_ink), 20) << "the button's label";
    EXPECT_GT(shot.count(question, dark_ink), 40) << "the question is written";
}

TEST_F(ChoiceScreensTest, TheOpeningHandShowsTheAnteCardsAndIsKeptWithOk)
{
    OpeningHandBlock block{0, CardIDFromType(duelkit::row_with_type(CARD_TYPE_CREATURE)),
                           CardIDFromType(duelkit::row_with_type(CARD_TYPE_CREATURE)), 1, 0, 0, 0, 0};
    Frame shot;
    RECT dialog{}, card{}, ok{}, starter{};
    frames(6, &shot, [&](int n) {
        if (n != 6) return;
        dialog = screen_rect(valdrenne_win32_active_dialog());
        card = screen_rect(item(OPENING_HAND_HUMAN_ANTE));
        ok = screen_rect(item(IDOK));
        starter = screen_rect(item(OPENING_HAND_STARTER));
        click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    });
    EXPECT_EQ(DialogBoxParamA(nullptr, OPENING_HAND_DIALOG, main, dlgproc_duel_redraw_ante, reinterpret_cast<LPARAM>(&block)),
              0);
    EXPECT_EQ(block.result, 0) << "OK keeps the hand";
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "opening_hand.png");
    EXPECT_EQ(dialog.left, 5) << "a new hand is offered";
    // The ante card: the frame of a drawn card, not the parchment behind it.
    const SDL_Color paper = shot.average(RECT{dialog.right - 60, dialog.bottom - 40, dialog.right - 20, dialog.bottom - 15});
    const SDL_Color drawn = shot.average(inset(card, 6));
    EXPECT_GT(std::abs(drawn.r - paper.r) + std::abs(drawn.g - paper.g) + std::abs(drawn.b - paper.b), 60)
        << "the card is " << describe(drawn) << ", the parchment " << describe(paper);
    EXPECT_GT(shot.count(starter, dark_ink), 30) << "who goes first is written";
    EXPECT_GT(shot.count(ok, dark_ink) + shot.count(ok, light_ink), 20) << "the OK button's label";
}

TEST_F(ChoiceScreensTest, TheAnimatedCoinTossShowsTheCaptionOverTheTurningCoin)
{
    g_duel_interface_options.show_coin_flips = 1;
    Frame shot;
    RECT dialog{}, caption{};
    frames(15, &shot, [&](int n) {
        if (n == 15) {
            dialog = screen_rect(valdrenne_win32_active_dialog());
            caption = screen_rect(item(COIN_TOSS_CAPTION));
        }
        if (n == 16) PostMessageA(valdrenne_win32_active_dialog(), WM_CHAR, 'x', 0);
    });
    show_coin_flip_dialog(0, "Call the coin toss!", 1);
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "coin_toss.png");
    auto gold = [](SDL_Color c) { return c.r > 190 && c.g > 140 && c.b < 120; };
    EXPECT_GT(shot.count(dialog, gold), 150) << "the coin is in the movie";
    EXPECT_GT(shot.count(caption, light_ink), 20) << "the caption is written";
}

TEST_F(ChoiceScreensTest, TheTextChoiceShowsItsCardAndOptionsAndTakesTheKeys)
{
    const int slot = 2, row = duelkit::row_with_type(CARD_TYPE_CREATURE);
    CardInstance& card = global_card_instances[0][slot];
    card.internal_card_id = row;
    card.base_internal_card_id = row;
    card.state = STATE_IN_PLAY;
    std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
    Frame shot;
    RECT dialog{}, list{};
    frames(6, &shot, [&](int n) {
        if (n == 6) {
            dialog = screen_rect(valdrenne_win32_active_dialog());
            list = screen_rect(item(BIG_CARD_CHOICE_LIST_ID));
            openkit::key(VK_END);
        }
        if (n == 8) openkit::key(VK_RETURN);
    });
    EXPECT_EQ(do_dialog(0, 0, slot, -1, -1, "Which way?\n North\n South\n East", 0), 2);
    ASSERT_FALSE(shot.rgba.empty());
    shotkit::save(duelshot::Picture{shot.rgba, 1024, 768}, "text_choice.png");
    // The large card on the left, the velvet behind the options, the options written light.
    const SDL_Color velvet = shot.average(RECT{list.right - 20, dialog.bottom - 12, list.right, dialog.bottom - 4});
    EXPECT_LT(velvet.r + velvet.g + velvet.b, 200) << "the velvet is " << describe(velvet);
    const RECT large{dialog.left + 30, dialog.top + 40, list.left - 40, dialog.bottom - 40};
    const SDL_Color drawn = shot.average(large);
    EXPECT_GT(std::abs(drawn.r - velvet.r) + std::abs(drawn.g - velvet.g) + std::abs(drawn.b - velvet.b), 60)
        << "the large card is " << describe(drawn);
    EXPECT_GT(shot.count(list, light_ink), 100) << "caption and options are written";
}

}  // namespace
