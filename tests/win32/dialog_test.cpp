// Modal dialogs driven by posted keys and clicks: the builders and their lookup, the keys the modal loop keeps
// for itself, closing, the mouse outside the dialog, the owner, nesting, the quit, the focus walk of Tab, the
// template font and the dialog-item helpers.
//
// A scripted pump feeds the loop: each time the queue runs dry it runs the next step (which posts a key or a
// click, or looks at the state between two messages); once the script is spent it reports the end of the
// mode, so a dialog that never ends makes its test fail instead of hanging.
#include <gtest/gtest.h>

#include "gdi_test_kit.h"
#include "message_log.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

#include <SDL3/SDL_keyboard.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

FONT_FOLDER_TEST_FILE();

using msglog::msg;
using msglog::msg_w;
using msglog::msg_wl;

namespace {

// ---- the scripted pump ----
std::vector<std::function<void()>>& script()
{
    // Made on first use and kept for the whole run, so the steps of one test stay here until the
    // next one replaces or clears them.
    static std::vector<std::function<void()>> steps;
    return steps;
}
size_t g_step = 0;
int g_pump_calls = 0;

// Called by the message loop when its queue is empty; 1 means go on and 0 means the mode is over.
// Nested dialogs draw from the same script, so whichever loop is running takes the next step.
int32_t scripted_pump(int32_t)
{
    // Counted before the script is looked at, so a count of 0 proves that no loop asked for
    // messages.
    g_pump_calls++;
    if (g_step >= script().size()) return 0;
    // The index moves on before the step runs, so a loop entered from within a step would continue
    // with the next one and not repeat it.
    script()[g_step++]();
    return 1;
}

// Installs a fresh script; call it before the dialog is opened. The steps run later, inside the
// modal loop, so locals they capture by reference must still be alive then.
void run_script(std::initializer_list<std::function<void()>> steps)
{
    script() = steps;
    g_step = 0;
    g_pump_calls = 0;
    valdrenne_win32_set_pump_proc(scripted_pump);
}

// True once each step has been started. A test checks it to be sure that the dialog did not end
// early and skip part of its script.
bool script_spent()
{
    return g_step == script().size();
}

// Posted and not sent: the modal loop picks out its keys as it takes messages from the queue, and
// a sent message would go straight to the window.
void post_key(HWND window, WPARAM key)
{
    PostMessageA(window, WM_KEYDOWN, key, 0);
}

// ---- the recording dialog procedure ----
// Every message reaches the log under the dialog's text; the handler, when set, answers in place of 0.
using DialogHandler = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;
// Shared by every dialog that uses the recording procedure, nested ones included, so a handler has
// to tell them apart by the window it gets.
DialogHandler& handler()
{
    static DialogHandler current;
    return current;
}

// Logs before it calls the handler, so a message is on record under the dialog's text even when
// the handler destroys the window.
INT_PTR recording_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    msglog::entries().push_back(msglog::Entry{msglog::name_of(dialog), message, wparam, lparam});
    return handler() ? handler()(dialog, message, wparam, lparam) : 0;
}

// Messages of one kind from the log.
std::vector<msglog::Entry> logged(UINT message)
{
    // Picks by message alone. Entries from other logging windows come along too, so a test that
    // cares about the receiver has to look at the window name as well.
    std::vector<msglog::Entry> out;
    for (const msglog::Entry& entry : msglog::entries()) {
        if (entry.message == message) out.push_back(entry);
    }
    return out;
}

// ---- dialogs built in code ----
constexpr int kDialogId = 300;
// Differs from IDOK, which is 1, so a Return that took the focused button's id can be told from
// one that fell back to the default.
constexpr int kOkId = 1001;
constexpr int kEditId = 1002;
constexpr int kStaticId = 1003;

HWND g_built = nullptr;   // the last dialog a builder made
int g_built_id = 0;       // the id the builder was asked for
int g_builder_calls = 0;

