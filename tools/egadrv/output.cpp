#include "tools/egadrv/output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "host/script/runner.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

std::runtime_error Failure(const std::string& path, int error) {
    return std::runtime_error(path + ": " + std::strerror(error));
}

// 0 when every byte is out, else the errno of the failure.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return 0;
}

// After the call lines, which went to the same FILE through std::cout.
void WriteStdout(std::span<const uint8_t> bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw Failure("stdout", errno);
}

void WriteInPlace(const std::string& path, std::span<const uint8_t> bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw Failure(path, errno);
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw Failure(path, error);
}

// A file that is replaced keeps its permissions; a new one gets what the umask allows.
mode_t ModeFor(const struct stat* existing) {
    if (existing) return existing->st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void WriteReplacing(const std::string& path, std::span<const uint8_t> bytes, const struct stat* existing) {
    // Through a link to the file it names, so that the link stays.
    std::error_code unresolved;
    fs::path target = fs::canonical(path, unresolved);
    if (unresolved) target = path;
    TemporaryFile temporary(target.string());
    int error = ::fchmod(temporary.fd(), ModeFor(existing)) != 0 ? errno : WriteAll(temporary.fd(), bytes);
    if (error == 0) error = temporary.Replace(target.string());
    if (error != 0) throw Failure(path, error);
}

// The temporary files being written, for the signal handler: fixed slots, so
// that it needs nothing but unlink.
constexpr int pendingSlots = 4;
char pendingPaths[pendingSlots][PATH_MAX];
volatile std::sig_atomic_t pendingUsed[pendingSlots];
constexpr int stopSignals[] = {SIGINT, SIGTERM};

// The signal is blocked while the handler runs: raised again, it ends the
// tool as soon as the handler returns, as it would have without one.
void RemovePending(int signal) {
    for (int i = 0; i < pendingSlots; ++i)
        if (pendingUsed[i]) ::unlink(pendingPaths[i]);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

void InstallRemover() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction remove = {};
    remove.sa_handler = RemovePending;
    sigemptyset(&remove.sa_mask);
    remove.sa_flags = SA_RESTART;
    for (int signal : stopSignals) {
        struct sigaction before;
        ::sigaction(signal, nullptr, &before);
        // One the shell has the tool ignore (SIGINT in a background job) stays ignored.
        if (before.sa_handler == SIG_DFL) ::sigaction(signal, &remove, nullptr);
    }
}

// Blocks SIGINT and SIGTERM while a slot and its file change together.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal : stopSignals) sigaddset(&stops, signal);
        ::sigprocmask(SIG_BLOCK, &stops, &before_);
    }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t before_;
};

}  // namespace

TemporaryFile::TemporaryFile(const std::string& target) : path_(target + ".tmp-XXXXXX") {
    InstallRemover();
    SignalsHeld held;
    for (int i = 0; i < pendingSlots && slot_ < 0; ++i)
        if (!pendingUsed[i]) slot_ = i;
    if (slot_ < 0 || path_.size() >= PATH_MAX) throw Failure(target, slot_ < 0 ? EMFILE : ENAMETOOLONG);
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) throw Failure(target, errno);
    path_.copy(pendingPaths[slot_], path_.size());
    pendingPaths[slot_][path_.size()] = 0;
    pendingUsed[slot_] = 1;
}

TemporaryFile::~TemporaryFile() {
    SignalsHeld held;
    if (fd_ >= 0) ::close(fd_);
    if (pendingUsed[slot_]) ::unlink(path_.c_str());
    pendingUsed[slot_] = 0;
}

int TemporaryFile::Replace(const std::string& target) {
    SignalsHeld held;
    int error = ::close(fd_) != 0 ? errno : 0;
    fd_ = -1;
    if (error == 0 && ::rename(path_.c_str(), target.c_str()) != 0) error = errno;
    if (error == 0) pendingUsed[slot_] = 0;
    return error;
}

void WriteOutput(const std::string& path, std::span<const uint8_t> bytes) {
    if (path == "-") return WriteStdout(bytes);
    struct stat existing;
    if (::stat(path.c_str(), &existing) != 0) return WriteReplacing(path, bytes, nullptr);
    if (!S_ISREG(existing.st_mode)) return WriteInPlace(path, bytes);
    WriteReplacing(path, bytes, &existing);
}

bool SameOutput(const std::string& a, const std::string& b) {
    if (a == "-" || b == "-") return a == b;
    auto resolved = [](const std::string& path) {
        fs::path absolute = fs::absolute(path);
        std::error_code error;
        fs::path real = fs::weakly_canonical(absolute, error);
        return error ? absolute.lexically_normal() : real;
    };
    return resolved(a) == resolved(b);
}

int FinishStdout(int code) {
    int flushed = std::fflush(stdout);
    int error = errno;
    if (flushed == 0 && !std::ferror(stdout)) return code;
    // A write that failed earlier may have left nothing to flush, and no errno.
    std::cerr << "egadrv: stdout: " << (flushed != 0 ? std::strerror(error) : "a write failed") << "\n";
    return code != script::exitOk ? code : script::exitCallFailed;
}

}  // namespace tool
