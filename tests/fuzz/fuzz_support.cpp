/*
 * Shared ground for the fuzz targets: it turns raw input into values, loads the plug-in once per
 * process, and makes fresh processors and controllers from it. HostileStream misbehaves as a
 * script taken from the input tells it, and logs what each call asked for, claimed and really
 * moved. The checks judge the plug-in's answers from that log. A second, independent reader and
 * writer of the two state records says which bytes are valid, so the plug-in's own parsing is
 * never its own yardstick. A broken property ends in fail, which aborts the process.
 */
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace SundraxFuzz {

// Aborting makes the fuzzer keep the input as a crash. Callers go on without a return after it,
// for instance using a module pointer that was just found null, so it must never come back.
void fail(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::fprintf(stderr, "property failed: ");
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    va_end(args);
    std::abort();
}

uint16_t Input::u16()
{
    // The low byte is fetched in a statement of its own because the operands of | have no fixed
    // order of evaluation; in one expression the same input could decode differently. Bytes 0x34,
    // 0x12 give 0x1234.
    const uint16_t lo = byte();
    return static_cast<uint16_t>(lo | (byte() << 8));
}

uint32_t Input::u32()
{
    const uint32_t lo = u16();
    // The cast comes before the shift, since a uint16_t promotes to int and a set top bit would
    // overflow it.
    return lo | (static_cast<uint32_t>(u16()) << 16);
}

double Input::f64()
{
    // The eight bytes become the bit pattern itself, so NaN, infinities and denormals can all come
    // up.
    uint64_t bits = u32();
    bits |= static_cast<uint64_t>(u32()) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::vector<uint8_t> Input::bytes(size_t n)
{
    // A request beyond the end of the input is cut to what is left, so callers may get fewer bytes
    // than they asked for, or none.
    n = std::min(n, left());
    std::vector<uint8_t> out(data + pos, data + pos + n);
    pos += n;
    return out;
}

namespace {
// What one process needs to make objects. The module has to stay loaded as long as an object made
// from it lives.
struct Loaded
{
    std::unique_ptr<SundraxHost::PluginModule> module;
    IPtr<SundraxHost::HostApplication> host;
    TUID processorClass;
    TUID controllerClass;
};

Loaded& loaded()
{
    // Set up on the first call and deliberately not deleted, so no destructor unloads the module
    // during exit.
    static Loaded* l = [] {
        auto* l = new Loaded;
        std::string error;
        l->module = SundraxHost::PluginModule::open(SUNDRAX_FUZZ_BUNDLE, error);
        if (!l->module)
            fail("cannot open the plug-in: %s", error.c_str());
        l->host = IPtr<SundraxHost::HostApplication>::adopt(new SundraxHost::HostApplication);
        IPluginFactory* factory = l->module->factory();
        PClassInfo info{};
        if (!l->module->findClass("Audio Module Class", info))
            fail("the plug-in has no audio module class");
        std::memcpy(l->processorClass, info.cid, sizeof(TUID));
        void* obj = nullptr;
        // This processor exists only to name its controller class; it is never initialized and is
        // released when the lambda returns.
        if (factory->createInstance(info.cid, IComponent::iid, &obj) != kResultOk)
            fail("the factory made no processor");
        auto processor = IPtr<IComponent>::adopt(static_cast<IComponent*>(obj));
        if (processor->getControllerClassId(l->controllerClass) != kResultTrue)
            fail("the processor names no controller");
        return l;
    }();
    return *l;
}

// I::iid asks for the very interface that the void pointer is cast to; the two must stay the same
// type. The caller gets an initialized object and owns its reference.
template <class I>
IPtr<I> create(const TUID cid)
{
    Loaded& l = loaded();
    void* obj = nullptr;
    if (l.module->factory()->createInstance(cid, I::iid, &obj) != kResultOk || obj == nullptr)
        fail("the factory made no object");
    auto made = IPtr<I>::adopt(static_cast<I*>(obj));
    if (made->initialize(static_cast<IHostApplication*>(l.host.get())) != kResultOk)
        fail("initialize refused");
    return made;
}
} // namespace

SundraxHost::PluginModule& plugin()
{
    return *loaded().module;
}

IPtr<IComponent> newProcessor()
{
    return create<IComponent>(loaded().processorClass);
}

// A new instance per call keeps one input's state from leaking into the next, though the module
// and host are shared.
IPtr<IEditController> newController()
{
    return create<IEditController>(loaded().controllerClass);
}

HostileStream::HostileStream(std::vector<uint8_t> content, std::vector<uint8_t> script)
    : MemoryStream(std::move(content)), script(std::move(script))
{
}

HostileStream* HostileStream::fromInput(Input& in, size_t contentBytes)
{
    // The low four bits give the script length, 0..15: a byte of 0x13 means three entries. The
    // script is taken before the content, an order that saved inputs depend on.
    const size_t entries = in.byte() & 15u;
    std::vector<uint8_t> script = in.bytes(entries);
    return new HostileStream(in.bytes(contentBytes), std::move(script));
}

// Plans one call: returns how many bytes really move, and sets apart from that what the caller is
// told. The low three bits of the entry choose the fault and the upper five its amount; calls past
// the end of the script use entry 0.
int32 HostileStream::shape(int32 numBytes, int32 room, int32& reported, tresult& result)
{
    const uint8_t entry = calls < script.size() ? script[calls] : 0;
    ++calls;
    const int32 amount = entry >> 3; // 0..31
    // A negative request, or a position past the end, counts as nothing to move.
    int32 n = std::max<int32>(0, std::min<int32>(numBytes, room));
    reported = n;
    result = kResultOk;
    switch (static_cast<Fault>(entry & 7u))
    {
    case shortMove:
        // The remainder is always below n, so the move is truly short: 12 bytes with amount 29
        // move 5. The test for n > 0 avoids a division by zero.
        n = reported = n > 0 ? amount % n : 0;
        break;
    case failEmpty:
        n = reported = 0;
        result = kResultFalse;
        break;
    case overReport:
        reported = numBytes + 1 + amount;
        break;
    case underReport:
        // All n bytes move, but the count is too low and can go below zero: 4 bytes with amount 31
        // report -28.
        reported = n - 1 - amount;
        break;
    case negative:
        reported = -1 - amount;
        break;
    case errorCode:
        result = kInternalError;
        break;
    case silentFull:
        // Claims a full transfer while the buffer stays untouched, which is why the log has to
        // tell moved bytes from reported ones.
        n = 0;
        reported = numBytes;
        break;
    default:
        break;
    }
    return n;
}

tresult PLUGIN_API HostileStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    const int64 left = static_cast<int64>(bytes().size()) - position();
    int32 reported = 0;
    tresult result = kResultOk;
    // The limit is applied before the cast, so a large remainder cannot wrap to a negative int32.
    const int32 n = shape(numBytes, static_cast<int32>(std::min<int64>(left, INT32_MAX)), reported, result);
    int32 moved = 0;
    if (n > 0 && buffer != nullptr)
        MemoryStream::read(buffer, n, &moved);
    const auto* start = static_cast<const uint8_t*>(buffer);
    // Logs the bytes that really moved beside the claimed count, for allWhole to judge later.
    reads.push_back({numBytes, reported, std::vector<uint8_t>(start, start + moved)});
    if (numBytesRead)
        *numBytesRead = reported;
    return result;
}

tresult PLUGIN_API HostileStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    int32 reported = 0;
    tresult result = kResultOk;
    // Writing has no end to run into, so only the script limits it.
    const int32 n = shape(numBytes, INT32_MAX, reported, result);
    int32 moved = 0;
    if (n > 0 && buffer != nullptr)
        MemoryStream::write(buffer, n, &moved);
    const auto* start = static_cast<const uint8_t*>(buffer);
    writes.push_back({numBytes, reported, std::vector<uint8_t>(start, start + moved)});
    if (numBytesWritten)
        *numBytesWritten = reported;
    return result;
}

