/*
 * Builds what the processor tests feed in and compare against: state records, audio blocks and a
 * reference output. State goes in as raw bytes through a memory stream and comes back the same
 * way, so a test sees the processor only through its host interfaces. Audio goes through a block
 * whose process data points into its own vectors. The reference run steps the engine directly,
 * with no processor around it.
 */
#include "tests/unit/harness.h"

#include "processor/processor.h"

#include <cmath>
#include <cstring>

namespace SundraxTest {

Values defaults()
{
    Values v{};
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        v[i] = Mini::specs[i].defaultNormalized;
    return v;
}

Values uniform(double value)
{
    Values v{};
    v.fill(value);
    return v;
}

namespace {
// Shifts make the byte order independent of the machine: 0x53445831 with size 4 is appended as 31
// 58 44 53.
void putLittleEndian(std::vector<uint8_t>& bytes, uint64_t bits, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>((bits >> (8 * i)) & 0xFF));
}
} // namespace

// The two 4-byte header fields fill offsets 0 to 7, so value i starts at 8 + 8 * i and eight
// values make 72 bytes.
std::vector<uint8_t> record(const Values& values, int32_t magic, int32_t version)
{
    std::vector<uint8_t> bytes;
    putLittleEndian(bytes, static_cast<uint32_t>(magic), 4);
    putLittleEndian(bytes, static_cast<uint32_t>(version), 4);
    for (double v : values)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        putLittleEndian(bytes, bits, 8);
    }
    return bytes;
}

Values decodeValues(const std::vector<uint8_t>& bytes)
{
    Values v{};
    // A value is read only if all its bytes are present; the rest stay 0. With 20 bytes, value 0
    // needs 16 and is read, value 1 needs 24 and ends the loop.
    for (size_t i = 0; i < v.size() && 8 + 8 * (i + 1) <= bytes.size(); ++i)
    {
        uint64_t bits = 0;
        for (int b = 7; b >= 0; --b)
            bits = (bits << 8) | bytes[8 + 8 * i + static_cast<size_t>(b)];
        std::memcpy(&v[i], &bits, sizeof bits);
    }
    return v;
}

IPtr<SundraxHost::MemoryStream> streamOf(const std::vector<uint8_t>& bytes)
{
    return IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream(bytes));
}

Plugin::Plugin()
{
    IPtr<FUnknown> made = IPtr<FUnknown>::adopt(Sundrax::Processor::create(nullptr));
    component = queryTo<IComponent>(made.get());
    audio = queryTo<IAudioProcessor>(made.get());
    if (component)
        component->initialize(nullptr);
}

Plugin::~Plugin()
{
    // Runs before the member pointers let go of the processor, so it is still alive here.
    if (component)
        component->terminate();
}

tresult Plugin::setup(double sampleRate, int32 sampleSize)
{
    ProcessSetup ps{kRealtime, sampleSize, 4096, sampleRate};
    return audio->setupProcessing(ps);
}

tresult Plugin::load(const std::vector<uint8_t>& bytes)
{
    return component->setState(streamOf(bytes).get());
}

Values Plugin::targets()
{
    auto stream = streamOf({});
    // A failed or wrongly sized state gives -1 everywhere, outside the normalized range of 0 to 1,
    // so comparing it with a loaded set fails.
    if (component->getState(stream.get()) != kResultOk || stream->bytes().size() != 72)
        return uniform(-1.0);
    return decodeValues(stream->bytes());
}

// A negative numSamples gives empty channels, yet data.numSamples keeps the negative number for
// the processor to see.
template <class Sample>
Block<Sample>::Block(int32 inChannels, int32 outChannels, int32 numSamples, Sample outFill)
    : in(static_cast<size_t>(inChannels), std::vector<Sample>(static_cast<size_t>(numSamples < 0 ? 0 : numSamples))),
      out(static_cast<size_t>(outChannels),
          std::vector<Sample>(static_cast<size_t>(numSamples < 0 ? 0 : numSamples), outFill))
{
    // These pointers stay valid only while the channel vectors are not resized.
    for (auto& c : in)
        inPtr.push_back(c.data());
    for (auto& c : out)
        outPtr.push_back(c.data());
    inBus.numChannels = inChannels;
    outBus.numChannels = outChannels;
    if constexpr (sizeof(Sample) == sizeof(Sample32))
    {
        inBus.channelBuffers32 = inPtr.data();
        outBus.channelBuffers32 = outPtr.data();
        data.symbolicSampleSize = kSample32;
    }
    else
    {
        inBus.channelBuffers64 = inPtr.data();
        outBus.channelBuffers64 = outPtr.data();
        data.symbolicSampleSize = kSample64;
    }
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
}

template <class Sample>
void Block<Sample>::setInput(int32 c, const std::vector<double>& signal)
{
    auto& channel = in[static_cast<size_t>(c)];
    // Samples past the end of a shorter signal keep what the channel held before.
    for (size_t k = 0; k < channel.size() && k < signal.size(); ++k)
        channel[k] = static_cast<Sample>(signal[k]);
}

template <class Sample>
tresult Block<Sample>::run(IAudioProcessor* processor, IParameterChanges* changes)
{
    data.inputParameterChanges = changes;
    return processor->process(data);
}

// The template bodies live in this source file, so only these two sample types link.
template struct Block<Sample32>;
template struct Block<Sample64>;

std::vector<double> sine(int32 numSamples, double frequencyHz, double sampleRate, double amplitude)
{
    std::vector<double> s(static_cast<size_t>(numSamples));
    for (int32 k = 0; k < numSamples; ++k)
        s[static_cast<size_t>(k)] = amplitude * std::sin(6.283185307179586 * frequencyHz * k / sampleRate);
    return s;
}

std::vector<double> referenceRun(double sampleRate, const std::vector<double>& mono, const Values& initial,
                                 const Schedule& schedule)
{
    Sundrax::TriggerDivider engine;
    double targets[Mini::kParamCount];
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        targets[i] = initial[i];
    engine.setup(sampleRate, targets);
    // Carried from sample to sample, so a change the schedule makes holds until it makes another.
    Values current = initial;
    std::vector<double> out;
    out.reserve(mono.size());
    for (size_t k = 0; k < mono.size(); ++k)
    {
        // Calling an empty std::function throws, so without a schedule the initial targets hold
        // throughout.
        if (schedule)
            schedule(static_cast<int32>(k), current);
        for (uint32_t i = 0; i < Mini::kParamCount; ++i)
            targets[i] = current[i];
        out.push_back(engine.step(mono[k], targets));
    }
    return out;
}

} // namespace SundraxTest
