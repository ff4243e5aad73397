#include "platform/printer.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kReady = 0x90;

// How the program decides whether to start a job: time-out, I/O error or paper out set,
// or selected clear, mean "not ready".
bool ReadsAsReady(uint8_t status)
{
    return (status & 0x01) == 0 && (status & 0x08) == 0 && (status & 0x20) == 0 &&
           (status & 0x10) != 0;
}

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClockStart(true);
        folder = scratch.path();
    }
    void TearDown() override { PrinterReset("", ""); }

    static void Send(uint8_t port, const std::string& bytes)
    {
        for (char c : bytes) {
            // As the program's channel does: wait for "not busy", then send.
            ASSERT_NE(PrinterStatus(port) & 0x80, 0);
            PrinterSendByte(port, static_cast<uint8_t>(c));
        }
    }

    static std::string Contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder scratch;
    fs::path folder;
};

TEST_F(PrinterTest, FileReceivesBytesAppendedAcrossJobs)
{
    fs::path file = folder / "lpt1.prn";
    {
        std::ofstream existing(file, std::ios::binary);
        existing << "old|";
    }
    PrinterReset(file.c_str(), "");
    EXPECT_EQ(PrinterStatus(0), kReady);
    Send(0, std::string("\x1b" "E\x00\xff", 4));
    EXPECT_EQ(PrinterInitialise(0), kReady);
    EXPECT_EQ(Contents(file), std::string("old|\x1b" "E\x00\xff", 8));

    Send(0, "second");
    PrinterCloseAll();
    EXPECT_EQ(Contents(file), std::string("old|\x1b" "E\x00\xff" "second", 14));
}

TEST_F(PrinterTest, TwoPortsWriteToTheirOwnFiles)
{
    fs::path one = folder / "one", two = folder / "two";
    PrinterReset(one.c_str(), two.c_str());
    Send(0, "A");
    Send(1, "B");
    Send(0, "C");
    PrinterCloseAll();
    EXPECT_EQ(Contents(one), "AC");
    EXPECT_EQ(Contents(two), "B");
}

TEST_F(PrinterTest, StatusOfUnusablePortsReadsAsNotReady)
{
    struct Case {
        const char* setting;
        uint8_t set;      // bits that must be set
        uint8_t clear;    // bits that must be clear
    };
    const Case cases[] = {
        {"", 0x80, 0x10},               // nothing attached: not selected
        {"offline", 0x88, 0x10},        // not selected, error line up
        {"paperout", 0xA0, 0x00},       // out of paper
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        PrinterReset(c.setting, c.setting);
        for (uint8_t port : {0, 1}) {
            for (uint8_t status : {PrinterStatus(port), PrinterInitialise(port),
                                   PrinterSendByte(port, 'x')}) {
                EXPECT_EQ(status & c.set, c.set) << std::hex << int(status);
                EXPECT_EQ(status & c.clear, 0) << std::hex << int(status);
                EXPECT_FALSE(ReadsAsReady(status)) << std::hex << int(status);
            }
        }
    }
}

TEST_F(PrinterTest, PortsBeyondLpt2AreNotReady)
{
    fs::path file = folder / "lpt";
    PrinterReset(file.c_str(), file.c_str());
    EXPECT_FALSE(ReadsAsReady(PrinterStatus(2)));
    EXPECT_FALSE(ReadsAsReady(PrinterSendByte(255, 'x')));
    PrinterCloseAll();
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PrinterTest, PipedCommandReceivesTheJob)
{
    fs::path out = folder / "piped";
    std::string command = "|cat > '" + out.string() + "'";
    PrinterReset("", command.c_str());
    EXPECT_EQ(PrinterStatus(1), kReady);
    std::string job = "\x1b*r1A raster \x0c";
    Send(1, job);
    EXPECT_EQ(PrinterInitialise(1), kReady);   // ends the job: the command has finished
    EXPECT_EQ(Contents(out), job);
}

TEST_F(PrinterTest, PipedCommandStartsAgainAfterAnIdlePause)
{
    fs::path out = folder / "jobs";
    // Each run of the command appends its input and a mark, so the jobs can be counted.
    std::string command = "|(cat; echo '<end>') >> '" + out.string() + "'";
    PrinterReset(command.c_str(), "");
    Send(0, "one");
    ClockIdle(5000);          // a pause of exactly five seconds keeps the job going
    Send(0, "+");
    ClockIdle(5001);
    Send(0, "two");
    PrinterCloseAll();
    EXPECT_EQ(Contents(out), "one+<end>\ntwo<end>\n");
}

