#include "AccessPrompt.h"

#include <QString>
#include <string>

#include "AccessCode.h"
#include "MessageDlg.h"
#include "Prompt.h"

namespace {

QString AccessFileName()
{
    return QString::fromLocal8Bit(Tarn::AccessCodePath().c_str());
}

// The one sentence that tells how the installer mends the setting: "设置"
// where no code was ever stored, "重新设置" where the stored one is no use.
QString HowToFix(bool setAgain)
{
    return QStringLiteral("请由安装人员运行 %1 %2认证码.")
        .arg(AccessCodeToolCommand(), setAgain ? QStringLiteral("重新设置") : QStringLiteral("设置"));
}

// A file that cannot be trusted: why, which file, and how to mend it.
void ShowUntrusted(const QString& file, const QString& why)
{
    ShowInfo(QStringLiteral("认证码文件 %1 %2，不可信任，此操作不可用. %3").arg(file, why, HowToFix(true)));
}

// When the setting refuses every code, shows why (which file, and how the
// installer mends it) and returns true; returns false, showing nothing, when
// a code can be checked (Checkable) or was checked (Matches, Wrong).
bool ShowRefusalBySetting(Tarn::AccessResult result)
{
    const QString file = AccessFileName();
    switch (result) {
    case Tarn::AccessResult::Checkable:
    case Tarn::AccessResult::Matches:
    case Tarn::AccessResult::Wrong:
        return false;
    case Tarn::AccessResult::Missing:
        ShowInfo(QStringLiteral("未设置认证码，此操作不可用. 认证码文件 %1 不存在. %2").arg(file, HowToFix(false)));
        return true;
    case Tarn::AccessResult::Empty:
        ShowInfo(QStringLiteral("未设置认证码，此操作不可用. 认证码文件 %1 是空的. %2").arg(file, HowToFix(false)));
        return true;
    case Tarn::AccessResult::NotAHash:
        ShowInfo(
            QStringLiteral("认证码文件 %1 中的内容不是认证码的散列值(例如手工写入的认证码)，无法使用，此操作不可用. %2")
                .arg(file, HowToFix(true)));
        return true;
    case Tarn::AccessResult::UnusableHash:
        ShowInfo(QStringLiteral("认证码文件 %1 中的散列值无法在本机校验，此操作不可用. %2").arg(file, HowToFix(true)));
        return true;
    // A file that cannot be read (no permission on it or its folder) is
    // not the same as one that cannot be trusted.
    case Tarn::AccessResult::Unreadable:
        ShowInfo(QStringLiteral("无法读取认证码文件 %1 (当前用户无权读取该文件或其所在文件夹)，此操作不可用. %2")
                     .arg(file, HowToFix(true)));
        return true;
    case Tarn::AccessResult::NotRegular:
        ShowUntrusted(file, QStringLiteral("不是普通文件"));
        return true;
    case Tarn::AccessResult::WrongOwner:
        ShowUntrusted(file, QStringLiteral("不属于root"));
        return true;
    case Tarn::AccessResult::WritableByOthers:
        ShowUntrusted(file, QStringLiteral("可被root以外的用户修改"));
        return true;
    case Tarn::AccessResult::TooLarge:
        ShowUntrusted(file, QStringLiteral("过大"));
        return true;
    }
    return true; // no other value, but refuse should one come
}

} // namespace

QString AccessCodeToolCommand()
{
    return QStringLiteral("sudo " TARN_ACCESS_TOOL_INSTALLED);
}

bool PromptAccessCode()
{
    // A setting that is missing, empty, unusable or untrusted never lets
    // anything through: say so before asking.
    if (ShowRefusalBySetting(Tarn::AccessCodeSetting()))
        return false;
    QString typed;
    if (!InputQuery(QStringLiteral("认证"), QStringLiteral("请输入认证码"), typed, true))
        return false;
    // The setting is read again with the code: it may have changed meanwhile.
    const Tarn::AccessResult result = Tarn::CheckAccessCode(typed.toUtf8().toStdString());
    if (result == Tarn::AccessResult::Matches)
        return true;
    if (!ShowRefusalBySetting(result))
        ShowInfo(QStringLiteral("对不起，认证失败."));
    return false;
}
