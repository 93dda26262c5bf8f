/*
 * Builds the subjects the benchmarks time and prints the goals table from their measured figures.
 * makeCase turns a CaseInfo into a Case whose constructor does the untimed work: tuning, filling
 * buffers and, for the silence-after-note scenes, playing the riff and its dying tail. Each run()
 * then pushes one fixed signal through the subject and leaves its state where the next run() picks
 * it up, so a case that has gone quiet stays quiet. The floor, engine and process cases share one
 * cut of the riff, and the automated scenes share one pair of triangles, which keeps their figures
 * comparable. printGoals finds its figures by the names given in allCases, so the two must agree.
 */
#include "bench/audio/audio_cases.h"

#include "host/parameter_changes.h"
#include "params/parameters.h"
#include "processor/engine/trigger_divider.h"
#include "processor/math/rounded_exp.h"
#include "processor/processor.h"
#include "tools/render/demo_riff.h"

#include <cmath>
#include <cstdio>

namespace AudioBench {

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Sundrax::kEngineParamCount;
using Sundrax::TriggerDivider;

// A whole number of blocks of every benchmarked size.
constexpr int kLongestBlock = 4096;
// One second at 48 kHz. ProcessCase trims it to whole blocks: with 512, 48000 / 512 * 512 = 47616
// samples.
constexpr int kSilenceRunSamples = 48000;
// At 48 kHz this is 480000 engine steps, or 937 process calls of 512 frames, the half block left
// over being dropped.
constexpr double kSilenceBeforeTimingSeconds = 10.0;
// Threshold and Output move every kAutomationStep samples, along triangles.
constexpr int kAutomationStep = 32;

using Targets = double[kEngineParamCount];

// Fills the first Mini::kParamCount entries and leaves later ones untouched, so kEngineParamCount
// must equal that count for the array to be fully set.
void defaultTargets(Targets& t)
{
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        t[i] = Mini::specs[i].defaultNormalized;
}

// Rises from lo at each multiple of the period to hi half way, then falls back. The sample must
// not be negative, and the period should be even so that the peak lands on hi. With period 72000
// and 0.1 to 0.9, sample 54000 has phase 54000, is 18000 from the end, and gives 0.1 + 0.8 * 18000
// / 36000 = 0.5.
double triangle(int64_t sample, int64_t period, double lo, double hi)
{
    const int64_t phase = sample % period;
    const int64_t half = period / 2;
    return lo + (hi - lo) * static_cast<double>(phase < half ? phase : period - phase) / static_cast<double>(half);
}

// A 1.5 s period, unlike Output's 50000 samples, so the two settings drift against each other
// instead of turning together.
double thresholdAt(int64_t sample)
{
    return triangle(sample, 72000, 0.1, 0.9);
}

double outputAt(int64_t sample)
{
    return triangle(sample, 50000, 0.3, 1.0);
}

// The bare serial arithmetic of one sample, with the engine's coefficients.
class FloorChain
{
public:
    // The smoothers start on their targets, so they have nowhere to glide, yet run() still does
    // their arithmetic for each sample. The coefficients are copied, so the tuned engine may be
    // destroyed afterwards.
    explicit FloorChain(const TriggerDivider& tuned, const Targets& targets)
        : smoothCoef(tuned.smoothCoef), hpCoef(tuned.hpCoef), lpCoef(tuned.lpCoef)
    {
        for (int i = 0; i < kEngineParamCount; ++i)
            target[i] = smooth[i] = targets[i];
        // Normalized 0 .. 1 becomes -60 .. -6 dB and then an amplitude: 0.5 gives -33 dB, about
        // 0.0224. It is worked out once here, which keeps 10^x out of the timed loop.
        Q = Sundrax::Rounded::exp10((targets[Mini::kThreshold] * 54.0 - 60.0) / 20.0);
        // Normalized 0 .. 1 becomes -36 .. +6 dB, so the exponent runs from -1.8 to 0.3, the range
        // PowerCase covers.
        g = Sundrax::Rounded::exp10((targets[Mini::kOutput] * 42.0 - 36.0) / 20.0);
    }

