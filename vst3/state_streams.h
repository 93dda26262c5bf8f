#pragma once
// The plug-in's two state records over a host's IBStream: each field moves
// whole or the operation fails (a read counts only when the stream reports
// exactly the field's size; its result code is not consulted). Records are
// read from the stream's position and nothing after them is read; their
// layouts and validity are params/state_records.h's.

#include "params/state_records.h"
#include "vst3/ibstream.h"

namespace Mini {

// Writes the record; false at the first field the stream does not take
// whole (what was written before stays in the stream).
bool writeProcessorRecord(Steinberg::IBStream* stream, const double (&values)[kParamCount]);

// Reads a record, stopping at the first field that is short or refused. On
// false `values` may be partly overwritten and must be discarded.
bool readState(Steinberg::IBStream* stream, double (&values)[kParamCount]);

bool writeControllerRecord(Steinberg::IBStream* stream, Steinberg::int32 appearance);

enum class ControllerRecord
{
    empty,   // not one byte to read: the stream holds no record
    invalid, // cut short anywhere, a stream that misreports its count, or a field out of range
    valid,
};

// Reads all three fields first and judges them afterwards; `appearance` is
// written only for a valid record.
ControllerRecord readControllerRecord(Steinberg::IBStream* stream, Steinberg::int32& appearance);

} // namespace Mini
