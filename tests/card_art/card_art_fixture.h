// Data folders for the tests of the card art and card drawing libraries, made by the tests themselves: the
// card-art palette, a "CARDS.DAT" of chosen records (names and art-version counts), and art catalogs of
// one-colour pictures, each (card, version) in a colour of its own, so that a test can tell from a pixel which
// picture was drawn. The frames, symbols, overlays and fonts come from the generator when a test asks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../tools/valdrenne_datagen/catalog_writer.h"
#include "../../tools/valdrenne_datagen/card_art_painter.h"
#include "../../tools/valdrenne_datagen/palette_writer.h"
#include "../../tools/valdrenne_datagen/wvl_encoder.h"
#include "support/test_support.h"

namespace cardtest {

struct Colour {
    int r, g, b;
};

// The colour of a (card, version) picture: far apart for neighbouring cards and versions.
inline Colour picture_colour(int card, int version)
{
    const uint32_t h = card_art_detail::mix_bits(static_cast<uint32_t>(card) * 131u + static_cast<uint32_t>(version) * 7u + 1u);
    return {40 + static_cast<int>(h & 0xFF) * 170 / 255, 40 + static_cast<int>((h >> 8) & 0xFF) * 170 / 255,
            40 + static_cast<int>((h >> 16) & 0xFF) * 170 / 255};
}

inline bool near(Colour a, int r, int g, int b, int tolerance = 6)
{
    return std::abs(a.r - r) <= tolerance && std::abs(a.g - g) <= tolerance && std::abs(a.b - b) <= tolerance;
}

// A one-colour WVL entry, 32 x 32 (a single piece whose low band is the whole plane, so it decodes exactly).
inline std::string solid_picture(Colour c)
{
    const int side = 32;
    std::vector<uint8_t> bgr(static_cast<size_t>(side) * side * 3);
    for (size_t i = 0; i < bgr.size(); i += 3) {
        bgr[i] = static_cast<uint8_t>(c.b);
        bgr[i + 1] = static_cast<uint8_t>(c.g);
        bgr[i + 2] = static_cast<uint8_t>(c.r);
    }
    std::string bytes, error;
    if (!wvl_encode(bgr.data(), side, side, side * 3, WvlEncodeOptions{1, side, 0, 1}, &bytes, &error)) std::abort();
    return bytes;
}

// One record of the hand-made card file.
struct CardFileRecord {
    int id;
    std::string name;
    int art_versions;
};

// "CARDS.DAT": count records of 152 bytes (card id at 0, name offset at 4, art versions at 68), then the
// blob of names. Ids not listed get the name "Blank" and one version.
inline std::string card_file(const std::vector<CardFileRecord>& listed, int count)
{
    std::map<int, CardFileRecord> by_id;
    for (const CardFileRecord& r : listed) by_id[r.id] = r;
    std::string blob;
    std::vector<uint8_t> records(static_cast<size_t>(count) * 152, 0);
    for (int id = 0; id < count; ++id) {
        auto it = by_id.find(id);
        const std::string name = it != by_id.end() ? it->second.name : "Blank";
        const int32_t versions = it != by_id.end() ? it->second.art_versions : 1;
        const uint32_t offset = static_cast<uint32_t>(blob.size());
        blob += name;
        blob.push_back('\0');
        uint8_t* record = records.data() + static_cast<size_t>(id) * 152;
        const int32_t card_id = id;
        std::memcpy(record, &card_id, 4);
        std::memcpy(record + 4, &offset, 4);
        std::memcpy(record + 68, &versions, 4);
    }
    std::string bytes(8, '\0');
    const int32_t n = count;
    const uint32_t length = static_cast<uint32_t>(blob.size());
    std::memcpy(&bytes[0], &n, 4);
    std::memcpy(&bytes[4], &length, 4);
    bytes.append(reinterpret_cast<const char*>(records.data()), records.size());
    bytes += blob;
    return bytes;
}

// Both art catalogs (in the folder, or in the folder below it) with a one-colour picture per name: "%04d.wvl" for
// version 0, "%04d%c.wvl" for the lettered versions 1..versions-1 when versions >= 2.
inline void write_catalogs_at(const vtest::TempDir& folder, const std::string& below,
                              const std::vector<CardFileRecord>& cards)
{
    std::vector<CatalogWriterEntry> entries;
    for (const CardFileRecord& card : cards) {
        for (int version = 0; version < (card.art_versions >= 2 ? card.art_versions : 1); ++version) {
            char name[16];
            if (version == 0) {
                std::snprintf(name, sizeof name, "%04d.wvl", card.id);
            } else {
                std::snprintf(name, sizeof name, "%04d%c.wvl", card.id, 'a' + version - 1);
            }
            entries.push_back({name, solid_picture(picture_colour(card.id, version))});
        }
    }
    std::string bytes;
    std::vector<std::string> collisions;
    if (!catalog_write(entries, &bytes, &collisions) || !collisions.empty()) std::abort();
    const std::string prefix = below.empty() ? "" : below + "/";
    folder.write(prefix + "CardArt/SmallArt.cat", bytes);
    folder.write(prefix + "CardArt/MedArt.cat", bytes);
}

inline void write_catalogs(const vtest::TempDir& folder, const std::vector<CardFileRecord>& cards)
{
    write_catalogs_at(folder, "", cards);
}

// The palette, in the folder or in the folder below it.
inline void write_palette_at(const vtest::TempDir& folder, const std::string& below)
{
    folder.write((below.empty() ? "" : below + "/") + "DUELPALall.TR", palette_text(duel_palette_colours()));
}

inline void write_palette(const vtest::TempDir& folder)
{
    write_palette_at(folder, "");
}

// Runs the generator's families into the folder; true when it succeeded.
inline bool generate(const vtest::TempDir& folder, const std::string& families)
{
    return vtest::generate_data(folder.path(), families);
}

}  // namespace cardtest
