/*
 * Turns mouse positions in window pixels into edits on the model. Presses, double-clicks and wheel
 * turns are first converted to panel pixels and matched to a zone. Keys, rocker, double-click and
 * wheel make complete edits through edit(), while a channel press opens an edit that move() feeds
 * and endDrag() closes. `dragParam` holds the state between those calls, so a window has to call
 * endDrag() whenever it loses the mouse.
 */
#include "editor/panel_input.h"

#include "editor/input/zones.h"
#include "params/parameters.h"
#include "params/presets.h"

namespace Sundrax {

bool PanelInput::press(int x, int y)
{
    const Panel::Zone zone =
        Panel::hitTest(Panel::panelPixel(x, pixelsPerPanelPixel), Panel::panelPixel(y, pixelsPerPanelPixel));
    switch (zone.kind)
    {
    case Panel::ZoneKind::appearanceKey:
        model.setAppearance(zone.index);
        window.invalidate();
        return false;
    case Panel::ZoneKind::presetKey:
    {
        const Mini::Preset& preset = Mini::presets[zone.index];
        // Each parameter below kBypass takes the preset's value, clamped to the normalized range;
        // bypass is then set to 0 whatever the preset.
        for (uint32_t id = 0; id < Mini::kBypass; ++id)
            edit(id, Mini::clampNormalized(preset.values[id]));
        edit(Mini::kBypass, 0.0);
        return false;
    }
    case Panel::ZoneKind::rocker:
        edit(Mini::kBypass, Panel::rockerValue(model.value(Mini::kBypass)));
        return false;
    case Panel::ZoneKind::channel:
        dragLastY = panelY(y);
        dragParam = zone.index;
        model.beginEdit(static_cast<uint32_t>(dragParam));
        return true;
    case Panel::ZoneKind::none:
        break;
    }
    return false;
}

void PanelInput::move(int y, bool shift)
{
    if (dragParam < 0)
        return;
    const auto param = static_cast<uint32_t>(dragParam);
    const double to = panelY(y);
    // The travel counts from the last move, not from the press, so a change of shift affects only
    // the steps after it. Up is positive: at scale 2, going from window y 300 to 280 gives 150 -
    // 140 = 10 panel pixels.
    const double v = Panel::dragValue(model.value(param), dragLastY - to, shift, model.appearance());
    model.performEdit(param, v);
    window.invalidate();
    dragLastY = to;
}

bool PanelInput::endDrag()
{
    if (dragParam < 0)
        return false;
    const auto param = static_cast<uint32_t>(dragParam);
    dragParam = -1;
    model.endEdit(param);
    return true;
}

void PanelInput::doubleClick(int x, int y)
{
    const int id =
        Panel::channelAt(Panel::panelPixel(x, pixelsPerPanelPixel), Panel::panelPixel(y, pixelsPerPanelPixel));
    // A negative id means that no channel control lies there; it must not reach the table index.
    if (id >= 0)
        edit(static_cast<uint32_t>(id), Mini::specs[id].defaultNormalized);
}

void PanelInput::wheel(int x, int y, int delta)
{
    const int id =
        Panel::channelAt(Panel::panelPixel(x, pixelsPerPanelPixel), Panel::panelPixel(y, pixelsPerPanelPixel));
    if (id >= 0)
        edit(static_cast<uint32_t>(id), Panel::wheelValue(model.value(static_cast<uint32_t>(id)), delta));
}

void PanelInput::edit(uint32_t id, double value)
{
    model.beginEdit(id);
    model.performEdit(id, value);
    // Requested after performEdit, so that the paint it leads to shows the new value.
    window.invalidate();
    model.endEdit(id);
}

} // namespace Sundrax
