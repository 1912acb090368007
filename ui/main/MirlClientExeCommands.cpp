// The host-level commands of the host list: mode switch, driver-service
// reset, hardware clock, reboot, host type, log level, polling, the host
// upgrade and the host clock dialogs.
#include "MirlClientExe.h"

#include <QString>
#include <QTreeWidgetItem>

#include <memory>
#include <string>

#include "AccessPrompt.h"
#include "DialogPlace.h"
#include "ErrorMsg.h"
#include "MessageDlg.h"
#include "NumberConvert.h"
#include "GbkQt.h"
#include "IotClient.h"
#include "Prompt.h"
#include "Sleeper.h"
#include "formTime.h"
#include "formUpdate.h"
#include "formWait.h"
#include "ShownText.h"

namespace {

// Lets the tasks below run without a window: a null one drops the message and the work itself goes
// on unchanged.
void Post(TfrmWait* window, int code, const QString& text)
{
    if (window != nullptr)
        PostWaitEvent(window, code, text);
}

} // namespace

// The wait tasks below take the host's address (and mode) by value.
void SwitchHostModeProc(TfrmWait* window, const std::string& host, bool toUpgradeMode)
{
    Post(window, WaitProgress,
         toUpgradeMode ? QStringLiteral("切换到升级模式中，请稍候...") : QStringLiteral("切换到正常模式中，请稍候..."));
    // The call reports through two channels: a non-zero return marks the failure and `err` carries
    // the host's text, which is read only in that case.
    Iot::CErrorMsg err;
    if (Iot::CIotClient::SwitchHostMode(host, toUpgradeMode, &err) != 0) {
        Post(window, WaitFailed, ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    // Only an accepted switch reaches the pause, since a refusal has already returned with
    // WaitFailed. WaitDone is posted after the pause, so the caller does not rewrite the row's
    // mode before it is over.
    Tarn::FixedPause(1000);
    Post(window, WaitDone, QString());
}

// Sends nothing to the host: tbResetDSClick has already made the request and seen it accepted
// before it runs this task. That is why there is no address parameter and no WaitFailed path; the
// task only fills the waiting time.
void ResetDriverServiceProc(TfrmWait* window)
{
    Post(window, WaitProgress, QStringLiteral("重置驱动服务中，请稍候..."));
    Tarn::FixedPause(4000);
    Post(window, WaitDone, QString());
}

void EnableHwClockProc(TfrmWait* window, const std::string& host)
{
    Post(window, WaitProgress, QStringLiteral("启用硬件时钟中，请稍候..."));
    // The client is made inside the task and freed when it returns, so no connection object is
    // shared with the handler that started it. Only the address crosses over.
    auto client = std::make_unique<Iot::CIotClient>(host);
    Iot::CErrorMsg err;
    // Each branch posts one closing event, and tbHDTimeClick tells success from failure by its
    // code alone.
    if (client->EnableHwClock(&err) != 0)
        Post(window, WaitFailed, ShownHostText(err.GetMsg(), kShownMessageChars));
    else
        Post(window, WaitDone, QString());
}

// Ends with WaitDone whether or not the host answered, so popRebootClick has no failure to look
// for and drops the result.
void RebootHostProc(TfrmWait* window, const std::string& host)
{
    Post(window, WaitProgress, QStringLiteral("尝试重启中，请稍候..."));
    auto client = std::make_unique<Iot::CIotClient>(host);
    Iot::CErrorMsg err;
    // A host that reboots may not answer: the result is not looked at.
    (void)client->RebootHost(&err);
    // The pause is taken after the request in every case, which keeps the busy window up while the
    // host goes down.
    Tarn::FixedPause(5000);
    Post(window, WaitDone, QString());
}

// ---- Handlers ----------------------------------------------------------------------

namespace {

// Callers that give no type get the information style; the log level and polling commands pass
// mtWarning for a refused request.
void ShowError(const QString& text, TMsgDlgType type = mtInformation)
{
    ShowMessageDlg(QStringLiteral("错误"), text, type, mbOK, 0);
}

// A question that removes nothing: Return answers Yes. (A question before
// wiping a host goes through ConfirmRemoval.)
bool Confirm(const QString& caption, const QString& text)
{
    // Only an explicit Yes counts. No, or any other result the dialog may return, makes this false
    // and the calling command stops before it contacts the host.
    return ShowMessageDlg(caption, text, mtConfirmation, mbYesNo, 0, mbYes) == mrYes;
}

} // namespace

// Shared body of the two mode commands. It keeps the row rather than just the record, because a
// successful switch has to rewrite the row's shown mode as well. The order matters: the host must
// confirm first, and a failure leaves row and record showing the old mode.
static void SwitchMode(TfrmMain* form, bool toUpgrade)
{
    QTreeWidgetItem* row = form->SelectedRow();
    if (row == nullptr || form->RowHost(row) == nullptr) {
        ShowNoHostSelected();
        return;
    }
    // The address is turned into a string of its own here, and the lambda captures it by value, so
    // the task never reads the host record.
    const std::string host = Iot::IpToString(form->RowHost(row)->ip);
    const SWaitEvent result =
        TfrmWait::Run([host, toUpgrade](TfrmWait* window) { SwitchHostModeProc(window, host, toUpgrade); }, nullptr);
    // Anything but WaitDone is treated as a failure, and its text is what SwitchHostModeProc
    // posted with WaitFailed.
    if (result.code != WaitDone) {
        ShowError(result.text);
        return;
    }
    // The row (and its record, so a refill shows the same) takes the new mode.
    form->SetRowWorkMode(row, toUpgrade ? 1 : 0);
}

void TfrmMain::popUpdateModeClick()
{
    SwitchMode(this, true);
}

void TfrmMain::popNormalModeClick()
{
    SwitchMode(this, false);
}

// Works in three stages: a confirmation, the reset request itself, then a busy window that merely
// waits. The request is made directly in this handler, so a refusal is shown at once and the
// waiting window never opens for it.
void TfrmMain::tbResetDSClick()
{
    const Iot::SSearchInfo* host = SelectedHost();
    if (host == nullptr) {
        ShowNoHostSelected();
        return;
    }
    // The reset deletes all data on the host, so it asks through ConfirmRemoval and not through
    // Confirm, whose Return key answers Yes.
    if (!ConfirmRemoval(QStringLiteral("警告"),
                        QStringLiteral("重置驱动服务，将删除所有数据，恢复到出厂状态，是否继续?")))
        return;
    auto client = std::make_unique<Iot::CIotClient>(Iot::IpToString(host->ip));
    Iot::CErrorMsg err;
    if (client->ResetDriverService(&err) != 0) {
        ShowError(ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    // The host needs a few seconds for the reset; the operator waits here.
    (void)TfrmWait::Run(ResetDriverServiceProc, nullptr);
    ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("重置驱动服务完成."), mtInformation, mbOK, 0);
}

// Runs the request inside the busy window and reports either outcome. The list shows nothing about
// the hardware clock, so no row is changed afterwards.
void TfrmMain::tbHDTimeClick()
{
    const Iot::SSearchInfo* host = SelectedHost();
    if (host == nullptr) {
        ShowNoHostSelected();
        return;
    }
    const std::string address = Iot::IpToString(host->ip);
    const SWaitEvent result =
        TfrmWait::Run([address](TfrmWait* window) { EnableHwClockProc(window, address); }, nullptr);
    if (result.code != WaitDone)
        ShowError(result.text);
    else
        ShowMessageDlg(QStringLiteral("成功"), QStringLiteral("启用硬件时钟完成."), mtInformation, mbOK, 0);
}

void TfrmMain::popRebootClick()
{
    const Iot::SSearchInfo* host = SelectedHost();
    if (host == nullptr) {
        ShowNoHostSelected();
        return;
    }
    // Asked before the busy window opens, because RebootHostProc sends the request without any
    // further question.
    if (!Confirm(QStringLiteral("确认"), QStringLiteral("确定要重启主板么?")))
        return;
    const std::string address = Iot::IpToString(host->ip);
    (void)TfrmWait::Run([address](TfrmWait* window) { RebootHostProc(window, address); }, nullptr);
}

// Every check comes before the client is made: a selected row, the access code, a number, then its
// range. The row and its record are changed last, only once the host has accepted the type, so the
// list does not show a type the host refused.
void TfrmMain::popModRoomTypeClick()
{
    QTreeWidgetItem* row = SelectedRow();
    if (row == nullptr || RowHost(row) == nullptr) {
        ShowNoHostSelected();
        return;
    }
    const std::string address = Iot::IpToString(RowHost(row)->ip);
    // A false result ends the command without a message from here, before the type is even asked
    // for.
    if (!PromptAccessCode())
        return;
    QString text;
    if (!InputQuery(QStringLiteral("设置主机类型"), QStringLiteral("0:5100 1:5016 2:5100S"), text))
        return;
    int type = 0;
    if (!TryStrToInt(text, type)) {
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("请输入有效的数字"), mtInformation, mbOK, 0);
        return;
    }
    // Text that is no number has already been turned away with its own message, so this test sees
    // a converted value. For example, "abc" stops above, "3" and "-1" stop here, and "2" goes on
    // to the host.
    if (type < 0 || type > 2) {
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("请输入0到2的数字"), mtInformation, mbOK, 0);
        return;
    }
    auto client = std::make_unique<Iot::CIotClient>(address);
    Iot::CErrorMsg err;
    if (client->SetHostType(type, &err) != 0) {
        ShowError(ShownHostText(err.GetMsg(), kShownMessageChars));
        return;
    }
    SetRowHostType(row, type);
}

void TfrmMain::popSetLogLevelClick()
{
    const Iot::SSearchInfo* host = SelectedHost();
    if (host == nullptr) {
        ShowNoHostSelected();
        return;
    }
    // The prompt opens with 2 filled in, so confirming it unchanged sends level 2.
    QString text = QStringLiteral("2");
    if (!InputQuery(QStringLiteral("日志级别  (数值越大,信息越多)"),
                    QStringLiteral("1:错误信息; 2:重要信息; 3:调试信息 4:全部调试信息"), text))
        return;
    int level = 0;
    // The conversion is tested first, so `level` is compared only when it holds the typed number.
    // Unlike the host type command, one message covers both faults: "x", "0" and "5" all end here,
    // while "1" to "4" pass.
    if (!TryStrToInt(text, level) || level < 1 || level > 4) {
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("请输入1到4的数字"), mtInformation, mbOK, 0);
        return;
    }
    auto client = std::make_unique<Iot::CIotClient>(Iot::IpToString(host->ip));
    // SetLogLevel takes a record rather than a plain number, so the checked level is packed into
    // one first.
    Iot::SLogLevel record;
    record.SetLogLevel(level);
    Iot::CErrorMsg err;
    if (client->SetLogLevel(&record, &err) != 0)
        ShowError(ShownHostText(err.GetMsg(), kShownMessageChars), mtWarning);
    else
        ShowMessageDlg(QStringLiteral("提示"), QStringLiteral("设置日志级别完成."), mtInformation, mbOK, 0);
}

