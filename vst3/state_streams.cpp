/*
 * Moves fixed-layout records between byte buffers and a host stream, one field at a time. A `next`
 * function turns the number of bytes done into the size of the following field, with zero as the
 * end, and on reads a judge decides after each field whether to go on. Values are decoded only
 * once a whole record has been accepted.
 */
#include "vst3/state_streams.h"

#include <cstring>

namespace Mini {

using namespace Steinberg;

namespace {

enum class Read
{
    whole,
    nothing, // the stream had not one byte for the first field
    failed,  // short, misreported or refused
};

// Reads one record field by field, as `next` lays it out, until `judge`
// accepts or refuses the bytes so far.
Read readFields(IBStream* stream, uint8_t* bytes, size_t (*next)(size_t),
                Verdict (*judge)(const uint8_t*, size_t))
{
    if (stream == nullptr)
        return Read::nothing;
    size_t size = 0;
    for (size_t field = next(0); field != 0; field = next(size))
    {
        // Holds one field, so `next` must not return more than 8.
        uint8_t piece[8] = {};
        int32 got = 0;
        stream->read(piece, static_cast<int32>(field), &got);
        // The count starts at zero, so a stream that fails without setting it reads as zero bytes.
        // Zero on the first field means nothing; 2 bytes of a 4-byte field, or zero on a later
        // field, means failed.
        if (got != static_cast<int32>(field))
            return size == 0 && got == 0 ? Read::nothing : Read::failed;
        std::memcpy(bytes + size, piece, field);
        size += field;
        switch (judge(bytes, size))
        {
        case Verdict::more:
            break;
        case Verdict::refused:
            return Read::failed;
        case Verdict::accepted:
            return Read::whole;
        }
    }
    // The layout ran out before the judge accepted the record.
    return Read::failed;
}

bool writeFields(IBStream* stream, const uint8_t* bytes, size_t (*next)(size_t))
{
    if (stream == nullptr)
        return false;
    size_t size = 0;
    for (size_t field = next(0); field != 0; field = next(size))
    {
        uint8_t piece[8];
        std::memcpy(piece, bytes + size, field);
        int32 written = 0;
        stream->write(piece, static_cast<int32>(field), &written);
        if (written != static_cast<int32>(field))
            return false;
        size += field;
    }
    return true;
}

} // namespace

bool writeProcessorRecord(IBStream* stream, const double (&values)[kParamCount])
{
    // The encoded temporary lives until the end of this statement, so its data pointer stays valid
    // throughout the call.
    return writeFields(stream, encodeProcessorRecord(values).data(), nextProcessorField);
}

bool readState(IBStream* stream, double (&values)[kParamCount])
{
    uint8_t bytes[kProcessorRecordSize] = {};
    return readFields(stream, bytes, nextProcessorField, judgeProcessorRecord) == Read::whole &&
           decodeProcessorRecord(bytes, sizeof bytes, values);
}

bool writeControllerRecord(IBStream* stream, int32 appearance)
{
    return writeFields(stream, encodeControllerRecord(appearance).data(), nextControllerField);
}

ControllerRecord readControllerRecord(IBStream* stream, int32& appearance)
{
    uint8_t bytes[kControllerRecordSize] = {};
    switch (readFields(stream, bytes, nextControllerField, judgeControllerRecord))
    {
    case Read::nothing:
        return ControllerRecord::empty;
    case Read::failed:
        return ControllerRecord::invalid;
    case Read::whole:
        break;
    }
    // Decoding into a local leaves the caller's value alone if the decoder refuses.
    int32_t stored = 0;
    if (!decodeControllerRecord(bytes, sizeof bytes, stored))
        return ControllerRecord::invalid;
    appearance = stored;
    return ControllerRecord::valid;
}

} // namespace Mini
