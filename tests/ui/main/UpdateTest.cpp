// The host upgrade: file sizes, the script text, the dialog's checks and the
// sequences that the fake host records.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "CommandsFixture.h"
#include "FileSnapshot.h"
#include "IotClient.h"
#include "formUpdate.h"
#include "formWait.h"

using FakeHost::SReply;
using Trail_t = std::vector<std::string>;

namespace {

class FileDir {
public:
    FileDir() { EXPECT_TRUE(dir.isValid()); }
    // Writes `bytes` into a file of the folder; returns its path (UTF-8).
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    std::string WriteSized(const std::string& name, long long size, char fill = 'x')
    {
        return Write(name, std::string(size_t(size), fill));
    }
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

private:
    QTemporaryDir dir;
};

} // namespace

// ---------------------------------------------------------------- helpers

TEST(LocalFileSize, RegularFilesOnly)
{
    FileDir files;
    EXPECT_EQ(GetLocalFileSize(files.Path("missing")), -1);
    EXPECT_EQ(GetLocalFileSize(files.Path("")), -1); // the folder itself
    EXPECT_EQ(GetLocalFileSize(files.Write("empty", "")), 0);
    EXPECT_EQ(GetLocalFileSize(files.Write("one", "a")), 1);
    EXPECT_EQ(GetLocalFileSize(files.WriteSized("limit", kMaxUpgradeFileSize)), kMaxUpgradeFileSize);
    // A named pipe without a writer is refused at once, not waited on.
    const std::string pipe = files.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(GetLocalFileSize(pipe), -1);
    const std::string locked = files.Write("locked", "abc");
    ::chmod(locked.c_str(), 0);
    if (::access(locked.c_str(), R_OK) != 0) { // root reads it anyway
        EXPECT_EQ(GetLocalFileSize(locked), -1);
    }
}

TEST(LocalFileSize, FourGibibytesAndOneByteIsNotOneByte)
{
    FileDir files;
    const std::string path = files.Path("huge");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const bool sparse = ::ftruncate(::fileno(f), (int64_t(1) << 32) + 1) == 0;
    std::fclose(f);
    if (!sparse)
        GTEST_SKIP() << "no sparse file here";
    EXPECT_EQ(GetLocalFileSize(path), (int64_t(1) << 32) + 1);
}

