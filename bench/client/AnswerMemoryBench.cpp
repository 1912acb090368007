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
//
// The time of each read is held to a plain list of real records (100,000
// raw devices, some 13 MB), read by turns with it: per byte, every timed
// shape is read or refused in at most twice the plain list's time; a shape
// in a member read whole (the list of records that a record holds, which
// the element limit does not bound: as many records as the tree's bound
// takes) in at most a second.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
// Members that no record reads, given again, or read with a value the
// record cannot take.
constexpr ERequest kUnreadInTheRecord = ERequest::GetDevPropList;
constexpr ERequest kObjectForTheName = ERequest::GetPropParamList;
constexpr ERequest kGivenAgainInAList = ERequest::InitDevTypes;
constexpr ERequest kGivenAgainInAVersion = ERequest::GetDbVersion;
constexpr ERequest kVersionOfUnreadMembers = ERequest::GetBitRate;
constexpr ERequest kNumberAfterArraysRead = ERequest::GetIntfTime;
constexpr ERequest kNumberAfterArraysWhole = ERequest::GetCurrentAlarmList;
constexpr ERequest kRecordsInAMember = ERequest::GetPhoneList;
constexpr ERequest kNullsInAMember = ERequest::OpPhone;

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

// One raw device of `members` distinct members that no record reads
// besides its own ("a", "b", ... "aa", ...).
std::string UnreadInTheRecord(size_t members)
{
    std::string text = "[{\"dev_id\":1,\"dev_name\":\"d\",\"m\":0,";
    std::string object;
    Bench::AppendObjectOfMembers(object, members);
    return text + object.substr(1) + "]";
}

// One raw device whose name, which the record reads as a text, holds an
// object of `members` members.
std::string ObjectForTheName(size_t members)
{
    std::string text = "[{\"dev_id\":1,\"dev_name\":";
    Bench::AppendObjectOfMembers(text, members);
    return text + "}]";
}

// `head`, then the member "a" given again `count` times, then `tail`.
std::string GivenAgain(const std::string& head, size_t count, const std::string& tail)
{
    std::string text = head;
    text.reserve(head.size() + count * 9 + tail.size());
    for (size_t k = 0; k < count; ++k)
        text += ",\"a\":\"bc\"";
    return text + tail;
}

// A version record of `members` distinct members that no record reads.
std::string VersionOfUnreadMembers(size_t members)
{
    std::string object;
    Bench::AppendObjectOfMembers(object, members);
    return "{\"ver\":\"1\"," + object.substr(1);
}

// A record whose member `name` holds `arrays` empty arrays, followed by
// the member "x" of a number that fills the cap (a real that the reader
// takes: "0." and digits).
std::string NumberAfterArrays(const std::string& name, size_t arrays)
{
    std::string text = Repeated("{\"" + name + "\":[", "[]", "]", arrays) + ",\"x\":0.";
    text.append(kCap - text.size() - 1, '7');
    return text + "}";
}

std::string gAddress;
std::map<std::string, std::string> gOutcome; // step -> what the read gave

struct SPeak {
    double peakMiB = 0;
    double ms = 0; // the read's own time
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
    return Bench::InFreshChild<SPeak>(
        [request] {
            SPeak peak;
            Iot::CIotClient client(gAddress);
            Iot::CErrorMsg error;
            List list;
            if (!Bench::ResetPeak()) {
                std::snprintf(peak.outcome, sizeof peak.outcome, "cannot reset the peak (/proc/self/clear_refs)");
                return peak;
            }
            const long before = Bench::StatusKiB("VmRSS:");
            const auto start = std::chrono::steady_clock::now();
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
                if constexpr (Iot::kIsRecordList<List>) {
                    r = client.CallForTest(described, nullptr, &list, &error);
                } else {
                    // A record is read as the request methods read it.
                    Iot::CRecordTextReader<List> reader(list);
                    r = client.CallForTest(described, nullptr, &reader, &error);
                }
            }
            peak.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            peak.peakMiB = static_cast<double>(Bench::StatusKiB("VmHWM:") - before) / 1024.0;
            size_t count = 1;
            if constexpr (std::is_base_of_v<std::vector<typename ElementOf<List>::type>, List>)
                count = list.size();
            if (r == 0)
                std::snprintf(peak.outcome, sizeof peak.outcome, "%zu records read", count);
            else
                std::snprintf(peak.outcome, sizeof peak.outcome, "refused: %s",
                              Tarn::GbkToUtf8(error.error_msg).c_str());
            return peak;
        },
        failed);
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
    // Held to the time of a plain list per byte (ETime::PerByte), or to a
    // second for a member read whole (ETime::Whole).
    enum class ETime { None, PerByte, Whole } time = ETime::None;
};

