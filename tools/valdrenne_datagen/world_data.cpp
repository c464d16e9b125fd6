// The "world_data" family: the adventure's card side files, written from the card catalogue the program is built
// from. "concise.csv" gives every fixed card-table row its rarity (1 common, 2 uncommon, 3 rare) and the offset of
// its line in the card text file (-1: none is shipped). "hints.txt" holds the town hints: a header
// ".<first card id> <second card id> <difficulty letters>" and the hint's text on the next non-blank line; the
// hints pair cards of one colour that help each other.
#include <cstdio>
#include <string>
#include <vector>

#include "data/card_catalogue.h"
#include "datagen.h"

namespace {

int concise_rarity(int record_code)
{
    switch (record_code) {
    case 2:
    case 3: return 3;
    case 4: return 2;
    default: return 1;
    }
}

bool write_concise(const DatagenContext& ctx, const CardCatalogue& catalogue)
{
    std::string text;
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
        const CatalogueRow& r = catalogue.rows[static_cast<size_t>(row)];
        const int id = r.data.card_id;
        int code = 1;
        if (id >= 0 && static_cast<size_t>(id) < catalogue.records.size() && catalogue.records[static_cast<size_t>(id)].defined)
            code = catalogue.records[static_cast<size_t>(id)].rarity;
        text += std::to_string(row) + " " + std::to_string(concise_rarity(code)) + " -1\r\n";
    }
    return datagen_write(ctx, "concise.csv", text);
}

bool write_hints(const DatagenContext& ctx, const CardCatalogue& catalogue)
{
    // Per colour the real cards of two kinds: creatures and enchantments; a hint pairs the k-th of each.
    const char* kColourWords[6] = {"", "Fen", "Isle", "Grove", "Crag", "Meadow"};
    const char* kPhrases[4] = {
        "%s grows much stronger beside %s; a wise player keeps both in one deck.",
        "Those who field %s should look for %s in the markets of the %s.",
        "%s and %s make a fine pair: one holds the line while the other wins the day.",
        "A traveller told of a duel won by %s with the help of %s.",
    };
    const char* kLetters[4] = {"ABCD", "AB", "BCD", "CD"};
    std::string text = "Hints of the towns\r\n\r\n";
    int written = 0;
    for (int colour = 1; colour <= 5; ++colour) {
        const uint8_t bit = static_cast<uint8_t>(1 << colour);
        std::vector<int> creatures, enchantments;
        for (int row = 5; row < CARD_FIXED_ROWS - 57; ++row) {
            const CatalogueRow& r = catalogue.rows[static_cast<size_t>(row)];
            if (!r.defined || r.placeholder || r.data.colors != bit) continue;
            if ((r.data.type & 0x02) != 0) creatures.push_back(row);
            if ((r.data.type & 0x04) != 0) enchantments.push_back(row);
        }
        for (size_t k = 0; k < 10 && k < creatures.size() && k < enchantments.size(); ++k) {
            const CardData& a = catalogue.rows[static_cast<size_t>(creatures[k * creatures.size() / 10])].data;
            const CardData& b = catalogue.rows[static_cast<size_t>(enchantments[k * enchantments.size() / 10])].data;
            char line[512];
            const char* phrase = kPhrases[written % 4];
            if (written % 4 == 1)
                std::snprintf(line, sizeof line, phrase, a.short_name, b.short_name, kColourWords[colour]);
            else
                std::snprintf(line, sizeof line, phrase, a.short_name, b.short_name);
            text += "." + std::to_string(a.card_id) + " " + std::to_string(b.card_id) + " " + kLetters[written % 4] + "\r\n";
            if (written % 3 == 0) text += "\r\n";  // some headers stand apart from their text
            // The popup says the hint as a townsman's words after its own sentence, and closes the quotation:
            // the text opens it (Windows-1252's left double quotation mark), a space apart from that sentence.
            text += " \x93" + std::string(line) + "\r\n";
            ++written;
        }
    }
    return datagen_write(ctx, "hints.txt", text);
}

bool write_world_data(const DatagenContext& ctx)
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    return write_concise(ctx, catalogue) && write_hints(ctx, catalogue);
}

}  // namespace

DATAGEN_FAMILY("world_data", 12, write_world_data);
