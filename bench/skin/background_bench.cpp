// Cost of building the 900 x 500 panel surface, once per appearance change.

#include "editor/skin/background.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void buildBackground(benchmark::State& state)
{
    static const char* const names[] = {"ORIGINAL", "VINTAGE", "SILVER"};
    const int appearance = static_cast<int>(state.range(0));
    // Declared outside the loop so that the vector, and any storage it holds, carries over from
    // one pass to the next.
    std::vector<uint32_t> pixels;
    for (auto _ : state)
    {
        Hardware::buildBackground(pixels, appearance);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Counts pixels as items, so the reported rate is pixels per second.
    state.SetItemsProcessed(state.iterations() * Hardware::kSurfacePixels);
    state.SetLabel(names[appearance]);
}

// Both ends are included: 0, 1 and 2 must each index names.
BENCHMARK(buildBackground)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