    // The state in locals for the length of the run, as the engine keeps it.
    void run(const double* input, double* output, size_t count)
    {
        double s[kEngineParamCount];
        for (int i = 0; i < kEngineParamCount; ++i)
            s[i] = smooth[i];
        double hIn = hpIn, hOut = hpOut, prev = trigPrev, l1 = lp1, l2 = lp2, dc = dcTrack;
        bool hi = high, on = armed;
        int counter = divider;
        for (size_t n = 0; n < count; ++n)
        {
            const double x = input[n];
            // One-pole high-pass: the change in the input plus the decaying previous output, so a
            // constant input fades to zero.
            const double h = (x - hIn) + hOut * hpCoef;
            hIn = x;
            hOut = h;
            for (int i = 0; i < kEngineParamCount; ++i)
                s[i] = (target[i] - s[i]) * smoothCoef + s[i];
            const double R = prev;
            const double U = h - R;
            // Walks a straight line from the previous high-passed sample to this one in quarters,
            // so a threshold crossing is placed to within a quarter sample. From R = 0 with U =
            // 0.4 the points are 0.1, 0.2, 0.3 and 0.4.
            for (int k = 1; k <= 4; ++k)
            {
                const double p = (static_cast<double>(k) * U) * 0.25 + R;
                // Hysteresis: once high, the trigger stays high until the signal reaches -Q, and
                // once low it stays low until +Q, so movement between the two changes nothing.
                if (hi)
                {
                    if (p <= -Q)
                    {
                        // The counter advances on falls alone and wraps from 15 to 0. Bit 0
                        // therefore repeats after 2 trigger cycles, and bit 3 after 16.
                        hi = false;
                        counter = (counter + 1) & 15;
                    }
                }
                else if (p >= Q)
                    hi = on = true;
                // Silent until the first rise sets the armed flag, which is never cleared;
                // otherwise the resting low state would put out a constant level. After that each
                // level is added or subtracted by its square wave: the trigger signs s[1] and
                // counter bits 0 to 3 sign s[2] to s[5]. A counter of 5 (binary 0101) adds s[2]
                // and s[4] and subtracts s[3] and s[5]. With the five levels at 1 the sum peaks at
                // 5 * 0.18 = 0.9.
                double v = 0.0;
                if (on)
                    v = (((((hi ? s[1] : -s[1]) + ((counter & 1) ? s[2] : -s[2])) + ((counter & 2) ? s[3] : -s[3])) +
                          ((counter & 4) ? s[4] : -s[4])) +
                         ((counter & 8) ? s[5] : -s[5])) *
                        0.18;
                // Both stages run at the sub-step rate, four times per sample, and the second
                // reads the first's fresh value. The output below takes l2 as the fourth sub-step
                // left it.
                l1 = (v - l1) * lpCoef + l1;
                l2 = (l1 - l2) * lpCoef + l2;
            }
            prev = h;
            // A slow running average of the filtered signal, using the high-pass coefficient as
            // its memory. It is updated before being subtracted, so the current sample already
            // counts in it.
            dc = dc * hpCoef + (1.0 - hpCoef) * l2;
            output[n] = (l2 - dc) * g;
        }
        // Hands the locals back to the members so that the next run() continues from here; a
        // variable left out would restart from its old value on each call.
        for (int i = 0; i < kEngineParamCount; ++i)
            smooth[i] = s[i];
        hpIn = hIn;
        hpOut = hOut;
        trigPrev = prev;
        lp1 = l1;
        lp2 = l2;
        dcTrack = dc;
        high = hi;
        armed = on;
        divider = counter;
    }

private:
    double target[kEngineParamCount];
    double smooth[kEngineParamCount];
    double smoothCoef, hpCoef, lpCoef, Q, g;
    double hpIn = 0.0, hpOut = 0.0, trigPrev = 0.0, lp1 = 0.0, lp2 = 0.0, dcTrack = 0.0;
    bool high = false, armed = false;
    int divider = 0;
};

// The riff cut to a whole number of the longest block.
const std::vector<double>& input()
{
    // Integer division drops the remainder: 10000 samples would become 8192. The block sizes 32,
    // 512 and 4096 and the automation step all divide the result, so loops that advance by them
    // never read past the end. The riff must hold at least kLongestBlock samples, or the cut is
    // empty and sink() has no last element to read.
    static const std::vector<double> cut(riff().begin(), riff().begin() + static_cast<long>(riff().size() /
                                                                                            kLongestBlock * kLongestBlock));
    return cut;
}

class FloorCase : public Case
{
public:
    FloorCase() : out(input().size())
    {
        Targets t;
        defaultTargets(t);
        // Set up just to obtain the engine's coefficients for this rate; no audio goes through it.
        TriggerDivider tuned;
        tuned.setup(kRateHz, t);
        chain = std::make_unique<FloorChain>(tuned, t);
    }
    int64_t samplesPerRun() const override { return static_cast<int64_t>(input().size()); }
    void run() override
    {
        chain->run(input().data(), out.data(), input().size());
    }
    double sink() const override { return out.back(); }

private:
    std::unique_ptr<FloorChain> chain;
    std::vector<double> out;
};

// Drives the engine directly, with no plug-in interface around it. The constructor brings it to
// the state the scene asks for, and run() repeats the same signal from there.
class EngineCase : public Case
{
public:
    explicit EngineCase(Scene scene) : scene(scene)
    {
        defaultTargets(targets);
        // Done before setup so that the engine is set up with the zero levels. The loop relies on
        // the voice level ids being consecutive, from kFundamental to kDivide16.
        if (scene == Scene::SilenceAfterNoteLevelsZero)
            for (uint32_t id = Mini::kFundamental; id <= Mini::kDivide16; ++id)
                targets[id] = 0.0;
        engine.setup(kRateHz, targets);
        const bool silent = scene != Scene::Playing && scene != Scene::Automation;
        if (silent)
            signal.assign(kSilenceRunSamples, 0.0);
        else
            signal = input();
        out.resize(signal.size());
        if (scene == Scene::SilenceAfterNote || scene == Scene::SilenceAfterNoteLevelsZero)
        {
            // The note, then its tail dying away: timing starts 10 s after it.
            Targets playing;
            // The note is played at default levels even when the scene's own levels are zero, so
            // that there is a real tail. The silence that follows uses the scene's targets, which
            // gives the levels time to settle before timing.
            defaultTargets(playing);
            for (double x : input())
                engine.step(x, playing);
            for (int k = 0; k < static_cast<int>(kSilenceBeforeTimingSeconds * kRateHz); ++k)
                engine.step(0.0, targets);
        }
    }
    int64_t samplesPerRun() const override { return static_cast<int64_t>(signal.size()); }
    void run() override
    {
        const size_t n = signal.size();
        if (scene == Scene::Automation)
        {
            // Targets hold still for each stretch of 32 samples and then jump to the next point of
            // the triangles. The triangles begin again at sample 0 on each run(), while the
            // engine's state carries over.
            for (size_t start = 0; start < n; start += kAutomationStep)
            {
                targets[Mini::kThreshold] = thresholdAt(static_cast<int64_t>(start));
                targets[Mini::kOutput] = outputAt(static_cast<int64_t>(start));
                engine.run(signal.data() + start, out.data() + start, kAutomationStep, targets);
            }
            return;
        }
        engine.run(signal.data(), out.data(), static_cast<int32_t>(n), targets);
    }
    double sink() const override { return out.back(); }

private:
    Scene scene;
    Targets targets;
    TriggerDivider engine;
    std::vector<double> signal, out;
};

// A stereo processor set up as a host would, fed block after block.
template <class Sample>
class ProcessCase : public Case
{
public:
    ProcessCase(Scene scene, int block) : block(block), outLeft(static_cast<size_t>(block)), outRight(outLeft)
    {
        // The reference from create is released once component holds its own; from then on the two
        // smart pointers keep the processor alive.
        FUnknown* unknown = Sundrax::Processor::create(nullptr);
        component = queryTo<IComponent>(unknown);
        unknown->release();
        audio = queryTo<IAudioProcessor>(component.get());
        // VST 3 fixes this order: initialize, then bus arrangements and processing setup while
        // inactive, then activate, then start processing. The destructor undoes it in reverse.
        component->initialize(nullptr);
        SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
        audio->setBusArrangements(&in, 1, &out, 1);
        const int32 sampleSize = sizeof(Sample) == 4 ? kSample32 : kSample64;
        ProcessSetup setup{kRealtime, sampleSize, block, kRateHz};
        audio->setupProcessing(setup);
        component->setActive(true);
        audio->setProcessing(true);

        const bool silent = scene != Scene::Playing && scene != Scene::Automation;
        signal.assign(input().begin(), input().end());
        // The parameter changes are built ahead, one set per block, so that run() does not time
        // their allocation.
        if (scene == Scene::Automation)
            for (size_t start = 0; start < signal.size(); start += static_cast<size_t>(block))
            {
                auto changes = IPtr<SundraxHost::ParameterChanges>::adopt(new SundraxHost::ParameterChanges);
                auto* threshold = changes->appendQueue(Mini::kThreshold);
                auto* output = changes->appendQueue(Mini::kOutput);
                // Offsets count from the start of the block but the values follow the position in
                // the whole signal, so the settings trace the same curves as in EngineCase. A
                // block of 512 gets 16 points per queue, at 0, 32 and so on up to 480.
                for (int k = 0; k < block; k += kAutomationStep)
                {
                    threshold->add(k, thresholdAt(static_cast<int64_t>(start) + k));
                    output->add(k, outputAt(static_cast<int64_t>(start) + k));
                }
                changesPerBlock.push_back(changes);
            }

        // The bus structs and data point into this object's own members, so a ProcessCase must
        // stay at the address where it was built. The set-up is done once; later calls change just
        // the input pointers and the parameter changes.
        inBus.numChannels = outBus.numChannels = 2;
        if constexpr (sizeof(Sample) == 4)
        {
            inBus.channelBuffers32 = inPtr;
            outBus.channelBuffers32 = outPtr;
        }
        else
        {
            inBus.channelBuffers64 = inPtr;
            outBus.channelBuffers64 = outPtr;
        }
        data.symbolicSampleSize = sampleSize;
        data.numSamples = block;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;

        // Must come before the signal is overwritten with zeros below, since run() plays whatever
        // the signal holds.
        if (scene == Scene::SilenceAfterNote)
            run();
        if (silent)
            signal.assign(static_cast<size_t>(kSilenceRunSamples / block * block), Sample(0));
        if (scene == Scene::SilenceAfterNote)
        {
            // Offset 0 serves for each of these calls because the signal is now zero throughout.
            const int64_t blocks = static_cast<int64_t>(kSilenceBeforeTimingSeconds * kRateHz) / block;
            for (int64_t b = 0; b < blocks; ++b)
                processAt(0);
        }
    }
    ~ProcessCase() override
    {
        audio->setProcessing(false);
        component->setActive(false);
        component->terminate();
    }
    int64_t samplesPerRun() const override { return static_cast<int64_t>(signal.size()); }
    void run() override
    {
        for (size_t at = 0; at < signal.size(); at += static_cast<size_t>(block))
            processAt(at);
    }
    double sink() const override { return static_cast<double>(outLeft.back()); }

private:
    void processAt(size_t at)
    {
        // Both channels read the same samples. inBus already points at this array, so changing its
        // entries is enough to move the input on.
        inPtr[0] = inPtr[1] = signal.data() + at;
        // Position 1536 with blocks of 512 picks entry 3. Scenes without automation have an empty
        // list and pass null. The pointer is borrowed; changesPerBlock keeps the object alive and
        // hands it out again on the next run().
        data.inputParameterChanges =
            changesPerBlock.empty() ? nullptr : changesPerBlock[at / static_cast<size_t>(block)].get();
        audio->process(data);
    }

