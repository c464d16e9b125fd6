// What valdrenne_deckrun prints of the pool its visit wrote back, read by the tests that drive it.
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace vtest {

// A card of the pool: its copies in the deck and outside it.
struct PoolCard {
    int in_deck = 0;
    int in_library = 0;
};

// The pool by card id, from the run's "card <id> <in deck> <in the library>" lines.
inline std::map<int, PoolCard> pool_of(const std::string& out)
{
    std::map<int, PoolCard> cards;
    std::istringstream lines(out);
    std::string word;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int id = 0;
        PoolCard card;
        if (fields >> word && word == "card" && fields >> id >> card.in_deck >> card.in_library) cards[id] = card;
    }
    return cards;
}

}  // namespace vtest
