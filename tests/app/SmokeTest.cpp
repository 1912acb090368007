// The real TarnClient program starts, stays up and ends cleanly on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Waits up to `ms` for the child to end; true with its status when it did.
bool WaitForExit(pid_t pid, int ms, int* status)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(TarnClientProgram, RunsUnderOffscreenAndEndsCleanlyOnSigterm)
{
    // The program takes no arguments and reads no settings of its own; the
    // platform plugin comes from the test's environment (offscreen).
    ASSERT_STREQ("offscreen", getenv("QT_QPA_PLATFORM"));
    char* argv[] = {const_cast<char*>(TARN_CLIENT_EXE), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(0, posix_spawn(&pid, TARN_CLIENT_EXE, nullptr, nullptr, argv, environ));

    // It stays up for three seconds (it would have ended by now on a failure).
    int status = 0;
    bool ended = WaitForExit(pid, 3000, &status);
    EXPECT_FALSE(ended) << "ended early with status " << status;
    if (ended)
        return;

    ASSERT_EQ(0, kill(pid, SIGTERM));
    if (!WaitForExit(pid, 20000, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "did not end after SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
}