    int block;
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> audio;
    std::vector<Sample> signal;
    std::vector<IPtr<SundraxHost::ParameterChanges>> changesPerBlock;
    // Declared before outPtr, whose initializer takes their addresses. Resizing either later would
    // leave outPtr dangling.
    std::vector<Sample> outLeft, outRight;
    Sample* inPtr[2] = {nullptr, nullptr};
    Sample* outPtr[2] = {outLeft.data(), outRight.data()};
    AudioBusBuffers inBus, outBus;
    ProcessData data;
};

// 10^x on exponents spread over -1.8 .. 0.3 (the Output trim), as a glide
// would hand them over: one call per sample.
class PowerCase : public Case
{
public:
    explicit PowerCase(bool ours) : ours(ours), exponents(4096)
    {
        // Even steps from -1.8 to just under 0.3; entry 2048 is -1.8 + 2.1 * 0.5 = -0.75.
        for (size_t k = 0; k < exponents.size(); ++k)
            exponents[k] = -1.8 + 2.1 * (static_cast<double>(k) / static_cast<double>(exponents.size()));
    }
    int64_t samplesPerRun() const override { return static_cast<int64_t>(exponents.size()); }
    void run() override
    {
        // Summing makes each result count towards sink(), so the calls cannot be optimized away.
        // The choice of function is made outside the loops and adds nothing per call.
        double sum = 0.0;
        if (ours)
            for (double e : exponents)
                sum += Sundrax::Rounded::exp10(e);
        else
            for (double e : exponents)
                sum += std::pow(10.0, e);
        last = sum;
    }
    double sink() const override { return last; }

private:
    bool ours;
    std::vector<double> exponents;
    double last = 0.0;
};

} // namespace

