// The host upgrade against the fake host: the script's text, the order of
// the steps and the requests, the files taken whole before the first
// request, and every failure as a value.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AllocationFaults.h"
#include "ClientTestSupport.h"
#include "FakeHostCommands.h"
#include "FileSnapshot.h"
#include "HostUpgrade.h"
#include "IotClient.h"
#include "PauseRecorder.h"
#include "TempFiles.h"

using ClientTest::G;
using FakeHost::SReply;
using Iot::EHostUpgradeStep;
using Iot::ESendFileFault;
using Iot::SHostUpgradeFault;
using Iot::SSendFileFault;
using Tarn::SFileReason;
using Tarn::TFileReason;
using Trail_t = std::vector<std::string>;
using EKind = SHostUpgradeFault::EKind;

namespace {

// A step as it was reported, with how many requests the host had taken and
// how many pauses were made by then.
struct SReported {
    EHostUpgradeStep step;
    size_t requests;
    size_t pauses;

    bool operator==(const SReported& other) const = default;
};

void PrintTo(const SReported& r, std::ostream* out)
{
    *out << "{step " << int(r.step) << ", " << r.requests << " requests, " << r.pauses << " pauses}";
}

std::vector<EHostUpgradeStep> StepsOf(const std::vector<SReported>& reported)
{
    std::vector<EHostUpgradeStep> steps;
    for (const SReported& r : reported)
        steps.push_back(r.step);
    return steps;
}

class HostUpgradeTest : public ClientTest::HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        job.host = host ? host->Address() : std::string();
    }
    // Runs the upgrade; collects the steps it reported.
    std::optional<SHostUpgradeFault> Run()
    {
        reported.clear();
        return Iot::RunHostUpgrade(job, [this](EHostUpgradeStep step) {
            reported.push_back({step, host->Log().size(), waits.Pauses().size()});
        });
    }
    Trail_t Trail() const { return FakeHost::CommandTrail(*host); }
    std::vector<EHostUpgradeStep> Steps() const { return StepsOf(reported); }

    Iot::SHostUpgrade job;
    std::vector<SReported> reported;
    CPauseRecorder waits;
    TestFiles::CTempDir files{"upgrade"};
};

std::string FaultText(const std::optional<SHostUpgradeFault>& fault)
{
    if (!fault)
        return "no fault";
    return "kind " + std::to_string(int(fault->kind)) + ", file fault " + std::to_string(int(fault->file.kind)) + ", " +
        fault->path + ": " + fault->host.GetMsg();
}

} // namespace

// ---------------------------------------------------------------- the script

TEST(ReadSqlScript, LinesRunTogetherWithoutLineBreaks)
{
    const TestFiles::CTempDir files("upgrade");
    const std::string longLine(600, 'v');
    const std::string at510(510, 'w');
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"LF", "a;\nb;\n", "a;b;"},
        {"CRLF", "a;\r\nb;\r\n", "a;b;"},
        {"last line without break", "a;\nb;", "a;b;"},
        {"empty lines", "\n\r\n\nx", "x"},
        {"lone CR is text", "a\rb\n", "a\rb"},
        {"600 characters", "insert " + longLine + ";\r\nz", "insert " + longLine + ";z"},
        {"510 characters", at510 + "\n" + at510, at510 + at510},
        {"GBK bytes", "\xd6\xd0\xce\xc4;\n", "\xd6\xd0\xce\xc4;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "junk";
        ASSERT_TRUE(Iot::ReadSqlScript(files.Write("s.sql", c.bytes), &text));
        EXPECT_EQ(text, c.expected);
    }
    // A script of any size is read: no limit of its own.
    std::string text;
    ASSERT_TRUE(Iot::ReadSqlScript(files.WriteSized("big.sql", Iot::kMaxUpgradeFileSize + 1, 's'), &text));
    EXPECT_EQ(text.size(), size_t(Iot::kMaxUpgradeFileSize + 1));
}

