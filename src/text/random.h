#pragma once

#include <cstdint>

namespace lw {

// The one program-wide pseudo-random generator:
//   seed := seed * 134775813 + 1 (mod 2^32);  Random(n) = high 32 bits of seed * n.
// Every call advances the generator once, Random(0) included (which yields 0). Each thread has a state of
// its own, which starts at 0.
namespace Random {

void setSeed(uint32_t seed);
uint32_t seed();
// Seeds from the low 32 bits of the monotonic high-resolution clock; called once at start-up.
void seedFromClock();
// Uniform in 0 .. n-1 for n > 0; 0 for n == 0.
uint32_t next(uint32_t n);

} // namespace Random

} // namespace lw
