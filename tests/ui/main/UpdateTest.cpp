// The host upgrade's window: the dialog's size check, the texts of the
// steps and failures of the upgrade (Iot::RunHostUpgrade) shown under the
// busy window, and the dialog's checks.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "AllocationFaults.h"
#include "CommandsFixture.h"
#include "FileReason.h"
#include "FileSnapshot.h"
#include "HostUpgrade.h"
#include "IotClient.h"
#include "ShownText.h"
#include "TempFiles.h"
#include "formUpdate.h"
#include "formWait.h"

using FakeHost::SReply;
using Trail_t = std::vector<std::string>;

// ---------------------------------------------------------------- helpers

TEST(LocalFileSize, RegularFilesOnly)
{
    const TestFiles::CTempDir files("update");
    EXPECT_EQ(GetLocalFileSize(files.Path("missing")), std::nullopt);
    EXPECT_EQ(GetLocalFileSize(files.Path("")), std::nullopt); // the folder itself
    EXPECT_EQ(GetLocalFileSize(files.Write("empty", "")), 0);
    EXPECT_EQ(GetLocalFileSize(files.Write("one", "a")), 1);
    EXPECT_EQ(GetLocalFileSize(files.WriteSized("limit", Iot::kMaxUpgradeFileSize)), Iot::kMaxUpgradeFileSize);
    // A named pipe without a writer is refused at once, not waited on.
    const std::string pipe = files.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(GetLocalFileSize(pipe), std::nullopt);
    const std::string locked = files.Write("locked", "abc");
    ::chmod(locked.c_str(), 0);
    if (::access(locked.c_str(), R_OK) != 0) { // root reads it anyway
        EXPECT_EQ(GetLocalFileSize(locked), std::nullopt);
    }
}

TEST(LocalFileSize, FourGibibytesAndOneByteIsNotOneByte)
{
    const TestFiles::CTempDir files("update");
    const std::string path = files.Path("huge");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const bool sparse = ::ftruncate(::fileno(f), (int64_t(1) << 32) + 1) == 0;
    std::fclose(f);
    if (!sparse)
        GTEST_SKIP() << "no sparse file here";
    EXPECT_EQ(GetLocalFileSize(path), (int64_t(1) << 32) + 1);
}

