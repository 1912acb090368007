#include "formUpdate.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "ErrorMsg.h"
#include "FileSnapshot.h"
#include "ActionDeadline.h"
#include "IotClient.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "Prompt.h"
#include "formWait.h"
#include "GbkQt.h"
#include "RegularFile.h"
#include "Sleeper.h"
#include "ShownText.h"

namespace {

QString PathText(const std::string& path)
{
    return QString::fromUtf8(path.data(), qsizetype(path.size()));
}

QString SizeFaultText(const std::string& path)
{
    return QStringLiteral("文件") + PathText(path) + QStringLiteral("大小异常");
}

// "打开文件<path>失败(<reason>)": the reason in the operator's words
// (FileReason.h).
QString OpenFaultText(const std::string& path, const std::string& reason)
{
    return QStringLiteral("打开文件") + PathText(path) + QStringLiteral("失败(%1)").arg(QString::fromUtf8(reason));
}

bool SizeAcceptable(int64_t size)
{
    return size >= 1 && size <= kMaxUpgradeFileSize;
}

// One file of the host's software that the upgrade uploads.
struct UploadItem {
    const std::string* path;
    const char* progress;
    const char* storedName;
    const char* command;
};

void Post(TfrmWait* window, int code, const QString& text)
{
    if (window != nullptr)
        PostWaitEvent(window, code, text);
}

// A file of the upgrade, read whole before the first request.
struct SLoadedFile {
    const UploadItem* item;
    std::vector<char> data;
};

// Reads the file of `item` whole into `loaded`; false with the reason in
// `fault`.
bool LoadUploadFile(const UploadItem& item, SLoadedFile* loaded, QString* fault)
{
    const std::string& path = *item.path;
    const int64_t size = GetLocalFileSize(path);
    if (!SizeAcceptable(size)) {
        *fault = SizeFaultText(path);
        return false;
    }
    loaded->item = &item;
    try {
        loaded->data.reserve(size_t(size));
    } catch (const std::bad_alloc&) {
        *fault = QStringLiteral("申请内存失败");
        return false;
    }
    // Only a file read whole, unchanged, is sent: a short read sends
    // nothing.
    return ReadWholeFile(path, size, &loaded->data, fault);
}

// The steps of the upgrade; returns false with the failure text in `fault`.
bool RunUpgrade(TfrmWait* window, const SHostUpgrade& job, QString* fault)
{
    Iot::CErrorMsg err;
    const std::string& host = job.host;

    // Every chosen file is taken whole before the first request: a file
    // that cannot be read leaves the host as it was (no script run, no
    // mode switched).
    std::string script;
    if (!job.sqlPath.empty() && !ReadSqlScript(job.sqlPath, &script, fault))
        return false;
    const UploadItem items[] = {
        {&job.dbPath, "升级DB文件，请稍候...", "sqlite.db", "cp -f sqlite.db sqlite.db.src;rm -f sql_*"},
        {&job.mainPath, "升级主程序，请稍候...", "TarnServer", "chmod 777 *"},
        {&job.webPath, "升级WEB包，请稍候...", "web.tar.gz", "rm -rf /web/*;tar -xzf web.tar.gz -C /"},
    };
    std::vector<SLoadedFile> files;
    for (const UploadItem& item : items) {
        if (item.path->empty())
            continue;
        files.emplace_back();
        if (!LoadUploadFile(item, &files.back(), fault))
            return false;
    }

    if (!job.sqlPath.empty()) {
        Post(window, WaitProgress, QStringLiteral("上传增量脚本，请稍候..."));
        Iot::SSql sql;
        sql.SetSqls(script);
        auto client = std::make_unique<Iot::CIotClient>(host);
        if (client->ExecSql(&sql, &err) != 0) {
            *fault = QStringLiteral("执行增量脚本失败:") + ShownHostText(err.GetMsg(), kShownMessageChars);
            return false;
        }
    }

    Post(window, WaitProgress, QStringLiteral("切换到升级模式中，请稍候..."));
    if (Iot::CIotClient::SwitchHostMode(host, true, &err) != 0) {
        *fault = ShownHostText(err.GetMsg(), kShownMessageChars);
        return false;
    }
    Tarn::FixedPause(1000);

    for (SLoadedFile& file : files) {
        const UploadItem& item = *file.item;
        Post(window, WaitProgress, QString::fromUtf8(item.progress));
        UpgradeFileHead head;
        std::memset(&head, 0, sizeof head);
        std::strncpy(head.name, item.storedName, sizeof head.name - 1);
        std::strncpy(head.command, item.command, sizeof head.command - 1);
        head.size = int32_t(file.data.size());
        if (Iot::CIotClient::UploadHostFile(host, file.data.data(), &head, &err) != 0) {
            *fault = ShownHostText(err.GetMsg(), kShownMessageChars);
            return false;
        }
        // Sent: its memory goes before the next upload.
        std::vector<char>().swap(file.data);
    }

    Post(window, WaitProgress, QStringLiteral("切换到正常模式中，请稍候..."));
    if (Iot::CIotClient::SwitchHostMode(host, false, &err) != 0) {
        *fault = ShownHostText(err.GetMsg(), kShownMessageChars);
        return false;
    }
    Tarn::FixedPause(2000);
    return true;
}

} // namespace