// The style argument replaces WS_VISIBLE and does not add to it: 0 makes a hidden control, and a
// caller that wants other bits has to name WS_VISIBLE again.
HWND add_control(HWND dialog, const char* cls, const char* text, int id, DWORD style = WS_VISIBLE)
{
    return ValdrenneCreateWindowExA(0, cls, text, WS_CHILD | style, 10, 10, 60, 20, dialog,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// A dialog "Dialog" with an OK button, an edit and a static text.
HWND build_standard(HINSTANCE instance, int id, HWND owner)
{
    g_builder_calls++;
    g_built_id = id;
    HWND dialog = valdrenne_win32_create_dialog(instance, owner, "Dialog", 200, 150, 300, 200);
    // The order of creation counts, because Tab visits the newest child first: here the static
    // text, which it skips, then the edit, then the button.
    add_control(dialog, "BUTTON", "OK", kOkId);
    add_control(dialog, "EDIT", "", kEditId);
    add_control(dialog, "STATIC", "Text", kStaticId);
    g_built = dialog;
    return dialog;
}

// Stands for a builder that fails. It still counts its call and notes the id, so a test can see
// that it was asked before the blank dialog took over.
HWND build_nothing(HINSTANCE, int id, HWND)
{
    g_builder_calls++;
    g_built_id = id;
    return nullptr;
}

HWND never_called(HINSTANCE, int, HWND)
{
    ADD_FAILURE() << "a builder registered beyond 16 bits was called";
    return nullptr;
}

class Dialogs : public msglog::WindowTest {
protected:
    // Resets the globals that the builders, the script and the handler share, since values from
    // the test before would otherwise be read as results of this one.
    void SetUp() override
    {
        msglog::WindowTest::SetUp();
        handler() = nullptr;
        script().clear();
        g_built = nullptr;
        g_built_id = 0;
        g_builder_calls = 0;
        // The modal loop takes Shift for Tab from SDL's modifier state, which is global and
        // outlives a test.
        SDL_SetModState(SDL_KMOD_NONE);
        ASSERT_EQ(valdrenne_win32_register_dialog_factory(kDialogId, build_standard), 1);
        owner = msglog::create("Owner", WS_VISIBLE, nullptr, 0, 0, 400, 300);
        // The owner's creation has logged messages of its own; clearing here lets a test's log
        // start with the dialog.
        msglog::clear();
    }
    void TearDown() override
    {
        handler() = nullptr;
        script().clear();
        SDL_SetModState(SDL_KMOD_NONE);
        msglog::WindowTest::TearDown();
    }

    // Opens a modal dialog and returns once it has ended, with its result. The script and the
    // handler have to be in place before the call, because nothing after it runs while the dialog
    // is open.
    INT_PTR run(int id = kDialogId, HWND dialog_owner = nullptr, LPARAM init = 0)
    {
        return DialogBoxParamA(nullptr, id, dialog_owner, recording_dialog_proc, init);
    }

    // Looks in the last dialog that a builder stored, so a test needs a builder that sets g_built.
    HWND item(int id) const { return ValdrenneGetDlgItem(g_built, id); }

    HWND owner = nullptr;
};

// Ends the dialog with the command id when a WM_COMMAND arrives; remembers its lParam.
LPARAM g_command_lparam = 0;
INT_PTR end_on_command(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND) {
        g_command_lparam = lparam;
        // The low word of wParam is the command id; the high word can hold a notification code,
        // which must not become part of the result.
        ValdrenneEndDialog(dialog, static_cast<INT_PTR>(LOWORD(static_cast<DWORD>(wparam))));
    }
    return 0;
}

// ---- builders ---------------------------------------------------------------------------------------------------

TEST_F(Dialogs, BuildersAreFoundByTheLowSixteenBitsOfTheId)
{
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(220, build_standard), 1);
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(65756, never_called), 1);  // 220 + 65536: never matched
    handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        // Ending the dialog in its first message means the modal loop never starts, so this test
        // needs no script.
        if (message == WM_INITDIALOG) ValdrenneEndDialog(dialog, 5);
        return 0;
    };
    EXPECT_EQ(run(65756), 5);
    EXPECT_EQ(g_builder_calls, 1);
    EXPECT_EQ(g_built_id, 65756) << "the builder is asked for the id as requested";
    // Registering no builder is refused.
    EXPECT_EQ(valdrenne_win32_register_dialog_factory(221, nullptr), 0);
}

TEST_F(Dialogs, ARegisteredIdTakesTheNewBuilder)
{
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(301, build_standard), 1);
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(301, build_nothing), 1);
    handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) ValdrenneEndDialog(dialog, 9);
        return 0;
    };
    // The replacement builder returns NULL, yet the call still yields 9: a blank dialog is made
    // instead, and its procedure gets WM_INITDIALOG as usual.
    EXPECT_EQ(run(301), 9);
    EXPECT_EQ(g_built, nullptr) << "the first builder was replaced";
    EXPECT_EQ(g_built_id, 301);
}

TEST_F(Dialogs, WithoutABuilderTheDialogIsBlank)
{
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(302, build_nothing), 1);
    // Two ways to the blank dialog: 302 has a builder that returns NULL, and 4444 was never
    // registered.
    for (int id : {302, 4444}) {
        RECT rect{};
        char cls[16] = "";
        char title[16] = "x";
        DWORD style = 0;
        // The dialog is gone when the call returns, so its rectangle, class, title and style have
        // to be read from within its procedure.
        handler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message != WM_INITDIALOG) return 0;
            ValdrenneGetWindowRect(dialog, &rect);
            GetClassNameA(dialog, cls, sizeof cls);
            GetWindowTextA(dialog, title, sizeof title);
            style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
            ValdrenneEndDialog(dialog, 1);
            return 0;
        };
        EXPECT_EQ(run(id), 1) << id;
        EXPECT_EQ(rect.left, 100);
        EXPECT_EQ(rect.top, 100);
        EXPECT_EQ(rect.right - rect.left, 320);
        EXPECT_EQ(rect.bottom - rect.top, 200);
        EXPECT_STREQ(cls, "#32770");
        EXPECT_STREQ(title, "");
        // 0x80C00000 is WS_POPUP with WS_CAPTION. The visible bit is masked out because it is no
        // part of what this test fixes.
        EXPECT_EQ(style & ~static_cast<DWORD>(WS_VISIBLE), 0x80C00000u);
    }
}

TEST_F(Dialogs, CreatedDialogsArePopupsOwnedByTheirOwner)
{
    HWND dialog = valdrenne_win32_create_dialog(nullptr, owner, nullptr, 10, 20, 200, 100);
    ASSERT_NE(dialog, nullptr);
    // For a popup window GetParent answers the owner, so this shows ownership and not a child
    // relation.
    EXPECT_EQ(GetParent(dialog), owner);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), 0x80C00000u);
    EXPECT_EQ(GetWindowTextLengthA(dialog), 0);
    EXPECT_TRUE(valdrenne_win32_should_render_caption(dialog)) << "the bridge draws a dialog's caption";
    // Twelve extra bytes: index 8 is the last 32-bit slot.
    SetWindowLongA(dialog, 8, 0x1234);
    // The 32-bit slots start at 0, 4 and 8. One at 12 would begin past the twelve bytes, so the
    // write is refused and the read gives 0.
    EXPECT_EQ(GetWindowLongA(dialog, 8), 0x1234);
    EXPECT_EQ(SetWindowLongA(dialog, 12, 1), 0);
    EXPECT_EQ(GetWindowLongA(dialog, 12), 0);
    // The address of a local variable is no window handle. An owner that is not a window makes the
    // creation fail; it is not quietly dropped.
    EXPECT_EQ(valdrenne_win32_create_dialog(nullptr, reinterpret_cast<HWND>(&dialog), "Bad owner", 0, 0, 10, 10),
              nullptr);
}

