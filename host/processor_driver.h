#pragma once
// Runs a processor the way a host does: set-up, activation, then blocks of
// planar audio with optional parameter changes, then the way back. Works on
// any IComponent, whether made in this process or loaded from a bundle.

#include "host/parameter_changes.h"
#include "vst3/funknown.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace SundraxHost {

using Audio = std::vector<std::vector<double>>; // planar: one vector per channel

struct DriverSetup
{
    int32 channels = 2;                        // 1 or 2, the same on both sides
    double sampleRate = 48000.0;
    int32 sampleSize = Steinberg::Vst::kSample32; // kSample32 or kSample64
    int32 blockSize = 512;
    bool inPlace = false; // the output bus's channels are the input bus's buffers
};

// Called before each block with its first sample index and length, to fill
// the block's parameter changes.
using ChangesForBlock = std::function<void(int64_t start, int32 length, ParameterChanges& changes)>;

class ProcessorDriver
{
public:
    // Shares the caller's component (adds its own reference).
    explicit ProcessorDriver(Steinberg::Vst::IComponent* component);
    ~ProcessorDriver();

    // initialize (when asked), bus arrangements, setupProcessing, setActive and
    // setProcessing. False if the processor refuses any step.
    bool start(const DriverSetup& setup, bool initialize = true);
    // setProcessing(false), setActive(false) and, when it initialized, terminate.
    void stop();

    bool loadState(const std::vector<uint8_t>& record);
    std::vector<uint8_t> saveState();

    // Processes `input` block by block into a new buffer of the same shape.
    Audio render(const Audio& input, const ChangesForBlock& changes = {});

    Steinberg::Vst::IAudioProcessor* processor() const { return audio.get(); }
    Steinberg::Vst::IComponent* component() const { return comp.get(); }

private:
    template <class Sample>
    void renderBlocks(const Audio& input, Audio& output, const ChangesForBlock& changes);

    Steinberg::IPtr<Steinberg::Vst::IComponent> comp;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> audio;
    DriverSetup current;
    bool started = false;
    bool initialized = false;
};

} // namespace SundraxHost
