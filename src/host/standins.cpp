// Stand-ins for what the host calls in subsystems not built yet (see standins.h). Every definition here is weak:
// a subsystem's own definition replaces it at link time. Delete each one when its subsystem lands.
#include "host/standins.h"

#include <cstdio>
#include <cstring>

#include "host/host_frame.h"
#include "host/pumps.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/clock.h"

#define VALDRENNE_STAND_IN __attribute__((weak))

// ---- card art and card drawing libraries ------------------------------------------------------------------------

VALDRENNE_STAND_IN int CardArtLib_InitializeFromRoot(const char* root)
{
    return root != nullptr && root[0] != '\0' ? 1 : 0;
}

VALDRENNE_STAND_IN void CardArtLib_Shutdown() {}

VALDRENNE_STAND_IN int DrawCardLib_InitializeFromRoot(const char* root)
{
    return root != nullptr && root[0] != '\0' ? 1 : 0;
}

VALDRENNE_STAND_IN void DrawCardLib_Shutdown() {}

VALDRENNE_STAND_IN int deckdll_create_fonts()
{
    return 1;
}

VALDRENNE_STAND_IN void deckdll_destroy_create_fonts_resources() {}

// ---- duel screen ---------------------------------------------------------------------------------------------------

VALDRENNE_STAND_IN void duel_register_dialog_resources() {}

VALDRENNE_STAND_IN int register_TOLVAGAME_FullCardClass(const char*)
{
    return 1;
}

VALDRENNE_STAND_IN int pick_internal_card_from_list_dialog_for_owner(HWND, const char*, int, int)
{
    return -1;
}

// ---- adventure: key queue, mouse, stats window ---------------------------------------------------------------------

VALDRENNE_STAND_IN int32_t g_mouse_x = 0;
VALDRENNE_STAND_IN int32_t g_mouse_y = 0;
VALDRENNE_STAND_IN int32_t g_mouse_button_down_mask = 0;

VALDRENNE_STAND_IN void PushQueuedKeyInput(int32_t code)
{
    int32_t count = g_key_input_queue_count;
    if (count > VALDRENNE_KEY_QUEUE_ENTRIES) count = VALDRENNE_KEY_QUEUE_ENTRIES;
    if (count == VALDRENNE_KEY_QUEUE_ENTRIES) --count;  // the key that would be taken last falls off
    std::memmove(g_key_input_queue + 1, g_key_input_queue, static_cast<size_t>(count) * sizeof(int32_t));
    g_key_input_queue[0] = code;
    g_key_input_queue_count = count + 1;
}

namespace {
SDL_Renderer* g_statwin_renderer = nullptr;
}

VALDRENNE_STAND_IN void statwin_set_renderer(SDL_Renderer* renderer)
{
    g_statwin_renderer = renderer;
}

// ---- adventure: the entry --------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kStandInEscape = 0x011B;
constexpr uint32_t kStandInFrameMs = 16;
constexpr int kStandInMarks = 64;
constexpr COLORREF kStandInBackground = RGB(24, 40, 72);
constexpr COLORREF kStandInBand = RGB(200, 160, 40);
constexpr COLORREF kStandInMark = RGB(230, 60, 60);

struct StandInAdventure {
    HWND window;
    HFONT title_font;
    HFONT text_font;
    int32_t last_key;
    POINT marks[kStandInMarks];
    int mark_count;
};

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    RECT rect{left, top, right, bottom};
    ValdrenneFillRect(dc, &rect, brush);
    ValdrenneDeleteObject(brush);
}

void text_at(HDC dc, HFONT font, int x, int y, const char* text)
{
    HGDIOBJ previous = ValdrenneSelectObject(dc, font);
    TextOutA(dc, x, y, text, -1);
    ValdrenneSelectObject(dc, previous);
}

void paint_stand_in(const StandInAdventure& adventure)
{
    HDC dc = global_main_hdc;
    const int width = global_screen_width;
    const int height = global_screen_height;
    fill(dc, 0, 0, width, height, kStandInBackground);
    fill(dc, 0, height / 2 - 20, width, height / 2 + 20, kStandInBand);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    text_at(dc, adventure.title_font, 64, 48, "Valdrenne");
    text_at(dc, adventure.text_font, 64, 130, "The adventure is not built yet. Escape ends the program.");
    char line[64];
    std::snprintf(line, sizeof line, "Last key: 0x%04X", static_cast<unsigned>(adventure.last_key));
    text_at(dc, adventure.text_font, 64, 170, line);
    for (int i = 0; i < adventure.mark_count; ++i) {
        const POINT& p = adventure.marks[i];
        fill(dc, p.x - 4, p.y - 4, p.x + 5, p.y + 5, kStandInMark);
    }
}

