#pragma once

#include <QtGlobal>
#include <cstdint>

namespace lw {

// The seed of document k of a batch whose seed is S. Document 0 takes S itself; document k > 0 takes the
// high 32 bits of the SplitMix64 finaliser applied to z = S + k * 0x9E3779B97F4A7C15 (mod 2^64):
//   z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;  z = z ^ (z >> 31)
// (all mod 2^64). Neighbouring documents thus start from unrelated seeds, and a document depends on S and
// k alone, never on how the batch is run.
uint32_t seedFor(uint32_t batchSeed, quint64 index);

// The seed of attempt j of a document whose seed is s, when a batch makes a document again to reach its
// floor of uniqueness: attempt 0 is s itself, attempt j >= 1 is seedFor(~s, j) (s with every bit flipped).
// Not seedFor(s, j): document 0's seed is the batch seed, so its attempts would be the batch's documents 1, 2, …
// and repeat them word for word.
uint32_t attemptSeed(uint32_t documentSeed, int attempt);

// A batch seed from the clock, for a batch run without one.
uint32_t seedFromClock();

} // namespace lw
