#include "tools/render/render.h"

#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "host/processor_driver.h"
#include "params/preset_file.h"
#include "vst3/state_streams.h"
#include "tools/render/audio_file.h"
#include "tools/render/demo_riff.h"
#include "tools/render/files.h"
#include "tools/render/lv2_source.h"
#include "tools/render/plugin_source.h"
#include "tools/render/text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace Render {

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using SundraxHost::MemoryStream;

// Frames read, processed and written per round: a whole number of blocks,
// so the block boundaries are those of one continuous run.
constexpr int kChunkTargetFrames = 65536;
// Largest files read whole. A state record is 72 bytes; a preset file from
// a host may carry some meta data beside the two records.
constexpr size_t kMaxStateFileBytes = 1 << 20;
constexpr size_t kMaxPresetFileBytes = 16 << 20;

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

IPtr<MemoryStream> streamOf(std::vector<uint8_t> bytes = {})
{
    return IPtr<MemoryStream>::adopt(new MemoryStream(std::move(bytes)));
}

std::vector<uint8_t> stateRecord(const double (&values)[Mini::kParamCount])
{
    auto stream = streamOf();
    if (!Mini::writeProcessorRecord(stream.get(), values))
        return {};
    return stream->bytes();
}

std::vector<uint8_t> controllerState(IEditController* controller)
{
    auto stream = streamOf();
    if (controller->getState(stream.get()) != kResultOk)
        return {};
    return stream->bytes();
}

// Starts the processor (and, from a preset file, the controller) from the
// file the options name, if any. False with a message when it is refused.
bool loadStartingPoint(const Options& options, SundraxHost::LoadedEffect& effect,
                       SundraxHost::ProcessorDriver& driver, std::string& error)
{
    if (!options.loadStatePath.empty())
    {
        std::vector<uint8_t> saved;
        if (!readRegularFile(options.loadStatePath, kMaxStateFileBytes, saved, error))
            return false;
        if (!driver.loadState(saved))
        {
            error = quoted(options.loadStatePath) + " is not a state the plug-in accepts";
            return false;
        }
    }
    if (!options.loadPresetPath.empty())
    {
        const std::string& path = options.loadPresetPath;
        std::vector<uint8_t> bytes;
        if (!readRegularFile(path, kMaxPresetFileBytes, bytes, error))
            return false;
        Mini::PresetChunks chunks;
        std::string reason;
        if (!Mini::readPresetFile(bytes.data(), bytes.size(), processorClassId(effect), chunks, reason))
        {
            error = "cannot load " + quoted(path) + ": " + reason;
            return false;
        }
        // As a host loads a preset: the processor's record to the processor
        // (the controller gets it later, with the settings on top), then the
        // controller's own record.
        if (!driver.loadState(chunks.component))
        {
            error = "cannot load " + quoted(path) + ": the plug-in refuses its processor state";
            return false;
        }
        if (chunks.hasController && effect.controller()->setState(streamOf(chunks.controller).get()) != kResultOk)
        {
            error = "cannot load " + quoted(path) + ": the plug-in refuses its controller state";
            return false;
        }
    }
    return true;
}

