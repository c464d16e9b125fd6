// Paths below the program's two folders, the data folder and the folder of the player's files, when each is as long
// as the program takes: every path a builder makes is whole (none cut to fit a buffer), a longer folder is said too
// long at start, and a name too long to hold is refused whole, so that nothing is ever read or written under a name
// cut short, which could stand beside the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/global_state.h"
#include "data/savegame_files.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "duelscreen/duel_sounds.h"
#include "host/tolva_runtime.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/gdi_compat.h"
#include "win32/legacy_io.h"
#include "win32/winbase_compat.h"

namespace {

namespace fs = std::filesystem;

// A folder of exactly length characters below the scratch folder (names of up to 200 characters), made.
std::string folder_of_length(const vtest::TempDir& scratch, size_t length, char letter)
{
    std::string path = scratch.path();
    while (path.size() < length) path += "/" + std::string(std::min<size_t>(200, length - path.size() - 1), letter);
    fs::create_directories(path);
    return path;
}

std::string backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::set<std::string> entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class PathLengths : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_ = folder_of_length(data_scratch_, VALDRENNE_FOLDER_PATH_MAX, 'd');
        user_ = folder_of_length(user_scratch_, VALDRENNE_FOLDER_PATH_MAX, 'u');
        ASSERT_EQ(data_.size(), static_cast<size_t>(VALDRENNE_FOLDER_PATH_MAX));
        ASSERT_EQ(user_.size(), static_cast<size_t>(VALDRENNE_FOLDER_PATH_MAX));
        fs::create_directories(data_ + "/CardArt");
        data_scratch_.write(data_.substr(data_scratch_.path().size() + 1) + "/CardArt/SmallArt.cat", "catalog");
        std::snprintf(global_base_directory, sizeof global_base_directory, "%s", data_.c_str());
        valdrenne_assets_set_root(data_.c_str());
    }
    void TearDown() override
    {
        global_base_directory[0] = '\0';
        valdrenne_assets_set_root(nullptr);
        valdrenne_set_default_font_root(nullptr);
        valdrenne_win32_set_module_path(nullptr);
    }
    vtest::TempDir data_scratch_, user_scratch_;
    std::string data_, user_;
};

