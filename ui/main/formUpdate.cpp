/*
 * Collects up to four local files and sends them to one host as a single upgrade job. The dialog
 * checks each ticked file for existence and size, writes its path into the job and runs a copy of
 * that job under the busy window. There UpdateHostProc turns the steps of RunHostUpgrade into
 * progress texts and its failure, or an exception, into one closing message. A script and a
 * database file exclude each other, which the click handlers of their two boxes enforce.
 */
#include "formUpdate.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <optional>

#include "ButtonKeys.h"
#include "DialogPlace.h"
#include "ErrorMsg.h"
#include "ActionDeadline.h"
#include "FileReason.h"
#include "FormFields.h"
#include "HandlerGuard.h"
#include "MessageDlg.h"
#include "Prompt.h"
#include "formWait.h"
#include "GbkQt.h"
#include "RegularFile.h"
#include "ShownText.h"

namespace {

// Paths are held as UTF-8 bytes, the form btnUpdateClick produces with toUtf8, so they are decoded
// the same way for display.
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
QString OpenFaultText(const std::string& path, const Tarn::SFileReason& reason)
{
    return QStringLiteral("打开文件") + PathText(path) +
        QStringLiteral("失败(%1)").arg(QString::fromUtf8(reason.Text()));
}

// A size that could not be read arrives as an empty optional and is refused like one out of range.
// The emptiness test must stay first, because the value is dereferenced after it.
bool SizeAcceptable(const std::optional<int64_t>& size)
{
    return size && Iot::kUpgradeFileSizes.Holds(*size);
}

QString FileFaultText(const std::string& path, const Iot::SSendFileFault& fault)
{
    // The last kind leaves the switch by break and gets the text below it, so the function returns
    // a message even for a value outside the listed ones.
    switch (fault.kind) {
    case Iot::ESendFileFault::Unreadable:
        // The reason is optional in the fault; a default one stands in when none was recorded, so
        // the message can still be built.
        return OpenFaultText(path, fault.reason.value_or(Tarn::SFileReason{}));
    case Iot::ESendFileFault::Size:
        return SizeFaultText(path);
    case Iot::ESendFileFault::SizeChanged:
        return QStringLiteral("文件") + PathText(path) + QStringLiteral("在读取时改变了大小，没有发送");
    case Iot::ESendFileFault::Changed:
        break;
    }
    return QStringLiteral("文件") + PathText(path) + QStringLiteral("在读取时改变了，没有发送");
}

void Post(TfrmWait* window, int code, const QString& text)
{
    if (window != nullptr)
        PostWaitEvent(window, code, text);
}

} // namespace

// Takes the size from the stat data of the opened file instead of asking by path a second time. A
// path that OpenRegularFile refuses gives an empty result, not zero, so callers can tell it from
// an empty file.
std::optional<int64_t> GetLocalFileSize(const std::string& path)
{
    struct stat st { };
    const int fd = Tarn::OpenRegularFile(path, &st, nullptr);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    return int64_t(st.st_size);
}

// NormalMode is handled by the line after the switch, which also serves as the fallback for an
// unlisted step.
QString UpgradeStepText(Iot::EHostUpgradeStep step)
{
    switch (step) {
    case Iot::EHostUpgradeStep::Script:
        return QStringLiteral("上传增量脚本，请稍候...");
    case Iot::EHostUpgradeStep::UpgradeMode:
        return QStringLiteral("切换到升级模式中，请稍候...");
    case Iot::EHostUpgradeStep::Database:
        return QStringLiteral("升级DB文件，请稍候...");
    case Iot::EHostUpgradeStep::MainProgram:
        return QStringLiteral("升级主程序，请稍候...");
    case Iot::EHostUpgradeStep::WebPackage:
        return QStringLiteral("升级WEB包，请稍候...");
    case Iot::EHostUpgradeStep::NormalMode:
        break;
    }
    return QStringLiteral("切换到正常模式中，请稍候...");
}

// Which members of the fault are read depends on its kind: File uses the path and file fault,
// Script and Host use the host's message, and NoMemory uses neither. Script differs from Host only
// by the prefix naming the script.
QString UpgradeFaultText(const Iot::SHostUpgradeFault& fault)
{
    using EKind = Iot::SHostUpgradeFault::EKind;
    switch (fault.kind) {
    case EKind::File:
        return FileFaultText(fault.path, fault.file);
    case EKind::NoMemory:
        return QStringLiteral("申请内存失败");
    case EKind::Script:
        return QStringLiteral("执行增量脚本失败:") + ShownHostText(fault.host.GetMsg(), kShownMessageChars);
    case EKind::Host:
        break;
    }
    return ShownHostText(fault.host.GetMsg(), kShownMessageChars);
}

