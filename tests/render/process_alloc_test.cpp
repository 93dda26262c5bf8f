// process() must not allocate: global operator new is replaced by a counting
// version, and only the calls to process() are counted.

#include "host/lv2_effect.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "vst3/state_streams.h"
#include "lv2/ports.h"
#include "processor/processor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {
// The operators below add to `allocations` only while `counting` is on, so a test can set up and
// check freely around the measured call. Both are plain variables, which presumes that no other
// thread allocates while the flag is set.
bool counting = false;
long allocations = 0;

// Built on malloc, since using new in here would call itself. The request is counted before it is
// tried, so a failed one counts too.
void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    // malloc(0) may return null, which would look like running out of memory, while operator new
    // has to return a real pointer. Hence at least one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    if (counting)
        ++allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc asks for: 100 bytes
    // at alignment 64 become 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

// These replace the global operators for the whole program, so containers with the standard
// allocator are counted as well. A direct call to malloc is not.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form reports failure as null. An exception leaving this noexcept function would
    // end the program.
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
// Memory from malloc and from aligned_alloc both goes back through free, so the delete forms share
// one body and ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using SundraxHost::MemoryStream;
using SundraxHost::ParameterChanges;

// Guards the tests below: if the replaced operators were not in use, their counts of zero would
// mean nothing. The three allocations are the double, the vector object and the vector's buffer of
// three ints.
TEST(ProcessAllocation, CounterSeesAllocations)
{
    allocations = 0;
    counting = true;
    auto* p = new double(1.0);
    auto* q = new std::vector<int>(3);
    counting = false;
    delete q;
    delete p;
    EXPECT_EQ(allocations, 3);
}

// Writing leaves the stream's position at the end, so the caller has to rewind it before loading
// the state.
IPtr<MemoryStream> record(const double (&values)[Mini::kParamCount])
{
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
    EXPECT_TRUE(Mini::writeProcessorRecord(stream.get(), values));
    return stream;
}

// Takes a processor through the host's order of calls: initialize, bus arrangement, setup,
// activate, start processing, and the reverse at the end. All of that may allocate; the result is
// the count from the 600 process() calls alone.
template <class Sample>
long allocationsInProcess(int32 channels)
{
    FUnknown* unknown = Sundrax::Processor::create(nullptr);
    auto component = queryTo<IComponent>(unknown);
    // Gives up the reference that create() returned; `component` keeps the object alive from here
    // on.
    unknown->release();
    auto audio = queryTo<IAudioProcessor>(component.get());
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    SpeakerArrangement arr = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    SpeakerArrangement in = arr, out = arr;
    EXPECT_EQ(audio->setBusArrangements(&in, 1, &out, 1), kResultOk);
    const int32 sampleSize = sizeof(Sample) == 4 ? kSample32 : kSample64;
    ProcessSetup setup{kRealtime, sampleSize, 512, 48000.0};
    EXPECT_EQ(audio->setupProcessing(setup), kResultOk);
    component->setActive(true);
    audio->setProcessing(true);

    // Automation on four parameters, and two loaded states taking turns.
    auto changes = IPtr<ParameterChanges>::adopt(new ParameterChanges);
    const ParamID ids[] = {Mini::kThreshold, Mini::kDivide2, Mini::kOutput, Mini::kBypass};
    for (ParamID id : ids)
    {
        // Points lie at samples 0, 50, 100 and 150 with the values 0.2, 0.4, 0.6 and 0.8, or 0,
        // 0.6, 0, 0.6 for bypass. The queues are filled once and reused, so in a block of 7
        // samples the last three points lie past its end.
        auto* queue = changes->appendQueue(id);
        for (int32 p = 0; p < 4; ++p)
            queue->add(p * 50, id == Mini::kBypass ? (p % 2) * 0.6 : 0.2 * (p + 1));
    }
    const double loud[Mini::kParamCount] = {0.1, 1, 1, 1, 1, 1, 1, 0};
    const double quiet[Mini::kParamCount] = {0.9, 0.2, 0.3, 0.4, 0.5, 0.6, 0.3, 0};
    IPtr<MemoryStream> states[] = {record(loud), record(quiet)};

    // The first `channels` buffers are inputs, the rest outputs. The outer vector is not resized
    // afterwards, which keeps the pointers taken below valid.
    std::vector<std::vector<Sample>> buffers(static_cast<size_t>(2 * channels), std::vector<Sample>(512));
    std::vector<Sample*> inPtr, outPtr;
    for (int32 c = 0; c < channels; ++c)
    {
        inPtr.push_back(buffers[static_cast<size_t>(c)].data());
        outPtr.push_back(buffers[static_cast<size_t>(channels + c)].data());
    }
    AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = channels;
    // The two bus fields have different pointer types, so the branch for the other sample size
    // would not compile.
    if constexpr (sizeof(Sample) == 4)
    {
        inBus.channelBuffers32 = inPtr.data();
        outBus.channelBuffers32 = outPtr.data();
    }
    else
    {
        inBus.channelBuffers64 = inPtr.data();
        outBus.channelBuffers64 = outPtr.data();
    }
    ProcessData data;
    data.symbolicSampleSize = sampleSize;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    // No length exceeds the 512 given to setupProcessing, and 0 is a block without audio. Lengths
    // repeat every 6 blocks and every third block has no changes, so 512 and 0 run without
    // automation and the others with it.
    const int32 lengths[] = {512, 1, 7, 0, 300, 64};
    allocations = 0;
    for (int block = 0; block < 600; ++block)
    {
        // A square wave of ±0.8 that flips every 40 samples and starts with the opposite sign in
        // each following block.
        for (int32 c = 0; c < channels; ++c)
            for (size_t k = 0; k < 512; ++k)
                inPtr[static_cast<size_t>(c)][k] = static_cast<Sample>(0.8 * ((k / 40 + block) % 2 ? 1 : -1));
        if (block % 5 == 0)
        {
            // Blocks 0, 10, 20 load the loud state and 5, 15, 25 the quiet one. setState is
            // outside the counted part; whatever process() does to take over the new values is
            // inside it.
            MemoryStream& state = *states[block / 5 % 2].get();
            state.rewind();
            EXPECT_EQ(component->setState(&state), kResultOk);
        }
        data.numSamples = lengths[block % 6];
        data.inputParameterChanges = block % 3 == 0 ? nullptr : changes.get();
        counting = true;
        audio->process(data);
        counting = false;
    }
    audio->setProcessing(false);
    component->setActive(false);
    component->terminate();
    return allocations;
}

