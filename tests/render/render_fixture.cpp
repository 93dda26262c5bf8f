/*
 * Runs the renderer as a child process and supplies what its tests need around that: input audio,
 * hand-built state records, and readers and comparisons for the results. RenderTool::run() is the
 * usual path: it opens two capture files, start() spawns the tool with them as its standard
 * streams, finish() polls for the exit code, and the captured text ends up in lastOutput and
 * lastError. A test that must act while the tool runs calls start() and finish() itself, and
 * finish() is what reaps the child. Files live in a temporary folder made for each test and
 * removed after it.
 */
#include "tests/render/render_fixture.h"

#include "params/presets.h"
#include "tests/support/preset_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. start() passes it on so that the child gets the
// test's environment.
extern char** environ;

namespace RenderTest {

// Plucked-string-like test input: decaying notes every 0.25 s whose peaks
// range from far above to below the default threshold. The second channel
// is a fifth higher so the mono sum is not one channel doubled.
Audio pluckedInput(int channels, double seconds, double peak)
{
    const size_t frames = static_cast<size_t>(seconds * kRate);
    Audio audio(static_cast<size_t>(channels), std::vector<double>(frames));
    for (int c = 0; c < channels; ++c)
    {
        const double hz = c == 0 ? 110.0 : 165.0;
        for (size_t k = 0; k < frames; ++k)
        {
            const double t = static_cast<double>(k) / kRate;
            const int note = static_cast<int>(t / 0.25);
            // Levels cycle through peak times 1, 0.4, 0.16 and 0.064. With peak 0.8, t = 0.6 falls
            // in note 2 at age 0.1: level 0.128, envelope 0.128 * exp(-1.25), about 0.037.
            const double level = peak * std::pow(0.4, note % 4);
            const double age = t - note * 0.25;
            const double envelope = level * std::exp(-age / 0.08);
            const double phase = 2.0 * kPi * hz * t;
            // `peak` bounds the envelope, not the samples: the second harmonic can lift them above
            // it, to at most 1.4 times. The cast to float drops the bits a 32-bit float file could
            // not hold, so such a file can store the samples exactly.
            audio[static_cast<size_t>(c)][k] =
                static_cast<float>(envelope * (std::sin(phase) + 0.4 * std::sin(2.0 * phase + 0.7)));
        }
    }
    return audio;
}

// Needs at least one channel, and all channels as long as the first. A failed ASSERT returns from
// this helper only; the calling test runs on unless it checks for the failure.
void writeWav(const fs::path& path, const Audio& audio, int rate, int subtype)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = static_cast<int>(audio.size());
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const size_t frames = audio[0].size();
    std::vector<double> interleaved(frames * audio.size());
    // libsndfile wants the channels interleaved: in stereo, frame 3 of channel 1 goes to index 3 *
    // 2 + 1 = 7.
    for (size_t k = 0; k < frames; ++k)
        for (size_t c = 0; c < audio.size(); ++c)
            interleaved[k * audio.size() + c] = audio[c][k];
    EXPECT_EQ(sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames)),
              static_cast<sf_count_t>(frames));
    sf_close(file);
}

WavFile readWav(const fs::path& path)
{
    WavFile wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        // Recorded as a failure without ending the test, since ASSERT cannot be used in a function
        // that returns a value. The caller gets a WavFile without samples.
        ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
        return wav;
    }
    wav.channels = info.channels;
    wav.rate = info.samplerate;
    wav.format = info.format;
    std::vector<double> interleaved(static_cast<size_t>(info.frames * info.channels));
    sf_readf_double(file, interleaved.data(), info.frames);
    sf_close(file);
    wav.samples.assign(static_cast<size_t>(info.channels), std::vector<double>(static_cast<size_t>(info.frames)));
    for (size_t k = 0; k < static_cast<size_t>(info.frames); ++k)
        for (size_t c = 0; c < static_cast<size_t>(info.channels); ++c)
            wav.samples[c][k] = interleaved[k * static_cast<size_t>(info.channels) + c];
    return wav;
}

