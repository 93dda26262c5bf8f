/*
 * Gives a processor its audio buses and its stored processing set-up. Buses made here go into the
 * lists inherited from Component, so the host's bus queries there see them, and the arrangement
 * calls here read and change the same objects. The set-up starts with usable defaults and is
 * replaced when the host calls setupProcessing. Interface queries are tried here first and then
 * passed down to Component.
 */
#include "vst3/audioeffect.h"

namespace Steinberg {
namespace Vst {

AudioEffect::AudioEffect()
{
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

// The list owns the new bus; the returned pointer is only borrowed and dangles once
// removeAllBusses has run, which terminate does.
AudioBus* AudioEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType type, int32 flags)
{
    auto bus = std::make_unique<AudioBus>(name, type, flags, arr);
    AudioBus* raw = bus.get();
    audioInputs.append(std::move(bus));
    return raw;
}

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType type, int32 flags)
{
    auto bus = std::make_unique<AudioBus>(name, type, flags, arr);
    AudioBus* raw = bus.get();
    audioOutputs.append(std::move(bus));
    return raw;
}

AudioBus* AudioEffect::getAudioInput(int32 index)
{
    // The lists hold plain Bus pointers; the cast down relies on audio lists being filled with
    // AudioBus objects, as addAudioInput and addAudioOutput do.
    return index < audioInputs.size() ? static_cast<AudioBus*>(audioInputs.at(index)) : nullptr;
}

AudioBus* AudioEffect::getAudioOutput(int32 index)
{
    return index < audioOutputs.size() ? static_cast<AudioBus*>(audioOutputs.at(index)) : nullptr;
}

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    // Both counts are checked before the first bus is touched, so a refusal leaves all
    // arrangements as they were. Smaller counts are accepted: with two inputs and numIns 1, the
    // second input keeps its arrangement.
    if (numIns > audioInputs.size() || numOuts > audioOutputs.size())
        return kResultFalse;
    for (int32 i = 0; i < numIns; ++i)
        static_cast<AudioBus*>(audioInputs.at(i))->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        static_cast<AudioBus*>(audioOutputs.at(i))->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    BusList& list = dir == kInput ? audioInputs : audioOutputs;
    if (index < 0 || index >= list.size())
        return kInvalidArgument;
    arr = static_cast<AudioBus*>(list.at(index))->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& setup)
{
    processSetup.maxSamplesPerBlock = setup.maxSamplesPerBlock;
    processSetup.processMode = setup.processMode;
    processSetup.sampleRate = setup.sampleRate;
    // The question goes through the virtual method, so a subclass that also takes 64-bit samples
    // only has to override canProcessSampleSize.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    processSetup.symbolicSampleSize = setup.symbolicSampleSize;
    return kResultOk;
}

tresult PLUGIN_API AudioEffect::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // The casts choose the base subobject of the requested interface; each has its own table
    // pointer, so a plain this could hand out the wrong one.
    if (answer<IAudioProcessor>(iid, static_cast<IAudioProcessor*>(this), obj) ||
        answer<IProcessContextRequirements>(iid, static_cast<IProcessContextRequirements*>(this), obj))
        return kResultOk;
    return Component::queryInterface(iid, obj);
}

} // namespace Vst
} // namespace Steinberg
