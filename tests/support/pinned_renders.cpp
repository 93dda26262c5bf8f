/*
 * Defines repeatable renders of the plug-in and the tools to compare them bit for bit. A Job names
 * the channels, rate, states and automation. From it, render cuts the input out of the riff and
 * drives the component block by block, and checksum reduces the result to 64 bits. The automation
 * callbacks compute each point from the absolute stream position, not from the block, so the
 * schedule does not depend on the block size. The riff and both tables are built on first use and
 * shared by reference, and identitySet takes its first entries from pinnedCases.
 */
#include "tests/support/pinned_renders.h"

#include "params/parameters.h"
#include "params/presets.h"
#include "tests/plugin/plugin_fixture.h"
#include "tools/render/demo_riff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace PinnedRenders {

using namespace Steinberg;
using namespace Steinberg::Vst;
using SundraxHost::DriverSetup;
using SundraxHost::ParameterChanges;
using SundraxHost::ParamValueQueue;
using SundraxHost::ProcessorDriver;

const std::vector<double>& riff()
{
    static const std::vector<double> samples = [] {
        std::vector<double> s = Render::demoRiff(static_cast<int>(kRiffRateHz))[0];
        // The value is stored as a double again but now fits a float exactly, so 32-bit and 64-bit
        // renders start from the same input.
        for (double& v : s)
            v = static_cast<float>(v);
        return s;
    }();
    return samples;
}

uint64_t checksum(const Audio& audio, int32 sampleSize)
{
    // The hash starts at the standard 64-bit FNV offset basis. For each byte the exclusive-or
    // comes before the multiplication, which is what makes it the 1a variant.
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
                // Audio holds doubles for both sample sizes, so 32-bit output is narrowed back to
                // the four bytes the plug-in wrote. The bytes are taken in memory order, which
                // ties the pinned sums to little-endian machines.
                const float f = static_cast<float>(v);
                mix(&f, sizeof f);
            }
            else
                mix(&v, sizeof v);
        }
    return h;
}

