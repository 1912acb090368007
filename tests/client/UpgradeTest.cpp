// The upgrade service: mode switches, uploads and its failures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "ClientTestSupport.h"
#include "IotClient.h"

using namespace ClientTest;
using FakeHost::SReply;
using Iot::CErrorMsg;
using Iot::CIotClient;

namespace {

// Tests check an exchange from both ends: host logs what arrived and can be scripted to misbehave,
// while recorder keeps the time-outs, deadline, reads and writes of the client's connections.
// Last() gives the newest trace, so a test reads it right after the call it is about.
class UpgradeTest : public HostFixture { };

// The fields go out as fixed blocks, so the head is cleared first and the bytes behind a short
// name are zero. Copying one byte less than the field keeps a final NUL even for a name that is
// too long. The size is not checked, which lets tests pass negative or huge values.
UpgradeFileHead MakeHead(const char* name, const char* command, int32_t size)
{
    UpgradeFileHead head;
    std::memset(&head, 0, sizeof head);
    std::strncpy(head.name, name, sizeof head.name - 1);
    std::strncpy(head.command, command, sizeof head.command - 1);
    head.size = size;
    return head;
}

TEST_F(UpgradeTest, ModeSwitchIsEightBytes)
{
    // Switching to upgrade mode sends command 1 and leaves the host in mode 1; switching back
    // sends command 3 and leaves it in mode 0. Command 2 is the upload.
    for (bool toUpgrade : {true, false}) {
        SCOPED_TRACE(toUpgrade);
        // Without this the second pass would find two entries and fail the size check below.
        host->ClearLog();
        CErrorMsg error;
        EXPECT_EQ(CIotClient::SwitchHostMode(Addr(), toUpgrade, &error), 0);
        const auto log = host->Log(FakeHost::kUpgradePort);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].number, toUpgrade ? 1 : 3);
        EXPECT_EQ(log[0].length, 0);
        EXPECT_EQ(log[0].chunks, std::vector<size_t>{8});
        EXPECT_EQ(host->Mode(), toUpgrade ? 1 : 0);
        const auto trace = recorder.Last();
        EXPECT_EQ(trace.connectPort, 5555);
        EXPECT_EQ(trace.connectTimeoutMs, 2000);
        EXPECT_EQ(trace.sendTimeoutMs, 120000); // the uploads' stall time
        EXPECT_EQ(trace.recvTimeoutMs, 5000);
        EXPECT_EQ(trace.writes, std::vector<int>{8});
    }
}

// The numbers add up as 8 bytes of header, 260 of file head (128 + 128 + 4) and 1000 of file. The
// header's length field counts only what follows it, so it says 1260 and not 1268.
TEST_F(UpgradeTest, UploadOf1000BytesIs1268BytesOnTheWire)
{
    std::string file(1000, '\0');
    // The pattern starts with a zero byte and, as 7 is odd, runs through all 256 byte values. A
    // body handled as text anywhere on the way would be cut short or changed.
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<char>(i * 7);
    UpgradeFileHead head = MakeHead("sqlite.db", "mv /tmp/sqlite.db /opt/", 1000);
    CErrorMsg error;
    ASSERT_EQ(CIotClient::UploadHostFile(Addr(), file.data(), &head, &error), 0) << error.error_msg;

    const auto log = host->Log(FakeHost::kUpgradePort);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].number, 2);
    EXPECT_EQ(log[0].length, 1260);
    ASSERT_EQ(log[0].body.size(), 1260u);
    // Only the sum is checked, because TCP may deliver one write to the host in several pieces.
    // How the client split its writes is checked from the recorder's trace below.
    EXPECT_EQ(std::accumulate(log[0].chunks.begin(), log[0].chunks.end(), size_t{0}), 1268u);
    // Head: name and command zero-filled to 128 bytes each, then the size.
    std::string expectedHead(260, '\0');
    std::memcpy(&expectedHead[0], "sqlite.db", 9);
    std::memcpy(&expectedHead[128], "mv /tmp/sqlite.db /opt/", 23);
    // 1000 is 0x03E8 and the size is sent low byte first: E8, 03, then two zero bytes that the
    // fill already supplied.
    expectedHead[256] = static_cast<char>(0xE8);
    expectedHead[257] = 0x03;
    EXPECT_EQ(log[0].body.substr(0, 260), expectedHead);
    EXPECT_EQ(log[0].body.substr(260), file);

    const auto trace = recorder.Last();
    // File head and file leave in one write after the header, not in a write each.
    EXPECT_EQ(trace.writes, (std::vector<int>{8, 1260}));
    EXPECT_EQ(trace.recvTimeoutMs, 60000);
    const auto uploads = host->Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].name, "sqlite.db");
    EXPECT_EQ(uploads[0].data, file);
}

