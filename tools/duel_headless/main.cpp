// duel_headless: plays whole duels without a screen, with a seeded chooser in the human's place, and prints
// a transcript and the result of each duel and the human's win rate.
//
//   duel_headless [options]     ("--help" lists them with what each does)
//
// The computer's side is the engine's own (its opponent code) unless "--computer chooser" hands it to a
// second seeded chooser. Decks come from the seed (basic lands and plain creatures of the compiled card table) unless deck files in
// the creature deck layout are given; "--mirror on" gives the computer a copy of the human's deck. The clock is
// virtual by default (each read advances it by --clock-step milliseconds), so that the computer's searches run
// the same trials for the same seed; "--clock real" lets them run on real time. Every duel is decided by a coin flip as a duel without a creature. The
// same seed gives the same transcript. A duel is stopped without a winner at the turn limit (400 turns by
// default), and as stalled when neither life has changed for --stall-turns turns (60 by default, 0 never); the
// result line says which, with the cards each side cast in the stalled turns. Exit status 0 when every duel was
// played (to a result or to a bound) without an engine error, 1 after an engine error (each is on standard error,
// a question loop with the cards it was about), 2 for bad options.
//
// "--rows LIST" builds both decks from rows of the card table ("34,51,86-91", "implemented" for every row that
// has its behaviour, or "hard-costs" for the cards that make costs hard to pay) with basic lands of their colours;
// a list too long for one deck is dealt in slices of at most 23 rows of one colour group, a slice a deck, the
// human's deck taking the next slice each game and the computer's the one half the slices on. "--soak N" plays N such duels, each in a child process,
// and reports the duels that did not end, the fatal paths and engine errors met (repeated ones marked) with the
// cards of each duel that met one, the behaviour calls per duel, the most one question came back on an unchanged
// board, and the rows dealt that were never cast or played; with "--transcript on" each duel's transcript comes
// first. Its exit status is 1 when a duel did not end or a fatal path or an engine error was met.
//
// "--human greedy" seats the greedy player (lands, the most expensive card it can pay for, attacks and blocks
// that trade well) in the human's place instead of the random chooser. "--compare on" measures the computer
// opponent: each seeded, mirrored duel is played twice against the greedy player, once with the computer
// opponent and once with the random chooser in the computer's seat; a line per duel, the two win rates and
// their difference, and the computer's decisions (each search's time and trials on the run's clock, how often
// the kept line is the first trial's and is played to its end, and the real time the greedy player waits
// between two of its questions, on the real clock only: on the virtual one a wait means nothing) are printed.
// With "--rows" the mirrored decks are drawn from those rows; with "--clock real" the searches run on real time.
// Its exit status is 1 when one of those duels was stopped at a bound (a drawn duel ended).
//
// "--check-combat on" judges every combat of the duels played by the rules of combat damage (combat_check.h) and
// prints, after the results, how many combats it judged, of which kinds, why it left the others, and every
// departure from the rules it found, with its game and turn; the exit status is then 1 when it found one.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "headless_duel.h"
#include "row_decks.h"
#include "soak.h"
#include "strength.h"

