// The processor as a host drives it: buses, sample-accurate parameter
// changes, bypass, sample sizes and the process-call contract. What the
// processor should output is the engine stepped directly over the same mono
// signal and parameter schedule (harness.h), so the checks are exact on any
// C runtime.

#include "tests/unit/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace SundraxTest;
using SundraxHost::ParameterChanges;

constexpr double kRate = 48000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Output buffers are prefilled with this where a test must tell unwritten samples from written
// ones. The test signals stay below 1, so it cannot be a copied input.
constexpr double kSentinel = 7.0;

// adopt takes over the reference that new created. Counting another one would keep the object
// alive after the last pointer is gone.
IPtr<ParameterChanges> newChanges()
{
    return IPtr<ParameterChanges>::adopt(new ParameterChanges);
}

// A processor set up at 48 kHz and started the way a host starts it.
struct ProcessorTest : ::testing::Test
{
    // The order is the host's: the set-up comes while the component is inactive, then activation,
    // then processing. A failed ASSERT here keeps the test body from running on a processor that
    // is not ready.
    void SetUp() override
    {
        ASSERT_TRUE(plugin.component && plugin.audio);
        ASSERT_EQ(plugin.setup(kRate), kResultOk);
        ASSERT_EQ(plugin.component->setActive(true), kResultOk);
        ASSERT_EQ(plugin.audio->setProcessing(true), kResultOk);
    }
    // GoogleTest builds a new fixture for each test, so the tests never share a processor, though
    // the cases within one test may.
    Plugin plugin;
};

// The mono sum the processor should form from two channels of a sample type.
template <class Sample>
std::vector<double> monoOf(const std::vector<double>& left, const std::vector<double>& right)
{
    std::vector<double> m(left.size());
    // Each channel is narrowed to the sample type before the sum, because that is what the
    // processor receives. For floats the rounding thus enters the reference too; the sum itself is
    // formed in double.
    for (size_t k = 0; k < m.size(); ++k)
        m[k] = 0.5 * (static_cast<double>(static_cast<Sample>(left[k])) + static_cast<double>(static_cast<Sample>(right[k])));
    return m;
}

// ---------------------------------------------------------------- parameter changes

struct QueueScenario
{
    // One scenario is told twice: fill queues the points as a host does, and schedule sets the
    // same targets directly for the reference engine. Agreement of the two outputs shows when each
    // point took effect.
    const char* name;
    std::function<void(ParameterChanges&)> fill;
    Schedule schedule;        // the targets the engine should see
    Values finalTargets;      // as getState reports them after the block
};

// Works on its own copy of the values, so the defaults stay intact and calls can be nested to
// change several ids.
Values with(Values v, uint32_t id, double value)
{
    v[id] = value;
    return v;
}

