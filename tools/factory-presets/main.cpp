// sundrax-factory-presets BUNDLE FOLDER
//
// Writes the five factory presets as the hosts' preset files, laid out as a
// host's factory preset folder: FOLDER/VENDOR/PLUGIN/NAME.vstpreset, with
// VENDOR and PLUGIN as the built binary's factory reports them and NAME the
// preset's name in capitals (SUNDRAX.vstpreset, OCTAVE.vstpreset, ...).
// Each file holds what the plug-in itself saves with the preset loaded: the
// processor's record. A factory preset is a sound, not a look: the files
// carry no controller record, so that loading one from a host's preset
// browser leaves the panel's appearance as the user chose it.

#include "host/loaded_effect.h"
#include "host/memory_stream.h"
#include "params/preset_file.h"
#include "params/presets.h"
#include "vst3/state_streams.h"
#include "vst3/fuid.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using SundraxHost::MemoryStream;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "sundrax-factory-presets: %s\n", message.c_str());
    return 1;
}

template <size_t N>
std::string field(const char8 (&f)[N])
{
    return std::string(f, strnlen(f, N));
}

// A name the factory reports, used as one folder name: no separators, no
// control characters, not "." or "..".
bool safeFolderName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

IPtr<MemoryStream> streamOf(std::vector<uint8_t> bytes = {})
{
    return IPtr<MemoryStream>::adopt(new MemoryStream(std::move(bytes)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: sundrax-factory-presets BUNDLE FOLDER");
    std::string error;
    auto effect = SundraxHost::LoadedEffect::load(argv[1], error);
    if (!effect)
        return fail(error);

    IPluginFactory* factory = effect->module().factory();
    PFactoryInfo factoryInfo{};
    factory->getFactoryInfo(&factoryInfo);
    PClassInfo processorClass{};
    const bool found = effect->module().findClass("Audio Module Class", processorClass);
    const std::string vendor = field(factoryInfo.vendor);
    const std::string plugin = field(processorClass.name);
    if (!found || !safeFolderName(vendor) || !safeFolderName(plugin))
        return fail("the plug-in reports no usable vendor and class name");
    const std::string classId = FUID::fromTUID(processorClass.cid).toString();

    const std::filesystem::path folder = std::filesystem::path(argv[2]) / vendor / plugin;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
        return fail("cannot create " + folder.string() + ": " + made.message());

    for (const Mini::Preset& preset : Mini::presets)
    {
        auto record = streamOf();
        Mini::writeProcessorRecord(record.get(), preset.values);
        record->rewind();
        auto saved = streamOf();
        if (effect->component()->setState(record.get()) != kResultOk ||
            effect->component()->getState(saved.get()) != kResultOk)
            return fail(std::string("the processor did not take the preset ") + preset.name);

        std::string name = preset.name;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::filesystem::path file = folder / (name + ".vstpreset");
        const std::vector<uint8_t> bytes = Mini::writePresetFile(classId, saved->bytes(), {});
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            return fail("cannot write " + file.string());
    }
    return 0;
}
