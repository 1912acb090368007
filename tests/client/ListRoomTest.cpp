// Whether a list of the host takes one record more: the client judges each
// list by the host's own last answer for it (its records and its bytes as
// sent), reads a list that it has not read yet first, and counts its own
// adds and deletes on from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ActionDeadline.h"
#include "ClientTestSupport.h"
#include "FakeAlarms.h"
#include "IotClient.h"
#include "NoRoom.h"
#include "PatientSocket.h"
#include "Records.h"

using namespace ClientTest;
using FakeHost::SReply;
using Iot::CErrorMsg;
using Iot::CIotClient;
using Iot::EHostList;
using Iot::EListRoom;
using Iot::SHostList;
using Iot::SListFigures;

namespace {

// Adds the number 13900000000 to the host's alarm phones (518, one number).
int AddOnePhone(CIotClient& client, CErrorMsg& error)
{
    Iot::SOpPhoneParam param;
    param.SetOpType(0);
    Iot::SResPhoneDB phone;
    phone.SetPhone("13900000000");
    Iot::ListResPhoneDB numbers;
    numbers.push_back(phone);
    param.SetPhones(numbers);
    return client.OpPhone(&param, &error);
}

class ListRoomTest : public HostFixture {
protected:
    // Lists at their caps: answers of megabytes (PatientSocket.h).
    Iot::CScopedSocketFactory patient{PatientSockets()};
};

// The figures that the caps and the record margin name, written out: the
// record cap, the last answer length that still takes an add (16 MiB less
// 64 KiB), and 1,000 records (the byte margin, 4 MiB, is in the rows).
constexpr size_t kCap = 100000;
constexpr size_t kLastBytes = 16777216 - 65536;
constexpr size_t kNearRecords = 1000;

// One list: how a window reads it, and what the client sends to read it.
struct SListCase {
    const char* name;
    SHostList list;
    int request; // the request that reads it
    std::string body; // its body, as the client sends it to count the list
    std::function<int(CIotClient&, CErrorMsg&)> read; // as the windows read it
};

const SHostList kRule = Iot::LinkRulesOf(7, 3);

std::vector<SListCase> Lists()
{
    return {
        {"raw devices",
         {EHostList::RawDevices},
         202,
         R"({"intf_id":0,"only_unused":0})",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SGetDevParam param;
             param.SetIntfId(0);
             param.SetOnlyUnused(0);
             Iot::ListResDevDB devs;
             return c.GetDevList(&param, &devs, &e);
         }},
        {"modules", {EHostList::Modules}, 103, "", [](CIotClient& c, CErrorMsg& e) { return c.Init("1", &e); }},
        {"areas",
         {EHostList::Areas},
         310,
         "",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::ListResAreaDB areas;
             return c.GetAreaList(&areas, &e);
         }},
        {"application devices",
         {EHostList::AppDevices},
         305,
         "",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::ListResDevUiDB devs;
             return c.GetUiDevList(&devs, &e);
         }},
        {"linkage rules of one property", kRule, 320,
         R"({"acq_cycle":0,"alarm_cond":0,"alarm_value":"","custom_alarm_info":"","pre_time":0,"prop_type":"",)"
         R"("send_interval":0,"send_times":0,"show_level":0,"ui_base":0,"ui_dev_id":7,"ui_prop_id":3,)"
         R"("ui_prop_name":"","ui_scale":0,"units":""})",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResDevUiPropDB prop;
             prop.SetUiDevId(7);
             prop.SetUiPropId(3);
             Iot::ListViewUiLinkDB links;
             return c.GetLinkList(&prop, &links, &e);
         }},
        {"phones",
         {EHostList::Phones},
         517,
         "",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::ListResPhoneDB phones;
             return c.GetPhoneList(&phones, &e);
         }},
    };
}

// Each list by the name that the refusal of an add gives it.
const std::map<EHostList, std::string> kShownName = {
    {EHostList::RawDevices, "设备"},     {EHostList::Modules, "模块"},   {EHostList::Areas, "区域"},
    {EHostList::AppDevices, "应用设备"}, {EHostList::LinkRules, "联动"}, {EHostList::Phones, "手机号码"},
};

// A list answer of exactly `length` bytes holding one record: the blanks
// of a host that writes its JSON loosely count as what it sent.
std::string AnswerOfLength(size_t length)
{
    return "[{}" + std::string(length - 4, ' ') + "]";
}

} // namespace

// The figures are the host's answer as it came, never the records written
// out again: blanks and all.
TEST_F(ListRoomTest, TheFiguresAreTheRecordsAndTheBytesOfTheHostsAnswer)
{
    const std::string answer = "[ {} ,\n  {},{ }\t]";
    for (const SListCase& c : Lists()) {
        SCOPED_TRACE(c.name);
        host->Script(c.request, SReply::Ok(answer));
        CIotClient client(Addr());
        EXPECT_FALSE(client.ListFigures(c.list));
        CErrorMsg error;
        ASSERT_EQ(c.read(client, error), 0) << error.error_msg;
        const auto figures = client.ListFigures(c.list);
        ASSERT_TRUE(figures);
        EXPECT_EQ(figures->records, 3u);
        EXPECT_EQ(figures->bytes, answer.size());
        EXPECT_FALSE(figures->changed);
        host->ClearScript(c.request);
    }
}

