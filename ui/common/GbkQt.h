// QString <-> GBK host text, on top of the platform's GBK layer.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "GbkText.h"

// Host text (GBK) to QString; invalid bytes become U+FFFD.
QString FromGbk(Tarn::GbkView gbk);
// FromGbk of a record's text up to its first zero byte.
QString HostText(const Tarn::GbkString& gbk);

// Typed text to GBK. Returns false, and sets *badChar to the first
// character that GBK cannot hold, when the text cannot be sent as it is.
bool ToGbk(const QString& text, std::string& gbk, QString* badChar = nullptr);

// ToGbk for a field the operator typed: on failure shows a message that
// names the field and the character (through the prompt seam) and
// returns false.
bool ToGbkField(const QString& fieldName, const QString& text, std::string& gbk);

// The length of the text in GBK bytes, or -1 when it cannot be encoded.
long GbkLength(const QString& text);

// Removes the characters up to U+0020 from both ends (keeps U+00A0, U+3000).
QString TrimText(const QString& text);
