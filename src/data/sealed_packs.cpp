// The fixed sealed-deck starter templates and pack definitions.
#include "data/sealed_packs.h"

#include <cstring>

#include "data/global_state.h"
#include "data/global_strings.h"

int g_sealed_starter_templates[3][4];
SealedPackDefinition g_sealed_pack_definitions[SEALED_PACK_COUNT];

void SetSealedPackDefinitions()
{
    static const int starters[3][4] = {{0, 11, 3, 1}, {0, 9, 3, 0}, {0, 6, 2, 0}};
    static const int packs[SEALED_PACK_COUNT][5] = {
        {2, 1, 0, 1, 1}, {2, 1, 0, 1, 1}, {7, 1, 0, 1, 5}, {2, 0, 2, 1, 1}, {2, 0, 2, 1, 1},
        {0, 0, 0, 1, 1}, {0, 0, 2, 1, 1}, {0, 0, 1, 1, 1}, {0, 1, 0, 1, 1},
    };
    std::memcpy(g_sealed_starter_templates, starters, sizeof starters);
    // Pack k is named by line k of the section; a missing file, section or line leaves the name empty.
    int lines = load_text(global_ui_strings_filename, "SEALEDDECK_PACKNAMES");
    for (int k = 0; k < SEALED_PACK_COUNT; ++k) {
        SealedPackDefinition& pack = g_sealed_pack_definitions[k];
        size_t length = k < lines ? strnlen(g_text_lines[k], sizeof pack.name - 1) : 0;
        std::memcpy(pack.name, g_text_lines[k], length);
        pack.name[length] = '\0';
        std::memcpy(pack.values, packs[k], sizeof pack.values);
    }
}