// Request 202 reads two lists: the unused devices are not the raw-device
// list, and another property's rules are not this property's.
TEST_F(ListRoomTest, AnotherListOfTheSameRequestLeavesTheFiguresAlone)
{
    CIotClient client(Addr());
    CErrorMsg error;
    host->Script(202, SReply::Ok(EmptyObjects(5)));
    ASSERT_EQ(Lists()[0].read(client, error), 0);
    host->Script(202, SReply::Ok("[]"));
    Iot::SGetDevParam unused;
    unused.SetIntfId(0);
    unused.SetOnlyUnused(1);
    Iot::ListResDevDB devs;
    ASSERT_EQ(client.GetDevList(&unused, &devs, &error), 0);
    EXPECT_EQ(client.ListFigures({EHostList::RawDevices})->records, 5u);
    EXPECT_EQ(client.ListFigures({EHostList::RawDevices})->bytes, EmptyObjects(5).size());

    host->Script(320, SReply::Ok(EmptyObjects(2)));
    ASSERT_EQ(Lists()[4].read(client, error), 0);
    host->Script(320, SReply::Ok("[]"));
    Iot::SResDevUiPropDB other;
    other.SetUiDevId(7);
    other.SetUiPropId(4);
    Iot::ListViewUiLinkDB links;
    ASSERT_EQ(client.GetLinkList(&other, &links, &error), 0);
    EXPECT_EQ(client.ListFigures(kRule)->records, 2u);
    EXPECT_EQ(client.ListFigures(Iot::LinkRulesOf(7, 4))->records, 0u);
}

// Request 202 reads the raw-device list when it asks for every raw device:
// with the body of both members 0, or with none (the host reads the members
// that it is not sent at 0). The answer of any other body is a part of the
// list and counts for nothing.
TEST_F(ListRoomTest, TheRawDeviceListIsReadByEveryBodyThatAsksForAllOfIt)
{
    const struct {
        const char* name;
        std::optional<std::pair<int, int>> param; // intf_id, only_unused
        std::string body;
        bool counted;
    } cases[] = {
        {"every module's, in use or not", std::pair{0, 0}, R"({"intf_id":0,"only_unused":0})", true},
        {"no body", std::nullopt, "", true},
        {"the unused only", std::pair{0, 1}, R"({"intf_id":0,"only_unused":1})", false},
        {"one module's", std::pair{3, 0}, R"({"intf_id":3,"only_unused":0})", false},
    };
    host->Script(202, SReply::Ok(EmptyObjects(4)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CIotClient client(Addr());
        Iot::SGetDevParam param;
        if (c.param) {
            param.SetIntfId(c.param->first);
            param.SetOnlyUnused(c.param->second);
        }
        Iot::ListResDevDB devs;
        CErrorMsg error;
        host->ClearLog();
        ASSERT_EQ(client.GetDevList(c.param ? &param : nullptr, &devs, &error), 0) << error.error_msg;
        EXPECT_EQ(devs.size(), 4u);
        const auto log = host->Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].body, c.body);
        const auto figures = client.ListFigures({EHostList::RawDevices});
        ASSERT_EQ(figures.has_value(), c.counted);
        if (figures) {
            EXPECT_EQ(figures->records, 4u);
        }
    }
}

// The margins of every list, on a list just read: outside the margins near
// the caps the figures decide alone and nothing is sent; within them the
// host's list is counted again, with the request and body a window reads it
// with (whole near the record cap, its length near the byte margin), and
// one record or one byte inside the cap leaves room, at the limit it does not.
TEST_F(ListRoomTest, EveryListIsCountedOnTheHostNearItsCaps)
{
    struct SMargin {
        const char* name;
        std::string answer;
        EListRoom room;
        bool asks;
        // Else the phones only: a list near a cap takes seconds to read;
        // every list is read whole and measured in the margins' first rows.
        bool everyList = true;
    };
    const SMargin margins[] = {
        {"one record outside the record margin", EmptyObjects(98999), EListRoom::Room, false, false},
        {"at the record margin", EmptyObjects(99000), EListRoom::Room, true},
        {"one record short of the cap", EmptyObjects(99999), EListRoom::Room, true, false},
        {"at the record cap", EmptyObjects(100000), EListRoom::Full, true, false},
        {"at the edge of the byte margin", AnswerOfLength(12517376), EListRoom::Room, false, false},
        {"one byte inside the byte margin", AnswerOfLength(12517377), EListRoom::Room, true},
        {"an answer at the byte limit", AnswerOfLength(16711680), EListRoom::Room, true, false},
        {"an answer one byte past it", AnswerOfLength(16711681), EListRoom::AnswerFull, true, false},
    };
    for (const SListCase& c : Lists()) {
        for (const SMargin& m : margins) {
            if (!m.everyList && c.list.kind != EHostList::Phones)
                continue;
            SCOPED_TRACE(std::string(c.name) + ": " + m.name);
            host->Script(c.request, SReply::Ok(m.answer));
            CIotClient client(Addr());
            CErrorMsg error;
            ASSERT_EQ(c.read(client, error), 0) << error.error_msg;
            host->ClearLog();
            EXPECT_EQ(client.ListRoom(c.list, &error), m.room);
            const auto log = host->Log();
            if (m.asks) {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_EQ(log[0].number, c.request);
                EXPECT_EQ(log[0].body, c.body);
            } else {
                EXPECT_TRUE(log.empty());
            }
            host->ClearScript(c.request);
        }
    }
}

