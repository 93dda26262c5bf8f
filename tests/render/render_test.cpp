// Runs the real sundrax-render executable on small generated files.

#include "params/parameters.h"
#include "params/presets.h"
#include "processor/engine/trigger_divider.h"
#include "tests/render/render_fixture.h"
#include "tests/support/preset_bytes.h"
#include "version.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace RenderTest;

// Renders the same input at several block sizes and compares whole files byte for byte, once per
// sample size. This catches state lost or settings applied differently at block boundaries, and a
// length that depends on how the last block is filled.
TEST_F(RenderTool, BlockSizeDoesNotChangeTheFile)
{
    writeWav(path("in.wav"), pluckedInput(2, 1.0, 0.8));
    for (const char* size : {"32", "64"})
    {
        // This is the file the first pass of the inner loop writes, for example b512-32.wav, so
        // "512" has to stay first in the list. With another size first, the comparison would look
        // for a reference that has not been rendered yet.
        const std::string reference = out(std::string("b512-") + size + ".wav");
        // One second is 48000 frames, which none of the larger sizes divides evenly. 512 leaves a
        // last block of 384 frames, 7 leaves 1 and 4096 leaves 2944, so short final blocks are
        // covered along with blocks of a single frame.
        for (const char* block : {"512", "1", "7", "4096"})
        {
            const std::string file = out(std::string("b") + block + "-" + size + ".wav");
            ASSERT_EQ(run({"--preset", "staircase", "--set", "Threshold=-40", "--sample-size", size, "--block", block,
                           path("in.wav"), file}),
                      0)
                << lastError;
            EXPECT_TRUE(sameBytes(file, reference)) << "block " << block << ", " << size << "-bit";
        }
        // Files full of zeros would also be equal at every block size, so the match counts only if
        // the render made sound.
        EXPECT_FALSE(silent(readWav(out(std::string("b512-") + size + ".wav")).samples));
    }
}

// Both runs store f64 so that the file format adds no rounding of its own. What is compared is
// then the processing at the two sample sizes and nothing else.
TEST_F(RenderTool, ThirtyTwoBitIsTheSixtyFourBitRenderNarrowed)
{
    writeWav(path("in.wav"), pluckedInput(2, 1.0, 0.8));
    ASSERT_EQ(run({"--preset", "deep", "--sample-size", "32", "--format", "f64", path("in.wav"), out("32.wav")}), 0);
    ASSERT_EQ(run({"--preset", "deep", "--sample-size", "64", "--format", "f64", path("in.wav"), out("64.wav")}), 0);
    const WavFile a = readWav(out("32.wav"));
    const WavFile b = readWav(out("64.wav"));
    ASSERT_EQ(a.samples.size(), b.samples.size());
    size_t mismatches = 0;
    // Each 64-bit sample is rounded to float and widened again before an exact comparison. A
    // 64-bit value of 0.1 must therefore appear in the other file as about 0.10000000149.
    // Processing that ran in float throughout would gather different rounding errors and show up
    // here.
    for (size_t c = 0; c < a.samples.size(); ++c)
        for (size_t k = 0; k < a.samples[c].size(); ++k)
            mismatches += a.samples[c][k] != static_cast<double>(static_cast<float>(b.samples[c][k]));
    EXPECT_EQ(mismatches, 0u);
    EXPECT_FALSE(silent(b.samples));
}

