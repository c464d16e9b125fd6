// The card database readers on arbitrary bytes: the first byte chooses the reader ("CARDS.DAT",
// "LEGACY.CSV", "DeckBuilder.csv", "RARITY.CSV" or a field of "info.csv"), the rest is the file.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/rarity.h"

namespace {

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = fuzz_make_private_folder("cards");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string path = g_folder + "cards.bin";
    fuzz_write_input(path, data + 1, size - 1);

    // A count the CSV readers walk: the records they fill stay within the tables whatever the file says.
    global_available_slots = 1 + data[0] % 40;
    switch (data[0] % 5) {
    case 0:
        global_available_slots = read_db_guts(path.c_str());
        for (int i = 0; i < global_available_slots; ++i) {
            const RawCardRecord& r = global_raw_cards_storage[i];
            volatile size_t touched = 0;
            for (const char* text : {r.name, r.second_name, r.type_text, r.rules_text, r.flavour_text, r.artist_name})
                for (const char* p = text; *p != '\0'; ++p) touched = touched + 1;
        }
        FreeBaseTextBuffer();
        break;
    case 1:
        if (ReadLegacyCsv(path.c_str()))
            for (int i = 0; i < global_available_slots; ++i)
                for (const char* text : global_legacy_names[i].text) {
                    volatile char first = text[0];
                    (void)first;
                }
        FreeRaritiesCsvRaw();
        break;
    case 2:
        ReadDeckbuilderCsv(path.c_str(), global_origrarities);
        break;
    case 3:
        LoadRarityCsvCardData(path.c_str());
        break;
    default: {
        char out[40];
        ReadCsvFieldByCsvid(out, sizeof out, data[0] / 5, 1 + data[0] % 12, path.c_str());
        break;
    }
    }
    global_available_slots = 0;
    return 0;
}