// A list not read yet is read first, once, with the request and body a
// window reads it with, and judged by that answer. Far from the caps the
// figures then decide alone; at a cap every add asks the host again.
TEST_F(ListRoomTest, AListNotReadYetIsReadFirst)
{
    struct SCase {
        std::string answer;
        EListRoom room;
        size_t askedAgain;
    };
    const SCase cases[] = {{EmptyObjects(3), EListRoom::Room, 0}, {EmptyObjects(kCap), EListRoom::Full, 1}};
    for (const SListCase& c : Lists()) {
        for (const SCase& k : cases) {
            SCOPED_TRACE(std::string(c.name) + ", asked again " + std::to_string(k.askedAgain));
            host->Script(c.request, SReply::Ok(k.answer));
            CIotClient client(Addr());
            CErrorMsg error;
            host->ClearLog();
            EXPECT_EQ(client.ListRoom(c.list, &error), k.room);
            const auto log = host->Log();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].number, c.request);
            EXPECT_EQ(log[0].body, c.body);
            host->ClearLog();
            EXPECT_EQ(client.ListRoom(c.list, &error), k.room);
            EXPECT_EQ(host->Log().size(), k.askedAgain);
            host->ClearScript(c.request);
        }
    }
}

// A list that cannot be read takes no add: the error says why.
TEST_F(ListRoomTest, AListThatCannotBeReadTakesNoAdd)
{
    host->Script(517, SReply::Error(3, 30, FakeHost::Gbk("数据库忙")));
    CIotClient client(Addr());
    CErrorMsg error;
    EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::ReadFailed);
    EXPECT_EQ(error.error_msg, FakeHost::Gbk("数据库忙"));
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{517}));
}

// The client's own adds and deletes count on from the host's answer, the
// records exactly and the bytes by what an added record can take; they
// alone bring a list into the margin near the cap, where the host's answer
// decides again.
TEST_F(ListRoomTest, AddsAndDeletesCountOnFromTheHostsAnswer)
{
    CIotClient client(Addr());
    CErrorMsg error;
    auto phones = [&](int opType, int count) {
        Iot::SOpPhoneParam param;
        param.SetOpType(opType);
        Iot::ListResPhoneDB numbers;
        for (int i = 0; i < count; ++i) {
            Iot::SResPhoneDB phone;
            phone.SetPhone("1380000000" + std::to_string(i));
            numbers.push_back(phone);
        }
        param.SetPhones(numbers);
        return client.OpPhone(&param, &error);
    };
    const size_t outside = kCap - kNearRecords - 1;
    const std::string answer = EmptyObjects(outside);
    host->Script(517, SReply::Ok(answer));
    ASSERT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);

    ASSERT_EQ(phones(1, 1), 0);
    auto figures = client.ListFigures({EHostList::Phones});
    EXPECT_EQ(figures->records, outside - 1);
    EXPECT_EQ(figures->bytes, answer.size());
    EXPECT_TRUE(figures->changed);
    host->ClearLog();
    EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
    EXPECT_TRUE(host->Log().empty());

    ASSERT_EQ(phones(0, 2), 0);
    figures = client.ListFigures({EHostList::Phones});
    EXPECT_EQ(figures->records, outside + 1);
    EXPECT_EQ(figures->bytes, answer.size() + 2 * Iot::kMaxAddedRecordBytes);
    host->ClearLog();
    EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{517}));
    figures = client.ListFigures({EHostList::Phones});
    EXPECT_EQ(figures->records, outside); // the host's answer, as scripted
    EXPECT_EQ(figures->bytes, answer.size());
    EXPECT_FALSE(figures->changed);
}

// A deleted rule names no property: each property's rules are read again
// before the next add to them.
TEST_F(ListRoomTest, ADeletedRuleHasItsListReadAgain)
{
    CIotClient client(Addr());
    CErrorMsg error;
    host->Script(320, SReply::Ok(EmptyObjects(3)));
    ASSERT_EQ(client.ListRoom(kRule, &error), EListRoom::Room);
    host->Script(323, SReply::Ok());
    Iot::SResLinkDB rule;
    rule.SetLinkId(5);
    ASSERT_EQ(client.DelLink(&rule, &error), 0);
    EXPECT_FALSE(client.ListFigures(kRule));
    host->ClearLog();
    EXPECT_EQ(client.ListRoom(kRule, &error), EListRoom::Room);
    EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{320}));
}

