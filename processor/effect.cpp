/*
 * Holds the parameter targets and passes them to the engine, which either takes them over at once
 * or glides to them during later samples.
 */
#include "processor/effect.h"

namespace Sundrax {

Effect::Effect()
{
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        target[i] = Mini::specs[i].defaultNormalized;
    voice.snapTo(target);
}

void Effect::setup(double sampleRate)
{
    // Opened before the coefficients are computed, because their rounding depends on the
    // floating-point mode.
    FloatModeScope plainMode;
    voice.setup(sampleRate, target);
}

void Effect::reset()
{
    voice.reset(target);
}

void Effect::setTarget(uint32_t id, double normalized)
{
    if (id >= Mini::kParamCount)
        return;
    if (id == Mini::kBypass)
        target[id] = normalized >= 0.5 ? 1.0 : 0.0;
    else
        target[id] = Mini::clampNormalized(normalized);
}

void Effect::load(const double (&values)[Mini::kParamCount])
{
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        target[i] = values[i];
    voice.snapTo(target);
}

} // namespace Sundrax
