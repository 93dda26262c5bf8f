#pragma once
// What processes a render's audio: the plug-in in one of its formats, run
// block by block over planar buffers of the same number of channels in and
// out.

#include <cstdint>
#include <string>

namespace Render {

class BlockSource
{
public:
    virtual ~BlockSource() = default;
    // Prepares `channels` (1 or 2) at `sampleRate` with samples of
    // `sampleSize` bits (32 or 64) in blocks of at most `blockSize`; false
    // with a one-line message when the plug-in refuses.
    virtual bool start(int channels, int sampleRate, int sampleSize, int blockSize, std::string& error) = 0;
    virtual void process(float* const* in, float* const* out, int32_t frames) = 0;
    virtual void process(double* const* in, double* const* out, int32_t frames) = 0;
    virtual void stop() = 0;
};

} // namespace Render
