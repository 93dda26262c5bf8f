#include "editor/vst3/panel_editor_view.h"

#include "editor/zoom_setting.h"
#include "processor/float_mode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Sundrax {

using namespace Steinberg;

namespace {
// `from` + `length` without overflowing: a hostile rectangle far out at the
// edge of the coordinate range keeps its size and moves in.
void placeAt(ViewRect& r, Hardware::PixelSize size)
{
    r.left = static_cast<int32>(std::min<int64_t>(r.left, INT32_MAX - size.width));
    r.top = static_cast<int32>(std::min<int64_t>(r.top, INT32_MAX - size.height));
    r.right = r.left + size.width;
    r.bottom = r.top + size.height;
}

// Width and height of a host's rectangle, within int range whatever it holds.
Hardware::PixelSize extentOf(const ViewRect& r)
{
    auto clampInt = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clampInt(int64_t{r.right} - r.left), clampInt(int64_t{r.bottom} - r.top)};
}
} // namespace

PanelEditorView::PanelEditorView(Controller* controller, double systemScale) : EditorView(controller)
{
    sizing.setSystemScale(systemScale);
    sizing.setZoom(loadZoomSetting());
    shown = sizing.scale();
    placeAt(rect, sizing.size());
    reported = sizing.size();
}

PanelEditorView::~PanelEditorView()
{
    keepPendingZoom();
}

void PanelEditorView::keepPendingZoom()
{
    if (zoomToKeep)
        saveZoomSetting(sizing.zoom());
    zoomToKeep = false;
}

tresult PLUGIN_API PanelEditorView::getSize(ViewRect* size)
{
    if (size == nullptr)
        return kInvalidArgument;
    reported = sizing.size();
    *size = rect;
    placeAt(*size, reported);
    return kResultTrue;
}

tresult PLUGIN_API PanelEditorView::checkSizeConstraint(ViewRect* r)
{
    if (r == nullptr)
        return kInvalidArgument;
    const Hardware::PixelSize want = extentOf(*r);
    lastConstrained = sizing.constrain(want.width, want.height);
    placeAt(*r, lastConstrained);
    return kResultTrue;
}

tresult PLUGIN_API PanelEditorView::onSize(ViewRect* newSize)
{
    if (newSize == nullptr)
        return kInvalidArgument;
    const Hardware::PixelSize given = extentOf(*newSize);
    const Hardware::PixelSize size = sizing.constrain(given.width, given.height);
    // A size the host offered through checkSizeConstraint is the user
    // dragging the window: that zoom is theirs to keep.
    const bool userResize = !resizing && size == lastConstrained;
    if (sizing.takeSize(given.width, given.height) && userResize)
        zoomToKeep = true;
    rect.left = newSize->left;
    rect.top = newSize->top;
    apply(sizing.size());
    return kResultTrue;
}

tresult PLUGIN_API PanelEditorView::setContentScaleFactor(ScaleFactor factor)
{
    // The factor is the host's: read in the plug-in's floating-point mode,
    // so that a NaN raises nothing on a host that unmasks the
    // invalid-operation exception.
    FloatModeScope plainMode;
    if (!sizing.setHostScale(factor))
        return kInvalidArgument;
    requestSize();
    return kResultTrue;
}

void PanelEditorView::takeSystemScale(double scale)
{
    if (!sizing.hostScaleGiven())
        sizing.setSystemScale(scale);
}

void PanelEditorView::requestSize()
{
    const Hardware::PixelSize want = sizing.size();
    if (!isAttached())
    {
        shown = sizing.scale();
        placeAt(rect, want);
        return;
    }
    // Nothing to ask when the window shows what the view wants and the host
    // was told its size.
    if (want == extentOf(rect) && sizing.scale() == shown && want == reported)
        return;
    ViewRect r = rect;
    placeAt(r, want);
    reported = want;
    resizing = true;
    applied = false;
    const tresult result = plugFrame ? plugFrame->resizeView(this, &r) : kResultFalse;
    resizing = false;
    // Most hosts answer with onSize from inside resizeView; some only accept.
    // A refusal leaves the panel as it is shown.
    if (result == kResultTrue && !applied)
        apply(want);
}

void PanelEditorView::apply(Hardware::PixelSize size)
{
    applied = true;
    placeAt(rect, size);
    shown = sizing.scale();
    if (isAttached())
        showScale(shown);
}

double PanelEditorView::value(uint32_t id) const
{
    return controller->getParamNormalized(id);
}

int32_t PanelEditorView::appearance() const
{
    return owner()->appearance;
}

void PanelEditorView::beginEdit(uint32_t id)
{
    controller->beginEdit(id);
}

void PanelEditorView::performEdit(uint32_t id, double normalized)
{
    controller->setParamNormalized(id, normalized);
    controller->performEdit(id, normalized);
}

void PanelEditorView::endEdit(uint32_t id)
{
    controller->endEdit(id);
}

void PanelEditorView::setAppearance(int32_t look)
{
    owner()->appearance = look;
    controller->setDirty(true);
}

void PanelEditorView::zoomTo(double zoom)
{
    sizing.setZoom(zoom);
    saveZoomSetting(sizing.zoom());
    zoomToKeep = false;
    requestSize();
}

tresult PLUGIN_API PanelEditorView::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IPlugViewContentScaleSupport>(iid, static_cast<IPlugViewContentScaleSupport*>(this), obj))
        return kResultOk;
    return EditorView::queryInterface(iid, obj);
}

} // namespace Sundrax
