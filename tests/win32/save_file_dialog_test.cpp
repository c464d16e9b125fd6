// The save-file question as a player answers it: the dialog drawn by the ImGui bridge on a headless renderer,
// each pass of its modal loop one frame in which a script takes its next step (text typed into the name field,
// Return, Escape, a click on a button). Message boxes go to a recorder that answers as the test says. Checked:
// the name typed becomes the file in the offered folder, Return and the Save button both save, a name that cannot
// be a file or cannot be written is refused with a message and the question stays, an existing file is replaced
// only after a Yes, and Cancel or Escape leave the buffer as it was.
#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imgui_screen_kit.h"
#include "support/test_support.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace savedialogtest {

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;

::testing::Environment* const g_screen =
    vtest::add_file_environment(new vtest::ImGuiScreen("save question", &g_window, &g_renderer), __FILE__);

// ---- input as the duel's pump hands it on: every event to the bridge; a key also to the window with the focus,
// unless that is an edit field, which hears Escape only (the bridge edits its text itself) ----
void to_bridge(SDL_Event e)
{
    valdrenne_win32_imgui_process_event(g_renderer, &e);
}

void key(SDL_Keycode code, int vk)
{
    for (const bool down : {true, false}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        e.key.windowID = SDL_GetWindowID(g_window);
        e.key.key = code;
        e.key.scancode = SDL_GetScancodeFromKey(code, nullptr);
        e.key.down = down;
        to_bridge(e);
    }
    HWND focus = ValdrenneGetFocus();
    char cls[16] = "";
    if (focus != nullptr) GetClassNameA(focus, cls, sizeof cls);
    const bool field = strcasecmp(cls, "EDIT") == 0;
    if (focus != nullptr && vk != 0 && (!field || vk == VK_ESCAPE)) PostMessageA(focus, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
}

void type(const char* utf8)  // string literals only: SDL keeps the pointer
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_TEXT_INPUT;
    e.text.windowID = SDL_GetWindowID(g_window);
    e.text.text = utf8;
    to_bridge(e);
}

void mouse(float x, float y, int press)  // press: -1 only a move, 1 down, 0 up
{
    SDL_Event e;
    SDL_zero(e);
    if (press < 0) {
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.windowID = SDL_GetWindowID(g_window);
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = press ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.windowID = SDL_GetWindowID(g_window);
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = press != 0;
        e.button.clicks = 1;
    }
    to_bridge(e);
}

void frame()
{
    valdrenne_win32_runtime_tick();
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(g_renderer);
    valdrenne_win32_imgui_render(g_renderer);
    SDL_RenderPresent(g_renderer);
}

// A frame drawn and read back (RGBA), saved under the test artifacts.
struct Shot {
    std::vector<uint8_t> rgba;
    int width = 0;
    int at_dark(int x0, int y0, int x1, int y1) const  // pixels of the rectangle darker than mid grey
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                n += p[0] + p[1] + p[2] < 3 * 90 ? 1 : 0;
            }
        return n;
    }
};

Shot shot(const char* png)
{
    Shot out;
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    valdrenne_win32_imgui_begin_frame();
    valdrenne_win32_imgui_present(g_renderer);
    valdrenne_win32_imgui_render(g_renderer);
    SDL_Surface* read = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_RenderPresent(g_renderer);
    SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
    SDL_DestroySurface(read);
    if (rgba == nullptr) return out;
    out.width = rgba->w;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    vtest::save_rgba_png(vtest::artifact_dir() + "/" + png, reinterpret_cast<const uint32_t*>(out.rgba.data()), rgba->w,
                         rgba->h, rgba->w * 4);
    SDL_DestroySurface(rgba);
    return out;
}

// ---- the script: one step a frame of the dialog's loop; the loop ends when the steps and a few idle frames are
// spent (as the program closing under the dialog) ----
using Step = std::function<void()>;
// An empty step is an idle frame.
std::vector<Step> g_steps;
size_t g_next = 0;
int g_done = 0;  // steps that did something
int g_idle = 0;

int32_t script_pump(int32_t)
{
    if (g_next < g_steps.size()) {
        if (g_steps[g_next]) {
            g_steps[g_next]();
            ++g_done;
        }
        ++g_next;
    } else if (++g_idle > 30) {
        return 0;
    }
    frame();
    return 1;
}

const Step idle;

