#pragma once
// The effect itself, as every plug-in format runs it: the eight parameter
// targets, the engine that glides toward them, and bypass. No format's type
// appears here; a format's layer translates its host's calls into these.
//
// A block runs in stretches: before each stretch the layer applies the
// changes its host placed at that sample (setTarget), and within a stretch
// the targets, and so bypass, stay as they are. The engine runs on every
// sample, bypassed or not, and reads each sample's inputs before it writes
// that sample's outputs, so input and output may share buffers.
//
// Real-time rules: process allocates nothing, takes no lock and makes no
// system call; it runs in the plain floating-point mode of float_mode.h
// whatever the calling thread had set. setup, reset, setTarget and load run
// on the thread that processes, or while it does not.

#include "params/parameters.h"
#include "processor/engine/trigger_divider.h"
#include "processor/float_mode.h"

#include <cstdint>

namespace Sundrax {

static_assert(kEngineParamCount == Mini::kParamCount, "the engine smooths every parameter of the table");

// Where one block reads and writes: plain channel pointers of one sample
// type. An absent input reads as silence; an absent output is skipped.
template <class Sample>
struct Channels
{
    const Sample* in0 = nullptr;
    const Sample* in1 = nullptr; // the second input; a mono input passes its one channel here too
    Sample* const* out = nullptr;
    int32_t outCount = 0;
};

class Effect
{
public:
    // The table's defaults as targets and smoothed values; coefficients
    // zero, so the output is exactly 0 until setup.
    Effect();

    // Coefficients for the host's rate (44100 Hz when it is not finite or
    // below 8000 Hz), then reset.
    void setup(double sampleRate);

    // Signal memory to rest, smoothed values to the targets.
    void reset();

    // A host's change: ids 0..6 take clampNormalized(value), Bypass 1 from
    // 0.5 on and 0 below (NaN: 0); ids above 7 change nothing. The engine
    // glides to the new target.
    void setTarget(uint32_t id, double normalized);

    // A loaded state (values already checked to lie in [0, 1]): targets and
    // smoothed values at once, without the glide; the signal memory, trigger
    // and divider carry on.
    void load(const double (&values)[Mini::kParamCount]);

    const double (&targets() const)[Mini::kParamCount] { return target; }
    bool bypassed() const { return target[Mini::kBypass] >= 0.5; }

    // Runs `count` samples. `changes(k)` is called at the block's start
    // (k = 0) and again at each sample it names: it applies every change due
    // at sample k and returns the sample of the next one (`count` or more
    // when none is left).
    template <class Sample, class Changes>
    void process(const Channels<Sample>& io, int32_t count, Changes&& changes);

    // Runs `count` samples with the targets as they are.
    template <class Sample>
    void process(const Channels<Sample>& io, int32_t count)
    {
        process(io, count, [count](int32_t) { return count; });
    }

    const TriggerDivider& engine() const { return voice; }

private:
    template <class Sample>
    void runStretch(const Channels<Sample>& io, bool direct, int32_t begin, int32_t end);
    // Both inputs and the outputs there, not bypassed: the engine straight
    // from `source` to the outputs.
    template <class Source, class Sample>
    void runDirect(Source source, const Channels<Sample>& io, int32_t begin, int32_t n);

    double target[Mini::kParamCount];
    TriggerDivider voice;
};

namespace EffectDetail {

// The mono sum 0.5 x (in0 + in1) of two channels that are both there.
template <class Sample>
struct MonoSum
{
    const Sample* in0;
    const Sample* in1;
    double operator()(int32_t i) const { return 0.5 * (static_cast<double>(in0[i]) + static_cast<double>(in1[i])); }
};

// One channel as both inputs (a mono input), read as it is: 0.5 x (x + x)
// is x exactly for every float sample, and a double so large that x + x
// overflows meets the engine's input clamp either way.
template <class Sample>
struct OneChannel
{
    const Sample* in;
    double operator()(int32_t i) const { return static_cast<double>(in[i]); }
};

// The engine's output narrowed once and written to every output channel.
template <class Sample, int Count>
struct Copies
{
    Sample* out[Count];
    void operator()(int32_t i, double value) const
    {
        const Sample narrowed = static_cast<Sample>(value);
        for (int c = 0; c < Count; ++c)
            out[c][i] = narrowed;
    }
};

} // namespace EffectDetail

template <class Sample, class Changes>
void Effect::process(const Channels<Sample>& io, int32_t count, Changes&& changes)
{
    FloatModeScope plainMode;
    // The usual shapes (both inputs there, one or two outputs there) take
    // the shortest way; any other shape, and bypass, reads absent channels
    // as silence and keeps the sample's two inputs for the bypassed outputs.
    const bool direct = io.in0 != nullptr && io.in1 != nullptr && (io.outCount == 1 || io.outCount == 2) &&
                        io.out != nullptr && io.out[0] != nullptr && io.out[io.outCount - 1] != nullptr;
    for (int32_t k = 0; k < count;)
    {
        int32_t end = changes(k);
        if (end > count)
            end = count;
        if (end <= k)
            end = count; // a source that names no later sample: the rest of the block
        runStretch(io, direct, k, end);
        k = end;
    }
}

template <class Source, class Sample>
void Effect::runDirect(Source source, const Channels<Sample>& io, int32_t begin, int32_t n)
{
    if (io.outCount == 2)
        voice.runWith(source, EffectDetail::Copies<Sample, 2>{{io.out[0] + begin, io.out[1] + begin}}, n, target);
    else
        voice.runWith(source, EffectDetail::Copies<Sample, 1>{{io.out[0] + begin}}, n, target);
}

template <class Sample>
void Effect::runStretch(const Channels<Sample>& io, bool direct, int32_t begin, int32_t end)
{
    const bool bypass = bypassed();
    const int32_t n = end - begin;
    if (direct && !bypass)
    {
        if (io.in0 == io.in1)
            runDirect(EffectDetail::OneChannel<Sample>{io.in0 + begin}, io, begin, n);
        else
            runDirect(EffectDetail::MonoSum<Sample>{io.in0 + begin, io.in1 + begin}, io, begin, n);
        return;
    }
    double x0 = 0.0, x1 = 0.0;
    const auto read = [&](int32_t i) {
        x0 = io.in0 != nullptr ? static_cast<double>(io.in0[begin + i]) : 0.0;
        x1 = io.in1 != nullptr ? static_cast<double>(io.in1[begin + i]) : 0.0;
        return 0.5 * (x0 + x1);
    };
    // Bypassed, channel 0 carries input 0 and every further channel input 1
    // (a mono input's one channel), while the engine runs on.
    const auto write = [&](int32_t i, double y) {
        if (io.out == nullptr)
            return;
        for (int32_t c = 0; c < io.outCount; ++c)
            if (Sample* out = io.out[c])
                out[begin + i] = static_cast<Sample>(bypass ? (c == 0 ? x0 : x1) : y);
    };
    voice.runWith(read, write, n, target);
}

} // namespace Sundrax
