// The factory presets as the build wrote them into the hosts' factory preset
// folder: their bytes against the format's table, and what a host gets when
// it loads one into the built binary.
#include "tests/plugin/plugin_fixture.h"

#include "params/preset_file.h"
#include "params/presets.h"
#include "tests/support/preset_bytes.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace PluginTests {
namespace {

namespace fs = std::filesystem;

// The build tree's factory preset folder: VENDOR, then the plug-in's name.
const fs::path kFolder = fs::path(SUNDRAX_TEST_PRESETS) / "Sundrax DSP" / "Sundrax";

std::vector<uint8_t> fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string upper(const char* name)
{
    std::string s = name;
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<double> presetValues(int index)
{
    return std::vector<double>(std::begin(Mini::presets[index].values), std::end(Mini::presets[index].values));
}

TEST(FactoryPresetFiles, FiveFilesNamedAfterThePresets)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(kFolder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"SUNDRAX.vstpreset", "OCTAVE.vstpreset", "DEEP.vstpreset",
                                            "FUZZ.vstpreset", "STAIRCASE.vstpreset"}));
}

TEST(FactoryPresetFiles, BytesFollowTheFormatTable)
{
    for (int i = 0; i < Mini::kPresetCount; ++i)
    {
        const std::string name = upper(Mini::presets[i].name) + ".vstpreset";
        std::vector<uint8_t> expected = TestSupport::textBytes("VST3");
        TestSupport::putLittleEndian(expected, 1, 4);
        const auto id = TestSupport::textBytes(TestSupport::kSundraxClassId);
        expected.insert(expected.end(), id.begin(), id.end());
        TestSupport::putLittleEndian(expected, 120, 8); // list offset: 48 + 72
        const auto comp = processorRecord(presetValues(i));
        expected.insert(expected.end(), comp.begin(), comp.end());
        // A sound, not a look: no controller record.
        const auto list = TestSupport::textBytes("List");
        expected.insert(expected.end(), list.begin(), list.end());
        TestSupport::putLittleEndian(expected, 1, 4);
        expected.insert(expected.end(), {'C', 'o', 'm', 'p'});
        TestSupport::putLittleEndian(expected, 48, 8);
        TestSupport::putLittleEndian(expected, 72, 8);
        EXPECT_EQ(fileBytes(kFolder / name), expected) << name;
    }
}

// As a host loads a preset: Comp to the processor and to the controller,
// and Cont, had the file one, to the controller. The panel's look is the
// user's: loading a factory preset over VINTAGE leaves VINTAGE.
TEST(FactoryPresetFiles, LoadingOneGivesExactlyThePresetsValuesAndKeepsTheLook)
{
    for (int i = 0; i < Mini::kPresetCount; ++i)
    {
        const std::string name = upper(Mini::presets[i].name) + ".vstpreset";
        const std::vector<uint8_t> bytes = fileBytes(kFolder / name);
        Mini::PresetChunks chunks;
        std::string reason;
        ASSERT_TRUE(Mini::readPresetFile(bytes.data(), bytes.size(), TestSupport::kSundraxClassId, chunks, reason))
            << name << ": " << reason;

        auto effect = loadEffect();
        ASSERT_TRUE(effect);
        ASSERT_EQ(effect->controller()->setState(streamOf(controllerRecord(1)).get()), kResultOk);
        ASSERT_EQ(effect->component()->setState(streamOf(chunks.component).get()), kResultOk) << name;
        ASSERT_EQ(effect->controller()->setComponentState(streamOf(chunks.component).get()), kResultOk) << name;
        if (chunks.hasController)
        {
            ASSERT_EQ(effect->controller()->setState(streamOf(chunks.controller).get()), kResultOk) << name;
        }

        auto saved = streamOf();
        ASSERT_EQ(effect->component()->getState(saved.get()), kResultOk);
        EXPECT_EQ(saved->bytes(), processorRecord(presetValues(i))) << name;
        for (ParamID id = 0; id < Mini::kParamCount; ++id)
            EXPECT_EQ(effect->controller()->getParamNormalized(id), Mini::presets[i].values[id]) << name << " id " << id;
        auto look = streamOf();
        ASSERT_EQ(effect->controller()->getState(look.get()), kResultOk);
        EXPECT_EQ(look->bytes(), controllerRecord(1)) << name << ": still VINTAGE";
    }
}

} // namespace
} // namespace PluginTests
