// process() with any ProcessData shape and any parameter-change lists, after
// any set-up: sample sizes defined or not, sample counts of any sign, bus
// counts below one or above one, buses of any channel count with absent
// arrays or channels, outputs that share the inputs' buffers, and queues
// with any ids, offsets and values (NaN and infinities included), point
// counts that lie (up to 2^31 - 1, with points that run out or never do),
// and more queues than a block takes.
//
// The input is read as a set-up (sample size, rate, arrangement), then up
// to four blocks, each with its shape, its signal and its parameter changes.
// The set-up and the blocks are called as a host that runs with the
// invalid-operation exception unmasked calls them.
//
// Properties:
// - no call raises the invalid-operation exception (SIGFPE ends the run),
//   and no block stalls on a queue's claimed count (a timeout ends it);
// - a block of an undefined sample size is refused with kInvalidArgument and
//   touches nothing; any other block answers kResultOk;
// - nothing is written outside the block: every channel has guard samples
//   on both sides (and AddressSanitizer watches every allocation), inputs
//   are not written, buses past the first and channels that are absent are
//   not written;
// - every output sample is either the effect, finite and within
//   |y| <= 3.6, or an exact copy of an input sample of that instant (bypass).
//   The bound: the mixer's magnitude is at most 5 x 0.18 = 0.9 (levels
//   within [0, 1]); the low-pass stages and the DC tracker are one-pole
//   averages and stay within that, so lp2 - dcTrack is within 1.8; the trim
//   is at most +6 dB (x1.9953): 3.5915, plus rounding;
// - output bus 0 is flagged not silent after a block with samples;
// - the processor's state stays a valid record (every value within [0, 1]).

#include "tests/fuzz/fuzz_support.h"
#include "host/hostile_changes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace SundraxFuzz;
using SundraxHost::HostileChanges;
using SundraxHost::HostileQueue;

