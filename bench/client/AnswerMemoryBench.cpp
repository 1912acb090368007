// The peak memory of reading a list answer at the request service's cap
// (16 MiB of text) through the client, from the fake host on a loopback
// address of the benchmarks' range. Every answer, hostile or real, must be read
// within 256 MiB above the process's size before the read, or refused with
// a clear text: empty objects, many members, nested arrays in an element and
// in a member, one record of a million members, one huge string, and real
// records at the cap.
//
// The fake host runs in a child process, so that its copies of the answers
// do not count; the peak is the client process's resident high-water mark
// (VmHWM, reset before each read through /proc/self/clear_refs) less its
// resident size before the read.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "BenchHost.h"
#include "FakeHost.h"
#include "GbkText.h"
#include "IotClient.h"
#include "JsonText.h"
#include "Records.h"

namespace {

constexpr size_t kCap = Iot::kMaxRequestAnswer;
constexpr double kGoalMiB = 256;

// Request numbers of the answers: each is scripted on the fake host.
enum : int {
    kEmptyObjectsUiProp = 306, // GetUiPropList
    kEmptyObjectsDevs = 202, // GetDevList
    kRealUiProps = 314, // read through Call into a ListUiProp
    kRealDevs = 305, // read through Call into a ListResDevDB
    kManyMembers = 320, // read through Call into a ListResDevDB
    kNestedInElement = 310, // read through Call into a ListResAreaDB
    kNestedInMember = 502, // read through Call into an SPlaceUi
    kMillionMembers = 5, // read through Call into an SVerInfo
    kHugeString = 1, // read through Call into an SVerInfo
};

// `piece` repeated, comma-separated, between `head` and `tail`, up to the cap.
std::string Repeated(const std::string& head, const std::string& piece, const std::string& tail)
{
    std::string text = head;
    text.reserve(kCap);
    const size_t room = kCap - head.size() - tail.size() - piece.size() - 1;
    for (bool first = true; text.size() <= room; first = false) {
        if (!first)
            text += ',';
        text += piece;
    }
    return text + tail;
}

std::string MillionMembers()
{
    std::string text = "{\"ver\":\"1\"";
    for (size_t k = 0; text.size() + 24 < kCap; ++k) {
        text.append(",\"m");
        text.append(std::to_string(k));
        text.append("\":0");
    }
    return text + "}";
}

std::string HugeString()
{
    return "{\"ver\":\"" + std::string(kCap - 12, 'v') + "\"}";
}

std::string EmptyObjects()
{
    std::string text = "[{}";
    while (text.size() + 4 <= kCap)
        text += ",{}";
    return text + "]";
}

// Whole records, as many as the cap holds (at most the element limit).
std::string Records(const std::function<std::string(size_t)>& record)
{
    std::string text = "[";
    for (size_t i = 0; i < Iot::kMaxListElements; ++i) {
        std::string one = record(i);
        if (text.size() + one.size() + 2 > kCap)
            break;
        if (i > 0)
            text += ',';
        text += one;
    }
    return text + "]";
}

std::string UiProp(size_t i)
{
    std::string text = "{\"acq_cycle\":10,\"alarm_cond\":1,\"alarm_info\":\"\",\"alarm_value\":\"35\","
                       "\"custom_alarm_info\":\"\",\"file_path\":\"\",\"pre_time\":5,\"prop_type\":\"rw\","
                       "\"prop_value\":\"21.5\",\"send_interval\":60,\"send_times\":3,\"show_level\":1,"
                       "\"ui_base\":0,\"ui_dev_id\":";
    text.append(std::to_string(i / 20));
    text.append(",\"ui_flag\":1,\"ui_prop_id\":");
    text.append(std::to_string(i % 20));
    text.append(",\"ui_prop_name\":\"temperature\",\"ui_scale\":1,\"units\":\"C\"}");
    return text;
}

std::string Device(size_t i)
{
    std::string text = "{\"dev_addr\":\"";
    text.append(std::to_string(i % 256));
    text.append("\",\"dev_id\":");
    text.append(std::to_string(i));
    text.append(",\"dev_name\":\"device ");
    text.append(std::to_string(i));
    text.append("\",\"dev_type\":29,\"intf_id\":1,\"intf_sub\":0,\"mf_id\":2,\"remark\":\"\"}");
    return text;
}

// Within the element limit, but each element packed with members that no
// record reads: the parser's value tree is what costs.
std::string ManyMembers()
{
    const size_t perElement = kCap / Iot::kMaxListElements - 3;
    std::string element = "{";
    for (int k = 0; element.size() + 10 < perElement; ++k) {
        if (k > 0)
            element += ',';
        element.append("\"m");
        element.append(std::to_string(k));
        element.append("\":0");
    }
    element += '}';
    std::string text = "[";
    for (size_t i = 0; i < Iot::kMaxListElements; ++i) {
        if (i > 0)
            text += ',';
        text += element;
    }
    return text + "]";
}

std::string gAddress;
std::map<std::string, double> gPeaks; // benchmark -> peak MiB
std::map<std::string, std::string> gOutcome; // benchmark -> outcome

struct SPeak {
    double peakMiB = 0;
    char outcome[512] = {};
};

template <class T>
struct ElementOf {
    using type = T;
};
template <class R>
struct ElementOf<Iot::IotListObject<R>> {
    using type = R;
};

// One read of the answer to `request` into a fresh list of type List, in a
// child process of its own: the allocator's cache of an earlier read then
// neither hides nor adds to this one's peak.
template <class List>
SPeak ReadInChild(int request)
{
    SPeak result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return result;
    malloc_trim(0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        SPeak peak;
        {
            Iot::CIotClient client(gAddress);
            Iot::CErrorMsg error;
            List list;
            if (!Bench::ResetPeak()) {
                std::snprintf(peak.outcome, sizeof peak.outcome, "cannot reset the peak (/proc/self/clear_refs)");
            } else {
                const long before = Bench::StatusKiB("VmRSS:");
                int r = -1;
                if (request == kEmptyObjectsUiProp) {
                    Iot::SResDevUiDB dev;
                    if constexpr (std::is_same_v<List, Iot::ListUiProp>)
                        r = client.GetUiPropList(&dev, &list, &error);
                } else if (request == kEmptyObjectsDevs) {
                    Iot::SGetDevParam param;
                    if constexpr (std::is_same_v<List, Iot::ListResDevDB>)
                        r = client.GetDevList(&param, &list, &error);
                } else {
                    r = client.Call(request, nullptr, &list, &error, 60000);
                }
                peak.peakMiB = static_cast<double>(Bench::StatusKiB("VmHWM:") - before) / 1024.0;
                size_t count = 1;
                if constexpr (std::is_base_of_v<std::vector<typename ElementOf<List>::type>, List>)
                    count = list.size();
                if (r == 0)
                    std::snprintf(peak.outcome, sizeof peak.outcome, "%zu records read", count);
                else
                    std::snprintf(peak.outcome, sizeof peak.outcome, "refused: %s",
                                  Tarn::GbkToUtf8(error.error_msg).c_str());
            }
        }
        (void)!write(pipeFds[1], &peak, sizeof peak);
        _exit(0);
    }
    close(pipeFds[1]);
    if (child > 0) {
        if (read(pipeFds[0], &result, sizeof result) != static_cast<ssize_t>(sizeof result))
            std::snprintf(result.outcome, sizeof result.outcome, "the reading process failed");
        waitpid(child, nullptr, 0);
    }
    close(pipeFds[0]);
    return result;
}

template <class List>
void PeakOfRead(benchmark::State& state, const char* name, int request)
{
    SPeak peak;
    for (auto _ : state)
        peak = ReadInChild<List>(request);
    state.counters["peak_MiB"] = peak.peakMiB;
    gPeaks[name] = peak.peakMiB;
    gOutcome[name] = peak.outcome;
}

void BM_EmptyObjectsAtTheCap_ListUiProp(benchmark::State& s)
{
    PeakOfRead<Iot::ListUiProp>(s, "empty objects at the cap, ListUiProp", kEmptyObjectsUiProp);
}
void BM_EmptyObjectsAtTheCap_ListResDevDB(benchmark::State& s)
{
    PeakOfRead<Iot::ListResDevDB>(s, "empty objects at the cap, ListResDevDB", kEmptyObjectsDevs);
}
void BM_RealRecordsAtTheCap_ListUiProp(benchmark::State& s)
{
    PeakOfRead<Iot::ListUiProp>(s, "real records at the cap, ListUiProp", kRealUiProps);
}
void BM_RealRecordsAtTheCap_ListResDevDB(benchmark::State& s)
{
    PeakOfRead<Iot::ListResDevDB>(s, "real records at the cap, ListResDevDB", kRealDevs);
}
void BM_ManyMembersWithinTheLimit_ListResDevDB(benchmark::State& s)
{
    PeakOfRead<Iot::ListResDevDB>(s, "many members within the limit, ListResDevDB", kManyMembers);
}

void BM_NestedArraysInAnElement_ListResAreaDB(benchmark::State& s)
{
    PeakOfRead<Iot::ListResAreaDB>(s, "nested arrays in an element, ListResAreaDB", kNestedInElement);
}
void BM_NestedArraysInAMember_SPlaceUi(benchmark::State& s)
{
    PeakOfRead<Iot::SPlaceUi>(s, "nested arrays in a member, SPlaceUi", kNestedInMember);
}
void BM_MillionMembers_SVerInfo(benchmark::State& s)
{
    PeakOfRead<Iot::SVerInfo>(s, "one record of a million members, SVerInfo", kMillionMembers);
}
void BM_HugeString_SVerInfo(benchmark::State& s)
{
    PeakOfRead<Iot::SVerInfo>(s, "one huge string, SVerInfo", kHugeString);
}

BENCHMARK(BM_NestedArraysInAnElement_ListResAreaDB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedArraysInAMember_SPlaceUi)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionMembers_SVerInfo)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeString_SVerInfo)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyObjectsAtTheCap_ListUiProp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyObjectsAtTheCap_ListResDevDB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealRecordsAtTheCap_ListUiProp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealRecordsAtTheCap_ListResDevDB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyMembersWithinTheLimit_ListResDevDB)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fake host's process: serves the scripted answers until the pipe closes.
[[noreturn]] void RunHost(int ready, int quit)
{
    FakeHost::SHostOptions options;
    options.extraServices = false;
    auto host = Bench::StartFakeHost(options);
    if (!host)
        _exit(1);
    host->Script(kEmptyObjectsUiProp, FakeHost::SReply::Ok(EmptyObjects()));
    host->Script(kEmptyObjectsDevs, FakeHost::SReply::Ok(EmptyObjects()));
    host->Script(kRealUiProps, FakeHost::SReply::Ok(Records(UiProp)));
    host->Script(kRealDevs, FakeHost::SReply::Ok(Records(Device)));
    host->Script(kManyMembers, FakeHost::SReply::Ok(ManyMembers()));
    host->Script(kNestedInElement, FakeHost::SReply::Ok(Repeated("[[", "[]", "]]")));
    host->Script(kNestedInMember, FakeHost::SReply::Ok(Repeated("{\"place_type\":[", "[]", "]}")));
    host->Script(kMillionMembers, FakeHost::SReply::Ok(MillionMembers()));
    host->Script(kHugeString, FakeHost::SReply::Ok(HugeString()));
    std::string address = host->Address();
    address.push_back('\n');
    (void)!write(ready, address.data(), address.size());
    close(ready);
    char c;
    while (read(quit, &c, 1) > 0) { }
    host->Stop();
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    int readyPipe[2];
    int quitPipe[2];
    if (pipe(readyPipe) != 0 || pipe(quitPipe) != 0)
        return 1;
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        close(readyPipe[0]);
        close(quitPipe[1]);
        RunHost(readyPipe[1], quitPipe[0]);
    }
    close(readyPipe[1]);
    close(quitPipe[0]);
    char buffer[64] = {};
    size_t got = 0;
    while (got < sizeof buffer - 1) {
        const ssize_t n = read(readyPipe[0], buffer + got, sizeof buffer - 1 - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
        if (std::memchr(buffer, '\n', got) != nullptr)
            break;
    }
    gAddress.assign(buffer, strcspn(buffer, "\n"));
    if (gAddress.empty()) {
        std::fprintf(stderr, "the fake host did not start\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Every shape is held to the same goal: read or refused, with the peak
    // at most 256 MiB above the size before the read.
    std::printf("goal: every answer within the cap is read or refused with a clear text, peak <= %.0f MiB\n", kGoalMiB);
    // The estimate of each text's value tree that the client bounds before
    // it parses (refused above Iot::kMaxAnswerTreeBytes).
    const std::pair<const char*, std::string> texts[] = {
        {"empty objects", EmptyObjects()},
        {"many members within the element limit", ManyMembers()},
        {"nested arrays in an element", Repeated("[[", "[]", "]]")},
        {"nested arrays in a member", Repeated("{\"place_type\":[", "[]", "]}")},
        {"one record of a million members", MillionMembers()},
        {"one huge string", HugeString()},
        {"real records, ListUiProp", Records(UiProp)},
        {"real records, ListResDevDB", Records(Device)},
    };
    for (const auto& [label, text] : texts)
        std::printf("%-46s tree estimate %7.1f MiB (bound %zu MiB)\n", label,
                    static_cast<double>(Iot::JsonTreeBytes(text, SIZE_MAX)) / 1048576.0,
                    Iot::kMaxAnswerTreeBytes >> 20);
    for (const auto& [name, peak] : gPeaks)
        std::printf("%-46s peak %7.1f MiB (goal <= %.0f MiB: %s)  %s\n", name.c_str(), peak, kGoalMiB,
                    peak <= kGoalMiB ? "met" : "MISSED", gOutcome[name].c_str());
    benchmark::Shutdown();
    close(quitPipe[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return 0;
}
