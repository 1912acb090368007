// The request methods, the login sequence and the cached module list.
#include <gtest/gtest.h>

#include <json/reader.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "AllocationFaults.h"
#include "ClientTestSupport.h"
#include "IotClient.h"
#include "Records.h"
#include "Socket.h"

using namespace ClientTest;
using FakeHost::SReply;
using Iot::CErrorMsg;
using Iot::CIotClient;

namespace {

template <class T>
std::vector<std::string> KeysOf()
{
    T record;
    std::vector<std::string> keys;
    for (const auto& v : record.GetVars())
        keys.push_back(v.name);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A distinctive value for the first field of an answer record, and its text
// in that record's own JSON.
std::string Distinct(int type)
{
    switch (type) {
    case Iot::VarType::Int:
        return "4242";
    case Iot::VarType::Float:
        return "2.5";
    case Iot::VarType::DateTime:
        return "\"2024-05-06 07:08:09\"";
    case Iot::VarType::Time:
        return "\"07:08:09\"";
    default:
        return "\"landed\"";
    }
}

template <class R>
std::string Marker()
{
    R record;
    const auto& v = record.GetVars().front();
    return "\"" + v.name + "\":" + Distinct(v.type);
}

template <class T>
std::string AnswerText()
{
    if constexpr (Iot::kIsRecordList<T>)
        return "[{" + Marker<typename T::value_type>() + "}]";
    else
        return "{" + Marker<T>() + "}";
}

// The answer object holds the scripted answer (a list: after what it held).
template <class T>
void Prepare(T& out)
{
    if constexpr (Iot::kIsRecordList<T>)
        out.emplace_back();
}
template <class T>
bool Landed(T& out)
{
    if constexpr (Iot::kIsRecordList<T>)
        return out.size() == 2 &&
            out[1].ToJsonString(false).find(Marker<typename T::value_type>()) != std::string::npos;
    else
        return out.ToJsonString(false).find(Marker<T>()) != std::string::npos;
}

// Whether the last call left its answer object as it was before (a list
// with only what it held, a record as made): set by the rows that have
// one, true for the others.
bool g_outAsBefore = true;
template <class T>
bool AsBefore(T& out)
{
    T fresh;
    Prepare(fresh);
    if constexpr (Iot::kIsRecordList<T>)
        return out.size() == 1 && out[0].ToJsonString(false) == fresh[0].ToJsonString(false);
    else
        return out.ToJsonString(false) == fresh.ToJsonString(false);
}

// The allocation that a test makes fail in each call of a client method
// (none: every one goes through), and whether the last call reached it.
// Only the method's own allocations are counted, not the row's records.
std::optional<size_t> g_failAllocation;
bool g_failedAllocation = false;

// Calls a client method, under the allocation failure that the test set.
template <class Call>
int Invoke(Call&& call)
{
    if (!g_failAllocation)
        return call();
    const TestAlloc::CFailNthAllocation fail(*g_failAllocation);
    const int result = call();
    g_failedAllocation = fail.Hit();
    return result;
}

struct Row {
    std::string name;
    int number;
    int timeoutMs;
    std::vector<std::string> keys; // body keys, sorted; empty: no body
    std::string literal; // exact body when not empty
    std::string answer; // scripted answer text
    std::function<bool(CIotClient&, CErrorMsg&, int&)> call; // true when the answer landed as it should
};

const std::string kJunk = R"({"junk":1})";

template <class Out>
Row AnswerOnly(std::string name, int n, int (CIotClient::*m)(Out*, CErrorMsg*))
{
    return {name, n, 4000, {}, "", AnswerText<Out>(), [m](CIotClient& c, CErrorMsg& e, int& r) {
                Out out;
                Prepare(out);
                r = Invoke([&] { return (c.*m)(&out, &e); });
                g_outAsBefore = AsBefore(out);
                return Landed(out);
            }};
}

template <class In>
Row SendOnly(std::string name, int n, int (CIotClient::*m)(In*, CErrorMsg*), int timeout = 4000)
{
    return {name, n, timeout, KeysOf<In>(), "", kJunk, [m](CIotClient& c, CErrorMsg& e, int& r) {
                In in;
                const std::string before = in.ToJsonString(false);
                r = Invoke([&] { return (c.*m)(&in, &e); });
                return in.ToJsonString(false) == before; // any answer text is dropped
            }};
}

template <class T>
Row InOut(std::string name, int n, int (CIotClient::*m)(T*, CErrorMsg*))
{
    return {name, n, 4000, KeysOf<T>(), "", AnswerText<T>(), [m](CIotClient& c, CErrorMsg& e, int& r) {
                T record;
                r = Invoke([&] { return (c.*m)(&record, &e); });
                g_outAsBefore = AsBefore(record);
                return Landed(record);
            }};
}

template <class In, class Out>
Row SendAnswer(std::string name, int n, int (CIotClient::*m)(In*, Out*, CErrorMsg*))
{
    return {name, n, 4000, KeysOf<In>(), "", AnswerText<Out>(), [m](CIotClient& c, CErrorMsg& e, int& r) {
                In in;
                Out out;
                Prepare(out);
                r = Invoke([&] { return (c.*m)(&in, &out, &e); });
                g_outAsBefore = AsBefore(out);
                return Landed(out);
            }};
}

Row Bare(std::string name, int n, int (CIotClient::*m)(CErrorMsg*))
{
    return {name, n, 4000, {}, "", kJunk, [m](CIotClient& c, CErrorMsg& e, int& r) {
                r = Invoke([&] { return (c.*m)(&e); });
                return true;
            }};
}

std::vector<Row> AllMethods()
{
    using C = CIotClient;
    std::vector<Row> rows = {
        AnswerOnly("GetHostIpInfo", 1, &C::GetHostIpInfo),
        AnswerOnly("GetHostTime", 3, &C::GetHostTime),
        SendOnly("SetHostTime", 4, &C::SetHostTime),
        AnswerOnly("GetHostVerInfo", 5, &C::GetHostVerInfo),
        {"EnableHwClock",
         7,
         25000,
         {"date_time"},
         "",
         kJunk,
         [](C& c, CErrorMsg& e, int& r) {
             r = Invoke([&] { return c.EnableHwClock(&e); });
             return true;
         }},
        {"SetHostType",
         8,
         4000,
         {},
         R"({"compile_time":"","room_type":5,"ver":""})",
         kJunk,
         [](C& c, CErrorMsg& e, int& r) {
             r = Invoke([&] { return c.SetHostType(5, &e); });
             return true;
         }},
        Bare("RebootHost", 10, &C::RebootHost),
        SendOnly("SetLogLevel", 11, &C::SetLogLevel),
        SendAnswer("SearchIntf", 102, &C::SearchIntf),
        {"AddIntf", 104, 7000, KeysOf<Iot::SResIntfDB>(), "", AnswerText<Iot::SResIntfDB>(),
         [](C& c, CErrorMsg& e, int& r) {
             Iot::SResIntfDB intf;
             r = Invoke([&] { return c.AddIntf(&intf, &e); });
             return Landed(intf) && Landed(c.GetIntfList().back());
         }},
        SendOnly("SetIntfAddr", 105, &C::SetIntfAddr),
        SendOnly("SetIntfSn", 106, &C::SetIntfSn),
        SendOnly("ModIntf", 107, &C::ModIntf, 5000),
        SendOnly("DelIntf", 108, &C::DelIntf),
        SendOnly("SetIntfTime", 109, &C::SetIntfTime),
        InOut("GetIntfTime", 110, &C::GetIntfTime),
        SendOnly("SetBitRate", 111, &C::SetBitRate),
        InOut("GetBitRate", 112, &C::GetBitRate),
        SendOnly("SwitchIntfMode", 118, &C::SwitchIntfMode),
        SendAnswer("GetDevList", 202, &C::GetDevList),
        InOut("AddDev", 203, &C::AddDev),
        InOut("ModDev", 204, &C::ModDev),
        InOut("DelDev", 205, &C::DelDev),
        {"GetDevPropList",
         206,
         4000,
         {},
         R"({"dev_addr":"","dev_id":7,"dev_name":"","dev_type":0,"intf_id":0,"intf_sub":0,"mf_id":0,"remark":""})",
         AnswerText<Iot::ListDefPropDB>(),
         [](C& c, CErrorMsg& e, int& r) {
             Iot::ListDefPropDB out;
             Prepare(out);
             r = Invoke([&] { return c.GetDevPropList(7, &out, &e); });
             return Landed(out);
         }},
        {"GetPropParamList",
         207,
         4000,
         {},
         R"({"dev_id":7,"params":"","prop_id":9})",
         AnswerText<Iot::ListDefPropParamDB>(),
         [](C& c, CErrorMsg& e, int& r) {
             Iot::ListDefPropParamDB out;
             Prepare(out);
             r = Invoke([&] { return c.GetPropParamList(7, 9, &out, &e); });
             return Landed(out);
         }},
        SendAnswer("ReadDevProp", 208, &C::ReadDevProp),
        SendOnly("WriteDevProp", 209, &C::WriteDevProp),
        SendOnly("EnablePolling", 213, &C::EnablePolling),
        SendAnswer("AddUiDev", 301, &C::AddUiDev),
        SendAnswer("GetUiDevTypeListByDev", 302, &C::GetUiDevTypeListByDev),
        SendOnly("ModUiDev", 303, &C::ModUiDev),
        SendOnly("DelUiDev", 304, &C::DelUiDev),
        AnswerOnly("GetUiDevList", 305, &C::GetUiDevList),
        SendAnswer("GetUiPropList", 306, &C::GetUiPropList),
        InOut("AddArea", 307, &C::AddArea),
        InOut("ModArea", 308, &C::ModArea),
        SendOnly("DelArea", 309, &C::DelArea),
        AnswerOnly("GetAreaList", 310, &C::GetAreaList),
        SendAnswer("GetUiPropParamList", 311, &C::GetUiPropParamList),
        SendAnswer("ReadUiProp", 312, &C::ReadUiProp),
        SendOnly("WriteUiProp", 313, &C::WriteUiProp),
        SendAnswer("GetUiPropValueList", 314, &C::GetUiPropValueList),
        SendAnswer("GetLinkList", 320, &C::GetLinkList),
        SendOnly("AddLink", 321, &C::AddLink),
        SendOnly("DelLink", 323, &C::DelLink),
        SendOnly("ModUiProp", 325, &C::ModUiProp),
        SendAnswer("GetUiDevByDev", 327, &C::GetUiDevByDev),
        SendAnswer("GetAiTrans", 328, &C::GetAiTrans),
        SendOnly("SetAiTrans", 329, &C::SetAiTrans),
        SendAnswer("GetDiTrans", 330, &C::GetDiTrans),
        SendOnly("SetDiTrans", 331, &C::SetDiTrans),
        SendOnly("SetPlace", 501, &C::SetPlace),
        SendAnswer("GetPlace", 502, &C::GetPlace),
        AnswerOnly("GetPhoneList", 517, &C::GetPhoneList),
        SendOnly("OpPhone", 518, &C::OpPhone),
        AnswerOnly("GetCurrentAlarmList", 519, &C::GetCurrentAlarmList),
        SendOnly("ConfirmAlarm", 520, &C::ConfirmAlarm),
        {"GetDbVersion",
         522,
         4000,
         {},
         R"({"param_key":"DB_VER","param_value":"","remark":""})",
         R"({"param_key":"DB_VER","param_value":"2.0.1","remark":""})",
         [](C& c, CErrorMsg& e, int& r) {
             std::string version = "old";
             r = Invoke([&] { return c.GetDbVersion(&version, &e); });
             return version == "2.0.1";
         }},
        Bare("ResetDriverService", 903, &C::ResetDriverService),
        SendOnly("ExecSql", 904, &C::ExecSql),
    };
    return rows;
}

std::vector<std::string> BodyKeys(const std::string& body)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    Json::Value v;
    std::string err;
    if (!reader->parse(body.data(), body.data() + body.size(), &v, &err) || !v.isObject())
        return {"<not an object>"};
    auto keys = v.getMemberNames();
    std::sort(keys.begin(), keys.end());
    return keys;
}

class MethodsTest : public HostFixture { };

// The windows ask for room before every add (ListRoom), so an add goes to a
// list that the client has counted; that count is not this test's.
void CountTheListAddedTo(CIotClient& client, int request)
{
    const Iot::SRequestInfo* info = nullptr;
    for (const Iot::SRequestInfo& row : Iot::kRequests)
        if (row.Number() == request)
            info = &row;
    if (info == nullptr || info->use != Iot::EListUse::AddsOne)
        return;
    CErrorMsg error;
    ASSERT_EQ(client.ListRoom({*info->list}, &error), Iot::EListRoom::Room) << error.error_msg;
}

TEST_F(MethodsTest, EveryRequestMethod)
{
    const auto rows = AllMethods();
    // Sixty methods besides the five requests of the login sequence.
    EXPECT_EQ(rows.size(), 60u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CIotClient client(Addr());
        CountTheListAddedTo(client, row.number);
        host->ClearLog();
        recorder.Clear();
        host->Script(row.number, SReply::Ok(row.answer), 1);
        CErrorMsg error;
        int result = -2;
        const bool landed = row.call(client, error, result);
        EXPECT_EQ(result, 0) << error.error_msg;
        EXPECT_TRUE(landed);
        const auto log = host->Log(FakeHost::kRequestPort);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].number, row.number);
        if (!row.literal.empty())
            EXPECT_EQ(log[0].body, row.literal);
        else if (row.keys.empty())
            EXPECT_EQ(log[0].length, 0);
        else
            EXPECT_EQ(BodyKeys(log[0].body), row.keys) << log[0].body;
        EXPECT_EQ(recorder.Last().recvTimeoutMs, row.timeoutMs);

