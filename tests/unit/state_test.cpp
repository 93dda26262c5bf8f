// The processor's state record through getState/setState, and the shared
// reader that the controller uses for the same record.

#include "tests/unit/harness.h"

#include "vst3/state_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace SundraxTest;

// Each test saves or loads a parameter record through the processor's component on an in-memory
// stream, and several pass the same bytes to Mini::readState, so both readers must accept and
// refuse the same records. A record is 72 bytes: a 4-byte magic, a 4-byte version and eight
// doubles in parameter id order. Expected bytes come from record(), and expected audio comes from
// a directly driven engine or referenceRun. Comparisons are exact, with no tolerance for rounding.
constexpr double kRate = 48000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A failed getState is reported but doesn't stop the caller, which then gets whatever bytes
// reached the stream.
std::vector<uint8_t> saved(Plugin& p)
{
    auto stream = streamOf({});
    EXPECT_EQ(p.component->getState(stream.get()), kResultOk);
    return stream->bytes();
}

TEST(StateRecord, NewProcessorWritesTheDefaults)
{
    Plugin p;
    const auto bytes = saved(p);
    // 8 header bytes plus 8 doubles of 8 bytes. It has to be an ASSERT, because the iterators
    // below would run past the end of a shorter vector.
    ASSERT_EQ(bytes.size(), 72u);
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 8);
    // Fields are stored lowest byte first: magic 0x53445831 becomes 31 58 44 53, and version 1
    // becomes 01 00 00 00.
    EXPECT_EQ(head, (std::vector<uint8_t>{0x31, 0x58, 0x44, 0x53, 1, 0, 0, 0}));
    const Values v = decodeValues(bytes);
    const Values expected = {0.48, 0.65, 0.45, 0.2, 0.0, 0.0, 0.7142857142857143, 0.0};
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        EXPECT_EQ(v[i], expected[i]) << "id " << i;
}

TEST(StateRecord, RoundTripRestoresEveryValueExactly)
{
    // Values that a detour through float would change: the largest double below 1 would round up
    // to 1.0, and 5e-324, the smallest positive double, would become 0.
    const Values v = {0.1234567890123, 1.0, 0.0, 1.0 / 3.0, std::nextafter(1.0, 0.0), 5e-324, 0.999, 0.3};
    Plugin a;
    ASSERT_EQ(a.load(v), kResultOk);
    const auto bytes = saved(a);
    EXPECT_EQ(bytes, record(v));
    Plugin b;
    ASSERT_EQ(b.load(bytes), kResultOk);
    EXPECT_EQ(saved(b), bytes);
    Values read{};
    double raw[Mini::kParamCount];
    EXPECT_TRUE(Mini::readState(streamOf(bytes).get(), raw));
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        read[i] = raw[i];
    EXPECT_EQ(read, v);
}

// A loaded state is in force from the next sample without the glide that
// the same values get as automation, and the signal memory carries on.
TEST(StateRecord, LoadedValuesApplyAtOnceAndKeepTheSignalMemory)
{
    const int32 n = 480;
    const auto x = sine(2 * n, 220.0, kRate, 0.5);
    // Two halves of one continuous sine, so the second block carries on at the phase where the
    // first ended.
    const std::vector<double> firstHalf(x.begin(), x.begin() + n), secondHalf(x.begin() + n, x.end());
    const Values loaded = {0.2, 0.1, 0.9, 0.6, 0.3, 0.8, 0.9, 0.0};

    // Both variants play the first half on the default values and differ only in how the new ones
    // arrive: a state load between the blocks, or a change at sample 0 of the second block. In the
    // state variant the change list stays empty.
    auto render = [&](bool asState) {
        Plugin p;
        EXPECT_EQ(p.setup(kRate), kResultOk);
        Block<double> first(2, 2, n);
        first.setInput(0, firstHalf);
        first.setInput(1, firstHalf);
        first.run(p.audio.get());
        auto changes = IPtr<SundraxHost::ParameterChanges>::adopt(new SundraxHost::ParameterChanges);
        if (asState)
            EXPECT_EQ(p.load(loaded), kResultOk);
        else
            for (uint32_t i = 0; i < Mini::kParamCount; ++i)
                changes->appendQueue(i)->add(0, loaded[i]);
        Block<double> second(2, 2, n);
        second.setInput(0, secondHalf);
        second.setInput(1, secondHalf);
        second.run(p.audio.get(), changes.get());
        EXPECT_EQ(p.targets(), loaded);
        return second.out[1];
    };

    Sundrax::TriggerDivider engine;
    double t[Mini::kParamCount];
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        t[i] = defaults()[i];
    engine.setup(kRate, t);
    // The outputs are dropped; this only brings the engine's memory to where the plug-in's is
    // after its first block.
    for (int32 k = 0; k < n; ++k)
        engine.step(x[k], t);
    // The copy must be taken after the first half and before snapTo: it shares the signal memory
    // but still has to glide from the defaults to the loaded values.
    Sundrax::TriggerDivider gliding = engine;
    for (uint32_t i = 0; i < Mini::kParamCount; ++i)
        t[i] = loaded[i];
    engine.snapTo(t);

    const auto fromState = render(true);
    const auto fromAutomation = render(false);
    int differing = 0;
    for (int32 k = 0; k < n; ++k)
    {
        // step() advances the engine, so each engine is stepped exactly once per sample, in order.
        ASSERT_EQ(fromState[k], engine.step(x[n + k], t)) << "sample " << k;
        ASSERT_EQ(fromAutomation[k], gliding.step(x[n + k], t)) << "sample " << k;
        differing += fromState[k] != fromAutomation[k];
    }
    // Guards the test itself: if jump and glide sounded alike, the comparisons above would prove
    // nothing. More than 240 of the 480 samples must differ.
    EXPECT_GT(differing, n / 2);
}

