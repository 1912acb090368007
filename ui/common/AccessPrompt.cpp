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

} // namespace

bool PromptAccessCode()
{
    // An empty setting never lets anything through, so do not even ask.
    if (CheckAccessCode(std::string()) == AccessCheck::NotConfigured) {
        ShowNotConfigured();
        return false;
    }
    QString typed;
    if (!InputQuery(QStringLiteral("认证"), QStringLiteral("请输入认证码"), typed, true))
        return false;
    switch (CheckAccessCode(typed.toUtf8().toStdString())) {
    case AccessCheck::Ok:
        return true;
    case AccessCheck::NotConfigured:
        ShowNotConfigured();
        return false;
    case AccessCheck::Wrong:
        break;
    }
    ShowInfo(QStringLiteral("对不起，认证失败."));
    return false;
}
