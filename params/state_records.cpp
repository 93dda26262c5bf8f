#include "params/state_records.h"

#include "vst3/ibstreamer.h"

#include <cmath>

namespace Mini {

using namespace Steinberg;

bool writeProcessorRecord(IBStream* stream, const double (&values)[kParamCount])
{
    IBStreamer out(stream, kLittleEndian);
    if (!out.writeInt32(kProcessorRecordMagic) || !out.writeInt32(kProcessorRecordVersion))
        return false;
    for (double v : values)
        if (!out.writeDouble(v))
            return false;
    return true;
}

bool readState(IBStream* stream, double (&values)[kParamCount])
{
    if (stream == nullptr)
        return false;
    IBStreamer in(stream, kLittleEndian);
    int32 magic = 0;
    int32 version = 0;
    if (!in.readInt32(magic) || !in.readInt32(version))
        return false;
    if (magic != kProcessorRecordMagic || version != kProcessorRecordVersion)
        return false;
    for (double& v : values)
    {
        if (!in.readDouble(v))
            return false;
        if (!std::isfinite(v) || v < 0.0 || v > 1.0)
            return false;
    }
    return true;
}

bool writeControllerRecord(IBStream* stream, int32 appearance)
{
    IBStreamer out(stream, kLittleEndian);
    return out.writeInt32(kControllerRecordMagic) && out.writeInt32(kControllerRecordVersion) &&
           out.writeInt32(appearance);
}

ControllerRecord readControllerRecord(IBStream* stream, int32& appearance)
{
    IBStreamer in(stream, kLittleEndian);
    int32 magic = 0;
    if (!in.readInt32(magic))
        return in.lastReadCount() == 0 ? ControllerRecord::empty : ControllerRecord::invalid;
    int32 version = 0;
    int32 stored = 0;
    if (!in.readInt32(version) || !in.readInt32(stored))
        return ControllerRecord::invalid;
    if (magic != kControllerRecordMagic || version != kControllerRecordVersion ||
        static_cast<uint32>(stored) >= static_cast<uint32>(kAppearanceCount))
        return ControllerRecord::invalid;
    appearance = stored;
    return ControllerRecord::valid;
}

} // namespace Mini
