// Properties of the trigger-divider engine, driven directly. Expected values
// that come from exp or pow are computed here on the same C runtime as the
// engine (through volatile inputs, so the compiler cannot fold them with its
// own, differently rounded, maths), which keeps the tests valid on Windows.

#include "tests/unit/harness.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using Sundrax::TriggerDivider;
using SundraxTest::Values;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMix = 0.18;

struct Targets
{
    double v[Mini::kParamCount];
    explicit Targets(const Values& values)
    {
        for (uint32_t i = 0; i < Mini::kParamCount; ++i)
            v[i] = values[i];
    }
};

Values levels(double threshold, double f, double d2, double d4, double d8, double d16, double output = 1.0)
{
    return {threshold, f, d2, d4, d8, d16, output, 0.0};
}

// Q of a Threshold value, computed the way the engine defines it.
double hysteresis(double threshold)
{
    volatile double t = threshold;
    return Sundrax::Rounded::exp10((t * 54.0 - 60.0) / 20.0);
}

TEST(Engine, SilenceFromResetIsExactlyZeroAtAnyParameters)
{
    const Values cases[] = {
        SundraxTest::defaults(), SundraxTest::uniform(0.0), SundraxTest::uniform(1.0),
        levels(0.0, 1.0, 1.0, 1.0, 1.0, 1.0),
    };
    for (const auto& values : cases)
        for (double rate : {44100.0, 96000.0})
        {
            Targets t(values);
            TriggerDivider e;
            e.setup(rate, t.v);
            for (int k = 0; k < 4800; ++k)
                ASSERT_EQ(e.step(0.0, t.v), 0.0) << "sample " << k << " rate " << rate;
            EXPECT_FALSE(e.armed);
        }
}

TEST(Engine, OutputIsZeroAndParametersStayBeforeAnySetup)
{
    Targets start(SundraxTest::defaults());
    TriggerDivider e;
    e.snapTo(start.v);
    Targets moved(levels(0.0, 1.0, 1.0, 1.0, 1.0, 1.0));
    const auto loud = SundraxTest::sine(2000, 440.0, 44100.0, 4.0);
    for (double x : loud)
        ASSERT_EQ(e.step(x, moved.v), 0.0);
    EXPECT_TRUE(e.armed) << "the trigger runs, only the filters hold the output at 0";
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        EXPECT_EQ(e.paramSmooth[i], start.v[i]) << "id " << i;
}

struct Coefficients
{
    double rate, smooth, hp, lp;
};

Coefficients coefficientsAt(double rate)
{
    Targets t(SundraxTest::defaults());
    TriggerDivider e;
    e.setup(rate, t.v);
    return {e.engineRate, e.smoothCoef, e.hpCoef, e.lpCoef};
}

TEST(Engine, UnusableRatesFallBackTo44100)
{
    const Coefficients ref = coefficientsAt(44100.0);
    EXPECT_EQ(ref.rate, 44100.0);
    for (double rate : {4000.0, 7999.999, 0.0, -48000.0, kNaN, kInf, -kInf})
    {
        const Coefficients c = coefficientsAt(rate);
        EXPECT_EQ(c.rate, 44100.0) << rate;
        EXPECT_EQ(c.smooth, ref.smooth) << rate;
        EXPECT_EQ(c.hp, ref.hp) << rate;
        EXPECT_EQ(c.lp, ref.lp) << rate;
    }
}

