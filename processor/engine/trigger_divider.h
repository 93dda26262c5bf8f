#pragma once
// The trigger-divider voice engine: the sound of the effect.
//
// House rules for this file: plain C++ with no interface-layer includes; no
// allocation, no locks, no system calls; double precision throughout; one
// sample at a time. Every operation is written in the order it must be
// evaluated and rounded (the build disables fused multiply-add), and e^x and
// 10^x are our own correctly rounded ones (processor/math), so the output
// is bit-exact to the arithmetic as written here, on every build. The arithmetic
// assumes the processor's floating-point mode: round to nearest, subnormals
// neither flushed nor treated as zero (the processor sets it around its
// sample loop, see float_mode.h).
//
// Signal path of one sample: input made safe and clamped to +-16; 20 Hz
// high-pass; 5 ms parameter glide; a Schmitt trigger with hysteresis +-Q
// evaluated at four interpolated points; a 4-bit counter advanced by falling
// edges gives the /2 /4 /8 /16 squares; a five-voice mixer (x0.18); two
// one-pole low-passes at four times the rate; decimation, a 20 Hz DC tracker
// and the output trim.
//
// Subnormals: a recursive state (high-pass memory, both low-pass stages, the
// DC tracker) or a smoothed value whose magnitude falls below the smallest
// normal double is set to 0 at the end of its update. Such values only arise
// after seconds of silence or once a level has glided to 0; left alone they
// would stall there for good (a tiny subnormal times a coefficient rounds
// back to itself) and make every later sample slow.
//
// Shortcuts that keep every bit of the result:
// - The trim gain is computed again only when the smoothed Output value
//   differs from the one it was computed for; Q likewise for Threshold, and
//   while Threshold glides, Q is bounded from the last one computed and
//   computed anew only when a point comes so close that the bounds cannot
//   tell which side of it the point is on.
// - Once an update of the smoothed values has changed none of them, the
//   update is skipped for as long as the targets keep the same bits (the
//   update is then exactly the identity).
// - At rest: once a sample has left every state as it found it with the
//   high-passed signal at exactly 0, the engine is at a fixed point, and
//   while the input and the targets stay the same it returns at once. The
//   output at rest is exactly 0: what the DC tracker would leave there is a
//   constant residue of rounding, below 1e-12.
// These stay valid as long as the fields below change only through setup,
// reset, snapTo, step and run; code that writes a field directly (tests do)
// does so right after setup or reset, before the next sample.

#include "processor/math/rounded_exp.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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
    // States and smoothed values smaller than this in magnitude (the smallest
    // normal double, 2.2250738585072014e-308) are set to 0.
    static constexpr double kFlushBelow = DBL_MIN;

    // Computes the coefficients for a rate (or the fallback), then resets.
    void setup(double sampleRate, const double (&target)[kEngineParamCount]);

    // Signal memory to rest, smoothed values snapped to the targets.
    // Coefficients and rate stay.
    void reset(const double (&target)[kEngineParamCount]);

    // Sets the smoothed values without touching the signal memory (a state load).
    void snapTo(const double (&values)[kEngineParamCount]);

    // One sample: mono input in, output out. Reads the targets, never writes them.
    inline double step(double input, const double (&target)[kEngineParamCount]);

    // `count` samples with targets that stay the same throughout: the same
    // results as `count` calls of step, one sample at a time.
    inline void run(const double* input, double* output, int32_t count, const double (&target)[kEngineParamCount]);

    // The same with the samples read from `input(n)` and handed to
    // `output(n, value)`, n = 0 .. count - 1 in order, each input read before
    // its output is handed over: a caller converts its own buffers in the loop.
    template <class Source, class Sink>
    inline void runWith(Source input, Sink output, int32_t count, const double (&target)[kEngineParamCount]);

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

