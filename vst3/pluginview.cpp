/*
 * Holds what a host gives an editor view (rectangle, parent window and frame) and reports the
 * view's life to its controller. Attaching and removing update the window pointer, then call a
 * hook that EditorView overrides to notify the controller.
 */
#include "vst3/pluginview.h"

namespace Steinberg {

CPluginView::CPluginView(const ViewRect* r)
{
    if (r)
        rect = *r;
}

CPluginView::~CPluginView()
{
    if (plugFrame)
        plugFrame->release();
}

tresult PLUGIN_API CPluginView::attached(void* parent, FIDString)
{
    systemWindow = parent;
    attachedToParent();
    return kResultOk;
}

tresult PLUGIN_API CPluginView::removed()
{
    // Cleared before the hook runs, so isAttached() is already false when the controller hears of
    // the removal.
    systemWindow = nullptr;
    removedFromParent();
    return kResultOk;
}

tresult PLUGIN_API CPluginView::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kInvalidArgument;
    *size = rect;
    return kResultTrue;
}

tresult PLUGIN_API CPluginView::onSize(ViewRect* newSize)
{
    if (newSize)
        rect = *newSize;
    return kResultTrue;
}

tresult PLUGIN_API CPluginView::setFrame(IPlugFrame* frame)
{
    // The new reference is taken before the old one is dropped, so setting the same frame again
    // cannot free it in between.
    if (frame)
        frame->addRef();
    if (plugFrame)
        plugFrame->release();
    plugFrame = frame;
    return kResultTrue;
}

tresult PLUGIN_API CPluginView::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IPlugView>(iid, static_cast<IPlugView*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

namespace Vst {

EditorView::EditorView(EditController* controller, ViewRect* size) : CPluginView(size), controller(controller)
{
    if (controller)
        controller->addRef();
}

EditorView::~EditorView()
{
    if (controller)
    {
        // Must come before the release, which may drop the last reference to the controller.
        controller->editorDestroyed(this);
        controller->release();
    }
}

void EditorView::attachedToParent()
{
    if (controller)
        controller->editorAttached(this);
}

void EditorView::removedFromParent()
{
    if (controller)
        controller->editorRemoved(this);
}

} // namespace Vst
} // namespace Steinberg
