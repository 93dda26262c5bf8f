// Minutes of audio at 192 kHz through the loaded binary, in 32- and 64-bit
// samples: random block sizes, random automation of all eight parameters,
// and material that changes every few hundred milliseconds between tones,
// noise, bursts, digital silence and signals far beyond full scale.
//
// Every output sample is either an exact copy of its input (while Bypass is
// on) or the effect: the same on both channels, finite, and within
//   |y| <= 3.6.
// The bound comes from the engine's arithmetic: each voice level is within
// [0, 1] (targets are clamped, the glide is an average of two such values),
// so the mixer is within 5 x 0.18 = 0.9; the two low-pass stages and the DC
// tracker are one-pole averages and stay within the mixer's range, so
// lp2 - dcTrack is within 1.8; the trim is at most +6 dB (x1.9953), giving
// 3.5915, plus rounding. The input, clamped to +-16 and high-passed, only
// drives the trigger and never reaches the output.
//
// Reproducible: the run is seeded (SUNDRAX_SOAK_SEED overrides the default)
// and a failure names the seed and the sample.
#include "tests/plugin/plugin_fixture.h"

#include "host/parameter_changes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#ifndef SUNDRAX_SOAK_SECONDS
#define SUNDRAX_SOAK_SECONDS 180
#endif

namespace PluginTests {
namespace {

using SundraxHost::ParameterChanges;

constexpr double kRate = 192000.0;
constexpr double kBound = 3.6;
constexpr int32 kMaxBlock = 4096;
constexpr double kTwoPi = 6.283185307179586;

uint64_t soakSeed()
{
    if (const char* text = std::getenv("SUNDRAX_SOAK_SEED"))
        return std::strtoull(text, nullptr, 10);
    return 20240611;
}

// The test signal: a new kind of material every 50 ms to 1.5 s.
class Material
{
public:
    explicit Material(std::mt19937_64& random) : random(random) {}

    void next(double& left, double& right)
    {
        if (remaining-- <= 0)
            choose();
        double l = 0.0, r = 0.0;
        switch (kind)
        {
        case 0: // digital silence
            break;
        case 1: // two tones
            l = amplitude * std::sin(phase);
            r = amplitude * std::sin(phase * 1.5 + 0.3);
            break;
        case 2: // noise
            l = amplitude * uniform(random);
            r = amplitude * uniform(random);
            break;
        default: // bursts of a tone, 5 ms on and 20 ms off
            if (std::fmod(phase / (kTwoPi * frequency), 0.025) < 0.005)
                l = r = amplitude * std::sin(phase);
            break;
        }
        phase += kTwoPi * frequency / kRate;
        if (phase > 1e6)
            phase = std::fmod(phase, kTwoPi);
        left = l;
        right = r;
    }

private:
    void choose()
    {
        kind = static_cast<int>(random() % 4);
        remaining = static_cast<int64_t>(kRate * (0.05 + 1.45 * unit(random)));
        frequency = 20.0 * std::pow(250.0, unit(random)); // 20 Hz to 5 kHz
        // From -80 dBFS to 26 dBFS: quiet enough to stay below any threshold,
        // loud enough to be clamped at the input.
        amplitude = std::pow(10.0, (-80.0 + 106.0 * unit(random)) / 20.0);
    }

    std::mt19937_64& random;
    std::uniform_real_distribution<double> uniform{-1.0, 1.0};
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    int kind = 0;
    int64_t remaining = 0;
    double frequency = 100.0, amplitude = 0.0, phase = 0.0;
};

template <class Sample>
void soak(int32 sampleSize, uint64_t seed, double seconds)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(effect->component());
    ASSERT_TRUE(audio);
    SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
    ASSERT_EQ(audio->setBusArrangements(&in, 1, &out, 1), kResultOk);
    ProcessSetup setup{kRealtime, sampleSize, kMaxBlock, kRate};
    ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
    ASSERT_EQ(effect->component()->setActive(true), kResultOk);
    ASSERT_EQ(audio->setProcessing(true), kResultOk);

    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Material material(random);

    std::vector<std::vector<Sample>> inBuf(2, std::vector<Sample>(kMaxBlock)), outBuf(2, std::vector<Sample>(kMaxBlock));
    Sample* inPtr[2] = {inBuf[0].data(), inBuf[1].data()};
    Sample* outPtr[2] = {outBuf[0].data(), outBuf[1].data()};
    AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = 2;
    if constexpr (sizeof(Sample) == sizeof(Sample32))
    {
        inBus.channelBuffers32 = inPtr;
        outBus.channelBuffers32 = outPtr;
    }
    else
    {
        inBus.channelBuffers64 = inPtr;
        outBus.channelBuffers64 = outPtr;
    }
    auto changes = IPtr<ParameterChanges>::adopt(new ParameterChanges);
    std::vector<int32> bypassAt(kMaxBlock);

