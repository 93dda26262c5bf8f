// The controller's two state operations against streams that read short,
// fail, or lie about their counts: its own record (setState, getState) and
// the processor's record handed over by the host (setComponentState).
//
// Input: a byte choosing the operation, then a read script and up to 96
// bytes of stream content (HostileStream::fromInput), then a write script.
//
// Properties: its own record is accepted only when it was read whole and
// valid, and then getState reports it; a stream with not one byte to read
// changes nothing and is accepted; anything else is refused and changes
// nothing. The processor's record is accepted only when read whole and
// valid, and then the eight parameters hold its values; a refusal leaves
// every parameter as it was; setComponentState is called as a host that runs
// with the invalid-operation exception unmasked calls it, and raises no
// exception on a NaN or an infinity in the record. getState succeeds only
// when every write was taken whole, and then wrote the record as it stands.

#include "tests/fuzz/fuzz_support.h"

using namespace SundraxFuzz;

namespace {
const Values kBefore = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};

IPtr<SundraxHost::MemoryStream> streamOf(std::vector<uint8_t> bytes)
{
    return IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream(std::move(bytes)));
}

void ownRecord(IEditController* controller, Input& in)
{
    FUZZ_CHECK(controller->setState(streamOf(controllerRecordBytes(1)).get()) == kResultOk, "a valid record was refused");
    const std::vector<uint8_t> before = savedState(controller);

    auto stream = IPtr<HostileStream>::adopt(HostileStream::fromInput(in, 96));
    const tresult result = controller->setState(stream.get());
    const std::vector<uint8_t> after = savedState(controller);
    FUZZ_CHECK(!stream->reads.empty(), "setState read nothing");

    std::vector<uint8_t> seen;
    bool known = false;
    const bool whole = stream->allWhole(stream->reads, seen, known);
    if (stream->reads.front().reported == 0)
    {
        FUZZ_CHECK(result == kResultOk && after == before, "an empty stream was not taken as no record");
        return;
    }
    if (result == kResultOk)
    {
        FUZZ_CHECK(whole && seen.size() == 12, "a record was accepted although it was not read whole");
        if (known)
            FUZZ_CHECK(after == seen, "the accepted record is not what getState reports");
    }
    else
    {
        FUZZ_CHECK(result == kResultFalse, "setState answered %d", static_cast<int>(result));
        FUZZ_CHECK(after == before, "a refused record changed the appearance");
        if (whole && known)
            FUZZ_CHECK(!controllerRecord(seen).has_value(), "a whole, valid record was refused");
    }
}

void processorRecordHandedOver(IEditController* controller, Input& in)
{
    FUZZ_CHECK(controller->setComponentState(streamOf(processorRecordBytes(kBefore)).get()) == kResultOk,
               "a valid record was refused");
    const Values before = parameterValues(controller);

    auto stream = IPtr<HostileStream>::adopt(HostileStream::fromInput(in, 96));
    const tresult result = asTrappingHost([&] { return controller->setComponentState(stream.get()); });
    const Values after = parameterValues(controller);

    std::vector<uint8_t> seen;
    bool known = false;
    const bool whole = stream->allWhole(stream->reads, seen, known);
    if (result == kResultOk)
    {
        FUZZ_CHECK(whole && seen.size() == 72, "a record was accepted although it was not read whole");
        if (known)
        {
            const auto record = processorRecord(seen);
            FUZZ_CHECK(record.has_value(), "an invalid record was accepted");
            FUZZ_CHECK(after == *record, "the parameters do not hold the accepted record's values");
        }
        for (double v : after)
            FUZZ_CHECK(v >= 0.0 && v <= 1.0, "a parameter holds %g after an accepted record", v);
    }
    else
    {
        FUZZ_CHECK(result == kResultFalse, "setComponentState answered %d", static_cast<int>(result));
        FUZZ_CHECK(after == before, "a refused record changed a parameter");
        if (whole && known)
            FUZZ_CHECK(!processorRecordPrefixValid(seen), "a record was refused with every read whole and no field wrong");
    }
}

void saving(IEditController* controller, Input& in)
{
    const std::vector<uint8_t> expected = savedState(controller);
    auto out = IPtr<HostileStream>::adopt(HostileStream::fromInput(in, 0));
    checkSaved(controller->getState(out.get()), *out.get(), expected);
    FUZZ_CHECK(savedState(controller) == expected, "getState changed the record");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    auto controller = newController();
    if (in.byte() & 1)
        processorRecordHandedOver(controller.get(), in);
    else
        ownRecord(controller.get(), in);
    saving(controller.get(), in);
    return 0;
}