namespace {

constexpr double kOutputBound = 3.6;
constexpr int kGuardSamples = 4;
constexpr int kMaxSamples = 1100;

double pointValue(Input& in)
{
    static const double kValues[] = {0.0, 0.25, 0.5, 0.49, 1.0, -0.1, 1.5, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    const uint8_t b = in.byte();
    return b < 200 ? kValues[b % 10] : in.f64();
}

// Queues that say what the input tells them to: any ids, offsets and
// values, point counts that differ from the points held (up to 2^31 - 1),
// points past the last that read back as the last (an endless supply), and
// a list that miscounts its queues and holds absent ones.
IPtr<HostileChanges> changesFrom(Input& in, int32 numSamples)
{
    auto changes = IPtr<HostileChanges>::adopt(new HostileChanges);
    const uint8_t b = in.byte();
    const int queues = b < 200 ? b % 9 : 120 + b % 30; // up to 149: past the 128 a block takes
    for (int q = 0; q < queues; ++q)
    {
        const uint8_t kind = in.byte();
        if (kind == 0xFF)
        {
            changes->append({}); // an absent queue
            continue;
        }
        auto queue = IPtr<HostileQueue>::adopt(new HostileQueue(kind < 240 ? kind % 9 : in.u32()));
        const int points = in.byte() % 6;
        for (int p = 0; p < points; ++p)
        {
            const uint8_t at = in.byte();
            const int32 span = numSamples > 0 ? numSamples : 1;
            const int32 offset = at < 250 ? (at * span) / 250 : static_cast<int32>(in.u32());
            queue->add(offset, pointValue(in));
        }
        const uint8_t lie = in.byte();
        if (lie >= 250)
        {
            queue->claim(std::numeric_limits<int32>::max());
            queue->setEndless(lie & 1);
        }
        else if (lie >= 200)
            queue->claim(static_cast<int32>(lie) - 220); // -20..29
        changes->append(queue);
    }
    const uint8_t lie = in.byte();
    if (lie >= 230)
        changes->claim(queues + static_cast<int32>(lie) - 240);
    return changes;
}

// One channel of samples with guard samples on both sides.
template <class Sample>
struct Channel
{
    // A block of a negative count gets channels with guard samples only.
    Channel(int32 n, Input& in) : data(static_cast<size_t>(n > 0 ? n : 0) + 2 * kGuardSamples, guard())
    {
        const uint8_t kind = in.byte();
        const double amplitude = kind < 128 ? 1e-3 * (kind % 16) : std::pow(2.0, (kind % 24) - 4);
        double phase = 0.0;
        const double step = 0.001 + 0.01 * (in.byte() % 64);
        for (int32 k = 0; k < n; ++k)
        {
            double v = 0.0;
            switch (kind % 4)
            {
            case 0: // digital silence
                break;
            case 1:
                v = amplitude * std::sin(phase);
                phase += step;
                break;
            case 2: // a burst
                v = (k / 37) % 3 == 0 ? amplitude * std::sin(phase += 7 * step) : 0.0;
                break;
            default: // raw values, non-finite ones included
                v = k < 64 ? in.f64() : amplitude * ((k * 7919) % 17 - 8) / 8.0;
                break;
            }
            samples()[k] = static_cast<Sample>(v);
        }
    }
    static Sample guard() { return static_cast<Sample>(-1234.5); }
    Sample* samples() { return data.data() + kGuardSamples; }
    const Sample* samples() const { return data.data() + kGuardSamples; }
    bool guardsIntact(int32 n) const
    {
        for (int i = 0; i < kGuardSamples; ++i)
            if (data[static_cast<size_t>(i)] != guard() || data[static_cast<size_t>(kGuardSamples + n + i)] != guard())
                return false;
        return true;
    }
    std::vector<Sample> data;
};

// A bus as the host lays it out: a channel count, a pointer array of exactly
// that many entries (or none), and channels (or absent ones).
template <class Sample>
struct Bus
{
    Bus(int32 n, Input& in)
    {
        bus.numChannels = static_cast<int32>(in.byte() % 7) - 1; // -1..5
        bus.silenceFlags = in.byte();
        const uint8_t layout = in.byte();
        if (layout % 8 == 7)
            return; // no pointer array
        const size_t count = bus.numChannels > 0 ? static_cast<size_t>(bus.numChannels) : 0;
        pointers.reset(new Sample*[count]);
        for (size_t c = 0; c < count; ++c)
        {
            channels.push_back(std::make_unique<Channel<Sample>>(n, in));
            pointers[c] = (layout >> 3) & (1u << c) ? nullptr : channels.back()->samples();
        }
        if constexpr (sizeof(Sample) == sizeof(Sample32))
            bus.channelBuffers32 = pointers.get();
        else
            bus.channelBuffers64 = pointers.get();
    }
    Sample* channel(int32 c) const
    {
        return pointers && c >= 0 && c < bus.numChannels ? pointers[static_cast<size_t>(c)] : nullptr;
    }
    AudioBusBuffers bus{};
    std::unique_ptr<Sample*[]> pointers;
    std::vector<std::unique_ptr<Channel<Sample>>> channels;
};

template <class Sample>
struct Side
{
    Side(int32 n, Input& in)
    {
        count = static_cast<int32>(in.byte() % 6) - 2; // -2..3
        if (count > 0)
        {
            for (int32 b = 0; b < count; ++b)
                buses.push_back(std::make_unique<Bus<Sample>>(n, in));
            array.reset(new AudioBusBuffers[static_cast<size_t>(count)]);
            for (int32 b = 0; b < count; ++b)
                array[static_cast<size_t>(b)] = buses[static_cast<size_t>(b)]->bus;
        }
        else if (in.byte() & 1)
        {
            array.reset(new AudioBusBuffers[0]); // an empty list: any access is out of bounds
        }
    }
    AudioBusBuffers* list() const { return array.get(); }
    int32 count = 0;
    std::vector<std::unique_ptr<Bus<Sample>>> buses;
    std::unique_ptr<AudioBusBuffers[]> array;
};

template <class Sample>
std::vector<std::vector<Sample>> snapshot(const Side<Sample>& side)
{
    std::vector<std::vector<Sample>> all;
    for (const auto& bus : side.buses)
        for (const auto& channel : bus->channels)
            all.push_back(channel->data);
    return all;
}

// Bit for bit, so that NaN samples compare equal to themselves.
template <class Sample>
bool sameData(const std::vector<std::vector<Sample>>& a, const std::vector<std::vector<Sample>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size() || std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(Sample)) != 0)
            return false;
    return true;
}

