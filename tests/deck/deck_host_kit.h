// The host a visit of the deck builder reads through its ten export names: a pool, gold, the shop's entries, the
// deck's name and the current deck, every card selling for seven gold.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "deck/deck_model.h"
#include "deck/deckdll.h"
#include "win32/winbase_compat.h"

namespace decktest {

inline int32_t g_pool[DECK_POOL_HOST_ENTRIES];
inline int32_t g_gold = 0;
inline DeckShopEntry g_shop[12];
inline char g_deck_name[260];
inline int32_t g_current = 0;

inline int sell_price(int)
{
    return 7;
}

// Registers every export but those named in left_out, which are registered as missing.
inline void register_exports(const std::vector<std::string>& left_out)
{
    const std::pair<const char*, void*> all[] = {
        {"CardIDFromType", reinterpret_cast<void*>(&CardIDFromType)},
        {"CardTypeFromID", reinterpret_cast<void*>(&CardTypeFromID)},
        {"CardInDeck", reinterpret_cast<void*>(&CardInDeck)},
        {"SetCardInDeck", reinterpret_cast<void*>(&SetCardInDeck)},
        {"SellPrice", reinterpret_cast<void*>(&sell_price)},
        {"deck", g_pool},
        {"Gold", &g_gold},
        {"Scards", g_shop},
        {"szDeckName", g_deck_name},
        {"_currentDeck", &g_current},
    };
    for (const auto& [name, address] : all) {
        bool out = false;
        for (const std::string& n : left_out) out = out || n == name;
        valdrenne_register_proc_export(name, out ? nullptr : address);
    }
}

}  // namespace decktest
