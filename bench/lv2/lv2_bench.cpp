// The LV2 plug-in's run, loaded through lilv from the built bundle, against
// the engine alone on the same input (the demo riff at 48 kHz, default
// settings), in the same run: ns per sample and the LV2 figure's excess over
// the engine. On a busy machine, repeat and read the medians:
//   sundrax_lv2_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                     --benchmark_report_aggregates_only=true

#include "bench/audio/audio_cases.h"
#include "host/lv2_effect.h"
#include "lv2/ports.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlock = 512;

// The riff through the LV2 binary, kBlock frames a run, the mono or the
// stereo plug-in (both channels the riff).
class Lv2Case : public AudioBench::Case
{
public:
    explicit Lv2Case(const SundraxLv2::Layout& layout)
    {
        std::string error;
        effect = SundraxHost::Lv2Effect::load(SUNDRAX_LV2_BUNDLE, layout.uri, AudioBench::kRateHz, error);
        if (!effect)
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        const std::vector<double>& riff = AudioBench::riff();
        frames = riff.size() / kBlock * kBlock;
        for (uint32_t c = 0; c < layout.channels; ++c)
        {
            in.emplace_back(riff.begin(), riff.begin() + static_cast<long>(frames));
            out.emplace_back(frames);
        }
        effect->activate();
    }
    bool loaded() const { return effect != nullptr; }
    int64_t samplesPerRun() const override { return static_cast<int64_t>(frames); }
    void run() override
    {
        const float* ins[2] = {};
        float* outs[2] = {};
        for (size_t start = 0; start < frames; start += kBlock)
        {
            for (size_t c = 0; c < in.size(); ++c)
            {
                ins[c] = in[c].data() + start;
                outs[c] = out[c].data() + start;
            }
            effect->run(ins, outs, kBlock);
        }
    }
    double sink() const override { return out[0].back(); }

private:
    std::unique_ptr<SundraxHost::Lv2Effect> effect;
    size_t frames = 0;
    std::vector<std::vector<float>> in, out;
};

void timeCase(benchmark::State& state, AudioBench::Case* subject)
{
    for (auto _ : state)
        subject->run();
    benchmark::DoNotOptimize(subject->sink());
    const double samples = static_cast<double>(state.iterations() * subject->samplesPerRun());
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Closes the run with each LV2 figure's excess over the engine (medians
// when repeated), whatever order the runs came in.
class OverEngineReporter : public benchmark::ConsoleReporter
{
public:
    OverEngineReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
        {
            const auto perSample = r.counters.find("per_sample");
            if (r.error_occurred || perSample == r.counters.end())
                continue;
            const std::string kind = r.run_type == Run::RT_Aggregate ? r.aggregate_name : "run";
            if (kind == "median" || (kind == "run" && r.repetitions <= 1))
                figures[r.run_name.function_name] = perSample->second.value * 1e9;
        }
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        const auto engine = figures.find("engine/playing");
        if (engine == figures.end())
            return;
        for (const auto& [name, ns] : figures)
            if (name != engine->first)
                GetOutputStream() << name << ": " << ns << " ns per sample, "
                                  << (ns / engine->second - 1.0) * 100.0 << " % over the engine's "
                                  << engine->second << " (goal <= +5 %)"
                                  << (ns / engine->second <= 1.05 ? "" : "  MISSED") << "\n";
    }

private:
    std::map<std::string, double> figures; // ns per sample
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The engine first: every later figure is read against it.
    auto engine = AudioBench::makeCase({"engine/playing", AudioBench::Subject::Engine, AudioBench::Scene::Playing});
    Lv2Case mono(SundraxLv2::kMono), stereo(SundraxLv2::kStereo);
    if (!mono.loaded() || !stereo.loaded())
        return 1;
    benchmark::RegisterBenchmark("engine/playing", timeCase, engine.get());
    benchmark::RegisterBenchmark("lv2_run/mono/512", timeCase, &mono);
    benchmark::RegisterBenchmark("lv2_run/stereo/512", timeCase, &stereo);
    OverEngineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
