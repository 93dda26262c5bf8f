#pragma once
// Where the renderer gets its processor from: the built plug-in bundle,
// loaded through its factory as a host loads it.

#include "host/loaded_effect.h"
#include "host/parameter_changes.h"
#include "host/processor_driver.h"
#include "tools/render/block_source.h"

#include <memory>
#include <string>

namespace Render {

// Loads the bundle at `path` or, when `path` is empty, the installed one
// (lib/vst3/ beside the tool's bin/) or the one built beside the tool. Null with a one-line message in `error` when it cannot.
std::unique_ptr<SundraxHost::LoadedEffect> openPlugin(const std::string& path, std::string& error);

// The class id of the processor class that openPlugin() created, as 32 hex
// digits (the form preset files carry); empty if the factory names none.
std::string processorClassId(const SundraxHost::LoadedEffect& effect);

// The processor of a loaded bundle as the render's block source: set up and
// started through `driver`, then one process call a block.
class Vst3Source : public BlockSource
{
public:
    explicit Vst3Source(SundraxHost::ProcessorDriver& driver);
    bool start(int channels, int sampleRate, int sampleSize, int blockSize, std::string& error) override;
    void process(float* const* in, float* const* out, int32_t frames) override;
    void process(double* const* in, double* const* out, int32_t frames) override;
    void stop() override;

private:
    template <class Sample>
    void run(Sample* const* in, Sample* const* out, int32_t frames);

    SundraxHost::ProcessorDriver& driver;
    Steinberg::IPtr<SundraxHost::ParameterChanges> noChanges;
    Steinberg::Vst::AudioBusBuffers inBus, outBus;
    Steinberg::Vst::ProcessData data;
};

// Prints what a host shows for each parameter: id, title, units, default
// and current value as text, step count and flags.
void listParameters(Steinberg::Vst::IEditController* controller, FILE* out);

} // namespace Render