// Whatever keeps a script from being read is told with its reason, and the
// text is left as it was.
TEST(ReadSqlScript, ARefusedScriptGivesItsReason)
{
    const TestFiles::CTempDir files("upgrade");
    const TestFiles::SSpecialFiles special = files.MakeSpecialFiles();
    const struct {
        const char* name;
        std::string path;
        SFileReason reason;
    } cases[] = {
        {"empty file", files.Write("empty.sql", ""), {TFileReason::Empty, 0}},
        {"named pipe, not waited on", special.pipe, {TFileReason::NotRegular, std::nullopt}},
        {"folder", special.folder, {TFileReason::Folder, std::nullopt}},
        {"device", "/dev/zero", {TFileReason::NotRegular, std::nullopt}},
        {"dangling link", special.danglingLink, {TFileReason::DanglingLink, std::nullopt}},
        {"missing file", files.Path("missing.sql"), {TFileReason::Missing, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "untouched";
        SSendFileFault fault;
        EXPECT_FALSE(Iot::ReadSqlScript(c.path, &text, &fault));
        EXPECT_EQ(fault, (SSendFileFault{ESendFileFault::Unreadable, c.reason, std::nullopt}));
        EXPECT_EQ(text, "untouched");
    }
}

// A script that a second writer rewrites while it is read (in several
// pieces), even to the same size, is refused as changed, and nothing of
// either content is kept.
TEST(ReadSqlScript, AScriptRewrittenWhileReadIsRefused)
{
    const TestFiles::CTempDir files("upgrade");
    const std::string first(3 << 20, 'a');
    const std::string second(first.size(), 'b');
    // Dated back, as a file that was there before.
    const std::string path = files.WriteDatedBack("s.sql", first);
    bool rewritten = false;
    const Tarn::CScopedSnapshotReadHook rewrite([&] {
        if (std::exchange(rewritten, true))
            return;
        std::thread writer([&] {
            const int fd = ::open(path.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::pwrite(fd, second.data(), second.size(), 0), ssize_t(second.size()));
            ::close(fd);
        });
        writer.join();
    });
    std::string text = "untouched";
    SSendFileFault fault;
    EXPECT_FALSE(Iot::ReadSqlScript(path, &text, &fault));
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(fault, (SSendFileFault{ESendFileFault::Changed, std::nullopt, std::nullopt}));
    EXPECT_EQ(text, "untouched");
}

// ---------------------------------------------------------------- the steps

// Every step is reported before its request, in the order of the requests:
// the script, upgrade mode, then after the pause of 1 s the uploads of the
// database file, the main program and the web package, normal mode, and
// last the pause of 2 s.
TEST_F(HostUpgradeTest, EveryStepIsReportedBeforeItsRequest)
{
    job.sqlPath = files.Write("up.sql", "delete from t;");
    job.dbPath = files.Write("new.db", "db");
    job.mainPath = files.Write("main.bin", "bin");
    job.webPath = files.Write("web.gz", "gz");
    const auto fault = Run();
    EXPECT_FALSE(fault) << FaultText(fault);
    EXPECT_EQ(reported,
              (std::vector<SReported>{{EHostUpgradeStep::Script, 0, 0},
                                      {EHostUpgradeStep::UpgradeMode, 1, 0},
                                      {EHostUpgradeStep::Database, 2, 1},
                                      {EHostUpgradeStep::MainProgram, 3, 1},
                                      {EHostUpgradeStep::WebPackage, 4, 1},
                                      {EHostUpgradeStep::NormalMode, 5, 1}}));
    EXPECT_EQ(
        Trail(),
        (Trail_t{"904", "mode:upgrade", "upload:sqlite.db", "upload:TarnServer", "upload:web.tar.gz", "mode:normal"}));
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{1000, 2000}));
    EXPECT_EQ(host->Mode(), 0);
}

TEST_F(HostUpgradeTest, ScriptOnlyStillSwitchesModes)
{
    const std::string longLine = "insert into t values('" + std::string(600, 'q') + "');";
    job.sqlPath = files.Write("up.sql", "delete from t;\r\n" + longLine + "\r\nupdate t set a=1;");
    const auto fault = Run();
    EXPECT_FALSE(fault) << FaultText(fault);
    EXPECT_EQ(Trail(), (Trail_t{"904", "mode:upgrade", "mode:normal"}));
    EXPECT_EQ(FakeHost::LastBody(*host, 904), "{\"sqls\":\"delete from t;" + longLine + "update t set a=1;\"}");
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{1000, 2000}));
    EXPECT_EQ(Steps(),
              (std::vector<EHostUpgradeStep>{EHostUpgradeStep::Script, EHostUpgradeStep::UpgradeMode,
                                             EHostUpgradeStep::NormalMode}));
    EXPECT_EQ(host->Mode(), 0);
}

