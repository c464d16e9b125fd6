// The scripted boards of board_kit.h drawn by the compositor on the test program's SDL window, so that a test
// reads the board's pixels and feeds clicks through the compositor as the duel's pump does.
#pragma once

#include <SDL3/SDL.h>

#include <functional>

#include "board_kit.h"
#include "duelscreen/duel_requests.h"
#include "screen_shot_kit.h"
#include "win32/winuser_sdl_compositor.h"

namespace boardkit {

class DrawnBoardScreen : public BoardScreen {
protected:
    void SetUp() override
    {
        BoardScreen::SetUp();
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(duelkit::VideoEnvironment::renderer()), 1);
    }
    void TearDown() override
    {
        valdrenne_win32_sdl_compositor_shutdown();
        BoardScreen::TearDown();
    }
};

// One click fed through the compositor as the mouse makes it and the duel's pump passes it on: the move, the press
// and the release in one batch. `clicks` is SDL's count of the press: 2 when it came within the double-click time
// and distance of the press before it.
inline void feed_click(POINT at, int clicks)
{
    SDL_Window* window = SDL_GetRenderWindow(duelkit::VideoEnvironment::renderer());
    const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
    SDL_Event move{}, down{}, up{};
    move.type = SDL_EVENT_MOUSE_MOTION;
    move.motion.windowID = SDL_GetWindowID(window);
    move.motion.x = x;
    move.motion.y = y;
    down.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    down.button.windowID = SDL_GetWindowID(window);
    down.button.button = SDL_BUTTON_LEFT;
    down.button.down = true;
    down.button.clicks = static_cast<Uint8>(clicks);
    down.button.x = x;
    down.button.y = y;
    up = down;
    up.type = SDL_EVENT_MOUSE_BUTTON_UP;
    up.button.down = false;
    for (const SDL_Event& e : {move, down, up})
        valdrenne_win32_sdl_compositor_process_event(duelkit::VideoEnvironment::renderer(), &e);
}

// The screen's request loop, with `at_first_pump` run in the loop's first pump (input given while the question
// is open). The answer, or kind -1 when nothing answered within 200 pumps.
inline SelectionPacket answer_request(HWND main, const ActionRequest& request, const std::function<void()>& at_first_pump)
{
    duelkit::ScriptedPump::install();
    duelkit::ScriptedPump::script() = [&](int call) {
        if (call == 1 && at_first_pump) at_first_pump();
        // Nothing answered: the loop is let go.
        if (call == 200) post_duel_selection(-1, -1, -1, 0);
    };
    SelectionPacket answer{};
    handle_duel_request_action(main, &request, &answer);
    duelkit::ScriptedPump::remove();
    return answer;
}

// The request loop with one click fed into it while the question is open.
inline SelectionPacket click_during_request(HWND main, const ActionRequest& request, POINT at, int clicks)
{
    return answer_request(main, request, [&] { feed_click(at, clicks); });
}

}  // namespace boardkit
