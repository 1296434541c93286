#include "random.h"

#include <chrono>

namespace lw::Random {

namespace {
// One state per thread: the window's generator runs on the main thread, and each worker of a batch seeds
// its own per document, so documents made side by side never share draws. The initial-exec model keeps an
// access as cheap as a plain global's in the executable these libraries link into.
thread_local uint32_t g_seed __attribute__((tls_model("initial-exec"))) = 0;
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
