#include "platform/jet/JetIsolatedReader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/jet/JetDump.h"
#include "platform/jet/JetErrors.h"
#include "platform/jet/JetFileDump.h"

namespace platform::jet {

namespace {

using Clock = std::chrono::steady_clock;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

enum class Collected { Everything, TimedOut, TooLarge, Failed };

[[noreturn]] void runChild(const std::string& path, int streamFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parser fault ends the child by its signal, whatever handlers the program installed.
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(fault, SIG_DFL);
    // Whatever libmdb might print must not flush a copy of the parent's pending output.
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    DumpWriter out(streamFd);
    // _exit: the parent's atexit handlers and stdio buffers are not the child's to run.
    ::_exit(dumpJetFile(path, out) ? 0 : 1);
}

int millisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads the child's stream until it ends, the deadline passes or it grows past maxBytes.
Collected collect(int fd, std::string& stream, Clock::time_point deadline, std::size_t maxBytes) {
    char chunk[1 << 16];
    for (;;) {
        int timeout = millisecondsUntil(deadline);
        if (timeout == 0) return Collected::TimedOut;
        pollfd readable{fd, POLLIN, 0};
        int ready = ::poll(&readable, 1, timeout);
        if (ready < 0 && errno != EINTR) return Collected::Failed;
        if (ready <= 0) continue;
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) return Collected::Everything;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return Collected::Failed;
        }
        if (static_cast<std::size_t>(n) > maxBytes - stream.size()) return Collected::TooLarge;
        stream.append(chunk, static_cast<std::size_t>(n));
    }
}

// A program that ignores SIGCHLD has its children reaped unseen (ECHILD): then
// the stream's own end mark is the only word on how the child ended.
bool exitedCleanly(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return errno == ECHILD;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::size_t streamLimit(const std::string& path, const ReadLimits& limits) {
    std::error_code error;
    std::uintmax_t fileSize = std::filesystem::file_size(path, error);
    if (error) fileSize = 0;
    return limits.extraBytes + static_cast<std::size_t>(fileSize) * limits.bytesPerFileByte;
}

}  // namespace

JetDatabase readJetFileIsolated(const std::string& path, const ReadLimits& limits) {
    const std::size_t maxBytes = streamLimit(path, limits);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throwCannotOpenFile(path);
    FileDescriptor readEnd(fds[0]);
    FileDescriptor writeEnd(fds[1]);
    const Clock::time_point deadline = Clock::now() + limits.timeLimit;
    pid_t child = ::fork();
    if (child < 0) throwCannotOpenFile(path);
    if (child == 0) runChild(path, writeEnd.get());
    writeEnd.reset();

    std::string stream;
    Collected collected = collect(readEnd.get(), stream, deadline, maxBytes);
    if (collected != Collected::Everything) ::kill(child, SIGKILL);
    bool clean = exitedCleanly(child);
    if (collected != Collected::Everything || !clean) throwUnrecognizedFormat(path);
    try {
        return decodeDump(stream);
    } catch (const MalformedDump&) {
        throwUnrecognizedFormat(path);
    }
}

}  // namespace platform::jet
