// One exchange with the request service against the fake host: framing,
// answers, host failures and transport failures.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <optional>

#include "ActionDeadline.h"
#include "ClientTestSupport.h"
#include "IotClient.h"
#include "Records.h"

using namespace ClientTest;
using FakeHost::SReply;

namespace {

const std::string kReadHead = "<IOT>" + G("读取处理结果失败");
const std::string kReadText = "<IOT>" + G("读取处理结果信息失败");
const std::string kBadText = "<IOT>" + G("解析处理结果信息失败");

// An object whose JSON text is given as it is (a request body of any size).
class RawObject : public Iot::IObject {
public:
    explicit RawObject(std::string text) : text(std::move(text)) { }
    std::string ToJsonString(bool) override { return text; }
    void ToJson(Json::Value&, bool) override { }
    void FromJson(const Json::Value&) override { }
    std::string text;
};

class ExchangeTest : public HostFixture { };

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct AnswerCase {
    const char* name;
    SReply reply;
    bool withAnswer; // hand Call an answer record
    int recvTimeoutMs;
    int expectReturn;
    int expectCode; // error_code afterwards (99 = untouched)
    std::string expectMsg; // error_msg afterwards ("untouched" = as before)
    std::string expectVer; // answer record's ver afterwards
};

TEST_F(ExchangeTest, AnswerTable)
{
    const std::string untouched = "untouched";
    const std::vector<AnswerCase> cases = {
        {"ok with record", SReply::Ok(R"({"ver":"3.4","room_type":2})"), true, 4000, 0, 99, untouched, "3.4"},
        {"ok, length 0", SReply::Ok(), true, 4000, 0, 99, untouched, "before"},
        // A length below 0 is a malformed answer, never an empty success; a
        // failure that the host reported keeps its result as the code.
        {"ok, negative length",
         [] {
             auto r = SReply::Ok();
             r.length = -5;
             return r;
         }(),
         true, 4000, -1, -1001, kReadText, "before"},
        {"ok, length 0xFFFFFFFF",
         [] {
             auto r = SReply::Ok(R"({"ver":"x"})");
             r.length = -1;
             return r;
         }(),
         true, 4000, -1, -1001, kReadText, "before"},
        {"ok, negative length, answer dropped",
         [] {
             auto r = SReply::Ok();
             r.length = -1;
             return r;
         }(),
         false, 4000, -1, -1001, kReadText, "before"},
        {"error result, negative length",
         [] {
             auto r = SReply::ErrorNoBody(3);
             r.length = -1;
             return r;
         }(),
         true, 4000, 3, 3, kReadText, "before"},
        {"error result, length above the bound",
         [] {
             auto r = SReply::HugeLength((16 << 20) + 1);
             r.result = 6;
             return r;
         }(),
         true, 300, 6, 6, kReadText, "before"},
        {"ok, non-JSON, answer needed", SReply::NonJson(), true, 4000, -1, -1001, kBadText, "before"},
        {"ok, non-JSON, answer dropped", SReply::NonJson(), false, 4000, 0, 99, untouched, "before"},
        {"ok, NUL inside", SReply::NulInside(R"({"ver":"a"})", "garbage"), true, 4000, 0, 99, untouched, "a"},
        {"ok, NUL cuts the JSON", SReply::NulInside(R"({"ver":"a")", "}"), true, 4000, -1, -1001, kBadText, "before"},
        {"result 3 with error record", SReply::Error(3, 3, G("主机忙")), true, 4000, 3, 3, G("主机忙"), "before"},
        {"error text cut at NUL",
         [] {
             auto r = SReply::NulInside(R"({"error_code":4,"error_msg":"x"})", "junk");
             r.result = 4;
             return r;
         }(),
         true, 4000, 4, 4, "x", "before"},
        {"error result, no body", SReply::ErrorNoBody(7), true, 4000, 7, 99, untouched, "before"},
        // A text that is no readable error record is shown as it came, under
        // the host's result as the code.
        {"error result, non-JSON", SReply::NonJson(8), true, 4000, 8, 8, "this is not json", "before"},
        {"error record of wrong types", SReply::ErrorRaw(5, R"({"error_code":[1],"error_msg":"m"})"), true, 4000, 5, 5,
         R"({"error_code":[1],"error_msg":"m"})", "before"},
        {"error record is an array", SReply::ErrorRaw(6, R"([{"error_code":3,"error_msg":"m"}])"), true, 4000, 6, 6,
         R"([{"error_code":3,"error_msg":"m"}])", "before"},
        {"error record is a string", SReply::ErrorRaw(6, R"("busy")"), true, 4000, 6, 6, R"("busy")", "before"},
        {"error code out of range", SReply::ErrorRaw(4, R"({"error_code":2147483648,"error_msg":"m"})"), true, 4000, 4,
         4, R"({"error_code":2147483648,"error_msg":"m"})", "before"},
        {"long unreadable text cut at a character", SReply::ErrorRaw(9, "a" + Repeat(G("主"), 150)), true, 4000, 9, 9,
         "a" + Repeat(G("主"), 127), "before"},
        {"error list over the element limit", SReply::ErrorRaw(7, EmptyObjects(Iot::kMaxListElements + 1)), true, 4000,
         7, 7, EmptyObjects(Iot::kMaxListElements + 1).substr(0, 255), "before"},
        {"answer with a number out of range", SReply::Ok(R"({"room_type":2147483648})"), true, 4000, -1, -1001,
         kBadText + ": " + G("成员\"room_type\"的数值超出范围"), "before"},
        {"answer of wrong types", SReply::Ok(R"({"room_type":{"a":1}})"), true, 4000, -1, -1001,
         kBadText + ": " + G("成员\"room_type\"的值是对象，不是文本或数字"), "before"},
        {"answer of wrong types, the library's way", SReply::Ok(R"({"room_type":[1],"x":[1,]})"), true, 4000, -1, -1001,
         kBadText, "before"},
        {"close after 4 bytes", SReply::CloseAfter(4, SReply::Ok("{}")), true, 4000, -1, -1001, kReadHead, "before"},
        {"close inside the text", SReply::CloseAfter(12, SReply::Ok(R"({"ver":"12345"})")), true, 4000, -1, -1001,
         kReadText, "before"},
        {"silence", SReply::Silence(), true, 300, -1, -1001, kReadHead, "before"},
        {"length 2^31-1", SReply::HugeLength(INT32_MAX), true, 300, -1, -1001, kReadText, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->Script(5, c.reply);
        Iot::CIotClient client(Addr());
        Iot::CErrorMsg error;
        error.SetCode(99);
        error.SetMsg(untouched);
        Iot::SVerInfo answer;
        answer.SetVer("before");
        const int r = client.CallForTest(Described(Iot::ERequest::GetHostVerInfo, c.recvTimeoutMs), nullptr,
                                         c.withAnswer ? &answer : nullptr, &error);
        EXPECT_EQ(r, c.expectReturn);
        EXPECT_EQ(error.error_code, c.expectCode);
        if (c.expectMsg.empty())
            EXPECT_EQ(error.error_msg.rfind("<IOT>", 0), 0u) << error.error_msg;
        else
            EXPECT_EQ(error.error_msg, c.expectMsg);
        EXPECT_EQ(answer.ver, c.expectVer);
    }
}

TEST_F(ExchangeTest, RequestWithoutRecordIsExactlyEightBytes)
{
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    ASSERT_EQ(client.RebootHost(&error), 0);
    auto log = host->Log(FakeHost::kRequestPort);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].number, 10);
    EXPECT_EQ(log[0].length, 0);
    EXPECT_TRUE(log[0].body.empty());
    EXPECT_EQ(log[0].chunks, std::vector<size_t>{8});
    EXPECT_EQ(recorder.Last().writes, std::vector<int>{8});
}

