#pragma once
// The trigger-divider voice engine: the sound of the effect.
//
// House rules for this file: plain C++ with no interface-layer includes; no
// allocation, no locks, no system calls; double precision throughout; one
// sample at a time. Every operation is written in the order it must be
// evaluated and rounded (the build disables fused multiply-add), so the
// output is bit-exact to the arithmetic as written here.
//
// Signal path of one sample: input made safe and clamped to +-16; 20 Hz
// high-pass; 5 ms parameter glide; a Schmitt trigger with hysteresis +-Q
// evaluated at four interpolated points; a 4-bit counter advanced by falling
// edges gives the /2 /4 /8 /16 squares; a five-voice mixer (x0.18); two
// one-pole low-passes at four times the rate; decimation, a 20 Hz DC tracker
// and the output trim.

#include <cstdint>

namespace Sundrax {

constexpr int kEngineParamCount = 8;

class TriggerDivider
{
public:
    // Rate used when the host's rate is not finite or below kMinRateHz.
    static constexpr double kFallbackRateHz = 44100.0;
    static constexpr double kMinRateHz = 8000.0;
    // -1 / (0.005 s x 44100 Hz): the smoothing exponent at the fallback rate.
    static constexpr double kFallbackSmoothExponent = -0.0045351473922902496;
    // 2 pi x 20 Hz: the pole of the input high-pass and the output DC tracker.
    static constexpr double kTwoPiTwentyHz = 125.66370614359172;
    static constexpr double kTwoPi = 6.283185307179586;
    // Low-pass corner: 20 % of the rate, at most 10 kHz.
    static constexpr double kCornerFraction = 0.2;
    static constexpr double kMaxCornerHz = 10000.0;
    static constexpr double kMixScale = 0.18;
    static constexpr double kInputLimit = 16.0;

    // Computes the coefficients for a rate (or the fallback), then resets.
    void setup(double sampleRate, const double (&target)[kEngineParamCount]);

    // Signal memory to rest, smoothed values snapped to the targets.
    // Coefficients and rate stay.
    void reset(const double (&target)[kEngineParamCount]);

    // Sets the smoothed values without touching the signal memory (a state load).
    void snapTo(const double (&values)[kEngineParamCount]);

    // One sample: mono input in, output out. Reads the targets, never writes them.
    double step(double input, const double (&target)[kEngineParamCount]);

    // Smoothed parameter values the step uses; the owner sets them to its targets.
    double paramSmooth[kEngineParamCount] = {};

    // Coefficients; all zero until the first setup, which keeps the output at 0.
    double engineRate = kFallbackRateHz;
    double smoothCoef = 0.0;
    double hpCoef = 0.0;
    double lpCoef = 0.0;

    // Signal memory.
    double hpIn = 0.0;     // previous clamped input
    double hpOut = 0.0;    // previous high-pass output
    double trigPrev = 0.0; // previous high-passed value: start of the interpolation
    double lp1 = 0.0;
    double lp2 = 0.0;
    double dcTrack = 0.0;
    bool trigHigh = false;
    bool armed = false; // true once the trigger has risen since the last reset
    int32_t divider = 0; // bit 0: /2, bit 1: /4, bit 2: /8, bit 3: /16
};

} // namespace Sundrax
