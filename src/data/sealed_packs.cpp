// The fixed sealed-deck starter templates and pack definitions.
#include "data/sealed_packs.h"

#include <cstring>

#include "data/startup_hooks.h"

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
    for (int k = 0; k < SEALED_PACK_COUNT; ++k) {
        SealedPackDefinition& pack = g_sealed_pack_definitions[k];
        // The name is line k of the pack-name section; it stays empty when the UI strings lack it.
        if (!card_data_ui_string_line("SEALEDDECK_PACKNAMES", k, pack.name, sizeof pack.name)) pack.name[0] = '\0';
        std::memcpy(pack.values, packs[k], sizeof pack.values);
    }
}
