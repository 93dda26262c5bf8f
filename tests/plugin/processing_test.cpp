// Processing through the loaded binary equals the processor built into this
// test, bit for bit, and every object is released to zero.
#include "tests/plugin/plugin_fixture.h"

#include "host/processor_driver.h"
#include "processor/processor.h"

#include <cmath>

namespace PluginTests {
namespace {

using SundraxHost::Audio;
using SundraxHost::DriverSetup;
using SundraxHost::ParameterChanges;
using SundraxHost::ProcessorDriver;

constexpr double kTwoPi = 6.283185307179586;

// A plucked-like tone whose envelope restarts every quarter second, or 12000 frames, over a steady
// quieter one; the sum stays within 0.7. Each channel's main tone is 3 Hz above the one before, so
// mixed-up channels would show in a comparison.
Audio testSignal(int channels, int frames)
{
    Audio audio(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames)));
    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < frames; ++k)
        {
            const double t = k / 48000.0;
            const double envelope = std::exp(-3.0 * std::fmod(t, 0.25));
            // Rounded to float first, so the input loses nothing when it is passed on as 32-bit
            // samples.
            audio[static_cast<size_t>(c)][static_cast<size_t>(k)] = static_cast<float>(
                0.6 * envelope * std::sin(kTwoPi * (82.4 + 3.0 * c) * t) + 0.1 * std::sin(kTwoPi * 329.6 * t));
        }
    return audio;
}

// A few automation points per block, the same for both runs.
void automation(int64_t start, int32 length, ParameterChanges& changes)
{
    // With equal blocks, start / length is the block's number. Nothing but the two arguments
    // enters the result, which is what lets separate renders get identical points. The first value
    // moves within 0.2 to 0.8: block 3 of 512 samples starts at 1536 and gets 0.2 + 0.6 * 0.01536,
    // about 0.209, at offset 256.
    if ((start / length) % 3 == 0)
    {
        changes.appendQueue(0)->add(length / 2, 0.2 + 0.6 * std::fmod(start * 1e-5, 1.0));
        changes.appendQueue(3)->add(0, 0.9);
    }
    // Bypass goes on a third into one block and off early in the next. With blocks of 512 that is
    // from sample 2730 to sample 3073, so the switch in both directions falls inside a block.
    if ((start / length) % 7 == 5)
        changes.appendQueue(7)->add(length / 3, 1.0);
    if ((start / length) % 7 == 6)
        changes.appendQueue(7)->add(1, 0.0);
}

// Pass true for initialize only when the component has not been initialized yet; a loaded effect's
// already is, and a second initialize would be refused. The state is loaded after the start and
// before the first block, so a component used for a second render begins from the same values
// again, whatever the automation left behind.
Audio renderWith(IComponent* component, bool initialize, const DriverSetup& setup, const Audio& input)
{
    ProcessorDriver driver(component);
    EXPECT_TRUE(driver.start(setup, initialize));
    EXPECT_TRUE(driver.loadState(processorRecord({0.35, 0.7, 0.6, 0.4, 0.3, 0.2, 0.75, 0.0})));
    Audio out = driver.render(input, automation);
    driver.stop();
    return out;
}

// A bus shape, sample size and block length to render with.
struct Shape
{
    int channels;
    int32 sampleSize;
    int32 block;
};

DriverSetup setupFor(const Shape& k)
{
    DriverSetup setup;
    setup.channels = k.channels;
    setup.sampleRate = 48000.0;
    setup.sampleSize = k.sampleSize;
    setup.blockSize = k.block;
    return setup;
}

// Compares the bits because == would accept -0.0 for 0.0 and would call a NaN different from
// itself. The sizes are checked first, as the loops index both sides by the first one's. A failed
// ASSERT leaves only this function, and the calling test goes on.
void expectSameBits(const Audio& a, const Audio& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t c = 0; c < a.size(); ++c)
    {
        ASSERT_EQ(a[c].size(), b[c].size());
        for (size_t i = 0; i < a[c].size(); ++i)
            ASSERT_EQ(std::memcmp(&a[c][i], &b[c][i], sizeof(double)), 0) << "channel " << c << " sample " << i;
    }
}