// The settings hold from sample 0: the render equals a fresh engine run with
// those targets, and every output channel carries the engine's mono output.
TEST_F(RenderTool, RendersTheEngineWithTheSettingsFromTheFirstSample)
{
    // The same samples go to the tool through a float WAV and straight to the engine below. The
    // exact comparison therefore relies on pluckedInput giving values that a float holds without
    // loss.
    const Audio input = pluckedInput(2, 0.5, 0.8);
    writeWav(path("in.wav"), input);
    ASSERT_EQ(run({"--preset", "deep", "--set", "Threshold=-40", "--set", "Output=-12 dB", "--sample-size", "64",
                   "--format", "f64", path("in.wav"), out("o.wav")}),
              0)
        << lastError;
    const WavFile rendered = readWav(out("o.wav"));
    ASSERT_EQ(rendered.samples.size(), 2u);

    // The engine takes normalized values from 0 to 1, so the plain values on the command line are
    // converted by hand. Entry 2 of the preset table is the one the tool calls "deep".
    double targets[Mini::kParamCount];
    std::copy(std::begin(Mini::presets[2].values), std::end(Mini::presets[2].values), targets);
    // Threshold runs from -60 to -6 dBFS, a span of 54, so -40 becomes 20 / 54, about 0.370. The
    // expression has to give the same double as the tool's own conversion, or the exact comparison
    // may fail.
    targets[Mini::kThreshold] = (-40.0 + 60.0) / 54.0;
    // Output runs from -36 to +6 dB, a span of 42, so -12 becomes 24 / 42, about 0.571.
    targets[Mini::kOutput] = (-12.0 + 36.0) / 42.0;
    Sundrax::TriggerDivider engine;
    // Setup and every step get the same targets, so the expected run contains no parameter change.
    // A tool that started from the defaults and moved to the requested settings would differ in
    // its first samples. The rate must match the one writeWav puts in the file, kRate by default.
    engine.setup(kRate, targets);
    size_t mismatches = 0;
    for (size_t k = 0; k < input[0].size(); ++k)
    {
        // The engine is fed the average of the two channels, and its single result is expected in
        // both output channels. The order of the operations matters, because the comparison with
        // the file allows no tolerance.
        const double y = engine.step(0.5 * (input[0][k] + input[1][k]), targets);
        mismatches += rendered.samples[0][k] != y || rendered.samples[1][k] != y;
    }
    EXPECT_EQ(mismatches, 0u);
}

// The input is generated at kRate but its file is labelled 44100, so a tool that assumed 48000 or
// converted the rate would be noticed.
TEST_F(RenderTool, KeepsChannelCountAndRate)
{
    for (int channels : {1, 2})
    {
        const std::string in = path("in" + std::to_string(channels) + ".wav");
        const std::string o = out("o" + std::to_string(channels) + ".wav");
        writeWav(in, pluckedInput(channels, 0.3, 0.5), 44100, SF_FORMAT_PCM_16);
        ASSERT_EQ(run({in, o}), 0) << lastError;
        const WavFile wav = readWav(o);
        EXPECT_EQ(wav.channels, channels);
        EXPECT_EQ(wav.rate, 44100);
        // 0.3 s at kRate is 14400 frames, and that number must survive although the file's rate is
        // 44100. Resampling to 48000 would give about 15673 frames, and an added tail would also
        // break the equality.
        EXPECT_EQ(wav.samples[0].size(), static_cast<size_t>(0.3 * kRate));
    }
}

// The "fuzz" preset is loaded as well, so the bypass has to win over settings that would clearly
// change the sound.
TEST_F(RenderTool, BypassOnGivesTheInput)
{
    const Audio input = pluckedInput(2, 0.5, 0.9);
    writeWav(path("in.wav"), input);
    ASSERT_EQ(run({"--preset", "fuzz", "--set", "Bypass=On", path("in.wav"), out("o.wav")}), 0) << lastError;
    // This compares channel count, length and each sample without tolerance. It also needs the
    // tool's default output format to keep float samples exactly, and it would fail if bypass
    // passed on the mono sum instead of the separate channels.
    EXPECT_EQ(readWav(out("o.wav")).samples, input);
}

// Presets are applied first, then the --set options in the order given.
TEST_F(RenderTool, PresetFirstThenSettingsInOrder)
{
    struct Case
    {
        std::vector<std::string> args;
        bool silentOutput; // "fuzz" has only the Fundamental voice
    };
    // In the second case Fundamental=0 stands before the preset and still wins; plain
    // left-to-right order would let the preset bring the voice back. The third addresses the same
    // parameter by its ID, 1. In the fourth the later --set overrides the earlier zero, and its
    // lower-case name must match too.
    const Case cases[] = {
        {{"--preset", "fuzz"}, false},
        {{"--set", "Fundamental=0", "--preset", "4"}, true},
        {{"--preset", "fuzz", "--set-normalized", "1=0"}, true},
        {{"--preset", "fuzz", "--set-normalized", "1=0", "--set", "fundamental=100"}, false},
    };
    writeWav(path("in.wav"), pluckedInput(1, 0.3, 0.8));
    for (const Case& c : cases)
    {
        // The cases are const, so each run extends its own copy. The input and output paths go
        // last, after the options.
        std::vector<std::string> args = c.args;
        args.push_back(path("in.wav"));
        args.push_back(out("o.wav"));
        ASSERT_EQ(run(args), 0) << lastError;
        // Each case writes the same o.wav, which the run before has left behind. The exit code is
        // asserted first, so an old file is not judged in place of a new one.
        EXPECT_EQ(silent(readWav(out("o.wav")).samples), c.silentOutput) << ::testing::PrintToString(c.args);
    }
}

