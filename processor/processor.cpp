#include "processor/processor.h"

#include "vst3/state_streams.h"

#include <cmath>
#include <limits>

namespace Sundrax {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {
constexpr int32 kMaxQueues = 128;
// Points read from one queue in one block: at most this many per sample of
// the block and this many more. Hosts send at most one point per sample and
// parameter, and a few at one offset; a queue that claims more is read no
// further, so a count it does not hold cannot stall the audio thread.
constexpr int64_t kPointsPerSample = 2;
constexpr int64_t kPointsPerBlock = 64;

int32 pointsToRead(int32 claimed, int32 numSamples)
{
    const int64_t limit = kPointsPerSample * (numSamples > 0 ? numSamples : 0) + kPointsPerBlock;
    return claimed < limit ? claimed : static_cast<int32>(limit);
}

template <class Sample>
Sample** channelsOf(AudioBusBuffers& bus);
template <>
Sample32** channelsOf<Sample32>(AudioBusBuffers& bus)
{
    return bus.channelBuffers32;
}
template <>
Sample64** channelsOf<Sample64>(AudioBusBuffers& bus)
{
    return bus.channelBuffers64;
}
} // namespace

// The queues of one process call, in the call's own storage.
struct Processor::QueueTable
{
    struct Entry
    {
        IParamValueQueue* queue;
        int32 nextIndex;
        int32 pointCount;
        int32 pendingOffset;
        double pendingValue;
    };
    Entry entries[kMaxQueues];
    int32 count = 0;
};

Processor::Processor()
    : loadedState(effect.targets()), loadedSeen(loadedState.newest()), loadedApplied(loadedSeen),
      reportedTargets(effect.targets())
{
}

Processor::~Processor() = default;

FUnknown* Processor::create(void*)
{
    return static_cast<IAudioProcessor*>(new Processor);
}

tresult PLUGIN_API Processor::initialize(FUnknown* context)
{
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;
    addAudioInput(u"Input", SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    addAudioOutput(u"Output", SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    return kResultOk;
}

void Processor::resetEngine()
{
    adoptLoadedState();
    effect.reset();
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    resetEngine();
    return AudioEffect::setActive(state);
}

tresult PLUGIN_API Processor::setProcessing(TBool)
{
    resetEngine();
    return kResultOk;
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    // A set-up this processor cannot run is refused before anything changes.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk)
        return kResultFalse;
    FloatModeScope plainMode;
    adoptLoadedState();
    effect.setup(setup.sampleRate);
    return AudioEffect::setupProcessing(setup);
}

tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns != 1 || numOuts != 1 || inputs == nullptr || outputs == nullptr)
        return kResultFalse;
    if (inputs[0] != outputs[0] || (inputs[0] != SpeakerArr::kMono && inputs[0] != SpeakerArr::kStereo))
        return kResultFalse;
    AudioBus* in = getAudioInput(0);
    AudioBus* out = getAudioOutput(0);
    if (in == nullptr || out == nullptr)
        return kResultFalse;
    in->setArrangement(inputs[0]);
    out->setArrangement(outputs[0]);
    return kResultOk;
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return (symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64) ? kResultOk : kResultFalse;
}

uint32 PLUGIN_API Processor::getTailSamples()
{
    // One second. A rate that is not finite or negative gives 0, a huge one
    // the largest count, so the conversion below is always defined.
    FloatModeScope plainMode;
    const double rate = processSetup.sampleRate;
    if (!std::isfinite(rate) || rate < 0.0)
        return 0;
    constexpr double kLargest = static_cast<double>(std::numeric_limits<uint32>::max());
    if (rate >= kLargest)
        return std::numeric_limits<uint32>::max();
    return static_cast<uint32>(rate);
}

tresult PLUGIN_API Processor::setState(IBStream* state)
{
    if (state == nullptr)
        return kResultFalse;
    FloatModeScope plainMode;
    double values[Mini::kParamCount];
    if (!Mini::readState(state, values))
        return kResultFalse;
    loadedState.publish(values);
    return kResultOk;
}

tresult PLUGIN_API Processor::getState(IBStream* state)
{
    if (state == nullptr)
        return kInvalidArgument;
    // A load the audio thread has not taken yet is newer than its targets.
    double values[Mini::kParamCount];
    if (loadedState.newest() != loadedApplied.load(std::memory_order_acquire))
        loadedState.read(values);
    else
        reportedTargets.read(values);
    return Mini::writeProcessorRecord(state, values) ? kResultOk : kResultFalse;
}

void Processor::adoptLoadedState()
{
    double values[Mini::kParamCount];
    if (!loadedState.take(values, loadedSeen))
        return;
    effect.load(values);
    publishTargets();
    loadedApplied.store(loadedSeen, std::memory_order_release);
}

void Processor::publishTargets()
{
    reportedTargets.publish(effect.targets());
}

void Processor::applyPoint(IParamValueQueue* queue, double value)
{
    effect.setTarget(queue->getParameterId(), value);
}

void Processor::applyDuePoints(QueueTable& table, int32 k)
{
    for (int32 i = 0; i < table.count; ++i)
    {
        QueueTable::Entry& e = table.entries[i];
        while (e.nextIndex < e.pointCount && e.pendingOffset <= k)
        {
            applyPoint(e.queue, e.pendingValue);
            // A queue is read no further than its first failed read.
            if (++e.nextIndex < e.pointCount &&
                e.queue->getPoint(e.nextIndex, e.pendingOffset, e.pendingValue) != kResultOk)
                e.pointCount = e.nextIndex;
        }
    }
}

// Offset of the first point still pending in the table; `none` when no queue has one.
int32 Processor::nextDueOffset(const QueueTable& table, int32 none)
{
    int32 next = none;
    for (int32 i = 0; i < table.count; ++i)
    {
        const QueueTable::Entry& e = table.entries[i];
        if (e.nextIndex < e.pointCount && e.pendingOffset < next)
            next = e.pendingOffset;
    }
    return next;
}

template <class Sample>
void Processor::processSamples(ProcessData& data, QueueTable& table)
{
    // Where the input comes from and where the output goes, fixed for the block.
    Channels<Sample> io;
    if (data.numInputs > 0 && data.inputs != nullptr && data.inputs[0].numChannels > 0)
    {
        if (Sample** channels = channelsOf<Sample>(data.inputs[0]))
        {
            io.in0 = channels[0];
            io.in1 = data.inputs[0].numChannels == 1 ? channels[0] : channels[1];
        }
    }
    if (data.numOutputs > 0 && data.outputs != nullptr && data.outputs[0].numChannels > 0)
    {
        if (Sample** channels = channelsOf<Sample>(data.outputs[0]))
        {
            io.out = channels;
            io.outCount = data.outputs[0].numChannels;
        }
    }
    // Stretches end where the host placed its next point.
    const int32 n = data.numSamples;
    effect.process(io, n, [&](int32 k) {
        applyDuePoints(table, k);
        return nextDueOffset(table, n);
    });
}

tresult PLUGIN_API Processor::process(ProcessData& data)
{
    // Only the two defined sample sizes say how the buffers are to be read:
    // a block of any other is refused whole, with no buffer touched.
    if (data.symbolicSampleSize != kSample32 && data.symbolicSampleSize != kSample64)
        return kInvalidArgument;
    // The whole call, points included, runs in the processor's own mode: a
    // host's NaN is compared there with every exception masked.
    FloatModeScope plainMode;
    adoptLoadedState();

    QueueTable table;
    if (IParameterChanges* changes = data.inputParameterChanges)
    {
        for (int32 i = 0; i < changes->getParameterCount(); ++i)
        {
            if (table.count == kMaxQueues)
                break;
            IParamValueQueue* queue = changes->getParameterData(i);
            if (queue == nullptr)
                continue;
            const int32 points = queue->getPointCount();
            if (points <= 0)
                continue;
            QueueTable::Entry& e = table.entries[table.count];
            e.queue = queue;
            e.nextIndex = 0;
            e.pointCount = pointsToRead(points, data.numSamples);
            e.pendingOffset = 0;
            e.pendingValue = 0.0;
            if (queue->getPoint(0, e.pendingOffset, e.pendingValue) == kResultOk)
                ++table.count;
        }
    }

    if (data.numSamples == 0)
    {
        applyDuePoints(table, 0);
        if (table.count > 0)
            publishTargets();
        return kResultOk;
    }
    if (data.numSamples > 0)
    {
        if (data.symbolicSampleSize == kSample32)
            processSamples<Sample32>(data, table);
        else
            processSamples<Sample64>(data, table);
    }
    if (table.count > 0)
        publishTargets();

    if (data.numOutputs > 0 && data.outputs != nullptr)
        data.outputs[0].silenceFlags = 0;
    return kResultOk;
}

} // namespace Sundrax
