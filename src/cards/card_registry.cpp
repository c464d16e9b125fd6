/*
 * Gathers the {name, function} tables of the listed families into one vector sorted by name, and
 * finds behaviours in it by binary search. The family macro is expanded twice, once to declare the
 * family objects and once to list their addresses, so a single line registers a family in both
 * places. The merge runs at the first look-up and its result is kept. Binding first hands the
 * engine its card routines, then passes the look-up function to the table binder as its resolver.
 */
#include "cards/card_registry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cards/shared_card_routines.h"
#include "duel/duel_card_routines.h"

// Every behaviour family, one line each, in name order: FAMILY(name) stands for the table
// g_<name>_behaviours that the family's own file defines. A new family adds its line; nothing else here changes.
#define CARD_BEHAVIOUR_FAMILIES(FAMILY) \
    FAMILY(artifacts_board)             \
    FAMILY(artifacts_creatures)         \
    FAMILY(artifacts_mana)              \
    FAMILY(artifacts_shapes)            \
    FAMILY(artifacts_shared)            \
    FAMILY(artifacts_targeted)          \
    FAMILY(artifacts_upkeep)            \
    FAMILY(card_frame)                  \
    FAMILY(creatures_combat)            \
    FAMILY(creatures_damage)            \
    FAMILY(creatures_graveyard)         \
    FAMILY(creatures_lords)             \
    FAMILY(creatures_mana)              \
    FAMILY(creatures_pump)              \
    FAMILY(creatures_tap)               \
    FAMILY(creatures_tap_other)         \
    FAMILY(creatures_upkeep)            \
    FAMILY(enchantments2_auras)         \
    FAMILY(enchantments2_global)        \
    FAMILY(enchantments_animation)      \
    FAMILY(enchantments_auras)          \
    FAMILY(enchantments_combat)         \
    FAMILY(enchantments_control)        \
    FAMILY(enchantments_damage)         \
    FAMILY(enchantments_exchange)       \
    FAMILY(enchantments_global)         \
    FAMILY(enchantments_land_auras)     \
    FAMILY(enchantments_lands)          \
    FAMILY(enchantments_mana)           \
    FAMILY(enchantments_punish)         \
    FAMILY(enchantments_upkeep)         \
    FAMILY(enchantments_wards)          \
    FAMILY(fx_expansion_control)        \
    FAMILY(fx_expansion_rows)           \
    FAMILY(fx_land_animation_shared)    \
    FAMILY(instants_damage)             \
    FAMILY(instants_expansion)          \
    FAMILY(instants_pump)               \
    FAMILY(instants_removal)            \
    FAMILY(instants_responses)          \
    FAMILY(instants_words)              \
    FAMILY(lands)                       \
    FAMILY(lands2_abilities)            \
    FAMILY(lands2_duals)                \
    FAMILY(lands_special)               \
    FAMILY(promo_random)                \
    FAMILY(promo_untap_shared)          \
    FAMILY(quorane_artifacts)           \
    FAMILY(quorane_creatures_self)      \
    FAMILY(quorane_creatures_static)    \
    FAMILY(quorane_creatures_targeted)  \
    FAMILY(quorane_enchantments)        \
    FAMILY(quorane_instants)            \
    FAMILY(quorane_sorceries)           \
    FAMILY(sorceries2_ante)             \
    FAMILY(sorceries2_artifacts)        \
    FAMILY(sorceries_damage)            \
    FAMILY(sorceries_hand)              \
    FAMILY(sorceries_mass)              \
    FAMILY(sorceries_tap)               \
    FAMILY(sorceries_zones)             \
    FAMILY(utility)                     \
    FAMILY(utility_card_rows)           \
    FAMILY(vemb2_combat_rules)          \
    FAMILY(vemb2_size_damage)           \
    FAMILY(vemb_artifact_users)         \
    FAMILY(vemb_copies)                 \
    FAMILY(vemb_protectors)             \
    FAMILY(vemb_upkeep_control)         \
    FAMILY(zelk_combat)                 \
    FAMILY(zelk_mana_flow)              \
    FAMILY(zelk_phasing)                \
    FAMILY(zelk_targeted)               \
    /* one line per family, each ending with a backslash */

