// Card art: a picture for every card of the catalogue (and every art version of it), coded with the program's
// wavelet format and packed into "CardArt/SmallArt.cat" (single-piece pictures of 160 x 139 for small cards)
// and "CardArt/MedArt.cat" (four-piece pictures of 320 x 278 for full cards). The card-art palette is the
// family "card_palette" (card_palette.cpp).
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "card_art_painter.h"
#include "catalog_writer.h"
#include "data/card_catalogue.h"
#include "datagen.h"
#include "wvl_encoder.h"

namespace {

constexpr int kSmallWidth = 160;
constexpr int kSmallHeight = 139;
constexpr int kMediumWidth = 320;
constexpr int kMediumHeight = 278;
// Low band 10 gives four levels at both sizes; details rounded to 8 at the finest level keep the pictures
// within a few steps per channel of what was drawn.
constexpr WvlEncodeOptions kSmallOptions{1, 10, 1, 8};
constexpr WvlEncodeOptions kMediumOptions{4, 10, 1, 8};

struct ArtJob {
    CardArtSubject subject;
    std::string name;  // "0042.wvl", "0042a.wvl"
    std::string small;
    std::string medium;
    std::string error;
};

void encode_job(ArtJob* job, uint32_t seed)
{
    std::vector<uint8_t> pixels;
    paint_card_art(job->subject, seed, kSmallWidth, kSmallHeight, &pixels);
    if (!wvl_encode(pixels.data(), kSmallWidth, kSmallHeight, kSmallWidth * 3, kSmallOptions, &job->small, &job->error)) return;
    paint_card_art(job->subject, seed, kMediumWidth, kMediumHeight, &pixels);
    wvl_encode(pixels.data(), kMediumWidth, kMediumHeight, kMediumWidth * 3, kMediumOptions, &job->medium, &job->error);
}

bool write_catalog(const DatagenContext& ctx, const char* relative, const std::vector<CatalogWriterEntry>& entries)
{
    std::string bytes;
    std::vector<std::string> collisions;
    if (!catalog_write(entries, &bytes, &collisions)) {
        std::fprintf(stderr, "valdrenne_datagen: %s is too large for a catalog\n", relative);
        return false;
    }
    // Names sharing a key cannot both be stored; the card left out shows the other card's picture.
    for (const std::string& name : collisions) {
        std::fprintf(stderr, "valdrenne_datagen: %s: %s shares its key with an earlier picture and is left out\n", relative,
                     name.c_str());
    }
    return datagen_write(ctx, relative, bytes);
}

bool write_card_art(const DatagenContext& ctx)
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    std::vector<ArtJob> jobs;
    for (size_t id = 0; id < catalogue.records.size() && id <= 9999; ++id) {
        const CatalogueRecord& record = catalogue.records[id];
        if (!record.defined) continue;
        // The plain picture, and for a card with several versions one lettered picture per version.
        const int versions = record.art_versions >= 2 ? std::min(record.art_versions, 26) : 0;
        for (int version = 0; version <= versions; ++version) {
            ArtJob job;
            job.subject = {static_cast<int>(id), version, record.frame_color, record.kind_code};
            char name[16];
            if (version == 0) {
                std::snprintf(name, sizeof name, "%04zu.wvl", id);
            } else {
                std::snprintf(name, sizeof name, "%04zu%c.wvl", id, 'a' + version - 1);
            }
            job.name = name;
            jobs.push_back(std::move(job));
        }
    }

    // Pictures are independent: a few threads share them out, each result in its own slot, so the files do
    // not depend on the order the threads finish in.
    const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (size_t i = w; i < jobs.size(); i += workers) encode_job(&jobs[i], ctx.seed);
        });
    }
    for (std::thread& t : threads) t.join();

    std::vector<CatalogWriterEntry> small;
    std::vector<CatalogWriterEntry> medium;
    for (ArtJob& job : jobs) {
        if (!job.error.empty()) {
            std::fprintf(stderr, "valdrenne_datagen: card art %s: %s\n", job.name.c_str(), job.error.c_str());
            return false;
        }
        small.push_back({job.name, std::move(job.small)});
        medium.push_back({job.name, std::move(job.medium)});
    }
    return write_catalog(ctx, "CardArt/SmallArt.cat", small) && write_catalog(ctx, "CardArt/MedArt.cat", medium);
}

}  // namespace

DATAGEN_FAMILY("card_art", 30, write_card_art);
