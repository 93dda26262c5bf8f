/*
 * Converts class identifiers between raw bytes, four 32-bit words and hex text. The word getters
 * undo the byte placement of makeUid, so both must change together.
 */
#include "vst3/fuid.h"

#include <cstdio>

namespace Steinberg {

namespace {
uint32 byteAt(const char* b, int i)
{
    // Going through uint8 stops a signed char such as 0xFF from widening to 0xFFFFFFFF and
    // spoiling the other bytes of the word.
    return static_cast<uint8>(b[i]);
}
uint32 bigEndianWord(const char* b, int at)
{
    return byteAt(b, at) << 24 | byteAt(b, at + 1) << 16 | byteAt(b, at + 2) << 8 | byteAt(b, at + 3);
}
} // namespace

FUID FUID::fromTUID(const char* raw)
{
    FUID f;
    // A null pointer yields the all-zero identifier, which isValid rejects.
    if (raw != nullptr)
        std::memcpy(f.uid.bytes, raw, 16);
    return f;
}

bool FUID::isValid() const
{
    for (char b : uid.bytes)
        if (b != 0)
            return true;
    return false;
}

uint32 FUID::getLong1() const
{
#if SUNDRAX_COM_COMPATIBLE
    const char* b = uid.bytes;
    return byteAt(b, 3) << 24 | byteAt(b, 2) << 16 | byteAt(b, 1) << 8 | byteAt(b, 0);
#else
    return bigEndianWord(uid.bytes, 0);
#endif
}

uint32 FUID::getLong2() const
{
#if SUNDRAX_COM_COMPATIBLE
    const char* b = uid.bytes;
    // Each half of the word is little-endian by itself: 0x11223344 is stored as 22 11 44 33 and
    // read back through indexes 5, 4, 7, 6.
    return byteAt(b, 5) << 24 | byteAt(b, 4) << 16 | byteAt(b, 7) << 8 | byteAt(b, 6);
#else
    return bigEndianWord(uid.bytes, 4);
#endif
}

uint32 FUID::getLong3() const
{
    return bigEndianWord(uid.bytes, 8);
}

uint32 FUID::getLong4() const
{
    return bigEndianWord(uid.bytes, 12);
}

std::string FUID::toString() const
{
    // Holds 32 digits and the terminator.
    char text[33];
    std::snprintf(text, sizeof(text), "%08X%08X%08X%08X", static_cast<unsigned>(getLong1()),
                  static_cast<unsigned>(getLong2()), static_cast<unsigned>(getLong3()),
                  static_cast<unsigned>(getLong4()));
    return text;
}

} // namespace Steinberg
