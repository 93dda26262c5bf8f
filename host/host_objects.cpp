/*
 * Gives a plug-in a host to talk to and keeps a log of what it asks for. Each handler call is
 * packed into an EditEvent and goes through record, which stores it and then passes it on to
 * onEvent if one is set. describe turns such an event into readable text.
 */
#include "host/host_objects.h"

#include "vst3/ustring.h"

#include <cstdio>

namespace SundraxHost {

tresult PLUGIN_API HostApplication::getName(String128 name)
{
    UString(name, 128).fromAscii("Sundrax test host");
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
    // Cleared even though the call fails, so that a caller looking only at the pointer sees null.
    if (obj)
        *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // The cast picks the IHostApplication part of the object; an interface not answered here is
    // left to FObject.
    if (answer<IHostApplication>(iid, static_cast<IHostApplication*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

std::string describe(const EditEvent& e)
{
    // Indexed by EditEvent::Kind, so the order must stay that of the enum.
    static const char* names[] = {"beginEdit", "performEdit", "endEdit", "restartComponent",
                                  "setDirty", "requestOpenEditor", "startGroupEdit", "finishGroupEdit"};
    char text[96];
    // Seventeen significant digits tell any two different doubles apart, so a tiny change in a
    // parameter value shows in the text.
    if (e.kind == EditEvent::perform)
        std::snprintf(text, sizeof(text), "%s(%u, %.17g)", names[e.kind], static_cast<unsigned>(e.id), e.value);
    else if (e.kind == EditEvent::dirty || e.kind == EditEvent::restart)
        std::snprintf(text, sizeof(text), "%s(%g)", names[e.kind], e.value);
    else
        std::snprintf(text, sizeof(text), "%s(%u)", names[e.kind], static_cast<unsigned>(e.id));
    return text;
}

tresult RecordingComponentHandler::record(EditEvent e)
{
    // Stored before the callback runs, so onEvent already finds the event at the end of the list.
    // It gets the local copy, which stays valid if the callback makes the vector grow.
    events.push_back(e);
    if (onEvent)
        onEvent(e);
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(ParamID id)
{
    return record({EditEvent::begin, id, 0.0});
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(ParamID id, ParamValue valueNormalized)
{
    return record({EditEvent::perform, id, valueNormalized});
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(ParamID id)
{
    return record({EditEvent::end, id, 0.0});
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(int32 flags)
{
    return record({EditEvent::restart, 0, static_cast<double>(flags)});
}

tresult PLUGIN_API RecordingComponentHandler::setDirty(TBool state)
{
    return record({EditEvent::dirty, 0, state ? 1.0 : 0.0});
}

tresult PLUGIN_API RecordingComponentHandler::requestOpenEditor(FIDString)
{
    // The requested view name is not kept in the event.
    return record({EditEvent::openEditor, 0, 0.0});
}

tresult PLUGIN_API RecordingComponentHandler::startGroupEdit()
{
    return record({EditEvent::startGroup, 0, 0.0});
}

tresult PLUGIN_API RecordingComponentHandler::finishGroupEdit()
{
    return record({EditEvent::finishGroup, 0, 0.0});
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // Both interfaces derive from FUnknown separately, so each needs its own cast to yield the
    // right pointer.
    if (answer<IComponentHandler>(iid, static_cast<IComponentHandler*>(this), obj) ||
        answer<IComponentHandler2>(iid, static_cast<IComponentHandler2*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

} // namespace SundraxHost
