/*
 * Converts parameter values and the appearance index to fixed-size byte records and back. The
 * encoders write what they are given unchecked; validity is decided by the judge functions, which
 * the decoders call too, so piecewise and whole reading accept the same records. A piecewise
 * reader asks for the next field's size, appends that many bytes and judges the total, repeating
 * while the verdict is more. No state is kept between calls.
 */
#include "params/state_records.h"

#include <cmath>
#include <cstring>

namespace Mini {

namespace {

constexpr size_t kHeaderFieldSize = 4;
constexpr size_t kValueSize = 8;
constexpr size_t kHeaderSize = 2 * kHeaderFieldSize;

// Little-endian on both targets (x86_64): a value's bytes are its memory.
template <class T>
void put(uint8_t* to, T value)
{
    // The argument's type sets the width: an int32_t constant fills 4 bytes, a double 8. Copying
    // bytes also spares the buffer any alignment requirement.
    std::memcpy(to, &value, sizeof value);
}

template <class T>
T get(const uint8_t* from)
{
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

bool validValue(double v)
{
    // Negative zero passes, since -0.0 >= 0.0 holds, and keeps its sign when decoded.
    return std::isfinite(v) && v >= 0.0 && v <= 1.0;
}

} // namespace

std::array<uint8_t, kProcessorRecordSize> encodeProcessorRecord(const double (&values)[kParamCount])
{
    std::array<uint8_t, kProcessorRecordSize> bytes{};
    put(bytes.data(), kProcessorRecordMagic);
    put(bytes.data() + kHeaderFieldSize, kProcessorRecordVersion);
    for (uint32_t i = 0; i < kParamCount; ++i)
        put(bytes.data() + kHeaderSize + i * kValueSize, values[i]);
    return bytes;
}

std::array<uint8_t, kControllerRecordSize> encodeControllerRecord(int32_t appearance)
{
    std::array<uint8_t, kControllerRecordSize> bytes{};
    put(bytes.data(), kControllerRecordMagic);
    put(bytes.data() + kHeaderFieldSize, kControllerRecordVersion);
    put(bytes.data() + kHeaderSize, appearance);
    return bytes;
}

size_t nextProcessorField(size_t size)
{
    // Sizes 0 and 4 ask for 4 bytes, 8 to 64 for one double, and 72 ends the record.
    if (size < kHeaderSize)
        return kHeaderFieldSize;
    return size < kProcessorRecordSize ? kValueSize : 0;
}

size_t nextControllerField(size_t size)
{
    return size < kControllerRecordSize ? kHeaderFieldSize : 0;
}

Verdict judgeProcessorRecord(const uint8_t* bytes, size_t size)
{
    if (size < kHeaderSize)
        return Verdict::more;
    if (get<int32_t>(bytes) != kProcessorRecordMagic || get<int32_t>(bytes + kHeaderFieldSize) != kProcessorRecordVersion)
        return Verdict::refused;
    // Only the newest value is checked, at size 24 the one in bytes 16 to 23; earlier values count
    // as judged at their own boundaries.
    if (size > kHeaderSize && !validValue(get<double>(bytes + size - kValueSize)))
        return Verdict::refused;
    return size < kProcessorRecordSize ? Verdict::more : Verdict::accepted;
}

Verdict judgeControllerRecord(const uint8_t* bytes, size_t size)
{
    if (size < kControllerRecordSize)
        return Verdict::more;
    const int32_t appearance = get<int32_t>(bytes + kHeaderSize);
    // The unsigned cast covers both ends of the range in one comparison: -1 becomes 4294967295 and
    // is refused.
    if (get<int32_t>(bytes) != kControllerRecordMagic || get<int32_t>(bytes + kHeaderFieldSize) != kControllerRecordVersion ||
        static_cast<uint32_t>(appearance) >= static_cast<uint32_t>(kAppearanceCount))
        return Verdict::refused;
    return Verdict::accepted;
}

bool decodeProcessorRecord(const uint8_t* bytes, size_t size, double (&values)[kParamCount])
{
    if (bytes == nullptr || size < kProcessorRecordSize)
        return false;
    // Replays every boundary from 8 to 72, because a single call at 72 would check the last value
    // only. The outputs are written after the whole loop has passed.
    for (size_t at = kHeaderSize; at <= kProcessorRecordSize; at += kValueSize)
        if (judgeProcessorRecord(bytes, at) == Verdict::refused)
            return false;
    for (uint32_t i = 0; i < kParamCount; ++i)
        values[i] = get<double>(bytes + kHeaderSize + i * kValueSize);
    return true;
}

bool decodeControllerRecord(const uint8_t* bytes, size_t size, int32_t& appearance)
{
    if (bytes == nullptr || size < kControllerRecordSize ||
        judgeControllerRecord(bytes, kControllerRecordSize) != Verdict::accepted)
        return false;
    appearance = get<int32_t>(bytes + kHeaderSize);
    return true;
}

} // namespace Mini
