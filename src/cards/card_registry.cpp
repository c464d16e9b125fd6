#include "cards/card_registry.h"

#include <cstring>

#include "cards/card_frame.h"
#include "cards/lands.h"
#include "cards/utility.h"

// Keep the entries sorted by name (strcmp order): the look-up is a binary search.
const CardBehaviourEntry g_card_behaviour_table[] = {
    {"card_000", card_000},
    {"card_001", card_001},
    {"card_002", card_002},
    {"card_003", card_003},
    {"card_004", card_004},
    {"card_activation", card_activation},
    {"card_add_ability", card_add_ability},
    {"card_damage", card_damage},
    {"card_damage_legacy", card_damage_legacy},
    {"card_data_card", card_data_card},
    {"card_draw_card", card_draw_card},
    {"card_dummy", card_dummy},
    {"card_generic", card_generic},
    {"card_graveyard", card_graveyard},
    {"card_no_attack", card_no_attack},
    {"card_power_up", card_power_up},
    {"card_stoning", card_stoning},
    {"card_take_ability", card_take_ability},
    {"card_unblockable", card_unblockable},
};
const int g_card_behaviour_count = static_cast<int>(sizeof(g_card_behaviour_table) / sizeof(g_card_behaviour_table[0]));

CardFunction card_behaviour_by_name(const char* name)
{
    if (name == nullptr) return nullptr;
    int low = 0;
    int high = g_card_behaviour_count - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = std::strcmp(name, g_card_behaviour_table[middle].name);
        if (order == 0) return g_card_behaviour_table[middle].function;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

int bind_card_behaviours()
{
    return BindCardTableBehaviours(card_behaviour_by_name);
}