// ---- the keys of the modal loop ---------------------------------------------------------------------------------

TEST_F(Dialogs, ReturnSendsTheFocusedControlsIdElseOk)
{
    struct Case {
        const char* what;
        std::function<HWND(HWND)> focus;  // from the dialog, the window to focus (NULL: nothing)
        INT_PTR result;
        bool lparam_is_focus;
    };
    // A lambda cannot capture a member of the fixture by name, so the handle is copied into a
    // local first.
    HWND outside = owner;
    const Case cases[] = {
        {"a control of the dialog", [](HWND d) { return ValdrenneGetDlgItem(d, kOkId); }, kOkId, true},
        {"another control", [](HWND d) { return ValdrenneGetDlgItem(d, kEditId); }, kEditId, true},
        {"a window outside the dialog", [outside](HWND) { return outside; }, IDOK, true},
        {"nothing", [](HWND) { return static_cast<HWND>(nullptr); }, IDOK, true},
    };
    for (const Case& c : cases) {
        HWND focused = nullptr;
        handler() = [&](HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) -> INT_PTR {
            // The focus is placed during WM_INITDIALOG, before the loop reads the posted Return,
            // so the key finds the window this case asks for.
            if (message == WM_INITDIALOG) {
                focused = c.focus(dialog);
                ValdrenneSetFocus(focused);
            }
            return end_on_command(dialog, message, wparam, lparam);
        };
        run_script({[&] { post_key(g_built, VK_RETURN); }});
        // Set to -1 because 0 is a real answer here: with nothing focused, the command carries a
        // NULL window.
        g_command_lparam = -1;
        EXPECT_EQ(run(), c.result) << c.what;
        EXPECT_EQ(g_command_lparam, reinterpret_cast<LPARAM>(focused)) << c.what;
        EXPECT_TRUE(script_spent()) << c.what;
        msglog::clear();
    }
}

TEST_F(Dialogs, KeysTheLoopKeepsAreNotDispatched)
{
    // A window's own procedure never sees Return, Escape or Tab while a modal dialog runs; other keys reach it.
    static HWND keys = nullptr;
    handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Created after the standard controls, so it is the newest child and comes first in
            // Tab order.
            keys = msglog::create("Keys", WS_CHILD | WS_VISIBLE, dialog, 0, 0, 20, 20, msglog::kClass, 77);
            ValdrenneSetFocus(keys);
        }
        if (message == WM_USER) ValdrenneEndDialog(dialog, 1);
        return 0;
    };
    // The order of the keys matters. Tab moves the focus from Keys past the static text to the
    // edit, so the later Return names the edit's id. The letter A is addressed to Keys and still
    // arrives there, because a posted key goes to the window it was posted to and not to the
    // focus.
    run_script({
        [] { post_key(keys, VK_ESCAPE); },
        [] { post_key(keys, VK_TAB); },
        [] { post_key(keys, 'A'); },
        [] { post_key(keys, VK_RETURN); },
        [] { PostMessageA(g_built, WM_USER, 0, 0); },
    });
    EXPECT_EQ(run(), 1);
    std::vector<WPARAM> seen;
    for (const msglog::Entry& entry : msglog::entries()) {
        if (entry.window == "Keys" && entry.message == WM_KEYDOWN) seen.push_back(entry.wparam);
    }
    EXPECT_EQ(seen, (std::vector<WPARAM>{'A'}));
    // Escape and Return became commands of the dialog; Tab moved the focus to the edit.
    std::vector<msglog::Entry> commands = logged(WM_COMMAND);
    // Two commands come from four keys: Escape and Return each made one, while Tab and the letter
    // made none.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wparam, static_cast<WPARAM>(IDCANCEL));
    EXPECT_EQ(commands[1].wparam, static_cast<WPARAM>(kEditId));
}

TEST_F(Dialogs, EscapeSendsCancelAndAnIgnoredCancelKeepsTheDialogOpen)
{
    bool alive_after_escape = false;
    handler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_USER) {
            // Read in a message that arrives after the Escape, so it shows that the dialog
            // outlived a cancel nobody acted on.
            alive_after_escape = IsWindowVisible(dialog) != FALSE;
            ValdrenneEndDialog(dialog, 7);
        }
        return 0;
    };
    run_script({
        [] { post_key(g_built, VK_ESCAPE); },
        [] { PostMessageA(g_built, WM_USER, 0, 0); },
    });
    EXPECT_EQ(run(), 7);
    EXPECT_TRUE(alive_after_escape);
    std::vector<msglog::Entry> commands = logged(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wparam, static_cast<WPARAM>(IDCANCEL));
    EXPECT_EQ(commands[0].lparam, 0);
    // The key itself reaches no logging window; the dialog sees Escape only as a command with no
    // sender.
    EXPECT_TRUE(logged(WM_KEYDOWN).empty());
}

TEST_F(Dialogs, EscapeEndsTheDialogWhenTheProcedureEndsOnCancel)
{
    handler() = end_on_command;
    run_script({[] { post_key(g_built, VK_ESCAPE); }});
    EXPECT_EQ(run(), IDCANCEL);
    EXPECT_FALSE(IsWindow(g_built)) << "destroyed when the loop ends";
}

