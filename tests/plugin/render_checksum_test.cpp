// Renders of the demo riff through the built binary, pinned by checksum: the
// presets, continuous automation with bypass switching, a state load in the
// middle of a stream and a second rate, in both sample sizes and over block
// sizes from 1 to 4096. Any change to the arithmetic of the sound shows up
// here as a changed checksum. The input is narrowed to float, so it is the
// same on every C runtime that rounds the riff's maths within half a float
// step (its own checksum is pinned too). The Windows DLL renders the same
// bits as the Linux bundle, except where its C runtime rounds pow
// differently (noted in the table).
#include "tests/plugin/plugin_fixture.h"

#include "host/processor_driver.h"
#include "params/presets.h"
#include "tools/render/demo_riff.h"

#include <functional>
#include <vector>

namespace PluginTests {
namespace {

using SundraxHost::Audio;
using SundraxHost::DriverSetup;
using SundraxHost::ParameterChanges;
using SundraxHost::ParamValueQueue;
using SundraxHost::ProcessorDriver;

constexpr double kRiffRateHz = 48000.0;

// FNV-1a over the bytes of each sample, channel after channel, in the sample
// type the host exchanged with the plug-in.
uint64_t checksum(const Audio& audio, int32 sampleSize)
{
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const void* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i)
        {
            h ^= static_cast<const uint8_t*>(bytes)[i];
            h *= 0x100000001b3ull;
        }
    };
    for (const auto& channel : audio)
        for (double v : channel)
        {
            if (sampleSize == kSample32)
            {
                const float f = static_cast<float>(v);
                mix(&f, sizeof f);
            }
            else
                mix(&v, sizeof v);
        }
    return h;
}

const std::vector<double>& riff()
{
    static const std::vector<double> samples = [] {
        std::vector<double> s = Render::demoRiff(static_cast<int>(kRiffRateHz))[0];
        for (double& v : s)
            v = static_cast<float>(v);
        return s;
    }();
    return samples;
}

// Stereo from the riff with exact arithmetic only: the right channel is the
// riff 37 samples later at -0.5, so the mono sum is not one channel doubled.
const Audio& stereoRiff()
{
    static const Audio stereo = [] {
        const std::vector<double>& left = riff();
        std::vector<double> right(left.size(), 0.0);
        for (size_t k = 37; k < left.size(); ++k)
            right[k] = -0.5 * left[k - 37];
        return Audio{left, right};
    }();
    return stereo;
}

const Audio& monoRiff()
{
    static const Audio mono{riff()};
    return mono;
}

std::vector<double> presetValues(int index)
{
    return std::vector<double>(std::begin(Mini::presets[index].values), std::end(Mini::presets[index].values));
}

// A triangle between lo and hi with the given period, from exact arithmetic.
double triangle(int64_t sample, int64_t period, double lo, double hi)
{
    const int64_t phase = sample % period;
    const int64_t half = period / 2;
    const double up = static_cast<double>(phase < half ? phase : period - phase) / static_cast<double>(half);
    return lo + (hi - lo) * up;
}

// Points at fixed stream positions, so every block size sees the same
// schedule: Threshold and Output glide all the time (a point every 48
// samples), Divide 8 jumps twice, Bypass is on from 2.0 s to 2.5 s and for
// one sample at 3 s.
void automation(int64_t start, int32 length, ParameterChanges& changes)
{
    ParamValueQueue* threshold = nullptr;
    ParamValueQueue* output = nullptr;
    for (int32 k = 0; k < length; ++k)
    {
        const int64_t at = start + k;
        if (at % 48 == 0)
        {
            if (!threshold)
            {
                threshold = changes.appendQueue(Mini::kThreshold);
                output = changes.appendQueue(Mini::kOutput);
            }
            threshold->add(k, triangle(at, 48000 * 3 + 480, 0.05, 0.95));
            output->add(k, triangle(at, 48000 * 2, 0.3, 1.0));
        }
        if (at == 100000 || at == 300000)
            changes.appendQueue(Mini::kDivide8)->add(k, at == 100000 ? 0.9 : 0.1);
        if (at == 96000 || at == 144000 || at == 144001 || at == 144002)
            changes.appendQueue(Mini::kBypass)->add(k, (at == 144000 || at == 144001) ? 0.0 : 1.0);
        if (at == 120000)
            changes.appendQueue(Mini::kBypass)->add(k, 0.0);
    }
}

struct Job
{
    int channels = 1;
    double rate = kRiffRateHz;
    std::vector<double> state;                      // loaded before the first sample
    std::vector<double> stateHalfway;               // loaded halfway, when not empty
    SundraxHost::ChangesForBlock changes = nullptr; // points per block
};

