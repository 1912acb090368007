// The bounds of one exchange against a hostile host: the overall deadline
// of both services, the connect time-out, and the element limit of list
// answers. Fake hosts of this suite live on their own range
// (Loopback::kClientLimits).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ActionDeadline.h"
#include "ClientTestSupport.h"
#include "IotClient.h"
#include "ProgressFloor.h"
#include "Records.h"

using namespace ClientTest;
using FakeHost::SReply;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kReadHead = "<IOT>" + G("读取处理结果失败");
const std::string kReadText = "<IOT>" + G("读取处理结果信息失败");

class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last, {},
                                                       &error);
        ASSERT_TRUE(host) << error;
    }
    void TearDown() override
    {
        if (host)
            host->Stop();
    }
    const std::string& Addr() const { return host->Address(); }

    std::unique_ptr<FakeHost::CFakeHost> host;
};

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Every byte comes well within the receive time-out, yet the whole answer
// would take over 6 s: the exchange's deadline ends it, seconds before.
TEST_F(LimitsTest, TrickledAnswerFailsAtTheRequestDeadline)
{
    const Iot::CScopedExchangeDefaults limits({.requestDeadlineMs = 1500});
    host->Script(5, SReply::Trickle(SReply::Ok(R"({"ver":"3.4.18.0","compile_time":"2014-02-14 14:48:40"})"), 100));
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    info.SetVer("mine");
    const auto start = Clock::now();
    EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 1400);
    EXPECT_LT(took, 4000);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, kReadText);
    EXPECT_EQ(info.ver, "mine");
}

TEST_F(LimitsTest, TrickledAnswerFailsAtTheUpgradeDeadline)
{
    const Iot::CScopedExchangeDefaults limits({.upgradeDeadlineMs = 1500});
    host->ScriptUpgrade(1, SReply::Trickle(SReply::ErrorRaw(2, std::string(60, 'e')), 100));
    Iot::CErrorMsg error;
    const auto start = Clock::now();
    EXPECT_EQ(Iot::CIotClient::SwitchHostMode(Addr(), true, &error), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 1400);
    EXPECT_LT(took, 4000);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, G("读取处理结果信息失败"));
}

// A slow answer that completes before the deadline is an ordinary answer.
TEST_F(LimitsTest, SlowAnswerWithinTheDeadlineSucceeds)
{
    const Iot::CScopedExchangeDefaults limits({.requestDeadlineMs = 3000});
    host->Script(5, SReply::Trickle(SReply::Ok(R"({"ver":"9"})"), 30));
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0) << error.error_msg;
    EXPECT_EQ(info.ver, "9");
}

// An answer that has begun but comes slower than the floor rate fails at the
// end of the first window that falls short, long before the deadline.
TEST_F(LimitsTest, AnswerBelowTheFloorRateFailsAfterOneWindow)
{
    const Iot::CScopedExchangeDefaults limits({.floor = {1000, 400}}); // 400 bytes in each 0.4 s
    // The header and two bytes at once, then 10 bytes every 50 ms: the
    // whole answer would take some 5 s.
    host->Script(5, SReply::Trickle(SReply::Ok(R"({"ver":")" + std::string(1000, 'v') + R"("})"), 50, 10));
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    info.SetVer("mine");
    const auto start = Clock::now();
    EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 350);
    EXPECT_LT(took, 3000);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, kReadText);
    EXPECT_EQ(info.ver, "mine");
}

TEST_F(LimitsTest, UpgradeAnswerBelowTheFloorRateFailsAfterOneWindow)
{
    const Iot::CScopedExchangeDefaults limits({.floor = {1000, 400}});
    host->ScriptUpgrade(1, SReply::Trickle(SReply::ErrorRaw(2, std::string(1000, 'e')), 50, 10));
    Iot::CErrorMsg error;
    const auto start = Clock::now();
    EXPECT_EQ(Iot::CIotClient::SwitchHostMode(Addr(), true, &error), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 350);
    EXPECT_LT(took, 3000);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, G("读取处理结果信息失败"));
}

// The floor judges an answer only once it has begun: a host that thinks for
// longer than a window before its first byte, then answers at a rate above
// the floor, is answered in full.
TEST_F(LimitsTest, WaitBeforeTheAnswerAndARateAboveTheFloorSucceed)
{
    const Iot::CScopedExchangeDefaults limits({.floor = {1000, 300}}); // 300 bytes in each 0.3 s
    std::string ver(6000, 'v');
    SReply reply = SReply::Trickle(SReply::Ok(R"({"ver":")" + ver + R"("})"), 20, 200); // about 10,000 bytes/s
    reply.delayMs = 700;
    host->Script(5, reply);
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0) << error.error_msg;
    EXPECT_EQ(info.ver, ver);
}

// The exchanges' floor in force, on a clock of the test's, against the times
// it must keep: a host that trickles from its first byte (one byte every
// 2 s) fails within one window, one that slows later within two, both within
// 30 s of the slow-down; an answer at the cap on a 1 Mbit/s link stays above
// the floor in every window and ends within the exchange's deadline.
TEST(AnswerFloorTest, TrickleFailsInTimeAndASlowLinkKeeps)
{
    using Iot::CProgressFloor;
    const Iot::SRateFloor floor = Iot::ExchangeDefaults().floor;
    ASSERT_TRUE(floor.IsSet());
    constexpr long long kLinkBytesPerSec = 1000000 / 8;
    constexpr long long kTrickleMs = 2000; // one byte every 2 s
    constexpr long long kTickMs = 100;
    constexpr long long kCap = static_cast<long long>(Iot::kMaxRequestAnswer);
    const long long windowMs = floor.windowMs;

    // The bytes come at the link's rate (the first at 0) until `slowMs`,
    // then one every 2 s; -1: never slower, the whole answer at the cap.
    struct Shape {
        const char* name;
        long long slowMs;
        long long windowsAfterSlowDown; // the latest failure, in windows
    };
    // The earliest time into a window at which the link has brought that
    // window's floor: a trickle from then on holds the call longest.
    const long long keptAfterMs = (floor.BytesPerWindow() * 1000 / kLinkBytesPerSec / kTickMs + 1) * kTickMs;
    const Shape shapes[] = {
        {"trickle from the first byte", 0, 1},
        {"slows down once the second window is kept", windowMs + keptAfterMs, 2},
        {"slows down on a window's end", 2 * windowMs, 2},
        {"whole answer at the cap on the link", -1, 0},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        auto bytesAt = [&](long long ms) {
            const long long fastMs = shape.slowMs < 0 ? ms : std::min(ms, shape.slowMs);
            const long long fast = std::min(kCap, 1 + kLinkBytesPerSec * fastMs / 1000);
            return shape.slowMs < 0 || ms <= shape.slowMs ? fast : fast + (ms - shape.slowMs) / kTrickleMs;
        };
        CProgressFloor::TimePoint now{};
        CProgressFloor progress(floor, 0, [&now] { return now; });
        long long failedAtMs = -1;
        long long ms = 0;
        for (; ms <= Iot::kRequestExchangeDeadlineMs && bytesAt(ms) < kCap; ms += kTickMs) {
            now = CProgressFloor::TimePoint{} + std::chrono::milliseconds(ms);
            if (progress.Judge(bytesAt(ms)) != CProgressFloor::EVerdict::Kept) {
                failedAtMs = ms;
                break;
            }
        }
        if (shape.slowMs < 0) {
            EXPECT_EQ(-1, failedAtMs);
            EXPECT_LT(ms, Iot::kRequestExchangeDeadlineMs) << "the answer at the cap did not end in time";
            continue;
        }
        ASSERT_NE(-1, failedAtMs) << "a trickle was kept";
        EXPECT_LE(failedAtMs - shape.slowMs, shape.windowsAfterSlowDown * windowMs);
        EXPECT_LE(failedAtMs - shape.slowMs, 30000);
    }
}

