// The headless duels of the duel_headless command: seeded decks of plain rows, deck files, every duel ending
// with a result, the same seed giving the same transcript, and the greedy player's choices.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../tools/duel_headless/headless_duel.h"
#include "../../tools/duel_headless/strength.h"
#include "data/card_catalogue.h"
#include "duel/duel_ai.h"
#include "duel/duel_draw.h"
#include "duel/duel_question_guard.h"
#include "duel_flow_kit.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"
#include "support/test_support.h"

namespace {

std::string transcript_of(uint64_t seed, int games, int* results_out = nullptr)
{
    std::string all;
    for (int game = 0; game < games; ++game) {
        headless::DuelSetup setup;
        setup.seed = seed;
        setup.game = game;
        setup.human = headless::build_seeded_deck(headless::mix_seed(seed, game, 3), "human");
        setup.computer = headless::build_seeded_deck(headless::mix_seed(seed, game, 4), "computer");
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        all += transcript.text;
        all += "result " + std::to_string(outcome.result) + "\n";
        if (results_out != nullptr) {
            EXPECT_FALSE(outcome.stopped()) << "game " << game;
            EXPECT_GT(outcome.chooser_requests, 0);
            EXPECT_GT(outcome.behaviour_calls, 0u);
            if (outcome.result == DUEL_RESULT_WON || outcome.result == DUEL_RESULT_LOST) ++*results_out;
        }
    }
    return all;
}

TEST(HeadlessDuel, TheSameSeedGivesTheSameTranscriptAndAnotherSeedAnotherOne)
{
    const std::string first = transcript_of(11, 3);
    const std::string second = transcript_of(11, 3);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, transcript_of(12, 3));
    EXPECT_NE(first.find("Turn 1:"), std::string::npos);
    EXPECT_NE(first.find("casts"), std::string::npos);
    EXPECT_NE(first.find("attacks with"), std::string::npos);
    EXPECT_NE(first.find("life 20 ->"), std::string::npos);
}

TEST(HeadlessDuel, EveryDuelOfTwentyEndsWithAWinner)
{
    int decided = 0;
    transcript_of(1, 20, &decided);
    EXPECT_EQ(decided, 20);
    // The duels leave nothing running behind them.
    EXPECT_EQ(g_duel_active, 0);
    EXPECT_EQ(g_duel_exit_jump_active, 0);
    EXPECT_EQ(g_adventure_world_exit_requested, 0);
}

TEST(HeadlessDuel, TheComputersSearchFiguresGoToStandardErrorOnlyUnderTheirSwitch)
{
    vtest::TempDir user;
    vtest::ScopedEnv user_folder("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key,
                              nullptr),
              0);
    for (const char* value : {"0", "1"}) {
        RegSetValueExA(key, AI_SEARCH_LOG_SWITCH, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 2);
        testing::internal::CaptureStderr();
        transcript_of(5, 1);
        const std::string printed = testing::internal::GetCapturedStderr();
        if (value[0] == '0')
            EXPECT_EQ(printed.find("num tries"), std::string::npos) << printed.substr(0, 400);
        else
            EXPECT_NE(printed.find("num tries"), std::string::npos) << "the same duel's searches, switch on";
    }
    RegSetValueExA(key, AI_SEARCH_LOG_SWITCH, 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
    ValdrenneRegCloseKey(key);
}

TEST(HeadlessDuel, WithAChooserInTheComputersPlaceBothSidesCastAttackAndBlock)
{
    std::string all;
    int decided = 0;
    int computer_wins = 0;
    for (int game = 0; game < 10; ++game) {
        headless::DuelSetup setup;
        setup.seed = 3;
        setup.game = game;
        setup.chooser_plays_computer = true;
        setup.human = headless::build_seeded_deck(headless::mix_seed(3, game, 3), "human");
        setup.computer = headless::build_seeded_deck(headless::mix_seed(3, game, 4), "computer");
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        all += transcript.text;
        decided += outcome.result != DUEL_RESULT_NONE;
        computer_wins += outcome.result == DUEL_RESULT_LOST;
    }
    EXPECT_EQ(decided, 10);
    EXPECT_GT(computer_wins, 0);
    for (const char* seen : {"Computer plays", "Computer casts", "Computer attacks with", "Computer blocks",
                             "Human blocks", "Human life 20 ->"})
        EXPECT_NE(all.find(seen), std::string::npos) << seen;
}

