// What the effect sounds like, through the built binary, against expectations
// that do not come from its engine: a plain model of the signal path written
// out in this file (sample tables that must match bit for bit), values worked
// out by hand for the first samples of a step, and physical properties of the
// filters, the trigger and the parameter glide measured at the output. The
// model's e^x and 10^x are the correctly rounded ones, which the maths tests
// check against GNU MPFR.
#include "tests/plugin/plugin_fixture.h"

#include "host/processor_driver.h"
#include "processor/math/rounded_exp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

namespace PluginTests {
namespace {

using SundraxHost::Audio;
using SundraxHost::DriverSetup;
using SundraxHost::ParameterChanges;
using SundraxHost::ProcessorDriver;

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kOutputMinus6dB = 0.7142857142857143; // Output 5/7

using Settings = std::vector<double>; // the eight normalized values, by parameter id

// The signal path of one mono sample, written from the effect's description
// as plainly as possible: every product, quotient, sum and difference is
// rounded on its own in the order written (the build has no fused
// multiply-add), and exp and pow are the standard library's, so a faithful
// engine gives the same doubles.
class Model
{
public:
    Model(double sampleRate, const Settings& initial) : target(initial), smooth(initial)
    {
        double e = -0.0045351473922902496;
        double fs = 44100.0;
        if (std::isfinite(sampleRate) && sampleRate >= 8000.0)
        {
            e = -1.0 / (0.005 * sampleRate);
            fs = sampleRate;
        }
        smoothStep = 1.0 - Sundrax::Rounded::exp(e);
        pole20Hz = Sundrax::Rounded::exp(-125.66370614359172 / fs);
        const double corner = 0.2 * fs < 10000.0 ? 0.2 * fs : 10000.0;
        lowPassStep = 1.0 - Sundrax::Rounded::exp((-6.283185307179586 * corner) / (fs * 4.0));
    }

    // A host point: Bypass switches at one half, the others are clamped.
    void setTarget(ParamID id, double v)
    {
        if (id == 7)
            target[7] = v >= 0.5 ? 1.0 : 0.0;
        else
            target[id] = std::isfinite(v) ? std::min(std::max(v, 0.0), 1.0) : 0.0;
    }
    bool bypassed() const { return target[7] >= 0.5; }

