/*
 * Plays a run of seeded duels, one child process each, and prints a report that ends in a verdict
 * on the whole run. The child plays its duel with standard error turned into a temporary file and
 * writes its result there as marked lines. The parent waits for it, reads those lines back into a
 * DuelRecord and weighs them with the exit status to name how the duel ended; run_soak then merges
 * the records. Decks depend on the options, the game number and the side alone, so the parent
 * builds them again instead of receiving them. The lines written and the lines parsed must change
 * together.
 */
#include "soak.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "duel/duel_question_guard.h"
#include "row_decks.h"

namespace headless {
namespace {

// The outcome, rows and system error marks are matched at the start of a line, the fatal mark
// against a whole line. ROWS_MARK has no trailing space because each row is printed with a space
// before it, and the list may be empty.
constexpr const char* OUTCOME_MARK = "soak-outcome ";
constexpr const char* ROWS_MARK = "soak-rows-cast";
constexpr const char* SYSTEM_ERROR_MARK = "duel: system error: ";
constexpr const char* FATAL_MARK = "Assertion Error";

// What the parent learns of one duel. The counts keep their defaults when the child died before
// its outcome line, so outcome_seen must be checked before they are used in statistics.
struct DuelRecord {
    // Counted from 0; the reports print it plus one.
    int game = 0;
    bool outcome_seen = false;
    int result = DUEL_RESULT_NONE;
    int turns = 0;
    uint64_t calls = 0;
    bool turn_limit = false;
    bool stalled = false;
    // The human's casts first, then the computer's.
    int stall_casts[2] = {0, 0};
    std::string ending;                  // "" when the duel ended with a result
    int most_repeats = 0;                // the most one question came back on an unchanged board in a step
    std::vector<std::string> fatal;      // fatal reports, sanitizer reports
    std::vector<std::string> errors;     // engine errors the duel went on after
    std::vector<int> rows_cast;          // the rows the duel cast or played
};

// Takes off the line ending that fgets keeps, without which the whole-line test against FATAL_MARK
// would fail.
std::string trim_line(const char* line)
{
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// A sanitizer's report line, reduced to what stays the same from one run to the next: no process id, no
// address.
std::string sanitizer_summary(const std::string& line)
{
    std::string text = line;
    // "==412==ERROR: AddressSanitizer: heap-use-after-free on address 0x..." becomes "ERROR:
    // AddressSanitizer: heap-use-after-free", so report_texts can group the same fault from
    // several duels. The search starts at 2 to pass over the opening pair of signs.
    if (text.size() > 2 && text[0] == '=' && text[1] == '=') {
        const size_t close = text.find("==", 2);
        if (close != std::string::npos) text = text.substr(close + 2);
    }
    const size_t address = text.find(" on address");
    if (address != std::string::npos) text = text.substr(0, address);
    return text;
}

// The child's side: one duel, its outcome written to the log (standard error) as the last line.
[[noreturn]] void play_in_child(const SoakOptions& options, int game)
{
    // The unhandled SIGALRM kills the child, and play_isolated reads that signal as a hang. A
    // timeout of zero or less sets no alarm, so the duel may then run without a time limit. It is
    // set here because a forked child does not inherit its parent's alarm.
    alarm(static_cast<unsigned>(options.timeout_seconds > 0 ? options.timeout_seconds : 0));
    DuelSetup setup;
    setup.seed = options.seed;
    setup.game = game;
    setup.difficulty = options.difficulty;
    setup.turn_limit = options.turn_limit;
    setup.stall_turns = options.stall_turns;
    setup.chooser_plays_computer = options.computer_chooser;
    setup.engine_error_at_turn = options.engine_error_at_turn;
    const int sliced_over = slice_rows_over(options.rows_text.c_str());
    // Seed, game, side and slice size must be the ones run_soak uses, or its dealt rows and
    // printed decks would not be those played.
    setup.human = build_game_row_deck(options.rows, options.seed, game, 0, "Human (rows)", sliced_over);
    setup.computer = build_game_row_deck(options.rows, options.seed, game, 1, "Computer (rows)", sliced_over);
    Transcript transcript;
    transcript.enabled = options.transcript;
    const DuelOutcome outcome = play_one_duel(setup, &transcript);
    if (options.transcript) {
        std::printf("== Game %d of %d (seed %" PRIu64 ", difficulty %d)\n", game + 1, options.games, options.seed,
                    options.difficulty);
        print_deck(stdout, "Human", setup.human);
        print_deck(stdout, "Computer", setup.computer);
        std::fputs(transcript.text.c_str(), stdout);
        std::fflush(stdout);
    }
    // The rows go before the outcome, so that an outcome line in the log means everything else was
    // already written.
    std::fprintf(stderr, "%s", ROWS_MARK);
    for (int row : outcome.rows_cast) std::fprintf(stderr, " %d", row);
    // Eight numbers, in the order the sscanf of read_child_log takes them.
    std::fprintf(stderr, "\n%s%d %d %" PRIu64 " %d %d %d %d %d\n", OUTCOME_MARK, outcome.result, outcome.turns,
                 outcome.behaviour_calls, outcome.turn_limit_reached ? 1 : 0, outcome.stalled ? 1 : 0,
                 outcome.stall_casts[0], outcome.stall_casts[1], outcome.most_question_repeats);
    std::fflush(stderr);
    // Leaves without running exit handlers or flushing streams, which is why both streams are
    // flushed by hand above.
    _exit(0);
}

void read_child_log(FILE* log, DuelRecord* record)
{
    // The child wrote through the same open file, which shares its position with the parent, so
    // reading must first go back to the start.
    std::rewind(log);
    char line[2048];
    // A fatal report is the mark, "File-> <file>, Line-> <n>", then the message.
    int fatal_lines_left = 0;
    std::string fatal_text;
    while (std::fgets(line, sizeof(line), log) != nullptr) {
        const std::string text = trim_line(line);
        // The two lines after a fatal mark are taken whatever they hold, before any other mark is
        // tried, and joined with a space into one text.
        if (fatal_lines_left > 0) {
            fatal_text += fatal_text.empty() ? text : " " + text;
            if (--fatal_lines_left == 0) record->fatal.push_back(fatal_text);
            continue;
        }
        if (text.rfind(ROWS_MARK, 0) == 0) {
            const char* p = text.c_str() + std::strlen(ROWS_MARK);
            char* end = nullptr;
            // strtol leaves end at p when no number remains, which stops the loop: " 34 51" gives
            // 34 and 51, an empty list nothing.
            for (long row = std::strtol(p, &end, 10); end != p; row = std::strtol(p, &end, 10)) {
                record->rows_cast.push_back(static_cast<int>(row));
                p = end;
            }
        } else if (text.rfind(OUTCOME_MARK, 0) == 0) {
            int limit = 0;
            int stalled = 0;
            unsigned long long calls = 0;
            // A line cut short gives fewer than 8 values and leaves outcome_seen false, so the
            // duel is not taken as finished.
            if (std::sscanf(text.c_str() + std::strlen(OUTCOME_MARK), "%d %d %llu %d %d %d %d %d", &record->result,
                            &record->turns, &calls, &limit, &stalled, &record->stall_casts[0],
                            &record->stall_casts[1], &record->most_repeats) == 8) {
                record->outcome_seen = true;
                record->calls = calls;
                record->turn_limit = limit != 0;
                record->stalled = stalled != 0;
            }
        } else if (text.rfind(SYSTEM_ERROR_MARK, 0) == 0) {
            record->errors.push_back(text.substr(std::strlen(SYSTEM_ERROR_MARK)));
        } else if (text == FATAL_MARK) {
            fatal_lines_left = 2;
            fatal_text.clear();
        } else if (text.find("ERROR: AddressSanitizer") != std::string::npos ||
                   text.find("ERROR: LeakSanitizer") != std::string::npos ||
                   text.find("runtime error:") != std::string::npos) {
            record->fatal.push_back(sanitizer_summary(text));
        }
    }
    // The log may stop inside a fatal report; the part that came is still kept.
    if (fatal_lines_left > 0 && !fatal_text.empty()) record->fatal.push_back(fatal_text);
}

// Runs one duel so that a crash, a hang or an exit inside it costs that duel alone and the run
// goes on. An empty ending in the record means that the duel reached its own end.
DuelRecord play_isolated(const SoakOptions& options, int game)
{
    DuelRecord record;
    record.game = game;
    FILE* log = std::tmpfile();
    if (log == nullptr) {
        record.ending = "not played: no temporary file for its log";
        return record;
    }
    // Text still buffered at the fork would be copied into the child and printed a second time
    // when the child flushes.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(fileno(log), STDERR_FILENO);
        play_in_child(options, game);
    }
    if (child < 0) {
        std::fclose(log);
        record.ending = "not played: no child process";
        return record;
    }
    int status = 0;
    // A signal caught by the parent can interrupt the wait, which is then simply taken up again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            status = 0x7f00;  // as an exit with an unknown status
            break;
        }
    }
    // Read whatever the exit status, since a crashed duel's log may hold the reports that explain
    // it.
    read_child_log(log, &record);
    std::fclose(log);
    // The order matters: an exit status means something only without a killing signal, and the
    // turn limit and stall flags only once the outcome line was seen. An exit with status 0 but no
    // outcome line counts as a crash.
    if (WIFSIGNALED(status)) {
        record.ending = WTERMSIG(status) == SIGALRM
                            ? "stopped after " + std::to_string(options.timeout_seconds) + " seconds (hung)"
                            : "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    } else if (WEXITSTATUS(status) == 255) {
        record.ending = "ended by a fatal report";
    } else if (WEXITSTATUS(status) != 0 || !record.outcome_seen) {
        record.ending = "crashed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    } else if (record.turn_limit) {
        record.ending = "stopped at the turn limit (" + std::to_string(options.turn_limit) + " turns)";
    } else if (record.stalled) {
        record.ending = "stalled at turn " + std::to_string(record.turns) + ": no life changed in " +
                        std::to_string(options.stall_turns) + " turns, in which the human cast " +
                        std::to_string(record.stall_casts[0]) + " cards and the computer " +
                        std::to_string(record.stall_casts[1]);
    }
    // A duel that reached its own end with nobody winning (both players lost at once) is a drawn duel: it ended.
    return record;
}