// Each step of the upgrade and each way it fails has its text, as the
// operator has always seen it.
TEST(UpgradeTexts, EveryStepAndEveryFault)
{
    using Iot::EHostUpgradeStep;
    const std::pair<EHostUpgradeStep, QString> steps[] = {
        {EHostUpgradeStep::Script, QStringLiteral("上传增量脚本，请稍候...")},
        {EHostUpgradeStep::UpgradeMode, QStringLiteral("切换到升级模式中，请稍候...")},
        {EHostUpgradeStep::Database, QStringLiteral("升级DB文件，请稍候...")},
        {EHostUpgradeStep::MainProgram, QStringLiteral("升级主程序，请稍候...")},
        {EHostUpgradeStep::WebPackage, QStringLiteral("升级WEB包，请稍候...")},
        {EHostUpgradeStep::NormalMode, QStringLiteral("切换到正常模式中，请稍候...")},
    };
    for (const auto& [step, text] : steps)
        EXPECT_EQ(UpgradeStepText(step), text) << int(step);

    using EKind = Iot::SHostUpgradeFault::EKind;
    using Iot::ESendFileFault;
    using Tarn::SFileReason;
    using Tarn::TFileReason;
    const std::string path = "/srv/升级/new.db";
    const auto file = [&](Iot::SSendFileFault fault) {
        Iot::SHostUpgradeFault f;
        f.kind = EKind::File;
        f.path = path;
        f.file = fault;
        return f;
    };
    const auto host = [](EKind kind, const std::string& gbk) {
        Iot::SHostUpgradeFault f;
        f.kind = kind;
        f.host.SetMsg(gbk);
        return f;
    };
    Iot::SHostUpgradeFault noMemory;
    noMemory.kind = EKind::NoMemory;
    const struct {
        const char* name;
        Iot::SHostUpgradeFault fault;
        QString text;
    } cases[] = {
        {"unreadable", file({ESendFileFault::Unreadable, SFileReason{TFileReason::Missing, std::nullopt}, {}}),
         QStringLiteral("打开文件/srv/升级/new.db失败(文件不存在)")},
        {"unreadable, a size in its reason",
         file({ESendFileFault::Unreadable, SFileReason{TFileReason::ShorterThanItsSize, 4096}, {}}),
         QStringLiteral("打开文件/srv/升级/new.db失败(文件内容少于系统给出的大小4096字节)")},
        {"read failed", file({ESendFileFault::Unreadable, SFileReason{TFileReason::ReadFailed, 5}, {}}),
         QStringLiteral("打开文件/srv/升级/new.db失败(读取失败)")},
        {"size, too large", file({ESendFileFault::Size, std::nullopt, 8378369}),
         QStringLiteral("文件/srv/升级/new.db大小异常")},
        {"size, none", file({ESendFileFault::Size, SFileReason{TFileReason::Missing, std::nullopt}, std::nullopt}),
         QStringLiteral("文件/srv/升级/new.db大小异常")},
        {"size changed", file({ESendFileFault::SizeChanged, std::nullopt, 7}),
         QStringLiteral("文件/srv/升级/new.db在读取时改变了大小，没有发送")},
        {"changed", file({ESendFileFault::Changed, std::nullopt, std::nullopt}),
         QStringLiteral("文件/srv/升级/new.db在读取时改变了，没有发送")},
        {"no memory", noMemory, QStringLiteral("申请内存失败")},
        {"script", host(EKind::Script, FakeHost::Gbk("语法错误")), QStringLiteral("执行增量脚本失败:语法错误")},
        {"host", host(EKind::Host, FakeHost::Gbk("disk 满")), QStringLiteral("disk 满")},
        {"host, a long text bounded", host(EKind::Host, std::string(5000, 'x')),
         QString(kShownMessageChars - 1, QLatin1Char('x')) + QStringLiteral("…")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpgradeFaultText(c.fault), c.text) << c.name;
}

// ---------------------------------------------------------------- the wait task

class UpdateProcTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        job = Iot::SHostUpgrade{};
        job.host = host ? host->Address() : std::string();
    }
    // Runs the wait task under a busy window; returns its final event and
    // collects the progress texts the window showed.
    SWaitEvent Run()
    {
        progress.clear();
        TfrmWait window(nullptr, [upgrade = job](TfrmWait* w) { UpdateHostProc(w, upgrade); });
        QObject::connect(&window, &TfrmWait::progressShown, [this](const QString& text) { progress << text; });
        window.exec();
        return window.Result();
    }

    Iot::SHostUpgrade job;
    QStringList progress;
    TestFiles::CTempDir files{"update"};
};

// The busy window shows each step's text as the step begins, and the
// upgrade ends done.
TEST_F(UpdateProcTest, EveryStepShowsItsText)
{
    job.sqlPath = files.Write("up.sql", "delete from t;\r\nupdate t set a=1;");
    job.dbPath = files.Write("new.db", "db");
    job.mainPath = files.Write("main.bin", "bin");
    job.webPath = files.Write("web.gz", "gz");
    const SWaitEvent result = Run();
    EXPECT_EQ(result.code, WaitDone) << result.text.toStdString();
    EXPECT_EQ(progress,
              (QStringList{QStringLiteral("上传增量脚本，请稍候..."), QStringLiteral("切换到升级模式中，请稍候..."),
                           QStringLiteral("升级DB文件，请稍候..."), QStringLiteral("升级主程序，请稍候..."),
                           QStringLiteral("升级WEB包，请稍候..."), QStringLiteral("切换到正常模式中，请稍候...")}));
    EXPECT_EQ(
        Trail(),
        (Trail_t{"904", "mode:upgrade", "upload:sqlite.db", "upload:TarnServer", "upload:web.tar.gz", "mode:normal"}));
    EXPECT_EQ(FakeHost::LastBody(*host, 904), "{\"sqls\":\"delete from t;update t set a=1;\"}");
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{1000, 2000}));
    EXPECT_EQ(host->Mode(), 0);
}

