/*
 * Makes text fit to print on one line: printable UTF-8 passes through unchanged and other bytes
 * become backslash escapes. Both public functions share one loop and differ only in whether a
 * backslash is doubled.
 */
#include "tools/render/text.h"

#include <cstdint>

namespace Render {

namespace {

// Length of the valid UTF-8 sequence at `i` that is not a control
// character, or 0.
size_t printableSequence(const std::string& s, size_t i)
{
    const auto byte = [&s](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(i);
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    size_t length = 0;
    uint32_t code = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u;
    else
        return 0;
    if (i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Indexed by length, this rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that
    // three bytes need.
    static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    if (code >= 0x80 && code <= 0x9F) // C1 controls
        return 0;
    return length;
}

std::string escaped(const std::string& text, bool escapeBackslash)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '\\' && escapeBackslash)
        {
            out += "\\\\";
            ++i;
            continue;
        }
        const size_t length = printableSequence(text, i);
        if (length > 0)
        {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // Only one byte is consumed here, so after a broken sequence the scan resumes at the very
        // next byte. An escape byte, 0x1B, comes out as \x1b.
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else
        {
            const auto byte = static_cast<uint8_t>(c);
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
        ++i;
    }
    return out;
}

} // namespace

// Doubling the backslash keeps a name holding a backslash and an n distinct from one holding a
// newline.
std::string quoted(const std::string& text)
{
    return "'" + escaped(text, true) + "'";
}

// Backslashes stay single so that names already escaped by quoted() are not escaped twice.
std::string printableLine(const std::string& line)
{
    return escaped(line, false);
}

} // namespace Render
