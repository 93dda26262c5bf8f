// sundrax-render: renders an audio file, or the built-in demo riff, through
// the Sundrax processor. See usageText() in options.cpp.

#include "tools/render/options.h"
#include "tools/render/render.h"
#include "tools/render/text.h"

#include <cstdio>

int main(int argc, char** argv)
{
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
    if (!Render::render(options, error))
    {
        std::fprintf(stderr, "sundrax-render: %s\n", Render::printableLine(error).c_str());
        return 1;
    }
    return 0;
}
