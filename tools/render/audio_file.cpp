/*
 * Reads and writes audio through libsndfile, which never sees a path here: its virtual I/O
 * callbacks go to a ByteStream, either a file descriptor or a block of memory. InputFile owns its
 * stream, checks the header when it opens and then delivers exactly the frames asked for or fails.
 * OutputFile only borrows its stream, which must outlive it or its finish(). The order for output
 * is create, write, finish; finish reports errors that appear only when the file is closed.
 * Failures come back as false with a message in `error`.
 */
#include "tools/render/audio_file.h"

#include "tools/render/files.h"
#include "tools/render/text.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Render {

namespace {

// Standard error sent to /dev/null while libsndfile (or a decoder under it)
// works, so that its notes about a damaged file do not appear beside the
// tool's own message.
class QuietStandardError
{
public:
    // Redirects descriptor 2 for the whole process, so messages from other threads are lost too
    // while an object lives.
    QuietStandardError()
    {
        // Text already buffered belongs to the real standard error and must go out before the
        // switch.
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved copy there would be no way back, so standard error then stays as it is.
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStandardError()
    {
        // Anything still buffered from the quiet stretch goes to /dev/null before the real
        // descriptor returns.
        std::fflush(stderr);
        if (saved >= 0)
        {
            dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    }
    // A copy would restore and close the same saved descriptor twice.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

// `user` must have been a ByteStream* when it became void*, not a pointer to a derived class,
// since the cast back adjusts nothing.
ByteStream& streamOf(void* user)
{
    return *static_cast<ByteStream*>(user);
}

// The lambdas capture nothing, which lets them convert to the plain C function pointers libsndfile
// takes; the stream reaches them through `user`.
SF_VIRTUAL_IO virtualIo()
{
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* user) -> sf_count_t { return streamOf(user).length(); };
    io.seek = [](sf_count_t offset, int whence, void* user) -> sf_count_t {
        return streamOf(user).seek(offset, whence);
    };
    io.read = [](void* to, sf_count_t bytes, void* user) -> sf_count_t { return streamOf(user).read(to, bytes); };
    io.write = [](const void* from, sf_count_t bytes, void* user) -> sf_count_t {
        return streamOf(user).write(from, bytes);
    };
    io.tell = [](void* user) -> sf_count_t { return streamOf(user).tell(); };
    return io;
}

int subtypeOf(OutputFormat format)
{
    switch (format)
    {
    case OutputFormat::Float64:
        return SF_FORMAT_DOUBLE;
    case OutputFormat::Pcm24:
        return SF_FORMAT_PCM_24;
    case OutputFormat::Pcm16:
        return SF_FORMAT_PCM_16;
    // Shares the return after the switch, which also gives any value outside the enum a defined
    // result.
    case OutputFormat::Float32:
        break;
    }
    return SF_FORMAT_FLOAT;
}

// A new position within [0, limit] for a seek, or -1.
int64_t seekTarget(int64_t position, int64_t length, int64_t offset, int whence)
{
    // An unknown `whence` gives base -1 and is refused below. `length` serves only as the base for
    // SEEK_END and is no upper bound: length 100 and offset 20 give 120.
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position : whence == SEEK_END ? length : -1;
    // Checked before adding, so the sum can neither fall below 0 nor overflow: base 100 with
    // offset -101 is refused.
    if (base < 0 || (offset < 0 && -offset > base) || (offset > 0 && offset > INT64_MAX - base))
        return -1;
    return base + offset;
}

// Reads or writes until all `bytes` have moved, the file ends or an error
// stops it; the count that moved.
template <class Byte, class Transfer>
int64_t transferAll(Byte* at, int64_t bytes, Transfer transfer)
{
    int64_t done = 0;
    while (done < bytes)
    {
        const ssize_t n = transfer(at + done, static_cast<size_t>(bytes - done));
        // A signal interrupted the call before anything moved, so the same piece is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // An error after some bytes have moved also ends here; the caller sees a short count, not
        // -1.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

FileBytes::~FileBytes()
{
    // A descriptor that is only borrowed stays open for its owner.
    if (owns && fd >= 0)
        ::close(fd);
}

int64_t FileBytes::length()
{
    // fstat leaves the file position alone, unlike measuring by a seek to the end.
    struct stat info{};
    return fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

int64_t FileBytes::seek(int64_t offset, int whence)
{
    return lseek(fd, offset, whence);
}

int64_t FileBytes::read(void* to, int64_t bytes)
{
    return transferAll(static_cast<char*>(to), bytes, [this](char* at, size_t n) { return ::read(fd, at, n); });
}

int64_t FileBytes::write(const void* from, int64_t bytes)
{
    return transferAll(static_cast<const char*>(from), bytes,
                       [this](const char* at, size_t n) { return ::write(fd, at, n); });
}

int64_t FileBytes::tell()
{
    return lseek(fd, 0, SEEK_CUR);
}

int64_t MemoryBytes::seek(int64_t offset, int whence)
{
    const int64_t target = seekTarget(position, length(), offset, whence);
    // A refused seek leaves the position where it was.
    if (target >= 0)
        position = target;
    return target;
}

int64_t MemoryBytes::read(void* to, int64_t bytes)
{
    // With 100 bytes and position 90, a request for 20 gives 10. After a seek to 120 the remainder
    // is -20, which the max turns into 0.
    const int64_t n = std::max<int64_t>(0, std::min(bytes, length() - position));
    if (n > 0)
        std::memcpy(to, data.data() + position, static_cast<size_t>(n));
    position += n;
    return n;
}

int64_t MemoryBytes::write(const void* from, int64_t bytes)
{
    if (bytes <= 0)
        return 0;
    const auto end = static_cast<size_t>(position + bytes);
    // Only ever grows: libsndfile goes back to rewrite the header, and that must not cut off the
    // audio behind it. A gap left by a seek past the end is filled with zeros.
    if (data.size() < end)
        data.resize(end);
    std::memcpy(data.data() + position, from, static_cast<size_t>(bytes));
    position += bytes;
    return bytes;
}

InputFile::~InputFile()
{
    // Closed here, before the members are destroyed, because libsndfile may still call into
    // `source`.
    if (file != nullptr)
        sf_close(file);
}

bool InputFile::open(std::unique_ptr<ByteStream> bytes, const std::string& fileName, std::string& error)
{
    // Kept as a member because libsndfile holds the bare pointer for as long as the file is open.
    source = std::move(bytes);
    name = fileName;
    SF_VIRTUAL_IO io = virtualIo();
    // libsndfile expects a zero format when it opens a file for reading, except for raw data.
    SF_INFO info{};
    {
        QuietStandardError quiet;
        file = sf_open_virtual(&io, SFM_READ, &info, source.get());
    }
    if (file == nullptr)
    {
        error = "cannot read " + quoted(name) + ": not a readable audio file";
        return false;
    }
    if (info.channels < 1 || info.channels > 2)
    {
        error = quoted(name) + " has " + std::to_string(info.channels) + " channels; only mono and stereo are supported";
        return false;
    }
    // Zero frames pass, so an empty but well-formed file opens.
    if (info.samplerate < 1 || info.frames < 0)
    {
        error = "cannot read " + quoted(name) + ": its header is damaged";
        return false;
    }
    channelCount = info.channels;
    sampleRate = info.samplerate;
    frameCount = info.frames;
    return true;
}

bool InputFile::open(const std::string& path, std::string& error)
{
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return false;
    // FileBytes owns the descriptor from here on, so it is closed even if the audio file is
    // refused.
    return open(std::make_unique<FileBytes>(fd, true), path, error);
}

// All or nothing: a short read fails and leaves framesRead unchanged, though `to` may be partly
// filled. Callers must not ask for more frames than remain.
bool InputFile::delivered(int64_t got, int64_t wanted, std::string& error)
{
    if (got != wanted)
    {
        error = "cannot read " + quoted(name) + ": " + (sf_error(file) ? sf_strerror(file) : "the file ends early");
        return false;
    }
    framesRead += got;
    return true;
}

bool InputFile::read(float* to, int64_t count, std::string& error)
{
    QuietStandardError quiet;
    // A count of 0 succeeds without calling the library; a negative one fails, since 0 differs
    // from it.
    return delivered(count > 0 ? sf_readf_float(file, to, count) : 0, count, error);
}

bool InputFile::read(double* to, int64_t count, std::string& error)
{
    QuietStandardError quiet;
    return delivered(count > 0 ? sf_readf_double(file, to, count) : 0, count, error);
}

OutputFile::~OutputFile()
{
    // Reached with an open file only if finish() was not called; the result of closing is then
    // lost.
    if (file != nullptr)
        sf_close(file);
}

bool OutputFile::create(ByteStream& bytes, const std::string& fileName, int channels, int rate, OutputFormat format,
                        std::string& error)
{
    name = fileName;
    SF_VIRTUAL_IO io = virtualIo();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtypeOf(format);
    file = sf_open_virtual(&io, SFM_WRITE, &info, &bytes);
    if (file == nullptr)
    {
        // No handle exists after a failed open; with a null one libsndfile describes the last
        // failure to open.
        error = "cannot write " + quoted(name) + ": " + sf_strerror(nullptr);
        return false;
    }
    // The PEAK chunk carries a time stamp: without it equal renders give equal bytes.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // PCM saturates at full scale instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

bool OutputFile::wrote(int64_t written, int64_t wanted, std::string& error)
{
    // A short count without a library error is put down to a full disk.
    if (written == wanted)
        return true;
    error = "cannot write " + quoted(name) + ": " + (sf_error(file) ? sf_strerror(file) : "the disk is full");
    return false;
}

bool OutputFile::write(const float* from, int64_t frames, std::string& error)
{
    // Counts frames, not samples: 512 stereo frames read 1024 interleaved values from `from`.
    return wrote(sf_writef_float(file, from, frames), frames, error);
}

bool OutputFile::write(const double* from, int64_t frames, std::string& error)
{
    return wrote(sf_writef_double(file, from, frames), frames, error);
}

bool OutputFile::finish(std::string& error)
{
    // Closing completes the header, so a write can still fail here. The handle is gone afterwards
    // whatever the result, hence the null for the destructor and a message made from the code
    // alone.
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0)
    {
        error = "cannot write " + quoted(name) + ": " + sf_error_number(closed);
        return false;
    }
    return true;
}

} // namespace Render