TEST_F(RenderTool, Pcm16ClipsAtFullScale)
{
    // All voices at full level on a 1.2 kHz tone: the divider's staircase
    // climbs faster than the DC tracker follows, and at +6 dB the output goes
    // past full scale in both directions.
    Audio tone(1, std::vector<double>(kRate / 2));
    // At 1200 Hz and 48000 samples per second one period is 40 samples, and the half second holds
    // 600 periods.
    for (size_t k = 0; k < tone[0].size(); ++k)
        tone[0][k] = 0.9 * std::sin(2.0 * kPi * 1200.0 * static_cast<double>(k) / kRate);
    writeWav(path("in.wav"), tone);
    const std::vector<std::string> loud{"--set", "Fundamental=100", "--set", "Divide 2=100", "--set", "Divide 4=100",
                                        "--set", "Divide 8=100", "--set", "Divide 16=100", "--set", "Output=6"};
    // The same settings are rendered twice. The f64 file keeps values beyond full scale, so it
    // tells for each sample what the pcm16 file should contain.
    auto args = loud;
    args.insert(args.end(), {"--format", "f64", path("in.wav"), out("f64.wav")});
    ASSERT_EQ(run(args), 0) << lastError;
    args = loud;
    args.insert(args.end(), {"--format", "pcm16", path("in.wav"), out("pcm16.wav")});
    ASSERT_EQ(run(args), 0) << lastError;

    const WavFile f64 = readWav(out("f64.wav"));
    const std::vector<double>& exact = f64.samples[0];
    const std::vector<short> pcm = readPcm16(out("pcm16.wav"));
    ASSERT_EQ(pcm.size(), exact.size());
    // These count the samples past each limit. Without them the test would still pass if the
    // signal stayed below full scale and nothing was ever clipped.
    int over = 0;
    int under = 0;
    for (size_t k = 0; k < pcm.size(); ++k)
    {
        // 16-bit samples run from -32768 to 32767, so 1.0 itself has no exact code and belongs to
        // the clipped range. An overflow that wrapped around would give a large value of the
        // opposite sign here.
        if (exact[k] >= 1.0)
        {
            ++over;
            ASSERT_EQ(pcm[k], 32767) << "sample " << k << " = " << exact[k];
        }
        else if (exact[k] <= -1.0)
        {
            ++under;
            ASSERT_EQ(pcm[k], -32768) << "sample " << k << " = " << exact[k];
        }
        else
            ASSERT_NEAR(pcm[k] / 32768.0, exact[k], 2.0 / 32768.0) << "sample " << k;
    }
    EXPECT_GT(over, 0) << "the fixture must exceed full scale";
    EXPECT_GT(under, 0) << "the fixture must exceed full scale";
}

TEST_F(RenderTool, WritesTheRequestedSampleFormat)
{
    writeWav(path("in.wav"), pluckedInput(1, 0.1, 0.5));
    const std::pair<const char*, int> formats[] = {
        {"f32", SF_FORMAT_FLOAT}, {"f64", SF_FORMAT_DOUBLE}, {"pcm24", SF_FORMAT_PCM_24}, {"pcm16", SF_FORMAT_PCM_16}};
    for (const auto& [name, subtype] : formats)
    {
        ASSERT_EQ(run({"--format", name, path("in.wav"), out("o.wav")}), 0) << lastError;
        // The whole format word is compared, container and sample type together, so the right
        // samples in another container such as WAVEX would fail as well.
        EXPECT_EQ(readWav(out("o.wav")).format, SF_FORMAT_WAV | subtype) << name;
    }
}

