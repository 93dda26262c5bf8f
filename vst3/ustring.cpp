#include "vst3/ustring.h"

namespace Steinberg {

namespace {
// Copies unit by unit until a terminator has been copied, over at most
// `capacity` units (fewer when a shorter source length is given), and always
// terminates the destination's last unit.
template <class From, class To, class Convert>
void copyUnits(To* dst, int32 capacity, const From* src, int32 srcSize, Convert convert)
{
    if (dst == nullptr || capacity <= 0)
        return;
    if (src == nullptr)
    {
        dst[0] = 0;
        return;
    }
    const int32 count = (srcSize >= 0 && srcSize < capacity) ? srcSize : capacity;
    for (int32 i = 0; i < count; ++i)
    {
        dst[i] = convert(src[i]);
        if (src[i] == 0)
            break;
    }
    dst[capacity - 1] = 0;
}
} // namespace

int32 UString::getLength() const
{
    int32 n = 0;
    while (n < capacity && buffer[n] != 0)
        ++n;
    return n;
}

UString& UString::assign(const char16* src, int32 srcSize)
{
    copyUnits(buffer, capacity, src, srcSize, [](char16 c) { return c; });
    return *this;
}

UString& UString::fromAscii(const char* src, int32 srcSize)
{
    copyUnits(buffer, capacity, src, srcSize,
              [](char c) { return static_cast<char16>(static_cast<int16>(static_cast<signed char>(c))); });
    return *this;
}

bool UString::toAscii(char* dst, int32 dstSize) const
{
    copyUnits(dst, dstSize, buffer, capacity, [](char16 c) { return static_cast<char>(c & 0xFF); });
    return dst != nullptr && dstSize > 0;
}

void UString::copyTo(char16* dst, int32 dstSize) const
{
    copyUnits(dst, dstSize, buffer, capacity, [](char16 c) { return c; });
}

} // namespace Steinberg
