// Seeds of the card database readers (fuzz/card_files.cpp): the five files the generator writes from the card
// catalogue, each behind the byte that chooses its reader (0 "CARDS.DAT", 1 "LEGACY.CSV", 2 "DeckBuilder.csv",
// 3 "RARITY.CSV", 4 a field of "info.csv"). The database file holds every card id the game refers to and cannot
// be made smaller; the text files also come cut to their first lines, which the readers refuse at different
// places, so the fuzzer starts from both a sound file and the ends of its checks.
#include <cstdio>
#include <string>
#include <vector>

#include "corpus.h"
#include "data/card_catalogue.h"
#include "data/card_files_writer.h"

namespace {

int reader_of(const std::string& name)
{
    if (name == "CARDS.DAT") return 0;
    if (name == "LEGACY.CSV") return 1;
    if (name == "DeckBuilder.csv") return 2;
    if (name == "RARITY.CSV") return 3;
    if (name == "info.csv") return 4;
    return -1;
}

// The first n lines of a text file.
std::string first_lines(const std::string& text, int n)
{
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return at == std::string::npos ? text : text.substr(0, at);
}

bool write_card_file_seeds(const FuzzCorpusContext& ctx)
{
    std::vector<CardFile> files;
    std::string error;
    if (!write_card_files(builtin_card_catalogue(), &files, &error)) {
        std::fprintf(stderr, "valdrenne_fuzz_corpus: card files: %s\n", error.c_str());
        return false;
    }
    bool ok = true;
    int written = 0;
    for (const CardFile& file : files) {
        const int reader = reader_of(file.name);
        if (reader < 0) continue;
        const std::string bytes(file.bytes.begin(), file.bytes.end());
        ok = fuzz_corpus_write(ctx, "card_files", file.name + ".bin", std::string(1, static_cast<char>(reader)) + bytes) &&
             ok;
        ++written;
        if (reader == 0) continue;
        // The info file's field reader takes its card id and column from the selector byte: a few of each.
        const int selector = reader == 4 ? reader + 5 * 7 : reader;
        ok = fuzz_corpus_write(ctx, "card_files", file.name + ".head.bin",
                               std::string(1, static_cast<char>(selector)) + first_lines(bytes, 12)) &&
             ok;
    }
    if (written != 5) {
        std::fprintf(stderr, "valdrenne_fuzz_corpus: card files: %d of the five files were made\n", written);
        return false;
    }
    return ok;
}

}  // namespace

FUZZ_CORPUS_FAMILY("card_files", write_card_file_seeds);
