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

#include "processor/processor.h"
#include "vst3/ivstparameterchanges.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int32 kBlock = 64;

// A queue for Fundamental whose point count and points are as the case says.
class Queue : public FObject, public IParamValueQueue
{
public:
    Queue(int32 claimed, int32 held) : claimed(claimed), held(held) {}
    ParamID PLUGIN_API getParameterId() override { return 1; }
    int32 PLUGIN_API getPointCount() override { return claimed; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override
    {
        if (index < 0 || index >= held)
            return kResultFalse;
        sampleOffset = 0;
        value = 0.3;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (answer<IParamValueQueue>(iid, static_cast<IParamValueQueue*>(this), obj))
            return kResultOk;
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

private:
    int32 claimed, held;
};

class Changes : public FObject, public IParameterChanges
{
public:
    Changes(int count, int32 claimed, int32 held)
    {
        for (int i = 0; i < count; ++i)
            queues.push_back(IPtr<Queue>::adopt(new Queue(claimed, held)));
    }
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t>(index)].get() : nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (answer<IParameterChanges>(iid, static_cast<IParameterChanges*>(this), obj))
            return kResultOk;
        return FObject::queryInterface(iid, obj);
    }
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

private:
    std::vector<IPtr<Queue>> queues;
};

void timeBlock(benchmark::State& state, int queues, int32 claimed, int32 held)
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
    auto changes = IPtr<Changes>::adopt(new Changes(queues, claimed, held));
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
    benchmark::RegisterBenchmark("plain", timeBlock, 1, 1, 1);
    benchmark::RegisterBenchmark("lying_count", timeBlock, 1, kClaimed, 1);
    benchmark::RegisterBenchmark("endless", timeBlock, 128, kClaimed, kClaimed);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
