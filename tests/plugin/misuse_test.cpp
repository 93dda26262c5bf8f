// Calls a careless or hostile host may make through the binary: undefined
// sample sizes, bus counts below one, a second initialize, non-finite
// parameter values, queues that claim points they do not hold. Each gets a
// safe answer and changes nothing it should not.
#include "tests/plugin/plugin_fixture.h"

#include "host/hostile_changes.h"
#include "host/parameter_changes.h"
#include "params/parameters.h"

#include <cmath>
#include <limits>

namespace PluginTests {
namespace {

using SundraxHost::HostileChanges;
using SundraxHost::HostileQueue;
using SundraxHost::ParameterChanges;

constexpr double kRate = 48000.0;
constexpr float kSentinel = 7.0f;

std::vector<uint8_t> saveProcessor(IComponent* c)
{
    auto stream = streamOf();
    EXPECT_EQ(c->getState(stream.get()), kResultOk);
    return stream->bytes();
}

// A loaded processor, stereo, set up for 32-bit samples and started.
struct Started
{
    Started()
    {
        effect = loadEffect();
        if (!effect)
            return;
        audio = queryTo<IAudioProcessor>(effect->component());
        SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
        ProcessSetup setup{kRealtime, kSample32, 512, kRate};
        ok = audio && audio->setBusArrangements(&in, 1, &out, 1) == kResultOk &&
             audio->setupProcessing(setup) == kResultOk && effect->component()->setActive(true) == kResultOk &&
             audio->setProcessing(true) == kResultOk;
    }
    std::unique_ptr<LoadedEffect> effect;
    IPtr<IAudioProcessor> audio;
    bool ok = false;
};

// Two channels each way of 32-bit samples. Every channel holds `room`
// samples, more than the block's count, so that a processor reading or
// writing past the block (or reading floats as doubles) stays inside the
// allocation and shows up as a changed sentinel instead of a corrupted heap.
struct FloatBlock
{
    FloatBlock(int32 numSamples, size_t room) : in(2, std::vector<float>(room)), out(2, std::vector<float>(room, kSentinel))
    {
        for (size_t c = 0; c < 2; ++c)
        {
            for (size_t k = 0; k < room; ++k)
                in[c][k] = static_cast<float>(0.8 * std::sin(0.05 * static_cast<double>(k) * (1.0 + c)));
            inPtr[c] = in[c].data();
            outPtr[c] = out[c].data();
        }
        inBus.numChannels = outBus.numChannels = 2;
        inBus.channelBuffers32 = inPtr;
        outBus.channelBuffers32 = outPtr;
        outBus.silenceFlags = 3;
        data.symbolicSampleSize = kSample32;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
    }
    bool outputUntouched() const
    {
        for (const auto& channel : out)
            for (float v : channel)
                if (v != kSentinel)
                    return false;
        return true;
    }
    std::vector<std::vector<float>> in, out;
    float* inPtr[2];
    float* outPtr[2];
    AudioBusBuffers inBus, outBus;
    ProcessData data;
};

TEST(Misuse, UndefinedSampleSizesAreRefusedAndTouchNothing)
{
    Started p;
    ASSERT_TRUE(p.ok);
    const auto before = saveProcessor(p.effect->component());
    for (int32 size : {2, 3, -1, std::numeric_limits<int32>::min()})
    {
        SCOPED_TRACE(size);
        auto changes = IPtr<ParameterChanges>::adopt(new ParameterChanges);
        changes->appendQueue(1)->add(0, 0.1);
        FloatBlock block(256, 512);
        const auto input = block.in;
        block.data.symbolicSampleSize = size;
        block.data.inputParameterChanges = changes.get();
        EXPECT_EQ(p.audio->process(block.data), kInvalidArgument);
        EXPECT_TRUE(block.outputUntouched());
        EXPECT_TRUE(block.in == input);
        EXPECT_EQ(block.outBus.silenceFlags, 3u);
        EXPECT_TRUE(saveProcessor(p.effect->component()) == before) << "a point of a refused block was applied";
    }
}

// A set-up with a sample size the processor cannot process is refused whole:
// the rate, the tail and the running engine stay as they were.
TEST(Misuse, SetupWithAnUndefinedSampleSizeChangesNothing)
{
    Started refused, plain;
    ASSERT_TRUE(refused.ok && plain.ok);
    auto run = [](Started& p) {
        auto block = std::make_unique<FloatBlock>(256, 256);
        EXPECT_EQ(p.audio->process(block->data), kResultOk);
        return block;
    };
    run(refused);
    run(plain);
    for (int32 size : {2, -1})
    {
        ProcessSetup setup{kRealtime, size, 512, 96000.0};
        EXPECT_EQ(refused.audio->setupProcessing(setup), kResultFalse) << size;
    }
    EXPECT_EQ(refused.audio->getTailSamples(), 48000u);
    const auto a = run(refused);
    const auto b = run(plain);
    EXPECT_TRUE(a->out == b->out) << "the refused set-up reset the engine or changed its rate";
}

TEST(Misuse, BusCountsBelowOneMeanNoBus)
{
    for (int32 count : {-1, std::numeric_limits<int32>::min()})
    {
        SCOPED_TRACE(count);
        // No input: the engine hears silence and stays silent from its reset.
        Started p;
        ASSERT_TRUE(p.ok);
        FloatBlock noInput(256, 256);
        noInput.data.numInputs = count;
        EXPECT_EQ(p.audio->process(noInput.data), kResultOk);
        for (const auto& channel : noInput.out)
            for (size_t k = 0; k < 256; ++k)
                ASSERT_EQ(channel[k], 0.0f) << "the input bus was read, sample " << k;

        // No output: nothing written, no silence flag touched.
        FloatBlock noOutput(256, 256);
        noOutput.data.numOutputs = count;
        EXPECT_EQ(p.audio->process(noOutput.data), kResultOk);
        EXPECT_TRUE(noOutput.outputUntouched());
        EXPECT_EQ(noOutput.outBus.silenceFlags, 3u);
    }
}

// After one successful initialize, another is refused until terminate, with
// or without a host context, and registers nothing twice.
TEST(Misuse, SecondInitializeIsRefusedUntilTerminate)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    auto host = IPtr<SundraxHost::HostApplication>::adopt(new SundraxHost::HostApplication);
    FUnknown* context = static_cast<IHostApplication*>(host.get());
    const auto pcid = processorCid();
    const auto ccid = controllerCid();
    void* obj = nullptr;
    ASSERT_EQ(module->factory()->createInstance(reinterpret_cast<const char*>(pcid.data()), IComponent::iid, &obj),
              kResultOk);
    auto component = IPtr<IComponent>::adopt(static_cast<IComponent*>(obj));
    ASSERT_EQ(module->factory()->createInstance(reinterpret_cast<const char*>(ccid.data()), IEditController::iid, &obj),
              kResultOk);
    auto controller = IPtr<IEditController>::adopt(static_cast<IEditController*>(obj));