// The request service's port of a free address of the suite held by a
// listener with backlog 0 whose one queue place is taken: the kernel drops
// every further handshake, as a host too busy to accept would.
TEST(ClientConnectTest, FullQueueFailsAfterTheConnectTimeOutOrTheAction)
{
    int listener = -1;
    std::string address;
    for (int n = Loopback::kClientLimits.first; n <= Loopback::kClientLimits.last && listener < 0; ++n) {
        address = "127.0.0." + std::to_string(n);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        a.sin_port = htons(Iot::kRequestPort);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 0) == 0)
            listener = fd;
        else
            close(fd);
    }
    ASSERT_GE(listener, 0) << "no free address in the suite's range";
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    a.sin_port = htons(Iot::kRequestPort);
    const int filler = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);

    // The connect waits its time-out, or what is left of the operator
    // action when that is less (ended well before the time-out).
    struct Case {
        const char* name;
        int actionMs; // 0: none
        long long takesMs;
        long long withinMs;
    };
    for (const Case& c : {Case{"connect time-out", 0, Iot::kRequestConnectTimeoutMs, 5000},
                          Case{"clipped to the action", 800, 800, 2500}}) {
        SCOPED_TRACE(c.name);
        std::optional<Iot::CActionDeadline> action;
        if (c.actionMs > 0)
            action.emplace(c.actionMs);
        Iot::CIotClient client(address);
        Iot::CErrorMsg error;
        const auto start = Clock::now();
        EXPECT_EQ(client.CallForTest(Described(Iot::ERequest::GetHostVerInfo), nullptr, nullptr, &error), -1);
        const long long took = MsSince(start);
        EXPECT_GE(took, c.takesMs - 50);
        EXPECT_LT(took, c.withinMs);
        EXPECT_EQ(error.error_code, -1001);
        EXPECT_EQ(error.error_msg, "<IOT>" + G("连接主机[") + address + G("]失败，请检查网络."));
    }
    close(filler);
    close(listener);
}

// A list answer longer than any real site's is refused before its records
// are made; the caller's list stays as it was.
TEST_F(LimitsTest, ListAnswerAboveTheElementLimitIsRefused)
{
    host->Script(310, SReply::Ok(EmptyObjects(Iot::kMaxListElements + 1)), 1);
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::ListResAreaDB areas;
    areas.emplace_back().SetAreaName("mine");
    EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg,
              "<IOT>" + G("解析处理结果信息失败: 列表元素个数超过上限") + std::to_string(Iot::kMaxListElements));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].area_name, "mine");

    // At the limit the answer is read.
    host->Script(310, SReply::Ok(EmptyObjects(Iot::kMaxListElements)), 1);
    ASSERT_EQ(client.GetAreaList(&areas, &error), 0) << error.error_msg;
    EXPECT_EQ(areas.size(), Iot::kMaxListElements + 1);
    EXPECT_EQ(areas[0].area_name, "mine");
}

// Texts of about the answer cap (16 MiB) that nest or repeat small values
// below the top level: each would build a value tree of close to a gigabyte.
// Each is refused before it is parsed, and the caller's record stays.
std::string Repeated(const std::string& head, const std::string& piece, const std::string& tail)
{
    std::string text = head;
    const size_t room = Iot::kMaxRequestAnswer - head.size() - tail.size() - piece.size();
    text.reserve(Iot::kMaxRequestAnswer);
    bool first = true;
    while (text.size() <= room) {
        if (!first)
            text += ',';
        first = false;
        text += piece;
    }
    return text + tail;
}

std::string Members(size_t bytes, const std::string& value = "0")
{
    std::string text = "{";
    text.reserve(bytes);
    for (size_t k = 0; text.size() + 24 < bytes; ++k) {
        if (k > 0)
            text += ',';
        text += "\"m" + std::to_string(k) + "\":" + value;
    }
    return text + "}";
}

const std::string kTreeTooLarge = "<IOT>" + G("解析处理结果信息失败: 应答数据展开所需内存超过上限") +
    std::to_string(Iot::kMaxAnswerTreeBytes >> 20) + "MiB";