TEST(HeadlessDuel, ASeededDeckHoldsBasicLandsAndCreaturesThatPlayFromTheirRowsAloneAndThatADeckCanHold)
{
    headless::use_catalogue_table();
    std::vector<uint64_t> seeds;
    for (uint64_t seed = 1; seed <= 40; ++seed) seeds.push_back(seed);
    // The decks of "--games 500 --seed 777001", game 10, which dealt three tokens made only by cards.
    seeds.push_back(headless::mix_seed(777001, 9, 3));
    seeds.push_back(headless::mix_seed(777001, 9, 4));
    const CardCatalogue& catalogue = builtin_card_catalogue();
    for (const uint64_t seed : seeds) {
        const headless::Deck deck = headless::build_seeded_deck(seed, "deck");
        EXPECT_EQ(deck.cards(), 40) << "seed " << seed;
        for (const auto& pair : deck.pairs) {
            const int row = CardTypeFromID(pair.first);
            ASSERT_NE(row, -1) << "card id " << pair.first;
            EXPECT_GT(pair.second, 0);
            const bool basic_land = row >= 0 && row < 5;
            EXPECT_TRUE(basic_land || global_cards_data[row].function == card_dummy) << global_cards_data[row].short_name;
            // A card a deck can hold belongs to a release of the game's cards; tokens belong to none.
            ASSERT_LT(static_cast<size_t>(pair.first), catalogue.records.size());
            EXPECT_NE(catalogue.records[pair.first].releases, 0u)
                << global_cards_data[row].short_name << " in the deck of seed " << seed;
        }
    }
}

// The copy creatures keep a data card attached to themselves and take a row of the table's own; the
// transcript names what the board shows: the creature as the copy it became, never its data card.
TEST(HeadlessDuel, TheTranscriptNamesTheCardsThePlayerSees)
{
    headless::use_catalogue_table();
    std::vector<int> rows;
    std::string error;
    // The two copy creatures and three plain creatures for them to copy.
    ASSERT_TRUE(headless::parse_row_list("67,54,15,16,17", &rows, &error)) << error;
    const CardCatalogue& catalogue = builtin_card_catalogue();
    auto dealt_card_named = [&](const std::string& name) {
        for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
            const int id = global_cards_data[row].card_id;
            if (name == global_cards_data[row].short_name && id >= 0 &&
                static_cast<size_t>(id) < catalogue.records.size() && catalogue.records[id].releases != 0)
                return true;
        }
        return false;
    };
    int casts = 0;
    for (int game = 0; game < 4; ++game) {
        headless::DuelSetup setup;
        setup.seed = 3;
        setup.game = game;
        setup.human = headless::build_game_row_deck(rows, 3, game, 0, "human");
        setup.computer = headless::build_game_row_deck(rows, 3, game, 1, "computer");
        headless::Transcript transcript;
        headless::play_one_duel(setup, &transcript);
        size_t at = 0;
        while ((at = transcript.text.find(" casts ", at)) != std::string::npos) {
            at += 7;
            const std::string name = transcript.text.substr(at, transcript.text.find('\n', at) - at);
            EXPECT_TRUE(dealt_card_named(name)) << "\"casts " << name << "\" in game " << game + 1;
            ++casts;
        }
    }
    EXPECT_GT(casts, 20);
}