namespace {

// Stereo from the riff with exact arithmetic only: the right channel is the
// riff 37 samples later at -0.5, so the mono sum is not one channel doubled.
Audio input(int channels, size_t frames)
{
    const std::vector<double>& r = riff();
    // Zero frames, or more than the riff has, both mean the whole riff.
    const size_t n = frames == 0 || frames > r.size() ? r.size() : frames;
    std::vector<double> left(r.begin(), r.begin() + static_cast<long>(n));
    if (channels == 1)
        return Audio{left};
    // The first 37 samples on the right stay silent. Halving and changing the sign round nothing
    // for such values.
    std::vector<double> right(n, 0.0);
    for (size_t k = 37; k < n; ++k)
        right[k] = -0.5 * left[k - 37];
    return Audio{left, right};
}

std::vector<double> presetValues(int index)
{
    return std::vector<double>(std::begin(Mini::presets[index].values), std::end(Mini::presets[index].values));
}

// A triangle between lo and hi with the given period, from exact arithmetic.
double triangle(int64_t sample, int64_t period, double lo, double hi)
{
    // The position must not be negative, and the period must be even, or the peak would pass hi.
    // With period 96000 from 0.3 to 1.0, sample 72000 is 24000 from the end, so up is 24000 /
    // 48000 = 0.5 and the result 0.65.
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
    // The queues are opened at the first point that falls in the block, so a block without points
    // reports no change for these two parameters. With one-sample blocks that is 47 blocks out of
    // 48.
    ParamValueQueue* threshold = nullptr;
    ParamValueQueue* output = nullptr;
    for (int32 k = 0; k < length; ++k)
    {
        const int64_t at = start + k;
        if (at % 48 == 0)
        {
            if (!threshold)
            {
                // Both pointers are used again after more queues have been appended, so
                // appendQueue must not move the ones it has already handed out.
                threshold = changes.appendQueue(Mini::kThreshold);
                output = changes.appendQueue(Mini::kOutput);
            }
            threshold->add(k, triangle(at, 48000 * 3 + 480, 0.05, 0.95));
            output->add(k, triangle(at, 48000 * 2, 0.3, 1.0));
        }
        // The two jumps are 200000 samples apart and so never share a block at the sizes used
        // here.
        if (at == 100000 || at == 300000)
            changes.appendQueue(Mini::kDivide8)->add(k, at == 100000 ? 0.9 : 0.1);
        if (at == 96000 || at == 144000 || at == 144001 || at == 144002)
            changes.appendQueue(Mini::kBypass)->add(k, (at == 144000 || at == 144001) ? 0.0 : 1.0);
        if (at == 120000)
            changes.appendQueue(Mini::kBypass)->add(k, 0.0);
    }
}

// Every parameter at once: the seven continuous ones along triangles of
// their own periods over their whole range (a point every 16 samples), and
// Bypass on for 2000 samples in every 20000.
void everyParameter(int64_t start, int32 length, ParameterChanges& changes)
{
    // kBypass serves as the number of parameters before it, whose ids run from 0 to 6. The periods
    // differ, so the combination of values keeps changing.
    static const int64_t periods[Mini::kBypass] = {9000, 7000, 11000, 5000, 13000, 17000, 6000};
    ParamValueQueue* queues[Mini::kBypass] = {};
    for (int32 k = 0; k < length; ++k)
    {
        const int64_t at = start + k;
        if (at % 16 == 0)
            for (uint32_t id = 0; id < Mini::kBypass; ++id)
            {
                if (!queues[id])
                    queues[id] = changes.appendQueue(id);
                // The shift of 1000 samples per id starts the triangles at different heights. Id 3
                // with period 5000 starts at phase 3000, which gives 2000 / 2500 = 0.8.
                queues[id]->add(k, triangle(at + 1000 * id, periods[id], 0.0, 1.0));
            }
        if (at % 20000 == 10000 || at % 20000 == 12000)
            changes.appendQueue(Mini::kBypass)->add(k, at % 20000 == 10000 ? 1.0 : 0.0);
    }
}

Job job(int channels, double rate, std::vector<double> state, std::vector<double> stateHalfway = {},
        SundraxHost::ChangesForBlock changes = nullptr, size_t frames = 0)
{
    return {channels, rate, std::move(state), std::move(stateHalfway), std::move(changes), frames};
}

} // namespace

Audio render(IComponent* component, const Job& r, int32 sampleSize, int32 block)
{
    DriverSetup setup;
    setup.channels = r.channels;
    setup.sampleRate = r.rate;
    setup.sampleSize = sampleSize;
    setup.blockSize = block;
    ProcessorDriver driver(component);
    // These are EXPECT and not ASSERT because ASSERT returns without a value, which this function
    // cannot do. After a failure the render therefore carries on.
    EXPECT_TRUE(driver.start(setup, false));
    EXPECT_TRUE(driver.loadState(PluginTests::processorRecord(r.state)));
    const Audio in = input(r.channels, r.frames);
    if (r.stateHalfway.empty())
        return driver.render(in, r.changes);

    // The second half starts on a block boundary of its own.
    const size_t half = in[0].size() / 2;
    Audio first, second;
    for (const auto& channel : in)
    {
        first.emplace_back(channel.begin(), channel.begin() + static_cast<long>(half));
        second.emplace_back(channel.begin() + static_cast<long>(half), channel.end());
    }
    // The same driver renders both parts without a restart, so whatever the processor holds
    // carries over and only the state load comes between them.
    Audio out = driver.render(first, r.changes);
    EXPECT_TRUE(driver.loadState(PluginTests::processorRecord(r.stateHalfway)));
    const Audio rest = driver.render(second, r.changes);
    // Joining the parts gives one stream, which is hashed like an unbroken render.
    for (size_t c = 0; c < out.size(); ++c)
        out[c].insert(out[c].end(), rest[c].begin(), rest[c].end());
    return out;
}

