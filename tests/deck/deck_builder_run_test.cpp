// The deck builder opened as the adventure opens it, on a data folder the generator writes, driven by a scripted
// player through the host's deck builder pump and the drag-and-drop overlay: a filter button turned off, a card
// dragged from the card strip onto the deck surface and one dragged back, the exit button; the pool the visit
// writes back and the screenshots taken on the way are checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <fstream>

#include "data/card_db.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace {

using vtest::Rgb;
using vtest::Screenshot;

const std::string& data_folder()
{
    static const std::unique_ptr<vtest::TempDir> data = [] {
        auto dir = std::make_unique<vtest::TempDir>();
        std::string log;
        EXPECT_TRUE(vtest::generate_data(dir->file("data"),
                                         "host,cards,card_palette,card_frames,card_overlays,duel_fonts,text,"
                                         "deck_pictures,playdecks",
                                         -1, &log))
            << log;
        return dir;
    }();
    static const std::string path = data->file("data");
    return path;
}

struct PoolCard {
    int in_deck = 0;
    int in_library = 0;
};

std::map<int, PoolCard> pool_of(const std::string& out)
{
    std::map<int, PoolCard> cards;
    std::istringstream lines(out);
    std::string word;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int id = 0;
        PoolCard card;
        if (fields >> word && word == "card" && fields >> id >> card.in_deck >> card.in_library) cards[id] = card;
    }
    return cards;
}

bool light(const Rgb& c)
{
    return c[0] > 200 && c[1] > 170 && c[2] > 130;
}

// Pixels of the region that differ from its first pixel: a region drawn with something, not one flat fill.
int drawn(const Screenshot& shot, int x0, int y0, int x1, int y1)
{
    const Rgb first = shot.at(x0, y0);
    return shot.count(x0, y0, x1, y1, [&](const Rgb& c) {
        return std::abs(c[0] - first[0]) + std::abs(c[1] - first[1]) + std::abs(c[2] - first[2]) > 40;
    });
}

class DeckBuilderRun : public ::testing::Test {
protected:
    vtest::ProgramRun run(const std::string& script, const std::vector<std::string>& options = {})
    {
        scratch_.write("script.txt", script);
        const vtest::Environment environment = {{"VALDRENNE_INPUT_SCRIPT", scratch_.file("script.txt")},
                                                {"VALDRENNE_FRAME_BUDGET", "3000"},
                                                // A double click's two presses must fall within its time however
                                                // busy the machine is.
                                                {"VALDRENNE_FRAME_MS", "16"},
                                                {"VALDRENNE_USER_DATA_DIR", scratch_.path()},
                                                {"SDL_VIDEODRIVER", "dummy"},
                                                {"SDL_RENDER_DRIVER", "software"},
                                                {"SDL_AUDIODRIVER", "dummy"}};
        std::vector<std::string> args = {data_folder()};
        args.insert(args.end(), options.begin(), options.end());
        return vtest::run_program(vtest::build_dir() + "/valdrenne_deckrun", args, environment, scratch_.path());
    }
    vtest::TempDir scratch_;
};

