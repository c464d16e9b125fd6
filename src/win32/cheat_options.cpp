#include "win32/cheat_options.h"

#include <SDL3/SDL_log.h>

#include <cstdlib>
#include <cstring>

#include "win32/winreg_compat.h"

int valdrenne_cheat_enabled(const char* name)
{
    if (name == nullptr) return 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;

    char value[32] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof value;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ValdrenneRegCloseKey(key);
    if (status != ERROR_SUCCESS) return 0;

    if (type == REG_DWORD && size >= 4) {
        DWORD number;
        std::memcpy(&number, value, sizeof number);
        return number != 0;
    }
    if (type == REG_SZ) {
        value[sizeof value - 1] = '\0';
        return std::strtol(value, nullptr, 10) != 0;
    }
    return 0;
}

void valdrenne_apply_file_details_switch()
{
    // The switch is read from the settings file, whose reader logs what it finds wrong with it as details: those of
    // this first read are held back too. A file too damaged to read has no switch on in it.
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN);
    if (valdrenne_cheat_enabled(VALDRENNE_FILE_DETAILS_SWITCH))
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_INFO);
}
