/*
 * Opens inputs as seekable descriptors and puts outputs in place only once they are complete. An
 * output passes through resolveOutput, then PendingFile's create, write and close, and last
 * through commitFiles, which handles a set of files together. Until then the content sits in a
 * temporary file, which discard or the destructor removes. Named temporaries are also listed in a
 * process-wide table that the signal handler reads, so each step that makes or renames one has to
 * keep that table in step.
 */
#include "tools/render/files.h"

#include "tools/render/text.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Render {

namespace {

// The temporary files of this run, removed by the signal handler when the
// user interrupts it. Fixed buffers: the handler may not allocate.
constexpr int kMaxPending = 4;
constexpr size_t kMaxPathBytes = 4096;
// An empty string marks a free slot; static storage starts out all zero, so every slot is free at
// first.
char pendingPaths[kMaxPending][kMaxPathBytes];

// Calls only functions that are allowed in a signal handler. Restoring the default action and
// raising the signal again lets the parent process see a death by that signal, not an ordinary
// exit.
extern "C" void removePendingAndDie(int signal)
{
    for (auto& path : pendingPaths)
        if (path[0] != '\0')
            unlink(path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The path is stored before the handlers are installed, so a handler that runs finds it. Later
// calls leave an installed handler as it is.
void guard(const std::string& path)
{
    for (auto& slot : pendingPaths)
        if (slot[0] == '\0')
        {
            std::snprintf(slot, sizeof slot, "%s", path.c_str());
            break;
        }
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        // A signal the caller has us ignore (a background job) stays ignored.
        struct sigaction current{};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
            current.sa_handler != removePendingAndDie)
            std::signal(signal, removePendingAndDie);
    }
}

// Clearing the first byte is enough to free the slot, as both guard and the handler look at
// nothing else to tell whether it is in use.
void unguard(const std::string& path)
{
    for (auto& slot : pendingPaths)
        if (path == slot)
            slot[0] = '\0';
}

// "out.wav" gives ".", "/out.wav" gives "/" and "a/out.wav" gives "a".
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which resolveOutput takes as a folder.
std::string nameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new, empty file with a unique name beside `path`; -1 on failure.
int makeTemporary(const std::string& path, std::string& made)
{
    // The folder keeps its slash here, so "a/out.wav" becomes "a/.out.wav.XXXXXX" and a bare name
    // stays relative. Being in the same folder lets the later rename stay within one file system.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string pattern = folder + "." + nameOf(path) + ".XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        made = pattern;
    return fd;
}

// A file without a name in the temporary folder, gone when it is closed.
int anonymousTemporary()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only errors that mean unnamed files are unsupported lead to the fallback; others, such as a
    // missing folder or no permission, are returned with errno intact.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string made;
    const int named = makeTemporary(folder + "/sundrax-render", made);
    if (named >= 0)
        unlink(made.c_str());
    return named;
}

// Completes a message that already ends in "it ".
std::string fileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "is a folder";
    if (S_ISFIFO(mode) || S_ISSOCK(mode))
        return "is a pipe or socket, not a file";
    return "is not a regular file";
}

// A write may take fewer bytes than asked, so the rest is offered again from `done`. A result of
// zero would loop forever; it becomes ENOSPC so that the callers' strerror has something to
// report.
bool writeAll(int fd, const uint8_t* bytes, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Hands what `fd` delivers, chunk by chunk until its end, to `take`. False
// when a read fails (errno set) or `take` says stop.
template <class Take>
bool readChunks(int fd, Take&& take)
{
    for (;;)
    {
        uint8_t buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        // errno is then whatever `take` left, which for copyAll is the error of the failed write.
        if (!take(buffer, static_cast<size_t>(n)))
            return false;
    }
}

// Copies what `from` delivers until its end to `to`. False with errno set
// on failure.
bool copyAll(int from, int to)
{
    return readChunks(from, [to](const uint8_t* bytes, size_t size) { return writeAll(to, bytes, size); });
}

} // namespace

