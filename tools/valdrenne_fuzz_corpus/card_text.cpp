// Seeds of the card text target (fuzz/card_text.cpp): rules texts of the card catalogue and the texts whose
// layout has rules of its own (ten as one symbol, a colon after a symbol, line feeds, unknown codes, marks).
#include <cstdio>
#include <string>

#include "corpus.h"
#include "data/card_catalogue.h"

namespace {

bool card_text_seeds(const FuzzCorpusContext& ctx)
{
    const char* const edges[] = {"|10", "|1|0", "|G: Add |G.", "A\n\nB", "|Z and |", "|H2|S", "|Sblack |Hfen",
                                 "Illus. %s %d %%", "Unbelievably long words wrap", "|2|W|U|B|R|G|X|T"};
    bool ok = true;
    int n = 0;
    for (const char* edge : edges) ok = fuzz_corpus_write(ctx, "card_text", "edge_" + std::to_string(n++), edge) && ok;
    const CardCatalogue& catalogue = builtin_card_catalogue();
    int written = 0;
    for (size_t id = 0; id < catalogue.records.size() && written < 30; id += 13) {
        const CatalogueRecord& record = catalogue.records[id];
        if (!record.defined || record.rules.empty()) continue;
        ok = fuzz_corpus_write(ctx, "card_text", "rules_" + std::to_string(id), record.rules) && ok;
        ++written;
    }
    return ok;
}

}  // namespace

FUZZ_CORPUS_FAMILY("card_text", card_text_seeds);