// The control's middle on the screen, in the open dialog.
POINT middle_of(int id)
{
    RECT r{};
    HWND dialog = valdrenne_win32_active_dialog();
    HWND item = dialog != nullptr ? ValdrenneGetDlgItem(dialog, id) : nullptr;
    if (item != nullptr) ValdrenneGetWindowRect(item, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void click(std::vector<Step>& steps, int id)
{
    auto at = std::make_shared<POINT>();
    steps.push_back([at, id] {
        *at = middle_of(id);
        mouse(static_cast<float>(at->x), static_cast<float>(at->y), -1);
        mouse(static_cast<float>(at->x), static_cast<float>(at->y), 1);
    });
    steps.push_back([at] { mouse(static_cast<float>(at->x), static_cast<float>(at->y), 0); });
    steps.push_back(idle);
}

// The name typed: the field's text is selected whenever the dialog gives it the focus (when it opens, and after a
// name was refused), so what the player types replaces it.
void retype(std::vector<Step>& steps, const char* name)
{
    steps.push_back([name] { type(name); });
    steps.push_back(idle);
}

void enter(std::vector<Step>& steps)
{
    steps.push_back([] { key(SDLK_RETURN, VK_RETURN); });
    steps.push_back(idle);
    steps.push_back(idle);
}

// ---- message boxes ----
std::vector<std::string> g_said;
std::deque<int> g_answers;  // the buttons the player presses, in order; OK when none is left

bool record_box(const SDL_MessageBoxData* box, int* button)
{
    g_said.push_back(box->message != nullptr ? box->message : "");
    *button = g_answers.empty() ? IDOK : g_answers.front();
    if (!g_answers.empty()) g_answers.pop_front();
    return true;
}

class SaveQuestion : public ::testing::Test {
protected:
    void SetUp() override
    {
        valdrenne_win32_reset();
        valdrenne_set_default_font_root(vtest::ImGuiScreen::fonts().c_str());
        ASSERT_EQ(valdrenne_win32_imgui_init(g_window, g_renderer), 1);
        owner_ = ValdrenneCreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr,
                                          nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        frame();
        frame();
        valdrenne_set_message_box_presenter(record_box);
        g_said.clear();
        g_answers.clear();
    }
    void TearDown() override
    {
        valdrenne_set_message_box_presenter(nullptr);
        valdrenne_win32_set_pump_proc(nullptr);
        valdrenne_win32_imgui_shutdown();
        valdrenne_win32_reset();
    }

    // Asks the question about `offered` (a path in the folder, or a pattern) with the steps as the player's part.
    BOOL ask(const std::string& offered, std::vector<Step> steps, DWORD flags = OFN_OVERWRITEPROMPT,
             const char* extension = nullptr, const char* initial_folder = nullptr)
    {
        std::snprintf(file_, sizeof file_, "%s", offered.c_str());
        ofn_ = OPENFILENAMEA{};
        ofn_.lStructSize = sizeof ofn_;
        ofn_.hwndOwner = owner_;
        ofn_.lpstrFile = file_;
        // Room in the caller's buffer for a name of some 30 characters in the folder offered.
        ofn_.nMaxFile = static_cast<DWORD>(std::max(offered.size(), folder_.path().size()) + 32);
        ofn_.lpstrTitle = "Save the Duel";
        ofn_.Flags = flags;
        ofn_.lpstrDefExt = extension;
        ofn_.lpstrInitialDir = initial_folder;
        g_steps = std::move(steps);
        g_next = 0;
        g_done = 0;
        g_idle = 0;
        int actions = 0;
        for (const Step& step : g_steps) actions += step ? 1 : 0;
        valdrenne_win32_set_pump_proc(script_pump);
        const BOOL answer = GetSaveFileNameA(&ofn_);
        valdrenne_win32_set_pump_proc(nullptr);
        EXPECT_EQ(g_done, actions) << "the question ended before the player's last step";
        return answer;
    }

    vtest::TempDir folder_;
    HWND owner_ = nullptr;
    char file_[1024] = "";
    OPENFILENAMEA ofn_{};
};

TEST_F(SaveQuestion, TheNameTypedAndReturnSaveInTheOfferedFolder)
{
    std::vector<Step> steps = {idle, idle};
    std::string title, offered_name;
    RECT dialog{}, field{}, save{}, cancel{};
    int field_ink = 0, save_ink = 0, caption_ink = 0;
    steps.push_back([&] {
        HWND d = valdrenne_win32_active_dialog();
        ASSERT_NE(d, nullptr) << "the question is open";
        char text[128] = "";
        GetWindowTextA(d, text, sizeof text);
        title = text;
        GetDlgItemTextA(d, 1152, text, sizeof text);
        offered_name = text;
        ValdrenneGetWindowRect(d, &dialog);
        ValdrenneGetWindowRect(ValdrenneGetDlgItem(d, 1152), &field);
        ValdrenneGetWindowRect(ValdrenneGetDlgItem(d, IDOK), &save);
        ValdrenneGetWindowRect(ValdrenneGetDlgItem(d, IDCANCEL), &cancel);
        const Shot seen = shot("save_question.png");
        ASSERT_FALSE(seen.rgba.empty());
        field_ink = seen.at_dark(field.left + 2, field.top + 2, field.right - 2, field.bottom - 2);
        save_ink = seen.at_dark(save.left + 2, save.top + 2, save.right - 2, save.bottom - 2);
        caption_ink = seen.at_dark(dialog.left, dialog.top, dialog.right, field.top);
    });
    retype(steps, "Evening duel");
    enter(steps);
    EXPECT_TRUE(ask(folder_.file("DUELSAVE"), steps));
    EXPECT_EQ(title, "Save the Duel");
    EXPECT_EQ(offered_name, "DUELSAVE") << "the name offered fills the field";
    for (const RECT& r : {field, save, cancel}) {
        EXPECT_GE(r.left, dialog.left);
        EXPECT_LE(r.right, dialog.right);
        EXPECT_GE(r.top, dialog.top);
        EXPECT_LE(r.bottom, dialog.bottom);
    }
    EXPECT_LE(save.right, cancel.left) << "the buttons stand side by side";
    EXPECT_GT(field_ink, 40) << "the name offered is drawn in its field";
    EXPECT_GT(caption_ink, 100) << "the title and the label are drawn above the field";
    EXPECT_GT(save_ink, 20) << "the Save button's caption";
    EXPECT_EQ(std::string(file_), folder_.file("Evening duel"));
    EXPECT_STREQ(file_ + ofn_.nFileOffset, "Evening duel");
    EXPECT_EQ(ofn_.nFileExtension, 0);
    EXPECT_TRUE(g_said.empty());
}

TEST_F(SaveQuestion, TheSaveButtonSavesAndTheDefaultExtensionIsAdded)
{
    std::vector<Step> steps = {idle, idle, [] { type("portrait"); }, idle};
    click(steps, IDOK);
    EXPECT_TRUE(ask("*.pic", steps, 0, "pic", folder_.path().c_str()));
    EXPECT_EQ(std::string(file_), folder_.file("portrait.pic")) << "no name offered for a pattern; the initial folder";
    EXPECT_STREQ(file_ + ofn_.nFileExtension, "pic");
}

// The line naming the folder keeps to its place: a long folder is shown by its end.
TEST_F(SaveQuestion, ALongFolderIsShownByItsEnd)
{
    const std::string deep = folder_.file("a folder with a rather long name/and another below it/SaveGame");
    folder_.write("a folder with a rather long name/and another below it/SaveGame/.keep", "");
    std::string line;
    std::vector<Step> steps = {idle, [&] {
                                   char text[256] = "";
                                   GetDlgItemTextA(valdrenne_win32_active_dialog(), 1091, text, sizeof text);
                                   line = text;
                               },
                               [] { key(SDLK_ESCAPE, VK_ESCAPE); }, idle};
    EXPECT_FALSE(ask(deep + "/DUELSAVE", steps));
    EXPECT_EQ(line.rfind("Save in: ...", 0), 0u) << line << ": nothing is saved yet";
    EXPECT_LE(line.size(), 60u) << line;
    EXPECT_EQ(line.substr(line.size() - 9), "/SaveGame") << line;
}

TEST_F(SaveQuestion, CancelAndEscapeLeaveTheBufferAsItWas)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        std::vector<Step> steps = {idle, idle, [] { type(" more"); }, idle};
        if (escape) {
            steps.push_back([] { key(SDLK_ESCAPE, VK_ESCAPE); });
            steps.push_back(idle);
        } else {
            click(steps, IDCANCEL);
        }
        EXPECT_FALSE(ask(folder_.file("DUELSAVE"), steps));
        EXPECT_EQ(std::string(file_), folder_.file("DUELSAVE"));
    }
}