// Runs a table of invalid command lines and input files. Each must end with exit code 1 or 2 and a
// single line on standard error, and must leave the output folder exactly as it was.
TEST_F(RenderTool, RefusesWithOneLineAndLeavesNothingBehind)
{
    writeWav(path("in.wav"), pluckedInput(2, 0.2, 0.5));
    writeWav(path("three.wav"), pluckedInput(3, 0.2, 0.5));
    // An empty folder inside the output folder serves two purposes: some cases name it as an
    // output file, and it is the only entry that may exist there after a run.
    fs::create_directory(dir / "out" / "taken");
    fs::create_directory(dir / "folder");
    const std::string in = path("in.wav");
    // Two bytes of an MPEG frame sync, then zeros: the decoder under
    // libsndfile has its own say about such a file.
    std::vector<uint8_t> mpegSync(34, 0);
    mpegSync[0] = mpegSync[1] = 0xff;
    writeBytes(path("sync.wav"), mpegSync);
    std::ofstream(path("not-audio.txt")) << "not a wav file";
    std::ofstream(path("not-a-state.bin")) << "SDX1 but not a processor state record";
    // One set of values is used for several files and changed between them. Each file is meant to
    // have a single defect, so the order of the assignments and writes below matters.
    double octave[Mini::kParamCount];
    presetWithThreshold(1, -34.08, octave);
    // The record inside is valid and only the class ID differs, so the refusal has to come from
    // the ID.
    writeBytes(path("foreign.vstpreset"),
               TestSupport::presetFileBytes({{"Comp", processorRecord(octave)}}, "0123456789ABCDEF0123456789ABCDEF"));
    writeBytes(path("no-comp.vstpreset"), TestSupport::presetFileBytes({{"Cont", controllerRecord(1)}}));
    // Normalized values end at 1, so 1.5 makes the processor record invalid while the file around
    // it stays well formed.
    octave[Mini::kDivide2] = 1.5;
    writeBytes(path("bad-comp.vstpreset"), TestSupport::presetFileBytes({{"Comp", processorRecord(octave)}}));
    // Back in range, so that the next file is refused for its controller record and not for its
    // processor record.
    octave[Mini::kDivide2] = 1.0;
    writeBytes(path("bad-cont.vstpreset"),
               TestSupport::presetFileBytes({{"Comp", processorRecord(octave)}, {"Cont", controllerRecord(7)}}));
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        // Cases that leave this empty pass the text check whatever the message says, because find
        // with an empty string returns position 0.
        const char* mentions = ""; // the message names the cause
    };
    // Some cases depend on how the run is set up. Standard input is /dev/null, so "-" reads an
    // empty file. The state and preset given together do not exist, so the "use one" message must
    // come before either is opened. Where a message has to quote text with a line break or escape
    // character, the expected text is the escaped form.
    const Case cases[] = {
        {"three channels", {path("three.wav"), out("o.wav")}},
        {"missing input", {path("absent.wav"), out("o.wav")}, "No such file"},
        {"input not audio", {path("not-audio.txt"), out("o.wav")}, "not a readable audio file"},
        {"input starts like MPEG", {path("sync.wav"), out("o.wav")}, "not a readable audio file"},
        {"input is a folder", {path("folder"), out("o.wav")}, "is a folder"},
        {"input is a device", {"/dev/null", out("o.wav")}, "not a regular file"},
        {"empty input", {"", out("o.wav")}, "INPUT path is empty"},
        {"empty output", {in, ""}, "OUTPUT path is empty"},
        {"empty output, no input", {""}, "OUTPUT path is empty"},
        {"unknown parameter", {"--set", "Treshold=-30", in, out("o.wav")}},
        {"unparsable value", {"--set", "Threshold=loud", in, out("o.wav")}},
        {"empty value", {"--set", "Output=", in, out("o.wav")}},
        {"normalized above 1", {"--set-normalized", "0=1.5", in, out("o.wav")}},
        {"normalized not a number", {"--set-normalized", "0=half", in, out("o.wav")}},
        {"unknown preset", {"--preset", "6", in, out("o.wav")}},
        {"unknown option", {"--gain", "3", in, out("o.wav")}},
        {"line break in an option", {"--gain\nsundrax-render: fine", in, out("o.wav")}, "'--gain\\nsundrax-render"},
        {"line break in a value", {"--set", "Thr\r\neshold=1", in, out("o.wav")}, "'Thr\\r\\neshold'"},
        {"escape sequence in a path", {in, out("o\x1b[2J.wav/x")}, "o\\x1b[2J.wav"},
        {"block 0", {"--block", "0", in, out("o.wav")}},
        {"sample size 16", {"--sample-size", "16", in, out("o.wav")}},
        {"unknown format", {"--format", "mp3", in, out("o.wav")}},
        {"rate with an input", {"--rate", "44100", in, out("o.wav")}},
        {"no output", {}},
        {"output folder missing", {in, out("nowhere/o.wav")}},
        {"output is a folder", {in, out("taken")}, "is a folder"},
        {"state refused by the plug-in", {"--load-state", path("not-a-state.bin"), in, out("o.wav")}},
        {"state file missing", {"--load-state", path("absent.bin"), in, out("o.wav")}},
        {"state is a folder", {"--load-state", path("folder"), in, out("o.wav")}, "is a folder"},
        {"save state into a folder", {"--save-state", out("taken"), in, out("o.wav")}, "is a folder"},
        {"preset not a preset file", {"--load-preset", path("not-audio.txt"), in, out("o.wav")}, "not a VST 3 preset"},
        {"preset of another plug-in", {"--load-preset", path("foreign.vstpreset"), in, out("o.wav")}, "another plug-in"},
        {"preset without Comp", {"--load-preset", path("no-comp.vstpreset"), in, out("o.wav")}, "no 'Comp'"},
        {"preset Comp refused", {"--load-preset", path("bad-comp.vstpreset"), in, out("o.wav")}, "processor state"},
        {"preset Cont refused", {"--load-preset", path("bad-cont.vstpreset"), in, out("o.wav")}, "controller state"},
        {"preset is a folder", {"--load-preset", path("folder"), in, out("o.wav")}, "is a folder"},
        {"state and preset both", {"--load-state", path("x"), "--load-preset", path("y"), in, out("o.wav")}, "use one"},
        {"save preset into a folder", {"--save-preset", out("taken"), in, out("o.wav")}, "is a folder"},
        {"save preset, folder missing", {"--save-preset", out("nowhere/p.vstpreset")}},
        {"no plug-in there", {"--plugin", path("absent.vst3"), in, out("o.wav")}},
        {"standard input empty", {"-", out("o.wav")}, "'standard input': not a readable audio file"},
        {"standard input into a folder", {in, "-", "--out-dir", out("")}, "standard input has no name"},
        {"parameters and audio to standard output", {"--list-params", in, "-"}, "both write to standard output"},
        {"several inputs, no folder", {in, in, out("o.wav")}, "need --out-dir"},
        {"output folder missing for several", {in, "--out-dir", out("nowhere")}, "is not a folder"},
        {"output folder without inputs", {"--out-dir", out("")}, "at least one INPUT"},
    };
    for (const Case& c : cases)
    {
        const int code = run(c.args);
        // finish returns -1 for a run that was killed or ended by a signal, so a crash or a hang
        // does not pass as a refusal.
        EXPECT_TRUE(code == 1 || code == 2) << c.what << ": exit " << code;
        // rfind with position 0 can only match at the start, so this tests the prefix and not
        // whether the text occurs somewhere.
        EXPECT_EQ(lastError.rfind("sundrax-render: ", 0), 0u) << c.what << ": " << lastError;
        // A line break from an argument printed as it stands would make this count 2. In the
        // "--gain" case the second line would even look like a message from the tool itself.
        EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 1) << c.what << ": " << lastError;
        EXPECT_NE(lastError.find(c.mentions), std::string::npos) << c.what << ": " << lastError;
        // This also catches temporary or partly written files, whatever their names.
        EXPECT_EQ(entriesOf(dir / "out"), std::set<std::string>{"taken"}) << c.what;
        EXPECT_TRUE(fs::is_empty(dir / "out" / "taken")) << c.what;
        // Each case starts from the same folder.
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out" / "taken");
    }
}