TEST_F(LimitsTest, DeepOrWideAnswersWithinTheCapAreRefused)
{
    Iot::CIotClient client(Addr());
    {
        SCOPED_TRACE("nested empty arrays in one element");
        const std::string text = Repeated("[[", "[]", "]]");
        ASSERT_LE(text.size(), Iot::kMaxRequestAnswer);
        host->Script(310, SReply::Ok(text), 1);
        Iot::CErrorMsg error;
        Iot::ListResAreaDB areas;
        areas.emplace_back().SetAreaName("mine");
        EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
        EXPECT_EQ(error.error_code, -1001);
        EXPECT_EQ(error.error_msg, kTreeTooLarge);
        ASSERT_EQ(areas.size(), 1u);
    }
    {
        SCOPED_TRACE("nested empty arrays in a member");
        const std::string text = Repeated("{\"place_type\":[", "[]", "]}");
        host->Script(502, SReply::Ok(text), 1);
        Iot::CErrorMsg error;
        Iot::SPlaceUi request;
        Iot::SPlaceUi place;
        place.SetPlaceType(3);
        EXPECT_EQ(client.GetPlace(&request, &place, &error), -1);
        EXPECT_EQ(error.error_code, -1001);
        EXPECT_EQ(error.error_msg, kTreeTooLarge);
        EXPECT_EQ(place.place_type, 3);
    }
    {
        // Numbers in distinct short members: the shape that builds the
        // largest tree for its text that no other bound catches.
        SCOPED_TRACE("one record of a million members holding numbers");
        host->Script(5, SReply::Ok(Members(Iot::kMaxRequestAnswer)), 1);
        Iot::CErrorMsg error;
        Iot::SVerInfo info;
        info.SetVer("mine");
        EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
        EXPECT_EQ(error.error_msg, kTreeTooLarge);
        EXPECT_EQ(info.ver, "mine");
    }
    {
        SCOPED_TRACE("one record of a million members holding arrays");
        host->Script(5, SReply::Ok(Members(Iot::kMaxRequestAnswer, "[]")), 1);
        Iot::CErrorMsg error;
        Iot::SVerInfo info;
        info.SetVer("mine");
        EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
        EXPECT_EQ(error.error_code, -1001);
        EXPECT_EQ(error.error_msg, kTreeTooLarge);
        EXPECT_EQ(info.ver, "mine");
    }
    {
        SCOPED_TRACE("numbers in one element");
        host->Script(310, SReply::Ok(Repeated("[[", "0", "]]")), 1);
        Iot::CErrorMsg error;
        Iot::ListResAreaDB areas;
        EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
        EXPECT_EQ(error.error_msg, kTreeTooLarge);
    }
    {
        SCOPED_TRACE("an error record of nested arrays shows its start");
        const std::string text = Repeated("[[", "[]", "]]");
        host->Script(310, SReply::ErrorRaw(4, text), 1);
        Iot::CErrorMsg error;
        Iot::ListResAreaDB areas;
        EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
        EXPECT_EQ(error.error_code, 4);
        EXPECT_EQ(error.error_msg, text.substr(0, 255));
    }
}

// Within the cap, answers whose tree stays small are read: one huge string,
// a record with some thousands of members, a list of records at the cap.
TEST_F(LimitsTest, LargeAnswersWithASmallTreeAreRead)
{
    Iot::CIotClient client(Addr());
    {
        SCOPED_TRACE("one huge string");
        const std::string ver(Iot::kMaxRequestAnswer - 16, 'v');
        host->Script(5, SReply::Ok("{\"ver\":\"" + ver + "\"}"), 1);
        Iot::CErrorMsg error;
        Iot::SVerInfo info;
        ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0) << error.error_msg;
        EXPECT_EQ(info.ver.size(), ver.size());
    }
    {
        SCOPED_TRACE("a record with many members");
        std::string text = Members(64 << 10);
        text.insert(1, "\"ver\":\"7\",");
        host->Script(5, SReply::Ok(text), 1);
        Iot::CErrorMsg error;
        Iot::SVerInfo info;
        ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0) << error.error_msg;
        EXPECT_EQ(info.ver, "7");
    }
    {
        SCOPED_TRACE("areas at the cap");
        std::string text = "[";
        for (size_t i = 0; i < Iot::kMaxListElements; ++i) {
            std::string one = "{\"area_id\":" + std::to_string(i + 1) + ",\"area_name\":\"area " + std::to_string(i) +
                "\",\"parent_area_id\":" + std::to_string(i) + ",\"remark\":\"some words of remark\"}";
            if (i > 0)
                text += ',';
            text += one;
        }
        text += ']';
        ASSERT_LE(text.size(), Iot::kMaxRequestAnswer);
        host->Script(310, SReply::Ok(text), 1);
        Iot::CErrorMsg error;
        Iot::ListResAreaDB areas;
        ASSERT_EQ(client.GetAreaList(&areas, &error), 0) << error.error_msg;
        ASSERT_EQ(areas.size(), Iot::kMaxListElements);
        EXPECT_EQ(areas.back().area_id, static_cast<int>(Iot::kMaxListElements));
    }
    {
        // The densest real records: many short fields each.
        SCOPED_TRACE("application-device properties at the cap");
        std::string text = "[";
        size_t count = 0;
        for (;; ++count) {
            const std::string one = "{\"acq_cycle\":10,\"alarm_cond\":1,\"alarm_info\":\"\",\"alarm_value\":\"35\","
                                    "\"custom_alarm_info\":\"\",\"file_path\":\"\",\"pre_time\":5,\"prop_type\":\"rw\","
                                    "\"prop_value\":\"21.5\",\"send_interval\":60,\"send_times\":3,\"show_level\":1,"
                                    "\"ui_base\":0,\"ui_dev_id\":" +
                std::to_string(count / 20) + ",\"ui_flag\":1,\"ui_prop_id\":" + std::to_string(count % 20) +
                ",\"ui_prop_name\":\"temperature\",\"ui_scale\":1,\"units\":\"C\"}";
            if (text.size() + one.size() + 2 > Iot::kMaxRequestAnswer)
                break;
            text += count > 0 ? "," + one : one;
        }
        text += ']';
        host->Script(306, SReply::Ok(text), 1);
        Iot::CErrorMsg error;
        Iot::SResDevUiDB dev;
        Iot::ListUiProp props;
        ASSERT_EQ(client.GetUiPropList(&dev, &props, &error), 0) << error.error_msg;
        ASSERT_EQ(props.size(), count);
        EXPECT_EQ(props.back().ui_prop_id, static_cast<int>((count - 1) % 20));
    }
}

} // namespace

namespace {

// A host that answers fast at first, then slows below the floor: each
// window starts counting afresh, so the slow part fails within two windows,
// long before the deadline.
TEST_F(LimitsTest, AnswerThatSlowsBelowTheFloorFailsWithinTwoWindows)
{
    // 400 bytes in each 0.4 s.
    const Iot::CScopedExchangeDefaults limits({.requestDeadlineMs = 5000, .floor = {1000, 400}});
    // 3000 bytes at once, then 10 bytes every 50 ms (200 bytes a second).
    SReply reply = SReply::Trickle(SReply::Ok(R"({"ver":")" + std::string(6000, 'v') + R"("})"), 50, 10);
    reply.trickleAfter = 3000;
    host->Script(5, reply);
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    const auto start = Clock::now();
    EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 350);
    EXPECT_LT(took, 3000);
    EXPECT_EQ(error.error_msg, kReadText);
}