// The settings the render starts from: a saved state or preset if one is
// given, with the preset and --set values over it; otherwise those over the
// defaults.
bool loadSettings(const Options& options, SundraxHost::LoadedEffect& effect, SundraxHost::ProcessorDriver& driver,
                  std::string& error)
{
    double values[Mini::kParamCount];
    std::copy(std::begin(options.values), std::end(options.values), values);
    if (!options.loadStatePath.empty() || !options.loadPresetPath.empty())
    {
        if (!loadStartingPoint(options, effect, driver, error))
            return false;
        if (!Mini::readState(streamOf(driver.saveState()).get(), values))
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

// One layout of the audio path: samples as the plug-in takes them
// (`Sample`) and as they go to the file (`Stored`).
template <class Sample, class Stored, class ReadFrames>
bool streamThrough(ReadFrames&& read, OutputFile& output, BlockSource& source, int channels, int blockSize,
                   int64_t total, std::string& error)
{
    const auto width = static_cast<size_t>(channels);
    const int64_t chunkFrames = static_cast<int64_t>(blockSize) * std::max(1, kChunkTargetFrames / blockSize);
    std::vector<Sample> interleavedIn(static_cast<size_t>(chunkFrames) * width);
    std::vector<Stored> interleavedOut(static_cast<size_t>(chunkFrames) * width);
    std::vector<Sample> planarIn(static_cast<size_t>(blockSize) * width);
    std::vector<Sample> planarOut(static_cast<size_t>(blockSize) * width);
    Sample* inChannels[2] = {};
    Sample* outChannels[2] = {};
    for (size_t c = 0; c < width; ++c)
    {
        inChannels[c] = planarIn.data() + c * static_cast<size_t>(blockSize);
        outChannels[c] = planarOut.data() + c * static_cast<size_t>(blockSize);
    }

    Progress progress(total);
    for (int64_t done = 0; done < total;)
    {
        const int64_t n = std::min(chunkFrames, total - done);
        if (!read(interleavedIn.data(), n, error))
            return false;
        for (int64_t start = 0; start < n; start += blockSize)
        {
            const auto length = static_cast<size_t>(std::min<int64_t>(blockSize, n - start));
            const Sample* from = interleavedIn.data() + static_cast<size_t>(start) * width;
            for (size_t k = 0; k < length; ++k)
                for (size_t c = 0; c < width; ++c)
                    inChannels[c][k] = from[k * width + c];
            source.process(inChannels, outChannels, static_cast<int32>(length));
            Stored* to = interleavedOut.data() + static_cast<size_t>(start) * width;
            for (size_t k = 0; k < length; ++k)
                for (size_t c = 0; c < width; ++c)
                    to[k * width + c] = static_cast<Stored>(outChannels[c][k]);
        }
        if (!output.write(interleavedOut.data(), n, error))
            return false;
        done += n;
        progress.update(done);
    }
    return true;
}

// The frames of the input file or of the demo, converted once into what the
// processor takes.
template <class Sample, class Stored>
bool streamFrames(const Options& options, InputFile& input, const SundraxHost::Audio& demo, OutputFile& output,
                  BlockSource& processor, int channels, int64_t total, std::string& error)
{
    if (!options.inputPath.empty())
        return streamThrough<Sample, Stored>(
            [&input](Sample* to, int64_t n, std::string& e) { return input.read(to, n, e); }, output, processor,
            channels, options.blockSize, total, error);
    int64_t position = 0;
    return streamThrough<Sample, Stored>(
        [&demo, &position](Sample* to, int64_t n, std::string&) {
            const size_t width = demo.size();
            for (size_t k = 0; k < static_cast<size_t>(n); ++k)
                for (size_t c = 0; c < width; ++c)
                    to[k * width + c] = static_cast<Sample>(demo[c][static_cast<size_t>(position) + k]);
            position += n;
            return true;
        },
        output, processor, channels, options.blockSize, total, error);
}

// Renders the input (or the demo) into `pending`, closed and ready to commit.
bool renderAudio(const Options& options, BlockSource& processor, PendingFile& pending, std::string& error)
{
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

    if (!pending.create(options.outputPath, error))
        return false;
    FileBytes bytes(pending.descriptor(), false);
    OutputFile output;
    if (!output.create(bytes, options.outputPath, channels, rate, options.format, error))
        return false;

    if (!processor.start(channels, rate, options.sampleSize, options.blockSize, error))
        return false;

    // Samples are converted once on the way in (to the processing size) and
    // once on the way out; a float file keeps floats all the way.
    const bool storedAsFloat = options.format == OutputFormat::Float32;
    bool streamed = false;
    if (options.sampleSize == 64)
        streamed = storedAsFloat
                       ? streamFrames<Sample64, float>(options, input, demo, output, processor, channels, total, error)
                       : streamFrames<Sample64, double>(options, input, demo, output, processor, channels, total, error);
    else
        streamed = storedAsFloat
                       ? streamFrames<Sample32, float>(options, input, demo, output, processor, channels, total, error)
                       : streamFrames<Sample32, double>(options, input, demo, output, processor, channels, total, error);
    processor.stop();
    return streamed && output.finish(error) && pending.close(error);
}

bool prepareFile(PendingFile& pending, const std::string& path, const std::vector<uint8_t>& bytes,
                 std::string& error)
{
    if (bytes.empty())
    {
        error = "the plug-in reported no state to write to " + quoted(path);
        return false;
    }
    return pending.create(path, error) && pending.write(bytes, error) && pending.close(error);
}

} // namespace

bool render(const Options& options, std::string& error)
{
    if (options.pluginFormat == PluginFormat::lv2)
    {
        // Audio only: the options parser lets no state, preset or listing through.
        Lv2Source source(options);
        PendingFile audio;
        std::vector<PendingFile*> outputs;
        if (!options.outputPath.empty())
        {
            if (!renderAudio(options, source, audio, error))
                return false;
            outputs.push_back(&audio);
        }
        return commitFiles(outputs, error);
    }
    auto effect = openPlugin(options.pluginPath, error);
    if (!effect)
        return false;
    SundraxHost::ProcessorDriver driver(effect->component());
    if (!loadSettings(options, *effect, driver, error))
        return false;
    if (options.listParams)
    {
        // The controller learns the values as after a host's load.
        effect->syncControllerFromProcessor();
        listParameters(effect->controller(), stdout);
    }

    // Everything this run writes waits under a temporary name until all of
    // it is ready.
    std::vector<PendingFile*> outputs;
    PendingFile audio;
    PendingFile state;
    PendingFile preset;
    if (!options.outputPath.empty())
    {
        Vst3Source source(driver);
        if (!renderAudio(options, source, audio, error))
            return false;
        outputs.push_back(&audio);
    }
    if (!options.saveStatePath.empty())
    {
        if (!prepareFile(state, options.saveStatePath, driver.saveState(), error))
            return false;
        outputs.push_back(&state);
    }
    if (!options.savePresetPath.empty())
    {
        const std::vector<uint8_t> component = driver.saveState();
        const std::vector<uint8_t> controller = controllerState(effect->controller());
        if (component.empty() || controller.empty())
        {
            error = "the plug-in reported no state to write to " + quoted(options.savePresetPath);
            return false;
        }
        if (!prepareFile(preset, options.savePresetPath,
                         Mini::writePresetFile(processorClassId(*effect), component, controller), error))
            return false;
        outputs.push_back(&preset);
    }
    return commitFiles(outputs, error);
}

} // namespace Render
