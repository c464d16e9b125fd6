/*
 * Checks the Win32-style base calls (message boxes, module path and exports, directories, files,
 * memory, text formatting, dates and fixed answers) against exact return values, and against what
 * they leave in the caller's buffers. Message boxes never wait for a user here: a presenter
 * function takes the place of the shown box, records the request or pushes events into SDL's
 * queue, and gives back a button. Presenters take no user data, so tests and presenters talk
 * through the file's globals, which must be set before ValdrenneMessageBoxA is called. Presenter,
 * module path, fixed date and exports outlive a single test, so the tests put back the first three
 * when they are done.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "win32/input_gestures.h"
#include "win32/winbase_compat.h"

namespace {

// What the last message box asked for, and how the scripted user answers it.
struct ShownBox {
    Uint32 flags = 0;
    std::string title;
    std::string message;
    std::vector<std::pair<int, Uint32>> buttons;  // id, flags
    // Runs parallel to `buttons`: the caption at index i belongs to the button at index i.
    std::vector<std::string> captions;
};
ShownBox g_shown;
// What the presenter returns: false plays a box that could not be shown at all, whatever g_press
// says.
bool g_can_show = true;
// The id reported as pressed; -1 is no button's id and stands for a box closed without a choice.
int g_press = -1;

// Copies everything it is given, since the tests read the request after the box call has returned.
// The title and message go straight into std::string, so the layer must hand over real strings
// even where its caller passed null.
bool scripted_presenter(const SDL_MessageBoxData* box, int* button_id)
{
    // The button lists are appended to below, so without this reset a second box would still hold
    // the buttons of the first.
    g_shown = ShownBox{};
    g_shown.flags = box->flags;
    g_shown.title = box->title;
    g_shown.message = box->message;
    for (int i = 0; i < box->numbuttons; ++i) {
        g_shown.buttons.emplace_back(box->buttons[i].buttonID, box->buttons[i].flags);
        g_shown.captions.emplace_back(box->buttons[i].text);
    }
    *button_id = g_press;
    return g_can_show;
}

// Keeps the scripted presenter in place for one scope. The destructor also runs when an ASSERT
// leaves the test early, so a later test that needs the real presenter does not meet the scripted
// one.
struct ScriptedBoxes {
    ScriptedBoxes() { valdrenne_set_message_box_presenter(scripted_presenter); }
    ~ScriptedBoxes() { valdrenne_set_message_box_presenter(nullptr); }
};

// Turns a plain argument list into the va_list pointer FormatMessageA takes. The length is kept in
// a variable because va_end has to run before the function returns.
DWORD format(char* buffer, DWORD size, const char* source, ...)
{
    va_list arguments;
    va_start(arguments, source);
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_STRING, source, 0, 0, buffer, size, &arguments);
    va_end(arguments);
    return length;
}

// Never called: only its address matters, as an export that is a function rather than a variable.
int dummy_export_function()
{
    return 7;
}

}  // namespace

TEST(MessageBox, ButtonsIconsAndDefaultsFollowTheType)
{
    ScriptedBoxes scripted;
    g_can_show = true;

    g_press = IDYES;
    EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "Save?", "Tolva", MB_YESNO | MB_ICONWARNING), IDYES);
    // The mask picks out the icon bits, so other flags the layer may set on the box do not matter
    // here.
    EXPECT_EQ(g_shown.flags & (SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_ERROR | SDL_MESSAGEBOX_INFORMATION), SDL_MESSAGEBOX_WARNING);
    EXPECT_EQ(g_shown.title, "Tolva");
    EXPECT_EQ(g_shown.message, "Save?");
    ASSERT_EQ(g_shown.buttons.size(), 2u);
    EXPECT_EQ(g_shown.captions, (std::vector<std::string>{"Yes", "No"}));
    // Return gives the first button and Escape the last one; the same holds for the three-button
    // box below, where Escape moves from No to Cancel.
    EXPECT_EQ(g_shown.buttons[0], std::make_pair(IDYES, Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT)));
    EXPECT_EQ(g_shown.buttons[1], std::make_pair(IDNO, Uint32(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)));

    g_press = IDCANCEL;
    // A null text becomes an empty message and a null caption becomes the default title; neither
    // may reach the presenter as null.
    EXPECT_EQ(ValdrenneMessageBoxA(nullptr, nullptr, nullptr, MB_YESNOCANCEL | MB_ICONERROR), IDCANCEL);
    EXPECT_EQ(g_shown.flags, Uint32(SDL_MESSAGEBOX_ERROR));
    EXPECT_EQ(g_shown.title, "Visagerie");
    EXPECT_EQ(g_shown.message, "");
    EXPECT_EQ(g_shown.captions, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(g_shown.buttons[0].second, Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT));
    EXPECT_EQ(g_shown.buttons[2], std::make_pair(IDCANCEL, Uint32(SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)));

    g_press = IDOK;
    // The question icon has no SDL flag of its own and is shown as information.
    EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "x", nullptr, MB_OKCANCEL | MB_ICONQUESTION), IDOK);
    EXPECT_EQ(g_shown.flags, Uint32(SDL_MESSAGEBOX_INFORMATION));
    ASSERT_EQ(g_shown.buttons.size(), 1u);
    EXPECT_EQ(g_shown.captions[0], "OK");
    // A lone button carries both keyboard defaults, so Return and Escape both lead to it.
    EXPECT_EQ(g_shown.buttons[0].second,
              Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT));
}

// Without a pressed button the answer is the one Escape would give: No for Yes/No, Cancel where
// there is one, and OK for a box with OK alone. A box that could not be shown is answered in the
// same way as one that was closed.
TEST(MessageBox, ClosedWithoutAButtonOrNotShownGivesTheFallback)
{
    ScriptedBoxes scripted;
    struct Case {
        bool can_show;
        // MB_OK is zero, so a type holding just an icon, as in the last row, is an OK box.
        UINT type;
        int answer;
    } cases[] = {
        {true, MB_YESNO | MB_ICONWARNING, IDNO}, {true, MB_YESNOCANCEL, IDCANCEL}, {true, MB_OK, IDOK},
        {false, MB_YESNO, IDNO},                 {false, MB_YESNOCANCEL, IDCANCEL}, {false, MB_ICONERROR, IDOK},
    };
    g_press = -1;
    for (const Case& c : cases) {
        g_can_show = c.can_show;
        EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "t", "c", c.type), c.answer) << c.type;
    }
    // The flag is shared by the tests that script boxes; left false, it would make their boxes
    // fail to show.
    g_can_show = true;
}

// Installs no presenter of its own, so it depends on the tests before it having set theirs back to
// null.
TEST(MessageBox, HeadlessRunsAnswerAtOnce)
{
    // The test kit runs on the dummy video driver: the real presenter must not try to show anything.
    EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "headless", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "headless", nullptr, MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "headless", nullptr, MB_OK), IDOK);
}

TEST(ModuleAndExports, ModulePathUsesBackslashesAndCutsToTheBuffer)
{
    char buffer[64];
    valdrenne_win32_set_module_path(nullptr);
    // The result counts characters without the NUL: ".\valdrenne.exe" has 15.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), 15u);
    EXPECT_STREQ(buffer, ".\\valdrenne.exe");
    valdrenne_win32_set_module_path("/games/tolva/valdrenne.exe");
    // Slashes are turned round when the path is stored, not when it is asked for: the global
    // itself already holds backslashes.
    EXPECT_STREQ(g_module_path, "\\games\\tolva\\valdrenne.exe");
    // A buffer of 5 takes 4 characters and the NUL, and the result is the 4 that were written, not
    // the full length.
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, 5), 4u);
    EXPECT_STREQ(buffer, "\\gam");
    EXPECT_EQ(GetModuleFileNameA(nullptr, nullptr, 5), 0u);
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 0), 0u);
    // 2000 characters are cut to 1023, which with the NUL makes 1024 bytes.
    std::string long_path(2000, 'a');
    valdrenne_win32_set_module_path(long_path.c_str());
    EXPECT_EQ(std::strlen(g_module_path), 1023u);
    // The name is not looked at: any module asked for is the program itself.
    EXPECT_EQ(GetModuleHandleA("anything"), GetModuleHandleA(nullptr));
    valdrenne_win32_set_module_path(nullptr);
}

TEST(ModuleAndExports, LookupByExactNameWithReplacement)
{
    // Static because the table keeps the bare address and nothing here takes the entry out again;
    // a local's address would dangle once the test ends.
    static int variable = 3;
    EXPECT_EQ(valdrenne_register_proc_export("CardIDFromType", reinterpret_cast<void*>(&dummy_export_function)), 1);
    EXPECT_EQ(valdrenne_register_proc_export("SellPrice", &variable), 1);
    HMODULE module = GetModuleHandleA(nullptr);
    EXPECT_EQ(ValdrenneGetProcAddress(module, "CardIDFromType"), reinterpret_cast<void*>(&dummy_export_function));
    EXPECT_EQ(ValdrenneGetProcAddress(module, "SellPrice"), &variable);
    EXPECT_EQ(ValdrenneGetProcAddress(module, "sellprice"), nullptr);  // case matters
    EXPECT_EQ(ValdrenneGetProcAddress(module, "Unknown"), nullptr);
    // An ordinal is never looked up (and never dereferenced).
    EXPECT_EQ(ValdrenneGetProcAddress(module, reinterpret_cast<LPCSTR>(5)), nullptr);
    // 0xFFFF is the largest ordinal Win32 can pass in place of a name; 5 and 0xFFFF try the range
    // near both of its ends.
    EXPECT_EQ(ValdrenneGetProcAddress(module, reinterpret_cast<LPCSTR>(0xFFFF)), nullptr);

    // Registering a known name again succeeds and the newer address wins; the lookup must not go
    // on finding the first entry.
    static int replacement = 4;
    EXPECT_EQ(valdrenne_register_proc_export("SellPrice", &replacement), 1);
    EXPECT_EQ(ValdrenneGetProcAddress(module, "SellPrice"), &replacement);
    EXPECT_EQ(valdrenne_register_proc_export(nullptr, &replacement), 0);
    EXPECT_EQ(valdrenne_register_proc_export("", &replacement), 0);
}

TEST(Directories, CurrentDirectoryWithoutTrailingSeparatorAndSizeRules)
{
    vtest::TempDir dir;
    vtest::ScopedChdir cd(dir.path());
    char real[1024];
    // The expected path comes from getcwd and not from the TempDir, whose path could be spelled
    // differently, for example through a symbolic link.
    ASSERT_NE(getcwd(real, sizeof real), nullptr);
    const DWORD length = static_cast<DWORD>(std::strlen(real));

    char buffer[1024];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), length);
    EXPECT_STREQ(buffer, real);
    char small[4] = "xyz";
    // When the path does not fit, the result is the size needed with the NUL, and the buffer keeps
    // its old content. A caller tells the two cases apart by comparing the result with the size it
    // passed.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), length + 1);
    EXPECT_STREQ(small, "xyz");
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
    EXPECT_EQ(GetCurrentDirectoryA(length, buffer), length + 1);  // no room for the NUL

    // Writing a file inside it is what brings the folder Sub into being for the next call.
    dir.write("Sub/x", "");
    EXPECT_TRUE(SetCurrentDirectoryA("Sub"));
    EXPECT_FALSE(SetCurrentDirectoryA("sub-missing"));
    EXPECT_FALSE(SetCurrentDirectoryA(nullptr));

    EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "C:\\Windows");
    // Unlike GetCurrentDirectoryA, this call cuts the text to fit: size 4 gives the 3 characters
    // "C:\" and a NUL.
    EXPECT_EQ(GetWindowsDirectoryA(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "C:\\");
    EXPECT_EQ(GetWindowsDirectoryA(nullptr, 4), 0u);
    EXPECT_EQ(GetDriveTypeA("C:\\"), static_cast<UINT>(DRIVE_FIXED));
}

TEST(Directories, CopyFileMapsBothPathsAndHonoursFailIfExists)
{
    // Two separate folders show where a copy lands: `game` is the current directory, while `user`
    // is named by the environment variable and holds the saves.
    vtest::TempDir game;
    vtest::TempDir user;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    vtest::ScopedChdir cd(game.path());
    user.write("tolva0.sve", "autosave");

    // Both the source and the target lose their drive and folder and are found in lower case in
    // the user's folder, though the current directory is the game's.
    EXPECT_TRUE(CopyFileA("C:\\Tolva\\TOLVA0.SVE", "C:\\Tolva\\TOLVA3.SVE", FALSE));
    EXPECT_EQ(user.read("tolva3.sve"), "autosave");
    // The target exists since the copy above, so asking to fail on an existing file refuses it.
    // The source is then changed, so that the copy after it can be seen to overwrite.
    EXPECT_FALSE(CopyFileA("tolva0.sve", "tolva3.sve", TRUE));
    user.write("tolva0.sve", "newer");
    EXPECT_TRUE(CopyFileA("tolva0.sve", "tolva3.sve", FALSE));
    EXPECT_EQ(user.read("tolva3.sve"), "newer");
    // Other files are copied by their plain names: no letter-case resolution.
    game.write("Data/a.txt", "a");
    EXPECT_TRUE(CopyFileA("Data\\a.txt", "Data\\b.txt", FALSE));
    EXPECT_EQ(game.read("Data/b.txt"), "a");
    EXPECT_FALSE(CopyFileA("DATA\\A.TXT", "Data\\c.txt", FALSE));
    EXPECT_FALSE(CopyFileA(nullptr, "x", FALSE));
    EXPECT_FALSE(CopyFileA("tolva9.sve", "x", FALSE));
}

TEST(FileHandles, ReadSizeAndCloseOnlyTheirOwnStreams)
{
    vtest::TempDir dir;
    dir.write("Text/Blocks.txt", "0123456789");
    vtest::ScopedChdir cd(dir.path());

    // The name differs from the file on disk in its separator and in the case of both parts, and
    // still opens Text/Blocks.txt.
    HANDLE file = ValdrenneCreateFileA("TEXT\\blocks.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // 99 is neither a right answer nor a default, so the zero found afterwards must have been
    // written by the call; `read` starts the same way.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 10u);
    EXPECT_EQ(high, 0u);

    char buffer[16] = {};
    DWORD read = 99;
    EXPECT_TRUE(ValdrenneReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);  // the read position is kept
    // Ten bytes are asked for where six are left: the call succeeds and the count alone tells how
    // many came. The buffer was zeroed, so its ten characters end in a NUL.
    EXPECT_TRUE(ValdrenneReadFile(file, buffer + 4, 10, &read, nullptr));  // the end counts as success
    EXPECT_EQ(read, 6u);
    EXPECT_STREQ(buffer, "0123456789");

    EXPECT_FALSE(ValdrenneReadFile(file, nullptr, 1, &read, nullptr));
    EXPECT_FALSE(ValdrenneReadFile(INVALID_HANDLE_VALUE, buffer, 1, &read, nullptr));
    // The last good read left 6 here, so failed reads must clear the count rather than leave a
    // stale one.
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(GetFileSize(nullptr, nullptr), 0xFFFFFFFFu);

    // Any other value is left alone, and a closed handle is no file any more.
    int not_a_file = 0;
    EXPECT_TRUE(ValdrenneCloseHandle(&not_a_file));
    EXPECT_TRUE(ValdrenneCloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_TRUE(ValdrenneCloseHandle(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 0xFFFFFFFFu);
    // Closing a second time also answers TRUE, and by then the value is treated like any other
    // that is no open file.
    EXPECT_TRUE(ValdrenneCloseHandle(file));

    EXPECT_EQ(ValdrenneCreateFileA("missing.txt", 0, 0, nullptr, 0, 0, nullptr), INVALID_HANDLE_VALUE);
    DWORD returned = 5;
    EXPECT_FALSE(ValdrenneDeviceIoControl(nullptr, 0, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(returned, 0u);
}

TEST(MemoryAndProcess, BlocksAreTheirOwnHandles)
{
    // GHND asks for zeroed memory, which the loop below checks. Handle and locked pointer are one
    // address, so GlobalHandle can give back what it gets.
    HGLOBAL block = ValdrenneGlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<unsigned char*>(ValdrenneGlobalLock(block));
    EXPECT_EQ(static_cast<void*>(bytes), block);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(GlobalHandle(bytes), block);
    EXPECT_TRUE(ValdrenneGlobalUnlock(block));
    // Null means success here; Win32 returns the handle itself when freeing fails.
    EXPECT_EQ(ValdrenneGlobalFree(block), nullptr);

    EXPECT_EQ(ValdrenneGetCurrentProcess(), ValdrenneGetCurrentProcess());
    EXPECT_EQ(ValdrenneGetCurrentThread(), reinterpret_cast<HANDLE>(static_cast<uintptr_t>(SDL_GetCurrentThreadID())));
    HANDLE copy = nullptr;
    // A duplicate is the same value as its source, and null process handles are accepted; only a
    // missing place for the result is refused.
    EXPECT_TRUE(ValdrenneDuplicateHandle(nullptr, ValdrenneGetCurrentThread(), nullptr, &copy, 0, FALSE, 0));
    EXPECT_EQ(copy, ValdrenneGetCurrentThread());
    EXPECT_FALSE(ValdrenneDuplicateHandle(nullptr, copy, nullptr, nullptr, 0, FALSE, 0));

    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Filled beforehand to show that the call leaves this field alone instead of clearing the
    // whole structure.
    std::strcpy(info.szCSDVersion, "kept");
    EXPECT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, 2u);
    EXPECT_EQ(info.dwOSVersionInfoSize, sizeof info);
    EXPECT_STREQ(info.szCSDVersion, "kept");
    EXPECT_FALSE(GetVersionExA(nullptr));
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), 0);
    EXPECT_EQ(SetSystemPaletteUse(nullptr, 2), 2u);
}

TEST(Text, WsprintfNeverWritesPastTheWin32Limit)
{
    // The filler is twice the size of the limit, so a write past it lands inside the vector and
    // shows as a changed '#'.
    std::vector<char> buffer(2048, '#');
    EXPECT_EQ(wsprintfA(buffer.data(), "%s-%d", "card", 42), 7);
    EXPECT_STREQ(buffer.data(), "card-42");

    std::string long_text(1500, 'x');
    EXPECT_EQ(wsprintfA(buffer.data(), "%s", long_text.c_str()), 1023);
    EXPECT_EQ(std::strlen(buffer.data()), 1023u);
    // 1023 characters take indexes 0 to 1022 and the NUL takes 1023, so 1024 is the first byte
    // beyond the limit.
    EXPECT_EQ(buffer[1024], '#');  // untouched

    EXPECT_EQ(lstrlenA("abc"), 3);
    EXPECT_EQ(lstrlenA(nullptr), 0);
}

TEST(Text, FormatMessageInserts)
{
    char buffer[64];
    // None of these rows has an argument list. Unknown escapes stay as written, even a lone % at
    // the end. In "%17" both digits belong to the number, or a 7 would be left in the text. A
    // number too large for 32 bits is swallowed whole and inserts nothing, and a numeric insert
    // without a list prints 0.
    struct Case {
        const char* source;
        const char* expected;
    } no_arguments[] = {
        {"plain", "plain"},
        {"100%% sure", "100% sure"},
        {"%x%", "%x%"},
        {"%17 and %0", " and "},
        {"%999999999999 gone", " gone"},
        {"%1!d! without list", "0 without list"},
    };
    for (const Case& c : no_arguments) {
        EXPECT_EQ(FormatMessageA(0, c.source, 0, 0, buffer, sizeof buffer, nullptr), std::strlen(c.expected)) << c.source;
        EXPECT_STREQ(buffer, c.expected) << c.source;
    }

    EXPECT_EQ(format(buffer, sizeof buffer, "%1 %2!d!%%", "text", 3), 7u);
    EXPECT_STREQ(buffer, "text 3%");
    // Inserts are picked by number, not by their order in the text: -5 is the first argument but
    // is printed second, and the third is used twice, so one insert must not use up an argument
    // for the next. The lengths add up to 10 + 2 + 1 + 1 and three slashes, 17.
    EXPECT_EQ(format(buffer, sizeof buffer, "%2!u!/%1!i!/%3!s!/%3!X!", -5, 4000000000u, "s"), 17u);
    EXPECT_STREQ(buffer, "4000000000/-5/s/s");  // an unknown type inserts a string
}

TEST(Text, FormatMessageLimitsAndNullStrings)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // Size 1 has room for the NUL alone: nothing is counted and the byte after it stays as it was.
    EXPECT_EQ(format(buffer, 1, "%1", "anything"), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
    // The limit applies to the finished text, so the cut may fall inside an inserted string: 7
    // characters and the NUL fill the 8 bytes.
    EXPECT_EQ(format(buffer, sizeof buffer, "%1 is long", "this text"), 7u);
    EXPECT_STREQ(buffer, "this te");
    EXPECT_EQ(format(buffer, sizeof buffer, "[%1]", static_cast<const char*>(nullptr)), 2u);
    EXPECT_STREQ(buffer, "[]");
    EXPECT_EQ(FormatMessageA(0, nullptr, 0, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(0, "x", 0, 0, nullptr, 8, nullptr), 0u);
    EXPECT_EQ(FormatMessageA(0, "x", 0, 0, buffer, 0, nullptr), 0u);
    // An unterminated type runs to the end of the source.
    EXPECT_EQ(format(buffer, sizeof buffer, "a%1!dxyz", 5), 2u);
    EXPECT_STREQ(buffer, "a5");
}

TEST(ShellDialogs, SaveFileNameRefusesMissingArgumentsAndDate)
{
    // The question itself is tested with its dialog (save_file_dialog_test.cpp).
    char file[16] = "face.pic";
    // Each call has one thing missing: room in the buffer, the buffer itself, then the whole
    // structure. They are refused before a question could be asked.
    OPENFILENAMEA ofn{};
    ofn.lpstrFile = file;
    ofn.nMaxFile = 0;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_FALSE(GetSaveFileNameA(nullptr));

    char date[22];
    // Fixes the date so that the text can be compared; today's date would change the result from
    // day to day.
    valdrenne_win32_set_date_override(2024, 3, 9);
    // The result counts the NUL, unlike the directory calls above: "March 09, 2024" has 14
    // characters and gives 15.
    EXPECT_EQ(GetDateFormatA(0x800, 0, nullptr, "MMMM dd',' yyyy", date, sizeof date), 15);
    EXPECT_STREQ(date, "March 09, 2024");
    // September is the longest month name, so 18 characters and the NUL, 19 bytes, is the most
    // this pattern needs. A null format gives the same pattern as the one spelled out above.
    valdrenne_win32_set_date_override(2023, 9, 30);
    EXPECT_EQ(GetDateFormatA(0, 0, nullptr, nullptr, date, sizeof date), 19);
    EXPECT_STREQ(date, "September 30, 2023");
    EXPECT_EQ(GetDateFormatA(0, 0, nullptr, nullptr, date, 10), 0);  // does not fit
    EXPECT_EQ(GetDateFormatA(0, 0, nullptr, nullptr, nullptr, 22), 0);
    EXPECT_EQ(GetDateFormatA(0, 0, nullptr, nullptr, date, 0), 0);
    // Zeros end the fixed date. The text is then not known beforehand, so only the rule that the
    // length includes the NUL is checked.
    valdrenne_win32_set_date_override(0, 0, 0);
    int length = GetDateFormatA(0, 0, nullptr, nullptr, date, sizeof date);
    EXPECT_GT(length, 0);
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(date) + 1);
}

TEST(UserStubs, FixedAnswers)
{
    struct Case {
        int index;
        DWORD colour;
    } colours[] = {{15, 0xC0C0C0}, {16, 0x808080}, {17, 0}, {18, 0}, {19, 0}, {20, 0xFFFFFF}, {5, 0}, {-1, 0}};
    // Indexes without a colour of their own, a negative one among them, answer 0 and must not read
    // outside a table.
    for (const Case& c : colours) EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
    EXPECT_EQ(ValdrenneGetDoubleClickTime(), 500u);
    EXPECT_NE(LoadIconA(nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, "a"), LoadIconA(nullptr, "b"));
    EXPECT_NE(LoadCursorA(nullptr, nullptr), nullptr);
    EXPECT_NE(static_cast<void*>(LoadCursorA(nullptr, nullptr)), static_cast<void*>(LoadIconA(nullptr, nullptr)));
    EXPECT_TRUE(ValdrenneDestroyIcon(LoadIconA(nullptr, nullptr)));
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_TRUE(WinHelpA(nullptr, "help", 0, 0));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_FALSE(ValdrenneIsIconic(nullptr));
}

namespace {

// Input given to the game's window while a box stands, each with the device's time the X server gave it; the box is
// answered by a key at a time of its own (0: not by a key).
struct GivenInput {
    Uint32 type;
    uint32_t time;
};
std::vector<GivenInput> g_given;
uint32_t g_answered_at = 0;

SDL_Event input_event(const GivenInput& given)
{
    SDL_Event e;
    // SDL_Event is a union; clearing all of it leaves no stray bytes in the fields that the
    // branches below do not set.
    std::memset(&e, 0, sizeof e);
    e.type = given.type;
    if (given.type == SDL_EVENT_MOUSE_BUTTON_DOWN || given.type == SDL_EVENT_MOUSE_BUTTON_UP) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = given.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.x = 300;
        e.button.y = 200;
    } else if (given.type == SDL_EVENT_KEY_DOWN || given.type == SDL_EVENT_KEY_UP) {
        e.key.key = SDLK_A;
        e.key.scancode = SDL_SCANCODE_A;
        e.key.down = given.type == SDL_EVENT_KEY_DOWN;
    } else if (given.type == SDL_EVENT_MOUSE_WHEEL) {
        e.wheel.y = 1;
    } else if (given.type == SDL_EVENT_TEXT_INPUT) {
        // SDL_PushEvent copies the event but not the text it points to, so the text has to outlive
        // the queue; a string literal does.
        e.text.text = "a";
    }
    return e;
}

// The X server's input reaches the game's queue as SDL reads it: each event after its device time is noted.
bool input_giving_presenter(const SDL_MessageBoxData*, int* button_id)
{
    for (const GivenInput& given : g_given) {
        // The noted time belongs to the event pushed next. Noted after the push, it would be
        // credited to the following event, and the test reads each event's time back from the
        // queue.
        valdrenne_input_note_device_time(given.time);
        SDL_Event e = input_event(given);
        SDL_PushEvent(&e);
    }
    // Has to be told before the presenter returns, because the box call then sorts the queued
    // input by this time.
    valdrenne_message_box_answered_at(g_answered_at);
    *button_id = IDOK;
    return true;
}

}  // namespace

// The game reads its queue only once the box's process has ended, a while after the key that answered it: the input
// the device's times put at or after that key was given to the screen under the box and reaches it; the input given
// while the box stood is refused, a press with its release.
TEST(MessageBox, InputGivenOnceAKeyAnsweredTheBoxReachesTheScreenUnderIt)
{
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    valdrenne_input_gestures_reset();
    valdrenne_input_count_clicks_by_device_time();
    valdrenne_set_message_box_presenter(input_giving_presenter);
    constexpr Uint32 kDown = SDL_EVENT_MOUSE_BUTTON_DOWN, kUp = SDL_EVENT_MOUSE_BUTTON_UP, kKey = SDL_EVENT_KEY_DOWN,
                     kKeyUp = SDL_EVENT_KEY_UP, kText = SDL_EVENT_TEXT_INPUT, kWheel = SDL_EVENT_MOUSE_WHEEL;
    const struct {
        const char* name;
        uint32_t answered_at;
        std::vector<GivenInput> given;
        // What must be left in the queue. Key releases stay even when their press was refused, as
        // the one at 995 does, while a refused mouse press takes its release along. With an answer
        // time of 0 there is no moment to compare with, so every press is refused. Times are
        // compared as a wrapping 32-bit clock: after an answer at 0xFFFFFFF0, time 5 is 21 ms
        // later, though the number is smaller.
        std::vector<GivenInput> kept;
    } rows[] = {
        {"a click while the box stood and one after Enter",
         1000,
         {{kDown, 900}, {kUp, 950}, {kDown, 1040}, {kUp, 1090}},
         {{kDown, 1040}, {kUp, 1090}}},
        {"a click in the same millisecond as the key (xdotool's batch)", 1000, {{kDown, 1000}, {kUp, 1000}}, {{kDown, 1000}, {kUp, 1000}}},
        {"a key, its text and a wheel step after the key",
         1000,
         {{kKey, 990}, {kText, 990}, {kKeyUp, 995}, {kKey, 1100}, {kText, 1100}, {kKeyUp, 1150}, {kWheel, 1200}},
         {{kKeyUp, 995}, {kKey, 1100}, {kText, 1100}, {kKeyUp, 1150}, {kWheel, 1200}}},
        {"answered by a click: everything pressed is refused", 0, {{kDown, 1040}, {kUp, 1090}, {kKey, 1100}, {kKeyUp, 1150}}, {{kKeyUp, 1150}}},
        {"the device's clock wrapped past the answer",
         0xFFFFFFF0u,
         {{kDown, 0xFFFFFF00u}, {kUp, 0xFFFFFF10u}, {kDown, 5}, {kUp, 9}},
         {{kDown, 5}, {kUp, 9}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Events left by the row before, or by SDL's own start, would otherwise be counted among
        // this row's.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        g_given = row.given;
        g_answered_at = row.answered_at;
        EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "Your deck is only shown here.", "Deck Builder", MB_OK), IDOK);
        std::vector<GivenInput> kept;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == kDown || e.type == kUp || e.type == kKey || e.type == kKeyUp || e.type == kText || e.type == kWheel)
                kept.push_back({e.type, valdrenne_input_event_device_time(&e)});
        // Stops here on a wrong count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(kept.size(), row.kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].type, row.kept[i].type) << i;
            EXPECT_EQ(kept[i].time, row.kept[i].time) << i;
        }
    }
    valdrenne_set_message_box_presenter(nullptr);
    // An event filter is global to SDL and would go on seeing the events of later tests.
    SDL_SetEventFilter(nullptr, nullptr);
    valdrenne_input_gestures_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

namespace {

// The game's window loses the keyboard to the box and, once the box went, takes it back; both are read only then.
std::vector<Uint32> g_focus_given;

bool focus_giving_presenter(const SDL_MessageBoxData*, int* button_id)
{
    // Pushes the changes in the order given: the order alone tells a loss that was made good from
    // one that still stands.
    for (const Uint32 type : g_focus_given) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.window.windowID = 1;
        SDL_PushEvent(&e);
    }
    *button_id = IDOK;
    return true;
}

}  // namespace

// A loss of the focus with its return says nothing the screens must hear (ImGui would forget the pointer and the
// buttons held, and a click given right after the box would be a click nowhere); a loss without its return stays.
TEST(MessageBox, TheFocusTheBoxTookAndGaveBackIsNoLoss)
{
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    valdrenne_set_message_box_presenter(focus_giving_presenter);
    constexpr Uint32 kLost = SDL_EVENT_WINDOW_FOCUS_LOST, kGained = SDL_EVENT_WINDOW_FOCUS_GAINED;
    const struct {
        const char* name;
        // `given` is what arrives while the box stands, `kept` what the game may still read. A
        // loss and the gain after it cancel out as a pair, so in the last row the first two vanish
        // and only the final loss is left.
        std::vector<Uint32> given, kept;
    } rows[] = {
        {"lost to the box and back", {kLost, kGained}, {}},
        {"lost to another program meanwhile", {kLost}, {kLost}},
        {"back, then lost again", {kLost, kGained, kLost}, {kLost}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        g_focus_given = row.given;
        EXPECT_EQ(ValdrenneMessageBoxA(nullptr, "Your deck is only shown here.", "Deck Builder", MB_OK), IDOK);
        std::vector<Uint32> kept;
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == kLost || e.type == kGained) kept.push_back(e.type);
        // Compares order and number as well as kind, so a loss reported twice would fail too.
        EXPECT_EQ(kept, row.kept);
    }
    valdrenne_set_message_box_presenter(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
