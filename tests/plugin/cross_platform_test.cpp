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

std::string bytesOf(const Audio& audio)
{
    std::string bytes;
    for (const auto& channel : audio)
        bytes += bytesOf(channel);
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
        write(r.file, bytesOf(PinnedRenders::render(effect->component(), r.job, r.sampleSize, r.block)));
    write(kMathFile, mathResults());
}

#else

std::string readFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Samples (doubles) that differ, with the first few described.
::testing::AssertionResult sameBits(const std::string& name, const std::string& windows, const std::string& native)
{
    if (windows.size() != native.size())
        return ::testing::AssertionFailure() << name << ": " << windows.size() << " bytes from Windows, "
                                             << native.size() << " here";
    size_t differing = 0;
    std::ostringstream first;
    for (size_t at = 0; at + sizeof(double) <= native.size(); at += sizeof(double))
        if (std::memcmp(windows.data() + at, native.data() + at, sizeof(double)) != 0)
        {
            if (differing++ < 5)
            {
                double w, l;
                std::memcpy(&w, windows.data() + at, sizeof w);
                std::memcpy(&l, native.data() + at, sizeof l);
                first << "\n  value " << at / sizeof(double) << ": Windows " << w << ", Linux " << l;
            }
        }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << differing << " of " << native.size() / sizeof(double)
                                         << " values differ" << first.str();
}

TEST(CrossPlatform, LinuxRendersTheBitsWindowsRendered)
{
    const char* dir = std::getenv("SUNDRAX_WINDOWS_RENDERS");
    if (!dir || !*dir)
        GTEST_SKIP() << "SUNDRAX_WINDOWS_RENDERS names no folder of Windows renders";
    auto effect = loadEffect();
    ASSERT_TRUE(effect);
    size_t renders = 0;
    for (const PinnedRenders::Identity& r : PinnedRenders::identitySet())
    {
        bool ok = false;
        const std::string windows = readFile(std::string(dir) + "/" + r.file, ok);
        ASSERT_TRUE(ok) << "no Windows render " << r.file << " in " << dir;
        EXPECT_TRUE(sameBits(r.file, windows,
                             bytesOf(PinnedRenders::render(effect->component(), r.job, r.sampleSize, r.block))));
        ++renders;
    }
    bool ok = false;
    const std::string windows = readFile(std::string(dir) + "/" + kMathFile, ok);
    ASSERT_TRUE(ok) << "no " << kMathFile << " in " << dir;
    EXPECT_TRUE(sameBits(kMathFile, windows, mathResults()));
    std::printf("compared %zu renders and %zu results of e^x and 10^x\n", renders,
                windows.size() / sizeof(double));
}

#endif

} // namespace
} // namespace PluginTests
