/*
 * Synthesizes a fixed table of notes by adding decaying harmonics and a short noise burst for each
 * into one shared mono buffer, then scales the whole to the demo's peak level. The buffer is sized
 * from the latest note end before any note is rendered. One noise state runs through all the notes
 * in table order, so reordering the table changes the noise as well as the tune.
 */
#include "tools/render/demo_riff.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Render {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kEighthSeconds = 0.25; // 120 beats per minute
// Longer than kReleaseLengthSeconds, so the last note's release fits in the buffer.
constexpr double kTailSeconds = 0.25;   // silence after the last note

constexpr double kAttackSeconds = 0.0015;
constexpr double kReleaseSeconds = 0.015; // string damped by the next note
constexpr double kReleaseLengthSeconds = 0.08;
constexpr double kOpenDecaySeconds = 0.9;
constexpr double kMutedDecaySeconds = 0.09;
constexpr double kHeldDecaySeconds = 0.6; // the last note falls below the default threshold
constexpr double kPluckPosition = 0.13;   // fraction of the string length from the bridge
constexpr int kMaxHarmonics = 24;
constexpr double kHarmonicLimit = 0.45; // highest partial, as a fraction of the rate

constexpr double kVibratoHz = 5.5;
constexpr double kVibratoDepth = 0.006;     // relative frequency swing
constexpr double kVibratoDelaySeconds = 0.6;

constexpr double kPickNoiseSeconds = 0.004;
constexpr double kPickNoiseLevel = 0.12;

// Equal temperament with note 69 at 440 Hz: note 40 gives 440 * 2^(-29/12), about 82.4 Hz.
double midiHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

enum Pitch { D2 = 38, E2 = 40, G2 = 43, A2 = 45, Bb2 = 46, B2 = 47, D3 = 50, E3 = 52 };

enum Kind { Muted, Open, Held };

// Times mix two units. The row {12, 2, A2, D3, 0.10, 0.35, ...} starts at 12 * 0.25 = 3.0 s, lasts
// 0.5 s and slides from 3.10 s to 3.35 s.
struct Note
{
    double start;   // in eighths
    double length;  // in eighths
    int from;       // pitch at the attack
    int to;         // pitch after the slide (== from: no slide)
    double slideStart, slideEnd; // seconds into the note
    double velocity;
    Kind kind;
};

// Five bars of 4/4: chugs with accents, a slide up, a bar of ghost notes
// growing out of the noise floor, a fill with a slide down, a held note.
const Note riff[] = {
    {0, 1, E2, E2, 0, 0, 0.55, Muted}, {1, 1, E2, E2, 0, 0, 0.45, Muted},
    {2, 1, E2, E2, 0, 0, 0.60, Muted}, {3, 1, G2, G2, 0, 0, 0.80, Open},
    {4, 1, E2, E2, 0, 0, 0.50, Muted}, {5, 1, E2, E2, 0, 0, 0.45, Muted},
    {6, 1, A2, A2, 0, 0, 0.85, Open},  {7, 1, Bb2, Bb2, 0, 0, 0.80, Open},

    {8, 1, E2, E2, 0, 0, 0.60, Muted},  {9, 1, E2, E2, 0, 0, 0.50, Muted},
    {10, 1, E2, E2, 0, 0, 0.60, Muted}, {11, 1, G2, G2, 0, 0, 0.80, Open},
    {12, 2, A2, D3, 0.10, 0.35, 0.90, Open},
    {14, 1, B2, B2, 0, 0, 0.70, Open},  {15, 1, A2, A2, 0, 0, 0.60, Open},

    {16, 1, E2, E2, 0, 0, 0.012, Muted}, {17, 1, E2, E2, 0, 0, 0.015, Muted},
    {18, 1, E2, E2, 0, 0, 0.020, Muted}, {19, 1, G2, G2, 0, 0, 0.025, Open},
    {20, 1, E2, E2, 0, 0, 0.035, Muted}, {21, 1, E2, E2, 0, 0, 0.050, Muted},
    {22, 1, A2, A2, 0, 0, 0.080, Open},  {23, 1, Bb2, Bb2, 0, 0, 0.150, Open},

    {24, 1, E2, E2, 0, 0, 0.90, Open}, {25, 1, E3, E3, 0, 0, 0.80, Open},
    {26, 1, D3, D3, 0, 0, 0.80, Open}, {27, 1, B2, B2, 0, 0, 0.70, Open},
    {28, 2, A2, E2, 0.12, 0.40, 0.85, Open},

    {30, 10, D2, E2, 0.0, 0.06, 1.00, Held},
};

double decayOf(Kind kind)
{
    return kind == Muted ? kMutedDecaySeconds : kind == Held ? kHeldDecaySeconds : kOpenDecaySeconds;
}

// Upper partials die faster than the fundamental, much faster under the palm.
double harmonicDecayFactor(Kind kind)
{
    return kind == Muted ? 1.5 : 0.35;
}

