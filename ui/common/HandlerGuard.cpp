/*
 * Runs a handler's body under a deadline and turns what it throws into the text of an error box.
 */
#include "HandlerGuard.h"

#include <QString>
#include <exception>

#include "ActionDeadline.h"
#include "CaughtFault.h"
#include "MessageDlg.h"
#include "NumberConvert.h"

bool RunAction(const std::function<void()>& body)
{
    const Iot::CActionDeadline action;
    return RunGuarded(body);
}

void ShowCaughtException()
{
    ShowMessageDlg(QString(), CaughtExceptionText(), mtError, mbOK, 0);
}

QString CaughtExceptionText(const QString& unknown)
{
    try {
        // Rethrown only to sort it by type; the exception must still be in flight when CaughtFault
        // is asked below.
        throw;
    } catch (const EConvertError& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        const Iot::SCaughtFault fault = Iot::CaughtFault();
        switch (fault.kind) {
        case Iot::SCaughtFault::EKind::NoMemory:
            return QStringLiteral("申请内存失败");
        case Iot::SCaughtFault::EKind::Conversion:
            return QString::fromUtf8(fault.text);
        // Leaves the switch and ends at the caller's `unknown` text.
        case Iot::SCaughtFault::EKind::Other:
            break;
        }
    }
    return unknown;
}
