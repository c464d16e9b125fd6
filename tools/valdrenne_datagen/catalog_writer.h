// Catalog writer: packs named entries into the archive format that src/art/catalog.cpp reads (i32 count,
// directory of {key, offset, length} sorted by signed key, then the data). Keys come from the program's own
// key function. Header-only, shared by the data generator, the fuzz corpus and the tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "art/catalog.h"

struct CatalogWriterEntry {
    std::string name;   // the entry's name as the readers ask for it (lower case, e.g. "0001.wvl")
    std::string bytes;  // its data
};

// Builds the catalog file in *out. Two names with the same key cannot both be stored: the first one given
// is kept and the names left out are listed in *collisions (may be null). Answers false when the file would
// not fit 32-bit offsets.
inline bool catalog_write(const std::vector<CatalogWriterEntry>& entries, std::string* out,
                          std::vector<std::string>* collisions)
{
    struct Placed {
        uint32_t key;
        size_t source;
    };
    std::vector<Placed> placed;
    placed.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) placed.push_back({Catalog_MakeKeyFromPath(entries[i].name.c_str()), i});
    // Stable, so that among equal keys the first entry given stays first and is the one kept.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return static_cast<int32_t>(a.key) < static_cast<int32_t>(b.key);
    });
    std::vector<Placed> kept;
    for (const Placed& p : placed) {
        if (!kept.empty() && kept.back().key == p.key) {
            if (collisions != nullptr) collisions->push_back(entries[p.source].name);
            continue;
        }
        kept.push_back(p);
    }
    uint64_t offset = 4 + kept.size() * sizeof(CatalogEntry);
    std::vector<CatalogEntry> directory;
    for (const Placed& p : kept) {
        const uint64_t length = entries[p.source].bytes.size();
        if (offset + length > UINT32_MAX) return false;
        directory.push_back({p.key, static_cast<uint32_t>(offset), static_cast<uint32_t>(length)});
        offset += length;
    }
    out->clear();
    const int32_t count = static_cast<int32_t>(directory.size());
    out->append(reinterpret_cast<const char*>(&count), 4);
    out->append(reinterpret_cast<const char*>(directory.data()), directory.size() * sizeof(CatalogEntry));
    for (const Placed& p : kept) *out += entries[p.source].bytes;
    return true;
}
