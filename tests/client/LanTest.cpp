// The LAN discovery and broadcast protocol against the fake host's UDP
// service on loopback (this suite's range in LoopbackRanges.h; nothing leaves
// the machine).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "ArpFlush.h"
#include "FakeLan.h"
#include "GbkText.h"
#include "Lan.h"
#include "LoopbackRanges.h"

using FakeHost::Bytes;
using FakeHost::CFakeLan;
using FakeHost::SFakeLanHost;
using FakeHost::SFakeLanReply;

namespace {

// The library hands its texts out in GBK, while the literals in this source are UTF-8, so a
// Chinese message must pass through here before it is compared. Pure ASCII and empty texts are the
// same bytes in both and are compared directly.
std::string Utf8(const std::string& gbk)
{
    return Tarn::GbkToUtf8(gbk);
}

// Copies the record's raw memory, so comparing it with a datagram checks all fields and offsets at
// once. The vectors differ if the sizes do, so padding or a resized field in the record also fails
// the comparison.
Bytes AsBytes(const Iot::SSearchInfo& info)
{
    auto p = reinterpret_cast<const unsigned char*>(&info);
    return Bytes(p, p + sizeof info);
}

// The silence that ends a search: a second, far longer than the fake takes
// to answer even on a busy machine.
Iot::SLanOptions OptionsFor(const CFakeLan& fake, int silenceMs = 1000)
{
    // What is not set here keeps its default: port 2222, a deadline of 30000 ms and a cap of 1024
    // answers. Tests of those bounds change the returned copy.
    Iot::SLanOptions o;
    o.destination = fake.Address();
    o.silenceMs = silenceMs;
    // The default pause is 1000 ms.
    o.macPauseMs = 0;
    return o;
}

class LanTest : public ::testing::Test {
protected:
    // A fake on a free address of this suite's range.
    static std::unique_ptr<CFakeLan> StartFake()
    {
        std::string error;
        auto fake = CFakeLan::StartOnFreeAddress(Loopback::kLan.first, Loopback::kLan.last, &error);
        // EXPECT, because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one. A failed start therefore yields null, and each test asserts
        // the pointer before it uses the fake.
        EXPECT_TRUE(fake) << error;
        return fake;
    }

    // Declared before the hook that increments it: members are destroyed in reverse order, so the
    // hook is gone before the counter is. gtest builds a new fixture for each test, so the count
    // starts at 0 there.
    std::atomic<int> flushes_{0};
    Tarn::CScopedArpFlushHook countFlushes_{[this] { ++flushes_; }};
};

// A host as the fake's search answers describe it. Its addresses are only
// the contents of the answer datagrams, which the fake sends back to the
// client's own loopback address; nothing is ever sent to them.
SFakeLanHost Host(const char* ip, unsigned char lastMac)
{
    // Only the address and the last MAC byte vary. Tests that give several hosts one address tell
    // them apart by the MAC.
    SFakeLanHost h;
    h.ip = ip;
    h.mask = "255.255.255.0";
    h.gateway = "192.168.1.1";
    h.mac = {0x00, 0x11, 0x22, 0x33, 0x44, lastMac};
    return h;
}

} // namespace