// An add grows the bytes by what one record can take: near the margin the
// host's answer decides, either way, and only its length is taken.
TEST_F(ListRoomTest, AnAddNearTheByteMarginAsksTheHost)
{
    const size_t lastBytes = kLastBytes;
    struct SCase {
        size_t hostBytes; // the host's answer after the add
        EListRoom room;
    };
    for (const SCase c : {SCase{lastBytes, EListRoom::Room}, SCase{lastBytes + 1, EListRoom::AnswerFull}}) {
        SCOPED_TRACE(c.hostBytes);
        CIotClient client(Addr());
        CErrorMsg error;
        host->Script(310, SReply::Ok(AnswerOfLength(lastBytes - 10)));
        ASSERT_EQ(client.ListRoom({EHostList::Areas}, &error), EListRoom::Room);
        Iot::SResAreaDB area;
        area.SetParentAreaId(-1);
        area.SetAreaName("a");
        ASSERT_EQ(client.AddArea(&area, &error), 0) << error.error_msg;
        host->Script(310, SReply::Ok(AnswerOfLength(c.hostBytes)));
        host->ClearLog();
        EXPECT_EQ(client.ListRoom({EHostList::Areas}, &error), c.room);
        EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{310}));
        EXPECT_EQ(client.ListFigures({EHostList::Areas})->bytes, c.hostBytes);
        EXPECT_EQ(client.ListFigures({EHostList::Areas})->records, 2u); // counted on, not read
        // Within the margin every add asks again: others add too.
        host->ClearLog();
        EXPECT_EQ(client.ListRoom({EHostList::Areas}, &error), c.room);
        EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{310}));
    }
}

// Two installers on one host near the cap: each reads the numbers, then
// adds one. The second add is refused once the first has taken the last
// place, and the host never holds more than any window can read.
TEST_F(ListRoomTest, TheSecondInstallersAddAtTheCapIsRefused)
{
    {
        auto lock = host->Lock();
        std::vector<std::string>& phones = host->State<FakeHost::SAlarmTables>().phones;
        phones.clear();
        for (size_t i = 0; i + 1 < Iot::kMaxListElements; ++i)
            phones.push_back(std::to_string(13000000000 + i));
    }
    CIotClient first(Addr());
    CIotClient second(Addr());
    CErrorMsg error;
    // Each press is an operator action of its own: "读取" in each window,
    // then "增加" in each.
    for (CIotClient* client : {&first, &second}) {
        const Iot::CActionDeadline action;
        Iot::ListResPhoneDB read;
        ASSERT_EQ(client->GetPhoneList(&read, &error), 0) << error.error_msg;
        ASSERT_EQ(read.size(), Iot::kMaxListElements - 1);
    }
    auto add = [&](CIotClient& client) {
        const Iot::CActionDeadline action;
        if (client.ListRoom({EHostList::Phones}, &error) != EListRoom::Room)
            return false;
        return AddOnePhone(client, error) == 0;
    };
    EXPECT_TRUE(add(first));
    EXPECT_FALSE(add(second));
    EXPECT_EQ(second.ListFigures({EHostList::Phones})->records, Iot::kMaxListElements);
    auto lock = host->Lock();
    EXPECT_EQ(host->State<FakeHost::SAlarmTables>().phones.size(), Iot::kMaxListElements);
}

// Near the cap, a list that the host sent in this same action, with no
// change since, decides the add without a second read; one sent in an
// earlier action, or changed since, is read again.
TEST_F(ListRoomTest, AListReadInThisActionIsNotReadAgain)
{
    host->Script(517, SReply::Ok(EmptyObjects(Iot::kMaxListElements - 1)));
    CIotClient client(Addr());
    CErrorMsg error;
    auto reads = [&] {
        size_t n = 0;
        for (const int32_t number : host->Numbers())
            n += number == 517;
        return n;
    };
    {
        const Iot::CActionDeadline action;
        Iot::ListResPhoneDB read;
        ASSERT_EQ(client.GetPhoneList(&read, &error), 0) << error.error_msg;
        EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
        EXPECT_EQ(reads(), 1u);
    }
    {
        const Iot::CActionDeadline action;
        EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
        EXPECT_EQ(reads(), 2u);
        EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
        EXPECT_EQ(reads(), 2u);
    }
    // Outside any action nothing is fresh.
    EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
    EXPECT_EQ(reads(), 3u);
}

// A list read into records already held counts only the answer's records.
TEST_F(ListRoomTest, AListReadAfterOtherRecordsCountsOnlyItsAnswer)
{
    host->Script(517, SReply::Ok(EmptyObjects(3)));
    CIotClient client(Addr());
    CErrorMsg error;
    Iot::ListResPhoneDB phones;
    phones.resize(2);
    ASSERT_EQ(client.GetPhoneList(&phones, &error), 0) << error.error_msg;
    EXPECT_EQ(phones.size(), 5u);
    EXPECT_EQ(client.ListFigures({EHostList::Phones})->records, 3u);
}