TEST_F(Dialogs, CloseWithAnIgnoredCancelEndsWithTwo)
{
    // No handler is set, so the cancel that WM_CLOSE sends is answered with 0. The dialog then
    // ends by itself with 2, the value of IDCANCEL, where an ignored Escape would leave it open.
    run_script({[] { PostMessageA(g_built, WM_CLOSE, 0, 0); }});
    EXPECT_EQ(run(), 2);
    EXPECT_TRUE(script_spent());
    EXPECT_FALSE(IsWindow(g_built));
    std::vector<msglog::Entry> tail;
    for (const msglog::Entry& entry : msglog::entries()) {
        if (entry.message == WM_CLOSE || entry.message == WM_COMMAND) tail.push_back(entry);
    }
    // The close comes first and the command out of it second: the dialog's procedure is asked to
    // cancel before the default ending applies.
    EXPECT_TRUE(msglog::sequence_is(tail, {msg("Dialog", WM_CLOSE), msg_wl("Dialog", WM_COMMAND, IDCANCEL, 0)}));
}

TEST_F(Dialogs, CloseKeepsTheResultAProcedureGaveOnCancel)
{
    handler() = [](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        // Ends the dialog while WM_CLOSE is still being handled, so the default result 2 must not
        // overwrite the 55.
        if (message == WM_COMMAND && wparam == IDCANCEL) ValdrenneEndDialog(dialog, 55);
        return 0;
    };
    run_script({[] { PostMessageA(g_built, WM_CLOSE, 0, 0); }});
    EXPECT_EQ(run(), 55);
}

TEST_F(Dialogs, EndDialogDuringInitSkipsTheLoop)
{
    handler() = [](HWND dialog, UINT message, WPARAM, LPARAM lparam) -> INT_PTR {
        // The init value of the call arrives in lParam: 41 goes in and 42 comes back as the
        // result.
        if (message == WM_INITDIALOG) ValdrenneEndDialog(dialog, static_cast<INT_PTR>(lparam) + 1);
        return 0;
    };
    run_script({[] { ADD_FAILURE() << "the loop ran"; }});
    EXPECT_EQ(run(kDialogId, nullptr, 41), 42);
    EXPECT_EQ(g_pump_calls, 0);
    EXPECT_FALSE(IsWindow(g_built));
    std::vector<msglog::Entry> got;
    for (const msglog::Entry& entry : msglog::entries()) {
        if (entry.message == WM_INITDIALOG || entry.message == WM_SHOWWINDOW || entry.message == WM_DESTROY)
            got.push_back(entry);
    }
    // Even a dialog that ended during its first message is shown once and then destroyed, so the
    // procedure sees the usual order of messages.
    EXPECT_TRUE(msglog::sequence_is(got, {msg_wl("Dialog", WM_INITDIALOG, 0, 41), msg_w("Dialog", WM_SHOWWINDOW, 1),
                                          msg("Dialog", WM_DESTROY)}));
}

TEST_F(Dialogs, EndDialogNeedsAnOpenDialog)
{
    HWND modeless = valdrenne_win32_create_dialog(nullptr, nullptr, "Modeless", 0, 0, 100, 100);
    // Created directly and not by a modal call, so there is no loop to end and no result to store.
    EXPECT_FALSE(ValdrenneEndDialog(modeless, 1));
    EXPECT_FALSE(ValdrenneEndDialog(nullptr, 1));
    EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
}

// ---- the owner, the mouse and nesting ---------------------------------------------------------------------------

TEST_F(Dialogs, TheOwnerIsDisabledWhileTheDialogRunsThenEnabledAndFocused)
{
    // Both locals start with the opposite of what is expected, so the checks fail if the handler
    // never runs.
    bool owner_enabled_inside = true;
    HWND active_inside = nullptr;
    handler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_USER) {
            owner_enabled_inside = IsWindowEnabled(owner) != FALSE;
            active_inside = valdrenne_win32_active_dialog();
            ValdrenneEndDialog(dialog, 3);
        }
        return 0;
    };
    run_script({[] { PostMessageA(g_built, WM_USER, 0, 0); }});
    // The call restores the owner before it returns: enabled again, given the focus, and no dialog
    // active.
    EXPECT_EQ(run(kDialogId, owner), 3);
    EXPECT_FALSE(owner_enabled_inside);
    EXPECT_EQ(active_inside, g_built);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(ValdrenneGetFocus(), owner);
    EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
    std::vector<msglog::Entry> enables;
    for (const msglog::Entry& entry : msglog::entries()) {
        if (entry.window == "Owner" && entry.message == WM_ENABLE) enables.push_back(entry);
    }
    // Exactly one disable and one enable, in that order; a second pair would mean the owner's
    // state was switched more than once.
    EXPECT_TRUE(msglog::sequence_is(enables, {msg_w("Owner", WM_ENABLE, 0), msg_w("Owner", WM_ENABLE, 1)}));
}