// Each name is refused with its message and the question stays open for another name, which is then saved.
TEST_F(SaveQuestion, ANameThatCannotBeAFileIsRefusedWithItsReason)
{
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"   ", "Type a name"},
        {"one/two", "cannot be the name of a file"},
        {"one\\two", "cannot be the name of a file"},
        {"half:time", "cannot be the name of a file"},
        {"what?", "cannot be the name of a file"},
        {"..", "cannot be the name of a file"},
        {"a name longer than the caller's buffer holds", "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.name + "\"");
        g_said.clear();
        std::vector<Step> steps = {idle, idle};
        retype(steps, c.name);
        enter(steps);
        retype(steps, "good name");
        enter(steps);
        EXPECT_TRUE(ask(folder_.file("DUELSAVE"), steps));
        ASSERT_EQ(g_said.size(), 1u) << g_said.back();
        EXPECT_NE(g_said[0].find(c.reason), std::string::npos) << g_said[0];
        EXPECT_EQ(std::string(file_), folder_.file("good name")) << "the question stayed for another name";
    }
}

TEST_F(SaveQuestion, AFolderThatCannotBeWrittenIsSaidAndNothingIsAnswered)
{
    std::vector<Step> steps = {idle, idle};
    enter(steps);
    steps.push_back([] { key(SDLK_ESCAPE, VK_ESCAPE); });
    steps.push_back(idle);
    EXPECT_FALSE(ask(folder_.file("gone/DUELSAVE"), steps));
    ASSERT_EQ(g_said.size(), 1u);
    EXPECT_NE(g_said[0].find("does not exist"), std::string::npos) << g_said[0];
}

