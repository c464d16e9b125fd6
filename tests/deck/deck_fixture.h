// The deck builder's test kit: a data folder holding the card database files that the project writes from its
// own card catalogue and the deck builder's text sections, the model reset between tests, and a host of test
// variables registered under the ten export names.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/valdrenne_datagen/card_art_painter.h"
#include "../../tools/valdrenne_datagen/palette_writer.h"
#include "data/card_catalogue.h"
#include "data/card_db.h"
#include "data/card_files_writer.h"
#include "data/carddata.h"
#include "deck/deck_model.h"
#include "deck/deck_pool.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "support/test_support.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"

namespace decktest {

// The deck builder's texts the tests read ("menus" and "MP_UIStrings.txt"), CR LF as the generator writes them.
inline std::string numbered_section(const char* name, const char* word, int lines)
{
    std::string text = std::string("@") + name + "\r\n" + std::to_string(lines) + "\r\n";
    for (int i = 0; i < lines; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%s %03d", word, i);  // ascending byte order, as the artist search needs
        text += std::string(line) + "\r\n";
    }
    return text + "\r\n";
}

inline std::string menus_text()
{
    return numbered_section("ARTISTNAMES", "Artist", 51) + numbered_section("CREATURENAMES", "Kind", 40) +
           numbered_section("DECKFACES", "Face", 12) +
           "@STATS\r\n1\r\nCards: %d\r\n\r\n"
           "@NUMBERTOMOVE\r\n1\r\nHow many copies will you move?\r\n\r\n"
           "@NUMBERTOSELL\r\n1\r\nHow many copies of %s will you sell?\r\n\r\n"
           "@PRICE\r\n1\r\nGold: %d\r\n\r\n"
           "@SELLCARD\r\n1\r\nSell for %d gold\r\n\r\n"
           "@NOSALE\r\n1\r\nWorth nothing here\r\n\r\n"
           "@DECKLOSESCOPY\r\n2\r\nDeck %d loses a copy of it.\r\nDeck %d loses %d copies of it.\r\n\r\n"
           "@OKCANCEL\r\n2\r\nOK\r\nCancel\r\n\r\n"
           "@DECKLOADERROR\r\n1\r\nThe deck file %s could not be loaded: %s.\r\n\r\n"
           "@DECKBUILDER\r\n1\r\nDeck Builder\r\n\r\n"
           "@NEWDECK\r\n1\r\nNew Deck\r\n\r\n"
           "@TOOFEWCARDS\r\n1\r\nToo few cards.\r\n\r\n"
           "@TOOMANYCARDS\r\n1\r\nToo many cards.\r\n\r\n"
           "@NAMEYOURDECK\r\n1\r\nName your deck.\r\n\r\n"
           "@SAVED\r\n1\r\n%s saved.\r\n\r\n"
           "@DECKSAVEERROR\r\n1\r\n%s could not be saved.\r\n\r\n"
           "@DECKEXISTS\r\n1\r\n%s exists. Replace it?\r\n\r\n"
           "@DECKCLEAR_RESTORE\r\n2\r\nClear deck\r\nRestore deck\r\n\r\n"
           "@DECKSURFACE_ADVENTURE\r\n7\r\nAdd colours\r\nRemove colours\r\nConsolidate\r\nRebuild\r\nMusic\r\n"
           "Effects\r\nExit\r\n\r\n"
           "@FULLCARD\r\n1\r\nExpand text\r\n\r\n";
}

inline std::string classes_text()
{
    return "@SHELLPAGE_MULTIDUEL\r\n8\r\nDeck classes\r\nOpen\r\nRestricted\r\nTournament\r\nCasual\r\nThemed\r\n"
           "Mixed\r\n Ante\r\n\r\n";
}

// One data folder per test program: the card files are written and the database read once.
class DataFolder {
public:
    static DataFolder& get()
    {
        static DataFolder folder;
        return folder;
    }
    const vtest::TempDir& dir() const { return dir_; }

private:
    DataFolder()
    {
        std::vector<CardFile> files;
        std::string error;
        EXPECT_TRUE(write_card_files(builtin_card_catalogue(), &files, &error)) << error;
        for (const CardFile& file : files) dir_.write(file.name, file.bytes);
        dir_.write("Menus.txt", menus_text());
        dir_.write("MP_UISTRINGS.TXT", classes_text());
        dir_.write("PlayDeck/.keep", "");
        dir_.write("DUELPALall.TR", palette_text(duel_palette_colours()));
        global_available_slots = read_db_guts(dir_.file("CARDS.DAT").c_str());
        EXPECT_GT(global_available_slots, 900);
    }
    vtest::TempDir dir_;
};

// Card ids of the catalogue the tests rely on.
constexpr int kFen = 239, kIsle = 126, kGrove = 91, kCrag = 164, kMeadow = 188;

// The first card id whose record passes the test; -1 when none does.
inline int find_card(const std::function<bool(const RawCardRecord&)>& test, int skip = 0)
{
    for (int id = 0; id < global_available_slots; ++id)
        if (std::strcmp(global_raw_cards_storage[id].name, "Blank") != 0 && test(global_raw_cards_storage[id]) &&
            skip-- == 0)
            return id;
    return -1;
}

// Empties the visit's model and windows, points the folders at the data folder and clears the host exports.
class DeckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataFolder& folder = DataFolder::get();
        ASSERT_GT(global_available_slots, 0);
        valdrenne_copy_paths(folder.dir().path());
        std::memset(global_deck, 0, sizeof global_deck);
        global_deck_num_entries = 0;
        global_current_deck = 0;
        global_deck_was_edited = 0;
        std::memset(&global_edited_deck, 0, sizeof global_edited_deck);
        clear_packs();
        clear_packs_copy();
        global_cfg_consolidate = 0;
        global_db_flags_1 = 0;
        global_db_flags_2 = 0;
        deckdll_host = DeckHostExports{};
        deckdll_pool_kept_count = 0;
        deckdll_pool_was_read = 0;
        std::memset(&global_deckinfo, 0, sizeof global_deckinfo);
    }

    static void valdrenne_copy_paths(const std::string& root)
    {
        std::snprintf(deckdll_base_directory, sizeof deckdll_base_directory, "%s", root.c_str());
        std::snprintf(deckdll_playdeck_path, sizeof deckdll_playdeck_path, "%s\\PlayDeck", root.c_str());
    }

    // Adds pool rows of the card: place, deck bits.
    static void add_rows(int card_id, int copies, int place, int deck_bits)
    {
        const int internal = CardTypeFromID(card_id);
        for (int i = 0; i < copies; ++i)
            global_deck[global_deck_num_entries++] = PoolRow{card_id, internal, place, deck_bits};
    }

    // The edited deck's entries as "id x count" items, in order.
    static std::vector<std::pair<int, int>> entries()
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < global_edited_deck.entry_count; ++i)
            out.emplace_back(global_edited_deck.entries[i].card_id, global_edited_deck.entries[i].count);
        return out;
    }

    static int rows_at(int card_id, int place)
    {
        int n = 0;
        for (int i = 0; i < global_deck_num_entries; ++i)
            if (global_deck[i].card_id == card_id && global_deck[i].place == place) ++n;
        return n;
    }
};

}  // namespace decktest