int64_t GetLocalFileSize(const std::string& path)
{
    struct stat st { };
    const int fd = Tarn::OpenRegularFile(path, &st, nullptr);
    if (fd < 0)
        return -1;
    ::close(fd);
    return int64_t(st.st_size);
}

namespace {

QString SizeChangedText(const std::string& path)
{
    return QStringLiteral("文件") + PathText(path) + QStringLiteral("在读取时改变了大小，没有发送");
}

// Reads the whole file at `path` into `bytes` as one snapshot; `size` is
// the size it must have (-1: any). An empty text on success, else the
// fault (and `bytes` empty).
template <class Bytes>
QString ReadSnapshot(const std::string& path, int64_t size, Bytes* bytes)
{
    bytes->clear();
    Tarn::CFileSnapshot file;
    std::string reason;
    if (!file.Open(path, &reason))
        return OpenFaultText(path, reason);
    if (size >= 0 && file.Size() != size)
        return SizeChangedText(path);
    bytes->resize(size_t(file.Size()));
    if (file.ReadAll(bytes->data()))
        return QString();
    bytes->clear();
    if (!file.Changed())
        return OpenFaultText(path, Tarn::FileReasonText(Tarn::TFileReason::ReadFailed));
    const int64_t now = GetLocalFileSize(path);
    if (now >= 0 && now != file.Size())
        return SizeChangedText(path);
    return QStringLiteral("文件") + PathText(path) + QStringLiteral("在读取时改变了，没有发送");
}

bool Done(const QString& text, QString* fault)
{
    if (fault != nullptr)
        *fault = text;
    return text.isEmpty();
}

} // namespace

bool ReadWholeFile(const std::string& path, int64_t size, std::vector<char>* data, QString* fault)
{
    if (size < 0) {
        // The size could not be taken: the open tells why.
        Tarn::CFileSnapshot file;
        std::string reason;
        if (file.Open(path, &reason))
            reason = Tarn::FileReasonText(Tarn::TFileReason::ReadFailed);
        return Done(OpenFaultText(path, reason), fault);
    }
    return Done(ReadSnapshot(path, size, data), fault);
}

bool ReadSqlScript(const std::string& path, std::string* text, QString* fault)
{
    std::string raw;
    if (!Done(ReadSnapshot(path, -1, &raw), fault))
        return false;
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\n')
            continue;
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        out.push_back(c);
    }
    *text = std::move(out);
    return true;
}

void UpdateHostProc(TfrmWait* window, const SHostUpgrade& job)
{
    QString fault;
    bool ok = false;
    try {
        ok = RunUpgrade(window, job, &fault);
    } catch (const std::exception& e) {
        fault = QString::fromLocal8Bit(e.what());
    }
    if (ok)
        Post(window, WaitDone, QString());
    else
        Post(window, WaitFailed, fault);
}

// ---------------------------------------------------------------- dialog