// The shapes, with those at the edge of the bounds found first (the child
// processes that read and the one that answers share them).
std::vector<SCase> MakeCases()
{
    // The edges: the most of each hostile shape that the bounds take.
    const size_t elementLimit = Iot::kMaxListElements;
    const size_t arrays = Bench::LargestAccepted([](size_t n) { return Repeated("[[", "[]", "]]", n); }, kCap / 3);
    const size_t memberArrays =
        Bench::LargestAccepted([](size_t n) { return Repeated("{\"place_type\":[", "[]", "]}", n); }, kCap / 3);
    const size_t members = Bench::LargestAccepted([](size_t n) { return MillionMembers(n); }, kCap / 4);
    const size_t perElement = Bench::LargestAccepted([](size_t n) { return ManyMembers(n); }, kCap / elementLimit);
    const size_t nested = Bench::LargestAccepted(Bench::BracketForCommaMembersAnswer, kCap / 4);
    // The number after the arrays fills the cap: the most arrays that the
    // tree's bound takes with a number of 13 MiB after them.
    const size_t arraysBeforeNumber = Bench::LargestAccepted(
        [](size_t n) { return Repeated("{\"phones\":[", "[]", "]", n) + ",\"x\":" + std::string(13 << 20, '7') + "}"; },
        kCap / 3);
    // Phone records, or nulls (each an empty record), in the list that a
    // record's member holds, as many as the bounds take.
    const auto phones = [](size_t n) {
        return Repeated("{\"op_type\":1,\"phones\":[", "{\"phone\":\"13800138000\"}", "]}", n);
    };
    const size_t phoneRecords = Bench::LargestAccepted(phones, kCap / 8);
    const auto nulls = [](size_t n) { return Repeated("{\"op_type\":1,\"phones\":[", "null", "]}", n); };
    const size_t nullRecords = Bench::LargestAccepted(nulls, kCap / 4);
    using ETime = SCase::ETime;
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
        // Members that no record reads, directly in a record; a read member
        // of a value the record cannot take; a member given again.
        {"BM_UnreadMembersInARecord_ListResDevDB", "1,300,000 members no record reads in a raw device, ListResDevDB",
         kUnreadInTheRecord, ReadInChild<Iot::ListResDevDB>, true, [] { return UnreadInTheRecord(1300000); }, true,
         ETime::PerByte},
        {"BM_ObjectForTheName_ListResDevDB", "a raw device's name of an object of 1,200,000 members, ListResDevDB",
         kObjectForTheName, ReadInChild<Iot::ListResDevDB>, false, [] { return ObjectForTheName(1200000); }, false,
         ETime::PerByte},
        {"BM_MemberGivenAgain_ListResDevDB", "a raw device and a member given again 1,300,000 times, ListResDevDB",
         kGivenAgainInAList, ReadInChild<Iot::ListResDevDB>, true,
         [] { return GivenAgain("[{\"dev_id\":1", 1300000, "}]"); }, true, ETime::PerByte},
        {"BM_MemberGivenAgain_SVerInfo", "a version record and a member given again 1,300,000 times, SVerInfo",
         kGivenAgainInAVersion, ReadInChild<Iot::SVerInfo>, true,
         [] { return GivenAgain("{\"ver\":\"1\"", 1300000, "}"); }, false, ETime::PerByte},
        {"BM_VersionOfUnreadMembers_SVerInfo", "a version record of 1,000,000 members no record reads, SVerInfo",
         kVersionOfUnreadMembers, ReadInChild<Iot::SVerInfo>, true, [] { return VersionOfUnreadMembers(1000000); },
         false, ETime::PerByte},
        // A number of 13 MiB after nested arrays at the tree's bound: in a
        // member read as a number, and in one read whole as a list of
        // records (each refused in the one pass, without the tree).
        {"BM_NumberAfterArraysRead_SPlaceUi", "a 13 MiB number after arrays at the bound in a read member, SPlaceUi",
         kNumberAfterArraysRead, ReadInChild<Iot::SPlaceUi>, false,
         [=] { return NumberAfterArrays("place_type", arraysBeforeNumber); }, false, ETime::PerByte},
        {"BM_NumberAfterArraysWhole_SOpPhoneParam",
         "a 13 MiB number after arrays at the bound in a member read whole, SOpPhoneParam", kNumberAfterArraysWhole,
         ReadInChild<Iot::SOpPhoneParam>, false, [=] { return NumberAfterArrays("phones", arraysBeforeNumber); }, false,
         ETime::Whole},
        // The records of a list that a record's member holds, as many as
        // the bounds take: read in the one pass, without the tree.
        {"BM_RecordsInAMember_SOpPhoneParam", "phone records at the bound in a member read whole, SOpPhoneParam",
         kRecordsInAMember, ReadInChild<Iot::SOpPhoneParam>, true, [=] { return phones(phoneRecords); }, false,
         ETime::Whole},
        {"BM_NullsInAMember_SOpPhoneParam", "nulls at the bound in a member read whole, SOpPhoneParam", kNullsInAMember,
         ReadInChild<Iot::SOpPhoneParam>, true, [=] { return nulls(nullRecords); }, false, ETime::Whole},
    };
}

