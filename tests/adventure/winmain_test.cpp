// The adventure's entry run in the test process: a second instance is refused, a running launcher is told and
// waits unless the command line carries its prefix, a whole run from the opening menu to its exit returns 0, and
// start-up files that are missing end the entry with their message.
#include "adventure_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "adventure/adventure_text_files.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

struct Posted {
    UINT message;
    WPARAM wparam;
};
std::vector<Posted> g_launcher_messages;

LRESULT launcher_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message >= WM_USER) g_launcher_messages.push_back({message, wparam});
    return DefWindowProcA(window, message, wparam, lparam);
}

class Entry : public AdventureTest {
protected:
    // A whole run ends as the program ends: it lets its dialog font, frames and pages go. The kit's screen is made
    // again, whole, for the suite after this one.
    static void TearDownTestSuite()
    {
        ShutdownFontSlots();
        ShutdownGraphicsSystem();
    }
    void SetUp() override
    {
        AdventureTest::SetUp();
        g_launcher_messages.clear();
        screen_dc_ = global_main_hdc;
    }
    void TearDown() override
    {
        valdrenne_win32_reset();
        // A whole run takes the screen to its window and lets it go with it; the fixture's screen comes back.
        global_main_hdc = screen_dc_;
        if (GraphicsPage* page = g_graphics_pages[0]) page->dc = screen_dc_;
        g_adventure_world_exit_requested = 0;
        AdventureTest::TearDown();
    }
    static HWND make_window(const char* class_name, WNDPROC procedure, DWORD style)
    {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = procedure;
        window_class.lpszClassName = class_name;
        EXPECT_NE(RegisterClassA(&window_class), 0);
        return ValdrenneCreateWindowExA(0, class_name, "", style, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    }
    static void deliver_posted()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    // The entry opens the button-caption file itself.
    static void hand_over_button_captions()
    {
        if (g_advbuttons_ini_file != nullptr) valdrenne_fclose(g_advbuttons_ini_file);
        g_advbuttons_ini_file = nullptr;
    }
    static void take_back_button_captions() { g_advbuttons_ini_file = valdrenne_fopen("advButtons.txt", "rt"); }

    HDC screen_dc_ = nullptr;
};

TEST_F(Entry, ASecondInstanceRaisesTheFirstAndReturnsAtOnce)
{
    HWND running = make_window("ValdrenneMainClass", DefWindowProcA, WS_POPUP);
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(IsWindowVisible(running));
    char line[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, line, 5), 0);
    EXPECT_TRUE(IsWindowVisible(running));
    EXPECT_EQ(script().pumps(), 0) << "nothing else ran";
}

TEST_F(Entry, ALauncherIsToldUnlessTheCommandLineCarriesItsPrefix)
{
    ASSERT_NE(make_window("Tolva Shell", launcher_proc, WS_POPUP), nullptr);
    char empty[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, empty, 5), 0);
    deliver_posted();
    ASSERT_EQ(g_launcher_messages.size(), 1u);
    EXPECT_EQ(g_launcher_messages[0].message, 1024u);
    EXPECT_EQ(g_launcher_messages[0].wparam, 2u);
    EXPECT_EQ(script().pumps(), 0);

    // With the prefix, in any letter case, the adventure starts: Escape in the opening menu ends it.
    g_launcher_messages.clear();
    hand_over_button_captions();
    char prefixed[] = "/qzvSHELL and more";
    script().key(0x011B);
    EXPECT_EQ(WinMain(nullptr, nullptr, prefixed, 5), 0);
    take_back_button_captions();
    deliver_posted();
    EXPECT_TRUE(g_launcher_messages.empty());
    EXPECT_EQ(g_adventure_world_exit_requested, 1);
    EXPECT_GT(script().pumps(), 0);
    EXPECT_EQ(FindWindowA("ValdrenneMainClass", nullptr), nullptr) << "the main window is gone";
}

TEST_F(Entry, MissingStartUpFilesEndTheEntryWithTheirMessage)
{
    const std::string data = AdventureEnvironment::data_path();
    const struct {
        const char* file;
        int status;
        const char* message;
    } cases[] = {
        {"AdvBlocks.txt", 1, "Couldn't load the strings: AdvBlocks.txt is missing from the data folder"},
        {"advButtons.txt", 1, "advButtons.txt"},
    };
    // The box a player sees carries the program's name, as its window does.
    static std::vector<std::string> titles;
    titles.clear();
    valdrenne_set_message_box_presenter([](const SDL_MessageBoxData* box, int*) {
        titles.push_back(box->title != nullptr ? box->title : "");
        return false;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = data + "/" + c.file, aside = path + ".aside";
        ASSERT_EQ(std::rename(path.c_str(), aside.c_str()), 0);
        hand_over_button_captions();
        char line[] = "";
        testing::internal::CaptureStderr();
        const int status = WinMain(nullptr, nullptr, line, 5);
        const std::string err = testing::internal::GetCapturedStderr();
        std::rename(aside.c_str(), path.c_str());
        take_back_button_captions();
        EXPECT_EQ(status, c.status);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(titles, std::vector<std::string>{"Tolva: Valdrenne"});
        titles.clear();
        EXPECT_EQ(FindWindowA("ValdrenneMainClass", nullptr), nullptr);
        valdrenne_win32_reset();
        global_main_hdc = screen_dc_;
        if (GraphicsPage* page = g_graphics_pages[0]) page->dc = screen_dc_;
    }
    valdrenne_set_message_box_presenter(nullptr);
    // The strings file loads again for the tests that follow.
    EXPECT_EQ(LoadAdvBlocksFile("AdvBlocks.txt"), 1);
}

}  // namespace
