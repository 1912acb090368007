// ui/rules holds the decisions of the windows that need no widget (no Qt, namespace Rules).
// The checks of the module list's commands that need no window: the range
// of bus addresses and the serial number formed from a batch and a
// sequence number.
#pragma once

namespace Rules {

// Bus addresses a module may be given.
inline constexpr int kIntfAddrFirst = 1;
inline constexpr int kIntfAddrLast = 65534;

// The serial number of `batch` and `number`: the batch's decimal digits
// followed by the number's, the number with at least four digits (batch 12,
// number 34 give 120034). False when that text is no number within 31 bits.
bool ModuleSerialNumber(int batch, int number, int& serial);

} // namespace Rules
