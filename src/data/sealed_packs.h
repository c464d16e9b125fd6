// The fixed sealed-deck definitions: starter templates and the nine pack definitions whose names come from
// the UI strings. Nothing in the program reads them beyond keeping them filled.
#pragma once

constexpr int SEALED_PACK_COUNT = 9;
constexpr int SEALED_PACK_NAME_BYTES = 52;

struct SealedPackDefinition {
    char name[SEALED_PACK_NAME_BYTES];  // line k of the UI strings section "SEALEDDECK_PACKNAMES"
    int values[5];
};

extern int g_sealed_starter_templates[3][4];
extern SealedPackDefinition g_sealed_pack_definitions[SEALED_PACK_COUNT];

// Fills the starter templates and the pack definitions (names from the UI strings; "" while none).
void SetSealedPackDefinitions();
