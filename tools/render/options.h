#pragma once
// The command line of sundrax-render, read into one plain struct.

#include "params/parameters.h"

#include <string>
#include <utility>
#include <vector>

namespace Render {

enum class OutputFormat { Float32, Float64, Pcm24, Pcm16 };
enum class PluginFormat { vst3, lv2 };

struct Options
{
    // The audio files to render ("-": standard input); none: the built-in
    // demo. More than one only with an output folder.
    std::vector<std::string> inputs;
    std::string outputPath; // the one output ("-": standard output)
    std::string outDir;     // or the folder every input's output goes to
    // Normalized parameter values in force from the first sample: the table's
    // defaults, then the preset, then every --set/--set-normalized in order.
    double values[Mini::kParamCount] = {};
    // The same settings kept apart, to apply over a state loaded from a file.
    int preset = -1;
    std::vector<std::pair<uint32_t, double>> settings;
    PluginFormat pluginFormat = PluginFormat::vst3;
    std::string pluginPath;    // empty: the bundle built beside the tool
    std::string loadStatePath;  // processor state record to start from
    std::string loadPresetPath; // or a preset file (.vstpreset) to start from
    std::string saveStatePath;  // where to write the processor state record
    std::string savePresetPath; // where to write the settings as a preset file
    bool listParams = false;
    int blockSize = 512;
    int sampleSize = 32;                    // 32 or 64 bit processing
    OutputFormat format = OutputFormat::Float32;
    int demoRate = 48000;                   // Hz, the demo only
    bool demoRateGiven = false;
    bool help = false;
    bool version = false;
};

// Largest block the tool accepts: the host side keeps one block of every
// channel in memory, and a VST 3 block length is a 32-bit count.
constexpr int kMaxBlockSize = 1 << 20;
constexpr int kMinDemoRate = 8000;
constexpr int kMaxDemoRate = 768000;

// The name an input's output gets in the output folder: its file name with
// the extension made ".wav". Empty when the path ends in no file name.
std::string outputNameFor(const std::string& input);

// Applies the preset and the --set values, in order, over `values`.
void applySettings(const Options& options, double (&values)[Mini::kParamCount]);

// Reads argv; touches no file. False with a one-line message in `error` on
// any fault, every argument in it shown by quoted().
bool parseArguments(int argc, const char* const* argv, Options& options, std::string& error);

const char* usageText();

} // namespace Render
