#include <SDL3/SDL_log.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/test_support.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

TEST(DeveloperSwitches, ReadFromTheRegistryOnEveryCall)
{
    vtest::TempDir user;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    EXPECT_EQ(valdrenne_cheat_enabled("EnableDebugMenu"), 0);  // no file, no key

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    auto set_text = [&](const char* name, const char* text) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 0), 0);
    };
    auto set_dword = [&](const char* name, DWORD value) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0);
    };
    set_text("EnableDebugMenu", "1");
    set_text("UnlimitedFood", "0");
    set_text("DisableMonsterSpawns", "yes");
    set_text("DisableSieges", "12 please");
    set_dword("InstaWinDuels", 0);
    set_dword("DwordOn", 7);
    set_text("TooLong", "1234567890123456789012345678901234567890");
    const BYTE bytes[] = {1, 0, 0, 0};
    ASSERT_EQ(RegSetValueExA(key, "Binary", 0, REG_BINARY, bytes, sizeof bytes), 0);

    struct Case {
        const char* name;
        int on;
    } cases[] = {
        {"EnableDebugMenu", 1}, {"enabledebugmenu", 1}, {"UnlimitedFood", 0}, {"DisableMonsterSpawns", 0},
        {"DisableSieges", 1},   {"InstaWinDuels", 0},   {"DwordOn", 1},       {"TooLong", 0},
        {"Binary", 0},          {"Missing", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(valdrenne_cheat_enabled(c.name), c.on) << c.name;
    EXPECT_EQ(valdrenne_cheat_enabled(nullptr), 0);

    // Flipped while running: the next call sees it.
    set_dword("InstaWinDuels", 1);
    EXPECT_EQ(valdrenne_cheat_enabled("InstaWinDuels"), 1);
    ValdrenneRegCloseKey(key);
}

// The details switch is read from the settings file: what the file's reader says about a damaged one (its bytes
// among it) is a detail as every other, held back from the error output from the first read on; the program's own
// line, when a setting then goes to a fresh file, is all the player reads.
TEST(DeveloperSwitches, TheDetailsOfTheFirstReadOfADamagedSettingsFileStayUnderTheSwitch)
{
    vtest::TempDir user;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    const SDL_LogPriority kept = SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION);
    const auto said = [](const std::function<void()>& action) {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    };

    user.write("registry.ini", "[hkcu\\software\\t]\nk.type = \"REG_SZ\"\n\xff\xfe a line \x01 of no entry\n");
    SDL_ResetLogPriorities();
    EXPECT_EQ(said(valdrenne_apply_file_details_switch), "");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    EXPECT_EQ(said([&] { RegSetValueExA(key, VALDRENNE_FILE_DETAILS_SWITCH, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2); }),
              "valdrenne: the settings file " + user.file("registry.ini") + " could not be read; it is kept as " +
                  user.file("registry.ini.bad") + " and the settings start anew\n");
    ValdrenneRegCloseKey(key);

    // With the switch on in a file that reads, the details are shown.
    SDL_ResetLogPriorities();
    valdrenne_apply_file_details_switch();
    EXPECT_EQ(SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_INFO);
    user.write("registry.ini", user.read("registry.ini.bad"));
    EXPECT_NE(said([] { valdrenne_cheat_enabled(VALDRENNE_FILE_DETAILS_SWITCH); }).find("registry: "), std::string::npos)
        << "the reader's complaints are there to be shown";
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, kept);
}
