/*
 * Takes a component through set-up, rendering and shutdown as an offline host would. start must
 * succeed before render, since it stores the set-up that render takes its sample size, block size
 * and buffer sharing from. Audio comes in and goes out as doubles and is converted to the
 * processor's sample type one block at a time. Two flags record how far start got, so stop undoes
 * just those steps and can be called again without effect.
 */
#include "host/processor_driver.h"

#include "host/memory_stream.h"

#include <algorithm>

namespace SundraxHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

// A component without IAudioProcessor leaves `audio` null, and start then answers false.
ProcessorDriver::ProcessorDriver(IComponent* component)
    : comp(component), audio(queryTo<IAudioProcessor>(component))
{
}

ProcessorDriver::~ProcessorDriver()
{
    stop();
}

bool ProcessorDriver::start(const DriverSetup& setup, bool initialize)
{
    if (!comp || !audio)
        return false;
    current = setup;
    if (initialize)
    {
        if (comp->initialize(nullptr) != kResultOk)
            return false;
        // Noted at once, so that stop still calls terminate when a later step is refused.
        initialized = true;
    }
    // Any channel count but 1 asks for stereo.
    SpeakerArrangement arr = setup.channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    SpeakerArrangement in = arr;
    SpeakerArrangement out = arr;
    if (audio->setBusArrangements(&in, 1, &out, 1) != kResultOk)
        return false;
    if (audio->canProcessSampleSize(setup.sampleSize) != kResultOk)
        return false;
    ProcessSetup ps{kOffline, setup.sampleSize, setup.blockSize, setup.sampleRate};
    if (audio->setupProcessing(ps) != kResultOk)
        return false;
    comp->setActive(true);
    audio->setProcessing(true);
    started = true;
    return true;
}

void ProcessorDriver::stop()
{
    if (started)
    {
        // The reverse of start: processing ends before the component is made inactive, and
        // terminate comes last.
        audio->setProcessing(false);
        comp->setActive(false);
        started = false;
    }
    if (initialized)
    {
        comp->terminate();
        initialized = false;
    }
}

bool ProcessorDriver::loadState(const std::vector<uint8_t>& record)
{
    // adopt takes over the reference that new gave the stream, so the stream goes when the pointer
    // does unless the component holds a reference.
    IPtr<MemoryStream> stream = IPtr<MemoryStream>::adopt(new MemoryStream(record));
    return comp->setState(stream.get()) == kResultOk;
}

std::vector<uint8_t> ProcessorDriver::saveState()
{
    IPtr<MemoryStream> stream = IPtr<MemoryStream>::adopt(new MemoryStream);
    // A failed save and an empty state both come back as an empty vector.
    if (comp->getState(stream.get()) != kResultOk)
        return {};
    return stream->bytes();
}

Audio ProcessorDriver::render(const Audio& input, const ChangesForBlock& changes)
{
    // The first channel sets the length for all of them, so the channels of `input` must be
    // equally long.
    Audio output(input.size(), std::vector<double>(input.empty() ? 0 : input[0].size()));
    if (current.sampleSize == kSample64)
        renderBlocks<Sample64>(input, output, changes);
    else
        renderBlocks<Sample32>(input, output, changes);
    return output;
}

template <class Sample>
void ProcessorDriver::renderBlocks(const Audio& input, Audio& output, const ChangesForBlock& changes)
{
    const size_t channels = input.size();
    const int64_t total = channels ? static_cast<int64_t>(input[0].size()) : 0;
    // At least 1, since a block size of 0 would never advance the loop below.
    const int32 block = std::max<int32>(1, current.blockSize);
    std::vector<std::vector<Sample>> inBuf(channels, std::vector<Sample>(static_cast<size_t>(block)));
    std::vector<std::vector<Sample>> outBuf(channels, std::vector<Sample>(static_cast<size_t>(block)));
    std::vector<Sample*> inPtr(channels), outPtr(channels);
    for (size_t c = 0; c < channels; ++c)
    {
        inPtr[c] = inBuf[c].data();
        // In place, both buses point at the same memory and the processor overwrites its input;
        // the input buffers are refilled before each block.
        outPtr[c] = current.inPlace ? inBuf[c].data() : outBuf[c].data();
    }

    AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = static_cast<int32>(channels);
    // The bus has one pointer field per sample type, so the branch is chosen at compile time to
    // match the buffers.
    if constexpr (sizeof(Sample) == 4)
    {
        inBus.channelBuffers32 = inPtr.data();
        outBus.channelBuffers32 = outPtr.data();
    }
    else
    {
        inBus.channelBuffers64 = inPtr.data();
        outBus.channelBuffers64 = outPtr.data();
    }

    IPtr<ParameterChanges> params = IPtr<ParameterChanges>::adopt(new ParameterChanges);
    for (int64_t start = 0; start < total; start += block)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and then 488.
        const int32 n = static_cast<int32>(std::min<int64_t>(block, total - start));
        for (size_t c = 0; c < channels; ++c)
            for (int32 k = 0; k < n; ++k)
                inBuf[c][static_cast<size_t>(k)] = static_cast<Sample>(input[c][static_cast<size_t>(start + k)]);
        // One list serves all blocks; without this the preceding block's changes would be applied
        // again.
        params->clear();
        if (changes)
            changes(start, n, *params.get());

        ProcessData data;
        data.processMode = kOffline;
        data.symbolicSampleSize = current.sampleSize;
        data.numSamples = n;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = params.get();
        audio->process(data);

        // Read through outPtr, which is right for both separate and shared buffers.
        for (size_t c = 0; c < channels; ++c)
            for (int32 k = 0; k < n; ++k)
                output[c][static_cast<size_t>(start + k)] = static_cast<double>(outPtr[c][k]);
    }
}

} // namespace SundraxHost