struct BadRecord
{
    const char* name;
    std::vector<uint8_t> bytes;
};

// The other seven values are valid, so the one put in is the only reason to refuse the record.
std::vector<uint8_t> withValue(uint32_t id, double value)
{
    Values v = {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 1.0};
    v[id] = value;
    return record(v);
}

// A refused record changes nothing, also not the values before the bad one.
TEST(StateRecord, InvalidRecordsAreRefusedWhole)
{
    const Values good = {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 1.0};
    std::vector<uint8_t> short71 = record(good);
    short71.pop_back();
    // Where the 6th value is bad, five good ones precede it, so a reader that applied values while
    // reading would be caught. The limits are probed with the nearest doubles outside [0, 1].
    const BadRecord cases[] = {
        {"71 bytes", short71},
        {"empty", {}},
        {"magic only", {0x31, 0x58, 0x44, 0x53}},
        {"version 2", record(good, 0x53445831, 2)},
        {"version 0", record(good, 0x53445831, 0)},
        {"magic byte-swapped", record(good, 0x31584453)},
        {"controller record magic", record(good, 0x53445549)},
        {"6th value NaN", withValue(Mini::kDivide16, kNaN)},
        {"6th value just above 1", withValue(Mini::kDivide16, std::nextafter(1.0, 2.0))},
        {"1st value just below 0", withValue(Mini::kThreshold, -std::numeric_limits<double>::denorm_min())},
        {"last value +inf", withValue(Mini::kBypass, kInf)},
        {"last value -inf", withValue(Mini::kBypass, -kInf)},
        {"last value 1.5", withValue(Mini::kBypass, 1.5)},
    };
    // Differs from the values in the bad records at every id, so even a single value that got
    // through would show.
    const Values before = {0.11, 0.22, 0.33, 0.44, 0.55, 0.66, 0.77, 0.0};
    for (const auto& c : cases)
    {
        Plugin p;
        ASSERT_EQ(p.setup(kRate), kResultOk);
        ASSERT_EQ(p.load(before), kResultOk);
        EXPECT_EQ(p.load(c.bytes), kResultFalse) << c.name;
        EXPECT_EQ(p.targets(), before) << c.name;
        Block<double> b(2, 2, 8);
        // Targets are checked again after a block, in case a refused value were held back and
        // taken over only by processing.
        b.run(p.audio.get());
        EXPECT_EQ(p.targets(), before) << c.name << ", after a block";

        double values[Mini::kParamCount];
        EXPECT_FALSE(Mini::readState(streamOf(c.bytes).get(), values)) << c.name;
    }
}

