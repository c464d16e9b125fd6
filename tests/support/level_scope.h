// The level a test of a rule runs at. The level is a process global that the adventure's set-up, a load and many
// tests write, so a test that reads it without naming it runs at whatever the suite before it left. A rule that
// changes with the level is checked at every level (`kLevels`, a column of its table), each named in the failure.
// Header only: it names the duel's global, so it is included only by programs that link the duel's library.
#pragma once

#include <string>

#include "duel/duel_handoff.h"

namespace vtest {

inline constexpr int kLevels[] = {0, 1, 2, 3};

// The level's name as the difficulty menu shows it, for a failure's message.
inline std::string level_name(int level)
{
    static const char* const names[] = {"Apprentice", "Adept", "Magus", "Archmage"};
    return level >= 0 && level < 4 ? std::string(names[level]) + " (" + std::to_string(level) + ")"
                                   : "level " + std::to_string(level);
}

// The level's name alone, for the name of a test that takes the level as its parameter:
// INSTANTIATE_TEST_SUITE_P(Levels, Suite, ::testing::ValuesIn(vtest::kLevels), vtest::LevelParamName()).
struct LevelParamName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const
    {
        static const char* const names[] = {"Apprentice", "Adept", "Magus", "Archmage"};
        return info.param >= 0 && info.param < 4 ? names[info.param] : "Level" + std::to_string(info.param);
    }
};

// Sets the level for a scope and puts back the one it found.
class ScopedLevel {
public:
    explicit ScopedLevel(int level) : saved_(g_valdrenne_difficulty) { g_valdrenne_difficulty = level; }
    ~ScopedLevel() { g_valdrenne_difficulty = saved_; }
    ScopedLevel(const ScopedLevel&) = delete;
    ScopedLevel& operator=(const ScopedLevel&) = delete;

private:
    int saved_;
};

}  // namespace vtest