// Every upload's bound follows from the slowest link an upload is made
// for, 8 kbit/s (a byte a millisecond), and its body, beside 150 s for the
// rest: an exchange that sends a body keeps the longer of that and the
// service's own deadline (150 s upgrade, 180 s request). A host that
// takes nothing of a body fails after two minutes on both services. The
// receive time-out of the answer stays the service's: the stream adds the
// wait while the host may still be reading the body (BodyReadBy; shown by
// LimitsTest.TheAnswerWaitsWhileTheHostMayStillBeReadingTheRequest).
TEST_F(UpgradeTest, ExchangeDeadlinesGrowWithTheBodyOnTheSlowestLink)
{
    EXPECT_EQ(Iot::kUploadStallMs, 120000);
    EXPECT_EQ(Iot::kUploadLinkBytesPerSec, 1000);
    // At a byte a millisecond the bound is 150000 plus the byte count: 307200 bytes give 457200
    // ms. The last row is the largest body an upload may have.
    for (const auto& [bytes, ms] :
         std::vector<std::pair<int64_t, long long>>{{0, 150000}, {1, 150001}, {307200, 457200}, {8388607, 8538607}}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(Iot::UploadBoundMs(bytes), ms);
    }
    struct Case {
        const char* name;
        std::function<int(CErrorMsg*)> call;
        long long deadlineMs;
        int recvTimeoutMs;
    };
    // Both host file cases share this buffer; the size in the head, not the buffer's length,
    // decides how much is sent.
    const std::string file(1 << 20, 'f');
    const std::string script(size_t{400} << 10, 's');
    // A request body overtakes the service's own 180 s only above 30000 bytes, so the short
    // request keeps 180000 while the 400 KiB script goes by its length. The marker -1 stands for a
    // deadline that is known only after the call.
    const std::vector<Case> cases = {
        {"mode switch", [&](CErrorMsg* e) { return CIotClient::SwitchHostMode(Addr(), true, e); }, 150000, 5000},
        {"host file of 1000 bytes",
         [&](CErrorMsg* e) {
             UpgradeFileHead head = MakeHead("sqlite.db", "", 1000);
             return CIotClient::UploadHostFile(Addr(), file.data(), &head, e);
         },
         150000 + 1260, 60000},
        {"host file of 1 MiB",
         [&](CErrorMsg* e) {
             UpgradeFileHead head = MakeHead("sqlite.db", "", 1 << 20);
             return CIotClient::UploadHostFile(Addr(), file.data(), &head, e);
         },
         150000 + (1 << 20) + 260, 60000},
        {"short request",
         [&](CErrorMsg* e) {
             Iot::SSql sql;
             sql.SetSqls("select 1");
             return CIotClient(Addr()).ExecSql(&sql, e);
         },
         180000, 4000},
        {"SQL script of 400 KiB",
         [&](CErrorMsg* e) {
             Iot::SSql sql;
             sql.SetSqls(script);
             return CIotClient(Addr()).ExecSql(&sql, e);
         },
         -1, 4000}, // 150 s and the body's length as sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        CErrorMsg error;
        EXPECT_EQ(c.call(&error), 0) << error.error_msg;
        const auto trace = recorder.Last();
        EXPECT_EQ(trace.sendTimeoutMs, 120000);
        EXPECT_EQ(trace.recvTimeoutMs, c.recvTimeoutMs);
        long long expected = c.deadlineMs;
        // The script's body is longer than its text once encoded, so its length is taken from what
        // the host logged. This needs the log to hold this call alone, hence the ClearLog at the
        // top of the loop.
        if (expected < 0) {
            const auto log = host->Log(FakeHost::kRequestPort);
            ASSERT_EQ(log.size(), 1u);
            ASSERT_GT(log[0].length, 400 << 10);
            expected = 150000 + log[0].length;
        }
        // Handed over after the connect: a little less, never more.
        EXPECT_LE(trace.deadlineMs, expected);
        // Ten seconds of room allow for a slow machine, yet are less than the 30 s between the two
        // services' own deadlines, so a call that used the wrong one still fails here.
        EXPECT_GT(trace.deadlineMs, expected - 10000);
    }
}