TEST(Engine, CoefficientsFollowTheRate)
{
    volatile double r = 8000.0;
    const Coefficients c8 = coefficientsAt(8000.0);
    EXPECT_EQ(c8.rate, 8000.0);
    EXPECT_EQ(c8.smooth, 1.0 - Sundrax::Rounded::exp(-1.0 / (0.005 * r))) << "5 ms glide at the rate itself";
    EXPECT_EQ(c8.hp, Sundrax::Rounded::exp(-125.66370614359172 / r));
    EXPECT_NE(c8.hp, coefficientsAt(44100.0).hp);

    // Up to 50 kHz the corner is a fixed fraction of the rate, so the step
    // factor hardly moves: 1 - exp(-pi/10) up to the last bits.
    volatile double piTenth = 3.141592653589793 / 10.0;
    const double lpBelow50k = 1.0 - std::exp(-piTenth);
    for (double rate : {8000.0, 44100.0, 48000.0, 50000.0})
        EXPECT_NEAR(coefficientsAt(rate).lp, lpBelow50k, 4e-16) << rate;
    EXPECT_EQ(coefficientsAt(44100.0).lp, coefficientsAt(48000.0).lp);

    // Above 50 kHz the corner stays at 10 kHz.
    for (double rate : {96000.0, 192000.0})
    {
        volatile double fs = rate;
        EXPECT_EQ(coefficientsAt(rate).lp, 1.0 - Sundrax::Rounded::exp((-6.283185307179586 * 10000.0) / (fs * 4.0)))
            << rate;
        EXPECT_LT(coefficientsAt(rate).lp, lpBelow50k * 0.75) << rate;
    }
}

TEST(Engine, AutomationGlidesWithFiveMillisecondTimeConstant)
{
    const double rate = 48000.0;
    Targets t(SundraxTest::uniform(0.0));
    TriggerDivider e;
    e.setup(rate, t.v);
    t.v[Mini::kOutput] = 1.0;
    const int fiveMs = 240;
    for (int k = 0; k < fiveMs; ++k)
        e.step(0.0, t.v);
    volatile double one = 1.0;
    EXPECT_NEAR(e.paramSmooth[Mini::kOutput], 1.0 - std::exp(-one), 1e-12);
    for (int k = 0; k < 9 * fiveMs; ++k)
        e.step(0.0, t.v);
    EXPECT_NEAR(e.paramSmooth[Mini::kOutput], 1.0, 1e-4) << "after 50 ms the glide has settled";
    EXPECT_LE(e.paramSmooth[Mini::kOutput], 1.0);

    // A state load instead puts the values in force for the very next sample.
    Targets loaded(SundraxTest::uniform(0.3));
    e.snapTo(loaded.v);
    e.step(0.0, loaded.v);
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        EXPECT_EQ(e.paramSmooth[i], 0.3) << "id " << i;
}

// The engine at rest at 48 kHz with only the fundamental at full level. The
// low-pass step factor is forced to 1/2 so that lp1 after a sample tells at
// how many of its four points the mixer was on.
struct QuarterPoints : ::testing::Test
{
    void restart(double threshold)
    {
        t = Targets(levels(threshold, 1.0, 0.0, 0.0, 0.0, 0.0));
        e = TriggerDivider();
        e.setup(48000.0, t.v);
        e.lpCoef = 0.5;
        Q = hysteresis(threshold);
    }
    // lp1 after a sample whose last `on` points mixed +0.18 and the others 0.
    static double lp1AfterPointsOn(int on)
    {
        double lp = 0.0;
        for (int k = 1; k <= 4; ++k)
            lp = ((k > 4 - on ? kMix : 0.0) - lp) * 0.5 + lp;
        return lp;
    }
    Targets t{SundraxTest::defaults()};
    TriggerDivider e;
    double Q = 0.0;
};

// From rest (R = 0) to h = x the points are x/4, x/2, 3x/4, x; the trigger
// rises at the first point at or above Q. With x = 2Q this is the second
// point (p = Q exactly), not the first (p = Q/2).
TEST_F(QuarterPoints, RisingEdgeAtFirstPointAtOrAboveQ)
{
    const struct
    {
        double xOverQ;
        bool justBelow; // the next double below x instead
        int pointsOn;
    } cases[] = {
        {4.0, false, 4}, {2.0, false, 3}, {2.0, true, 2}, {1.0, false, 1}, {1.0, true, 0}, {-4.0, false, 0},
    };
    for (double threshold : {0.0, 0.48, 1.0}) // Q from -60 to -6 dBFS
        for (const auto& c : cases)
        {
            restart(threshold);
            const double x = c.justBelow ? std::nextafter(c.xOverQ * Q, 0.0) : c.xOverQ * Q;
            e.step(x, t.v);
            const std::string what = "threshold " + std::to_string(threshold) + ", x/Q " + std::to_string(c.xOverQ) +
                                     (c.justBelow ? " (just below)" : "");
            EXPECT_EQ(e.trigHigh, c.pointsOn > 0) << what;
            EXPECT_EQ(e.armed, c.pointsOn > 0) << what;
            EXPECT_EQ(e.lp1, lp1AfterPointsOn(c.pointsOn)) << what;
        }
}