// Runs as the busy window's task. Progress events may be many, but the outcome is gathered in
// `fault` and posted once at the end, so a returned failure and a thrown exception both reach the
// operator as WaitFailed.
void UpdateHostProc(TfrmWait* window, const Iot::SHostUpgrade& job)
{
    std::optional<QString> fault;
    try {
        const auto failure = Iot::RunHostUpgrade(
            job, [window](Iot::EHostUpgradeStep step) { Post(window, WaitProgress, UpgradeStepText(step)); });
        if (failure)
            fault = UpgradeFaultText(*failure);
    } catch (...) {
        // Catching everything here keeps an exception from leaving the task without a closing
        // event.
        fault = CaughtExceptionText();
    }
    if (fault)
        Post(window, WaitFailed, *fault);
    else
        Post(window, WaitDone, QString());
}

// ---------------------------------------------------------------- dialog

TfrmUpdate::TfrmUpdate(QWidget* owner, std::string host) : QDialog(owner)
{
    SetUpDialog(
        this,
        {.name = "frmUpdate", .caption = QStringLiteral("在线升级"), .size = {537, 225}, .font = TDialogFont::Tahoma});

    // The widget members are given as pointers to pointers, because the widgets do not exist yet
    // when the table is built; the loop creates them and stores each address through its row.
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
        // The four rows start at 20, 56, 92 and 128. The last one ends at 149, above the button at
        // 180, so a fifth row at 164 would overlap it.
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

    // The host is set once here and survives every later reset of the job in btnUpdateClick.
    job.host = host;
    setWindowTitle(QStringLiteral("在线升级[") + QString::fromStdString(host) + QStringLiteral("]"));
}

TfrmUpdate::~TfrmUpdate() = default;

void TfrmUpdate::ChooseFile(QLineEdit* edit, const QString& filter)
{
    // A cancelled prompt leaves the box's text as it was. The chosen path is not checked here,
    // since the operator can also type into the box; btnUpdateClick checks both alike.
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

// The box just clicked gives way: with the database already ticked, ticking the script unticks the
// script again and keeps the earlier choice. ckbDBClick mirrors this, so the two must be changed
// together.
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
    // Clears the paths of an earlier attempt while keeping host and limits. Without this, a file
    // that was ticked last time and is unticked now would still be in the job. The new value is
    // complete before it is assigned, so reading `job` on the right is sound.
    job = Iot::SHostUpgrade{.host = job.host, .limits = job.limits};

    struct Item {
        QCheckBox* check;
        QLineEdit* edit;
        std::string* path;
    };
    // Each path pointer leads into `job` itself, so storing through it fills the job directly.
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
    // Stops at the first bad file and puts the focus in its box. Unticked items are skipped,
    // whatever their box contains, and their paths stay empty in the job.
    for (const Item& item : items) {
        if (!item.check->isChecked())
            continue;
        const QByteArray native = TrimText(item.edit->text()).toUtf8();
        const std::string path(native.constData(), size_t(native.size()));
        std::error_code ec;
        // With the error code passed in, a failed lookup yields false instead of throwing, so it
        // is reported as a missing file. An empty box is caught first and gets the same message.
        if (path.empty() || !std::filesystem::exists(std::filesystem::path(path), ec)) {
            ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("文件") + PathText(path) + QStringLiteral("不存在"),
                           mtInformation, mbOK, 0);
            FocusIfPossible(item.edit);
            return;
        }
        // Refuses an unsuitable file before anything is sent. The upgrade can still report a size
        // fault or a change later, because the file may be altered between this check and its
        // reading.
        if (!SizeAcceptable(GetLocalFileSize(path))) {
            ShowMessageDlg(QStringLiteral("提示"), SizeFaultText(path), mtInformation, mbOK, 0);
            FocusIfPossible(item.edit);
            return;
        }
        *item.path = path;
    }

    // Uploads keep their own bounds in place of the action's deadline: each
    // exchange of the upgrade has its own, an upload's (the SQL script's
    // too) sized from what it sends by the job's upload limits
    // (Iot::SUploadLimits::BoundMs).
    const auto uploads = Iot::CActionDeadline::Lifted();
    // The lambda holds its own copy of the job, so the task does not depend on the dialog's
    // member.
    const SWaitEvent result =
        TfrmWait::Run([upgrade = job](TfrmWait* window) { UpdateHostProc(window, upgrade); }, nullptr);
    if (result.code != 0) {
        ShowMessageDlg(QStringLiteral("错误"), result.text, mtInformation, mbOK, 0);
        return;
    }
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("升级完成."), mtInformation, mbOK, 0);
    // Reached only after success. The earlier returns leave the dialog open with its ticks and
    // paths, so the operator can correct something and try again.
    done(QDialog::Accepted);
}
