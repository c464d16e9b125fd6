// Which cards are restricted (one copy), banned or played for ante, which are the basic lands, and the class a
// deck earns from them (the statistics dialog's caption). All numbers here are card database ids.
#pragma once

#include <cstddef>
#include <cstdint>

#include "deck/deck_model.h"

constexpr int32_t DECK_RULE_ANTE = 1;
constexpr int32_t DECK_RULE_RESTRICTED = 2;
constexpr int32_t DECK_RULE_BANNED = 4;

struct CardRestriction {
    int32_t card_id;
    int32_t kind;  // DECK_RULE_*
};
static_assert(sizeof(CardRestriction) == 8);
// 32 rows in use, then three empty rows.
constexpr int DECK_RESTRICTION_ROWS = 35;
constexpr int DECK_RESTRICTION_ROWS_USED = 32;
extern const CardRestriction restrictions[DECK_RESTRICTION_ROWS];

// 1 when the card has a row of that kind (card id 0 is never found); else 0.
int check_restricted(int card_id);
int check_banned(int card_id);
int check_ante(int card_id);
// 1 for the five basic lands 188, 164, 91, 239, 126 (white, red, green, black, blue).
int check_basic(int card_id);

// Deck class bits.
constexpr int DECK_CLASS_OVER_LIMIT = 0x01;  // a banned card, or more than 4 copies of a card
constexpr int DECK_CLASS_RESTRICTED = 0x02;  // several copies of a restricted card
constexpr int DECK_CLASS_ONE_RESTRICTED = 0x04;
constexpr int DECK_CLASS_PLAIN = 0x08;  // a card under no rule
constexpr int DECK_CLASS_SINGLES = 0x10;  // no card but basic lands has two copies
constexpr int DECK_CLASS_ANTE = 0x20;

// The class of the deck's distinct entries, basic lands ignored.
int deck_class_bits(const EditedDeck& deck);
// The class's caption from section "SHELLPAGE_MULTIDUEL" of "MP_UIStrings.txt": line 2 for 0x01, else 3 for
// 0x02, 4 for 0x04, 5 for 0x08, 6 for 0x10, else "Unknown"; with 0x20 " / " and line 8 without its first
// character. Answers out.
char* deck_class_text(int bits, char* out, size_t size);