TfrmUpdate::TfrmUpdate(QWidget* owner, std::string host) : QDialog(owner)
{
    SetUpDialog(
        this,
        {.name = "frmUpdate", .caption = QStringLiteral("在线升级"), .size = {537, 225}, .font = TDialogFont::Tahoma});

    struct Row {
        QCheckBox** check;
        const char* checkName;
        const char* caption;
        QLineEdit** edit;
        const char* editName;
        QToolButton** button;
        const char* buttonName;
        QLabel** label;
        const char* labelName;
        const char* suffix;
    };
    const Row rows[] = {
        {&ckbSql, "ckbSql", "增量脚本", &edSql, "edSql", &sbtnSql, "sbtnSql", &Label4, "Label4", "(后缀:sql)"},
        {&ckbDB, "ckbDB", "升级DB文件", &edDB, "edDB", &sbtnDB, "sbtnDB", &Label3, "Label3", "(后缀:db)"},
        {&ckbMain, "ckbMain", "升级主程序", &edMain, "edMain", &sbtnMain, "sbtnMain", &Label2, "Label2", "(后缀:bin)"},
        {&ckbWeb, "ckbWeb", "升级WEB包", &edWeb, "edWeb", &sbtnWeb, "sbtnWeb", &Label1, "Label1", "(后缀:gz)"},
    };
    int top = 20;
    for (const Row& row : rows) {
        auto* check = new QCheckBox(QString::fromUtf8(row.caption), this);
        check->setObjectName(QString::fromLatin1(row.checkName));
        check->setGeometry(20, top, 100, 21);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(row.editName));
        edit->setGeometry(125, top, 300, 21);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(row.buttonName));
        button->setText(QStringLiteral("..."));
        button->setGeometry(430, top, 23, 21);
        auto* label = new QLabel(QString::fromUtf8(row.suffix), this);
        label->setObjectName(QString::fromLatin1(row.labelName));
        label->setGeometry(460, top, 70, 21);
        *row.check = check;
        *row.edit = edit;
        *row.button = button;
        *row.label = label;
        top += 36;
    }
    btnUpdate = new QPushButton(QStringLiteral("升级"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setGeometry(231, 180, 75, 25);
    // Not a default button: Return in a path box must not start the upgrade.
    SetNoDefaultButton(btnUpdate);

    ConnectGuarded(btnUpdate, &QPushButton::clicked, this, &TfrmUpdate::btnUpdateClick);
    ConnectGuarded(sbtnSql, &QToolButton::clicked, this, &TfrmUpdate::sbtnSqlClick);
    ConnectGuarded(sbtnDB, &QToolButton::clicked, this, &TfrmUpdate::sbtnDBClick);
    ConnectGuarded(sbtnMain, &QToolButton::clicked, this, &TfrmUpdate::sbtnMainClick);
    ConnectGuarded(sbtnWeb, &QToolButton::clicked, this, &TfrmUpdate::sbtnWebClick);
    // Only a click by the operator runs these: unticking by the program does not.
    ConnectGuarded(ckbSql, &QCheckBox::clicked, this, &TfrmUpdate::ckbSqlClick);
    ConnectGuarded(ckbDB, &QCheckBox::clicked, this, &TfrmUpdate::ckbDBClick);

    job.host = host;
    setWindowTitle(QStringLiteral("在线升级[") + QString::fromStdString(host) + QStringLiteral("]"));
}

TfrmUpdate::~TfrmUpdate() = default;

void TfrmUpdate::ChooseFile(QLineEdit* edit, const QString& filter)
{
    QString path;
    if (PromptOpenFile(QString(), filter, path))
        edit->setText(path);
}

void TfrmUpdate::sbtnSqlClick()
{
    ChooseFile(edSql, QStringLiteral("sql (*.sql)"));
}
void TfrmUpdate::sbtnDBClick()
{
    ChooseFile(edDB, QStringLiteral("DB (*.db)"));
}
void TfrmUpdate::sbtnMainClick()
{
    ChooseFile(edMain, QStringLiteral("bin (*.bin)"));
}
void TfrmUpdate::sbtnWebClick()
{
    ChooseFile(edWeb, QStringLiteral("gz (*.gz)"));
}

void TfrmUpdate::ckbSqlClick()
{
    if (ckbSql->isChecked() && ckbDB->isChecked()) {
        ckbSql->setChecked(false);
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("不能同时升级更新脚本和DB数据库."), mtInformation, mbOK,
                       0);
    }
}

void TfrmUpdate::ckbDBClick()
{
    if (ckbSql->isChecked() && ckbDB->isChecked()) {
        ckbDB->setChecked(false);
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("不能同时升级更新脚本和DB数据库."), mtInformation, mbOK,
                       0);
    }
}

void TfrmUpdate::btnUpdateClick()
{
    job = SHostUpgrade{job.host, {}, {}, {}, {}};

    struct Item {
        QCheckBox* check;
        QLineEdit* edit;
        std::string* path;
    };
    const Item items[] = {
        {ckbSql, edSql, &job.sqlPath},
        {ckbDB, edDB, &job.dbPath},
        {ckbMain, edMain, &job.mainPath},
        {ckbWeb, edWeb, &job.webPath},
    };
    bool any = false;
    for (const Item& item : items)
        any = any || item.check->isChecked();
    if (!any) {
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("请选择要升级的文件."), mtInformation, mbOK, 0);
        return;
    }
    for (const Item& item : items) {
        if (!item.check->isChecked())
            continue;
        const QByteArray native = TrimText(item.edit->text()).toUtf8();
        const std::string path(native.constData(), size_t(native.size()));
        std::error_code ec;
        if (path.empty() || !std::filesystem::exists(std::filesystem::path(path), ec)) {
            ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("文件") + PathText(path) + QStringLiteral("不存在"),
                           mtInformation, mbOK, 0);
            FocusIfPossible(item.edit);
            return;
        }
        if (!SizeAcceptable(GetLocalFileSize(path))) {
            ShowMessageDlg(QStringLiteral("提示"), SizeFaultText(path), mtInformation, mbOK, 0);
            FocusIfPossible(item.edit);
            return;
        }
        *item.path = path;
    }

    // Uploads keep their own bounds in place of the action's deadline: each
    // exchange of the upgrade has its own, an upload's (the SQL script's
    // too) sized from what it sends (Iot::UploadBoundMs).
    const auto uploads = Iot::CActionDeadline::Lifted();
    const SWaitEvent result =
        TfrmWait::Run([upgrade = job](TfrmWait* window) { UpdateHostProc(window, upgrade); }, nullptr);
    if (result.code != 0) {
        ShowMessageDlg(QStringLiteral("错误"), result.text, mtInformation, mbOK, 0);
        return;
    }
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("升级完成."), mtInformation, mbOK, 0);
    done(QDialog::Accepted);
}
