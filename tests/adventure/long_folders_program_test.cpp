// The whole program with the player's files in a folder whose path is long: a new game of 300 characters' folder goes
// through the portrait editor's Accept into the world, its portrait and save written in that folder and nothing
// beside it; a folder longer than the program takes is said too long at start, in one line, before anything is
// written.
#include <filesystem>
#include <set>
#include <string>

#include "program_kit.h"
#include "win32/file_io.h"

namespace longfolders {

namespace fs = std::filesystem;
using namespace programkit;

// A folder path of exactly length characters below the scratch folder (names of up to 100 characters), not made:
// the program makes the player's folder on its first run.
std::string path_of_length(const vtest::TempDir& scratch, size_t length)
{
    std::string path = scratch.path();
    while (path.size() < length) path += "/" + std::string(std::min<size_t>(100, length - path.size() - 1), 'p');
    return path;
}

std::set<std::string> entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(LongFoldersProgram, ANewGameStartsInAPlayersFolderOfThreeHundredCharacters)
{
    vtest::TempDir scratch, home;
    const std::string user = path_of_length(home, 300);
    ASSERT_EQ(user.size(), 300u);
    const std::string world = scratch.file("world.png");
    const ProgramRun run = run_script(scratch, new_game_by_keys() + "screenshot " + world + "\n" + "key Escape\nwait 3\ntext y\nkey Return\n",
                                      {{"VALDRENNE_USER_DATA_DIR", user}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errors_besides_start_note(run.err), "");
    // The editor's Accept wrote the portrait where the game reads it, and the new game went on into the world.
    ASSERT_TRUE(fs::exists(user + "/face.pic")) << run.err;
    EXPECT_GT(fs::file_size(user + "/face.pic"), 1000u);
    EXPECT_TRUE(fs::exists(user + "/tolva3.sve")) << "the new game's save";
    expect_new_game_world(Screenshot(world));
    // Nothing stands beside the folder, under its name cut short or any other.
    const fs::path parent = fs::path(user).parent_path();
    EXPECT_EQ(entries(parent.string()), std::set<std::string>{fs::path(user).filename().string()});
}

TEST(LongFoldersProgram, AFolderLongerThanTheProgramTakesIsSaidTooLongAtStart)
{
    vtest::TempDir scratch, home;
    const std::string user = path_of_length(home, VALDRENNE_FOLDER_PATH_MAX + 1);
    const ProgramRun run = run_script(scratch, "wait 3\n", {{"VALDRENNE_USER_DATA_DIR", user}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "valdrenne: start-up failed: user-data folder: The path of the folder for the player's files is too long: " +
                           std::to_string(VALDRENNE_FOLDER_PATH_MAX + 1) + " characters, and the game takes at most " +
                           std::to_string(VALDRENNE_FOLDER_PATH_MAX) + ". Move the folder to a shorter path.\n");
    EXPECT_TRUE(entries(home.path()).empty()) << "nothing is made or written for a folder the game refuses";
}

}  // namespace longfolders
