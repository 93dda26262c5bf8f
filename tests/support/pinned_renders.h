#pragma once
// The renders that the tests pin and compare: the demo riff through the
// presets, continuous automation with bypass switching, a state load in the
// middle of a stream and a second rate (pinned by checksum), and the set the
// Windows and Linux builds must render to the same bits (every pinned case,
// a sweep of sample rates, every parameter automated at once, both sample
// sizes). The input is the riff narrowed to float, so it is the same on
// every C runtime that rounds the riff's maths within half a float step; its
// own checksum is pinned too.

#include "host/processor_driver.h"
#include "vst3/ivstcomponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PinnedRenders {

using SundraxHost::Audio;
using Steinberg::int32;

constexpr double kRiffRateHz = 48000.0;

// The demo riff at 48 kHz, each sample narrowed to float.
const std::vector<double>& riff();

// FNV-1a over the bytes of each sample, channel after channel, in the sample
// type the host exchanged with the plug-in.
uint64_t checksum(const Audio& audio, int32 sampleSize);

struct Job
{
    int channels = 1;
    double rate = kRiffRateHz;
    std::vector<double> state;                      // loaded before the first sample
    std::vector<double> stateHalfway;               // loaded halfway, when not empty
    SundraxHost::ChangesForBlock changes = nullptr; // points per block
    size_t frames = 0;                              // of the riff; 0: all of it
};

// Set-up and activation, which bring the processor to rest, a state load,
// then the riff (stereo: the right channel is the riff 37 samples later at
// -0.5) block by block. Failures of the host calls are reported to the
// running test.
Audio render(Steinberg::Vst::IComponent* component, const Job& job, int32 sampleSize, int32 block);

struct Pinned
{
    std::string name;
    Job job;
    std::vector<int32> blocks;
    uint64_t sum32, sum64;
};

const std::vector<Pinned>& pinnedCases();

// One render of the cross-platform set, and the file name its raw output
// goes by (planar little-endian doubles, channel after channel).
struct Identity
{
    std::string file;
    Job job;
    int32 sampleSize;
    int32 block;
};

const std::vector<Identity>& identitySet();

} // namespace PinnedRenders