const std::vector<double>& riff()
{
    // Narrowed to float: at 48 kHz the same samples on every C runtime, so
    // both builds time the same input.
    static const std::vector<double> samples = [] {
        std::vector<double> s = Render::demoRiff(static_cast<int>(kRateHz))[0];
        // Rounds each value to float precision but stores it as a double again, so the 32-bit
        // process case receives exactly the samples the engine does.
        for (double& v : s)
            v = static_cast<float>(v);
        return s;
    }();
    return samples;
}

const std::vector<CaseInfo>& allCases()
{
    // The floor stays first because the reporter can show ratios only once the floor has been
    // reported.
    static const std::vector<CaseInfo> cases = [] {
        std::vector<CaseInfo> c = {
            {"floor", Subject::Floor, Scene::Playing},
            {"engine/playing", Subject::Engine, Scene::Playing},
            {"engine/automation", Subject::Engine, Scene::Automation},
            {"engine/silence_from_reset", Subject::Engine, Scene::SilenceFromReset},
            {"engine/silence_after_note", Subject::Engine, Scene::SilenceAfterNote},
            {"engine/silence_after_note_levels0", Subject::Engine, Scene::SilenceAfterNoteLevelsZero},
        };
        for (Subject s : {Subject::Process32, Subject::Process64})
        {
            const std::string prefix = s == Subject::Process32 ? "process32" : "process64";
            // printGoals rebuilds these names piece by piece, so a new block size or spelling has
            // to change there too.
            for (int block : {32, 512, 4096})
                c.push_back({prefix + "/playing/block:" + std::to_string(block), s, Scene::Playing, block});
            c.push_back({prefix + "/automation/block:512", s, Scene::Automation, 512});
            c.push_back({prefix + "/silence_from_reset/block:512", s, Scene::SilenceFromReset, 512});
            c.push_back({prefix + "/silence_after_note/block:512", s, Scene::SilenceAfterNote, 512});
        }
        c.push_back({"math/exp10", Subject::Exp10, Scene::Playing});
        c.push_back({"math/library_pow10", Subject::LibraryPow10, Scene::Playing});
        return c;
    }();
    return cases;
}

