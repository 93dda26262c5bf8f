#pragma once
// The hosts' preset file (.vstpreset): the only code that knows its layout.
//
//   offset 0    4 bytes   "VST3"
//   offset 4    int32     format version 1
//   offset 8    32 bytes  the processor class id: its four words as 32
//                         upper-case hex digits
//   offset 40   int64     offset of the chunk list
//   offset 48   chunk data, back to back
//   list        "List", int32 entry count, then for every entry a 4-byte
//               chunk id, an int64 offset and an int64 size
//
// Little-endian; offsets count from the start of the file. Chunks are found
// only through the list, in whatever order a host stored them. "Comp" holds
// the processor's state record and "Cont" the controller's; hosts may add
// others ("Info" meta XML, "Prog"), which are read past.
//
// Pure functions over bytes: a file is judged whole before anything is
// handed out, and a refused file changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Mini {

// Length of the class id text in the header.
constexpr size_t kPresetClassIdLength = 32;

struct PresetChunks
{
    std::vector<uint8_t> component;  // "Comp": the processor's state record
    std::vector<uint8_t> controller; // "Cont": the controller's record, when present
    bool hasController = false;
};

// A file holding `component` as "Comp" and, when it is not empty,
// `controller` as "Cont", in that order, then the list. `classId` is the
// processor's class id as 32 hex digits (upper-case is what hosts write).
std::vector<uint8_t> writePresetFile(const std::string& classId, const std::vector<uint8_t>& component,
                                     const std::vector<uint8_t>& controller);

// Reads a whole file of `size` bytes. Refuses, with a one-line reason that
// names no path, a wrong magic or version, a class id other than `classId`
// (hex digits compared regardless of case), a list offset that is not inside
// the file, an entry that runs past the end, a missing "Comp" or a "Comp" or
// "Cont" listed twice. `chunks` is written only when the file is accepted.
bool readPresetFile(const uint8_t* data, size_t size, const std::string& classId, PresetChunks& chunks,
                    std::string& reason);

} // namespace Mini