#define CARD_DECLARE_FAMILY(name) extern const CardBehaviourFamily g_##name##_behaviours;
// FAMILY(lands) becomes the declaration of g_lands_behaviours. The array below takes each address,
// so a listed family that no source defines stops the link instead of failing at run time.
CARD_BEHAVIOUR_FAMILIES(CARD_DECLARE_FAMILY)
#undef CARD_DECLARE_FAMILY

#define CARD_LIST_FAMILY(name) &g_##name##_behaviours,
const CardBehaviourFamily* const g_card_behaviour_families[] = {CARD_BEHAVIOUR_FAMILIES(CARD_LIST_FAMILY)};
#undef CARD_LIST_FAMILY
// Counted from the array itself, so it follows the list with no number to keep in step.
const int g_card_behaviour_family_count =
    static_cast<int>(sizeof(g_card_behaviour_families) / sizeof(g_card_behaviour_families[0]));

namespace {

// Built once, at the first look-up: the families' entries sorted by name (a stable sort, so that a
// duplicate keeps the order of the family list and the test names both families).
const std::vector<CardBehaviourEntry>& merged_table()
{
    // A function-local static is initialised by the first call only; later calls return the same
    // vector. Nothing changes it afterwards, so references to its entries stay valid.
    static const std::vector<CardBehaviourEntry> table = [] {
        std::vector<CardBehaviourEntry> entries;
        for (int f = 0; f < g_card_behaviour_family_count; ++f) {
            const CardBehaviourFamily& family = *g_card_behaviour_families[f];
            // Copies the name pointers, not the text, so a family's names must live as long as the
            // program, as string literals do.
            entries.insert(entries.end(), family.entries, family.entries + family.count);
        }
        // The order must be the strcmp order that the look-up searches by; with another one the
        // binary search would miss names that are present.
        std::stable_sort(entries.begin(), entries.end(), [](const CardBehaviourEntry& a, const CardBehaviourEntry& b) {
            return std::strcmp(a.name, b.name) < 0;
        });
        return entries;
    }();
    return table;
}

}  // namespace

int card_behaviour_count()
{
    return static_cast<int>(merged_table().size());
}

// The index is not checked: it must lie from 0 to card_behaviour_count() - 1.
const CardBehaviourEntry& card_behaviour_entry(int index)
{
    return merged_table()[static_cast<size_t>(index)];
}

CardFunction card_behaviour_by_name(const char* name)
{
    // strcmp may not be given a null pointer, so a null name is answered before the search.
    if (name == nullptr) return nullptr;
    const std::vector<CardBehaviourEntry>& table = merged_table();
    // Finds the first entry whose name is not less than the key. For a name held twice that is the
    // entry of the family listed first, thanks to the stable sort.
    const auto found = std::lower_bound(table.begin(), table.end(), name, [](const CardBehaviourEntry& entry, const char* key) {
        return std::strcmp(entry.name, key) < 0;
    });
    // The search also stops at the next larger name when the key is absent: with only "card_019"
    // and "card_024" in the table, "card_020" lands on "card_024" and must answer null. The end
    // test comes first because the end iterator may not be read.
    if (found == table.end() || std::strcmp(found->name, name) != 0) return nullptr;
    return found->function;
}

// The engine reaches the few routines it calls on the behaviours' behalf through its own table, since the
// behaviours sit above it.
void install_card_routines_in_engine()
{
    // The routines are matched to the members of DuelCardRoutines by position, so their order here
    // must follow that struct.
    duel_install_card_routines(DuelCardRoutines{process_card_enters_play, get_protections_from,
                                                check_attached_aura_can_pay_cost});
}

int bind_card_behaviours()
{
    // Binding the table installs the engine's routines as well, so start-up needs no separate call
    // for them.
    install_card_routines_in_engine();
    return BindCardTableBehaviours(card_behaviour_by_name);
}

int card_row_has_behaviour(int internal_card_id)
{
    // Rejects a bad row before it is used as an index into the two arrays below.
    if (internal_card_id < 0 || internal_card_id >= CARD_FIXED_ROWS) return 0;
    if (g_card_row_is_placeholder[internal_card_id]) return 0;
    return card_behaviour_by_name(g_card_function_names[internal_card_id]) != nullptr ? 1 : 0;
}
