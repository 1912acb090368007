/*
 * Supplies both sides of a measurement: a fake host in this process or a forked one, a plain
 * socket client, memory figures from /proc, JSON texts of a chosen size, and copies of the program
 * run as children. Two pipes tie the forked host to its owner: one brings its address back, the
 * closing of the other ends it. The memory readers act on the calling process, so ResetPeak
 * belongs before the measured step and StatusKiB after it. LargestAccepted bisects over a text
 * maker, and TimeInChild reads the line that a StartChild process prints.
 */
#include "BenchHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "IotClient.h"
#include "JsonText.h"
#include "LoopbackRanges.h"

namespace Bench {

CForkedHost::CForkedHost(const std::function<void(FakeHost::CFakeHost&)>& script)
{
    int readyPipe[2];
    int quitPipe[2];
    if (pipe(readyPipe) != 0)
        return;
    if (pipe(quitPipe) != 0) {
        close(readyPipe[0]);
        close(readyPipe[1]);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(readyPipe[0]);
        // The child has to drop its own copy of this write end: while any copy is open, the read
        // loop below never sees the end of the pipe.
        close(quitPipe[1]);
        FakeHost::SHostOptions options;
        options.extraServices = false;
        auto host = StartFakeHost(options);
        if (!host)
            _exit(1);
        if (script)
            script(*host);
        std::string line = host->Address();
        line.push_back('\n');
        (void)!write(readyPipe[1], line.data(), line.size());
        close(readyPipe[1]);
        char c;
        // Nothing is ever written to this pipe. The read returns 0 once the parent's end is
        // closed, by the destructor or by the parent's exit.
        while (read(quitPipe[0], &c, 1) > 0) { }
        host->Stop();
        // _exit skips the exit handlers and the flush of stdio buffers copied by fork, which could
        // print the parent's pending text a second time.
        _exit(0);
    }
    // If the parent kept this end, the read below would hang when the child exits before it has
    // sent an address.
    close(readyPipe[1]);
    close(quitPipe[0]);
    quit = quitPipe[1];
    child = pid;
    if (pid < 0) {
        close(readyPipe[0]);
        std::fprintf(stderr, "the fake host did not start\n");
        return;
    }
    char buffer[64] = {};
    size_t got = 0;
    // The line may arrive in pieces, so reading goes on to a newline, the end of the pipe or 63
    // bytes. The last byte stays zero and ends the string.
    while (got < sizeof buffer - 1) {
        const ssize_t n = read(readyPipe[0], buffer + got, sizeof buffer - 1 - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
        if (std::memchr(buffer, '\n', got) != nullptr)
            break;
    }
    close(readyPipe[0]);
    address.assign(buffer, std::strcspn(buffer, "\n"));
    if (address.empty())
        std::fprintf(stderr, "the fake host did not start\n");
}

CForkedHost::~CForkedHost()
{
    // Closing comes first: the child leaves its read loop only then, and waitpid would otherwise
    // block. After a failed fork child is -1, which waitpid would take to mean any child, hence
    // the test.
    close(quit);
    if (child > 0)
        waitpid(child, nullptr, 0);
}

std::unique_ptr<FakeHost::CFakeHost> StartFakeHost(FakeHost::SHostOptions options)
{
    std::string error;
    auto host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kBench.first, Loopback::kBench.last, options, &error);
    if (!host)
        std::fprintf(stderr, "no fake host: %s\n", error.c_str());
    return host;
}

bool BareExchange(const std::string& address, int port, std::initializer_list<std::string_view> pieces,
                  SBareAnswer* answer)
{
    answer->result = 0;
    answer->text.clear();
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    // From here on ok carries the first failure past the remaining steps to the one close at the
    // end.
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    for (std::string_view piece : pieces) {
        size_t sent = 0;
        while (ok && sent < piece.size()) {
            // With MSG_NOSIGNAL a connection closed by the host gives an error here instead of a
            // SIGPIPE that would end the program.
            const ssize_t r = send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
            ok = r > 0;
            if (ok)
                sent += static_cast<size_t>(r);
        }
    }
    int32_t head[2] = {0, 0};
    ok = ok && recv(fd, head, sizeof head, MSG_WAITALL) == static_cast<ssize_t>(sizeof head);
    if (ok)
        answer->result = head[0];
    if (ok && head[1] > 0) {
        // The second header field is the text's length in bytes. A count other than that from recv
        // means that the text did not arrive whole.
        answer->text.resize(static_cast<size_t>(head[1]));
        ok = recv(fd, answer->text.data(), answer->text.size(), MSG_WAITALL) == head[1];
    }
    close(fd);
    return ok;
}

long StatusKiB(const char* name)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    long value = -1;
    const size_t n = std::strlen(name);
    // A line like "VmRSS:   1234 kB" gives 1234: atol skips the blanks after the name and stops at
    // the unit.
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, name, n) == 0)
            value = std::atol(line + n);
    std::fclose(f);
    return value;
}

