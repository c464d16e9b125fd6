// The palette messages and the focus-reporting button subclass, as message sequences of recording windows.
#include <gtest/gtest.h>

#include "gdi_test_kit.h"
#include "message_log.h"
#include "win32/buttonclass.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

FONT_FOLDER_TEST_FILE();

using msglog::msg_wl;
using msglog::msg_w;

namespace {

const char* kButtonClass = "Button";  // a class of that exact name, recording: its procedure is the one saved

struct Windows {
    HWND dialog, one, two, edit, panel, nested;
    Windows()
    {
        msglog::register_class();
        msglog::register_class(kButtonClass);
        dialog = msglog::create("Dialog");
        one = msglog::create("One", WS_CHILD | WS_VISIBLE, dialog, 0, 0, 40, 20, kButtonClass, 1);
        two = msglog::create("Two", WS_CHILD | WS_VISIBLE, dialog, 0, 20, 40, 20, kButtonClass, 2);
        edit = ValdrenneCreateWindowExA(0, "EDIT", "Edit", WS_CHILD | WS_VISIBLE, 0, 40, 40, 20, dialog, nullptr,
                                        nullptr, nullptr);
        panel = msglog::create("Panel", WS_CHILD | WS_VISIBLE, dialog, 50, 0, 40, 40);
        nested = msglog::create("Nested", WS_CHILD | WS_VISIBLE, panel, 0, 0, 20, 20, kButtonClass, 3);
        msglog::clear();
    }
    ~Windows()
    {
        valdrenne_win32_reset();
        msglog::clear();
        global_wndproc_std_ButtonClass = nullptr;
        global_cart_art_hpalette = nullptr;
    }
};

LONG_PTR procedure_of(HWND window) { return ValdrenneGetWindowLongPtrA(window, GWLP_WNDPROC); }
const LONG_PTR kSubclass = reinterpret_cast<LONG_PTR>(&wndproc_ButtonClass);

// Clears a window's pending paint by painting it.
void settle(HWND window)
{
    UpdateWindow(window);
    msglog::clear();
}

bool needs_paint(HWND window) { return valdrenne_win32_live_window(window)->needs_paint != 0; }

}  // namespace

TEST(GdiButtonClass, SubclassesEveryButtonBelowOnce)
{
    Windows w;
    change_buttonclass_wndproc(w.dialog);
    EXPECT_EQ(procedure_of(w.one), kSubclass);
    EXPECT_EQ(procedure_of(w.two), kSubclass);
    EXPECT_EQ(procedure_of(w.nested), kSubclass) << "every descendant, not only children";
    EXPECT_NE(procedure_of(w.edit), kSubclass);
    EXPECT_NE(procedure_of(w.panel), kSubclass);
    EXPECT_EQ(global_wndproc_std_ButtonClass, &msglog::recording_wndproc);

    // A second call leaves the subclassed buttons alone; messages still reach the button's own procedure once.
    change_buttonclass_wndproc(w.dialog);
    EXPECT_EQ(global_wndproc_std_ButtonClass, &msglog::recording_wndproc);
    SendMessageA(w.one, WM_USER + 5, 7, 8);
    EXPECT_TRUE(msglog::sequence_is(msglog::filtered(), {msg_wl("One", WM_USER + 5, 7, 8)}));

    // The class name is compared without regard to case.
    HWND other = msglog::create("Other");
    HWND builtin = ValdrenneCreateWindowExA(0, "BUTTON", "B", WS_CHILD, 0, 0, 10, 10, other, nullptr, nullptr, nullptr);
    ASSERT_NE(builtin, nullptr);
    change_buttonclass_wndproc(other);
    EXPECT_EQ(procedure_of(builtin), kSubclass);
    EXPECT_EQ(global_wndproc_std_ButtonClass, &builtin_wndproc);
}

TEST(GdiButtonClass, FocusChangesGoToTheParent)
{
    Windows w;
    change_buttonclass_wndproc(w.dialog);
    const LPARAM one = reinterpret_cast<LPARAM>(w.one);
    const WPARAM two = reinterpret_cast<WPARAM>(w.two);

    // Losing the focus to an edit control: the gaining window is no button.
    EXPECT_EQ(SendMessageA(w.one, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w.edit), 0), 0);
    // Gaining it from another button.
    EXPECT_EQ(SendMessageA(w.two, WM_SETFOCUS, static_cast<WPARAM>(one), 0), 0);
    // Gaining it from a window that no longer exists.
    HWND gone = msglog::create("Gone");
    ValdrenneDestroyWindow(gone);
    msglog::clear();
    SendMessageA(w.two, WM_SETFOCUS, reinterpret_cast<WPARAM>(gone), 0);
    SendMessageA(w.nested, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(msglog::sequence_is(msglog::filtered(), {
                                                            msg_wl("Dialog", WM_BUTTON_FOCUS_CHANGED, two, 0),
                                                            msg_wl("Panel", WM_BUTTON_FOCUS_CHANGED, 0,
                                                                   reinterpret_cast<LPARAM>(w.nested)),
                                                        }))
        << "the buttons' own procedure never sees the focus messages";
    msglog::clear();
    SendMessageA(w.one, WM_KILLFOCUS, reinterpret_cast<WPARAM>(w.edit), 0);
    EXPECT_TRUE(msglog::sequence_is(msglog::filtered(), {msg_wl("Dialog", WM_BUTTON_FOCUS_CHANGED, 0, one)}));
    EXPECT_EQ(WM_BUTTON_FOCUS_CHANGED, 1224);
}

