#pragma once
// The two state records: the only code that knows their layouts. Pure
// functions over bytes; a format's layer moves the bytes to and from its
// host (the VST 3 layer: vst3/state_streams.h).
//
// The processor's record:
//
//   offset 0   int32  magic 0x53445831 ("SDX1")
//   offset 4   int32  version 1
//   offset 8   8 doubles, the normalized parameter values in id order
//
// Little-endian, 72 bytes. A record is valid only when every value is finite
// and within [0, 1]; nothing is clamped or repaired.
//
// The controller's record, 12 bytes, little-endian:
//
//   offset 0   int32  magic 0x53445549 ("SDUI")
//   offset 4   int32  version 1
//   offset 8   int32  appearance 0, 1 or 2
//
// Hosts hand records over as streams that may deliver them in pieces, so a
// record is also read one field at a time: `next...Field` gives the size of
// the field that starts at a byte count, and `judge...` says, after each
// field, whether the bytes so far are refused already, need more, or make a
// whole valid record. A reader that stops at the first refusal reads nothing
// after the faulty field, and nothing after a valid record.

#include "params/parameters.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Mini {

constexpr int32_t kProcessorRecordMagic = 0x53445831;
constexpr int32_t kProcessorRecordVersion = 1;
constexpr size_t kProcessorRecordSize = 8 + 8 * kParamCount;

constexpr int32_t kControllerRecordMagic = 0x53445549;
constexpr int32_t kControllerRecordVersion = 1;
constexpr size_t kControllerRecordSize = 12;
constexpr int32_t kAppearanceCount = 3;

enum class Verdict
{
    more,     // valid so far; the next field is needed
    refused,  // these bytes can start no valid record
    accepted, // a whole valid record
};

std::array<uint8_t, kProcessorRecordSize> encodeProcessorRecord(const double (&values)[kParamCount]);
std::array<uint8_t, kControllerRecordSize> encodeControllerRecord(int32_t appearance);

// Size of the field that starts after `size` bytes of the record; 0 at its end.
size_t nextProcessorField(size_t size);
size_t nextControllerField(size_t size);

// Judges the first `size` bytes, `size` being a field boundary. The
// processor's record is judged as early as the fields allow: magic and
// version once both are in, each value as it arrives. The controller's is
// judged whole, once all three fields are in.
Verdict judgeProcessorRecord(const uint8_t* bytes, size_t size);
Verdict judgeControllerRecord(const uint8_t* bytes, size_t size);

// A whole record from the start of `bytes`; bytes after it are ignored.
// The outputs are written only for a valid record.
bool decodeProcessorRecord(const uint8_t* bytes, size_t size, double (&values)[kParamCount]);
bool decodeControllerRecord(const uint8_t* bytes, size_t size, int32_t& appearance);

} // namespace Mini
