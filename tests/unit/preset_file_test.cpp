// The preset-file codec: the bytes it writes against the format's table, the
// layouts hosts write, and every refusal leaving the caller's chunks alone.

#include "params/preset_file.h"
#include "tests/support/preset_bytes.h"
#include "tests/unit/harness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace TestSupport;
using SundraxTest::record;
using SundraxTest::Values;

// One value per parameter in id order, ending with Output at 5/7, which is -6 dB, and Bypass off.
const Values kOctave = {0.48, 0.0, 1.0, 0.0, 0.0, 0.0, 0.7142857142857143, 0.0};
// The codec tests treat these twelve bytes as an opaque controller chunk. Their number matters:
// the offsets and sizes expected below count on it.
const std::vector<uint8_t> kAppearance2 = {0x49, 0x55, 0x44, 0x53, 1, 0, 0, 0, 2, 0, 0, 0};

// Passes the vector on as pointer and length, with the plug-in's own class id unless a test
// supplies another.
bool read(const std::vector<uint8_t>& bytes, Mini::PresetChunks& chunks, std::string& reason,
          const std::string& classId = kSundraxClassId)
{
    return Mini::readPresetFile(bytes.data(), bytes.size(), classId, chunks, reason);
}

TEST(PresetFile, WritesTheFormatTableByteForByte)
{
    const std::vector<uint8_t> comp = record(kOctave);
    const std::vector<uint8_t> file = Mini::writePresetFile(kSundraxClassId, comp, kAppearance2);

    // The header is 4 bytes of magic, 4 of version, 32 characters of class id and 8 of list
    // offset, 48 in all. That is where the first chunk starts.
    std::vector<uint8_t> expected = textBytes("VST3");
    putLittleEndian(expected, 1, 4);
    const std::vector<uint8_t> id = textBytes(kSundraxClassId);
    expected.insert(expected.end(), id.begin(), id.end());
    putLittleEndian(expected, 48 + 72 + 12, 8); // the list follows the two chunks
    expected.insert(expected.end(), comp.begin(), comp.end());
    expected.insert(expected.end(), kAppearance2.begin(), kAppearance2.end());
    const std::vector<uint8_t> list = textBytes("List");
    expected.insert(expected.end(), list.begin(), list.end());
    // The entry count follows the list's four-letter id. Each entry then takes 20 bytes: a name of
    // 4, an offset of 8 and a size of 8.
    putLittleEndian(expected, 2, 4);
    for (const auto& [name, offset, size] :
         {std::tuple<const char*, uint64_t, uint64_t>{"Comp", 48, 72}, {"Cont", 120, 12}})
    {
        // Copies the four letters without the terminating zero, which has no place in the format.
        expected.insert(expected.end(), name, name + 4);
        putLittleEndian(expected, offset, 8);
        putLittleEndian(expected, size, 8);
    }
    EXPECT_EQ(file, expected);
    // 48 for the header, 72 and 12 for the chunks, 8 for the list's head and two entries of 20
    // make 180.
    ASSERT_EQ(file.size(), 180u);

    // Without a controller record the list has one entry.
    const std::vector<uint8_t> bare = Mini::writePresetFile(kSundraxClassId, comp, {});
    ASSERT_EQ(bare.size(), 48u + 72 + 8 + 20);
    // Byte 40 holds the list offset. With no controller chunk the list moves up to 48 + 72 = 120,
    // which puts its entry count at 124.
    EXPECT_EQ(readLittleEndian(bare, 40, 8), 120u);
    EXPECT_EQ(readLittleEndian(bare, 124, 4), 1u);
}

TEST(PresetFile, RoundTripsWithAndWithoutTheControllerRecord)
{
    const std::vector<uint8_t> comp = record(kOctave);
    // An empty vector stands for no controller record. It must come back as hasController false,
    // not as a record of zero length.
    for (const std::vector<uint8_t>& cont : {kAppearance2, std::vector<uint8_t>{}})
    {
        Mini::PresetChunks chunks;
        std::string reason;
        ASSERT_TRUE(read(Mini::writePresetFile(kSundraxClassId, comp, cont), chunks, reason)) << reason;
        EXPECT_EQ(chunks.component, comp);
        EXPECT_EQ(chunks.hasController, !cont.empty());
        EXPECT_EQ(chunks.controller, cont);
    }
}