// Success requires every write whole; failure requires that the last write, and only that one, was
// not. Contents are compared only if known, since a write that claimed bytes it did not take
// leaves nothing to compare.
void checkSaved(tresult result, const HostileStream& out, const std::vector<uint8_t>& record)
{
    std::vector<uint8_t> written;
    bool known = false;
    const bool whole = out.allWhole(out.writes, written, known);
    if (result == kResultOk)
    {
        FUZZ_CHECK(whole, "getState succeeded although a write failed");
        if (known)
            FUZZ_CHECK(written == record, "getState wrote something else than the record");
        return;
    }
    FUZZ_CHECK(result == kResultFalse, "getState answered %d", static_cast<int>(result));
    FUZZ_CHECK(!out.writes.empty() && !out.writes.back().whole(), "getState failed without a failed write");
    // The check for an empty log must come first, because end() - 1 is not valid on an empty
    // vector.
    FUZZ_CHECK(std::all_of(out.writes.begin(), out.writes.end() - 1, [](const auto& c) { return c.whole(); }),
               "getState went on writing after a failed write");
}

// Joins the calls' bytes in order. On false, bytes and known cover only the calls before the first
// one that was not whole. No calls at all count as whole, with empty, known contents.
bool HostileStream::allWhole(const std::vector<Call>& calls, std::vector<uint8_t>& bytes, bool& known) const
{
    bytes.clear();
    known = true;
    for (const Call& c : calls)
    {
        if (!c.whole())
            return false;
        known = known && !c.unknown();
        bytes.insert(bytes.end(), c.moved.begin(), c.moved.end());
        // A call that claimed bytes it did not move still counts them; what
        // they hold is unknown.
        bytes.resize(bytes.size() + static_cast<size_t>(c.requested) - c.moved.size());
    }
    return true;
}

