#include "ListRoomPrompt.h"

#include "ErrorMsg.h"
#include "IotClient.h"
#include "MessageDlg.h"
#include "NoRoom.h"
#include "ShownText.h"

namespace {

// The client's refusal (SetNoRoomError), shown as it names the list and the
// cap.
void ShowNoRoom(const Iot::CErrorMsg& error)
{
    ShowInfo(ShownHostText(error.GetMsg(), kShownMessageChars));
}

} // namespace

bool ListHasRoom(Iot::CIotClient& client, const Iot::SHostList& list)
{
    Iot::CErrorMsg error;
    const Iot::EListRoom room = client.ListRoom(list, &error);
    if (room == Iot::EListRoom::Room)
        return true;
    if (Iot::SetNoRoomError(list.kind, room, &error))
        ShowNoRoom(error);
    else
        ShowError(error);
    return false;
}

bool ShowIfNoRoom(const Iot::CErrorMsg& error)
{
    if (error.error_code != Iot::kListFullError && error.error_code != Iot::kListAnswerFullError)
        return false;
    ShowNoRoom(error);
    return true;
}
