#include "FormUtils.h"

#include <cstring>

#include "FileVersion.h"
#include "GbkQt.h"

namespace {

// The platform's strict string-to-integer conversion: leading blanks, an
// optional sign, decimal digits and nothing after them, within 32 bits.
bool StrToIntStrict(const QString& text, int& value)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return false;
    long long number = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + (c.unicode() - '0');
        if (number > 2147483648LL)
            return false;
    }
    if (negative)
        number = -number;
    if (number > 2147483647LL || number < -2147483648LL)
        return false;
    value = static_cast<int>(number);
    return true;
}

int StrToIntDef(const QString& text, int fallback)
{
    int value = 0;
    return StrToIntStrict(text, value) ? value : fallback;
}

} // namespace

int ShowMessageDlg(const QString& caption, const QString& text, TMsgDlgType type,
                   TMsgDlgButtons buttons, int /*helpContext*/)
{
    return Prompts().MessageBox(caption, text, type, buttons);
}

int ShowMessageDlg(const QString& caption, const std::string& gbkText, TMsgDlgType type,
                   TMsgDlgButtons buttons, int helpContext)
{
    return ShowMessageDlg(caption, FromGbk(gbkText), type, buttons, helpContext);
}

int ParseBracketId(const QString& text)
{
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0)
        return 0;
    const int count = close - open - 1;
    const QString inner = count > 0 ? text.mid(open + 1, count) : QString();
    int value = 0;
    if (!StrToIntStrict(inner, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(inner).toStdString());
    return value;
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
        parts[taken++] = StrToIntDef(work.left(dot), 0);
        work = work.mid(dot + 1);
    }
    if (taken == 4 && !work.isEmpty())
        return false;
    for (int part : parts) {
        if (part < 0 || part > 255)
            return false;
    }
    return parts[0] != 0 && parts[3] != 0;
}

void GetExeFileVersion(char* buffer)
{
    if (buffer == nullptr)
        return;
    const char* version = Tarn::FileVersion();
    if (version == nullptr || *version == '\0')
        return;
    std::strncpy(buffer, version, 63);
    buffer[63] = '\0';
}

bool IsPropReadable(std::string propType)
{
    return propType.find('r') != std::string::npos;
}

bool IsPropWritable(std::string propType)
{
    return propType.find('w') != std::string::npos;
}

bool RunGuarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ShowMessageDlg(QString(), QString::fromUtf8(e.what()), mtError, mbOK, 0);
    } catch (...) {
        ShowMessageDlg(QString(), QStringLiteral("未知错误"), mtError, mbOK, 0);
    }
    return false;
}
