/*
 * Runs a replaceable hook on the calling thread; the default one spawns a child process and waits
 * for it to exit, so a flush blocks its caller that long. The hook is shared state, read and
 * swapped under one mutex.
 */
#include "ArpFlush.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

extern char** environ;

namespace Tarn {

namespace {

std::mutex g_mutex;
ArpFlushHook g_hook = RunIpNeighFlush;

} // namespace

void RunIpNeighFlush()
{
    char arg0[] = "ip";
    char arg1[] = "-4";
    char arg2[] = "neigh";
    char arg3[] = "flush";
    char arg4[] = "all";
    char* argv[] = {arg0, arg1, arg2, arg3, arg4, nullptr};

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The program is looked up through PATH. The call returns an error number, and on failure
    // there is no child to wait for.
    int rc = posix_spawnp(&pid, "ip", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return;
    // Reap the child; its result is not examined.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
}

void FlushArpCache()
{
    // The hook runs from a copy after the mutex is released, so it may call SetArpFlushHook itself
    // without deadlock.
    ArpFlushHook hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        hook = g_hook;
    }
    if (hook)
        hook();
}

ArpFlushHook SetArpFlushHook(ArpFlushHook hook)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ArpFlushHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

} // namespace Tarn