// Every request that the host accepts changes the figures of the list it
// changes, as its descriptor says, whichever method sends it: an add one
// record and kMaxAddedRecordBytes more, a delete one record less, a rule
// deleted by its id every property's rules forgotten. A refused request
// changes nothing, and another list (here another property's rules) is
// left alone. Every request that the table says changes a list has its row.
TEST_F(ListRoomTest, EveryChangeTheHostAcceptsCountsInItsList)
{
    const SHostList otherRule = Iot::LinkRulesOf(3, 7);
    struct SChange {
        const char* method;
        SHostList list;
        std::optional<long> records; // none: the list is forgotten
        std::function<int(CIotClient&, CErrorMsg&)> call;
        std::string answer = {};
    };
    auto phones = [](int opType, int count) {
        return [opType, count](CIotClient& c, CErrorMsg& e) {
            Iot::SOpPhoneParam param;
            param.SetOpType(opType);
            Iot::ListResPhoneDB numbers;
            numbers.resize(static_cast<size_t>(count));
            param.SetPhones(numbers);
            return c.OpPhone(&param, &e);
        };
    };
    const std::vector<SChange> changes = {
        {"AddIntf",
         {EHostList::Modules},
         1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResIntfDB intf;
             return c.AddIntf(&intf, &e);
         },
         R"({"intf_id":100})"},
        {"DelIntf",
         {EHostList::Modules},
         -1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResIntfDB intf;
             return c.DelIntf(&intf, &e);
         }},
        {"AddDev",
         {EHostList::RawDevices},
         1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResDevDB dev;
             return c.AddDev(&dev, &e);
         }},
        {"DelDev",
         {EHostList::RawDevices},
         -1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResDevDB dev;
             return c.DelDev(&dev, &e);
         }},
        {"AddUiDev",
         {EHostList::AppDevices},
         1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SAddUiDev add;
             Iot::SResDevUiDB dev;
             return c.AddUiDev(&add, &dev, &e);
         }},
        {"DelUiDev",
         {EHostList::AppDevices},
         -1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResDevUiDB dev;
             return c.DelUiDev(&dev, &e);
         }},
        {"AddArea",
         {EHostList::Areas},
         1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResAreaDB area;
             return c.AddArea(&area, &e);
         }},
        {"DelArea",
         {EHostList::Areas},
         -1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResAreaDB area;
             return c.DelArea(&area, &e);
         }},
        {"AddLink", kRule, 1,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SAddLinkUi rule;
             rule.SetUiDevId(kRule.uiDevId);
             rule.SetUiPropId(kRule.uiPropId);
             return c.AddLink(&rule, &e);
         }},
        {"DelLink", kRule, std::nullopt,
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SResLinkDB rule;
             return c.DelLink(&rule, &e);
         }},
        {"OpPhone", {EHostList::Phones}, 2, phones(0, 2)},
        {"OpPhone", {EHostList::Phones}, -1, phones(1, 1)},
    };
    std::set<std::string> rows;
    for (const SChange& c : changes) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.records.value_or(0)));
        rows.insert(c.method);
        const Iot::SRequestInfo* info = nullptr;
        for (const Iot::SRequestInfo& entry : Iot::kRequests)
            if (c.method == std::string(entry.name))
                info = &entry;
        ASSERT_NE(info, nullptr);
        const int reader = Iot::ListReader(c.list.kind).Number();
        host->Script(reader, SReply::Ok(EmptyObjects(5)));
        CIotClient client(Addr());
        CErrorMsg error;
        ASSERT_EQ(client.ListRoom(c.list, &error), EListRoom::Room);
        ASSERT_EQ(client.ListRoom(otherRule, &error), EListRoom::Room);
        const SListFigures before = *client.ListFigures(c.list);
        const SListFigures otherBefore = *client.ListFigures(otherRule);

        host->Script(info->Number(), SReply::Error(1, 3, "refused"), 1);
        EXPECT_EQ(c.call(client, error), -1);
        ASSERT_TRUE(client.ListFigures(c.list));
        EXPECT_EQ(client.ListFigures(c.list)->records, before.records);
        EXPECT_FALSE(client.ListFigures(c.list)->changed);

        host->Script(info->Number(), SReply::Ok(c.answer), 1);
        ASSERT_EQ(c.call(client, error), 0) << error.error_msg;
        const auto after = client.ListFigures(c.list);
        if (!c.records) {
            EXPECT_FALSE(after);
            EXPECT_FALSE(client.ListFigures(otherRule));
        } else {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->records, static_cast<size_t>(static_cast<long>(before.records) + *c.records));
            EXPECT_EQ(after->bytes,
                      before.bytes + static_cast<size_t>(std::max(*c.records, 0L)) * Iot::kMaxAddedRecordBytes);
            EXPECT_TRUE(after->changed);
            ASSERT_TRUE(client.ListFigures(otherRule));
            EXPECT_EQ(client.ListFigures(otherRule)->records, otherBefore.records);
            EXPECT_FALSE(client.ListFigures(otherRule)->changed);
        }
        host->ClearScript(reader);
    }
    std::set<std::string> changing;
    for (const Iot::SRequestInfo& entry : Iot::kRequests)
        if (entry.use != Iot::EListUse::None && entry.use != Iot::EListUse::Reads)
            changing.insert(entry.name);
    EXPECT_EQ(changing, rows);
}