        // Any host failure makes the method fail with the host's record.
        host->Script(row.number, SReply::Error(2, 17, "refused"), 1);
        CErrorMsg failed;
        int failedResult = 0;
        row.call(client, failed, failedResult);
        EXPECT_EQ(failedResult, -1);
        EXPECT_EQ(failed.error_code, 17);
        EXPECT_EQ(failed.error_msg, "refused");
    }
}

// The request table describes what each method sends: a method's row and
// the table's descriptor of that name agree on the number and the receive
// time-out, and every descriptor but the login's five has its method.
TEST_F(MethodsTest, TheRequestTableDescribesEveryMethod)
{
    std::map<std::string, const Row*> rows;
    const auto all = AllMethods();
    for (const Row& row : all)
        rows[row.name] = &row;
    size_t described = 0;
    for (const Iot::SRequestInfo& entry : Iot::kRequests) {
        SCOPED_TRACE(entry.name);
        const auto it = rows.find(entry.name);
        if (it == rows.end()) {
            EXPECT_EQ(std::string(entry.name).rfind("Init", 0), 0u);
            continue;
        }
        ++described;
        EXPECT_EQ(entry.Number(), it->second->number);
        EXPECT_EQ(entry.recvTimeoutMs, it->second->timeoutMs);
    }
    EXPECT_EQ(described, rows.size());
}