int openRegularFile(const std::string& path, std::string& error)
{
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info{};
    // Checks the open descriptor and not the path, so the file tested is the one that will be
    // read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = "cannot read " + quoted(path) + ": it " + fileKind(info.st_mode);
        ::close(fd);
        return -1;
    }
    // The flag was wanted only for the opening; reads through the returned descriptor use the
    // ordinary mode.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error)
{
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return false;
    std::vector<uint8_t> content;
    bool tooLarge = false;
    const bool ok = readChunks(fd, [&](const uint8_t* chunk, size_t size) {
        // Checked before the chunk is stored, so memory stays within the limit. Exactly `limit`
        // bytes pass: with 100000, chunks of 65536 and 34464 are accepted and one more byte is
        // refused.
        tooLarge = content.size() + size > limit;
        if (!tooLarge)
            content.insert(content.end(), chunk, chunk + size);
        return !tooLarge;
    });
    if (tooLarge)
        error = "cannot read " + quoted(path) + ": it is larger than " + std::to_string(limit) + " bytes";
    else if (!ok)
        error = "cannot read " + quoted(path) + ": " + std::strerror(errno);
    ::close(fd);
    // The caller's vector changes only on success.
    if (ok)
        bytes.swap(content);
    return ok;
}

int openStandardInput(std::string& error)
{
    struct stat info{};
    if (fstat(STDIN_FILENO, &info) != 0)
    {
        error = std::string("cannot read standard input: ") + std::strerror(errno);
        return -1;
    }
    if (isatty(STDIN_FILENO))
    {
        error = "standard input is a terminal: give INPUT.wav or send the audio through a pipe";
        return -1;
    }
    // A file already at its start can be used directly. One that an earlier reader has advanced is
    // copied like a pipe, so that the audio begins at offset zero of the descriptor returned.
    if (S_ISREG(info.st_mode) && lseek(STDIN_FILENO, 0, SEEK_CUR) == 0)
    {
        // A duplicate numbered 3 or higher, so the caller can close it and leave standard input
        // open. The two share one file position.
        const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            error = std::string("cannot read standard input: ") + std::strerror(errno);
        return fd;
    }
    // A pipe cannot seek, as audio decoding needs: its bytes go to a file first.
    const int copy = anonymousTemporary();
    if (copy < 0)
    {
        error = std::string("cannot make a temporary file for standard input: ") + std::strerror(errno);
        return -1;
    }
    // Copying leaves the position at the end, so it is rewound for the decoder.
    if (!copyAll(STDIN_FILENO, copy) || lseek(copy, 0, SEEK_SET) != 0)
    {
        error = std::string("cannot read standard input: ") + std::strerror(errno);
        ::close(copy);
        return -1;
    }
    return copy;
}

