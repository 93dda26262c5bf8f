#pragma once
// The real sundrax-render executable run on small generated files, each
// test in a private temporary folder: generated inputs, WAV and byte
// helpers, and the runs themselves, every one with a deadline.

#include "params/parameters.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace RenderTest {

namespace fs = std::filesystem;
using Audio = std::vector<std::vector<double>>;

constexpr int kRate = 48000;
constexpr double kPi = 3.141592653589793;

struct WavFile
{
    int channels = 0;
    int rate = 0;
    int format = 0; // libsndfile's SF_FORMAT_* bits
    Audio samples;  // planar
};

// Plucked-string-like test input: decaying notes every 0.25 s whose peaks
// range from far above to below the default threshold. The second channel
// is a fifth higher so the mono sum is not one channel doubled.
Audio pluckedInput(int channels, double seconds, double peak);

void writeWav(const fs::path& path, const Audio& audio, int rate = kRate, int subtype = SF_FORMAT_FLOAT);
WavFile readWav(const fs::path& path);
std::vector<short> readPcm16(const fs::path& path);
std::string readBytes(const fs::path& path);
std::vector<uint8_t> readByteVector(const fs::path& path);
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes);
// Compares two byte strings or files, reporting only where they first differ.
::testing::AssertionResult sameContent(const std::string& x, const std::string& y);
::testing::AssertionResult sameBytes(const fs::path& a, const fs::path& b);
std::set<std::string> entriesOf(const fs::path& folder);

// A processor state record built field by field.
std::vector<uint8_t> processorRecord(const double (&values)[Mini::kParamCount]);
std::vector<uint8_t> controllerRecord(int appearance);
// The values of the preset at `index` with Threshold set to `thresholdDbfs`.
void presetWithThreshold(int index, double thresholdDbfs, double (&values)[Mini::kParamCount]);
bool silent(const Audio& audio);

// The factory preset files the build wrote.
std::string factoryPreset(const char* name);

// Writes all of `bytes` to `fd`, or as much as the reader takes.
void writeAll(int fd, const std::string& bytes);

// Descriptors a run's standard input, output and error come from or go to;
// -1 for /dev/null.
struct ChildIo
{
    int in = -1;
    int out = -1;
    int err = -1;
};

class RenderTool : public ::testing::Test
{
protected:
    // Longest a run may take before it is killed and the test fails.
    static constexpr std::chrono::seconds kDeadline{120};

    void SetUp() override;
    void TearDown() override;

    // Starts the tool without a shell; -1 if it could not be started.
    pid_t start(const std::vector<std::string>& args, const ChildIo& io);
    // Waits for it, up to the deadline: its exit code, or -1 if it did not
    // exit (a signal, or killed at the deadline).
    int finish(pid_t pid);

    // Runs the tool to its end, standard input from `in` (-1: /dev/null);
    // what it wrote goes to `lastOutput` and `lastError`.
    int run(const std::vector<std::string>& args, int in = -1);

    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::string out(const std::string& name) const { return (dir / "out" / name).string(); }

    fs::path dir;
    std::string lastError;
    std::string lastOutput;
};

} // namespace RenderTest