class TranscriptTest : public duelfx::DuelTest {
protected:
    static int count_of(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    static int zone_size(const ZoneList& zone)
    {
        int n = 0;
        while (n < DUEL_ZONE_ENTRIES && zone[n] != -1) ++n;
        return n;
    }
    // The top card of the library goes to the graveyard, as a milling card moves it.
    static void mill_one(int player)
    {
        const int top = global_library[player][0];
        remove_card_from_deck(player, 0);
        global_graveyard_slots[player][zone_size(global_graveyard_slots[player])] = top;
    }
};

// What the board shows between two moments the engine tells: an attack and a block are said once though the
// cards change what they are in the middle of the combat, cards milled are said as milled and cards drawn as
// drawn, and an attack a cost called off is said as called off.
TEST_F(TranscriptTest, ACombatIsSaidOnceThroughAChangeOfRowAndMillingAndACalledOffAttackAreSaidAsSuch)
{
    const int bear_row = duelfx::define_creature(2, 2);
    const int giant_row = duelfx::define_creature(4, 4);
    const int attacker = duelfx::put_in_play(0, bear_row);
    const int blocker = duelfx::put_in_play(1, bear_row);
    for (int i = 0; i < 6; ++i) global_library[0][i] = bear_row;
    headless::Transcript transcript;
    duel_set_play_observer(&headless::Transcript::observe, &transcript);
    g_duel_result = 1;
    transcript.begin();
    transcript.phase(0, 20);

    global_card_instances[0][attacker].state |= STATE_ATTACKING;
    transcript.phase(0, 22);
    global_card_instances[1][blocker].state |= STATE_BLOCKING;
    global_card_instances[1][blocker].combat_link = static_cast<uint8_t>(attacker);
    transcript.phase(0, 24);
    global_card_instances[0][attacker].internal_card_id = giant_row;
    global_card_instances[1][blocker].internal_card_id = giant_row;
    transcript.phase(0, 26);
    EXPECT_EQ(count_of(transcript.text, " attacks with "), 1) << transcript.text;
    EXPECT_EQ(count_of(transcript.text, " blocks "), 1) << transcript.text;
    EXPECT_EQ(count_of(transcript.text, " becomes "), 2) << transcript.text;

    mill_one(0);
    mill_one(0);
    draw_card_for_player(0);
    transcript.phase(0, 30);
    EXPECT_NE(transcript.text.find("Human mills 2\n"), std::string::npos) << transcript.text;
    EXPECT_NE(transcript.text.find("Human draws 1\n"), std::string::npos) << transcript.text;
    EXPECT_EQ(transcript.text.find(" takes "), std::string::npos) << transcript.text;

    duel_note_play(DuelPlay::AttackCalledOff, 1, blocker);
    EXPECT_NE(transcript.text.find("Computer's attack with " + std::string(global_cards_data[giant_row].short_name) +
                                   " is called off\n"),
              std::string::npos)
        << transcript.text;
    duel_set_play_observer(nullptr, nullptr);
}

// A duel in which neither life changes (two decks of lands alone) is stopped as stalled once the stall bound has
// passed, with the cards each side cast in the stalled turns; without the bound it runs on to the end of a
// library, where the rules end it.
TEST(HeadlessDuel, ADuelInWhichNoLifeChangesIsStoppedAsStalledAndSaysWhatWasCast)
{
    headless::use_catalogue_table();
    headless::Deck lands;
    lands.name = "lands";
    lands.pairs = {{global_cards_data[duelfx::basic_land_row(COLOR_GREEN)].card_id, 20},
                   {global_cards_data[duelfx::basic_land_row(COLOR_RED)].card_id, 20}};
    struct Case {
        int stall_turns;
        bool stalled;
    };
    for (const Case test : {Case{15, true}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << "stall bound " << test.stall_turns);
        headless::DuelSetup setup;
        setup.seed = 5;
        setup.stall_turns = test.stall_turns;
        setup.human = lands;
        setup.computer = lands;
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        EXPECT_EQ(outcome.stalled, test.stalled);
        EXPECT_EQ(outcome.stopped(), test.stalled);
        EXPECT_FALSE(outcome.turn_limit_reached);
        EXPECT_EQ(outcome.life[0], 20);
        EXPECT_EQ(outcome.life[1], 20);
        const std::string said = headless::stop_text(outcome, test.stall_turns);
        if (test.stalled) {
            EXPECT_EQ(outcome.result, DUEL_RESULT_NONE);
            EXPECT_GE(outcome.turns, 15);
            EXPECT_LE(outcome.turns, 17);
            EXPECT_EQ(said, ", stalled: no life changed in 15 turns, in which the human cast 0 cards and the computer 0");
        } else {
            EXPECT_NE(outcome.result, DUEL_RESULT_NONE) << "an empty library ends the duel";
            EXPECT_GT(outcome.turns, 40);
            EXPECT_EQ(said, "");
        }
    }
    EXPECT_EQ(g_adventure_world_exit_requested, 0);
}

// Walls and an instant that gives flying cast, and no life changed: the count of cards each side cast that a stall
// reports is the count of the transcript's casts in the turns it names, the instants and the last turn included.
TEST(HeadlessDuel, AStallsCastCountCoversTheTurnsItNames)
{
    headless::use_catalogue_table();
    const int wall = CardTypeFromID(160);
    ASSERT_NE(wall, -1);
    ASSERT_EQ(global_cards_data[wall].power, 0);
    headless::Deck walls;
    walls.name = "walls";
    walls.pairs = {{global_cards_data[duelfx::basic_land_row(COLOR_BLUE)].card_id, 18}, {160, 12}, {748, 10}};
    headless::DuelSetup setup;
    setup.seed = 7;
    setup.stall_turns = 15;
    setup.human = walls;
    setup.computer = walls;
    headless::Transcript transcript;
    const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
    ASSERT_TRUE(outcome.stalled);
    // Neither life changed from the first turn: the stall names turns 1 to 15 and comes at the start of turn 16.
    const size_t stop = transcript.text.find("Turn 16:");
    ASSERT_NE(stop, std::string::npos);
    const std::string stalled_turns = transcript.text.substr(0, stop);
    const std::string instant = global_cards_data[CardTypeFromID(748)].short_name;
    EXPECT_NE(stalled_turns.find(" casts " + instant), std::string::npos) << "an instant is among the casts";
    for (int p = 0; p < 2; ++p) {
        const std::string cast = std::string(p == 0 ? "Human" : "Computer") + " casts ";
        int lines = 0;
        for (size_t at = stalled_turns.find(cast); at != std::string::npos; at = stalled_turns.find(cast, at + 1))
            ++lines;
        EXPECT_GT(lines, 0);
        EXPECT_EQ(outcome.stall_casts[p], lines) << cast;
    }
}

// A duel the tool stops at its stall bound is stopped wherever the engine stands, a search of the computer's
// under way among it: the next duel of the process plays as it would have played alone.
TEST(HeadlessDuel, ADuelStoppedAtABoundLeavesNothingToTheNextDuel)
{
    headless::use_catalogue_table();
    const auto seeded = [] {
        // A chooser in the computer's seat: no search of its own starts over what a stopped one left.
        headless::DuelSetup setup = headless::strength_setup(4, 0, 0, 30, true);
        headless::Transcript transcript;
        headless::play_one_duel(setup, &transcript);
        return transcript.text;
    };
    const std::string alone = seeded();
    headless::Deck walls;
    walls.name = "walls";
    walls.pairs = {{global_cards_data[duelfx::basic_land_row(COLOR_BLUE)].card_id, 18}, {160, 12}, {748, 10}};
    headless::DuelSetup stalling;
    stalling.seed = 7;
    stalling.stall_turns = 15;
    stalling.human = walls;
    stalling.computer = walls;
    ASSERT_TRUE(headless::play_one_duel(stalling, nullptr).stalled);
    EXPECT_EQ(seeded(), alone);
}

// The catalogue row of a behaviour, -1 none.
int row_of_behaviour(const char* function_name)
{
    headless::use_catalogue_table();
    for (int row = 0; row < CARD_FIXED_ROWS; ++row)
        if (g_card_function_names[row] != nullptr && std::string(g_card_function_names[row]) == function_name)
            return row;
    return -1;
}

// A card that takes another row as it is cast (the shape-choosing artifact creature takes the row of the shape
// chosen) is counted and named as the card that was cast.
TEST(HeadlessDuel, ACardThatChangesAsItIsCastIsCountedAndNamedAsTheCardCast)
{
    const int shaper = row_of_behaviour("card_394");
    ASSERT_NE(shaper, -1);
    headless::DuelSetup setup;
    setup.seed = 3;
    setup.turn_limit = 12;  // cast by then; the rest of the duel says nothing more here
    setup.human = headless::build_row_deck({shaper}, headless::mix_seed(3, 0, 3), "human");
    setup.computer = headless::build_row_deck({shaper}, headless::mix_seed(3, 0, 4), "computer");
    headless::Transcript transcript;
    const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
    ASSERT_NE(transcript.text.find(std::string(" casts ") + global_cards_data[shaper].short_name), std::string::npos);
    EXPECT_EQ(outcome.rows_cast.size(), 2u) << "the shaper and the lands";
    EXPECT_NE(std::find(outcome.rows_cast.begin(), outcome.rows_cast.end(), shaper), outcome.rows_cast.end());
}

// A drawn duel ended by the rules: it is no duel the tool stopped, and the comparison's exit status says so.
TEST(HeadlessDuel, ADrawnDuelEndedAndADuelStoppedAtABoundDidNot)
{
    headless::DuelOutcome drawn;
    drawn.result = DUEL_RESULT_NONE;
    drawn.turns = 12;
    EXPECT_FALSE(drawn.stopped());
    EXPECT_EQ(headless::stop_text(drawn, 60), "");
    headless::DuelOutcome limited = drawn;
    limited.turn_limit_reached = true;
    EXPECT_TRUE(limited.stopped());
    EXPECT_EQ(headless::stop_text(limited, 60), ", stopped at the turn limit");
    // The tool itself. Decks of the card that ends the duel drawn when neither library holds seven cards: the
    // comparison's duels end drawn, and it succeeds. A comparison whose duels were stopped at a bound fails.
    const std::string tool = vtest::build_dir() + "/duel_headless --compare on --games 1 ";
    vtest::TempDir dir;
    const int drawn_row = row_of_behaviour("card_324");
    ASSERT_NE(drawn_row, -1);
    EXPECT_EQ(std::system((tool + "--seed 1 --rows " + std::to_string(drawn_row) + " > " + dir.path() + "/drawn.txt 2>&1").c_str()), 0)
        << vtest::read_file(dir.path() + "/drawn.txt");
    const std::string drawn_out = vtest::read_file(dir.path() + "/drawn.txt");
    EXPECT_NE(drawn_out.find("nobody won after"), std::string::npos) << drawn_out;
    EXPECT_EQ(drawn_out.find("stopped"), std::string::npos) << drawn_out;
    EXPECT_NE(std::system((tool + "--seed 3 --stall-turns 1 > " + dir.path() + "/stalled.txt 2>&1").c_str()), 0);
    const std::string stalled_out = vtest::read_file(dir.path() + "/stalled.txt");
    EXPECT_NE(stalled_out.find("stalled: no life changed in 1 turns"), std::string::npos) << stalled_out;
}

// --help lists every option the tool reads and succeeds; an option it does not read is refused with the list.
TEST(HeadlessDuel, HelpListsTheOptionsAndABadOptionIsRefused)
{
    vtest::TempDir dir;
    const std::string tool = vtest::build_dir() + "/duel_headless";
    EXPECT_EQ(std::system((tool + " --help > " + dir.path() + "/help.txt 2>&1").c_str()), 0);
    const std::string help = vtest::read_file(dir.path() + "/help.txt");
    for (const char* option : {"--seed", "--games", "--difficulty", "--transcript", "--human-deck", "--computer-deck",
                               "--mirror", "--rows", "--turn-limit", "--stall-turns", "--computer", "--human",
                               "--clock", "--clock-step", "--soak", "--soak-timeout", "--compare", "--check-combat",
                               "--engine-error-at-turn", "--help"})
        EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option << "\n" << help;
    EXPECT_EQ(help.find("bad option"), std::string::npos);
    EXPECT_NE(std::system((tool + " --sead 3 > " + dir.path() + "/bad.txt 2>&1").c_str()), 0);
    const std::string bad = vtest::read_file(dir.path() + "/bad.txt");
    EXPECT_NE(bad.find("bad option --sead 3"), std::string::npos) << bad;
    EXPECT_NE(bad.find("--stall-turns"), std::string::npos) << bad;
}

// On the virtual clock a search runs as many trials as the clock allows: the real time the human's seat waits then
// says nothing of what a person would wait, and is not printed.
TEST(HeadlessDuel, TheWaitsOfTheHumansSeatArePrintedOnTheRealClockOnly)
{
    headless::DecisionTimes times;
    times.human_gap_ms = {5.0, 2500.0, 34000.0};
    for (const bool real : {false, true}) {
        SCOPED_TRACE(real ? "real clock" : "virtual clock");
        vtest::TempDir dir;
        FILE* out = std::fopen(dir.file("times.txt").c_str(), "w");
        ASSERT_NE(out, nullptr);
        headless::print_decision_times(out, times, real);
        std::fclose(out);
        const std::string text = vtest::read_file(dir.file("times.txt"));
        EXPECT_EQ(text.find("2 over 2 s") != std::string::npos, real) << text;
        EXPECT_EQ(text.find("34000.0 ms") != std::string::npos, real) << text;
        EXPECT_EQ(text.find("measured on the real clock only") != std::string::npos, !real) << text;
    }
}

TEST(HeadlessDuel, ADeckFileGivesItsBaseDeckAndSkipsWhatIsNotACardLine)
{
    vtest::TempDir dir;
    dir.write("deck.dck",
              "Fen Raiders\r\n;Someone\r\n\r\n. 239 10\r\n. 91 x\r\n.  126\t4 trailing words\r\n.vGREEN\r\n. 91 5\r\n");
    headless::Deck deck;
    ASSERT_TRUE(headless::read_creature_deck_file(dir.file("deck.dck").c_str(), &deck));
    EXPECT_EQ(deck.name, "Fen Raiders");
    ASSERT_EQ(deck.pairs.size(), 2u);
    EXPECT_EQ(deck.pairs[0], (std::pair<int, int>{239, 10}));
    EXPECT_EQ(deck.pairs[1], (std::pair<int, int>{126, 4}));
    EXPECT_FALSE(headless::read_creature_deck_file(dir.file("missing.dck").c_str(), &deck));
}

// Colossi that deal 8 damage unless their controller pays four green, against untap limits that leave the mana for
// it short, played where the upkeep was asked again for ever: the computer's side, the random chooser's and the
// greedy player's. Each duel ends, with no question asked again on an unchanged board and no engine error.
TEST(HeadlessDuel, AnUpkeepCostThatCannotBePaidEndsItsDuelWithNoQuestionLoop)
{
    const headless::Deck lodestar{"Loop lodestar", {{188, 17}, {65, 6}, {161, 6}, {382, 6}, {503, 5}}};
    const headless::Deck green{"Loop green", {{91, 18}, {215, 6}, {214, 8}, {569, 4}, {95, 4}}};
    struct Case {
        const char* seat;
        uint64_t seed;
        bool colossi_for_the_computer;
        headless::HumanPlayer human;
    };
    const Case cases[] = {
        {"the computer's upkeep", 9973, true, headless::HumanPlayer::Random},
        {"the computer's upkeep", 3, true, headless::HumanPlayer::Random},
        {"the random chooser's upkeep", 8, false, headless::HumanPlayer::Random},
        {"the greedy player's upkeep", 3, false, headless::HumanPlayer::Greedy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.seat) + ", seed " + std::to_string(c.seed));
        headless::DuelSetup setup;
        setup.seed = c.seed;
        setup.human_player = c.human;
        setup.human = c.colossi_for_the_computer ? lodestar : green;
        setup.computer = c.colossi_for_the_computer ? green : lodestar;
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        EXPECT_FALSE(outcome.stopped());
        EXPECT_EQ(outcome.question_loops, 0) << duel_question_last_loop();
        EXPECT_EQ(outcome.engine_errors, 0) << duel_last_system_error();
        EXPECT_NE(transcript.text.find("casts Worldroot Colossus"), std::string::npos) << "the Colossi are played";
    }
}

