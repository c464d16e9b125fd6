// The card behaviours by name. The card table names each row's behaviour function ("card_000",
// "card_dummy", ...); binding the table once at start-up turns those names into functions. A row whose name
// is in no table keeps card_behaviour_unbound and answers 0 to every event.
//
// Each behaviour file (a family) keeps its own table of {name, function} entries and publishes it as one
// CardBehaviourFamily; card_registry.cpp lists the families, one line each, and merges their tables into one
// sorted table at the first look-up. A family's table need not be sorted.
#pragma once

#include <cstddef>

#include "data/carddata.h"

struct CardBehaviourEntry {
    const char* name;
    CardFunction function;
};

struct CardBehaviourFamily {
    const char* name;  // the family's file, for reports
    const CardBehaviourEntry* entries;
    int count;
};

// The family of a file's table: `extern const CardBehaviourFamily g_<family>_behaviours =
// card_behaviour_family("<family>", table);` (constant-initialised, so no start-up order matters).
template <size_t N>
constexpr CardBehaviourFamily card_behaviour_family(const char* name, const CardBehaviourEntry (&entries)[N])
{
    return CardBehaviourFamily{name, entries, static_cast<int>(N)};
}

// The families card_registry.cpp lists, and their number.
extern const CardBehaviourFamily* const g_card_behaviour_families[];
extern const int g_card_behaviour_family_count;

// The merged table, sorted by name (strcmp order): its length and its entries. A name two families both
// define stays twice in it (a test reports it); look-ups then find one of them.
int card_behaviour_count();
const CardBehaviourEntry& card_behaviour_entry(int index);

// The function of that name, nullptr when none has it (a CardBehaviourResolver).
CardFunction card_behaviour_by_name(const char* name);

// Points every row of the card table at its behaviour (BindCardTableBehaviours with the table above).
// Answers how many rows stay unbound.
int bind_card_behaviours();

// 1 when fixed row internal_card_id (0-705) has its behaviour: the catalogue holds a card there (not a
// placeholder) and the merged table knows the function the catalogue names for it. The rows whose whole
// behaviour is their row (card_dummy) count.
int card_row_has_behaviour(int internal_card_id);
