// Writes the bundle's Turtle files: lv2-turtle BUNDLE_DIR BINARY_NAME UI_BINARY_NAME.
#include "lv2/turtle.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace {

bool writeFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps the line ends as they were built, and truncation drops a longer earlier
    // file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so a full disk shows in the stream's state before
    // the test below.
    out.close();
    if (!out)
        std::fprintf(stderr, "lv2-turtle: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: lv2-turtle BUNDLE_DIR BINARY_NAME UI_BINARY_NAME\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    try
    {
        // Stops at the first failed write. Each text is built just before it is written, so an
        // exception leaves the earlier files in place.
        const bool ok = writeFile(dir + "manifest.ttl", SundraxLv2::manifestTurtle(argv[2], argv[3])) &&
                        writeFile(dir + SundraxLv2::kPluginsFile, SundraxLv2::pluginsTurtle()) &&
                        writeFile(dir + SundraxLv2::kPresetsFile, SundraxLv2::presetsTurtle());
        return ok ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "lv2-turtle: %s\n", e.what());
        return 1;
    }
}
