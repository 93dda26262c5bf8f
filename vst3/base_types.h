/*
 * Fixes the integer widths, result codes and calling convention that both sides of the plug-in
 * boundary must agree on. The platform test comes first because the values of the error codes
 * depend on it, while success and kResultFalse are the same everywhere.
 */
#pragma once
// Basic types, result codes and the calling convention of the VST 3 binary
// interface, for Windows x64 (COM-compatible) and Linux x86_64.

#include <cstdint>

#if defined(_WIN32)
#define SUNDRAX_COM_COMPATIBLE 1
// Windows x64 has a single standard convention and ignores __stdcall; the keyword matters for
// 32-bit builds.
#define PLUGIN_API __stdcall
#else
#define SUNDRAX_COM_COMPATIBLE 0
#define PLUGIN_API
#endif

namespace Steinberg {

using int8 = char;
using uint8 = uint8_t;
using uchar = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TSize = int64;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using tchar = char16;
using FIDString = const char8*;
using TUID = char[16];
using UCoord = int32;
using TPtrInt = uint64;

// Result codes. Success is zero; the error values follow COM on Windows.
enum : tresult
{
    kResultOk = 0,
    kResultTrue = kResultOk,
    // Not zero, so a bare truth test on a result reads backwards: compare with kResultOk instead.
    kResultFalse = 1,
#if SUNDRAX_COM_COMPATIBLE
    // The literals do not fit a signed 32-bit value; the cast keeps the bits and makes these codes
    // negative.
    kNoInterface = static_cast<tresult>(0x80004002L),
    kInvalidArgument = static_cast<tresult>(0x80070057L),
    kNotImplemented = static_cast<tresult>(0x80004001L),
    kInternalError = static_cast<tresult>(0x80004005L),
    kNotInitialized = static_cast<tresult>(0x8000FFFFL),
    kOutOfMemory = static_cast<tresult>(0x8007000EL),
#else
    kNoInterface = -1,
    // Positive here but negative on Windows, so a test on the sign of a result is not portable.
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
#endif
};

namespace Vst {
using TChar = char16;
using String128 = TChar[128];
using CString = const char8*;
using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using KnobMode = int32;
using CtrlNumber = int16;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;

// The largest 32-bit value serves as the marker, which leaves 0 usable as an ordinary id.
constexpr ParamID kNoParamId = 0xFFFFFFFF;
} // namespace Vst

} // namespace Steinberg
