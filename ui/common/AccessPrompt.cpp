#include "AccessPrompt.h"

#include <QString>
#include <string>

#include "AccessCode.h"
#include "FormUtils.h"
#include "Prompt.h"

namespace {

QString AccessFileName()
{
    return QString::fromLocal8Bit(Tarn::AccessCodePath().c_str());
}

// No code is set, or the file's line cannot be used as one: say which,
// which file, and how the installer sets the code.
void ShowNotConfigured(Tarn::AccessFileFault fault)
{
    const QString file = AccessFileName();
    const QString tool = AccessCodeToolCommand();
    switch (fault) {
    case Tarn::AccessFileFault::NotAHash:
        ShowInfo(QStringLiteral("认证码文件 %1 中的内容不是认证码的散列值(例如手工写入的认证码)，无法使用，此操作不可用. "
                                "请由安装人员运行 %2 重新设置认证码.")
                     .arg(file, tool));
        return;
    case Tarn::AccessFileFault::UnusableHash:
        ShowInfo(QStringLiteral("认证码文件 %1 中的散列值无法在本机校验，此操作不可用. 请由安装人员运行 %2 重新设置认证码.")
                     .arg(file, tool));
        return;
    case Tarn::AccessFileFault::Empty:
        ShowInfo(QStringLiteral("未设置认证码，此操作不可用. 认证码文件 %1 是空的. 请由安装人员运行 %2 设置认证码.")
                     .arg(file, tool));
        return;
    default:
        ShowInfo(QStringLiteral("未设置认证码，此操作不可用. 认证码文件 %1 不存在. 请由安装人员运行 %2 设置认证码.")
                     .arg(file, tool));
        return;
    }
}

QString FaultText(Tarn::AccessFileFault fault)
{
    switch (fault) {
    case Tarn::AccessFileFault::NotRegular:
        return QStringLiteral("不是普通文件");
    case Tarn::AccessFileFault::WrongOwner:
        return QStringLiteral("不属于root");
    case Tarn::AccessFileFault::WritableByOthers:
        return QStringLiteral("可被root以外的用户修改");
    case Tarn::AccessFileFault::TooLarge:
        return QStringLiteral("过大");
    default:
        break;
    }
    return QString();
}

// A file that cannot be read (no permission on it or its folder) is not
// the same as one that cannot be trusted: say which, which file, and how
// the installer replaces it.
void ShowUntrusted(Tarn::AccessFileFault fault)
{
    const QString file = AccessFileName();
    const QString fix = QStringLiteral("请由安装人员运行 %1 重新设置认证码.").arg(AccessCodeToolCommand());
    if (FaultText(fault).isEmpty()) {
        ShowInfo(QStringLiteral("无法读取认证码文件 %1 (当前用户无权读取该文件或其所在文件夹)，此操作不可用. %2")
                     .arg(file, fix));
        return;
    }
    ShowInfo(QStringLiteral("认证码文件 %1 %2，不可信任，此操作不可用. %3").arg(file, FaultText(fault), fix));
}

// Shows why nothing can be checked; false when a code can be checked.
bool RefusedByTheSetting(Tarn::AccessCheck check, Tarn::AccessFileFault fault)
{
    if (check == Tarn::AccessCheck::NotConfigured)
        ShowNotConfigured(fault);
    else if (check == Tarn::AccessCheck::Untrusted)
        ShowUntrusted(fault);
    else
        return false;
    return true;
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
    Tarn::AccessFileFault fault = Tarn::AccessFileFault::None;
    const Tarn::AccessCheck setting = Tarn::CheckAccessCode(std::string(), &fault);
    if (RefusedByTheSetting(setting, fault))
        return false;
    QString typed;
    if (!InputQuery(QStringLiteral("认证"), QStringLiteral("请输入认证码"), typed, true))
        return false;
    const Tarn::AccessCheck check = Tarn::CheckAccessCode(typed.toUtf8().toStdString(), &fault);
    if (check == Tarn::AccessCheck::Ok)
        return true;
    if (!RefusedByTheSetting(check, fault))
        ShowInfo(QStringLiteral("对不起，认证失败."));
    return false;
}