// A run that fails at its last step (the output names a folder) neither
// writes nor replaces the state and preset files it was asked for.
TEST_F(RenderTool, WritesNothingUnlessTheWholeRunSucceeds)
{
    writeWav(path("in.wav"), pluckedInput(1, 0.2, 0.5));
    fs::create_directory(dir / "out" / "taken");
    std::ofstream(out("old.state")) << "kept";
    std::ofstream(out("old.vstpreset")) << "kept too";
    const std::set<std::string> before = entriesOf(dir / "out");
    // The first round names files that exist and must keep their content; the second names files
    // that must not appear. The comparison with the earlier listing covers temporary files in both
    // rounds.
    for (const char* state : {"old.state", "new.state"})
    {
        const std::string preset = std::string(state) == "old.state" ? "old.vstpreset" : "new.vstpreset";
        EXPECT_EQ(run({"--preset", "deep", "--save-state", out(state), "--save-preset", out(preset), path("in.wav"),
                       out("taken")}),
                  1);
        EXPECT_EQ(entriesOf(dir / "out"), before) << state;
        EXPECT_EQ(readBytes(out("old.state")), "kept");
        EXPECT_EQ(readBytes(out("old.vstpreset")), "kept too");
    }
    // The same run with a file as output replaces all three.
    ASSERT_EQ(run({"--preset", "deep", "--save-state", out("old.state"), "--save-preset", out("old.vstpreset"),
                   path("in.wav"), out("o.wav")}),
              0)
        << lastError;
    EXPECT_EQ(fs::file_size(out("old.state")), 72u);
    EXPECT_EQ(readBytes(out("old.vstpreset")).rfind("VST3", 0), 0u);
    // The listing after success must hold only the requested files and the folder from before, so
    // anything written on the way has to be renamed or removed by the end.
    EXPECT_EQ(entriesOf(dir / "out"), (std::set<std::string>{"taken", "old.state", "old.vstpreset", "o.wav"}));
}

