#pragma once
// The processor's state record: the only code that knows its layout.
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

} // namespace Mini
