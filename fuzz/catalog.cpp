// The catalog reader and the card-picture loader on arbitrary catalog files: every lookup must answer an entry
// or none, and every entry found must be decoded or refused, without reading or writing outside a buffer.
#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "art/catalog.h"
#include "art/haar.h"

namespace {

std::string g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = fuzz_make_private_folder("catalog");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = g_folder + "SmallArt.cat";
    fuzz_write_input(path, data, size);

    // Direct reads, by names the seeds store.
    static const char* const kNames[] = {"0001.wvl", "0002.wvl", "0003a.wvl", "ab", "ba", "\xFF\x61"};
    const int handle = Catalog_Open(path.c_str());
    for (const char* name : kNames) {
        void* buffer = nullptr;
        const int32_t n = Catalog_ReadEntry(handle, name, &buffer);
        if (n >= 0 && buffer == nullptr) std::abort();
        std::free(buffer);
        Catalog_FindEntryCached(handle, name);
    }
    if (handle != 0) Catalog_Close(handle);

    // The picture loader over the same file as the small-art catalog.
    Wvl_ForgetCatalogs();
    for (const char* name : {"0001.wvl", "0002.wvl", "0003a.wvl"}) {
        const std::string picture = g_folder + name;
        if (WvlEntry* entry = Catalog_LoadWvlEntry(0, picture.c_str(), 0)) {
            Wvl_DecodeToBgr24(nullptr, entry, 48, 40);
            Catalog_Unlock();
        }
        Catalog_LoadWvlEntry(0, picture.c_str(), 1);
    }
    Wvl_ForgetCatalogs();
    return 0;
}