// The factory file loads exactly as the preset key does.
TEST_F(RenderTool, LoadedFactoryPresetRendersAsThePresetOption)
{
    writeWav(path("in.wav"), pluckedInput(2, 0.5, 0.8));
    // Both sample sizes are tried, because settings that differed only slightly between file and
    // option could be hidden by the rounding to 32 bits.
    for (const char* size : {"32", "64"})
    {
        ASSERT_EQ(run({"--load-preset", factoryPreset("OCTAVE.vstpreset"), "--sample-size", size, path("in.wav"),
                       out("file.wav")}),
                  0)
            << lastError;
        ASSERT_EQ(run({"--preset", "octave", "--sample-size", size, path("in.wav"), out("option.wav")}), 0)
            << lastError;
        EXPECT_TRUE(sameBytes(out("file.wav"), out("option.wav"))) << size << "-bit";
        EXPECT_FALSE(silent(readWav(out("file.wav")).samples));
    }
}

// Files in the layouts hosts write render as the same settings given on the
// command line.
TEST_F(RenderTool, HostLayoutPresetsRenderAsTheSameSettings)
{
    writeWav(path("in.wav"), pluckedInput(2, 0.5, 0.8));
    // A single render from command-line options is the reference for all the layouts below. Its
    // threshold has to match the one presetWithThreshold puts in the record.
    ASSERT_EQ(run({"--preset", "deep", "--set", "Threshold=-40", path("in.wav"), out("direct.wav")}), 0) << lastError;
    double deep[Mini::kParamCount];
    presetWithThreshold(2, -40.0, deep);
    const std::vector<uint8_t> comp = processorRecord(deep);
    const std::vector<uint8_t> info = TestSupport::metaInfoXml("Deep at -40");
    struct Case
    {
        const char* what;
        std::vector<TestSupport::PresetChunk> chunks;
        bool listFirst;
    };
    // Only the Comp record may influence the sound. The cases move it around, add chunks the
    // render has no use for, and give controller records with different appearances; each must
    // still produce the reference bytes.
    const Case cases[] = {
        {"Comp only", {{"Comp", comp}}, false},
        {"Cont before Comp", {{"Cont", controllerRecord(1)}, {"Comp", comp}}, false},
        {"Info and Prog around the records",
         {{"Info", info}, {"Comp", comp}, {"Prog", {0, 0, 0, 0}}, {"Cont", controllerRecord(2)}}, false},
        {"list before the chunks", {{"Comp", comp}, {"Info", info}}, true},
    };
    for (const Case& c : cases)
    {
        // The class ID is passed explicitly because the flag for the position of the chunk list
        // comes after it.
        writeBytes(path("host.vstpreset"), TestSupport::presetFileBytes(c.chunks, TestSupport::kSundraxClassId,
                                                                        c.listFirst));
        ASSERT_EQ(run({"--load-preset", path("host.vstpreset"), path("in.wav"), out("file.wav")}), 0)
            << c.what << ": " << lastError;
        EXPECT_TRUE(sameBytes(out("file.wav"), out("direct.wav"))) << c.what;
    }
}