    auto buses = [&] {
        return std::make_pair(component->getBusCount(kAudio, kInput), component->getBusCount(kAudio, kOutput));
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_EQ(component->initialize(nullptr), kResultOk);
        ASSERT_EQ(controller->initialize(nullptr), kResultOk);
        for (FUnknown* again : {static_cast<FUnknown*>(nullptr), context})
        {
            EXPECT_EQ(component->initialize(again), kResultFalse);
            EXPECT_EQ(controller->initialize(again), kResultFalse);
        }
        EXPECT_EQ(buses(), std::make_pair(1, 1));
        EXPECT_EQ(controller->getParameterCount(), 8);
        EXPECT_EQ(component->terminate(), kResultOk);
        EXPECT_EQ(controller->terminate(), kResultOk);
        EXPECT_EQ(buses(), std::make_pair(0, 0));
        EXPECT_EQ(controller->getParameterCount(), 0);
    }
    // With a host context the first time, the same.
    ASSERT_EQ(component->initialize(context), kResultOk);
    EXPECT_EQ(component->initialize(nullptr), kResultFalse);
    EXPECT_EQ(buses(), std::make_pair(1, 1));
    EXPECT_EQ(component->terminate(), kResultOk);
}

// A queue is read no further than its first failed read, and no queue is
// read more often in one block than a bound proportional to the block's
// length; the points read are applied. The queue, for Fundamental, claims
// 2^31 - 1 points and holds none, one, or an endless supply at offset 0,
// each 0.3; past a million reads it ends a reader that does not stop.
TEST(Misuse, QueuesThatClaimMorePointsThanTheyHold)
{
    enum Holds { none, one, endless };
    struct Case
    {
        const char* what;
        Holds holds;
        double fundamental; // the target after the block
    };
    const Case cases[] = {
        {"holds no point", none, 0.65},
        {"holds one point", one, 0.3},
        {"endless points", endless, 0.3},
    };
    for (const Case& k : cases)
        for (int32 n : {0, 64})
        {
            SCOPED_TRACE(std::string(k.what) + ", " + std::to_string(n) + " samples");
            Started p;
            ASSERT_TRUE(p.ok);
            auto queue = IPtr<HostileQueue>::adopt(new HostileQueue(Mini::kFundamental));
            if (k.holds != none)
                queue->add(0, 0.3);
            queue->claim(std::numeric_limits<int32>::max());
            queue->setEndless(k.holds == endless);
            queue->setReadLimit(1000000);
            auto changes = IPtr<HostileChanges>::adopt(new HostileChanges);
            changes->append(queue);
            FloatBlock block(n, 64);
            block.data.inputParameterChanges = changes.get();
            EXPECT_EQ(p.audio->process(block.data), kResultOk);
            if (k.holds == endless)
                EXPECT_LE(queue->reads(), 16 * (n + 16)) << "reads not bounded by the block's length";
            else
                EXPECT_LE(queue->reads(), k.holds == one ? 2 : 1) << "read on after a failed read";
            const auto state = saveProcessor(p.effect->component());
            ASSERT_EQ(state.size(), 72u);
            double fundamental = 0.0;
            std::memcpy(&fundamental, state.data() + 8 + 8 * Mini::kFundamental, sizeof fundamental);
            EXPECT_EQ(fundamental, k.fundamental);
        }
}

TEST(Misuse, NonFiniteParameterValuesAreRefused)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IEditController* c = effect->controller();
    for (ParamID id : {0u, 1u, 6u, 7u})
    {
        ASSERT_EQ(c->setParamNormalized(id, 0.25), kResultOk);
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        {
            EXPECT_EQ(c->setParamNormalized(id, bad), kInvalidArgument) << id << " " << bad;
            EXPECT_EQ(c->getParamNormalized(id), 0.25) << id << " " << bad;
        }
    }
    // Finite values out of range are still clamped, as before.
    EXPECT_EQ(c->setParamNormalized(1, -3.0), kResultOk);
    EXPECT_EQ(c->getParamNormalized(1), 0.0);
}

} // namespace
} // namespace PluginTests