// The request table: one descriptor a number and a name; a request that
// reads or changes a list names it, and no other does; each list has one
// reading request, the one that the list room reads the list with and the
// windows' list method sends.
TEST_F(ListRoomTest, TheRequestTableNamesTheListOfEveryRequestThatTouchesOne)
{
    std::set<int32_t> numbers;
    std::set<std::string> names;
    std::map<EHostList, int> readers;
    for (const Iot::SRequestInfo& entry : Iot::kRequests) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(numbers.insert(entry.Number()).second);
        EXPECT_TRUE(names.insert(entry.name).second);
        EXPECT_EQ(&Iot::RequestInfo(entry.request), &entry);
        EXPECT_GT(entry.recvTimeoutMs, 0);
        EXPECT_EQ(entry.use != Iot::EListUse::None, entry.list.has_value());
        if (entry.use == Iot::EListUse::Reads)
            readers[*entry.list] += 1;
    }
    for (const SListCase& c : Lists()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readers[c.list.kind], 1);
        const int reader = Iot::ListReader(c.list.kind).Number();
        EXPECT_EQ(reader, c.request);
        host->Script(reader, SReply::Ok("[]"));
        CIotClient byRoom(Addr());
        CIotClient byWindow(Addr());
        CErrorMsg error;
        host->ClearLog();
        ASSERT_EQ(byRoom.ListRoom(c.list, &error), EListRoom::Room);
        EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{reader}));
        host->ClearLog();
        ASSERT_EQ(c.read(byWindow, error), 0);
        const std::vector<int32_t> sent = host->Numbers(); // the login's five for the modules
        EXPECT_EQ(std::count(sent.begin(), sent.end(), reader), 1);
        host->ClearScript(reader);
    }
    EXPECT_EQ(readers.size(), Lists().size());
}

namespace {

// One add to a list of Lists() (the rules: to kRule): its request, an
// answer that the host gives when it takes it, and the call.
struct SAdd {
    int request;
    std::string answer;
    std::function<int(CIotClient&, CErrorMsg&)> call;
};

SAdd AddTo(EHostList kind)
{
    switch (kind) {
    case EHostList::RawDevices:
        return {203, "", [](CIotClient& c, CErrorMsg& e) {
                    Iot::SResDevDB dev;
                    return c.AddDev(&dev, &e);
                }};
    case EHostList::Modules:
        return {104, R"({"intf_id":100})", [](CIotClient& c, CErrorMsg& e) {
                    Iot::SResIntfDB intf;
                    return c.AddIntf(&intf, &e);
                }};
    case EHostList::Areas:
        return {307, "", [](CIotClient& c, CErrorMsg& e) {
                    Iot::SResAreaDB area;
                    return c.AddArea(&area, &e);
                }};
    case EHostList::AppDevices:
        return {301, "", [](CIotClient& c, CErrorMsg& e) {
                    Iot::SAddUiDev add;
                    Iot::SResDevUiDB dev;
                    return c.AddUiDev(&add, &dev, &e);
                }};
    case EHostList::LinkRules:
        return {321, "", [](CIotClient& c, CErrorMsg& e) {
                    Iot::SAddLinkUi rule;
                    rule.SetUiDevId(kRule.uiDevId);
                    rule.SetUiPropId(kRule.uiPropId);
                    return c.AddLink(&rule, &e);
                }};
    case EHostList::Phones:
        return {518, "", [](CIotClient& c, CErrorMsg& e) { return AddOnePhone(c, e); }};
    }
    return {};
}

} // namespace

// The refusal of an add names the list and the cap, one text for each
// list and cap; a list that has room, or that could not be read, leaves
// the error as it was.
TEST(NoRoomError, NamesTheListAndTheCap)
{
    for (const auto& [kind, name] : kShownName) {
        SCOPED_TRACE(name);
        CErrorMsg error;
        ASSERT_TRUE(Iot::SetNoRoomError(kind, EListRoom::Full, &error));
        EXPECT_EQ(error.error_code, -1002);
        EXPECT_EQ(error.error_msg, G((name + "个数已达上限100000，不能再添加.").c_str()));
        EXPECT_TRUE(Iot::IsNoRoomError(error));
        ASSERT_TRUE(Iot::SetNoRoomError(kind, EListRoom::AnswerFull, &error));
        EXPECT_EQ(error.error_code, -1003);
        EXPECT_EQ(error.error_msg, G((name + "列表的数据量已接近上限16MiB，不能再添加.").c_str()));
        EXPECT_TRUE(Iot::IsNoRoomError(error));
    }
    // The bytes of one, as a host's installer reads them in GBK.
    CErrorMsg error;
    Iot::SetNoRoomError(EHostList::RawDevices, EListRoom::Full, &error);
    EXPECT_EQ(error.error_msg,
              "\xc9\xe8\xb1\xb8\xb8\xf6\xca\xfd\xd2\xd1\xb4\xef\xc9\xcf\xcf\xde"
              "100000"
              "\xa3\xac\xb2\xbb\xc4\xdc\xd4\xd9\xcc\xed\xbc\xd3.");
    for (const EListRoom room : {EListRoom::Room, EListRoom::ReadFailed}) {
        CErrorMsg kept;
        kept.SetCode(-1001);
        kept.SetMsg("read");
        EXPECT_FALSE(Iot::SetNoRoomError(EHostList::Phones, room, &kept));
        EXPECT_EQ(kept.error_code, -1001);
        EXPECT_EQ(kept.error_msg, "read");
        EXPECT_FALSE(Iot::IsNoRoomError(kept));
    }
}