// The shapes cover mono and stereo, both sample sizes, and blocks from one sample to 4096. The
// 24000 frames are no multiple of 512, 97 or 4096, so the signal does not divide evenly into those
// blocks.
TEST(Processing, LoadedPluginEqualsTheBuiltInProcessor)
{
    for (const Shape& k :
         {Shape{2, kSample32, 512}, Shape{2, kSample64, 97}, Shape{1, kSample32, 1}, Shape{1, kSample64, 4096}})
    {
        // Packs the shape into one readable number: stereo, 64-bit, blocks of 97 gives 210097.
        SCOPED_TRACE(k.channels * 100000 + k.sampleSize * 10000 + k.block);
        const Audio input = testSignal(k.channels, 24000);
        auto effect = loadEffect();
        ASSERT_TRUE(effect);
        const Audio loaded = renderWith(effect->component(), false, setupFor(k), input);

        FUnknown* made = Sundrax::Processor::create(nullptr);
        IPtr<IComponent> local = queryTo<IComponent>(made);
        // Drops the reference that create gave. This must follow the query, which took one of its
        // own; released earlier, the object would be gone before it could be asked.
        made->release();
        const Audio builtIn = renderWith(local.get(), true, setupFor(k), input);

        expectSameBits(loaded, builtIn);
        // Not silence: the effect did something.
        double energy = 0.0;
        // Two silent renders would also match bit for bit, so the first channel must carry some
        // energy.
        for (double v : loaded[0])
            energy += v * v;
        EXPECT_GT(energy, 1.0);
    }
}

// Hosts often hand the same buffers in and out: every sample is read before
// it is overwritten, bypassed stretches included.
TEST(Processing, InPlaceBuffersGiveTheSameOutput)
{
    for (const Shape& k :
         {Shape{2, kSample32, 512}, Shape{2, kSample64, 97}, Shape{1, kSample32, 64}, Shape{1, kSample64, 1}})
    {
        SCOPED_TRACE(k.channels * 100000 + k.sampleSize * 10000 + k.block);
        const Audio input = testSignal(k.channels, 24000);
        auto effect = loadEffect();
        ASSERT_TRUE(effect);
        DriverSetup setup = setupFor(k);
        // Both renders run on the same component, so they can match only if stopping and starting
        // again clears what the first one left in the engine.
        const Audio apart = renderWith(effect->component(), false, setup, input);
        setup.inPlace = true;
        expectSameBits(renderWith(effect->component(), false, setup, input), apart);
    }
}

// Uses raw pointers because each release's return value is the thing tested. The component ends up
// with three references, one from the factory and two from queries, and the controller with two.
// The module is declared first, so its code outlives the objects.
TEST(Processing, ReferenceCountsEndAtZero)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    IPluginFactory* factory = module->factory();
    const auto pcid = processorCid();
    const auto ccid = controllerCid();

    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(reinterpret_cast<const char*>(pcid.data()), IComponent::iid, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    IAudioProcessor* audio = nullptr;
    ASSERT_EQ(component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&audio)), kResultOk);
    ASSERT_EQ(factory->createInstance(reinterpret_cast<const char*>(ccid.data()), IEditController::iid, &obj),
              kResultOk);
    auto* controller = static_cast<IEditController*>(obj);
    ASSERT_EQ(controller->initialize(nullptr), kResultOk);

    // Connected both ways, as hosts do, then taken apart.
    IConnectionPoint* a = nullptr;
    IConnectionPoint* b = nullptr;
    ASSERT_EQ(component->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&a)), kResultOk);
    ASSERT_EQ(controller->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&b)), kResultOk);
    EXPECT_EQ(a->connect(b), kResultOk);
    EXPECT_EQ(b->connect(a), kResultOk);
    // A connected object refuses a further connect, even to the same peer.
    EXPECT_EQ(a->connect(b), kResultFalse);
    EXPECT_EQ(a->disconnect(b), kResultOk);
    EXPECT_EQ(b->disconnect(a), kResultOk);

    // Both sides are disconnected before either is terminated, so neither still points at a peer
    // that has shut down.
    EXPECT_EQ(controller->terminate(), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0); // buses go with terminate
    // The counts fall one by one: the controller from 2 to 1 to 0, the component from 3 to 2 to 1
    // to 0. A reference kept by connect, disconnect or terminate would make one of these numbers
    // too high.
    EXPECT_EQ(b->release(), 1u);
    EXPECT_EQ(a->release(), 2u);
    EXPECT_EQ(audio->release(), 1u);
    EXPECT_EQ(controller->release(), 0u);
    EXPECT_EQ(component->release(), 0u);
}

} // namespace
} // namespace PluginTests
