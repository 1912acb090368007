// The question before an add: does the host's list take one record more?
#pragma once

namespace Iot {
class CIotClient;
struct SHostList;
} // namespace Iot

// Before an add to `list`: true when the client says the host's list takes
// one record more (CIotClient::ListRoom); otherwise the operator is told,
// naming the list ("设备" say) and the limit, or why the list could not be
// read, and false comes back.
bool ListHasRoom(Iot::CIotClient& client, const Iot::SHostList& list);