// The limit counts the file head too: 8388347 + 260 = 8388607 passes, and one byte more reaches
// the 8388608 that the error text names.
TEST_F(UpgradeTest, LargestUploadPassesAndOneMoreByteIsRefused)
{
    std::string file(8388348, 'z');
    {
        UpgradeFileHead head = MakeHead("TarnServer", "", 8388347);
        CErrorMsg error;
        EXPECT_EQ(CIotClient::UploadHostFile(Addr(), file.data(), &head, &error), 0) << error.error_msg;
        ASSERT_EQ(host->Uploads().size(), 1u);
        EXPECT_EQ(host->Uploads()[0].data.size(), 8388347u);
        EXPECT_EQ(host->Log(FakeHost::kUpgradePort).back().length, 8388607);
    }
    // Clearing the traces of the accepted upload lets the zero count at the end prove that the
    // refusal came before any connection.
    recorder.Clear();
    host->ClearLog();
    UpgradeFileHead head = MakeHead("TarnServer", "", 8388348);
    CErrorMsg error;
    // The preset code must survive: this refusal sets the text only.
    error.SetCode(5);
    EXPECT_EQ(CIotClient::UploadHostFile(Addr(), file.data(), &head, &error), -1);
    EXPECT_EQ(error.error_msg, G("文件太大") + "8388608");
    EXPECT_EQ(error.error_code, 5);
    EXPECT_EQ(recorder.Count(), 0u);
}

TEST_F(UpgradeTest, RefusedUploadsOpenNoConnection)
{
    const char data[4] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        const char* data;
        bool head;
        int32_t size;
    };
    // INT32_MAX plus the 260 bytes of the head does not fit in 32 bits, so the size has to be
    // refused without relying on that sum. The buffer holds just four bytes, and the recorder is
    // never cleared, so its count stays zero across the cases.
    for (const Case& c :
         {Case{"null buffer", nullptr, true, 4}, Case{"null head", data, false, 4},
          Case{"negative size", data, true, -1}, Case{"size near the int limit", data, true, INT32_MAX}}) {
        SCOPED_TRACE(c.name);
        UpgradeFileHead head = MakeHead("web.tar.gz", "", c.size);
        CErrorMsg error;
        EXPECT_EQ(CIotClient::UploadHostFile(Addr(), c.data, c.head ? &head : nullptr, &error), -1);
        EXPECT_FALSE(error.error_msg.empty());
        EXPECT_EQ(error.error_code, 0);
        EXPECT_EQ(recorder.Count(), 0u);
    }
}

