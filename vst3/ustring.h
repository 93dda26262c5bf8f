#pragma once
// UTF-16 text in a caller's fixed buffer, with the 8-bit conversions hosts
// and plug-ins use for titles, units and value texts. Widening turns each
// byte into the 16-bit value of a signed char; narrowing keeps the low 8
// bits. The last unit of the destination is always a terminator.

#include "vst3/base_types.h"

namespace Steinberg {

class UString
{
public:
    UString(char16* buffer, int32 capacity) : buffer(buffer), capacity(capacity) {}

    int32 getSize() const { return capacity; }
    int32 getLength() const;
    operator const char16*() const { return buffer; }

    UString& assign(const char16* src, int32 srcSize = -1);
    UString& fromAscii(const char* src, int32 srcSize = -1);
    bool toAscii(char* dst, int32 dstSize) const;
    void copyTo(char16* dst, int32 dstSize) const;

private:
    char16* buffer;
    int32 capacity;
};

// A UString that owns 128 units.
class UString128 : public UString
{
public:
    UString128() : UString(data, 128) { data[0] = 0; }
    explicit UString128(const char* ascii) : UString128() { fromAscii(ascii); }

private:
    char16 data[128];
};

} // namespace Steinberg
