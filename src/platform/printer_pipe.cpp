#include "platform/printer_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Hands the command what the pipe takes now. True when anything was taken.
bool Flush(PrinterPipe& pipe)
{
    if (pipe.broken) {
        pipe.queued = 0;
        return false;
    }
    size_t sent = 0;
    while (sent < pipe.queued) {
        ssize_t n = ::write(pipe.fd, pipe.queue + sent, pipe.queued - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        pipe.broken = true;   // EPIPE: the command no longer reads
        pipe.queued = 0;
        return sent > 0;
    }
    if (sent > 0) {
        std::memmove(pipe.queue, pipe.queue + sent, pipe.queued - sent);
        pipe.queued -= sent;
    }
    return sent > 0;
}

// Waits up to `ms` for the pipe to take bytes (or to report that its reader has gone).
void WaitWritable(const PrinterPipe& pipe, int ms)
{
    if (ms <= 0) return;
    pollfd entry{pipe.fd, POLLOUT, 0};
    while (::poll(&entry, 1, ms) < 0 && errno == EINTR) {
    }
}

bool QueueFull(const PrinterPipe& pipe) { return pipe.queued == sizeof pipe.queue; }

// Waits up to `ms` for the command to exit; true with its status when it did.
bool WaitForExit(pid_t pid, int ms, int* status)
{
    const Clock::time_point start = Clock::now();
    int pause = 1;
    for (;;) {
        pid_t done = ::waitpid(pid, status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) {
            *status = -1;
            return true;   // already reaped elsewhere: nothing left to wait for
        }
        if (MsSince(start) >= ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        if (pause < 10) ++pause;
    }
}

// Stops the command and everything it started; returns once it has been reaped.
void Stop(pid_t pid)
{
    int status = 0;
    ::kill(-pid, SIGTERM);
    if (WaitForExit(pid, 1000, &status)) return;
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

bool PipeStart(PrinterPipe& pipe, const std::string& command)
{
    pipe = PrinterPipe{};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // Its own process group, so that stopping it reaches what the shell started; and the
    // broken-pipe signal back to its default, which the program itself ignores.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    int failed = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (failed != 0) {
        ::close(ends[1]);
        return false;
    }
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    pipe.pid = pid;
    pipe.fd = ends[1];
    return true;
}

bool PipeRunning(const PrinterPipe& pipe) { return pipe.fd >= 0; }

bool PipeBusy(PrinterPipe& pipe, int waitMs)
{
    if (!QueueFull(pipe)) return false;
    if (Flush(pipe)) return false;
    WaitWritable(pipe, waitMs);
    Flush(pipe);
    return QueueFull(pipe);
}

bool PipePut(PrinterPipe& pipe, uint8_t byte, int waitMs)
{
    if (pipe.broken) return true;   // lost; the port shows the error
    if (PipeBusy(pipe, waitMs)) return false;
    if (pipe.broken) return true;
    pipe.queue[pipe.queued++] = byte;
    if (QueueFull(pipe)) Flush(pipe);
    return true;
}

size_t PipePutSome(PrinterPipe& pipe, const uint8_t* bytes, size_t count)
{
    size_t taken = 0;
    while (taken < count) {
        if (pipe.broken) return count;
        // A full queue the command takes nothing from now: the rest waits for the caller.
        if (QueueFull(pipe) && !Flush(pipe)) break;
        if (pipe.broken) return count;
        const size_t room = sizeof pipe.queue - pipe.queued;
        const size_t n = count - taken < room ? count - taken : room;
        std::memcpy(pipe.queue + pipe.queued, bytes + taken, n);
        pipe.queued += n;
        taken += n;
        if (QueueFull(pipe)) Flush(pipe);
    }
    return taken;
}

bool PipeFinish(PrinterPipe& pipe, bool discard, int stallMs)
{
    if (!PipeRunning(pipe)) return false;
    Clock::time_point lastProgress = Clock::now();
    if (!discard) Flush(pipe);
    while (!discard && pipe.queued > 0 && !pipe.broken) {
        if (MsSince(lastProgress) >= stallMs) break;
        WaitWritable(pipe, 10);
        if (Flush(pipe)) lastProgress = Clock::now();
    }
    const bool dropped = pipe.queued > 0;
    pipe.queued = 0;
    ::close(pipe.fd);
    pipe.fd = -1;

    int status = 0;
    bool exited = !dropped && WaitForExit(pipe.pid, stallMs, &status);
    if (!exited) Stop(pipe.pid);
    pipe.pid = -1;
    return exited && !pipe.broken && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
