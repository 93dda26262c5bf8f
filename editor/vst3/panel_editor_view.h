#pragma once
// What both VST 3 editor views share: the panel's model over the edit
// controller, and the view's size as hosts see it.
//
// Size. The view is shown at the screen's scale times the user's zoom
// (PanelSize): the host's content scale (IPlugViewContentScaleSupport) once
// it gave one, the system's setting until then; the zoom the user last
// chose, read from the per-user settings file when the view is made.
// getSize reports that size; a change while attached is asked of the host's
// frame (IPlugFrame::resizeView) and applied when the host answers with
// onSize (or accepts without calling it). The user may resize: canResize
// answers true, checkSizeConstraint snaps any rectangle to the panel's 9 : 5
// shape between 75 % and 400 %, and onSize shows the panel at the size given.
//
// Edits. The model's calls go to the controller as the SDK's editors make
// them: beginEdit, setParamNormalized with performEdit, endEdit; the
// appearance is the controller's, and choosing one marks the project dirty.
//
// A platform's view adds only its window: it shows the panel at the scale
// it is told (showScale), and gives its system's scale.

#include "controller/controller.h"
#include "editor/panel_model.h"
#include "editor/panel_size.h"
#include "vst3/iplugview.h"
#include "vst3/pluginview.h"

#include <cstring>

namespace Sundrax {

class PanelEditorView : public Steinberg::Vst::EditorView,
                        public Steinberg::IPlugViewContentScaleSupport,
                        public PanelModel
{
public:
    using tresult = Steinberg::tresult;
    using ViewRect = Steinberg::ViewRect;

    // A detached view at the system scale `systemScale` and the user's
    // remembered zoom.
    PanelEditorView(Controller* controller, double systemScale);
    // Keeps a zoom the user dragged the window to.
    ~PanelEditorView() override;

    tresult PLUGIN_API getSize(ViewRect* size) override;
    tresult PLUGIN_API onSize(ViewRect* newSize) override;
    tresult PLUGIN_API canResize() override { return Steinberg::kResultTrue; }
    tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) override;
    // kInvalidArgument, changing nothing, for a factor that is not finite
    // or lies outside [0.5, 4].
    tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return EditorView::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return EditorView::release(); }

    double value(uint32_t id) const override;
    int32_t appearance() const override;
    void beginEdit(uint32_t id) override;
    void performEdit(uint32_t id, double normalized) override;
    void endEdit(uint32_t id) override;
    void setAppearance(int32_t appearance) override;
    double zoom() const override { return sizing.zoom(); }
    void zoomTo(double zoom) override;

    // Screen pixels per panel pixel that the window shows now.
    double shownScale() const { return shown; }

protected:
    // Shows the panel at `scale` in a window of panelSizeAt(scale); called
    // only while attached.
    virtual void showScale(double scale) = 0;

    // For attached(), before the window is made: the system's scale where
    // the view now lives (used only while the host gave none). The window is
    // made at shownScale(), the size the host knows; requestSize() then asks
    // the host for the size the view wants, if that differs or the host was
    // not told it, and the window follows when the host agrees.
    void takeSystemScale(double scale);
    // The size changed: ask the host for it while attached.
    void requestSize();
    // Forgets a size request the host has not answered (the view goes).
    void keepPendingZoom();

    Controller* owner() const { return static_cast<Controller*>(controller); }

    PanelSize sizing;

private:
    void apply(Hardware::PixelSize size);

    double shown = 1.0;
    Hardware::PixelSize reported{}; // the size getSize last gave the host
    Hardware::PixelSize lastConstrained{-1, -1};
    bool resizing = false; // inside our own resizeView call
    bool applied = false;  // onSize came during it
    bool zoomToKeep = false;
};

// kResultTrue for exactly the platform type `ours`; kResultFalse for null or
// any other.
inline Steinberg::tresult answerPlatformType(Steinberg::FIDString type, Steinberg::FIDString ours)
{
    return type != nullptr && std::strcmp(type, ours) == 0 ? Steinberg::kResultTrue : Steinberg::kResultFalse;
}

} // namespace Sundrax
