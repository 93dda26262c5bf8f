// The audio benchmark's cases timed without Google Benchmark, for the
// Windows build (run it under Wine): every case once per round, in order,
// for the given number of rounds; the goals table shows the medians.
//
//   audio_timer.exe [ROUNDS] [SECONDS_PER_CASE]
//
// Times are wall-clock, per mono engine step or per stereo frame.

#include "bench/audio/audio_cases.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.3;
    if (rounds <= 0 || !(seconds > 0.0))
        return 2;

    using Clock = std::chrono::steady_clock;
    const std::vector<AudioBench::CaseSpec>& specs = AudioBench::allCases();
    std::vector<std::unique_ptr<AudioBench::Case>> cases;
    for (const auto& spec : specs)
        cases.push_back(AudioBench::makeCase(spec));

    std::vector<std::vector<double>> times(specs.size());
    double sink = 0.0;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < specs.size(); ++i)
        {
            int64_t samples = 0;
            const Clock::time_point start = Clock::now();
            double elapsed = 0.0;
            do
            {
                cases[i]->run();
                samples += cases[i]->samplesPerRun();
                elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            } while (elapsed < seconds);
            sink += cases[i]->sink();
            times[i].push_back(elapsed * 1e9 / static_cast<double>(samples));
        }

    std::map<std::string, double> medians;
    for (size_t i = 0; i < specs.size(); ++i)
    {
        std::vector<double>& t = times[i];
        std::sort(t.begin(), t.end());
        medians[specs[i].name] = t[t.size() / 2];
        std::printf("%-50s %9.2f ns (min %.2f, max %.2f)\n", specs[i].name.c_str(), t[t.size() / 2], t.front(),
                    t.back());
    }
    std::fflush(stdout);
    AudioBench::printGoals(std::cout, medians);
    return sink == 12345.678 ? 1 : 0;
}
