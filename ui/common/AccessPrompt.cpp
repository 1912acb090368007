#include "AccessPrompt.h"

#include <QString>
#include <string>

#include "AccessCode.h"
#include "FormUtils.h"
#include "Prompt.h"

namespace {

void ShowNotConfigured()
{
    ShowInfo(QStringLiteral("未设置认证码，此操作不可用. 请由安装人员设置认证码."));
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
    case Tarn::AccessFileFault::Unreadable:
    case Tarn::AccessFileFault::None:
        break;
    }
    return QString();
}

// A file that cannot be read (no permission on it or its folder) is not
// the same as one that cannot be trusted: say which, which file, and how
// the installer replaces it.
void ShowUntrusted(Tarn::AccessFileFault fault)
{
    const QString file = QString::fromLocal8Bit(Tarn::AccessCodePath().c_str());
    const QString fix = QStringLiteral("请由安装人员运行 %1 重新设置认证码.").arg(AccessCodeToolCommand());
    if (fault == Tarn::AccessFileFault::Unreadable || fault == Tarn::AccessFileFault::None) {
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
        ShowNotConfigured();
    else if (check == Tarn::AccessCheck::Untrusted)
        ShowUntrusted(fault);
    else
        return false;
    return true;
}

} // namespace

QString AccessCodeToolCommand()
{
    return QStringLiteral("sudo %1 (源码树中: sudo %2)")
        .arg(QStringLiteral(TARN_ACCESS_TOOL_INSTALLED), QStringLiteral(TARN_ACCESS_TOOL_BUILT));
}

bool PromptAccessCode()
{
    // An empty or untrusted setting never lets anything through, so do not
    // even ask.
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
