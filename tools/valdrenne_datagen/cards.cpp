// The card database files, written from the card catalogue that the program itself is built from:
// "CARDS.DAT", "RARITY.CSV", "LEGACY.CSV", "DeckBuilder.csv" and "info.csv".
#include <cstdio>

#include "data/card_catalogue.h"
#include "data/card_files_writer.h"
#include "datagen.h"

namespace {

bool write_cards(const DatagenContext& ctx)
{
    std::vector<CardFile> files;
    std::string error;
    if (!write_card_files(builtin_card_catalogue(), &files, &error)) {
        std::fprintf(stderr, "valdrenne_datagen: cards: %s\n", error.c_str());
        return false;
    }
    for (const CardFile& file : files)
        if (!datagen_write(ctx, file.name, file.bytes)) return false;
    return true;
}

}  // namespace

DATAGEN_FAMILY("cards", 10, write_cards);