TEST_F(MethodsTest, EnableHwClockSendsThePresentTime)
{
    CIotClient client(Addr());
    CErrorMsg error;
    const Iot::CDateTime before = Iot::CDateTime::Now();
    ASSERT_EQ(client.EnableHwClock(&error), 0);
    const auto log = host->Log(FakeHost::kRequestPort);
    ASSERT_EQ(log.size(), 1u);
    // {"date_time":"YYYY-MM-DD hh:mm:ss"} of a moment at or after `before`.
    ASSERT_EQ(log[0].body.size(), std::string(R"({"date_time":"2024-05-06 07:08:09"})").size()) << log[0].body;
    EXPECT_GE(log[0].body.substr(14, 19), before.Format());
}

TEST_F(MethodsTest, FailedAnswerLeavesTheCallersObjects)
{
    // An answer that breaks off half way appends nothing to the caller's list.
    host->Script(310, SReply::Ok(R"([{"area_id":1},{"area_id":{"x":1}}])"));
    CIotClient client(Addr());
    CErrorMsg error;
    Iot::ListResAreaDB areas;
    areas.emplace_back();
    EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(areas.size(), 1u);

    // A record answer that breaks off half way leaves the caller's record
    // as it was, also the members read before the break.
    host->Script(5, SReply::Ok(R"({"ver":"new","room_type":{"a":1}})"));
    Iot::SVerInfo info;
    info.SetVer("mine");
    info.SetCompileTime("then");
    info.ClearModified("compile_time");
    EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(info.ver, "mine");
    EXPECT_EQ(info.compile_time, "then");
    EXPECT_EQ(info.room_type, 0);
    EXPECT_TRUE(info.IsModified("ver"));
    EXPECT_FALSE(info.IsModified("compile_time"));
}