private:
    static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

    static double flushed(double v) { return std::fabs(v) < kFlushBelow ? 0.0 : v; }
    static bool sameBits(const double (&a)[kEngineParamCount], const double (&b)[kEngineParamCount])
    {
        return std::memcmp(a, b, sizeof a) == 0;
    }
    void glide(const double (&target)[kEngineParamCount]);
    inline void boundThreshold();
    void exactThreshold()
    {
        Q = Rounded::exp10(thresholdExponent);
        exactFor = thresholdExponent;
        qLow = qHigh = Q;
    }
    static double conditioned(double input)
    {
        double x = std::isfinite(input) ? input : 0.0;
        if (x < -kInputLimit)
            x = -kInputLimit;
        if (x > kInputLimit)
            x = kInputLimit;
        return x;
    }

    // The targets of the last update of the smoothed values that changed
    // none of them (valid while glideSettled).
    double settledTargets[kEngineParamCount] = {};
    bool glideSettled = false;
    bool resting = false;
    // The threshold exponent of the smoothed Threshold value thresholdFor;
    // Q, computed for the exponent exactFor; and bounds around the Q of
    // thresholdExponent (both Q itself when the two exponents are the same).
    double thresholdFor = kUnset;
    double thresholdExponent = kUnset;
    double exactFor = kUnset;
    double Q = 0.0;
    double qLow = 0.0;
    double qHigh = 0.0;
    // The gain for the smoothed Output value gainFor.
    double gainFor = kUnset;
    double gain = 0.0;
};

inline void TriggerDivider::glide(const double (&target)[kEngineParamCount])
{
    // Written in passes over all eight values, which the compiler turns into
    // vector operations. An update that leaves every bit as it was is the
    // identity from then on.
    double after[kEngineParamCount];
    for (int i = 0; i < kEngineParamCount; ++i)
        after[i] = flushed((target[i] - paramSmooth[i]) * smoothCoef + paramSmooth[i]);
    uint64_t afterBits[kEngineParamCount], beforeBits[kEngineParamCount];
    std::memcpy(afterBits, after, sizeof after);
    std::memcpy(beforeBits, paramSmooth, sizeof paramSmooth);
    uint64_t moved = 0;
    for (int i = 0; i < kEngineParamCount; ++i)
        moved |= afterBits[i] ^ beforeBits[i];
    std::memcpy(paramSmooth, after, sizeof after);
    glideSettled = moved == 0;
    if (glideSettled)
        std::memcpy(settledTargets, target, sizeof settledTargets);
}

// While Threshold glides, Q would change on every sample, yet a trigger
// decision needs it only when a point comes close to it: the new Q is bound
// from the last one computed. With x = |e - e0| ln 10, 10^e lies within
// 10^e0 [1 - x, 1 + x + x^2] for x <= 1; the bounds get a margin of 1e-9 for
// the roundings of exp10 (each Q is the double nearest to 10^e, within half
// an ulp) and of this arithmetic.
inline void TriggerDivider::boundThreshold()
{
    constexpr double kLn10 = 2.302585092994046;
    constexpr double kMargin = 1e-9;
    constexpr double kWidest = 0.01; // beyond this x, Q is computed at once
    if (thresholdExponent == exactFor)
    {
        qLow = qHigh = Q;
        return;
    }
    const double x = std::fabs(thresholdExponent - exactFor) * kLn10 * (1.0 + kMargin);
    if (!(x <= kWidest))
    {
        exactThreshold();
        return;
    }
    qLow = Q * ((1.0 - x) * (1.0 - kMargin));
    qHigh = Q * ((1.0 + x + x * x) * (1.0 + kMargin));
}

inline double TriggerDivider::step(double input, const double (&target)[kEngineParamCount])
{
    double output;
    run(&input, &output, 1, target);
    return output;
}

inline void TriggerDivider::run(const double* input, double* output, int32_t count,
                                const double (&target)[kEngineParamCount])
{
    runWith([input](int32_t n) { return input[n]; }, [output](int32_t n, double value) { output[n] = value; }, count,
            target);
}

