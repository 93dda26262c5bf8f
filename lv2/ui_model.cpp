/*
 * Holds the panel's values between the host and the panel window. Changes from the host enter
 * through portEvent; edits leave through performEdit as plain floats, between beginEdit and
 * endEdit where the host offers touch. `written` keeps the bits of the float last sent or received
 * for each parameter, so an echo of an edit is recognized.
 */
#include "lv2/ui_model.h"

#include "editor/zoom_setting.h"
#include "params/plain_floats.h"
#include "params/state_records.h"

#include <cmath>
#include <cstring>

namespace SundraxLv2 {

UiModel::UiModel(const UiHost& host) : host(host)
{
    for (uint32_t id = 0; id < Mini::kParamCount; ++id)
    {
        values[id] = Mini::specs[id].defaultNormalized;
        written[id] = portBits(Mini::plainFloat(id, values[id]));
    }
    sizing.setZoom(Sundrax::loadZoomSetting());
}

void UiModel::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (format != 0 || size != sizeof(float) || buffer == nullptr || port >= kControlPortCount)
        return;
    float plain;
    std::memcpy(&plain, buffer, sizeof plain);
    if (port == kAppearancePort)
    {
        // Only the three appearances; anything else shows as ORIGINAL.
        int32_t shown = 0;
        // 2.0 shows appearance 2; 1.5 or a NaN equals none of them and leaves 0.
        for (int32_t a = 1; a < Mini::kAppearanceCount; ++a)
            if (plain == static_cast<float>(a))
                shown = a;
        look = shown;
        return;
    }
    // An echo of the panel's own edit: converting it back would replace the exact normalized value
    // with one rounded through a float.
    if (portBits(plain) == written[port])
        return;
    written[port] = portBits(plain);
    values[port] = Mini::normalizedFromPlainFloat(port, plain);
}

double UiModel::value(uint32_t id) const
{
    return id < Mini::kParamCount ? values[id] : 0.0;
}

void UiModel::beginEdit(uint32_t id)
{
    if (host.touch != nullptr && host.touch->touch != nullptr && id < Mini::kParamCount)
        host.touch->touch(host.touch->handle, id, true);
}

void UiModel::performEdit(uint32_t id, double normalized)
{
    if (id >= Mini::kParamCount || !std::isfinite(normalized))
        return;
    values[id] = normalized;
    const float plain = Mini::plainFloat(id, normalized);
    // Recorded before the write, so an echo that arrives during the call already matches.
    written[id] = portBits(plain);
    write(id, plain);
}

void UiModel::endEdit(uint32_t id)
{
    if (host.touch != nullptr && host.touch->touch != nullptr && id < Mini::kParamCount)
        host.touch->touch(host.touch->handle, id, false);
}

void UiModel::setAppearance(int32_t appearance)
{
    if (appearance < 0 || appearance >= Mini::kAppearanceCount)
        return;
    look = appearance;
    write(kAppearancePort, static_cast<float>(appearance));
}

void UiModel::zoomTo(double zoom)
{
    const double before = sizing.scale();
    sizing.setZoom(zoom);
    Sundrax::saveZoomSetting(sizing.zoom());
    // The zoom is saved by now even if the scale stays the same; only the resizing is skipped.
    if (sizing.scale() == before)
        return;
    if (onScale)
        onScale(sizing.scale());
    reportSize();
}

void UiModel::reportSize() const
{
    if (host.resize == nullptr || host.resize->ui_resize == nullptr)
        return;
    const Hardware::PixelSize size = sizing.size();
    host.resize->ui_resize(host.resize->handle, size.width, size.height);
}

void UiModel::write(uint32_t port, float value)
{
    // Format 0 is LV2's plain float protocol, the one portEvent accepts.
    host.write(host.controller, port, sizeof value, 0, &value);
}

} // namespace SundraxLv2
