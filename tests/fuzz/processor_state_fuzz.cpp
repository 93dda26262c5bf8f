// The processor's state record loaded from and saved to streams that read
// short, fail, or lie about their counts.
//
// Input: a read script and up to 96 bytes of stream content (see
// HostileStream::fromInput), then a write script for getState.
//
// Properties: an accepted record was read whole (exactly 72 bytes, every
// read reporting its full count) and is what getState reports afterwards; a
// refused one leaves the state exactly as it was, and is refused for a
// reason (a read that failed, or a field that is wrong); getState succeeds
// only when every write was taken whole, writes the record as it stands,
// and stops at its first failed write. setState is called as a host that
// runs with the invalid-operation exception unmasked calls it, and raises
// no exception on a NaN or an infinity in the record.

#include "tests/fuzz/fuzz_support.h"

using namespace SundraxFuzz;

namespace {
// A state that differs from the defaults in every value, so that a refused
// record which reset anything would show.
const Values kBefore = {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in(data, size);
    auto processor = newProcessor();
    auto good = IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream(processorRecordBytes(kBefore)));
    FUZZ_CHECK(processor->setState(good.get()) == kResultOk, "a valid record was refused");
    const std::vector<uint8_t> before = savedState(processor.get());

    auto stream = IPtr<HostileStream>::adopt(HostileStream::fromInput(in, 96));
    const tresult result = asTrappingHost([&] { return processor->setState(stream.get()); });
    const std::vector<uint8_t> after = savedState(processor.get());

    int64 requested = 0;
    for (const auto& call : stream->reads)
        requested += call.requested;
    FUZZ_CHECK(requested <= 72, "setState asked for %lld bytes; the record has 72", static_cast<long long>(requested));

    std::vector<uint8_t> seen;
    bool known = false;
    const bool whole = stream->allWhole(stream->reads, seen, known);
    if (result == kResultOk)
    {
        FUZZ_CHECK(whole, "a record was accepted although a read failed");
        FUZZ_CHECK(seen.size() == 72, "a record was accepted after %zu bytes", seen.size());
        if (known)
            FUZZ_CHECK(after == seen, "the accepted record is not what getState reports");
    }
    else
    {
        FUZZ_CHECK(result == kResultFalse, "setState answered %d", static_cast<int>(result));
        FUZZ_CHECK(after == before, "a refused record changed the state");
        if (whole && known)
            FUZZ_CHECK(!processorRecordPrefixValid(seen), "a record was refused with every read whole and no "
                                                          "field wrong (%zu bytes read)", seen.size());
    }

    auto out = IPtr<HostileStream>::adopt(HostileStream::fromInput(in, 0));
    checkSaved(processor->getState(out.get()), *out.get(), after);
    FUZZ_CHECK(savedState(processor.get()) == after, "getState changed the state");
    return 0;
}