// From High the trigger falls only at a point at or below -Q.
TEST_F(QuarterPoints, FallingEdgeNeedsMinusQ)
{
    const struct
    {
        double xOverQ;
        bool justAbove; // the next double above x (toward 0) instead
        bool falls;
    } cases[] = {
        {-1.0, false, true}, {-1.0, true, false}, {-0.5, false, false}, {0.0, false, false}, {-4.0, false, true},
    };
    for (double threshold : {0.0, 1.0})
        for (const auto& c : cases)
        {
            restart(threshold);
            e.trigHigh = e.armed = true;
            const double x = c.justAbove ? std::nextafter(c.xOverQ * Q, 0.0) : c.xOverQ * Q;
            e.step(x, t.v);
            const std::string what = "threshold " + std::to_string(threshold) + ", x/Q " + std::to_string(c.xOverQ);
            EXPECT_EQ(e.trigHigh, !c.falls) << what;
            EXPECT_EQ(e.divider, c.falls ? 1 : 0) << what;
            EXPECT_TRUE(e.armed) << what;
        }
}

// A square at half the rate makes one edge per sample. After n
// falling edges the divider holds n mod 16, and with the four divided voices
// at full level (fundamental off) the mix is 0.18 x the sum of their signs.
TEST(Engine, DividerCountsFallingEdges)
{
    Targets t(levels(0.0, 0.0, 1.0, 1.0, 1.0, 1.0));
    TriggerDivider e;
    e.setup(48000.0, t.v);
    e.lpCoef = 1.0; // lp1 is then the mix of the last point
    int falling = 0;
    bool wasHigh = false;
    for (int k = 0; k < 200; ++k)
    {
        e.step((k % 2 == 0) ? 0.5 : -0.5, t.v);
        if (wasHigh && !e.trigHigh)
            ++falling;
        ASSERT_NE(wasHigh, e.trigHigh) << "one edge per sample, sample " << k;
        wasHigh = e.trigHigh;
        ASSERT_EQ(e.divider, falling % 16) << "sample " << k;
        int signs = 0;
        for (int bit = 0; bit < 4; ++bit)
            signs += (falling >> bit) & 1 ? 1 : -1;
        ASSERT_NEAR(e.lp1, kMix * signs, 1e-12) << "after " << falling << " falling edges";
        if (falling > 0 && falling % 16 == 0)
        {
            ASSERT_NEAR(e.lp1, -4 * kMix, 1e-12) << "all divided voices back to minus";
        }
    }
    EXPECT_EQ(falling, 100);
}

// Lengths of the runs of equal lp1 values (with lpCoef 1: the mix) after the
// mixer starts, and the values seen.
struct Runs
{
    std::vector<int> lengths;
    std::vector<double> values;
    int zerosBeforeArming = 0;
};

Runs mixRuns(const Values& values, int samples)
{
    Targets t(values);
    TriggerDivider e;
    e.setup(48000.0, t.v);
    e.lpCoef = 1.0;
    Runs runs;
    const auto input = SundraxTest::sine(samples, 1000.0, 48000.0, 1.0);
    for (double x : input)
    {
        e.step(x, t.v);
        if (!e.armed)
        {
            EXPECT_EQ(e.lp1, 0.0);
            ++runs.zerosBeforeArming;
            continue;
        }
        if (runs.values.empty() || e.lp1 != runs.values.back())
        {
            runs.values.push_back(e.lp1);
            runs.lengths.push_back(0);
        }
        ++runs.lengths.back();
    }
    return runs;
}

