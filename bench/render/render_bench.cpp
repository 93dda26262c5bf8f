// The renderer's own cost against the plug-in's process() alone, measured in
// one run on the same 5-minute stereo float WAV (48 kHz):
//
//   ProcessAlone  the file's frames, already in memory as planar floats,
//                 through process() at block 512 (32-bit), output into one
//                 reused block;
//   RenderTool    sundrax-render's own code on the file: read, convert,
//                 process, convert and write a float WAV, through
//                 Render::render as the tool runs it.
//
// Both count the CPU time of the whole process (user and system, the page
// cache work of reading and writing included). "per_frame" is CPU time per
// stereo frame; the tool's share is RenderTool / ProcessAlone - 1.

#include "host/loaded_effect.h"
#include "host/processor_driver.h"
#include "tools/render/options.h"
#include "tools/render/render.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int kRateHz = 48000;
constexpr int kChannels = 2;
constexpr int64_t kFrames = int64_t{5} * 60 * kRateHz;
constexpr int kBlock = 512;
constexpr double kPhraseSeconds = 2.0; // the input repeats a two-second phrase

// A folder of its own with the input file, removed at exit.
struct Files
{
    std::string folder;
    std::string input;
    std::string output;
    std::vector<std::vector<float>> planar; // the input's frames, per channel
};

// Plucked notes every quarter second, peaks from far above to below the
// default threshold; the right channel a fifth higher.
std::vector<float> phrase()
{
    const auto frames = static_cast<size_t>(kPhraseSeconds * kRateHz);
    std::vector<float> interleaved(frames * kChannels);
    for (size_t k = 0; k < frames; ++k)
        for (int c = 0; c < kChannels; ++c)
        {
            const double t = static_cast<double>(k) / kRateHz;
            const int note = static_cast<int>(t / 0.25);
            const double level = 0.8 * std::pow(0.4, note % 4) * std::exp(-(t - note * 0.25) / 0.08);
            const double phase = 6.283185307179586 * (c == 0 ? 110.0 : 165.0) * t;
            interleaved[k * kChannels + static_cast<size_t>(c)] =
                static_cast<float>(level * (std::sin(phase) + 0.4 * std::sin(2.0 * phase + 0.7)));
        }
    return interleaved;
}

Files& files()
{
    static Files* made = [] {
        auto* f = new Files;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/sundrax-render-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::perror("mkdtemp");
            std::exit(1);
        }
        f->folder = pattern;
        f->input = f->folder + "/input.wav";
        f->output = f->folder + "/output.wav";
        std::atexit([] {
            std::remove(files().input.c_str());
            std::remove(files().output.c_str());
            rmdir(files().folder.c_str());
        });

        const std::vector<float> one = phrase();
        const auto phraseFrames = static_cast<int64_t>(one.size() / kChannels);
        SF_INFO info{};
        info.samplerate = kRateHz;
        info.channels = kChannels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(f->input.c_str(), SFM_WRITE, &info);
        if (file == nullptr)
        {
            std::fprintf(stderr, "cannot write %s: %s\n", f->input.c_str(), sf_strerror(nullptr));
            std::exit(1);
        }
        f->planar.assign(kChannels, std::vector<float>(static_cast<size_t>(kFrames)));
        for (int64_t done = 0; done < kFrames; done += phraseFrames)
        {
            const int64_t n = std::min(phraseFrames, kFrames - done);
            sf_writef_float(file, one.data(), n);
            for (int64_t k = 0; k < n; ++k)
                for (int c = 0; c < kChannels; ++c)
                    f->planar[static_cast<size_t>(c)][static_cast<size_t>(done + k)] =
                        one[static_cast<size_t>(k * kChannels + c)];
        }
        sf_close(file);
        return f;
    }();
    return *made;
}

void setPerFrame(benchmark::State& state)
{
    const double frames = static_cast<double>(state.iterations() * kFrames);
    state.counters["per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ProcessAlone(benchmark::State& state)
{
    Files& f = files();
    std::string error;
    auto effect = SundraxHost::LoadedEffect::load(SUNDRAX_BUNDLE_DIR, error);
    if (!effect)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    SundraxHost::ProcessorDriver driver(effect->component());
    SundraxHost::DriverSetup setup;
    setup.channels = kChannels;
    setup.sampleRate = kRateHz;
    setup.sampleSize = kSample32;
    setup.blockSize = kBlock;
    if (!driver.start(setup, false))
    {
        state.SkipWithError("the processor refused the set-up");
        return;
    }
    std::vector<float> out(static_cast<size_t>(kBlock) * kChannels);
    Sample32* inChannels[kChannels];
    Sample32* outChannels[kChannels] = {out.data(), out.data() + kBlock};
    AudioBusBuffers inBus;
    AudioBusBuffers outBus;
    inBus.numChannels = outBus.numChannels = kChannels;
    inBus.channelBuffers32 = inChannels;
    outBus.channelBuffers32 = outChannels;
    ProcessData data;
    data.processMode = kOffline;
    data.symbolicSampleSize = kSample32;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    for (auto _ : state)
    {
        for (int64_t start = 0; start < kFrames; start += kBlock)
        {
            for (int c = 0; c < kChannels; ++c)
                inChannels[c] = f.planar[static_cast<size_t>(c)].data() + start;
            data.numSamples = static_cast<int32>(std::min<int64_t>(kBlock, kFrames - start));
            driver.processor()->process(data);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setPerFrame(state);
}

void RenderTool(benchmark::State& state)
{
    Files& f = files();
    const std::string bundle = SUNDRAX_BUNDLE_DIR;
    const char* argv[] = {"sundrax-render", "--plugin", bundle.c_str(), f.input.c_str(), f.output.c_str(), nullptr};
    Render::Options options;
    std::string error;
    if (!Render::parseArguments(5, argv, options, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        if (!Render::render(options, error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
    setPerFrame(state);
}

} // namespace

// One pass over the file per repetition, the two cases interleaved at random
// (--benchmark_enable_random_interleaving); on a busy machine compare the
// "min" rows, the passes least disturbed by other work.
double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

void onePassPerRepetition(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->Iterations(1)
        ->Repetitions(7)
        ->ComputeStatistics("min", fastest);
}

BENCHMARK(ProcessAlone)->Apply(onePassPerRepetition);
BENCHMARK(RenderTool)->Apply(onePassPerRepetition);

BENCHMARK_MAIN();