TEST_F(Dialogs, ClicksOutsideTheDialogAreDropped)
{
    // A window apart from the dialog and its owner, there to hold the mouse capture while the
    // dialog is open.
    HWND holder = msglog::create("Holder");
    handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_USER) ValdrenneEndDialog(dialog, 1);
        return 0;
    };
    HWND inside = nullptr;
    // The two steps are separated by an empty queue, so the messages of the first are handled
    // before the capture is set. That is why its right button-up still counts as one without a
    // capture.
    run_script({
        [&] {
            inside = msglog::create("Inside", WS_CHILD | WS_VISIBLE, g_built, 0, 0, 30, 30);
            PostMessageA(owner, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            PostMessageA(owner, WM_MOUSEMOVE, 0, 0);
            PostMessageA(owner, WM_NCLBUTTONDOWN, HTCAPTION, 0);
            PostMessageA(owner, WM_RBUTTONUP, 0, 0);  // nothing captures: not for the owner
            PostMessageA(inside, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            PostMessageA(inside, WM_MOUSEWHEEL, 0, 0);
        },
        [&] {
            ValdrenneSetCapture(holder);
            PostMessageA(holder, WM_LBUTTONUP, 0, 0);   // the capture's button-up is delivered
            PostMessageA(holder, WM_MOUSEMOVE, 0, 0);   // but nothing else of it
            PostMessageA(owner, WM_MBUTTONUP, 0, 0);    // nor a button-up for another window
        },
        [] { PostMessageA(g_built, WM_USER, 0, 0); },
    });
    EXPECT_EQ(run(kDialogId, owner), 1);
    std::vector<msglog::Entry> mouse;
    for (const msglog::Entry& entry : msglog::entries()) {
        if ((entry.message >= WM_MOUSEFIRST && entry.message <= WM_MOUSELAST) || entry.message == WM_NCLBUTTONDOWN)
            mouse.push_back(entry);
    }
    // Of nine mouse messages three survive: both for the child inside the dialog and the one
    // button-up for the capturing window.
    EXPECT_TRUE(msglog::sequence_is(mouse, {msg("Inside", WM_LBUTTONDOWN), msg("Inside", WM_MOUSEWHEEL),
                                            msg("Holder", WM_LBUTTONUP)}));
}

TEST_F(Dialogs, DialogsNestAndTheInnermostIsActive)
{
    // This builder leaves g_built alone, so in the script below g_built goes on meaning the outer
    // dialog while the inner one is open.
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(310, [](HINSTANCE, int, HWND o) {
                  return valdrenne_win32_create_dialog(nullptr, o, "Inner", 0, 0, 100, 80);
              }),
              1);
    std::vector<HWND> actives;
    HWND outer = nullptr;
    handler() = [&](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        // The first WM_INITDIALOG belongs to the outer dialog. The inner one's arrives with outer
        // already set, skips this branch and is answered with 0.
        if (message == WM_INITDIALOG && outer == nullptr) {
            outer = dialog;
            return 0;
        }
        if (message == WM_USER) {
            actives.push_back(valdrenne_win32_active_dialog());
            if (dialog == outer) {
                // Runs a second modal loop inside a message of the first. The call returns when
                // the inner dialog has ended with 4, and the outer dialog then ends with 4 * 10 =
                // 40.
                INT_PTR inner = DialogBoxParamA(nullptr, 310, dialog, recording_dialog_proc, 0);
                actives.push_back(valdrenne_win32_active_dialog());
                ValdrenneEndDialog(dialog, inner * 10);
            } else {
                ValdrenneEndDialog(dialog, static_cast<INT_PTR>(wparam));
            }
        }
        return 0;
    };
    HWND inner = nullptr;
    // The outer loop runs the first step. Its message opens the inner dialog, so it is the inner
    // loop that finds the queue empty and runs the second.
    run_script({
        [] { PostMessageA(g_built, WM_USER, 0, 0); },
        [&] {
            inner = valdrenne_win32_active_dialog();
            EXPECT_EQ(GetParent(inner), g_built);
            EXPECT_FALSE(IsWindowEnabled(g_built)) << "the outer dialog is the inner one's owner";
            // A click on the outer dialog is outside the inner one.
            PostMessageA(g_built, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            PostMessageA(inner, WM_USER, 4, 0);
        },
    });
    EXPECT_EQ(run(kDialogId, owner), 40);
    ASSERT_EQ(actives.size(), 3u);
    EXPECT_EQ(actives[0], outer);
    EXPECT_EQ(actives[1], inner);
    EXPECT_EQ(actives[2], outer);
    // The click on the outer dialog was dropped and not saved up; it does not turn up after the
    // inner dialog closes either.
    EXPECT_TRUE(logged(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
}

// ---- the quit and the end of the mode ----------------------------------------------------------------------------

TEST_F(Dialogs, AQuitTakenByTheLoopIsPostedAgainAfterTheTeardown)
{
    bool torn_down_before_quit = false;
    run_script({[] { PostQuitMessage(3); }});
    // A quit ends the dialog with no result stored, so the answer is 0.
    EXPECT_EQ(run(kDialogId, owner), 0);
    // Read right after the call and before the queue is touched, so whoever takes the quit next
    // finds the dialog gone and the owner usable.
    torn_down_before_quit = !IsWindow(g_built) && IsWindowEnabled(owner);
    EXPECT_TRUE(torn_down_before_quit);
    MSG msg;
    // The loop had already taken the quit out of the queue. Without posting it again, the
    // program's outer loop would never learn of it; the exit code 3 has to survive as well.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted again once";
}

TEST_F(Dialogs, AStoredResultSurvivesTheQuit)
{
    handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_USER) {
            ValdrenneEndDialog(dialog, 8);
            PostQuitMessage(1);  // read by the loop only if it went on: it does not
        }
        return 0;
    };
    run_script({[] { PostMessageA(g_built, WM_USER, 0, 0); }});
    // The stored 8 ends the loop before it reads another message, so the quit neither changes the
    // result nor gets used up.
    EXPECT_EQ(run(), 8);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << "a quit the loop did not take stays where it was";
}

TEST_F(Dialogs, TheEndOfTheModeEndsEveryOpenDialog)
{
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(311, [](HINSTANCE, int, HWND o) {
                  return valdrenne_win32_create_dialog(nullptr, o, "Inner", 0, 0, 100, 80);
              }),
              1);
    // Starts at a value no dialog here returns, so the 0 below proves that the inner call came
    // back.
    INT_PTR inner_result = -5;
    handler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_USER) inner_result = DialogBoxParamA(nullptr, 311, dialog, recording_dialog_proc, 0);
        return 0;
    };
    run_script({[] { PostMessageA(g_built, WM_USER, 0, 0); }});  // then the script is spent: the mode ends
    // The single step opens the inner dialog, whose loop then finds the script spent and gets 0
    // from the pump. It ends with 0, and the outer loop hears the same from the pump and ends with
    // 0 too.
    EXPECT_EQ(run(kDialogId, owner), 0);
    EXPECT_EQ(inner_result, 0);
    EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The outer loop heard the end from the pump, as every loop outside does; no quit was posted for it.
    EXPECT_TRUE(script_spent());
    MSG msg;
    // Bounded at 64 messages, so a queue that kept refilling would fail to hang the test.
    for (int i = 0; i < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        EXPECT_NE(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(ValdrenneGetMessageA(&msg, nullptr, 0, 0), FALSE) << "the mode is still over for a loop outside";
    // The FALSE above can mean a quit or the end of the mode; this flag tells them apart, and 0
    // says that no quit was taken.
    EXPECT_EQ(valdrenne_win32_last_get_took_quit(), 0);
}

TEST_F(Dialogs, ADialogDestroyedUnderItsLoopEndsIt)
{
    handler() = [](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        // Destroys the window without ValdrenneEndDialog, so no result is stored. The loop has to
        // notice that its window is gone, answer 0 and still release the owner.
        if (message == WM_USER) ValdrenneDestroyWindow(dialog);
        return 0;
    };
    // The second step must not run: if the loop asked the pump once more after the destruction,
    // the test would fail there.
    run_script({[] { PostMessageA(g_built, WM_USER, 0, 0); }, [] { ADD_FAILURE() << "the loop went on"; }});
    EXPECT_EQ(run(kDialogId, owner), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(valdrenne_win32_active_dialog(), nullptr);
}

// ---- Tab ----------------------------------------------------------------------------------------------------------

TEST_F(Dialogs, TabWalksTheFocusableControls)
{
    // Children in creation order; the layer orders them newest first, and Tab follows that order.
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(320, [](HINSTANCE, int, HWND o) {
                  // Newest first, the ring is 5 hidden, 4 list box, 3 disabled, 2 static, 1
                  // button, so only 4 and 1 can take the focus. From 4, Tab passes 3 and 2 and
                  // stops at 1; from 1 it restarts at the top, passes 5 and stops at 4.
                  HWND d = valdrenne_win32_create_dialog(nullptr, o, "Tabs", 0, 0, 300, 200);
                  add_control(d, "BUTTON", "first", 1);
                  add_control(d, "STATIC", "label", 2);
                  add_control(d, "EDIT", "off", 3, WS_VISIBLE | WS_DISABLED);
                  add_control(d, "LISTBOX", "", 4);
                  add_control(d, "BUTTON", "hidden", 5, 0);
                  g_built = d;
                  return d;
              }),
              1);
    struct Step {
        int from;  // control id with the focus (0: nothing)
        bool shift;
        int to;
    };
    const Step steps[] = {
        {4, false, 1},  // past the disabled edit and the static text
        {1, false, 4},  // runs out, restarts at the top, skips the hidden button
        {0, false, 4},  // nothing focused: from the top
        {1, true, 4},   // Shift: toward newer controls
        {4, true, 4},   // Shift from the newest focusable control: nothing above it takes the focus
    };
    std::vector<std::function<void()>> actions;
    for (const Step& step : steps) {
        // Each case needs two steps. This one sets Shift and the focus and posts the key; the loop
        // handles the key before it calls the pump again.
        actions.push_back([step] {
            SDL_SetModState(step.shift ? SDL_KMOD_LSHIFT : SDL_KMOD_NONE);
            ValdrenneSetFocus(step.from ? ValdrenneGetDlgItem(g_built, step.from) : nullptr);
            post_key(g_built, VK_TAB);
        });
        // Runs when the queue is empty again, so the Tab has taken effect by now.
        actions.push_back([step] {
            EXPECT_EQ(GetDlgCtrlID(ValdrenneGetFocus()), step.to) << "from " << step.from << " shift " << step.shift;
            if (step.to == 0) {
                EXPECT_EQ(ValdrenneGetFocus(), nullptr);
            }
        });
    }
    // No handler is set, so the close ends the dialog with 2, the result checked below.
    actions.push_back([] { PostMessageA(g_built, WM_CLOSE, 0, 0); });
    // The steps are collected in a vector, while run_script takes a braced list, so its work is
    // done by hand here.
    script() = actions;
    g_step = 0;
    valdrenne_win32_set_pump_proc(scripted_pump);
    EXPECT_EQ(run(320), 2);
    EXPECT_TRUE(script_spent());
}

TEST_F(Dialogs, TabWithNothingFocusableEndsAtOnce)
{
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(321, [](HINSTANCE, int, HWND o) {
                  HWND d = valdrenne_win32_create_dialog(nullptr, o, "Still", 0, 0, 300, 200);
                  add_control(d, "STATIC", "only text", 2);
                  add_control(d, "BUTTON", "hidden", 5, 0);
                  g_built = d;
                  return d;
              }),
              1);
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(322, [](HINSTANCE, int, HWND o) {
                  g_built = valdrenne_win32_create_dialog(nullptr, o, "Empty", 0, 0, 300, 200);
                  return g_built;
              }),
              1);
    // One dialog has children that cannot take the focus and the other has none. A search that
    // goes on until it finds a control would hang in both, so it has to stop after one round.
    // Shift and a focus outside the dialog cover both directions and both starting points.
    for (int id : {321, 322}) {
        for (SDL_Keymod mod : {SDL_KMOD_NONE, SDL_KMOD_LSHIFT}) {
            for (bool focus_outside : {false, true}) {
                HWND outside = owner;
                // The steps capture by value, since they need this round's modifier, focus choice
                // and owner handle.
                run_script({
                    [=] {
                        SDL_SetModState(mod);
                        ValdrenneSetFocus(focus_outside ? outside : nullptr);
                        post_key(g_built, VK_TAB);
                    },
                    [=] { EXPECT_EQ(ValdrenneGetFocus(), focus_outside ? outside : nullptr) << id; },
                    [] { PostMessageA(g_built, WM_CLOSE, 0, 0); },
                });
                EXPECT_EQ(run(id), 2) << id;
                EXPECT_TRUE(script_spent()) << id;
            }
        }
    }
}