// Every way the upgrade fails ends the wait with the text the operator has
// always been shown; a file refused before the first request leaves the
// host untouched.
TEST_F(UpdateProcTest, EveryFailureIsShownWithItsText)
{
    struct Case {
        const char* name;
        std::function<void()> prepare; // on the job and the host
        std::function<QString()> text;
        Trail_t trail;
    };
    const auto path = [](const std::string& p) { return QString::fromStdString(p); };
    std::vector<Case> cases = {
        {"database removed",
         [&] { job.dbPath = files.Path("gone.db"); },
         [&] { return QStringLiteral("文件%1大小异常").arg(path(job.dbPath)); },
         {}},
        {"database emptied",
         [&] { job.dbPath = files.Write("empty.db", ""); },
         [&] { return QStringLiteral("文件%1大小异常").arg(path(job.dbPath)); },
         {}},
        {"database grown",
         [&] { job.dbPath = files.WriteSized("big.db", Iot::kMaxUpgradeFileSize + 1); },
         [&] { return QStringLiteral("文件%1大小异常").arg(path(job.dbPath)); },
         {}},
        {"script removed",
         [&] { job.sqlPath = files.Path("gone.sql"); },
         [&] { return QStringLiteral("打开文件%1失败(文件不存在)").arg(path(job.sqlPath)); },
         {}},
        {"script failed",
         [&] {
             job.sqlPath = files.Write("up.sql", "bad;");
             job.webPath = files.Write("web.gz", "gz");
             host->Script(904, SReply::Error(1, 17, "syntax error"), 1);
         },
         [] { return QStringLiteral("执行增量脚本失败:syntax error"); },
         {"904"}},
        {"upload failed",
         [&] {
             job.dbPath = files.Write("new.db", "db");
             job.mainPath = files.Write("main.bin", "bin");
             host->ScriptUpgrade(2, SReply::ErrorRaw(5, "disk full"), 1);
         },
         [] { return QStringLiteral("disk full"); },
         {"mode:upgrade", "upload:sqlite.db"}},
        {"switch back failed",
         [&] {
             job.mainPath = files.Write("main.bin", "bin");
             host->ScriptUpgrade(3, SReply::ErrorRaw(5, "still busy"), 1);
         },
         [] { return QStringLiteral("still busy"); },
         {"mode:upgrade", "upload:TarnServer", "mode:normal"}},
    };
    // A /sys attribute: a page by its size, a line by its content, so the
    // snapshot refuses it with its reason.
    for (const char* sys : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat info { };
        if (::stat(sys, &info) == 0 && info.st_size == 4096 && ::access(sys, R_OK) == 0) {
            cases.push_back({"/sys attribute as the main program",
                             [&job = job, sys] { job.mainPath = sys; },
                             [sys] {
                                 return QStringLiteral("打开文件%1失败(").arg(QString::fromLatin1(sys)) +
                                     QString::fromStdString(Tarn::ShorterThanItsSizeText(4096)) + QStringLiteral(")");
                             },
                             {}});
            break;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job = Iot::SHostUpgrade{.host = host->Address()};
        host->ClearLog();
        c.prepare();
        const SWaitEvent result = Run();
        EXPECT_EQ(result.code, WaitFailed);
        EXPECT_EQ(result.text, c.text());
        EXPECT_EQ(Trail(), c.trail);
    }
}

// A script with memory for its read but not for its request: the wait
// ends with the operator's text for memory running out, and the host gets
// nothing.
TEST_F(UpdateProcTest, AScriptWithoutMemoryForItsRequestIsToldInTheOperatorsWords)
{
    constexpr size_t kScript = 8 << 20;
    job.sqlPath = files.WriteSized("big.sql", kScript, 's');
    SWaitEvent result;
    {
        // The task runs on a thread of its own: every thread's blocks of
        // the script's half and more count.
        const TestAlloc::CLargeBlockBudget budget(kScript / 2, kScript + kScript / 2, true);
        result = Run();
    }
    EXPECT_EQ(result.code, WaitFailed);
    EXPECT_EQ(result.text, QStringLiteral("申请内存失败"));
    EXPECT_TRUE(host->Log().empty());
}

// Whatever keeps a file from being read, the window says why in the
// operator's words, inside its own text "打开文件<path>失败(<reason>)".
TEST_F(UpdateProcTest, EveryRefusedFileIsToldWithItsReason)
{
    const TestFiles::SSpecialFiles special = files.MakeSpecialFiles();
    const struct {
        const char* name;
        std::string path;
        QString reason;
    } cases[] = {
        {"empty file", files.Write("empty", ""), QStringLiteral("文件为空")},
        {"named pipe", special.pipe, QStringLiteral("不是普通文件")},
        {"folder", special.folder, QStringLiteral("这是文件夹，不是文件")},
        {"device", "/dev/zero", QStringLiteral("不是普通文件")},
        {"dangling link", special.danglingLink, QStringLiteral("链接指向的文件不存在")},
        {"missing file", files.Path("missing"), QStringLiteral("文件不存在")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        job.sqlPath = c.path;
        job.mainPath = files.Write("main.bin", "bin");
        const SWaitEvent result = Run();
        EXPECT_EQ(result.code, WaitFailed);
        EXPECT_EQ(result.text, QStringLiteral("打开文件%1失败(%2)").arg(QString::fromStdString(c.path), c.reason));
        EXPECT_TRUE(host->Log().empty());
    }
}

// A file that a second writer changes while it is read (in several
// pieces) is named as changed, or as changed in size, and nothing is sent.
TEST_F(UpdateProcTest, AFileChangedWhileReadIsNamedAsChanged)
{
    const std::string first(3 << 20, 'a');
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        QString text; // %1: the path
    } cases[] = {
        {"rewritten in place",
         [&](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             const std::string second(first.size(), 'b');
             EXPECT_EQ(::pwrite(fd, second.data(), second.size(), 0), ssize_t(second.size()));
             ::close(fd);
         },
         QStringLiteral("文件%1在读取时改变了，没有发送")},
        {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "more"; },
         QStringLiteral("文件%1在读取时改变了大小，没有发送")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dated back, as a file that was there before: the rewrite's time
        // differs from it at any time stamp granularity.
        const std::string path = files.WriteDatedBack("f.db", first);
        job.dbPath = path;
        bool changed = false;
        const Tarn::CScopedSnapshotReadHook rewrite([&] {
            if (std::exchange(changed, true))
                return;
            std::thread writer(c.change, path);
            writer.join();
        });
        host->ClearLog();
        const SWaitEvent result = Run();
        EXPECT_TRUE(changed);
        EXPECT_EQ(result.code, WaitFailed);
        EXPECT_EQ(result.text, c.text.arg(QString::fromStdString(path)));
        EXPECT_TRUE(host->Log().empty());
    }
}

TEST_F(UpdateProcTest, ANullWindowGetsNoEventsButTheWorkIsDone)
{
    job.mainPath = files.Write("m.bin", "m");
    UpdateHostProc(nullptr, job);
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:TarnServer", "mode:normal"}));
}

TEST_F(UpdateProcTest, UnreachableHost)
{
    // A host whose services refuse at once; its address stays reserved, so
    // no fake host of a suite running in parallel can answer in its place.
    std::string error;
    auto refusing =
        FakeHost::CFakeHost::StartOnFreeAddress(Loopback::kUiMainCommands.first, Loopback::kUiMainCommands.last,
                                                FakeHost::SHostOptions{false, false, false}, &error);
    ASSERT_TRUE(refusing) << error;
    job.host = refusing->Address();
    job.webPath = files.Write("web.gz", "gz");
    const SWaitEvent result = Run();
    EXPECT_EQ(result.code, WaitFailed);
    EXPECT_EQ(result.text,
              QStringLiteral("连接主机[") + QString::fromStdString(job.host) + QStringLiteral("]失败，请检查网络."));
}

// ---------------------------------------------------------------- the dialog

class UpdateDialogTest : public UpdateProcTest {
protected:
    void SetUp() override
    {
        UpdateProcTest::SetUp();
        if (HasFatalFailure())
            return;
        dialog = std::make_unique<TfrmUpdate>(nullptr, host->Address());
        dialog->show();
    }
    void TearDown() override
    {
        dialog.reset();
        UpdateProcTest::TearDown();
    }
    void Tick(QCheckBox* box, QLineEdit* edit, const std::string& path)
    {
        box->setChecked(true);
        edit->setText(QString::fromStdString(path));
    }
    QStringList Messages() const { return prompt.MessageTexts(); }

    std::unique_ptr<TfrmUpdate> dialog;
};

TEST_F(UpdateDialogTest, CaptionAndRows)
{
    EXPECT_EQ(dialog->windowTitle(),
              QStringLiteral("在线升级[") + QString::fromStdString(host->Address()) + QStringLiteral("]"));
    EXPECT_EQ(dialog->Upgrade().host, host->Address());
    EXPECT_EQ(dialog->ckbSql->text(), QStringLiteral("增量脚本"));
    EXPECT_EQ(dialog->ckbDB->text(), QStringLiteral("升级DB文件"));
    EXPECT_EQ(dialog->ckbMain->text(), QStringLiteral("升级主程序"));
    EXPECT_EQ(dialog->ckbWeb->text(), QStringLiteral("升级WEB包"));
    EXPECT_EQ(dialog->btnUpdate->text(), QStringLiteral("升级"));
}

TEST_F(UpdateDialogTest, ScriptAndDatabaseExcludeEachOther)
{
    dialog->ckbDB->click();
    dialog->ckbSql->click();
    EXPECT_FALSE(dialog->ckbSql->isChecked());
    EXPECT_TRUE(dialog->ckbDB->isChecked());
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("不能同时升级更新脚本和DB数据库.")});

    prompt.Clear();
    dialog->ckbDB->click(); // off
    dialog->ckbSql->click();
    dialog->ckbDB->click();
    EXPECT_TRUE(dialog->ckbSql->isChecked());
    EXPECT_FALSE(dialog->ckbDB->isChecked());
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("不能同时升级更新脚本和DB数据库.")});
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("提示"));
}