// Adds one plucked note to `out`.
void pluck(const Note& note, double rate, uint32_t& noiseState, std::vector<double>& out)
{
    const double startSeconds = note.start * kEighthSeconds;
    const double lengthSeconds = note.length * kEighthSeconds;
    const int64_t first = static_cast<int64_t>(std::llround(startSeconds * rate));
    // The release runs past the note's length, over the start of the next note, which is why
    // samples are added to `out` and not assigned. At the cut the release has fallen to exp(-0.08
    // / 0.015), about 0.5 percent.
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(out.size()),
                                          static_cast<int64_t>(std::llround((startSeconds + lengthSeconds + kReleaseLengthSeconds) * rate)));
    const double fromHz = midiHz(note.from);
    const double toHz = midiHz(note.to);
    const double topHz = std::max(fromHz, toHz) * (1.0 + kVibratoDepth);
    // Keeps the highest partial below the Nyquist frequency even at the top of a slide or vibrato.
    // An E3 at 8000 Hz gets 3600 / 165.8, so 21 harmonics; at 48000 Hz the cap of 24 applies.
    const int harmonics = std::max(1, std::min(kMaxHarmonics, static_cast<int>(kHarmonicLimit * rate / topHz)));

    double amplitude[kMaxHarmonics];
    double decayRate[kMaxHarmonics]; // 1/s
    const double tau = decayOf(note.kind);
    for (int k = 1; k <= harmonics; ++k)
    {
        // The spectrum of an ideal string plucked at that point, divided so that the first
        // harmonic equals the velocity. The sine changes sign after k = 7, so some amplitudes are
        // negative.
        amplitude[k - 1] = note.velocity * std::sin(kPi * k * kPluckPosition) / (k * std::sin(kPi * kPluckPosition));
        // A muted note decays at 1 / 0.09, about 11 per second, in its first harmonic and at 2.5 /
        // 0.09, about 28, in its second.
        decayRate[k - 1] = (1.0 + harmonicDecayFactor(note.kind) * (k - 1)) / tau;
    }

    double phase = 0.0;
    double noiseLowpass = 0.0;
    for (int64_t n = first; n < end; ++n)
    {
        const double t = static_cast<double>(n - first) / rate;

        double slide = 0.0;
        // Notes without a slide have equal slideStart and slideEnd; this test keeps them from
        // dividing by zero below.
        if (note.to != note.from && t > note.slideStart)
        {
            const double x = std::min(1.0, (t - note.slideStart) / (note.slideEnd - note.slideStart));
            // Smoothstep: the slide starts and ends with zero slope, and x stays at 1 after
            // slideEnd.
            slide = x * x * (3.0 - 2.0 * x);
        }
        // Interpolates in pitch, not in hertz: halfway from note 45 to note 50 sounds as 47.5.
        double hz = fromHz * std::pow(toHz / fromHz, slide);
        if (note.kind == Held && t > kVibratoDelaySeconds)
        {
            // The depth grows from zero at 0.6 s to its full value at 1.2 s, so the vibrato sets
            // in without a jump.
            const double depth = kVibratoDepth * std::min(1.0, (t - kVibratoDelaySeconds) / kVibratoDelaySeconds);
            hz *= 1.0 + depth * std::sin(kTwoPi * kVibratoHz * (t - kVibratoDelaySeconds));
        }

        double envelope = std::min(1.0, t / kAttackSeconds);
        if (t > lengthSeconds)
            envelope *= std::exp(-(t - lengthSeconds) / kReleaseSeconds);

        // sin(k phase) for k = 1, 2, ... by the Chebyshev recurrence.
        const double s1 = std::sin(phase);
        // sin((k+1)p) = 2 cos(p) sin(kp) - sin((k-1)p), started from sin(0) = 0 and sin(p), needs
        // one sine and one cosine per sample for all harmonics.
        const double twoCos = 2.0 * std::cos(phase);
        double previous = 0.0;
        double current = s1;
        double sum = 0.0;
        for (int k = 0; k < harmonics; ++k)
        {
            sum += amplitude[k] * std::exp(-decayRate[k] * t) * current;
            const double next = twoCos * current - previous;
            previous = current;
            current = next;
        }

        double pick = 0.0;
        if (t < kPickNoiseSeconds)
        {
            // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The upper 24
            // bits then map to the range from -1 up to, but not including, 1.
            noiseState = noiseState * 1664525u + 1013904223u;
            const double white = static_cast<double>(noiseState >> 8) / 8388608.0 - 1.0;
            noiseLowpass += 0.5 * (white - noiseLowpass);
            pick = kPickNoiseLevel * note.velocity * noiseLowpass * (1.0 - t / kPickNoiseSeconds);
        }

        // The pick noise has its own linear fade and bypasses the envelope, so it is heard while
        // the tone is still rising.
        out[static_cast<size_t>(n)] += envelope * sum + pick;

        // Accumulating the phase, instead of computing it from t, keeps the wave continuous while
        // hz changes. Removing a full turn leaves every harmonic unchanged, as k turns are whole
        // too.
        phase += kTwoPi * hz / rate;
        if (phase >= kTwoPi)
            phase -= kTwoPi;
    }
}

} // namespace

SundraxHost::Audio demoRiff(int sampleRate)
{
    const double rate = static_cast<double>(sampleRate);
    double lastEighth = 0.0;
    for (const Note& note : riff)
        lastEighth = std::max(lastEighth, note.start + note.length);
    // The last note ends at eighth 40, so 10 s plus the tail make 10.25 s, or 492000 frames at
    // 48000 Hz.
    const size_t frames = static_cast<size_t>(std::llround((lastEighth * kEighthSeconds + kTailSeconds) * rate));

    std::vector<double> mono(frames, 0.0);
    uint32_t noiseState = 0x5d2a7u;
    for (const Note& note : riff)
        pluck(note, rate, noiseState, mono);

    double peak = 0.0;
    for (double v : mono)
        peak = std::max(peak, std::fabs(v));
    // One gain for all samples keeps the accents and ghost notes in proportion; a silent buffer is
    // left alone.
    if (peak > 0.0)
        for (double& v : mono)
            v *= kDemoPeak / peak;
    return SundraxHost::Audio(kDemoChannels, mono);
}

} // namespace Render
