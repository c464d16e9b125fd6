#include "duelscreen/duel_save_notice.h"

#include <sys/stat.h>

#include <cstdio>

#include "win32/file_io.h"

namespace {

// The slot characters a slot file may carry: the resume menu's 0-9, the load and save screen's 4-13 and the
// autosave's 3.
constexpr const char kSlotCharacters[] = "0123456789abcdef";

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::time_t newest_adventure_save_time()
{
    std::time_t newest = 0;
    for (const char* slot = kSlotCharacters; *slot != '\0'; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "TOLVA%c.SVE", *slot);
        char mapped[VALDRENNE_PATH_BUFFER];
        valdrenne_map_file_path(name, mapped, sizeof mapped);
        char found[VALDRENNE_PATH_BUFFER];
        if (!valdrenne_resolve_existing_path(mapped, found, sizeof found)) continue;
        struct stat info {};
        if (stat(found, &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime > newest) newest = info.st_mtime;
    }
    return newest;
}

std::string adventure_save_notice(std::time_t last, std::time_t now)
{
    std::string when = "has not saved it yet";
    std::tm at{}, today{};
    if (last != 0 && localtime_r(&last, &at) != nullptr && localtime_r(&now, &today) != nullptr) {
        char text[96];
        if (at.tm_year == today.tm_year && at.tm_yday == today.tm_yday)
            std::snprintf(text, sizeof text, "last saved it today at %02d:%02d", at.tm_hour, at.tm_min);
        else
            std::snprintf(text, sizeof text, "last saved it at %02d:%02d on %d %s %d", at.tm_hour, at.tm_min,
                          at.tm_mday, kMonths[at.tm_mon % 12], at.tm_year + 1900);
        when = text;
    }
    return "This duel is part of your adventure, which keeps your game in its save slots: the adventure " + when +
           ". A duel is not saved on its own; save your game from the adventure's menu once the duel is over.";
}
