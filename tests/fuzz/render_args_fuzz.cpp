// The renderer's command line: any argument list, split from the input at
// NUL bytes (at most 40 arguments).
//
// Properties: reading the arguments touches no file (the working folder, an
// empty one made for the run, stays empty) and gives the same answer twice.
// A refused list gives one error line of plain UTF-8 text, without control
// characters, however the arguments were made. An accepted one is a run the tool can do:
// every setting a normalized value in [0, 1] for a parameter 0-7, the values
// the table's defaults with the preset and every setting applied, a block
// size, sample size and rate within their ranges, no empty path, at most one
// file to start from, and something to do: either one output, or an output
// folder with one or more named inputs (standard input has no name), each
// of which gives an output name.

#include "params/presets.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/render/options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace SundraxFuzz;

namespace {

constexpr size_t kMaxArguments = 40;

// Any path an argument names is taken relative to an empty folder of our
// own while the arguments are read.
char workingPath[] = "/tmp/sundrax-render-args-fuzz-XXXXXX";
int workingFolder = -1;

bool folderIsEmpty()
{
    DIR* folder = opendir(".");
    FUZZ_CHECK(folder != nullptr, "the working folder is gone");
    bool empty = true;
    while (const dirent* entry = readdir(folder))
        empty = empty && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0);
    closedir(folder);
    return empty;
}

// Whether `text` is UTF-8 without C0, DEL or C1 control characters: what a
// terminal shows as plain text on one line.
bool plainLine(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80)
        {
            if (b < 0x20 || b == 0x7F)
                return false;
            ++i;
            continue;
        }
        const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (length == 0 || b > 0xF4 || i + length > text.size())
            return false;
        uint32_t code = b & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k)
        {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3Fu);
        }
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code <= 0x9F)
            return false;
        i += length;
    }
    return true;
}

bool sameOptions(const Render::Options& a, const Render::Options& b)
{
    return std::memcmp(a.values, b.values, sizeof a.values) == 0 && a.inputs == b.inputs &&
           a.outputPath == b.outputPath && a.outDir == b.outDir && a.preset == b.preset && a.settings == b.settings &&
           a.pluginPath == b.pluginPath && a.loadStatePath == b.loadStatePath &&
           a.loadPresetPath == b.loadPresetPath && a.saveStatePath == b.saveStatePath &&
           a.savePresetPath == b.savePresetPath && a.listParams == b.listParams && a.blockSize == b.blockSize &&
           a.sampleSize == b.sampleSize && a.format == b.format && a.demoRate == b.demoRate &&
           a.demoRateGiven == b.demoRateGiven && a.help == b.help && a.version == b.version &&
           a.pluginFormat == b.pluginFormat;
}

void checkAccepted(const Render::Options& o)
{
    if (o.help || o.version)
        return;
    FUZZ_CHECK(o.blockSize >= 1 && o.blockSize <= Render::kMaxBlockSize, "block size %d accepted", o.blockSize);
    FUZZ_CHECK(o.sampleSize == 32 || o.sampleSize == 64, "sample size %d accepted", o.sampleSize);
    FUZZ_CHECK(o.demoRate >= Render::kMinDemoRate && o.demoRate <= Render::kMaxDemoRate, "rate %d accepted",
               o.demoRate);
    FUZZ_CHECK(!(o.demoRateGiven && !o.inputs.empty()), "a rate was accepted with an input file");
    FUZZ_CHECK(o.preset >= -1 && o.preset < Mini::kPresetCount, "preset %d accepted", o.preset);
    FUZZ_CHECK(o.loadStatePath.empty() || o.loadPresetPath.empty(), "two files to start from");
    FUZZ_CHECK(o.pluginFormat == Render::PluginFormat::vst3 ||
                   (o.sampleSize == 32 && !o.listParams && o.loadStatePath.empty() && o.loadPresetPath.empty() &&
                    o.saveStatePath.empty() && o.savePresetPath.empty()),
               "an option of the VST 3 plug-in only was accepted for LV2");
    for (const std::string& input : o.inputs)
        FUZZ_CHECK(!input.empty(), "an empty input path");
    if (o.outDir.empty())
    {
        FUZZ_CHECK(o.inputs.size() <= 1, "%zu inputs without an output folder", o.inputs.size());
        FUZZ_CHECK(!o.outputPath.empty() || o.inputs.empty(), "an input without an output");
        FUZZ_CHECK(!o.outputPath.empty() || o.listParams || !o.saveStatePath.empty() || !o.savePresetPath.empty(),
                   "nothing to do");
        FUZZ_CHECK(!(o.listParams && o.outputPath == "-"), "two things to write to standard output");
    }
    else
    {
        FUZZ_CHECK(o.outputPath.empty(), "an output beside an output folder");
        FUZZ_CHECK(!o.inputs.empty(), "an output folder without inputs");
        for (const std::string& input : o.inputs)
        {
            FUZZ_CHECK(input != "-", "standard input accepted with an output folder");
            const std::string name = Render::outputNameFor(input);
            FUZZ_CHECK(name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0 &&
                           name.find('/') == std::string::npos && name != ".wav",
                       "input %s gives the output name '%s'", input.c_str(), name.c_str());
        }
    }

    double expected[Mini::kParamCount];
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        expected[id] = o.preset >= 0 ? Mini::presets[o.preset].values[id] : Mini::specs[id].defaultNormalized;
    for (const auto& [id, value] : o.settings)
    {
        FUZZ_CHECK(id < Mini::kParamCount, "a setting for parameter %u", id);
        FUZZ_CHECK(std::isfinite(value) && value >= 0.0 && value <= 1.0, "a setting of %g", value);
        expected[id] = value;
    }
    FUZZ_CHECK(std::memcmp(expected, o.values, sizeof expected) == 0,
               "the values are not the preset with the settings applied in order");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (mkdtemp(workingPath) == nullptr)
        fail("cannot make a working folder");
    workingFolder = open(workingPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (workingFolder < 0)
        fail("cannot open the working folder");
    std::atexit([] { rmdir(workingPath); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments{"sundrax-render"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() <= kMaxArguments; ++i)
    {
        if (data[i] == 0)
        {
            arguments.push_back(current);
            current.clear();
        }
        else
            current += static_cast<char>(data[i]);
    }
    if (arguments.size() <= kMaxArguments)
        arguments.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    Render::Options first;
    Render::Options second;
    std::string error;
    std::string errorAgain;
    const int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FUZZ_CHECK(home >= 0 && fchdir(workingFolder) == 0, "cannot enter the working folder");
    const bool accepted = Render::parseArguments(argc, argv.data(), first, error);
    const bool acceptedAgain = Render::parseArguments(argc, argv.data(), second, errorAgain);
    const bool untouched = folderIsEmpty();
    FUZZ_CHECK(fchdir(home) == 0, "cannot return to the starting folder");
    close(home);
    FUZZ_CHECK(accepted == acceptedAgain && error == errorAgain, "two readings of one command line differ");
    FUZZ_CHECK(untouched, "reading the arguments wrote a file");

    if (!accepted)
    {
        FUZZ_CHECK(!error.empty(), "refused without a message");
        FUZZ_CHECK(plainLine(error), "the message is not one plain line: %s", error.c_str());
        return 0;
    }
    FUZZ_CHECK(sameOptions(first, second), "two readings of one command line differ");
    checkAccepted(first);
    return 0;
}
