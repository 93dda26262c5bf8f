// The LV2 plug-ins as LV2 hosts see them, through lilv: what the bundle
// describes, its presets, and what `run` computes, against the VST 3
// processor of the same build.

#include "host/loaded_effect.h"
#include "host/lv2_effect.h"
#include "host/processor_driver.h"
#include "lv2/ports.h"
#include "params/plain_floats.h"
#include "params/presets.h"
#include "params/state_records.h"
#include "tools/render/demo_riff.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace SundraxLv2;
using SundraxHost::Audio;
using SundraxHost::Lv2Effect;

// Both plug-ins and the test signal run at this one rate. The bit comparison needs that, and block
// positions follow from it: two seconds are 96000 samples.
constexpr double kRate = 48000.0;
constexpr const char* kLv2Core = "http://lv2plug.in/ns/lv2core#";

// Uses EXPECT, as gtest's ASSERT cannot return from a function that gives a value. A failed load
// is therefore reported here and still returns null, so a caller asserts the pointer before using
// it.
std::unique_ptr<Lv2Effect> loadLv2(const Layout& layout)
{
    std::string error;
    auto effect = Lv2Effect::load(SUNDRAX_LV2_BUNDLE, layout.uri, kRate, error);
    EXPECT_TRUE(effect) << error;
    return effect;
}

// Matches the whole string, so a property or class has to be given as its full URI.
bool has(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Ports are looked up by position: a parameter's id is also its port index, and the appearance
// port and the audio ports are found through their own constants and the layout. The symbols are
// spelled out here instead of being read from the table, so that a rename shows as a failure. They
// are indexed by id, so a parameter added to the table needs its symbol added here too.
TEST(Lv2Discovery, BothPluginsDescribeTheirPortsFromTheTable)
{
    // Saved sessions and presets name ports by these symbols.
    const char* const symbols[] = {"threshold", "fundamental", "divide_2", "divide_4",
                                   "divide_8",  "divide_16",   "output",   "bypass"};
    for (const Layout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.uri);
        auto effect = loadLv2(layout);
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->name(), layout.name);
        EXPECT_EQ(effect->className(), "Distortion Plugin");
        // Has to stop the test on a mismatch, because everything below indexes the port list
        // without checking.
        ASSERT_EQ(effect->ports().size(), layout.portCount());
        for (uint32_t id = 0; id < Mini::kParamCount; ++id)
        {
            const Lv2Effect::Port& port = effect->ports()[id];
            const Mini::Spec& spec = Mini::specs[id];
            EXPECT_EQ(port.symbol, symbols[id]);
            EXPECT_EQ(port.name, spec.name);
            EXPECT_TRUE(port.input && !port.audio);
            // Compared exactly: the decimal number in the bundle's text must parse to the very
            // float that the table's normalized default converts to.
            EXPECT_EQ(port.defaultValue, Mini::plainFloat(id, spec.defaultNormalized)) << spec.name;
            EXPECT_EQ(port.minimum, static_cast<float>(spec.min)) << spec.name;
            EXPECT_EQ(port.maximum, static_cast<float>(spec.max)) << spec.name;
            // Checks both directions at once: a parameter with one step must be marked as toggled,
            // and one with any other step count must not be.
            EXPECT_EQ(has(port.properties, std::string(kLv2Core) + "toggled"), spec.stepCount == 1) << spec.name;
            EXPECT_FALSE(has(port.properties, "http://lv2plug.in/ns/ext/port-props#notAutomatic")) << spec.name;
        }
        // The appearance is no row of the parameter table, so its expected values are written out
        // here.
        const Lv2Effect::Port& look = effect->ports()[kAppearancePort];
        EXPECT_EQ(look.symbol, kAppearanceSymbol);
        EXPECT_EQ(look.defaultValue, 0.0f);
        EXPECT_EQ(look.maximum, 2.0f);
        EXPECT_TRUE(has(look.properties, "http://lv2plug.in/ns/ext/port-props#notAutomatic"));
        EXPECT_TRUE(has(look.properties, std::string(kLv2Core) + "enumeration"));
        ASSERT_EQ(look.scalePoints.size(), 3u);
        // Keyed by value, so the order in which the points are listed does not matter. A missing
        // value yields an empty label, which fails the comparison below.
        std::map<float, std::string> labels(look.scalePoints.begin(), look.scalePoints.end());
        EXPECT_EQ(labels[0.0f], "ORIGINAL");
        EXPECT_EQ(labels[1.0f], "VINTAGE");
        EXPECT_EQ(labels[2.0f], "SILVER");
        for (uint32_t c = 0; c < layout.channels; ++c)
        {
            EXPECT_TRUE(effect->ports()[layout.audioIn(c)].audio && effect->ports()[layout.audioIn(c)].input);
            EXPECT_TRUE(effect->ports()[layout.audioOut(c)].audio && !effect->ports()[layout.audioOut(c)].input);
        }
        // Simple hosts refuse any port that is neither audio nor control.
        for (const std::string& portClass : effect->portClasses())
            EXPECT_TRUE(portClass == std::string(kLv2Core) + "AudioPort" ||
                        portClass == std::string(kLv2Core) + "ControlPort" ||
                        portClass == std::string(kLv2Core) + "InputPort" ||
                        portClass == std::string(kLv2Core) + "OutputPort")
                << portClass;
    }
}

