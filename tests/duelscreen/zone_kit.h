// Fixtures of the zone windows' tests (prompt, phase bar, life, mana, faces, library, graveyard, ante view):
// a data folder with the duel's texts, the card-art palette and the windows' pictures, copied from the
// generator's shared output and only when a test asks for it; a screen test whose folders point at it
// with the palette set up; the nested request loop driven by a scripted step; and pixel reads of a window.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_dialog_templates.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen_kit.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_pump.h"

namespace zonekit {

// The duel screen as the program's start-up leaves it, over a generated data folder: the folder's fonts, texts,
// palette and pictures in use, the screen's ids (and, when asked, its dialog templates) registered, no windows,
// the window classes, empty card tables and the standard layout. A test makes its main window after it.
inline void prepare_duel_screen(const std::string& data, bool with_dialogs)
{
    valdrenne_win32_reset();
    ASSERT_TRUE(duelshot::use_data_folder(data.c_str()));
    InitializeDuelUiGlobalIds();
    if (with_dialogs) duel_register_dialog_resources();
    g_duel_windows = DuelScreenWindows{};
    duel_render_lock_init();
    register_window_classes();
    duelkit::clear_card_tables();
    g_duel_interface_options.layout = 1;
}

// A window's backing pixels written as a PNG of the artifacts folder.
inline void save_window(HWND window, const std::string& name)
{
    RECT r{};
    ValdrenneGetClientRect(window, &r);
    const int w = r.right, h = r.bottom;
    std::vector<uint32_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h));
    HDC dc = valdrenne_GetDC(window);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            const uint8_t bytes[4] = {GetRValue(c), GetGValue(c), GetBValue(c), 255};
            std::memcpy(&rgba[static_cast<size_t>(y) * w + x], bytes, 4);
        }
    ValdrenneReleaseDC(window, dc);
    vtest::save_rgba_png(vtest::artifact_dir() + "/" + name + ".png", rgba.data(), w, h, w * 4);
}

// The generated folder: texts, palette, the duel windows' pictures and fonts, the card overlays ("Poison.pic").
inline const std::string& data_folder()
{
    static std::unique_ptr<vtest::TempDir> folder;
    static std::string path;
    if (!folder) {
        folder = std::make_unique<vtest::TempDir>();
        path = vtest::generate_data(folder->path(),
                                    "text,card_palette,duel_fonts,duel_windows,card_overlays,creature_pictures,face_sets")
                   ? folder->path()
                   : "";
    }
    return path;
}

inline void point_folders_at(const std::string& root)
{
    std::snprintf(global_base_directory, sizeof global_base_directory, "%s", root.c_str());
    std::snprintf(global_duelart_path, sizeof global_duelart_path, "%s/DuelArt", root.c_str());
    std::snprintf(global_cardart_path, sizeof global_cardart_path, "%s/CardArt", root.c_str());
    std::snprintf(global_faces_path, sizeof global_faces_path, "%s/Faces", root.c_str());  // as the start-up names it
    std::snprintf(global_ui_strings_filename, sizeof global_ui_strings_filename, "%s", root.empty() ? "" : "UIStrings.txt");
    // The windows' fonts are read from the duel art folder's "Duel.dat", as the card drawing library names it.
    std::snprintf(global_dual_dat_filename, sizeof global_dual_dat_filename, "%s", root.empty() ? "" : (root + "/DuelArt/Duel.dat").c_str());
}

// The screen test over the generated folder: the classes are registered with its pictures and texts loaded,
// and the card-art palette is realised, so that palette colours read back as the palette's.
class DataScreenTest : public duelkit::ScreenTest {
protected:
    void SetUp() override
    {
        const std::string& root = data_folder();
        ASSERT_FALSE(root.empty()) << "valdrenne_datagen failed";
        point_folders_at(root);
        load_global_ui_strings(nullptr);
        duelkit::ScreenTest::SetUp();
        ASSERT_EQ(CardArtLib_InitializeFromRoot(root.c_str()), 1);
    }
    void TearDown() override
    {
        CardArtLib_Shutdown();
        duelkit::ScreenTest::TearDown();
        point_folders_at("");
    }
};

// A screen test with the main window made and laid out in the Standard layout, on a virtual clock that moves
// 50 ms at each read, so that the double-click waits pass at once.
class BoardTest : public duelkit::ScreenTest {
protected:
    HWND main = nullptr;
    vtest::ScopedVirtualClock clock_{1000, 50};
    void SetUp() override
    {
        // The classes are registered without a data folder (no picture, no text), whatever folders an earlier
        // suite's start-up named for the duel.
        point_folders_at("");
        duelkit::ScreenTest::SetUp();
        main = create_main(1);
        layout_duel_child_windows(main, 1);
    }
};

