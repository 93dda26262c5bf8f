/*
 * Runs blocks of audio through an LV2 plug-in. start() loads the mono or stereo variant, checks
 * its ports, sets its controls and activates it; process() then handles one block per call, and
 * stop() deactivates it.
 */
#include "tools/render/lv2_source.h"

#include "lv2/ports.h"
#include "params/plain_floats.h"
#include "tools/render/bundle_path.h"

#include <algorithm>

namespace Render {

bool Lv2Source::start(int channels, int sampleRate, int sampleSize, int, std::string& error)
{
    if (sampleSize != 32)
    {
        error = "LV2 plug-ins process 32-bit samples only";
        return false;
    }
    const SundraxLv2::Layout& layout = channels == 1 ? SundraxLv2::kMono : SundraxLv2::kStereo;
    const std::string bundle =
        options.pluginPath.empty()
            ? bundleBesideTool(SUNDRAX_INSTALLED_LV2_BUNDLE_FROM_TOOL, SUNDRAX_LV2_BUNDLE_FROM_TOOL, error)
            : options.pluginPath;
    if (bundle.empty())
        return false;
    effect = SundraxHost::Lv2Effect::load(bundle, layout.uri, sampleRate, error);
    if (!effect)
        return false;
    // run() gets bare channel pointers without a count, so the port counts must equal `channels`:
    // with 1 channel, a plug-in with 2 inputs is refused.
    if (effect->audioInputs() != static_cast<uint32_t>(channels) || effect->audioOutputs() != static_cast<uint32_t>(channels))
    {
        error = "the LV2 plug-in " + std::string(layout.uri) + " does not have " + std::to_string(channels) +
                " audio inputs and outputs";
        effect.reset();
        return false;
    }
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        effect->control(id) = Mini::plainFloat(id, options.values[id]);
    effect->activate();
    return true;
}

// Needs a start() that returned true, as `effect` is null before that.
void Lv2Source::process(float* const* in, float* const* out, int32_t frames)
{
    effect->run(in, out, static_cast<uint32_t>(frames));
}

void Lv2Source::process(double* const*, double* const* out, int32_t frames)
{
    // Never started for 64-bit samples; silence rather than stale memory.
    for (uint32_t c = 0; effect && c < effect->audioOutputs(); ++c)
        std::fill(out[c], out[c] + frames, 0.0);
}

// The plug-in stays loaded after this; the null test covers a start() that failed.
void Lv2Source::stop()
{
    if (effect)
        effect->deactivate();
}

} // namespace Render
