#pragma once
// A growable in-memory IBStream, as hosts use for saving and loading states.

#include "vst3/fobject.h"
#include "vst3/ibstream.h"

#include <vector>

namespace SundraxHost {

using namespace Steinberg;

class MemoryStream : public FObject, public IBStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
    tresult PLUGIN_API tell(int64* pos) override;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }

    const std::vector<uint8_t>& bytes() const { return data; }
    int64 position() const { return cursor; }
    void rewind() { cursor = 0; }
    // Refuses writes beyond this many bytes in total (a full disk); -1: no limit.
    void limitSize(int64 bytes) { sizeLimit = bytes; }

private:
    std::vector<uint8_t> data;
    int64 cursor = 0;
    int64 sizeLimit = -1;
};

} // namespace SundraxHost