// Hosts store chunks in their own order, add meta information and program
// data, and may put the list anywhere: the chunks are found through the list.
TEST(PresetFile, ReadsTheLayoutsHostsWrite)
{
    const std::vector<uint8_t> comp = record(kOctave);
    const std::vector<uint8_t> info = metaInfoXml("Octave up");
    // Five arbitrary bytes: a chunk the reader has no use for must be stepped over without
    // upsetting the others.
    const std::vector<uint8_t> prog = {1, 2, 3, 4, 5};
    struct Case
    {
        const char* what;
        std::vector<PresetChunk> chunks;
        bool listFirst;
        bool hasController;
    };
    // Each row varies the order of the chunks, the extra ones or the place of the list. A reader
    // that assumed Comp at byte 48 would fail as soon as Cont or Info is stored first.
    const Case cases[] = {
        {"Comp only", {{"Comp", comp}}, false, false},
        {"Cont before Comp", {{"Cont", kAppearance2}, {"Comp", comp}}, false, true},
        {"Info after the records", {{"Comp", comp}, {"Cont", kAppearance2}, {"Info", info}}, false, true},
        {"Info first, Prog between", {{"Info", info}, {"Comp", comp}, {"Prog", prog}, {"Cont", kAppearance2}}, false, true},
        {"list before the chunks", {{"Info", info}, {"Cont", kAppearance2}, {"Comp", comp}}, true, true},
        {"empty Info chunk", {{"Comp", comp}, {"Info", {}}}, false, false},
    };
    for (const Case& c : cases)
    {
        Mini::PresetChunks chunks;
        std::string reason;
        ASSERT_TRUE(read(presetFileBytes(c.chunks, kSundraxClassId, c.listFirst), chunks, reason))
            << c.what << ": " << reason;
        EXPECT_EQ(chunks.component, comp) << c.what;
        EXPECT_EQ(chunks.hasController, c.hasController) << c.what;
        EXPECT_EQ(chunks.controller, c.hasController ? kAppearance2 : std::vector<uint8_t>{}) << c.what;
    }

    // Hex digits of the class id in either case.
    std::string lower = kSundraxClassId;
    // std::tolower is defined for values of unsigned char and EOF, hence the cast before the call.
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    Mini::PresetChunks chunks;
    std::string reason;
    EXPECT_TRUE(read(presetFileBytes({{"Comp", comp}}, lower), chunks, reason)) << reason;
}

