// The real TarnClient program starts, stays up and ends cleanly on SIGTERM.
// Nothing here waits a fixed time: the test waits for the program's ready
// line, or for its SIGTERM handler to be in place, each under a generous
// deadline for a loaded machine.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kStartDeadlineMs = 120000;
constexpr int kEndDeadlineMs = 60000;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits up to `ms` for the child to end; true with its status when it did.
bool WaitForExit(pid_t pid, int ms, int* status)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    do {
        if (waitpid(pid, status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < end);
    return false;
}

// True when the process catches SIGTERM (its "SigCgt" mask in /proc).
bool CatchesSigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0)
            continue;
        const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1u;
    }
    return false;
}

// The program under the test's environment (offscreen), asked for its ready
// line, with its standard output on a pipe.
class Program {
public:
    Program()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        out_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        env.emplace_back("TARN_READY_NOTICE=1");
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(TARN_CLIENT_EXE), nullptr};
        if (posix_spawn(&pid_, TARN_CLIENT_EXE, &actions, nullptr, argv, envp.data()) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
    }
    ~Program()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }
    pid_t Pid() const { return pid_; }

    // Reads its output until the ready line; false when the program ended
    // or the deadline passed first.
    bool WaitReady(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        std::string text;
        while (text.find("TarnClient ready\n") == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, MsLeft(end)) <= 0)
                return false;
            char buffer[256];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0)
                return false; // the program closed its output: it ended
            text.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    bool WaitCatchesSigterm(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!CatchesSigterm(pid_)) {
            int status = 0;
            if (Clock::now() >= end || waitpid(pid_, &status, WNOHANG) == pid_)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Sends SIGTERM; the status with which the program ended.
    ::testing::AssertionResult EndsCleanlyOnSigterm()
    {
        if (kill(pid_, SIGTERM) != 0)
            return ::testing::AssertionFailure() << "kill failed";
        int status = 0;
        if (!WaitForExit(pid_, kEndDeadlineMs, &status))
            return ::testing::AssertionFailure() << "did not end after SIGTERM";
        ended_ = true;
        if (!WIFEXITED(status))
            return ::testing::AssertionFailure() << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (WEXITSTATUS(status) != 0)
            return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status);
        return ::testing::AssertionSuccess();
    }

private:
    pid_t pid_ = 0;
    int out_ = -1;
    bool ended_ = false;
};

} // namespace

TEST(TarnClientProgram, RunsUnderOffscreenAndEndsCleanlyOnSigterm)
{
    // The program takes no arguments and reads no settings of its own; the
    // platform plugin comes from the test's environment (offscreen).
    ASSERT_STREQ("offscreen", getenv("QT_QPA_PLATFORM"));
    Program program;
    ASSERT_GT(program.Pid(), 0);
    // Ready: the main window is shown and the message loop runs.
    ASSERT_TRUE(program.WaitReady(kStartDeadlineMs)) << "no ready line: the program ended or hung at start";
    EXPECT_TRUE(program.EndsCleanlyOnSigterm());
}

TEST(TarnClientProgram, SigtermDuringStartUpEndsCleanly)
{
    ASSERT_STREQ("offscreen", getenv("QT_QPA_PLATFORM"));
    Program program;
    ASSERT_GT(program.Pid(), 0);
    // As soon as the handler is in place, usually long before the window is:
    // the signal is kept until the message loop runs, which then ends.
    ASSERT_TRUE(program.WaitCatchesSigterm(kStartDeadlineMs));
    EXPECT_TRUE(program.EndsCleanlyOnSigterm());
}