TEST(Lv2Discovery, TheBundleAskedForIsTheOneLoadedWhereAnotherHasItsUris)
{
    // A system folder as Debian's, with LV2's vocabularies and an installed
    // Sundrax.lv2 that differs (another Threshold default): the bundle asked
    // for must be the one loaded, not the installed one.
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path system = fs::path(::testing::TempDir()) / ("lv2-system-" + std::to_string(getpid()));
    std::error_code ignored;
    fs::remove_all(system, ignored);
    fs::create_directories(system);
    // An installed Sundrax.lv2 is left out of the links because the altered copy takes that name.
    // With a link there, the copy below would go through it into the real installed bundle.
    for (const auto& entry : fs::directory_iterator(Lv2Effect::kVocabularyFolder))
        if (entry.path().filename() != "Sundrax.lv2")
            fs::create_directory_symlink(entry.path(), system / entry.path().filename());
    // A real copy and not a link, since its text is rewritten below and the built bundle must stay
    // as it is.
    const fs::path installed = system / "Sundrax.lv2";
    fs::copy(SUNDRAX_LV2_BUNDLE, installed, fs::copy_options::recursive);
    std::string ttl;
    {
        std::ifstream in(installed / "Sundrax.ttl");
        ttl.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string ours = "lv2:default -34.08 ;";
    // Guards the test's own setup: if the default in the bundle's text changes, the replacement
    // would find nothing, the two bundles would be alike and the checks below would prove nothing.
    // The string then has to be updated here.
    ASSERT_NE(ttl.find(ours), std::string::npos);
    // Searches from the start each time and still ends, because the replacement does not contain
    // the text searched for.
    for (size_t at; (at = ttl.find(ours)) != std::string::npos;)
        ttl.replace(at, ours.size(), "lv2:default -40.0 ;");
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before either load reads it.
    std::ofstream(installed / "Sundrax.ttl", std::ios::trunc) << ttl;

    std::string error;
    auto asked = Lv2Effect::load(SUNDRAX_LV2_BUNDLE, kMono.uri, kRate, error, system.string());
    ASSERT_TRUE(asked) << error;
    // The table's default, -34.08 as a float, shows that the built bundle was read; -40 would mean
    // the installed one had been taken for it.
    EXPECT_EQ(asked->ports()[0].defaultValue, Mini::plainFloat(0, Mini::specs[0].defaultNormalized));
    EXPECT_EQ(asked->className(), "Distortion Plugin");
    // The counterpart: asked for by its own path, the installed copy does show -40, so the
    // difference the first load had to get right is real.
    auto other = Lv2Effect::load(installed.string(), kMono.uri, kRate, error, system.string());
    ASSERT_TRUE(other) << error;
    EXPECT_EQ(other->ports()[0].defaultValue, -40.0f);
    // Removes the links themselves and not the vocabulary folders they point to.
    fs::remove_all(system, ignored);
}

// The values pass through the bundle's text and a float port and must still come back as the exact
// normalized doubles of the table. Presets are found by URI, so their order in the bundle is free.
TEST(Lv2Presets, TheFactoryPresetsComeBackAsTheirExactValues)
{
    for (const Layout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.uri);
        auto effect = loadLv2(layout);
        ASSERT_TRUE(effect);
        const auto listed = effect->presets();
        ASSERT_EQ(listed.size(), static_cast<size_t>(Mini::kPresetCount));
        for (const Mini::Preset& preset : Mini::presets)
        {
            const std::string uri = std::string(kPresetUriBase) + preset.name;
            const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& p) { return p.uri == uri; });
            ASSERT_NE(found, listed.end()) << uri;
            // Set away from its default of 0 before each preset, so that a preset which reset the
            // look would show.
            effect->control(kAppearancePort) = 2.0f;
            ASSERT_TRUE(effect->applyPreset(uri)) << uri;
            for (uint32_t id = 0; id < Mini::kParamCount; ++id)
                EXPECT_EQ(Mini::normalizedFromPlainFloat(id, effect->control(id)), preset.values[id])
                    << preset.name << " " << Mini::specs[id].name;
            EXPECT_EQ(effect->control(kAppearancePort), 2.0f) << "a preset sets the sound, not the look";
        }
    }
}