// An error answer is held to the same element and tree bounds as a success
// answer: one beyond them is never parsed (its start is shown), one within
// them is read as the host's error record, in the one pass without the
// value tree when it can be, the library's way when not.
TEST_F(LimitsTest, ErrorAnswersKeepTheParseBounds)
{
    struct Case {
        const char* name;
        std::string text;
        int parses;
        bool read;
    };
    const std::vector<Case> cases = {
        {"nested arrays of the answer cap", Repeated("[[", "[]", "]]"), 0, false},
        {"a list over the element limit", EmptyObjects(Iot::kMaxListElements + 1), 0, false},
        {"an error record", R"({"error_code":3,"error_msg":"m"})", 0, true},
        {"an error record with a member of nested values", R"({"error_code":3,"x":{"a":[[1],{}]},"error_msg":"m"})", 0,
         true},
        {"an error record after a comment, a number of the reader's own and text after it",
         R"(/* c */ {"error_code":03,"error_msg":"m"} x)", 0, true},
        {"an error record with a '[' for a comma after a comment", R"({"error_code":3 /* c */ [ "error_msg":"m"})", 0,
         true},
        {"an error record whose read member holds nested values, given again",
         R"({"error_code":3,"error_msg":[1] /* c */ [ "error_msg":"m"})", 0, true},
        {"an error record whose read member holds nested values", R"({"error_code":3,"error_msg":[1]})", 0, false},
    };
    Iot::CIotClient client(Addr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int parses = 0;
        const Iot::CScopedAnswerParseObserver count([&parses](size_t) { ++parses; });
        host->Script(310, SReply::ErrorRaw(4, c.text), 1);
        Iot::CErrorMsg error;
        Iot::ListResAreaDB areas;
        EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
        EXPECT_EQ(parses, c.parses);
        EXPECT_EQ(error.error_code, c.read ? 3 : 4);
        EXPECT_EQ(error.error_msg, c.read ? "m" : c.text.substr(0, 255));
    }
}

// An object of `members` distinct short members ("a":0, "b":0, ... "aa":0
// ...).
std::string LetterMembers(size_t members)
{
    std::string text = "{";
    text.reserve(members * 10 + 2);
    for (size_t k = 0; k < members; ++k) {
        if (k > 0)
            text += ',';
        std::string key;
        for (size_t v = k;; v = v / 26 - 1) {
            key.insert(key.begin(), static_cast<char>('a' + v % 26));
            if (v < 26)
                break;
        }
        text += '"' + key + "\":0";
    }
    return text + "}";
}

// A member that no record reads is passed over without being built or
// kept, any value it holds, in a list and a record alike; a member given
// again replaces the one before; a read member whose value the record
// cannot take is refused in the pass. The library's reader never parses
// such an answer, and every bound counts what is passed over as the tree
// would hold it. A host's answer of one raw device with a member of an
// object of 1,310,000 members is read (its tree just within the bound);
// one of 1,320,000 members is past the bound.
TEST_F(LimitsTest, MembersThatNoRecordReadsAreNotBuilt)
{
    const std::string device = R"({"dev_addr":"12","dev_id":7,"dev_name":"d1","dev_type":101,"intf_id":3,)"
                               R"("intf_sub":0,"mf_id":1,"remark":"r",)";
    // `count` members "a" after `head`, then `tail`.
    const auto repeated = [](const std::string& head, size_t count, const std::string& tail) {
        std::string text = head;
        text.reserve(head.size() + count * 6 + tail.size());
        for (size_t k = 0; k < count; ++k)
            text += R"(,"a":0)";
        return text + tail;
    };
    enum class EAsk { Devices, Version };
    struct Case {
        const char* name;
        EAsk ask;
        std::string text;
        std::string read; // the raw device's name or the version read; empty: refused
        std::string refused;
    };
    const Case cases[] = {
        {"one raw device and an object of members within the bound", EAsk::Devices,
         "[" + device + R"("x":)" + LetterMembers(1310000) + "}]", "d1", ""},
        {"one raw device and an object of members past the bound", EAsk::Devices,
         "[" + device + R"("x":)" + LetterMembers(1320000) + "}]", "", kTreeTooLarge},
        {"one raw device of 1,300,000 members that no record reads", EAsk::Devices,
         "[" + device.substr(0, device.size() - 1) + "," + LetterMembers(1300000).substr(1) + "]", "d1", ""},
        // Counted every time, the members "a" pass the bound; the tree holds
        // one of them.
        {"a raw device of its number and a member given again 1,600,000 times", EAsk::Devices,
         repeated(R"([{"dev_id":7)", 1600000, R"(,"dev_name":"d1"}])"), "d1", ""},
        {"a version record and a member given again 1,600,000 times", EAsk::Version,
         repeated(R"({"ver":"3.3")", 1600000, "}"), "3.3", ""},
        {"a record with members of nested values", EAsk::Version,
         R"({"x":[[],{"a":[1,"b",{"c":null}]}],"ver":"3.4","y":{"ver":"no"}})", "3.4", ""},
        {"a record's members within the cap, past the bound", EAsk::Version, Members(Iot::kMaxRequestAnswer, "[]"), "",
         kTreeTooLarge},
        // The reader's leniencies are the one pass's too.
        {"a record after a comment, with text after it", EAsk::Version, R"(/* c */ {"x":[1.],"ver":"3.5"} // c)", "3.5",
         ""},
        {"a record with a '[' for a comma after a comment", EAsk::Version, R"({"x":[1] /* c */ [ "ver":"3.6"})", "3.6",
         ""},
        {"a record whose read member holds an array, given again", EAsk::Version,
         R"({"ver":[1] /* c */ [ "ver":"3.7"})", "3.7", ""},
        // A read member whose value the record cannot take.
        {"a raw device whose name is an object", EAsk::Devices,
         "[" + device + R"("x":0,"dev_name":)" + LetterMembers(1000) + "}]", "",
         "<IOT>" + G("解析处理结果信息失败: 成员\"dev_name\"的值是对象，不是文本或数字")},
        {"a version record whose version is an array", EAsk::Version, R"({"ver":[["3.8"]]})", "",
         "<IOT>" + G("解析处理结果信息失败: 成员\"ver\"的值是数组，不是文本或数字")},
        {"a raw device whose number is out of range", EAsk::Devices, R"([{"dev_id":2147483648}])", "",
         "<IOT>" + G("解析处理结果信息失败: 成员\"dev_id\"的数值超出范围")},
        {"a version answer that is a list", EAsk::Version, R"([{"ver":"3.9"}])", "",
         "<IOT>" + G("解析处理结果信息失败: 应答数据不是对象")},
        // A text that the library's reader refuses is not parsed either.
        {"a version record whose unread member breaks", EAsk::Version, R"({"ver":"4.0","x":[1,]})", "",
         "<IOT>" + G("解析处理结果信息失败")},
    };
    Iot::CIotClient client(Addr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.size(), Iot::kMaxRequestAnswer);
        int parses = 0;
        const Iot::CScopedAnswerParseObserver count([&parses](size_t) { ++parses; });
        Iot::CErrorMsg error;
        if (c.ask == EAsk::Devices) {
            host->Script(202, SReply::Ok(c.text), 1);
            Iot::SGetDevParam param;
            Iot::ListResDevDB devs;
            const int result = client.GetDevList(&param, &devs, &error);
            if (!c.read.empty()) {
                ASSERT_EQ(result, 0) << error.error_msg;
                ASSERT_EQ(devs.size(), 1u);
                EXPECT_EQ(devs[0].dev_id, 7);
                EXPECT_EQ(devs[0].dev_name, c.read);
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(error.error_msg, c.refused);
                EXPECT_TRUE(devs.empty());
            }
        } else {
            host->Script(5, SReply::Ok(c.text), 1);
            Iot::SVerInfo info;
            info.SetVer("mine");
            info.SetCompileTime("mine");
            const int result = client.GetHostVerInfo(&info, &error);
            if (!c.read.empty()) {
                ASSERT_EQ(result, 0) << error.error_msg;
                EXPECT_EQ(info.ver, c.read);
                EXPECT_EQ(info.compile_time, "mine");
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(error.error_msg, c.refused);
                EXPECT_EQ(info.ver, "mine");
            }
        }
        EXPECT_EQ(parses, 0);
    }
}