TEST_F(DeckBuilderRun, ACardDraggedIntoTheDeckAndOneBackAreWrittenBackToThePool)
{
    const std::string before = scratch_.file("before.png");
    const std::string after = scratch_.file("after.png");
    const vtest::ProgramRun result = run("wait 20\n"
                                         "screenshot " + before + "\n"
                                         "wait 2\n"
                                         // The red filter off: no red card is offered any more.
                                         "click 404 575\n"
                                         "wait 10\n"
                                         // The first card of the strip onto the deck surface.
                                         "down 80 670\n"
                                         "wait 2\n"
                                         "move 120 600\n"
                                         "wait 2\n"
                                         "move 500 300\n"
                                         "wait 2\n"
                                         "move 640 330\n"
                                         "wait 2\n"
                                         "up 640 330\n"
                                         "wait 10\n"
                                         "screenshot " + after + "\n"
                                         "wait 2\n"
                                         // The oldest pile's top edge (one Meadow of six) back to the strip.
                                         "down 380 28\n"
                                         "wait 2\n"
                                         "move 420 300\n"
                                         "wait 2\n"
                                         "move 500 660\n"
                                         "wait 2\n"
                                         "up 500 660\n"
                                         "wait 10\n"
                                         // The exit button.
                                         "click 900 538\n"
                                         "wait 30\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("status: 0"), std::string::npos) << result.out;
    const std::map<int, PoolCard> pool = pool_of(result.out);
    ASSERT_FALSE(pool.empty()) << result.out;

    // The pool started with six of each basic land in the deck and two copies of each spell, twenty spells in
    // the deck and thirty in the library.
    ASSERT_TRUE(pool.count(188));
    EXPECT_EQ(pool.at(188).in_deck, 5) << "one Meadow went back to the library";
    EXPECT_EQ(pool.at(188).in_library, 1);
    int moved_in = -1;
    for (const auto& [id, card] : pool)
        if (card.in_deck == 1 && card.in_library == 1) moved_in = id;
    ASSERT_GE(moved_in, 0) << "one library card is in the deck now\n" << result.out;
    ASSERT_GT(read_db_guts((data_folder() + "/CARDS.DAT").c_str()), 0);
    EXPECT_NE(global_raw_cards_storage[moved_in].frame_color, 7) << "the red cards were filtered out";

    for (const std::string& path : {before, after}) {
        Screenshot shot(path);
        ASSERT_TRUE(shot.loaded()) << path;
        EXPECT_EQ(shot.width(), 1024);
        EXPECT_EQ(shot.height(), 768);
        EXPECT_GT(shot.count(16, 14, 290, 80, light), 200) << "the title strip's text, " << path;
        EXPECT_GT(drawn(shot, 12, 96, 292, 520), 20000) << "the full card, " << path;
        EXPECT_GT(drawn(shot, 310, 10, 1020, 520), 60000) << "the deck surface's cards, " << path;
        EXPECT_GT(drawn(shot, 10, 556, 1014, 596), 8000) << "the filter bar's buttons, " << path;
        EXPECT_GT(drawn(shot, 10, 600, 1014, 740), 40000) << "the card strip, " << path;
    }
}

// Standalone: a generated deck opened through the deck surface's menu button and the load dialog, a card of the
// strip double-clicked into it (the first click alone moves nothing), and the deck saved under its name.
TEST_F(DeckBuilderRun, AStandaloneDeckIsOpenedGivenACardByDoubleClickAndSaved)
{
    const std::string shot_path = scratch_.file("saved.png");
    const vtest::ProgramRun result = run("wait 20\n"
                                         "click 1003 20\n"   // the menu button over the deck surface
                                         "wait 5\n"
                                         "click 880 72\n"    // "Open deck..."
                                         "wait 10\n"
                                         "click 383 439\n"   // OK: the first deck of the list
                                         "wait 10\n"
                                         "click 80 670\n"
                                         "click 80 670\n"    // a double click on the strip's first card
                                         "wait 10\n"
                                         "click 1003 20\n"
                                         "wait 5\n"
                                         "click 880 93\n"    // "Save deck"
                                         "wait 10\n"
                                         "screenshot " + shot_path + "\n"
                                         "wait 2\n"
                                         "click 900 538\n"   // the exit button
                                         "wait 20\n",
                                         {"--standalone"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("status: 0"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("message: Deck Builder: The deck Fen and Crag has been saved."), std::string::npos)
        << result.out;
    std::ifstream saved(data_folder() + "/PlayDeck/Fen and Crag.dck");
    ASSERT_TRUE(saved.good());
    int total = 0;
    for (std::string line; std::getline(saved, line);) {
        if (line.empty() || line[0] != '.') continue;
        const size_t tab = line.find('\t');
        total += std::atoi(line.c_str() + tab + 1);
    }
    EXPECT_EQ(total, 41) << "the generated deck of 40 and the card double-clicked into it";

    Screenshot shot(shot_path);
    ASSERT_TRUE(shot.loaded());
    EXPECT_GT(shot.count(16, 14, 290, 80, light), 200) << "the deck's name in the title strip";
    EXPECT_GT(drawn(shot, 310, 10, 460, 510), 30000) << "the loaded deck's cards";
}

// Standalone: a deck opened, then a damaged deck file chosen. The refusal names the file as the player knows it
// and the line that is wrong; the deck in the builder stays the one loaded before, by its name in the title strip
// (repainted after the deck information dialog) and by the file a save writes.
TEST_F(DeckBuilderRun, ADamagedDeckFileIsRefusedWithItsReasonAndTheLoadedDeckStays)
{
    vtest::TempDir own;
    std::string log;
    ASSERT_TRUE(vtest::generate_data(own.file("data"), "host,cards,card_palette,card_frames,card_overlays,duel_fonts,"
                                     "text,deck_pictures,playdecks", -1, &log)) << log;
    // Sorted first in the load dialog's list; its second line lost its ";".
    own.write("data/PlayDeck/Broken.dck", ";Broken\nno mark here\n;Ysolde\n;\n;\n;1\n;Pelloranite\n;\n\n.239\t40\tFen\n");
    const std::string loaded = scratch_.file("loaded.png");
    const std::string refused = scratch_.file("refused.png");
    scratch_.write("script.txt", "wait 20\n"
                                 "click 1003 20\n"   // the menu button over the deck surface
                                 "wait 5\n"
                                 "click 880 72\n"    // "Open deck..."
                                 "wait 10\n"
                                 "click 540 336\n"   // the list of decks drops down
                                 "wait 5\n"
                                 "click 400 368\n"   // its second deck, "Fen and Crag"
                                 "wait 5\n"
                                 "click 383 439\n"   // OK
                                 "wait 10\n"
                                 "screenshot " + loaded + "\n"
                                 "wait 2\n"
                                 "click 1003 20\n"
                                 "wait 5\n"
                                 "click 880 72\n"
                                 "wait 10\n"
                                 "click 383 439\n"   // OK on the first deck, "Broken"
                                 "wait 10\n"
                                 "click 664 537\n"   // the deck information button
                                 "wait 10\n"
                                 "click 602 520\n"   // Cancel: the title strip is painted anew
                                 "wait 10\n"
                                 "screenshot " + refused + "\n"
                                 "wait 2\n"
                                 "click 1003 20\n"
                                 "wait 5\n"
                                 "click 880 93\n"    // "Save deck"
                                 "wait 10\n"
                                 "click 900 538\n"   // the exit button
                                 "wait 20\n");
    const vtest::Environment environment = {{"VALDRENNE_INPUT_SCRIPT", scratch_.file("script.txt")},
                                            {"VALDRENNE_FRAME_BUDGET", "3000"},
                                            {"VALDRENNE_FRAME_MS", "16"},
                                            {"VALDRENNE_USER_DATA_DIR", scratch_.path()},
                                            {"SDL_VIDEODRIVER", "dummy"},
                                            {"SDL_RENDER_DRIVER", "software"},
                                            {"SDL_AUDIODRIVER", "dummy"}};
    const vtest::ProgramRun result = vtest::run_program(vtest::build_dir() + "/valdrenne_deckrun",
                                                        {own.file("data"), "--standalone"}, environment, scratch_.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("message: Deck Builder: The deck file PlayDeck/Broken.dck could not be loaded: line 2 does "
                              "not start with \";\".\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("message: Deck Builder: The deck Fen and Crag has been saved."), std::string::npos)
        << "the deck still loaded is saved under its own name\n" << result.out;
    EXPECT_NE(result.out.find("deckfile: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\\PlayDeck\\Fen and Crag.dck\n"), std::string::npos) << "the deck keeps its file";

    Screenshot before(loaded), after(refused);
    ASSERT_TRUE(before.loaded());
    ASSERT_TRUE(after.loaded());
    EXPECT_GT(before.count(16, 14, 290, 80, light), 200) << "the loaded deck's name in the title strip";
    int changed = 0;
    for (int y = 14; y < 80; ++y)
        for (int x = 16; x < 290; ++x) {
            const Rgb a = before.at(x, y), b = after.at(x, y);
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30 ? 1 : 0;
        }
    EXPECT_EQ(changed, 0) << "the title strip still names the deck that is loaded";
}

}  // namespace
