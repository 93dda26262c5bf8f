#pragma once
// The audio processor of the effect: buses, sample-accurate parameter
// changes, bypass, and the trigger-divider engine for 32- and 64-bit samples.

#include "params/parameters.h"
#include "processor/engine/trigger_divider.h"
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
    static const double (&defaultTargets())[Mini::kParamCount];
    void resetEngine();
    void applyPoint(Steinberg::Vst::IParamValueQueue* queue, double value);
    void applyDuePoints(QueueTable& table, Steinberg::int32 k);
    static Steinberg::int32 nextDueOffset(const QueueTable& table, Steinberg::int32 none);
    template <class Sample>
    void processSamples(Steinberg::Vst::ProcessData& data, QueueTable& table);

    // Normalized value of each parameter as last set by the host or a state
    // load; owned by the audio thread (and by the set-up calls the host never
    // runs at the same time as process).
    double paramTarget[Mini::kParamCount];
    TriggerDivider engine;

    // Loaded sets waiting for the audio thread, and the targets as whole sets
    // for getState, which may run on any thread while process runs.
    StateHandOver loadedState;
    uint64_t loadedSeen;
    std::atomic<uint64_t> loadedApplied;
    StateHandOver reportedTargets;
};

} // namespace Sundrax
