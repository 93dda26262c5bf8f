/*
 * Gives a VST 3 host its way into the library: exported entry and exit calls, and the class
 * factory. Entries raise one shared count and exits lower it, so the module is set up on the first
 * entry and shut down when the count returns to zero. The library's handle and folder are kept in
 * globals, filled from DllMain on Windows and from the first ModuleEntry elsewhere.
 * GetPluginFactory registers the processor and controller classes in a new factory, and hands out
 * that same one for as long as gPluginFactory is set.
 */
#include "module/module.h"

#include "controller/controller.h"
#include "module/plugin_ids.h"
#include "processor/processor.h"
#include "version.h"
#include "vst3/pluginfactory.h"

#include <cstring>

#if defined(_WIN32)
#define SUNDRAX_EXPORT extern "C" __declspec(dllexport)
#else
#include <dlfcn.h>
#define SUNDRAX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace Sundrax {

using namespace Steinberg;

int32 moduleCounter = 0;
#if defined(_WIN32)
HINSTANCE ghInst = nullptr;
HINSTANCE moduleHandle = nullptr;
wchar_t gPath[2048] = {};
#else
void* moduleHandle = nullptr;
char gPath[4096] = {};
#endif

bool InitModule()
{
    return true;
}

bool DeinitModule()
{
    return true;
}

namespace {

constexpr char kSdkVersion[] = "VST 3.8.1";

// Copies a text into a fixed field, bounded, zero-filling the rest.
template <size_t N>
void setField(char8 (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    for (size_t i = 0; i < N && text[i] != 0; ++i)
        field[i] = text[i];
}

PFactoryInfo makeFactoryInfo()
{
    PFactoryInfo info;
    setField(info.vendor, "Sundrax DSP");
    setField(info.url, "");
    setField(info.email, "mailto:support@sundrax.invalid");
    info.flags = PFactoryInfo::kUnicode;
    return info;
}

PFactoryInfo factoryInfo = makeFactoryInfo();

PClassInfo2 makeClassRecord(const FUID& cid, const char* category, const char* name, uint32 flags,
                            const char* subCategories)
{
    PClassInfo2 info;
    std::memset(&info, 0, sizeof(info));
    cid.toTUID(info.cid);
    info.cardinality = kManyInstances;
    setField(info.category, category);
    setField(info.name, name);
    info.classFlags = flags;
    setField(info.subCategories, subCategories);
    setField(info.vendor, "");
    setField(info.version, SUNDRAX_VERSION_STRING);
    setField(info.sdkVersion, kSdkVersion);
    return info;
}

// The processor, told which controller class belongs to it.
FUnknown* createProcessor(void* context)
{
    FUnknown* made = Processor::create(context);
    // The downcast goes through the IAudioProcessor base, so it is right only if Processor::create
    // returns the FUnknown of that base; taken from another base, the pointer would be off.
    static_cast<Processor*>(static_cast<Vst::IAudioProcessor*>(made))->setControllerClass(controllerID);
    return made;
}

} // namespace

} // namespace Sundrax

using namespace Sundrax;

SUNDRAX_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    if (Steinberg::gPluginFactory)
    {
        Steinberg::gPluginFactory->addRef();
        return Steinberg::gPluginFactory;
    }
    auto* factory = new Steinberg::CPluginFactory(factoryInfo);
    Steinberg::gPluginFactory = factory;
    // The record is a function static because processorID is a global of another source file: at
    // namespace scope it could be read before it was constructed.
    static const Steinberg::PClassInfo2 processorClass = makeClassRecord(
        processorID, "Audio Module Class", "Sundrax", Steinberg::kDistributable, "Fx|Distortion");
    factory->registerClass(&processorClass, createProcessor, nullptr);
    static const Steinberg::PClassInfo2 controllerClass =
        makeClassRecord(controllerID, "Component Controller Class", "Sundrax Controller", 0, "");
    factory->registerClass(&controllerClass, Controller::create, nullptr);
    return factory;
}

namespace {
bool enterModule()
{
    if (++moduleCounter == 1)
        return InitModule();
    return true;
}

bool leaveModule()
{
    // Two entries need two exits: 2 to 1 only counts, 1 to 0 runs DeinitModule. One exit too many
    // brings -1 and returns false.
    if (--moduleCounter == 0)
        return DeinitModule();
    return moduleCounter >= 0;
}
} // namespace

#if defined(_WIN32)

SUNDRAX_EXPORT bool InitDll()
{
    return enterModule();
}

SUNDRAX_EXPORT bool ExitDll()
{
    return leaveModule();
}

// Records the module handle and folder when the process attaches the library.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
    {
        ghInst = instance;
        moduleHandle = instance;
        if (GetModuleFileNameW(instance, gPath, MAX_PATH) > 0)
        {
            if (wchar_t* slash = wcsrchr(gPath, L'\\'))
                slash[1] = 0;
        }
    }
    return TRUE;
}

#else

SUNDRAX_EXPORT bool ModuleEntry(void* handle)
{
    // Taken before enterModule raises the count, so that the handle and folder are in place when
    // InitModule runs; nested entries leave them alone.
    const bool first = moduleCounter == 0;
    if (first)
    {
        moduleHandle = handle;
        Dl_info info{};
        // Looks up the file that holds a function of this library, which gives the library's own
        // path and not the host program's. "/a/b/x.so" leaves "/a/b/"; a name without a slash
        // leaves an empty folder.
        if (dladdr(reinterpret_cast<void*>(&GetPluginFactory), &info) != 0 && info.dli_fname != nullptr)
        {
            std::strncpy(gPath, info.dli_fname, sizeof(gPath) - 1);
            if (char* slash = std::strrchr(gPath, '/'))
                slash[1] = 0;
            else
                gPath[0] = 0;
        }
    }
    return enterModule();
}

SUNDRAX_EXPORT bool ModuleExit()
{
    const bool result = leaveModule();
    // Tested after the count went down, so the handle lasts through nested exits until the one
    // that balances the first entry.
    if (moduleCounter == 0)
        moduleHandle = nullptr;
    return result;
}

#endif
