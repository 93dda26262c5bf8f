/*
 * Declares the audio side of the plug-in interface. The host agrees on bus arrangements and passes
 * a ProcessSetup before processing starts, then calls process with one ProcessData per block,
 * which points to the audio buffers, parameter changes, events and timing. The structs cross the
 * binary boundary to the host, so the order and types of their fields must not change.
 */
#pragma once
#include "vst3/ivstevents.h"
#include "vst3/ivstparameterchanges.h"

namespace Steinberg {
namespace Vst {

namespace SpeakerArr {
constexpr SpeakerArrangement kEmpty = 0;
constexpr SpeakerArrangement kMono = 1 << 19; // the "M" speaker
constexpr SpeakerArrangement kStereo = 0x3;   // L R
// One bit stands for one speaker: 0x37 is binary 110111, five channels, and k51 adds the missing
// bit 3 for six.
constexpr SpeakerArrangement k50 = 0x37;
constexpr SpeakerArrangement k51 = 0x3F;

inline int32 getChannelCount(SpeakerArrangement arr)
{
    int32 n = 0;
    // Clears the lowest set bit on each pass, so the loop runs once per speaker: 0x3 becomes 0x2,
    // then 0, giving 2. An empty arrangement gives 0.
    for (; arr; arr &= arr - 1)
        ++n;
    return n;
}
} // namespace SpeakerArr

enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch, kOffline };
constexpr uint32 kNoTail = 0;
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    // Upper limit for ProcessData::numSamples, so buffers can be allocated before processing
    // starts.
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers
{
    int32 numChannels = 0;
    // One bit per channel, bit 0 for the first; a set bit marks that channel as silent.
    uint64 silenceFlags = 0;
    // Both pointers share the same storage. ProcessData::symbolicSampleSize decides which one may
    // be read.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
    AudioBusBuffers() : channelBuffers32(nullptr) {}
};

// Passed through untouched; only its size and layout matter here.
struct ProcessContext
{
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    int32 chord;
    int32 smpteOffsetSubframes;
    int64 frameRate;
    int32 samplesToNextClock;
};

struct ProcessData
{
    int32 processMode = kRealtime;
    int32 symbolicSampleSize = kSample32;
    int32 numSamples = 0;
    int32 numInputs = 0;
    int32 numOutputs = 0;
    // Array of numInputs entries, as outputs is of numOutputs.
    AudioBusBuffers* inputs = nullptr;
    AudioBusBuffers* outputs = nullptr;
    // This and the pointers below may be null, so test them before use.
    IParameterChanges* inputParameterChanges = nullptr;
    IParameterChanges* outputParameterChanges = nullptr;
    IEventList* inputEvents = nullptr;
    IEventList* outputEvents = nullptr;
    ProcessContext* processContext = nullptr;
};

class IAudioProcessor : public FUnknown
{
public:
    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 PLUGIN_API getLatencySamples() = 0;
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
    virtual tresult PLUGIN_API process(ProcessData& data) = 0;
    virtual uint32 PLUGIN_API getTailSamples() = 0;
    SUNDRAX_INTERFACE_ID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D)
};

// An optional interface of its own, so a host has to query for it.
class IProcessContextRequirements : public FUnknown
{
public:
    virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;
    SUNDRAX_INTERFACE_ID(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0)
};

} // namespace Vst
} // namespace Steinberg