// A file already saved under the name is replaced only after a Yes; a No goes back to the name. Without the
// caller's asking for it, there is no question.
TEST_F(SaveQuestion, AnExistingFileIsReplacedOnlyAfterAYes)
{
    folder_.write("Evening duel", "the old save");
    g_answers = {IDNO, IDYES};
    std::vector<Step> steps = {idle, idle};
    retype(steps, "Evening duel");
    enter(steps);
    std::string after_no;
    steps.push_back([&] {
        char text[128] = "";
        GetDlgItemTextA(valdrenne_win32_active_dialog(), 1152, text, sizeof text);
        after_no = text;
    });
    enter(steps);
    EXPECT_TRUE(ask(folder_.file("DUELSAVE"), steps));
    ASSERT_EQ(g_said.size(), 2u);
    for (const std::string& said : g_said) EXPECT_NE(said.find("Evening duel already exists"), std::string::npos) << said;
    EXPECT_EQ(after_no, "Evening duel") << "after No the name stands in the field";
    EXPECT_EQ(std::string(file_), folder_.file("Evening duel"));
    EXPECT_EQ(folder_.read("Evening duel"), "the old save") << "the question writes nothing itself";

    g_said.clear();
    std::vector<Step> again = {idle, idle};
    retype(again, "Evening duel");
    enter(again);
    EXPECT_TRUE(ask(folder_.file("DUELSAVE"), again, 0));
    EXPECT_TRUE(g_said.empty()) << "no question without the caller's flag";
}

int32_t ended_pump(int32_t)
{
    return 0;
}

TEST_F(SaveQuestion, OneQuestionAtATimeAndNoneWhenTheProgramsLoopEnds)
{
    // The mode ends under the question (the program closing): it answers as cancelled.
    std::snprintf(file_, sizeof file_, "%s", folder_.file("DUELSAVE").c_str());
    OPENFILENAMEA ofn{};
    ofn.lpstrFile = file_;
    ofn.nMaxFile = sizeof file_;
    valdrenne_win32_set_pump_proc(ended_pump);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    valdrenne_win32_set_pump_proc(nullptr);
    EXPECT_EQ(std::string(file_), folder_.file("DUELSAVE"));

    BOOL inner = TRUE;
    std::vector<Step> steps = {idle, [&] {
                                   char other[64] = "x";
                                   OPENFILENAMEA nested{};
                                   nested.lpstrFile = other;
                                   nested.nMaxFile = sizeof other;
                                   inner = GetSaveFileNameA(&nested);
                               },
                               [] { key(SDLK_ESCAPE, VK_ESCAPE); }, idle};
    EXPECT_FALSE(ask(folder_.file("DUELSAVE"), steps));
    EXPECT_FALSE(inner) << "a second question while one is open";
}

}  // namespace savedialogtest
