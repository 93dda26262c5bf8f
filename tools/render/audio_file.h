#pragma once
// Audio files through libsndfile, read and written over byte streams: a
// file descriptor for the tool, memory for the fuzzers and benchmarks; the
// decoding and encoding code is the same for both.

#include "tools/render/options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace Render {

// Random-access bytes under an audio file. Positions and counts in bytes;
// -1 for a failed seek or tell.
class ByteStream
{
public:
    virtual ~ByteStream() = default;
    virtual int64_t length() = 0;
    virtual int64_t seek(int64_t offset, int whence) = 0; // SEEK_SET, SEEK_CUR, SEEK_END
    virtual int64_t read(void* to, int64_t bytes) = 0;
    virtual int64_t write(const void* from, int64_t bytes) = 0;
    virtual int64_t tell() = 0;
};

// An open file descriptor; closed with the stream when owned.
class FileBytes : public ByteStream
{
public:
    FileBytes(int descriptor, bool owned) : fd(descriptor), owns(owned) {}
    ~FileBytes() override;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    int64_t length() override;
    int64_t seek(int64_t offset, int whence) override;
    int64_t read(void* to, int64_t bytes) override;
    int64_t write(const void* from, int64_t bytes) override;
    int64_t tell() override;

private:
    int fd;
    bool owns;
};

// Bytes in memory, growing as they are written.
class MemoryBytes : public ByteStream
{
public:
    MemoryBytes() = default;
    explicit MemoryBytes(std::vector<uint8_t> content) : data(std::move(content)) {}

    int64_t length() override { return static_cast<int64_t>(data.size()); }
    int64_t seek(int64_t offset, int whence) override;
    int64_t read(void* to, int64_t bytes) override;
    int64_t write(const void* from, int64_t bytes) override;
    int64_t tell() override { return position; }

    const std::vector<uint8_t>& bytes() const { return data; }

private:
    std::vector<uint8_t> data;
    int64_t position = 0;
};

class InputFile
{
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens the audio file in `bytes`; `name` is what messages call it.
    // False with a one-line message when it is not an audio file that
    // libsndfile reads, or not mono or stereo. The library's own notes on
    // standard error are held back.
    bool open(std::unique_ptr<ByteStream> bytes, const std::string& name, std::string& error);
    // The same for a regular file at `path`.
    bool open(const std::string& path, std::string& error);

    int channels() const { return channelCount; }
    int rate() const { return sampleRate; }
    int64_t frames() const { return frameCount; }

    // Reads the next `count` frames, interleaved, into `to`; `count` must not
    // pass the frames that remain. False with a message when the file
    // delivers fewer.
    bool read(float* to, int64_t count, std::string& error);
    bool read(double* to, int64_t count, std::string& error);

private:
    bool delivered(int64_t got, int64_t wanted, std::string& error);

    std::unique_ptr<ByteStream> source;
    SNDFILE* file = nullptr;
    std::string name;
    int channelCount = 0;
    int sampleRate = 0;
    int64_t frameCount = 0;
    int64_t framesRead = 0;
};

// A WAV file written into `bytes`, as the tool's output is.
class OutputFile
{
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // `name` is what messages call the file. The stream is the caller's and
    // must outlive this object.
    bool create(ByteStream& bytes, const std::string& name, int channels, int rate, OutputFormat format,
                std::string& error);
    // Interleaved frames.
    bool write(const float* from, int64_t frames, std::string& error);
    bool write(const double* from, int64_t frames, std::string& error);
    // Writes the header's final sizes; false when the data did not all go out.
    bool finish(std::string& error);

private:
    bool wrote(int64_t written, int64_t wanted, std::string& error);

    SNDFILE* file = nullptr;
    std::string name;
};

} // namespace Render
