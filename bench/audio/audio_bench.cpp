// Time per sample of the trigger-divider engine and of process() through the
// IAudioProcessor interface, at several block sizes, 32 and 64 bit, with and
// without automation. "per_sample" is the time per sample frame (one mono
// engine step; one stereo frame through process), e.g. 48n = 48 ns.

#include "host/parameter_changes.h"
#include "params/parameters.h"
#include "processor/engine/trigger_divider.h"
#include "processor/processor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRateHz = 48000.0;
constexpr double kSineHz = 110.0;
constexpr double kSineLevel = 0.5; // about -6 dBFS, well above the default threshold
constexpr int kSignalFrames = 4096 * 12; // a whole number of blocks of every size
constexpr int kAutomatedParameters = 3;
constexpr int kPointsPerQueue = 4;

std::vector<double> sine(int frames)
{
    std::vector<double> s(static_cast<size_t>(frames));
    for (int k = 0; k < frames; ++k)
        s[static_cast<size_t>(k)] = kSineLevel * std::sin(6.283185307179586 * kSineHz * k / kRateHz);
    return s;
}

void setPerSample(benchmark::State& state, int64_t samplesPerIteration)
{
    const double samples = static_cast<double>(state.iterations() * samplesPerIteration);
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void engineStep(benchmark::State& state)
{
    double targets[Sundrax::kEngineParamCount];
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        targets[i] = Mini::specs[i].defaultNormalized;
    Sundrax::TriggerDivider engine;
    engine.setup(kRateHz, targets);
    const std::vector<double> input = sine(kSignalFrames);
    for (auto _ : state)
    {
        double sum = 0.0;
        for (double x : input)
            sum += engine.step(x, targets);
        benchmark::DoNotOptimize(sum);
    }
    setPerSample(state, kSignalFrames);
}
BENCHMARK(engineStep);

// A stereo processor set up as a host would, fed a sine block by block.
template <class Sample>
void process(benchmark::State& state)
{
    const int32 block = static_cast<int32>(state.range(0));
    const bool automated = state.range(1) != 0;

    FUnknown* unknown = Sundrax::Processor::create(nullptr);
    auto component = queryTo<IComponent>(unknown);
    unknown->release();
    auto audio = queryTo<IAudioProcessor>(component.get());
    component->initialize(nullptr);
    SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
    audio->setBusArrangements(&in, 1, &out, 1);
    const int32 sampleSize = sizeof(Sample) == 4 ? kSample32 : kSample64;
    ProcessSetup setup{kRealtime, sampleSize, block, kRateHz};
    audio->setupProcessing(setup);
    component->setActive(true);
    audio->setProcessing(true);

    // The same points in every block: a few queues, spread over the block.
    auto changes = IPtr<SundraxHost::ParameterChanges>::adopt(new SundraxHost::ParameterChanges);
    const ParamID ids[kAutomatedParameters] = {Mini::kThreshold, Mini::kFundamental, Mini::kOutput};
    for (ParamID id : ids)
    {
        auto* queue = changes->appendQueue(id);
        for (int32 p = 0; p < kPointsPerQueue; ++p)
            queue->add(p * block / kPointsPerQueue, 0.3 + 0.1 * p);
    }

    // The input is read in place from a long sine, block after block.
    const std::vector<double> wide = sine(kSignalFrames);
    const std::vector<Sample> signal(wide.begin(), wide.end());
    std::vector<Sample> outLeft(static_cast<size_t>(block)), outRight(static_cast<size_t>(block));
    Sample* inPtr[2] = {nullptr, nullptr};
    Sample* outPtr[2] = {outLeft.data(), outRight.data()};
    AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = 2;
    if constexpr (sizeof(Sample) == 4)
    {
        inBus.channelBuffers32 = inPtr;
        outBus.channelBuffers32 = outPtr;
    }
    else
    {
        inBus.channelBuffers64 = inPtr;
        outBus.channelBuffers64 = outPtr;
    }
    ProcessData data;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = block;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = automated ? changes.get() : nullptr;

    size_t position = 0;
    for (auto _ : state)
    {
        inPtr[0] = inPtr[1] = const_cast<Sample*>(signal.data()) + position;
        position = (position + static_cast<size_t>(block)) % signal.size();
        audio->process(data);
        benchmark::DoNotOptimize(outLeft.data());
    }
    setPerSample(state, block);

    audio->setProcessing(false);
    component->setActive(false);
    component->terminate();
}

void blockSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"block", "automation"});
    for (int64_t automation : {0, 1})
        for (int64_t block : {32, 512, 4096})
            b->Args({block, automation});
}

BENCHMARK_TEMPLATE(process, Sample32)->Name("process32")->Apply(blockSizes);
BENCHMARK_TEMPLATE(process, Sample64)->Name("process64")->Apply(blockSizes);

} // namespace

BENCHMARK_MAIN();
