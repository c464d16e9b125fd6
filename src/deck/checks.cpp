/*
 * Looks cards up in a fixed table of deck rules and boils a deck down to class bits, which are
 * then turned into a caption. The single-card checks share one table scan; deck_class_bits runs
 * them over the deck's entries, and deck_class_text reads the resulting bits. The bits add up, so
 * one deck can carry several, and it is the caption step that picks the gravest. Nothing here
 * changes the deck.
 */
#include "deck/checks.h"

#include <cstring>

#include "deck/deck_text.h"
#include "win32/text_copy.h"

const CardRestriction restrictions[DECK_RESTRICTION_ROWS] = {
    {1, DECK_RULE_RESTRICTED},   {10, DECK_RULE_RESTRICTED},  {14, DECK_RULE_RESTRICTED},  {17, DECK_RULE_RESTRICTED},
    {18, DECK_RULE_RESTRICTED},  {25, DECK_RULE_RESTRICTED},  {30, DECK_RULE_BANNED},      {43, DECK_RULE_ANTE},
    {56, DECK_RULE_ANTE},        {60, DECK_RULE_ANTE},        {62, DECK_RULE_RESTRICTED},  {80, DECK_RULE_RESTRICTED},
    {92, DECK_RULE_RESTRICTED},  {162, DECK_RULE_BANNED},     {165, DECK_RULE_RESTRICTED}, {166, DECK_RULE_RESTRICTED},
    {167, DECK_RULE_RESTRICTED}, {168, DECK_RULE_RESTRICTED}, {169, DECK_RULE_RESTRICTED}, {202, DECK_RULE_RESTRICTED},
    {230, DECK_RULE_RESTRICTED}, {248, DECK_RULE_BANNED},     {249, DECK_RULE_RESTRICTED}, {250, DECK_RULE_RESTRICTED},
    {282, DECK_RULE_RESTRICTED}, {431, DECK_RULE_ANTE},       {438, DECK_RULE_RESTRICTED}, {479, DECK_RULE_ANTE},
    {503, DECK_RULE_RESTRICTED}, {528, DECK_RULE_RESTRICTED}, {763, DECK_RULE_ANTE},       {810, DECK_RULE_ANTE},
    {0, 0},                      {0, 0},                      {0, 0},
};

namespace {

int has_rule(int card_id, int32_t kind)
{
    // The first row with the id settles the answer, so a card can have one kind; a second row for
    // the same id would not be reached.
    for (int i = 0; i < DECK_RESTRICTION_ROWS_USED; ++i)
        if (restrictions[i].card_id == card_id) return restrictions[i].kind == kind ? 1 : 0;
    return 0;
}

}  // namespace

int check_restricted(int card_id)
{
    return has_rule(card_id, DECK_RULE_RESTRICTED);
}

int check_banned(int card_id)
{
    return has_rule(card_id, DECK_RULE_BANNED);
}

int check_ante(int card_id)
{
    return has_rule(card_id, DECK_RULE_ANTE);
}

int check_basic(int card_id)
{
    return card_id == 188 || card_id == 164 || card_id == 91 || card_id == 239 || card_id == 126 ? 1 : 0;
}

int deck_class_bits(const EditedDeck& deck)
{
    bool several = false;
    bool ante = false;
    for (int i = 0; i < deck.entry_count; ++i) {
        const EditedDeckEntry& entry = deck.entries[i];
        if (check_basic(entry.card_id)) continue;
        if (entry.count >= 2) several = true;
        if (check_ante(entry.card_id)) ante = true;
    }
    int bits = 0;
    // A deck of singles skips the per-card rules: one copy of banned card 30 among other single
    // cards yields 0x10, not 0x01.
    if (!several) {
        bits = DECK_CLASS_SINGLES;
    } else {
        for (int i = 0; i < deck.entry_count; ++i) {
            const EditedDeckEntry& entry = deck.entries[i];
            if (check_basic(entry.card_id)) continue;
            if (check_banned(entry.card_id)) {
                bits |= DECK_CLASS_OVER_LIMIT;
            } else if (check_restricted(entry.card_id) || entry.count > 4) {
                // Two copies of card 10 give 0x02 and one copy of card 14 adds 0x04; five copies
                // of either give 0x01 instead.
                if (entry.count > 4) bits |= DECK_CLASS_OVER_LIMIT;
                else if (entry.count == 1) bits |= DECK_CLASS_ONE_RESTRICTED;
                else bits |= DECK_CLASS_RESTRICTED;
            } else {
                bits |= DECK_CLASS_PLAIN;
            }
        }
    }
    if (ante) bits |= DECK_CLASS_ANTE;
    return bits;
}

char* deck_class_text(int bits, char* out, size_t size)
{
    if (out == nullptr || size == 0) return out;
    const int count = deckdll_load_text("MP_UIStrings.txt", "SHELLPAGE_MULTIDUEL");
    auto line = [count](int n) -> const char* { return n <= count ? text_lines[n - 1] : ""; };
    const char* name = "Unknown";
    if (bits & DECK_CLASS_OVER_LIMIT) name = line(2);
    else if (bits & DECK_CLASS_RESTRICTED) name = line(3);
    else if (bits & DECK_CLASS_ONE_RESTRICTED) name = line(4);
    else if (bits & DECK_CLASS_PLAIN) name = line(5);
    else if (bits & DECK_CLASS_SINGLES) name = line(6);
    size_t used = valdrenne_copy_cut(out, size, name);
    if (bits & DECK_CLASS_ANTE) {
        const char* ante = line(8);
        // An empty line has no first character to drop, and stepping on would pass its terminator.
        if (*ante != '\0') ++ante;
        used += valdrenne_copy_cut(out + used, size - used, " / ");
        valdrenne_copy_cut(out + used, size - used, ante);
    }
    return out;
}
