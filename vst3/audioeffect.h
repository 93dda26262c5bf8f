/*
 * Declares the class a plug-in's processor derives from: it adds audio buses, a stored set-up and
 * neutral answers to the bus handling of Component. A subclass adds its buses, overrides process,
 * and reads processSetup for the rate and block size the host announced.
 */
#pragma once
// AudioEffect: the base of an audio processor, with its processing set-up.

#include "vst3/component.h"

namespace Steinberg {
namespace Vst {

class AudioEffect : public Component, public IAudioProcessor, public IProcessContextRequirements
{
public:
    SUNDRAX_OBJECT_CLASS(AudioEffect, Component)
    AudioEffect();

    // Unless told otherwise, a bus is a main bus that asks the host to activate it by default.
    AudioBus* addAudioInput(const TChar* name, SpeakerArrangement arr, BusType type = kMain,
                            int32 flags = BusInfo::kDefaultActive);
    AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType type = kMain,
                             int32 flags = BusInfo::kDefaultActive);
    AudioBus* getAudioInput(int32 index);
    AudioBus* getAudioOutput(int32 index);

    // Copies the arrangements into existing buses without judging them.
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                          int32 numOuts) override;
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    // Records the set-up; refuses a sample size that canProcessSampleSize refuses.
    tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
    tresult PLUGIN_API setProcessing(TBool) override { return kNotImplemented; }
    // A subclass has to override this to produce sound; the base touches no buffer.
    tresult PLUGIN_API process(ProcessData&) override { return kNotImplemented; }
    uint32 PLUGIN_API getTailSamples() override { return kNoTail; }
    uint32 PLUGIN_API getProcessContextRequirements() override { return processContextRequirements; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    // Component and both interfaces each declare reference counting, so these overrides lead every
    // path to the one count in FObject.
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

protected:
    ProcessSetup processSetup;
    // A subclass sets the bits for the context fields it needs, before the host asks; zero
    // requests none.
    uint32 processContextRequirements = 0;
};

} // namespace Vst
} // namespace Steinberg