TEST_F(LanTest, SearchKeepsGoodAnswersInOrderWithDuplicatesAndSkipsJunk)
{
    auto fakeHost = StartFake();
    ASSERT_TRUE(fakeHost);
    CFakeLan& fake = *fakeHost;
    Bytes a = CFakeLan::MakeAnswer(Host("192.168.1.10", 1));
    Bytes b = CFakeLan::MakeAnswer(Host("192.168.1.11", 2));
    // Right length, wrong content: the copy differs from a good answer in its fourth byte alone,
    // so it can be skipped only by its tag. The 63- and 65-byte datagrams in the script miss the
    // 64-byte record by one byte on either side.
    Bytes wrongTag = a;
    wrongTag[3] = 0x0c;
    fake.SetSearchScript({
        {a, 0},
        {Bytes(63, 0x40), 50},
        {b, 0},
        {Bytes(65, 0x40), 0},
        {wrongTag, 0},
        {a, 0},
    });

    // A record already in the caller's list, with an address no scripted answer has, shows whether
    // the search appends or clears first.
    Iot::SSearchInfo earlier{};
    earlier.ip = 1;
    std::vector<Iot::SSearchInfo> result{earlier};
    Iot::CErrorMsg err;
    ASSERT_EQ(0, Iot::SearchHosts(&result, &err, OptionsFor(fake)));

    // The request is the 4 fixed bytes.
    ASSERT_GE(fake.AllDatagrams().size(), 1u);
    EXPECT_EQ((Bytes{0x31, 0x50, 0x10, 0x0a}), fake.AllDatagrams()[0]);
    // Appended after what the list held, in arrival order, duplicates kept.
    ASSERT_EQ(4u, result.size());
    EXPECT_EQ(1u, result[0].ip);
    EXPECT_EQ(a, AsBytes(result[1]));
    EXPECT_EQ(b, AsBytes(result[2]));
    EXPECT_EQ(a, AsBytes(result[3]));
    EXPECT_EQ("192.168.1.11", Iot::IpToString(result[2].ip));
    EXPECT_EQ("00:11:22:33:44:02", Iot::MacToString(result[2].mac));
}

TEST_F(LanTest, NoAnswerSucceedsWithEmptyListAfterTheRealSilence)
{
    auto fakeHost = StartFake();
    ASSERT_TRUE(fakeHost);
    CFakeLan& fake = *fakeHost;
    fake.SetHosts({});
    Iot::SLanOptions options = OptionsFor(fake, 2000);
    std::vector<Iot::SSearchInfo> result;
    Iot::CErrorMsg err;
    // A preset code that must still be there afterwards: finding nobody is a success and does not
    // write the error.
    err.error_code = 5;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, Iot::SearchHosts(&result, &err, options));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.empty());
    EXPECT_EQ(5, err.error_code);
    // The lower bound leaves 100 ms for timer granularity. The upper one is far below the 30000 ms
    // deadline, so it must be the silence that ended the search.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
}

TEST_F(LanTest, EachDatagramRestartsTheSilenceWait)
{
    auto fakeHost = StartFake();
    ASSERT_TRUE(fakeHost);
    CFakeLan& fake = *fakeHost;
    Bytes a = CFakeLan::MakeAnswer(Host("192.168.1.10", 1));
    // Each gap is shorter than the silence (by 0.8 s: room for a busy
    // machine), the sum is longer.
    fake.SetSearchScript({{Bytes(63, 0), 400}, {Bytes(65, 0), 400}, {Bytes(10, 0), 400}, {a, 400}});
    std::vector<Iot::SSearchInfo> result;
    Iot::CErrorMsg err;
    // Were the 1200 ms counted once from the request, the search would end before the good answer,
    // due at about 1600 ms. The three datagrams ahead of it have wrong lengths, so even a skipped
    // datagram must restart the wait.
    ASSERT_EQ(0, Iot::SearchHosts(&result, &err, OptionsFor(fake, 1200)));
    ASSERT_EQ(1u, result.size());
    EXPECT_EQ(a, AsBytes(result[0]));
}

TEST_F(LanTest, OverallDeadlineEndsASearchAgainstAHostThatNeverStops)
{
    auto fakeHost = StartFake();
    ASSERT_TRUE(fakeHost);
    CFakeLan& fake = *fakeHost;
    fake.SetHosts({Host("192.168.1.10", 1)});
    // Junk every 50 ms never leaves the 1000 ms of silence that would end the search, so the
    // deadline alone can end it.
    fake.SetChatter(Bytes(63, 0x40), 50);
    Iot::SLanOptions options = OptionsFor(fake); // far longer than the chatter's gaps
    options.deadlineMs = 2000;
    std::vector<Iot::SSearchInfo> result;
    Iot::CErrorMsg err;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, Iot::SearchHosts(&result, &err, options));
    auto elapsed = std::chrono::steady_clock::now() - start;
    fake.SetChatter({}, 0);
    // Running into the deadline still returns 0 and keeps the one good answer; the chatter adds no
    // entries.
    EXPECT_EQ(1u, result.size());
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(6000));
}

