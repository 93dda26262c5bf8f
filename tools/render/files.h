#pragma once
// Files the renderer reads and writes, with the tool's rules.
//
// Every output path is resolved before anything is rendered:
// - a regular file, or a name not yet taken, gets its new content under a
//   temporary name beside it, renamed into place when the whole run has
//   succeeded;
// - a symbolic link keeps pointing where it did: its final target is the
//   file that gets the new content, as above;
// - a character or block device and a FIFO are written in place (opened,
//   never replaced), and only once the whole run has succeeded; until then
//   the content waits in an anonymous temporary file;
// - "-" is standard output, written the same way;
// - anything else (a folder, a socket, a link to nothing) is refused.
// commitFiles() puts every output in place at the end, or none.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Render {

// Opens a regular file for reading. -1 with a one-line message in `error`
// when it does not exist, is a folder, a device or a pipe, or cannot be
// opened.
int openRegularFile(const std::string& path, std::string& error);

// The whole content of a regular file of at most `limit` bytes.
bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& error);

// A seekable descriptor holding what standard input delivers: standard
// input itself when it is a regular file read from its start, otherwise a
// copy in an anonymous temporary file. -1 with a message when it is a
// terminal, closed or unreadable.
int openStandardInput(std::string& error);

struct OutputTarget
{
    enum class Kind
    {
        File,          // replaced through a temporary beside `writePath`
        InPlace,       // a device or FIFO, written through `writePath`
        StandardOutput // "-"
    };
    std::string path;      // as given, for messages
    std::string writePath; // the path itself or, for a symbolic link, its final target
    Kind kind = Kind::File;
    // The file as the file system resolves it: its device and inode when it
    // exists; for a new name, those of its folder with `newName`.
    dev_t device = 0;
    ino_t inode = 0;
    std::string newName;
};

// Resolves `path` ("-": standard output) by the rules above. False with a
// one-line message when it cannot be written.
bool resolveOutput(const std::string& path, OutputTarget& target, std::string& error);

// Whether two resolved outputs are the same file.
bool sameFile(const OutputTarget& a, const OutputTarget& b);

class PendingFile
{
public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~PendingFile();

    // Creates the file the content is written to until the commit: beside
    // the target for a file (with the permissions a new file gets), an
    // anonymous one otherwise.
    bool create(const OutputTarget& target, std::string& error);
    int descriptor() const { return fd; }
    const std::string& path() const { return target.path; }
    bool write(const std::vector<uint8_t>& bytes, std::string& error);
    // Ends the writing; false when the data did not reach the file.
    bool close(std::string& error);

private:
    friend bool commitFiles(const std::vector<PendingFile*>& files, std::string& error);
    void discard();
    bool copyInPlace(std::string& error);

    OutputTarget target;
    std::string tempPath; // a file's temporary; empty for an anonymous one
    int fd = -1;
};

// Puts every file in place: devices, FIFOs and standard output get their
// content first, then every file is renamed into place, in order. Nothing
// is renamed when a final path has become a folder; a rename that fails
// after others succeeded puts the earlier files back as they were. Every
// file must be closed.
bool commitFiles(const std::vector<PendingFile*>& files, std::string& error);

} // namespace Render
