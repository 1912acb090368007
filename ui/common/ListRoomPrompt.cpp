#include "ListRoomPrompt.h"

#include "ErrorMsg.h"
#include "IotClient.h"
#include "MessageDlg.h"
#include "NoRoom.h"
#include "ShownText.h"

bool ListHasRoom(Iot::CIotClient& client, const Iot::SHostList& list)
{
    Iot::CErrorMsg error;
    if (client.HasRoom(list, &error))
        return true;
    if (!ShowIfNoRoom(error))
        ShowError(error);
    return false;
}

bool ShowIfNoRoom(const Iot::CErrorMsg& error)
{
    if (!Iot::IsNoRoomError(error))
        return false;
    // The client's refusal, shown as it names the list and the cap.
    ShowInfo(ShownHostText(error.GetMsg(), kShownMessageChars));
    return true;
}