TEST(HeadlessDuel, TheGreedyPlayerPlaysCastsAttacksAndBlocksAndTheSameSeedGivesTheSameDuels)
{
    std::string runs[2];
    for (std::string& all : runs)
        for (int game = 0; game < 4; ++game) {
            headless::DuelSetup setup = headless::strength_setup(4, game, 0, 30, true);
            headless::Transcript transcript;
            const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
            all += transcript.text + "result " + std::to_string(outcome.result) + "\n";
        }
    EXPECT_EQ(runs[0], runs[1]);
    for (const char* seen : {"Human plays", "Human casts", "Human attacks with", "Human blocks"})
        EXPECT_NE(runs[0].find(seen), std::string::npos) << seen;
}

// The greedy player's choice in its main phase: a land first, then the most expensive card it can pay for.
class GreedyChoiceTest : public duelfx::DuelFlowTest {
protected:
    headless::GreedyChooser greedy;

    DuelChoiceAnswer ask()
    {
        const DuelChoiceRequest request{0, 0, 2, 0, 0, ""};
        return headless::GreedyChooser::answer(&greedy, &request);
    }
    static int creature_costing(int colored, int generic)
    {
        duelfx::CardRecipe recipe;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        recipe.generic_cost = static_cast<int8_t>(generic);
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        return duelfx::define_card(recipe);
    }
};

