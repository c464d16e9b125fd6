#include "win32/rng.h"

#include <cerrno>
#include <cstdlib>

namespace {
uint32_t g_state = 1;
}

void valdrenne_srand(uint32_t seed)
{
    g_state = seed;
}

int valdrenne_rand()
{
    // The linear congruential step of the runtime the game logic was tuned on, so that rand() % n keeps
    // the spread the logic expects.
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

bool valdrenne_seed_override(uint32_t* seed)
{
    const char* text = std::getenv("VALDRENNE_SEED");
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value > 0xFFFFFFFFull) return false;
    if (seed != nullptr) *seed = static_cast<uint32_t>(value);
    return true;
}

uint32_t valdrenne_srand_default(uint32_t fallback_seed)
{
    uint32_t seed = fallback_seed;
    valdrenne_seed_override(&seed);
    valdrenne_srand(seed);
    return seed;
}

uint32_t valdrenne_rand_state()
{
    return g_state;
}

void valdrenne_rand_set_state(uint32_t state)
{
    g_state = state;
}