// A stand-in window (for the full-card view or a phase bar) that records the duel messages it is sent.
struct RecordedMessage {
    UINT message;
    WPARAM wparam;
    bool with_pair;  // lParam pointed at a (player, card slot) pair
    int pair[2];
};
inline std::vector<RecordedMessage>& recorded_messages()
{
    static std::vector<RecordedMessage> seen;
    return seen;
}
inline LRESULT recording_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message < 1024 || message >= 1300) return DefWindowProcA(window, message, wparam, lparam);
    RecordedMessage m{message, wparam, lparam != 0, {0, 0}};
    if (lparam != 0) std::memcpy(m.pair, reinterpret_cast<const int*>(lparam), sizeof(m.pair));
    recorded_messages().push_back(m);
    return 0;
}
inline HWND make_recording_window(HWND parent, bool visible = true)
{
    WNDCLASSA c{};
    c.lpfnWndProc = recording_procedure;
    c.lpszClassName = "RecordingWindow";
    RegisterClassA(&c);
    return ValdrenneCreateWindowExA(0, "RecordingWindow", "", WS_CHILD | (visible ? WS_VISIBLE : 0), 0, 0, 10, 10, parent,
                                    nullptr, nullptr, nullptr);
}
// The card ids the recording window was asked to show (message 1025).
inline std::vector<int> shown_cards()
{
    std::vector<int> cards;
    for (const RecordedMessage& m : recorded_messages())
        if (m.message == 1025) cards.push_back(static_cast<int>(m.wparam));
    return cards;
}

// A pixel of a window's backing DC, as RGB.
inline COLORREF pixel(HWND window, int x, int y)
{
    HDC dc = valdrenne_GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ValdrenneReleaseDC(window, dc);
    return c;
}

inline bool near(COLORREF c, int r, int g, int b, int tolerance = 10)
{
    return std::abs(static_cast<int>(GetRValue(c)) - r) <= tolerance &&
           std::abs(static_cast<int>(GetGValue(c)) - g) <= tolerance &&
           std::abs(static_cast<int>(GetBValue(c)) - b) <= tolerance;
}

// Pixels of the window's rectangle that pass the test.
inline int count_pixels(HWND window, RECT r, const std::function<bool(COLORREF)>& test)
{
    HDC dc = valdrenne_GetDC(window);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += test(GetPixel(dc, x, y)) ? 1 : 0;
    ValdrenneReleaseDC(window, dc);
    return n;
}

// The nested request loop of the main window, driven by one scripted step that runs at the loop's first
// frame; after 50 idle frames a sentinel answer (kind 99) ends a request nobody answered.
struct RequestDriver {
    static inline std::function<void()> step;
    static inline int frames = 0;

    static int32_t pump(int32_t)
    {
        ++frames;
        if (frames == 1 && step) step();
        if (frames == 50) post_duel_selection(99, -1, -1, 0);
        return 1;
    }
    RequestDriver() { valdrenne_win32_set_pump_proc(pump); }
    ~RequestDriver()
    {
        valdrenne_win32_set_pump_proc(nullptr);
        step = nullptr;
    }
    RequestDriver(const RequestDriver&) = delete;
    RequestDriver& operator=(const RequestDriver&) = delete;

    // A request that takes anything (no filter), with the prompt's text and buttons.
    static ActionRequest any(int prompt_flags = 0, const char* text = "")
    {
        ActionRequest r{};
        r.player_filter = r.type_mask = r.color_mask = r.side_filter = r.zone_mask = -1;
        r.prompt_flags = prompt_flags;
        std::snprintf(r.prompt_text, sizeof(r.prompt_text), "%s", text);
        return r;
    }
    // Sends the request to the main window with the step run in its loop; answers the packet.
    static SelectionPacket ask(HWND main, const ActionRequest& request, std::function<void()> scripted)
    {
        frames = 0;
        step = std::move(scripted);
        SelectionPacket answer{42, 42, 42, 42};
        SendMessageA(main, WM_DUEL_REQUEST_ACTION, reinterpret_cast<WPARAM>(&request), reinterpret_cast<LPARAM>(&answer));
        return answer;
    }
};

}  // namespace zonekit
