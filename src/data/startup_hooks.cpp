// Small start-up services of the card database (see startup_hooks.h).
#include "data/startup_hooks.h"

#include <cstdio>
#include <cstring>

#include "data/global_state.h"
#include "data/global_strings.h"

namespace {
// Keeps a private copy of the data folder's path for the card database's readers, and copies
// single UI strings lines from the shared table into the caller's buffer.
char g_base_directory[1024];
}

const char* card_data_base_directory()
{
    return g_base_directory;
}

void card_data_set_base_directory(const char* path)
{
    // A null path is stored as an empty one.
    std::snprintf(g_base_directory, sizeof g_base_directory, "%s", path != nullptr ? path : "");
}

int card_data_ui_string_line(const char* section, int line, char* out, size_t out_size)
{
    if (out == nullptr || out_size == 0) return 0;
    out[0] = '\0';
    if (section == nullptr || line < 0) return 0;
    int lines = load_text(global_ui_strings_filename, section);
    if (line >= lines) return 0;
    // Leaves a byte for the terminator: out_size 8 keeps at most 7.
    size_t length = strnlen(g_text_lines[line], out_size - 1);
    std::memcpy(out, g_text_lines[line], length);
    out[length] = '\0';
    return 1;
}
