// The card behaviours by name. The card table names each row's behaviour function ("card_000",
// "card_dummy", ...); this one table turns those names into functions. Every behaviour file adds its
// functions to the table in card_registry.cpp, so that binding the card table once at start-up reaches all
// of them; a row whose name is in no entry keeps card_behaviour_unbound and answers 0 to every event.
#pragma once

#include "data/carddata.h"

struct CardBehaviourEntry {
    const char* name;
    CardFunction function;
};

// The table, sorted by name (a test checks it), and its length.
extern const CardBehaviourEntry g_card_behaviour_table[];
extern const int g_card_behaviour_count;

// The function of that name, nullptr when none has it (a CardBehaviourResolver).
CardFunction card_behaviour_by_name(const char* name);

// Points every row of the card table at its behaviour (BindCardTableBehaviours with the table above).
// Answers how many rows stay unbound.
int bind_card_behaviours();
