/*
 * Moves single values between memory and a host stream through an 8-byte local buffer, swapping
 * bytes when the stream's order differs from the machine's. Success is judged by the byte count
 * the stream reports, not by its result code.
 */
#include "vst3/ibstreamer.h"

#include <algorithm>
#include <cstring>

namespace Steinberg {

namespace {
constexpr int16 kMachineOrder = kLittleEndian; // x86_64 on both targets
}

void IBStreamer::toStreamOrder(void* value, int32 size) const
{
    if (byteOrder != kMachineOrder)
        std::reverse(static_cast<char*>(value), static_cast<char*>(value) + size);
}

bool IBStreamer::writeRaw(void* value, int32 size)
{
    if (stream == nullptr)
        return false;
    // Swapping happens in a copy, so the caller's value keeps its order; size must not exceed 8.
    char bytes[8];
    std::memcpy(bytes, value, static_cast<size_t>(size));
    toStreamOrder(bytes, size);
    int32 written = 0;
    stream->write(bytes, size, &written);
    return written == size;
}

bool IBStreamer::readRaw(void* value, int32 size)
{
    char bytes[8] = {};
    int32 got = 0;
    if (stream != nullptr)
        stream->read(bytes, size, &got);
    // Recorded on failure too, so lastReadCount can tell an empty read (0) from a partial one,
    // such as 3 of 4 bytes.
    lastRead = got;
    if (got != size)
    {
        std::memset(value, 0, static_cast<size_t>(size));
        return false;
    }
    toStreamOrder(bytes, size);
    std::memcpy(value, bytes, static_cast<size_t>(size));
    return true;
}

int64 IBStreamer::seek(int64 pos, int32 mode)
{
    // Stays -1 without a stream.
    int64 result = -1;
    if (stream != nullptr)
        stream->seek(pos, mode, &result);
    return result;
}

int64 IBStreamer::tell()
{
    int64 pos = 0;
    if (stream != nullptr)
        stream->tell(&pos);
    return pos;
}

} // namespace Steinberg
