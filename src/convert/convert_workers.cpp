#include "convert/convert_workers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_stopSignal = 0;

void NoteStop(int signal) { g_stopSignal = signal; }

// A child's outcome on the pipe: the kind as one byte, then the reason and each remark as
// a 32-bit length and its bytes. A short or malformed message is no outcome at all.
void PutText(const std::string& text, std::string* out)
{
    uint32_t length = static_cast<uint32_t>(text.size());
    out->append(reinterpret_cast<const char*>(&length), sizeof length);
    out->append(text);
}

std::string Encode(const ConvertOutcome& outcome)
{
    std::string out(1, static_cast<char>(outcome.kind));
    PutText(outcome.reason, &out);
    uint32_t count = static_cast<uint32_t>(outcome.remarks.size());
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const std::string& remark : outcome.remarks) PutText(remark, &out);
    return out;
}

bool TakeNumber(const std::string& in, size_t* at, uint32_t* number)
{
    if (in.size() - *at < sizeof *number) return false;
    std::memcpy(number, in.data() + *at, sizeof *number);
    *at += sizeof *number;
    return true;
}

bool TakeText(const std::string& in, size_t* at, std::string* text)
{
    uint32_t length = 0;
    if (!TakeNumber(in, at, &length) || in.size() - *at < length) return false;
    text->assign(in, *at, length);
    *at += length;
    return true;
}

bool Decode(const std::string& in, ConvertOutcome* outcome)
{
    if (in.empty() || static_cast<unsigned char>(in[0]) > static_cast<unsigned char>(ConvertOutcome::Kind::kFailed)) return false;
    outcome->kind = static_cast<ConvertOutcome::Kind>(in[0]);
    size_t at = 1;
    uint32_t count = 0;
    if (!TakeText(in, &at, &outcome->reason) || !TakeNumber(in, &at, &count)) return false;
    outcome->remarks.clear();
    for (uint32_t i = 0; i < count; ++i) {
        std::string remark;
        if (!TakeText(in, &at, &remark)) return false;
        outcome->remarks.push_back(std::move(remark));
    }
    return at == in.size();
}

ConvertOutcome Failure(std::string reason)
{
    ConvertOutcome outcome;
    outcome.kind = ConvertOutcome::Kind::kFailed;
    outcome.reason = std::move(reason);
    return outcome;
}

[[noreturn]] void RunChild(int pipe, const PlannedFile& file, const std::string& temp, ConvertFormat format,
                           const Converter& converter, const sigset_t& mask)
{
    for (int signal : kStopSignals) std::signal(signal, SIG_DFL);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    ConvertOutcome outcome;
    try {
        outcome = converter(file.input, temp, format);
    } catch (const std::exception& error) {
        outcome = Failure(std::string("the reader stopped: ") + error.what());
    } catch (...) {
        outcome = Failure("the reader stopped");
    }
    std::string message = Encode(outcome);
    for (size_t sent = 0; sent < message.size();) {
        ssize_t wrote = write(pipe, message.data() + sent, message.size() - sent);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        sent += static_cast<size_t>(wrote);
    }
    // No exit handlers and no flushing of the parent's buffers: they belong to the parent.
    _exit(0);
}

// Ends a child that is still at work: asked first (a terminate lets it remove what it keeps
// in temporary folders of its own), killed when it has not ended a second later. Returns
// its status.
int EndChild(pid_t pid, bool asked)
{
    if (!asked) kill(pid, SIGTERM);
    int status = 0;
    auto giveUp = Clock::now() + std::chrono::seconds(1);
    for (;;) {
        pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) return status;
        if (Clock::now() >= giveUp) break;
        timespec pause{0, 5000000};
        nanosleep(&pause, nullptr);
    }
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

struct Worker {
    pid_t pid = -1;
    int pipe = -1;
    size_t index = 0;
    std::string temp;
    std::string received;
    Clock::time_point deadline;
};

