// A small machine room for a person who tries the client against the
// tarn-fakehost program: module and device types numbered as the hosts
// number them, a built-in IP module, an RS232/RS485 module with devices on
// its ports and an I/O module, two areas with one application device of
// each kind of live view, properties with values, a linkage rule, alarms
// and an alarm phone number. The tests keep the host's smaller built-in
// tables and fill what they need themselves.
#pragma once

namespace FakeHost {

class CFakeHost;

// Replaces the host's tables with the sample. Takes the host's lock.
void FillSampleHost(CFakeHost& host);

} // namespace FakeHost