// ---- Processing against the VST 3 processor ----

// A port value set before the run of a block; in block 0 it is a setting
// in force from the first sample (VST 3: part of the state loaded before),
// later it is automation that glides.
struct Change
{
    // Counted in blocks of the case's own size: block 40 at 100 samples a block starts at sample
    // 4000.
    int block;
    // Serves as the VST 3 parameter id and as the LV2 port index, which are the same number.
    uint32_t id;
    float plain; // a value exact in a float
};

// One run described once and played by both renderVst3 and renderLv2, so that the two get the same
// settings at the same samples.
struct RunCase
{
    const char* name;
    const Layout* layout;
    int blockSize;
    const char* preset;          // LV2 side: this preset (VST 3: its values), or null
    std::vector<Change> changes; // at the start of a block
};

// Applied to the LV2 input and to the VST 3 output. A 32-bit result held in doubles narrows back
// to the same float, so this adds no difference of its own.
std::vector<float> narrowed(const std::vector<double>& v)
{
    return std::vector<float>(v.begin(), v.end());
}

// The VST 3 processor of the built bundle, 32-bit, settings loaded as a
// state before the first sample, changes as points at a block's first sample.
Audio renderVst3(const RunCase& c, const Audio& input, const double (&defaults)[Mini::kParamCount])
{
    double start[Mini::kParamCount];
    std::copy(std::begin(defaults), std::end(defaults), start);
    // Changes of block 0 overwrite the preset or default in the record, and the render callback
    // below skips them, so they are in force at once instead of gliding in.
    for (const Change& ch : c.changes)
        if (ch.block == 0)
            start[ch.id] = Mini::plainParamToNormalized(ch.id, ch.plain);
    std::string error;
    auto effect = SundraxHost::LoadedEffect::load(SUNDRAX_VST3_BUNDLE, error);
    EXPECT_TRUE(effect) << error;
    // The empty result makes expectSameBits fail on the channel count instead of comparing
    // anything.
    if (!effect)
        return {};
    SundraxHost::ProcessorDriver driver(effect->component());
    SundraxHost::DriverSetup setup;
    setup.channels = static_cast<int32_t>(c.layout->channels);
    setup.sampleRate = kRate;
    setup.blockSize = c.blockSize;
    EXPECT_TRUE(driver.start(setup, false));
    const auto record = Mini::encodeProcessorRecord(start);
    EXPECT_TRUE(driver.loadState(std::vector<uint8_t>(record.begin(), record.end())));
    // The callback is given the first sample of each block, and a change belongs to it when its
    // block number times the block size is that sample. With blocks of 100, a change of block 41
    // goes in at sample 4100, as a point at offset 0.
    const Audio out = driver.render(input, [&](int64_t first, int32_t, SundraxHost::ParameterChanges& changes) {
        for (const Change& ch : c.changes)
            if (ch.block > 0 && static_cast<int64_t>(ch.block) * c.blockSize == first)
                changes.appendQueue(ch.id)->add(0, Mini::plainParamToNormalized(ch.id, ch.plain));
    });
    driver.stop();
    return out;
}

