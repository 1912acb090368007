// Texts that offer a thing by its id, "[id] name": one builder, for a name
// in the UI's text or in 8-bit bytes as the records hold it, and one reader
// that takes the id back.
//
//   IdItemText(12, QStringLiteral("温度"))        // "[12] 温度"
//   IdItemBytes(12, gbkName, buffer, sizeof buffer)
//   IdOfItemText(QStringLiteral("[12] 温度"))     // 12
#pragma once

#include <QString>
#include <cstddef>
#include <optional>

// "[id] name".
QString IdItemText(qint64 id, const QString& name);
// "[id] name" of 8-bit name bytes into `buffer` (`size` bytes, at least
// one), cut to size - 1 bytes and ended by a NUL; the empty text for a null
// name.
void IdItemBytes(qint64 id, const char* name, char* buffer, std::size_t size);

// The id of a text as the builder makes it: "[", the id in decimal (a "-"
// before a negative one), "] " and the name; nothing for any other text.
std::optional<qint64> IdOfItemText(const QString& text);