// Texts met in the duels, each with the games that met it; a text met in two duels or more is repeated.
void report_texts(FILE* out, const char* title, const std::map<std::string, std::set<int>>& texts)
{
    if (texts.empty()) {
        std::fprintf(out, "%s: none\n", title);
        return;
    }
    std::fprintf(out, "%s:\n", title);
    // The games are a set, so a text met five times in one duel still reads "once".
    for (const auto& [text, games] : texts) {
        std::fprintf(out, "  %s \"%s\" in %zu duel%s (game", games.size() > 1 ? "repeated" : "once", text.c_str(),
                     games.size(), games.size() > 1 ? "s" : "");
        for (int game : games) std::fprintf(out, " %d", game + 1);
        std::fprintf(out, ")\n");
    }
}

// The rows the decks dealt and how many of them were cast or played, then those never cast or played.
void report_rows(FILE* out, const std::set<int>& dealt, const std::set<int>& cast)
{
    std::vector<int> never;
    for (int row : dealt)
        if (cast.count(row) == 0) never.push_back(row);
    // Counts dealt rows that were cast, not all rows cast: basic lands that build_row_deck adds
    // from outside the list do not raise it. With 46 rows dealt and 6 never cast it prints 40 of
    // 46.
    std::fprintf(out, "Rows cast or played: %zu of the %zu rows dealt\n", dealt.size() - never.size(), dealt.size());
    if (never.empty()) return;
    std::fprintf(out, "Rows dealt but never cast or played (%zu):", never.size());
    for (int row : never) std::fprintf(out, " %d %s;", row, Transcript::row_name(row));
    std::fprintf(out, "\n");
}

}  // namespace

