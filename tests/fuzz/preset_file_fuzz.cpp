// The preset-file reader: any bytes as a .vstpreset, then loaded into the
// plug-in as a host loads a preset.
//
// Input: the file's bytes, judged against the processor's class id.
//
// Properties: a refused file leaves the caller's chunks exactly as they were
// and gives a one-line reason. An accepted one has its "Comp" (and "Cont")
// inside the file; written again by the writer and read back it gives the
// same chunks. Handed to a processor, "Comp" is either refused with the
// processor's state unchanged or taken, and then getState reports its first
// 72 bytes; "Cont" likewise for the controller's appearance record.

#include "host/memory_stream.h"
#include "params/preset_file.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace SundraxFuzz;

namespace {

const std::string kClassId = "8A943D1825E24DE19917202653445801";
const Values kBefore = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};

IPtr<SundraxHost::MemoryStream> streamOf(const std::vector<uint8_t>& bytes)
{
    return IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream(bytes));
}

// Whether `chunk` is a run of bytes of the file.
bool insideFile(const std::vector<uint8_t>& chunk, const uint8_t* data, size_t size)
{
    if (chunk.empty())
        return true;
    return std::search(data, data + size, chunk.begin(), chunk.end()) != data + size;
}

void loadIntoPlugin(const Mini::PresetChunks& chunks)
{
    auto processor = newProcessor();
    FUZZ_CHECK(processor->setState(streamOf(processorRecordBytes(kBefore)).get()) == kResultOk,
               "a valid record was refused");
    const std::vector<uint8_t> before = savedState(processor.get());
    const tresult loaded = processor->setState(streamOf(chunks.component).get());
    const std::vector<uint8_t> after = savedState(processor.get());
    if (loaded == kResultOk)
    {
        FUZZ_CHECK(chunks.component.size() >= 72, "a Comp of %zu bytes was taken", chunks.component.size());
        FUZZ_CHECK(std::equal(after.begin(), after.end(), chunks.component.begin()),
                   "the processor does not report the Comp it took");
    }
    else
        FUZZ_CHECK(after == before, "a refused Comp changed the processor");

    if (!chunks.hasController)
        return;
    auto controller = newController();
    const std::vector<uint8_t> appearanceBefore = savedState(controller.get());
    const tresult taken = controller->setState(streamOf(chunks.controller).get());
    const std::vector<uint8_t> appearanceAfter = savedState(controller.get());
    const std::optional<int32> appearance =
        chunks.controller.size() >= 12
            ? controllerRecord(std::vector<uint8_t>(chunks.controller.begin(), chunks.controller.begin() + 12))
            : std::nullopt;
    if (taken == kResultOk && !chunks.controller.empty())
        FUZZ_CHECK(appearance && appearanceAfter == controllerRecordBytes(*appearance),
                   "the controller took a Cont that is not a valid record");
    else
        FUZZ_CHECK(appearanceAfter == appearanceBefore, "a refused or empty Cont changed the controller");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Mini::PresetChunks chunks;
    chunks.component = {0xC0, 0xFF, 0xEE};
    chunks.controller = {0x5A};
    chunks.hasController = true;
    const Mini::PresetChunks sentinel = chunks;
    std::string reason;
    if (!Mini::readPresetFile(data, size, kClassId, chunks, reason))
    {
        FUZZ_CHECK(chunks.component == sentinel.component && chunks.controller == sentinel.controller &&
                       chunks.hasController,
                   "a refused file changed the chunks");
        FUZZ_CHECK(!reason.empty(), "refused without a reason");
        for (unsigned char c : reason)
            FUZZ_CHECK(c >= 0x20 && c < 0x7F, "the reason holds the byte 0x%02x: %s", c, reason.c_str());
        return 0;
    }
    FUZZ_CHECK(size >= 48 && std::memcmp(data, "VST3", 4) == 0, "a file without the magic was accepted");
    FUZZ_CHECK(insideFile(chunks.component, data, size), "the Comp chunk is not bytes of the file");
    FUZZ_CHECK(!chunks.hasController || insideFile(chunks.controller, data, size),
               "the Cont chunk is not bytes of the file");
    FUZZ_CHECK(chunks.hasController || chunks.controller.empty(), "a Cont without the chunk");

    // Written again and read back: the same chunks (an empty Cont is left out).
    const std::vector<uint8_t> again = Mini::writePresetFile(kClassId, chunks.component, chunks.controller);
    Mini::PresetChunks reread;
    FUZZ_CHECK(Mini::readPresetFile(again.data(), again.size(), kClassId, reread, reason),
               "the writer's own file was refused: %s", reason.c_str());
    FUZZ_CHECK(reread.component == chunks.component, "Comp changed on the round trip");
    FUZZ_CHECK(reread.controller == chunks.controller, "Cont changed on the round trip");
    FUZZ_CHECK(reread.hasController == !chunks.controller.empty(), "Cont appeared or vanished on the round trip");

    loadIntoPlugin(chunks);
    return 0;
}
