// The level a test starts at, for the developer's check that no test reads a level it did not set
// (scripts/test-orders.sh, its `levels` runs): with VALDRENNE_TEST_START_LEVEL=N every test starts at level N. A test
// that names the level of each rule it reads gives the same result under every N; one that reads the level the test
// before it left (a fresh process's 0 in a run of its own) gives another. Without the variable nothing is set: the
// tests name their levels themselves, and no default here could stand for the level a rule must be checked at.
// Linked into every test program with the suites' folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// The level lies in the duel library, above the lowest test programs: a weak reference finds it where the program
// links that library, and nothing (a null address) in the programs below it.
extern int g_valdrenne_difficulty __attribute__((weak));

namespace {

class TestsStartAtTheNamedLevel : public ::testing::EmptyTestEventListener {
public:
    explicit TestsStartAtTheNamedLevel(int level) : level_(level) {}
    void OnTestStart(const ::testing::TestInfo&) override { g_valdrenne_difficulty = level_; }

private:
    int level_;
};

bool install()
{
    const char* named = std::getenv("VALDRENNE_TEST_START_LEVEL");
    if (named == nullptr || named[0] == '\0' || &g_valdrenne_difficulty == nullptr) return false;
    char* end = nullptr;
    const long level = std::strtol(named, &end, 10);
    if (*end != '\0' || level < 0 || level > 3) {
        std::fprintf(stderr, "VALDRENNE_TEST_START_LEVEL is %s, not a level from 0 to 3\n", named);
        std::exit(2);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestsStartAtTheNamedLevel(static_cast<int>(level)));
    return true;
}

[[maybe_unused]] const bool g_installed = install();

}  // namespace