TEST_F(ExchangeTest, RecordIsSentAsHeaderThenBodyInTwoSends)
{
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SLogLevel level;
    level.SetLogLevel(3);
    ASSERT_EQ(client.SetLogLevel(&level, &error), 0);
    const std::string body = R"({"log_level":3})";
    auto log = host->Log(FakeHost::kRequestPort);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].number, 11);
    EXPECT_EQ(log[0].length, static_cast<int32_t>(body.size()));
    EXPECT_EQ(log[0].body, body);
    const auto trace = recorder.Last();
    EXPECT_EQ(trace.writes, (std::vector<int>{8, static_cast<int>(body.size())}));
    EXPECT_EQ(trace.connectIp, Addr());
    EXPECT_EQ(trace.connectPort, 3333);
    EXPECT_EQ(trace.connectTimeoutMs, 3000);
    EXPECT_EQ(trace.sendTimeoutMs, 120000); // every body may be an upload: the uploads' stall time
    EXPECT_EQ(trace.readSizes.front(), 8);
}

TEST_F(ExchangeTest, RecordThatWritesNothingSendsNoBody)
{
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SLogLevel level;
    level.SetOnlyModified(true);
    ASSERT_EQ(client.SetLogLevel(&level, &error), 0);
    auto log = host->Log(FakeHost::kRequestPort);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].length, 0);
    EXPECT_EQ(recorder.Last().writes, std::vector<int>{8});
}

