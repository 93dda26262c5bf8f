/*
 * Builds port symbols: parameter names become lower-case ASCII with underscores, audio symbols
 * follow direction and channel.
 */
#include "lv2/ports.h"

namespace SundraxLv2 {

std::string parameterSymbol(uint32_t id)
{
    std::string symbol;
    bool gap = false;
    for (const char* c = Mini::specs[id].name; *c != 0; ++c)
    {
        const char ch = *c;
        const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (!alnum)
        {
            gap = true;
            continue;
        }
        // The underscore waits for the next letter or digit, so separators at either end of a name
        // leave nothing behind.
        if (gap && !symbol.empty())
            symbol += '_';
        gap = false;
        symbol += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return symbol;
}

std::string audioSymbol(const Layout& layout, bool input, uint32_t c)
{
    std::string symbol = input ? "in" : "out";
    if (layout.channels > 1)
        symbol += c == 0 ? "_l" : "_r";
    return symbol;
}

} // namespace SundraxLv2
