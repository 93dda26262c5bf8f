// sundrax-moduleinfo BUNDLE OUTPUT.json
//
// Loads a built plug-in bundle through its factory and writes the
// moduleinfo.json that hosts read to list its classes without loading it.
// Everything in the file is what the binary itself reports.

#include "host/plugin_module.h"
#include "vst3/fuid.h"

#include <cstdio>
#include <string>

using namespace Steinberg;

namespace {

// The text as a JSON string literal, its surrounding quotes included. It stops at the terminator,
// so a fixed-size field has to go through field() first.
std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p)
    {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not count as control
        // characters below and are copied unchanged.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\')
            out += '\\', out += static_cast<char>(c);
        else if (c < 0x20)
        {
            char esc[8];
            std::snprintf(esc, sizeof(esc), "\\u%04x", c);
            out += esc;
        }
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// A fixed-size field that may lack its terminator.
template <size_t N>
std::string field(const char8 (&f)[N])
{
    // strnlen never looks past N, so a field filled to its last character yields all N of them.
    return std::string(f, strnlen(f, N));
}

// Turns the factory's bar-separated list into a JSON array. "Fx|Distortion" has its bar at 2, so
// the first part is "Fx"; start moves to 3, no further bar is found, and the rest gives ["Fx",
// "Distortion"]. An empty string gives [] rather than an array with one empty name.
std::string subCategories(const std::string& joined)
{
    std::string out = "[";
    size_t start = 0;
    bool first = true;
    while (start <= joined.size() && !joined.empty())
    {
        const size_t bar = joined.find('|', start);
        const std::string part = joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        out += (first ? "" : ", ") + quoted(part.c_str());
        first = false;
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return out + "]";
}

// The file name without folder and last extension: "a/b/Plug.so" gives "Plug". Without a separator
// find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole string; without a dot
// substr likewise runs to the end.
std::string moduleName(const std::string& binary)
{
    std::string name = binary.substr(binary.find_last_of("/\\") + 1);
    return name.substr(0, name.find_last_of('.'));
}

} // namespace

// The whole JSON text is built in memory before the output is touched, so a bundle that cannot be
// loaded leaves an existing OUTPUT.json as it was. Returns 2 for a bad command line and 1 for
// other failures.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: sundrax-moduleinfo BUNDLE OUTPUT.json\n");
        return 2;
    }
    std::string error;
    auto module = SundraxHost::PluginModule::open(argv[1], error);
    if (!module)
    {
        std::fprintf(stderr, "sundrax-moduleinfo: %s\n", error.c_str());
        return 1;
    }
    IPluginFactory* factory = module->factory();
    // Version, sub-categories, class flags and SDK version exist only in the PClassInfo2 records,
    // so a factory without this interface is refused. Being declared after `module`, the reference
    // is released before the module goes.
    IPtr<IPluginFactory2> factory2 = queryTo<IPluginFactory2>(factory);
    if (!factory2)
    {
        std::fprintf(stderr, "sundrax-moduleinfo: the factory offers no class records\n");
        return 1;
    }

    // Zeroed first, so that whatever the factory leaves unset is written as an empty string or a
    // false flag.
    PFactoryInfo info{};
    factory->getFactoryInfo(&info);
    std::string classes;
    std::string version;
    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        PClassInfo2 c{};
        // An unreadable class is left out. The separator below therefore depends on whether
        // `classes` is still empty, not on the index, and no stray comma appears if class 0 is
        // skipped.
        if (factory2->getClassInfo2(i, &c) != kResultOk)
            continue;
        // The module's own version is the first non-empty one among its classes.
        if (version.empty())
            version = field(c.version);
        // The fixed text is 46 characters and the two numbers take at most 10 and 11, so 68 bytes
        // with the terminator fit.
        char numbers[96];
        std::snprintf(numbers, sizeof(numbers), "      \"Class Flags\": %u,\n      \"Cardinality\": %d,\n",
                      static_cast<unsigned>(c.classFlags), static_cast<int>(c.cardinality));
        classes += std::string(classes.empty() ? "" : ",\n") + "    {\n" +
                   "      \"CID\": " + quoted(FUID::fromTUID(c.cid).toString().c_str()) + ",\n" +
                   "      \"Category\": " + quoted(field(c.category).c_str()) + ",\n" +
                   "      \"Name\": " + quoted(field(c.name).c_str()) + ",\n" +
                   "      \"Vendor\": " + quoted(field(c.vendor).c_str()) + ",\n" +
                   "      \"Version\": " + quoted(field(c.version).c_str()) + ",\n" +
                   "      \"SDKVersion\": " + quoted(field(c.sdkVersion).c_str()) + ",\n" +
                   "      \"Sub Categories\": " + subCategories(field(c.subCategories)) + ",\n" + numbers +
                   "      \"Snapshots\": []\n    }";
    }
    const auto flag = [&](int32 bit) { return (info.flags & bit) ? "true" : "false"; };
    const std::string json =
        "{\n  \"Name\": " + quoted(moduleName(module->binaryPath()).c_str()) + ",\n" +
        "  \"Version\": " + quoted(version.c_str()) + ",\n" + "  \"Factory Info\": {\n" +
        "    \"Vendor\": " + quoted(field(info.vendor).c_str()) + ",\n" +
        "    \"URL\": " + quoted(field(info.url).c_str()) + ",\n" +
        "    \"E-Mail\": " + quoted(field(info.email).c_str()) + ",\n" + "    \"Flags\": {\n" +
        "      \"Unicode\": " + flag(PFactoryInfo::kUnicode) + ",\n" +
        "      \"Classes Discardable\": " + flag(PFactoryInfo::kClassesDiscardable) + ",\n" +
        "      \"Component Non Discardable\": " + flag(PFactoryInfo::kComponentNonDiscardable) + "\n" +
        "    }\n  },\n  \"Classes\": [\n" + classes + "\n  ]\n}\n";

    const std::string target = argv[2];
    // Written under a second name beside the target, so that a failed write never leaves half a
    // file under the name hosts read.
    const std::string temporary = target + ".tmp";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
    {
        std::fprintf(stderr, "sundrax-moduleinfo: cannot write %s\n", temporary.c_str());
        return 1;
    }
    // Kept in a variable because the file must be closed either way. fclose flushes what is still
    // buffered, so a full disk may show only there.
    const bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size();
    if (std::fclose(out) != 0 || !written)
    {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "sundrax-moduleinfo: cannot write %s\n", temporary.c_str());
        return 1;
    }
    // On Windows rename does not replace an existing file. The result is ignored, as there may be
    // no earlier file to remove.
    std::remove(target.c_str());
    if (std::rename(temporary.c_str(), target.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "sundrax-moduleinfo: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
