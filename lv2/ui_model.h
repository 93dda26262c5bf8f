#pragma once
// The LV2 panel's model: what the panel shows and does, over the host's
// port protocol instead of an edit controller.
//
// The host tells the panel each control port's value (portEvent, a float in
// plain units); the panel shows it as the normalized value it stands for
// (params/plain_floats.h), so a preset or automation shows as VST 3 shows
// it. An edit writes the port's plain float through the host's write
// function and is bracketed by the host's touch feature, when it has one;
// the appearance is port 8, written as 0, 1 or 2.
//
// A value the host sends back that is the float the panel just wrote
// leaves the panel's own double alone, so a drag goes on from where it was
// and not from the float's nearest reading.
//
// No X11 here: the window is the panel's own (X11PanelWindow), made by the
// UI's entry points (ui.cpp).

#include "editor/panel_model.h"
#include "editor/panel_size.h"
#include "lv2/ports.h"

#include <lv2/ui/ui.h>

#include <cstdint>
#include <functional>

namespace SundraxLv2 {

// What the host gave the UI to reach it; any callback may be missing but
// the write function.
struct UiHost
{
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2UI_Resize* resize = nullptr;
};

class UiModel final : public Sundrax::PanelModel
{
public:
    // A panel showing the table's defaults and ORIGINAL until the host
    // tells it otherwise, at the user's remembered zoom.
    explicit UiModel(const UiHost& host);

    // The host's port_event: a float (format 0, four bytes) on a control
    // port; anything else is ignored. The window sees the change at its next
    // tick.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);

    double value(uint32_t id) const override;
    int32_t appearance() const override { return look; }
    void beginEdit(uint32_t id) override;
    void performEdit(uint32_t id, double normalized) override;
    void endEdit(uint32_t id) override;
    void setAppearance(int32_t appearance) override;
    double zoom() const override { return sizing.zoom(); }
    // Keeps the zoom for new panels, and shows the panel at its new size
    // (through onScale) and tells the host of it.
    void zoomTo(double zoom) override;

    // The panel's size on screen.
    Sundrax::PanelSize sizing;
    // Called with the new scale when the zoom changed; the window follows.
    std::function<void(double)> onScale;

    // Tells the host the panel's present size (ui:resize), if it can hear it.
    void reportSize() const;

private:
    void write(uint32_t port, float value);

    UiHost host;
    double values[Mini::kParamCount];
    uint32_t written[Mini::kParamCount]; // the float bits last written or shown
    int32_t look = 0;
};

} // namespace SundraxLv2
