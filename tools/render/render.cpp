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
#include "tools/render/progress.h"
#include "tools/render/text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sys/stat.h>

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
                   int64_t total, Progress& progress, std::string& error)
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
        progress.update(done, total);
    }
    return true;
}

// The frames of the input file or of the demo, converted once into what the
// processor takes.
template <class Sample, class Stored>
bool streamFrames(bool fromFile, InputFile& input, const SundraxHost::Audio& demo, OutputFile& output,
                  BlockSource& processor, int channels, int blockSize, int64_t total, Progress& progress,
                  std::string& error)
{
    if (fromFile)
        return streamThrough<Sample, Stored>(
            [&input](Sample* to, int64_t n, std::string& e) { return input.read(to, n, e); }, output, processor,
            channels, blockSize, total, progress, error);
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
        output, processor, channels, blockSize, total, progress, error);
}

// One input ("" for the demo, "-" for standard input) with where its
// output goes.
struct Job
{
    std::string input;
    OutputTarget output;
    std::string problem; // why it cannot be rendered, found before rendering
};

bool openInput(const std::string& path, InputFile& input, std::string& error)
{
    if (path != "-")
        return input.open(path, error);
    const int fd = openStandardInput(error);
    return fd >= 0 && input.open(std::make_unique<FileBytes>(fd, true), "standard input", error);
}

// Renders the job's input into `pending`, closed and ready to commit.
bool renderAudio(const Options& options, const Job& job, BlockSource& processor, PendingFile& pending,
                 Progress& progress, std::string& error)
{
    InputFile input;
    SundraxHost::Audio demo;
    int channels = kDemoChannels;
    int rate = options.demoRate;
    int64_t total = 0;
    const bool fromFile = !job.input.empty();
    if (fromFile)
    {
        if (!openInput(job.input, input, error))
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

    if (!pending.create(job.output, error))
        return false;
    FileBytes bytes(pending.descriptor(), false);
    OutputFile output;
    if (!output.create(bytes, job.output.path, channels, rate, options.format, error))
        return false;

    if (!processor.start(channels, rate, options.sampleSize, options.blockSize, error))
        return false;

    // Samples are converted once on the way in (to the processing size) and
    // once on the way out; a float file keeps floats all the way.
    const bool storedAsFloat = options.format == OutputFormat::Float32;
    const int block = options.blockSize;
    bool streamed = false;
    if (options.sampleSize == 64)
        streamed = storedAsFloat ? streamFrames<Sample64, float>(fromFile, input, demo, output, processor, channels,
                                                                 block, total, progress, error)
                                 : streamFrames<Sample64, double>(fromFile, input, demo, output, processor, channels,
                                                                  block, total, progress, error);
    else
        streamed = storedAsFloat ? streamFrames<Sample32, float>(fromFile, input, demo, output, processor, channels,
                                                                 block, total, progress, error)
                                 : streamFrames<Sample32, double>(fromFile, input, demo, output, processor, channels,
                                                                  block, total, progress, error);
    processor.stop();
    return streamed && output.finish(error) && pending.close(error);
}

bool prepareFile(PendingFile& pending, const OutputTarget& target, const std::vector<uint8_t>& bytes,
                 std::string& error)
{
    if (bytes.empty())
    {
        error = "the plug-in reported no state to write to " + quoted(target.path);
        return false;
    }
    return pending.create(target, error) && pending.write(bytes, error) && pending.close(error);
}

// Every output of the run, resolved as the file system resolves it before
// anything is rendered.
struct Plan
{
    std::vector<Job> jobs;
    OutputTarget state;
    OutputTarget preset;
};

// One output with what the user calls it, for messages about clashes.
struct NamedOutput
{
    std::string what;
    const OutputTarget* target;
};

bool checkClashes(const Options& options, const Plan& plan, std::string& error)
{
    std::vector<NamedOutput> outputs;
    for (const Job& job : plan.jobs)
        if (job.problem.empty())
            outputs.push_back({options.outDir.empty() ? "OUTPUT " + quoted(job.output.path)
                                                      : "the output of " + quoted(job.input) + " (" +
                                                            quoted(job.output.path) + ")",
                               &job.output});
    if (!options.saveStatePath.empty())
        outputs.push_back({"--save-state " + quoted(plan.state.path), &plan.state});
    if (!options.savePresetPath.empty())
        outputs.push_back({"--save-preset " + quoted(plan.preset.path), &plan.preset});
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t k = i + 1; k < outputs.size(); ++k)
            if (sameFile(*outputs[i].target, *outputs[k].target))
            {
                error = outputs[i].what + " and " + outputs[k].what + " are the same file";
                return false;
            }
    // In a folder of outputs, none may take the place of an input.
    if (options.outDir.empty())
        return true;
    for (const std::string& input : options.inputs)
    {
        struct stat info{};
        if (stat(input.c_str(), &info) != 0)
            continue;
        for (const Job& job : plan.jobs)
            if (job.problem.empty() && job.output.newName.empty() && job.output.device == info.st_dev &&
                job.output.inode == info.st_ino)
            {
                error = "the output " + quoted(job.output.path) + " would replace the input " + quoted(input);
                return false;
            }
    }
    return true;
}

