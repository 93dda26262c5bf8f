#pragma once
// A processor and its controller created from a plug-in module as a host
// does it, initialized, connected, and with the processor's state handed to
// the controller.

#include "host/host_objects.h"
#include "host/plugin_module.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"

#include <memory>
#include <string>

namespace SundraxHost {

class LoadedEffect
{
public:
    // Opens `path` (bundle or binary) and creates the first "Audio Module
    // Class" with its controller. Null with a reason in `error` on failure.
    static std::unique_ptr<LoadedEffect> load(const std::string& path, std::string& error);
    ~LoadedEffect();

    IComponent* component() const { return comp.get(); }
    IEditController* controller() const { return ctrl.get(); }
    PluginModule& module() const { return *mod; }
    HostApplication* host() const { return hostApp.get(); }

    // Gives the controller the processor's current state, as hosts do after a load.
    bool syncControllerFromProcessor();

private:
    LoadedEffect() = default;

    std::unique_ptr<PluginModule> mod; // destroyed last
    IPtr<HostApplication> hostApp;
    IPtr<IComponent> comp;
    IPtr<IEditController> ctrl;
    bool connected = false;
    bool singleObject = false; // the component is its own controller
};

} // namespace SundraxHost
