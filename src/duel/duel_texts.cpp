/*
 * Answers text lines by file, section and line number from two places: fixed buffers listed in a
 * table, and a cache filled from the files on demand. A lookup tries the table first and reads a
 * file only when neither place has the section. Loading goes through the shared table
 * g_text_lines, so the cache saves that table before a load and puts it back after it. The cache
 * belongs to one base directory and is emptied when that directory changes.
 */
#include "duel/duel_texts.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"

namespace {

struct FixedSection {
    const char* file;
    const char* section;
    // Points at rows of 300 characters. A single buffer fits too: its address is given with a
    // count of 1.
    char (*lines)[300];
    int count;
};

const FixedSection g_fixed_sections[] = {
    {DUEL_UI_STRINGS_FILE, "PROMPT_MAIN", g_ui_prompt_main, 8},
    {DUEL_UI_STRINGS_FILE, "PROMPT_ACTION", g_ui_prompt_action, 3},
    {DUEL_UI_STRINGS_FILE, "PROMPT_FASTEFFECTS", g_ui_prompt_fast_effects, 3},
    {DUEL_UI_STRINGS_FILE, "PROMPT_CHECKFEPHASE", g_ui_prompt_check_fe_phase, 12},
    {DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", g_ui_prompt_special_fe_phase, 16},
    {DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA", g_ui_prompt_grab_mana, 3},
    {DUEL_UI_STRINGS_FILE, "PROMPT_ILLEGALTARGET", g_ui_prompt_illegal_target, 2},
    {DUEL_UI_STRINGS_FILE, "PROMPT_ILLEGALTARGETWHY", g_ui_prompt_illegal_target_why, 29},
    {"promptsX1.txt", "PROMPT_ENDHEALING", &g_ui_prompt_end_healing, 1},
    {"promptsX1.txt", "PROMPT_ATTACKERSELECTION", &g_ui_prompt_attacker_selection, 1},
    {"promptsX1.txt", "PROMPT_BLOCKERSELECTION", &g_ui_prompt_blocker_selection, 1},
    {"promptsX1.txt", "PROMPT_GAINLIFE", &g_ui_prompt_gain_life, 1},
    {"promptsX2.txt", "PROMPT_TURNSEQUENCE", g_ui_prompt_turn_sequence, 4},
};

// Sections read from their files, kept for the rest of the run.
constexpr int CACHED_SECTIONS = 48;
// A longer section is cut here, and its further lines read as "".
constexpr int CACHED_LINES = 32;
struct CachedSection {
    char file[64];
    char section[64];
    int count;  // -1: the file or section is missing
    char lines[CACHED_LINES][TEXT_LINE_BYTES];
};
CachedSection g_cache[CACHED_SECTIONS];
int g_cache_used = 0;
// The base directory the cached sections were read under.
char g_cache_base[GLOBAL_BASE_DIRECTORY_BYTES] = "";
TextLineTable g_saved_text_lines;

// File names match without regard to case, section names exactly. A missing section is cached as
// well, so its file is not tried again on each request.
const CachedSection& read_section(const char* file, const char* section)
{
    // duel_texts_forget also records the new directory, so the next call finds the two equal and
    // keeps what is read from now on.
    if (std::strcmp(g_cache_base, global_base_directory) != 0) duel_texts_forget();
    for (int i = 0; i < g_cache_used; ++i)
        if (strcasecmp(g_cache[i].file, file) == 0 && std::strcmp(g_cache[i].section, section) == 0) return g_cache[i];
    // A full cache reuses its last entry; the engine names far fewer sections than it holds.
    CachedSection& entry = g_cache[g_cache_used < CACHED_SECTIONS ? g_cache_used++ : CACHED_SECTIONS - 1];
    std::snprintf(entry.file, sizeof(entry.file), "%s", file);
    std::snprintf(entry.section, sizeof(entry.section), "%s", section);
    std::memcpy(g_saved_text_lines, g_text_lines, sizeof(g_text_lines));
    const int count = load_text(file, section);
    // A section of 40 lines is stored as 32. The -1 of a missing one makes every line number fail
    // the caller's range test.
    entry.count = count < 0 ? -1 : (count < CACHED_LINES ? count : CACHED_LINES);
    for (int line = 0; line < CACHED_LINES; ++line) {
        if (line < entry.count) {
            std::memcpy(entry.lines[line], g_text_lines[line], TEXT_LINE_BYTES);
            entry.lines[line][TEXT_LINE_BYTES - 1] = '\0';
        } else {
            entry.lines[line][0] = '\0';
        }
    }
    std::memcpy(g_text_lines, g_saved_text_lines, sizeof(g_text_lines));
    return entry;
}

}  // namespace

void duel_texts_forget()
{
    // The entries are not wiped, only made unreachable; later reads overwrite them, and with them
    // the texts that earlier pointers refer to.
    g_cache_used = 0;
    std::snprintf(g_cache_base, sizeof(g_cache_base), "%s", global_base_directory);
}

char* duel_fixed_text_buffer(const char* file, const char* section, int line)
{
    if (file == nullptr || section == nullptr || line < 0) return nullptr;
    for (const FixedSection& fixed : g_fixed_sections)
        if (strcasecmp(fixed.file, file) == 0 && std::strcmp(fixed.section, section) == 0)
            return line < fixed.count ? fixed.lines[line] : nullptr;
    return nullptr;
}

const char* duel_text_line(const char* file, const char* section, int line)
{
    if (file == nullptr || section == nullptr || line < 0) return "";
    // A line past the end of a fixed section answers "" at once; the file is not consulted for it.
    for (const FixedSection& fixed : g_fixed_sections)
        if (strcasecmp(fixed.file, file) == 0 && std::strcmp(fixed.section, section) == 0)
            return line < fixed.count ? fixed.lines[line] : "";
    const CachedSection& cached = read_section(file, section);
    return line < cached.count ? cached.lines[line] : "";
}

const char* duel_regeneration_prompt_text()
{
    return "";
}