TEST(ReadWholeFile, OnlyTheAnnouncedSizeWhole)
{
    FileDir files;
    const std::string path = files.Write("f", "hello");
    std::vector<char> data;
    EXPECT_TRUE(ReadWholeFile(path, 5, &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "hello");
    EXPECT_FALSE(ReadWholeFile(path, 6, &data)); // shorter than announced
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(ReadWholeFile(path, 4, &data)); // longer than announced
    EXPECT_FALSE(ReadWholeFile(files.Path("missing"), 1, &data));
    // A named pipe is refused at once, not waited on.
    const std::string pipe = files.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(ReadWholeFile(pipe, 0, &data));
}

// A file that grew or shrank between taking its size and reading it is
// named as changed, not as one that could not be opened.
TEST(ReadWholeFile, AChangedFileIsNamedAsChanged)
{
    FileDir files;
    const std::string path = files.Write("f", "hello");
    const QString shownPath = QString::fromStdString(path);
    for (const int64_t announced : {4, 6}) {
        std::vector<char> data;
        QString fault;
        ASSERT_FALSE(ReadWholeFile(path, announced, &data, &fault));
        EXPECT_EQ(fault, QStringLiteral("文件") + shownPath + QStringLiteral("在读取时改变了大小，没有发送"))
            << announced;
    }
    std::vector<char> data;
    QString fault;
    EXPECT_FALSE(ReadWholeFile(files.Path("missing"), 1, &data, &fault));
    EXPECT_EQ(fault, QStringLiteral("打开文件") + QString::fromStdString(files.Path("missing")) +
                         QStringLiteral("失败(文件不存在)"));
}

// Whatever keeps a file from being read, the window says why in the
// operator's words, inside its own text "打开文件<path>失败(<reason>)": for
// the SQL script and for the files uploaded alike.
TEST(UpdateFiles, EveryRefusedFileIsToldWithItsReason)
{
    FileDir files;
    const std::string fifo = files.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = files.Path("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string dangling = files.Path("dangling");
    ASSERT_EQ(::symlink(files.Path("gone").c_str(), dangling.c_str()), 0);
    const struct {
        const char* name;
        std::string path;
        QString reason;
    } cases[] = {
        {"empty file", files.Write("empty", ""), QStringLiteral("文件为空")},
        {"named pipe", fifo, QStringLiteral("不是普通文件")},
        {"folder", folder, QStringLiteral("这是文件夹，不是文件")},
        {"device", "/dev/zero", QStringLiteral("不是普通文件")},
        {"dangling link", dangling, QStringLiteral("链接指向的文件不存在")},
        {"missing file", files.Path("missing"), QStringLiteral("文件不存在")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QStringLiteral("打开文件%1失败(%2)").arg(QString::fromStdString(c.path), c.reason);
        std::string text;
        QString fault;
        EXPECT_FALSE(ReadSqlScript(c.path, &text, &fault));
        EXPECT_EQ(fault, expected);
        std::vector<char> data;
        fault.clear();
        EXPECT_FALSE(ReadWholeFile(c.path, GetLocalFileSize(c.path), &data, &fault));
        EXPECT_EQ(fault, expected);
    }
}

// The upgrade files and the SQL script are read whole as one snapshot: a
// second writer that rewrites the file in place while it is read, to the
// same size, fails the read with a text that names the file, and nothing
// of either content is kept.
TEST(ReadWholeFile, AFileRewrittenWhileReadIsNamedAsChanged)
{
    FileDir files;
    const std::string first(3 << 20, 'a'); // read in several pieces
    const std::string second(first.size(), 'b');
    struct Case {
        const char* name;
        std::function<bool(const std::string& path, QString* fault)> read;
    } cases[] = {
        {"upgrade file",
         [&](const std::string& path, QString* fault) {
             std::vector<char> data;
             const bool read = ReadWholeFile(path, int64_t(first.size()), &data, fault);
             EXPECT_TRUE(read || data.empty());
             return read;
         }},
        {"SQL script",
         [](const std::string& path, QString* fault) {
             std::string text = "untouched";
             const bool read = ReadSqlScript(path, &text, fault);
             EXPECT_TRUE(read || text == "untouched");
             return read;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files.Write("f", first);
        // Dated back, as a file that was there before: the rewrite's time
        // differs from it at any time stamp granularity.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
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
        QString fault;
        EXPECT_FALSE(c.read(path, &fault));
        EXPECT_TRUE(rewritten);
        EXPECT_EQ(fault, QStringLiteral("文件") + QString::fromStdString(path) + QStringLiteral("在读取时改变了，没有发送"));
    }
}

TEST(ReadSqlScript, LinesRunTogetherWithoutLineBreaks)
{
    FileDir files;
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
        ASSERT_TRUE(ReadSqlScript(files.Write("s.sql", c.bytes), &text));
        EXPECT_EQ(text, c.expected);
    }
    std::string text;
    // An empty script is refused as every empty file that would go to a
    // host is, with a text that says so.
    const std::string empty = files.Write("empty.sql", "");
    QString fault;
    EXPECT_FALSE(ReadSqlScript(empty, &text, &fault));
    EXPECT_EQ(fault, QStringLiteral("打开文件%1失败(文件为空)").arg(QString::fromStdString(empty)));
    EXPECT_FALSE(ReadSqlScript(files.Path("missing.sql"), &text));
    const std::string pipe = files.Path("pipe.sql");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(ReadSqlScript(pipe, &text)); // at once, not waiting for a writer
}

// ---------------------------------------------------------------- the routine

class UpdateProcTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        job = SHostUpgrade{};
        job.host = host ? host->Address() : std::string();
    }
    // Runs the routine under a busy window; returns its final event and
    // collects the progress texts the window showed.
    SWaitEvent Run()
    {
        TfrmWait window(nullptr, [upgrade = job](TfrmWait* w) { UpdateHostProc(w, upgrade); });
        QObject::connect(&window, &TfrmWait::progressShown, [this](const QString& text) { progress << text; });
        window.exec();
        return window.Result();
    }

    SHostUpgrade job;
    QStringList progress;
    FileDir files;
};

TEST_F(UpdateProcTest, ScriptOnlyStillSwitchesModes)
{
    const std::string longLine = "insert into t values('" + std::string(600, 'q') + "');";
    job.sqlPath = files.Write("up.sql", "delete from t;\r\n" + longLine + "\r\nupdate t set a=1;");
    const SWaitEvent result = Run();
    EXPECT_EQ(result.code, WaitDone) << result.text.toStdString();
    EXPECT_EQ(Trail(), (Trail_t{"904", "mode:upgrade", "mode:normal"}));
    EXPECT_EQ(FakeHost::LastBody(*host, 904), "{\"sqls\":\"delete from t;" + longLine + "update t set a=1;\"}");
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{1000, 2000}));
    EXPECT_EQ(progress,
              (QStringList{QStringLiteral("上传增量脚本，请稍候..."), QStringLiteral("切换到升级模式中，请稍候..."),
                           QStringLiteral("切换到正常模式中，请稍候...")}));
    EXPECT_EQ(host->Mode(), 0);
}

