// Recording window procedure and expected-sequence tables for the window layer's tests.
//
// Every test window is created from a class whose procedure appends each message it receives to one log, named
// by the window's text at the time (windows are named by their text, so expectations can be written before the
// handles exist). A per-test responder can answer a message in place of DefWindowProcA. Expected sequences are
// data tables compared against the log with the noise messages (WM_NCCALCSIZE, WM_NCHITTEST, WM_GETTEXT*)
// filtered out unless a test asks for everything.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

namespace msglog {

struct Entry {
    std::string window;  // the window's text when the message arrived ("?" for an invalid handle)
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// A responder answers a message itself by returning true and storing the answer; false passes the message on
// to DefWindowProcA.
using Responder = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

inline std::vector<Entry>& entries()
{
    static std::vector<Entry> log;
    return log;
}

inline Responder& responder()
{
    static Responder current;
    return current;
}

inline std::string name_of(HWND window)
{
    char buffer[128];
    if (!IsWindow(window)) return "?";
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

inline LRESULT recording_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    entries().push_back(Entry{name_of(window), message, wparam, lparam});
    if (responder()) {
        LRESULT answer = 0;
        if (responder()(window, message, wparam, lparam, &answer)) return answer;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

inline const char* kClass = "Recorder";

inline ATOM register_class(const char* name = kClass, int window_extra = 0, UINT style = 0)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = recording_wndproc;
    wc.cbWndExtra = window_extra;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

inline HWND create(const char* name, DWORD style = WS_VISIBLE, HWND parent = nullptr, int x = 0, int y = 0,
                   int width = 100, int height = 80, const char* cls = kClass, int id = 0)
{
    return ValdrenneCreateWindowExA(0, cls, name, style, x, y, width, height, parent,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

inline void clear()
{
    entries().clear();
}

inline bool is_noise(UINT message)
{
    return message == WM_NCCALCSIZE || message == WM_NCHITTEST || message == WM_GETTEXT ||
           message == WM_GETTEXTLENGTH;
}

inline const char* message_name(UINT message)
{
    switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_MOVE: return "WM_MOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_ENABLE: return "WM_ENABLE";
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_NCHITTEST: return "WM_NCHITTEST";
    case WM_NCPAINT: return "WM_NCPAINT";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_TIMER: return "WM_TIMER";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    default: return nullptr;
    }
}

inline std::string describe(const std::string& window, UINT message, const char* wparam, const char* lparam)
{
    char number[32];
    const char* name = message_name(message);
    if (!name) {
        std::snprintf(number, sizeof number, "0x%04X", message);
        name = number;
    }
    return window + " " + name + " " + wparam + " " + lparam;
}

// One expected message; wparam and lparam are checked only when their flag is set.
struct Expected {
    const char* window;
    UINT message;
    bool check_wparam = false;
    WPARAM wparam = 0;
    bool check_lparam = false;
    LPARAM lparam = 0;
};

inline Expected msg(const char* window, UINT message)
{
    return Expected{window, message};
}

inline Expected msg_w(const char* window, UINT message, WPARAM wparam)
{
    return Expected{window, message, true, wparam};
}

inline Expected msg_wl(const char* window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return Expected{window, message, true, wparam, true, lparam};
}

// The log without the noise messages.
inline std::vector<Entry> filtered()
{
    std::vector<Entry> out;
    for (const Entry& entry : entries()) {
        if (!is_noise(entry.message)) out.push_back(entry);
    }
    return out;
}

inline ::testing::AssertionResult sequence_is(const std::vector<Entry>& got, const std::vector<Expected>& expected)
{
    std::string report;
    bool ok = got.size() == expected.size();
    size_t count = std::max(got.size(), expected.size());
    for (size_t i = 0; i < count; ++i) {
        std::string want = "-";
        std::string have = "-";
        bool line_ok = i < got.size() && i < expected.size();
        if (i < expected.size()) {
            const Expected& e = expected[i];
            want = describe(e.window, e.message, e.check_wparam ? std::to_string(e.wparam).c_str() : "*",
                            e.check_lparam ? std::to_string(e.lparam).c_str() : "*");
        }
        if (i < got.size()) {
            const Entry& g = got[i];
            have = describe(g.window, g.message, std::to_string(g.wparam).c_str(), std::to_string(g.lparam).c_str());
        }
        if (line_ok) {
            const Expected& e = expected[i];
            const Entry& g = got[i];
            line_ok = g.window == e.window && g.message == e.message && (!e.check_wparam || g.wparam == e.wparam) &&
                      (!e.check_lparam || g.lparam == e.lparam);
        }
        ok = ok && line_ok;
        report += (line_ok ? "    " : " >> ") + want + "  |  " + have + "\n";
    }
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "message sequence differs (expected | received):\n" << report;
}

// Compares the filtered log with the table and clears the log.
inline ::testing::AssertionResult sequence(std::initializer_list<Expected> expected)
{
    ::testing::AssertionResult result = sequence_is(filtered(), std::vector<Expected>(expected));
    clear();
    return result;
}

// Every test starts and ends on a reset layer with an empty log and no responder.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valdrenne_win32_reset();
        clear();
        responder() = nullptr;
        ASSERT_NE(register_class(), 0);
    }
    void TearDown() override
    {
        responder() = nullptr;
        valdrenne_win32_reset();
        clear();
    }
};

}  // namespace msglog
