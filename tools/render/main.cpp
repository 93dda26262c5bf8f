// sundrax-render: renders audio files, or the built-in demo riff, through
// the Sundrax processor. See usageText() in options.cpp.

#include "tools/render/options.h"
#include "tools/render/render.h"
#include "tools/render/text.h"
#include "version.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    // A reader that goes away makes a write fail with a message, so that the
    // run cleans up after itself, instead of ending it on the spot.
    std::signal(SIGPIPE, SIG_IGN);

    Render::Options options;
    std::string error;
    if (!Render::parseArguments(argc, argv, options, error))
    {
        std::fprintf(stderr, "sundrax-render: %s\n", Render::printableLine(error).c_str());
        return 2;
    }
    if (options.help)
    {
        std::fputs(Render::usageText(), stdout);
        return 0;
    }
    if (options.version)
    {
        std::printf("sundrax-render %s\n", SUNDRAX_VERSION_STRING);
        return 0;
    }
    const bool written = Render::render(options, [](const std::string& line) {
        std::fprintf(stderr, "sundrax-render: %s\n", Render::printableLine(line).c_str());
    });
    return written ? 0 : 1;
}
