// The creature deck reader on arbitrary bytes: the first byte chooses the colour mask and the variant the
// encounter's filters pass, the rest is the file. Whatever the file, the list holds at most its 200 entries, no
// stored count lies outside 0-500 and the result is one the reader documents.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adventure/creature_decks.h"
#include "duel/duel_handoff.h"
#include "fuzz_support.h"

namespace {

std::string g_folder;
int32_t g_list[CREATURE_DECK_LIST_ENTRIES + 1][2];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = fuzz_make_private_folder("creature-deck");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string path = g_folder + "deck.dck";
    fuzz_write_input(path, data + 1, size - 1);
    static const int kVariants[5] = {-1, 0, 1, 2, 6};
    g_valdrenne_difficulty = data[0] & 3;
    std::memset(g_list, 0, sizeof g_list);
    // One entry past the list stays untouched: the reader writes inside its 200 entries only.
    g_list[CREATURE_DECK_LIST_ENTRIES][0] = 0x5A5A;
    const int result = ParseDeckFileIntoInitialLibrary(path.c_str(), g_list, (data[0] >> 2) & 0x3F, kVariants[(data[0] >> 5) % 5]);
    if (result < -4 || result > 55) std::abort();
    if (g_list[CREATURE_DECK_LIST_ENTRIES][0] != 0x5A5A) std::abort();
    for (int i = 0; i < CREATURE_DECK_LIST_ENTRIES; ++i)
        if (g_list[i][1] < 0 || g_list[i][1] > 500) std::abort();
    return 0;
}