TEST_F(ProcessorTest, PointsApplyAtTheirSampleInQueueAndPointOrder)
{
    const Values d = defaults();
    const QueueScenario scenarios[] = {
        {"points at 0, 10, 10: the last point at 10 wins from sample 10",
         [](ParameterChanges& c) {
             // 0.9 and 0.3 are both applied before sample 10 is computed, so the engine never runs
             // with 0.9 and the schedule below leaves it out.
             auto* q = c.appendQueue(Mini::kFundamental);
             q->add(0, 0.1);
             q->add(10, 0.9);
             q->add(10, 0.3);
         },
         [](int32 k, Values& t) {
             if (k == 0)
                 t[Mini::kFundamental] = 0.1;
             if (k == 10)
                 t[Mini::kFundamental] = 0.3;
         },
         with(d, Mini::kFundamental, 0.3)},
        {"two queues for one id at one offset: the later queue wins",
         [](ParameterChanges& c) {
             // The queue for another id in between must neither end the first one nor disturb the
             // order of the two that share an id.
             c.appendQueue(Mini::kFundamental)->add(5, 0.2);
             c.appendQueue(Mini::kDivide2)->add(5, 0.7);
             c.appendQueue(Mini::kFundamental)->add(5, 0.9);
         },
         [](int32 k, Values& t) {
             if (k == 5)
             {
                 t[Mini::kFundamental] = 0.9;
                 t[Mini::kDivide2] = 0.7;
             }
         },
         with(with(d, Mini::kFundamental, 0.9), Mini::kDivide2, 0.7)},
        {"a point beyond the block is never applied",
         [](ParameterChanges& c) {
             // The block has 256 samples, so offsets 0 to 255 lie inside it. The point at 300 is
             // dropped, and the target stays at 0.0 when the block ends.
             auto* q = c.appendQueue(Mini::kFundamental);
             q->add(40, 0.0);
             q->add(300, 1.0);
         },
         [](int32 k, Values& t) {
             if (k == 40)
                 t[Mini::kFundamental] = 0.0;
         },
         with(d, Mini::kFundamental, 0.0)},
        {"points for id 8 are consumed and change nothing",
         [](ParameterChanges& c) {
             // Ids without a parameter, 8 and the largest 32-bit number, must be stepped over
             // without writing past the eight values or holding back the valid point at sample 4.
             auto* q = c.appendQueue(8);
             q->add(0, 0.3);
             q->add(3, 0.9);
             c.appendQueue(0xFFFFFFFFu)->add(0, 1.0);
             c.appendQueue(Mini::kFundamental)->add(4, 0.0);
         },
         [](int32 k, Values& t) {
             if (k == 4)
                 t[Mini::kFundamental] = 0.0;
         },
         with(d, Mini::kFundamental, 0.0)},
        {"a negative offset is due at sample 0, an empty queue is skipped",
         [](ParameterChanges& c) {
             // The first queue for the id has no points at all; the second must still be read.
             c.appendQueue(Mini::kFundamental);
             c.appendQueue(Mini::kFundamental)->add(-5, 0.2);
         },
         [](int32 k, Values& t) {
             if (k == 0)
                 t[Mini::kFundamental] = 0.2;
         },
         with(d, Mini::kFundamental, 0.2)},
        {"offsets out of order: the later point is due at once",
         [](ParameterChanges& c) {
             // Points are taken in queue order, so the one for sample 10 waits behind the one for
             // sample 20. When 20 is reached both are overdue, and 0.8 replaces 0.1 before that
             // sample is computed.
             auto* q = c.appendQueue(Mini::kFundamental);
             q->add(20, 0.1);
             q->add(10, 0.8);
         },
         [](int32 k, Values& t) {
             if (k == 20)
                 t[Mini::kFundamental] = 0.8;
         },
         with(d, Mini::kFundamental, 0.8)},
    };
    const int32 n = 256;
    const auto x = sine(n, 1000.0, kRate, 0.5);
    for (const auto& s : scenarios)
    {
        // A processor of its own for each scenario, because targets and filter state left by the
        // previous one would change the output.
        Plugin p;
        ASSERT_EQ(p.setup(kRate), kResultOk);
        auto changes = newChanges();
        s.fill(*changes.get());
        Block<double> b(2, 2, n);
        // Both channels get the same signal, so the mono sum 0.5 * (x + x) is x exactly and the
        // reference can run on x itself.
        b.setInput(0, x);
        b.setInput(1, x);
        ASSERT_EQ(b.run(p.audio.get(), changes.get()), kResultOk) << s.name;

        const auto expected = referenceRun(kRate, x, d, s.schedule);
        for (int32 c = 0; c < 2; ++c)
            for (int32 k = 0; k < n; ++k)
                ASSERT_EQ(b.out[c][k], expected[k]) << s.name << ", channel " << c << ", sample " << k;
        // Checks the stored targets as well as the sound, including those of parameters that the
        // scenario did not touch.
        const Values t = p.targets();
        for (uint32_t i = 0; i < Mini::kParamCount; ++i)
            EXPECT_EQ(t[i], s.finalTargets[i]) << s.name << ", id " << i;
    }
}

struct TargetCase
{
    uint32_t id;
    double point;
    double target;
};

TEST_F(ProcessorTest, PointValuesAreClampedAndBypassIsTwoState)
{
    // Values are clamped as clampNormalized does it, NaN and infinities to 0. Bypass is then
    // reduced to 0 or 1 at 0.5: 0.49 is stored as 0 and 0.7 as 1, not as 0.7.
    const TargetCase cases[] = {
        {Mini::kFundamental, 1.5, 1.0}, {Mini::kFundamental, -0.1, 0.0}, {Mini::kFundamental, kNaN, 0.0},
        {Mini::kFundamental, kInf, 0.0}, {Mini::kFundamental, 0.25, 0.25}, {Mini::kThreshold, -kInf, 0.0},
        {Mini::kOutput, 1.0, 1.0},      {Mini::kBypass, 0.5, 1.0},        {Mini::kBypass, 0.49, 0.0},
        {Mini::kBypass, 0.7, 1.0},      {Mini::kBypass, kNaN, 0.0},       {Mini::kBypass, 2.0, 1.0},
        {Mini::kBypass, -1.0, 0.0},
    };
    for (const auto& c : cases)
    {
        auto changes = newChanges();
        changes->appendQueue(c.id)->add(0, c.point);
        // One sample is enough to have a point at offset 0 applied. The processor is shared by the
        // cases, but each sets its own id anew before reading it.
        Block<float> b(2, 2, 1);
        b.run(plugin.audio.get(), changes.get());
        EXPECT_EQ(plugin.targets()[c.id], c.target) << "id " << c.id << " point " << c.point;
    }
}

