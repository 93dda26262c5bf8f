/*
 * Opens the built bundle for the tests and builds the byte records they feed to it or expect from
 * it. Tests take either the bare module, to create objects through its factory, or a loaded effect
 * with its component and controller ready for use. State goes in and out through memory streams,
 * whose bytes are compared with records assembled here one byte at a time, so the expected layout
 * does not depend on the code under test. Class ids are built the same way, in the byte order of
 * the platform.
 */
#pragma once
// Shared helpers for the tests that load the built plug-in the way a host does.

#include "host/loaded_effect.h"
#include "host/memory_stream.h"
#include "host/plugin_module.h"
#include "vst3/ivstaudioprocessor.h"
#include "vst3/ivstmessage.h"
#include "vst3/ustring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PluginTests {

using namespace Steinberg;
using namespace Steinberg::Vst;
using SundraxHost::LoadedEffect;
using SundraxHost::MemoryStream;
using SundraxHost::PluginModule;

// The bundle under test, relative to the test's working directory.
inline std::string bundlePath()
{
    return SUNDRAX_TEST_BUNDLE;
}

// A failure is recorded with the loader's message, but null is still returned, because gtest's
// ASSERT macros cannot be used in a function that returns a value. Callers must therefore check
// the pointer before using it.
inline std::unique_ptr<PluginModule> openModule()
{
    std::string error;
    auto module = PluginModule::open(bundlePath(), error);
    EXPECT_TRUE(module) << error;
    return module;
}

// Null on failure, as with openModule, so callers check the result before using it.
inline std::unique_ptr<LoadedEffect> loadEffect()
{
    std::string error;
    auto effect = LoadedEffect::load(bundlePath(), error);
    EXPECT_TRUE(effect) << error;
    return effect;
}

// Without bytes the stream starts empty, ready for a getState; with bytes it can go straight to a
// setState.
inline IPtr<MemoryStream> streamOf(std::vector<uint8_t> bytes = {})
{
    return IPtr<MemoryStream>::adopt(new MemoryStream(std::move(bytes)));
}

// The text must be a full String128, as 128 units are given as its size. The cast is there only
// because UString takes a mutable pointer; the text is not changed.
inline std::string narrow(const TChar* text)
{
    char ascii[128];
    UString(const_cast<TChar*>(text), 128).toAscii(ascii, sizeof(ascii));
    return ascii;
}

// Lowest byte first on any machine: 0x53445831 becomes 31 58 44 53.
inline void putInt32(std::vector<uint8_t>& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The bits are copied, not converted, so the exact value survives: 1.0 becomes six zero bytes,
// then F0 3F.
inline void putDouble(std::vector<uint8_t>& bytes, double d)
{
    uint64_t v = 0;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A processor state record with the given values, magic and version.
inline std::vector<uint8_t> processorRecord(const std::vector<double>& values, uint32_t magic = 0x53445831,
                                            uint32_t version = 1)
{
    // An 8-byte header, then 8 bytes a value, so value i starts at 8 + 8 * i and eight values make
    // 72 bytes. The number of values is not checked here.
    std::vector<uint8_t> bytes;
    putInt32(bytes, magic);
    putInt32(bytes, version);
    for (double v : values)
        putDouble(bytes, v);
    return bytes;
}

// Twelve bytes in all. A negative appearance is stored as its two's complement bits.
inline std::vector<uint8_t> controllerRecord(int32_t appearance, uint32_t magic = 0x53445549, uint32_t version = 1)
{
    std::vector<uint8_t> bytes;
    putInt32(bytes, magic);
    putInt32(bytes, version);
    putInt32(bytes, static_cast<uint32_t>(appearance));
    return bytes;
}

// Normalized defaults in the order of the parameter ids.
const std::vector<double> kDefaults = {0.48, 0.65, 0.45, 0.2, 0.0, 0.0, 0.7142857142857143, 0.0};

// The 16 bytes of a class id from its four words, in this platform's order.
inline std::vector<uint8_t> uidBytes(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4)
{
    std::vector<uint8_t> b;
    auto big = [&b](uint32_t w, int count) {
        for (int i = count - 1; i >= 0; --i)
            b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    };
    auto little = [&b](uint32_t w, int count) {
        for (int i = 0; i < count; ++i)
            b.push_back(static_cast<uint8_t>(w >> (8 * i)));
    };
#if defined(_WIN32)
    // Windows stores a class id as a COM GUID: one 32-bit and two 16-bit fields, each lowest byte
    // first, then eight plain bytes. So 0x25E24DE1 as second word gives E2 25 E1 4D here and 25 E2
    // 4D E1 elsewhere.
    little(w1, 4);
    little(w2 >> 16, 2);
    little(w2 & 0xFFFF, 2);
#else
    big(w1, 4);
    big(w2, 4);
    (void)little;
#endif
    big(w3, 4);
    big(w4, 4);
    return b;
}

inline std::vector<uint8_t> processorCid()
{
    return uidBytes(0x8A943D18, 0x25E24DE1, 0x99172026, 0x53445801);
}

// Differs from the processor's id only in the last byte, 02 instead of 01.
inline std::vector<uint8_t> controllerCid()
{
    return uidBytes(0x8A943D18, 0x25E24DE1, 0x99172026, 0x53445802);
}

} // namespace PluginTests
