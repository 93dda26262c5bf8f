#pragma once
// Preset files (.vstpreset) built field by field, so the tests do not rely on
// the reader and writer they check, in the layouts hosts write: chunks in any
// order, extra chunks, the list wherever a host put it.

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// The processor class id as preset files carry it.
inline const std::string kSundraxClassId = "8A943D1825E24DE19917202653445801";

inline void putLittleEndian(std::vector<uint8_t>& bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites `count` bytes at `at` with `value`, little-endian.
inline void patchLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint64_t readLittleEndian(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<uint64_t>(bytes[at + static_cast<size_t>(i)]) << (8 * i);
    return value;
}

inline std::vector<uint8_t> textBytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

struct PresetChunk
{
    std::string id; // four characters
    std::vector<uint8_t> data;
};

// Header, the chunks back to back in the order given, then the list. With
// `listFirst` the list comes right after the header and the chunks after it,
// as some hosts lay it out.
inline std::vector<uint8_t> presetFileBytes(const std::vector<PresetChunk>& chunks,
                                            const std::string& classId = kSundraxClassId, bool listFirst = false)
{
    const uint64_t header = 48;
    const uint64_t listSize = 8 + 20 * chunks.size();
    uint64_t dataSize = 0;
    for (const PresetChunk& c : chunks)
        dataSize += c.data.size();
    const uint64_t listOffset = listFirst ? header : header + dataSize;
    const uint64_t firstChunk = listFirst ? header + listSize : header;

    std::vector<uint8_t> list = textBytes("List");
    putLittleEndian(list, chunks.size(), 4);
    uint64_t at = firstChunk;
    for (const PresetChunk& c : chunks)
    {
        list.insert(list.end(), c.id.begin(), c.id.end());
        putLittleEndian(list, at, 8);
        putLittleEndian(list, c.data.size(), 8);
        at += c.data.size();
    }

    std::vector<uint8_t> bytes = textBytes("VST3");
    putLittleEndian(bytes, 1, 4);
    bytes.insert(bytes.end(), classId.begin(), classId.end());
    putLittleEndian(bytes, listOffset, 8);
    if (listFirst)
        bytes.insert(bytes.end(), list.begin(), list.end());
    for (const PresetChunk& c : chunks)
        bytes.insert(bytes.end(), c.data.begin(), c.data.end());
    if (!listFirst)
        bytes.insert(bytes.end(), list.begin(), list.end());
    return bytes;
}

// Where entry `index` of the list starts in `bytes`.
inline size_t listEntryAt(const std::vector<uint8_t>& bytes, size_t index)
{
    return static_cast<size_t>(readLittleEndian(bytes, 40, 8)) + 8 + 20 * index;
}

// Meta information as hosts write it in an "Info" chunk.
inline std::vector<uint8_t> metaInfoXml(const std::string& name)
{
    return textBytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n"
                     "\t<Attr id=\"MediaType\" value=\"VstPreset\" type=\"string\" flags=\"writeProtected\"/>\n"
                     "\t<Attr id=\"PlugInName\" value=\"Sundrax\" type=\"string\" flags=\"writeProtected\"/>\n"
                     "\t<Attr id=\"Name\" value=\"" +
                     name + "\" type=\"string\"/>\n</MetaInfo>\n");
}

} // namespace TestSupport