TEST_F(LanTest, SearchStopsAtTheAnswerCap)
{
    auto fakeHost = StartFake();
    ASSERT_TRUE(fakeHost);
    CFakeLan& fake = *fakeHost;
    std::vector<SFakeLanHost> hosts;
    // Six hosts share one address and differ in the last MAC byte, 1 to 6. With a cap of 4, the
    // fourth entry must carry byte 4: the first arrivals are kept, and reaching the cap is no
    // error.
    for (unsigned char i = 1; i <= 6; ++i)
        hosts.push_back(Host("192.168.1.10", i));
    fake.SetHosts(hosts);
    Iot::SLanOptions options = OptionsFor(fake);
    options.maxAnswers = 4;
    std::vector<Iot::SSearchInfo> result;
    Iot::CErrorMsg err;
    EXPECT_EQ(0, Iot::SearchHosts(&result, &err, options));
    ASSERT_EQ(4u, result.size());
    EXPECT_EQ(4, result[3].mac[5]);
}

// A thousand hosts answer at once, faster than the client takes datagrams
// in: the socket's receive buffer must hold them all.
TEST_F(LanTest, AThousandSimultaneousAnswersAreAllKept)
{
    auto fakeHost = StartFake();
    ASSERT_TRUE(fakeHost);
    CFakeLan& fake = *fakeHost;
    std::vector<SFakeLanHost> hosts;
    // The index is spread over two MAC bytes, as one holds only 256 values: host 999 gets 3 and
    // 231 (3 * 256 + 231). The check below rebuilds it, so a lost, repeated or reordered answer
    // shows. A thousand stays under the default cap of 1024.
    for (int i = 0; i < 1000; ++i) {
        SFakeLanHost h = Host("192.168.1.10", static_cast<unsigned char>(i & 0xff));
        h.mac[4] = static_cast<unsigned char>(i >> 8);
        hosts.push_back(h);
    }
    fake.SetHosts(hosts);
    std::vector<Iot::SSearchInfo> result;
    Iot::CErrorMsg err;
    EXPECT_EQ(0, Iot::SearchHosts(&result, &err, OptionsFor(fake)));
    ASSERT_EQ(1000u, result.size());
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(i >> 8, result[i].mac[4]);
        EXPECT_EQ(i & 0xff, result[i].mac[5]);
    }
}

