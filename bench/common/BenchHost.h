// What the benchmarks against the fake host share: starting the host, the
// bare socket exchange, the floor of the wire that the client's own work is
// measured against, the process's memory figures, the answers at the edge
// of what the client reads and the way it reads them, and the fresh processes of the program itself
// that measure what one process's heap history would blur. The goals are
// judged by Judge.h.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "FakeHost.h"
#include "Judge.h"

namespace Bench {

// A fake host on the first free address of the benchmarks' loopback range
// (LoopbackRanges.h); null (and the reason on stderr) when none became free.
std::unique_ptr<FakeHost::CFakeHost> StartFakeHost(FakeHost::SHostOptions options);

// A fake host (StartFakeHost, without its extra services) in a process of
// its own, so that its memory stays out of this process's figures: `script`
// sets it up before it serves. It serves until this ends. Address() is
// empty (and the reason on stderr) when it did not start.
class CForkedHost {
public:
    explicit CForkedHost(const std::function<void(FakeHost::CFakeHost&)>& script = {});
    ~CForkedHost();
    CForkedHost(const CForkedHost&) = delete;
    CForkedHost& operator=(const CForkedHost&) = delete;

    const std::string& Address() const { return address; }

private:
    int child = -1;
    int quit = -1;
    std::string address;
};

// `measure` run once in a forked child of this process, with what the
// allocator caches given back first, so that an earlier step's heap
// neither hides nor adds to this one's peak; its result comes back through
// a pipe. `failed` when the child gave none.
template <class T>
T InFreshChild(const std::function<T()>& measure, T failed)
{
    static_assert(std::is_trivially_copyable_v<T>);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return failed;
    malloc_trim(0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const T result = measure();
        (void)!write(pipeFds[1], &result, sizeof result);
        _exit(0);
    }
    close(pipeFds[1]);
    T result = failed;
    if (child > 0) {
        if (read(pipeFds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
            result = failed;
        waitpid(child, nullptr, 0);
    }
    close(pipeFds[0]);
    return result;
}

// The result field of an answer's header, and the text that follows it.
struct SBareAnswer {
    int32_t result = 0;
    std::string text;
};

// One exchange with plain socket calls: connect to `address`:`port`, send
// the pieces in order (each with as many send calls as it takes), read the
// 8-byte answer header and the text it announces into `answer`, close.
// False when a step failed.
bool BareExchange(const std::string& address, int port, std::initializer_list<std::string_view> pieces,
                  SBareAnswer* answer);

// A line of this process's /proc/self/status in KiB ("VmRSS:", "VmHWM:");
// -1 when it cannot be read.
long StatusKiB(const char* name);

// Starts a new resident peak ("VmHWM:") of this process through
// /proc/self/clear_refs; false when it cannot.
bool ResetPeak();

// Appends an object of `members` distinct short members ("a", "b", ...
// "aa" ...), each holding the value `value` (a JSON text), to `text`.
void AppendObjectOfMembers(std::string& text, size_t members, std::string_view value = "0");

// The text of a raw-device answer of one record whose member "m" holds an
// object of `members` members (AppendObjectOfMembers), none of which a
// record reads, with a '[' after a comment in place of the comma before
// "m", which the reader takes for that comma, as the one pass does: per
// byte of text the costliest shape for the library's value tree that is
// still read.
std::string BracketForCommaMembersAnswer(size_t members);

// Whether the client reads `text`, a raw-device list answer, in its one
// pass within its bounds, without the library's value tree.
bool GoesOnePass(std::string_view text);

// The largest count below `above` for which the answer `text(count)` is
// still taken by the client's bounds: within the answer cap, the element
// limit and the bound on the value tree; 0 when none is.
size_t LargestAccepted(const std::function<std::string(size_t)>& text, size_t above);

// This program, started again in a fresh process with `args` (a child mode
// flag and what it needs: the fake host's address, a size); what it prints
// is read from the stream (pclose it). Null when it did not start.
FILE* StartChild(const std::vector<std::string>& args);

// One time per turn, each in a fresh process of this program started with
// `args`, so that every size starts from the same state of the allocator
// (within one process, a small case would reuse the heap that a larger one
// left and give nothing back, while the larger one gives its pages back to
// the system). The child prints "<ms> <count>": the time of the one step it
// measured and the number of what it held. Each iteration's manual time is
// that step; `counter` holds it too. The step fails with `error` when the
// child did not print both or held fewer than `least`.
void TimeInChild(benchmark::State& state, const std::vector<std::string>& args, long long least, const char* counter,
                 const char* error);

} // namespace Bench