TEST(PresetFile, RefusesDamagedOrForeignFilesAndChangesNothing)
{
    const std::vector<uint8_t> comp = record(kOctave);
    const std::vector<uint8_t> good = presetFileBytes({{"Comp", comp}, {"Cont", kAppearance2}, {"Info", metaInfoXml("x")}});
    // The cases below patch entries relative to the list, so its position is read from the file
    // itself and stays right if the helper's layout changes.
    const size_t list = static_cast<size_t>(readLittleEndian(good, 40, 8));
    // Edits a copy, so each damaged file differs from the good one by its own edit alone and the
    // cases cannot affect one another.
    const auto changed = [&good](const std::function<void(std::vector<uint8_t>&)>& edit) {
        std::vector<uint8_t> bytes = good;
        edit(bytes);
        return bytes;
    };
    const uint64_t size = good.size();
    // The largest signed 64-bit value: adding any positive offset to it no longer fits that type.
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reasonHas;
    };
    // The numbers sit just past what is acceptable. 47 bytes is one short of a header, a list
    // offset of size - 4 leaves 4 bytes for a head of 8, and a count of 4 asks for 80 bytes where
    // three entries fill 60. Byte 20 lies inside the class id, which takes bytes 8 to 39. Within
    // an entry the offset is at +4 and the size at +12.
    const Case cases[] = {
        {"empty", {}, "not a VST 3 preset"},
        {"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 47), "not a VST 3 preset"},
        {"wrong magic", changed([](auto& b) { b[3] = '2'; }), "not a VST 3 preset"},
        {"format version 2", changed([](auto& b) { patchLittleEndian(b, 4, 2, 4); }), "version 2"},
        {"another plug-in's class id", presetFileBytes({{"Comp", comp}}, "0123456789ABCDEF0123456789ABCDEF"),
         "another plug-in"},
        {"class id not hex", changed([](auto& b) { b[20] = 'G'; }), "hex digits"},
        {"list offset 0", changed([](auto& b) { patchLittleEndian(b, 40, 0, 8); }), "list offset"},
        {"list offset negative", changed([](auto& b) { patchLittleEndian(b, 40, uint64_t(-48), 8); }), "list offset"},
        {"list offset past the end", changed([&](auto& b) { patchLittleEndian(b, 40, size, 8); }), "list offset"},
        {"list head cut by the end", changed([&](auto& b) { patchLittleEndian(b, 40, size - 4, 8); }), "list offset"},
        {"list offset not at the list", changed([&](auto& b) { patchLittleEndian(b, 40, list - 1, 8); }), "list offset"},
        {"list offset huge", changed([&](auto& b) { patchLittleEndian(b, 40, kMax, 8); }), "list offset"},
        {"entry count past the end", changed([&](auto& b) { patchLittleEndian(b, list + 4, 4, 4); }), "past the end"},
        {"entry count negative", changed([&](auto& b) { patchLittleEndian(b, list + 4, uint32_t(-1), 4); }),
         "past the end"},
        {"Comp runs past the end", changed([&](auto& b) { patchLittleEndian(b, listEntryAt(b, 0) + 12, size, 8); }),
         "'Comp' runs past the end"},
        {"Info runs past the end", changed([&](auto& b) { patchLittleEndian(b, listEntryAt(b, 2) + 4, size - 1, 8); }),
         "'Info' runs past the end"},
        {"offset + size overflows",
         changed([&](auto& b) {
             // The offset is valid by itself and the size is positive, but their signed sum would
             // wrap to a negative number. A bounds check that simply added them could then accept
             // the entry.
             patchLittleEndian(b, listEntryAt(b, 0) + 4, 48, 8);
             patchLittleEndian(b, listEntryAt(b, 0) + 12, kMax, 8);
         }),
         "past the end"},
        {"negative chunk offset", changed([&](auto& b) { patchLittleEndian(b, listEntryAt(b, 1) + 4, uint64_t(-8), 8); }),
         "'Cont' runs past the end"},
        {"no Comp", presetFileBytes({{"Cont", kAppearance2}, {"Info", metaInfoXml("x")}}), "no 'Comp'"},
        {"Comp misspelt", changed([&](auto& b) { b[listEntryAt(b, 0) + 3] = 'q'; }), "no 'Comp'"},
        {"Comp listed twice", presetFileBytes({{"Comp", comp}, {"Comp", comp}}), "twice"},
        {"Cont listed twice", presetFileBytes({{"Comp", comp}, {"Cont", kAppearance2}, {"Cont", kAppearance2}}),
         "twice"},
    };
    for (const Case& c : cases)
    {
        // The chunks start with contents that none of the files hold, and with hasController set.
        // Both a partial result and a reset to empty would show up below.
        Mini::PresetChunks chunks;
        chunks.component = {1, 2, 3};
        chunks.controller = {4};
        chunks.hasController = true;
        std::string reason;
        EXPECT_FALSE(read(c.bytes, chunks, reason)) << c.what;
        // Each reason must name the right fault, so a file refused by some other check than the
        // intended one fails here.
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.what << ": " << reason;
        // The reason has to stay a single line, even where it quotes something from the file.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(chunks.component, (std::vector<uint8_t>{1, 2, 3})) << c.what;
        EXPECT_EQ(chunks.controller, std::vector<uint8_t>{4}) << c.what;
        EXPECT_TRUE(chunks.hasController) << c.what;
    }
    // A null pointer is a file of nothing.
    Mini::PresetChunks chunks;
    std::string reason;
    EXPECT_FALSE(Mini::readPresetFile(nullptr, 0, kSundraxClassId, chunks, reason));
}

} // namespace