// The table holds 128 queues; the 129th that has points is ignored for the
// whole block, and queues without points take no place in it.
TEST(ProcessorQueues, AtMost128QueuesABlock)
{
    // With three empty queues in front, the queue for Fundamental is the 131st in the list. It is
    // still applied only if the empty ones are left out of the count.
    for (int emptyQueues : {0, 3})
    {
        Plugin p;
        auto changes = newChanges();
        for (int i = 0; i < emptyQueues; ++i)
            changes->appendQueue(Mini::kThreshold);
        // Queues for an id without a parameter use up places all the same: these 127 leave room
        // for exactly one more.
        for (int i = 0; i < 127; ++i)
            changes->appendQueue(8)->add(0, 0.5);
        changes->appendQueue(Mini::kFundamental)->add(0, 0.3); // the 128th queue with points
        changes->appendQueue(Mini::kDivide2)->add(0, 0.9);     // the 129th
        Block<double> b(2, 2, 16);
        b.run(p.audio.get(), changes.get());
        const Values t = p.targets();
        EXPECT_EQ(t[Mini::kFundamental], 0.3) << emptyQueues << " empty queues";
        EXPECT_EQ(t[Mini::kDivide2], defaults()[Mini::kDivide2]) << emptyQueues << " empty queues";
        // The empty Threshold queues must not alter the target either.
        EXPECT_EQ(t[Mini::kThreshold], defaults()[Mini::kThreshold]);
    }
}

// ---------------------------------------------------------------- bypass

template <class Sample>
void checkBypassSwitch(double point, bool on)
{
    // Called with points on both sides of 0.5, so the same code checks a switch that happens and
    // one that does not.
    Plugin p;
    ASSERT_EQ(p.setup(kRate), kResultOk);
    const int32 n = 256;
    // The channels differ in frequency, level and sign, so swapped channels or a mono copy in
    // bypass would be noticed.
    const auto left = sine(n, 1000.0, kRate, 0.6);
    const auto right = sine(n, 330.0, kRate, -0.3);
    auto changes = newChanges();
    changes->appendQueue(Mini::kBypass)->add(100, point);
    Block<Sample> b(2, 2, n);
    b.setInput(0, left);
    b.setInput(1, right);
    b.run(p.audio.get(), changes.get());

    // Run with default targets throughout. That is enough, because from the switch on the expected
    // output no longer comes from the engine.
    const auto effect = referenceRun(kRate, monoOf<Sample>(left, right), defaults());
    for (int32 c = 0; c < 2; ++c)
        for (int32 k = 0; k < n; ++k)
        {
            // From sample 100 on, bypass has to return the input bit for bit, with no fade and no
            // change of level. Before that, and whenever the point stays below 0.5, the expected
            // value is the reference narrowed to the sample type.
            const Sample expected = (on && k >= 100) ? b.in[c][k] : static_cast<Sample>(effect[k]);
            ASSERT_EQ(b.out[c][k], expected) << "point " << point << ", channel " << c << ", sample " << k;
        }
}

TEST(ProcessorBypass, SwitchesAtItsSampleToExactInputCopies)
{
    const struct
    {
        double point;
        bool on;
    } cases[] = {{0.6, true}, {0.5, true}, {0.49, false}, {0.0, false}};
    for (const auto& c : cases)
    {
        checkBypassSwitch<Sample32>(c.point, c.on);
        checkBypassSwitch<Sample64>(c.point, c.on);
    }
}

// Output channel 0 carries input 0, every further one input 1; a mono
// input feeds them all. Without bypass every channel carries the effect.
TEST_F(ProcessorTest, BypassFillsWiderOutputsFromInputOne)
{
    // The two inputs differ, so the output shows which one a channel was copied from.
    const int32 n = 64;
    const auto left = sine(n, 500.0, kRate, 0.4);
    const auto right = sine(n, 700.0, kRate, 0.2);
    // The channel counts come from the blocks themselves; no bus arrangement is set for them. The
    // processor is shared, and bypass is switched on again at sample 0 of each block.
    for (int32 inChannels : {1, 2})
        for (int32 outChannels : {2, 3, 4})
        {
            auto changes = newChanges();
            changes->appendQueue(Mini::kBypass)->add(0, 1.0);
            Block<double> b(inChannels, outChannels, n);
            b.setInput(0, left);
            if (inChannels == 2)
                b.setInput(1, right);
            b.run(plugin.audio.get(), changes.get());
            for (int32 c = 0; c < outChannels; ++c)
                for (int32 k = 0; k < n; ++k)
                    ASSERT_EQ(b.out[c][k], c == 0 ? left[k] : (inChannels == 1 ? left[k] : right[k]))
                        << inChannels << " in, " << outChannels << " out, channel " << c << ", sample " << k;
        }
}

