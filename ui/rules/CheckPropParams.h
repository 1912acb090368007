// ui/rules holds the decisions of the windows that need no widget (no Qt, namespace Rules).
// The check of a property's parameter text ("v0,v1,...") against the
// property's parameter definitions, before the text is sent to a host.
#pragma once

#include <string>
#include <vector>

#include "ErrorMsg.h"
#include "Records.h"

namespace Rules {

// True when `params` fits `defs` (err untouched). False names the first
// fault in `err`: code 2 (-1000 when a string value cannot be converted)
// and the message. The texts are GBK; the positions shown count from 0.
bool CheckPropParams(const Iot::ListDefPropParamDB* defs, std::string params, Iot::CErrorMsg* err);

// The pieces between one-character separators; none for the empty text,
// otherwise one more than there are separators (empty pieces count).
std::vector<std::string> SplitString(std::string text, const std::string& separator);
// Splits at the first `separator`: *before the text up to it, *after the
// text behind it; without separator the whole text and the empty text.
void SplitAtFirst(std::string text, const std::string& separator, std::string* before, std::string* after);
// The first number of the text as a single-precision value, widened; 0
// when the text does not begin with a number.
double StringToDouble(std::string text);
// The index of the first zero unit among the first sizeInBytes / 2 UTF-16
// units, or -1 when there is none. The buffer need not be aligned.
int WideStrLen(const char16_t* buffer, int sizeInBytes);
// Converts GBK text (up to its zero) to UTF-16 into `buffer` (capacity in
// units; no terminating zero written). 0 when at least one unit was
// produced, -1 otherwise (also for the empty text or too small a buffer).
int AnsiToWide(const char* text, char16_t* buffer, int capacity);

} // namespace Rules
