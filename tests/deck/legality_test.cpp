// The legality tables: each test against the whole table, and the deck class with its caption.
#include "deck_fixture.h"

#include <set>

#include "deck/checks.h"

using namespace decktest;

namespace {

class Legality : public DeckTest {};

TEST_F(Legality, EachTestAnswersForItsOwnCardsOnly)
{
    const std::set<int> restricted = {1,   10,  14,  17,  18,  25,  62,  80,  92,  165, 166,
                                      167, 168, 169, 202, 230, 249, 250, 282, 438, 503, 528};
    const std::set<int> banned = {30, 162, 248};
    const std::set<int> ante = {43, 56, 60, 431, 479, 763, 810};
    const std::set<int> basic = {188, 164, 91, 239, 126};
    // The range takes in an id below zero and runs past the highest listed one, 810, so both a
    // missing card and an extra one fail. The answers must be exactly 1 or 0, as the set's count
    // is.
    for (int id = -1; id < 1100; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(check_restricted(id), restricted.count(id) ? 1 : 0);
        EXPECT_EQ(check_banned(id), banned.count(id) ? 1 : 0);
        EXPECT_EQ(check_ante(id), ante.count(id) ? 1 : 0);
        EXPECT_EQ(check_basic(id), basic.count(id) ? 1 : 0);
    }
    // Id 0 is in none of the sets above, so the loop also shows that a zero in an unused row does
    // not make card 0 restricted.
    EXPECT_EQ(restrictions[DECK_RESTRICTION_ROWS - 1].card_id, 0) << "the unused rows are empty";
}

TEST_F(Legality, TheBasicLandsAreTheCatalogueOnes)
{
    for (int id : {kMeadow, kCrag, kGrove, kFen, kIsle}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(global_raw_cards_storage[id].kind_code, CARD_KIND_LAND);
        EXPECT_EQ(check_basic(id), 1);
    }
}

TEST_F(Legality, DeckClassesAndTheirCaptions)
{
    // The plain card is a creature on none of the three lists, so in the cases below it
    // contributes through its number of copies alone.
    const int plain = find_card([](const RawCardRecord& r) {
        return r.kind_code == CARD_KIND_CREATURE && !check_restricted(r.card_id) && !check_banned(r.card_id) &&
               !check_ante(r.card_id);
    });
    ASSERT_GE(plain, 0);
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> deck;
        // Lands aside, single copies give 0x10 and doubles 0x08. Beside 0x08 may stand 0x04 for
        // one restricted copy, 0x02 for two, or 0x01 for a banned card, and the caption then
        // follows that lower bit. Five copies give 0x01 alone. 0x20 is added for ante: one card 43
        // with nine Isles gives 0x10 | 0x20, as the Isles do not count as copies.
        int bits;
        const char* caption;
    } cases[] = {
        {"empty", {}, 0x10, "Themed"},
        {"single copies win over the banned test", {{30, 1}, {17, 1}}, 0x10, "Themed"},
        {"two restricted and two plain", {{17, 2}, {plain, 2}}, 0x02 | 0x08, "Restricted"},
        {"five of any card", {{plain, 5}}, 0x01, "Open"},
        {"a banned card among doubles", {{30, 1}, {plain, 2}}, 0x01 | 0x08, "Open"},
        {"one restricted among doubles", {{17, 1}, {plain, 2}}, 0x04 | 0x08, "Tournament"},
        {"four of a plain card", {{plain, 4}}, 0x08, "Casual"},
        {"basic lands are ignored", {{kFen, 20}}, 0x10, "Themed"},
        {"ante cards add their bit", {{43, 1}, {kIsle, 9}}, 0x10 | 0x20, "Themed / Ante"},
        {"ante among doubles", {{43, 2}}, 0x08 | 0x20, "Casual / Ante"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cards are inserted into whatever the deck already holds, so it is emptied before each
        // case.
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        for (const auto& [id, copies] : c.deck) ASSERT_EQ(insert_cards_into_deck(id, copies, &global_edited_deck), 1);
        const int bits = deck_class_bits(global_edited_deck);
        EXPECT_EQ(bits, c.bits);
        char caption[128];
        EXPECT_STREQ(deck_class_text(bits, caption, sizeof caption), c.caption);
    }
    char caption[128];
    EXPECT_STREQ(deck_class_text(0, caption, sizeof caption), "Unknown");
    // Six bytes hold five characters and the terminator, so "Themed / Ante" ends after "Theme".
    char small[6];
    EXPECT_STREQ(deck_class_text(0x10 | 0x20, small, sizeof small), "Theme") << "cut to its buffer";
}

}  // namespace
