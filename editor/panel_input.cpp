#include "editor/panel_input.h"

#include "editor/input/zones.h"
#include "params/parameters.h"
#include "params/presets.h"

namespace Sundrax {

using namespace Steinberg;

bool PanelInput::press(int x, int y)
{
    const Panel::Zone zone = Panel::hitTest(x, y);
    switch (zone.kind)
    {
    case Panel::ZoneKind::appearanceKey:
        controller->appearance = zone.index;
        controller->setDirty(true);
        window.invalidate();
        return false;
    case Panel::ZoneKind::presetKey:
    {
        const Mini::Preset& preset = Mini::presets[zone.index];
        for (int32 id = 0; id < static_cast<int32>(Mini::kBypass); ++id)
            edit(id, Mini::clampNormalized(preset.values[id]));
        edit(Mini::kBypass, 0.0);
        return false;
    }
    case Panel::ZoneKind::rocker:
        edit(Mini::kBypass, Panel::rockerValue(controller->getParamNormalized(Mini::kBypass)));
        return false;
    case Panel::ZoneKind::channel:
        dragLastY = y;
        dragParam = zone.index;
        controller->beginEdit(static_cast<Vst::ParamID>(dragParam));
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
    const auto param = static_cast<Vst::ParamID>(dragParam);
    const double v = Panel::dragValue(controller->getParamNormalized(param), dragLastY, y, shift,
                                      controller->appearance);
    controller->setParamNormalized(param, v);
    controller->performEdit(param, v);
    window.invalidate();
    dragLastY = y;
}

bool PanelInput::endDrag()
{
    if (dragParam < 0)
        return false;
    const auto param = static_cast<Vst::ParamID>(dragParam);
    dragParam = -1;
    controller->endEdit(param);
    return true;
}

void PanelInput::doubleClick(int x, int y)
{
    const int id = Panel::channelAt(x, y);
    if (id >= 0)
        edit(id, Mini::specs[id].defaultNormalized);
}

void PanelInput::wheel(int x, int y, int delta)
{
    const int id = Panel::channelAt(x, y);
    if (id >= 0)
        edit(id, Panel::wheelValue(controller->getParamNormalized(static_cast<Vst::ParamID>(id)), delta));
}

void PanelInput::edit(int32 id, double value)
{
    const auto param = static_cast<Vst::ParamID>(id);
    controller->beginEdit(param);
    controller->setParamNormalized(param, value);
    controller->performEdit(param, value);
    window.invalidate();
    controller->endEdit(param);
}

} // namespace Sundrax
