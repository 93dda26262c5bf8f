#pragma once
// What the fuzz targets share: the plug-in opened once per process from the
// fuzz tree's bundle through host/, fresh objects from its factory for each
// input, a reader over the fuzzer's bytes, a stream that misbehaves on cue,
// and the two state records decoded independently of the plug-in's reader.
//
// A property that does not hold calls fail(), which prints what broke and
// aborts: libFuzzer keeps the input as a crash.

#include "host/host_objects.h"
#include "host/memory_stream.h"
#include "host/plugin_module.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstcomponent.h"
#include "vst3/ivsteditcontroller.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>
#include <xmmintrin.h>

namespace SundraxFuzz {

using namespace Steinberg;
using namespace Steinberg::Vst;

[[noreturn]] void fail(const char* format, ...);
#define FUZZ_CHECK(condition, ...)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            ::SundraxFuzz::fail(__VA_ARGS__);                                                                          \
    } while (0)

// The fuzzer's input, read front to back; past its end every read gives 0.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool empty() const { return pos >= size; }
    size_t left() const { return empty() ? 0 : size - pos; }
    uint8_t byte() { return empty() ? 0 : data[pos++]; }
    uint16_t u16();
    uint32_t u32();
    // Any bit pattern: NaN, infinities, subnormals and negative zero included.
    double f64();
    // Up to n of the next bytes.
    std::vector<uint8_t> bytes(size_t n);

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

// Makes one call into the plug-in as a host that runs with the invalid-
// operation exception unmasked (MXCSR 0x1F00) makes it, and gives the
// fuzzer's own code the default mode back: a NaN or an infinity that the
// plug-in compares or converts outside its own mode raises SIGFPE, which
// ends the run and keeps the input.
template <class F>
auto asTrappingHost(F&& call) -> decltype(call())
{
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(0x1F00);
    auto result = call();
    _mm_setcsr(saved);
    return result;
}

// The plug-in of this tree, opened once; the run stops if it cannot be opened.
SundraxHost::PluginModule& plugin();
// A new processor or controller from the plug-in's factory, initialized with
// a host context as hosts do.
IPtr<IComponent> newProcessor();
IPtr<IEditController> newController();

// A memory stream whose read and write calls misbehave as a script says,
// one entry per call in order; calls past the script behave. Every call is
// logged with what it really moved.
class HostileStream : public SundraxHost::MemoryStream
{
public:
    enum Fault : uint8_t
    {
        behave,       // moves what it can and says so
        shortMove,    // moves fewer bytes than it could, and says so
        failEmpty,    // moves nothing, reports 0 and kResultFalse
        overReport,   // moves what it can, reports more than was asked
        underReport,  // moves what it can, reports less than it moved
        negative,     // moves what it can, reports a negative count
        errorCode,    // moves what it can and says so, but returns an error
        silentFull,   // moves nothing yet reports the whole count
        kFaultCount
    };
    struct Call
    {
        int32 requested;
        int32 reported;
        std::vector<uint8_t> moved; // the bytes that really went in or out
        bool whole() const { return reported == requested; }
        // A call that reported every byte while moving none: what the
        // caller's buffer holds afterwards is its own affair.
        bool unknown() const { return whole() && static_cast<int32>(moved.size()) != requested; }
    };

    // The script: one byte per call, fault in the low 3 bits, a small
    // amount in the rest (how short, how much over).
    HostileStream(std::vector<uint8_t> content, std::vector<uint8_t> script);
    // Reads the script and then the content from the fuzzer's input: a
    // count byte (0-15 entries), the entries, and `contentBytes` bytes.
    static HostileStream* fromInput(Input& in, size_t contentBytes);

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;

    std::vector<Call> reads, writes;

    // True when every call was whole; `bytes` then holds what they moved, in
    // order (zeros for what a call claimed without moving it), and `known`
    // whether every byte was really moved.
    bool allWhole(const std::vector<Call>& calls, std::vector<uint8_t>& bytes, bool& known) const;

private:
    // The bytes this call moves and the count and result it reports.
    int32 shape(int32 numBytes, int32 room, int32& reported, tresult& result);

    std::vector<uint8_t> script;
    size_t calls = 0;
};

using Values = std::array<double, 8>;

// The processor's record from its bytes: magic, version 1, eight values in
// [0, 1]. Empty when the bytes are not exactly such a record.
std::optional<Values> processorRecord(const std::vector<uint8_t>& bytes);
// Whether `bytes` could still begin a valid processor record: every field
// they hold whole is right.
bool processorRecordPrefixValid(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> processorRecordBytes(const Values& values);
// The controller's record: the appearance, when the 12 bytes are valid.
std::optional<int32> controllerRecord(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> controllerRecordBytes(int32 appearance);

// Checks what getState did with a stream that misbehaves on writes: it
// succeeded only if every write was taken whole, and then wrote `record`;
// it failed at its first failed write and wrote nothing after it.
void checkSaved(tresult result, const HostileStream& out, const std::vector<uint8_t>& record);

// The state a processor or controller reports (getState on a well-behaved
// stream), checked to be a valid record.
std::vector<uint8_t> savedState(IComponent* processor);
std::vector<uint8_t> savedState(IEditController* controller);
Values parameterValues(IEditController* controller);

} // namespace SundraxFuzz