// Samples stay interleaved and are read as integers, so 16-bit files compare exactly. An
// unreadable file gives an empty vector and, unlike in readWav(), no recorded failure.
std::vector<short> readPcm16(const fs::path& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

std::string readBytes(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readByteVector(const fs::path& path)
{
    const std::string bytes = readBytes(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

::testing::AssertionResult sameContent(const std::string& x, const std::string& y)
{
    if (x == y)
        return ::testing::AssertionSuccess();
    // Passing both ends makes the search stop at the shorter string. For "abc" and "abcd" the
    // reported byte is 3, counted from 0.
    const auto diff = std::mismatch(x.begin(), x.end(), y.begin(), y.end());
    return ::testing::AssertionFailure() << x.size() << " and " << y.size() << " bytes, different from byte "
                                         << (diff.first - x.begin());
}

::testing::AssertionResult sameBytes(const fs::path& a, const fs::path& b)
{
    return sameContent(readBytes(a), readBytes(b)) << " (" << a.filename() << " and " << b.filename() << ")";
}

std::set<std::string> entriesOf(const fs::path& folder)
{
    // Directory order is unspecified; the set sorts the names, so they compare with a fixed list.
    // Subfolders are listed but not entered.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A processor state record built field by field.
std::vector<uint8_t> processorRecord(const double (&values)[Mini::kParamCount])
{
    std::vector<uint8_t> bytes;
    TestSupport::putLittleEndian(bytes, 0x53445831, 4);
    TestSupport::putLittleEndian(bytes, 1, 4);
    for (double v : values)
    {
        uint64_t bits = 0;
        // Copies the bit pattern, so NaN and -0.0 keep their exact bits. 1.0 is 0x3FF0000000000000
        // and is stored as six zero bytes, then F0 and 3F.
        std::memcpy(&bits, &v, 8);
        TestSupport::putLittleEndian(bytes, bits, 8);
    }
    return bytes;
}

std::vector<uint8_t> controllerRecord(int appearance)
{
    std::vector<uint8_t> bytes;
    TestSupport::putLittleEndian(bytes, 0x53445549, 4);
    TestSupport::putLittleEndian(bytes, 1, 4);
    // The cast lets a test write values out of range: -1 becomes four bytes of FF.
    TestSupport::putLittleEndian(bytes, static_cast<uint32_t>(appearance), 4);
    return bytes;
}

// The values of the preset at `index` with Threshold set to `thresholdDbfs`.
void presetWithThreshold(int index, double thresholdDbfs, double (&values)[Mini::kParamCount])
{
    std::copy(std::begin(Mini::presets[index].values), std::end(Mini::presets[index].values), values);
    // Maps -60 to -6 dBFS onto 0 to 1: -33 gives 27 / 54 = 0.5. Nothing is clamped, so a threshold
    // outside that span gives a value outside 0 to 1.
    values[Mini::kThreshold] = (thresholdDbfs + 60.0) / 54.0;
}

bool silent(const Audio& audio)
{
    for (const auto& channel : audio)
        for (double v : channel)
            if (v != 0.0)
                return false;
    return true;
}

void RenderTool::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "sundrax-render-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place, so `pattern` holds the
    // real path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // A folder apart from the capture files that run() puts in `dir`, so a test can check that the
    // tool left nothing in it.
    fs::create_directory(dir / "out");
}

void RenderTool::TearDown()
{
    fs::remove_all(dir);
}

pid_t RenderTool::start(const std::vector<std::string>& args, const ChildIo& io)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int fds[3] = {io.in, io.out, io.err};
    // A descriptor of -1 becomes /dev/null, so the tool does not inherit the test's own stream.
    // dup2 clears close-on-exec on the copy, while originals opened with O_CLOEXEC close in the
    // child. A pipe's write end left open there would keep the tool from seeing the end of its
    // input.
    for (int target = 0; target < 3; ++target)
        if (fds[target] >= 0)
            posix_spawn_file_actions_adddup2(&actions, fds[target], target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    std::vector<std::string> all{SUNDRAX_RENDER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of `all`, which must neither grow nor go away before
    // posix_spawn returns.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SUNDRAX_RENDER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

int RenderTool::finish(pid_t pid)
{
    // A failed start() arrives here as -1. To waitpid that would mean any child, and to kill every
    // process it may signal.
    if (pid <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    for (;;)
    {
        // WNOHANG returns 0 while the child still runs, which leaves room to check the deadline
        // between polls.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "sundrax-render did not finish in " << kDeadline.count() << " s";
            kill(pid, SIGKILL);
            // Waits for the killed child so that it does not stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Death by a signal gives -1, which no real exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Output goes to files, not pipes: nobody reads while finish() waits, and a full pipe would block
// the tool until the deadline.
int RenderTool::run(const std::vector<std::string>& args, int in)
{
    const std::string outPath = (dir / "stdout.txt").string();
    const std::string errPath = (dir / "stderr.txt").string();
    ChildIo io;
    io.in = in;
    io.out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    io.err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int code = finish(start(args, io));
    close(io.out);
    close(io.err);
    lastOutput = readBytes(outPath);
    lastError = readBytes(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return code;
}

// write() may take only part of the bytes, so the loop goes on from where it stopped and repeats a
// call that a signal interrupted. Any other error ends it without a report, and the reader gets
// shorter input.
void writeAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();)
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// The factory preset files the build wrote.
std::string factoryPreset(const char* name)
{
    return (fs::path(SUNDRAX_FACTORY_PRESETS) / "Sundrax DSP" / "Sundrax" / name).string();
}

} // namespace RenderTest
