/*
 * Packs processor and controller state into a VST 3 preset file in memory and takes such a file
 * apart again. The layout is a fixed header, the state bytes, then a chunk list whose offset
 * stands in the header and whose entries give each chunk's id, offset and size. The writer works
 * out the offsets before it emits any field that holds them; the reader follows them back,
 * checking each against the file size before using it. A refused file gives false and a reason,
 * and leaves the caller's chunks as they were.
 */
#include "params/preset_file.h"

#include <cctype>
#include <cstring>

namespace Mini {

namespace {

constexpr char kMagic[4] = {'V', 'S', 'T', '3'};
constexpr char kListId[4] = {'L', 'i', 's', 't'};
constexpr char kComponentId[4] = {'C', 'o', 'm', 'p'};
constexpr char kControllerId[4] = {'C', 'o', 'n', 't'};
constexpr int32_t kFormatVersion = 1;

constexpr uint64_t kClassIdOffset = 8;
constexpr uint64_t kListOffsetField = kClassIdOffset + kPresetClassIdLength;
// With a 32-character class id the list offset stands at byte 40 and the header ends at 48.
constexpr uint64_t kHeaderSize = kListOffsetField + 8;
constexpr uint64_t kListHeadSize = 4 + 4; // "List", entry count
constexpr uint64_t kEntrySize = 4 + 8 + 8; // id, offset, size

void putId(std::vector<uint8_t>& out, const char (&id)[4])
{
    out.insert(out.end(), id, id + 4);
}

// Shifting makes the byte order the same on any machine: 48 in four bytes becomes 30 00 00 00 in
// hex.
void putLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t getLittleEndian(const uint8_t* at, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

bool sameId(const uint8_t* at, const char (&id)[4])
{
    return std::memcmp(at, id, 4) == 0;
}

// A chunk id for a message: printable as it is, otherwise in hex.
std::string shownId(const uint8_t* at)
{
    std::string text;
    bool printable = true;
    for (int i = 0; i < 4; ++i)
        printable = printable && std::isalnum(at[i]);
    if (printable)
        return "'" + std::string(reinterpret_cast<const char*>(at), 4) + "'";
    static const char digits[] = "0123456789ABCDEF";
    text = "0x";
    for (int i = 0; i < 4; ++i)
    {
        text += digits[at[i] >> 4];
        text += digits[at[i] & 15];
    }
    return text;
}

} // namespace

std::vector<uint8_t> writePresetFile(const std::string& classId, const std::vector<uint8_t>& component,
                                     const std::vector<uint8_t>& controller)
{
    std::vector<uint8_t> out;
    putId(out, kMagic);
    putLittleEndian(out, static_cast<uint32_t>(kFormatVersion), 4);
    // Cuts or pads the id to its exact width; another length would shift the list offset field and
    // all that follows.
    std::string id = classId.substr(0, kPresetClassIdLength);
    id.resize(kPresetClassIdLength, '0');
    out.insert(out.end(), id.begin(), id.end());
    // With a 48-byte header, 100 component bytes and 20 controller bytes, the chunks start at 48
    // and 148 and the list at 168.
    const uint64_t componentOffset = kHeaderSize;
    const uint64_t controllerOffset = componentOffset + component.size();
    const uint64_t listOffset = controllerOffset + controller.size();
    putLittleEndian(out, listOffset, 8);

    out.insert(out.end(), component.begin(), component.end());
    out.insert(out.end(), controller.begin(), controller.end());

    putId(out, kListId);
    // The count must agree with the entries written below: an empty controller gets no entry.
    putLittleEndian(out, controller.empty() ? 1 : 2, 4);
    putId(out, kComponentId);
    putLittleEndian(out, componentOffset, 8);
    putLittleEndian(out, component.size(), 8);
    if (!controller.empty())
    {
        putId(out, kControllerId);
        putLittleEndian(out, controllerOffset, 8);
        putLittleEndian(out, controller.size(), 8);
    }
    return out;
}

bool readPresetFile(const uint8_t* data, size_t size, const std::string& classId, PresetChunks& chunks,
                    std::string& reason)
{
    const uint64_t fileSize = size;
    // The size test comes before any read, so the fixed header fields can be read below without
    // further checks.
    if (data == nullptr || fileSize < kHeaderSize || !sameId(data, kMagic))
    {
        reason = "not a VST 3 preset file";
        return false;
    }
    const int32_t version = static_cast<int32_t>(getLittleEndian(data + 4, 4));
    if (version != kFormatVersion)
    {
        reason = "preset file format version " + std::to_string(version) + " is not 1";
        return false;
    }

    const uint8_t* fileId = data + kClassIdOffset;
    bool hex = true;
    // Starts false when classId has another length, and the && in the loop then keeps classId[i]
    // from being read out of its bounds. Letter case makes no difference.
    bool ours = classId.size() == kPresetClassIdLength;
    for (size_t i = 0; i < kPresetClassIdLength; ++i)
    {
        hex = hex && std::isxdigit(fileId[i]);
        ours = ours && std::toupper(fileId[i]) == std::toupper(static_cast<unsigned char>(classId[i]));
    }
    if (!hex)
    {
        reason = "the preset's class id is not 32 hex digits";
        return false;
    }
    if (!ours)
    {
        reason = "the preset belongs to another plug-in (class " +
                 std::string(reinterpret_cast<const char*>(fileId), kPresetClassIdLength) + ")";
        return false;
    }

    const int64_t listOffset = static_cast<int64_t>(getLittleEndian(data + kListOffsetField, 8));
    // A stored offset with its top bit set turns negative and stops at the first test. The
    // subtraction cannot wrap, as the file is at least a header long.
    if (listOffset <= 0 || static_cast<uint64_t>(listOffset) > fileSize - kListHeadSize ||
        !sameId(data + listOffset, kListId))
    {
        reason = "its chunk list offset " + std::to_string(listOffset) + " does not point at a chunk list";
        return false;
    }
    const uint8_t* list = data + listOffset;
    const int32_t count = static_cast<int32_t>(getLittleEndian(list + 4, 4));
    const uint64_t entriesSpace = fileSize - static_cast<uint64_t>(listOffset) - kListHeadSize;
    // With 50 bytes left, 50 / 20 allows 2 entries and a count of 3 is refused, so each entry read
    // in the loop lies wholly inside the file.
    if (count < 0 || static_cast<uint64_t>(count) > entriesSpace / kEntrySize)
    {
        reason = "its chunk list of " + std::to_string(count) + " entries runs past the end of the file";
        return false;
    }

    const uint8_t* component = nullptr;
    const uint8_t* controller = nullptr;
    uint64_t componentSize = 0;
    uint64_t controllerSize = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = list + kListHeadSize + static_cast<uint64_t>(i) * kEntrySize;
        const int64_t offset = static_cast<int64_t>(getLittleEndian(entry + 4, 8));
        const int64_t length = static_cast<int64_t>(getLittleEndian(entry + 12, 8));
        // The offset is tested first, so the subtraction after it cannot go below zero. An empty
        // chunk may start right at the end of the file. Entries with unknown ids must pass this
        // too.
        if (offset < 0 || length < 0 || static_cast<uint64_t>(offset) > fileSize ||
            static_cast<uint64_t>(length) > fileSize - static_cast<uint64_t>(offset))
        {
            reason = "its chunk " + shownId(entry) + " runs past the end of the file";
            return false;
        }
        const bool isComponent = sameId(entry, kComponentId);
        const bool isController = sameId(entry, kControllerId);
        // The pointers double as marks for chunks already seen, even empty ones, since data +
        // offset is not null. Chunks with other ids are skipped and may repeat.
        if ((isComponent && component != nullptr) || (isController && controller != nullptr))
        {
            reason = "it lists the chunk " + shownId(entry) + " twice";
            return false;
        }
        if (isComponent)
        {
            component = data + offset;
            componentSize = static_cast<uint64_t>(length);
        }
        else if (isController)
        {
            controller = data + offset;
            controllerSize = static_cast<uint64_t>(length);
        }
    }
    if (component == nullptr)
    {
        reason = "it holds no processor state (no 'Comp' chunk)";
        return false;
    }

    chunks.component.assign(component, component + componentSize);
    // True for a listed controller chunk of size 0 too; when none is listed, bytes left from an
    // earlier read are cleared.
    chunks.hasController = controller != nullptr;
    if (controller != nullptr)
        chunks.controller.assign(controller, controller + controllerSize);
    else
        chunks.controller.clear();
    return true;
}

} // namespace Mini
