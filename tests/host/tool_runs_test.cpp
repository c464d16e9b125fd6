// The command-line tools as a developer runs them from a folder of his own: each writes where it is told and
// prints no complaint about a font it was never given.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

// Runs a tool of the build in folder, its output (both streams) into *output; the exit status, -1 when killed.
int run_in(const std::string& folder, const std::string& tool, const std::string& arguments, std::string* output)
{
    const std::string log = folder + "/tool_output.txt";
    const std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                                vtest::build_dir() + "/" + tool + "' " + arguments + " > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    *output = vtest::read_file(log);
    std::remove(log.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ToolRuns, DatagenFindsTheFontsOfItsOutputFolder)
{
    vtest::TempDir work;
    std::string output;
    ASSERT_EQ(run_in(work.path(), "valdrenne_datagen", "--out gen --only host,cards,adventure_sprites", &output), 0) << output;
    EXPECT_EQ(output.find("could not open font"), std::string::npos) << output;
    EXPECT_NE(output.find("wrote gen"), std::string::npos) << output;
}

// A sprite file below a data folder: the picture tool draws it on a screen DC of its own, whose default font is
// the data folder's.
TEST(ToolRuns, ThePictureToolFindsTheFontsOfTheSpritesDataFolder)
{
    vtest::TempDir work;
    std::string output;
    ASSERT_EQ(run_in(work.path(), "valdrenne_datagen", "--out gen --only host,adventure_sprites", &output), 0) << output;
    std::filesystem::create_directories(work.file("gen/Sprites"));
    std::filesystem::copy_file(work.file("gen/questnew.spr"), work.file("gen/Sprites/questnew.spr"));
    ASSERT_EQ(run_in(work.path(), "valdrenne_picture", "spr2png gen/Sprites/questnew.spr quest.png", &output), 0) << output;
    EXPECT_EQ(output.find("could not open font"), std::string::npos) << output;
    EXPECT_TRUE(work.exists("quest.png"));
}

TEST(ToolRuns, DuelshotWritesARelativeOutputPathWithAFolder)
{
    vtest::TempDir work;
    ASSERT_TRUE(vtest::generate_data(work.file("data"),
                                     "host,cards,text,card_palette,card_art,card_frames,card_overlays,duel_fonts,"
                                     "duel_windows,duel_board_art,duel_dialog_pictures,movies"));
    std::string output;
    const int status = run_in(work.path(), "valdrenne_duelshot", "--data data --out shots/board.png", &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_TRUE(work.exists("shots/board.png")) << output;
    EXPECT_FALSE(std::filesystem::exists(work.file("data/shots/board.png"))) << "not inside the data folder";
    EXPECT_EQ(output.find("could not open font"), std::string::npos) << output;
}

}  // namespace
