#pragma once
// CPluginView: the base of an editor view; EditorView adds the controller it
// belongs to, which it holds a reference on for its whole life.

#include "vst3/editcontroller.h"
#include "vst3/fobject.h"
#include "vst3/iplugview.h"

namespace Steinberg {

class CPluginView : public FObject, public IPlugView
{
public:
    SUNDRAX_OBJECT_CLASS(CPluginView, FObject)
    explicit CPluginView(const ViewRect* rect = nullptr);
    ~CPluginView() override;

    // Answered kNotImplemented here; a real view names its platform.
    tresult PLUGIN_API isPlatformTypeSupported(FIDString) override { return kNotImplemented; }
    tresult PLUGIN_API attached(void* parent, FIDString type) override;
    tresult PLUGIN_API removed() override;
    tresult PLUGIN_API onWheel(float) override { return kResultFalse; }
    tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultFalse; }
    tresult PLUGIN_API getSize(ViewRect* size) override;
    // Records the rectangle only; no window moves.
    tresult PLUGIN_API onSize(ViewRect* newSize) override;
    tresult PLUGIN_API onFocus(TBool) override { return kResultFalse; }
    tresult PLUGIN_API setFrame(IPlugFrame* frame) override;
    tresult PLUGIN_API canResize() override { return kResultFalse; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultFalse; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    bool isAttached() const { return systemWindow != nullptr; }
    const ViewRect& getRect() const { return rect; }
    void* getSystemWindow() const { return systemWindow; }

protected:
    virtual void attachedToParent() {}
    virtual void removedFromParent() {}

    ViewRect rect;
    void* systemWindow = nullptr;
    IPlugFrame* plugFrame = nullptr;
};

namespace Vst {

class EditorView : public CPluginView
{
public:
    explicit EditorView(EditController* controller, ViewRect* size = nullptr);
    ~EditorView() override;

    EditController* getController() const { return controller; }

protected:
    void attachedToParent() override;
    void removedFromParent() override;

    EditController* controller;
};

} // namespace Vst
} // namespace Steinberg