class Pool {
public:
    Pool(const std::vector<PlannedFile>& files, ConvertFormat format, const Converter& converter,
         const WorkerSettings& settings, const std::function<void(size_t, const ConvertOutcome&)>& finished,
         const sigset_t& mask)
        : files_(files), format_(format), converter_(converter), settings_(settings), finished_(finished), mask_(mask)
    {
        mode_t fileMask = umask(0);
        umask(fileMask);
        fileMode_ = 0666 & ~fileMask;
    }

    void Start(size_t index);
    void Wait();
    void Finish(Worker& worker, const char* forcedReason);
    void StopAll();
    void RemoveEmptyFolders();
    bool Busy() const { return !workers_.empty(); }
    size_t Running() const { return workers_.size(); }

private:
    std::string MakeFolders(const fs::path& folder);

    const std::vector<PlannedFile>& files_;
    ConvertFormat format_;
    const Converter& converter_;
    WorkerSettings settings_;
    const std::function<void(size_t, const ConvertOutcome&)>& finished_;
    // The mask while the parent waits, and the children's: the stop signals are held back
    // during the run except while the parent waits (ppoll), so that one arriving between a
    // check and the wait still ends the wait.
    sigset_t mask_;
    mode_t fileMode_ = 0644;
    std::vector<Worker> workers_;
    std::vector<fs::path> madeFolders_;
};

// Makes the missing folders of an output's path, remembering them so that the ones no
// output went into can be removed at the end.
std::string Pool::MakeFolders(const fs::path& folder)
{
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) missing.push_back(at);
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        if (mkdir(at->c_str(), 0777) == 0) madeFolders_.push_back(*at);
        else if (errno != EEXIST) return "cannot make the folder " + at->string() + ": " + std::strerror(errno);
    }
    return "";
}

void Pool::Start(size_t index)
{
    const PlannedFile& file = files_[index];
    fs::path output(file.output);
    fs::path folder = output.parent_path();
    std::string problem = MakeFolders(folder);
    if (!problem.empty()) return finished_(index, Failure(problem));
    // Hidden, and named after the output, so that a run killed outright leaves a file
    // whose origin is plain.
    std::string temp = ((folder.empty() ? fs::path(".") : folder) / ("." + output.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(temp.data());
    if (fd < 0) return finished_(index, Failure("cannot create " + file.output + ": " + std::strerror(errno)));
    fchmod(fd, fileMode_);
    close(fd);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        unlink(temp.c_str());
        return finished_(index, Failure(std::string("cannot start a worker: ") + std::strerror(errno)));
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        RunChild(ends[1], file, temp, format_, converter_, mask_);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        unlink(temp.c_str());
        return finished_(index, Failure(std::string("cannot start a worker: ") + std::strerror(errno)));
    }
    auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.timeLimitSeconds));
    workers_.push_back({pid, ends[0], index, temp, "", Clock::now() + limit});
}

// Moves the finished file into place. Without --overwrite an output that appeared since
// the run was planned is kept: the rename refuses to replace it.
ConvertOutcome PlaceOutput(const std::string& temp, const std::string& output, bool overwrite, ConvertOutcome outcome)
{
    int result = overwrite ? std::rename(temp.c_str(), output.c_str())
                           : renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, output.c_str(), RENAME_NOREPLACE);
    if (result != 0 && !overwrite && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the flag: a hard link is refused over an existing name too.
        result = link(temp.c_str(), output.c_str());
        if (result == 0) unlink(temp.c_str());
    }
    if (result == 0) return outcome;
    int error = errno;
    unlink(temp.c_str());
    if (error == EEXIST) {
        outcome.kind = ConvertOutcome::Kind::kSkipped;
        outcome.reason = output + " exists (--overwrite replaces it)";
        outcome.remarks.clear();
        return outcome;
    }
    return Failure("cannot write " + output + ": " + std::strerror(error));
}