// Decides how `path` will be written and records its identity for sameFile, without creating or
// opening anything.
bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error)
{
    target = OutputTarget{};
    target.path = path;
    target.writePath = path;
    const auto refuse = [&](const std::string& why) {
        error = "cannot write " + quoted(path) + ": " + why;
        return false;
    };
    struct stat info{};
    if (path == "-")
    {
        if (fstat(STDOUT_FILENO, &info) != 0)
        {
            error = std::string("cannot write standard output: ") + std::strerror(errno);
            return false;
        }
        if (isatty(STDOUT_FILENO))
        {
            error = "standard output is a terminal: send the audio to a file or a pipe";
            return false;
        }
        target.kind = OutputTarget::Kind::StandardOutput;
        target.device = info.st_dev;
        target.inode = info.st_ino;
        return true;
    }
    // lstat sees a link itself, so a dangling link is not mistaken for a new file; it is refused
    // further down.
    if (lstat(path.c_str(), &info) != 0)
    {
        if (errno != ENOENT)
            return refuse(std::strerror(errno));
        // A new file: its folder must be there.
        const std::string name = nameOf(path);
        if (name.empty() || name == "." || name == "..")
            return refuse("it is a folder");
        struct stat folder{};
        if (stat(folderOf(path).c_str(), &folder) != 0)
            return refuse(std::strerror(errno));
        if (!S_ISDIR(folder.st_mode))
            return refuse(std::strerror(ENOTDIR));
        // A file that does not exist has no inode yet, so its folder's identity and its name stand
        // in for it.
        target.device = folder.st_dev;
        target.inode = folder.st_ino;
        target.newName = name;
        return true;
    }
    if (S_ISLNK(info.st_mode))
    {
        // Followed by the kernel's own rules (loops, protected links), then
        // named by its final target.
        if (stat(path.c_str(), &info) != 0)
            return refuse(errno == ENOENT ? "it is a symbolic link to a file that does not exist"
                                          : std::strerror(errno));
        char* resolved = realpath(path.c_str(), nullptr);
        if (resolved == nullptr)
            return refuse(std::strerror(errno));
        // The temporary file and the rename then act on the real file, and the link stays a link.
        target.writePath = resolved;
        std::free(resolved);
    }
    target.device = info.st_dev;
    target.inode = info.st_ino;
    if (S_ISREG(info.st_mode))
        return true;
    // A rename would replace the device or FIFO with a regular file, so these are opened and
    // written to instead.
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode))
    {
        target.kind = OutputTarget::Kind::InPlace;
        return true;
    }
    if (S_ISDIR(info.st_mode))
        return refuse("it is a folder");
    if (S_ISSOCK(info.st_mode))
        return refuse("it is a socket");
    return refuse("it is not a regular file");
}

bool sameFile(const OutputTarget& a, const OutputTarget& b)
{
    // Two new files in one folder share device and inode and differ only by name. Existing files
    // have an empty newName, so hard links to one file count as the same.
    return a.device == b.device && a.inode == b.inode && a.newName == b.newName;
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::discard()
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
    if (!tempPath.empty())
    {
        // Unlinked before it is unguarded: a signal between the two makes the handler try a name
        // that is already gone, instead of leaving the file behind.
        unlink(tempPath.c_str());
        unguard(tempPath);
        tempPath.clear();
    }
}