// ---------------------------------------------------------------- signal paths

// The 32-bit path is the 64-bit path narrowed, and the way a stream is cut
// into blocks (including empty ones) changes nothing.
TEST(ProcessorSamples, SampleSizesAgreeAndBlockSizesDoNotMatter)
{
    const int32 total = 1200;
    std::vector<double> x = sine(total, 440.0, kRate, 0.7);
    // Rounding the input to float once makes it identical for both sample sizes, so any difference
    // in the output arises in the processor and not in the conversion.
    for (double& v : x)
        v = static_cast<float>(v); // representable in both sample sizes

    // Renders the whole signal through a new processor, cut into blocks whose lengths repeat from
    // the list, and returns output channel 1. Calls share no state, so their results can be
    // compared sample by sample.
    auto render = [&](int32 sampleSize, const std::vector<int32>& blocks) {
        Plugin p;
        EXPECT_EQ(p.setup(kRate, sampleSize), kResultOk);
        std::vector<double> out;
        size_t at = 0;
        // The loop ends when the input is used up, so a list needs at least one length above 0:
        // empty blocks do not advance the position.
        for (size_t i = 0; at < x.size(); ++i)
        {
            // The last block is cut to what is left. With length 21, 57 blocks cover 1197 of the
            // 1200 samples and the final one has 3.
            const int32 n = std::min<int32>(blocks[i % blocks.size()], static_cast<int32>(x.size() - at));
            const std::vector<double> part(x.begin() + static_cast<long>(at), x.begin() + static_cast<long>(at + n));
            auto changes = newChanges();
            // The point is sent with the first block alone; later blocks carry no changes. The
            // glide it starts must therefore go on from state kept between calls.
            if (at == 0)
                changes->appendQueue(Mini::kDivide4)->add(0, 0.9); // a glide running across blocks
            // The block's buffers must have the type announced in setup, because the processor
            // picks the 32-bit or 64-bit pointers by the sample size.
            if (sampleSize == kSample32)
            {
                Block<float> b(2, 2, n);
                b.setInput(0, part);
                b.setInput(1, part);
                b.run(p.audio.get(), changes.get());
                out.insert(out.end(), b.out[1].begin(), b.out[1].end());
            }
            else
            {
                Block<double> b(2, 2, n);
                b.setInput(0, part);
                b.setInput(1, part);
                b.run(p.audio.get(), changes.get());
                out.insert(out.end(), b.out[1].begin(), b.out[1].end());
            }
            at += static_cast<size_t>(n);
        }
        return out;
    };
    const auto whole64 = render(kSample64, {total});
    const auto whole32 = render(kSample32, {total});
    ASSERT_EQ(whole64.size(), x.size());
    ASSERT_EQ(whole32.size(), x.size());
    // The 32-bit output was widened for storage, which loses nothing. Narrowing both sides then
    // compares the floats a host would receive, without tolerance.
    for (size_t k = 0; k < x.size(); ++k)
        ASSERT_EQ(static_cast<float>(whole32[k]), static_cast<float>(whole64[k])) << "sample " << k;

    // Single samples, a length that does not divide the signal, and lists with empty blocks in the
    // middle. Each must give the same doubles as one block of 1200.
    const std::vector<int32> cuts[] = {{1}, {21}, {100, 0, 300}, {300, 1, 0, 21}};
    for (const auto& blocks : cuts)
    {
        const auto cut = render(kSample64, blocks);
        for (size_t k = 0; k < x.size(); ++k)
            ASSERT_EQ(cut[k], whole64[k]) << "first block " << blocks[0] << ", sample " << k;
    }
}