// ---- login sequence -----------------------------------------------------------

TEST_F(MethodsTest, InitFillsTheFiveListsInOrder)
{
    CIotClient client(Addr());
    CErrorMsg error;
    ASSERT_EQ(client.Init("1.0.0.1", &error), 0) << error.error_msg;
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{101, 201, 212, 103, 300}));
    const auto log = host->Log();
    EXPECT_EQ(log[0].body, R"({"ver":"1.0.0.1"})");
    for (size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(log[i].length, 0);
    for (const auto& trace : recorder.Traces())
        EXPECT_EQ(trace.recvTimeoutMs, 4000);

    ASSERT_EQ(client.GetIntfTypeList().size(), 2u);
    EXPECT_EQ(client.GetIntfTypeList()[1].intf_type_name, G("IP模块"));
    EXPECT_EQ(client.GetDevTypeList().size(), 2u);
    EXPECT_EQ(client.GetIntfList().size(), 2u);
    EXPECT_EQ(client.GetIntfList()[0].remark, G("一号机房"));
    EXPECT_EQ(client.GetDevTypeMfList(0).size(), 3u);
    EXPECT_EQ(client.GetDevTypeMfList(1).size(), 2u);
    EXPECT_EQ(client.GetDevTypeMfList(1)[1].mf_id, 12);
    EXPECT_EQ(client.GetDevTypeMfList(99).size(), 0u);
    EXPECT_EQ(client.GetUiDevTypeDevType(2), 34);
    EXPECT_EQ(client.GetUiDevTypeDevType(9), 0);
}