TEST_F(GreedyChoiceTest, ALandFirstThenTheMostExpensiveCardItCanPayFor)
{
    g_selected_wizard_color = -1;
    g_duel_active = 1;
    g_current_player = 0;
    g_current_phase = PHASE_MAIN;
    g_land_can_be_played = TURN_HUMAN_CHOOSING;
    for (int i = 0; i < 3; ++i) duelfx::put_in_play(0, duelfx::basic_land_row(COLOR_GREEN));
    const int cheap = duelfx::put_in_hand(0, creature_costing(1, 0));
    const int dear = duelfx::put_in_hand(0, creature_costing(1, 3));   // four: more than the lands give
    const int middle = duelfx::put_in_hand(0, creature_costing(1, 2));
    const int land = duelfx::put_in_hand(0, duelfx::basic_land_row(COLOR_GREEN));
    reassess_all_cards_and_mana();
    DuelChoiceAnswer answer = ask();
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.card, land);
    g_land_can_be_played |= TURN_LAND_PLAYED;
    global_card_instances[0][land].internal_card_id = -1;  // out of the hand, as if played
    answer = ask();
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.card, middle) << "three lands pay for three, not for four";
    EXPECT_NE(answer.card, dear);
    EXPECT_NE(answer.card, cheap);
}

}  // namespace