    const int64_t total = static_cast<int64_t>(seconds * kRate);
    bool bypass = false;
    double peak = 0.0;
    int64_t bypassed = 0;
    for (int64_t start = 0; start < total;)
    {
        // Mostly short blocks, now and then long ones, and empty ones.
        const uint64_t r = random() % 100;
        const int32 n = r < 3 ? 0 : static_cast<int32>(r < 90 ? 1 + random() % 512 : 1 + random() % kMaxBlock);
        for (int32 k = 0; k < n; ++k)
        {
            double l, rr;
            material.next(l, rr);
            inBuf[0][static_cast<size_t>(k)] = static_cast<Sample>(l);
            inBuf[1][static_cast<size_t>(k)] = static_cast<Sample>(rr);
        }

        // Automation: each parameter gets a point now and then, at a random
        // offset, mostly within [0, 1], sometimes beyond it. Bypass switches
        // rarely, so that most of the run carries the effect.
        changes->clear();
        std::fill(bypassAt.begin(), bypassAt.begin() + std::max<int32>(n, 1), -1);
        for (ParamID id = 0; id < 8; ++id)
        {
            const bool isBypass = id == 7;
            if (unit(random) > (isBypass ? 0.02 : 0.3))
                continue;
            auto* queue = changes->appendQueue(id);
            const int points = 1 + static_cast<int>(random() % 3);
            int32 offset = 0;
            for (int p = 0; p < points; ++p)
            {
                offset = n > 0 ? std::min<int32>(n - 1, offset + static_cast<int32>(random() % static_cast<uint64_t>(n))) : 0;
                double value = unit(random);
                if (isBypass)
                    value = unit(random) < 0.25 ? 0.5 + 0.5 * value : 0.499 * value;
                else if (unit(random) < 0.05)
                    value = unit(random) < 0.5 ? -0.5 : 1.5;
                queue->add(offset, value);
                // An empty block applies its points at offset 0 all the same.
                if (isBypass && n > 0)
                    bypassAt[static_cast<size_t>(offset)] = value >= 0.5 ? 1 : 0;
                else if (isBypass)
                    bypass = value >= 0.5;
            }
        }

        ProcessData data;
        data.processMode = kRealtime;
        data.symbolicSampleSize = sampleSize;
        data.numSamples = n;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes.get();
        ASSERT_EQ(audio->process(data), kResultOk);

        for (int32 k = 0; k < n; ++k)
        {
            if (bypassAt[static_cast<size_t>(k)] >= 0)
                bypass = bypassAt[static_cast<size_t>(k)] == 1;
            const Sample y0 = outBuf[0][static_cast<size_t>(k)];
            const Sample y1 = outBuf[1][static_cast<size_t>(k)];
            if (bypass)
            {
                ++bypassed;
                if (y0 == inBuf[0][static_cast<size_t>(k)] && y1 == inBuf[1][static_cast<size_t>(k)])
                    continue;
            }
            else
            {
                const double y = static_cast<double>(y0);
                peak = std::max(peak, std::fabs(y));
                if (std::isfinite(y) && std::fabs(y) <= kBound && y0 == y1)
                    continue;
            }
            FAIL() << "seed " << seed << ", " << sizeof(Sample) * 8 << "-bit, sample " << start + k << " (block of "
                   << n << ", offset " << k << ")" << (bypass ? ", bypassed" : "") << ": output " << y0 << ", "
                   << y1 << ", input " << inBuf[0][static_cast<size_t>(k)] << ", " << inBuf[1][static_cast<size_t>(k)];
        }
        start += n;
    }
    // The run did both: most of it through the effect, some of it bypassed.
    EXPECT_GT(peak, 0.1) << "seed " << seed;
    EXPECT_GT(bypassed, 0) << "seed " << seed;
    EXPECT_LT(bypassed, total / 2) << "seed " << seed;
    std::printf("soak %d-bit, seed %llu: %.0f s of audio, peak %.4f, %.1f %% bypassed\n",
                static_cast<int>(sizeof(Sample) * 8), static_cast<unsigned long long>(seed), seconds, peak,
                100.0 * static_cast<double>(bypassed) / static_cast<double>(total));
}

TEST(Soak, MinutesOfAutomatedAudioStayFiniteAndBounded)
{
    const uint64_t seed = soakSeed();
    soak<Sample32>(kSample32, seed, SUNDRAX_SOAK_SECONDS);
    soak<Sample64>(kSample64, seed + 1, SUNDRAX_SOAK_SECONDS);
}

} // namespace
} // namespace PluginTests