TEST_F(HostUpgradeTest, CrLfAndLfScriptsGiveTheSameText)
{
    job.sqlPath = files.Write("crlf.sql", "a;\r\nb;\r\n");
    ASSERT_FALSE(Run());
    job.sqlPath = files.Write("lf.sql", "a;\nb;\n");
    ASSERT_FALSE(Run());
    auto lock = host->Lock();
    ASSERT_EQ(host->Tables().sqls.size(), 2u);
    EXPECT_EQ(host->Tables().sqls[0], "a;b;");
    EXPECT_EQ(host->Tables().sqls[1], "a;b;");
}

TEST_F(HostUpgradeTest, DatabaseAndWebPackage)
{
    const std::string db("SQLite format 3\0\x01\x02"
                         "rest",
                         22);
    job.dbPath = files.Write("new.db", db);
    job.webPath = files.WriteSized("web.gz", Iot::kMaxUpgradeFileSize, 'g');
    const auto fault = Run();
    EXPECT_FALSE(fault) << FaultText(fault);
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:sqlite.db", "upload:web.tar.gz", "mode:normal"}));
    EXPECT_EQ(Steps(),
              (std::vector<EHostUpgradeStep>{EHostUpgradeStep::UpgradeMode, EHostUpgradeStep::Database,
                                             EHostUpgradeStep::WebPackage, EHostUpgradeStep::NormalMode}));
    const auto uploads = host->Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].command, "cp -f sqlite.db sqlite.db.src;rm -f sql_*");
    EXPECT_EQ(uploads[0].data, db);
    EXPECT_EQ(uploads[0].mode, 1);
    EXPECT_EQ(uploads[1].command, "rm -rf /web/*;tar -xzf web.tar.gz -C /");
    EXPECT_EQ(uploads[1].size, Iot::kMaxUpgradeFileSize);
    EXPECT_EQ(uploads[1].data.size(), size_t(Iot::kMaxUpgradeFileSize));
}

TEST_F(HostUpgradeTest, MainProgram)
{
    job.mainPath = files.Write("TarnServer.bin",
                               "\x7f"
                               "ELF");
    ASSERT_FALSE(Run());
    const auto uploads = host->Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].name, "TarnServer");
    EXPECT_EQ(uploads[0].command, "chmod 777 *");
    EXPECT_EQ(uploads[0].data,
              "\x7f"
              "ELF");
}

// Without a report the work is done all the same.
TEST_F(HostUpgradeTest, NoReportGiven)
{
    job.mainPath = files.Write("m.bin", "m");
    EXPECT_FALSE(Iot::RunHostUpgrade(job, nullptr));
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:TarnServer", "mode:normal"}));
}

// ---------------------------------------------------------------- failures

TEST_F(HostUpgradeTest, DatabaseFailureStopsAndLeavesUpgradeMode)
{
    job.dbPath = files.Write("new.db", "db");
    job.mainPath = files.Write("main.bin", "bin");
    job.webPath = files.Write("web.gz", "gz");
    host->ScriptUpgrade(2, SReply::ErrorRaw(5, "disk full"), 1);
    const auto fault = Run();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, EKind::Host);
    EXPECT_EQ(fault->host.GetMsg(), "disk full");
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:sqlite.db"}));
    EXPECT_EQ(Steps(), (std::vector<EHostUpgradeStep>{EHostUpgradeStep::UpgradeMode, EHostUpgradeStep::Database}));
    EXPECT_EQ(host->Mode(), 1);
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{1000}));
}

TEST_F(HostUpgradeTest, ScriptFailureSwitchesNothing)
{
    job.sqlPath = files.Write("up.sql", "bad;");
    job.webPath = files.Write("web.gz", "gz");
    host->Script(904, SReply::Error(1, 17, "syntax error"), 1);
    const auto fault = Run();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, EKind::Script);
    EXPECT_EQ(fault->host.GetMsg(), "syntax error");
    EXPECT_EQ(Trail(), (Trail_t{"904"}));
    EXPECT_EQ(Steps(), (std::vector<EHostUpgradeStep>{EHostUpgradeStep::Script}));
    EXPECT_TRUE(waits.Pauses().empty());
}

TEST_F(HostUpgradeTest, ModeSwitchFailures)
{
    for (const int command : {1, 3}) {
        SCOPED_TRACE(command);
        host->ClearLog();
        job.mainPath = files.Write("m.bin", "m");
        host->ScriptUpgrade(command, SReply::ErrorRaw(4, "no mode"), 1);
        const size_t pausesBefore = waits.Pauses().size();
        const auto fault = Run();
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, EKind::Host);
        EXPECT_EQ(fault->host.GetMsg(), "no mode");
        const Trail_t expected =
            command == 1 ? Trail_t{"mode:upgrade"} : Trail_t{"mode:upgrade", "upload:TarnServer", "mode:normal"};
        EXPECT_EQ(Trail(), expected);
        // The pause after a switch comes only after a switch that went through.
        EXPECT_EQ(waits.Pauses().size() - pausesBefore, command == 1 ? 0u : 1u);
    }
}