// After a comment that follows a member's value, the library's reader takes
// any one token in place of the comma; a bracket, a brace or a '/' with the
// byte after it opens, closes and starts nothing there. Every bound holds
// for such an answer as the reader reads it, and one that the reader reads
// within them is read, in the one pass where the records take its shape
// and the library's way where they do not.
TEST_F(LimitsTest, TokensForCommasAreBoundedAsTheReaderReadsThem)
{
    const std::string tooMany =
        "<IOT>" + G("解析处理结果信息失败: 列表元素个数超过上限") + std::to_string(Iot::kMaxListElements);
    const auto times = [](const std::string& piece, size_t count) {
        std::string text;
        text.reserve(piece.size() * count);
        for (size_t k = 0; k < count; ++k)
            text += piece;
        return text;
    };
    // Past the tree's bound: each "[]" an element and an array.
    const size_t arrays = Iot::kMaxAnswerTreeBytes / 160 + 1;
    const std::string versionText = R"({"ver":"1"/**//" "x":[[])" + times(",[]", arrays) + R"(],"room_type":3})";
    enum class EAsk { Devices, Version, VersionError };
    struct Case {
        const char* name;
        std::string text;
        EAsk ask;
        std::string refused; // empty: read
        size_t devices = 0;
    };
    const Case cases[] = {
        {"raw devices, a stray '/' and a quote for the comma, past the element bound",
         R"([{"a":1/**//" "b":1})" + times(",{}", Iot::kMaxListElements) + "]", EAsk::Devices, tooMany},
        {"raw devices, a brace for the comma, past the element bound",
         R"([{"a":1/**/{"b":1})" + times(",null", Iot::kMaxListElements) + "]", EAsk::Devices, tooMany},
        {"raw devices, a brace for the comma, at the element bound",
         R"([{"a":1/**/{"b":1})" + times(",null", Iot::kMaxListElements - 1) + "]", EAsk::Devices, "",
         Iot::kMaxListElements},
        {"a version record past the tree's bound", versionText, EAsk::Version, kTreeTooLarge},
        {"a host's error record past the tree's bound", versionText, EAsk::VersionError, "<error>"},
        {"a record with a '[' for every comma, 1000 members deep as brackets",
         R"({"ver":"1")" + times(R"(/**/["ver":"2")", 999) + "}", EAsk::Version, ""},
        {"a record with a ']' for the comma, then members of the empty name",
         R"([{"dev_id":5/**/]"":1)" + times(R"(,"":1)", Iot::kMaxListElements) + "}]", EAsk::Devices, "", 1},
        {"raw devices followed by text the reader leaves unread, as much as past the tree's bound",
         R"([{"dev_id":5}] [[])" + times(",[]", arrays) + "]", EAsk::Devices, "", 1},
    };
    Iot::CIotClient client(Addr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.size(), Iot::kMaxRequestAnswer);
        Iot::CErrorMsg error;
        if (c.ask == EAsk::Devices) {
            host->Script(202, SReply::Ok(c.text), 1);
            Iot::SGetDevParam param;
            Iot::ListResDevDB devs;
            const int result = client.GetDevList(&param, &devs, &error);
            if (c.refused.empty()) {
                EXPECT_EQ(result, 0) << error.error_msg;
                EXPECT_EQ(devs.size(), c.devices);
                if (!devs.empty()) {
                    EXPECT_EQ(devs[0].dev_id, c.devices == 1 ? 5 : 0);
                }
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(error.error_msg, c.refused);
                EXPECT_TRUE(devs.empty());
            }
            continue;
        }
        if (c.ask == EAsk::VersionError)
            host->Script(5, SReply::ErrorRaw(4, c.text), 1);
        else
            host->Script(5, SReply::Ok(c.text), 1);
        Iot::SVerInfo info;
        info.SetVer("mine");
        const int result = client.GetHostVerInfo(&info, &error);
        if (c.refused.empty()) {
            EXPECT_EQ(result, 0) << error.error_msg;
            EXPECT_EQ(info.ver, "2");
        } else if (c.ask == EAsk::VersionError) {
            // Beyond the bounds the host's text is shown as it came.
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error.error_code, 4);
            EXPECT_EQ(error.error_msg, c.text.substr(0, 255));
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(error.error_msg, c.refused);
            EXPECT_EQ(info.ver, "mine");
        }
    }
}

// A host's answer of one raw device whose member no record reads follows a
// '[' for a comma: an object of 1,310,708 members, its tree just within the
// bound (12.6 MB), is read in the one pass without the library's tree.
TEST_F(LimitsTest, ABracketForACommaBeforeAWideMemberIsReadInOnePass)
{
    int parses = 0;
    const Iot::CScopedAnswerParseObserver count([&parses](size_t) { ++parses; });
    const std::string text = R"([{"dev_id":1 /* */ [ "m":)" + LetterMembers(1310708) + "}]";
    ASSERT_LE(text.size(), Iot::kMaxRequestAnswer);
    host->Script(202, SReply::Ok(text), 1);
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SGetDevParam param;
    Iot::ListResDevDB devs;
    ASSERT_EQ(client.GetDevList(&param, &devs, &error), 0) << error.error_msg;
    ASSERT_EQ(devs.size(), 1u);
    EXPECT_EQ(devs[0].dev_id, 1);
    EXPECT_EQ(parses, 0);
}