// Output of any bus layout: the engine over 0.5 x (in0 + in1), with a mono
// bus counting its channel twice, on every output channel.
TEST_F(ProcessorTest, MonoSumOfTheInputDrivesEveryOutputChannel)
{
    const int32 n = 512;
    // In the last two cases right is the exact negative of left, so the sum is 0 at each sample,
    // for a constant as well as for a sine.
    const struct
    {
        const char* name;
        int32 channels;
        std::vector<double> left, right;
    } cases[] = {
        {"mono", 1, sine(n, 440.0, kRate, 0.25), {}},
        {"stereo", 2, sine(n, 440.0, kRate, 0.5), sine(n, 660.0, kRate, 0.3)},
        {"stereo, opposite channels cancel", 2, std::vector<double>(n, 0.5), std::vector<double>(n, -0.5)},
        {"stereo, opposite sines cancel", 2, sine(n, 440.0, kRate, 0.9), sine(n, 440.0, kRate, -0.9)},
    };
    for (const auto& c : cases)
    {
        Plugin p;
        ASSERT_EQ(p.setup(kRate), kResultOk);
        SpeakerArrangement arr = c.channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
        SpeakerArrangement out = arr;
        // The block below has as many channels as the arrangement agreed here, one or two on each
        // side.
        ASSERT_EQ(p.audio->setBusArrangements(&arr, 1, &out, 1), kResultOk);
        Block<double> b(c.channels, c.channels, n);
        b.setInput(0, c.left);
        if (c.channels == 2)
            b.setInput(1, c.right);
        b.run(p.audio.get());
        // Passing the mono channel as both left and right gives 0.5 * (l + l) = l, so a mono bus
        // arrives at full level, not halved.
        const auto expected = referenceRun(kRate, monoOf<double>(c.left, c.channels == 2 ? c.right : c.left), defaults());
        for (int32 ch = 0; ch < c.channels; ++ch)
            for (int32 k = 0; k < n; ++k)
                ASSERT_EQ(b.out[ch][k], expected[k]) << c.name << ", channel " << ch << ", sample " << k;
    }
    // Cancelling channels are silence, exactly, whatever the parameters.
    Plugin p;
    // Loaded before the set-up, so the processor starts with these values in place. Threshold is
    // at its lowest and the other continuous parameters at their highest; even so, no sample may
    // differ from 0.
    ASSERT_EQ(p.load(Values{0.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0}), kResultOk);
    ASSERT_EQ(p.setup(kRate), kResultOk);
    // Prefilled with the sentinel, so the zeros expected below must have been written by the
    // processor.
    Block<double> b(2, 2, n, kSentinel);
    b.setInput(0, sine(n, 440.0, kRate, 0.9));
    b.setInput(1, sine(n, 440.0, kRate, -0.9));
    b.run(p.audio.get());
    for (int32 k = 0; k < n; ++k)
        ASSERT_EQ(b.out[0][k], 0.0) << "sample " << k;
}

// Whatever is missing is skipped: an absent input counts as silence, an
// absent output is not written, and the engine runs on regardless (the
// second, complete block shows where the engine stands).
TEST(ProcessorSamples, MissingBusesAndBuffersAreSkipped)
{
    const int32 n = 200;
    const auto left = sine(n, 440.0, kRate, 0.5);
    const auto right = sine(n, 1100.0, kRate, 0.4);
    const std::vector<double> zeros(n, 0.0);
    // Each row breaks one thing in an otherwise complete block and says which channels can still
    // be read and written. Absence comes as a count of 0, a null list, a null channel array or a
    // single null channel, and each form needs its own guard before a pointer is followed.
    const struct
    {
        const char* name;
        std::function<void(Block<double>&)> damage;
        bool in0, in1;   // which input channels are read
        bool out[2];     // which output channels are written
    } cases[] = {
        {"no input bus", [](Block<double>& b) { b.data.numInputs = 0; }, false, false, {true, true}},
        {"null input list", [](Block<double>& b) { b.data.inputs = nullptr; }, false, false, {true, true}},
        {"input bus of 0 channels", [](Block<double>& b) { b.inBus.numChannels = 0; }, false, false, {true, true}},
        {"null input channel array", [](Block<double>& b) { b.inBus.channelBuffers64 = nullptr; }, false, false, {true, true}},
        {"null input channel 0", [](Block<double>& b) { b.inPtr[0] = nullptr; }, false, true, {true, true}},
        {"null input channel 1", [](Block<double>& b) { b.inPtr[1] = nullptr; }, true, false, {true, true}},
        {"null output channel 0", [](Block<double>& b) { b.outPtr[0] = nullptr; }, true, true, {false, true}},
        {"null output channel 1", [](Block<double>& b) { b.outPtr[1] = nullptr; }, true, true, {true, false}},
        {"null output channel array", [](Block<double>& b) { b.outBus.channelBuffers64 = nullptr; }, true, true, {false, false}},
        {"output bus of 0 channels", [](Block<double>& b) { b.outBus.numChannels = 0; }, true, true, {false, false}},
        {"null output list", [](Block<double>& b) { b.data.outputs = nullptr; }, true, true, {false, false}},
        {"no output bus", [](Block<double>& b) { b.data.numOutputs = 0; }, true, true, {false, false}},
    };
    for (bool bypass : {false, true})
        for (const auto& c : cases)
        {
            const std::string what = std::string(c.name) + (bypass ? ", bypassed" : "");
            Plugin p;
            ASSERT_EQ(p.setup(kRate), kResultOk);
            auto changes = newChanges();
            changes->appendQueue(Mini::kBypass)->add(0, bypass ? 1.0 : 0.0);
            Block<double> first(2, 2, n, kSentinel);
            first.setInput(0, left);
            first.setInput(1, right);
            // Applied after the inputs are filled, so the signal is present in the buffers and a
            // processor that reached it some other way would be caught.
            c.damage(first);
            ASSERT_EQ(first.run(p.audio.get(), changes.get()), kResultOk) << what;
            // This block is complete and carries no parameter changes, so bypass stays as the
            // first block left it.
            Block<double> second(2, 2, n, kSentinel);
            second.setInput(0, left);
            second.setInput(1, right);
            second.run(p.audio.get());

            // A missing channel is replaced by zeros here and the sum keeps its factor of 0.5.
            // With input 1 gone the engine therefore hears half of the left channel, not all of
            // it.
            const auto& seen0 = c.in0 ? left : zeros;
            const auto& seen1 = c.in1 ? right : zeros;
            std::vector<double> mono = monoOf<double>(seen0, seen1);
            const auto secondMono = monoOf<double>(left, right);
            // Both blocks are joined into one stream for the reference. Sample 0 of the second
            // block is effect[200], which matches only if the engine advanced through all 200
            // samples of the first, even with no output to write to.
            mono.insert(mono.end(), secondMono.begin(), secondMono.end());
            const auto effect = referenceRun(kRate, mono, defaults());
            for (int32 ch = 0; ch < 2; ++ch)
                for (int32 k = 0; k < n; ++k)
                {
                    // Three outcomes: the sentinel where the channel could not be written, its own
                    // input or silence in bypass, and the effect otherwise.
                    const double expected = !c.out[ch] ? kSentinel : bypass ? (ch == 0 ? seen0[k] : seen1[k]) : effect[k];
                    ASSERT_EQ(first.out[ch][k], expected) << what << ", channel " << ch << ", sample " << k;
                    const double next = bypass ? (ch == 0 ? left[k] : right[k]) : effect[n + k];
                    ASSERT_EQ(second.out[ch][k], next) << what << ", next block, channel " << ch << ", sample " << k;
                }
        }
}