// Construction may play the riff and ten seconds of silence, so callers should keep the case
// rather than rebuild it. The block matters to the process subjects alone, where it must be
// positive and divide kLongestBlock.
std::unique_ptr<Case> makeCase(const CaseInfo& info)
{
    switch (info.subject)
    {
    case Subject::Floor:
        return std::make_unique<FloorCase>();
    case Subject::Engine:
        return std::make_unique<EngineCase>(info.scene);
    case Subject::Process32:
        return std::make_unique<ProcessCase<Sample32>>(info.scene, info.block);
    case Subject::Process64:
        return std::make_unique<ProcessCase<Sample64>>(info.scene, info.block);
    case Subject::Exp10:
        return std::make_unique<PowerCase>(true);
    case Subject::LibraryPow10:
        return std::make_unique<PowerCase>(false);
    }
    return nullptr;
}

void printGoals(std::ostream& out, const std::map<std::string, double>& nsPerSample)
{
    // A case that was not measured gives NaN. Its figures print as such, and since comparisons
    // with NaN are false, a checked goal that depends on it reads MISSED.
    auto ns = [&](const std::string& name) {
        const auto it = nsPerSample.find(name);
        return it == nsPerSample.end() ? std::nan("") : it->second;
    };
    const double floor = ns("floor");
    char line[200];
    // The verdict appears only when checked is true; other rows are for information. The goal is
    // passed as an argument, not as the format, so percent signs inside it print as they are.
    auto row = [&](const std::string& what, const std::string& name, const std::string& goal, bool checked, bool met) {
        const std::string label = what.empty() ? name : what + " (" + name + ")";
        std::snprintf(line, sizeof line, "%-64s %9.2f %8.3f   %s%s\n", label.c_str(), ns(name), ns(name) / floor,
                      goal.c_str(), checked ? (met ? "  met" : "  MISSED") : "");
        out << line;
    };
    std::snprintf(line, sizeof line, "\n%-64s %9s %8s   %s\n", "case", "ns/sample", "x floor", "goal");
    out << line;
    row("", "floor", "", false, false);
    const double playing = ns("engine/playing");
    row("steady playing", "engine/playing", "<= 1.15 x floor", true, playing / floor <= 1.15);
    row("continuous automation", "engine/automation", "<= 2.1 x floor", true, ns("engine/automation") / floor <= 2.1);
    row("silence from reset", "engine/silence_from_reset", "<= 0.2 x floor", true,
        ns("engine/silence_from_reset") / floor <= 0.2);
    // These two are held against steady playing, not the floor: a long silence must not cost more
    // than sound does.
    for (const char* name : {"engine/silence_after_note", "engine/silence_after_note_levels0"})
        row("long silence after a note", name, "<= steady playing", true, ns(name) <= playing);
    for (const char* size : {"process32", "process64"})
        for (int block : {32, 512, 4096})
        {
            const std::string name = std::string(size) + "/playing/block:" + std::to_string(block);
            // The share by which process exceeds the bare engine: 20.8 ns against 20 ns is 0.04,
            // shown as +4.0 %.
            const double over = ns(name) / playing - 1.0;
            // Small blocks get a wider limit because the fixed cost of a call is spread over only
            // 32 samples. The 4096 row shows its excess without a goal.
            const double limit = block == 32 ? 0.15 : 0.05;
            char goal[80];
            if (block == 4096)
                std::snprintf(goal, sizeof goal, "%+.1f %% over engine", 100.0 * over);
            else
                std::snprintf(goal, sizeof goal, "%+.1f %% over engine (<= +%.0f %%)", 100.0 * over, 100.0 * limit);
            row("process", name, goal, block != 4096, over <= limit);
        }
    // Adds the remaining process cases, automation and silence, in name order. The rfind at
    // position 0 tests for a leading "process", and names with "/playing/" were already printed
    // above.
    for (const auto& [name, value] : nsPerSample)
        if (name.rfind("process", 0) == 0 && name.find("/playing/") == std::string::npos)
            row("", name, "", false, false);
    row("10^x, ns per call", "math/exp10", "", false, false);
    row("the C library's pow(10, x)", "math/library_pow10", "", false, false);
    out.flush();
}

} // namespace AudioBench
