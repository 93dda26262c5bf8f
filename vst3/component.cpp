/*
 * Answers the host's questions about buses and the controller class. Each bus call turns media
 * type and direction into one of four lists through getBusList, then checks the index before it
 * reaches a bus. The lists live until terminate, which empties them.
 */
#include "vst3/component.h"

namespace Steinberg {
namespace Vst {

tresult PLUGIN_API Component::terminate()
{
    // Pointers that addAudioInput or addAudioOutput returned are invalid from here on.
    removeAllBusses();
    return ComponentBase::terminate();
}

void Component::removeAllBusses()
{
    audioInputs.clear();
    audioOutputs.clear();
    eventInputs.clear();
    eventOutputs.clear();
}

tresult PLUGIN_API Component::getControllerClassId(TUID classId)
{
    // Until setControllerClass has stored a valid id, the caller's buffer is left untouched.
    if (!controllerClass.isValid())
        return kResultFalse;
    controllerClass.toTUID(classId);
    return kResultTrue;
}

BusList* Component::getBusList(MediaType type, BusDirection dir)
{
    if (type == kAudio)
        return dir == kInput ? &audioInputs : &audioOutputs;
    if (type == kEvent)
        return dir == kInput ? &eventInputs : &eventOutputs;
    // Any other media type has no list; getBusCount turns this null into 0, getBusInfo and
    // activateBus into kInvalidArgument.
    return nullptr;
}

int32 PLUGIN_API Component::getBusCount(MediaType type, BusDirection dir)
{
    BusList* list = getBusList(type, dir);
    return list ? list->size() : 0;
}

tresult PLUGIN_API Component::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
    BusList* list = getBusList(type, dir);
    // The null test has to stand before size(), and a refused call leaves info unwritten.
    if (index < 0 || list == nullptr || index >= list->size())
        return kInvalidArgument;
    info.mediaType = type;
    info.direction = dir;
    list->at(index)->getInfo(info);
    return kResultTrue;
}

tresult PLUGIN_API Component::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    BusList* list = getBusList(type, dir);
    if (index < 0 || list == nullptr || index >= list->size())
        return kInvalidArgument;
    list->at(index)->setActive(state != 0);
    return kResultTrue;
}

tresult PLUGIN_API Component::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IComponent>(iid, static_cast<IComponent*>(this), obj))
        return kResultOk;
    return ComponentBase::queryInterface(iid, obj);
}

} // namespace Vst
} // namespace Steinberg
