// The items of the filter bar's type menus as the player reads them in the texts the generator ships: each item,
// chosen alone, lists exactly the cards its words name, among the cards its button lists.
#include "deck_fixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deck/deck_text.h"
#include "deck/filtermenus.h"

using namespace decktest;

namespace {

// The folder is generated on the first call and kept by the function's static pointer, so later
// calls reuse it and it stays on disk until the program ends. A failed generation is recorded with
// its log but does not stop here, because the lambda has to return a value and an ASSERT cannot.
const std::string& shipped_texts()
{
    static const std::unique_ptr<vtest::TempDir> folder = [] {
        auto dir = std::make_unique<vtest::TempDir>();
        std::string log;
        EXPECT_TRUE(vtest::generate_data(dir->path(), "text", -1, &log)) << log;
        return dir;
    }();
    return folder->path();
}

// A record may have no type text, and building a string from a null pointer is undefined, so it
// reads as an empty line, which no rule for auras or global enchantments matches.
std::string type_line(const RawCardRecord& r)
{
    return r.type_text != nullptr ? r.type_text : "";
}

// With position 0 as its limit, rfind tries the very start alone, so a match further along the
// text does not count.
bool starts(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

class FilterWords : public DeckTest {
protected:
    // The base set-up runs first, so the run flags and the text folder written after it are the
    // ones the test sees.
    void SetUp() override
    {
        DeckTest::SetUp();
        // A standalone visit: every item of the menus, and no pool between the filters and the catalogue.
        global_db_flags_1 = DECK_RUN_STANDALONE;
        std::snprintf(deckdll_base_directory, sizeof deckdll_base_directory, "%s", shipped_texts().c_str());
    }
    // The shared data folder's paths are put back, so a later test does not go on with the folder
    // of texts.
    void TearDown() override { valdrenne_copy_paths(DataFolder::get().dir().path()); }
};

// The cards the filters list.
std::vector<int> listed()
{
    // The result depends on global_filters as it stands at the call, so the filters must be set
    // before. Ids come out in rising order.
    std::vector<int> out;
    for (int id = 0; id < global_available_slots; ++id)
        if (check_filters(id)) out.push_back(id);
    return out;
}

TEST_F(FilterWords, EachTypeMenuItemListsWhatItsWordsName)
{
    using Rule = std::function<bool(const RawCardRecord&)>;
    auto land = [](const RawCardRecord& r) { return r.kind_code == 5; };
    auto mana = [](const RawCardRecord& r) { return r.word_a == 10; };
    auto artifact_creature = [](const RawCardRecord& r) { return r.kind_code == 1 && r.subtype_code == 44; };
    // The space in "Enchant " keeps the plain type line "Enchantment" out, while "Enchant
    // Enchantment" passes. One of the words is enough, so "Enchant Wall" counts among the auras on
    // creatures. The words are captured by value because the returned rule outlives this call.
    auto aura_on = [](std::vector<const char*> what) {
        return [what](const RawCardRecord& r) {
            bool named = false;
            for (const char* word : what) named = named || type_line(r).find(word) != std::string::npos;
            return starts(type_line(r), "Enchant ") && named;
        };
    };
    const struct {
        const char* section;
        int line;
        int command;
        uint32_t button;    // the type button the item belongs to
        uint32_t items;     // all items of that button
        const char* words;  // what the player reads
        Rule names;         // the cards the words name
        // False only permits an empty list; cards that do appear are still held to the words.
        bool catalogue_has_some;
    } cases[] = {
        {"LAND", 1, 4, 0x1, 0xE, "Lands that make mana", [=](const RawCardRecord& r) { return land(r) && mana(r); }, true},
        {"LAND", 2, 5, 0x1, 0xE, "Lands that make no mana", [=](const RawCardRecord& r) { return land(r) && !mana(r); }, false},
        {"LAND", 3, 6, 0x1, 0xE, "Other cards that make mana", [=](const RawCardRecord& r) { return !land(r) && mana(r); }, true},
        {"ARTIFACT", 1, 7, 0x10, 0x60, "Artifact creatures", artifact_creature, true},
        {"ARTIFACT", 2, 8, 0x10, 0x60, "Other artifacts",
         [=](const RawCardRecord& r) { return r.kind_code == 1 && !artifact_creature(r); }, true},
        {"CREATURE", 1, 9, 0x80, 0x700, "Non-artifact creatures", [](const RawCardRecord& r) { return r.kind_code == 7; }, true},
        {"CREATURE", 2, 10, 0x80, 0x700, "Creatures without a cost", [](const RawCardRecord& r) { return r.kind_code == 8; }, false},
        {"CREATURE", 3, 11, 0x80, 0x700, "Artifact creatures", artifact_creature, true},
        {"ENCHANTMENT", 1, 13, 0x1000, 0x7E000, "Global enchantments",
         [](const RawCardRecord& r) { return r.kind_code == 2 && type_line(r) == "Enchantment"; }, true},
        {"ENCHANTMENT", 3, 15, 0x1000, 0x7E000, "Auras on lands", aura_on({"Land"}), true},
        {"ENCHANTMENT", 4, 16, 0x1000, 0x7E000, "Auras on creatures", aura_on({"Creature", "Wall"}), true},
        {"ENCHANTMENT", 5, 17, 0x1000, 0x7E000, "Auras on artifacts", aura_on({"Artifact"}), true},
        {"ENCHANTMENT", 6, 18, 0x1000, 0x7E000, "Auras on enchantments", aura_on({"Enchantment"}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " line " + std::to_string(c.line));
        char words[DECK_TEXT_LINE_BYTES];
        EXPECT_STREQ(deckdll_text_line("menus", c.section, c.line, words, sizeof words), c.words);

        // The cards the whole button lists, then those the item lists alone, chosen from its menu.
        global_filters = deck_initial_filters();
        // Button and items together give the widest list, for lands 0x1 | 0xE = 0xF. The filters
        // are reset for each case, so the item chosen in the case before does not carry over.
        global_filters.types = c.button | c.items;
        const std::vector<int> by_button = listed();
        // All the button's items are off before the command, so whatever item bit is set
        // afterwards is the command's own doing.
        global_filters.types = c.button;
        filter_command(nullptr, c.command);
        const uint32_t chosen = global_filters.types & c.items;
        // Zero has to be ruled out first, since it would also pass the single-bit test below.
        ASSERT_NE(chosen, 0u) << "the item turns one filter on";
        // Subtracting one and masking clears the lowest set bit, so nothing remains if there was
        // just one: 0x4 & 0x3 is 0, but 0x6 & 0x5 leaves 0x4.
        ASSERT_EQ(chosen & (chosen - 1), 0u) << "the item turns one filter on";
        const std::vector<int> by_item = listed();
        EXPECT_TRUE(!c.catalogue_has_some || !by_item.empty()) << "the item lists no card";
        // First direction: no card is listed that the words do not name.
        for (int id : by_item) {
            const RawCardRecord& r = global_raw_cards_storage[id];
            EXPECT_TRUE(c.names(r)) << "\"" << c.words << "\" lists " << r.name << " (" << type_line(r) << ")";
        }
        // Second direction: no named card is missing. Only the button's own list is searched,
        // because an item narrows its button and cannot answer for cards the button does not show.
        for (int id : by_button) {
            const RawCardRecord& r = global_raw_cards_storage[id];
            const bool left_out = c.names(r) && std::find(by_item.begin(), by_item.end(), id) == by_item.end();
            EXPECT_FALSE(left_out) << "\"" << c.words << "\" leaves out " << r.name << " (" << type_line(r) << ")";
        }
    }
}

}  // namespace
