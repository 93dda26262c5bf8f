/*
 * Finds the binary of a plug-in, loads it and takes it through entry function, factory and exit
 * function in that order. open builds the module step by step, and each member it has set by then
 * tells the destructor what to undo, so a failure at any step needs no clean-up of its own. The
 * factory's code lives in the loaded binary, so a factory handed out by takeFactory has to be
 * released before the module is destroyed.
 */
#include "host/plugin_module.h"

#include <cstring>
#include <sys/stat.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace SundraxHost {

using namespace Steinberg;

namespace {
using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();
using InitDllProc = bool (*)();
using ExitDllProc = bool (*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

bool isDirectory(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == S_IFDIR;
}

// Takes the last path component without its extension: "/plugins/Gain.vst3/" loses the trailing
// slash, then the folders, then ".vst3", which leaves "Gain". A name without ".vst3" is returned
// whole.
std::string stemOf(const std::string& bundle)
{
    std::string name = bundle;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const size_t dot = name.rfind(".vst3");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

#if defined(_WIN32)
std::wstring widen(const std::string& utf8)
{
    // A length of -1 makes the call count the terminating null too, so n is one more than the text
    // and the last resize drops it. On failure n is 0 and the result is an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], n);
    out.resize(out.size() - 1);
    return out;
}
#endif
} // namespace

std::string PluginModule::binaryInBundle(const std::string& bundle)
{
    std::string root = bundle;
    while (!root.empty() && (root.back() == '/' || root.back() == '\\'))
        root.pop_back();
#if defined(_WIN32)
    return root + "/Contents/x86_64-win/" + stemOf(bundle) + ".vst3";
#else
    return root + "/Contents/x86_64-linux/" + stemOf(bundle) + ".so";
#endif
}

void* PluginModule::symbol(const char* name) const
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

// Uses `info` as the buffer for each class it looks at, so after a false answer it may hold a
// class of another category.
bool PluginModule::findClass(const char* category, PClassInfo& info) const
{
    if (pluginFactory == nullptr)
        return false;
    for (int32 i = 0; i < pluginFactory->countClasses(); ++i)
        if (pluginFactory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, category) == 0)
            return true;
    return false;
}

std::unique_ptr<PluginModule> PluginModule::open(const std::string& path, std::string& error)
{
    // The constructor is private, which rules out std::make_unique. Each early return below
    // destroys this object and so unloads whatever was loaded.
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->binary = isDirectory(path) ? binaryInBundle(path) : path;
#if defined(_WIN32)
    module->library = LoadLibraryW(widen(module->binary).c_str());
    if (module->library == nullptr)
    {
        error = "cannot load " + module->binary;
        return nullptr;
    }
    auto getFactory = reinterpret_cast<GetFactoryProc>(module->symbol("GetPluginFactory"));
    if (getFactory == nullptr)
    {
        error = module->binary + " exports no GetPluginFactory";
        return nullptr;
    }
    // InitDll is optional: a binary without it counts as entered, and only one that answers false
    // is refused.
    if (auto init = reinterpret_cast<InitDllProc>(module->symbol("InitDll")); init && !init())
    {
        error = module->binary + ": InitDll failed";
        return nullptr;
    }
    module->entered = true;
#else
    // RTLD_LOCAL keeps the plug-in's symbols from resolving those of libraries loaded later;
    // RTLD_LAZY puts off binding functions until they are first called.
    module->library = dlopen(module->binary.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module->library == nullptr)
    {
        const char* why = dlerror();
        error = "cannot load " + module->binary + (why ? std::string(": ") + why : std::string());
        return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntryProc>(module->symbol("ModuleEntry"));
    auto exit = reinterpret_cast<ModuleExitProc>(module->symbol("ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(module->symbol("GetPluginFactory"));
    // Unlike the Windows branch, all three exports are required, and they are checked before any
    // plug-in function is called.
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        error = module->binary + " lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return nullptr;
    }
    if (!entry(module->library))
    {
        error = module->binary + ": ModuleEntry failed";
        return nullptr;
    }
    module->entered = true;
#endif
    module->pluginFactory = getFactory();
    if (module->pluginFactory == nullptr)
    {
        error = module->binary + ": no factory";
        return nullptr;
    }
    return module;
}

PluginModule::~PluginModule()
{
    // Released first, while the binary that holds its code is still loaded. Null when open failed
    // early or takeFactory gave it away.
    if (pluginFactory)
        pluginFactory->release();
    if (library == nullptr)
        return;
#if defined(_WIN32)
    if (auto exit = reinterpret_cast<ExitDllProc>(symbol("ExitDll")); exit && entered)
        exit();
    FreeLibrary(static_cast<HMODULE>(library));
#else
    // The exit function is paired with a successful entry: after a failed ModuleEntry the binary
    // is unloaded without it.
    if (auto exit = reinterpret_cast<ModuleExitProc>(symbol("ModuleExit")); exit && entered)
        exit();
    dlclose(library);
#endif
}

} // namespace SundraxHost
