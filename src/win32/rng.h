// The program's one random source. Every random choice (the duel's shuffles and coin flips, the card
// behaviours, the world generator) draws from it, so a seed reproduces a duel, a world or a whole game.
#pragma once

#include <cstdint>

// The C runtime generator the game logic was written against: 15-bit results, seeded with srand.
void valdrenne_srand(uint32_t seed);
int valdrenne_rand();

// The seed given by the environment variable VALDRENNE_SEED, when it is set to a number. A seeded run
// ignores the tick count at the places where the game logic would reseed from it.
bool valdrenne_seed_override(uint32_t* seed);

// Seeds the generator with the override when there is one, otherwise with fallback_seed. Answers the seed used.
uint32_t valdrenne_srand_default(uint32_t fallback_seed);

// The generator's whole state, so the computer opponent's search can save and restore it with its snapshots.
uint32_t valdrenne_rand_state();
void valdrenne_rand_set_state(uint32_t state);
