// The peak memory of reading a list answer at the request service's cap
// (16 MiB of text) through the client, from the fake host on a loopback
// address of the benchmarks' range. Every answer, hostile or real, must be
// read within 256 MiB above the process's size before the read, or refused
// with a clear text: empty objects, many members, nested arrays in an
// element and in a member, one record of a million members, one huge
// string, and real records at the cap. Beside each hostile shape that the
// bounds refuse at the cap, the same shape at the edge of what they take
// (the most that the element limit and the bound on the value tree still
// let through), where reading costs the most: those are read (or, where
// their records cannot hold them, refused after the parse).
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
#include "Judge.h"
#include "Records.h"

namespace {

constexpr size_t kCap = Iot::kMaxRequestAnswer;

// The requests of the answers, one a shape: each is scripted on the fake
// host. The first two are read by their request methods, the others through
// CallForTest into the record type that their case names.
using Iot::ERequest;
constexpr ERequest kEmptyObjectsUiProp = ERequest::GetUiPropList;
constexpr ERequest kEmptyObjectsDevs = ERequest::GetDevList;
constexpr ERequest kRealUiProps = ERequest::GetUiPropValueList;
constexpr ERequest kRealDevs = ERequest::GetUiDevList;
constexpr ERequest kManyMembers = ERequest::GetLinkList;
constexpr ERequest kNestedInElement = ERequest::GetAreaList;
constexpr ERequest kNestedInMember = ERequest::GetPlace;
constexpr ERequest kMillionMembers = ERequest::GetHostVerInfo;
constexpr ERequest kHugeString = ERequest::GetHostIpInfo;
// The shapes at the edge of what the bounds take.
constexpr ERequest kEmptyObjectsAtTheLimit = ERequest::GetUiPropParamList;
constexpr ERequest kManyMembersAtTheBound = ERequest::ReadUiProp;
constexpr ERequest kNestedInElementAtTheBound = ERequest::WriteUiProp;
constexpr ERequest kNestedInMemberAtTheBound = ERequest::GetAiTrans;
constexpr ERequest kMembersAtTheBound = ERequest::GetDiTrans;
constexpr ERequest kNestedObjectAtTheBound = ERequest::GetUiDevByDev;

// `piece` repeated, comma-separated, between `head` and `tail`, up to the cap
// or `count` times.
std::string Repeated(const std::string& head, const std::string& piece, const std::string& tail,
                     size_t count = SIZE_MAX)
{
    std::string text = head;
    text.reserve(kCap);
    const size_t room = kCap - head.size() - tail.size() - piece.size() - 1;
    for (bool first = true; text.size() <= room && count > 0; first = false, --count) {
        if (!first)
            text += ',';
        text += piece;
    }
    return text + tail;
}

// One record of members that no record reads, up to the cap or `count`.
std::string MillionMembers(size_t count = SIZE_MAX)
{
    std::string text = "{\"ver\":\"1\"";
    for (size_t k = 0; text.size() + 24 < kCap && k < count; ++k) {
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

// Empty objects up to the cap, or `count` of them.
std::string EmptyObjects(size_t count = SIZE_MAX)
{
    std::string text = "[{}";
    for (size_t k = 1; text.size() + 4 <= kCap && k < count; ++k)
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
// record reads (up to its share of the cap, or `members` of them): the
// parser's value tree is what costs.
std::string ManyMembers(size_t members = SIZE_MAX)
{
    const size_t perElement = kCap / Iot::kMaxListElements - 3;
    std::string element = "{";
    for (size_t k = 0; element.size() + 10 < perElement && k < members; ++k) {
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
std::map<std::string, std::string> gOutcome; // step -> what the read gave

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
SPeak ReadInChild(ERequest request)
{
    SPeak failed;
    std::snprintf(failed.outcome, sizeof failed.outcome, "the reading process failed");
    return Bench::InFreshChild<SPeak>([request] {
        SPeak peak;
        Iot::CIotClient client(gAddress);
        Iot::CErrorMsg error;
        List list;
        if (!Bench::ResetPeak()) {
            std::snprintf(peak.outcome, sizeof peak.outcome, "cannot reset the peak (/proc/self/clear_refs)");
            return peak;
        }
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
            Iot::SRequestInfo described = Iot::RequestInfo(request);
            described.recvTimeoutMs = 60000;
            r = client.CallForTest(described, nullptr, &list, &error);
        }
        peak.peakMiB = static_cast<double>(Bench::StatusKiB("VmHWM:") - before) / 1024.0;
        size_t count = 1;
        if constexpr (std::is_base_of_v<std::vector<typename ElementOf<List>::type>, List>)
            count = list.size();
        if (r == 0)
            std::snprintf(peak.outcome, sizeof peak.outcome, "%zu records read", count);
        else
            std::snprintf(peak.outcome, sizeof peak.outcome, "refused: %s", Tarn::GbkToUtf8(error.error_msg).c_str());
        return peak;
    }, failed);
}

// One shape of answer: its step, the request it answers, how it is read,
// whether it must be read (a shape that its records can hold, within the
// bounds) or may be refused with a clear text instead, and its text.
struct SCase {
    const char* step;
    const char* label;
    ERequest request;
    SPeak (*read)(ERequest request);
    bool mustRead;
    std::function<std::string()> text;
    bool onePass = false; // a shape that the client reads in its one pass
};

// The shapes, with those at the edge of the bounds found first (the child
// processes that read and the one that answers share them).
std::vector<SCase> MakeCases()
{
    // The edges: the most of each hostile shape that the bounds take.
    const size_t elementLimit = Iot::kMaxListElements;
    const size_t arrays = Bench::LargestAccepted([](size_t n) { return Repeated("[[", "[]", "]]", n); }, kCap / 3);
    const size_t memberArrays = Bench::LargestAccepted(
        [](size_t n) { return Repeated("{\"place_type\":[", "[]", "]}", n); }, kCap / 3);
    const size_t members = Bench::LargestAccepted([](size_t n) { return MillionMembers(n); }, kCap / 4);
    const size_t perElement = Bench::LargestAccepted([](size_t n) { return ManyMembers(n); }, kCap / elementLimit);
    const size_t nested = Bench::LargestAccepted(Bench::BracketForCommaMembersAnswer, kCap / 4);
    return {
        {"BM_NestedArraysInAnElement_ListResAreaDB", "nested arrays in an element, ListResAreaDB", kNestedInElement,
         ReadInChild<Iot::ListResAreaDB>, false, [] { return Repeated("[[", "[]", "]]"); }},
        {"BM_NestedArraysInAMember_SPlaceUi", "nested arrays in a member, SPlaceUi", kNestedInMember,
         ReadInChild<Iot::SPlaceUi>, false, [] { return Repeated("{\"place_type\":[", "[]", "]}"); }},
        {"BM_MillionMembers_SVerInfo", "one record of a million members, SVerInfo", kMillionMembers,
         ReadInChild<Iot::SVerInfo>, false, [] { return MillionMembers(); }},
        {"BM_HugeString_SVerInfo", "one huge string, SVerInfo", kHugeString, ReadInChild<Iot::SVerInfo>, true,
         HugeString},
        {"BM_EmptyObjectsAtTheCap_ListUiProp", "empty objects at the cap, ListUiProp", kEmptyObjectsUiProp,
         ReadInChild<Iot::ListUiProp>, false, [] { return EmptyObjects(); }},
        {"BM_EmptyObjectsAtTheCap_ListResDevDB", "empty objects at the cap, ListResDevDB", kEmptyObjectsDevs,
         ReadInChild<Iot::ListResDevDB>, false, [] { return EmptyObjects(); }},
        {"BM_RealRecordsAtTheCap_ListUiProp", "real records at the cap, ListUiProp", kRealUiProps,
         ReadInChild<Iot::ListUiProp>, true, [] { return Records(UiProp); }},
        {"BM_RealRecordsAtTheCap_ListResDevDB", "real records at the cap, ListResDevDB", kRealDevs,
         ReadInChild<Iot::ListResDevDB>, true, [] { return Records(Device); }},
        {"BM_ManyMembersWithinTheLimit_ListResDevDB", "many members within the limit, ListResDevDB", kManyMembers,
         ReadInChild<Iot::ListResDevDB>, false, [] { return ManyMembers(); }},
        // At the edge of the bounds. Arrays where records are due cannot be
        // read, but are parsed before they are refused.
        {"BM_EmptyObjectsAtTheLimit_ListUiProp", "empty objects at the element limit, ListUiProp",
         kEmptyObjectsAtTheLimit, ReadInChild<Iot::ListUiProp>, true, [=] { return EmptyObjects(elementLimit); }},
        {"BM_ManyMembersAtTheBound_ListResDevDB", "many members at the bound, ListResDevDB", kManyMembersAtTheBound,
         ReadInChild<Iot::ListResDevDB>, true, [=] { return ManyMembers(perElement); }},
        {"BM_NestedArraysInAnElementAtTheBound_ListResAreaDB",
         "nested arrays in an element at the bound, ListResAreaDB", kNestedInElementAtTheBound,
         ReadInChild<Iot::ListResAreaDB>, false, [=] { return Repeated("[[", "[]", "]]", arrays); }},
        {"BM_NestedArraysInAMemberAtTheBound_SPlaceUi", "nested arrays in a member at the bound, SPlaceUi",
         kNestedInMemberAtTheBound, ReadInChild<Iot::SPlaceUi>, false,
         [=] { return Repeated("{\"place_type\":[", "[]", "]}", memberArrays); }},
        {"BM_MembersAtTheBound_SVerInfo", "one record of members at the bound, SVerInfo", kMembersAtTheBound,
         ReadInChild<Iot::SVerInfo>, true, [=] { return MillionMembers(members); }},
        {"BM_NestedObjectAtTheBound_ListResDevDB",
         "a nested object of members at the bound after a '[' for a comma, ListResDevDB", kNestedObjectAtTheBound,
         ReadInChild<Iot::ListResDevDB>, true, [=] { return Bench::BracketForCommaMembersAnswer(nested); }, true},
    };
}

// The read of one shape, in a child process of its own.
void PeakOfRead(benchmark::State& state, const SCase* shape)
{
    if (shape->onePass && !Bench::GoesOnePass(shape->text())) {
        state.SkipWithError("the answer does not go the one pass");
        return;
    }
    SPeak peak;
    for (auto _ : state)
        peak = shape->read(shape->request);
    state.counters["peak_MiB"] = peak.peakMiB;
    const std::string outcome = peak.outcome;
    gOutcome[shape->step] = outcome;
    const bool read = outcome.find(" records read") != std::string::npos;
    const bool refused = outcome.rfind("refused: ", 0) == 0 && outcome.size() > std::strlen("refused: ");
    if (!read && (shape->mustRead || !refused))
        state.SkipWithError(("not read: " + outcome).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (!Bench::InitializeByTurns(argc, argv))
        return 2;
    const std::vector<SCase> cases = MakeCases();
    for (const SCase& shape : cases)
        benchmark::RegisterBenchmark(shape.step, PeakOfRead, &shape)->Iterations(1)->Unit(benchmark::kMillisecond);

    // The host serves the scripted answers from a process of its own.
    const Bench::CForkedHost host([&cases](FakeHost::CFakeHost& served) {
        for (const SCase& shape : cases)
            served.Script(Iot::RequestInfo(shape.request).Number(), FakeHost::SReply::Ok(shape.text()));
    });
    gAddress = host.Address();
    if (gAddress.empty())
        return 1;

    Bench::CJudge judge;
    benchmark::RunSpecifiedBenchmarks(&judge);
    // The estimate of each text's value tree that the client bounds before
    // it parses (refused above Iot::kMaxAnswerTreeBytes).
    for (const SCase& shape : cases) {
        const std::string text = shape.text();
        std::printf("%-58s %8zu bytes, tree estimate %7.1f MiB (bound %zu MiB)\n", shape.label, text.size(),
                    static_cast<double>(Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX).treeBytes) / 1048576.0, Iot::kMaxAnswerTreeBytes >> 20);
    }
    // Every shape is held to the same goal: read (or refused with a clear
    // text where the shape may be), with the peak at most 256 MiB above the
    // size before the read.
    for (const SCase& shape : cases)
        judge.AtMost(shape.label, shape.step, "peak_MiB", Bench::kPeakGoalMiB, "MiB", gOutcome[shape.step]);
    benchmark::Shutdown();
    return judge.Finish();
}