TEST_F(PrinterTest, WriteFailuresShowAsIoError)
{
    fs::path missingFolder = folder / "no such folder" / "out.prn";
    struct Case {
        std::string setting;
        bool failsAtFirstByte;   // otherwise the failure shows when the job ends
    };
    const Case cases[] = {
        {missingFolder.string(), true},
        {"/dev/full", false},
        {"|exit 3", false},
        {"|exec 2>/dev/null; cat > '" + missingFolder.string() + "'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        PrinterReset(c.setting.c_str(), "");
        ASSERT_EQ(PrinterStatus(0), kReady);
        uint8_t sent = PrinterSendByte(0, 'x');
        if (c.failsAtFirstByte) {
            EXPECT_EQ(sent, kReady | 0x08);
        }
        uint8_t afterJob = PrinterInitialise(0);
        EXPECT_EQ(afterJob, kReady | 0x08);
        EXPECT_EQ(PrinterStatus(0), kReady | 0x08) << "the error stays until a new job";
        EXPECT_FALSE(ReadsAsReady(PrinterStatus(0)));
    }
}

TEST_F(PrinterTest, ErrorClearsWhenANewJobSucceeds)
{
    fs::path file = folder / "sometimes";
    std::string command = "|test -e '" + (folder / "allow").string() + "' && cat >> '" +
                          file.string() + "'";
    PrinterReset(command.c_str(), "");
    Send(0, "lost");
    EXPECT_EQ(PrinterInitialise(0), kReady | 0x08);
    std::ofstream(folder / "allow").put('y');
    Send(0, "kept");
    EXPECT_EQ(PrinterStatus(0), kReady);
    EXPECT_EQ(PrinterInitialise(0), kReady);
    EXPECT_EQ(Contents(file), "kept");
}

TEST_F(PrinterTest, SlowCommandGetsEveryByteThroughTheBusyWait)
{
    // The command starts reading only after a pause, so the pipe fills and the port reads
    // as busy for a while; waiting for "not busy" before each byte loses nothing.
    fs::path out = folder / "slow";
    std::string command = "|sleep 0.3; cat > '" + out.string() + "'";
    PrinterReset(command.c_str(), "");
    std::string job;
    for (int i = 0; i < 300000; ++i) job += static_cast<char>(i * 7 % 251);
    int busyPolls = 0;
    for (char c : job) {
        while ((PrinterStatus(0) & 0x80) == 0) ++busyPolls;
        ASSERT_EQ(PrinterSendByte(0, static_cast<uint8_t>(c)), kReady);
    }
    EXPECT_GT(busyPolls, 0) << "300,000 bytes are more than the pipe and the queue hold";
    EXPECT_EQ(PrinterInitialise(0), kReady);
    EXPECT_EQ(Contents(out), job);
}

TEST_F(PrinterTest, CommandThatNeverReadsReadsAsBusyAndResetStopsIt)
{
    fs::path pidFile = folder / "pid";
    std::string command = "|echo $$ > '" + pidFile.string() + "'; exec sleep 60";
    PrinterReset(command.c_str(), "");
    int sent = 0;
    while ((PrinterStatus(0) & 0x80) != 0 && sent < 1000000) {
        PrinterSendByte(0, 'x');
        ++sent;
    }
    ASSERT_LT(sent, 1000000) << "the port never read as busy";
    EXPECT_GE(sent, 4096);
    // A byte sent anyway is refused with the time-out bit, as the BIOS reports it.
    const uint8_t refused = PrinterSendByte(0, 'y');
    EXPECT_EQ(refused & 0x81, 0x01) << std::hex << int(refused);

    // The shell writes its number before it becomes the sleeper; on a busy machine it may
    // not have run yet.
    for (int i = 0; i < 2000 && Contents(pidFile).find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(Contents(pidFile).find('\n'), std::string::npos) << "the command never started";

    // The reset drops what the command did not take and stops it, without waiting for it.
    const auto started = std::chrono::steady_clock::now();
    const uint8_t afterReset = PrinterInitialise(0);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(afterReset, kReady | 0x08) << "the lost job shows as an I/O error";
    const pid_t pid = static_cast<pid_t>(std::stol(Contents(pidFile)));
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "the command is still running";
}

}  // namespace