    double step(double m)
    {
        double x = std::isfinite(m) ? m : 0.0;
        x = std::min(std::max(x, -16.0), 16.0);

        const double h = (x - inPrev) + hpPrev * pole20Hz;
        inPrev = x;
        hpPrev = h;

        for (size_t i = 0; i < 8; ++i)
            smooth[i] = (target[i] - smooth[i]) * smoothStep + smooth[i];
        const double T = smooth[0];
        const double O = smooth[6];

        const double thresholdExponent = (std::isfinite(T) && T >= 0.0) ? (std::min(T, 1.0) * 54.0 - 60.0) / 20.0 : -3.0;
        const double Q = Sundrax::Rounded::exp10(thresholdExponent);

        const double R = start;
        const double U = h - R;
        for (int k = 1; k <= 4; ++k)
        {
            const double p = (k * U) * 0.25 + R;
            if (high && p <= -Q)
            {
                high = false;
                counter = (counter + 1) % 16;
            }
            else if (!high && p >= Q)
            {
                high = true;
                armed = true;
            }
            double v = 0.0;
            if (armed)
            {
                const double f0 = high ? smooth[1] : -smooth[1];
                const double f2 = (counter & 1) ? smooth[2] : -smooth[2];
                const double f4 = (counter & 2) ? smooth[3] : -smooth[3];
                const double f8 = (counter & 4) ? smooth[4] : -smooth[4];
                const double f16 = (counter & 8) ? smooth[5] : -smooth[5];
                v = ((((f0 + f2) + f4) + f8) + f16) * 0.18;
            }
            stage1 = (v - stage1) * lowPassStep + stage1;
            stage2 = (stage1 - stage2) * lowPassStep + stage2;
        }
        start = h;

        dc = dc * pole20Hz + (1.0 - pole20Hz) * stage2;

        const double gainExponent = (std::isfinite(O) && O >= 0.0) ? (std::min(O, 1.0) * 42.0 - 36.0) / 20.0 : -1.8;
        return (stage2 - dc) * Sundrax::Rounded::exp10(gainExponent);
    }

private:
    Settings target, smooth;
    double smoothStep = 0.0, pole20Hz = 0.0, lowPassStep = 0.0;
    double inPrev = 0.0, hpPrev = 0.0, start = 0.0, stage1 = 0.0, stage2 = 0.0, dc = 0.0;
    bool high = false, armed = false;
    int counter = 0;
};

struct Point
{
    int64_t sample;
    ParamID id;
    double value;
};

// Runs the built plug-in from a loaded state, with host points at the given
// samples, and returns its output.
Audio renderPlugin(const DriverSetup& setup, const Settings& state, const Audio& input,
                   const std::vector<Point>& points = {})
{
    auto effect = loadEffect();
    if (!effect)
        return {};
    ProcessorDriver driver(effect->component());
    EXPECT_TRUE(driver.start(setup, false));
    EXPECT_TRUE(driver.loadState(processorRecord(state)));
    Audio out = driver.render(input, [&](int64_t start, int32 length, ParameterChanges& changes) {
        for (const Point& p : points)
            if (p.sample >= start && p.sample < start + length)
                changes.appendQueue(p.id)->add(static_cast<int32>(p.sample - start), p.value);
    });
    driver.stop();
    return out;
}

// The model's output for the same run: the points due at a sample are
// applied before it; while bypassed the inputs are copied instead.
Audio renderModel(const DriverSetup& setup, const Settings& state, const Audio& input,
                  const std::vector<Point>& points = {})
{
    Model model(setup.sampleRate, state);
    const bool narrow = setup.sampleSize == kSample32;
    const auto sample = [&](size_t c, size_t k) {
        const double x = input[c][k];
        return narrow ? static_cast<double>(static_cast<float>(x)) : x;
    };
    Audio out(input.size(), std::vector<double>(input[0].size()));
    for (size_t k = 0; k < input[0].size(); ++k)
    {
        for (const Point& p : points)
            if (p.sample == static_cast<int64_t>(k))
                model.setTarget(p.id, p.value);
        const double in0 = sample(0, k);
        const double in1 = input.size() > 1 ? sample(1, k) : in0;
        const double y = model.step(0.5 * (in0 + in1));
        for (size_t c = 0; c < out.size(); ++c)
        {
            const double v = model.bypassed() ? (c == 0 ? in0 : in1) : y;
            out[c][k] = narrow ? static_cast<double>(static_cast<float>(v)) : v;
        }
    }
    return out;
}

// Reproducible test signals.
struct Noise
{
    uint64_t state;
    double next() // uniform in [-1, 1)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

std::vector<double> tone(size_t n, double rate, double hz, double amplitude, double decayPerSecond = 0.0)
{
    std::vector<double> s(n);
    for (size_t k = 0; k < n; ++k)
    {
        const double t = static_cast<double>(k) / rate;
        s[k] = amplitude * std::exp(-decayPerSecond * t) * std::sin(2.0 * kPi * hz * t);
    }
    return s;
}

std::string firstDifference(const Audio& got, const Audio& want)
{
    for (size_t c = 0; c < want.size(); ++c)
        for (size_t k = 0; k < want[c].size(); ++k)
            if (std::memcmp(&got[c][k], &want[c][k], sizeof(double)) != 0)
            {
                std::ostringstream s;
                s.precision(17);
                s << "channel " << c << " sample " << k << ": plug-in " << got[c][k] << ", model " << want[c][k];
                return s.str();
            }
    return {};
}

// Whole runs, sample for sample: rates with both corner rules and the rate
// fallback, every voice, thresholds across the range, bad input samples,
// silence after sound, automation and bypass in odd-sized blocks, both
// sample sizes.
TEST(Sound, OutputEqualsThePlainModelBitForBit)
{
    struct Case
    {
        const char* what;
        double rate;
        int32 sampleSize;
        int32 block;
        Settings state;
        std::vector<std::vector<double>> input; // one or two channels
        std::vector<Point> points;
    };
    std::vector<Case> cases;

    {
        auto x = tone(12000, 48000.0, 220.0, 0.6, 4.0);
        const auto hi = tone(12000, 48000.0, 3100.0, 0.05);
        for (size_t k = 0; k < x.size(); ++k)
            x[k] += hi[k];
        cases.push_back({"default settings, decaying 220 Hz with a 3.1 kHz overtone", 48000.0, kSample64, 256,
                         kDefaults, {x}, {}});
    }
    {
        Noise noise{12345};
        std::vector<double> x(10000);
        for (double& v : x)
            v = 0.3 * noise.next();
        cases.push_back({"all five voices, low threshold, full trim, seeded noise", 44100.0, kSample64, 64,
                         {0.2, 0.9, 0.7, 0.5, 0.3, 0.1, 1.0, 0.0}, {x}, {}});
    }
    {
        auto x = tone(19200, 96000.0, 150.0, 0.9);
        x[1000] = kNaN;
        x[2001] = kInf;
        x[3002] = -kInf;
        x[4003] = 1000.0;
        x[4004] = -1e300;
        std::fill(x.begin() + 9600, x.end(), 0.0); // silence: the DC tracker takes the constant mix away
        cases.push_back({"96 kHz (10 kHz corner), divided voices only, bad samples, then silence", 96000.0,
                         kSample64, 128, {0.6, 0.0, 0.5, 0.5, 0.5, 0.5, 0.9, 0.0}, {x}, {}});
    }
    cases.push_back({"an unusable rate runs at 44.1 kHz coefficients; threshold at its top", 4000.0, kSample64, 100,
                     {1.0, 1.0, 0.0, 0.4, 0.0, 0.8, 0.3, 0.0}, {tone(8000, 4000.0, 90.0, 0.9)}, {}});
    cases.push_back({"8 kHz, the lowest rate used as it is", 8000.0, kSample64, 33,
                     {0.3, 0.5, 0.5, 0.5, 0.5, 0.5, kOutputMinus6dB, 0.0}, {tone(4000, 8000.0, 310.0, 0.7)}, {}});
    {
        const auto left = tone(14400, 48000.0, 110.0, 0.5, 2.0);
        const auto right = tone(14400, 48000.0, 164.8, 0.4);
        const std::vector<Point> points = {
            {0, 1, 1.0},      {1500, 0, 0.9},    {1501, 6, 0.2},   {3000, 2, 1.0},  {3000, 1, 0.0},
            {4444, 7, 1.0},   {5000, 0, 0.1},    {6001, 7, 0.0},   {7777, 5, 0.75}, {9000, 3, 0.33},
            {9000, 3, 0.66},  {10240, 6, 1.0},   {12000, 0, 0.48}, {13001, 4, 1.0},
        };
        cases.push_back({"stereo, automation glides and bypass in blocks of 97", 48000.0, kSample64, 97,
                         {0.48, 0.0, 0.0, 0.0, 0.0, 0.0, kOutputMinus6dB, 0.0}, {left, right}, points});
        cases.push_back({"the same in 32-bit samples", 48000.0, kSample32, 97,
                         {0.48, 0.0, 0.0, 0.0, 0.0, 0.0, kOutputMinus6dB, 0.0}, {left, right}, points});
    }

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DriverSetup setup;
        setup.channels = static_cast<int32>(c.input.size());
        setup.sampleRate = c.rate;
        setup.sampleSize = c.sampleSize;
        setup.blockSize = c.block;
        const Audio want = renderModel(setup, c.state, c.input, c.points);
        const Audio got = renderPlugin(setup, c.state, c.input, c.points);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(firstDifference(got, want), "");
        double energy = 0.0;
        for (double v : want[0])
            energy += v * v;
        EXPECT_GT(energy, 1.0) << "the case makes sound";
    }
}

// A step of 0.5 from rest at 48 kHz with Threshold 0 and only the
// fundamental: the trigger rises at the first quarter point and stays high
// (the high-passed step decays but never turns negative), so the mixer is a
// step of 0.18 at the four-times rate. With a = 1 - exp(-pi/10) the step
// factor of each low-pass stage and b = 1 - a, the second stage after n
// points is 0.18 (1 - b^n - n a b^n); output sample k takes n = 4(k + 1),
// subtracts the DC tracker d_k = c d_(k-1) + (1 - c) lp2 with
// c = exp(-2 pi 20 / 48000), and is trimmed by -6 dB. Worked out to 17
// digits apart from the plug-in.
TEST(Sound, StepFromRestFollowsTheWorkedOutValues)
{
    const struct
    {
        size_t sample;
        double value;
    } worked[] = {
        {0, 0.036753298017665824},   {1, 0.066873754950095136},    {2, 0.080921633994686977},
        {3, 0.086358286388894498},   {10, 0.087881226629534015},   {100, 0.069434223269554061},
        {1000, 0.0065809912932287155}, {2000, 0.00048007713429871267},
    };
    DriverSetup setup;
    setup.channels = 1;
    setup.sampleRate = 48000.0;
    setup.sampleSize = kSample64;
    setup.blockSize = 128;
    const Audio out =
        renderPlugin(setup, {0.0, 1.0, 0.0, 0.0, 0.0, 0.0, kOutputMinus6dB, 0.0}, {std::vector<double>(2400, 0.5)});
    ASSERT_EQ(out.size(), 1u);
    for (const auto& w : worked)
        EXPECT_NEAR(out[0][w.sample], w.value, 1e-13) << "sample " << w.sample;

    // Once the low-pass stages have settled the output is the DC tracker's
    // decay alone: a 20 Hz pole, time constant 1 / (2 pi 20 Hz) = 7.958 ms.
    const double tauMs = 1000.0 * (2000 - 1000) / 48000.0 / std::log(out[0][1000] / out[0][2000]);
    EXPECT_NEAR(tauMs, 1000.0 / (2.0 * kPi * 20.0), 0.001) << "ms";
}

// The input high-pass at 20 Hz. A pulse of amplitude A and length N leaves
// the high-passed signal at A c^N, so when the pulse ends it swings to
// -A (1 - c^N). With the hysteresis Q = (1 - 1/e) A the trigger falls (and
// the fundamental's sign turns) only when c^N <= 1/e, that is when the pulse
// lasts at least one time constant of the filter: 1 / (2 pi 20 Hz).
TEST(Sound, InputHighPassHasThe20HzTimeConstant)
{
    const double threshold = 0.48;
    const double Q = std::pow(10.0, (threshold * 54.0 - 60.0) / 20.0);
    const double A = Q / (1.0 - std::exp(-1.0));
    const Settings state = {threshold, 1.0, 0.0, 0.0, 0.0, 0.0, kOutputMinus6dB, 0.0};
    for (double rate : {44100.0, 96000.0})
    {
        DriverSetup setup;
        setup.channels = 1;
        setup.sampleRate = rate;
        setup.sampleSize = kSample64;
        setup.blockSize = 256;
        // Whether the fundamental has turned negative 1 ms after a pulse of n samples.
        const auto turns = [&](int n) {
            const int after = static_cast<int>(rate / 1000.0);
            std::vector<double> x(static_cast<size_t>(n + after), 0.0);
            std::fill(x.begin(), x.begin() + n, A);
            const Audio out = renderPlugin(setup, state, {x});
            return !out.empty() && out[0].back() < 0.0;
        };
        const double expected = rate / (2.0 * kPi * 20.0); // samples
        int shortest = 1, longest = static_cast<int>(3.0 * expected);
        ASSERT_FALSE(turns(shortest)) << rate;
        ASSERT_TRUE(turns(longest)) << rate;
        while (longest - shortest > 1)
        {
            const int mid = (shortest + longest) / 2;
            (turns(mid) ? longest : shortest) = mid;
        }
        EXPECT_NEAR(longest * 1000.0 / rate, 1000.0 / (2.0 * kPi * 20.0), 0.04) << "ms at " << rate << " Hz";
    }
}

// Level of the component at `hz` in out[from, from + n), by correlation.
double levelAt(const std::vector<double>& out, size_t from, size_t n, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (size_t k = from; k < from + n; ++k)
    {
        const double w = 2.0 * kPi * hz * static_cast<double>(k) / rate;
        re += out[k] * std::cos(w);
        im += out[k] * std::sin(w);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(n);
}

// The two low-pass stages, each with its corner at 20 % of the rate (at
// most 10 kHz): at the corner each one-pole is about -3 dB, together about
// -6 dB. A sine at the corner frequency drives the fundamental alone, a
// square whose fundamental has the amplitude 4/pi x 0.18 before the filters;
// the trim is -6 dB, and the DC tracker is transparent up there.
TEST(Sound, TwoLowPassStagesAreSixDecibelsDownAtTheCorner)
{
    const Settings state = {0.48, 1.0, 0.0, 0.0, 0.0, 0.0, kOutputMinus6dB, 0.0};
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        const double corner = std::min(0.2 * rate, 10000.0);
        DriverSetup setup;
        setup.channels = 1;
        setup.sampleRate = rate;
        setup.sampleSize = kSample64;
        const size_t settle = static_cast<size_t>(rate / 20.0);
        const size_t window = 4800; // whole periods of the tone at each of these rates
        const Audio out = renderPlugin(setup, state, {tone(settle + window, rate, corner, 0.5)});
        ASSERT_EQ(out.size(), 1u);
        const double square = 4.0 / kPi * 0.18 * std::pow(10.0, -6.0 / 20.0);
        const double db = 20.0 * std::log10(levelAt(out[0], settle, window, corner, rate) / square);
        EXPECT_NEAR(db, -6.0, 0.5) << "at " << rate << " Hz, corner " << corner << " Hz";
    }
}

// Threshold glides with the 5 ms time constant, and so does the hysteresis
// it sets. An alternating input whose high-passed peaks H sit at the
// Threshold value T* = (20 log10 H + 60) / 54 stays below -6 dBFS; after an
// automation point from 1 to 0 the trigger first rises once the glide
// 1 -> 0 has come down to T*, 5 ms x ln(1 / T*) later.
TEST(Sound, ThresholdGlidesIntoTheHysteresis)
{
    const double rate = 48000.0;
    const double amplitude = 0.0224; // about -33 dBFS
    const double pole = std::exp(-2.0 * kPi * 20.0 / rate);
    const double peak = 2.0 * amplitude / (1.0 + pole); // the high-pass at half the rate, settled
    const double crossing = (20.0 * std::log10(peak) + 60.0) / 54.0;
    const double expectedMs = 5.0 * std::log(1.0 / crossing);

    const int64_t pointAt = 9600 + 37; // 200 ms in, after the high-pass has settled
    std::vector<double> x(9600 + 4800);
    for (size_t k = 0; k < x.size(); ++k)
        x[k] = (k % 2 == 0) ? amplitude : -amplitude;
    DriverSetup setup;
    setup.channels = 1;
    setup.sampleRate = rate;
    setup.sampleSize = kSample64;
    setup.blockSize = 100;
    const Audio out =
        renderPlugin(setup, {1.0, 1.0, 0.0, 0.0, 0.0, 0.0, kOutputMinus6dB, 0.0}, {x}, {{pointAt, 0, 0.0}});
    ASSERT_EQ(out.size(), 1u);
    const auto first = std::find_if(out[0].begin(), out[0].end(), [](double v) { return v != 0.0; });
    ASSERT_NE(first, out[0].end()) << "the trigger never rose";
    const double onsetMs = static_cast<double>((first - out[0].begin()) - pointAt) * 1000.0 / rate;
    EXPECT_NEAR(onsetMs, expectedMs, 2.5 * 1000.0 / rate) << "ms after the point (within 2.5 samples)";
}

} // namespace
} // namespace PluginTests