TEST(Engine, FundamentalAloneIsASquareAtTheInputFrequency)
{
    // 1 kHz at 48 kHz: 48 samples a period, the trigger high for about half.
    const Runs r = mixRuns(levels(0.48, 1.0, 0.0, 0.0, 0.0, 0.0), 4800);
    ASSERT_GE(r.values.size(), 190u);
    EXPECT_NEAR(r.values[0], kMix, 1e-15) << "starts at the rising edge";
    for (size_t i = 0; i < r.values.size(); ++i)
        EXPECT_NEAR(r.values[i], (i % 2 == 0) ? kMix : -kMix, 1e-15) << "run " << i;
    for (size_t i = 1; i + 1 < r.lengths.size(); ++i)
        EXPECT_NEAR(r.lengths[i], 24, 1) << "run " << i;
}

TEST(Engine, DivideTwoAloneIsASquareAtHalfTheFrequency)
{
    const Runs r = mixRuns(levels(0.48, 0.0, 1.0, 0.0, 0.0, 0.0), 4800);
    ASSERT_GE(r.values.size(), 95u);
    EXPECT_NEAR(r.values[0], -kMix, 1e-15) << "minus from the first rising edge to the first falling edge";
    EXPECT_NEAR(r.lengths[0], 24, 1) << "the first run ends at the first falling edge";
    for (size_t i = 1; i < r.values.size(); ++i)
        EXPECT_NEAR(r.values[i], (i % 2 == 1) ? kMix : -kMix, 1e-15) << "run " << i;
    for (size_t i = 1; i + 1 < r.lengths.size(); ++i)
        EXPECT_NEAR(r.lengths[i], 48, 1) << "one full input period per run, run " << i;
}

// A bad sample must leave exactly the trace of its stand-in.
TEST(Engine, NonFiniteInputActsAsZeroAndLargeInputIsClampedTo16)
{
    const struct
    {
        double bad;
        double standIn;
    } cases[] = {
        {kNaN, 0.0}, {kInf, 0.0}, {-kInf, 0.0}, {1000.0, 16.0}, {-1e300, -16.0}, {16.5, 16.0},
    };
    const auto input = SundraxTest::sine(2000, 700.0, 48000.0, 0.8);
    for (const auto& c : cases)
    {
        Targets t(SundraxTest::defaults());
        TriggerDivider a, b;
        a.setup(48000.0, t.v);
        b.setup(48000.0, t.v);
        for (size_t k = 0; k < input.size(); ++k)
        {
            const double x = input[k];
            const double ya = a.step(k == 500 ? c.bad : x, t.v);
            const double yb = b.step(k == 500 ? c.standIn : x, t.v);
            ASSERT_EQ(ya, yb) << "bad " << c.bad << " sample " << k;
            if (k == 500)
            {
                ASSERT_EQ(a.hpIn, c.standIn) << "the clamped input is what the engine keeps";
            }
        }
        EXPECT_TRUE(std::isfinite(a.hpIn) && std::isfinite(a.hpOut) && std::isfinite(a.dcTrack));
    }
}

TEST(Engine, SignalBelowThresholdNeverTriggers)
{
    const struct
    {
        double threshold;
        double amplitude;
    } cases[] = {
        {0.48, 1e-3}, // Q about 0.0198
        {1.0, 0.4},   // Q about 0.501 (-6 dBFS)
        {0.0, 0.9e-3},
    };
    for (const auto& c : cases)
    {
        Targets t(levels(c.threshold, 1.0, 1.0, 1.0, 1.0, 1.0));
        TriggerDivider e;
        e.setup(48000.0, t.v);
        for (double x : SundraxTest::sine(48000, 440.0, 48000.0, c.amplitude))
            ASSERT_EQ(e.step(x, t.v), 0.0) << "threshold " << c.threshold;
        EXPECT_FALSE(e.armed);
    }
}

TEST(Engine, OutputDecaysToZeroWhenTheSignalStops)
{
    Targets t(SundraxTest::defaults());
    TriggerDivider e;
    e.setup(48000.0, t.v);
    double peak = 0.0;
    for (double x : SundraxTest::sine(4800, 220.0, 48000.0, 0.5))
        peak = std::max(peak, std::fabs(e.step(x, t.v)));
    ASSERT_GT(peak, 0.01);
    double y = 0.0;
    for (int k = 0; k < 24000; ++k) // 0.5 s, about 60 time constants of the DC tracker
        y = e.step(0.0, t.v);
    EXPECT_TRUE(e.armed) << "the mixer keeps its last constant";
    EXPECT_LT(std::fabs(y), 1e-12);
}