// The files that a check in the window let through can have changed since:
// each is judged again when it is taken, and the host gets nothing.
TEST_F(HostUpgradeTest, FilesThatChangedSinceTheCheck)
{
    struct Case {
        const char* name;
        std::string path;
        SSendFileFault fault;
    } cases[] = {
        {"emptied", files.Write("empty.db", ""), {ESendFileFault::Size, SFileReason{TFileReason::Empty, 0}, 0}},
        {"grown",
         files.WriteSized("big.db", Iot::kMaxUpgradeFileSize + 1),
         {ESendFileFault::Size, std::nullopt, Iot::kMaxUpgradeFileSize + 1}},
        {"removed",
         files.Path("gone.db"),
         {ESendFileFault::Size, SFileReason{TFileReason::Missing, std::nullopt}, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        job.dbPath = c.path;
        const auto fault = Run();
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, EKind::File);
        EXPECT_EQ(fault->path, c.path);
        EXPECT_EQ(fault->file, c.fault);
        EXPECT_TRUE(host->Log().empty());
        EXPECT_TRUE(reported.empty());
    }
    EXPECT_TRUE(host->Uploads().empty());

    // A script has no size check of its own: it fails as its read does.
    host->ClearLog();
    job.dbPath.clear();
    job.sqlPath = files.Path("gone.sql");
    auto fault = Run();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->path, job.sqlPath);
    EXPECT_EQ(
        fault->file,
        (SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::Missing, std::nullopt}, std::nullopt}));
    EXPECT_TRUE(host->Log().empty());

    // A named pipe put in the script's place fails at once: it is never
    // opened for reading, which would wait for a writer for ever.
    job.sqlPath = files.Path("pipe.sql");
    ASSERT_EQ(::mkfifo(job.sqlPath.c_str(), 0600), 0);
    fault = Run();
    ASSERT_TRUE(fault);
    EXPECT_EQ(
        fault->file,
        (SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::NotRegular, std::nullopt}, std::nullopt}));
    EXPECT_TRUE(host->Log().empty());
}

// Every chosen file is taken whole before the first request: whichever of
// them is refused (the last one taken included), the host gets nothing, no
// script and no mode switch, no step is reported, and the fault names that
// file.
TEST_F(HostUpgradeTest, ARefusedFileSendsNothing)
{
    struct SRefusal {
        const char* name;
        std::string path;
        SSendFileFault fault; // as an upload file
        std::optional<SSendFileFault> asScript; // when the script's differs
    };
    std::vector<SRefusal> refusals = {
        {"removed",
         files.Path("gone"),
         {ESendFileFault::Size, SFileReason{TFileReason::Missing, std::nullopt}, std::nullopt},
         SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::Missing, std::nullopt}, std::nullopt}},
        {"emptied",
         files.Write("empty", ""),
         {ESendFileFault::Size, SFileReason{TFileReason::Empty, 0}, 0},
         SSendFileFault{ESendFileFault::Unreadable, SFileReason{TFileReason::Empty, 0}, std::nullopt}},
    };
    // A /sys attribute: a page by its size, a line by its content, so the
    // snapshot refuses it.
    for (const char* sys : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat info { };
        if (::stat(sys, &info) == 0 && info.st_size == 4096 && ::access(sys, R_OK) == 0) {
            refusals.push_back(
                {"/sys attribute",
                 sys,
                 {ESendFileFault::Unreadable, SFileReason{TFileReason::ShorterThanItsSize, 4096}, std::nullopt},
                 std::nullopt});
            break;
        }
    }
    std::string Iot::SHostUpgrade::*const items[] = {&Iot::SHostUpgrade::sqlPath, &Iot::SHostUpgrade::dbPath,
                                                     &Iot::SHostUpgrade::mainPath, &Iot::SHostUpgrade::webPath};
    for (size_t item = 0; item < std::size(items); ++item) {
        for (const SRefusal& refusal : refusals) {
            SCOPED_TRACE("item " + std::to_string(item) + ", " + refusal.name);
            job.sqlPath = files.Write("up.sql", "delete from t;");
            job.dbPath = files.Write("new.db", "db");
            job.mainPath = files.Write("main.bin", "bin");
            job.webPath = files.Write("web.gz", "gz");
            job.*items[item] = refusal.path;
            host->ClearLog();
            const auto fault = Run();
            ASSERT_TRUE(fault);
            EXPECT_EQ(fault->kind, EKind::File);
            EXPECT_EQ(fault->path, refusal.path);
            EXPECT_EQ(fault->file, item == 0 && refusal.asScript ? *refusal.asScript : refusal.fault);
            EXPECT_TRUE(host->Log().empty()) << Trail().size();
            EXPECT_TRUE(reported.empty());
            EXPECT_EQ(host->Mode(), 0);
        }
    }
    EXPECT_TRUE(host->Uploads().empty());
    EXPECT_TRUE(waits.Pauses().empty());
}

