// Fixtures of the combat and stack windows' tests: pictures drawn in code (32-bit, any colours), a recording
// owner window for a lone duel scroll bar, and pixel reads from a window's own device context.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "../../tools/valdrenne_datagen/card_art_painter.h"
#include "../../tools/valdrenne_datagen/palette_writer.h"
#include "art/cardartlib_main.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace combatkit {

// The card-art palette and the shared picture device context, as the duel's start-up makes them, from the
// generator's palette written into a folder of the test's own.
class CardArtGdi {
public:
    CardArtGdi()
    {
        folder_.write("DUELPALall.TR", palette_text(duel_palette_colours()));
        ok_ = CardArtLib_InitializeFromRoot(folder_.path().c_str()) == 1;
    }
    ~CardArtGdi() { CardArtLib_Shutdown(); }
    CardArtGdi(const CardArtGdi&) = delete;
    CardArtGdi& operator=(const CardArtGdi&) = delete;
    bool ok() const { return ok_; }

private:
    vtest::TempDir folder_;
    bool ok_ = false;
};

// A top-down 32-bit picture whose pixel (x, y) is colour(x, y) (a COLORREF, red in the low byte).
inline HBITMAP make_picture(int width, int height, const std::function<COLORREF(int x, int y)>& colour)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = ValdrenneCreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture == nullptr) return nullptr;
    auto* pixels = static_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            p[3] = 0;
        }
    return picture;
}

// The colour a window's own device context holds at a point of its window (not client) area.
inline COLORREF window_pixel(HWND window, int x, int y)
{
    return GetPixel(valdrenne_window_backing_dc(window), x, y);
}

// An owner window that records the scroll notifications its children send and paints its background in
// two colours split at x = split (its own client coordinates).
struct Owner {
    struct Notice {
        int code;
        int position;
    };
    static inline std::vector<Notice> notices;
    static inline int split = 100;
    static inline COLORREF left_colour = RGB(0, 0, 255);
    static inline COLORREF right_colour = RGB(255, 255, 0);

    static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_HSCROLL) {
            notices.push_back({LOWORD(wparam), HIWORD(wparam)});
            return 0;
        }
        if (message == WM_ERASEBKGND) {
            HDC dc = reinterpret_cast<HDC>(wparam);
            RECT client{};
            ValdrenneGetClientRect(window, &client);
            RECT left = client, right = client;
            left.right = right.left = split;
            HBRUSH a = ValdrenneCreateSolidBrush(left_colour), b = ValdrenneCreateSolidBrush(right_colour);
            ValdrenneFillRect(dc, &left, a);
            ValdrenneFillRect(dc, &right, b);
            ValdrenneDeleteObject(a);
            ValdrenneDeleteObject(b);
            return 1;
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }

    static HWND create(int width, int height)
    {
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = procedure;
        window_class.lpszClassName = "CombatKitOwner";
        RegisterClassA(&window_class);
        notices.clear();
        return ValdrenneCreateWindowExA(0, "CombatKitOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                        nullptr, nullptr, nullptr, nullptr);
    }
};

}  // namespace combatkit

namespace combatkit {

// A stand-in for the card window with what the combat windows use of it: the (player, card slot) pair at
// window longs 0 and 4 from the creation pair, 1025 answering it, 1026 setting the hidden parent (bringing
// the window to the top when it becomes none) and 1027 reading it, and 1074 counted.
struct FakeCards {
    static inline int refreshes = 0;

    static LRESULT procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
            const int* pair = create != nullptr ? static_cast<const int*>(create->lpCreateParams) : nullptr;
            if (pair == nullptr) return -1;
            SetWindowLongA(window, 0, pair[0]);
            SetWindowLongA(window, 4, pair[1]);
            ValdrenneSetWindowLongPtrA(window, 8, 0);
            return 0;
        }
        case 1025:
            if (wparam != 0) {
                reinterpret_cast<int*>(wparam)[0] = GetWindowLongA(window, 0);
                reinterpret_cast<int*>(wparam)[1] = GetWindowLongA(window, 4);
            }
            return 0;
        case 1026:
            if (static_cast<LONG_PTR>(wparam) != ValdrenneGetWindowLongPtrA(window, 8)) {
                if (wparam == 0) BringWindowToTop(window);
                ValdrenneSetWindowLongPtrA(window, 8, static_cast<LONG_PTR>(wparam));
            }
            return 0;
        case 1027:
            return ValdrenneGetWindowLongPtrA(window, 8);
        case 1074:
            ++refreshes;
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProcA(window, message, wparam, lparam);
        }
    }

    // Takes the place of the registered card class until the layer is reset.
    static void install()
    {
        ValdrenneUnregisterClassA("TOLVAGAME_CardClass");
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = procedure;
        window_class.cbWndExtra = 20;
        window_class.lpszClassName = "TOLVAGAME_CardClass";
        RegisterClassA(&window_class);
        refreshes = 0;
    }
};

}  // namespace combatkit
