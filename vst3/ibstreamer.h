#pragma once
// Typed reads and writes over a host's IBStream in a fixed byte order.
// A value moves only whole: an operation succeeds when the stream reports
// exactly the value's size; a failed read yields 0.

#include "vst3/ibstream.h"

namespace Steinberg {

enum ByteOrder : int32 { kLittleEndian = 0, kBigEndian = 1 };

class IBStreamer
{
public:
    explicit IBStreamer(IBStream* stream, int16 byteOrder = kLittleEndian)
        : stream(stream), byteOrder(byteOrder)
    {
    }

    bool writeInt32(int32 v) { return writeRaw(&v, sizeof v); }
    bool writeInt64(int64 v) { return writeRaw(&v, sizeof v); }
    bool writeDouble(double v) { return writeRaw(&v, sizeof v); }
    bool readInt32(int32& v) { return readRaw(&v, sizeof v); }
    bool readInt64(int64& v) { return readRaw(&v, sizeof v); }
    bool readDouble(double& v) { return readRaw(&v, sizeof v); }

    int64 seek(int64 pos, int32 mode);
    int64 tell();

    // The byte count the stream reported for the last read (0 before any).
    int32 lastReadCount() const { return lastRead; }

private:
    bool writeRaw(void* value, int32 size);
    bool readRaw(void* value, int32 size);
    void toStreamOrder(void* value, int32 size) const;

    IBStream* stream;
    int16 byteOrder;
    int32 lastRead = 0;
};

} // namespace Steinberg
