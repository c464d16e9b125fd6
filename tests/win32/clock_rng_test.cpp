/*
 * Checks the switchable millisecond clock and the seeded random generator against exact values.
 * Scoped helpers hold the virtual clock or an environment variable for one block at a time. The
 * generator keeps one global state that seeding, drawing, saving and restoring share, so the order
 * of calls decides each number.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/rng.h"

TEST(Clock, VirtualTimeMovesOnlyWhenAskedOrByItsStep)
{
    {
        vtest::ScopedVirtualClock clock(5000, 0);
        EXPECT_EQ(valdrenne_clock_ms(), 5000u);
        EXPECT_EQ(valdrenne_clock_ms(), 5000u);
        valdrenne_clock_sleep(60);
        EXPECT_EQ(valdrenne_clock_ms(), 5060u);
        valdrenne_clock_advance(40);
        EXPECT_EQ(valdrenne_clock_ms(), 5100u);
    }
    {
        // The step is added after a read: starting at 0 with step 16, the reads answer 0, 16, 32.
        vtest::ScopedVirtualClock clock(0, 16);
        EXPECT_EQ(valdrenne_clock_ms(), 0u);
        EXPECT_EQ(valdrenne_clock_ms(), 16u);
        EXPECT_EQ(valdrenne_clock_ms(), 32u);
    }
    EXPECT_FALSE(valdrenne_clock_is_virtual());
}

TEST(Rng, SameSeedSameSequenceAndFifteenBitResults)
{
    valdrenne_srand(1);
    // The runtime's generator seeded with 1 starts 41, 18467, 6334.
    EXPECT_EQ(valdrenne_rand(), 41);
    EXPECT_EQ(valdrenne_rand(), 18467);
    EXPECT_EQ(valdrenne_rand(), 6334);

    valdrenne_srand(77);
    // Saved before the first draw, so restoring it replays the same twenty values.
    uint32_t saved = valdrenne_rand_state();
    int first[20];
    for (int& v : first) {
        v = valdrenne_rand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 0x7FFF);
    }
    valdrenne_rand_set_state(saved);
    for (int v : first) EXPECT_EQ(valdrenne_rand(), v);
}

TEST(Rng, SeedOverrideFromEnvironment)
{
    uint32_t seed = 0;
    {
        vtest::ScopedEnv env("VALDRENNE_SEED", "1234");
        ASSERT_TRUE(valdrenne_seed_override(&seed));
        EXPECT_EQ(seed, 1234u);
        EXPECT_EQ(valdrenne_srand_default(99), 1234u);
    }
    {
        // Trailing text spoils the whole value; it is not read as 12.
        vtest::ScopedEnv env("VALDRENNE_SEED", "12x");
        EXPECT_FALSE(valdrenne_seed_override(&seed));
        EXPECT_EQ(valdrenne_srand_default(99), 99u);
    }
    {
        vtest::ScopedEnv env("VALDRENNE_SEED", nullptr);
        EXPECT_FALSE(valdrenne_seed_override(&seed));
    }
}
