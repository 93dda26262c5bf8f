// The LV2 panel: the Linux panel window (X11PanelWindow) over the LV2 UI
// protocol. A binary of its own, so that the DSP binary links neither X11
// nor Cairo.
//
// The host gives the X11 window to live in (ui:parent) and drives the panel
// through ui:idleInterface, the only clock it has; without both there is no
// panel. Optional: ui:resize (told the panel's size), ui:touch (brackets
// each edit), and the options ui:scaleFactor (with urid:map to read it),
// which replaces the system's Xft.dpi as the screen's scale.

#include "editor/x11/x11_panel_window.h"
#include "lv2/ui_model.h"

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace SundraxLv2 {

namespace {

struct Ui
{
    explicit Ui(const UiHost& host) : model(host), window(model)
    {
        model.onScale = [this](double scale) { window.setScale(scale); };
    }

    UiModel model;
    Sundrax::X11PanelWindow window;
};

struct Features
{
    void* parent = nullptr;
    bool idle = false;
    const LV2UI_Resize* resize = nullptr;
    const LV2UI_Touch* touch = nullptr;
    const LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
};

Features featuresOf(const LV2_Feature* const* features)
{
    Features found;
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f)
    {
        const char* uri = (*f)->URI;
        void* data = (*f)->data;
        if (uri == nullptr)
            continue;
        if (std::strcmp(uri, LV2_UI__parent) == 0)
            found.parent = data;
        else if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
            found.idle = true;
        else if (std::strcmp(uri, LV2_UI__resize) == 0)
            found.resize = static_cast<const LV2UI_Resize*>(data);
        else if (std::strcmp(uri, LV2_UI__touch) == 0)
            found.touch = static_cast<const LV2UI_Touch*>(data);
        else if (std::strcmp(uri, LV2_URID__map) == 0)
            found.map = static_cast<const LV2_URID_Map*>(data);
        else if (std::strcmp(uri, LV2_OPTIONS__options) == 0)
            found.options = static_cast<const LV2_Options_Option*>(data);
    }
    return found;
}

// The host's ui:scaleFactor, a float; 0 when it gives none.
float hostScale(const Features& features)
{
    if (features.options == nullptr || features.map == nullptr || features.map->map == nullptr)
        return 0.0f;
    const LV2_URID key = features.map->map(features.map->handle, LV2_UI__scaleFactor);
    const LV2_URID floatType = features.map->map(features.map->handle, LV2_ATOM__Float);
    // A host's list is short; a list without its end is not read forever.
    constexpr int kMostOptions = 256;
    for (int i = 0; i < kMostOptions && features.options[i].key != 0; ++i)
    {
        const LV2_Options_Option& option = features.options[i];
        if (option.key == key && key != 0 && option.type == floatType && option.size == sizeof(float) &&
            option.value != nullptr && option.context == LV2_OPTIONS_INSTANCE)
        {
            float value;
            std::memcpy(&value, option.value, sizeof value);
            return value;
        }
    }
    return 0.0f;
}

bool isOurPlugin(const char* uri)
{
    if (uri == nullptr)
        return false;
    for (const Layout& layout : kLayouts)
        if (std::strcmp(uri, layout.uri) == 0)
            return true;
    return false;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    const Features found = featuresOf(features);
    if (!isOurPlugin(pluginUri) || write == nullptr || widget == nullptr || found.parent == nullptr || !found.idle)
        return nullptr;

    UiHost host;
    host.write = write;
    host.controller = controller;
    host.touch = found.touch;
    host.resize = found.resize;
    auto* ui = new (std::nothrow) Ui(host);
    if (ui == nullptr)
        return nullptr;
    if (!ui->model.sizing.setHostScale(hostScale(found)))
        ui->model.sizing.setSystemScale(Sundrax::X11PanelWindow::systemScale());
    if (!ui->window.open(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(found.parent)),
                         ui->model.sizing.scale()))
    {
        delete ui;
        return nullptr;
    }
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(ui->window.windowId()));
    ui->model.reportSize();
    return ui;
}

void cleanup(LV2UI_Handle handle)
{
    auto* ui = static_cast<Ui*>(handle);
    if (ui == nullptr)
        return;
    ui->window.close();
    delete ui;
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    auto* ui = static_cast<Ui*>(handle);
    if (ui != nullptr)
        ui->model.portEvent(port, size, format, buffer);
}

// Nonzero once the panel's window is gone (the host destroyed its parent):
// the host then closes the UI.
int idle(LV2UI_Handle handle)
{
    auto* ui = static_cast<Ui*>(handle);
    if (ui == nullptr || !ui->window.isOpen())
        return 1;
    ui->window.tick();
    return ui->window.isOpen() ? 0 : 1;
}

const LV2UI_Idle_Interface kIdle = {idle};

const void* extensionData(const char* uri)
{
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &kIdle;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

} // namespace SundraxLv2

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &SundraxLv2::kDescriptor : nullptr;
}
