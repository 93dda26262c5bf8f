/*
 * Passes a view's request for a new size to the callback set by the host, and answers the view's
 * queries for the frame's interfaces.
 */
#include "tools/editor-host/view_frame.h"

#include "vst3/irunloop.h"

namespace EditorHost {

tresult PLUGIN_API ViewFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;
    // Without a callback the request is refused.
    return resize ? resize(view, *newSize) : kResultFalse;
}

tresult PLUGIN_API ViewFrame::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IPlugFrame>(iid, static_cast<IPlugFrame*>(this), obj))
        return kResultOk;
    // The run loop is a separate object, so it answers the query itself; with none set, the base
    // class decides.
    if (loop && Linux::IRunLoop::iid.matches(iid))
        return loop->queryInterface(iid, obj);
    return FObject::queryInterface(iid, obj);
}

} // namespace EditorHost
