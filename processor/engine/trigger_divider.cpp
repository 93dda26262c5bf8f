/*
 * Derives the engine's coefficients from the sample rate and sets its memory to a defined starting
 * point.
 */
#include "processor/engine/trigger_divider.h"

#include "processor/math/rounded_exp.h"

#include <cmath>

namespace Sundrax {

void TriggerDivider::setup(double sampleRate, const double (&target)[kEngineParamCount])
{
    double exponent = kFallbackSmoothExponent;
    double fs = kFallbackRateHz;
    if (std::isfinite(sampleRate) && sampleRate >= kMinRateHz)
    {
        // At 48000 Hz this is -1 / 240.
        exponent = -1.0 / (0.005 * sampleRate);
        fs = sampleRate;
    }
    engineRate = fs;
    smoothCoef = 1.0 - Rounded::exp(exponent);
    hpCoef = Rounded::exp(-kTwoPiTwentyHz / fs);
    // The cap takes over from 50000 Hz; at 44100 Hz the corner is 8820 Hz.
    const double fc = kCornerFraction * fs < kMaxCornerHz ? kCornerFraction * fs : kMaxCornerHz;
    lpCoef = 1.0 - Rounded::exp((-kTwoPi * fc) / (fs * 4.0));
    reset(target);
}

void TriggerDivider::reset(const double (&target)[kEngineParamCount])
{
    snapTo(target);
    trigHigh = false;
    armed = false;
    divider = 0;
    hpIn = hpOut = trigPrev = 0.0;
    lp1 = lp2 = dcTrack = 0.0;
}

void TriggerDivider::snapTo(const double (&values)[kEngineParamCount])
{
    for (int i = 0; i < kEngineParamCount; ++i)
        paramSmooth[i] = values[i];
    // Both shortcuts were judged on the old smoothed values; left set, they could skip the glide
    // or hold the output at 0.
    glideSettled = false;
    resting = false;
}

} // namespace Sundrax
