// The portrait editor's entry, its set-up and loop, and its main window's procedure.
#include "portrait/visagerie.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "art/fileio.h"
#include "art/lib.h"
#include "art/opt57_valdrenne_only.h"
#include "art/text.h"
#include "win32/assert.h"
#include "portrait/face_assets.h"
#include "win32/file_io.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/legacy_io.h"
#include "win32/rng.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// Both loops of run_editor_loop test this flag after each pump. VisagerieWorkerThread clears it at
// each start, so the end of one run does not stop the next.
int32_t g_worker_should_exit = 0;
int32_t g_worker_exit_code = 0;
int32_t g_ui_ready = 0;
int32_t g_mouse_button_down = 0;
HWND g_main_hwnd = nullptr;
int32_t visagerie_g_ui_tick_count = 0;
int32_t g_ui_timer_interval_ms = 66;

namespace {

constexpr char kClassName[] = "VisagerieMainClass";
constexpr UINT kSaveCommand = 40007;
constexpr UINT kEvilSetCommand = 40006;
// Counted in WM_TIMER ticks: with the period of 66 ms, a held control repeats about every 5 * 66 =
// 330 ms.
constexpr int kRepeatTicks = 5;

char g_start_directory[VALDRENNE_PATH_BUFFER] = "";  // the folder that was current, given back when the editor ends
bool g_size_from_letter = false;

// Registered with atexit by VisagerieWinMain; the 1 here takes back the palette use of 2 that it
// sets on the window's DC.
void restore_display_at_exit()
{
    ChangeDisplaySettingsA(nullptr, 0);
    if (HDC desktop = valdrenne_GetDC(nullptr)) SetSystemPaletteUse(desktop, 1);
}

// The folder of the module path (cut at its last backslash, else its last slash), made current.
int change_to_module_folder()
{
    char path[VALDRENNE_MODULE_PATH_BUFFER];
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* cut = std::strrchr(path, '\\');
    if (cut == nullptr) cut = std::strrchr(path, '/');
    if (cut != nullptr) *cut = '\0';
    return valdrenne_chdir(path);
}

// Copies page 1, where the screen is composed, to page 0, which VisagerieWinMain ties to the
// window's DC. It covers the whole screen, so anything drawn straight onto page 0 before it is
// lost.
void present_back_page()
{
    const PageBounds back{1, 0, 0, global_screen_width, global_screen_height - 1, 1, 15, 4, 0};
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height - 1, 1, 15, 4, 0};
    BlitGraphicsRect(&back, 0, 0, global_screen_width, global_screen_height, &screen, 0, 0);
}

