// Whole duels over decks drawn from rows of the card table, as duel_headless plays them: the helpers every family's
// seeded-duel test shares (the rows of a list of behaviours, a run of duels with their transcripts, a short soak).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace rowduels {

// The catalogue rows of the behaviours. With every_row, a behaviour of several rows brings them all; otherwise
// only its first row. Effect rows stand in no deck and are never taken. A name with no row fails the test.
inline std::vector<int> rows_of(const std::vector<const char*>& behaviours, bool every_row = true)
{
    headless::use_catalogue_table();
    std::vector<int> rows;
    for (const char* name : behaviours) {
        bool found = false;
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if (std::string(g_card_function_names[row]) == name) {
                rows.push_back(row);
                found = true;
                if (!every_row) break;
            }
        EXPECT_TRUE(found) << name;
    }
    return rows;
}

// The rows as duel_headless's --rows reads them.
inline std::string row_list_text(const std::vector<int>& rows)
{
    std::string text;
    for (int row : rows) text += (text.empty() ? "" : ",") + std::to_string(row);
    return text;
}

// Follows a transcript's board as a rules checker does: a card played or coming into play goes on its side, a
// card leaving play, changing control or becoming another is taken from where the transcript put it, and the
// board so followed must be the one the duel ended with ("In play at the end"). Answers what did not follow, ""
// when everything did.
inline std::string transcript_board_faults(const std::string& transcript)
{
    std::map<std::string, int> board[2];
    std::map<std::string, int> end[2];
    std::string faults;
    const auto side_of = [](const std::string& text, std::string* rest) {
        for (int p = 0; p < 2; ++p) {
            const std::string name = p == 0 ? "Human" : "Computer";
            if (text.rfind(name, 0) == 0) {
                *rest = text.substr(name.size());
                return p;
            }
        }
        return -1;
    };
    const auto ends_with = [](const std::string& text, const std::string& tail) {
        return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    const auto take = [&](int p, const std::string& name, const std::string& line) {
        if (board[p][name] <= 0)
            faults += "not in play: " + line + "\n";
        else
            --board[p][name];
    };
    std::istringstream lines(transcript);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        std::string text = line.substr(first);
        bool at_end = false;
        const std::string end_mark = "In play at the end: ";
        if (text.rfind(end_mark, 0) == 0) {
            text = text.substr(end_mark.size());
            at_end = true;
        }
        std::string rest;
        const int p = side_of(text, &rest);
        if (p == -1) continue;
        if (at_end) {
            if (rest.rfind("'s ", 0) == 0) ++end[p][rest.substr(3)];
            continue;
        }
        if (rest.rfind(" plays ", 0) == 0) {
            ++board[p][rest.substr(7)];
        } else if (rest.rfind(" gains control of ", 0) == 0) {
            const std::string name = rest.substr(18);
            take(1 - p, name, line);
            ++board[p][name];
        } else if (rest.rfind("'s ", 0) == 0) {
            const std::string what = rest.substr(3);
            const size_t becomes = what.find(" becomes ");
            if (ends_with(what, " comes into play")) {
                ++board[p][what.substr(0, what.size() - 16)];
            } else if (becomes != std::string::npos) {
                take(p, what.substr(0, becomes), line);
                ++board[p][what.substr(becomes + 9)];
            } else {
                for (const char* tail : {" dies", " is destroyed", " is sacrificed", " is removed from the game",
                                         " leaves play", " returns to a hand"})
                    if (ends_with(what, tail)) {
                        take(p, what.substr(0, what.size() - std::string(tail).size()), line);
                        break;
                    }
            }
        }
    }
    for (int p = 0; p < 2; ++p)
        for (const auto& [name, count] : board[p])
            if (count != end[p][name])
                faults += std::string(p == 0 ? "Human" : "Computer") + " followed " + std::to_string(count) + "x " +
                          name + ", ended with " + std::to_string(end[p][name]) + "\n";
    for (int p = 0; p < 2; ++p)
        for (const auto& [name, count] : end[p])
            if (board[p].count(name) == 0 && count != 0)
                faults += std::string(p == 0 ? "Human" : "Computer") + " ended with " + name + ", never followed\n";
    return faults;
}

// Plays the games of the seed, each over two decks of the rows, and answers every transcript with its result.
// Every duel must end before the turn limit and its transcript follow its board; decided counts those with a
// winner. after_duel, when given, looks at the board each duel ended with.
inline std::string play_duels(const std::vector<int>& rows, uint64_t seed, int games, int* decided,
                              bool expect_behaviour_calls = true, const std::function<void()>& after_duel = {})
{
    std::string all;
    for (int game = 0; game < games; ++game) {
        headless::DuelSetup setup;
        setup.seed = seed;
        setup.game = game;
        setup.human = headless::build_game_row_deck(rows, seed, game, 0, "human");
        setup.computer = headless::build_game_row_deck(rows, seed, game, 1, "computer");
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        EXPECT_FALSE(outcome.stopped()) << "game " << game;
        if (expect_behaviour_calls) {
            EXPECT_GT(outcome.behaviour_calls, 0u);
        }
        *decided += outcome.result == DUEL_RESULT_WON || outcome.result == DUEL_RESULT_LOST;
        if (after_duel) after_duel();
        EXPECT_EQ(transcript_board_faults(transcript.text), "") << "game " << game;
        all += transcript.text + "result " + std::to_string(outcome.result) + "\n";
    }
    return all;
}

// How many of the rows a transcript shows being cast.
inline int rows_cast(const std::string& transcript, const std::vector<int>& rows)
{
    int cast = 0;
    for (int row : rows)
        cast += transcript.find(std::string("casts ") + global_cards_data[row].short_name) != std::string::npos;
    return cast;
}

// Plays the seed's games twice: every one must have a winner and the second run must repeat the first.
// Answers the first run's transcripts.
inline std::string expect_decided_and_repeatable(const std::vector<int>& rows, uint64_t seed, int games)
{
    int decided = 0;
    const std::string first = play_duels(rows, seed, games, &decided);
    EXPECT_EQ(decided, games);
    int again = 0;
    EXPECT_EQ(play_duels(rows, seed, games, &again), first);
    return first;
}

// Runs duel_headless's soak over the rows ("implemented", or a list as --rows reads it) in a child process and
// checks its report says the run was clean. Answers what it printed: the report, with each duel's transcript
// before its line when transcripts are asked for.
inline std::string expect_clean_soak(const std::string& rows, int games, uint64_t seed, bool transcripts = false)
{
    vtest::TempDir dir;
    const std::string command = vtest::build_dir() + "/duel_headless --rows " + rows + " --soak " +
                                std::to_string(games) + " --seed " + std::to_string(seed) +
                                (transcripts ? " --transcript on" : "") + " > " + dir.path() + "/soak.txt 2> " +
                                dir.path() + "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << vtest::read_file(dir.path() + "/soak.txt");
    const std::string report = vtest::read_file(dir.path() + "/soak.txt");
    const std::string ended = "Duels: " + std::to_string(games) + "; ended with a result " + std::to_string(games) +
                              "; did not end 0";
    EXPECT_NE(report.find(ended), std::string::npos) << report;
    EXPECT_NE(report.find("Fatal paths: none"), std::string::npos) << report;
    EXPECT_NE(report.find("Engine errors: none"), std::string::npos) << report;
    EXPECT_NE(report.find("Soak clean"), std::string::npos) << report;
    return report;
}

}  // namespace rowduels
