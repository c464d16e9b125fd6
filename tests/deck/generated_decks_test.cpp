// What the generator writes for the deck builder: the player's deck files load with the deck builder's own
// reader and save back to the same bytes, each under the name of its first line; and the deck builder's texts
// read with its own reader (the creature-type list starts at type code 1, the landwalks use this world's lands).
#include "deck_fixture.h"

#include <dirent.h>

#include <cstdlib>

#include "deck/deck_text.h"

using namespace decktest;

namespace {

class GeneratedDecks : public DeckTest {
protected:
    static void SetUpTestSuite()
    {
        DataFolder::get();
        dir_ = new vtest::TempDir();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(dir_->path(), "text,playdecks", -1, &log)) << log;
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        DeckTest::SetUp();
        valdrenne_copy_paths(dir_->path());
    }
    static std::vector<std::string> deck_files()
    {
        std::vector<std::string> names;
        DIR* folder = opendir((dir_->path() + "/PlayDeck").c_str());
        if (folder == nullptr) return names;
        while (dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.substr(name.size() - 4) == ".dck") names.push_back(name);
        }
        closedir(folder);
        return names;
    }
    static vtest::TempDir* dir_;
};
vtest::TempDir* GeneratedDecks::dir_ = nullptr;

TEST_F(GeneratedDecks, EachDeckLoadsAndSavesBackUnchanged)
{
    const std::vector<std::string> names = deck_files();
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string stem = name.substr(0, name.size() - 4);
        deck_file_path_for_name(stem.c_str());
        ASSERT_EQ(load_deck(), 1) << deck_file_last_error();
        EXPECT_EQ(std::string(global_deckinfo.name), stem) << "the load list finds a deck by the name of its first line";
        EXPECT_EQ(global_edited_deck.total, 40);
        EXPECT_GE(global_deckinfo.face, 1);
        EXPECT_LE(global_deckinfo.face, 56);
        for (int i = 0; i < global_edited_deck.entry_count; ++i)
            EXPECT_NE(std::strcmp(global_edited_deck.entries[i].name, "Blank"), 0);
        const std::string original = dir_->read("PlayDeck/" + name);
        deck_file_path_for_name("copy");
        ASSERT_EQ(save_deck(), 1);
        EXPECT_EQ(dir_->read("PlayDeck/copy.dck"), original);
    }
}

TEST_F(GeneratedDecks, TheCreatureTypeListStartsAtCodeOne)
{
    ASSERT_GT(deckdll_load_text("UIStrings.txt", "HUNTING_SUBTYPENAMES"), 2);
    const std::string code_one = text_lines[1];
    const std::string code_two = text_lines[2];
    ASSERT_GT(deckdll_load_text("menus", "CREATURENAMES"), 2);
    EXPECT_EQ(text_lines[0], code_one);
    EXPECT_EQ(text_lines[1], code_two);
}

TEST_F(GeneratedDecks, TheAbilityFilterNamesThisWorldsLandwalks)
{
    const int count = deckdll_load_text("menus", "ABILITY");
    ASSERT_GE(count, 12);
    const std::vector<std::string> walks(text_lines + 7, text_lines + 12);
    EXPECT_EQ(walks, (std::vector<std::string>{"Fenwalk", "Islewalk", "Grovewalk", "Cragwalk", "Meadowwalk"}));
}

}  // namespace