// The question a window asks before an add, told as the add would be
// refused: room leaves the error alone; a full list sets the refusal; a
// list that cannot be read, the read's error.
TEST_F(ListRoomTest, HasRoomTellsWhyAnAddWouldBeRefused)
{
    const struct {
        const char* name;
        SReply reply;
        bool room;
        int code;
        std::string message;
    } cases[] = {
        {"room", SReply::Ok(EmptyObjects(3)), true, 7, "before"},
        {"full", SReply::Ok(EmptyObjects(kCap)), false, -1002, G("手机号码个数已达上限100000，不能再添加.")},
        {"not read", SReply::Error(3, 30, FakeHost::Gbk("数据库忙")), false, 30, FakeHost::Gbk("数据库忙")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->Script(517, c.reply);
        CIotClient client(Addr());
        CErrorMsg error;
        error.SetCode(7);
        error.SetMsg("before");
        EXPECT_EQ(client.HasRoom({EHostList::Phones}, &error), c.room);
        EXPECT_EQ(error.error_code, c.code);
        EXPECT_EQ(error.error_msg, c.message);
        EXPECT_EQ(client.HasRoom({EHostList::Phones}, nullptr), c.room);
        host->ClearScript(517);
    }
}

// Two installers near a cap. Installer A asks for room before the operator
// fills in the add (the window's early check); while A's operator types,
// another installer may take the last place. A's add request counts the
// host's list again right before it goes, as the operator's wait ended the
// action: with the list at its cap it is refused unsent, with a text that
// names the list and the limit (the one the windows show) and a code by
// which the windows know the refusal; a count that fails (the host answers
// an error, or a list beyond what the client reads) lets nothing go out
// either, and its error says why. Without a
// wait since the count, the count stands; with a wait and nobody adding,
// the add goes out after the count.
TEST_F(ListRoomTest, AnAddIsDecidedByTheHostsCountAfterTheOperatorsWait)
{
    struct SRace {
        const char* name;
        std::string before; // the host's list when A asks
        SReply after; // the host's answer for the list when A's operator confirms
        bool wait; // A's operator answered a prompt between the two
        int code; // 0: the add goes out
        std::string text = ""; // the error's text (UTF-8), after the list's name when `named`
        bool everyList = true; // else the phones only (lists that take seconds to read)
        bool named = true; // the refusal names the list
    };
    const SRace races[] = {
        {"the last record taken during the wait", EmptyObjects(kCap - 1), SReply::Ok(EmptyObjects(kCap)), true, -1002,
         "个数已达上限100000，不能再添加."},
        {"the last bytes taken during the wait", AnswerOfLength(kLastBytes - 100),
         SReply::Ok(AnswerOfLength(kLastBytes + 1)), true, -1003, "列表的数据量已接近上限16MiB，不能再添加.", false},
        {"the count after the wait fails: the host answers an error", EmptyObjects(kCap - 1),
         SReply::Error(1, 77, "busy"), true, 77, "busy", true, false},
        {"the count after the wait fails: the list is beyond what the client reads", EmptyObjects(kCap - 1),
         SReply::Ok(EmptyObjects(kCap + 1)), true, -1001, "<IOT>解析处理结果信息失败: 列表元素个数超过上限100000",
         false, false},
        {"nobody added during the wait", EmptyObjects(kCap - 1), SReply::Ok(EmptyObjects(kCap - 1)), true, 0, "",
         false},
        {"no wait since the count: it decides", EmptyObjects(kCap - 1), SReply::Ok(EmptyObjects(kCap)), false, 0, "",
         false},
    };
    for (const SListCase& c : Lists()) {
        const SAdd add = AddTo(c.list.kind);
        for (const SRace& r : races) {
            if (!r.everyList && c.list.kind != EHostList::Phones)
                continue;
            SCOPED_TRACE(std::string(c.name) + ": " + r.name);
            host->Script(c.request, SReply::Ok(r.before));
            host->Script(add.request, SReply::Ok(add.answer));
            CIotClient client(Addr());
            CErrorMsg error;
            const Iot::CActionDeadline action; // A presses the add
            ASSERT_EQ(client.ListRoom(c.list, &error), EListRoom::Room);
            if (r.wait) {
                const auto typing = Iot::CActionDeadline::OperatorWait();
                host->Script(c.request, r.after); // another installer adds
            } else {
                host->Script(c.request, r.after);
            }
            host->ClearLog();
            const int result = add.call(client, error);
            std::vector<int32_t> sent;
            if (r.wait)
                sent.push_back(c.request);
            if (r.code == 0) {
                EXPECT_EQ(result, 0) << error.error_msg;
                sent.push_back(add.request);
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(error.error_code, r.code);
                EXPECT_EQ(error.error_msg,
                          G(((r.named ? kShownName.at(c.list.kind) : std::string()) + r.text).c_str()));
            }
            EXPECT_EQ(host->Numbers(), sent);
            host->ClearScript(c.request);
            host->ClearScript(add.request);
        }
    }
}

// The room of an add is asked for before its exchange begins, never from
// within it: the list's read is an exchange of its own, and no exchange
// holds another (the exchange knows nothing of lists).
TEST_F(ListRoomTest, TheRoomIsAskedForBeforeTheAddsExchangeBegins)
{
    static std::vector<bool> heard;
    for (const SListCase& c : Lists()) {
        SCOPED_TRACE(c.name);
        const SAdd add = AddTo(c.list.kind);
        host->Script(c.request, SReply::Ok(EmptyObjects(3)));
        host->Script(add.request, SReply::Ok(add.answer));
        CIotClient client(Addr());
        CErrorMsg error;
        host->ClearLog();
        heard.clear();
        {
            const Iot::CScopedExchangeObserver observe([](bool begin) { heard.push_back(begin); });
            EXPECT_EQ(add.call(client, error), 0) << error.error_msg;
        }
        EXPECT_EQ(host->Numbers(), (std::vector<int32_t>{c.request, add.request}));
        EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
        host->ClearScript(c.request);
        host->ClearScript(add.request);
    }
}

// An exception while an add's list is counted, outside the guard of any
// answer's reading (here the exchange observer's, as the list near the byte
// margin is measured; in the product, memory running out), fails the add
// unsent, as a failure of reading: code -1001 and the "<IOT>" text with
// the exception's. The request method throws nothing.
TEST_F(ListRoomTest, AnExceptionWhileTheListIsCountedFailsTheAddUnsent)
{
    static bool throwNext = false;
    host->Script(310, SReply::Ok(AnswerOfLength(kLastBytes - 10)));
    CIotClient client(Addr());
    CErrorMsg error;
    ASSERT_EQ(client.ListRoom({EHostList::Areas}, &error), EListRoom::Room);
    host->ClearLog();
    const Iot::CScopedExchangeObserver observe([](bool begin) {
        if (begin && throwNext) {
            throwNext = false;
            throw std::runtime_error("no memory");
        }
    });
    throwNext = true;
    Iot::SResAreaDB area;
    area.SetParentAreaId(-1);
    area.SetAreaName("a");
    int result = 0;
    EXPECT_NO_THROW(result = client.AddArea(&area, &error));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(throwNext); // the measuring read began
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, "<IOT>" + G("解析处理结果信息失败") + ": no memory");
    EXPECT_TRUE(host->Numbers().empty());
}