// The same through the LV2 plug-in: its Turtle defaults or a preset, port
// values set between runs of one block each.
std::vector<std::vector<float>> renderLv2(Lv2Effect& effect, const RunCase& c, const Audio& input,
                                          bool inPlace = false)
{
    const size_t frames = input[0].size();
    const uint32_t channels = c.layout->channels;
    std::vector<std::vector<float>> in, out(channels, std::vector<float>(frames));
    for (uint32_t ch = 0; ch < channels; ++ch)
        in.push_back(narrowed(input[ch]));
    // Port values set earlier, by a preset or by the caller, are kept and form the start of the
    // run. Changes of block 0 are written over them before the first run, in the same order of
    // precedence as in renderVst3.
    effect.activate();
    for (size_t first = 0, block = 0; first < frames; first += c.blockSize, ++block)
    {
        for (const Change& ch : c.changes)
            if (static_cast<size_t>(ch.block) == block)
                effect.control(ch.id) = ch.plain;
        // The last block may be shorter: 96000 samples in blocks of 333 make 288 full ones and a
        // last one of 96.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(c.blockSize, frames - first));
        // Room for two channels, the most a layout here has; a mono run leaves the second pointer
        // null.
        const float* ins[2] = {};
        float* outs[2] = {};
        for (uint32_t ch = 0; ch < channels; ++ch)
        {
            // For a run in place, the block's input is first copied into the output buffer, and
            // then both pointers are set to that same memory, so the plug-in overwrites what it
            // reads.
            if (inPlace)
                std::copy(in[ch].begin() + first, in[ch].begin() + first + n, out[ch].begin() + first);
            ins[ch] = inPlace ? out[ch].data() + first : in[ch].data() + first;
            outs[ch] = out[ch].data() + first;
        }
        effect.run(ins, outs, n);
    }
    effect.deactivate();
    return out;
}

// Cuts the riff to the channels and length asked for; where the riff is shorter, the rest is
// silence.
Audio testSignal(uint32_t channels, double seconds)
{
    Audio riff = Render::demoRiff(static_cast<int>(kRate));
    riff.resize(channels);
    for (auto& ch : riff)
        ch.resize(static_cast<size_t>(seconds * kRate));
    return riff;
}

// Compares bits and not values, so 0.0 and -0.0 count as different and a NaN equals only the same
// NaN. An ASSERT in here ends this function but not the test that called it.
void expectSameBits(const Audio& vst3, const std::vector<std::vector<float>>& lv2, const char* name)
{
    ASSERT_EQ(vst3.size(), lv2.size()) << name;
    for (size_t ch = 0; ch < vst3.size(); ++ch)
    {
        const std::vector<float> expected = narrowed(vst3[ch]);
        ASSERT_EQ(expected.size(), lv2[ch].size());
        // The length stands for "no difference found": the loop runs on while the value is
        // unchanged, and the check below expects it still to be so.
        size_t firstDiff = expected.size();
        for (size_t i = 0; i < expected.size() && firstDiff == expected.size(); ++i)
            if (std::memcmp(&expected[i], &lv2[ch][i], sizeof(float)) != 0)
                firstDiff = i;
        EXPECT_EQ(firstDiff, expected.size())
            << name << ": channel " << ch << " differs first at sample " << firstDiff << " ("
            << (firstDiff < expected.size() ? expected[firstDiff] : 0.0f) << " against "
            << (firstDiff < expected.size() ? lv2[ch][firstDiff] : 0.0f) << ")";
    }
}