TEST_F(UpdateDialogTest, ChooserButtonsFillOnlyTheirEdit)
{
    struct Case {
        QToolButton* button;
        QLineEdit* edit;
        QString filter;
    } cases[] = {
        {dialog->sbtnSql, dialog->edSql, QStringLiteral("sql (*.sql)")},
        {dialog->sbtnDB, dialog->edDB, QStringLiteral("DB (*.db)")},
        {dialog->sbtnMain, dialog->edMain, QStringLiteral("bin (*.bin)")},
        {dialog->sbtnWeb, dialog->edWeb, QStringLiteral("gz (*.gz)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        prompt.Clear();
        c.edit->setText(QStringLiteral("before"));
        prompt.QueueOpenFile(QString()); // cancelled
        c.button->click();
        EXPECT_EQ(c.edit->text(), QStringLiteral("before"));
        prompt.QueueOpenFile(QStringLiteral("/srv/升级/file"));
        c.button->click();
        EXPECT_EQ(c.edit->text(), QStringLiteral("/srv/升级/file"));
        ASSERT_EQ(prompt.Records().size(), 2u);
        EXPECT_EQ(prompt.Records()[1].filter, c.filter);
    }
    EXPECT_FALSE(dialog->ckbSql->isChecked() || dialog->ckbDB->isChecked() || dialog->ckbMain->isChecked() ||
                 dialog->ckbWeb->isChecked());
}

// No button of the dialog is a default button: Return in a path box
// starts nothing (it would run the whole upgrade).
TEST_F(UpdateDialogTest, ReturnInAPathBoxStartsNothing)
{
    for (QLineEdit* edit : {dialog->edSql, dialog->edDB, dialog->edMain, dialog->edWeb}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
    }
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(UpdateDialogTest, NothingTickedStartsNothing)
{
    dialog->edMain->setText(QString::fromStdString(files.Write("m.bin", "m")));
    dialog->btnUpdateClick();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请选择要升级的文件.")});
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(UpdateDialogTest, FileChecks)
{
    const std::string folder = files.Path("");
    struct Case {
        const char* name;
        std::string path; // typed into the database row
        QString message; // empty: accepted and sent
    } cases[] = {
        {"empty edit", "", QStringLiteral("文件不存在")},
        {"missing", files.Path("missing.db"),
         QStringLiteral("文件") + QString::fromStdString(files.Path("missing.db")) + QStringLiteral("不存在")},
        {"folder", folder, QStringLiteral("文件") + QString::fromStdString(folder) + QStringLiteral("大小异常")},
        {"0 bytes", files.Write("zero.db", ""),
         QStringLiteral("文件") + QString::fromStdString(files.Path("zero.db")) + QStringLiteral("大小异常")},
        {"8378369 bytes", files.WriteSized("over.db", Iot::kMaxUpgradeFileSize + 1),
         QStringLiteral("文件") + QString::fromStdString(files.Path("over.db")) + QStringLiteral("大小异常")},
        {"1 byte", files.Write("one.db", "1"), {}},
        {"8378368 bytes", files.WriteSized("limit.db", Iot::kMaxUpgradeFileSize), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        host->ClearLog();
        dialog->edWeb->setFocus();
        Tick(dialog->ckbDB, dialog->edDB, c.path);
        dialog->btnUpdateClick();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_TRUE(host->Log().empty());
            EXPECT_TRUE(dialog->edDB->hasFocus() || !dialog->isActiveWindow());
            EXPECT_TRUE(dialog->Upgrade().dbPath.empty());
        } else {
            EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:sqlite.db", "mode:normal"}));
            EXPECT_EQ(Messages(), QStringList{QStringLiteral("升级完成.")});
            EXPECT_EQ(host->Uploads().back().data.size(), size_t(*GetLocalFileSize(c.path)));
        }
    }
}

TEST_F(UpdateDialogTest, ChecksStopAtTheFirstBadRowAndTrimBlanks)
{
    const std::string db = files.Write("ok.db", "db");
    Tick(dialog->ckbDB, dialog->edDB, "  " + db + "\t ");
    Tick(dialog->ckbMain, dialog->edMain, files.Path("missing.bin"));
    Tick(dialog->ckbWeb, dialog->edWeb, files.Path("alsomissing.gz"));
    dialog->btnUpdateClick();
    EXPECT_EQ(Messages(),
              QStringList{QStringLiteral("文件") + QString::fromStdString(files.Path("missing.bin")) +
                          QStringLiteral("不存在")});
    EXPECT_EQ(dialog->Upgrade().dbPath, db);
    EXPECT_TRUE(host->Log().empty());
}

TEST_F(UpdateDialogTest, SuccessClosesTheDialogFailureKeepsIt)
{
    // A file name outside ASCII is opened by its native (UTF-8) name.
    Tick(dialog->ckbMain, dialog->edMain, files.Write("主程序.bin", "m"));
    host->ScriptUpgrade(3, SReply::ErrorRaw(2, "still busy"), 1);
    dialog->btnUpdateClick();
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("still busy"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->ckbMain->isChecked());

    // Every press starts from empty paths: the web row, ticked before and
    // unticked now, is not sent again.
    prompt.Clear();
    host->ClearLog();
    dialog->btnUpdateClick();
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("成功"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("升级完成."));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(host->Uploads().back().data, "m");

    dialog->ckbMain->setChecked(false);
    Tick(dialog->ckbWeb, dialog->edWeb, files.Write("w.gz", "w"));
    host->ClearLog();
    prompt.Clear();
    dialog->btnUpdateClick();
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:web.tar.gz", "mode:normal"}));
}

// The wait task's thread of the next test, with a budget for its blocks of
// 1 MiB and more: 1 MiB in all (the fake host's own blocks are not
// counted). The test joins it.
std::thread g_budgetedTask;
bool StartBudgetedTask(std::function<void()> body)
{
    g_budgetedTask = std::thread([body = std::move(body)] {
        const TestAlloc::CLargeBlockBudget budget(size_t{1} << 20, size_t{1} << 20);
        body();
    });
    return true;
}

// No memory for the host's 2 MiB error answer to the script: the operator
// is told that memory ran out, in the box that ends the upgrade, not the
// script's failure in a library's words ("std::bad_alloc"); nothing is
// switched.
TEST_F(UpdateDialogTest, NoMemoryForTheScriptsErrorAnswerIsToldAsNoMemory)
{
    Tick(dialog->ckbSql, dialog->edSql, files.Write("up.sql", "update t set a=1;"));
    Tick(dialog->ckbMain, dialog->edMain, files.Write("main.bin", "m"));
    host->Script(904, SReply::Error(1, 17, std::string(size_t{2} << 20, 'e')), 1);
    {
        const CScopedThreadStarter budgeted(&StartBudgetedTask);
        QTest::mouseClick(dialog->btnUpdate, Qt::LeftButton);
        ASSERT_TRUE(g_budgetedTask.joinable());
        g_budgetedTask.join();
    }
    ASSERT_EQ(prompt.Records().size(), 1u);
    EXPECT_EQ(prompt.Records()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.Records()[0].text, QStringLiteral("申请内存失败"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Trail(), Trail_t{"904"});
    EXPECT_EQ(host->Mode(), 0);
}

// The upgrade's exchanges keep their own bounds in place of the action's
// deadline: an upgrade that takes longer than the action's deadline, each
// of its exchanges within its own, goes through to the end.
TEST_F(UpdateDialogTest, TheUpgradeOutlastsTheActionsDeadline)
{
    // 2 bytes in each 0.4 s
    const Iot::CScopedExchangeDefaults deadlines({.requestDeadlineMs = 1000, .floor = {5, 400}});
    Tick(dialog->ckbMain, dialog->edMain, files.Write("main.bin", "m"));
    host->ScriptUpgrade(2, SReply::Trickle(SReply::Ok(), 80), 1); // about 0.7 s
    host->ScriptUpgrade(3, SReply::Trickle(SReply::Ok(), 80), 1); // about 0.7 s
    dialog->btnUpdate->click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("升级完成.")});
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:TarnServer", "mode:normal"}));
    EXPECT_EQ(host->Mode(), 0);
}