const std::vector<Pinned>& pinnedCases()
{
    static const std::vector<Pinned> cases = [] {
        const std::vector<double> sundrax = presetValues(0);
        std::vector<double> quiet = presetValues(2);
        // This state differs from the first one in more than the output level, since it is built
        // on another preset.
        quiet[Mini::kOutput] = 0.0;
        const std::vector<int32> blocks = {1, 100, 4096};
        const std::vector<int32> allBlocks = {1, 32, 100, 512, 4096};
        // Each case has one sum for 32-bit and then one for 64-bit samples, and neither depends on
        // the block size: all the listed sizes must give the same bits. The input is not
        // resampled, so the 96 kHz case plays the riff in half the time.
        return std::vector<Pinned>{
            {"sundrax", job(1, kRiffRateHz, presetValues(0)), blocks, 0x559cd41911dce053ull, 0xfae60619e4fd1c5cull},
            {"octave", job(1, kRiffRateHz, presetValues(1)), blocks, 0x8267ce0e7a9d0697ull, 0xc130442ccb21b8bdull},
            {"deep", job(1, kRiffRateHz, presetValues(2)), blocks, 0xcd802f8137cacc5cull, 0x98643bcdb47ed5aaull},
            {"fuzz", job(1, kRiffRateHz, presetValues(3)), blocks, 0xbefccee2a1849102ull, 0x4ccc5c9f75284ab4ull},
            {"staircase", job(1, kRiffRateHz, presetValues(4)), blocks, 0x7b506af5dd901298ull,
             0xb66e244980cc5336ull},
            {"stereo, automation and bypass", job(2, kRiffRateHz, presetValues(2), {}, automation), allBlocks,
             0x623a01658b10c950ull, 0x0ccc445e934482afull},
            {"state loaded halfway", job(1, kRiffRateHz, sundrax, quiet), {100, 4096}, 0xdfefce8a4c74464aull,
             0x785a5486b7bab8c5ull},
            {"96 kHz", job(2, 96000.0, presetValues(4)), {512}, 0xf998bd91486064edull, 0xd698a9421c8860d5ull},
        };
    }();
    return cases;
}

const std::vector<Identity>& identitySet()
{
    static const std::vector<Identity> set = [] {
        std::vector<Identity> s;
        auto add = [&s](std::string name, const Job& j, int32 block) {
            for (int32 size : {kSample32, kSample64})
                s.push_back({name + (size == kSample32 ? "-32.raw" : "-64.raw"), j, size, block});
        };
        // The number in the file name is the position in the pinned table, so inserting a case in
        // the middle renames the files after it.
        int n = 0;
        // The block lists are in rising order, so back() picks the largest size.
        for (const Pinned& p : pinnedCases())
            add("pinned-" + std::to_string(n++), p.job, p.blocks.back());

        // Half a second of the riff at every common rate, twenty odd ones
        // and one below the range (the fallback rate).
        const double rates[] = {8000,    11025,    16000,    22050,    24000,    32000,     44100,     48000,
                                88200,   96000,    176400,   192000,   352800,   384000,    8001,      9999.5,
                                12345.678, 19200,  23456.789, 31999.999, 37800, 44099.99, 44100.5,  47999.9,
                                50000.1, 55555.5,  64000,    77777.7,  100000,   127999.5,  150000.25, 222222.2,
                                300000.3, 383999.9, 4000};
        // The 24000 samples are half a second at the riff's own 48 kHz. At 8000 Hz the same
        // samples last three seconds.
        for (double rate : rates)
        {
            char name[64];
            // Three decimals are enough to keep all the listed rates apart, such as 383999.900 and
            // 384000.000.
            std::snprintf(name, sizeof name, "rate-%.3f", rate);
            add(name, job(1, rate, presetValues(0), {}, nullptr, 24000), 480);
        }

        // Every parameter automated, in stereo at 48 kHz and mono at 44.1 kHz.
        add("every-parameter-48000", job(2, kRiffRateHz, presetValues(1), {}, everyParameter, 96000), 256);
        // A block of 61 samples is not a multiple of the 16-sample spacing, so the points land at
        // shifting offsets. In the 256-sample blocks above they fall at the same offsets each
        // time.
        add("every-parameter-44100", job(1, 44100.0, presetValues(3), {}, everyParameter, 96000), 61);
        return s;
    }();
    return set;
}

} // namespace PinnedRenders
