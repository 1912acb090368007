/*
 * Gathers the message box, the handler guard and the text conversions that the windows share. Each
 * box ends in the QString form of ShowMessageDlg, which marks the operator's wait and passes the
 * box to the prompt seam. RunAction sets the deadline and runs a body under RunGuarded; what the
 * body throws, such as the EConvertError of StrToInt, reaches ShowCaughtException and becomes an
 * error box. Real numbers are read and written with the separator that SystemDecimalSeparator
 * gives, so an override changes both directions at once.
 */
#include "FormUtils.h"

#include <cstring>
#include <utility>

#include "ErrorMsg.h"
#include "FileVersion.h"
#include "GbkQt.h"
#include "IotClient.h"
#include "LimitedEdit.h"
#include "NumberText.h"

#include <QLocale>

namespace {

int StrToIntDef(const QString& text, int fallback)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

// A null QChar, the initial value, means that no override is set. The value is shared by the whole
// program, so whoever sets it has to put the previous one back.
QChar g_separatorOverride;

} // namespace

int ShowMessageDlg(const QString& caption, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   int /*helpContext*/, TMsgDlgButtons defaultButton)
{
    // Lives until the box has closed, so all the time the operator takes to answer falls within
    // the wait.
    const auto answering = Iot::CActionDeadline::OperatorWait();
    return Prompts().MessageBox(caption, text, type, buttons, defaultButton);
}

int ShowMessageDlg(const QString& caption, const std::string& gbkText, TMsgDlgType type, TMsgDlgButtons buttons,
                   int helpContext, TMsgDlgButtons defaultButton)
{
    return ShowMessageDlg(caption, FromGbk(gbkText), type, buttons, helpContext, defaultButton);
}

void ShowInfo(const QString& text)
{
    ShowMessageDlg(QStringLiteral("提示"), text, mtInformation, mbOK, 0);
}

void ShowError(const Iot::CErrorMsg& error)
{
    ShowMessageDlg(QStringLiteral("错误"), error.GetMsg(), mtInformation, mbOK, 0);
}

void ShowDoneButListUnread(const QString& done, const QString& list, const Iot::CErrorMsg& error)
{
    // The error's text is GBK and is decoded before it is joined to the two UI texts.
    ShowMessageDlg(QStringLiteral("错误"),
                   done + QStringLiteral("，但") + list + QStringLiteral("列表读取失败：") + FromGbk(error.GetMsg()),
                   mtInformation, mbOK, 0);
}

bool ConfirmRemoval(const QString& caption, const QString& text)
{
    // Any result but mrYes counts as a refusal.
    return ShowMessageDlg(caption, text, mtConfirmation, mbYesNo, 0, mbNo) == mrYes;
}

namespace {

// The name of each list in the refusals.
QString ListName(Iot::EHostList list)
{
    switch (list) {
    case Iot::EHostList::RawDevices:
        return QStringLiteral("设备");
    case Iot::EHostList::Modules:
        return QStringLiteral("模块");
    case Iot::EHostList::Areas:
        return QStringLiteral("区域");
    case Iot::EHostList::AppDevices:
        return QStringLiteral("应用设备");
    case Iot::EHostList::LinkRules:
        return QStringLiteral("联动");
    case Iot::EHostList::Phones:
        return QStringLiteral("手机号码");
    }
    // Reached only by a value that is none of the enumerators above.
    return QString();
}

} // namespace

bool ListHasRoom(Iot::CIotClient& client, const Iot::SHostList& list)
{
    Iot::CErrorMsg error;
    // Each refusal shows its own box before false comes back, so a caller only has to stop.
    switch (client.ListRoom(list, &error)) {
    case Iot::EListRoom::Room:
        return true;
    case Iot::EListRoom::Full:
        ShowInfo(QStringLiteral("%1个数已达上限%2，不能再添加.").arg(ListName(list.kind)).arg(Iot::kMaxListElements));
        return false;
    case Iot::EListRoom::AnswerFull:
        // The shift by 20 turns bytes into whole MiB: 8388608 bytes would show as 8.
        ShowInfo(QStringLiteral("%1列表的数据量已接近上限%2MiB，不能再添加.")
                     .arg(ListName(list.kind))
                     .arg(Iot::kMaxRequestAnswer >> 20));
        return false;
    case Iot::EListRoom::ReadFailed:
        ShowError(error);
        return false;
    }
    // A result outside the four cases refuses the add without a message.
    return false;
}

void FocusIfPossible(QWidget* widget)
{
    if (widget->isVisible() && widget->isEnabled())
        widget->setFocus();
}