// An empty block applies only the points due at sample 0 and touches
// nothing else; a negative count applies nothing but clears the silence
// flags. Neither advances the engine.
TEST(ProcessorSamples, EmptyAndNegativeBlocks)
{
    const int32 n = 128;
    const auto x = sine(n, 440.0, kRate, 0.5);
    // The buffers hold 128 samples although the block announces none, so a stray write lands in
    // valid memory and replaces a sentinel.
    for (int32 count : {0, -3})
    {
        Plugin p;
        ASSERT_EQ(p.setup(kRate), kResultOk);
        auto changes = newChanges();
        auto* q = changes->appendQueue(Mini::kFundamental);
        q->add(0, 0.1);
        // Offset 5 lies past the end of an empty block, so this point must not overwrite 0.1.
        q->add(5, 0.9);
        Block<double> empty(2, 2, n, kSentinel);
        empty.setInput(0, x);
        empty.setInput(1, x);
        // Starts with flags set so that the two counts can be told apart: 0 leaves them at 0xFF,
        // while -3 sets them to 0.
        empty.outBus.silenceFlags = 0xFF;
        empty.data.numSamples = count;
        ASSERT_EQ(empty.run(p.audio.get(), changes.get()), kResultOk);
        for (int32 ch = 0; ch < 2; ++ch)
            for (int32 k = 0; k < n; ++k)
                ASSERT_EQ(empty.out[ch][k], kSentinel) << count << " samples";
        EXPECT_EQ(empty.outBus.silenceFlags, count == 0 ? 0xFFu : 0u) << count << " samples";
        EXPECT_EQ(p.targets()[Mini::kFundamental], count == 0 ? 0.1 : defaults()[Mini::kFundamental])
            << count << " samples";

        Block<double> next(2, 2, n);
        next.setInput(0, x);
        next.setInput(1, x);
        next.run(p.audio.get());
        Values targets = defaults();
        if (count == 0)
            targets[Mini::kFundamental] = 0.1;
        // The reference starts at the defaults and receives the new target at its first sample, so
        // Fundamental glides from there to 0.1. Starting it on 0.1 would be wrong: the empty block
        // sets the target but does not move the smoothed value.
        const auto expected = referenceRun(kRate, x, defaults(), [&](int32, Values& t) { t = targets; });
        for (int32 k = 0; k < n; ++k)
            ASSERT_EQ(next.out[0][k], expected[k]) << count << " samples, then sample " << k;
    }
}

