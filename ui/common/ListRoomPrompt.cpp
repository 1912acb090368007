#include "ListRoomPrompt.h"

#include <QString>

#include "ErrorMsg.h"
#include "IotClient.h"
#include "MessageDlg.h"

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
    return QString();
}

void ShowFull(Iot::EHostList list)
{
    ShowInfo(QStringLiteral("%1个数已达上限%2，不能再添加.").arg(ListName(list)).arg(Iot::kMaxListElements));
}

void ShowAnswerFull(Iot::EHostList list)
{
    ShowInfo(QStringLiteral("%1列表的数据量已接近上限%2MiB，不能再添加.")
                 .arg(ListName(list))
                 .arg(Iot::kMaxRequestAnswer >> 20));
}

} // namespace

bool ListHasRoom(Iot::CIotClient& client, const Iot::SHostList& list)
{
    Iot::CErrorMsg error;
    switch (client.ListRoom(list, &error)) {
    case Iot::EListRoom::Room:
        return true;
    case Iot::EListRoom::Full:
        ShowFull(list.kind);
        return false;
    case Iot::EListRoom::AnswerFull:
        ShowAnswerFull(list.kind);
        return false;
    case Iot::EListRoom::ReadFailed:
        ShowError(error);
        return false;
    }
    return false;
}

bool ShowIfNoRoom(const Iot::CErrorMsg& error, Iot::EHostList list)
{
    if (error.error_code == Iot::kListFullError) {
        ShowFull(list);
        return true;
    }
    if (error.error_code == Iot::kListAnswerFullError) {
        ShowAnswerFull(list);
        return true;
    }
    return false;
}
