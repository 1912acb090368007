// ui/rules holds the decisions of the windows that need no widget (no Qt, namespace Rules).
// Reading and writing a device's property: the access letters that allow
// it, and how a value read from the host is laid into the parameter edits.
// Values are GBK as they travel; no GBK character contains the byte ",", so
// a value splits the same before and after it is decoded.
#pragma once

#include <string>
#include <vector>

namespace Rules {

// Access letters of a property: "r" readable, "w" writable (case-sensitive).
bool IsPropReadable(std::string propType);
bool IsPropWritable(std::string propType);

// The texts that a value read from the host puts into the `edits` shown
// parameter edits, from the first edit on: when the value splits at ","
// into exactly `edits` parts, one part for each edit (so that a write
// right after the read, which joins the edits with JoinParamTexts, sends
// the value back); otherwise the whole value, for the first edit only.
// Empty when there are no edits.
std::vector<std::string> ReadValueForEdits(const std::string& value, int edits);

} // namespace Rules
