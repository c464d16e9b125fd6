#include <gtest/gtest.h>

#include <cstring>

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