// Values nested deeper than the library's reader takes (1000 levels, the
// outermost value the first) are refused with a text that names the limit,
// in a list and in a record; the deepest level is read.
TEST_F(LimitsTest, AnswersNestedTooDeepAreRefusedNamingTheLimit)
{
    const std::string tooDeep = "<IOT>" + G("解析处理结果信息失败: 应答数据嵌套层数超过上限") + "1000";
    Iot::CIotClient client(Addr());
    int parses = 0;
    const Iot::CScopedAnswerParseObserver count([&parses](size_t) { ++parses; });
    {
        SCOPED_TRACE("100,000 arrays, one in the other");
        host->Script(310, SReply::Ok(std::string(100000, '[') + std::string(100000, ']')), 1);
        Iot::CErrorMsg error;
        Iot::ListResAreaDB areas;
        areas.emplace_back().SetAreaName("mine");
        EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
        EXPECT_EQ(error.error_code, -1001);
        EXPECT_EQ(error.error_msg, tooDeep);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].area_name, "mine");
    }
    {
        SCOPED_TRACE("a record's member of 999 arrays around a number");
        host->Script(5, SReply::Ok(R"({"ver":"1","x":)" + std::string(999, '[') + "0" + std::string(999, ']') + "}"),
                     1);
        Iot::CErrorMsg error;
        Iot::SVerInfo info;
        info.SetVer("mine");
        EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
        EXPECT_EQ(error.error_msg, tooDeep);
        EXPECT_EQ(info.ver, "mine");
    }
    EXPECT_EQ(parses, 0);
    {
        SCOPED_TRACE("a record's member of 998 arrays around a number");
        host->Script(5, SReply::Ok(R"({"ver":"1","x":)" + std::string(998, '[') + "0" + std::string(998, ']') + "}"),
                     1);
        Iot::CErrorMsg error;
        Iot::SVerInfo info;
        ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0) << error.error_msg;
        EXPECT_EQ(info.ver, "1");
    }
    {
        SCOPED_TRACE("a list's element of 999 arrays, refused in the pass");
        host->Script(310, SReply::Ok("[" + std::string(999, '[') + std::string(999, ']') + "]"), 1);
        Iot::CErrorMsg error;
        Iot::ListResAreaDB areas;
        EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
        EXPECT_EQ(error.error_msg, "<IOT>" + G("解析处理结果信息失败: 列表第1个元素不是对象"));
        EXPECT_EQ(parses, 0);
    }
}

UpgradeFileHead Head(int32_t size)
{
    UpgradeFileHead head{};
    std::strncpy(head.name, "TarnServer", sizeof head.name - 1);
    head.size = size;
    return head;
}

// Request bodies are judged by progress: a host that reads a large upload
// slowly but above the floor gets all of it, though that takes longer than
// the send time-out; one that takes less than the floor fails soon after
// the first window with the send text, and one that stops (having taken
// enough to stay above the floor for long) at the send time-out. Each of
// the send's limits is the one that ends it in one case: the floor (the
// rate since the first wait, judged from 300 ms on), the send time-out (a
// host that takes nothing, or stops taking) and the deadline (a host that
// keeps above the floor and never stops taking, but needs more than 1 s
// for the body). Where the send time-out ends it, the floor is judged only
// after a minute, and what the host's buffers may hold (16 KiB asked,
// some 32 KiB the most that the system gives) takes it at most 32 ms at
// the floor's rate before the send time-out counts.
TEST_F(LimitsTest, LargeBodiesAreJudgedByProgress)
{
    FakeHost::SHostOptions options;
    options.smallReceiveBuffers = true;
    const Iot::SRateFloor kStallOnly{1 << 20, 60000};
    struct Case {
        const char* name;
        int port;
        SReply reading;
        Iot::SRateFloor floor;
        int sendTimeoutMs; // 0: the service's own
        int deadlineMs; // 0: the service's own
        bool succeeds;
        long long atLeastMs;
        long long withinMs;
    };
    const std::vector<Case> cases = {
        {"upload above the floor, longer than the send time-out",
         Iot::kUpgradePort,
         SReply::SlowReader(SReply::Ok(), 3, 16 << 10),
         {1000, 300},
         500,
         0,
         true,
         500,
         6000},
        {"upload above the floor, ended by the deadline",
         Iot::kUpgradePort,
         SReply::SlowReader(SReply::Ok(), 3, 16 << 10),
         {1000, 300},
         0,
         1000,
         false,
         950,
         3500},
        {"upload below the floor",
         Iot::kUpgradePort,
         SReply::SlowReader(SReply::Ok(), 100, 1 << 10),
         {100000, 300},
         0,
         0,
         false,
         250,
         2700},
        {"upload to a host that stops reading", Iot::kUpgradePort, SReply::StallReading(64 << 10), kStallOnly, 1500, 0,
         false, 1450, 3500},
        {"SQL script below the floor",
         Iot::kRequestPort,
         SReply::SlowReader(SReply::Ok(), 100, 1 << 10),
         {100000, 300},
         0,
         0,
         false,
         250,
         2700},
        {"upload to a host that takes nothing, ended by the send time-out", Iot::kUpgradePort,
         SReply::StallReading(64 << 10), kStallOnly, 500, 0, false, 450, 3000},
    };
    // Each case has a host of its own: a host still reading the body of an
    // earlier case, which the client gave up, must not serve this one.
    // As large as an upload may be: more than the system's buffers take.
    const std::string file(Iot::kMaxUploadTotal - 300, 'f');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto slow = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last,
                                                            options, &why);
        ASSERT_TRUE(slow) << why;
        const Iot::CScopedExchangeDefaults deadline(
            c.deadlineMs > 0 ? Iot::SExchangeDefaults{.upgradeDeadlineMs = c.deadlineMs} : Iot::SExchangeDefaults{});
        const Iot::SUploadLimits upload{.floor = c.floor,
                                        .stallMs = c.sendTimeoutMs > 0 ? c.sendTimeoutMs : Iot::kUploadStallMs};
        Iot::CErrorMsg error;
        int r = 0;
        const auto start = Clock::now();
        if (c.port == Iot::kUpgradePort) {
            slow->ScriptUpgrade(2, c.reading, 1);
            UpgradeFileHead head = Head(static_cast<int32_t>(file.size()));
            r = Iot::CIotClient::UploadHostFile(slow->Address(), file.data(), &head, &error, upload);
        } else {
            slow->Script(904, c.reading, 1);
            Iot::SSql sql;
            sql.SetSqls(file);
            Iot::CIotClient client(slow->Address());
            client.SetUploadLimits(upload);
            r = client.ExecSql(&sql, &error);
        }
        const long long took = MsSince(start);
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, c.withinMs);
        if (c.succeeds) {
            EXPECT_EQ(r, 0) << error.error_msg;
            ASSERT_EQ(slow->Uploads().size(), 1u);
            EXPECT_EQ(slow->Uploads()[0].data, file);
        } else {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(error.error_code, -1001);
            const bool request = c.port == Iot::kRequestPort;
            EXPECT_EQ(error.error_msg,
                      std::string(request ? "<IOT>" : "") + G("调用服务[") + (request ? "904" : "2") +
                          G("]失败，主机IP:") + slow->Address());
        }
        slow->Stop();
    }
}

