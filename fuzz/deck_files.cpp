// The deck builder's readers on arbitrary bytes: the first byte chooses the deck file reader or the sectioned
// text reader (with one of a few section names), the rest is the file.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "data/card_db.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"

namespace {

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = fuzz_make_private_folder("deck");
    std::snprintf(deckdll_base_directory, sizeof deckdll_base_directory, "%s", g_folder.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string name = "input.txt";
    fuzz_write_input(g_folder + name, data + 1, size - 1);
    // Card ids below this count are known cards (with empty names): the reader may add them, and no other.
    global_available_slots = 200 + data[0] % 64;
    if (data[0] % 2 == 0) {
        std::snprintf(global_deck_filename, sizeof global_deck_filename, "%s", (g_folder + name).c_str());
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        if (load_deck()) {
            int total = 0;
            for (int i = 0; i < global_edited_deck.entry_count; ++i) {
                if (!deck_card_known(global_edited_deck.entries[i].card_id)) std::abort();
                total += global_edited_deck.entries[i].count;
            }
            if (total != global_edited_deck.total || global_edited_deck.entry_count > DECK_ENTRIES_MAX) std::abort();
        }
    } else {
        static const char* const kSections[] = {"STATS", "ARTISTLINE", "SHELLPAGE_MULTIDUEL", "A"};
        const int count = deckdll_load_text(name.c_str(), kSections[(data[0] / 2) % 4]);
        if (count > DECK_TEXT_LINES) std::abort();
        for (int i = 0; i < count; ++i)
            if (std::strlen(text_lines[i]) >= 80) std::abort();
    }
    return 0;
}
