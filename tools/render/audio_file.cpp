#include "tools/render/audio_file.h"

#include <sndfile.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Render {

namespace {

// The temporary output of this run, removed by the signal handler when the
// user interrupts a render. A fixed buffer: the handler may not allocate.
char pendingTemp[4096];

extern "C" void removePendingAndDie(int signal)
{
    if (pendingTemp[0] != '\0')
        unlink(pendingTemp);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void guardTemp(const std::string& path)
{
    std::snprintf(pendingTemp, sizeof pendingTemp, "%s", path.c_str());
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        // A signal the caller has us ignore (a background job) stays ignored.
        struct sigaction current{};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            std::signal(signal, removePendingAndDie);
    }
}

void unguardTemp()
{
    pendingTemp[0] = '\0';
}

// libsndfile reads standard input for the name "-"; a file of that name is
// meant here.
std::string literalPath(const std::string& path)
{
    return path == "-" ? "./-" : path;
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
    case OutputFormat::Float32:
        break;
    }
    return SF_FORMAT_FLOAT;
}

} // namespace

InputFile::~InputFile()
{
    if (file != nullptr)
        sf_close(file);
}

bool InputFile::open(const std::string& path, std::string& error)
{
    SF_INFO info{};
    file = sf_open(literalPath(path).c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    name = path;
    if (info.channels < 1 || info.channels > 2)
    {
        error = path + " has " + std::to_string(info.channels) + " channels; only mono and stereo are supported";
        return false;
    }
    channelCount = info.channels;
    sampleRate = info.samplerate;
    frameCount = info.frames;
    return true;
}

bool InputFile::read(SundraxHost::Audio& chunk, int64_t count, std::string& error)
{
    const int64_t wanted = std::min(count, frameCount - framesRead);
    interleaved.resize(static_cast<size_t>(wanted * channelCount));
    const sf_count_t got = wanted > 0 ? sf_readf_double(file, interleaved.data(), wanted) : 0;
    if (got != wanted)
    {
        error = "cannot read " + name + ": " + (sf_error(file) ? sf_strerror(file) : "the file ends early");
        return false;
    }
    framesRead += got;
    chunk.assign(static_cast<size_t>(channelCount), std::vector<double>(static_cast<size_t>(got)));
    for (int64_t k = 0; k < got; ++k)
        for (int c = 0; c < channelCount; ++c)
            chunk[static_cast<size_t>(c)][static_cast<size_t>(k)] = interleaved[static_cast<size_t>(k * channelCount + c)];
    return true;
}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::discard()
{
    if (file != nullptr)
    {
        sf_close(file);
        file = nullptr;
    }
    if (!tempPath.empty())
    {
        unlink(tempPath.c_str());
        tempPath.clear();
        unguardTemp();
    }
}

bool OutputFile::create(const std::string& path, int channels, int rate, OutputFormat format, std::string& error)
{
    finalPath = path;
    channelCount = channels;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

    std::string pattern = folder + (slash == std::string::npos ? "/." : ".") + base + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemp(buffer.data());
    if (fd < 0)
    {
        error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    tempPath = buffer.data();
    guardTemp(tempPath);

    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtypeOf(format);
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr)
    {
        // libsndfile has closed the descriptor itself.
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        discard();
        return false;
    }
    // The PEAK chunk carries a time stamp: without it equal renders give equal bytes.
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // PCM saturates at full scale instead of wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

bool OutputFile::write(const SundraxHost::Audio& chunk, std::string& error)
{
    const size_t frames = chunk.empty() ? 0 : chunk[0].size();
    interleaved.resize(frames * static_cast<size_t>(channelCount));
    for (size_t k = 0; k < frames; ++k)
        for (size_t c = 0; c < static_cast<size_t>(channelCount); ++c)
            interleaved[k * static_cast<size_t>(channelCount) + c] = chunk[c][k];
    const sf_count_t wrote = sf_writef_double(file, interleaved.data(), static_cast<sf_count_t>(frames));
    if (wrote != static_cast<sf_count_t>(frames))
    {
        error = "cannot write " + finalPath + ": " + sf_strerror(file);
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error)
{
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0)
    {
        error = "cannot write " + finalPath + ": " + sf_error_number(closed);
        discard();
        return false;
    }
    if (std::rename(tempPath.c_str(), finalPath.c_str()) != 0)
    {
        error = "cannot write " + finalPath + ": " + std::strerror(errno);
        discard();
        return false;
    }
    tempPath.clear();
    unguardTemp();
    return true;
}

} // namespace Render
