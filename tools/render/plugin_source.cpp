/*
 * Opens a plug-in bundle, drives its processor block by block and prints its controller's
 * parameters as a table. A Vst3Source runs in the order start, process, stop: start fills one
 * ProcessData that later blocks reuse, and process changes only the channel pointers and frame
 * count in it. The driver is held by reference, so it must outlive the source.
 */
#include "tools/render/plugin_source.h"

#include "tools/render/bundle_path.h"
#include "vst3/fuid.h"
#include "vst3/ustring.h"

#include <cstdio>
#include <string>

namespace Render {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The text must be a full 128-unit buffer such as String128, since that length is passed on
// whatever the text holds.
std::string narrow(const TChar* text)
{
    char ascii[128];
    UString(const_cast<TChar*>(text), 128).toAscii(ascii, sizeof(ascii));
    return ascii;
}

} // namespace

std::unique_ptr<SundraxHost::LoadedEffect> openPlugin(const std::string& path, std::string& error)
{
    // A path that was given is the only one tried: a failed load does not fall back to the bundles
    // beside the tool.
    if (!path.empty())
        return SundraxHost::LoadedEffect::load(path, error);
    const std::string bundle = bundleBesideTool(SUNDRAX_INSTALLED_BUNDLE_FROM_TOOL, SUNDRAX_BUNDLE_FROM_TOOL, error);
    return bundle.empty() ? nullptr : SundraxHost::LoadedEffect::load(bundle, error);
}

std::string processorClassId(const SundraxHost::LoadedEffect& effect)
{
    // The same class LoadedEffect::load creates: the first audio module.
    PClassInfo info{};
    return effect.module().findClass("Audio Module Class", info) ? FUID::fromTUID(info.cid).toString() : std::string();
}

Vst3Source::Vst3Source(SundraxHost::ProcessorDriver& driver)
    : driver(driver), noChanges(IPtr<SundraxHost::ParameterChanges>::adopt(new SundraxHost::ParameterChanges))
{
}

bool Vst3Source::start(int channels, int sampleRate, int sampleSize, int blockSize, std::string& error)
{
    SundraxHost::DriverSetup setup;
    setup.channels = channels;
    setup.sampleRate = sampleRate;
    // Only 64 selects double precision; other values run as 32-bit, while the message below shows
    // the number asked for.
    setup.sampleSize = sampleSize == 64 ? kSample64 : kSample32;
    setup.blockSize = blockSize;
    if (!driver.start(setup, false))
    {
        error = "the processor refused the set-up (" + std::to_string(channels) + " channels, " +
                std::to_string(sampleRate) + " Hz, " + std::to_string(sampleSize) + "-bit)";
        return false;
    }
    // data keeps pointers to inBus and outBus, so this object must stay where it is from here to
    // the last process call.
    inBus.numChannels = outBus.numChannels = channels;
    data.processMode = kOffline;
    data.symbolicSampleSize = setup.sampleSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = noChanges.get();
    return true;
}

// The 32 and 64-bit buffer pointers share storage, so Sample must match the size given to start,
// which symbolicSampleSize announces to the processor.
template <class Sample>
void Vst3Source::run(Sample* const* in, Sample* const* out, int32_t frames)
{
    // The choice is made at compile time because const_cast cannot turn double pointers into float
    // ones.
    if constexpr (sizeof(Sample) == sizeof(Sample32))
    {
        inBus.channelBuffers32 = const_cast<Sample32**>(in);
        outBus.channelBuffers32 = const_cast<Sample32**>(out);
    }
    else
    {
        inBus.channelBuffers64 = const_cast<Sample64**>(in);
        outBus.channelBuffers64 = const_cast<Sample64**>(out);
    }
    data.numSamples = frames;
    driver.processor()->process(data);
}

void Vst3Source::process(float* const* in, float* const* out, int32_t frames)
{
    run(in, out, frames);
}

void Vst3Source::process(double* const* in, double* const* out, int32_t frames)
{
    run(in, out, frames);
}

void Vst3Source::stop()
{
    driver.stop();
}

void listParameters(IEditController* controller, FILE* out)
{
    const auto shownValue = [controller](ParamID id, ParamValue value) {
        String128 text{};
        return controller->getParamStringByValue(id, value, text) == kResultOk ? narrow(text) : std::string("?");
    };
    std::fprintf(out, "%-3s %-12s %-6s %-12s %-12s %-6s %s\n", "id", "title", "units", "default", "value", "steps",
                 "flags");
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultTrue)
            continue;
        std::string flags;
        // Puts a comma before each name but the first, so kCanAutomate with kIsList gives
        // "automatable, list".
        const auto add = [&flags](const char* name) { flags += flags.empty() ? name : std::string(", ") + name; };
        if (info.flags & ParameterInfo::kCanAutomate)
            add("automatable");
        if (info.flags & ParameterInfo::kIsReadOnly)
            add("read-only");
        if (info.flags & ParameterInfo::kIsList)
            add("list");
        if (info.flags & ParameterInfo::kIsHidden)
            add("hidden");
        if (info.flags & ParameterInfo::kIsProgramChange)
            add("program change");
        if (info.flags & ParameterInfo::kIsBypass)
            add("bypass");
        // The strings behind c_str() are temporaries that live until the call ends. Field widths
        // are minimums, so a long title shifts its row.
        std::fprintf(out, "%-3u %-12s %-6s %-12s %-12s %-6d %s\n", static_cast<unsigned>(info.id),
                     narrow(info.title).c_str(), narrow(info.units).c_str(),
                     shownValue(info.id, info.defaultNormalizedValue).c_str(),
                     shownValue(info.id, controller->getParamNormalized(info.id)).c_str(),
                     static_cast<int>(info.stepCount), flags.c_str());
    }
}

} // namespace Render