namespace {
// Reads low byte first whatever the machine's byte order. There is no bounds check: callers make
// sure that at + 4 bytes exist.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

double f64At(const std::vector<uint8_t>& b, size_t at)
{
    const uint64_t bits = u32At(b, at) | static_cast<uint64_t>(u32At(b, at + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void putU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

constexpr uint32_t kProcessorMagic = 0x53445831;
constexpr uint32_t kControllerMagic = 0x53445549;
// Two 32-bit words and eight doubles: 4 + 4 + 8 * 8 = 72. The controller's record is three 32-bit
// words.
constexpr size_t kProcessorRecordSize = 72;
constexpr size_t kControllerRecordSize = 12;

bool inUnitRange(double v)
{
    return std::isfinite(v) && v >= 0.0 && v <= 1.0;
}
} // namespace

// Judges only the fields that are complete, so an empty prefix is valid. With 20 bytes, both words
// and the double at 8 are checked; the one at 16 would need 24 and is left alone.
bool processorRecordPrefixValid(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() >= 4 && u32At(bytes, 0) != kProcessorMagic)
        return false;
    if (bytes.size() >= 8 && u32At(bytes, 4) != 1)
        return false;
    for (size_t at = 8; at + 8 <= bytes.size() && at < kProcessorRecordSize; at += 8)
        if (!inUnitRange(f64At(bytes, at)))
            return false;
    return true;
}

std::optional<Values> processorRecord(const std::vector<uint8_t>& bytes)
{
    // The exact size makes the prefix check cover all the fields and keeps the reads below in
    // bounds; the last double sits at 64..71.
    if (bytes.size() != kProcessorRecordSize || !processorRecordPrefixValid(bytes))
        return std::nullopt;
    Values v;
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = f64At(bytes, 8 + 8 * i);
    return v;
}

// The values are not checked, so this can also build a record that processorRecord refuses. The
// low half of each double goes first, as f64At expects.
std::vector<uint8_t> processorRecordBytes(const Values& values)
{
    std::vector<uint8_t> b;
    putU32(b, kProcessorMagic);
    putU32(b, 1);
    for (double v : values)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        putU32(b, static_cast<uint32_t>(bits));
        putU32(b, static_cast<uint32_t>(bits >> 32));
    }
    return b;
}

std::optional<int32> controllerRecord(const std::vector<uint8_t>& bytes)
{
    // The size test has to stay first, as it guards the reads after it. The comparison is
    // unsigned, so a stored -1 is far above 2 and refused.
    if (bytes.size() != kControllerRecordSize || u32At(bytes, 0) != kControllerMagic || u32At(bytes, 4) != 1 ||
        u32At(bytes, 8) > 2)
        return std::nullopt;
    return static_cast<int32>(u32At(bytes, 8));
}

std::vector<uint8_t> controllerRecordBytes(int32 appearance)
{
    std::vector<uint8_t> b;
    putU32(b, kControllerMagic);
    putU32(b, 1);
    putU32(b, static_cast<uint32_t>(appearance));
    return b;
}

// Saves to a well-behaved stream and insists on a valid record, so that callers can compare states
// before and after an operation byte for byte.
std::vector<uint8_t> savedState(IComponent* processor)
{
    auto stream = IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream);
    FUZZ_CHECK(processor->getState(stream.get()) == kResultOk, "processor getState failed on a good stream");
    FUZZ_CHECK(processorRecord(stream->bytes()).has_value(), "processor getState wrote no valid record");
    return stream->bytes();
}

std::vector<uint8_t> savedState(IEditController* controller)
{
    auto stream = IPtr<SundraxHost::MemoryStream>::adopt(new SundraxHost::MemoryStream);
    FUZZ_CHECK(controller->getState(stream.get()) == kResultOk, "controller getState failed on a good stream");
    FUZZ_CHECK(controllerRecord(stream->bytes()).has_value(), "controller getState wrote no valid record");
    return stream->bytes();
}

Values parameterValues(IEditController* controller)
{
    Values v;
    // Parameter IDs serve as indices, so slot i lines up with value i of processorRecord.
    for (ParamID id = 0; id < v.size(); ++id)
        v[id] = controller->getParamNormalized(id);
    return v;
}

} // namespace SundraxFuzz