// --save-preset writes the settings a render used, --set applied over the
// loaded file in the order given; the controller's record travels along.
TEST_F(RenderTool, SavedPresetLoadsBackWithSettingsOnTop)
{
    writeWav(path("in.wav"), pluckedInput(2, 0.3, 0.8));
    double deep[Mini::kParamCount];
    presetWithThreshold(2, -40.0, deep);
    writeBytes(path("silver.vstpreset"), TestSupport::presetFileBytes({{"Info", TestSupport::metaInfoXml("x")},
                                                                       {"Comp", processorRecord(deep)},
                                                                       {"Cont", controllerRecord(2)}}));
    // Output is set twice, and the later value, -3, must be the one rendered and saved.
    ASSERT_EQ(run({"--load-preset", path("silver.vstpreset"), "--set", "Output=0", "--set", "Output=-3",
                   "--save-preset", path("saved.vstpreset"), path("in.wav"), out("first.wav")}),
              0)
        << lastError;
    // -3 dB becomes 33 / 42, about 0.786, in the same -36 to +6 range. The other values stay as
    // loaded.
    deep[Mini::kOutput] = (-3.0 + 36.0) / 42.0;
    // The complete file is compared, so chunk order and layout count too. Comp holds the changed
    // settings and Cont is the loaded record with appearance 2, while the Info chunk of the loaded
    // file is not carried over.
    EXPECT_EQ(readByteVector(path("saved.vstpreset")), TestSupport::presetFileBytes({{"Comp", processorRecord(deep)}, {"Cont", controllerRecord(2)}}));

    // No --set is given this time: the saved file alone has to reproduce the first render, the
    // Output change included.
    ASSERT_EQ(run({"--load-preset", path("saved.vstpreset"), path("in.wav"), out("again.wav")}), 0) << lastError;
    EXPECT_TRUE(sameBytes(out("again.wav"), out("first.wav")));

    // Without audio, the preset and --set options alone.
    ASSERT_EQ(run({"--preset", "fuzz", "--set", "Bypass=On", "--save-preset", path("fuzz.vstpreset")}), 0)
        << lastError;
    double fuzz[Mini::kParamCount];
    std::copy(std::begin(Mini::presets[3].values), std::end(Mini::presets[3].values), fuzz);
    fuzz[Mini::kBypass] = 1.0;
    // No file was loaded, so there is no controller record to carry over and the saved one has
    // appearance 0.
    EXPECT_EQ(readByteVector(path("fuzz.vstpreset")),
              TestSupport::presetFileBytes({{"Comp", processorRecord(fuzz)}, {"Cont", controllerRecord(0)}}));
}

TEST_F(RenderTool, SavedStateLoadsBackAndSettingsApplyOnTop)
{
    writeWav(path("in.wav"), pluckedInput(2, 0.3, 0.5));
    ASSERT_EQ(run({"--preset", "deep", "--set", "Threshold=-40", "--save-state", path("deep.state")}), 0) << lastError;
    EXPECT_EQ(fs::file_size(path("deep.state")), 72u);
    ASSERT_EQ(run({"--load-state", path("deep.state"), path("in.wav"), out("loaded.wav")}), 0) << lastError;
    ASSERT_EQ(run({"--preset", "deep", "--set", "Threshold=-40", path("in.wav"), out("direct.wav")}), 0) << lastError;
    EXPECT_EQ(readBytes(out("loaded.wav")), readBytes(out("direct.wav")));

    // A --set over the loaded state, saved again, differs only in that value.
    ASSERT_EQ(run({"--load-state", path("deep.state"), "--set", "Output=0", "--save-state", path("louder.state")}), 0)
        << lastError;
    const std::string before = readBytes(path("deep.state"));
    const std::string after = readBytes(path("louder.state"));
    ASSERT_EQ(after.size(), 72u);
    // The 72 bytes are 8 leading bytes followed by eight doubles in parameter order. Output has ID
    // 6, so its value starts at 8 + 6 * 8 = 56 and Bypass follows at 64. Everything before and
    // after those eight bytes must be unchanged.
    EXPECT_EQ(before.substr(0, 56), after.substr(0, 56));
    EXPECT_EQ(before.substr(64), after.substr(64));
    EXPECT_NE(before.substr(56, 8), after.substr(56, 8));
}

TEST_F(RenderTool, ListsTheParametersAsAHostSeesThem)
{
    ASSERT_EQ(run({"--list-params"}), 0);
    // The rows are matched with their exact spacing and line end, so a change of column width
    // breaks them as much as a wrong value. The ID comes first, and the two value columns agree
    // here because nothing was loaded.
    for (const char* row : {"0   Threshold    dBFS   -34.1 dBFS   -34.1 dBFS   0      automatable\n",
                            "6   Output       dB     -6.0 dB      -6.0 dB      0      automatable\n",
                            "7   Bypass              Off          Off          1      automatable, bypass\n"})
        EXPECT_NE(lastOutput.find(row), std::string::npos) << row << "\nin:\n" << lastOutput;

    // With a preset file: the values it holds.
    ASSERT_EQ(run({"--load-preset", factoryPreset("DEEP.vstpreset"), "--list-params"}), 0);
    // The first value column still shows the default and the second the loaded value: Divide 2 has
    // a default of 45 % and is 0 % in this preset.
    for (const char* row : {"2   Divide 2     %      45.0 %       0.0 %        0      automatable\n",
                            "3   Divide 4     %      20.0 %       80.0 %       0      automatable\n",
                            "5   Divide 16    %      0.0 %        20.0 %       0      automatable\n"})
        EXPECT_NE(lastOutput.find(row), std::string::npos) << row << "\nin:\n" << lastOutput;
}

