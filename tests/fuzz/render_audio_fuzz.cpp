// The renderer's audio file reading: any bytes as an input file, decoded by
// the code the tool uses (libsndfile over a byte stream); and the tool's
// writer in every output format, read back.
//
// Input: the file's bytes.
//
// Properties: a refused file gives one plain error line. An accepted one is
// mono or stereo at a rate of at least 1 Hz, and its frames (the first
// 16384) are read within their buffers (the sanitizers watch) as the tool
// reads them: read as float they equal the double reading narrowed, so a
// 32-bit render that reads floats directly hears what it heard through
// doubles. What was read, written by the tool's writer as f32 or f64 and
// read back, is the same bits; as pcm24 or pcm16 it is within two steps of
// the value clipped to full scale.

#include "tests/fuzz/fuzz_support.h"
#include "tools/render/audio_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SundraxFuzz;

namespace {

constexpr int64_t kMaxFrames = 16384;
constexpr int64_t kChunkFrames = 1000; // not a divisor of kMaxFrames: chunks of every length

void checkMessage(const std::string& error)
{
    FUZZ_CHECK(!error.empty(), "refused without a message");
    for (unsigned char c : error)
        FUZZ_CHECK(c >= 0x20 && c != 0x7F, "the message holds the control character 0x%02x: %s", c, error.c_str());
}

bool sameBits(float a, double b)
{
    const float narrowed = static_cast<float>(b);
    return std::memcmp(&a, &narrowed, sizeof a) == 0 || (std::isnan(a) && std::isnan(narrowed));
}

// Reads up to kMaxFrames frames; false when the reader refused.
template <class Sample>
bool readFrames(const uint8_t* data, size_t size, std::vector<Sample>& frames, int& channels, int& rate,
                std::string& error)
{
    Render::InputFile input;
    if (!input.open(std::make_unique<Render::MemoryBytes>(std::vector<uint8_t>(data, data + size)), "input", error))
        return false;
    channels = input.channels();
    rate = input.rate();
    FUZZ_CHECK(channels == 1 || channels == 2, "%d channels accepted", channels);
    FUZZ_CHECK(rate >= 1, "a rate of %d accepted", rate);
    FUZZ_CHECK(input.frames() >= 0, "%lld frames", static_cast<long long>(input.frames()));
    const int64_t total = std::min(input.frames(), kMaxFrames);
    // Exactly the frames asked for, each chunk into a buffer of its own size.
    for (int64_t done = 0; done < total;)
    {
        const int64_t n = std::min(kChunkFrames, total - done);
        std::vector<Sample> chunk(static_cast<size_t>(n * channels));
        if (!input.read(chunk.data(), n, error))
            return false;
        frames.insert(frames.end(), chunk.begin(), chunk.end());
        done += n;
    }
    return true;
}

void roundTrip(const std::vector<float>& frames, int channels, int rate)
{
    using Render::OutputFormat;
    for (OutputFormat format : {OutputFormat::Float32, OutputFormat::Float64, OutputFormat::Pcm24, OutputFormat::Pcm16})
    {
        Render::MemoryBytes bytes;
        std::string error;
        {
            Render::OutputFile output;
            // A rate the reader took but a WAV header cannot hold is refused
            // with a message.
            if (!output.create(bytes, "output", channels, rate, format, error))
            {
                checkMessage(error);
                return;
            }
            const auto count = static_cast<int64_t>(frames.size()) / channels;
            FUZZ_CHECK(output.write(frames.data(), count, error), "cannot write: %s", error.c_str());
            FUZZ_CHECK(output.finish(error), "cannot finish: %s", error.c_str());
        }
        std::vector<double> back;
        int backChannels = 0;
        int backRate = 0;
        FUZZ_CHECK(readFrames(bytes.bytes().data(), bytes.bytes().size(), back, backChannels, backRate, error),
                   "the tool cannot read what it wrote: %s", error.c_str());
        FUZZ_CHECK(backChannels == channels && backRate == rate, "the written file's shape changed");
        FUZZ_CHECK(back.size() == frames.size(), "%zu samples written, %zu read back", frames.size(), back.size());
        // PCM is written scaled by 2^(n-1) - 1 and read back divided by
        // 2^(n-1): within two steps of what went in.
        const double step = format == OutputFormat::Pcm24 ? 1.0 / 8388608.0 : 1.0 / 32768.0;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const double written = frames[i];
            if (format == OutputFormat::Float32 || format == OutputFormat::Float64)
                FUZZ_CHECK(sameBits(frames[i], back[i]), "sample %zu: wrote %.9g, read %.9g", i, written, back[i]);
            else if (!std::isnan(written))
            {
                const double clipped = std::clamp(written, -1.0, 1.0 - step);
                FUZZ_CHECK(std::fabs(back[i] - clipped) <= 2.0 * step, "sample %zu: wrote %.9g, read %.9g", i, written,
                           back[i]);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<double> asDouble;
    std::vector<float> asFloat;
    int channels = 0;
    int rate = 0;
    std::string error;
    if (!readFrames(data, size, asDouble, channels, rate, error))
    {
        checkMessage(error);
        return 0;
    }
    int floatChannels = 0;
    int floatRate = 0;
    std::string floatError;
    const bool floatRead = readFrames(data, size, asFloat, floatChannels, floatRate, floatError);
    FUZZ_CHECK(floatRead, "read as doubles but not as floats: %s", floatError.c_str());
    FUZZ_CHECK(asFloat.size() == asDouble.size(), "%zu samples as float, %zu as double", asFloat.size(),
               asDouble.size());
    for (size_t i = 0; i < asFloat.size(); ++i)
        FUZZ_CHECK(sameBits(asFloat[i], asDouble[i]), "sample %zu: %.9g as float, %.17g as double", i, asFloat[i],
                   asDouble[i]);
    roundTrip(asFloat, channels, rate);
    return 0;
}