TEST_F(LanTest, SetIpSendsTheExact22BytesAndWaitsForTheAck)
{
    struct Case {
        CFakeLan::AckMode mode;
        int expected;
        int flushes;
    };
    // A wrong acknowledgement must end exactly like none at all: the call fails with the time-out
    // text and the ARP flush does not run.
    const Case cases[] = {
        {CFakeLan::AckMode::Ack, 0, 1},
        {CFakeLan::AckMode::WrongAck, -1, 0},
        {CFakeLan::AckMode::None, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The fixture lives through the whole loop, so the count is reset by hand, while a new
        // fake per case keeps its packet log at one entry.
        flushes_ = 0;
        auto fakeHost = StartFake();
        ASSERT_TRUE(fakeHost);
        CFakeLan& fake = *fakeHost;
        fake.SetAckMode(c.mode);
        Iot::SSearchInfo packet{};
        // The filler also covers the first four bytes, which the test never sets. The packet
        // expected below starts with 0a 01 3a 05, so the call has to put its own tag there.
        std::memset(&packet, 0xee, sizeof packet); // beyond 22 bytes nothing goes out
        packet.ip = Iot::StringToIp("192.168.1.10");
        packet.mask = Iot::StringToIp("255.255.255.0");
        packet.gateway = Iot::StringToIp("192.168.1.1");
        const unsigned char mac[6] = {0x46, 0xe4, 0x88, 0xe4, 0x6f, 0xde};
        std::memcpy(packet.mac, mac, 6);
        Iot::CErrorMsg err;
        err.error_code = 42;
        EXPECT_EQ(c.expected, Iot::SetHostIp(&packet, &err, OptionsFor(fake)));
        EXPECT_EQ(c.flushes, flushes_.load());
        EXPECT_EQ(42, err.error_code);
        if (c.expected == 0)
            EXPECT_EQ("", err.error_msg);
        else
            EXPECT_EQ("设置失败，等待回应包超时.", Utf8(err.error_msg));
        ASSERT_EQ(1u, fake.SetIpPackets().size());
        EXPECT_EQ((Bytes{0x0a, 0x01, 0x3a, 0x05, 0x0a, 0x01, 0xa8, 0xc0, 0x00, 0xff, 0xff,
                         0xff, 0x01, 0x01, 0xa8, 0xc0, 0x46, 0xe4, 0x88, 0xe4, 0x6f, 0xde}),
                  fake.SetIpPackets()[0]);
    }
}

TEST_F(LanTest, SetMacSendsTagAndAddressAndEveryHostTakesIt)
{
    auto fakeHost = StartFake();
    ASSERT_TRUE(fakeHost);
    CFakeLan& fake = *fakeHost;
    fake.SetHosts({Host("192.168.1.10", 1), Host("192.168.1.11", 2)});
    const unsigned char mac[6] = {0x46, 0xe4, 0x88, 0xe4, 0x6f, 0xde};
    Iot::CErrorMsg err;
    ASSERT_EQ(0, Iot::SetHostMac(mac, &err, OptionsFor(fake)));
    // A UDP send does not tell whether the datagram was received, so the test waits until the fake
    // has it before reading its log.
    ASSERT_TRUE(fake.WaitForDatagrams(1, 5000));
    Bytes expected(Iot::kSetMacTag, Iot::kSetMacTag + 4);
    expected.insert(expected.end(), mac, mac + 6);
    ASSERT_EQ(1u, fake.SetMacPackets().size());
    EXPECT_EQ(expected, fake.SetMacPackets()[0]);
    EXPECT_EQ(1, flushes_.load());
    for (const auto& h : fake.Hosts())
        EXPECT_EQ(0, std::memcmp(h.mac.data(), mac, 6));
}

TEST_F(LanTest, UnsendableDatagramGivesTheSendTextWithItsSize)
{
    Iot::SLanOptions options;
    // The same bad destination makes all three calls fail at the send. Each text names its own
    // datagram's size: 4 for the search request, 22 for the address packet, 10 for tag and MAC.
    options.destination = "not an address"; // nothing can go out
    Iot::CErrorMsg err;
    std::vector<Iot::SSearchInfo> result;
    EXPECT_EQ(-1, Iot::SearchHosts(&result, &err, options));
    EXPECT_EQ("发送UDP包失败，大小：4", Utf8(err.error_msg));
    Iot::SSearchInfo packet{};
    EXPECT_EQ(-1, Iot::SetHostIp(&packet, &err, options));
    EXPECT_EQ("发送UDP包失败，大小：22", Utf8(err.error_msg));
    const unsigned char mac[6] = {};
    EXPECT_EQ(-1, Iot::SetHostMac(mac, &err, options));
    EXPECT_EQ("发送UDP包失败，大小：10", Utf8(err.error_msg));
    // No flush may follow a datagram that never went out.
    EXPECT_EQ(0, flushes_.load());
}

TEST(LanOptions, ProductDefaults)
{
    Iot::SLanOptions o;
    EXPECT_EQ("255.255.255.255", o.destination);
    EXPECT_EQ(2222, o.port);
    EXPECT_EQ(2000, o.silenceMs);
    EXPECT_EQ(30000, o.deadlineMs);
    EXPECT_EQ(1024u, o.maxAnswers);
    EXPECT_EQ(1000, o.macPauseMs);
}

// Nested scopes: each puts back the options in force when it began.
TEST(LanOptions, ScopedOptionsPutBackWhatWasInForce)
{
    // A copy, not a reference, since the options in force change below.
    const std::string before = Iot::GetLanOptions().destination;
    Iot::SLanOptions outer;
    outer.destination = "127.0.0.1";
    {
        const Iot::CScopedLanOptions outerScope(outer);
        {
            Iot::SLanOptions inner;
            inner.destination = "127.0.0.2";
            // The scope object needs a name: an unnamed temporary would be destroyed at the end of
            // its statement and put the outer options back before the check.
            const Iot::CScopedLanOptions innerScope(inner);
            EXPECT_EQ("127.0.0.2", Iot::GetLanOptions().destination);
        }
        EXPECT_EQ("127.0.0.1", Iot::GetLanOptions().destination);
    }
    EXPECT_EQ(before, Iot::GetLanOptions().destination);
}

TEST(LanText, StringToIp)
{
    struct Case {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"10.0.0.1", 0x0a000001u},
        {"192.168.1.10", 0xc0a8010au},
        {"255.255.255.255", 0xffffffffu},
        {"0.0.0.0", 0},
        {" 1. 2. 3. 4", 0}, // no blank
        {"1.2.3.4 ", 0},
        {"1.2.3.4xyz", 0}, // nothing after the fourth number
        {"+1.2.3.4", 0},
        {"010.1.1.1", 0x0a010101u}, // decimal, leading zero allowed
        {"1.2.3", 0},
        {"abc", 0},
        {"", 0},
        {"1..2.3", 0},
        {"1 .2.3.4", 0},
        {"256.1.1.1", 0},
        {"1.2.3.256", 0},
        {"-1.2.3.4", 0},
        {"99999999999.1.1.1", 0},
        {"4294967296.0.0.1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Iot::StringToIp(c.text)) << c.text;
    EXPECT_EQ(0u, Iot::StringToIp(nullptr));
}

TEST(LanText, IpAndMacTexts)
{
    // The highest byte is printed first: 0xc0 is 192, 0x0a is 10.
    EXPECT_EQ("192.168.1.10", Iot::IpToString(0xc0a8010au));
    EXPECT_EQ("0.0.0.0", Iot::IpToString(0));
    EXPECT_EQ("255.255.255.255", Iot::IpToString(0xffffffffu));
    const unsigned char mac[6] = {0x46, 0xe4, 0x88, 0xe4, 0x6f, 0xde};
    EXPECT_EQ("46:E4:88:E4:6F:DE", Iot::MacToString(mac));
    const unsigned char zero[6] = {};
    EXPECT_EQ("00:00:00:00:00:00", Iot::MacToString(zero));
}

TEST(LanText, CheckIpConfigRulesInOrder)
{
    struct Case {
        const char* ip;
        const char* mask;
        const char* gateway;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", nullptr},
        {"127.0.0.1", "255.0.0.0", "127.0.0.2", "IP地址不合法"},
        {"0.1.2.3", "255.0.0.0", "10.0.0.1", "IP地址不合法"},
        {"224.0.0.5", "255.255.255.0", "224.0.0.1", "IP地址不合法"},
        {"223.1.1.5", "255.255.255.0", "223.1.1.1", nullptr},
        {"192.168.1.10", "255.255.255.0", "0.0.0.0", "网关地址不合法"},
        {"192.168.1.10", "255.255.255.0", "240.0.0.1", "网关地址不合法"},
        {"192.168.1.0", "255.255.255.0", "192.168.1.1", "IP和子网掩码的组合不符合规范"},
        {"192.168.1.255", "255.255.255.0", "192.168.1.1", "IP和子网掩码的组合不符合规范"},
        {"192.168.1.10", "255.255.255.255", "192.168.1.1", "IP和子网掩码的组合不符合规范"},
        {"192.168.1.10", "255.255.255.0", "192.168.2.1", "IP和网关需在同一网段上"},
        {"192.168.1.10", "255.255.255.0", "192.168.1.10", "IP地址不能等于网关"},
        {"192.168.1.10", "0.0.0.0", "10.0.0.1", nullptr},
        {"192.168.1.10", "0.0.0.0", "192.168.1.10", "IP地址不能等于网关"},
        {"192.168.1.10", "255.0.255.0", "192.3.1.1", nullptr}, // no contiguity required
    };
    for (const Case& c : cases) {
        // Preset to show that an accepted configuration leaves the caller's message alone.
        std::string msg = "untouched";
        bool ok = Iot::CheckIpConfig(Iot::StringToIp(c.ip), Iot::StringToIp(c.mask), Iot::StringToIp(c.gateway), &msg);
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway);
        EXPECT_EQ(c.message == nullptr, ok);
        EXPECT_EQ(c.message ? std::string(c.message) : "untouched", Utf8(msg));
    }
}

TEST(LanText, HostTexts)
{
    struct Case {
        int infoVer;
        int roomType;
        const char* hostType;
    };
    // Versions 0 and 1 give an empty text even for room types that have a name under version 2,
    // while version 7 is read like 2. An unlisted room type such as 3 is empty too.
    const Case cases[] = {
        {2, 0, "HLX5100"}, {2, 1, "HLX5016"}, {2, 2, "HLX5100S"}, {2, 3, ""},
        {1, 0, ""},        {1, 2, ""},        {0, 1, ""},         {7, 1, "HLX5016"},
    };
    for (const Case& c : cases) {
        Iot::SSearchInfo info{};
        info.info_ver = static_cast<unsigned char>(c.infoVer);
        info.room_type = static_cast<unsigned char>(c.roomType);
        EXPECT_EQ(c.hostType, Iot::HostTypeText(info)) << c.infoVer << "/" << c.roomType;
    }
    EXPECT_EQ("正常模式", Utf8(Iot::WorkModeText(0)));
    EXPECT_EQ("升级模式", Utf8(Iot::WorkModeText(1)));
    EXPECT_EQ("", Iot::WorkModeText(2));
    EXPECT_EQ("", Iot::WorkModeText(255));

    Iot::SSearchInfo info{};
    // Ten characters are copied without a terminator; the zeroed record supplies the byte that
    // ends the text.
    std::memcpy(info.compile_time, "2014-02-14", 10);
    EXPECT_EQ("2014-02-14", Iot::CompileTimeText(info));
    std::memset(info.compile_time, 'x', 24); // no zero byte: all 24, nothing beyond
    // This byte directly follows the 24 of the compile time, so reading past the field would add a
    // 'y' to the text.
    info.work_mode = 'y';
    EXPECT_EQ(std::string(24, 'x'), Iot::CompileTimeText(info));
}

TEST(LanRecord, AnswerLayoutFromTheWire)
{
    // A 64-byte answer written byte by byte.
    Bytes wire(64, 0);
    // Four tag bytes, then address, mask and gateway at 4, 8 and 12, the MAC at 16 and the version
    // at 23. The version's odd offset means the record must have no padding.
    const unsigned char head[] = {0x40, 0x50, 0x20, 0x0b, 0x0a, 0x01, 0xa8, 0xc0, 0x00, 0xff, 0xff, 0xff, 0x01, 0x01,
                                  0xa8, 0xc0, 0x46, 0xe4, 0x88, 0xe4, 0x6f, 0xde, 0x99, 0x00, 0x12, 0x04, 0x03};
    std::memcpy(wire.data(), head, sizeof head);
    std::memcpy(wire.data() + 27, "2014", 4);
    // Offset 51 is where the compile time ends (27 + 24) and holds the work mode.
    wire[51] = 1;
    wire[52] = 2;
    wire[53] = 2;
    Iot::SSearchInfo info;
    // The record is a plain copy of the datagram, so a field moved or resized in the struct breaks
    // the checks below. Its multi-byte numbers are low byte first, as on a little-endian machine.
    std::memcpy(&info, wire.data(), 64);
    EXPECT_EQ("192.168.1.10", Iot::IpToString(info.ip));
    EXPECT_EQ("255.255.255.0", Iot::IpToString(info.mask));
    EXPECT_EQ("192.168.1.1", Iot::IpToString(info.gateway));
    EXPECT_EQ("46:E4:88:E4:6F:DE", Iot::MacToString(info.mac));
    EXPECT_EQ("3.4.18.0", Iot::IpToString(info.ver));
    EXPECT_EQ("2014", Iot::CompileTimeText(info));
    EXPECT_EQ("升级模式", Utf8(Iot::WorkModeText(info.work_mode)));
    EXPECT_EQ("HLX5100S", Iot::HostTypeText(info));
}