// A file that a second writer changes while it is taken (the script or a
// file of the host's software, read in several pieces) is refused, named
// as changed or as changed in size, and the host gets nothing.
TEST_F(HostUpgradeTest, AFileChangedWhileTakenSendsNothing)
{
    const std::string first(3 << 20, 'a');
    struct Change {
        const char* name;
        std::function<void(const std::string& path)> change;
        SSendFileFault fault;
    } changes[] = {
        {"rewritten in place, same size",
         [&](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             const std::string second(first.size(), 'b');
             EXPECT_EQ(::pwrite(fd, second.data(), second.size(), 0), ssize_t(second.size()));
             ::close(fd);
         },
         {ESendFileFault::Changed, std::nullopt, std::nullopt}},
        {"grown",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
         {ESendFileFault::SizeChanged, std::nullopt, int64_t(first.size() + 4)}},
    };
    std::string Iot::SHostUpgrade::*const items[] = {&Iot::SHostUpgrade::sqlPath, &Iot::SHostUpgrade::mainPath};
    for (std::string Iot::SHostUpgrade::*const item : items) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(item == items[0] ? "script, " : "main program, ") + c.name);
            job = Iot::SHostUpgrade{.host = host->Address()};
            job.webPath = files.Write("web.gz", "gz");
            // Dated back, as a file that was there before: the rewrite's
            // time differs from it at any time stamp granularity.
            const std::string path = files.WriteDatedBack("f", first);
            job.*item = path;
            bool changed = false;
            const Tarn::CScopedSnapshotReadHook writer([&] {
                if (std::exchange(changed, true))
                    return;
                std::thread second(c.change, path);
                second.join();
            });
            host->ClearLog();
            const auto fault = Run();
            EXPECT_TRUE(changed);
            ASSERT_TRUE(fault);
            EXPECT_EQ(fault->kind, EKind::File);
            EXPECT_EQ(fault->path, path);
            EXPECT_EQ(fault->file, c.fault);
            EXPECT_TRUE(host->Log().empty());
            EXPECT_TRUE(reported.empty());
        }
    }
}

// ---------------------------------------------------------------- memory

// The script's size in the tests of memory, and the least block that their
// budget counts: the script's read, its copies and its request's body.
constexpr size_t kLargeScript = 4 << 20;
constexpr size_t kLargeBlock = kLargeScript / 4;

// Memory for the script's read but not for one more of its size: the
// upgrade fails as a value, no memory, before the first request; the host
// gets nothing and no step is reported.
TEST_F(HostUpgradeTest, AScriptWithMemoryForItsReadAloneFailsAsNoMemory)
{
    job.sqlPath = files.WriteSized("big.sql", kLargeScript, 's');
    job.mainPath = files.Write("main.bin", "bin");
    std::optional<SHostUpgradeFault> fault;
    {
        const TestAlloc::CLargeBlockBudget budget(kLargeBlock, kLargeScript + kLargeScript / 2);
        EXPECT_NO_THROW(fault = Run());
        EXPECT_GT(budget.Refused(), 0u);
    }
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, EKind::NoMemory);
    EXPECT_TRUE(host->Log().empty());
    EXPECT_TRUE(reported.empty());
}

