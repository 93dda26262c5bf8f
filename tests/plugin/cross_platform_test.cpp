// The Windows DLL and the Linux bundle render the same bits. Under Wine, the
// Windows test run writes the raw output of every render of the
// cross-platform set (and the results of e^x and 10^x over a set of
// arguments, from the same code built for Windows) into identity-renders/
// of its build tree. The native test, run after it with
// SUNDRAX_WINDOWS_RENDERS naming that folder, makes the same renders and
// compares them bit for bit; without the variable it has nothing to compare
// and is skipped.
#include "tests/plugin/plugin_fixture.h"

#include "processor/math/rounded_exp.h"
#include "tests/support/math_arguments.h"
#include "tests/support/pinned_renders.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#if defined(_WIN32)
#include <filesystem>
#endif

namespace PluginTests {
namespace {

using PinnedRenders::Audio;

std::string bytesOf(const std::vector<double>& values)
{
    std::string bytes(values.size() * sizeof(double), '\0');
    if (!values.empty())
        std::memcpy(&bytes[0], values.data(), bytes.size()); // both builds are little-endian
    return bytes;
}

// In the sample type the host exchanged: 32-bit renders as floats.
std::string bytesOf(const Audio& audio, int32 sampleSize)
{
    std::string bytes;
    for (const auto& channel : audio)
    {
        if (sampleSize == kSample64)
        {
            bytes += bytesOf(channel);
            continue;
        }
        const std::vector<float> narrow(channel.begin(), channel.end());
        bytes.append(reinterpret_cast<const char*>(narrow.data()), narrow.size() * sizeof(float));
    }
    return bytes;
}

// The results of both functions over the shared arguments: e^x first.
std::string mathResults()
{
    std::vector<double> results;
    for (double x : MathArguments::expArguments())
        results.push_back(Sundrax::Rounded::exp(x));
    for (double x : MathArguments::exp10Arguments())
        results.push_back(Sundrax::Rounded::exp10(x));
    return bytesOf(results);
}

constexpr const char* kMathFile = "rounded-exp.raw";

#if defined(_WIN32)

TEST(CrossPlatform, WritesRenders)
{
    const std::filesystem::path dir = "identity-renders";
    std::filesystem::create_directories(dir);
    auto write = [&dir](const std::string& name, const std::string& bytes) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        EXPECT_TRUE(out.good()) << name;
    };
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    for (const PinnedRenders::Identity& r : PinnedRenders::identitySet())
        write(r.file, bytesOf(PinnedRenders::render(effect->component(), r.job, r.sampleSize, r.block), r.sampleSize));
    write(kMathFile, mathResults());
}

#else

std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Values (doubles or floats) that differ, with the first few described.
::testing::AssertionResult sameBits(const std::string& name, const std::string& windows, const std::string& native,
                                    size_t width)
{
    if (windows.size() != native.size())
        return ::testing::AssertionFailure() << name << ": " << windows.size() << " bytes from Windows, "
                                             << native.size() << " here";
    auto value = [width](const std::string& bytes, size_t at) {
        if (width == sizeof(float))
        {
            float f;
            std::memcpy(&f, bytes.data() + at, sizeof f);
            return static_cast<double>(f);
        }
        double d;
        std::memcpy(&d, bytes.data() + at, sizeof d);
        return d;
    };
    size_t differing = 0;
    std::ostringstream first;
    for (size_t at = 0; at + width <= native.size(); at += width)
        if (std::memcmp(windows.data() + at, native.data() + at, width) != 0 && differing++ < 5)
            first << "\n  value " << at / width << ": Windows " << value(windows, at) << ", Linux "
                  << value(native, at);
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << differing << " of " << native.size() / width
                                         << " values differ" << first.str();
}

TEST(CrossPlatform, LinuxRendersTheBitsWindowsRendered)
{
    const char* dir = std::getenv("SUNDRAX_WINDOWS_RENDERS");
    if (!dir || !*dir)
        GTEST_SKIP() << "SUNDRAX_WINDOWS_RENDERS names no folder of Windows renders";
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    size_t renders = 0, samples = 0;
    for (const PinnedRenders::Identity& r : PinnedRenders::identitySet())
    {
        bool ok = false;
        const std::string windows = readFile(std::string(dir) + "/" + r.file, ok);
        ASSERT_TRUE(ok) << "no Windows render " << r.file << " in " << dir;
        EXPECT_TRUE(sameBits(r.file, windows,
                             bytesOf(PinnedRenders::render(effect->component(), r.job, r.sampleSize, r.block),
                                     r.sampleSize),
                             r.sampleSize == kSample64 ? sizeof(double) : sizeof(float)));
        ++renders;
        samples += windows.size() / (r.sampleSize == kSample64 ? sizeof(double) : sizeof(float));
    }
    bool ok = false;
    const std::string windows = readFile(std::string(dir) + "/" + kMathFile, ok);
    ASSERT_TRUE(ok) << "no " << kMathFile << " in " << dir;
    EXPECT_TRUE(sameBits(kMathFile, windows, mathResults(), sizeof(double)));
    std::printf("compared %zu renders (%zu samples) and %zu results of e^x and 10^x\n", renders, samples,
                windows.size() / sizeof(double));
}

#endif

} // namespace
} // namespace PluginTests
