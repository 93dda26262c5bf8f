#include "tools/render/render.h"

#include "host/memory_stream.h"
#include "host/processor_driver.h"
#include "params/state_records.h"
#include "tools/render/audio_file.h"
#include "tools/render/demo_riff.h"
#include "tools/render/plugin_source.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace Render {

namespace {

// Frames handed to the processor per read/write round: a whole number of
// blocks, so the block boundaries are those of one continuous run.
constexpr int kChunkTargetFrames = 65536;

// A percentage on the terminal, for renders that take a while.
class Progress
{
public:
    explicit Progress(int64_t totalFrames) : total(totalFrames), shown(isatty(STDERR_FILENO) == 1) {}

    void update(int64_t done)
    {
        if (!shown || total <= 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - started < kQuietTime || now - lastPrint < kInterval)
            return;
        lastPrint = now;
        printed = true;
        std::fprintf(stderr, "\rrendering %3d%%", static_cast<int>(done * 100 / total));
        std::fflush(stderr);
    }

    ~Progress()
    {
        if (printed)
            std::fprintf(stderr, "\r              \r");
    }

private:
    static constexpr std::chrono::milliseconds kQuietTime{500};
    static constexpr std::chrono::milliseconds kInterval{100};
    const int64_t total;
    const bool shown;
    bool printed = false;
    const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastPrint{};
};

std::vector<uint8_t> stateRecord(const double (&values)[Mini::kParamCount])
{
    auto stream = Steinberg::IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream);
    if (!Mini::writeProcessorRecord(stream.get(), values))
        return {};
    return stream->bytes();
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a temporary file in the same folder, renamed at the end.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            std::remove(temporary.c_str());
            error = "cannot write " + path;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The settings the render starts from: a saved state if one is given, with
// the preset and --set values over it; otherwise those over the defaults.
bool loadSettings(const Options& options, SundraxHost::ProcessorDriver& driver, std::string& error)
{
    double values[Mini::kParamCount];
    std::copy(std::begin(options.values), std::end(options.values), values);
    if (!options.loadStatePath.empty())
    {
        std::vector<uint8_t> saved;
        if (!readFile(options.loadStatePath, saved))
        {
            error = "cannot read " + options.loadStatePath;
            return false;
        }
        if (!driver.loadState(saved))
        {
            error = options.loadStatePath + " is not a state the plug-in accepts";
            return false;
        }
        auto current = Steinberg::IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream(driver.saveState()));
        if (!Mini::readState(current.get(), values))
        {
            error = "the plug-in reported an unreadable state";
            return false;
        }
        applySettings(options, values);
    }
    // The settings go in as a loaded state, so they hold from the first
    // sample, without the glide that automation would bring.
    if (!driver.loadState(stateRecord(values)))
    {
        error = "the processor refused the parameter settings";
        return false;
    }
    return true;
}

} // namespace

bool render(const Options& options, std::string& error)
{
    auto effect = openPlugin(options.pluginPath, error);
    if (!effect)
        return false;
    if (options.listParams)
        listParameters(effect->controller(), stdout);
    if (options.outputPath.empty() && options.saveStatePath.empty())
        return true;

    SundraxHost::ProcessorDriver driver(effect->component());
    if (!loadSettings(options, driver, error))
        return false;
    if (options.outputPath.empty())
        return writeFile(options.saveStatePath, driver.saveState(), error);

    InputFile input;
    SundraxHost::Audio demo;
    int channels = kDemoChannels;
    int rate = options.demoRate;
    int64_t total = 0;
    if (!options.inputPath.empty())
    {
        if (!input.open(options.inputPath, error))
            return false;
        channels = input.channels();
        rate = input.rate();
        total = input.frames();
    }
    else
    {
        demo = demoRiff(rate);
        total = static_cast<int64_t>(demo[0].size());
    }

    OutputFile output;
    if (!output.create(options.outputPath, channels, rate, options.format, error))
        return false;

    SundraxHost::DriverSetup setup;
    setup.channels = channels;
    setup.sampleRate = rate;
    setup.sampleSize = options.sampleSize == 64 ? Steinberg::Vst::kSample64 : Steinberg::Vst::kSample32;
    setup.blockSize = options.blockSize;
    if (!driver.start(setup, false))
    {
        error = "the processor refused the set-up (" + std::to_string(channels) + " channels, " +
                std::to_string(rate) + " Hz, " + std::to_string(options.sampleSize) + "-bit)";
        return false;
    }

    const int64_t chunkFrames = static_cast<int64_t>(options.blockSize) * std::max(1, kChunkTargetFrames / options.blockSize);
    Progress progress(total);
    SundraxHost::Audio chunk;
    for (int64_t done = 0; done < total;)
    {
        const int64_t n = std::min(chunkFrames, total - done);
        if (!options.inputPath.empty())
        {
            if (!input.read(chunk, n, error))
                return false;
        }
        else
        {
            chunk.assign(demo.size(), {});
            for (size_t c = 0; c < demo.size(); ++c)
                chunk[c].assign(demo[c].begin() + done, demo[c].begin() + done + n);
        }
        if (!output.write(driver.render(chunk), error))
            return false;
        done += n;
        progress.update(done);
    }
    driver.stop();
    if (!options.saveStatePath.empty() && !writeFile(options.saveStatePath, driver.saveState(), error))
        return false;
    return output.commit(error);
}

} // namespace Render
