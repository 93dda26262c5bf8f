#pragma once
// The VST 3 audio component over the effect: buses and arrangements, the
// host's parameter queues applied at their samples, 32- and 64-bit blocks,
// and the state record, which may be loaded on any thread while the audio
// thread processes.

#include "params/parameters.h"
#include "processor/effect.h"
#include "processor/state_handover.h"
#include "vst3/audioeffect.h"

#include <atomic>
#include <cstdint>

namespace Sundrax {

class Processor : public Steinberg::Vst::AudioEffect
{
public:
    using tresult = Steinberg::tresult;
    using TBool = Steinberg::TBool;

    Processor();
    ~Processor() override;

    // A new processor with one reference for the caller, as its IAudioProcessor.
    // The factory that registers it also names its controller class.
    static Steinberg::FUnknown* create(void* context);

    tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    tresult PLUGIN_API setActive(TBool state) override;
    tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                          Steinberg::Vst::SpeakerArrangement* outputs,
                                          Steinberg::int32 numOuts) override;
    tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
    tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    tresult PLUGIN_API setProcessing(TBool state) override;
    tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

private:
    struct QueueTable;

    // Takes a state loaded on another thread, if one is waiting.
    void adoptLoadedState();
    void publishTargets();
    void resetEngine();
    void applyPoint(Steinberg::Vst::IParamValueQueue* queue, double value);
    void applyDuePoints(QueueTable& table, Steinberg::int32 k);
    static Steinberg::int32 nextDueOffset(const QueueTable& table, Steinberg::int32 none);
    template <class Sample>
    void processSamples(Steinberg::Vst::ProcessData& data, QueueTable& table);

    // Owned by the audio thread (and by the set-up calls the host never runs
    // at the same time as process).
    Effect effect;

    // Loaded sets waiting for the audio thread, and the targets as whole sets
    // for getState, which may run on any thread while process runs.
    StateHandOver loadedState;
    uint64_t loadedSeen;
    std::atomic<uint64_t> loadedApplied;
    StateHandOver reportedTargets;
};

} // namespace Sundrax