TEST_F(MethodsTest, InitStopsAtTheFirstFailure)
{
    struct Case {
        int failAt;
        std::vector<int32_t> sent;
        size_t intfTypes, devTypes, models, intfs;
    };
    for (const Case& c : {Case{101, {101}, 0, 0, 0, 0}, Case{103, {101, 201, 212, 103}, 2, 2, 3, 0},
                          Case{300, {101, 201, 212, 103, 300}, 2, 2, 3, 2}}) {
        SCOPED_TRACE(c.failAt);
        host->ClearLog();
        host->Script(c.failAt, SReply::Error(9, 9, "no"), 1);
        CIotClient client(Addr());
        CErrorMsg error;
        EXPECT_EQ(client.Init("1", &error), -1);
        EXPECT_EQ(error.error_msg, "no");
        EXPECT_EQ(host->Numbers(), c.sent);
        EXPECT_EQ(client.GetIntfTypeList().size(), c.intfTypes);
        EXPECT_EQ(client.GetDevTypeList().size(), c.devTypes);
        EXPECT_EQ(client.GetDevTypeMfList(0).size(), c.models);
        EXPECT_EQ(client.GetIntfList().size(), c.intfs);
        EXPECT_EQ(client.GetUiDevTypeDevType(1), 0);
    }
}

TEST_F(MethodsTest, FirstOfTwoEqualApplicationDeviceTypesWins)
{
    host->Script(300, SReply::Ok(R"([{"ui_dev_type":4,"dev_type":29},{"ui_dev_type":4,"dev_type":30}])"));
    CIotClient client(Addr());
    CErrorMsg error;
    ASSERT_EQ(client.Init("1", &error), 0);
    EXPECT_EQ(client.GetUiDevTypeDevType(4), 29);
}

// ---- the cached module list ---------------------------------------------------

class ModuleCacheTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        {
            auto lock = host->Lock();
            host->Tables().intfs = {
                {1, 1, 1, 11, "a"}, {5, 1, 2, 12, "first"}, {5, 1, 3, 13, "second"}, {7, 2, 4, 14, "b"}};
        }
        client = std::make_unique<CIotClient>(Addr());
        CErrorMsg error;
        ASSERT_EQ(client->Init("1", &error), 0);
    }
    std::vector<std::string> Remarks()
    {
        std::vector<std::string> out;
        for (auto& r : client->GetIntfList())
            out.push_back(r.remark);
        return out;
    }
    std::unique_ptr<CIotClient> client;
};

TEST_F(ModuleCacheTest, AddIntfTakesTheHostsRecord)
{
    Iot::SResIntfDB intf;
    intf.SetIntfType(2);
    intf.SetIntfAddr(9);
    intf.SetRemark("new");
    CErrorMsg error;
    ASSERT_EQ(client->AddIntf(&intf, &error), 0);
    EXPECT_EQ(host->Log().back().body, R"({"intf_addr":9,"intf_id":0,"intf_sn":0,"intf_type":2,"remark":"new"})");
    EXPECT_EQ(recorder.Last().recvTimeoutMs, 7000);
    EXPECT_EQ(intf.intf_id, 100);
    ASSERT_EQ(client->GetIntfList().size(), 5u);
    EXPECT_EQ(client->GetIntfList()[4].intf_id, 100);
    EXPECT_EQ(client->GetIntfList()[4].intf_addr, 9);
}

TEST_F(ModuleCacheTest, AddIntfWithoutAUsableAnswerChangesNothing)
{
    const std::vector<std::pair<const char*, SReply>> cases = {
        {"no body", SReply::Ok()},
        {"not JSON", SReply::NonJson()},
        {"host failure", SReply::Error(1, 3, "full")},
        {"cut off", SReply::CloseAfter(10, SReply::Ok(R"({"intf_id":100})"))},
        // A success answer without the new module's id stores nothing.
        {"empty object", SReply::Ok("{}")},
        {"null", SReply::Ok("null")},
        {"no id", SReply::Ok(R"({"intf_addr":3,"intf_type":1,"remark":"x"})")},
        {"id 0", SReply::Ok(R"({"intf_id":0,"intf_addr":3})")},
        {"id null", SReply::Ok(R"({"intf_id":null,"intf_addr":3})")},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        host->Script(104, reply, 1);
        Iot::SResIntfDB intf;
        intf.SetIntfAddr(9);
        intf.SetRemark("mine");
        CErrorMsg error;
        EXPECT_EQ(client->AddIntf(&intf, &error), -1);
        EXPECT_NE(error.error_code, 0);
        EXPECT_FALSE(error.error_msg.empty());
        EXPECT_EQ(intf.intf_addr, 9);
        EXPECT_EQ(intf.remark, "mine");
        EXPECT_EQ(intf.intf_id, 0);
        EXPECT_EQ(Remarks(), (std::vector<std::string>{"a", "first", "second", "b"}));
    }
}

