#include "processor/engine/trigger_divider.h"

#include <cmath>

namespace Sundrax {

void TriggerDivider::setup(double sampleRate, const double (&target)[kEngineParamCount])
{
    double exponent = kFallbackSmoothExponent;
    double fs = kFallbackRateHz;
    if (std::isfinite(sampleRate) && sampleRate >= kMinRateHz)
    {
        exponent = -1.0 / (0.005 * sampleRate);
        fs = sampleRate;
    }
    engineRate = fs;
    smoothCoef = 1.0 - std::exp(exponent);
    hpCoef = std::exp(-kTwoPiTwentyHz / fs);
    const double fc = kCornerFraction * fs < kMaxCornerHz ? kCornerFraction * fs : kMaxCornerHz;
    lpCoef = 1.0 - std::exp((-kTwoPi * fc) / (fs * 4.0));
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
}

double TriggerDivider::step(double input, const double (&target)[kEngineParamCount])
{
    double x = std::isfinite(input) ? input : 0.0;
    if (x < -kInputLimit)
        x = -kInputLimit;
    if (x > kInputLimit)
        x = kInputLimit;

    const double h = (x - hpIn) + hpOut * hpCoef;
    hpIn = x;
    hpOut = h;

    for (int i = 0; i < kEngineParamCount; ++i)
        paramSmooth[i] = (target[i] - paramSmooth[i]) * smoothCoef + paramSmooth[i];
    const double T = paramSmooth[0];
    const double F = paramSmooth[1];
    const double D2 = paramSmooth[2];
    const double D4 = paramSmooth[3];
    const double D8 = paramSmooth[4];
    const double D16 = paramSmooth[5];
    const double O = paramSmooth[6];

    // Hysteresis half-width: -60..-6 dBFS over the Threshold range.
    const double thresholdExponent = (std::isfinite(T) && T >= 0.0) ? ((T < 1.0 ? T : 1.0) * 54.0 - 60.0) / 20.0 : -3.0;
    const double Q = std::pow(10.0, thresholdExponent);

    const double R = trigPrev;
    const double U = h - R;
    for (int k = 1; k <= 4; ++k)
    {
        const double p = (static_cast<double>(k) * U) * 0.25 + R;
        if (trigHigh)
        {
            if (p <= -Q)
            {
                trigHigh = false;
                divider = (divider + 1) & 15;
            }
        }
        else if (p >= Q)
        {
            trigHigh = true;
            armed = true;
        }

        double v = 0.0;
        if (armed)
        {
            const double fundamental = trigHigh ? F : -F;
            const double v2 = (divider & 1) ? D2 : -D2;
            const double v4 = (divider & 2) ? D4 : -D4;
            const double v8 = (divider & 4) ? D8 : -D8;
            const double v16 = (divider & 8) ? D16 : -D16;
            v = ((((fundamental + v2) + v4) + v8) + v16) * kMixScale;
        }
        lp1 = (v - lp1) * lpCoef + lp1;
        lp2 = (lp1 - lp2) * lpCoef + lp2;
    }
    trigPrev = h;

    dcTrack = dcTrack * hpCoef + (1.0 - hpCoef) * lp2;

    // Output trim: -36..+6 dB over the Output range.
    const double gainExponent = (std::isfinite(O) && O >= 0.0) ? ((O < 1.0 ? O : 1.0) * 42.0 - 36.0) / 20.0 : -1.8;
    const double g = std::pow(10.0, gainExponent);
    return (lp2 - dcTrack) * g;
}

} // namespace Sundrax
