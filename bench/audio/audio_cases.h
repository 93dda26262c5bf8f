#pragma once
// The audio-path cases that the benchmarks time, shared by the Google
// Benchmark binary (Linux) and the plain timer of the Windows build.
//
// Every case works on the same guitar-like input, the demo riff at 48 kHz
// (narrowed to float, so that both builds time the same samples),
// and each run() advances its subject by samplesPerRun() samples: mono
// samples through the engine (its run over the whole input, or over each
// stretch of fixed targets), or stereo frames through process. The floor is the engine's serial
// arithmetic alone, written plainly: the high-pass, the eight smoothers, the
// four sub-steps with trigger, counter, mixer and both low-pass stages, the
// DC tracker and the trim, with the hysteresis and the gain fixed (no 10^x).
// Every other figure is read as a ratio to it, measured in the same run.
// Two more cases time 10^x alone, ours and the C library's, per call.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace AudioBench {

constexpr double kRateHz = 48000.0;

class Case
{
public:
    virtual ~Case() = default;
    virtual int64_t samplesPerRun() const = 0;
    virtual void run() = 0;
    // Folds the last output into a value the optimizer cannot drop.
    virtual double sink() const = 0;
};

enum class Subject
{
    Floor,
    Engine,
    Process32,
    Process64,
    Exp10,        // our 10^x, per call, over the exponents of the Output trim's range
    LibraryPow10, // the C library's pow(10, x) on the same exponents, for comparison
};

enum class Scene
{
    Playing,          // the riff with the settings not moving
    Automation,       // the riff with Threshold and Output gliding all the time
    SilenceFromReset, // exact zeros from a fresh reset
    SilenceAfterNote, // exact zeros after the riff and 10 s of silence
    SilenceAfterNoteLevelsZero, // the same with every voice level at 0
};

struct CaseInfo
{
    std::string name;
    Subject subject;
    Scene scene;
    int block = 0; // process only: samples per call
};

// Every case, the floor first.
const std::vector<CaseInfo>& allCases();

std::unique_ptr<Case> makeCase(const CaseInfo& info);

// The demo riff at kRateHz, mono, narrowed to float.
const std::vector<double>& riff();

// The goals table from ns per sample by case name (as many cases as were
// measured; "floor" is needed for the ratios).
void printGoals(std::ostream& out, const std::map<std::string, double>& nsPerSample);

} // namespace AudioBench
