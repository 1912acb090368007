// Whether a list of the host takes one record more: the client judges each
// list by the host's own last answer for it (its records and its bytes as
// sent), reads a list that it has not read yet first, and counts its own
// adds and deletes on from there.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClientTestSupport.h"
#include "IotClient.h"
#include "Records.h"

using namespace ClientTest;
using FakeHost::SReply;
using Iot::CErrorMsg;
using Iot::CIotClient;
using Iot::EHostList;
using Iot::EListRoom;
using Iot::SHostList;

namespace {

class ListRoomTest : public HostFixture { };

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
        {"raw devices", {EHostList::RawDevices}, 202, R"({"intf_id":0,"only_unused":0})",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::SGetDevParam param;
             param.SetIntfId(0);
             param.SetOnlyUnused(0);
             Iot::ListResDevDB devs;
             return c.GetDevList(&param, &devs, &e);
         }},
        {"modules", {EHostList::Modules}, 103, "", [](CIotClient& c, CErrorMsg& e) { return c.Init("1", &e); }},
        {"areas", {EHostList::Areas}, 310, "",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::ListResAreaDB areas;
             return c.GetAreaList(&areas, &e);
         }},
        {"application devices", {EHostList::AppDevices}, 305, "",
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
        {"phones", {EHostList::Phones}, 517, "",
         [](CIotClient& c, CErrorMsg& e) {
             Iot::ListResPhoneDB phones;
             return c.GetPhoneList(&phones, &e);
         }},
    };
}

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

// The margins of every list, on a list just read: one record or one byte
// inside leaves room, at the limit it does not; nothing is sent to tell.
TEST_F(ListRoomTest, EveryListHasRoomJustInsideItsMarginsAndNoneAtThem)
{
    const size_t lastBytes = Iot::kMaxRequestAnswer - Iot::kListAnswerReserve;
    struct SMargin {
        const char* name;
        std::string answer;
        EListRoom room;
    };
    const SMargin margins[] = {
        {"one record short of the cap", EmptyObjects(Iot::kMaxListElements - 1), EListRoom::Room},
        {"at the record cap", EmptyObjects(Iot::kMaxListElements), EListRoom::Full},
        {"an answer at the byte margin", AnswerOfLength(lastBytes), EListRoom::Room},
        {"an answer one byte past it", AnswerOfLength(lastBytes + 1), EListRoom::AnswerFull},
    };
    for (const SListCase& c : Lists()) {
        for (const SMargin& m : margins) {
            SCOPED_TRACE(std::string(c.name) + ": " + m.name);
            host->Script(c.request, SReply::Ok(m.answer));
            CIotClient client(Addr());
            CErrorMsg error;
            ASSERT_EQ(c.read(client, error), 0) << error.error_msg;
            host->ClearLog();
            EXPECT_EQ(client.ListRoom(c.list, &error), m.room);
            EXPECT_TRUE(host->Log().empty());
            host->ClearScript(c.request);
        }
    }
}

// A list not read yet is read first, with the request and body a window
// reads it with, and judged by that answer; then nothing more is sent.
TEST_F(ListRoomTest, AListNotReadYetIsReadFirst)
{
    for (const SListCase& c : Lists()) {
        SCOPED_TRACE(c.name);
        host->Script(c.request, SReply::Ok(EmptyObjects(Iot::kMaxListElements)));
        CIotClient client(Addr());
        CErrorMsg error;
        host->ClearLog();
        EXPECT_EQ(client.ListRoom(c.list, &error), EListRoom::Full);
        const auto log = host->Log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].number, c.request);
        EXPECT_EQ(log[0].body, c.body);
        host->ClearLog();
        EXPECT_EQ(client.ListRoom(c.list, &error), EListRoom::Full);
        EXPECT_TRUE(host->Log().empty());
        host->ClearScript(c.request);
    }
}

// A list that cannot be read is not added to: the error says why.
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
// records exactly: at the cap, and one below it, nothing is asked.
TEST_F(ListRoomTest, AddsAndDeletesCountOnFromTheHostsAnswer)
{
    CIotClient client(Addr());
    CErrorMsg error;
    auto phones = [&](int opType) {
        Iot::SOpPhoneParam param;
        param.SetOpType(opType);
        Iot::SResPhoneDB phone;
        phone.SetPhone("13800000000");
        Iot::ListResPhoneDB numbers;
        numbers.push_back(phone);
        param.SetPhones(numbers);
        return client.OpPhone(&param, &error);
    };
    host->Script(517, SReply::Ok(EmptyObjects(Iot::kMaxListElements - 1)));
    ASSERT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
    const size_t read = EmptyObjects(Iot::kMaxListElements - 1).size();

    ASSERT_EQ(phones(0), 0);
    auto figures = client.ListFigures({EHostList::Phones});
    EXPECT_EQ(figures->records, Iot::kMaxListElements);
    EXPECT_EQ(figures->bytes, read + Iot::kMaxAddedRecordBytes);
    EXPECT_TRUE(figures->changed);
    host->ClearLog();
    EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Full);
    EXPECT_TRUE(host->Log().empty());

    ASSERT_EQ(phones(1), 0);
    figures = client.ListFigures({EHostList::Phones});
    EXPECT_EQ(figures->records, Iot::kMaxListElements - 1);
    EXPECT_EQ(figures->bytes, read + Iot::kMaxAddedRecordBytes);
    host->ClearLog();
    EXPECT_EQ(client.ListRoom({EHostList::Phones}, &error), EListRoom::Room);
    EXPECT_TRUE(host->Log().empty());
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

// An add grows the bytes by what one record can take: past the margin the
// host's answer decides, either way.
TEST_F(ListRoomTest, AnAddNearTheByteMarginAsksTheHost)
{
    const size_t lastBytes = Iot::kMaxRequestAnswer - Iot::kListAnswerReserve;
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
        // Measured, the bytes are the host's again: nothing more is asked.
        host->ClearLog();
        EXPECT_EQ(client.ListRoom({EHostList::Areas}, &error), c.room);
        EXPECT_TRUE(host->Log().empty());
    }
}
