// The trail of host-level commands that a fake host took, across its request
// service and its upgrade service, for tests of the host commands and the
// host upgrade (which mix requests 3, 4, 7, 8, 10, 11, 213, 903, 904 with
// mode switches and uploads on the upgrade service).
#pragma once

#include <string>
#include <vector>

#include "FakeHost.h"

namespace FakeHost {

// One entry per request in arrival order:
//   "904"                request-service request 904
//   "mode:upgrade"       upgrade-service command 1
//   "mode:normal"        upgrade-service command 3
//   "upload:sqlite.db"   upgrade-service command 2 with the stored name of its head
//   "upgrade:<n>"        any other upgrade-service command
std::vector<std::string> CommandTrail(const CFakeHost& host);

// The JSON body of the last request-service request `number`; empty when none.
std::string LastBody(const CFakeHost& host, int number);

} // namespace FakeHost