bool sameSample(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameSample(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class Sample>
void runBlock(IAudioProcessor* audio, int32 sampleSize, int32 n, Input& in, HostileChanges* changes)
{
    Side<Sample> inputs(n, in);
    Side<Sample> outputs(n, in);
    // An output channel may share its buffer with the input channel of the same index.
    const uint8_t shared = in.byte();
    if (inputs.count > 0 && outputs.count > 0 && (shared & 1))
        for (int32 c = 0; c < outputs.buses[0]->bus.numChannels; ++c)
            if ((shared >> (1 + c)) & 1)
            {
                Sample* source = inputs.buses[0]->channel(c);
                if (source != nullptr && outputs.buses[0]->channel(c) != nullptr)
                    outputs.buses[0]->pointers[static_cast<size_t>(c)] = source;
            }
    const bool aliased = (shared & 1) != 0;

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = n;
    data.numInputs = inputs.count;
    data.numOutputs = outputs.count;
    data.inputs = inputs.list();
    data.outputs = outputs.list();
    data.inputParameterChanges = changes;

    const auto inBefore = snapshot(inputs);
    const auto outBefore = snapshot(outputs);
    const tresult result = asTrappingHost([&] { return audio->process(data); });

    const bool defined = sampleSize == kSample32 || sampleSize == kSample64;
    FUZZ_CHECK(result == (defined ? kResultOk : kInvalidArgument), "process answered %d for sample size %d",
               static_cast<int>(result), static_cast<int>(sampleSize));
    const int32 frames = n > 0 ? n : 0;
    for (const Side<Sample>* side : {&inputs, &outputs})
        for (const auto& bus : side->buses)
            for (const auto& channel : bus->channels)
                FUZZ_CHECK(channel->guardsIntact(frames), "written outside a channel's samples");
    for (int32 b = 0; b < inputs.count; ++b)
        FUZZ_CHECK(inputs.array[static_cast<size_t>(b)].silenceFlags == inputs.buses[static_cast<size_t>(b)]->bus.silenceFlags,
                   "an input's silence flags were changed");

    if (!aliased)
        FUZZ_CHECK(sameData(snapshot(inputs), inBefore), "an input was written");
    for (int32 b = 0; b < outputs.count; ++b)
    {
        const uint64 before = outputs.buses[static_cast<size_t>(b)]->bus.silenceFlags;
        const bool cleared = defined && n != 0 && b == 0;
        FUZZ_CHECK(outputs.array[static_cast<size_t>(b)].silenceFlags == (cleared ? 0u : before),
                   "output bus %d's silence flags are %llu", static_cast<int>(b),
                   static_cast<unsigned long long>(outputs.array[static_cast<size_t>(b)].silenceFlags));
    }
    if (!defined || n <= 0 || outputs.count <= 0)
    {
        FUZZ_CHECK(sameData(snapshot(outputs), outBefore), "an output was written by a block with nothing to write");
        return;
    }

    // Output bus 0's channels: the effect within the bound, or a bypassed
    // copy of input channel 0 or 1 at the same instant.
    const Bus<Sample>& out = *outputs.buses[0];
    const size_t copyable = inputs.count > 0 ? std::min<size_t>(2, inputs.buses[0]->channels.size()) : 0;
    for (int32 c = 0; c < out.bus.numChannels; ++c)
    {
        const Sample* written = out.channel(c);
        if (written == nullptr)
            continue;
        for (int32 k = 0; k < n; ++k)
        {
            const Sample y = written[k];
            const double v = static_cast<double>(y);
            if (std::isfinite(v) && std::fabs(v) <= kOutputBound)
                continue;
            bool copy = false;
            for (size_t i = 0; i < copyable; ++i)
                copy = copy || sameSample(y, inBefore[i][static_cast<size_t>(kGuardSamples + k)]);
            FUZZ_CHECK(copy, "output channel %d sample %d is %g: neither within the bound nor an input sample",
                       static_cast<int>(c), static_cast<int>(k), v);
        }
    }
    // Buffers that are no output of this block: the channels of further
    // buses, and bus 0's own buffers that its array does not point at.
    size_t flat = 0;
    for (size_t b = 0; b < outputs.buses.size(); ++b)
        for (size_t c = 0; c < outputs.buses[b]->channels.size(); ++c, ++flat)
        {
            const auto& channel = *outputs.buses[b]->channels[c];
            if (b == 0 && outputs.buses[b]->channel(static_cast<int32>(c)) == channel.samples())
                continue;
            FUZZ_CHECK(std::memcmp(channel.data.data(), outBefore[flat].data(), channel.data.size() * sizeof(Sample)) == 0,
                       "output bus %zu channel %zu was written", b, c);
        }
}

int32 sampleSizeFrom(Input& in)
{
    const uint8_t b = in.byte();
    if (b < 120)
        return kSample32;
    if (b < 240)
        return kSample64;
    return b < 250 ? static_cast<int32>(b) - 245 : static_cast<int32>(in.u32());
}

double rateFrom(Input& in)
{
    static const double kRates[] = {44100.0, 48000.0, 96000.0, 192000.0, 8000.0, 4000.0, 0.0,
                                    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -48000.0};
    const uint8_t b = in.byte();
    return b < 250 ? kRates[b % 10] : in.f64();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    IPtr<IComponent> component = newProcessor();
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(component.get());
    FUZZ_CHECK(audio, "the processor offers no IAudioProcessor");

    const uint8_t arrangement = in.byte();
    SpeakerArrangement ins = arrangement & 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    SpeakerArrangement outs = arrangement & 2 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    audio->setBusArrangements(&ins, 1, &outs, 1);
    ProcessSetup setup{kRealtime, sampleSizeFrom(in), 1024, rateFrom(in)};
    asTrappingHost([&] { return audio->setupProcessing(setup); });
    component->setActive(true);
    audio->setProcessing(true);

    const int blocks = 1 + in.byte() % 4;
    for (int b = 0; b < blocks && !in.empty(); ++b)
    {
        const int32 sampleSize = sampleSizeFrom(in);
        const uint16_t count = in.u16();
        const int32 n = count >= 0xFFF0 ? (count & 1 ? std::numeric_limits<int32>::min() : -1)
                                        : static_cast<int32>(count % (kMaxSamples + 40)) - 40;
        auto changes = changesFrom(in, n);
        const bool withChanges = in.byte() != 0xFF;
        if (sampleSize == kSample64)
            runBlock<double>(audio.get(), sampleSize, n, in, withChanges ? changes.get() : nullptr);
        else
            runBlock<float>(audio.get(), sampleSize, n, in, withChanges ? changes.get() : nullptr);
        const auto record = processorRecord(savedState(component.get()));
        FUZZ_CHECK(record.has_value(), "the processor's state is no longer a valid record");
        if (in.byte() == 0x5A)
        {
            component->setActive(false);
            component->setActive(true);
        }
    }
    audio->setProcessing(false);
    component->setActive(false);
    component->terminate();
    return 0;
}