// The plain list that the times are held to, and its size.
constexpr ERequest kPlainList = kRealDevs;
size_t gPlainBytes = 0;
constexpr int kTimeTurns = 5;

// The read of one shape, in a child process of its own; a timed shape by
// turns with the plain list, each read in a child of its own.
void PeakOfRead(benchmark::State& state, const SCase* shape)
{
    const std::string text = shape->text();
    if (shape->onePass && !Bench::GoesOnePass(text)) {
        state.SkipWithError("the answer does not go the one pass");
        return;
    }
    SPeak peak;
    std::vector<double> mine;
    std::vector<double> plain;
    for (auto _ : state) {
        peak = shape->read(shape->request);
        mine.push_back(peak.ms);
        for (int turn = 1; shape->time != SCase::ETime::None && turn < kTimeTurns; ++turn) {
            plain.push_back(ReadInChild<Iot::ListResDevDB>(kPlainList).ms);
            mine.push_back(shape->read(shape->request).ms);
        }
        if (shape->time != SCase::ETime::None)
            plain.push_back(ReadInChild<Iot::ListResDevDB>(kPlainList).ms);
    }
    state.counters["peak_MiB"] = peak.peakMiB;
    state.counters["ms"] = Bench::MedianOf(mine);
    if (!plain.empty()) {
        state.counters["plain_ms"] = Bench::MedianOf(plain);
        state.counters["per_byte_vs_plain"] = (Bench::MedianOf(mine) / static_cast<double>(text.size())) /
            (Bench::MedianOf(plain) / static_cast<double>(gPlainBytes));
    }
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
    gPlainBytes = Records(Device).size();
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
    // Each text's value tree as the client counts it, exactly (refused above
    // Iot::kMaxAnswerTreeBytes).
    for (const SCase& shape : cases) {
        const std::string text = shape.text();
        std::printf("%-58s %8zu bytes, tree estimate %7.1f MiB (bound %zu MiB)\n", shape.label, text.size(),
                    static_cast<double>(Iot::JsonMeasure(text, SIZE_MAX, SIZE_MAX, true).treeBytes) / 1048576.0,
                    Iot::kMaxAnswerTreeBytes >> 20);
    }
    // Every shape is held to the same goal: read (or refused with a clear
    // text where the shape may be), with the peak at most 256 MiB above the
    // size before the read.
    for (const SCase& shape : cases)
        judge.AtMost(shape.label, shape.step, "peak_MiB", Bench::kPeakGoalMiB, "MiB", gOutcome[shape.step]);
    // The time of each timed shape: per byte against the plain list, or at
    // most a second in a member read whole.
    for (const SCase& shape : cases) {
        if (shape.time == SCase::ETime::PerByte)
            judge.AtMost(std::string(shape.label) + ", time per byte / a plain list's", shape.step, "per_byte_vs_plain",
                         2, "x");
        else if (shape.time == SCase::ETime::Whole)
            judge.AtMost(std::string(shape.label) + ", time", shape.step, "ms", Bench::kStepGoalMs, "ms");
    }
    benchmark::Shutdown();
    return judge.Finish();
}