// ---- the window procedure and the template font -----------------------------------------------------------------

TEST_F(Dialogs, TheDefaultBackgroundIsLightGrey)
{
    HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Plain", 0, 0, 60, 50);
    HDC dc = valdrenne_window_backing_dc(dialog);
    ASSERT_NE(dc, nullptr);
    // An answer of 1 tells the sender that the background has been painted.
    EXPECT_EQ(SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    RECT client;
    ValdrenneGetClientRect(dialog, &client);
    // Makes sure that there is a second row of pixels, so the two corners read below are different
    // points and together show that the fill spans the client area.
    ASSERT_GT(client.bottom, 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(192, 192, 192));
    EXPECT_EQ(GetPixel(dc, client.right - 1, client.bottom - 1), RGB(192, 192, 192));
    // A dialog that is not running modally closes like any window.
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(Dialogs, AnAnswerOfTheProcedureReplacesTheDefault)
{
    bool asked = false;
    handler() = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_ERASEBKGND) return 77;  // the procedure paints its own background
        if (message == WM_USER) {
            asked = true;
            HDC dc = valdrenne_window_backing_dc(dialog);
            // Sent from inside the handler, which is entered again for this message. A nonzero
            // answer goes back to the sender unchanged in place of the default's 1.
            EXPECT_EQ(SendMessageA(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 77);
            // The handler answers 0 here, so the default procedure replies with the length of the
            // text "Dialog".
            EXPECT_EQ(SendMessageA(dialog, WM_GETTEXTLENGTH, 0, 0), 6) << "a 0 answer goes to the default";
            ValdrenneEndDialog(dialog, 1);
        }
        return 0;
    };
    run_script({[] { PostMessageA(g_built, WM_USER, 0, 0); }});
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(asked);
}

TEST_F(Dialogs, TheTemplateFontReachesTheDialogAndItsChildren)
{
    // Built directly and not run, so there is no modal loop; the builder still sets g_built, which
    // item() relies on.
    HWND dialog = build_standard(nullptr, kDialogId, nullptr);
    HWND nested = msglog::create("Nested", WS_CHILD, dialog);
    HWND grandchild = add_control(nested, "BUTTON", "deep", 9);
    msglog::clear();
    ASSERT_EQ(valdrenne_win32_set_dialog_template_font(dialog, kDialogFaceName, 16), 1);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(msglog::sequence({msg_wl("Nested", WM_SETFONT, reinterpret_cast<WPARAM>(font), 0)}));
    LOGFONTA description{};
    ASSERT_EQ(valdrenne_GetObjectA(font, sizeof description, &description), static_cast<int>(sizeof description));
    // A size of 16 is stored as -16: a negative height asks for the height of the characters, not
    // of the whole cell.
    EXPECT_EQ(description.lfHeight, -16);
    EXPECT_EQ(description.lfWeight, 400);
    EXPECT_STREQ(description.lfFaceName, kDialogFaceName);
    for (int id : {kOkId, kEditId, kStaticId}) {
        EXPECT_EQ(SendMessageA(item(id), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font)) << id;
    }
    // The nested window is a direct child and gets the font; the button inside it keeps its own,
    // because the font is not passed further down.
    EXPECT_EQ(SendMessageA(nested, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_NE(SendMessageA(grandchild, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font)) << "direct children only";

    // A second font replaces the first (deleted then: the sanitizer run reports it if it leaks).
    ASSERT_EQ(valdrenne_win32_set_dialog_template_font(dialog, kTrebuchetFaceName, 12), 1);
    HFONT second = reinterpret_cast<HFONT>(SendMessageA(item(kOkId), WM_GETFONT, 0, 0));
    EXPECT_NE(second, font);
    EXPECT_EQ(SendMessageA(dialog, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(second));

    // A zero size, a missing face and a missing dialog are each refused with 0, and the font in
    // use stays as it is.
    EXPECT_EQ(valdrenne_win32_set_dialog_template_font(dialog, kDialogFaceName, 0), 0);
    EXPECT_EQ(valdrenne_win32_set_dialog_template_font(dialog, nullptr, 12), 0);
    EXPECT_EQ(valdrenne_win32_set_dialog_template_font(nullptr, kDialogFaceName, 12), 0);
    EXPECT_EQ(SendMessageA(item(kOkId), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(second)) << "failures change nothing";
}

// ---- dialog items -------------------------------------------------------------------------------------------------

TEST_F(Dialogs, GetDlgItemIntReadsTheWholeText)
{
    HWND dialog = build_standard(nullptr, kDialogId, nullptr);
    struct Case {
        const char* text;
        BOOL is_signed;
        UINT value;
        // Whether the whole text was a number that fits. The value alone does not tell: "12a"
        // still yields 12 and "5 " yields 5, both with FALSE.
        BOOL translated;
    };
    const Case cases[] = {
        {"12", TRUE, 12, TRUE},
        {"12a", TRUE, 12, FALSE},
        {"", TRUE, 0, FALSE},
        {" -7", TRUE, static_cast<UINT>(-7), TRUE},
        {"+15", FALSE, 15, TRUE},
        {"   ", TRUE, 0, FALSE},
        {"x5", TRUE, 0, FALSE},
        {"5 ", TRUE, 5, FALSE},
        {"4294967295", FALSE, 4294967295u, TRUE},
        {"2147483647", TRUE, 2147483647u, TRUE},
        {"-2147483648", TRUE, 0x80000000u, TRUE},
        // Numbers that do not fit in 32 bits are refused rather than cut down to their low bits.
        {"4294967297", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
        {"99999999999999999999999", TRUE, 0, FALSE},
        {"-7", FALSE, 0, FALSE},
        {"-0", FALSE, 0, TRUE},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, kEditId, c.text);
        // Neither TRUE nor FALSE, so a call that left the flag unwritten would be noticed.
        BOOL translated = 99;
        // Signedness decides the range: 2147483648 is one more than a signed number can hold and
        // gives 0, while 4294967295 fits as unsigned. Without a sign, "-7" is refused but "-0"
        // passes, because its value is 0.
        EXPECT_EQ(GetDlgItemInt(dialog, kEditId, &translated, c.is_signed), c.value) << '"' << c.text << '"';
        EXPECT_EQ(translated, c.translated) << '"' << c.text << '"';
    }
    BOOL translated = 99;
    // A missing item gives 0 with the flag FALSE, which sets it apart from an edit that holds "0".
    EXPECT_EQ(GetDlgItemInt(dialog, 4242, &translated, TRUE), 0u);
    EXPECT_EQ(translated, FALSE);
    SetDlgItemTextA(dialog, kEditId, "31");
    // The flag is optional; the value comes back without it.
    EXPECT_EQ(GetDlgItemInt(dialog, kEditId, nullptr, FALSE), 31u);
}

TEST_F(Dialogs, ItemTextAndNumbers)
{
    HWND dialog = build_standard(nullptr, kDialogId, nullptr);
    char text[32];
    struct Case {
        UINT value;
        BOOL is_signed;
        const char* text;
    };
    // The same 32 bits read two ways: as signed they are -5, as unsigned 4294967296 - 5 =
    // 4294967291.
    const Case cases[] = {
        {static_cast<UINT>(-5), TRUE, "-5"},
        {static_cast<UINT>(-5), FALSE, "4294967291"},
        {0, TRUE, "0"},
        {0x80000000u, TRUE, "-2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SetDlgItemInt(dialog, kStaticId, c.value, c.is_signed));
        EXPECT_EQ(GetDlgItemTextA(dialog, kStaticId, text, sizeof text), std::strlen(c.text));
        EXPECT_STREQ(text, c.text);
    }
    EXPECT_TRUE(SetDlgItemTextA(dialog, kEditId, "Hello"));
    // Room for 4 means three characters and the terminator, and the answer counts the characters
    // copied, not the length of the text.
    EXPECT_EQ(GetDlgItemTextA(dialog, kEditId, text, 4), 3u);
    EXPECT_STREQ(text, "Hel");
    EXPECT_EQ(SendDlgItemMessageA(dialog, kEditId, WM_GETTEXTLENGTH, 0, 0), 5);

    // An id without an item: 0 and nothing done.
    std::strcpy(text, "keep");
    EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "x"));
    EXPECT_FALSE(SetDlgItemInt(dialog, 4242, 1, TRUE));
    // The read from a missing item does change one thing: it empties the buffer, so "keep" is gone
    // and old text cannot pass for the item's.
    EXPECT_EQ(GetDlgItemTextA(dialog, 4242, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(SendDlgItemMessageA(dialog, 4242, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(Dialogs, ButtonsAndRadioGroups)
{
    HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Radios", 0, 0, 200, 200);
    // Id 13 is left out on purpose for the checks below, which need a gap inside a range.
    for (int id : {10, 11, 12, 14}) add_control(dialog, "BUTTON", "radio", id, WS_VISIBLE | BS_AUTORADIOBUTTON);
    auto checks = [&] {
        // Reads the five ids in one go, including 13, which has no button and reports 0.
        std::vector<UINT> out;
        for (int id : {10, 11, 12, 13, 14}) out.push_back(IsDlgButtonChecked(dialog, id));
        return out;
    };
    for (int id : {10, 12, 14}) EXPECT_TRUE(CheckDlgButton(dialog, id, BST_CHECKED));
    EXPECT_FALSE(CheckDlgButton(dialog, 13, BST_CHECKED));
    EXPECT_EQ(checks(), (std::vector<UINT>{1, 0, 1, 0, 1}));

    // Clears 10 to 12 and then checks 11. Button 14 lies outside the range and keeps its check.
    EXPECT_TRUE(CheckRadioButton(dialog, 10, 12, 11));
    EXPECT_EQ(checks(), (std::vector<UINT>{0, 1, 0, 0, 1})) << "only the range is touched";
    // The range is cleared before the id to check is looked up. Buttons 11 and 14 therefore lose
    // their checks although the call fails for want of an item 13.
    EXPECT_FALSE(CheckRadioButton(dialog, 11, 14, 13)) << "the checked id has no item";
    EXPECT_EQ(checks(), (std::vector<UINT>{0, 0, 0, 0, 0}));
    // A range whose first id is above its last is refused; button 11 exists but stays unchecked.
    EXPECT_FALSE(CheckRadioButton(dialog, 12, 10, 11));
    EXPECT_EQ(checks(), (std::vector<UINT>{0, 0, 0, 0, 0}));
    // A range of one id is valid: the button is cleared and then checked.
    EXPECT_TRUE(CheckRadioButton(dialog, 14, 14, 14));
    EXPECT_EQ(checks(), (std::vector<UINT>{0, 0, 0, 0, 1}));
}

}  // namespace