TEST_F(UpdateProcTest, CrLfAndLfScriptsGiveTheSameText)
{
    job.sqlPath = files.Write("crlf.sql", "a;\r\nb;\r\n");
    ASSERT_EQ(Run().code, WaitDone);
    job.sqlPath = files.Write("lf.sql", "a;\nb;\n");
    ASSERT_EQ(Run().code, WaitDone);
    auto lock = host->Lock();
    ASSERT_EQ(host->Tables().sqls.size(), 2u);
    EXPECT_EQ(host->Tables().sqls[0], "a;b;");
    EXPECT_EQ(host->Tables().sqls[1], "a;b;");
}

TEST_F(UpdateProcTest, DatabaseAndWebPackage)
{
    const std::string db("SQLite format 3\0\x01\x02"
                         "rest",
                         22);
    job.dbPath = files.Write("new.db", db);
    job.webPath = files.WriteSized("web.gz", kMaxUpgradeFileSize, 'g');
    const SWaitEvent result = Run();
    EXPECT_EQ(result.code, WaitDone) << result.text.toStdString();
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:sqlite.db", "upload:web.tar.gz", "mode:normal"}));
    EXPECT_EQ(progress,
              (QStringList{QStringLiteral("切换到升级模式中，请稍候..."), QStringLiteral("升级DB文件，请稍候..."),
                           QStringLiteral("升级WEB包，请稍候..."), QStringLiteral("切换到正常模式中，请稍候...")}));
    const auto uploads = host->Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].command, "cp -f sqlite.db sqlite.db.src;rm -f sql_*");
    EXPECT_EQ(uploads[0].data, db);
    EXPECT_EQ(uploads[0].mode, 1);
    EXPECT_EQ(uploads[1].command, "rm -rf /web/*;tar -xzf web.tar.gz -C /");
    EXPECT_EQ(uploads[1].size, kMaxUpgradeFileSize);
    EXPECT_EQ(uploads[1].data.size(), size_t(kMaxUpgradeFileSize));
}

TEST_F(UpdateProcTest, MainProgram)
{
    job.mainPath = files.Write("TarnServer.bin",
                               "\x7f"
                               "ELF");
    ASSERT_EQ(Run().code, WaitDone);
    const auto uploads = host->Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].name, "TarnServer");
    EXPECT_EQ(uploads[0].command, "chmod 777 *");
    EXPECT_EQ(uploads[0].data,
              "\x7f"
              "ELF");
}

TEST_F(UpdateProcTest, DatabaseFailureStopsAndLeavesUpgradeMode)
{
    job.dbPath = files.Write("new.db", "db");
    job.mainPath = files.Write("main.bin", "bin");
    job.webPath = files.Write("web.gz", "gz");
    host->ScriptUpgrade(2, SReply::ErrorRaw(5, "disk full"), 1);
    const SWaitEvent result = Run();
    EXPECT_EQ(result.code, WaitFailed);
    EXPECT_EQ(result.text, QStringLiteral("disk full"));
    EXPECT_EQ(Trail(), (Trail_t{"mode:upgrade", "upload:sqlite.db"}));
    EXPECT_EQ(host->Mode(), 1);
    EXPECT_EQ(waits.Pauses(), (std::vector<int>{1000}));
}

TEST_F(UpdateProcTest, ScriptFailureSwitchesNothing)
{
    job.sqlPath = files.Write("up.sql", "bad;");
    job.webPath = files.Write("web.gz", "gz");
    host->Script(904, SReply::Error(1, 17, "syntax error"), 1);
    const SWaitEvent result = Run();
    EXPECT_EQ(result.code, WaitFailed);
    EXPECT_EQ(result.text, QStringLiteral("执行增量脚本失败:syntax error"));
    EXPECT_EQ(Trail(), (Trail_t{"904"}));
    EXPECT_TRUE(waits.Pauses().empty());
}

