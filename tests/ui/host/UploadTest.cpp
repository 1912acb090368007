// The module firmware upload: the reply rules and texts, and the upload
// from the module list to the fake host's HTTP service.
#include <QDir>
#include <QFile>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <fcntl.h>
#include <sys/stat.h>

#include "GbkText.h"
#include "IntfUpload.h"
#include "IotClient.h"
#include "ModListFixture.h"
#include "ReportList.h"
#include "formIntf.h"

using FakeHost::SHttpReply;

namespace {

std::string Gbk(const char* utf8)
{
    return Tarn::Utf8ToGbk(utf8).gbk;
}

} // namespace

// ---- Reply rules and texts (no network) ----------------------------------------------

TEST(IntfUploadTextTest, ReplyWithErrorMsgAnywhereIsAFailure)
{
    const std::string longText = "<html>error_msg " + std::string(300, 'a') + "</html>";
    struct Case {
        std::string reply;
        bool ok;
        std::string message;
    } cases[] = {
        {"", true, ""},
        {"OK", true, ""},
        {"upgrade done", true, ""},
        {R"({"error_code":1,"error_msg":"x"})", false, "x"},
        {R"({"error_code":0,"error_msg":"y"})", false, "y"},
        {R"({"error_code":7,"error_msg":")" + Gbk("模块忙") + "\"}", false, Gbk("模块忙")},
        {"the word error_msg in a text", false, "the word error_msg in a text"},
        {R"({"error_code":1,"error_msg":""})", false, R"({"error_code":1,"error_msg":""})"},
        {longText, false, longText.substr(0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 40));
        std::string message = "untouched";
        EXPECT_EQ(Iot::JudgeIntfUploadReply(c.reply, &message), c.ok);
        if (!c.ok) {
            EXPECT_EQ(message, c.message);
        }
    }
}

TEST(IntfUploadTextTest, FailureTextIsCutAtACharacterBoundary)
{
    EXPECT_EQ(Iot::IntfPostFailureText("Connection refused"), Gbk("IdHTTP Post失败(Connection refused)"));
    // 200 two-byte characters: the text stops before the character that
    // would not fit and keeps its closing parenthesis.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += Gbk("错");
    const std::string text = Iot::IntfPostFailureText(wide);
    EXPECT_LE(text.size(), 255u);
    const std::string prefix = Gbk("IdHTTP Post失败(");
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ(text.back(), ')');
    const size_t body = text.size() - prefix.size() - 1;
    EXPECT_EQ(body % 2, 0u);
    EXPECT_EQ(text.substr(prefix.size(), body), wide.substr(0, body));
    EXPECT_GE(body, 255u - prefix.size() - 2);
    EXPECT_EQ(Iot::IntfUploadUrl("127.0.0.5", 12), "http://127.0.0.5:8002/UpdateIntf?intf_addr=12");
}

// ---- Upload from the module list ---------------------------------------------------

namespace {

class UploadTest : public ModFixture {
protected:
    void SetUp() override
    {
        ModFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        SetModules({Module(3, 12, 1001, 77)});
    }
    void TearDown() override
    {
        form.reset();
        ModFixture::TearDown();
    }
    void Open()
    {
        form = std::make_unique<TfrmIntf>(nullptr, client.get());
        ASSERT_GE(form->lvIntf->topLevelItemCount(), 1);
        SelectItem(form->lvIntf, form->lvIntf->topLevelItem(0));
        host->ClearLog();
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray EveryByte()
    {
        QByteArray bytes;
        for (int round = 0; round < 3; ++round)
            for (int b = 0; b < 256; ++b)
                bytes.append(static_cast<char>(b));
        bytes.append("\r\n--\r\n", 6); // looks like a boundary start, must go through
        return bytes;
    }
    // Uploads `bytes` and returns the message shown last.
    QString Upload(const QByteArray& bytes = QByteArray("firmware"))
    {
        prompt.Clear();
        SelectItem(form->lvIntf, form->lvIntf->topLevelItem(0));
        prompt.QueueOpenFile(WriteFile(QStringLiteral("fw.bin"), bytes));
        form->tbUpdateInfClick();
        return LastMessage();
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmIntf> form;
};

} // namespace

TEST_F(UploadTest, PostsTheFileAsOnePartToTheModuleAddress)
{
    Open();
    const QByteArray bytes = EveryByte();
    EXPECT_EQ(Upload(bytes), QStringLiteral("升级完成."));
    const auto& files = prompt.Records();
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files[0].kind, CScriptedPrompt::Kind::OpenFile);
    EXPECT_EQ(files[0].filter, QStringLiteral("bin (*.bin)"));