// The match is exact, upper and lower case included. An unknown name gives null, which the caller
// below dereferences unchecked, so a case has to name a preset that exists.
const Mini::Preset* presetNamed(const char* name)
{
    for (const Mini::Preset& p : Mini::presets)
        if (std::strcmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

TEST(Lv2Run, BitIdenticalToTheVst3ProcessorAt32Bit)
{
    using namespace Mini;
    // The block sizes differ on purpose of coverage: some divide the 96000 samples evenly, as 256
    // and 64 do, and others, such as 333 and 37, leave a short last block.
    const std::vector<RunCase> cases = {
        {"defaults, stereo", &kStereo, 512, nullptr, {}},
        {"defaults, mono", &kMono, 333, nullptr, {}},
        {"SUNDRAX", &kStereo, 512, "sundrax", {}},
        {"OCTAVE", &kStereo, 256, "octave", {}},
        {"DEEP", &kMono, 1000, "deep", {}},
        {"FUZZ", &kStereo, 64, "fuzz", {}},
        {"STAIRCASE", &kStereo, 4096, "staircase", {}},
        {"float-exact automation that glides between runs",
         &kStereo,
         100,
         nullptr,
         {{0, kThreshold, -60.0f}, {0, kOutput, -6.0f}, {0, kFundamental, 100.0f}, {0, kDivide2, 50.0f},
          {40, kThreshold, -33.0f}, {41, kDivide4, 100.0f}, {41, kFundamental, 0.0f}, {90, kThreshold, -6.0f},
          {95, kOutput, 6.0f}, {130, kDivide8, 50.0f}, {131, kDivide16, 100.0f}, {150, kThreshold, -33.0f}}},
        {"bypass on and off between runs, mono", &kMono, 37, nullptr, {{100, kBypass, 1.0f}, {300, kBypass, 0.0f}}},
    };
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Audio input = testSignal(c.layout->channels, 2.0);
        double start[kParamCount];
        for (uint32_t id = 0; id < kParamCount; ++id)
            start[id] = c.preset ? presetNamed(c.preset)->values[id] : specs[id].defaultNormalized;
        // A fresh instance for each case, so no port value or filter history carries over from the
        // one before.
        auto lv2 = loadLv2(*c.layout);
        ASSERT_TRUE(lv2);
        if (c.preset)
        {
            ASSERT_TRUE(lv2->applyPreset(std::string(kPresetUriBase) + c.preset));
        }
        expectSameBits(renderVst3(c, input, start), renderLv2(*lv2, c, input), c.name);
    }
}

TEST(Lv2Run, InPlaceBuffersAndTheAppearanceLeaveTheSoundAsItIs)
{
    const RunCase c{"in place", &kStereo, 128, "octave", {{10, Mini::kThreshold, -33.0f}}};
    const Audio input = testSignal(2, 1.0);
    auto apart = loadLv2(kStereo);
    auto together = loadLv2(kStereo);
    ASSERT_TRUE(apart && together);
    apart->applyPreset(std::string(kPresetUriBase) + "octave");
    together->applyPreset(std::string(kPresetUriBase) + "octave");
    // Only this instance gets another look, and only it runs in place below, so one comparison
    // covers both.
    together->control(kAppearancePort) = 2.0f;
    const auto expected = renderLv2(*apart, c, input);
    const auto got = renderLv2(*together, c, input, true);
    for (size_t ch = 0; ch < expected.size(); ++ch)
        EXPECT_TRUE(std::memcmp(expected[ch].data(), got[ch].data(), expected[ch].size() * sizeof(float)) == 0)
            << "channel " << ch;
}

TEST(Lv2Run, HostileControlValuesActAsTheTableBringsThemIntoRange)
{
    // Not finite counts as the row's minimum (the table's rule for
    // normalized values); beyond the range, its end.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The same hostile value goes to Threshold and Output. `same` is Threshold's equivalent, and
    // Output's is chosen from it below: 1e30 acts as -6 and 6, the two upper ends, and the others
    // as -60 and -36, the lower ends. Infinity goes to the minimum although it is positive,
    // because it is not finite.
    const struct
    {
        float port;
        float same; // the in-range value it must act as
    } cases[] = {{std::nanf(""), -60.0f}, {kInf, -60.0f}, {-kInf, -60.0f}, {1e30f, -6.0f}, {-1e30f, -60.0f}};
    const Audio input = testSignal(2, 0.5);
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.port);
        auto hostile = loadLv2(kStereo);
        auto plain = loadLv2(kStereo);
        ASSERT_TRUE(hostile && plain);
        const RunCase a{"hostile", &kStereo, 256, nullptr, {{0, Mini::kThreshold, k.port}, {0, Mini::kOutput, k.port}}};
        const RunCase b{"plain", &kStereo, 256, nullptr,
                        {{0, Mini::kThreshold, k.same}, {0, Mini::kOutput, k.same == -6.0f ? 6.0f : -36.0f}}};
        const auto got = renderLv2(*hostile, a, input);
        const auto expected = renderLv2(*plain, b, input);
        EXPECT_TRUE(std::memcmp(got[0].data(), expected[0].data(), got[0].size() * sizeof(float)) == 0);
    }
    // Ports connected to nothing: silence in, nothing written, no fault.
    auto effect = loadLv2(kStereo);
    ASSERT_TRUE(effect);
    effect->activate();
    // Filled with a value that is not silence, so the zeros expected below must have been written
    // by the plug-in.
    std::vector<float> out(64, 7.0f);
    const float* ins[2] = {nullptr, nullptr};
    // One output is missing and the other connected, so the same run shows that the null one is
    // skipped while the other still gets its silence.
    float* outs[2] = {nullptr, out.data()};
    effect->run(ins, outs, 64);
    // A run of no samples must be accepted too, and must leave the zeros of the run before in
    // place.
    effect->run(ins, outs, 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

} // namespace
