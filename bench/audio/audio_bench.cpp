// Time per sample of the floor (the engine's bare serial arithmetic), the
// engine and process() in the cases of audio_cases.h, all in one run, each
// shown with its ratio to the floor of the same run ("x_floor", once the
// floor has been reported). At the end the goals table is printed from the
// medians (or from the single runs when there are no repetitions). For
// steady figures on a shared machine:
//
//   sundrax_audio_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                       --benchmark_report_aggregates_only=true
//
// "per_sample" is the CPU time per mono engine step or per stereo frame
// through process, e.g. 23n = 23 ns.

#include "bench/audio/audio_cases.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// One subject per case for the whole program: set-up (a riff and ten
// seconds of silence for some) is paid once, and the silent cases stay silent.
AudioBench::Case& caseFor(const AudioBench::CaseInfo& info)
{
    static std::map<std::string, std::unique_ptr<AudioBench::Case>> made;
    std::unique_ptr<AudioBench::Case>& c = made[info.name];
    if (!c)
        c = AudioBench::makeCase(info);
    return *c;
}

void timeCase(benchmark::State& state, const AudioBench::CaseInfo& info)
{
    AudioBench::Case& subject = caseFor(info);
    for (auto _ : state)
        subject.run();
    benchmark::DoNotOptimize(subject.sink());
    const double samples = static_cast<double>(state.iterations() * subject.samplesPerRun());
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    state.counters["per_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown = runs;
        for (Run& r : shown)
        {
            const auto perSample = r.counters.find("per_sample");
            if (r.error_occurred || perSample == r.counters.end())
                continue;
            const std::string kind = r.run_type == Run::RT_Aggregate ? r.aggregate_name : "run";
            if (kind != "run" && kind != "mean" && kind != "median")
                continue;
            const std::string name = r.run_name.function_name;
            const double ns = perSample->second.value * 1e9;
            if (kind == "median" || (kind == "run" && r.repetitions <= 1))
                figures[name] = ns;
            if (name == "floor")
                floorNs[kind] = ns;
            const auto floor = floorNs.find(kind);
            if (floor != floorNs.end())
                r.counters["x_floor"] = benchmark::Counter(ns / floor->second);
        }
        benchmark::ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override
    {
        AudioBench::printGoals(GetOutputStream(), figures);
    }

private:
    std::map<std::string, double> floorNs;
    std::map<std::string, double> figures; // median ns per sample
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const AudioBench::CaseInfo& info : AudioBench::allCases())
        benchmark::RegisterBenchmark(info.name.c_str(), timeCase, info);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
