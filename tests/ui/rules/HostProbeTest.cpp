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
    // memset also clears the padding between the fields, which the memcmp below compares along
    // with them.
    std::memset(&expected, 0, sizeof expected);
    expected.ip = Iot::StringToIp("127.0.0.5");
    EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
    EXPECT_EQ(info.info_ver, 0); // no host type shown
}

TEST(HostProbe, AnswersFillTheRecord)
{
    Iot::SSearchInfo info = UnansweredHostInfo("127.0.0.5");
    std::string fault;
    // 0x102 does not fit in one byte: 258 less 256 leaves the 2 expected below. The MAC mixes
    // upper and lower case to show that both are read.
    ASSERT_TRUE(
        HostInfoFromAnswers(IpAnswer("00:1a:2B:3c:4D:ff"), VerAnswer("2024-01-02 03:04:05", 0x102), info, fault));
    EXPECT_EQ(info.info_ver, 2);
    EXPECT_EQ(Iot::IpToString(info.ip), "127.0.0.9");
    EXPECT_EQ(Iot::IpToString(info.mask), "255.255.255.0");
    EXPECT_EQ(Iot::IpToString(info.gateway), "127.0.0.1");
    // The version is stored as a packed number like the addresses, so the same function prints it.
    EXPECT_EQ(Iot::IpToString(info.ver), "1.2.3.4");
    EXPECT_STREQ(info.compile_time, "2024-01-02 03:04:05");
    EXPECT_EQ(info.room_type, 2); // the low byte
    const unsigned char mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0xff};
    EXPECT_EQ(std::memcmp(info.mac, mac, 6), 0);
}

TEST(HostProbe, CompileTimeIsCutToItsField)
{
    Iot::SSearchInfo info = UnansweredHostInfo("127.0.0.5");
    std::string fault;
    ASSERT_TRUE(HostInfoFromAnswers(IpAnswer("00:00:00:00:00:01"), VerAnswer(std::string(40, '9'), 0), info, fault));
    // Reading the field as a C string also shows that the cut text still ends in a zero: 23
    // characters are kept of 40.
    EXPECT_EQ(std::string(info.compile_time), std::string(23, '9'));
}

