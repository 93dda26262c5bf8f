#pragma once
// Audio files through libsndfile: a reader for the input and a writer that
// builds the output in a temporary file beside it and renames it into place
// only when everything has been written, so a failed run leaves nothing.

#include "host/processor_driver.h"
#include "tools/render/options.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace Render {

class InputFile
{
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool open(const std::string& path, std::string& error);
    int channels() const { return channelCount; }
    int rate() const { return sampleRate; }
    int64_t frames() const { return frameCount; }

    // Reads the next `count` frames (fewer at the end) into planar `chunk`.
    // False with a message on a read error.
    bool read(SundraxHost::Audio& chunk, int64_t count, std::string& error);

private:
    SNDFILE* file = nullptr;
    std::string name;
    int channelCount = 0;
    int sampleRate = 0;
    int64_t frameCount = 0;
    int64_t framesRead = 0;
    std::vector<double> interleaved;
};

class OutputFile
{
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the temporary file unless commit() succeeded.
    ~OutputFile();

    // Creates the temporary WAV file in the folder of `path`.
    bool create(const std::string& path, int channels, int rate, OutputFormat format, std::string& error);
    bool write(const SundraxHost::Audio& chunk, std::string& error);
    // Closes the file and renames it to the final path.
    bool commit(std::string& error);

private:
    void discard();

    SNDFILE* file = nullptr;
    std::string finalPath;
    std::string tempPath;
    int channelCount = 0;
    std::vector<double> interleaved;
};

} // namespace Render