// Once the last byte of a request is acknowledged, the host may still be
// reading it from its own buffers: the wait for the answer counts from
// when a host that keeps the floor from the request's first byte has read
// all of it (its size at the floor), whatever its size; there is no size
// below which the answer's own time-out alone decides. Here the host's
// buffers take each request at once, and the host answers a second after
// it has it (a small request's answer five seconds after, long after its
// time-out has ended the call); the receive time-out is 300 ms.
TEST_F(LimitsTest, TheAnswerWaitsWhileTheHostMayStillBeReadingTheRequest)
{
    struct Case {
        const char* name;
        size_t bodyBytes; // as sent, the JSON text of the script
        int floorPerSec;
        SReply reply;
        bool succeeds;
        long long atLeastMs;
        long long withinMs;
    };
    SReply later = SReply::Ok();
    later.delayMs = 1000;
    SReply muchLater = SReply::Ok();
    muchLater.delayMs = 5000;
    // At 20,000 bytes a second: 65,535 bytes (and the 8-byte head) are
    // read by 3.3 s. At 5,000 bytes a second, a body well below 64 KiB on
    // the wire: 20,000 bytes by 4 s. The host answers one request at a
    // time: the one it answers after the client has gone comes last.
    const Case cases[] = {
        {"65,535 bytes, answered after a second", 65535, 20000, later, true, 950, 3000},
        {"65,536 bytes, answered after a second", 65536, 20000, later, true, 950, 3000},
        {"65,536 bytes, never answered", 65536, 20000, SReply::Silence(), false, 3550, 5600},
        {"20,000 bytes, read by 4 s, answered after a second", 20000, 5000, later, true, 950, 3000},
        {"20,000 bytes, read by 4 s, never answered", 20000, 5000, SReply::Silence(), false, 4250, 6500},
        {"1,000 bytes, answered after five seconds", 1000, 20000, muchLater, false, 300, 3500},
    };
    Iot::SSql empty;
    const size_t framing = empty.ToJsonString(false).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        host->Script(904, c.reply, 1);
        Iot::SSql sql;
        sql.SetSqls(std::string(c.bodyBytes - framing, 's'));
        Iot::CIotClient client(Addr());
        client.SetUploadLimits({.floor = {c.floorPerSec, 400}});
        Iot::CErrorMsg error;
        const auto start = Clock::now();
        const int r = client.CallForTest(Described(Iot::ERequest::ExecSql, 300), &sql, nullptr, &error);
        const long long took = MsSince(start);
        EXPECT_EQ(r == 0, c.succeeds) << error.error_msg;
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, c.withinMs);
        if (!c.succeeds) {
            EXPECT_EQ(error.error_msg, kReadHead);
        }
        const auto log = host->Log(Iot::kRequestPort);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].length, static_cast<int32_t>(c.bodyBytes));
    }
}

// A host that stops taking an upload fails the stall time after it could
// have read, at the floor, what its buffers may hold after the last byte
// it took, wherever in the body it stops: the client looks at what the
// host took often, not only when a judgement is due, and keeps looking
// while it waits for the answer with the last bytes unacknowledged. One
// host reads fast and stops after some 3 s (past the first look at the
// stall time); one takes a first piece at once and then nothing; one stops
// short of the last 48 KiB, after the send has ended. The floor (32 KiB a
// second, judged only after a minute) reads the hosts' buffers (16 KiB
// asked, at most 32 KiB given by the system) within a second.
TEST_F(LimitsTest, AHostThatStopsTakingFailsAtTheStallTimeAfterItsLastByte)
{
    FakeHost::SHostOptions options;
    options.smallReceiveBuffers = true;
    struct Case {
        const char* name;
        size_t size;
        SReply reading;
        Iot::SRateFloor floor;
    };
    const size_t largest = Iot::kMaxUploadTotal - 300;
    SReply stops = SReply::SlowReader(SReply::Ok(), 10, 16 << 10); // some 1.6 MB/s
    stops.stallReadAt = 5 << 20;
    SReply beforeTheEnd = stops;
    beforeTheEnd.stallReadAt = (1 << 20) + 260 - (48 << 10);
    const Case cases[] = {
        {"reads fast, stops after some 3 s", largest, stops, {32 << 10, 60000}},
        {"takes 3 MB at once, then nothing", largest, SReply::StallReading(3000000), {32 << 10, 60000}},
        {"stops 48 KiB before the end", 1 << 20, beforeTheEnd, {32 << 10, 60000}},
    };
    for (const Case& c : cases) {
        const std::string file(c.size, 'f');
        SCOPED_TRACE(c.name);
        std::string why;
        auto slow = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last,
                                                            options, &why);
        ASSERT_TRUE(slow) << why;
        slow->ScriptUpgrade(2, c.reading, 1);
        UpgradeFileHead head = Head(static_cast<int32_t>(file.size()));
        Iot::CErrorMsg error;
        EXPECT_EQ(Iot::CIotClient::UploadHostFile(slow->Address(), file.data(), &head, &error,
                                                  {.floor = c.floor, .stallMs = 3000}),
                  -1);
        const auto failed = Clock::now();
        slow->Stop();
        const auto log = slow->Log(Iot::kUpgradePort);
        ASSERT_EQ(log.size(), 1u);
        const long long afterLastByte =
            std::chrono::duration_cast<std::chrono::milliseconds>(failed - log[0].lastReadAt).count();
        EXPECT_GE(afterLastByte, 2900);
        EXPECT_LT(afterLastByte, 4500 + 1000);
        EXPECT_EQ(error.error_msg, G("调用服务[2]失败，主机IP:") + slow->Address());
    }
}

