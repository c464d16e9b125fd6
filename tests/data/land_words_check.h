// The check that texts a player reads use this world's land words (Fen, Isle, Grove, Crag, Meadow and their
// walks) and not the common English names of the same lands. Only whole words count: "explains" or "plain"
// are fine, "Forests" and "Plainswalk" are not. The markers of rules texts ("|H", "|S", "|T") and the
// backslash escapes ("\n") are taken apart from the word they touch, so "|HForest" and "\nswamps" are found.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace vtest {

// The foreign land words in text, lower case, in order of appearance; empty when the text is clean.
inline std::vector<std::string> foreign_land_words(const std::string& text)
{
    static const char* const kWords[] = {"swamp",       "swamps",      "swampwalk",    "island",   "islands",
                                         "islandwalk",  "forest",      "forests",      "forestwalk",
                                         "mountain",    "mountains",   "mountainwalk", "plains",   "plainswalk"};
    std::vector<std::string> found;
    std::string word;
    auto close_word = [&] {
        for (const char* w : kWords)
            if (word == w) found.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '|' || c == '\\') && i + 1 < text.size()) {
            close_word();
            ++i;  // the marker's or escape's letter is no part of a word
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        } else {
            close_word();
        }
    }
    close_word();
    return found;
}

inline std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

}  // namespace vtest
