// Connection points torn down by terminate, whatever the other side does
// when it is told: a host object that tells its own other side in turn (as
// symmetric connection proxies do), and an object connected to itself. Each
// reference the plug-in took is given back exactly once.
#include "tests/plugin/plugin_fixture.h"

namespace PluginTests {
namespace {

// A host's connection object. Its count lives here and it is never deleted,
// so a release too many shows as a count below one instead of as a freed
// object in use.
class HostPeer : public IConnectionPoint
{
public:
    explicit HostPeer(bool tellsBack) : tellsBack(tellsBack) {}

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknown::iid.matches(iid) || IConnectionPoint::iid.matches(iid))
        {
            addRef();
            *obj = static_cast<IConnectionPoint*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return static_cast<uint32>(++refs); }
    uint32 PLUGIN_API release() override { return static_cast<uint32>(--refs); }

    tresult PLUGIN_API connect(IConnectionPoint* other) override
    {
        peer = other;
        return kResultOk;
    }
    // A symmetric proxy tells the side it was connected to in turn.
    tresult PLUGIN_API disconnect(IConnectionPoint* other) override
    {
        ++disconnects;
        if (other == nullptr || other != peer)
            return kResultFalse;
        peer = nullptr;
        if (tellsBack)
            other->disconnect(this);
        return kResultOk;
    }
    tresult PLUGIN_API notify(IMessage*) override { return kResultFalse; }

    int32 refs = 1;
    int disconnects = 0;

private:
    const bool tellsBack;
    IConnectionPoint* peer = nullptr;
};

// A processor or a controller from the bundle's factory, initialized, as
// the interface asked for with the factory's one reference.
template <class I>
I* create(PluginModule& module, const std::vector<uint8_t>& cid)
{
    void* obj = nullptr;
    EXPECT_EQ(module.factory()->createInstance(reinterpret_cast<const char*>(cid.data()), I::iid, &obj), kResultOk);
    auto* object = static_cast<I*>(obj);
    if (object)
    {
        EXPECT_EQ(object->initialize(nullptr), kResultOk);
    }
    return object;
}

struct Side
{
    const char* name;
    bool processor;
};
const Side kSides[] = {{"processor", true}, {"controller", false}};

TEST(Connection, TerminateReleasesAHostPeerOnceWhateverItsDisconnectDoes)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    for (const Side& side : kSides)
        for (bool tellsBack : {false, true})
        {
            SCOPED_TRACE(std::string(side.name) + (tellsBack ? ", peer tells back" : ", plain peer"));
            IPluginBase* object = side.processor
                                      ? static_cast<IPluginBase*>(create<IComponent>(*module, processorCid()))
                                      : static_cast<IPluginBase*>(create<IEditController>(*module, controllerCid()));
            ASSERT_NE(object, nullptr);
            IPtr<IConnectionPoint> point = queryTo<IConnectionPoint>(object);
            ASSERT_TRUE(point);
            HostPeer peer(tellsBack);
            ASSERT_EQ(point->connect(&peer), kResultOk);
            ASSERT_EQ(peer.connect(point.get()), kResultOk);
            EXPECT_EQ(peer.refs, 2);

            EXPECT_EQ(object->terminate(), kResultOk);
            EXPECT_EQ(peer.disconnects, 1) << "the peer was not told exactly once";
            EXPECT_EQ(peer.refs, 1) << "the plug-in's reference on the peer was not given back exactly once";
            // Nothing is left to tear down a second time.
            EXPECT_EQ(object->terminate(), kResultOk);
            EXPECT_EQ(peer.refs, 1);
            point = {};
            EXPECT_EQ(object->release(), 0u);
        }
}

// Connected to itself, the object's own disconnect runs inside its
// terminate; the reference it took on itself goes once, so the host's last
// release is the one that destroys it.
TEST(Connection, TerminateAfterConnectingToItselfKeepsTheCount)
{
    auto module = openModule();
    ASSERT_TRUE(module);
    for (const Side& side : kSides)
    {
        SCOPED_TRACE(side.name);
        IPluginBase* object = side.processor
                                  ? static_cast<IPluginBase*>(create<IComponent>(*module, processorCid()))
                                  : static_cast<IPluginBase*>(create<IEditController>(*module, controllerCid()));
        ASSERT_NE(object, nullptr);
        IConnectionPoint* point = {};
        ASSERT_EQ(object->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&point)), kResultOk);
        ASSERT_EQ(point->connect(point), kResultOk);

        EXPECT_EQ(object->terminate(), kResultOk);
        // (A count short by one here would make the last release below a
        // use of a destroyed object.)
        ASSERT_EQ(object->addRef(), 3u);
        EXPECT_EQ(object->release(), 2u);
        EXPECT_EQ(point->release(), 1u);
        EXPECT_EQ(object->release(), 0u);
    }
}

} // namespace
} // namespace PluginTests