TEST_F(RenderTool, TellsItsVersion)
{
    ASSERT_EQ(run({"--version"}), 0);
    EXPECT_EQ(lastOutput, std::string("sundrax-render ") + SUNDRAX_VERSION_STRING + "\n");
}

// With a single path and no input, the tool renders a signal of its own, so identical files need
// both that signal and the WAV header to be free of anything that changes between runs.
TEST_F(RenderTool, DemoIsTheSameOnEveryRun)
{
    ASSERT_EQ(run({out("a.wav")}), 0) << lastError;
    ASSERT_EQ(run({out("b.wav")}), 0) << lastError;
    EXPECT_TRUE(sameBytes(out("a.wav"), out("b.wav")));
    // A float WAV's PEAK chunk holds the time of writing: it must not be there.
    EXPECT_EQ(readBytes(out("a.wav")).find("PEAK"), std::string::npos);
    const WavFile demo = readWav(out("a.wav"));
    EXPECT_EQ(demo.rate, 48000);
    EXPECT_NEAR(demo.samples[0].size() / 48000.0, 10.0, 0.5);
    EXPECT_FALSE(silent(demo.samples));

    ASSERT_EQ(run({"--rate", "44100", out("c.wav")}), 0) << lastError;
    const WavFile at44 = readWav(out("c.wav"));
    EXPECT_EQ(at44.rate, 44100);
    // Durations are compared, not frame counts, since ten seconds is 480000 frames at one rate and
    // 441000 at the other. A demo that kept its frame count would be nearly a second longer at
    // 44100.
    EXPECT_NEAR(at44.samples[0].size() / 44100.0, demo.samples[0].size() / 48000.0, 1e-3);
}

} // namespace

// This test stands outside the unnamed namespace, yet RenderTool, path and the other helpers still
// resolve, because the using-directive in that namespace is also visible here.
TEST_F(RenderTool, Lv2PluginRendersTheSameFileAsTheVst3Plugin)
{
    for (int channels : {1, 2})
    {
        const std::string in = path("in" + std::to_string(channels) + ".wav");
        writeWav(in, pluckedInput(channels, 1.0, 0.8));
        for (const char* preset : {"sundrax", "deep"})
        {
            // A block of 77 frames does not divide the 48000 frames of input; 623 full blocks
            // leave 29 frames, so both plug-ins must also handle a short last block. No sample
            // size is given, since 64-bit processing is refused for lv2.
            const std::vector<std::string> settings = {"--preset", preset, "--set", "Threshold=-40", "--block", "77"};
            std::vector<std::string> vst3 = settings, lv2 = settings;
            vst3.insert(vst3.end(), {in, out("vst3.wav")});
            lv2.insert(lv2.end(), {"--format-plugin", "lv2", in, out("lv2.wav")});
            ASSERT_EQ(run(vst3), 0) << lastError;
            ASSERT_EQ(run(lv2), 0) << lastError;
            EXPECT_TRUE(sameBytes(out("lv2.wav"), out("vst3.wav"))) << channels << " channels, " << preset;
        }
    }
    // What only the VST 3 plug-in has is refused, naming the option.
    fs::remove_all(dir / "out");
    // The renders above left their files here, and the checks below expect an empty folder after
    // each refused run.
    fs::create_directory(dir / "out");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--format-plugin", "lv2", "--sample-size", "64", out("o.wav")},
          std::vector<std::string>{"--format-plugin", "lv2", "--save-state", out("s.state"), out("o.wav")},
          std::vector<std::string>{"--format-plugin", "au", out("o.wav")}})
    {
        // Here the exit code must be exactly 2, unlike in the table of refusals above, where 1 is
        // accepted as well.
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(std::count(lastError.begin(), lastError.end(), '\n'), 1) << lastError;
        EXPECT_NE(lastError.find("plug"), std::string::npos) << lastError;
        EXPECT_TRUE(entriesOf(dir / "out").empty());
    }
}
