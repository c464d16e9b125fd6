// Window device contexts: GetDC and ReleaseDC hand out a window's backing DC without making or freeing it, and
// make and delete plain memory DCs for anything else.
#include <gtest/gtest.h>

#include "gdi_test_kit.h"
#include "message_log.h"
#include "win32/winuser_compat.h"

FONT_FOLDER_TEST_FILE();

TEST(GdiWindowDc, BackingDcsAreLentAndTakenBack)
{
    msglog::register_class();
    HWND window = msglog::create("Window", WS_VISIBLE, nullptr, 0, 0, 30, 20);
    HDC backing = valdrenne_window_backing_dc(window);
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(backing->screen, 1);
    EXPECT_EQ(backing->bitmap->bits_per_pixel, 32);
    EXPECT_EQ(valdrenne_GetDC(window), backing);
    uint64_t revision = valdrenne_window_content_revision(window);
    EXPECT_EQ(ValdrenneReleaseDC(window, backing), 1);
    EXPECT_GT(valdrenne_window_content_revision(window), revision) << "the compositor uploads it again";
    EXPECT_EQ(valdrenne_window_backing_dc(window), backing) << "still the window's";
    EXPECT_TRUE(SetPixelV(backing, 1, 1, 0x123456));
    const RGBQUAD colour = {1, 2, 3, 0};
    EXPECT_EQ(SetDIBColorTable(backing, 0, 1, &colour), 0u) << "a window's backing DC has no colour table";

    // A memory DC released against a window is deleted (LeakSanitizer would report it otherwise).
    HDC memory = valdrenne_GetDC(nullptr);
    ASSERT_NE(memory, nullptr);
    EXPECT_NE(memory, backing);
    EXPECT_EQ(memory->bitmap, nullptr);
    EXPECT_EQ(ValdrenneReleaseDC(window, memory), 1);
    HDC again = valdrenne_GetDC(nullptr);
    EXPECT_EQ(ValdrenneReleaseDC(nullptr, again), 1);

    // A destroyed window is no window: its handle gets a memory DC.
    ValdrenneDestroyWindow(window);
    HDC after = valdrenne_GetDC(window);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->screen, 0);
    EXPECT_EQ(ValdrenneReleaseDC(window, after), 1);
    EXPECT_EQ(ValdrenneReleaseDC(nullptr, nullptr), 0);
    valdrenne_win32_reset();
}
