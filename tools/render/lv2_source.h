#pragma once
// The LV2 plug-in as the render's block source, loaded through lilv as LV2
// hosts load it: the stereo plug-in for two channels, the mono one for one,
// the settings written to its control ports as the plain floats a host
// writes, in force from the first sample.

#include "host/lv2_effect.h"
#include "tools/render/block_source.h"
#include "tools/render/options.h"

#include <memory>

namespace Render {

class Lv2Source : public BlockSource
{
public:
    explicit Lv2Source(const Options& options) : options(options) {}
    // LV2 ports carry 32-bit samples only.
    bool start(int channels, int sampleRate, int sampleSize, int blockSize, std::string& error) override;
    void process(float* const* in, float* const* out, int32_t frames) override;
    void process(double* const* in, double* const* out, int32_t frames) override;
    void stop() override;

private:
    const Options& options;
    std::unique_ptr<SundraxHost::Lv2Effect> effect;
};

} // namespace Render