// Only the three widths VisagerieWinMain can choose are known; any other returns before slots 5 to
// 7 are loaded too. Sizes scale from a 640-wide layout in whole numbers: at 1024, slot 4 gets 1024
// * 11 / 640 = 17 and slot 5 gets 1024 / 32 = 32.
void load_editor_fonts(int width)
{
    if (width == 1024) {
        LoadSystemFont(1, 14, "tt0530m_.ttf", kCondensedFaceName, 100, 0);
        LoadSystemFont(2, 10, "tt0298m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(4, width * 11 / 640, "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    } else if (width == 800) {
        LoadSystemFont(1, 10, "tt0530m_.ttf", kCondensedFaceName, 100, 0);
        LoadSystemFont(2, 9, "tt0298m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(4, width / 64, "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    } else if (width == 640) {
        LoadSystemFont(1, 11, "tt0300m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(2, 9, "tt0298m_.ttf", kVwZurichCondensedFaceName, 400, 0);
        LoadSystemFont(4, width / 64, "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    } else {
        return;
    }
    LoadSystemFont(5, width / 32, "tt0127m_.ttf", kDialogFaceName, 700, 1);
    LoadSystemFont(6, width * 28 / 640, "tt0530m_.ttf", kCondensedFaceName, 100, 0);
    LoadSystemFont(7, width * 11 / 640, "tt0530m_.ttf", kCondensedFaceName, 100, 0);
}

// A start-up step of the editor that failed: said on the error output and in a message box; the editor then
// ends as if cancelled.
int setup_failure(const char* text)
{
    std::fprintf(stderr, "valdrenne: %s\n", text);
    ValdrenneMessageBoxA(g_main_hwnd, text, "Tolva: Visagerie", MB_ICONHAND);
    // Set before the 0 goes back through set_up_screen, so VisagerieWorkerThread skips the loop
    // and still hands -1 to its caller.
    g_worker_exit_code = -1;
    g_worker_should_exit = 1;
    return 0;
}

// Pages, fonts, the background, the assets and the first screen. 0 when the editor cannot run.
int set_up_screen()
{
    change_to_module_folder();
    const char* root = valdrenne_user_data_root();
    // A data root of "." selects the PlayFace pattern; any other root, say "/data", gives
    // "/data/face.pic".
    g_face_output_path =
        std::strcmp(root, ".") != 0 ? std::string(root) + "/face.pic" : std::string(".\\PlayFace\\*.pic");

    const int width = global_screen_width, height = global_screen_height;
    if (valdrenne_resolve_existing_path("fonts.cv", nullptr, 0)) LoadFontConfigIfPresent(nullptr, "fonts.cv");
    GetPrimaryPage(0);
    // The back page is at least 800x600 even on a 640x480 screen, where present_back_page copies
    // only its upper left 640x480.
    SetGraphicsPage(1, CreateGraphicsPage(1, width < 800 ? 800 : width, width < 800 ? 600 : height, 8));
    SetGraphicsPage(2, CreateGraphicsPage(2, width, height, 8));
    load_editor_fonts(width);

    if (!valdrenne_resolve_existing_path("FaceArt/Facebk0New.pcx", nullptr, 0))
        return setup_failure("The portrait editor's picture FaceArt/Facebk0New.pcx is missing");
    // Page 2 serves as scratch: the picture is loaded there at its own size, and its 640x480 area
    // is then stretched over the back page, to 1024x768 for instance.
    ClearGraphicsPageWithPaletteColor(2, 0);
    LoadPcxIntoPage(2, "FaceArt/Facebk0New.pcx");
    const PageBounds scratch{2, 0, 0, width, height - 1, 1, 15, 4, 0};
    const PageBounds back{1, 0, 0, width, height - 1, 1, 15, 4, 0};
    StretchBlitGraphicsRect(&scratch, 0, 0, 640, 480, &back, 0, 0, width, height);
    // The picture's title, painted in gold across its top (640 x 480 units: centred on x 320, its letters between
    // y 4 and 26): its word is told to the record of drawn text.
    RecordPagePictureText(&back, "Portrait", 250 * width / 640, 2 * height / 480, 140 * width / 640, 28 * height / 480,
                          RGB(240, 215, 140), 40);

    char error[300];
    if (!InitializeVisagerieAssets(error, sizeof error)) return setup_failure(error);

    g_selected_face_set_index = visagerie_read_recent_face(g_selected_face_set_index);
    // The remembered index may no longer fit the sets now present: with 10 sets, 12 or -1 falls
    // back to 0.
    if (g_selected_face_set_index < 0 || g_selected_face_set_index >= g_face_set_total) g_selected_face_set_index = 0;

    present_back_page();
    VisagerieDrawSmallArrows();
    LoadSelectedFaceSet(g_selected_face_set_index);
    for (int row = 1; row <= 6; ++row) EnableFaceControl(row);
    // Must follow the loop above, which also enables rows 3 and 4; the rows left enabled by the
    // two steps are 1, 2, 5 and 6.
    for (int row : {0, 3, 4}) DisableFaceControl(row);
    g_ui_ready = 1;
    return 1;
}

// One message taken and handled, or one pump when none is pending.
void pump_once()
{
    MSG message{};
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageA has already removed this message, so it cannot also end the message loop in
        // VisagerieWinMain. That loop ends on the one posted when VisagerieWorkerThread sends
        // WM_QUIT to the window.
        if (message.message == WM_QUIT) {
            g_worker_should_exit = 1;
            return;
        }
        ValdrenneTranslateMessage(&message);
        DispatchMessageA(&message);
        return;
    }
    // With no message waiting, control goes to the host's pump, whose answer of 0 ends the editor.
    if (valdrenne_win32_pump(1) == 0) g_worker_should_exit = 1;
}

// Control rectangles are kept in 640x480 units. Both axes scale by width / 640, which suits the
// height as well because each mode is 4:3: at 1024x768 a y of 100 becomes 160. The edges count as
// inside.
bool mouse_in_row(int row)
{
    const FaceControl& c = g_face_controls[row];
    const int w = global_screen_width;
    return visagerie_g_mouse_x >= c.x * w / 640 && visagerie_g_mouse_x <= (c.x + c.width) * w / 640 &&
           visagerie_g_mouse_y >= c.y * w / 640 && visagerie_g_mouse_y <= (c.y + c.height) * w / 640;
}

// A control drawn in its normal look wherever the mouse is (one switched off keeps its look).
void draw_normal(int row)
{
    if (row < 0 || g_face_controls[row].state == 3) return;
    // The flag must go back to 0 straight after the draw, since the loop finds the control under
    // the mouse through DrawFaceControl's answer.
    g_ignore_mouse_hit_test = 1;
    DrawFaceControl(row, 0);
    g_ignore_mouse_hit_test = 0;
}

// Each pass pumps once, drops a control the mouse has left, looks for a new one, serves a held
// left button and takes at most one key. hovered is the highlighted row, or -1 for none;
// DrawFaceControl is given 0 for the normal look, 1 for the highlight and 2 for a press.
void run_editor_loop()
{
    int hovered = -1;
    while (!g_worker_should_exit) {
        pump_once();
        if (g_worker_should_exit) break;
        if (hovered >= 0 && !mouse_in_row(hovered)) {
            draw_normal(hovered);
            hovered = -1;
        }
        int now = hovered;
        // The highlighted row is left out so that it is not redrawn as normal on every pass. If
        // several rows answer, the last one wins.
        for (int row = 0; row <= VisagerieLastUsedRow(); ++row)
            if (row != hovered && DrawFaceControl(row, 0)) now = row;
        if (now != hovered) {
            draw_normal(hovered);
            DrawFaceControl(now, 1);
            hovered = now;
        }
        // Only the left button acts; a right press stores 2 and falls through. The first press is
        // served at once, and the tick count restarts there so that the first repeat waits its
        // full five ticks.
        if (g_mouse_button_down == 1) {
            if (hovered >= 0) {
                DrawFaceControl(hovered, 2);
                visagerie_g_ui_tick_count = 0;
            }
            // Messages must be pumped in here, or the release and the timer ticks would never
            // arrive. hovered stays fixed while the button is down, even if the mouse moves away.
            while (g_mouse_button_down == 1 && !g_worker_should_exit) {
                pump_once();
                if (hovered >= 0 && visagerie_g_ui_tick_count >= kRepeatTicks) {
                    DrawFaceControl(hovered, 2);
                    visagerie_g_ui_tick_count = 0;
                }
            }
            // If the mouse has left the control meanwhile, the next pass finds that through
            // mouse_in_row and draws it as normal.
            if (hovered >= 0) DrawFaceControl(hovered, 1);
        }
        if (HasQueuedKeyInput()) {
            // Only the low byte is compared, with 27 for Escape; any other key is taken from the
            // queue and dropped.
            if ((PopQueuedKeyInput() & 0xFF) == 27) {
                g_worker_exit_code = -1;
                break;
            }
        }
    }
}

}  // namespace

// Called directly by VisagerieWinMain, on the same thread, and returns when the editor is over.
int VisagerieWorkerThread()
{
    g_worker_should_exit = 0;
    g_worker_exit_code = 0;
    visagerie_g_ui_tick_count = 0;
    // Keys and clicks given before the editor's first frame was on view (an Escape while the colour menu left) are
    // not the editor's: the input layer drops them before the loop reads them.
    if (set_up_screen()) run_editor_loop();
    // Runs after a failed set-up as well, so it must cope with assets that were loaded in part or
    // not at all.
    ReleaseVisagerieAssets();
    valdrenne_chdir(g_start_directory);
    // SendMessageA calls the window procedure directly: its WM_QUIT case fades the palette,
    // destroys the window and posts the real quit message with this exit code. Without it the loop
    // in VisagerieWinMain would go on waiting.
    if (g_main_hwnd != nullptr) SendMessageA(g_main_hwnd, WM_QUIT, static_cast<WPARAM>(g_worker_exit_code), 0);
    return g_worker_exit_code;
}

int VisagerieWinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show)
{
    if (HWND running = FindWindowA(kClassName, nullptr)) {
        ValdrenneShowWindow(running, show);
        BringWindowToTop(running);
        ValdrenneSetForegroundWindow(running);
        return 0;
    }
    valdrenne_srand_default(ValdrenneGetTickCount());

    WNDCLASSA window_class{};
    window_class.style = 0x23;
    window_class.lpfnWndProc = VisagerieMainWindowProc;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kClassName;
    if ((RegisterClassA(&window_class) & 0xFFFF) == 0) {
        ValdrenneMessageBoxA(nullptr, "Couldn't register the classes", nullptr, MB_ICONHAND | MB_SYSTEMMODAL);
        return 0;
    }

    // Must come before change_to_module_folder, which replaces the folder that
    // VisagerieWorkerThread later gives back.
    GetCurrentDirectoryA(sizeof g_start_directory, g_start_directory);
    // A failure is reported, but the editor carries on.
    if (change_to_module_folder() != 0) assert_noabort(0, "test", 162, "Path Set FAILED");
    // The display mode is given back once per process, however often the editor runs.
    static bool exit_handler_registered = false;
    if (!exit_handler_registered) {
        std::atexit(restore_display_at_exit);
        exit_handler_registered = true;
    }
    // A wider display is not switched to 1024x768: the host presents the editor letterboxed at that size.

    g_use_desktop_palette = 1;
    g_size_from_letter = false;
    // The first character is tested before the second is read, so an empty command line is not
    // read past its end. "-8" gives '8'.
    const char letter = command_line != nullptr && command_line[0] != '\0' ? command_line[1] : '\0';
    int width = 0, height = 0;
    switch (letter) {
    case '6': width = 640, height = 480, g_size_from_letter = true; break;
    case '8': width = 800, height = 600, g_size_from_letter = true; break;
    case '1': width = 1024, height = 768, g_size_from_letter = true; break;
    default: {
        // Without a size letter or "S" the command line is emptied in place, so the caller must
        // pass writable memory.
        if (letter == 'S') g_use_desktop_palette = 0;
        else if (command_line != nullptr) command_line[0] = '\0';
        // A display of any width other than 640 or 800, such as 1920, gets 1024x768.
        const int display = ValdrenneGetSystemMetrics(0);
        if (display == 640) width = 640, height = 480;
        else if (display == 800) width = 800, height = 600;
        else width = 1024, height = 768;
        break;
    }
    }
    // Set before the pages, the fonts and the hit tests, which take their sizes from these two.
    global_screen_width = width;
    global_screen_height = height;
    CreateGraphicsPage(0, width, height, -1);

    g_main_hwnd = ValdrenneCreateWindowExA(g_use_desktop_palette ? 0 : WS_EX_TOPMOST, kClassName, "Tolva: Visagerie",
                                           WS_POPUP, 0, 0, width, height, nullptr, nullptr, instance, nullptr);
    if (g_main_hwnd == nullptr) {
        // The class is given back so that a later call can register it again.
        ValdrenneUnregisterClassA(kClassName, instance);
        return 0;
    }
    ValdrenneShowWindow(g_main_hwnd, show);
    global_main_hdc = valdrenne_GetDC(g_main_hwnd);
    BringWindowToTop(g_main_hwnd);
    ValdrenneSetForegroundWindow(g_main_hwnd);
    ValdrenneSetFocus(g_main_hwnd);
    // From here on, blits to page 0 reach the window. The palette has to be selected into the DC
    // before RealizePalette can map it.
    if (GraphicsPage* screen = g_graphics_pages[0]) {
        screen->dc = global_main_hdc;
        SelectPalette(global_main_hdc, screen->palette, FALSE);
    }
    RealizePalette(global_main_hdc);
    SetStretchBltMode(global_main_hdc, 3);
    SetSystemPaletteUse(global_main_hdc, 2);

    VisagerieWorkerThread();

    MSG message{};
    // The editor has already finished here; this handles what is left in the queue until the
    // posted quit message makes ValdrenneGetMessageA answer 0.
    while (ValdrenneGetMessageA(&message, nullptr, 0, 0)) {
        ValdrenneTranslateMessage(&message);
        DispatchMessageA(&message);
    }
    GdiFlush();
    ValdrenneUnregisterClassA(kClassName, instance);
    g_main_hwnd = nullptr;
    return g_worker_exit_code;
}

// Mostly records input for run_editor_loop: mouse position, button, keys and ticks go into shared
// state that the loop reads after each pump. Cases that break still reach DefWindowProcA at the
// end.
LRESULT VisagerieMainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // WM_CREATE arrives while the window is still being created and g_main_hwnd is not yet
        // set, so the timer is tied to the window parameter.
        ValdrenneSetTimer(window, 1, static_cast<UINT>(g_ui_timer_interval_ms), nullptr);
        break;
    case WM_DESTROY:
        ValdrenneKillTimer(window, 1);
        break;
    case WM_SIZE:
    case WM_PAINT:
        if (g_ui_ready) present_back_page();
        break;
    case WM_QUIT:
        // The fade comes first, while there is still a window to show it.
        AnimatePaletteToColor(nullptr, 48);
        ValdrenneDestroyWindow(window);
        PostQuitMessage(static_cast<int>(wparam));
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        QueueKeyInputFromMessage(static_cast<int32_t>(wparam), lparam);
        break;
    case WM_COMMAND:
        if (wparam == kSaveCommand) {
            DefWindowProcA(window, message, wparam, lparam);
            // Returns the dialog's own answer; DefWindowProcA has already been called above, so
            // the call at the end is skipped.
            return ShowSaveFaceDialog();
        }
        if (wparam == kEvilSetCommand) {
            EncodedSprite* entries[FACE_GROUP_MAX][FACE_LAYER_MAX];
            EncodedSprite* roots[1] = {nullptr};
            g_face_group_count = LoadFaceSpriteSet("FaceArt\\evil", g_face_group_frame_counts, entries, roots);
            present_back_page();
        }
        break;
    case WM_TIMER:
        ++visagerie_g_ui_tick_count;
        break;
    case WM_MOUSEMOVE:
        // The halves of lparam are signed: a low word of 0xFFFF means x = -1, left of the window,
        // and would read as 65535 without the cast.
        visagerie_g_mouse_x = static_cast<int16_t>(lparam & 0xFFFF);
        visagerie_g_mouse_y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        g_mouse_button_down = message == WM_LBUTTONDOWN ? 1 : 2;
        visagerie_g_mouse_x = static_cast<int16_t>(lparam & 0xFFFF);
        visagerie_g_mouse_y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // Releasing either button clears the state, so letting go of the right one also ends a
        // left press still held.
        g_mouse_button_down = 0;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}
