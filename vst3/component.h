#pragma once
// Component: buses and the controller class id of a plug-in's processing half.

#include "vst3/bus.h"
#include "vst3/componentbase.h"
#include "vst3/fuid.h"

namespace Steinberg {
namespace Vst {

class Component : public ComponentBase, public IComponent
{
public:
    SUNDRAX_OBJECT_CLASS(Component, ComponentBase)

    void setControllerClass(const FUID& cid) { controllerClass = cid; }

    tresult PLUGIN_API initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
    // Removes every bus, then ends the base's life.
    tresult PLUGIN_API terminate() override;

    tresult PLUGIN_API getControllerClassId(TUID classId) override;
    tresult PLUGIN_API setIoMode(IoMode) override { return kNotImplemented; }
    int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) override;
    tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info) override;
    tresult PLUGIN_API getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
    tresult PLUGIN_API setActive(TBool) override { return kResultOk; }
    tresult PLUGIN_API setState(IBStream*) override { return kNotImplemented; }
    tresult PLUGIN_API getState(IBStream*) override { return kNotImplemented; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

protected:
    // The list of a media type and direction; any direction but kInput means outputs.
    BusList* getBusList(MediaType type, BusDirection dir);
    void removeAllBusses();

    FUID controllerClass;
    BusList audioInputs{kAudio, kInput};
    BusList audioOutputs{kAudio, kOutput};
    BusList eventInputs{kEvent, kInput};
    BusList eventOutputs{kEvent, kOutput};
};

} // namespace Vst
} // namespace Steinberg
