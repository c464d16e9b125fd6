// The deck builder opened as the adventure opens it, on a data folder the generator writes, driven by a scripted
// player through the host's deck builder pump and the drag-and-drop overlay: a filter button turned off, a card
// dragged from the card strip onto the deck surface and one dragged back, the exit button; the pool the visit
// writes back and the screenshots taken on the way are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <fstream>

#include "data/card_db.h"
#include "support/deckrun_output.h"
#include "support/program_run.h"
#include "support/screen_catalogue.h"
#include "support/test_support.h"

namespace {

using vtest::PoolCard;
using vtest::pool_of;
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

// Pixels of the region where two screenshots differ.
int differing(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 40) ++n;
        }
    return n;
}

// A pool card as the run's pool starts: a land of six, or a spell of two, all in the deck or all in the library.
bool untouched(const PoolCard& card)
{
    return (card.in_deck == 6 && card.in_library == 0) || (card.in_deck == 2 && card.in_library == 0) ||
           (card.in_deck == 0 && card.in_library == 2);
}

std::string menus_line(const std::string& section)
{
    std::ifstream file(data_folder() + "/Menus.txt");
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line != "@" + section) continue;
        std::getline(file, line);  // the count
        std::getline(file, line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }
    return "";
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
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

namespace {

// The world's deck command shows the deck without editing it: a card pressed and dragged, a card double-clicked
// and a card of the surface dragged to the strip each move nothing, no picture of the card follows the mouse,
// and each press is answered with the message that the deck is only shown here. The same gestures where the
// deck is edited move the cards, with the picture following the mouse.
TEST_F(DeckBuilderRun, WhereTheDeckIsOnlyShownACardPressIsRefusedAndNothingFollowsTheMouse)
{
    const std::string refusal = menus_line("VIEWONLY");
    ASSERT_FALSE(refusal.empty());
    struct Case {
        const char* mode;
        size_t refusals;  // one per press on a card
        bool moves;
    };
    for (const Case c : {Case{"0", 4, false}, Case{"1", 0, true}}) {
        SCOPED_TRACE(std::string("mode ") + c.mode);
        const std::string still = scratch_.file(std::string("still") + c.mode + ".png");
        const std::string dragging = scratch_.file(std::string("dragging") + c.mode + ".png");
        const vtest::ProgramRun result = run("wait 20\n"
                                             "move 80 670\n"
                                             "wait 2\n"
                                             "move 640 330\n"
                                             "wait 3\n"
                                             "screenshot " + still + "\n"
                                             "wait 2\n"
                                             // The strip's first card pressed and carried over the deck surface.
                                             "down 80 670\n"
                                             "wait 2\n"
                                             "move 640 330\n"
                                             "wait 3\n"
                                             "screenshot " + dragging + "\n"
                                             "wait 2\n"
                                             "up 640 330\n"
                                             "wait 10\n"
                                             // A double click on the strip's second card.
                                             "click 230 670\n"
                                             "click 230 670\n"
                                             "wait 10\n"
                                             // The oldest pile's top edge (a Meadow) to the strip.
                                             "down 380 28\n"
                                             "wait 2\n"
                                             "move 500 660\n"
                                             "wait 2\n"
                                             "up 500 660\n"
                                             "wait 10\n"
                                             "key Escape\n"
                                             "wait 30\n",
                                             {"--mode", c.mode});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("status: 0"), std::string::npos) << result.out;
        EXPECT_EQ(occurrences(result.out, "message: Deck Builder: " + refusal + "\n"), c.refusals) << result.out;
        const std::map<int, PoolCard> pool = pool_of(result.out);
        ASSERT_FALSE(pool.empty()) << result.out;
        int changed = 0;
        for (const auto& [id, card] : pool) changed += untouched(card) ? 0 : 1;
        if (c.moves) {
            EXPECT_GE(changed, 2) << "two library cards went into the deck and a Meadow out\n" << result.out;
            EXPECT_EQ(pool.at(188).in_library, 1) << result.out;
        } else {
            EXPECT_EQ(changed, 0) << result.out;
        }

        Screenshot a(still), b(dragging);
        ASSERT_TRUE(a.loaded() && b.loaded());
        // The picture of a dragged card lies around the pointer, over the deck surface's mosaic.
        const int picture = differing(a, b, 600, 290, 680, 370);
        if (c.moves) EXPECT_GT(picture, 2000) << "the dragged card follows the mouse";
        else EXPECT_LT(picture, 60) << "nothing follows the mouse";
    }
}

