#include "tools/render/plugin_source.h"

#include "host/tool_folder.h"
#include "vst3/fuid.h"
#include "vst3/ustring.h"

#include <cstdio>
#include <sys/stat.h>
#include <string>

namespace Render {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

std::string narrow(const TChar* text)
{
    char ascii[128];
    UString(const_cast<TChar*>(text), 128).toAscii(ascii, sizeof(ascii));
    return ascii;
}

} // namespace

std::unique_ptr<SundraxHost::LoadedEffect> openPlugin(const std::string& path, std::string& error)
{
    if (!path.empty())
        return SundraxHost::LoadedEffect::load(path, error);
    // Installed (bin/ and lib/vst3/ side by side), or in the build tree,
    // each at a fixed place relative to the tool.
    const std::string folder = SundraxHost::toolFolder();
    for (const std::string& bundle : {folder + SUNDRAX_INSTALLED_BUNDLE_FROM_TOOL, folder + SUNDRAX_BUNDLE_FROM_TOOL})
    {
        struct stat info{};
        if (stat(bundle.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return SundraxHost::LoadedEffect::load(bundle, error);
    }
    error = "no Sundrax.vst3 in " + folder + SUNDRAX_INSTALLED_BUNDLE_FROM_TOOL + " or beside the tool; give --plugin";
    return nullptr;
}

std::string processorClassId(const SundraxHost::LoadedEffect& effect)
{
    // The same class LoadedEffect::load creates: the first audio module.
    PClassInfo info{};
    return effect.module().findClass("Audio Module Class", info) ? FUID::fromTUID(info.cid).toString() : std::string();
}

void listParameters(IEditController* controller, FILE* out)
{
    const auto shownValue = [controller](ParamID id, ParamValue value) {
        String128 text{};
        return controller->getParamStringByValue(id, value, text) == kResultOk ? narrow(text) : std::string("?");
    };
    std::fprintf(out, "%-3s %-12s %-6s %-12s %-12s %-6s %s\n", "id", "title", "units", "default", "value", "steps",
                 "flags");
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultTrue)
            continue;
        std::string flags;
        const auto add = [&flags](const char* name) { flags += flags.empty() ? name : std::string(", ") + name; };
        if (info.flags & ParameterInfo::kCanAutomate)
            add("automatable");
        if (info.flags & ParameterInfo::kIsReadOnly)
            add("read-only");
        if (info.flags & ParameterInfo::kIsList)
            add("list");
        if (info.flags & ParameterInfo::kIsHidden)
            add("hidden");
        if (info.flags & ParameterInfo::kIsProgramChange)
            add("program change");
        if (info.flags & ParameterInfo::kIsBypass)
            add("bypass");
        std::fprintf(out, "%-3u %-12s %-6s %-12s %-12s %-6d %s\n", static_cast<unsigned>(info.id),
                     narrow(info.title).c_str(), narrow(info.units).c_str(),
                     shownValue(info.id, info.defaultNormalizedValue).c_str(),
                     shownValue(info.id, controller->getParamNormalized(info.id)).c_str(),
                     static_cast<int>(info.stepCount), flags.c_str());
    }
}

} // namespace Render
