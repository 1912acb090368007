// Texts that offer a thing by its id, "[id] name": one builder, for a name
// in the UI's text or in 8-bit bytes as the records hold it. The windows
// take the id back with ParseBracketId (NumberConvert.h).
//
//   IdItemText(12, QStringLiteral("温度"))        // "[12] 温度"
//   IdItemBytes(12, gbkName, buffer, sizeof buffer)
#pragma once

#include <QString>
#include <cstddef>

// "[id] name".
QString IdItemText(qint64 id, const QString& name);
// "[id] name" of 8-bit name bytes into `buffer` (`size` bytes, at least
// one), cut to size - 1 bytes and ended by a NUL; the empty text for a null
// name.
void IdItemBytes(qint64 id, const char* name, char* buffer, std::size_t size);