bool ResetPeak()
{
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    // fputs may only fill the buffer, so a refusal by the kernel can first show when fclose
    // flushes it.
    return std::fclose(f) == 0 && ok;
}

void AppendObjectOfMembers(std::string& text, size_t members, std::string_view value)
{
    // Each member takes two quotes, a colon, a comma and its value; the 9 leaves five letters for
    // the key.
    text.reserve(text.size() + members * (9 + value.size()) + 2);
    text += '{';
    for (size_t k = 0; k < members; ++k) {
        if (k > 0)
            text += ',';
        text += '"';
        // The key: k in base 26 with letters, as short as it goes.
        char key[16];
        size_t length = 0;
        // Letters come out last one first and are appended reversed. The "- 1" lets a longer key
        // start at "a" again: 25 gives "z", 26 gives "aa", 27 gives "ab", 702 gives "aaa".
        for (size_t v = k;; v = v / 26 - 1) {
            key[length++] = static_cast<char>('a' + v % 26);
            if (v < 26)
                break;
        }
        text.append(std::reverse_iterator<char*>(key + length), std::reverse_iterator<char*>(key));
        text += "\":";
        text += value;
    }
    text += '}';
}

std::string BracketForCommaMembersAnswer(size_t members)
{
    std::string text = "[{\"dev_id\":1 /* */ [ \"m\":";
    AppendObjectOfMembers(text, members);
    return text + "}]";
}

namespace {

Iot::EJsonFlatRead ReadOnePass(std::string_view text)
{
    return Iot::ListResDevDB().ReadJsonText(text, {Iot::kMaxListElements, Iot::kMaxAnswerTreeBytes});
}

} // namespace

bool GoesOnePass(std::string_view text)
{
    return ReadOnePass(text) == Iot::EJsonFlatRead::Read;
}

// Bisection, so acceptance must not return once a larger count has been refused. With above = 10
// and 6 the largest taken, it tries 5 (taken), 7 (refused) and 6 (taken), then stops. The count
// above itself is never tried.
size_t LargestAccepted(const std::function<std::string(size_t)>& text, size_t above)
{
    auto accepted = [&](size_t count) {
        const std::string t = text(count);
        if (t.size() > Iot::kMaxRequestAnswer)
            return false;
        const Iot::SJsonMeasure measure = Iot::JsonMeasure(t, Iot::kMaxListElements, Iot::kMaxAnswerTreeBytes);
        return measure.elements <= Iot::kMaxListElements && measure.treeBytes <= Iot::kMaxAnswerTreeBytes;
    };
    size_t low = 0; // taken (or none)
    size_t high = above; // not taken
    while (high - low > 1) {
        const size_t mid = low + (high - low) / 2;
        (accepted(mid) ? low : high) = mid;
    }
    return low == 0 && !accepted(0) ? 0 : low;
}

FILE* StartChild(const std::vector<std::string>& args)
{
    static const std::string self = [] {
        // The link is resolved here because popen goes through a shell, in which /proc/self/exe
        // would name the shell. readlink adds no terminating zero, so the length comes from n.
        char path[4096];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        return std::string(path, n > 0 ? static_cast<size_t>(n) : 0);
    }();
    if (self.empty())
        return nullptr;
    // Single quotes keep every word whole; one inside a word is closed,
    // escaped and opened again.
    auto quoted = [](const std::string& word) {
        // The word it's becomes 'it'\''s'.
        std::string text = "'";
        for (char c : word)
            text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return text + "'";
    };
    std::string command = quoted(self);
    for (const std::string& arg : args)
        command += " " + quoted(arg);
    return popen(command.c_str(), "r");
}

void TimeInChild(benchmark::State& state, const std::vector<std::string>& args, long long least, const char* counter,
                 const char* error)
{
    for (auto _ : state) {
        double ms = -1;
        long long count = 0;
        if (FILE* child = StartChild(args)) {
            if (std::fscanf(child, "%lf %lld", &ms, &count) != 2)
                ms = -1;
            pclose(child);
        }
        // A child that did not start, or printed only part of its line, has left ms at -1 and
        // fails here too.
        if (ms < 0 || count < least) {
            state.SkipWithError(error);
            break;
        }
        // The library takes seconds, the child prints milliseconds. The counter is overwritten by
        // each iteration, so the last one's time stays.
        state.SetIterationTime(ms / 1e3);
        state.counters[counter] = ms;
    }
}

} // namespace Bench
