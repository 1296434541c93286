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

// A batch seed from the clock, for a batch run without one.
uint32_t seedFromClock();

} // namespace lw
