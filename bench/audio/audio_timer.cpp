// The audio benchmark's cases timed without Google Benchmark, for the
// Windows build (run it under Wine): every case once per round, in order,
// for the given number of rounds; the goals table shows the medians.
//
//   audio_timer.exe [ROUNDS] [CPU_SECONDS_PER_CASE]
//
// Times are the thread's CPU time (user and kernel), per mono engine sample
// or per stereo frame, so a busy machine slows the run but not the figures.

#include "bench/audio/audio_cases.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

double threadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0.5;
    if (rounds <= 0 || !(seconds > 0.0))
        return 2;

    const std::vector<AudioBench::CaseInfo>& infos = AudioBench::allCases();
    std::vector<std::unique_ptr<AudioBench::Case>> cases;
    for (const auto& info : infos)
        cases.push_back(AudioBench::makeCase(info));

    std::vector<std::vector<double>> times(infos.size());
    double sink = 0.0;
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < infos.size(); ++i)
        {
            int64_t samples = 0;
            const double start = threadCpuSeconds();
            double elapsed = 0.0;
            do
            {
                cases[i]->run();
                samples += cases[i]->samplesPerRun();
                elapsed = threadCpuSeconds() - start;
            } while (elapsed < seconds);
            sink += cases[i]->sink();
            times[i].push_back(elapsed * 1e9 / static_cast<double>(samples));
        }

    std::map<std::string, double> medians;
    for (size_t i = 0; i < infos.size(); ++i)
    {
        std::vector<double>& t = times[i];
        std::sort(t.begin(), t.end());
        medians[infos[i].name] = t[t.size() / 2];
        std::printf("%-50s %9.2f ns (min %.2f, max %.2f)\n", infos[i].name.c_str(), t[t.size() / 2], t.front(),
                    t.back());
    }
    std::fflush(stdout);
    AudioBench::printGoals(std::cout, medians);
    return sink == 12345.678 ? 1 : 0;
}