void Pool::Finish(Worker& worker, const char* forcedReason)
{
    close(worker.pipe);
    int status = 0;
    if (forcedReason) status = EndChild(worker.pid, false);
    else
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
    ConvertOutcome outcome;
    if (forcedReason) outcome = Failure(forcedReason);
    else if (WIFSIGNALED(status)) outcome = Failure("the reader crashed");
    else if (!Decode(worker.received, &outcome)) outcome = Failure("the reader ended without a result");

    if (outcome.kind == ConvertOutcome::Kind::kConverted) {
        outcome = PlaceOutput(worker.temp, files_[worker.index].output, settings_.overwrite, std::move(outcome));
    } else {
        unlink(worker.temp.c_str());
    }
    size_t index = worker.index;
    worker.pid = -1;
    finished_(index, outcome);
}

// Waits until a child has something to say, has ended, or has run out of time.
void Pool::Wait()
{
    std::vector<pollfd> polled;
    Clock::time_point now = Clock::now();
    Clock::time_point soonest = now + std::chrono::seconds(1);
    for (const Worker& worker : workers_) {
        polled.push_back({worker.pipe, POLLIN, 0});
        soonest = std::min(soonest, worker.deadline);
    }
    auto wait = std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(soonest - now).count(), 0L);
    timespec timeout{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
    int ready = ppoll(polled.data(), polled.size(), &timeout, &mask_);
    if (ready < 0) return;  // a signal: the caller looks at it
    now = Clock::now();
    for (size_t i = 0; i < workers_.size(); ++i) {
        Worker& worker = workers_[i];
        if (polled[i].revents) {
            char buffer[4096];
            ssize_t got = read(worker.pipe, buffer, sizeof buffer);
            if (got > 0 && worker.received.size() < (1u << 20)) worker.received.append(buffer, static_cast<size_t>(got));
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) Finish(worker, nullptr);
        } else if (now >= worker.deadline) {
            Finish(worker, "timed out");
        }
    }
    std::erase_if(workers_, [](const Worker& worker) { return worker.pid < 0; });
}

void Pool::StopAll()
{
    for (Worker& worker : workers_) kill(worker.pid, SIGTERM);
    for (Worker& worker : workers_) {
        close(worker.pipe);
        EndChild(worker.pid, true);
        unlink(worker.temp.c_str());
    }
    workers_.clear();
}

void Pool::RemoveEmptyFolders()
{
    // Made top first, so the deepest go first; a folder that holds an output stays.
    for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) rmdir(folder->c_str());
    madeFolders_.clear();
}

}  // namespace

bool ConvertInWorkers(const std::vector<PlannedFile>& files, ConvertFormat format, const Converter& converter,
                      const WorkerSettings& settings,
                      const std::function<void(size_t index, const ConvertOutcome& outcome)>& finished)
{
    g_stopSignal = 0;
    sigset_t stopSignals, mask;
    sigemptyset(&stopSignals);
    for (int signal : kStopSignals) sigaddset(&stopSignals, signal);
    sigprocmask(SIG_BLOCK, &stopSignals, &mask);
    sigset_t waiting = mask;
    for (int signal : kStopSignals) sigdelset(&waiting, signal);
    struct sigaction stop = {};
    stop.sa_handler = NoteStop;
    sigemptyset(&stop.sa_mask);
    struct sigaction previous[std::size(kStopSignals)];
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &stop, &previous[i]);

    Pool pool(files, format, converter, settings, finished, waiting);
    size_t jobs = static_cast<size_t>(std::max(settings.jobs, 1));
    size_t next = 0;
    while (!g_stopSignal) {
        while (!g_stopSignal && pool.Running() < jobs && next < files.size()) {
            size_t index = next++;
            if (files[index].skipReason.empty()) pool.Start(index);
        }
        if (!pool.Busy()) break;
        pool.Wait();
    }
    if (g_stopSignal) pool.StopAll();
    pool.RemoveEmptyFolders();
    for (size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    return g_stopSignal == 0;
}

void EndBySignal()
{
    int signal = g_stopSignal ? static_cast<int>(g_stopSignal) : SIGTERM;
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    _exit(128 + signal);
}
