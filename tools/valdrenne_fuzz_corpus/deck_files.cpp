// Seeds of the deck readers. The deck builder's (fuzz/deck_files.cpp): the first byte chooses the reader, even for a
// deck file, odd for a sectioned text file.
#include <string>

#include "corpus.h"

namespace {

// Builds small deck and sectioned-text samples in memory and passes them to fuzz_corpus_write,
// with one selector byte in front of the text. The two macro lines at the end of the file hand the
// functions over under a family name. The writes are joined with &&, so the first one that fails
// ends that function with false and the seeds after it are not written.
bool write_deck_seeds(const FuzzCorpusContext& ctx)
{
    const std::string header = ";Fen Tide\n;Night raid\n;Valdrenne\n;decks@valdrenne.example\n;March 03, 2024\n;12\n"
                               ";Pelloranite\n;Strike early.\n\n";
    // A card line holds a number, a count and a name separated by tabs; the last one has a count
    // of 0.
    const std::string deck = header + ".39\t9\tFen\n.164\t8\tCrag\n.16\t2\tReaver\n.26\t0\tGoat\n";
    const std::string with_variant = header + ".39\t4\tFen\n.vBLUE\n.126\t4\tIsle\n";
    // Same shape as the seeds above, eight comment lines and a blank one, but with CRLF line ends
    // and spaces between the card fields.
    const std::string crlf = ";a\r\n;b\r\n;c\r\n;d\r\n;e\r\n;1\r\n;f\r\n;g\r\n\r\n.7 3 x\r\n";
    const std::string texts = "@STATS\r\n1\r\nCards: %d\r\n\r\n@SHELLPAGE_MULTIDUEL\r\n8\r\nDeck classes\r\nOpen\r\n"
                              "Restricted\r\nTournament\r\nCasual\r\nThemed\r\nMixed\r\n Ante\r\n\r\n";
    // The selector is built as std::string(1, '\0') because a plain "\0" literal would convert to
    // an empty string and lose the byte. The last two seeds share one text and differ only in the
    // selector, 1 and 5.
    return fuzz_corpus_write(ctx, "deck_files", "deck.bin", std::string(1, '\0') + deck) &&
           fuzz_corpus_write(ctx, "deck_files", "variant.bin", std::string(1, '\2') + with_variant) &&
           fuzz_corpus_write(ctx, "deck_files", "crlf.bin", std::string(1, '\4') + crlf) &&
           fuzz_corpus_write(ctx, "deck_files", "texts.bin", std::string(1, '\1') + texts) &&
           fuzz_corpus_write(ctx, "deck_files", "classes.bin", std::string(1, '\5') + texts);
}

// Seeds of the creature deck reader (fuzz/creature_decks.cpp): the first byte chooses the filters.
bool write_creature_deck_seeds(const FuzzCorpusContext& ctx)
{
    const std::string header = ";Bog Lurker\n;Creature deck 56\n;Valdrenne\n;mail\n;date\n;1\n;Pelloranite\n;notes\n\n";
    const std::string base = header + ".239\t16\tFen\n.293\t2\tCrawler\n.347\t0\tRevenant\n.9999\t4\tNone\n";
    // Sections may follow one another directly, as BLUE and FAST do. The last section name is in
    // lower case with a trailing word, and its card line has no name field.
    const std::string sections = base + ".vBLUE\n.vFAST\n.341\t1\tAsp\n.vLARGE\n.181\t1\tFiend\n.vblack x\n.0\t0\n";
    return fuzz_corpus_write(ctx, "creature_decks", "base.bin", std::string(1, '\0') + base) &&
           fuzz_corpus_write(ctx, "creature_decks", "sections.bin", std::string(1, '\x30') + sections) &&
           fuzz_corpus_write(ctx, "creature_decks", "black.bin", std::string(1, '\x2a') + sections);
}

}  // namespace

FUZZ_CORPUS_FAMILY("deck_files", write_deck_seeds);
FUZZ_CORPUS_FAMILY("creature_decks", write_creature_deck_seeds);
