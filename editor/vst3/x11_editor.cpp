/*
 * Drives the panel's X11 window from the host's run loop. Attaching opens the window, registers
 * its connection and a timer, and only then tells the base class; the two callbacks pass events
 * and ticks on to the window. If the window turns out to be gone after a callback, the
 * registrations are dropped at once, without waiting for removal.
 */
#include "editor/vst3/x11_editor.h"

#include "editor/input/desktop_input.h"

#include <cstdint>

namespace Sundrax {

using namespace Steinberg;

X11Editor::X11Editor(Controller* controller)
    : PanelEditorView(controller, X11PanelWindow::systemScale()), panel(*this)
{
}

X11Editor::~X11Editor()
{
    // Tests the connection rather than the window, since it may still need closing after the
    // window has gone.
    if (panel.connectionNumber() >= 0 || isAttached())
        removed();
}

tresult PLUGIN_API X11Editor::isPlatformTypeSupported(FIDString type)
{
    return answerPlatformType(type, kPlatformTypeX11EmbedWindowID);
}

tresult PLUGIN_API X11Editor::attached(void* parent, FIDString type)
{
    if (isPlatformTypeSupported(type) != kResultTrue || parent == nullptr || panel.isOpen())
        return kResultFalse;
    IPtr<Linux::IRunLoop> loop = queryTo<Linux::IRunLoop>(plugFrame);
    if (!loop)
        return kResultFalse; // no way to hear of events
    if (!panel.open(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent)), shownScale()))
        return kResultFalse;

    const bool registered = loop->registerEventHandler(this, panel.connectionNumber()) == kResultOk;
    // Stored before either result is checked, so that leaveRunLoop can take back a registration
    // that succeeded when the other failed.
    runLoop = loop;
    if (!registered || loop->registerTimer(this, Panel::kRepaintPeriodMs) != kResultOk)
    {
        // Unregister first, while the descriptor the loop watches is still open.
        leaveRunLoop();
        panel.close();
        return kResultFalse;
    }
    const tresult result = CPluginView::attached(parent, type);
    requestSize();
    return result;
}

tresult PLUGIN_API X11Editor::removed()
{
    leaveRunLoop();
    panel.close();
    keepPendingZoom();
    return CPluginView::removed();
}

void PLUGIN_API X11Editor::onFDIsSet(Linux::FileDescriptor)
{
    panel.handleEvents();
    leaveRunLoopIfGone();
}

void PLUGIN_API X11Editor::onTimer()
{
    panel.tick();
    leaveRunLoopIfGone();
}

void X11Editor::leaveRunLoopIfGone()
{
    if (!panel.isOpen())
        leaveRunLoop();
}

void X11Editor::leaveRunLoop()
{
    if (!runLoop)
        return;
    runLoop->unregisterTimer(this);
    runLoop->unregisterEventHandler(this);
    // Clearing the pointer makes a later call return at once, as when removed() follows a callback
    // that already left the loop.
    runLoop = {};
}

tresult PLUGIN_API X11Editor::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<Linux::IEventHandler>(iid, static_cast<Linux::IEventHandler*>(this), obj) ||
        answer<Linux::ITimerHandler>(iid, static_cast<Linux::ITimerHandler*>(this), obj))
        return kResultOk;
    return PanelEditorView::queryInterface(iid, obj);
}

IPlugView* createEditorView(Controller* controller)
{
    return new X11Editor(controller);
}

} // namespace Sundrax