// Each input sample is read before its output is written, so a host may pass
// one set of buffers for both.
template <class Sample>
void checkInPlace()
{
    const int32 n = 300;
    const auto left = sine(n, 440.0, kRate, 0.5);
    const auto right = sine(n, 555.0, kRate, 0.4);
    // Bypass is on from sample 150 to 249, so one block covers both the effect and the direct
    // copy, and the change between them in each direction. Each processor gets its own identical
    // list.
    auto changesFor = [] {
        auto c = newChanges();
        auto* q = c->appendQueue(Mini::kBypass);
        q->add(150, 1.0);
        q->add(250, 0.0);
        return c;
    };
    // Two processors in the same starting state, so the sole difference between the runs is where
    // the output goes.
    Plugin separate, shared;
    ASSERT_EQ(separate.setup(kRate), kResultOk);
    ASSERT_EQ(shared.setup(kRate), kResultOk);

    Block<Sample> a(2, 2, n);
    a.setInput(0, left);
    a.setInput(1, right);
    auto ca = changesFor();
    a.run(separate.audio.get(), ca.get());

    Block<Sample> b(2, 2, n);
    b.setInput(0, left);
    b.setInput(1, right);
    // Points the output bus at the input's channel pointers, through the member that matches the
    // sample type. From here on b.in receives the result and b.out is not used.
    if constexpr (sizeof(Sample) == sizeof(Sample32))
        b.outBus.channelBuffers32 = b.inPtr.data();
    else
        b.outBus.channelBuffers64 = b.inPtr.data();
    auto cb = changesFor();
    b.run(shared.audio.get(), cb.get());

    // Compares b.in, now overwritten, with the output of the run that had separate buffers. In
    // bypass, writing channel 0 before channel 1 is read must not spoil either of them.
    for (int32 ch = 0; ch < 2; ++ch)
        for (int32 k = 0; k < n; ++k)
            ASSERT_EQ(b.in[ch][k], a.out[ch][k]) << sizeof(Sample) * 8 << " bit, channel " << ch << ", sample " << k;
}

TEST(ProcessorSamples, InPlaceBuffersGiveTheSameResult)
{
    checkInPlace<Sample32>();
    checkInPlace<Sample64>();
}

TEST_F(ProcessorTest, OutputIsNeverFlaggedSilent)
{
    Block<double> b(2, 2, 32);
    // Bits 0 and 1 mark both channels as silent. The processor must not pass the claim on to its
    // output, and it must leave the host's input flags as they were.
    b.inBus.silenceFlags = 3;
    b.outBus.silenceFlags = 3;
    b.run(plugin.audio.get());
    EXPECT_EQ(b.outBus.silenceFlags, 0u);
    EXPECT_EQ(b.inBus.silenceFlags, 3u);
}

// ---------------------------------------------------------------- set-up and lifecycle

TEST(ProcessorSetup, BusArrangementsOnlyEqualMonoOrStereoPairs)
{
    Plugin p;
    const SpeakerArrangement M = SpeakerArr::kMono, S = SpeakerArr::kStereo, S51 = SpeakerArr::k51;
    // Accepted are one input and one output that are both mono or both stereo. Mixed pairs, wider
    // layouts, a second bus on either side and no bus at all are refused. The last row goes back
    // to mono after a series of refusals.
    const struct
    {
        std::vector<SpeakerArrangement> ins, outs;
        tresult expected;
    } cases[] = {
        {{M}, {M}, kResultOk},       {{S}, {S}, kResultOk},       {{M}, {S}, kResultFalse},
        {{S}, {M}, kResultFalse},    {{S51}, {S51}, kResultFalse}, {{S, S}, {S}, kResultFalse},
        {{S}, {S, S}, kResultFalse}, {{}, {}, kResultFalse},      {{SpeakerArr::k50}, {S}, kResultFalse},
        {{M}, {M}, kResultOk},
    };
    // A new processor is stereo on both sides. These two follow the last accepted request, so a
    // refusal that still changed one side is found by the checks below.
    SpeakerArrangement inNow = S, outNow = S;
    for (const auto& c : cases)
    {
        // The call takes pointers to non-const arrangements while the case is const, so it is
        // given copies.
        auto ins = c.ins;
        auto outs = c.outs;
        EXPECT_EQ(p.audio->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                               static_cast<int32>(outs.size())),
                  c.expected)
            << ins.size() << " in, " << outs.size() << " out";
        if (c.expected == kResultOk)
        {
            inNow = c.ins[0];
            outNow = c.outs[0];
        }
        SpeakerArrangement in = 0, out = 0;
        ASSERT_EQ(p.audio->getBusArrangement(kInput, 0, in), kResultOk);
        ASSERT_EQ(p.audio->getBusArrangement(kOutput, 0, out), kResultOk);
        EXPECT_EQ(in, inNow);
        EXPECT_EQ(out, outNow);
    }
    EXPECT_EQ(p.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(p.component->getBusCount(kAudio, kOutput), 1);
}

