// The host-list decisions of adding a host by hand, without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HostProbe.h"

using namespace Rules;

namespace {

Iot::SIpInfo IpAnswer(const std::string& mac)
{
    Iot::SIpInfo ip;
    ip.ip = "127.0.0.9";
    ip.mask = "255.255.255.0";
    ip.gateway = "127.0.0.1";
    ip.mac = mac;
    return ip;
}

Iot::SVerInfo VerAnswer(const std::string& compileTime, int roomType)
{
    Iot::SVerInfo ver;
    ver.ver = "1.2.3.4";
    ver.compile_time = compileTime;
    ver.room_type = roomType;
    return ver;
}

TEST(HostProbe, ListedComparesTheNormalAddress)
{
    std::vector<std::unique_ptr<Iot::SSearchInfo>> hosts;
    hosts.push_back(std::make_unique<Iot::SSearchInfo>(UnansweredHostInfo("127.0.0.5")));
    hosts.push_back(std::make_unique<Iot::SSearchInfo>(UnansweredHostInfo("127.0.0.7")));
    EXPECT_TRUE(HostListed(hosts, "127.0.0.7"));
    EXPECT_FALSE(HostListed(hosts, "127.0.0.6"));
    EXPECT_FALSE(HostListed(hosts, "127.0.0.07"));
    EXPECT_FALSE(HostListed({}, "127.0.0.5"));
}

TEST(HostProbe, UnansweredHostHasOnlyItsAddress)
{
    const Iot::SSearchInfo info = UnansweredHostInfo("127.0.0.5");
    Iot::SSearchInfo expected;
    std::memset(&expected, 0, sizeof expected);
    expected.ip = Iot::StringToIp("127.0.0.5");
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
    EXPECT_EQ(info.info_ver, 0); // no host type shown
}

TEST(HostProbe, AnswersFillTheRecord)
{
    Iot::SSearchInfo info = UnansweredHostInfo("127.0.0.5");
    ASSERT_TRUE(HostInfoFromAnswers(IpAnswer("00:1a:2B:3c:4D:ff"), VerAnswer("2024-01-02 03:04:05", 0x102), info));
    EXPECT_EQ(info.info_ver, 2);
    EXPECT_EQ(Iot::IpToString(info.ip), "127.0.0.9");
    EXPECT_EQ(Iot::IpToString(info.mask), "255.255.255.0");
    EXPECT_EQ(Iot::IpToString(info.gateway), "127.0.0.1");
    EXPECT_EQ(Iot::IpToString(info.ver), "1.2.3.4");
    EXPECT_STREQ(info.compile_time, "2024-01-02 03:04:05");
    EXPECT_EQ(info.room_type, 2); // the low byte
    const unsigned char mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xff};
    EXPECT_EQ(std::memcmp(info.mac, mac, 6), 0);
}

TEST(HostProbe, CompileTimeIsCutToItsField)
{
    Iot::SSearchInfo info = UnansweredHostInfo("127.0.0.5");
    ASSERT_TRUE(HostInfoFromAnswers(IpAnswer("00:00:00:00:00:01"), VerAnswer(std::string(40, '9'), 0), info));
    EXPECT_EQ(std::string(info.compile_time), std::string(23, '9'));
}

TEST(HostProbe, MacTexts)
{
    const struct {
        const char* mac;
        bool ok;
    } cases[] = {
        {"00:11:22:33:44:55", true},
        {"0:1:2:3:4:5", true},
        {"00:11:22:33:44:55:66", false}, // nothing after the sixth field
        {"-1:-1:-1:-1:-1:-1", false},
        {"+F:11:22:33:44:55", false},
        {"00:11:22:33:44:55 ", false},
        {"00:11:22:33:44", false},
        {"", false},
        {"00-11-22-33-44-55", false},
        {"zz:11:22:33:44:55", false},
        {"00:11:22:33:44:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        Iot::SSearchInfo info = UnansweredHostInfo("127.0.0.5");
        EXPECT_EQ(HostInfoFromAnswers(IpAnswer(c.mac), VerAnswer("t", 1), info), c.ok);
    }
}

} // namespace