    const auto uploads = FakeHost::HttpUploads(*host);
    ASSERT_EQ(uploads.size(), 1u);
    const FakeHost::SHttpUpload& up = uploads[0];
    EXPECT_EQ(up.method, "POST");
    EXPECT_EQ(up.target, "/UpdateIntf?intf_addr=12");
    EXPECT_EQ(up.intfAddr, "12");
    EXPECT_TRUE(up.complete);
    EXPECT_EQ(up.parts, 1);
    EXPECT_EQ(up.partName, "uploaded_file");
    EXPECT_EQ(up.fileName, "fw.bin");
    EXPECT_EQ(up.contentType, "dat");
    EXPECT_EQ(up.data, bytes.toStdString());
    EXPECT_FALSE(up.HasHeader("Expect"));
    EXPECT_EQ(up.Header("Accept"), "text/html, */*");
    EXPECT_EQ(up.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(up.Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // A successful upload searches the bus again.
    EXPECT_EQ(Count(102), 1);
}

TEST_F(UploadTest, FileNameHasNoFolderAndKeepsItsOwnBytes)
{
    Open();
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    prompt.QueueOpenFile(WriteFile(QStringLiteral("sub/模块固件 v2.bin"), "abc"));
    form->tbUpdateInfClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("升级完成."));
    const auto uploads = FakeHost::HttpUploads(*host);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fileName, "模块固件 v2.bin"); // UTF-8, as the file system has it
    EXPECT_EQ(uploads[0].data, "abc");
}

TEST_F(UploadTest, RepliesDecideSuccess)
{
    Open();
    const std::string notJson = "<p>error_msg: " + Gbk("模块忙") + "</p>";
    struct Case {
        SHttpReply reply;
        QString message;
        bool searched;
    } cases[] = {
        {SHttpReply::Empty(), QStringLiteral("升级完成."), true},
        {SHttpReply::Text("upgrade ok"), QStringLiteral("升级完成."), true},
        {SHttpReply::ErrorJson(1, "x"), QStringLiteral("x"), false},
        {SHttpReply::ErrorJson(7, Gbk("模块忙")), QStringLiteral("模块忙"), false},
        {SHttpReply::Text(notJson), QStringLiteral("<p>error_msg: 模块忙</p>"), false},
        {SHttpReply::Status(500, "boom"), QStringLiteral("IdHTTP Post失败(HTTP/1.1 500 Internal Server Error)"), false},
        // Every status outside 2xx is a failure, whatever its body says.
        {SHttpReply::Status(400, "upgrade ok"), QStringLiteral("IdHTTP Post失败(HTTP/1.1 400 Bad Request)"), false},
        {SHttpReply::Status(403), QStringLiteral("IdHTTP Post失败(HTTP/1.1 403 Forbidden)"), false},
        {SHttpReply::Status(404, "OK"), QStringLiteral("IdHTTP Post失败(HTTP/1.1 404 Not Found)"), false},
        {SHttpReply::Status(413), QStringLiteral("IdHTTP Post失败(HTTP/1.1 413 Payload Too Large)"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        host->ClearLog();
        FakeHost::ScriptHttp(*host, c.reply, 1);
        EXPECT_EQ(Upload(), c.message);
        EXPECT_EQ(prompt.Records().back().type, mtInformation);
        EXPECT_EQ(Count(102), c.searched ? 1 : 0);
    }
}

// `cp B fw.bin` over the chosen file, to the same size, while it is sent:
// the upload fails with a text that names the file, never "升级完成.", and
// the host never gets a whole body of half one file and half the other.
TEST_F(UploadTest, AFileRewrittenWhileSentFailsNamingIt)
{
    Open();
    const QString path = WriteFile(QStringLiteral("fw.bin"), QByteArray(32 << 20, 'a')); // beyond the buffers
    // Dated back, as a file that was there before: the rewrite's time
    // differs from it at any time stamp granularity.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
    SHttpReply reply;
    reply.bodyHookAt = 64 << 10;
    reply.bodyHook = [path] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // in place, no truncation
        ASSERT_EQ(file.write(QByteArray(32 << 20, 'b')), qint64(32 << 20));
    };
    FakeHost::ScriptHttp(*host, reply, 1);
    prompt.Clear();
    prompt.QueueOpenFile(path);
    form->tbUpdateInfClick();
    EXPECT_EQ(LastMessage(), QStringLiteral("IdHTTP Post失败(文件\"fw.bin\"在发送时被改变)"));
    ASSERT_TRUE(FakeHost::WaitForHttpUploads(*host, 1, 5000));
    EXPECT_FALSE(FakeHost::HttpUploads(*host)[0].complete);
    EXPECT_EQ(Count(102), 0);
}

// The upload's own bound, which grows with the file, holds the command in
// place of the action's deadline: an upload that outlasts the action's
// deadline succeeds, and so does the search after it.
TEST_F(UploadTest, TheUploadsBoundHoldsTheCommandInPlaceOfTheActions)
{
    Open();
    // 2 bytes in each 0.4 s
    const Iot::CScopedExchangeDefaults deadlines({.requestDeadlineMs = 1000, .floor = {5, 400}});
    client->SetUploadLimits({.floor = {5, 400}, .boundMs = 5000});
    FakeHost::ScriptHttp(*host, SHttpReply::Trickle(SHttpReply::Text(std::string(15, 'r')), 100), 1); // 1.5 s
    prompt.Clear();
    prompt.QueueOpenFile(WriteFile(QStringLiteral("fw.bin"), "firmware"));
    form->tbUpdateInf->click();
    EXPECT_EQ(prompt.MessageTexts(), QStringList{QStringLiteral("升级完成.")});
    EXPECT_EQ(Count(102), 1);
}

TEST_F(UploadTest, ResetConnectionIsAnHttpFailure)
{
    Open();
    FakeHost::ScriptHttp(*host, SHttpReply::Reset(), 1);
    const QString message = Upload(QByteArray(4 << 20, 'z'));
    // The upload's own words, never the HTTP client's ("Send failure:
    // Connection reset by peer").
    EXPECT_TRUE(message == QStringLiteral("IdHTTP Post失败(发送数据失败)") ||
                message == QStringLiteral("IdHTTP Post失败(接收数据失败)"))
        << message.toStdString();
    EXPECT_EQ(Count(102), 0);
}

TEST_F(UploadTest, StalledReplyEndsAtTheNoDataLimit)
{
    Open();
    client->SetUploadLimits({.noDataMs = 300});
    FakeHost::ScriptHttp(*host, SHttpReply::Stall(), 1);
    const QString message = Upload();
    EXPECT_EQ(message, QStringLiteral("IdHTTP Post失败(接收超时：300毫秒没有数据)"));
    // The host had the whole file before it stalled.
    const auto uploads = FakeHost::HttpUploads(*host);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_TRUE(uploads[0].complete);
}

TEST_F(UploadTest, RefusedConnection)
{
    host->Stop();
    FakeHost::SHostOptions options;
    options.extraServices = false; // no HTTP service: port 8002 refuses
    StartLoggedIn(options);
    SetModules({Module(3, 12, 1001, 77)});
    Open();
    const QString message = Upload();
    EXPECT_EQ(message,
              QStringLiteral("IdHTTP Post失败(连接主机[%1:8002]失败，请检查网络.)")
                  .arg(QString::fromStdString(host->Address())));
    EXPECT_EQ(Count(102), 0);
}

TEST_F(UploadTest, FileThatCannotBeOpenedSendsNothing)
{
    Open();
    prompt.QueueOpenFile(dir.filePath(QStringLiteral("missing.bin")));
    form->tbUpdateInfClick();
    ASSERT_EQ(prompt.MessageTexts().size(), 1);
    EXPECT_TRUE(LastMessage().contains(QStringLiteral("missing.bin"))) << LastMessage().toStdString();
    EXPECT_EQ(prompt.Records().back().type, mtError);

    prompt.Clear();
    prompt.QueueOpenFile(dir.path()); // a folder
    form->tbUpdateInfClick();
    EXPECT_EQ(prompt.MessageTexts().size(), 1);

    // A named pipe is refused at once (it would hold the window for ever).
    const QString pipe = dir.filePath(QStringLiteral("pipe.bin"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    prompt.Clear();
    prompt.QueueOpenFile(pipe);
    form->tbUpdateInfClick();
    ASSERT_EQ(prompt.MessageTexts().size(), 1);
    EXPECT_EQ(LastMessage(), QStringLiteral("无法打开文件 \"%1\". 不是普通文件").arg(pipe));
    EXPECT_EQ(prompt.Records().back().type, mtError);

    // An empty file is refused before anything is sent, saying so.
    const QString empty = WriteFile(QStringLiteral("empty.bin"), QByteArray());
    prompt.Clear();
    prompt.QueueOpenFile(empty);
    form->tbUpdateInfClick();
    ASSERT_EQ(prompt.MessageTexts().size(), 1);
    EXPECT_EQ(LastMessage(), QStringLiteral("无法打开文件 \"%1\". 文件为空").arg(empty));

    prompt.Clear();
    prompt.QueueOpenFile(QString()); // cancelled
    form->tbUpdateInfClick();
    EXPECT_TRUE(prompt.MessageTexts().isEmpty());

    EXPECT_TRUE(FakeHost::HttpUploads(*host).empty());
    EXPECT_TRUE(host->Log().empty());
}