// Every builder of a path below the folders, each with what it must make: the folder's whole path and the name.
TEST_F(PathLengths, EveryPathBelowFoldersAsLongAsTheProgramTakesIsWhole)
{
    vtest::ScopedEnv user("VALDRENNE_USER_DATA_DIR", user_.c_str());
    char out[VALDRENNE_PATH_BUFFER + 64];
    const struct Row {
        const char* name;
        std::function<std::string()> build;
        std::string expected;
    } rows[] = {
        {"the player's folder", [] { return std::string(valdrenne_user_data_root()); }, user_},
        {"the portrait", [&] { valdrenne_map_file_path("face.pic", out, sizeof out); return std::string(out); }, user_ + "/face.pic"},
        {"a save slot", [&] { valdrenne_map_file_path("D:TOLVA3.SVE", out, sizeof out); return std::string(out); }, user_ + "/tolva3.sve"},
        {"the settings", [&] { map_user_data_path("registry.ini", out, sizeof out); return std::string(out); }, user_ + "/registry.ini"},
        {"a new file of the player's to write",
         [&] { valdrenne_prepare_open_path((user_ + "/saveDescs").c_str(), 0, out, sizeof out); return std::string(out); },
         user_ + "/saveDescs"},
        {"a data file named in another letter case",
         [&] { valdrenne_resolve_existing_path((backslashed(data_) + "\\cardart\\SMALLART.CAT").c_str(), out, sizeof out); return std::string(out); },
         data_ + "/CardArt/SmallArt.cat"},
        {"a data file read through the file layer",
         [&] { valdrenne_prepare_open_path((data_ + "/CardArt/smallart.cat").c_str(), 1, out, sizeof out); return std::string(out); },
         data_ + "/CardArt/SmallArt.cat"},
        {"an asset of the data folder",
         [&] { valdrenne_assets_join_path(out, sizeof out, "CardArt/MedArt.cat"); return std::string(out); }, data_ + "/CardArt/MedArt.cat"},
        {"an asset's name below the data folder",
         [&] { make_asset_relative_path((data_ + "/CardArt/MedArt.cat").c_str(), out, sizeof out); return std::string(out); },
         "CardArt/MedArt.cat"},
        {"the fonts' folder", [&] { valdrenne_set_default_font_root(backslashed(data_).c_str()); return std::string(valdrenne_default_font_root()); },
         data_},
        {"the data folder from the program's own path",
         [&] {
             valdrenne_win32_set_module_path((data_ + "/valdrenne.exe").c_str());
             char folder[GLOBAL_BASE_DIRECTORY_BYTES];
             set_global_base_directory(folder);
             return std::string(folder);
         },
         backslashed(data_)},
        {"the duel's autosave",
         [&] {
             std::snprintf(global_savegame_path, sizeof global_savegame_path, "%s/SaveGame", user_.c_str());
             autosave_file_name(1, 0, out, sizeof out);
             return std::string(out);
         },
         user_ + "/SaveGame/AUTOSAVE."},
        {"a duel sound",
         [&] {
             std::snprintf(global_duelsounds_path, sizeof global_duelsounds_path, "%s\\DuelSounds", data_.c_str());
             return build_duel_sound_path(out, 45) ? std::string(out) : std::string();
         },
         data_ + "\\DuelSounds\\shell_loseduel.wav"},
        {"a deck file",
         [&] {
             std::snprintf(deckdll_playdeck_path, sizeof deckdll_playdeck_path, "%s\\PlayDeck", data_.c_str());
             deck_file_path_for_name("Marsh Wardens");
             return std::string(global_deck_filename);
         },
         data_ + "\\PlayDeck\\Marsh Wardens.dck"},
        {"a search of a data folder",
         [&] {
             FindData found{};
             const intptr_t search = valdrenne_findfirst((data_ + "\\CardArt\\*.cat").c_str(), &found);
             if (search == VALDRENNE_FIND_FAILED) return std::string();
             valdrenne_findclose(search);
             return std::string(found.name);
         },
         "SmallArt.cat"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(row.build(), row.expected);
    }
}

TEST_F(PathLengths, AFolderLongerThanTheProgramTakesIsSaidTooLong)
{
    EXPECT_EQ(valdrenne_folder_path_fault("the data folder", data_.c_str()), "");
    const std::string longer = data_ + "x";
    const std::string said = valdrenne_folder_path_fault("the data folder", longer.c_str());
    EXPECT_NE(said.find("The path of the data folder is too long: " + std::to_string(longer.size()) + " characters"), std::string::npos) << said;
    EXPECT_NE(said.find(std::to_string(VALDRENNE_FOLDER_PATH_MAX)), std::string::npos) << said;
    // The runtime's start refuses such a folder before anything is read from it.
    EXPECT_EQ(valdrenne_runtime_init(longer.c_str()), 0);
    EXPECT_STREQ(valdrenne_runtime_failed_step(), "data folder");
}

// A player's folder longer than any path the program holds: the portrait and a save are refused whole, with the reason
// a full name gives, and no file appears beside the folder under the name cut to the buffer.
TEST_F(PathLengths, ANameTooLongToHoldIsRefusedWholeAndNothingIsWrittenBesideTheFolder)
{
    vtest::TempDir scratch;
    const std::string folder = folder_of_length(scratch, VALDRENNE_PATH_BUFFER + 6, 'v');
    const std::string parent = fs::path(folder).parent_path().string();
    const std::set<std::string> before = entries(parent);
    vtest::ScopedEnv user("VALDRENNE_USER_DATA_DIR", folder.c_str());
    EXPECT_STREQ(valdrenne_user_data_root(), folder.c_str()) << "the folder's name is kept whole";

    errno = 0;
    EXPECT_EQ(valdrenne_replace_file("face.pic", "portrait", 8), 0);
    EXPECT_EQ(errno, ENAMETOOLONG);
    errno = 0;
    EXPECT_EQ(valdrenne_fopen("D:TOLVA3.SVE", "wb"), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    errno = 0;
    EXPECT_EQ(valdrenne_fopen((folder + "/tolva4.map").c_str(), "wb"), nullptr);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(entries(parent), before) << "nothing beside the folder";
    EXPECT_TRUE(entries(folder).empty()) << "nor in it under another name";
}

}  // namespace