bool planOutputs(const Options& options, Plan& plan, std::string& error)
{
    if (options.outDir.empty())
    {
        if (!options.outputPath.empty())
        {
            Job job;
            job.input = options.inputs.empty() ? std::string() : options.inputs.front();
            if (!resolveOutput(options.outputPath, job.output, error))
                return false;
            plan.jobs.push_back(job);
        }
    }
    else
    {
        struct stat info{};
        if (stat(options.outDir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        {
            error = "the output folder " + quoted(options.outDir) + " is not a folder";
            return false;
        }
        const std::string folder = options.outDir.back() == '/' ? options.outDir : options.outDir + "/";
        for (const std::string& input : options.inputs)
        {
            Job job;
            job.input = input;
            if (!resolveOutput(folder + outputNameFor(input), job.output, job.problem))
                job.output.path = folder + outputNameFor(input);
            plan.jobs.push_back(job);
        }
    }
    if (!options.saveStatePath.empty() && !resolveOutput(options.saveStatePath, plan.state, error))
        return false;
    if (!options.savePresetPath.empty() && !resolveOutput(options.savePresetPath, plan.preset, error))
        return false;
    return checkClashes(options, plan, error);
}

std::string progressLabel(const Options& options, size_t index)
{
    if (options.outDir.empty())
        return "rendering";
    const std::string& input = options.inputs[index];
    const size_t slash = input.find_last_of('/');
    return "rendering " + std::to_string(index + 1) + "/" + std::to_string(options.inputs.size()) + " " +
           quoted(slash == std::string::npos ? input : input.substr(slash + 1));
}

// Renders every job through `source` and puts its output in place, with the
// settings files that wait beside them.
bool renderJobs(const Options& options, const Plan& plan, BlockSource& source,
                const std::vector<PendingFile*>& settingsFiles, Progress::Clock::time_point started,
                const std::function<void(const std::string&)>& report)
{
    std::string error;
    const bool shown = progressShown();
    if (options.outDir.empty())
    {
        // One output: everything is put in place together, or nothing.
        std::vector<PendingFile*> outputs;
        PendingFile audio;
        if (!plan.jobs.empty())
        {
            Progress progress(stderr, shown, started, progressLabel(options, 0));
            if (!renderAudio(options, plan.jobs.front(), source, audio, progress, error))
            {
                report(error);
                return false;
            }
            outputs.push_back(&audio);
        }
        outputs.insert(outputs.end(), settingsFiles.begin(), settingsFiles.end());
        if (commitFiles(outputs, error))
            return true;
        report(error);
        return false;
    }

    // Several: each output is put in place when its input is done; one that
    // fails is reported and the others go on. The settings files follow if
    // any input was written.
    bool allWritten = true;
    bool anyWritten = false;
    for (size_t i = 0; i < plan.jobs.size(); ++i)
    {
        const Job& job = plan.jobs[i];
        error = job.problem;
        PendingFile audio;
        bool written = false;
        if (error.empty())
        {
            Progress progress(stderr, shown, started, progressLabel(options, i));
            written = renderAudio(options, job, source, audio, progress, error);
        }
        written = written && commitFiles({&audio}, error);
        if (!written)
        {
            report("skipped " + quoted(job.input) + ": " + error);
            allWritten = false;
        }
        anyWritten = anyWritten || written;
    }
    if (anyWritten && !commitFiles(settingsFiles, error))
    {
        report(error);
        return false;
    }
    return allWritten;
}

} // namespace

bool render(const Options& options, const std::function<void(const std::string&)>& report)
{
    const auto started = Progress::Clock::now();
    std::string error;
    const auto fail = [&report, &error]() {
        report(error);
        return false;
    };
    Plan plan;
    if (!planOutputs(options, plan, error))
        return fail();
    if (options.pluginFormat == PluginFormat::lv2)
    {
        // Audio only: the options parser lets no state, preset or listing through.
        Lv2Source source(options);
        return renderJobs(options, plan, source, {}, started, report);
    }
    auto effect = openPlugin(options.pluginPath, error);
    if (!effect)
        return fail();
    SundraxHost::ProcessorDriver driver(effect->component());
    if (!loadSettings(options, *effect, driver, error))
        return fail();
    if (options.listParams)
    {
        // The controller learns the values as after a host's load.
        effect->syncControllerFromProcessor();
        listParameters(effect->controller(), stdout);
        std::fflush(stdout);
    }

    // The state and preset files wait under temporary names with the audio.
    std::vector<PendingFile*> settingsFiles;
    PendingFile state;
    PendingFile preset;
    if (!options.saveStatePath.empty())
    {
        if (!prepareFile(state, plan.state, driver.saveState(), error))
            return fail();
        settingsFiles.push_back(&state);
    }
    if (!options.savePresetPath.empty())
    {
        const std::vector<uint8_t> component = driver.saveState();
        const std::vector<uint8_t> controller = controllerState(effect->controller());
        if (component.empty() || controller.empty())
        {
            error = "the plug-in reported no state to write to " + quoted(options.savePresetPath);
            return fail();
        }
        if (!prepareFile(preset, plan.preset, Mini::writePresetFile(processorClassId(*effect), component, controller),
                         error))
            return fail();
        settingsFiles.push_back(&preset);
    }
    Vst3Source source(driver);
    return renderJobs(options, plan, source, settingsFiles, started, report);
}

bool render(const Options& options, std::string& error)
{
    error.clear();
    return render(options, [&error](const std::string& line) {
        if (error.empty())
            error = line;
    });
}

} // namespace Render