// Returns 0 when every duel ended without fatal reports or engine errors, otherwise 1. Duels are
// played one after another, in game order.
int run_soak(const SoakOptions& options, FILE* out)
{
    std::fprintf(out, "Soak of %d duels (seed %" PRIu64 ", difficulty %d, rows %s: %zu rows)\n", options.games,
                 options.seed, options.difficulty, options.rows_text.c_str(), options.rows.size());
    int ended = 0;
    int not_ended = 0;
    int drawn_games = 0;
    // Starts at the top of the range so that the first counted duel replaces it; it is printed
    // only when counted is above 0.
    uint64_t least = UINT64_MAX;
    uint64_t most = 0;
    uint64_t total = 0;
    int counted = 0;
    std::map<std::string, std::set<int>> fatal;
    std::map<std::string, std::set<int>> errors;
    int most_repeats = 0;
    std::set<int> dealt;
    std::set<int> cast;
    const int sliced_over = slice_rows_over(options.rows_text.c_str());
    for (int game = 0; game < options.games; ++game) {
        // Worked out before the duel from the options, so the rows of a duel that crashes still
        // count as dealt.
        for (int side = 0; side < 2; ++side)
            for (int row : rows_for_game(options.rows, options.seed, game, side, sliced_over)) dealt.insert(row);
        const DuelRecord record = play_isolated(options, game);
        cast.insert(record.rows_cast.begin(), record.rows_cast.end());
        if (record.ending.empty()) {
            ++ended;
            const bool drawn = record.result != DUEL_RESULT_WON && record.result != DUEL_RESULT_LOST;
            drawn_games += drawn ? 1 : 0;
            std::fprintf(out, "  game %d: %s after %d turns, %" PRIu64 " behaviour calls\n", game + 1,
                         drawn ? "a draw" : result_text(record.result), record.turns, record.calls);
        } else {
            ++not_ended;
            std::fprintf(out, "  game %d: did not end: %s\n", game + 1, record.ending.c_str());
        }
        // Duels stopped by the turn limit or a stall have an outcome line and count here; those
        // without one do not. With 10 duels, 2 of them hung, the mean is over 8, rounded down.
        if (record.outcome_seen) {
            least = record.calls < least ? record.calls : least;
            most = record.calls > most ? record.calls : most;
            total += record.calls;
            ++counted;
        }
        for (const std::string& text : record.fatal) fatal[text].insert(game);
        for (const std::string& text : record.errors) errors[text].insert(game);
        for (const std::string& text : record.errors) std::fprintf(out, "    engine error: %s\n", text.c_str());
        // The same three conditions as the final verdict, so each duel that spoils it has its
        // decks printed, even one that ended with a result.
        if (!record.ending.empty() || !record.fatal.empty() || !record.errors.empty()) {
            // The cards of a duel that went wrong, so that it can be played again from deck files or --rows.
            print_deck(out, "    Human",
                       build_game_row_deck(options.rows, options.seed, game, 0, "Human (rows)", sliced_over));
            print_deck(out, "    Computer",
                       build_game_row_deck(options.rows, options.seed, game, 1, "Computer (rows)", sliced_over));
        }
        if (record.most_repeats > most_repeats) most_repeats = record.most_repeats;
        std::fflush(out);
    }
    std::fprintf(out, "Duels: %d; ended with a result %d; did not end %d\n", options.games, ended, not_ended);
    if (drawn_games > 0) std::fprintf(out, "Drawn duels (counted as ended): %d\n", drawn_games);
    if (counted > 0)
        std::fprintf(out, "Behaviour calls per duel: least %" PRIu64 ", mean %" PRIu64 ", most %" PRIu64 "\n", least,
                     total / static_cast<uint64_t>(counted), most);
    std::fprintf(out, "Most times one question came back on an unchanged board in a step: %d (a loop past %d)\n",
                 most_repeats, DUEL_QUESTION_REPEAT_BOUND);
    report_rows(out, dealt, cast);
    report_texts(out, "Fatal paths", fatal);
    // An engine error is a card or an effect missing from the duel, or a question loop cut short: the duel went
    // on, but not as the rules play it.
    report_texts(out, "Engine errors", errors);
    // Draws, rows never cast and the count of repeated questions are reported but do not weigh in
    // the verdict.
    const bool clean = not_ended == 0 && fatal.empty() && errors.empty();
    std::fprintf(out, "Soak %s\n", clean ? "clean" : "NOT clean");
    return clean ? 0 : 1;
}

}  // namespace headless
