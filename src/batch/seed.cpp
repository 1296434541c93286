#include "seed.h"

#include <chrono>

namespace lw {

uint32_t seedFor(uint32_t batchSeed, quint64 index)
{
    if (index == 0)
        return batchSeed;
    uint64_t z = uint64_t(batchSeed) + uint64_t(index) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z = z ^ (z >> 31);
    return uint32_t(z >> 32);
}

uint32_t attemptSeed(uint32_t documentSeed, int attempt)
{
    return attempt == 0 ? documentSeed : seedFor(~documentSeed, quint64(attempt));
}

uint32_t seedFromClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    return uint32_t(micros ^ (micros >> 32));
}

} // namespace lw
