/*
 * Fits text boxes and font sizes to whole pixels, and converts strings between UTF-8 and wide
 * characters. Both converters fill fixed buffers, put U+FFFD in place of malformed input and stop
 * before a character that would not fit whole, so the result is always terminated. Readouts are
 * formatted as narrow text first and then go through the same UTF-8 decoder.
 */
#include "editor/skin/lettering.h"

#include "params/parameters.h"

#include <cmath>

namespace Hardware {

TextBox textBox(float x, float y, float w, float h)
{
    // The far edges are truncated from the sum, not from the size: x 10.6 with w 5.6 gives 10 to
    // 16, six pixels wide.
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w),
            static_cast<int>(y + h)};
}

namespace {
int scaledEdge(int edge, double scale)
{
    // Each edge is rounded by itself, so boxes that share an edge still meet after scaling; 25 at
    // 1.5 is 37.5 and becomes 38.
    return static_cast<int>(std::lround(edge * scale));
}
} // namespace

TextBox scaledTextBox(TextBox box, double scale)
{
    return {scaledEdge(box.left, scale), scaledEdge(box.top, scale), scaledEdge(box.right, scale),
            scaledEdge(box.bottom, scale)};
}

int scaledFontSize(int size, double scale)
{
    return static_cast<int>(std::lround(size * scale));
}

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point and advances `p`; malformed input gives U+FFFD.
char32_t nextCodePoint(const unsigned char*& p)
{
    // The caller must not be at the terminator, because this byte is consumed unchecked.
    const unsigned char lead = *p++;
    if (lead < 0x80)
        return lead;
    int trailing = 0;
    if ((lead & 0xE0) == 0xC0)
        trailing = 1;
    else if ((lead & 0xF0) == 0xE0)
        trailing = 2;
    else if ((lead & 0xF8) == 0xF0)
        trailing = 3;
    else
        return kReplacement;
    // Smallest code point that needs this many bytes; anything below is overlong.
    const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
    char32_t cp = lead & (0x3F >> trailing);
    for (int i = 0; i < trailing; ++i)
    {
        // The offending byte stays unread, so the next call starts on it.
        if ((*p & 0xC0) != 0x80)   // also stops at the terminator
            return kReplacement;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    if (cp < least[trailing] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    return cp;
}
} // namespace

void utf8ToUtf16(const char* text, wchar_t (&out)[kTextCapacity])
{
    int n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*p)
    {
        const char32_t cp = nextCodePoint(p);
        if (cp < 0x10000)
        {
            if (n + 1 >= kTextCapacity)
                break;
            out[n++] = static_cast<wchar_t>(cp);
        }
        else
        {
            // A surrogate pair goes in whole or not at all, with one slot kept for the terminator.
            if (n + 2 >= kTextCapacity)
                break;
            // U+1F600 leaves 0xF600 here, stored as 0xD83D 0xDE00.
            const char32_t v = cp - 0x10000;
            out[n++] = static_cast<wchar_t>(0xD800 + (v >> 10));
            out[n++] = static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
        }
    }
    out[n] = 0;
}

void utf16ToUtf8(const wchar_t* text, char (&out)[kUtf8Capacity])
{
    int n = 0;
    const wchar_t* p = text ? text : L"";
    while (*p)
    {
        char32_t cp = static_cast<char32_t>(*p++);
        // A high surrogate at the end of the string sees the terminator, fails this test and
        // becomes U+FFFD. Where wchar_t has 32 bits, a single unit above 0xFFFF is taken as it is.
        if (cp >= 0xD800 && cp <= 0xDBFF && *p >= 0xDC00 && *p <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(*p++) - 0xDC00);
        else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = kReplacement;
        char bytes[4];
        int length;
        if (cp < 0x80)
        {
            bytes[0] = static_cast<char>(cp);
            length = 1;
        }
        else if (cp < 0x800)
        {
            bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            length = 2;
        }
        else if (cp < 0x10000)
        {
            bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            length = 3;
        }
        else
        {
            bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
            length = 4;
        }
        // Six bits per byte, highest first: 0x20AC becomes E2 82 AC.
        for (int i = 1; i < length; ++i)
            bytes[i] = static_cast<char>(0x80 | ((cp >> (6 * (length - 1 - i))) & 0x3F));
        if (n + length >= kUtf8Capacity)
            break;
        for (int i = 0; i < length; ++i)
            out[n++] = bytes[i];
    }
    out[n] = 0;
}

void readoutText(int j, double value, wchar_t (&out)[kTextCapacity])
{
    char text[Mini::kValueTextSize] = {};
    Mini::formatValue(static_cast<uint32_t>(j), value, text);
    utf8ToUtf16(text, out);
}

} // namespace Hardware
