#include "BenchHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "LoopbackRanges.h"

namespace Bench {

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
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    for (std::string_view piece : pieces) {
        size_t sent = 0;
        while (ok && sent < piece.size()) {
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
        answer->text.resize(static_cast<size_t>(head[1]));
        ok = recv(fd, answer->text.data(), answer->text.size(), MSG_WAITALL) == head[1];
    }
    close(fd);
    return ok;
}

double MinOf(std::vector<double> values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double MedianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long StatusKiB(const char* name)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    long value = -1;
    const size_t n = std::strlen(name);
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
    return std::fclose(f) == 0 && ok;
}

void InitializeByTurns(int argc, char** argv)
{
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

void CMedianReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    failed.Note(runs);
    for (const Run& run : runs)
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
            medians[run.run_name.function_name] = run.GetAdjustedRealTime();
}

bool PrintPair(const char* what, const SPairTimes& times, double goal)
{
    const double mineMin = MinOf(times.mine);
    const double mineMedian = MedianOf(times.mine);
    const double bareMin = MinOf(times.bare);
    const double bareMedian = MedianOf(times.bare);
    const double ratioMin = bareMin > 0 ? mineMin / bareMin : 0;
    const double ratioMedian = bareMedian > 0 ? mineMedian / bareMedian : 0;
    const bool met = ratioMedian > 0 && ratioMedian <= goal;
    std::printf("%s (%zu pairs, by turns)\n"
                "  program: min %9.2f ms  median %9.2f ms\n"
                "  bare:    min %9.2f ms  median %9.2f ms\n"
                "  ratio:   min %9.2f     median %9.2f     goal <= %.2f: %s\n",
                what, times.mine.size(), mineMin, mineMedian, bareMin, bareMedian, ratioMin, ratioMedian, goal,
                met ? "met" : "MISSED");
    return met;
}

bool PrintSteps(const std::vector<std::map<std::string, double>>& sizes,
                std::initializer_list<std::string_view> notSteps, double goalMs)
{
    std::printf("  %-20s", "n");
    for (const auto& size : sizes)
        std::printf(" %10.0f", size.at("n"));
    std::printf("   x per x10\n");
    // Every step of any size: a step taken only at the largest is shown too.
    std::set<std::string> names;
    for (const auto& size : sizes)
        for (const auto& [name, value] : size)
            if (name != "n" && std::find(notSteps.begin(), notSteps.end(), name) == notSteps.end())
                names.insert(name);
    bool met = true;
    for (const std::string& name : names) {
        std::printf("  %-20s", name.c_str());
        double worst = 0;
        for (const auto& size : sizes) {
            if (size.count(name) == 0) {
                std::printf(" %10s", "-");
                continue;
            }
            worst = std::max(worst, size.at(name));
            std::printf(" %7.1f ms", size.at(name));
        }
        if (sizes.size() >= 3 && sizes[1].count(name) && sizes[2].count(name) && sizes[1].at(name) > 0)
            std::printf("   %.1f", sizes[2].at(name) / sizes[1].at(name));
        if (worst <= goalMs)
            std::printf("\n");
        else
            std::printf("   MISSED (> %.0f ms)\n", goalMs);
        met &= worst <= goalMs;
    }
    return met;
}

} // namespace Bench
