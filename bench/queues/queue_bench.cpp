// The time of one 64-sample stereo block whose parameter changes come from
// a hostile host, against the same block with one ordinary point, measured
// in the same run (the "x_plain" column):
//
//   plain        one queue with one point
//   lying_count  one queue that claims 2^31 - 1 points and holds one (every
//                further read fails)
//   endless      128 queues, each claiming 2^31 - 1 points that all read
//                back at offset 0: the most reading any one block does
//
// "per_block" is the CPU time of one process call.

#include "host/hostile_changes.h"
#include "params/parameters.h"
#include "processor/processor.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using SundraxHost::HostileChanges;
using SundraxHost::HostileQueue;

constexpr int32 kBlock = 64;

void timeBlock(benchmark::State& state, int queues, int32 claimed, bool endless)
{
    FUnknown* unknown = Sundrax::Processor::create(nullptr);
    IPtr<IComponent> component = queryTo<IComponent>(unknown);
    unknown->release();
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(component.get());
    component->initialize(nullptr);
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    audio->setupProcessing(setup);
    component->setActive(true);
    audio->setProcessing(true);

    std::vector<float> in(kBlock, 0.25f), left(kBlock), right(kBlock);
    float* inPtr[2] = {in.data(), in.data()};
    float* outPtr[2] = {left.data(), right.data()};
    AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inPtr;
    outBus.channelBuffers32 = outPtr;
    // Queues for Fundamental with one point of 0.3 at offset 0, which an
    // endless queue gives again for every further index.
    auto changes = IPtr<HostileChanges>::adopt(new HostileChanges);
    for (int i = 0; i < queues; ++i)
    {
        auto queue = IPtr<HostileQueue>::adopt(new HostileQueue(Mini::kFundamental));
        queue->add(0, 0.3);
        queue->claim(claimed);
        queue->setEndless(endless);
        changes->append(queue);
    }
    ProcessData data;
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes.get();

    for (auto _ : state)
    {
        audio->process(data);
        benchmark::DoNotOptimize(left.back());
    }
    state.counters["per_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    component->terminate();
}

// Shows each case's time per block as a ratio to the plain block of the
// run, on each row once the plain block has been reported and for every case
// at the end (from the medians when there are repetitions).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown = runs;
        for (Run& r : shown)
        {
            const auto perBlock = r.counters.find("per_block");
            if (r.error_occurred || perBlock == r.counters.end())
                continue;
            const std::string kind = r.run_type == Run::RT_Aggregate ? r.aggregate_name : "run";
            const std::string name = r.run_name.function_name;
            if (kind == "median" || (kind == "run" && r.repetitions <= 1))
                figures[name] = perBlock->second.value;
            if (name == "plain")
                plain[kind] = perBlock->second.value;
            const auto reference = plain.find(kind);
            if (reference != plain.end())
                r.counters["x_plain"] = benchmark::Counter(perBlock->second.value / reference->second);
        }
        benchmark::ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override
    {
        const auto reference = figures.find("plain");
        if (reference == figures.end())
            return;
        for (const auto& [name, seconds] : figures)
            GetOutputStream() << name << ": " << seconds * 1e9 << " ns per block, " << seconds / reference->second
                              << " x plain\n";
    }

private:
    std::map<std::string, double> plain;   // by run kind
    std::map<std::string, double> figures; // seconds per block by case
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    constexpr int32 kClaimed = std::numeric_limits<int32>::max();
    benchmark::RegisterBenchmark("plain", timeBlock, 1, 1, false);
    benchmark::RegisterBenchmark("lying_count", timeBlock, 1, kClaimed, false);
    benchmark::RegisterBenchmark("endless", timeBlock, 128, kClaimed, true);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
