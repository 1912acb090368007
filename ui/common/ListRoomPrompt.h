// The question before an add: does the host's list take one record more?
#pragma once

namespace Iot {
class CErrorMsg;
class CIotClient;
struct SHostList;
} // namespace Iot

// Before an add to `list`, ahead of the prompt or dialog that fills it in:
// true when the client says the host's list takes one record more
// (CIotClient::HasRoom); otherwise the operator is told, in the text of
// the client's own refusal (Iot::SetNoRoomError: it names the list, "设备"
// say, and the limit), or why the list could not be read, and false comes
// back.
bool ListHasRoom(Iot::CIotClient& client, const Iot::SHostList& list);

// After an add failed: when the client refused it unsent for want of room
// (the host's list counted again after the operator's input), the operator
// is told its text, as ListHasRoom tells it, and true comes back; any other
// failure is left to the caller (false).
bool ShowIfNoRoom(const Iot::CErrorMsg& error);