TEST(StateRecord, AcceptedEdgeCases)
{
    std::vector<uint8_t> trailing = record(uniform(0.25));
    for (uint8_t extra : {0xFF, 0x00, 0x31, 0x58})
        trailing.push_back(extra);

    // Reading starts at the stream's current position, not at its beginning, and uses exactly 72
    // bytes: a record at offset 3 leaves the position at 75.
    auto run = [](const char* name, const std::vector<uint8_t>& bytes, int64 startAt, const Values& expected) {
        Plugin p;
        auto stream = streamOf(bytes);
        stream->seek(startAt, IBStream::kIBSeekSet, nullptr);
        EXPECT_EQ(p.component->setState(stream.get()), kResultOk) << name;
        EXPECT_EQ(stream->position(), startAt + 72) << name << ": nothing read after the record";
        EXPECT_EQ(p.targets(), expected) << name;

        double values[Mini::kParamCount];
        auto again = streamOf(bytes);
        again->seek(startAt, IBStream::kIBSeekSet, nullptr);
        EXPECT_TRUE(Mini::readState(again.get(), values)) << name;
        EXPECT_EQ(again->position(), startAt + 72) << name;
    };
    run("bytes after the record", trailing, 0, uniform(0.25));

    std::vector<uint8_t> offset = {1, 2, 3};
    const auto rec = record(uniform(0.5));
    offset.insert(offset.end(), rec.begin(), rec.end());
    run("record after other data", offset, 3, uniform(0.5));

    Values negativeZero = uniform(0.5);
    // -0.0 compares equal to 0.0, so it is within [0, 1]; for the same reason a comparison of
    // doubles doesn't show whether the sign was kept.
    negativeZero[Mini::kDivide8] = -0.0;
    run("negative zero", record(negativeZero), 0, negativeZero);
}

// Bypass from a record may be any value in [0, 1]; it is kept as it is and
// counts as on from 0.5.
TEST(StateRecord, BypassValueIsKeptAndActsFromOneHalf)
{
    const struct
    {
        // 0.49 and 0.5 sit on either side of the switching point, and 0.5 itself counts as on.
        double bypass;
        bool on;
    } cases[] = {{0.3, false}, {0.49, false}, {0.5, true}, {0.7, true}};
    const int32 n = 256;
    const auto x = sine(n, 880.0, kRate, 0.5);
    for (const auto& c : cases)
    {
        Plugin p;
        ASSERT_EQ(p.setup(kRate), kResultOk);
        Values v = defaults();
        v[Mini::kBypass] = c.bypass;
        ASSERT_EQ(p.load(v), kResultOk);
        EXPECT_EQ(p.targets()[Mini::kBypass], c.bypass);
        Block<double> b(2, 2, n);
        b.setInput(0, x);
        b.setInput(1, x);
        b.run(p.audio.get());
        const auto effect = referenceRun(kRate, x, v);
        // With bypass on, the output must equal the input from the first sample, with no fade;
        // otherwise it must match the reference effect.
        for (int32 k = 0; k < n; ++k)
            ASSERT_EQ(b.out[0][k], c.on ? x[k] : effect[k]) << "bypass " << c.bypass << ", sample " << k;
        EXPECT_EQ(p.targets()[Mini::kBypass], c.bypass) << "processing does not round it";
    }
}

TEST(StateRecord, NullStreams)
{
    Plugin p;
    // A null stream gets the same result as a bad record when loading, but kInvalidArgument when
    // saving.
    EXPECT_EQ(p.component->setState(nullptr), kResultFalse);
    EXPECT_EQ(p.component->getState(nullptr), kInvalidArgument);
    double values[Mini::kParamCount];
    EXPECT_FALSE(Mini::readState(nullptr, values));
}

// A stream that fills up: refused at the first field it cannot take whole,
// with what it took left in it.
TEST(StateRecord, FullStreamKeepsThePartialRecord)
{
    Plugin p;
    const Values v = {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 1.0};
    ASSERT_EQ(p.load(v), kResultOk);
    const auto full = record(v);
    // 4, 8, 16, 40, 64 and 72 fall on field ends; 1, 7, 12 and 71 cut a field. At 12, the header
    // and half of the first double stay in the stream.
    for (int64 limit : {0, 1, 4, 7, 8, 12, 16, 40, 64, 71, 72})
    {
        auto stream = streamOf({});
        stream->limitSize(limit);
        EXPECT_EQ(p.component->getState(stream.get()), limit >= 72 ? kResultOk : kResultFalse) << limit;
        const std::vector<uint8_t> prefix(full.begin(), full.begin() + limit);
        EXPECT_EQ(stream->bytes(), prefix) << limit;
    }
}

} // namespace