TEST_F(ModuleCacheTest, ModAndDelTouchOnlyTheFirstMatch)
{
    struct Case {
        const char* name;
        bool del;
        int id;
        SReply reply;
        int expect;
        std::vector<std::string> remarks;
    };
    const std::vector<Case> cases = {
        {"mod first of two", false, 5, SReply::Ok(), 0, {"a", "changed", "second", "b"}},
        {"mod unknown id", false, 42, SReply::Ok(), 0, {"a", "first", "second", "b"}},
        {"mod refused", false, 1, SReply::Error(1, 1, "x"), -1, {"a", "first", "second", "b"}},
        {"del first of two", true, 5, SReply::Ok(), 0, {"a", "second", "b"}},
        {"del unknown id", true, 42, SReply::Ok(), 0, {"a", "first", "second", "b"}},
        {"del refused", true, 1, SReply::ErrorNoBody(1), -1, {"a", "first", "second", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIotClient fresh(Addr());
        CErrorMsg error;
        ASSERT_EQ(fresh.Init("1", &error), 0);
        host->Script(c.del ? 108 : 107, c.reply, 1);
        Iot::SResIntfDB intf;
        intf.SetIntfId(c.id);
        intf.SetRemark("changed");
        const int r = c.del ? fresh.DelIntf(&intf, &error) : fresh.ModIntf(&intf, &error);
        EXPECT_EQ(r, c.expect);
        std::vector<std::string> remarks;
        for (auto& row : fresh.GetIntfList())
            remarks.push_back(row.remark);
        EXPECT_EQ(remarks, c.remarks);
        EXPECT_EQ(host->Log().back().number, c.del ? 108 : 107);
    }
}

// ---- GetDbVersion --------------------------------------------------------------

TEST_F(MethodsTest, GetDbVersion)
{
    struct Case {
        const char* name;
        std::optional<SReply> reply;
        int expect;
        std::string version;
    };
    const std::vector<Case> cases = {
        {"host table", std::nullopt, 0, "1.0.7"},
        {"no body", SReply::Ok(), 0, ""},
        {"not JSON", SReply::NonJson(), -1, "kept"},
        {"host failure", SReply::ErrorNoBody(1), -1, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            host->Script(522, *c.reply, 1);
        CIotClient client(Addr());
        CErrorMsg error;
        std::string version = "kept";
        EXPECT_EQ(client.GetDbVersion(&version, &error), c.expect);
        EXPECT_EQ(version, c.version);
    }
}

// ---- no exception leaves the client -------------------------------------------

// Every public method of the client that reaches a host: each request
// method (the rows above), the login sequence, the count of a list, the
// call for tests (an answer object read straight) and the upgrade
// service's calls. `call` gives the method's result as 0 or -1.
struct SEntry {
    std::string name;
    int number; // the request of a row, else 0
    bool upgrade; // a call of the upgrade service
    std::string answer; // what the host answers it with, when scripted
    std::function<int(CIotClient&, CErrorMsg&)> call;
};

std::vector<SEntry> EveryEntry()
{
    std::vector<SEntry> entries;
    for (const Row& row : AllMethods()) {
        entries.push_back({row.name, row.number, false, row.answer, [call = row.call](CIotClient& c, CErrorMsg& e) {
                               int r = -2;
                               call(c, e, r);
                               return r;
                           }});
    }
    entries.push_back({"Init", 0, false, "",
                       [](CIotClient& c, CErrorMsg& e) { return Invoke([&] { return c.Init("1.0.0.1", &e); }); }});
    entries.push_back(
        {"ListRoom", 0, false, "", [](CIotClient& c, CErrorMsg& e) {
             return Invoke([&] { return c.ListRoom({Iot::EHostList::Areas}, &e) == Iot::EListRoom::Room ? 0 : -1; });
         }});
    entries.push_back({"HasRoom", 0, false, "", [](CIotClient& c, CErrorMsg& e) {
                           return Invoke([&] { return c.HasRoom({Iot::EHostList::Phones}, &e) ? 0 : -1; });
                       }});
    entries.push_back({"CallForTest", 0, false, "", [](CIotClient& c, CErrorMsg& e) {
                           Iot::SIpInfo info;
                           return Invoke([&] {
                               return c.CallForTest(Iot::RequestInfo(Iot::ERequest::GetHostIpInfo), nullptr, &info, &e);
                           });
                       }});
    entries.push_back(
        {"CallUpgrade", 0, true, "", [](CIotClient& c, CErrorMsg& e) {
             Iot::UpgradeHeader header;
             header.command = Iot::kUpgradeCmdToNormalMode;
             return Invoke([&] { return CIotClient::CallUpgrade(c.GetHost(), &header, nullptr, nullptr, &e, 2000); });
         }});
    entries.push_back({"SwitchHostMode", 0, true, "", [](CIotClient& c, CErrorMsg& e) {
                           return Invoke([&] { return CIotClient::SwitchHostMode(c.GetHost(), true, &e); });
                       }});
    entries.push_back({"UploadHostFile", 0, true, "", [](CIotClient& c, CErrorMsg& e) {
                           UpgradeFileHead head{};
                           std::snprintf(head.name, sizeof head.name, "%s", "f.bin");
                           head.size = 3;
                           return Invoke([&] { return CIotClient::UploadHostFile(c.GetHost(), "abc", &head, &e); });
                       }});
    return entries;
}

// What the exchange observer of the tests below throws, and when.
enum class EThrow { None, BadAlloc, LengthError, RuntimeError, SystemError, Int };
EThrow g_throw = EThrow::None;
bool g_throwAtEnd = false;
std::vector<bool> g_heard;

void ThrowingObserver(bool begin)
{
    g_heard.push_back(begin);
    if (begin == g_throwAtEnd)
        return;
    switch (g_throw) {
    case EThrow::None:
        return;
    case EThrow::BadAlloc:
        throw std::bad_alloc();
    case EThrow::LengthError:
        throw std::length_error("basic_string::_M_create");
    case EThrow::RuntimeError:
        throw std::runtime_error("observer failed");
    case EThrow::SystemError:
        throw std::system_error(EDEADLK, std::generic_category());
    case EThrow::Int:
        throw 7;
    }
}

// The observer's throws, each with what a failure it causes says: of the
// request service, and of the upgrade service. Memory running out is the
// no-memory fault; the object layer's conversion error keeps its text;
// any other exception, of a standard type or not, is told without its own
// words (never "std::bad_alloc" or the system's "Resource deadlock
// avoided").
struct SThrowRow {
    EThrow kind;
    const char* name;
    std::string request;
    std::string upgrade;
};
std::vector<SThrowRow> ThrowRows()
{
    return {
        {EThrow::BadAlloc, "std::bad_alloc", "<IOT>" + G("申请内存失败"), G("申请内存失败")},
        {EThrow::LengthError, "std::length_error", "<IOT>" + G("申请内存失败"), G("申请内存失败")},
        {EThrow::RuntimeError, "std::runtime_error", "<IOT>" + G("解析处理结果信息失败: observer failed"),
         G("读取处理结果信息失败")},
        {EThrow::SystemError, "std::system_error", "<IOT>" + G("处理请求时出现未知错误"), G("读取处理结果信息失败")},
        {EThrow::Int, "an int", "<IOT>" + G("处理请求时出现未知错误"), G("读取处理结果信息失败")},
    };
}

// Calls `entry` with ThrowingObserver watching, throwing `kind` as an
// exchange begins or ends; `escaped` says whether anything left the call.
int CallWithThrowingObserver(const SEntry& entry, CIotClient& client, CErrorMsg& error, EThrow kind, bool atEnd,
                             bool& escaped)
{
    int result = -2;
    g_throw = kind;
    g_throwAtEnd = atEnd;
    g_heard.clear();
    escaped = false;
    {
        const Iot::CScopedExchangeObserver observe(&ThrowingObserver);
        try {
            result = entry.call(client, error);
        } catch (...) {
            escaped = true;
        }
    }
    g_throw = EThrow::None;
    return result;
}

// An exchange observer that throws as an exchange begins (memory running
// out, say) fails every method by every route as a value, before anything
// is sent: code -1001 and the request service's "<IOT>" text, or the
// upgrade service's text, of the exception's kind; an exception of any
// type stays inside the client.
TEST_F(MethodsTest, AnObserverThatThrowsAtTheBeginFailsEveryMethodAsAValue)
{
    for (const SEntry& entry : EveryEntry()) {
        for (const SThrowRow& t : ThrowRows()) {
            SCOPED_TRACE(entry.name + ", " + t.name);
            CIotClient client(Addr());
            CountTheListAddedTo(client, entry.number);
            host->ClearLog();
            CErrorMsg error;
            bool escaped = false;
            const int result = CallWithThrowingObserver(entry, client, error, t.kind, false, escaped);
            EXPECT_FALSE(escaped);
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error.error_code, -1001);
            EXPECT_EQ(error.error_msg, entry.upgrade ? t.upgrade : t.request);
            EXPECT_EQ(g_heard, std::vector<bool>{true});
            EXPECT_TRUE(host->Log().empty());
        }
    }
}

// An observer that throws as an exchange ends, whatever it throws (memory
// running out included), changes nothing of its outcome: the host has done
// the request, and every method goes through as without it.
TEST_F(MethodsTest, AnObserverThatThrowsAtTheEndLeavesTheOutcome)
{
    for (const SEntry& entry : EveryEntry()) {
        if (entry.number != 0)
            host->Script(entry.number, SReply::Ok(entry.answer));
        for (const SThrowRow& t : ThrowRows()) {
            SCOPED_TRACE(entry.name + ", " + t.name);
            CIotClient client(Addr());
            CountTheListAddedTo(client, entry.number);
            CErrorMsg error;
            bool escaped = false;
            const int result = CallWithThrowingObserver(entry, client, error, t.kind, true, escaped);
            EXPECT_FALSE(escaped);
            EXPECT_EQ(result, 0) << error.error_msg;
            ASSERT_FALSE(g_heard.empty());
            EXPECT_EQ(g_heard.size() % 2, 0u);
        }
        if (entry.number != 0)
            host->ClearScript(entry.number);
    }
}

// Memory that runs out at any one allocation of a method fails it as a
// value, never by an exception: each allocation in turn, until the method
// goes through without reaching the failing one. Each is the no-memory
// fault, whatever the allocation: of the request service code -1001 and
// "<IOT>申请内存失败", of the upgrade service code -1001 and "申请内存失败",
// or the upload's own text for its buffer, with its size. The caller's
// answer object stays as it was.
TEST_F(MethodsTest, MemoryRunningOutAtAnyAllocationFailsAsAValue)
{
    for (const SEntry& entry : EveryEntry()) {
        SCOPED_TRACE(entry.name);
        if (entry.number != 0)
            host->Script(entry.number, SReply::Ok(entry.answer));
        for (size_t n = 0;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            CIotClient client(Addr());
            CountTheListAddedTo(client, entry.number);
            CErrorMsg error;
            int result = -2;
            g_failAllocation = n;
            g_failedAllocation = false;
            g_outAsBefore = true;
            bool escaped = false;
            try {
                result = entry.call(client, error);
            } catch (...) {
                escaped = true;
            }
            g_failAllocation.reset();
            ASSERT_FALSE(escaped);
            if (!g_failedAllocation) {
                EXPECT_EQ(result, 0) << error.error_msg;
                break;
            }
            if (result == 0)
                continue; // the failure had a way round it
            EXPECT_EQ(result, -1);
            EXPECT_TRUE(g_outAsBefore) << "the answer object was changed by a failed call";
            if (entry.upgrade) {
                // The upload's own buffer names its size.
                const bool noBuffer = error.error_msg == G("申请内存失败") + "263";
                EXPECT_TRUE(noBuffer || (error.error_code == -1001 && error.error_msg == G("申请内存失败")))
                    << error.error_code << " " << error.error_msg;
            } else {
                EXPECT_EQ(error.error_code, -1001);
                EXPECT_EQ(error.error_msg, "<IOT>" + G("申请内存失败"));
            }
        }
        if (entry.number != 0)
            host->ClearScript(entry.number);
    }
}

// The product's own socket objects, without the recording factory: memory
// that runs out at any one allocation of an exchange, the socket object's
// and its stream's among them (made without throwing), is the no-memory
// fault, of the request and of the upgrade service alike, never a
// connect or send failure.
TEST_F(MethodsTest, MemoryRunningOutForTheProductsSocketsIsNoMemory)
{
    const Iot::CScopedSocketFactory productSockets{Iot::SocketFactory()};
    const struct {
        const char* name;
        std::function<int(CErrorMsg&)> call;
        std::string noMemory;
    } cases[] = {
        {"GetHostIpInfo",
         [this](CErrorMsg& e) {
             CIotClient client(Addr());
             Iot::SIpInfo info;
             const TestAlloc::CFailNthAllocation fail(*g_failAllocation);
             const int result = client.GetHostIpInfo(&info, &e);
             g_failedAllocation = fail.Hit();
             return result;
         },
         "<IOT>" + G("申请内存失败")},
        {"SwitchHostMode",
         [this](CErrorMsg& e) {
             const std::string address = Addr();
             const TestAlloc::CFailNthAllocation fail(*g_failAllocation);
             const int result = CIotClient::SwitchHostMode(address, true, &e);
             g_failedAllocation = fail.Hit();
             return result;
         },
         G("申请内存失败")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        size_t failures = 0;
        for (size_t n = 0;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            CErrorMsg error;
            g_failAllocation = n;
            g_failedAllocation = false;
            int result = -2;
            EXPECT_NO_THROW(result = c.call(error));
            g_failAllocation.reset();
            if (!g_failedAllocation) {
                EXPECT_EQ(result, 0) << error.error_msg;
                break;
            }
            if (result == 0)
                continue;
            ++failures;
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error.error_code, -1001);
            EXPECT_EQ(error.error_msg, c.noMemory);
        }
        EXPECT_GT(failures, 0u);
    }
}

} // namespace
