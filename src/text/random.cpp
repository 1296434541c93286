#include "random.h"

#include <chrono>

namespace lw::Random {

namespace {
uint32_t g_seed = 0;
}

void setSeed(uint32_t seed)
{
    g_seed = seed;
}

uint32_t seed()
{
    return g_seed;
}

void seedFromClock()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    g_seed = uint32_t(uint64_t(ticks));
}

uint32_t next(uint32_t n)
{
    g_seed = g_seed * 134775813u + 1u;
    return uint32_t((uint64_t(g_seed) * uint64_t(n)) >> 32);
}

} // namespace lw::Random