// A non-zero result from the host is returned as it is and leaves error_code alone, whereas a
// broken exchange returns -1 with code -1001. The presets 77 and "untouched" show which of the two
// fields a case wrote.
TEST_F(UpgradeTest, AnswerTable)
{
    struct Case {
        const char* name;
        SReply reply;
        int recvMs;
        int expect;
        int code; // error_code afterwards (77 = untouched)
        std::string message; // error_msg afterwards
    };
    const std::string untouched = "untouched";
    // The cut points choose the error text: 4 bytes are half of the 8-byte answer header, so the
    // result itself is missing, while 10 bytes are the header and two of the six text bytes. The
    // per cent signs must come back unchanged, which fails if the host's text is ever used as a
    // format.
    const std::vector<Case> cases = {
        {"result 0, no text", SReply::Ok(), 5000, 0, 77, untouched},
        {"failure text with per cent signs", SReply::ErrorRaw(2, "50% %s %d %n"), 5000, 2, 77, "50% %s %d %n"},
        {"failure without text", SReply::ErrorNoBody(4), 5000, 4, 77, untouched},
        {"long failure text cut to 511 bytes", SReply::ErrorRaw(3, std::string(600, 'e')), 5000, 3, 77,
         std::string(511, 'e')},
        {"failure text cut at NUL",
         [] {
             auto r = SReply::NulInside("busy", "x");
             r.result = 6;
             return r;
         }(),
         5000, 6, 77, "busy"},
        {"silence", SReply::Silence(), 300, -1, -1001, G("读取处理结果失败")},
        {"close after 4 bytes", SReply::CloseAfter(4, SReply::Ok()), 5000, -1, -1001, G("读取处理结果失败")},
        {"text cut short", SReply::CloseAfter(10, SReply::ErrorRaw(1, "abcdef")), 5000, -1, -1001,
         G("读取处理结果信息失败")},
        {"text above 1 MiB", SReply::HugeLength((1 << 20) + 1), 300, -1, -1001, G("读取处理结果信息失败")},
        {"negative length",
         [] {
             auto r = SReply::Ok();
             r.length = -1;
             return r;
         }(),
         5000, -1, -1001, G("读取处理结果信息失败")},
        {"failure with negative length",
         [] {
             // The length is as bad as in the case before, but the host has already reported
             // failure 5. That result is kept as return value and code instead of being replaced
             // by -1 and -1001.
             auto r = SReply::ErrorNoBody(5);
             r.length = -1;
             return r;
         }(),
         5000, 5, 5, G("读取处理结果信息失败")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        // The scripted reply belongs to command 1, so the header below must carry the same number.
        host->ScriptUpgrade(1, c.reply);
        Iot::UpgradeHeader header;
        header.command = 1;
        CErrorMsg error;
        error.SetCode(77);
        error.SetMsg(untouched);
        std::string reply = "none";
        EXPECT_EQ(CIotClient::CallUpgrade(Addr(), &header, nullptr, &reply, &error, c.recvMs), c.expect);
        EXPECT_EQ(error.error_code, c.code);
        EXPECT_EQ(error.error_msg, c.message);
        // Failure texts go to the error alone, and a success without text leaves the caller's
        // string as it was.
        EXPECT_EQ(reply, "none");
        // An oversized text is refused before any buffer or receive for it.
        if (c.reply.length.value_or(0) > (1 << 20)) {
            EXPECT_EQ(recorder.Last().readSizes, std::vector<int>{8});
        }
    }
}

// The counterpart of AnswerTable: with result 0 the text is the caller's reply, not an error.
TEST_F(UpgradeTest, SuccessTextGoesToTheReply)
{
    host->ScriptUpgrade(3, SReply::Ok("done"));
    Iot::UpgradeHeader header;
    header.command = 3;
    CErrorMsg error;
    std::string reply;
    EXPECT_EQ(CIotClient::CallUpgrade(Addr(), &header, nullptr, &reply, &error, 5000), 0);
    EXPECT_EQ(reply, "done");
}

TEST_F(UpgradeTest, ResetDuringUploadGivesTheSendText)
{
    host->ScriptUpgrade(2, SReply::Reset());
    // The body must be large so that the reset strikes while it is still being sent; a small one
    // could vanish into the socket buffers and fail only at the answer, with another text. The
    // size stays under the limit: 8388608 - 300 + 260 = 8388568.
    std::string file(8 << 20, 'r');
    UpgradeFileHead head = MakeHead("TarnServer", "", static_cast<int32_t>(file.size()) - 300);
    CErrorMsg error;
    EXPECT_EQ(CIotClient::UploadHostFile(Addr(), file.data(), &head, &error), -1);
    EXPECT_EQ(error.error_code, -1001);
    // The "2" is the upload's command number.
    EXPECT_EQ(error.error_msg, G("调用服务[") + "2" + G("]失败，主机IP:") + Addr());
    EXPECT_TRUE(host->Uploads().empty());
}

TEST_F(UpgradeTest, TransportTextsHaveNoPrefix)
{
    // The fixture's host does offer the upgrade service, so a second host without it is started on
    // another free address of the range to have the connection fail.
    FakeHost::SHostOptions closed;
    closed.upgradeService = false;
    closed.extraServices = false;
    std::string why;
    auto refusing =
        FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClient.first, Loopback::kClient.last, closed, &why);
    ASSERT_TRUE(refusing) << why;
    CErrorMsg error;
    EXPECT_EQ(CIotClient::SwitchHostMode(refusing->Address(), true, &error), -1);
    EXPECT_EQ(error.error_code, -1001);
    EXPECT_EQ(error.error_msg, G("连接主机[") + refusing->Address() + G("]失败，请检查网络."));
}

} // namespace