// The trim is a pure gain on what is left after the DC tracker: -36 dB at
// Output 0, -6 dB at 5/7, +6 dB at 1.
TEST(Engine, OutputTrimSpansMinus36ToPlus6Decibels)
{
    const struct
    {
        double output;
        double db;
    } cases[] = {{0.0, -36.0}, {0.5, -15.0}, {Mini::kOutputDefaultNormalized, -6.0}, {1.0, 6.0}};
    const auto input = SundraxTest::sine(4800, 300.0, 48000.0, 0.7);
    for (const auto& c : cases)
    {
        Values v = SundraxTest::defaults();
        v[Mini::kOutput] = c.output;
        Targets t(v);
        TriggerDivider e;
        e.setup(48000.0, t.v);
        int measured = 0;
        for (double x : input)
        {
            const double y = e.step(x, t.v);
            const double beforeTrim = e.lp2 - e.dcTrack;
            if (std::fabs(beforeTrim) > 1e-6)
            {
                ++measured;
                ASSERT_NEAR(20.0 * std::log10(y / beforeTrim), c.db, 1e-9) << "Output " << c.output;
            }
        }
        EXPECT_GT(measured, 4000);
    }
}

// A state or smoothed value is either 0 or a normal double.
::testing::AssertionResult noSubnormals(const TriggerDivider& e)
{
    const double states[] = {e.hpOut, e.trigPrev, e.lp1, e.lp2, e.dcTrack};
    for (double v : states)
        if (v != 0.0 && std::fabs(v) < DBL_MIN)
            return ::testing::AssertionFailure() << "subnormal state " << v;
    for (double v : e.paramSmooth)
        if (v != 0.0 && std::fabs(v) < DBL_MIN)
            return ::testing::AssertionFailure() << "subnormal smoothed value " << v;
    return ::testing::AssertionSuccess();
}

// After a note, digital silence (or a constant input, which the high-pass
// turns into silence) ends in exact zeros, and no state ever lingers as a
// subnormal: left alone they would sink there after about 5.6 s and stay.
TEST(Engine, SilenceAfterANoteEndsInExactZeros)
{
    const struct
    {
        const char* name;
        double rate;
        Values after; // targets once the note has stopped
        double input; // the constant input after the note
    } cases[] = {
        {"defaults", 48000.0, SundraxTest::defaults(), 0.0},
        {"defaults at 192 kHz", 192000.0, SundraxTest::defaults(), 0.0},
        {"voice levels glide to 0", 48000.0, levels(0.48, 0.0, 0.0, 0.0, 0.0, 0.0, Mini::kOutputDefaultNormalized), 0.0},
        {"every voice at full level, trim +6 dB", 48000.0, levels(0.48, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0), 0.0},
        {"a constant input", 48000.0, SundraxTest::defaults(), 0.25},
        {"Output glides to 0", 48000.0, levels(0.48, 0.65, 0.45, 0.2, 0.0, 0.0, 0.0), 0.0},
    };
    const double silenceSeconds = 8.0;
    const double zeroWithinSeconds = 6.0;
    for (const auto& c : cases)
    {
        Targets playing(SundraxTest::defaults());
        Targets after(c.after);
        TriggerDivider e;
        e.setup(c.rate, playing.v);
        double peak = 0.0;
        for (double x : SundraxTest::sine(static_cast<int>(c.rate / 2), 220.0, c.rate, 0.6))
            peak = std::max(peak, std::fabs(e.step(x, playing.v)));
        ASSERT_GT(peak, 0.01) << c.name;

        const long total = static_cast<long>(silenceSeconds * c.rate);
        long lastNonZero = -1;
        for (long k = 0; k < total; ++k)
        {
            if (e.step(c.input, after.v) != 0.0)
                lastNonZero = k;
            ASSERT_TRUE(noSubnormals(e)) << c.name << ", sample " << k;
        }
        EXPECT_LT(lastNonZero, static_cast<long>(zeroWithinSeconds * c.rate))
            << c.name << ": the output is exactly 0 from " << (lastNonZero + 1) / c.rate << " s";
        EXPECT_EQ(e.hpOut, 0.0) << c.name;
        EXPECT_TRUE(e.armed) << c.name << ": the mixer still holds its last constant";
    }
}