bool RequiredText(TLabeledEdit* edit, const QString& field, const QString& emptyMessage, std::string& gbk)
{
    if (!ToGbkField(field, TrimText(edit->text()), gbk))
        return false;
    if (gbk.empty()) {
        ShowInfo(emptyMessage);
        edit->setFocus();
        return false;
    }
    return true;
}

int ParseBracketId(const QString& text)
{
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0)
        return 0;
    // For "[12] 温度" the brackets stand at 0 and 3, so count is 2 and "12" is converted. For "[]"
    // count is 0, and for "][" it is -2; both hand an empty string to StrToInt, which throws.
    const int count = close - open - 1;
    return StrToInt(count > 0 ? text.mid(open + 1, count) : QString());
}

bool IsValidIp(std::string ipText)
{
    QString work = QString::fromLatin1(ipText.data(), static_cast<int>(ipText.size())) + QLatin1Char('.');
    int parts[4] = {0, 0, 0, 0};
    int taken = 0;
    while (taken < 4) {
        const int dot = work.indexOf(QLatin1Char('.'));
        if (dot < 0)
            break;
        // A part that is no integer becomes 0 instead of throwing, so in first or last place it
        // fails the final check.
        parts[taken++] = StrToIntDef(work.left(dot), 0);
        work = work.mid(dot + 1);
    }
    // Text left after four parts means there were too many: "1.2.3.4.5" leaves "5." and is
    // refused.
    if (taken == 4 && !work.isEmpty())
        return false;
    for (int part : parts) {
        if (part < 0 || part > 255)
            return false;
    }
    // This also refuses an address with too few parts: "1.2.3" never fills parts[3], which keeps
    // its 0.
    return parts[0] != 0 && parts[3] != 0;
}

void GetExeFileVersion(char* buffer)
{
    if (buffer == nullptr)
        return;
    const char* version = Tarn::FileVersion();
    if (version == nullptr || *version == '\0')
        return;
    // strncpy writes no zero when the version has 63 characters or more, hence the explicit one
    // below. It pads a shorter text with zeros, so all 64 bytes of the buffer are written.
    std::strncpy(buffer, version, 63);
    buffer[63] = '\0';
}

bool RunAction(const std::function<void()>& body)
{
    // Outlives RunGuarded, so the error box of a failed body still opens within the action.
    const Iot::CActionDeadline action;
    return RunGuarded(body);
}

void ShowCaughtException()
{
    try {
        // Rethrows the exception in flight so that the clauses below can sort it by type. With
        // none in flight this would end the program through std::terminate.
        throw;
    } catch (const std::exception& e) {
        ShowMessageDlg(QString(), QString::fromUtf8(e.what()), mtError, mbOK, 0);
    } catch (...) {
        ShowMessageDlg(QString(), QStringLiteral("未知错误"), mtError, mbOK, 0);
    }
}

bool TryStrToInt(const QString& text, int& value)
{
    return Tarn::StrToIntStrict(text.toStdString(), value);
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(Tarn::InvalidIntegerText(text.toStdString()));
    return value;
}

int StrToIntWithHex(const QString& text)
{
    int value = 0;
    if (!Tarn::StrToIntHex(text.toStdString(), value))
        throw EConvertError(Tarn::InvalidIntegerText(text.toStdString()));
    return value;
}

QString IntToStr(long long value)
{
    return QString::number(value);
}

QChar SystemDecimalSeparator()
{
    if (!g_separatorOverride.isNull())
        return g_separatorOverride;
    // A separator that is not exactly one UTF-16 unit cannot be returned as a QChar, so the point
    // is used.
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 ? point[0] : QLatin1Char('.');
}

QChar SetDecimalSeparatorOverride(QChar separator)
{
    // Handing back the old value lets a scoped override restore it, nested ones included.
    return std::exchange(g_separatorOverride, separator);
}

QString FloatToStr(double value)
{
    const QChar separator = SystemDecimalSeparator();
    // The formatter takes a plain char, so a separator outside ASCII is replaced by a point. With
    // a comma, 1.5 is written as "1,5".
    const char c = separator.unicode() < 128 ? static_cast<char>(separator.unicode()) : '.';
    return QString::fromLatin1(Tarn::FloatToStr15(value, c));
}

bool TryStrToSingle(const QString& text, float& value)
{
    const QChar separator = SystemDecimalSeparator();
    if (separator.unicode() >= 128)
        return false;
    return Tarn::StrToSingleText(text.toStdString(), static_cast<char>(separator.unicode()), value);
}