bool PendingFile::create(const OutputTarget& output, std::string& error)
{
    // A reused object first drops what it held.
    discard();
    target = output;
    if (target.kind != OutputTarget::Kind::File)
    {
        fd = anonymousTemporary();
        if (fd < 0)
        {
            error = "cannot make a temporary file for " + quoted(target.path) + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    const std::string& path = target.writePath;
    // The temporary name adds a dot and ".XXXXXX", 8 bytes, and a terminator; the margin of 16
    // makes sure it fits a slot of the signal handler's table uncut.
    if (path.size() + 16 >= kMaxPathBytes)
    {
        error = "cannot write " + quoted(target.path) + ": the path is too long";
        return false;
    }
    fd = makeTemporary(path, tempPath);
    if (fd < 0)
    {
        error = "cannot create a file in " + quoted(folderOf(path)) + ": " + std::strerror(errno);
        return false;
    }
    guard(tempPath);
    // mkstemp makes the file private; give it the permissions a new file gets.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old value goes straight back. A mask of 022
    // gives the file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return true;
}

bool PendingFile::write(const std::vector<uint8_t>& bytes, std::string& error)
{
    if (!writeAll(fd, bytes.data(), bytes.size()))
    {
        error = "cannot write " + quoted(target.path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PendingFile::close(std::string& error)
{
    // An anonymous file is the content itself until the commit.
    if (target.kind != OutputTarget::Kind::File)
        return true;
    // The descriptor is forgotten before it is closed, so discard does not close it a second time
    // if this fails. The temporary path stays for commitFiles.
    const int closing = fd;
    fd = -1;
    if (closing >= 0 && ::close(closing) != 0)
    {
        error = "cannot write " + quoted(target.path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool PendingFile::copyInPlace(std::string& error)
{
    int to = STDOUT_FILENO;
    if (target.kind == OutputTarget::Kind::InPlace)
    {
        // Opened as it is, never created or truncated: a FIFO waits here
        // for its reader.
        do
            to = open(target.writePath.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (to < 0 && errno == EINTR);
    }
    bool ok = to >= 0 && lseek(fd, 0, SEEK_SET) == 0 && copyAll(fd, to);
    const int copyError = errno;
    // Standard output was not opened here and stays open. The close comes first in the expression
    // so that it happens even after a failed copy.
    if (target.kind == OutputTarget::Kind::InPlace && to >= 0)
        ok = ::close(to) == 0 && ok;
    if (!ok)
    {
        const std::string name = target.kind == OutputTarget::Kind::StandardOutput ? "standard output"
                                                                                  : quoted(target.path);
        error = "cannot write " + name + ": " + std::strerror(copyError);
        return false;
    }
    return true;
}

bool commitFiles(const std::vector<PendingFile*>& files, std::string& error)
{
    // Every target is checked before anything is written, since a path may have become a folder
    // after resolveOutput saw it.
    for (const PendingFile* file : files)
    {
        struct stat info{};
        if (file->target.kind == OutputTarget::Kind::File && stat(file->target.writePath.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode))
        {
            error = "cannot write " + quoted(file->target.path) + ": it is a folder";
            return false;
        }
    }
    // What cannot be taken back goes first: a failure there leaves every
    // file as it was.
    for (PendingFile* file : files)
        if (file->target.kind != OutputTarget::Kind::File)
        {
            if (!file->copyInPlace(error))
                return false;
            file->discard();
        }

    // A file about to be replaced keeps a second name until every rename has
    // succeeded, so that a failed commit can put it back. (Where the file
    // system has no hard links it is replaced without one.)
    struct Done
    {
        PendingFile* file;
        bool existed;
        std::string backup;
    };
    std::vector<Done> done;
    // Undoes the finished renames, latest first: a backup is moved back over the new file, and a
    // file that did not exist before is removed.
    const auto rollBack = [&done]() {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
        {
            const std::string& path = it->file->target.writePath;
            if (!it->backup.empty())
                std::rename(it->backup.c_str(), path.c_str());
            else if (!it->existed)
                unlink(path.c_str());
        }
    };
    for (PendingFile* file : files)
    {
        if (file->target.kind != OutputTarget::Kind::File)
            continue;
        const std::string& path = file->target.writePath;
        std::string backup;
        struct stat info{};
        const bool existed = lstat(path.c_str(), &info) == 0;
        if (existed)
        {
            const int fd = makeTemporary(path, backup);
            if (fd >= 0)
            {
                ::close(fd);
                // makeTemporary serves only to find an unused name; link refuses a name that
                // exists, so the placeholder has to go first.
                unlink(backup.c_str());
                if (link(path.c_str(), backup.c_str()) != 0)
                    backup.clear();
            }
        }
        // The rename swaps the file in one step: a program opening the path gets the old content
        // or the new, not a part.
        if (std::rename(file->tempPath.c_str(), path.c_str()) != 0)
        {
            error = "cannot write " + quoted(file->target.path) + ": " + std::strerror(errno);
            // This file was not replaced and is not in `done`, so its backup is just a spare name
            // for the original and is dropped here.
            if (!backup.empty())
                unlink(backup.c_str());
            rollBack();
            return false;
        }
        done.push_back({file, existed, backup});
    }
    for (const Done& d : done)
    {
        if (!d.backup.empty())
            unlink(d.backup.c_str());
        // The temporary name no longer exists after the rename; clearing it keeps the signal
        // handler and the destructor from unlinking it later.
        unguard(d.file->tempPath);
        d.file->tempPath.clear();
    }
    return true;
}

} // namespace Render