void release_stand_in(StandInAdventure& adventure)
{
    ValdrenneDeleteObject(adventure.title_font);
    ValdrenneDeleteObject(adventure.text_font);
    ValdrenneDestroyWindow(adventure.window);
    global_main_hdc = nullptr;
}

}  // namespace

VALDRENNE_STAND_IN int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = instance;
    window_class.lpszClassName = "VALDRENNE_StandInAdventure";
    RegisterClassA(&window_class);
    StandInAdventure adventure{};
    adventure.window = ValdrenneCreateWindowExA(0, window_class.lpszClassName, "Tolva: Valdrenne", WS_POPUP, 0, 0,
                                                global_screen_width, global_screen_height, nullptr, nullptr,
                                                instance, nullptr);
    if (adventure.window == nullptr) return 0;
    ValdrenneShowWindow(adventure.window, show);
    global_main_hdc = valdrenne_GetDC(adventure.window);
    adventure.title_font = CreateFontA(-56, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kCondensedFaceName);
    adventure.text_font = CreateFontA(-22, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kCondensedFaceName);
    paint_stand_in(adventure);

    for (;;) {
        valdrenne_host_pump();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                release_stand_in(adventure);
                return static_cast<int>(msg.wParam);
            }
            DispatchMessageA(&msg);
        }
        bool changed = false;
        for (int32_t code; (code = PopQueuedKeyInput()) != 0;) {
            std::printf("valdrenne: key 0x%04X\n", static_cast<unsigned>(code));
            std::fflush(stdout);
            if (code == kStandInEscape) {
                release_stand_in(adventure);
                return 0;
            }
            adventure.last_key = code;
            changed = true;
        }
        if (g_mouse_button_released_mask != 0) {
            std::printf("valdrenne: click %d %d %d\n", g_mouse_x, g_mouse_y, g_mouse_button_released_mask);
            std::fflush(stdout);
            if (adventure.mark_count < kStandInMarks) adventure.marks[adventure.mark_count++] = POINT{g_mouse_x, g_mouse_y};
            g_mouse_button_released_mask = 0;
            changed = true;
        }
        if (changed) paint_stand_in(adventure);
        valdrenne_clock_sleep(kStandInFrameMs);
    }
}

// ---- adventure world -------------------------------------------------------------------------------------------------

// An empty pool: every entry -1. Written as an initialiser, not filled by code, so that nothing runs at start-up
// that could overwrite the world's own pool once it replaces this one.
#define VALDRENNE_EMPTY_10 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1
#define VALDRENNE_EMPTY_50 VALDRENNE_EMPTY_10, VALDRENNE_EMPTY_10, VALDRENNE_EMPTY_10, VALDRENNE_EMPTY_10, VALDRENNE_EMPTY_10
VALDRENNE_STAND_IN int32_t deck[CARD_POOL_ENTRIES] = {
    VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50,
    VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50, VALDRENNE_EMPTY_50,
};
#undef VALDRENNE_EMPTY_50
#undef VALDRENNE_EMPTY_10
static_assert(CARD_POOL_ENTRIES == 500, "the initialiser above spells out 500 entries");
VALDRENNE_STAND_IN int32_t Gold = 0;
VALDRENNE_STAND_IN WorldMagicShopEntry Scards[12];

VALDRENNE_STAND_IN int SellPrice(int)
{
    return 0;
}

// ---- deck builder ----------------------------------------------------------------------------------------------------

VALDRENNE_STAND_IN void deck_register_dialog_resources() {}

VALDRENNE_STAND_IN void valdrenne_deck_imgui_interaction_present() {}

VALDRENNE_STAND_IN void valdrenne_deck_imgui_interaction_shutdown() {}

// ---- portrait editor -------------------------------------------------------------------------------------------------

VALDRENNE_STAND_IN int32_t g_worker_should_exit = 0;
VALDRENNE_STAND_IN int32_t g_worker_exit_code = 0;
VALDRENNE_STAND_IN int32_t g_ui_ready = 0;
VALDRENNE_STAND_IN int32_t g_mouse_button_down = 0;
VALDRENNE_STAND_IN HWND g_main_hwnd = nullptr;

VALDRENNE_STAND_IN int VisagerieWinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return -1;
}
