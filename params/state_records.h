#pragma once
// The two state records: the only code that knows their layouts.
//
// The processor's record:
//
//   offset 0   int32  magic 0x53445831 ("SDX1")
//   offset 4   int32  version 1
//   offset 8   8 doubles, the normalized parameter values in id order
//
// Little-endian, 72 bytes. A record is valid only when every value is finite
// and within [0, 1]; nothing is clamped or repaired.

#include "params/parameters.h"
#include "vst3/ibstream.h"

namespace Mini {

constexpr Steinberg::int32 kProcessorRecordMagic = 0x53445831;
constexpr Steinberg::int32 kProcessorRecordVersion = 1;

// Writes the record; false at the first write the stream does not take whole
// (what was written before stays in the stream).
bool writeProcessorRecord(Steinberg::IBStream* stream, const double (&values)[kParamCount]);

// Reads a record from the stream's position, reading nothing after it. On
// false `values` may be partly overwritten and must be discarded.
bool readState(Steinberg::IBStream* stream, double (&values)[kParamCount]);

// The controller's record, 12 bytes, little-endian:
//
//   offset 0   int32  magic 0x53445549 ("SDUI")
//   offset 4   int32  version 1
//   offset 8   int32  appearance 0, 1 or 2
constexpr Steinberg::int32 kControllerRecordMagic = 0x53445549;
constexpr Steinberg::int32 kControllerRecordVersion = 1;
constexpr Steinberg::int32 kAppearanceCount = 3;

bool writeControllerRecord(Steinberg::IBStream* stream, Steinberg::int32 appearance);

enum class ControllerRecord
{
    empty,   // not one byte to read: the stream holds no record
    invalid, // cut short anywhere, a stream that misreports its count, or a field out of range
    valid,
};

// Reads the fields first and judges them afterwards; `appearance` is written
// only for a valid record.
ControllerRecord readControllerRecord(Steinberg::IBStream* stream, Steinberg::int32& appearance);

} // namespace Mini
