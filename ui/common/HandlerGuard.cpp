#include "HandlerGuard.h"

#include <QString>
#include <exception>

#include "ActionDeadline.h"
#include "MessageDlg.h"

bool RunAction(const std::function<void()>& body)
{
    const Iot::CActionDeadline action;
    return RunGuarded(body);
}

void ShowCaughtException()
{
    try {
        throw;
    } catch (const std::exception& e) {
        ShowMessageDlg(QString(), QString::fromUtf8(e.what()), mtError, mbOK, 0);
    } catch (...) {
        ShowMessageDlg(QString(), QStringLiteral("未知错误"), mtError, mbOK, 0);
    }
}