// The count of a list asked for by itself (ListRoom, HasRoom): an exception
// as the list near the byte margin is measured, a read of its answer's
// length alone without an answer object, fails the count as a value, code
// -1001 and the "<IOT>" text with the exception's; the count keeps the
// figures it had.
TEST_F(ListRoomTest, AnExceptionWhileTheListIsMeasuredFailsTheCountAsAValue)
{
    static bool throwNext = false;
    host->Script(310, SReply::Ok(AnswerOfLength(kLastBytes - 10)));
    CIotClient client(Addr());
    CErrorMsg error;
    ASSERT_EQ(client.ListRoom({EHostList::Areas}, &error), EListRoom::Room);
    const auto before = client.ListFigures({EHostList::Areas});
    const Iot::CScopedExchangeObserver observe([](bool begin) {
        if (begin && throwNext) {
            throwNext = false;
            throw std::runtime_error("no memory");
        }
    });
    const std::function<bool(CErrorMsg&)> counts[] = {
        [&](CErrorMsg& e) { return client.ListRoom({EHostList::Areas}, &e) == EListRoom::Room; },
        [&](CErrorMsg& e) { return client.HasRoom({EHostList::Areas}, &e); },
    };
    for (const auto& count : counts) {
        host->ClearLog();
        CErrorMsg failed;
        throwNext = true;
        bool room = true;
        EXPECT_NO_THROW(room = count(failed));
        EXPECT_FALSE(room);
        EXPECT_FALSE(throwNext); // the measuring read began
        EXPECT_EQ(failed.error_code, -1001);
        EXPECT_EQ(failed.error_msg, "<IOT>" + G("解析处理结果信息失败") + ": no memory");
        EXPECT_TRUE(host->Numbers().empty());
        const auto after = client.ListFigures({EHostList::Areas});
        ASSERT_TRUE(after);
        EXPECT_EQ(after->bytes, before->bytes);
    }
}

// "The same operator action" never spans a wait of the operator, nor two
// actions that happen to share a deadline: a list read before is counted
// again near a cap, once for each stretch of work between waits.
TEST_F(ListRoomTest, AnActionEndsAtEveryWaitOfTheOperator)
{
    using Clock = Iot::CActionDeadline::Clock;
    host->Script(517, SReply::Ok(EmptyObjects(kCap - 1)));
    CIotClient client(Addr());
    CErrorMsg error;
    auto reads = [&] { return host->Numbers().size(); };
    auto room = [&] { EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room); };
    {
        const Iot::CActionDeadline action;
        room(); // not read yet
        room();
        EXPECT_EQ(reads(), 1u);
        {
            const auto prompt = Iot::CActionDeadline::OperatorWait();
            EXPECT_FALSE(Iot::CActionDeadline::ActionNumber());
        }
        room();
        room();
        EXPECT_EQ(reads(), 2u);
        {
            // A scope within the action (an upload's, say) holding a wait:
            // the rest of the action is a stretch of its own.
            const auto inner = Iot::CActionDeadline::InPlace(60000);
            room();
            EXPECT_EQ(reads(), 2u);
            const auto prompt = Iot::CActionDeadline::OperatorWait();
        }
        room();
        room();
        EXPECT_EQ(reads(), 3u);
    }
    // Two actions handed the same deadline are two actions.
    const Clock::time_point at = Clock::now() + std::chrono::seconds(60);
    {
        const Iot::CActionDeadline first(at);
        room();
        EXPECT_EQ(reads(), 4u);
    }
    {
        const Iot::CActionDeadline second(at);
        room();
        EXPECT_EQ(reads(), 5u);
    }
}
