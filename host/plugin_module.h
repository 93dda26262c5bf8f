#pragma once
// Opens a built plug-in the way a host does: the bundle's binary is loaded,
// its entry function called, its factory taken; on close the factory is
// released, the exit function called and the binary unloaded.

#include "vst3/ipluginfactory.h"

#include <memory>
#include <string>

namespace SundraxHost {

class PluginModule
{
public:
    // `path` is a bundle folder (NAME.vst3) or the binary itself. On failure
    // returns null and says why in `error`.
    static std::unique_ptr<PluginModule> open(const std::string& path, std::string& error);
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    // Hands the module's factory reference to the caller, who releases it.
    Steinberg::IPluginFactory* takeFactory()
    {
        Steinberg::IPluginFactory* f = pluginFactory;
        pluginFactory = nullptr;
        return f;
    }
    const std::string& binaryPath() const { return binary; }
    // An exported function of the binary, or null.
    void* symbol(const char* name) const;
    // The factory's first class of a category ("Audio Module Class" for a
    // processor); false when it has none.
    bool findClass(const char* category, Steinberg::PClassInfo& info) const;

    // The binary inside a bundle for this platform.
    static std::string binaryInBundle(const std::string& bundle);

private:
    PluginModule() = default;

    void* library = nullptr;
    bool entered = false; // the entry function ran and succeeded
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string binary;
};

} // namespace SundraxHost