Job job(int channels, double rate, std::vector<double> state, std::vector<double> stateHalfway = {},
        SundraxHost::ChangesForBlock changes = nullptr)
{
    return {channels, rate, std::move(state), std::move(stateHalfway), std::move(changes)};
}

// Each render starts from set-up and activation, which bring the processor
// to rest, and from a state load; one loaded processor serves them all.
Audio render(IComponent* component, const Job& r, int32 sampleSize, int32 block)
{
    DriverSetup setup;
    setup.channels = r.channels;
    setup.sampleRate = r.rate;
    setup.sampleSize = sampleSize;
    setup.blockSize = block;
    ProcessorDriver driver(component);
    EXPECT_TRUE(driver.start(setup, false));
    EXPECT_TRUE(driver.loadState(processorRecord(r.state)));
    const Audio& input = r.channels == 2 ? stereoRiff() : monoRiff();
    if (r.stateHalfway.empty())
        return driver.render(input, r.changes);

    // The second half starts on a block boundary of its own.
    const size_t half = input[0].size() / 2;
    Audio first, second;
    for (const auto& channel : input)
    {
        first.emplace_back(channel.begin(), channel.begin() + static_cast<long>(half));
        second.emplace_back(channel.begin() + static_cast<long>(half), channel.end());
    }
    Audio out = driver.render(first, r.changes);
    EXPECT_TRUE(driver.loadState(processorRecord(r.stateHalfway)));
    const Audio rest = driver.render(second, r.changes);
    for (size_t c = 0; c < out.size(); ++c)
        out[c].insert(out[c].end(), rest[c].begin(), rest[c].end());
    return out;
}

struct Pinned
{
    const char* name;
    Job job;
    std::vector<int32> blocks;
    uint64_t sum32, sum64;
    // The Windows C runtime's pow rounds a few of the Threshold and Output
    // values of the automated render differently (one unit in the last
    // place), which the 64-bit render shows; 0 where Windows has the same.
    uint64_t sum64OnWindows = 0;
};

TEST(RenderChecksums, InputIsTheDemoRiff)
{
    EXPECT_EQ(riff().size(), 492000u);
    const uint64_t sum = checksum({riff()}, kSample32);
    EXPECT_EQ(sum, 0xdd3370e3e25f60deull) << std::hex << "got 0x" << sum;
}

TEST(RenderChecksums, RendersKeepEveryBit)
{
    const std::vector<double> sundrax = presetValues(0);
    std::vector<double> quiet = presetValues(2);
    quiet[Mini::kOutput] = 0.0;
    const std::vector<int32> blocks = {1, 100, 4096};
    const std::vector<int32> allBlocks = {1, 32, 100, 512, 4096};
    const Pinned cases[] = {
        {"sundrax", job(1, kRiffRateHz, presetValues(0)), blocks, 0x559cd41911dce053ull, 0xfae60619e4fd1c5cull},
        {"octave", job(1, kRiffRateHz, presetValues(1)), blocks, 0x8267ce0e7a9d0697ull, 0xc130442ccb21b8bdull},
        {"deep", job(1, kRiffRateHz, presetValues(2)), blocks, 0xcd802f8137cacc5cull, 0x98643bcdb47ed5aaull},
        {"fuzz", job(1, kRiffRateHz, presetValues(3)), blocks, 0xbefccee2a1849102ull, 0x4ccc5c9f75284ab4ull},
        {"staircase", job(1, kRiffRateHz, presetValues(4)), blocks, 0x7b506af5dd901298ull, 0xb66e244980cc5336ull},
        {"stereo, automation and bypass", job(2, kRiffRateHz, presetValues(2), {}, automation), allBlocks,
         0x623a01658b10c950ull, 0xeda6347b938d84e7ull, 0xce79fd7a539c418bull},
        {"state loaded halfway", job(1, kRiffRateHz, sundrax, quiet), {100, 4096}, 0xdfefce8a4c74464aull,
         0x785a5486b7bab8c5ull},
        {"96 kHz", job(2, 96000.0, presetValues(4)), {512}, 0xf998bd91486064edull, 0xd698a9421c8860d5ull},
    };
#if defined(_WIN32)
    const bool windows = true;
#else
    const bool windows = false;
#endif
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    for (const Pinned& c : cases)
        for (int32 size : {kSample32, kSample64})
            for (int32 block : c.blocks)
            {
                const uint64_t sum = checksum(render(effect->component(), c.job, size, block), size);
                uint64_t expected = size == kSample32 ? c.sum32 : c.sum64;
                if (size == kSample64 && windows && c.sum64OnWindows != 0)
                    expected = c.sum64OnWindows;
                EXPECT_EQ(sum, expected) << c.name << ", " << (size == kSample32 ? 32 : 64) << " bit, block " << block
                                         << std::hex << ": got 0x" << sum;
            }
}

} // namespace
} // namespace PluginTests
