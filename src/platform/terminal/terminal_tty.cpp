#include "platform/terminal/terminal_tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/run_temp_folder.h"

namespace {

// Everything the handlers touch is plain data set up before they are installed.
struct TtyState {
    termios saved{};
    int savedInputFlags = 0, savedOutputFlags = 0;
    volatile sig_atomic_t open = 0;      // TtyOpen succeeded and TtyRestore has not run
    volatile sig_atomic_t raw = 0;       // raw mode and the program's screen are in force
    volatile sig_atomic_t resized = 0, resumed = 0, hungUp = 0;
    char enter[256] = {}, leave[256] = {};
    size_t enterLength = 0, leaveLength = 0;
};
TtyState tty;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void WriteAll(const char* bytes, size_t size)
{
    // Output is non-blocking: wait a little for a slow terminal, then give up rather than hang.
    int patience = 50;
    while (size > 0 && patience > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) return;
        pollfd fd{STDOUT_FILENO, POLLOUT, 0};
        poll(&fd, 1, 20);
        --patience;
    }
}

void MakeRaw()
{
    termios raw = tty.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // With O_NONBLOCK a read then gives EAGAIN when nothing waits and 0 only at the end.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
    fcntl(STDIN_FILENO, F_SETFL, tty.savedInputFlags | O_NONBLOCK);
    fcntl(STDOUT_FILENO, F_SETFL, tty.savedOutputFlags | O_NONBLOCK);
}

void EnterNow()
{
    if (!tty.open || tty.raw) return;
    MakeRaw();
    WriteAll(tty.enter, tty.enterLength);
    tty.raw = 1;
}

void LeaveNow()
{
    if (!tty.raw) return;
    tty.raw = 0;
    WriteAll(tty.leave, tty.leaveLength);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.saved);
    fcntl(STDIN_FILENO, F_SETFL, tty.savedInputFlags);
    fcntl(STDOUT_FILENO, F_SETFL, tty.savedOutputFlags);
}

void OnEndingSignal(int signal)
{
    TtyRestore();
    // The terminal claims these signals before the run's temporary folder is made, whose
    // own handler therefore stays out: the folder is removed here.
    RemoveRunTempFolderFromSignal();
    // The handler was installed to run once: the signal now does what it would have done.
    raise(signal);
}

void OnStop(int)
{
    int saved = errno;
    LeaveNow();
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    raise(SIGTSTP);
    // Here again after SIGCONT.
    action.sa_handler = OnStop;
    action.sa_flags = SA_NODEFER;
    sigaction(SIGTSTP, &action, nullptr);
    EnterNow();
    tty.resumed = 1;
    errno = saved;
}

void OnContinue(int)
{
    int saved = errno;
    EnterNow();
    tty.resumed = 1;
    errno = saved;
}

void OnResize(int) { tty.resized = 1; }

void Install(int signal, void (*handler)(int), int flags)
{
    struct sigaction action{};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void CopySequence(const std::string& text, char* buffer, size_t capacity, size_t& length)
{
    length = std::min(text.size(), capacity);
    std::memcpy(buffer, text.data(), length);
}

}  // namespace

bool TtyOpen(std::string& error)
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output are not both terminals";
        return false;
    }
    if (tcgetattr(STDIN_FILENO, &tty.saved) != 0) {
        error = std::string("the terminal's settings cannot be read: ") + std::strerror(errno);
        return false;
    }
    tty.savedInputFlags = fcntl(STDIN_FILENO, F_GETFL);
    tty.savedOutputFlags = fcntl(STDOUT_FILENO, F_GETFL);
    tty.open = 1;
    for (int signal : kEndingSignals) Install(signal, OnEndingSignal, SA_RESETHAND | SA_NODEFER);
    Install(SIGTSTP, OnStop, SA_NODEFER);
    Install(SIGCONT, OnContinue, SA_RESTART);
    Install(SIGWINCH, OnResize, SA_RESTART);
    // A program started in the background must not stop at its first write or setting.
    Install(SIGTTOU, SIG_IGN, 0);
    std::atexit(TtyRestore);
    MakeRaw();
    return true;
}

void TtySetSequences(const std::string& enter, const std::string& leave)
{
    CopySequence(enter, tty.enter, sizeof tty.enter, tty.enterLength);
    CopySequence(leave, tty.leave, sizeof tty.leave, tty.leaveLength);
}

void TtyEnter()
{
    if (!tty.open) return;
    if (tty.raw) {
        // Already in: only the new entering sequence is written.
        WriteAll(tty.enter, tty.enterLength);
        return;
    }
    EnterNow();
}

void TtyRestore()
{
    if (!tty.open) return;
    if (tty.raw) {
        LeaveNow();
    } else {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &tty.saved);
        fcntl(STDIN_FILENO, F_SETFL, tty.savedInputFlags);
        fcntl(STDOUT_FILENO, F_SETFL, tty.savedOutputFlags);
    }
    tty.open = 0;
}

bool TtyTakeResized()
{
    bool value = tty.resized;
    tty.resized = 0;
    return value;
}

bool TtyTakeResumed()
{
    bool value = tty.resumed;
    tty.resumed = 0;
    return value;
}

bool TtyHungUp() { return tty.hungUp; }

TtySize TtyQuerySize()
{
    TtySize size;
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        size.columns = ws.ws_col;
        size.rows = ws.ws_row;
        size.pixelWidth = ws.ws_xpixel;
        size.pixelHeight = ws.ws_ypixel;
    }
    return size;
}

size_t TtyWriteSome(const char* bytes, size_t size)
{
    size_t total = 0;
    while (total < size) {
        ssize_t written = write(STDOUT_FILENO, bytes + total, size - total);
        if (written > 0) {
            total += static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        // EAGAIN: the terminal takes no more now. Any other error (a hung-up line): the
        // bytes are dropped, as nobody can see them.
        if (written < 0 && errno != EAGAIN) return size;
        break;
    }
    return total;
}

bool TtyWaitWritable(int ms)
{
    pollfd fd{STDOUT_FILENO, POLLOUT, 0};
    return poll(&fd, 1, ms) > 0;
}

bool TtyWaitReadable(int ms)
{
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return poll(&fd, 1, ms) > 0;
}

std::string TtyReadAvailable()
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
            if (static_cast<size_t>(got) < sizeof buffer) break;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // End of file on a non-blocking terminal: the line has gone, as with a hang-up.
        if (got == 0) tty.hungUp = 1;
        break;
    }
    return bytes;
}
