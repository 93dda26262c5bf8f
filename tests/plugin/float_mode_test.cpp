// The floating-point mode a host leaves on its audio thread (flush-to-zero,
// denormals-are-zero, a rounding direction, the x87 precision that Windows
// hosts run with) does not reach the output: a render made with each mode
// set around every call has the same bits as one made in the plain mode, the
// caller gets its mode back from every call, and a long silence ends in
// exact zeros in every mode.
#include "tests/plugin/plugin_fixture.h"

#include "host/parameter_changes.h"
#include "params/parameters.h"
#include "tools/render/demo_riff.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>

namespace PluginTests {
namespace {

using SundraxHost::ParameterChanges;

constexpr double kRateHz = 48000.0;
constexpr int32 kBlock = 512;

struct FloatMode
{
    const char* name;
    unsigned mxcsr;
    unsigned short x87;
};

constexpr unsigned kPlainMxcsr = 0x1F80;
constexpr unsigned short kPlainX87 = 0x037F;
constexpr unsigned kFlushToZero = 0x8000;
constexpr unsigned kDenormalsAreZero = 0x0040;

unsigned short x87Control()
{
    unsigned short cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void setX87Control(unsigned short cw)
{
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

void enter(const FloatMode& m)
{
    _mm_setcsr(m.mxcsr);
    setX87Control(m.x87);
}

void leave()
{
    _mm_setcsr(kPlainMxcsr);
    setX87Control(kPlainX87);
}

::testing::AssertionResult modeKept(const FloatMode& m)
{
    const unsigned mxcsr = _mm_getcsr() & 0xFFC0u; // without the sticky status bits
    const unsigned short x87 = x87Control();
    if (mxcsr == (m.mxcsr & 0xFFC0u) && x87 == m.x87)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "MXCSR 0x" << mxcsr << " and x87 0x" << x87 << " after the call";
}

// Two seconds of the riff, a passage at -600 dB, a run of subnormal samples,
// then 7 s of silence: long enough for every state to sink out of the
// normal range.
template <class Sample>
std::vector<Sample> signal()
{
    static const std::vector<double> riff = Render::demoRiff(static_cast<int>(kRateHz))[0];
    std::vector<double> x(riff.begin(), riff.begin() + static_cast<long>(2 * kRateHz));
    for (size_t k = 0; k < 12000; ++k)
        x.push_back(1e-30 * x[k]);
    for (size_t k = 0; k < 4800; ++k)
        x.push_back(static_cast<double>(k % 7) * (sizeof(Sample) == 8 ? 4.9e-324 * 1e6 : 1e-40) * (k % 2 ? -1 : 1));
    x.resize(x.size() + static_cast<size_t>(7 * kRateHz), 0.0);
    x.resize(x.size() / kBlock * kBlock);
    return std::vector<Sample>(x.begin(), x.end());
}

// The whole host side in the plain mode; set-up and every process call in
// the caller's mode. Set-up and activation bring the processor to rest, so
// one loaded processor serves every render. At 0.5 s Threshold and Output
// glide to new values, at 1.5 s every voice level glides to 0.
template <class Sample>
std::vector<Sample> render(IComponent* component, const FloatMode& mode)
{
    std::vector<Sample> out;
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(component);
    EXPECT_EQ(component->setState(streamOf(processorRecord(kDefaults)).get()), kResultOk);
    const int32 size = sizeof(Sample) == 8 ? kSample64 : kSample32;
    ProcessSetup setup{kRealtime, size, kBlock, kRateHz};

    enter(mode);
    EXPECT_EQ(audio->setupProcessing(setup), kResultOk);
    component->setActive(true);
    audio->setProcessing(true);
    EXPECT_TRUE(modeKept(mode)) << mode.name << ", set-up";
    leave();

    static const std::vector<Sample> x = signal<Sample>();
    std::vector<Sample> in(kBlock), left(kBlock), right(kBlock);
    Sample* inPtr[2] = {in.data(), in.data()};
    Sample* outPtr[2] = {left.data(), right.data()};
    AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = 2;
    if constexpr (sizeof(Sample) == 8)
    {
        inBus.channelBuffers64 = inPtr;
        outBus.channelBuffers64 = outPtr;
    }
    else
    {
        inBus.channelBuffers32 = inPtr;
        outBus.channelBuffers32 = outPtr;
    }
    ProcessData data;
    data.symbolicSampleSize = size;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    auto changes = IPtr<ParameterChanges>::adopt(new ParameterChanges);
    out.reserve(2 * x.size());
    for (size_t at = 0; at < x.size(); at += kBlock)
    {
        std::memcpy(in.data(), x.data() + at, kBlock * sizeof(Sample));
        changes->clear();
        if (at == 24064)
        {
            changes->appendQueue(Mini::kThreshold)->add(7, 0.3);
            changes->appendQueue(Mini::kOutput)->add(7, 0.9);
        }
        if (at == 72192)
            for (ParamID id = Mini::kFundamental; id <= Mini::kDivide16; ++id)
                changes->appendQueue(id)->add(100, 0.0);
        data.inputParameterChanges = changes.get();
        enter(mode);
        audio->process(data);
        const bool kept = modeKept(mode);
        leave();
        if (!kept)
        {
            ADD_FAILURE() << mode.name << ": the call changed the caller's mode";
            break;
        }
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    }
    enter(mode);
    audio->setProcessing(false);
    component->setActive(false);
    leave();
    return out;
}

template <class Sample>
void checkModes()
{
    const FloatMode modes[] = {
        {"plain", kPlainMxcsr, kPlainX87},
        {"flush-to-zero and denormals-are-zero", kPlainMxcsr | kFlushToZero | kDenormalsAreZero, kPlainX87},
        {"flush-to-zero", kPlainMxcsr | kFlushToZero, kPlainX87},
        {"denormals-are-zero", kPlainMxcsr | kDenormalsAreZero, kPlainX87},
        {"rounding toward zero", kPlainMxcsr | 0x6000, kPlainX87},
        {"rounding upward", kPlainMxcsr | 0x4000, kPlainX87},
        {"x87 at double precision", kPlainMxcsr, 0x027F},
        {"x87 at single precision", kPlainMxcsr, 0x007F},
    };
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    const std::vector<Sample> reference = render<Sample>(effect->component(), modes[0]);
    ASSERT_FALSE(reference.empty());
    // The last second, both channels, is exact silence.
    const size_t lastSecond = 2 * static_cast<size_t>(kRateHz);
    for (size_t k = reference.size() - lastSecond; k < reference.size(); ++k)
        ASSERT_EQ(reference[k], Sample(0)) << "value " << k;
    double energy = 0.0;
    for (Sample v : reference)
        energy += static_cast<double>(v) * static_cast<double>(v);
    EXPECT_GT(energy, 10.0);

    for (const FloatMode& mode : modes)
    {
        const std::vector<Sample> out = render<Sample>(effect->component(), mode);
        ASSERT_EQ(out.size(), reference.size()) << mode.name;
        size_t differing = 0, first = out.size();
        for (size_t k = 0; k < out.size(); ++k)
            if (std::memcmp(&out[k], &reference[k], sizeof(Sample)) != 0)
            {
                ++differing;
                first = std::min(first, k);
            }
        EXPECT_EQ(differing, 0u) << mode.name << ", " << sizeof(Sample) * 8 << " bit: first at value " << first;
    }
}

TEST(FloatMode, HostModeDoesNotChangeTheOutput32)
{
    checkModes<Sample32>();
}

TEST(FloatMode, HostModeDoesNotChangeTheOutput64)
{
    checkModes<Sample64>();
}

} // namespace
} // namespace PluginTests
#endif
