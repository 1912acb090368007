// The bounds of one exchange against a hostile host: the overall deadline
// of both services, the connect time-out, and the element limit of list
// answers. Fake hosts of this suite live on their own range
// (Loopback::kClientLimits).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "ClientTestSupport.h"
#include "IotClient.h"
#include "Records.h"

using namespace ClientTest;
using FakeHost::SReply;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kReadText = "<IOT>" + G("读取处理结果信息失败");

class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        host = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClientLimits.first, Loopback::kClientLimits.last, {}, &error);
        ASSERT_TRUE(host) << error;
    }
    void TearDown() override {
        Iot::SetExchangeDeadlines(0, 0);
        if (host) host->Stop();
    }
    const std::string& Addr() const { return host->Address(); }

    std::unique_ptr<FakeHost::CFakeHost> host;
};

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Every byte comes well within the receive time-out, yet the whole answer
// would take about 6 s: the exchange's deadline ends it.
TEST_F(LimitsTest, TrickledAnswerFailsAtTheRequestDeadline) {
    Iot::SetExchangeDeadlines(1500, 0);
    host->Script(5, SReply::Trickle(SReply::Ok(R"({"ver":"3.4.18.0","compile_time":"2014-02-14 14:48:40"})"), 100));
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    info.SetVer("mine");
    const auto start = Clock::now();
    EXPECT_EQ(client.GetHostVerInfo(&info, &error), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 1400);
    EXPECT_LT(took, 2500);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, kReadText);
    EXPECT_EQ(info.ver, "mine");
}

TEST_F(LimitsTest, TrickledAnswerFailsAtTheUpgradeDeadline) {
    Iot::SetExchangeDeadlines(0, 1500);
    host->ScriptUpgrade(1, SReply::Trickle(SReply::ErrorRaw(2, std::string(60, 'e')), 100));
    Iot::CErrorMsg error;
    const auto start = Clock::now();
    EXPECT_EQ(Iot::CIotClient::SwitchHostMode(Addr(), true, &error), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, 1400);
    EXPECT_LT(took, 2500);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, G("读取处理结果信息失败"));
}

// A slow answer that completes before the deadline is an ordinary answer.
TEST_F(LimitsTest, SlowAnswerWithinTheDeadlineSucceeds) {
    Iot::SetExchangeDeadlines(3000, 0);
    host->Script(5, SReply::Trickle(SReply::Ok(R"({"ver":"9"})"), 30));
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::SVerInfo info;
    ASSERT_EQ(client.GetHostVerInfo(&info, &error), 0) << error.error_msg;
    EXPECT_EQ(info.ver, "9");
}

// The request service's port of a free address of the suite held by a
// listener with backlog 0 whose one queue place is taken: the kernel drops
// every further handshake, as a host too busy to accept would.
TEST(ClientConnectTest, FullQueueFailsAfterTheConnectTimeOut) {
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

    Iot::CIotClient client(address);
    Iot::CErrorMsg error;
    const auto start = Clock::now();
    EXPECT_EQ(client.Call(5, nullptr, nullptr, &error, 4000), -1);
    const long long took = MsSince(start);
    EXPECT_GE(took, Iot::kRequestConnectTimeoutMs - 50);
    EXPECT_LT(took, Iot::kRequestConnectTimeoutMs + 1500);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, "<IOT>" + G("连接主机[") + address + G("]失败，请检查网络."));
    close(filler);
    close(listener);
}

std::string EmptyObjects(size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    return text + "]";
}

// A list answer longer than any real site's is refused before its records
// are made; the caller's list stays as it was.
TEST_F(LimitsTest, ListAnswerAboveTheElementLimitIsRefused) {
    host->Script(310, SReply::Ok(EmptyObjects(Iot::kMaxListElements + 1)), 1);
    Iot::CIotClient client(Addr());
    Iot::CErrorMsg error;
    Iot::ListResAreaDB areas;
    areas.emplace_back().SetAreaName("mine");
    EXPECT_EQ(client.GetAreaList(&areas, &error), -1);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, "<IOT>" + G("解析处理结果信息失败: 列表元素个数超过上限") +
                                   std::to_string(Iot::kMaxListElements));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].area_name, "mine");

    // At the limit the answer is read.
    host->Script(310, SReply::Ok(EmptyObjects(Iot::kMaxListElements)), 1);
    ASSERT_EQ(client.GetAreaList(&areas, &error), 0) << error.error_msg;
    EXPECT_EQ(areas.size(), Iot::kMaxListElements + 1);
    EXPECT_EQ(areas[0].area_name, "mine");
}

} // namespace