TEST(ProcessorSetup, SampleSizes32And64Only)
{
    Plugin p;
    // Besides the two supported sizes, the numbers just outside them are tried: one above and one
    // below.
    const struct
    {
        int32 size;
        tresult expected;
    } cases[] = {{kSample32, kResultOk}, {kSample64, kResultOk}, {2, kResultFalse}, {-1, kResultFalse}};
    for (const auto& c : cases)
        EXPECT_EQ(p.audio->canProcessSampleSize(c.size), c.expected) << c.size;
}

// One second of the host's rate as given, truncated; 0 when that is no count.
TEST(ProcessorSetup, TailIsOneSecondOfTheHostRate)
{
    {
        // The tail must already have a usable value before a host has given any rate.
        Plugin p;
        EXPECT_EQ(p.audio->getTailSamples(), 44100u) << "before any set-up";
    }
    // Fractions are cut off, so 0.5 gives 0 and 4294967294.5 gives 4294967294. Finite rates too
    // large for 32 bits stop at 0xFFFFFFFF, but +inf gives 0 like NaN and negative rates.
    // Converting a double that does not fit into an unsigned integer is undefined in C++, so the
    // range has to be settled before the cast.
    const struct
    {
        double rate;
        uint32 tail;
    } cases[] = {
        {48000.0, 48000u}, {4000.0, 4000u},   {44100.9, 44100u}, {0.5, 0u},
        {kNaN, 0u},        {-48000.0, 0u},    {-kInf, 0u},       {kInf, 0u},
        {1e12, 0xFFFFFFFFu}, {4294967295.0, 0xFFFFFFFFu}, {4294967294.5, 4294967294u},
    };
    for (const auto& c : cases)
    {
        Plugin p;
        // The result of the set-up is left open here; what counts is the tail reported after a
        // rate of any kind.
        p.setup(c.rate);
        EXPECT_EQ(p.audio->getTailSamples(), c.tail) << "rate " << c.rate;
    }
}

// Starting and stopping both bring the engine to rest with the smoothed
// values on their targets: what follows is a fresh engine's output.
TEST(ProcessorSetup, ActivationAndProcessingCallsResetTheEngine)
{
    // Each row is a single call made on its own after a block has run, without the calls that
    // would normally go with it, so each must do the whole reset by itself.
    const struct
    {
        const char* name;
        std::function<tresult(Plugin&)> call;
    } cases[] = {
        {"setActive(true)", [](Plugin& p) { return p.component->setActive(true); }},
        {"setActive(false)", [](Plugin& p) { return p.component->setActive(false); }},
        {"setProcessing(true)", [](Plugin& p) { return p.audio->setProcessing(true); }},
        {"setProcessing(false)", [](Plugin& p) { return p.audio->setProcessing(false); }},
        {"setupProcessing", [](Plugin& p) { return p.setup(kRate); }},
    };
    const int32 n = 400;
    const auto x = sine(n, 330.0, kRate, 0.6);
    for (const auto& c : cases)
    {
        Plugin p;
        ASSERT_EQ(p.setup(kRate), kResultOk);
        auto changes = newChanges();
        // The point falls at sample 200 of 400. The engine is then left with full filters and a
        // smoothed value under way, the state that the reset has to clear.
        changes->appendQueue(Mini::kDivide16)->add(n / 2, 1.0); // still gliding at the end
        Block<double> before(2, 2, n);
        before.setInput(0, x);
        before.setInput(1, x);
        before.run(p.audio.get(), changes.get());

        EXPECT_EQ(c.call(p), kResultOk) << c.name;

        // No input is set for this block. Any remainder of the earlier sine in the engine would
        // appear as a sample other than 0.
        Block<double> silent(2, 2, n);
        silent.run(p.audio.get());
        for (int32 k = 0; k < n; ++k)
            ASSERT_EQ(silent.out[0][k], 0.0) << c.name << ": trigger disarmed, filters empty; sample " << k;
        Block<double> after(2, 2, n);
        after.setInput(0, x);
        after.setInput(1, x);
        after.run(p.audio.get());
        // The processor has been through a silent block since the reset, so the reference runs
        // over the same 400 zeros first, and the comparison starts at expected[400].
        std::vector<double> mono(n, 0.0);
        mono.insert(mono.end(), x.begin(), x.end());
        // Divide16 begins at 1.0, not at its default: the reset keeps the target set by the host
        // and drops just the glide towards it.
        const auto expected = referenceRun(kRate, mono, with(defaults(), Mini::kDivide16, 1.0));
        for (int32 k = 0; k < n; ++k)
            ASSERT_EQ(after.out[0][k], expected[n + k]) << c.name << ": smoothed values snapped; sample " << k;
    }
}

} // namespace
