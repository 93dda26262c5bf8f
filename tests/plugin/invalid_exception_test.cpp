// Hosts and debug builds that run with the invalid-operation exception
// unmasked (MXCSR 0x1F00). Every entry point that takes a double from the
// host is called in that mode with NaNs, infinities and values out of range:
// none may raise the exception (the host would stop with SIGFPE), each
// answers exactly as it does in the default mode, and each gives the caller
// its mode back. Two plug-ins get the same calls, one in the default mode
// and one with the exception unmasked, and what they answer is compared.
#include "tests/plugin/plugin_fixture.h"

#include "host/parameter_changes.h"
#include "vst3/iplugview.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#if !defined(_WIN32)
#include <csignal>
#include <unistd.h>
#endif

namespace PluginTests {
namespace {

using SundraxHost::ParameterChanges;

constexpr unsigned kInvalidUnmasked = 0x1F00;
constexpr unsigned kModeBits = 0xFFC0; // MXCSR without its sticky status flags

double fromBits(uint64_t bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

struct Hostile
{
    const char* name;
    double value;
};
const Hostile kValues[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"-NaN", -std::numeric_limits<double>::quiet_NaN()},
    {"NaN with a payload", fromBits(0x7FF8000000000123ull)},
    {"signalling NaN", fromBits(0x7FF0000000000001ull)},
    {"+inf", std::numeric_limits<double>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity()},
    {"1.5", 1.5},
    {"-0.1", -0.1},
    {"1e308", 1e308},
    {"-1e308", -1e308},
    {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
    {"-0", -0.0},
    {"0.5", 0.5},
};

// Texts a host may hand over to be read as numbers.
const char* const kTexts[] = {"nan", "-nan", "NAN(123)", "inf", "-infinity", "1e999", "-1e999", "0x1p99999", "1e-999"};

#if !defined(_WIN32)
// Names the call that raised the exception, then hands the signal to the
// handler that was there before (a sanitizer's, which shows the stack, or
// the default action, which ends the program): the faulting instruction
// runs again with that handler in place.
const char* volatile currentCall = "";
struct sigaction previousAction;
void onTrap(int)
{
    const char prefix[] = "invalid-operation exception raised in: ";
    ssize_t ignored = write(2, prefix, sizeof prefix - 1);
    const char* what = currentCall;
    ignored = write(2, what, std::strlen(what));
    ignored = write(2, "\n", 1);
    (void)ignored;
    sigaction(SIGFPE, &previousAction, nullptr);
}
struct TrapReport
{
    TrapReport()
    {
        struct sigaction action = {};
        action.sa_handler = onTrap;
        sigaction(SIGFPE, &action, &previousAction);
    }
    ~TrapReport() { sigaction(SIGFPE, &previousAction, nullptr); }
};
#endif

// What one run of calls answered, entry by entry.
struct Log
{
    struct Entry
    {
        std::string what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> entries;

    template <class T>
    void add(const std::string& what, const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        entries.push_back({what, std::vector<uint8_t>(p, p + sizeof value)});
    }
    void add(const std::string& what, const std::vector<uint8_t>& bytes) { entries.push_back({what, bytes}); }
};

// Makes each call in the default mode, or with the invalid exception
// unmasked on this thread, and checks that the call gave the mode back.
struct Caller
{
    bool unmasked;
    template <class F>
    auto operator()(const std::string& what, F&& call) -> decltype(call())
    {
        if (!unmasked)
            return call();
#if !defined(_WIN32)
        currentCall = what.c_str();
#endif
        const unsigned saved = _mm_getcsr();
        _mm_setcsr(kInvalidUnmasked);
        auto result = call();
        const unsigned after = _mm_getcsr();
        _mm_setcsr(saved);
        EXPECT_EQ(after & kModeBits, kInvalidUnmasked) << what << ": the caller's mode was not given back";
        return result;
    }
};

void expectSameAnswers(const Log& plain, const Log& unmasked)
{
    ASSERT_EQ(plain.entries.size(), unmasked.entries.size());
    for (size_t i = 0; i < plain.entries.size(); ++i)
        ASSERT_EQ(plain.entries[i].bytes, unmasked.entries[i].bytes)
            << plain.entries[i].what << ": a different answer with the exception unmasked";
}

// A block of `n` samples (room for at least one) of either size, with
// hostile values among the input samples, on stereo buses or on none.
template <class Sample>
struct Block
{
    Block(int32 n, bool buses, double hostile)
    {
        const size_t room = static_cast<size_t>(std::max(n, 1));
        for (int c = 0; c < 2; ++c)
        {
            in[c].assign(room, Sample(0));
            out[c].assign(room, Sample(0));
            for (size_t k = 0; k < room; ++k)
                in[c][k] = static_cast<Sample>(k % 5 == 3 ? hostile : 0.6 * std::sin(0.3 * static_cast<double>(k + c)));
            inPtr[c] = in[c].data();
            outPtr[c] = out[c].data();
        }
        inBus.numChannels = outBus.numChannels = 2;
        if constexpr (sizeof(Sample) == 8)
        {
            inBus.channelBuffers64 = inPtr;
            outBus.channelBuffers64 = outPtr;
            data.symbolicSampleSize = kSample64;
        }
        else
        {
            inBus.channelBuffers32 = inPtr;
            outBus.channelBuffers32 = outPtr;
            data.symbolicSampleSize = kSample32;
        }
        data.numSamples = n;
        data.numInputs = data.numOutputs = buses ? 1 : 0;
        data.inputs = buses ? &inBus : nullptr;
        data.outputs = buses ? &outBus : nullptr;
    }
    std::vector<uint8_t> output() const
    {
        std::vector<uint8_t> bytes;
        for (const auto& channel : out)
        {
            const auto* p = reinterpret_cast<const uint8_t*>(channel.data());
            bytes.insert(bytes.end(), p, p + channel.size() * sizeof(Sample));
        }
        return bytes;
    }
    std::vector<Sample> in[2], out[2];
    Sample* inPtr[2];
    Sample* outPtr[2];
    AudioBusBuffers inBus, outBus;
    ProcessData data;
};

// Points for every id (one past the table too) at the block's start, middle
// and end and past it, most of them `v`.
IPtr<ParameterChanges> pointsOf(double v, int32 n)
{
    auto changes = IPtr<ParameterChanges>::adopt(new ParameterChanges);
    for (ParamID id = 0; id <= 8; ++id)
    {
        auto* queue = changes->appendQueue(id);
        queue->add(0, v);
        queue->add(n / 2, 0.75);
        queue->add(n > 0 ? n - 1 : 0, v);
        queue->add(n + 3, v);
    }
    return changes;
}

template <class Sample>
void processBlocks(IAudioProcessor* audio, IComponent* component, Caller& call, Log& log)
{
    for (const Hostile& h : kValues)
        for (int32 n : {0, 1, 21, 64, -1})
            for (bool buses : {true, false})
            {
                const std::string what = std::string("process, ") + std::to_string(sizeof(Sample) * 8) + " bit, " +
                                         std::to_string(n) + " samples" + (buses ? "" : ", no buses") +
                                         ", points and samples " + h.name;
                Block<Sample> block(n, buses, h.value);
                auto changes = pointsOf(h.value, n);
                block.data.inputParameterChanges = changes.get();
                log.add(what, call(what, [&] { return audio->process(block.data); }));
                log.add(what + ", output", block.output());
                auto saved = streamOf();
                EXPECT_EQ(component->getState(saved.get()), kResultOk);
                log.add(what + ", state", saved->bytes());
            }
}

// Hands `load` processor records of the defaults with each hostile value
// in the first or the last place, each in a stream of its own.
template <class Load>
void forHostileRecords(const char* call, Load load)
{
    for (const Hostile& h : kValues)
        for (size_t place : {0u, 7u})
        {
            std::vector<double> values = kDefaults;
            values[place] = h.value;
            auto stream = streamOf(processorRecord(values));
            load(std::string(call) + ", value " + std::to_string(place) + " " + h.name, stream.get());
        }
}

// The calls of one run, on a newly loaded plug-in, in the mode asked for.
template <class Calls>
Log drive(bool unmasked, Calls calls)
{
    Log log;
    Caller call{unmasked};
    auto effect = loadEffect();
    EXPECT_TRUE(effect);
    if (effect)
        calls(*effect, call, log);
    return log;
}

void processorCalls(LoadedEffect& effect, Caller& call, Log& log)
{
    IComponent* component = effect.component();
    IPtr<IAudioProcessor> audio = queryTo<IAudioProcessor>(component);

    // Set-up at any rate, each followed by the tail it gives and a block.
    std::vector<Hostile> rates(std::begin(kValues), std::end(kValues));
    rates.insert(rates.end(), {{"0 Hz", 0.0}, {"-48 kHz", -48000.0}, {"4 kHz", 4000.0}, {"5e9 Hz", 5e9}});
    for (const Hostile& rate : rates)
        for (int32 size : {kSample32, kSample64})
        {
            const std::string what = std::string("setupProcessing at ") + rate.name + ", " + (size ? "64" : "32") + " bit";
            ProcessSetup setup{kRealtime, size, 512, rate.value};
            log.add(what, call(what, [&] { return audio->setupProcessing(setup); }));
            log.add(what + ", tail", call(what + ", tail", [&] { return audio->getTailSamples(); }));
            log.add(what + ", activate", call(what + ", activate", [&] { return component->setActive(true); }));
            Block<float> block(64, true, 0.0);
            log.add(what + ", process", call(what + ", process", [&] { return audio->process(block.data); }));
            log.add(what + ", output", block.output());
        }
    ProcessSetup setup{kRealtime, kSample64, 512, 48000.0};
    EXPECT_EQ(audio->setupProcessing(setup), kResultOk);

    forHostileRecords("setState", [&](const std::string& what, IBStream* stream) {
        log.add(what, call(what, [&] { return component->setState(stream); }));
        auto saved = streamOf();
        EXPECT_EQ(component->getState(saved.get()), kResultOk);
        log.add(what + ", state", saved->bytes());
    });

    processBlocks<float>(audio.get(), component, call, log);
    processBlocks<double>(audio.get(), component, call, log);
}

void controllerCalls(LoadedEffect& effect, Caller& call, Log& log)
{
    IEditController* c = effect.controller();
    for (ParamID id : {0u, 1u, 5u, 6u, 7u, 8u, 0xFFFFFFFFu})
    {
        const std::string param = "id " + std::to_string(id) + ", ";
        for (const Hostile& h : kValues)
        {
            const std::string of = param + h.name;
            log.add("setParamNormalized, " + of,
                    call("setParamNormalized, " + of, [&] { return c->setParamNormalized(id, h.value); }));
            log.add("getParamNormalized, " + of, c->getParamNormalized(id));
            String128 text{};
            log.add("getParamStringByValue, " + of,
                    call("getParamStringByValue, " + of, [&] { return c->getParamStringByValue(id, h.value, text); }));
            log.add("getParamStringByValue text, " + of, text);
            log.add("normalizedParamToPlain, " + of,
                    call("normalizedParamToPlain, " + of, [&] { return c->normalizedParamToPlain(id, h.value); }));
            log.add("plainParamToNormalized, " + of,
                    call("plainParamToNormalized, " + of, [&] { return c->plainParamToNormalized(id, h.value); }));
        }
        for (const char* typed : kTexts)
        {
            const std::string of = param + "\"" + typed + "\"";
            String128 text{};
            UString(text, 128).fromAscii(typed);
            double value = 0.25;
            log.add("getParamValueByString, " + of,
                    call("getParamValueByString, " + of, [&] { return c->getParamValueByString(id, text, value); }));
            log.add("getParamValueByString value, " + of, value);
        }
    }
    forHostileRecords("setComponentState", [&](const std::string& what, IBStream* stream) {
        log.add(what, call(what, [&] { return c->setComponentState(stream); }));
        for (ParamID id = 0; id < 8; ++id)
            log.add(what + ", value " + std::to_string(id), c->getParamNormalized(id));
    });
}

// The editor view's content scale, the one float a host hands the view.
void editorCalls(LoadedEffect& effect, Caller& call, Log& log)
{
    IPlugView* view = effect.controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    IPtr<IPlugViewContentScaleSupport> scale = queryTo<IPlugViewContentScaleSupport>(view);
    ASSERT_TRUE(scale);
    std::vector<std::pair<std::string, float>> factors;
    for (const Hostile& h : kValues)
        factors.push_back({h.name, static_cast<float>(h.value)});
    uint32_t signalling = 0x7F800001u;
    float bits;
    std::memcpy(&bits, &signalling, sizeof bits);
    factors.push_back({"signalling NaN of a float", bits});
    for (const auto& [name, factor] : factors)
    {
        const std::string what = std::string("setContentScaleFactor, ") + name;
        log.add(what, call(what, [&, f = factor] { return scale->setContentScaleFactor(f); }));
        ViewRect r;
        view->getSize(&r);
        log.add(what + ", width", r.getWidth());
    }
    scale = {};
    view->release();
}

TEST(UnmaskedInvalid, ProcessorEntryPointsRaiseNothing)
{
#if !defined(_WIN32)
    TrapReport report;
#endif
    expectSameAnswers(drive(false, processorCalls), drive(true, processorCalls));
}

TEST(UnmaskedInvalid, ControllerEntryPointsRaiseNothing)
{
#if !defined(_WIN32)
    TrapReport report;
#endif
    expectSameAnswers(drive(false, controllerCalls), drive(true, controllerCalls));
}

TEST(UnmaskedInvalid, EditorViewEntryPointsRaiseNothing)
{
#if !defined(_WIN32)
    TrapReport report;
#endif
    expectSameAnswers(drive(false, editorCalls), drive(true, editorCalls));
}

} // namespace
} // namespace PluginTests
#endif
