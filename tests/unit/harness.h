#pragma once
// What the processor tests share: a processor held the way a host holds it,
// planar buffers for one block, the state record built byte by byte, and the
// engine run directly as the reference for what the processor should output.

#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "params/parameters.h"
#include "processor/engine/trigger_divider.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace SundraxTest {

using namespace Steinberg;
using namespace Steinberg::Vst;

using Values = std::array<double, Mini::kParamCount>;

Values defaults();
// Every value set to v.
Values uniform(double v);

// The processor record written field by field in little-endian order, so the
// tests do not rely on the reader/writer they check.
std::vector<uint8_t> record(const Values& values, int32_t magic = 0x53445831, int32_t version = 1);
// The eight values of a record of at least 72 bytes.
Values decodeValues(const std::vector<uint8_t>& bytes);

IPtr<SundraxHost::MemoryStream> streamOf(const std::vector<uint8_t>& bytes);

// One processor made by its create function, seen through IComponent and
// IAudioProcessor, initialized.
struct Plugin
{
    Plugin();
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    tresult setup(double sampleRate, int32 sampleSize = kSample64);
    tresult load(const std::vector<uint8_t>& bytes);
    tresult load(const Values& values) { return load(record(values)); }
    // The targets as getState reports them.
    Values targets();

    IPtr<IComponent> component;
    IPtr<IAudioProcessor> audio;
};

// Planar buffers of one block and the ProcessData that points at them.
template <class Sample>
struct Block
{
    Block(int32 inChannels, int32 outChannels, int32 numSamples, Sample outFill = Sample(0));
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    // Copies a signal into input channel c (shorter signals fill the start).
    void setInput(int32 c, const std::vector<double>& signal);
    tresult run(IAudioProcessor* processor, IParameterChanges* changes = nullptr);

    std::vector<std::vector<Sample>> in, out;
    std::vector<Sample*> inPtr, outPtr;
    AudioBusBuffers inBus, outBus;
    ProcessData data;
};

std::vector<double> sine(int32 numSamples, double frequencyHz, double sampleRate, double amplitude);

// Called before sample k with the targets in force; may change them.
using Schedule = std::function<void(int32 k, Values& targets)>;

// The engine's output for a mono signal: set up at `sampleRate` with
// `initial` as targets and smoothed values, then stepped with the targets the
// schedule gives at each sample.
std::vector<double> referenceRun(double sampleRate, const std::vector<double>& mono, const Values& initial,
                                 const Schedule& schedule = {});

} // namespace SundraxTest