template <class Source, class Sink>
inline void TriggerDivider::runWith(Source input, Sink output, int32_t count,
                                    const double (&target)[kEngineParamCount])
{
    // The signal memory lives in locals for the length of the run.
    const double hpC = hpCoef;
    const double lpC = lpCoef;
    double hIn = hpIn, hOut = hpOut, prev = trigPrev;
    double l1 = lp1, l2 = lp2, dc = dcTrack;
    bool high = trigHigh, on = armed, rest = resting;
    int32_t counter = divider;
    bool settled = glideSettled && sameBits(target, settledTargets);

    for (int32_t n = 0; n < count; ++n)
    {
        const double x = conditioned(input(n));
        if (rest)
        {
            if (settled && x == hIn)
            {
                hIn = x;
                output(n, 0.0);
                continue;
            }
            rest = false;
        }

        const double h = (x - hIn) + hOut * hpC;
        hIn = x;

        if (!settled)
        {
            glide(target);
            settled = glideSettled;
        }
        const double T = paramSmooth[0];
        const double F = paramSmooth[1];
        const double D2 = paramSmooth[2];
        const double D4 = paramSmooth[3];
        const double D8 = paramSmooth[4];
        const double D16 = paramSmooth[5];
        const double O = paramSmooth[6];

        // Hysteresis half-width: -60..-6 dBFS over the Threshold range.
        if (!(T == thresholdFor))
        {
            thresholdFor = T;
            thresholdExponent =
                (std::isfinite(T) && T >= 0.0) ? ((T < 1.0 ? T : 1.0) * 54.0 - 60.0) / 20.0 : -3.0;
            boundThreshold();
        }

        const double R = prev;
        const double U = h - R;
        const double l1Before = l1;
        const double l2Before = l2;
        for (int k = 1; k <= 4; ++k)
        {
            const double p = (static_cast<double>(k) * U) * 0.25 + R;
            // Falls at p <= -Q, rises at p >= Q; Q itself is computed only
            // when the bounds cannot tell.
            const double towardEdge = high ? -p : p;
            bool edge = towardEdge >= qHigh;
            if (!edge && !(towardEdge < qLow))
            {
                exactThreshold();
                edge = towardEdge >= Q;
            }
            if (edge && high)
            {
                high = false;
                counter = (counter + 1) & 15;
            }
            else if (edge)
            {
                high = true;
                on = true;
            }

            double v = 0.0;
            if (on)
            {
                const double fundamental = high ? F : -F;
                const double v2 = (counter & 1) ? D2 : -D2;
                const double v4 = (counter & 2) ? D4 : -D4;
                const double v8 = (counter & 4) ? D8 : -D8;
                const double v16 = (counter & 8) ? D16 : -D16;
                v = ((((fundamental + v2) + v4) + v8) + v16) * kMixScale;
            }
            l1 = (v - l1) * lpC + l1;
            l2 = (l1 - l2) * lpC + l2;
        }

        const double dcBefore = dc;
        dc = dc * hpC + (1.0 - hpC) * l2;

        // Output trim: -36..+6 dB over the Output range.
        if (!(O == gainFor))
        {
            const double e = (std::isfinite(O) && O >= 0.0) ? ((O < 1.0 ? O : 1.0) * 42.0 - 36.0) / 20.0 : -1.8;
            gain = Rounded::exp10(e);
            gainFor = O;
        }
        output(n, (l2 - dc) * gain);

        hOut = prev = flushed(h);
        l1 = flushed(l1);
        l2 = flushed(l2);
        dc = flushed(dc);

        // With the high-passed signal at 0 on both ends every point is 0, so
        // the trigger cannot move; if nothing else moved either, the next
        // sample with the same input and targets is this one again.
        rest = hOut == 0.0 && R == 0.0 && settled && l1 == l1Before && l2 == l2Before && dc == dcBefore;
    }

    hpIn = hIn;
    hpOut = hOut;
    trigPrev = prev;
    lp1 = l1;
    lp2 = l2;
    dcTrack = dc;
    trigHigh = high;
    armed = on;
    divider = counter;
    resting = rest;
}

} // namespace Sundrax