// Shared body of the two polling commands; `on` decides the question, the value sent and the
// closing text. The request runs directly in the handler, without a busy window.
static void SetPolling(TfrmMain* form, bool on)
{
    const Iot::SSearchInfo* host = form->SelectedHost();
    if (host == nullptr) {
        ShowNoHostSelected();
        return;
    }
    // Only switching off asks for confirmation. With `on` true the first test fails and no
    // question appears.
    if (!on && !Confirm(QStringLiteral("确认"), QStringLiteral("确定要关闭主动轮询么?")))
        return;
    auto client = std::make_unique<Iot::CIotClient>(Iot::IpToString(host->ip));
    Iot::SEnable record;
    record.SetEnable(on ? 1 : 0);
    Iot::CErrorMsg err;
    if (client->EnablePolling(&record, &err) != 0)
        ShowError(ShownHostText(err.GetMsg(), kShownMessageChars), mtWarning);
    else
        ShowMessageDlg(QStringLiteral("提示"),
                       on ? QStringLiteral("打开主动轮询完成.") : QStringLiteral("关闭主动轮询完成."), mtInformation,
                       mbOK, 0);
}

void TfrmMain::popCloseRollPollingClick()
{
    SetPolling(this, false);
}

void TfrmMain::popOpenRollPollingClick()
{
    SetPolling(this, true);
}

void TfrmMain::tbTimeClick()
{
    const Iot::SSearchInfo* host = SelectedHost();
    if (host == nullptr) {
        ShowNoHostSelected();
        return;
    }
    // The dialog keeps just a raw pointer to this client and uses it for each read and set, so the
    // client must outlive it. The inner block destroys the dialog first, while the client still
    // exists.
    auto client = std::make_unique<Iot::CIotClient>(Iot::IpToString(host->ip));
    {
        TfrmTime dialog(this, client.get());
        ExecModal(&dialog);
    }
}

void TfrmMain::btUpdateClick()
{
    const Iot::SSearchInfo* host = SelectedHost();
    if (host == nullptr) {
        ShowNoHostSelected();
        return;
    }
    // Takes the address as text and no client: the dialog stores it in its upgrade job, which
    // RunHostUpgrade later works from.
    TfrmUpdate dialog(this, Iot::IpToString(host->ip));
    ExecModal(&dialog);
}