TEST(ProcessAllocation, ProcessAllocatesNothing)
{
    EXPECT_EQ(allocationsInProcess<Sample32>(2), 0);
    EXPECT_EQ(allocationsInProcess<Sample64>(2), 0);
    EXPECT_EQ(allocationsInProcess<Sample32>(1), 0);
    EXPECT_EQ(allocationsInProcess<Sample64>(1), 0);
}

// The LV2 binary loaded through lilv: run, with control values that change
// between runs (each change read anew), allocates nothing either.
TEST(ProcessAllocation, Lv2RunAllocatesNothing)
{
    for (const SundraxLv2::Layout& layout : SundraxLv2::kLayouts)
    {
        std::string error;
        auto effect = SundraxHost::Lv2Effect::load(SUNDRAX_LV2_BUNDLE, layout.uri, 48000.0, error);
        ASSERT_TRUE(effect) << error;
        std::vector<std::vector<float>> buffers(2 * layout.channels, std::vector<float>(512));
        std::vector<const float*> in;
        std::vector<float*> out;
        for (uint32_t c = 0; c < layout.channels; ++c)
        {
            in.push_back(buffers[c].data());
            out.push_back(buffers[layout.channels + c].data());
        }
        effect->activate();
        const uint32_t lengths[] = {512, 1, 7, 0, 300, 64};
        // Reset for each layout, so that a failure names the layout that allocated.
        allocations = 0;
        for (int block = 0; block < 600; ++block)
        {
            for (uint32_t c = 0; c < layout.channels; ++c)
                for (size_t k = 0; k < 512; ++k)
                    buffers[c][k] = 0.8f * ((k / 40 + block) % 2 ? 1.0f : -1.0f);
            // Threshold climbs from -60 in steps of 0.37 to -23.37, then starts again. Together
            // with the cycle of 101 for the next control and a bypass that switches every 7
            // blocks, the combinations keep varying.
            effect->control(Mini::kThreshold) = -60.0f + 0.37f * static_cast<float>(block % 100);
            effect->control(Mini::kDivide2) = static_cast<float>(block % 101);
            effect->control(Mini::kBypass) = static_cast<float>(block / 7 % 2);
            counting = true;
            effect->run(in.data(), out.data(), lengths[block % 6]);
            counting = false;
        }
        effect->deactivate();
        EXPECT_EQ(allocations, 0) << layout.uri;
    }
}

} // namespace
