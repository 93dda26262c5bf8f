/*
 * Builds the lists of doubles at which e^x and 10^x are evaluated, by plain arithmetic from fixed
 * tables and fixed seeds. Small helpers append to a vector, and each public list calls them in a
 * set sequence inside a function-local static, so it is built on first use and then shared by
 * reference. The order of the calls and the seeds decide which argument stands at which index, so
 * changing either shifts the entries of results already stored or compared by position.
 */
#include "tests/support/math_arguments.h"

#include "processor/engine/trigger_divider.h"

#include <cstdint>
#include <limits>

namespace MathArguments {

namespace {

#include "tests/support/hard_cases.inc"

// splitmix64: the same numbers on every build.
struct Random
{
    uint64_t state;
    uint64_t next()
    {
        // The sum wraps modulo 2^64, which is well defined for unsigned integers. The step is odd,
        // so the state passes through all 2^64 values before it repeats.
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi), from 53 random bits.
    double uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(next() >> 11) * 0x1p-53); }
};

// Appends count + 1 points, both ends included, so -1 to 1 with 40000 steps gives 40001 points.
// Dividing i by count first makes the last fraction exactly 1. The count must not be zero.
void grid(std::vector<double>& out, double lo, double hi, int count)
{
    for (int i = 0; i <= count; ++i)
        out.push_back(lo + (hi - lo) * (static_cast<double>(i) / count));
}

// Each call has a seed of its own, so changing the length of one sequence leaves the numbers of
// the others alone.
void random(std::vector<double>& out, double lo, double hi, int count, uint64_t seed)
{
    Random r{seed};
    for (int i = 0; i < count; ++i)
        out.push_back(r.uniform(lo, hi));
}

// The powers of two around 2^-53 bracket the size at which 1 + x rounds to 1.
void specials(std::vector<double>& out)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {0.0, -0.0, 0x1p-61, -0x1p-61, 0x1p-60, -0x1p-60, 0x1p-54, -0x1p-54, 0x1p-53, -0x1p-53,
                     std::numeric_limits<double>::denorm_min(), 1e300, -1e300, inf, -inf,
                     std::numeric_limits<double>::quiet_NaN()})
        out.push_back(v);
}

const double kRates[] = {8000,     11025,     16000,     22050,     24000,     32000,  44100,    48000,
                         88200,    96000,     176400,    192000,    352800,    384000, 8001,     9999.5,
                         12345.678, 19200,    23456.789, 31999.999, 37800,     44099.99, 44100.5, 47999.9,
                         50000.1,  55555.5,   64000,     77777.7,   100000,    127999.5, 150000.25, 222222.2,
                         300000.3, 383999.9,  4000,      1e300};

} // namespace

std::vector<double> expHardCases()
{
    return std::vector<double>(std::begin(kExpHardCases), std::end(kExpHardCases));
}

std::vector<double> exp10HardCases()
{
    return std::vector<double>(std::begin(kExp10HardCases), std::end(kExp10HardCases));
}

std::vector<double> coefficientArguments(double rate)
{
    // The engine's set-up, step by step: the exponents it hands to e^x.
    using Sundrax::TriggerDivider;
    double exponent = TriggerDivider::kFallbackSmoothExponent;
    double fs = TriggerDivider::kFallbackRateHz;
    // The first test turns away NaN and the second infinity. A huge finite rate such as 1e300
    // passes and gives exponents very close to zero.
    if (rate == rate && rate <= std::numeric_limits<double>::max() && rate >= TriggerDivider::kMinRateHz)
    {
        // At 48000 Hz this is -1 / 240, about -0.00417.
        exponent = -1.0 / (0.005 * rate);
        fs = rate;
    }
    const double corner = TriggerDivider::kCornerFraction * fs < TriggerDivider::kMaxCornerHz
                              ? TriggerDivider::kCornerFraction * fs
                              : TriggerDivider::kMaxCornerHz;
    // The grouping of these operations matters, as another order could round to a neighbouring
    // double.
    return {exponent, -TriggerDivider::kTwoPiTwentyHz / fs, (-TriggerDivider::kTwoPi * corner) / (fs * 4.0)};
}

const std::vector<double>& expArguments()
{
    static const std::vector<double> args = [] {
        std::vector<double> a = expHardCases();
        for (double rate : kRates)
            for (double x : coefficientArguments(rate))
                a.push_back(x);
        grid(a, -1.0, 1.0, 40000);
        random(a, -1.0, 1.0, 100000, 1);
        // Both ends lie beyond what a double can hold: e^x overflows above about 709.8 and falls
        // to zero below about -745.1.
        random(a, -746.0, 710.0, 20000, 2);
        specials(a);
        return a;
    }();
    return args;
}

const std::vector<double>& exp10Arguments()
{
    static const std::vector<double> args = [] {
        std::vector<double> a = exp10HardCases();
        grid(a, -4.0, 1.0, 100000);
        random(a, -4.0, 1.0, 100000, 3);
        // The range again passes both limits, overflow above about 308.3 and zero below about
        // -323.6.
        random(a, -325.0, 310.0, 20000, 4);
        for (int k = -330; k <= 315; ++k)
            a.push_back(k);
        specials(a);
        return a;
    }();
    return args;
}

} // namespace MathArguments
