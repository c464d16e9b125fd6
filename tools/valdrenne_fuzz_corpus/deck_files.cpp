// Seeds of the deck builder's readers (fuzz/deck_files.cpp): the first byte chooses the reader, even for a deck
// file, odd for a sectioned text file.
#include <string>

#include "corpus.h"

namespace {

bool write_deck_seeds(const FuzzCorpusContext& ctx)
{
    const std::string header = ";Fen Tide\n;Night raid\n;Valdrenne\n;decks@valdrenne.example\n;March 03, 2024\n;12\n"
                               ";Pelloranite\n;Strike early.\n\n";
    const std::string deck = header + ".39\t9\tFen\n.164\t8\tCrag\n.16\t2\tReaver\n.26\t0\tGoat\n";
    const std::string with_variant = header + ".39\t4\tFen\n.vBLUE\n.126\t4\tIsle\n";
    const std::string crlf = ";a\r\n;b\r\n;c\r\n;d\r\n;e\r\n;1\r\n;f\r\n;g\r\n\r\n.7 3 x\r\n";
    const std::string texts = "@STATS\r\n1\r\nCards: %d\r\n\r\n@SHELLPAGE_MULTIDUEL\r\n8\r\nDeck classes\r\nOpen\r\n"
                              "Restricted\r\nTournament\r\nCasual\r\nThemed\r\nMixed\r\n Ante\r\n\r\n";
    return fuzz_corpus_write(ctx, "deck_files", "deck.bin", std::string(1, '\0') + deck) &&
           fuzz_corpus_write(ctx, "deck_files", "variant.bin", std::string(1, '\2') + with_variant) &&
           fuzz_corpus_write(ctx, "deck_files", "crlf.bin", std::string(1, '\4') + crlf) &&
           fuzz_corpus_write(ctx, "deck_files", "texts.bin", std::string(1, '\1') + texts) &&
           fuzz_corpus_write(ctx, "deck_files", "classes.bin", std::string(1, '\5') + texts);
}

}  // namespace

FUZZ_CORPUS_FAMILY("deck_files", write_deck_seeds);