// A Shift-drag asks how many copies to move; its dialog is drawn over the deck builder as it stood, not over a
// black screen, whether the card comes from the strip or from a stack on the deck surface. Return takes the
// number offered: every copy.
TEST_F(DeckBuilderRun, TheCopiesQuestionOfAShiftDragIsDrawnOverTheDeckBuilder)
{
    const std::string before_strip = scratch_.file("before_strip.png");
    const std::string asked_strip = scratch_.file("asked_strip.png");
    const std::string before_stack = scratch_.file("before_stack.png");
    const std::string asked_stack = scratch_.file("asked_stack.png");
    const vtest::ProgramRun result = run("wait 20\n"
                                         "move 80 670\n"
                                         "wait 2\n"
                                         "move 640 330\n"
                                         "wait 3\n"
                                         "screenshot " + before_strip + "\n"
                                         "wait 2\n"
                                         "keydown Left Shift\n"
                                         "down 80 670\n"
                                         "wait 2\n"
                                         "move 640 330\n"
                                         "wait 2\n"
                                         "up 640 330\n"
                                         "wait 5\n"
                                         "screenshot " + asked_strip + "\n"
                                         "wait 2\n"
                                         "keyup Left Shift\n"
                                         "key Return\n"
                                         "wait 10\n"
                                         "move 380 28\n"
                                         "wait 2\n"
                                         "move 500 660\n"
                                         "wait 3\n"
                                         "screenshot " + before_stack + "\n"
                                         "wait 2\n"
                                         "keydown Left Shift\n"
                                         "down 380 28\n"
                                         "wait 2\n"
                                         "move 500 660\n"
                                         "wait 2\n"
                                         "up 500 660\n"
                                         "wait 5\n"
                                         "screenshot " + asked_stack + "\n"
                                         "wait 2\n"
                                         "keyup Left Shift\n"
                                         "key Return\n"
                                         "wait 10\n"
                                         "key Escape\n"
                                         "wait 30\n",
                                         {"--mode", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::map<int, PoolCard> pool = pool_of(result.out);
    ASSERT_TRUE(pool.count(188)) << result.out;
    EXPECT_EQ(pool.at(188).in_deck, 0) << "all six Meadows went back to the library";
    EXPECT_EQ(pool.at(188).in_library, 6);
    EXPECT_NE(result.out.find("pool: 66 64"), std::string::npos) << "two copies in, six out\n" << result.out;

    // The dialog lies in the middle of the screen; everything around it is the deck builder of the frame before,
    // but for the full card, which shows the card the pointer passed last.
    const int dialog_x0 = 400, dialog_y0 = 300, dialog_x1 = 625, dialog_y1 = 460;
    const int card_x0 = 8, card_y0 = 90, card_x1 = 300, card_y1 = 530;
    for (const auto& [before_path, asked_path] : {std::pair{before_strip, asked_strip}, std::pair{before_stack, asked_stack}}) {
        SCOPED_TRACE(asked_path);
        Screenshot before(before_path), asked(asked_path);
        ASSERT_TRUE(before.loaded() && asked.loaded());
        const int around = 1024 * 768 - (dialog_x1 - dialog_x0) * (dialog_y1 - dialog_y0) -
                           (card_x1 - card_x0) * (card_y1 - card_y0);
        const int changed = differing(before, asked, 0, 0, 1024, 768) -
                            differing(before, asked, dialog_x0, dialog_y0, dialog_x1, dialog_y1) -
                            differing(before, asked, card_x0, card_y0, card_x1, card_y1);
        EXPECT_LT(changed, around / 50) << "the deck builder around the dialog is as it stood";
        const int black = asked.count(0, 0, 1024, 768, [](const Rgb& c) { return c[0] + c[1] + c[2] < 30; });
        EXPECT_LT(black, around / 20) << "not a black screen";
        EXPECT_GT(differing(before, asked, dialog_x0, dialog_y0, dialog_x1, dialog_y1), 5000) << "the dialog is drawn";
    }
}

// The title strip's text ink (its light colour) by row, over the strip's text rectangle.
std::vector<int> title_ink_rows(const Screenshot& shot)
{
    std::vector<int> rows;
    for (int y = 10; y < 82; ++y)
        rows.push_back(shot.count(13, y, 291, y + 1, [](const Rgb& c) {
            return std::abs(c[0] - 243) + std::abs(c[1] - 209) + std::abs(c[2] - 175) < 60;
        }));
    return rows;
}

// The end of a carry over the title strip: the card taken back onto the deck surface (nothing is sold) and the deck
// builder left.
const char* const kBackOntoTheSurfaceAndLeave = "move 700 300\n"
                                                "wait 2\n"
                                                "up 700 300\n"
                                                "wait 10\n"
                                                "key Escape\n"
                                                "wait 30\n";

std::string profile(const std::vector<int>& rows)
{
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) text += std::to_string(10 + i) + ":" + std::to_string(rows[i]) + " ";
    return text;
}

// In a town the title strip shows the gold and, below it, the selling hint: two lines with clear rows of
// background between them, not one drawn into the other. While a card is carried onto the strip, the hint (now
// the card's price) stays as readable as it is while the card is elsewhere: the card does not cover it.
TEST_F(DeckBuilderRun, TheTitleStripsGoldAndSellingHintStandApartAndTheCarriedCardLeavesThemReadable)
{
    const std::string still = scratch_.file("still.png");
    const std::string away = scratch_.file("away.png");
    const std::string over = scratch_.file("over.png");
    const vtest::ProgramRun result = run("wait 20\n"
                                         "move 700 300\n"
                                         "wait 3\n"
                                         "screenshot " + still + "\n"
                                         "down 80 670\n"  // the strip's first card
                                         "wait 2\n"
                                         "move 300 500\n"
                                         "wait 2\n"
                                         "move 700 300\n"
                                         "wait 3\n"
                                         "screenshot " + away + "\n"
                                         "move 400 200\n"
                                         "wait 2\n"
                                         "move 150 45\n"
                                         "wait 3\n"
                                         "screenshot " + over + "\n" +
                                             kBackOntoTheSurfaceAndLeave,
                                         {"--mode", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    Screenshot a(still), b(away), c(over);
    ASSERT_TRUE(a.loaded() && b.loaded() && c.loaded());

    const std::vector<int> rows = title_ink_rows(a);
    size_t first = rows.size(), last = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] > 0) {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, last) << profile(rows);
    size_t gap = first;
    while (gap < last && rows[gap] > 0) ++gap;
    EXPECT_LT(gap, last) << "a row without ink between the gold and the hint: " << profile(rows);
    int upper = 0, lower = 0;
    for (size_t i = first; i < gap; ++i) upper += rows[i];
    for (size_t i = gap; i <= last; ++i) lower += rows[i];
    EXPECT_GT(upper, 300) << "the gold's line, " << profile(rows);
    EXPECT_GT(lower, 150) << "the hint's line, " << profile(rows);

    // The hint's rows while the card is carried: away from the strip, and over it.
    const auto hint_ink = [&](const Screenshot& shot) {
        const std::vector<int> r = title_ink_rows(shot);
        int n = 0;
        for (size_t i = gap; i < r.size(); ++i) n += r[i];
        return n;
    };
    const int seen_away = hint_ink(b), seen_over = hint_ink(c);
    EXPECT_GT(seen_away, 150) << "the price is shown while a card is carried, " << profile(title_ink_rows(b));
    EXPECT_GT(seen_over, seen_away * 9 / 10) << "the carried card leaves the price readable, "
                                              << profile(title_ink_rows(c));
    // The carried card, without the strip's cell around it, covers some 1800 of these pixels.
    EXPECT_GT(differing(b, c, 60, 90, 300, 300), 1500) << "the card is carried over the full card view";
}

// The town the deck builder sells to prices each card: the hint over the title strip names a price the sale pays
// ("Sell for 0 gold" was all a visit without a town could show).
TEST_F(DeckBuilderRun, ACardCarriedOverTheTitleStripShowsWhatTheTownPays)
{
    const std::string record = scratch_.file("record");
    const vtest::ProgramRun result = run("wait 20\n"
                                         "down 80 670\n"  // the strip's first card
                                         "wait 2\n"
                                         "move 300 500\n"
                                         "wait 2\n"
                                         "move 400 200\n"
                                         "wait 2\n"
                                         "move 150 45\n"  // over the title strip
                                         "wait 3\n"
                                         "record " + record + "\n" +
                                             kBackOntoTheSurfaceAndLeave,
                                         {"--mode", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    const catalogue::Look look = catalogue::look_at_recorded(record);
    ASSERT_TRUE(look.taken);
    int price = -1;
    for (const TextSeen& t : look.texts)
        if (t.text.rfind("Sell for ", 0) == 0) price = std::atoi(t.text.c_str() + 9);
    ASSERT_NE(price, -1) << textcheck::describe(look.texts);
    EXPECT_GT(price, 0) << "the hint names the town's price";
}

// Every way to sell cards ends, when other decks lose copies with the sale, in a box that names each such deck and the
// copies it lost; SDL's box stops the frames while it stands, so the frame under it must already be the one the sale
// left: the gold, the deck's count, the deck surface and the card strip as the screen shows them once the box is
// gone. Every card of the pool belongs to deck 2 as well, which therefore loses a copy with each copy sold.
TEST_F(DeckBuilderRun, EverySalesBoxNamesTheCopiesLostOverTheScreenTheSaleLeft)
{
    // The regions of the screen a sale changes (the big card follows the pointer and is left out).
    const struct {
        const char* what;
        RECT rect;
    } regions[] = {{"the title strip", RECT{13, 15, 291, 80}},
                   {"the deck surface", RECT{305, 0, 1024, 520}},
                   {"the deck's count", RECT{305, 524, 1024, 552}},
                   {"the card strip", RECT{0, 598, 1024, 742}}};
    const auto texts_in = [](const catalogue::Look& look, const RECT& r) {
        std::vector<std::string> texts;
        for (const TextSeen& t : look.texts) {
            const LONG x = (t.ink.left + t.ink.right) / 2, y = (t.ink.top + t.ink.bottom) / 2;
            if (t.seen > 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom) texts.push_back(t.text);
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    // The number dialog of a sale of a stack: "+" once (two copies), then OK.
    const std::string two_copies = "click 548 371\nwait 3\n";
    const std::string ok = "click 466 412\n";
    const std::string to_title = "wait 2\nmove 300 500\nwait 2\nmove 400 200\nwait 2\nmove 150 45\nwait 3\n";
    const struct {
        const char* gesture;
        std::string before_box;  // up to the step that raises the box
        std::string box_step;
        const char* told;
    } cases[] = {
        {"the card strip's menu, two copies", "move 80 670\nwait 2\nclick 80 670 right\nwait 5\nclick 170 696\nwait 10\n" + two_copies,
         ok, "Deck 2 loses 2 copies of it."},
        {"a card of the strip dropped on the title strip", "down 80 670\n" + to_title, "up 150 45\n",
         "Deck 2 loses a copy of it."},
        {"a card of the deck's menu, two copies", "move 380 150\nwait 2\nclick 380 150 right\nwait 5\nclick 470 176\nwait 10\n" + two_copies,
         ok, "Deck 2 loses 2 copies of it."},
        {"a card of the deck dropped on the title strip", "down 380 150\n" + to_title, "up 150 45\n",
         "Deck 2 loses a copy of it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        const std::string before = scratch_.file("before"), under = scratch_.file("under"), after = scratch_.file("after");
        const vtest::ProgramRun result =
            run("wait 20\nmove 700 300\nwait 3\nrecord " + before + "\n" + c.before_box + "underbox " + under + "\n" +
                    c.box_step + "wait 10\nmove 700 300\nwait 5\nrecord " + after + "\nwait 2\nkey Escape\nwait 30\n",
                {"--mode", "3", "--shared"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(std::string("message: Deck Builder: ") + c.told + "\n"), std::string::npos)
            << "the box names the deck and the copies it lost:\n" << result.out;
        const catalogue::Look at_start = catalogue::look_at_recorded(before);
        const catalogue::Look under_box = catalogue::look_at_recorded(under);
        const catalogue::Look at_end = catalogue::look_at_recorded(after);
        ASSERT_TRUE(at_start.taken && under_box.taken && at_end.taken) << result.err;
        bool changed = false;
        for (const auto& region : regions) {
            EXPECT_EQ(texts_in(under_box, region.rect), texts_in(at_end, region.rect))
                << region.what << " under the box is not the one the sale left";
            changed |= texts_in(at_start, region.rect) != texts_in(at_end, region.rect);
        }
        EXPECT_TRUE(changed) << "the sale changed nothing the screen shows";
    }
}

// Escape while the deck surface's menu is open closes the menu and nothing else: the visit goes on with the
// screen as it was before the menu opened and no question; a second Escape then leaves, as Escape always does.
TEST_F(DeckBuilderRun, EscapeWithTheMenuOpenClosesOnlyTheMenu)
{
    const std::string before = scratch_.file("before.png");
    const std::string open = scratch_.file("open.png");
    const std::string closed = scratch_.file("closed.png");
    const vtest::ProgramRun result = run("wait 20\n"
                                         "move 700 300\n"
                                         "wait 3\n"
                                         "screenshot " + before + "\n"
                                         "click 1003 20\n"  // the menu button over the deck surface
                                         "wait 5\n"
                                         "move 700 300\n"
                                         "wait 3\n"
                                         "screenshot " + open + "\n"
                                         "key Escape\n"
                                         "wait 5\n"
                                         "screenshot " + closed + "\n"
                                         "wait 2\n"
                                         "key Escape\n"
                                         "wait 30\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("status: 0"), std::string::npos) << "the second Escape left\n" << result.out;
    EXPECT_EQ(result.out.find("message: "), std::string::npos) << "no question was asked\n" << result.out;
    Screenshot a(before), b(open), c(closed);
    ASSERT_TRUE(a.loaded() && b.loaded());
    ASSERT_TRUE(c.loaded()) << "the visit went on after the first Escape";
    // The menu opens below the button, at the surface's right edge.
    EXPECT_GT(differing(a, b, 760, 30, 1024, 210), 4000) << "the menu was drawn";
    EXPECT_LT(differing(a, c, 0, 0, 1024, 768), 50) << "the menu is gone and nothing else changed";
}

// A deck button clicked, then a card pressed with the pointer arriving in the same event as the press (the
// scripted press moves the pointer there first): the drag is not lost, whether it goes from the deck surface to
// the strip or from the strip to the deck surface.
TEST_F(DeckBuilderRun, ADragRightAfterADeckButtonIsNotLost)
{
    const vtest::ProgramRun result = run("wait 20\n"
                                         "click 585 537\n"  // "Deck 1"
                                         "wait 5\n"
                                         "down 380 28\n"
                                         "wait 2\n"
                                         "move 500 660\n"
                                         "wait 2\n"
                                         "up 500 660\n"
                                         "wait 10\n"
                                         "click 585 537\n"
                                         "wait 5\n"
                                         "down 80 670\n"
                                         "wait 2\n"
                                         "move 640 330\n"
                                         "wait 2\n"
                                         "up 640 330\n"
                                         "wait 10\n"
                                         "key Escape\n"
                                         "wait 30\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::map<int, PoolCard> pool = pool_of(result.out);
    ASSERT_TRUE(pool.count(188)) << result.out;
    EXPECT_EQ(pool.at(188).in_library, 1) << "a Meadow went to the strip\n" << result.out;
    int moved_in = 0;
    for (const auto& [id, card] : pool) moved_in += card.in_deck == 1 && card.in_library == 1 ? 1 : 0;
    EXPECT_EQ(moved_in, 1) << "a library card went into the deck\n" << result.out;
}

}  // namespace
