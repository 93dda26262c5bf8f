/*
 * Keeps a byte vector and one cursor that reading, writing and seeking share, so a state written
 * here has to be rewound or sought back before it can be read. Reads and writes move the cursor by
 * the bytes really copied and answer kResultFalse when that is not the number asked for. Seeking
 * moves the cursor and leaves the bytes alone.
 */
#include "host/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace SundraxHost {

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    // Negative after a seek past the end; the clamp below then gives 0 bytes.
    int64 available = static_cast<int64>(data.size()) - cursor;
    int32 n = static_cast<int32>(std::max<int64>(0, std::min<int64>(numBytes, available)));
    if (n > 0 && buffer != nullptr)
        std::memcpy(buffer, data.data() + cursor, static_cast<size_t>(n));
    else
        n = 0;
    cursor += n;
    if (numBytesRead)
        *numBytesRead = n;
    return n == numBytes ? kResultOk : kResultFalse;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    int32 n = std::max<int32>(0, numBytes);
    // With a limit of 10 and the cursor at 8, a write of 5 stores 2 bytes and answers
    // kResultFalse.
    if (sizeLimit >= 0)
        n = static_cast<int32>(std::max<int64>(0, std::min<int64>(n, sizeLimit - cursor)));
    if (buffer == nullptr)
        n = 0;
    if (n > 0)
    {
        // Grows only when the write passes the end; a gap left by seeking beyond it is filled with
        // zeros.
        if (static_cast<int64>(data.size()) < cursor + n)
            data.resize(static_cast<size_t>(cursor + n));
        std::memcpy(data.data() + cursor, buffer, static_cast<size_t>(n));
        cursor += n;
    }
    if (numBytesWritten)
        *numBytesWritten = n;
    return n == numBytes ? kResultOk : kResultFalse;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    if (mode == kIBSeekCur)
        base = cursor;
    else if (mode == kIBSeekEnd)
        base = static_cast<int64>(data.size());
    else if (mode != kIBSeekSet)
        return kInvalidArgument;
    // A position past the end is accepted; one before the start is refused and the cursor stays.
    if (base + pos < 0)
        return kResultFalse;
    cursor = base + pos;
    if (result)
        *result = cursor;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = cursor;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (answer<IBStream>(iid, static_cast<IBStream*>(this), obj))
        return kResultOk;
    return FObject::queryInterface(iid, obj);
}

} // namespace SundraxHost
