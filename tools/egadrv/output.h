// The tool's outputs, written whole or not at all.
//
// A file is written under a unique name beside its target (the same folder, so
// the same file system) and renamed over it only when every byte is out: a
// failure removes that temporary file and leaves what was at the path as it
// was. A path that exists and is not a regular file (a device such as
// /dev/null, a pipe) cannot be replaced by a rename and is written in place.
// "-" is the standard output. A SIGINT or SIGTERM while a temporary file is
// being written removes it before the tool dies of the signal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tool {

// Throws std::runtime_error "PATH: reason", the system's reason, when the
// bytes cannot all be written.
void WriteOutput(const std::string& path, std::span<const uint8_t> bytes);

// A new file TARGET.tmp-XXXXXX beside the target (the same folder, so the same
// file system), removed when the object goes unless it was renamed over the
// target, and by a SIGINT or SIGTERM meanwhile. Throws std::runtime_error
// "TARGET: reason" when it cannot be made.
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the file and renames it over `target`: 0, or the errno of the failure.
    int Replace(const std::string& target);

  private:
    std::string path_;
    int fd_ = -1;
    int slot_ = -1;  // where the signal handler finds the name
};

// Whether two output paths name the same file: "-" only itself, files through
// "." and ".." and links.
bool SameOutput(const std::string& a, const std::string& b);

// The last step of every command: flushes stdout and turns a failed write to
// it into a message and a failing exit code; otherwise returns `code`.
int FinishStdout(int code);

}  // namespace tool
