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

QString FaultText(AccessFileFault fault)
{
    switch (fault) {
    case AccessFileFault::NotRegular:
        return QStringLiteral("不是普通文件");
    case AccessFileFault::WrongOwner:
        return QStringLiteral("不属于root");
    case AccessFileFault::WritableByOthers:
        return QStringLiteral("可被root以外的用户修改");
    case AccessFileFault::TooLarge:
        return QStringLiteral("过大");
    case AccessFileFault::Unreadable:
    case AccessFileFault::None:
        break;
    }
    return QStringLiteral("无法读取");
}

// Whoever could change the file could set the code: say which file and how
// the installer replaces it.
void ShowUntrusted(AccessFileFault fault)
{
    ShowInfo(
        QStringLiteral("认证码文件 %1 %2，不可信任，此操作不可用. 请由安装人员运行 sudo build/app/tarn-set-access-code "
                       "重新设置认证码.")
            .arg(QString::fromLocal8Bit(AccessCodePath().c_str()), FaultText(fault)));
}

// Shows why nothing can be checked; false when a code can be checked.
bool RefusedByTheSetting(AccessCheck check, AccessFileFault fault)
{
    if (check == AccessCheck::NotConfigured)
        ShowNotConfigured();
    else if (check == AccessCheck::Untrusted)
        ShowUntrusted(fault);
    else
        return false;
    return true;
}

} // namespace

bool PromptAccessCode()
{
    // An empty or untrusted setting never lets anything through, so do not
    // even ask.
    AccessFileFault fault = AccessFileFault::None;
    const AccessCheck setting = CheckAccessCode(std::string(), &fault);
    if (RefusedByTheSetting(setting, fault))
        return false;
    QString typed;
    if (!InputQuery(QStringLiteral("认证"), QStringLiteral("请输入认证码"), typed, true))
        return false;
    const AccessCheck check = CheckAccessCode(typed.toUtf8().toStdString(), &fault);
    if (check == AccessCheck::Ok)
        return true;
    if (!RefusedByTheSetting(check, fault))
        ShowInfo(QStringLiteral("对不起，认证失败."));
    return false;
}