// The engine's arithmetic written out plainly, one operation after the
// other, with subnormal states and smoothed values set to 0: no cached
// powers, no skipped glide, no rest.
struct PlainEngine
{
    explicit PlainEngine(const TriggerDivider& tuned)
        : smoothCoef(tuned.smoothCoef), hpCoef(tuned.hpCoef), lpCoef(tuned.lpCoef)
    {
        std::memcpy(s, tuned.paramSmooth, sizeof s);
    }

    static double flushed(double v) { return std::fabs(v) < DBL_MIN ? 0.0 : v; }

    double step(double input, const double (&t)[Mini::kParamCount])
    {
        double x = std::isfinite(input) ? input : 0.0;
        x = x < -16.0 ? -16.0 : (x > 16.0 ? 16.0 : x);
        const double h = (x - hpIn) + hpOut * hpCoef;
        hpIn = x;
        for (int i = 0; i < 8; ++i)
            s[i] = flushed((t[i] - s[i]) * smoothCoef + s[i]);
        const double Q = Sundrax::Rounded::exp10((std::isfinite(s[0]) && s[0] >= 0.0)
                                                     ? ((s[0] < 1.0 ? s[0] : 1.0) * 54.0 - 60.0) / 20.0
                                                     : -3.0);
        const double R = trigPrev;
        const double U = h - R;
        for (int k = 1; k <= 4; ++k)
        {
            const double p = (k * U) * 0.25 + R;
            if (high && p <= -Q)
            {
                high = false;
                divider = (divider + 1) & 15;
            }
            else if (!high && p >= Q)
                high = armed = true;
            double v = 0.0;
            if (armed)
                v = (((((high ? s[1] : -s[1]) + ((divider & 1) ? s[2] : -s[2])) + ((divider & 2) ? s[3] : -s[3])) +
                      ((divider & 4) ? s[4] : -s[4])) +
                     ((divider & 8) ? s[5] : -s[5])) *
                    kMix;
            lp1 = (v - lp1) * lpCoef + lp1;
            lp2 = (lp1 - lp2) * lpCoef + lp2;
        }
        dcTrack = dcTrack * hpCoef + (1.0 - hpCoef) * lp2;
        const double g = Sundrax::Rounded::exp10((std::isfinite(s[6]) && s[6] >= 0.0)
                                                     ? ((s[6] < 1.0 ? s[6] : 1.0) * 42.0 - 36.0) / 20.0
                                                     : -1.8);
        const double y = (lp2 - dcTrack) * g;
        hpOut = trigPrev = flushed(h);
        lp1 = flushed(lp1);
        lp2 = flushed(lp2);
        dcTrack = flushed(dcTrack);
        return y;
    }

    double smoothCoef, hpCoef, lpCoef;
    double s[8];
    double hpIn = 0.0, hpOut = 0.0, trigPrev = 0.0, lp1 = 0.0, lp2 = 0.0, dcTrack = 0.0;
    bool high = false, armed = false;
    int32_t divider = 0;
};

::testing::AssertionResult sameState(const TriggerDivider& e, const PlainEngine& p)
{
    const double a[] = {e.hpIn, e.hpOut, e.trigPrev, e.lp1, e.lp2, e.dcTrack};
    const double b[] = {p.hpIn, p.hpOut, p.trigPrev, p.lp1, p.lp2, p.dcTrack};
    if (std::memcmp(a, b, sizeof a) != 0 || std::memcmp(e.paramSmooth, p.s, sizeof p.s) != 0)
        return ::testing::AssertionFailure() << "lp2 " << e.lp2 << " vs " << p.lp2 << ", dcTrack " << e.dcTrack
                                             << " vs " << p.dcTrack;
    if (e.trigHigh != p.high || e.armed != p.armed || e.divider != p.divider)
        return ::testing::AssertionFailure() << "trigger or divider";
    return ::testing::AssertionSuccess();
}

