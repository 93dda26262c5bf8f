// The component's buses, routing and processing set-up, as hosts query them.
#include "tests/plugin/plugin_fixture.h"

#include "vst3/ivstmessage.h"

namespace PluginTests {
namespace {

TEST(Buses, OneStereoMainBusEachWay)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IComponent* c = effect->component();
    EXPECT_EQ(c->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
    // 7 is neither audio nor event: an unknown media type has no buses, and the count is 0 rather
    // than an error code.
    EXPECT_EQ(c->getBusCount(7, kInput), 0);

    struct Case
    {
        BusDirection dir;
        const char* name;
    };
    // Direction 5 is neither input nor output. The call must still succeed, describe the output
    // bus and hand the direction back as it was given, 5.
    for (const Case& k : {Case{kInput, "Input"}, Case{kOutput, "Output"}, Case{5, "Output"}})
    {
        BusInfo info;
        // Filled with a pattern so that a field the call leaves unwritten fails the checks below
        // instead of passing as a zero.
        std::memset(&info, 0xEE, sizeof(info));
        ASSERT_EQ(c->getBusInfo(kAudio, k.dir, 0, info), kResultTrue) << k.name;
        EXPECT_EQ(info.mediaType, kAudio);
        EXPECT_EQ(info.direction, k.dir);
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(narrow(info.name), k.name);
        EXPECT_EQ(info.name[std::strlen(k.name)], 0);
        // The last of the name's 128 characters: the pattern must be gone here too, not just up to
        // the terminator.
        EXPECT_EQ(info.name[127], 0);
        EXPECT_EQ(info.busType, kMain);
        EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    }
}

TEST(Buses, InvalidQueriesAreRefused)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IComponent* c = effect->component();
    BusInfo info{};
    struct Case
    {
        MediaType type;
        BusDirection dir;
        int32 index;
    };
    // Indices -1 and 1 lie on either side of the one valid index, 0. The event type is known but
    // has no bus, so even index 0 is refused; 2 and -1 are no media types at all.
    for (const Case& k : {Case{kAudio, kInput, -1}, Case{kAudio, kInput, 1}, Case{kAudio, kOutput, 1},
                          Case{kEvent, kInput, 0}, Case{2, kInput, 0}, Case{-1, kOutput, 0}})
    {
        EXPECT_EQ(c->getBusInfo(k.type, k.dir, k.index, info), kInvalidArgument) << k.type << "/" << k.index;
        EXPECT_EQ(c->activateBus(k.type, k.dir, k.index, true), kInvalidArgument) << k.type << "/" << k.index;
    }
    // The same call with a valid index succeeds, for switching on and for switching off, so the
    // refusals above come from the arguments.
    EXPECT_EQ(c->activateBus(kAudio, kInput, 0, true), kResultTrue);
    EXPECT_EQ(c->activateBus(kAudio, kOutput, 0, false), kResultTrue);
    RoutingInfo in{kAudio, 0, 0}, out{};
    EXPECT_EQ(c->getRoutingInfo(in, out), kNotImplemented);
    EXPECT_EQ(c->setIoMode(kOfflineProcessing), kNotImplemented);
}

TEST(Buses, ArrangementsFollowTheAcceptedPair)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(effect->component());
    ASSERT_TRUE(audio);
    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
    // Input and output must match: mono into stereo is refused, while mono on both sides is taken,
    // and the queries below must then report mono.
    EXPECT_EQ(audio->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(audio->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    // Starts as an empty arrangement, so the mono found below must have been written by the call.
    SpeakerArrangement arr = 0;
    EXPECT_EQ(audio->getBusArrangement(kOutput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kMono);
    BusInfo info{};
    ASSERT_EQ(effect->component()->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
    // The bus information follows the accepted arrangement: 1 channel here, against 2 on a freshly
    // loaded component.
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(narrow(info.name), "Input");
    EXPECT_EQ(audio->getBusArrangement(kInput, 1, arr), kInvalidArgument);
    EXPECT_EQ(audio->getBusArrangement(kInput, -1, arr), kInvalidArgument);
}

TEST(Buses, LatencyContextRequirementsAndControllerClass)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IComponent* c = effect->component();
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(c);
    IPtr<IProcessContextRequirements> requirements = queryTo<IProcessContextRequirements>(c);
    ASSERT_TRUE(audio && requirements);
    EXPECT_EQ(audio->getLatencySamples(), 0u);
    // No flags set: the component asks the host for none of the optional process context fields.
    EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
    EXPECT_EQ(audio->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(audio->canProcessSampleSize(kSample64), kResultOk);
    // kSample32 is 0 and kSample64 is 1, so 2 is the first value that names no sample size.
    EXPECT_EQ(audio->canProcessSampleSize(2), kResultFalse);

    TUID cid;
    ASSERT_EQ(c->getControllerClassId(cid), kResultTrue);
    const auto expected = controllerCid();
    EXPECT_EQ(std::memcmp(cid, expected.data(), 16), 0);

    // A separate controller: the component is not one itself.
    void* obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(c->queryInterface(IEditController::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

// Interface pointers to one object may differ in address, since each can point at a different
// base. Only the FUnknown pointers are bound to be equal, whichever interface they are asked from,
// so those are what the test compares.
TEST(Buses, EveryInterfaceLeadsToTheSameObject)
{
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    IComponent* c = effect->component();
    IPtr<FUnknown> viaComponent = queryTo<FUnknown>(c);
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(c);
    IPtr<FUnknown> viaAudio = queryTo<FUnknown>(audio.get());
    IPtr<IConnectionPoint> connection = queryTo<IConnectionPoint>(c);
    IPtr<FUnknown> viaConnection = queryTo<FUnknown>(connection.get());
    // IAudioProcessor does not derive from IPluginBase, so this query has to cross from one base
    // of the object to another.
    IPtr<IPluginBase> base = queryTo<IPluginBase>(audio.get());
    ASSERT_TRUE(viaComponent && viaAudio && viaConnection && base);
    EXPECT_EQ(viaComponent.get(), viaAudio.get());
    EXPECT_EQ(viaComponent.get(), viaConnection.get());
}

} // namespace
} // namespace PluginTests
