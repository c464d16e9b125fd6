// The scripted boards of board_kit.h drawn by the compositor on the test program's SDL window, so that a test
// reads the board's pixels and feeds clicks through the compositor as the duel's pump does.
#pragma once

#include "board_kit.h"
#include "screen_shot_kit.h"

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

}  // namespace boardkit