// An exchange that would begin once the operator action's time is up
// sends nothing: no socket is made, the host hears nothing, and the call
// fails with the call text.
TEST_F(ExchangeTest, ExchangeUnderAnExpiredActionSendsNothing)
{
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    {
        const Iot::CActionDeadline expired(0);
        EXPECT_EQ(client.RebootHost(&error), -1);
    }
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, "<IOT>" + G("调用服务[10]失败，主机IP:") + Addr());
    EXPECT_EQ(recorder.Count(), 0u);
    EXPECT_TRUE(host->Log().empty());
    // Once the action has ended, the next exchange goes out.
    EXPECT_EQ(client.RebootHost(&error), 0);
    EXPECT_EQ(host->Log().size(), 1u);
}

// An inner action never extends the outer one: a handler started by
// another handler's change stays within the first handler's deadline. An
// earlier inner deadline applies, a later one or none keeps the outer one,
// and the outer one comes back when the inner scope ends.
TEST(ActionDeadlineTest, AnInnerScopeNeverExtendsTheOuterOne)
{
    using Clock = Iot::CActionDeadline::Clock;
    using std::chrono::seconds;
    const Clock::time_point now = Clock::now();
    struct SCase {
        const char* name;
        std::optional<Clock::time_point> outer;
        std::optional<Clock::time_point> inner;
        std::optional<Clock::time_point> inForce;
    };
    const SCase cases[] = {
        {"a later inner deadline keeps the outer one", now + seconds(10), now + seconds(60), now + seconds(10)},
        {"an earlier inner deadline applies", now + seconds(10), now + seconds(1), now + seconds(1)},
        {"an inner scope without a deadline keeps the outer one", now + seconds(10), std::nullopt, now + seconds(10)},
        {"an inner scope alone applies", std::nullopt, now + seconds(60), now + seconds(60)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Iot::CActionDeadline::Current());
        {
            const Iot::CActionDeadline outer(c.outer);
            EXPECT_EQ(Iot::CActionDeadline::Current(), c.outer);
            {
                const Iot::CActionDeadline inner(c.inner);
                EXPECT_EQ(Iot::CActionDeadline::Current(), c.inForce);
            }
            EXPECT_EQ(Iot::CActionDeadline::Current(), c.outer);
        }
        EXPECT_FALSE(Iot::CActionDeadline::Current());
    }
}