TEST(GdiButtonClass, QueryNewPaletteRealisesTheCardArtPalette)
{
    gdikit::NoRealizedPalette no_palette;
    Windows w;
    HPALETTE card_art = gdikit::grey_palette({{1, RGB(250, 0, 0)}});
    global_cart_art_hpalette = card_art;
    settle(w.dialog);
    ASSERT_FALSE(needs_paint(w.dialog));
    EXPECT_EQ(handle_button_palette_message(w.dialog, WM_QUERYNEWPALETTE, 0, 0), 1);
    EXPECT_EQ(valdrenne_window_backing_dc(w.dialog)->palette, card_art);
    EXPECT_EQ(g_realized_palette, card_art);
    EXPECT_TRUE(needs_paint(w.dialog));
    EXPECT_EQ(valdrenne_win32_live_window(w.dialog)->erase_pending & 1, 1u);

    // Without a card-art palette nothing is realised and nothing invalidated, but the message is answered.
    global_cart_art_hpalette = nullptr;
    g_realized_palette = nullptr;
    settle(w.dialog);
    EXPECT_EQ(handle_button_palette_message(w.dialog, WM_QUERYNEWPALETTE, 0, 0), 1);
    EXPECT_FALSE(needs_paint(w.dialog));
    EXPECT_EQ(handle_button_palette_message(w.dialog, WM_USER, 0, 0), 0);
    valdrenne_win32_reset();  // the backing DCs let go of the palette
    ValdrenneDeleteObject(card_art);
}

TEST(GdiButtonClass, PaletteChangesInvalidateAndReachTheChildren)
{
    gdikit::NoRealizedPalette no_palette;
    Windows w;
    HPALETTE card_art = gdikit::grey_palette();
    global_cart_art_hpalette = card_art;
    HWND changer = msglog::create("Changer");
    HWND owned = msglog::create("Owned", WS_VISIBLE, w.dialog);  // a parent, but no WS_CHILD style
    for (HWND h : {w.dialog, w.one, w.panel, owned, changer}) settle(h);

    // A top-level window of this process reselects the palette into its DC and is invalidated.
    EXPECT_EQ(handle_button_palette_message(w.dialog, WM_PALETTEISCHANGING, reinterpret_cast<WPARAM>(changer), 0), 0);
    EXPECT_TRUE(needs_paint(w.dialog));
    EXPECT_EQ(valdrenne_window_backing_dc(w.dialog)->palette, card_art);
    EXPECT_TRUE(msglog::filtered().empty()) << "784 is not passed on";
    // A child window is left alone; a window with a parent but without WS_CHILD is invalidated.
    handle_button_palette_message(w.one, WM_PALETTEISCHANGING, reinterpret_cast<WPARAM>(changer), 0);
    EXPECT_FALSE(needs_paint(w.one));
    handle_button_palette_message(owned, WM_PALETTEISCHANGING, reinterpret_cast<WPARAM>(changer), 0);
    EXPECT_TRUE(needs_paint(owned));
    // A changer that is no live window counts as another process: invalidate, and nothing else.
    HWND gone = msglog::create("Gone");
    ValdrenneDestroyWindow(gone);
    handle_button_palette_message(w.one, WM_PALETTEISCHANGING, reinterpret_cast<WPARAM>(gone), 0);
    EXPECT_TRUE(needs_paint(w.one));
    EXPECT_EQ(valdrenne_window_backing_dc(w.one)->palette, nullptr);

    // 785 goes on to the children in the window tree's order (the newest on top), not to the grandchildren,
    // also when the window changed the palette itself.
    for (HWND h : {w.dialog, w.one, w.panel}) settle(h);
    const WPARAM self = reinterpret_cast<WPARAM>(w.dialog);
    EXPECT_EQ(handle_button_palette_message(w.dialog, WM_PALETTECHANGED, self, 99), 0);
    EXPECT_FALSE(needs_paint(w.dialog)) << "its own change does not invalidate it";
    EXPECT_TRUE(msglog::sequence_is(msglog::filtered(), {
                                                            msg_wl("Owned", WM_PALETTECHANGED, self, 99),
                                                            msg_wl("Panel", WM_PALETTECHANGED, self, 99),
                                                            msg_wl("Two", WM_PALETTECHANGED, self, 99),
                                                            msg_wl("One", WM_PALETTECHANGED, self, 99),
                                                        }));

    // A subclassed button answers what its own procedure answers and then handles the palette message too.
    change_buttonclass_wndproc(w.dialog);
    settle(w.one);
    msglog::responder() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
        if (message != WM_PALETTEISCHANGING) return false;
        *answer = 42;
        return true;
    };
    EXPECT_EQ(SendMessageA(w.one, WM_PALETTEISCHANGING, reinterpret_cast<WPARAM>(gone), 0), 42);
    EXPECT_TRUE(needs_paint(w.one));
    msglog::responder() = nullptr;
    EXPECT_TRUE(msglog::sequence_is(msglog::filtered(),
                                    {msg_w("One", WM_PALETTEISCHANGING, reinterpret_cast<WPARAM>(gone))}));
    valdrenne_win32_reset();
    ValdrenneDeleteObject(card_art);
}
