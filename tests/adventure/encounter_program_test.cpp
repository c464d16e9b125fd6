// A roaming creature meets the player of a seeded new game, the pre-duel screen offers the fight, the duel is
// played on the duel screen by the script (the developer keys end it: the opponent's life, or the player's, goes to
// nothing and the next answer lets the engine see it), and the world settles the outcome: the won cards join the
// collection, or the anted card leaves it. Both runs are on virtual time and end through the quit question.
#include "program_kit.h"

namespace {

using namespace programkit;

// The walk into a new game on the fourth level and the third colour and a short walk down the shore, then a wait
// until the first creature arrives.
const char* const kToTheEncounter = "wait 3\n"
                                    "text s\n"
                                    "key Return\n"
                                    "wait 3\n"
                                    "key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Return\n"
                                    "wait 3\n"
                                    "key Tab\nkey Tab\nkey Tab\nkey Return\n"
                                    "wait 5\n"
                                    "click 400 165\n"  // the portrait editor's Accept
                                    "wait 3\n"
                                    "key Return\n"     // the name as it is
                                    "wait 8\n"
                                    "click 380 420\n"  // down the shore
                                    "wait 40\n"
                                    "key Space\n"
                                    "wait 3\n";
// The fight chosen; the duel screen opens with the coin toss, which a click on the coin ends. The creature wins the
// toss on this seed and plays first, which its answer (gone with another click) says; then the opening-hand
// dialog shows both hands' ante cards, and Enter keeps the hand.
const char* const kIntoTheDuel = "key Return\n"
                                 "wait 30\n"
                                 "click 483 415\n"
                                 "wait 20\n"
                                 "click 483 415\n"
                                 "wait 110\n"
                                 "key Return\n"
                                 "wait 60\n";
// The creature plays its first turn on the screen's own timers; its first question to the player comes after it.
const char* const kToThePlayersAnswer = "wait 100\n";
const char* const kLeaveTheGame = "key Escape\nwait 3\ntext y\nkey Return\n";

class EncounterProgram : public ::testing::Test {
protected:
    std::string shot(const char* name) const { return scratch_.file(name); }
    ProgramRun run(const std::string& script) const
    {
        // The duel screen draws its territories and hands with the duel board's pictures.
        return run_script(scratch_, script, {{"VALDRENNE_SEED", "7"}, {"VALDRENNE_FRAME_MS", "16"}}, true,
                          ProgramData::folder_of(PROGRAMKIT_FAMILIES ",card_art,duel_windows,duel_board_art,duel_dialog_pictures,duel_dialogs,duel_combat_pictures,movies"));
    }
    // The error output without the engine's notes on its searches and the card art library's notes on the pictures
    // this data folder leaves out.
    static std::string errors(const std::string& err)
    {
        std::string kept;
        size_t at = 0;
        while (at < err.size()) {
            const size_t end = err.find('\n', at);
            const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
            if (line.rfind("phase:", 0) != 0 && line.find(".WVL") == std::string::npos) kept += line;
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return errors_besides_start_note(kept);
    }
    vtest::TempDir scratch_;
};

bool card_ink(const Rgb& c)
{
    return c[0] > 150 && c[1] > 150 && c[2] > 150;
}

// The pre-duel screen: the creature's framed portrait between the two ante cards, the choice under them.
void expect_preduel_screen(const Screenshot& shot)
{
    ASSERT_TRUE(shot.loaded());
    EXPECT_GT(shot.count(376, 100, 400, 365, [](const Rgb& c) { return c[0] > c[2] + 30 && c[0] > 80 && c[0] < 220; }), 24 * 265 / 2)
        << "the portrait's wooden frame";
    EXPECT_GT(shot.count(40, 290, 280, 400, card_ink), 3000) << "the player's ante card";
    EXPECT_GT(shot.count(750, 290, 990, 400, card_ink), 3000) << "the creature's ante card";
    EXPECT_GT(shot.count(265, 400, 760, 510, light_text), 400) << "the choice's text";
}

// The duel screen: the two territories on the board's backdrop of their decks' colour (both black here), the two
// phase bars between the counters and the territories, the player's life in gold.
void expect_duel_screen(const Screenshot& shot)
{
    ASSERT_TRUE(shot.loaded());
    auto black_board = [](const Rgb& c) { return c[2] >= c[0] && c[0] >= c[1] && c[0] > 20 && c[0] < 120; };
    EXPECT_GT(shot.count(320, 20, 800, 350, black_board), 480 * 330 / 3) << "the creature's territory";
    EXPECT_GT(shot.count(320, 420, 800, 760, black_board), 480 * 340 / 3) << "the player's territory";
    EXPECT_GT(shot.count(262, 5, 296, 330, [](const Rgb& c) { return c[0] > c[1] + 60; }), 34 * 325 / 2)
        << "the creature's phase bar";
    EXPECT_GT(shot.count(262, 440, 296, 765, [](const Rgb& c) { return c[2] > c[0] + 60; }), 34 * 325 / 2)
        << "the player's phase bar";
    EXPECT_GT(shot.count(0, 660, 130, 768, [](const Rgb& c) { return c[0] > 200 && c[1] > 180 && c[2] < 120; }), 200)
        << "the player's life in gold";
}

// The collection's figure on the world screen's status strip.
int figure_difference(const Screenshot& a, const Screenshot& b)
{
    int n = 0;
    for (int y = 560; y < 585; ++y)
        for (int x = 525; x < 605; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST_F(EncounterProgram, AWonDuelBringsItsCardsIntoTheCollection)
{
    const std::string script = std::string(kToTheEncounter) + "screenshot " + shot("world.png") + "\n" +
                               "wait 200\n"
                               "screenshot " + shot("encounter.png") + "\n" + kIntoTheDuel +
                               "screenshot " + shot("duel.png") + "\n" + kToThePlayersAnswer +
                               "key F12\n"          // the duel screen's developer keys
                               "key W\n"            // the opponent's life to nothing
                               "click 335 383\n"    // the prompt's button: the engine goes on and sees it
                               "wait 100\n"
                               "screenshot " + shot("reward.png") + "\n"
                               "key Return\n"       // the cards, not the clue
                               "wait 60\n"
                               "screenshot " + shot("back.png") + "\n" + kLeaveTheGame;
    const ProgramRun result = run(script);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(errors(result.err), "");
    const Screenshot world(shot("world.png")), back(shot("back.png")), reward(shot("reward.png"));
    expect_new_game_world(world);
    expect_preduel_screen(Screenshot(shot("encounter.png")));
    expect_duel_screen(Screenshot(shot("duel.png")));
    // The reward screen: the sunburst behind the won cards, each under its rarity banner.
    ASSERT_TRUE(reward.loaded());
    EXPECT_GT(reward.count(0, 0, 1024, 768, [](const Rgb& c) { return c[0] > 200 && c[1] > 150 && c[2] < 200; }), 1024 * 768 / 8)
        << "the sunburst";
    EXPECT_GT(reward.count(40, 260, 760, 400, card_ink), 10000) << "the won cards' text boxes";
    // How many cards are won (and so how many banners stand) is the seed's: one banner at least.
    EXPECT_GT(reward.count(100, 25, 700, 55, [](const Rgb& c) { return c[0] > 110 && c[1] < 70 && c[2] < 70; }), 40)
        << "the rarity banners";
    expect_new_game_world(back);
    EXPECT_GT(figure_difference(world, back), 20) << "the collection's figure changed";
}

TEST_F(EncounterProgram, ALostDuelTakesTheAntedCardFromTheCollection)
{
    const std::string script = std::string(kToTheEncounter) + "screenshot " + shot("world.png") + "\n" +
                               "wait 200\n" + kIntoTheDuel +
                               "screenshot " + shot("duel.png") + "\n" + kToThePlayersAnswer +
                               "key F12\n"
                               "keydown Left Alt\n"
                               "key W\n"            // the player's life to nothing
                               "keyup Left Alt\n"
                               "click 335 383\n"
                               "wait 100\n"
                               "screenshot " + shot("lost.png") + "\n"
                               "key Return\n"
                               "wait 20\n"
                               "screenshot " + shot("back.png") + "\n" + kLeaveTheGame;
    const ProgramRun result = run(script);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(errors(result.err), "");
    const Screenshot world(shot("world.png")), back(shot("back.png")), lost(shot("lost.png"));
    expect_duel_screen(Screenshot(shot("duel.png")));
    // The lost ante: a card on the dark field of defeat, under its red caption.
    ASSERT_TRUE(lost.loaded());
    EXPECT_GT(lost.count(0, 0, 1024, 200, [](const Rgb& c) { return c[0] < 90 && c[1] < 70 && c[2] < 80; }), 1024 * 200 * 3 / 4)
        << "the field of defeat";
    EXPECT_GT(lost.count(80, 460, 320, 590, card_ink), 10000) << "the lost card's text box";
    EXPECT_GT(lost.count(110, 232, 290, 252, [](const Rgb& c) { return c[0] > 110 && c[1] < 70 && c[2] < 70; }), 500)
        << "the caption's banner";
    expect_new_game_world(back);
    EXPECT_GT(figure_difference(world, back), 20) << "the collection's figure changed";
}

// A whole game of three duels on the machine's own sound, as a player starts it (no audio driver named): on a machine
// without sound, the sound server's client library and ALSA write lines of their own to the error output whenever a
// device is asked for. The device is asked for once (not again at each duel's coin toss), what the libraries say is a
// detail, and the error output holds the program's own lines only. The game is saved before the creature comes, and
// loaded again after each duel, so each duel is met the same way.
TEST_F(EncounterProgram, ThreeDuelsWithoutASoundDeviceWriteOnlyTheProgramsOwnLines)
{
    std::string script = std::string(kToTheEncounter) +
                         "text S\nwait 20\nclick 358 156\nwait 5\nkey Return\nwait 20\nkey Return\nwait 5\n";  // save into slot 4
    for (int duel = 1; duel <= 3; ++duel) {
        const std::string reward = "reward" + std::to_string(duel) + ".png";
        if (duel > 1) script += "text L\nwait 20\nclick 358 156\nwait 30\n";  // load slot 4
        // After the reward, a box may tell of more the duel won (an amulet, as the generator's luck has it): Enter
        // answers it, and does nothing on the world.
        script += std::string("wait 200\n") + kIntoTheDuel + kToThePlayersAnswer +
                  "key F12\nkey W\nclick 335 383\nwait 100\nscreenshot " + shot(reward.c_str()) +
                  "\nkey Return\nwait 60\nkey Return\nwait 20\nkey Return\nwait 20\n";
    }
    script += kLeaveTheGame;
    const ProgramRun result = run_script(scratch_, script, {{"VALDRENNE_SEED", "7"}, {"VALDRENNE_FRAME_BUDGET", "6000"}, {"SDL_AUDIODRIVER", ""}}, false,
                                         ProgramData::folder_of(PROGRAMKIT_FAMILIES ",card_art,duel_windows,duel_board_art,duel_dialog_pictures,duel_dialogs,duel_combat_pictures,movies"));
    EXPECT_EQ(result.status, 0) << result.err;
    for (size_t at = 0; at < result.err.size();) {
        const size_t end = result.err.find('\n', at);
        const std::string line = result.err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        EXPECT_EQ(line.rfind("valdrenne: ", 0), 0u) << "a line the program did not write: " << line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    for (const char* reward : {"reward1.png", "reward2.png", "reward3.png"}) {
        const Screenshot shown(shot(reward));
        ASSERT_TRUE(shown.loaded()) << reward;
        EXPECT_GT(shown.count(0, 0, 1024, 768, [](const Rgb& c) { return c[0] > 200 && c[1] > 150 && c[2] < 200; }), 1024 * 768 / 8)
            << "the duel was won: " << reward;
    }
}

}  // namespace