// A host that reads at the floor through its own buffers takes nothing
// while it reads what they took, and more only once its window opens
// again: it is never failed for that, though it takes nothing for longer
// than the stall time. Here the floor is 4 KiB a second and the host reads
// 4,300 bytes a second through buffers of 16 KiB asked (some 24 KiB
// taken at once, the window it advertises first 16 KiB): it takes nothing
// for some 5.6 s at a time, more than the stall time of 3.8 s, and is
// failed only 3.8 s after it could have read 16 KiB at the floor (4 s).
// Both services, the upgrade's file and the SQL script, each larger than
// what a send leaves to the answer's wait (64 KiB).
TEST_F(LimitsTest, AHostThatReadsAtTheFloorIsNotFailedForWhatItsBuffersHold)
{
    FakeHost::SHostOptions options;
    options.smallReceiveBuffers = true;
    const Iot::SUploadLimits upload{.floor = {4 << 10, 1000}, .stallMs = 3800};
    const SReply reading = SReply::SlowReader(SReply::Ok(), 100, 430);
    for (const int port : {Iot::kRequestPort, Iot::kUpgradePort}) {
        SCOPED_TRACE(port);
        const size_t size = 96 << 10;
        std::string why;
        auto slow = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last,
                                                            options, &why);
        ASSERT_TRUE(slow) << why;
        Iot::CErrorMsg error;
        const std::string file(size, 'f');
        if (port == Iot::kUpgradePort) {
            slow->ScriptUpgrade(2, reading, 1);
            UpgradeFileHead head = Head(static_cast<int32_t>(file.size()));
            EXPECT_EQ(Iot::CIotClient::UploadHostFile(slow->Address(), file.data(), &head, &error, upload), 0)
                << error.error_msg;
            ASSERT_EQ(slow->Uploads().size(), 1u);
            EXPECT_EQ(slow->Uploads()[0].data, file);
        } else {
            slow->Script(904, reading, 1);
            Iot::SSql sql;
            sql.SetSqls(file);
            Iot::CIotClient client(slow->Address());
            client.SetUploadLimits(upload);
            EXPECT_EQ(client.ExecSql(&sql, &error), 0) << error.error_msg;
        }
        slow->Stop();
    }
}

// The login sequence runs within the operator's action (the handler's
// guard makes one): a host that answers each of its five requests within
// the exchange's deadline still ends it within the action's one deadline,
// whether the action is the exchange's length or shorter. Each answer
// waits 1 s before its first byte, so the deadline falls while the client
// waits for a header however slowly a busy machine runs.
TEST_F(LimitsTest, LoginSharesOneDeadline)
{
    const Iot::CScopedExchangeDefaults limits({.requestDeadlineMs = 2500});
    SReply slow = SReply::Ok("[]");
    slow.delayMs = 1000;
    for (int number : {101, 201, 212, 103, 300})
        host->Script(number, slow);
    struct Case {
        const char* name;
        int actionMs; // 0: the exchange's deadline
        long long withinMs;
    };
    for (const Case& c :
         {Case{"within an action of the exchange's length", 0, 2500}, Case{"within a shorter action", 600, 600}}) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        std::optional<Iot::CActionDeadline> action;
        if (c.actionMs > 0)
            action.emplace(c.actionMs);
        else
            action.emplace();
        Iot::CIotClient client(Addr());
        Iot::CErrorMsg error;
        const auto start = Clock::now();
        EXPECT_EQ(client.Init("1.0", &error), -1);
        const long long took = MsSince(start);
        EXPECT_GE(took, c.withinMs - 100);
        EXPECT_LT(took, c.withinMs + 2000); // not five answers' time
        EXPECT_EQ(error.error_code, -1001);
        EXPECT_EQ(error.error_msg, kReadHead); // within the next answer's header
    }
}

// The action's deadline bounds the waits on the host, not the operator's:
// time spent while the operator has the turn (a prompt, a modal window,
// whose own handlers are actions of their own) does not count, a turn
// within a turn counts once, and an upload's bound takes the action's
// place. The host answers at once; the time that decides is the
// operator's (1.2 to 1.5 s, each more than the action's 1 s alone), so the
// verdict stands however slowly a busy machine runs the requests.
TEST_F(LimitsTest, OperatorsTurnsAndUploadsAreNotTheActionsTime)
{
    const Iot::CScopedExchangeDefaults deadlines({.requestDeadlineMs = 30000, .floor = {1, 5000}});
    host->Script(5, SReply::Ok(R"({"ver":"1"})"));
    Iot::CIotClient client(Addr());
    auto request = [&] {
        Iot::SVerInfo info;
        Iot::CErrorMsg error;
        return client.GetHostVerInfo(&info, &error);
    };
    // Time that passes with the operator (inside a turn) or with the
    // action (outside one).
    auto pass = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    struct Case {
        const char* name;
        std::function<int()> command; // the last request's result
        int lastResult;
    };
    const std::vector<Case> cases = {
        {"a turn between two requests",
         [&] {
             EXPECT_EQ(request(), 0);
             {
                 const auto turn = Iot::CActionDeadline::OperatorWait();
                 EXPECT_FALSE(Iot::CActionDeadline::Current());
                 pass(1500);
                 const Iot::CActionDeadline ownAction(1000); // a handler of the modal window
                 EXPECT_EQ(request(), 0);
                 EXPECT_EQ(request(), 0);
             }
             return request();
         },
         0},
        {"a turn within a turn, before, within and after the inner one",
         [&] {
             EXPECT_EQ(request(), 0);
             {
                 const auto outer = Iot::CActionDeadline::OperatorWait();
                 pass(1200);
                 EXPECT_EQ(request(), 0);
                 {
                     const auto inner = Iot::CActionDeadline::OperatorWait();
                     pass(1200);
                     EXPECT_EQ(request(), 0);
                 }
                 pass(1200);
                 EXPECT_EQ(request(), 0);
             }
             return request();
         },
         0},
        {"a turn within a turn counts once",
         [&] {
             EXPECT_EQ(request(), 0);
             {
                 const auto outer = Iot::CActionDeadline::OperatorWait();
                 const auto inner = Iot::CActionDeadline::OperatorWait();
                 pass(1500);
             }
             pass(1200); // the action's own time: past its 1 s
             return request();
         },
         -1},
        {"an upload's bound in place of the action's",
         [&] {
             const auto upload = Iot::CActionDeadline::InPlace(5000);
             EXPECT_EQ(request(), 0);
             pass(1500); // past the action's 1 s, well within the upload's 5 s
             return request();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Iot::CActionDeadline action(1000);
        EXPECT_EQ(c.command(), c.lastResult);
    }
}

} // namespace