// What hosts send around their addresses (blanks, line ends, more text) is
// read as the host's own address; a text without one is refused, naming its
// field, and never listed as 0.0.0.0.
TEST(HostProbe, PaddedAndBrokenAnswers)
{
    // The values index the arrays texts and shown in the loop, so the order here must match
    // theirs.
    enum Field { Ip, Mask, Gateway, Mac, Ver };
    // White space is allowed before a number but not before its separator, and signs are refused.
    // 4294967329 would wrap to 33 in 32 bits, so it shows that the range is checked on the full
    // number. In a MAC a field takes at most two digits: "DEF" at the end reads as DE, but "046:"
    // fails because a colon must follow "04". Only the version is never refused.
    const struct {
        Field field;
        const char* text;
        const char* shown; // the field as the row shows it; null: refused
        const char* fault;
    } cases[] = {
        {Ip, "127.0.2.33 ", "127.0.2.33", nullptr},
        {Ip, " 127.0.2.33", "127.0.2.33", nullptr},
        {Ip, "127.0.2.33\r\n", "127.0.2.33", nullptr},
        {Ip, "\t127. 0.\n2. 33", "127.0.2.33", nullptr}, // white space before each number
        {Ip, "127.0.2.33 (eth0)", "127.0.2.33", nullptr},
        {Ip, "127.0.2.33.7", "127.0.2.33", nullptr}, // text after the fourth number
        {Ip, "127.0.2.0033", "127.0.2.33", nullptr}, // every digit counts, leading zeros included
        {Ip, "127 .0.2.33", nullptr, "IP地址格式错误"}, // a blank before a dot
        {Ip, "-127.0.2.33", nullptr, "IP地址格式错误"},
        {Ip, "127.0.2.+33", nullptr, "IP地址格式错误"},
        {Ip, "127.0.2.256", nullptr, "IP地址格式错误"},
        {Ip, "127.0.2.4294967329", nullptr, "IP地址格式错误"}, // 2^32 + 33
        {Ip, "127.0.2", nullptr, "IP地址格式错误"},
        {Ip, "127,0,2,33", nullptr, "IP地址格式错误"},
        {Ip, "", nullptr, "IP地址格式错误"},
        {Ip, " ", nullptr, "IP地址格式错误"},
        {Ip, "\xEF\xBC\x91.0.2.33", nullptr, "IP地址格式错误"}, // full-width 1
        {Mask, "255.255.255.0\n", "255.255.255.0", nullptr},
        {Mask, "0.0.0.0", "0.0.0.0", nullptr}, // a real address of zero is one
        {Mask, "", nullptr, "子网掩码格式错误"},
        {Mask, "255.255.255", nullptr, "子网掩码格式错误"},
        {Gateway, " 127.0.0.1 ", "127.0.0.1", nullptr},
        {Gateway, "none", nullptr, "网关格式错误"},
        {Gateway, "-1.0.0.1", nullptr, "网关格式错误"},
        {Mac, "46:E4:88:E4:6F:DE\n", "46:E4:88:E4:6F:DE", nullptr},
        {Mac, "46:E4:88:E4:6F:DE\r\n", "46:E4:88:E4:6F:DE", nullptr},
        {Mac, " 46:e4:88:e4:6f:de ", "46:E4:88:E4:6F:DE", nullptr},
        {Mac, "46: E4:88:E4:6F:\tDE", "46:E4:88:E4:6F:DE", nullptr}, // white space before each field
        {Mac, "0:1:2:a:B:f", "00:01:02:0A:0B:0F", nullptr},
        {Mac, "46:E4:88:E4:6F:DE:00", "46:E4:88:E4:6F:DE", nullptr}, // text after the sixth field
        {Mac, "46:E4:88:E4:6F:DEF", "46:E4:88:E4:6F:DE", nullptr}, // a field holds two digits
        {Mac, "46 :E4:88:E4:6F:DE", nullptr, "MAC地址格式错误"},
        {Mac, "046:E4:88:E4:6F:DE", nullptr, "MAC地址格式错误"},
        {Mac, "-1:-1:-1:-1:-1:-1", nullptr, "MAC地址格式错误"},
        {Mac, "+F:E4:88:E4:6F:DE", nullptr, "MAC地址格式错误"},
        {Mac, "46:E4:88:E4:6F:+D", nullptr, "MAC地址格式错误"},
        {Mac, "46:E4:88:E4:6F", nullptr, "MAC地址格式错误"},
        {Mac, "46:E4:88:E4:6F:", nullptr, "MAC地址格式错误"},
        {Mac, "46-E4-88-E4-6F-DE", nullptr, "MAC地址格式错误"},
        {Mac, "g6:E4:88:E4:6F:DE", nullptr, "MAC地址格式错误"},
        {Mac, "", nullptr, "MAC地址格式错误"},
        {Mac, "\n", nullptr, "MAC地址格式错误"},
        {Ver, "3.4.18.0\r\n", "3.4.18.0", nullptr},
        {Ver, "V3.4", "0.0.0.0", nullptr}, // a version that is no dotted number reads as 0
    };
    for (const auto& c : cases) {
        // The trace adds the text under test to every failure message of this round.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Both answers start out valid and just one field is replaced, so a refusal can only come
        // from the text under test.
        Iot::SIpInfo ip = IpAnswer("46:E4:88:E4:6F:DE");
        Iot::SVerInfo ver = VerAnswer("t", 1);
        std::string* texts[] = {&ip.ip, &ip.mask, &ip.gateway, &ip.mac, &ver.ver};
        *texts[c.field] = c.text;
        Iot::SSearchInfo info = UnansweredHostInfo("127.0.0.5");
        std::string fault;
        // The result must agree with the table in both directions: an unexpected refusal fails
        // just as an unexpected success does.
        ASSERT_EQ(HostInfoFromAnswers(ip, ver, info, fault), c.shown != nullptr);
        if (!c.shown) {
            EXPECT_EQ(fault, c.fault);
            continue;
        }
        // An accepted text must leave the fault empty, even where the version could not be read
        // and became 0.
        EXPECT_EQ(fault, "");
        // The stored numbers are printed back in normal form, so "0:1:2:a:B:f" is expected as
        // "00:01:02:0A:0B:0F".
        const std::string shown[] = {Iot::IpToString(info.ip), Iot::IpToString(info.mask),
                                     Iot::IpToString(info.gateway), Iot::MacToString(info.mac),
                                     Iot::IpToString(info.ver)};
        EXPECT_EQ(shown[c.field], c.shown);
    }
}

} // namespace
