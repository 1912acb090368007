// The refusal of an add to a host's list that has no room for one record
// more (CIotClient::ListRoom): one text for the client's refusal and for
// the windows' question before a prompt, naming the list and its cap.
#pragma once

#include "ErrorMsg.h"
#include "HostLists.h"
#include "RequestTable.h"

namespace Iot {

// Codes of an add that the client refused before its request, its list
// having no room for it: EListRoom::Full and EListRoom::AnswerFull.
constexpr int kListFullError = -1002;
constexpr int kListAnswerFullError = -1003;

// For EListRoom::Full and EListRoom::AnswerFull: sets `error` to the
// refusal of an add to a list of `kind`, kListFullError with
// "<list>个数已达上限100000，不能再添加." or kListAnswerFullError with
// "<list>列表的数据量已接近上限16MiB，不能再添加." (GBK; the list "设备",
// "模块", "区域", "应用设备", "联动" or "手机号码"), and returns true.
// Otherwise leaves `error` as it is and returns false.
bool SetNoRoomError(EHostList kind, EListRoom room, CErrorMsg* error);

// Whether `error` is such a refusal (by its code).
bool IsNoRoomError(const CErrorMsg& error);

} // namespace Iot