// The script is held once more at most, beside the body that is sent:
// with memory for twice its size, and a little, the upgrade goes through
// and the host gets the whole script.
TEST_F(HostUpgradeTest, TheScriptIsHeldOnceMoreAtMostBesideItsBody)
{
    job.sqlPath = files.WriteSized("big.sql", kLargeScript, 's');
    std::optional<SHostUpgradeFault> fault;
    {
        const TestAlloc::CLargeBlockBudget budget(kLargeBlock, 2 * kLargeScript + 4096);
        EXPECT_NO_THROW(fault = Run());
        EXPECT_EQ(budget.Refused(), 0u);
        EXPECT_GE(budget.Peak(), 2 * kLargeScript);
    }
    EXPECT_FALSE(fault) << FaultText(fault);
    EXPECT_EQ(FakeHost::LastBody(*host, 904), "{\"sqls\":\"" + std::string(kLargeScript, 's') + "\"}");
    EXPECT_EQ(Trail(), (Trail_t{"904", "mode:upgrade", "mode:normal"}));
}

// The exchange observer of the next test: throws std::bad_alloc as the
// exchange numbered g_throwAtBegin (from 0) of the upgrade begins.
int g_begins = 0;
int g_throwAtBegin = -1;
void ThrowAtOneBegin(bool begin)
{
    if (begin && g_begins++ == g_throwAtBegin)
        throw std::bad_alloc();
}

// Memory running out within an exchange of the upgrade, by whatever route,
// is the no-memory fault, never the script's or the host's failure in a
// library's words ("std::bad_alloc"): no memory for the host's 2 MiB
// error answer to the script (its text as it came, or its error record),
// memory for an error record's text but not for what it reads of it, or
// the exchange observer's std::bad_alloc as any one exchange begins.
// The upgrade stops there.
TEST_F(HostUpgradeTest, MemoryRunningOutWithinAnExchangeIsNoMemory)
{
    const std::string longText(size_t{2} << 20, 'e');
    const std::string text600k(size_t{600} << 10, 'e');
    constexpr size_t kMiB = size_t{1} << 20;
    const struct {
        const char* name;
        std::optional<SReply> scriptAnswer; // answered with no memory for it
        int throwAtBegin;
        size_t threshold, budget; // this thread's blocks of `threshold` and more: `budget` in all
        Trail_t trail;
    } cases[] = {
        {"a 2 MiB error text to the script", SReply::ErrorRaw(1, longText), -1, kMiB, kMiB, {"904"}},
        {"a 2 MiB error record to the script", SReply::Error(1, 17, longText), -1, kMiB, kMiB, {"904"}},
        {"an error record with memory for its text alone", SReply::Error(1, 17, text600k), -1, kMiB / 2, kMiB, {"904"}},
        {"the observer, as the script begins", std::nullopt, 0, kMiB, kMiB, {}},
        {"the observer, as the switch to upgrade mode begins", std::nullopt, 1, kMiB, kMiB, {"904"}},
        {"the observer, as the upload begins", std::nullopt, 2, kMiB, kMiB, {"904", "mode:upgrade"}},
        {"the observer, as the switch back begins",
         std::nullopt,
         3,
         kMiB,
         kMiB,
         {"904", "mode:upgrade", "upload:TarnServer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        job.sqlPath = files.Write("up.sql", "update t set a=1;");
        job.mainPath = files.Write("main.bin", "bin");
        host->ClearLog();
        if (c.scriptAnswer)
            host->Script(904, *c.scriptAnswer, 1);
        g_begins = 0;
        g_throwAtBegin = c.throwAtBegin;
        std::optional<SHostUpgradeFault> fault;
        {
            const Iot::CScopedExchangeObserver observe(&ThrowAtOneBegin);
            const TestAlloc::CLargeBlockBudget budget(c.threshold, c.budget);
            EXPECT_NO_THROW(fault = Run());
        }
        g_throwAtBegin = -1;
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, EKind::NoMemory) << FaultText(fault);
        EXPECT_EQ(Trail(), c.trail);
        host->ClearScript(904);
    }
}

TEST_F(HostUpgradeTest, UnreachableHost)
{
    // A host whose services refuse at once; its address stays reserved, so
    // no fake host of a suite running in parallel can answer in its place.
    std::string error;
    auto refusing = FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kClient.first, Loopback::kClient.last,
                                                            FakeHost::SHostOptions{false, false, false}, &error);
    ASSERT_TRUE(refusing) << error;
    job.host = refusing->Address();
    job.webPath = files.Write("web.gz", "gz");
    const auto fault = Run();
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, EKind::Host);
    EXPECT_EQ(fault->host.GetMsg(), G("连接主机[") + job.host + G("]失败，请检查网络."));
    EXPECT_EQ(Steps(), (std::vector<EHostUpgradeStep>{EHostUpgradeStep::UpgradeMode}));
    EXPECT_TRUE(waits.Pauses().empty());
}