// The engine's shortcuts (powers computed only for new values, the glide
// skipped once it stands still, the return at rest) leave every state bit as
// the plain arithmetic has it, over a random run of notes, silences, constant
// and bad inputs, parameter jumps, automation, glides to 0, state loads and
// resets. The
// one difference allowed: at rest the output is exactly 0 where the plain
// arithmetic leaves its constant rounding residue. SUNDRAX_SEED repeats a run.
TEST(Engine, ShortcutsKeepEveryBitOfThePlainArithmetic)
{
    const char* seedText = std::getenv("SUNDRAX_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20240611u;
    std::mt19937 random(seed);
    auto uniform = [&random](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };

    const double rate = 8000.0; // the long silences take fewer samples at a low rate
    Targets t(SundraxTest::defaults());
    TriggerDivider e;
    e.setup(rate, t.v);
    PlainEngine plain(e);

    long restSamples = 0;
    long sample = 0;
    for (int segment = 0; segment < 400; ++segment)
    {
        int kind = static_cast<int>(random() % 8);
        int length = 1 + static_cast<int>(random() % 2000);
        if (segment % 100 == 50)
        {
            // Silence or a constant, long enough to come to rest.
            kind = segment % 200 == 50 ? 7 : 2;
            length = static_cast<int>(7.0 * rate);
        }
        const double hz = uniform(40.0, 1500.0);
        const double amplitude = uniform(0.0, 1.2);
        const double dc = uniform(-1.0, 1.0);
        // Now and then Threshold and Output are automated: a new target every 16 samples.
        const bool automated = random() % 4 == 0;
        const double rampFrom = uniform(0.0, 1.0), rampBy = uniform(-0.01, 0.01);

        const int change = static_cast<int>(random() % 6);
        if (change == 0)
            t.v[random() % 7] = uniform(0.0, 1.0);
        else if (change == 1)
            t.v[1 + random() % 5] = 0.0;
        else if (change == 2 && random() % 4 == 0)
        {
            for (double& v : t.v)
                v = uniform(0.0, 1.0);
            e.snapTo(t.v);
            std::memcpy(plain.s, t.v, sizeof plain.s);
        }
        else if (change == 3 && random() % 8 == 0)
        {
            e.reset(t.v);
            plain = PlainEngine(e);
        }

        for (int k = 0; k < length; ++k, ++sample)
        {
            if (automated && k % 16 == 0)
            {
                t.v[Mini::kThreshold] = std::fabs(std::fmod(rampFrom + rampBy * (k / 16), 2.0) - 1.0);
                t.v[Mini::kOutput] = 1.0 - t.v[Mini::kThreshold];
            }
            double x = 0.0;
            switch (kind)
            {
            case 0:
            case 1:
                x = amplitude * std::sin(6.283185307179586 * hz * k / rate);
                break;
            case 2:
                x = dc;
                break;
            case 3:
                x = (k % 97 == 0) ? kNaN : (k % 89 == 0 ? 1e6 : 0.0);
                break;
            case 4:
                x = 1e-310 * std::sin(0.1 * k); // subnormal input
                break;
            default:
                break; // silence
            }
            const double y = e.step(x, t.v);
            const double yPlain = plain.step(x, t.v);
            ASSERT_TRUE(sameState(e, plain)) << "seed " << seed << ", sample " << sample;
            if (y != yPlain || std::signbit(y) != std::signbit(yPlain))
            {
                ++restSamples;
                ASSERT_EQ(y, 0.0) << "seed " << seed << ", sample " << sample;
                ASSERT_LT(std::fabs(yPlain), 1e-12) << "seed " << seed << ", sample " << sample;
                ASSERT_EQ(plain.hpOut, 0.0) << "seed " << seed << ", sample " << sample;
            }
        }
    }
    EXPECT_GT(restSamples, 0) << "the run must reach rest with a residue to drop, seed " << seed;
}

} // namespace
