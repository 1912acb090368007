// The check of a dotted IPv4 address that the host dialogs share.
#pragma once

#include <string>

// True for a dotted IPv4 address of four parts 0..255 whose first and
// fourth parts are not 0 (an empty or non-numeric middle part counts as 0).
bool IsValidIp(std::string ipText);