namespace {

struct Options {
    uint64_t seed = 1;
    int games = 1;
    int difficulty = 0;
    bool transcript = true;
    int turn_limit = 400;
    int stall_turns = 60;
    const char* human_deck = nullptr;
    const char* computer_deck = nullptr;
    bool computer_chooser = false;
    bool mirror = false;        // the computer plays a copy of the human's deck
    bool virtual_clock = true;  // the engine's clock is virtual (reproducible searches) or real
    int clock_step = 1;         // virtual milliseconds per clock read
    const char* rows = nullptr; // decks from these rows of the card table
    int soak = 0;               // duels of the soak, 0 none
    int soak_timeout = 300;     // seconds one soak duel may run
    bool greedy_human = false;  // the greedy player in the human's seat
    bool compare = false;       // the computer opponent against the random chooser, both facing the greedy player
    bool check_combat = false;  // judge every combat's damage by the rules
    int engine_error_at_turn = 0;  // the tests' seam: an engine error reported as that turn starts
    bool transcript_given = false;
    bool help = false;
};

// The options, each with what it does: printed for --help, and after a bad option.
void usage(FILE* out)
{
    std::fputs(
        "usage: duel_headless [options]\n"
        "  --seed N                   the run's seed (1): the same seed plays the same duels\n"
        "  --games N                  duels to play (1)\n"
        "  --difficulty 0-3           the computer opponent's difficulty (0)\n"
        "  --transcript on|off        print each duel's transcript (on; off in a soak unless given)\n"
        "  --human-deck FILE          the human's deck from a creature deck file (seeded decks otherwise)\n"
        "  --computer-deck FILE       the computer's deck from a creature deck file\n"
        "  --mirror on|off            the computer plays a copy of the human's deck (off)\n"
        "  --rows LIST                both decks from rows of the card table: rows and ranges (\"34,51,86-91\"),\n"
        "                             \"implemented\" for every row with its behaviour, 23 rows a deck, or\n"
        "                             \"hard-costs\" for the cards that make costs hard to pay (upkeep and untap\n"
        "                             costs, untap limits, tolls, taxes, \"unless you pay\")\n"
        "  --turn-limit N             a duel still going after N turns is stopped without a winner (400)\n"
        "  --stall-turns N            a duel in which no life changed for N turns is stopped as stalled\n"
        "                             (60; 0 never)\n"
        "  --computer engine|chooser  the computer opponent, or a seeded chooser in its seat (engine)\n"
        "  --human random|greedy      the random chooser or the greedy player in the human's seat (random)\n"
        "  --clock virtual|real       the engine's clock: virtual, for reproducible searches, or real (virtual)\n"
        "  --clock-step MS            virtual milliseconds per read of the clock (1)\n"
        "  --soak N                   play N duels over --rows, each in a child process, and report what went\n"
        "                             wrong\n"
        "  --soak-timeout SECONDS     a soak duel running longer is stopped as hung (300)\n"
        "  --compare on|off           the computer opponent against the random chooser, both facing the greedy\n"
        "                             player (off)\n"
        "  --check-combat on|off      judge every combat's damage by the rules, and report the combats judged and\n"
        "                             every departure (off)\n"
        "  --engine-error-at-turn N   report an engine error as turn N starts, to see a run fail on one (0 none)\n"
        "  --help                     this list\n",
        out);
}

bool parse_number(const char* text, long long low, long long high, long long* out)
{
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

bool parse_options(int argc, char** argv, Options* options)
{
    // Every option but --help is a name followed by its value.
    for (int i = 1; i < argc; i += 2) {
        const char* name = argv[i];
        if (std::strcmp(name, "--help") == 0) {
            options->help = true;
            --i;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long number = 0;
        if (std::strcmp(name, "--seed") == 0 && parse_number(value, 0, 0xffffffffll, &number)) {
            options->seed = static_cast<uint64_t>(number);
        } else if (std::strcmp(name, "--games") == 0 && parse_number(value, 1, 100000, &number)) {
            options->games = static_cast<int>(number);
        } else if (std::strcmp(name, "--difficulty") == 0 && parse_number(value, 0, 3, &number)) {
            options->difficulty = static_cast<int>(number);
        } else if (std::strcmp(name, "--turn-limit") == 0 && parse_number(value, 1, 100000, &number)) {
            options->turn_limit = static_cast<int>(number);
        } else if (std::strcmp(name, "--stall-turns") == 0 && parse_number(value, 0, 100000, &number)) {
            options->stall_turns = static_cast<int>(number);
        } else if (std::strcmp(name, "--transcript") == 0 && value != nullptr &&
                   (std::strcmp(value, "on") == 0 || std::strcmp(value, "off") == 0)) {
            options->transcript = std::strcmp(value, "on") == 0;
            options->transcript_given = true;
        } else if (std::strcmp(name, "--computer") == 0 && value != nullptr &&
                   (std::strcmp(value, "engine") == 0 || std::strcmp(value, "chooser") == 0)) {
            options->computer_chooser = std::strcmp(value, "chooser") == 0;
        } else if (std::strcmp(name, "--mirror") == 0 && value != nullptr &&
                   (std::strcmp(value, "on") == 0 || std::strcmp(value, "off") == 0)) {
            options->mirror = std::strcmp(value, "on") == 0;
        } else if (std::strcmp(name, "--clock") == 0 && value != nullptr &&
                   (std::strcmp(value, "virtual") == 0 || std::strcmp(value, "real") == 0)) {
            options->virtual_clock = std::strcmp(value, "virtual") == 0;
        } else if (std::strcmp(name, "--clock-step") == 0 && parse_number(value, 1, 1000, &number)) {
            options->clock_step = static_cast<int>(number);
        } else if (std::strcmp(name, "--rows") == 0 && value != nullptr) {
            options->rows = value;
        } else if (std::strcmp(name, "--soak") == 0 && parse_number(value, 1, 1000000, &number)) {
            options->soak = static_cast<int>(number);
        } else if (std::strcmp(name, "--soak-timeout") == 0 && parse_number(value, 1, 86400, &number)) {
            options->soak_timeout = static_cast<int>(number);
        } else if (std::strcmp(name, "--human") == 0 && value != nullptr &&
                   (std::strcmp(value, "random") == 0 || std::strcmp(value, "greedy") == 0)) {
            options->greedy_human = std::strcmp(value, "greedy") == 0;
        } else if (std::strcmp(name, "--compare") == 0 && value != nullptr &&
                   (std::strcmp(value, "on") == 0 || std::strcmp(value, "off") == 0)) {
            options->compare = std::strcmp(value, "on") == 0;
        } else if (std::strcmp(name, "--check-combat") == 0 && value != nullptr &&
                   (std::strcmp(value, "on") == 0 || std::strcmp(value, "off") == 0)) {
            options->check_combat = std::strcmp(value, "on") == 0;
        } else if (std::strcmp(name, "--engine-error-at-turn") == 0 && parse_number(value, 0, 100000, &number)) {
            options->engine_error_at_turn = static_cast<int>(number);
        } else if (std::strcmp(name, "--human-deck") == 0 && value != nullptr) {
            options->human_deck = value;
        } else if (std::strcmp(name, "--computer-deck") == 0 && value != nullptr) {
            options->computer_deck = value;
        } else {
            std::fprintf(stderr, "duel_headless: bad option %s%s%s\n", name, value ? " " : "", value ? value : "");
            return false;
        }
    }
    return true;
}

// The computer opponent and the random chooser, each in the computer's seat, against the greedy player: a
// line per duel, then the win rates and what the computer's searches cost and kept.
int compare_strength(const Options& options, const std::vector<int>& rows)
{
    if (options.human_deck != nullptr || options.computer_deck != nullptr || options.computer_chooser) {
        std::fprintf(stderr, "duel_headless: --compare plays seeded mirrored decks; it takes no deck files or "
                             "--computer\n");
        return 2;
    }
    bool unfinished = false;
    headless::DecisionTimes times;
    headless::StrengthPlan plan;
    plan.seed = options.seed;
    plan.games = options.games;
    plan.difficulty = options.difficulty;
    plan.clock_step = options.clock_step;
    plan.real_clock = !options.virtual_clock;
    plan.rows = options.rows != nullptr ? &rows : nullptr;
    plan.times = &times;
    plan.turn_limit = options.turn_limit;
    plan.stall_turns = options.stall_turns;
    const headless::StrengthComparison comparison = headless::compare_computer_strength(
        plan, [&](int game, bool engine, const headless::DuelOutcome& outcome) {
            unfinished = unfinished || outcome.stopped();
            std::printf("Game %d, %s in the computer's seat: %s after %d turns (life %d / %d)%s\n", game + 1,
                        engine ? "the computer opponent" : "the random chooser",
                        outcome.result == DUEL_RESULT_LOST ? "it won" : headless::result_text(outcome.result),
                        outcome.turns, outcome.life[0], outcome.life[1],
                        headless::stop_text(outcome, options.stall_turns).c_str());
            std::fflush(stdout);
        });
    std::printf("Against the greedy player, %d mirrored duels each (seed %llu, difficulty %d, %s decks, %s clock):\n",
                options.games, static_cast<unsigned long long>(options.seed), options.difficulty,
                options.rows != nullptr ? options.rows : "seeded", options.virtual_clock ? "virtual" : "real");
    std::printf("  the computer opponent won %d: win rate %.1f%%\n", comparison.engine.wins,
                100.0 * comparison.engine.rate());
    std::printf("  the random chooser won %d: win rate %.1f%%\n", comparison.random.wins,
                100.0 * comparison.random.rate());
    std::printf("  difference %+.1f percentage points\n", 100.0 * comparison.difference());
    std::printf("The computer opponent's decisions:\n");
    headless::print_decision_times(stdout, times, !options.virtual_clock);
    return unfinished ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse_options(argc, argv, &options)) {
        usage(stderr);
        return 2;
    }
    if (options.help) {
        usage(stdout);
        return 0;
    }
    headless::use_catalogue_table();
    headless::fill_card_record_codes_from_catalogue();
    std::vector<int> rows;
    if (options.rows != nullptr) {
        std::string error;
        if (!headless::parse_row_list(options.rows, &rows, &error)) {
            std::fprintf(stderr, "duel_headless: --rows %s: %s\n", options.rows, error.c_str());
            return 2;
        }
    }
    if (options.check_combat && (options.soak > 0 || options.compare)) {
        std::fprintf(stderr, "duel_headless: --check-combat judges the duels of a plain run, not a soak's or --compare's\n");
        return 2;
    }
    if (options.soak > 0) {
        if (options.rows == nullptr) {
            std::fprintf(stderr, "duel_headless: --soak needs --rows\n");
            return 2;
        }
        headless::SoakOptions soak;
        soak.seed = options.seed;
        soak.games = options.soak;
        soak.difficulty = options.difficulty;
        soak.turn_limit = options.turn_limit;
        soak.stall_turns = options.stall_turns;
        soak.timeout_seconds = options.soak_timeout;
        soak.computer_chooser = options.computer_chooser;
        soak.transcript = options.transcript_given && options.transcript;
        soak.rows = rows;
        soak.rows_text = options.rows;
        soak.engine_error_at_turn = options.engine_error_at_turn;
        return headless::run_soak(soak, stdout);
    }
    headless::Deck human_file;
    headless::Deck computer_file;
    if (options.human_deck != nullptr && !headless::read_creature_deck_file(options.human_deck, &human_file)) {
        std::fprintf(stderr, "duel_headless: cannot read the deck file %s\n", options.human_deck);
        return 2;
    }
    if (options.computer_deck != nullptr &&
        !headless::read_creature_deck_file(options.computer_deck, &computer_file)) {
        std::fprintf(stderr, "duel_headless: cannot read the deck file %s\n", options.computer_deck);
        return 2;
    }

    if (options.compare) return compare_strength(options, rows);

    int won = 0;
    int lost = 0;
    int none = 0;
    int engine_errors = 0;
    headless::DecisionTimes times;
    headless::CombatCheck check;
    for (int game = 0; game < options.games; ++game) {
        headless::DuelSetup setup;
        setup.seed = options.seed;
        setup.game = game;
        setup.difficulty = options.difficulty;
        setup.turn_limit = options.turn_limit;
        setup.stall_turns = options.stall_turns;
        setup.chooser_plays_computer = options.computer_chooser;
        setup.real_clock = !options.virtual_clock;
        setup.clock_step_ms = options.clock_step;
        setup.times = &times;
        setup.engine_error_at_turn = options.engine_error_at_turn;
        if (options.check_combat) {
            check.label = "game " + std::to_string(game + 1);
            setup.combat_check = &check;
        }
        setup.human_player = options.greedy_human ? headless::HumanPlayer::Greedy : headless::HumanPlayer::Random;
        setup.human = options.human_deck != nullptr
                          ? human_file
                          : headless::build_seeded_deck(headless::mix_seed(options.seed, game, 3), "Human (seeded)");
        setup.computer = options.computer_deck != nullptr
                             ? computer_file
                             : headless::build_seeded_deck(headless::mix_seed(options.seed, game, 4),
                                                           "Computer (seeded)");
        if (options.rows != nullptr) {
            const int sliced_over = headless::slice_rows_over(options.rows);
            setup.human = headless::build_game_row_deck(rows, options.seed, game, 0, "Human (rows)", sliced_over);
            setup.computer =
                headless::build_game_row_deck(rows, options.seed, game, 1, "Computer (rows)", sliced_over);
        }
        if (options.mirror) {
            setup.computer = setup.human;
            setup.computer.name = "Computer (mirror of the human's deck)";
        }
        headless::Transcript transcript;
        transcript.enabled = options.transcript;
        if (options.transcript) {
            std::printf("== Game %d of %d (seed %llu, difficulty %d)\n", game + 1, options.games,
                        static_cast<unsigned long long>(options.seed), options.difficulty);
            headless::print_deck(stdout, "Human", setup.human);
            headless::print_deck(stdout, "Computer", setup.computer);
        }
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        if (options.transcript) std::fputs(transcript.text.c_str(), stdout);
        std::printf("Result of game %d: %d, %s after %d turns (life %d / %d)%s\n", game + 1, outcome.result,
                    headless::result_text(outcome.result), outcome.turns, outcome.life[0], outcome.life[1],
                    headless::stop_text(outcome, options.stall_turns).c_str());
        engine_errors += outcome.engine_errors;
        if (outcome.result == DUEL_RESULT_WON)
            ++won;
        else if (outcome.result == DUEL_RESULT_LOST)
            ++lost;
        else
            ++none;
    }
    std::printf("Games: %d; the human won %d, lost %d, nobody won %d; win rate %.1f%%\n", options.games, won, lost,
                none, options.games > 0 ? 100.0 * won / options.games : 0.0);
    std::printf("The computer won %d of %d: win rate %.1f%%\n", lost, options.games,
                options.games > 0 ? 100.0 * lost / options.games : 0.0);
    if (!options.computer_chooser) {
        std::printf("The computer opponent's decisions:\n");
        headless::print_decision_times(stdout, times, !options.virtual_clock);
    }
    // Each error is on standard error as the engine met it (a question loop with the cards it was about). A loop
    // met in the computer's look-ahead fails the run too: the duel's own play went on by the rules, but the trial
    // stood on a board the duel can reach, where the same question loops the same way.
    std::printf("Engine errors: %d\n", engine_errors);
    if (options.check_combat) {
        std::fputs(check.summary().c_str(), stdout);
        if (!check.departures.empty()) return 1;
    }
    return engine_errors > 0 ? 1 : 0;
}
