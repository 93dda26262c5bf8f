// The controller's run-time class identity and its answers to the host's
// interface queries, on the object itself.
#include "controller/controller.h"

#include "vst3/ivstmessage.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST(Controller, ClassIdentity)
{
    FUnknown* made = Sundrax::Controller::create(nullptr);
    // FUnknown is a base along more than one path, so the downcast has to name the IEditController
    // one.
    auto* controller = static_cast<Sundrax::Controller*>(static_cast<IEditController*>(made));
    EXPECT_STREQ(controller->isA(), "Controller");
    EXPECT_EQ(controller->appearance, 0);
    struct Case
    {
        const char* name;
        bool askBase;
        bool expected;
    };
    // With askBase set, names of base classes match too; without it only the object's own class
    // does, hence ComponentBase is expected true in one row and false in another. A null name
    // matches nothing.
    for (const Case& k : {Case{"Controller", false, true}, Case{"Controller", true, true},
                          Case{"EditController", true, true}, Case{"ComponentBase", true, true},
                          Case{"FObject", true, true}, Case{"ComponentBase", false, false},
                          Case{"EditController", false, false}, Case{"Component", true, false},
                          Case{nullptr, true, false}})
        EXPECT_EQ(controller->isTypeOf(k.name, k.askBase), k.expected) << (k.name ? k.name : "null") << k.askBase;
    EXPECT_TRUE(controller->isA("Controller"));
    EXPECT_FALSE(controller->isA("FObject"));
    // A count of 0 shows that the test held the last reference; controller must not be used after
    // this.
    EXPECT_EQ(made->release(), 0u);
}

TEST(Controller, InterfacesLeadBackToTheOneObject)
{
    FUnknown* made = Sundrax::Controller::create(nullptr);
    auto* controller = static_cast<Sundrax::Controller*>(static_cast<IEditController*>(made));
    void* obj = nullptr;
    ASSERT_EQ(made->queryInterface(IEditController2::iid, &obj), kResultOk);
    // Compared as a raw address, so the query has to return the pointer already adjusted to the
    // requested interface.
    EXPECT_EQ(obj, static_cast<IEditController2*>(controller));
    // A successful query adds a reference; without giving it back the final release could not
    // return 0.
    static_cast<FUnknown*>(obj)->release();
    ASSERT_EQ(made->queryInterface(IPluginBase::iid, &obj), kResultOk);
    // IPluginBase is inherited more than once, and the expected answer is the one inside
    // ComponentBase.
    EXPECT_EQ(obj, static_cast<IPluginBase*>(static_cast<ComponentBase*>(controller)));
    static_cast<FUnknown*>(obj)->release();
    ASSERT_EQ(made->queryInterface(IConnectionPoint::iid, &obj), kResultOk);
    static_cast<FUnknown*>(obj)->release();
    ASSERT_EQ(made->queryInterface(FUnknown::iid, &obj), kResultOk);
    EXPECT_EQ(toFObject(static_cast<FUnknown*>(obj)), static_cast<FObject*>(controller));
    static_cast<FUnknown*>(obj)->release();
    EXPECT_EQ(made->release(), 0u);
}

} // namespace
