// The "playdecks" family: the player's deck files of the deck builder, "PlayDeck/<deck name>.dck", built from the
// card catalogue: three two-colour and one-colour decks of 40 cards in the layout the deck builder saves (eight
// ";" header lines, an empty line, one ".<card id>\t<count>\t<name>" line per card). The file name is the deck's
// name, which its first line repeats, as the deck builder's load list requires.
#include <cstdio>
#include <string>
#include <vector>

#include "data/card_catalogue.h"
#include "datagen.h"
#include "deck_cards.h"

namespace {

struct DeckPlan {
    const char* name;      // at most 28 characters, no dot
    const char* second;    // at most 18 characters
    const char* notes;
    int face;              // 1-56
    std::vector<std::pair<int, int>> lands;  // basic land card id, copies
    std::vector<int> colours;                // colour codes the spells are taken from
};

std::string deck_text(const CardCatalogue& catalogue, const DeckPlan& plan, uint32_t seed, std::string* error)
{
    std::string text;
    text += ";" + std::string(plan.name) + "\n";
    text += ";" + std::string(plan.second) + "\n";
    text += ";Valdrenne\n;decks@valdrenne.example\n;March 03, 2024\n";
    text += ";" + std::to_string(plan.face) + "\n";
    text += ";Pelloranite\n";
    text += ";" + std::string(plan.notes) + "\n\n";
    int total = 0;
    for (const auto& [card_id, copies] : plan.lands) {
        text += "." + std::to_string(card_id) + "\t" + std::to_string(copies) + "\t" +
                catalogue.records[static_cast<size_t>(card_id)].name + "\n";
        total += copies;
    }
    // Spells of the deck's colours, one or two copies each, walking the catalogue from a place the seed picks.
    std::vector<int> candidates;
    for (size_t id = 0; id < catalogue.records.size() && id < 900; ++id) {
        const CatalogueRecord& record = catalogue.records[id];
        if (!record.defined || deck_card_excluded(static_cast<int>(id)) || record.kind_code < 2 || record.kind_code > 7 ||
            record.kind_code == 5)
            continue;
        for (int colour : plan.colours)
            if (record.frame_color == colour) candidates.push_back(static_cast<int>(id));
    }
    if (candidates.size() < 16) {
        *error = std::string("too few cards for the deck ") + plan.name;
        return "";
    }
    size_t at = seed % candidates.size();
    for (size_t k = 0; total < 40 && k < candidates.size(); ++k, at = (at + 1) % candidates.size()) {
        const int card_id = candidates[at];
        if (text.find("\n." + std::to_string(card_id) + "\t") != std::string::npos) continue;
        const int copies = total + 2 <= 40 && k % 3 != 2 ? 2 : 1;
        text += "." + std::to_string(card_id) + "\t" + std::to_string(copies) + "\t" +
                catalogue.records[static_cast<size_t>(card_id)].name + "\n";
        total += copies;
    }
    if (total < 40) {
        *error = std::string("too few cards for the deck ") + plan.name;
        return "";
    }
    return text;
}

bool write_play_decks(const DatagenContext& ctx)
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    const DeckPlan plans[] = {
        {"Fen and Crag", "Night raid", "Strike early, let the fen take the rest.", 12, {{239, 9}, {164, 8}}, {1, 7}},
        {"Grove Wardens", "Green wall", "Big creatures behind a wall of roots.", 27, {{91, 17}}, {5}},
        {"Isle and Meadow", "Sky and shore", "Flyers and tricks; keep an answer in hand.", 41, {{126, 8}, {188, 9}},
         {2, 8}},
    };
    for (const DeckPlan& plan : plans) {
        std::string error;
        const std::string text = deck_text(catalogue, plan, ctx.seed, &error);
        if (text.empty()) {
            std::fprintf(stderr, "valdrenne_datagen: playdecks: %s\n", error.c_str());
            return false;
        }
        if (!datagen_write(ctx, std::string("PlayDeck/") + plan.name + ".dck", text)) return false;
    }
    return true;
}

}  // namespace

DATAGEN_FAMILY("playdecks", 12, write_play_decks);
