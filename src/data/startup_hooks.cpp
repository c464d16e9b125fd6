// Stand-ins for the start-up paths and the UI strings loader (see startup_hooks.h).
#include "data/startup_hooks.h"

#include <cstdio>

namespace {
char g_base_directory[1024];
}

const char* card_data_base_directory()
{
    return g_base_directory;
}

void card_data_set_base_directory(const char* path)
{
    std::snprintf(g_base_directory, sizeof g_base_directory, "%s", path != nullptr ? path : "");
}

int card_data_ui_string_line(const char*, int, char* out, size_t out_size)
{
    if (out != nullptr && out_size > 0) out[0] = '\0';
    return 0;
}