// Without a floor of a test's own, every answer holds to the product's
// floor; a test's own replaces it while it lives. Every body holds to the
// floor and stall time of its upload's limits: the product's, unless the
// call hands in its own (the client's for its requests).
TEST_F(ExchangeTest, TheProductFloorIsInForceUnlessATestSetsItsOwn)
{
    const Iot::CScopedExchangeDefaults productDefaults({});
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    const Iot::SRateFloor product{Iot::kAnswerFloorBytesPerSec, Iot::kAnswerFloorWindowMs};
    struct SCase {
        const char* name;
        Iot::SExchangeDefaults set;
        Iot::SRateFloor inForce;
    };
    const SCase cases[] = {
        {"the product's", {}, product},
        {"a test's own", {.floor = {5, 400}}, {5, 400}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Iot::CScopedExchangeDefaults defaults(c.set);
        EXPECT_EQ(Iot::ExchangeDefaults().floor.bytesPerSec, c.inForce.bytesPerSec);
        EXPECT_EQ(Iot::ExchangeDefaults().floor.windowMs, c.inForce.windowMs);
        recorder.Clear();
        ASSERT_EQ(client.RebootHost(&error), 0) << error.error_msg;
        EXPECT_EQ(recorder.Last().floor.bytesPerSec, c.inForce.bytesPerSec);
        EXPECT_EQ(recorder.Last().floor.windowMs, c.inForce.windowMs);
        EXPECT_EQ(recorder.Last().sendFloor.bytesPerSec, product.bytesPerSec);
        EXPECT_EQ(recorder.Last().sendFloor.windowMs, product.windowMs);
        EXPECT_EQ(recorder.Last().sendTimeoutMs, Iot::kUploadStallMs);
    }
    client.SetUploadLimits({.floor = {7, 500}, .stallMs = 900});
    recorder.Clear();
    ASSERT_EQ(client.RebootHost(&error), 0) << error.error_msg;
    EXPECT_EQ(recorder.Last().floor.bytesPerSec, product.bytesPerSec);
    EXPECT_EQ(recorder.Last().sendFloor.bytesPerSec, 7);
    EXPECT_EQ(recorder.Last().sendFloor.windowMs, 500);
    EXPECT_EQ(recorder.Last().sendTimeoutMs, 900);
    recorder.Clear();
    ASSERT_EQ(Iot::CIotClient::SwitchHostMode(Addr(), true, &error, {.floor = {8, 600}, .stallMs = 800}), 0);
    EXPECT_EQ(recorder.Last().floor.bytesPerSec, product.bytesPerSec);
    EXPECT_EQ(recorder.Last().sendFloor.bytesPerSec, 8);
    EXPECT_EQ(recorder.Last().sendTimeoutMs, 800);
}

// The exchange observer hears each exchange begin and end while its scope
// lives, and nothing once it has ended.
TEST_F(ExchangeTest, ObserverHearsExchangesWhileItsScopeLives)
{
    static std::vector<bool> heard;
    heard.clear();
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    {
        const Iot::CScopedExchangeObserver observe([](bool begin) { heard.push_back(begin); });
        ASSERT_EQ(client.RebootHost(&error), 0);
    }
    ASSERT_EQ(client.RebootHost(&error), 0);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(ExchangeTest, AnswerLengthIsBoundedBeforeReading)
{
    struct Case {
        int32_t length;
        bool readAttempted;
    };
    for (const Case c : {Case{INT32_MAX, false}, Case{(16 << 20) + 1, false}, Case{16 << 20, true}}) {
        SCOPED_TRACE(c.length);
        recorder.Clear();
        host->Script(1, SReply::HugeLength(c.length));
        Iot::CIotClient client(Addr());
        Iot::CErrorMsg error;
        EXPECT_EQ(client.CallForTest(Described(Iot::ERequest::GetHostIpInfo, 200), nullptr, nullptr, &error), -1);
        EXPECT_EQ(error.error_msg, kReadText);
        const auto reads = recorder.Last().readSizes;
        const bool attempted = reads.size() > 1;
        EXPECT_EQ(attempted, c.readAttempted);
        if (attempted) {
            EXPECT_EQ(reads[1], c.length);
        }
    }
}

TEST_F(ExchangeTest, RefusedPortFailsAtOnceWithConnectText)
{
    FakeHost::SHostOptions closed;
    closed.requestService = false;
    closed.extraServices = false;
    std::string why;
    auto refusing =
        FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClient.first, Loopback::kClient.last, closed, &why);
    ASSERT_TRUE(refusing) << why;
    Iot::CIotClient client(refusing->Address());
    Iot::CErrorMsg error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.CallForTest(Described(Iot::ERequest::GetHostVerInfo), nullptr, nullptr, &error), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, "<IOT>" + G("连接主机[") + refusing->Address() + G("]失败，请检查网络."));
}

TEST_F(ExchangeTest, ResetDuringSendFailsWithoutKillingTheProcess)
{
    host->Script(904, SReply::Reset());
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    // A body far larger than the socket buffers: the host resets as soon as
    // the header is in, while the client is still sending.
    RawObject big("{\"sqls\":\"" + std::string(32 << 20, 'x') + "\"}");
    EXPECT_EQ(client.CallForTest(Described(Iot::ERequest::ExecSql, 1000), &big, nullptr, &error), -1);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, "<IOT>" + G("调用服务[") + "904" + G("]失败，主机IP:") + Addr());
    // The body was cut short: the host saw the header and part of the body.
    const auto log = host->Log(FakeHost::kRequestPort);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].number, 904);
    EXPECT_LT(log[0].body.size(), big.text.size());
}

TEST_F(ExchangeTest, EveryExchangeUsesItsOwnConnection)
{
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0);
    ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0);
    EXPECT_EQ(recorder.Count(), 2u);
    EXPECT_EQ(host->Log().size(), 2u);
}

} // namespace