TEST_F(UpdateProcTest, FilesThatChangedSinceTheCheck)
{
    struct Case {
        const char* name;
        std::string path;
        QString text;
    } cases[] = {
        {"emptied", files.Write("empty.db", ""), QStringLiteral("文件%1大小异常")},
        {"grown", files.WriteSized("big.db", kMaxUpgradeFileSize + 1), QStringLiteral("文件%1大小异常")},
        {"removed", files.Path("gone.db"), QStringLiteral("文件%1大小异常")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->ClearLog();
        job.dbPath = c.path;
        const SWaitEvent result = Run();
        EXPECT_EQ(result.code, WaitFailed);
        EXPECT_EQ(result.text, c.text.arg(QString::fromStdString(c.path)));
        EXPECT_TRUE(host->Log().empty());
    }
    EXPECT_TRUE(host->Uploads().empty());

    host->ClearLog();
    job.dbPath.clear();
    job.sqlPath = files.Path("gone.sql");
    EXPECT_EQ(Run().text,
              QStringLiteral("打开文件") + QString::fromStdString(job.sqlPath) + QStringLiteral("失败(文件不存在)"));
    EXPECT_TRUE(host->Log().empty());

    // A named pipe put in the script's place fails at once: it is never
    // opened for reading, which would wait for a writer for ever.
    job.sqlPath = files.Path("pipe.sql");
    ASSERT_EQ(::mkfifo(job.sqlPath.c_str(), 0600), 0);
    EXPECT_EQ(Run().text,
              QStringLiteral("打开文件") + QString::fromStdString(job.sqlPath) + QStringLiteral("失败(不是普通文件)"));
    EXPECT_TRUE(host->Log().empty());
}

// Every chosen file is read whole before the first request: whichever of
// them is refused (the last one read included), the host gets nothing, no
// script and no mode switch, and the failure names that file.
TEST_F(UpdateProcTest, ARefusedFileSendsNothing)
{
    struct SRefusal {
        const char* name;
        std::string path;
        QString text; // %1: the path
    };
    std::vector<SRefusal> refusals = {
        {"removed", files.Path("gone"), QStringLiteral("文件%1大小异常")},
        {"emptied", files.Write("empty", ""), QStringLiteral("文件%1大小异常")},
    };
    // A /sys attribute: a page by its size, a line by its content, so the
    // snapshot refuses it.
    for (const char* sys : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat info { };
        if (::stat(sys, &info) == 0 && info.st_size == 4096 && ::access(sys, R_OK) == 0) {
            refusals.push_back({"/sys attribute", sys,
                                QStringLiteral("打开文件%1失败(") + QString::fromStdString(Tarn::ShorterThanItsSizeText(4096)) +
                                    QStringLiteral(")")});
            break;
        }
    }
    // A script's size is not checked beforehand: a missing or empty one
    // fails as its read does, with its reason.
    const QString scriptTexts[] = {QStringLiteral("打开文件%1失败(文件不存在)"),
                                   QStringLiteral("打开文件%1失败(") + QString::fromStdString(Tarn::kEmptyFile) +
                                       QStringLiteral(")")};
    std::string SHostUpgrade::*const items[] = {&SHostUpgrade::sqlPath, &SHostUpgrade::dbPath,
                                                &SHostUpgrade::mainPath, &SHostUpgrade::webPath};
    for (size_t item = 0; item < std::size(items); ++item) {
        for (size_t r = 0; r < refusals.size(); ++r) {
            const SRefusal& refusal = refusals[r];
            SCOPED_TRACE("item " + std::to_string(item) + ", " + refusal.name);
            job.sqlPath = files.Write("up.sql", "delete from t;");
            job.dbPath = files.Write("new.db", "db");
            job.mainPath = files.Write("main.bin", "bin");
            job.webPath = files.Write("web.gz", "gz");
            job.*items[item] = refusal.path;
            host->ClearLog();
            const SWaitEvent result = Run();
            EXPECT_EQ(result.code, WaitFailed);
            const QString text = item == 0 && r < std::size(scriptTexts) ? scriptTexts[r] : refusal.text;
            EXPECT_EQ(result.text, text.arg(QString::fromStdString(refusal.path)));
            EXPECT_TRUE(host->Log().empty()) << Trail().size();
            EXPECT_EQ(host->Mode(), 0);
        }
    }
    EXPECT_TRUE(host->Uploads().empty());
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
        {"8378369 bytes", files.WriteSized("over.db", kMaxUpgradeFileSize + 1),
         QStringLiteral("文件") + QString::fromStdString(files.Path("over.db")) + QStringLiteral("大小异常")},
        {"1 byte", files.Write("one.db", "1"), {}},
        {"8378368 bytes", files.WriteSized("limit.db", kMaxUpgradeFileSize), {}},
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
            EXPECT_EQ(host->Uploads().back().data.size(), size_t(GetLocalFileSize(c.path)));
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
