/*
 * Puts the same bracketed id before a name, either as a QString or in a fixed byte buffer.
 */
#include "IdItemText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// What stands before the name: "[id] ".
std::string Prefix(qint64 id)
{
    return '[' + std::to_string(id) + "] ";
}

} // namespace

QString IdItemText(qint64 id, const QString& name)
{
    return QString::fromLatin1(Prefix(id)) + name;
}

void IdItemBytes(qint64 id, const char* name, char* buffer, std::size_t size)
{
    std::memset(buffer, 0, size);
    if (name == nullptr)
        return;
    const std::string item = Prefix(id) + name;
    // The memset has already written the ending NUL; a size of 0 would wrap size - 1 round.
    std::memcpy(buffer, item.data(), std::min(item.size(), size - 1));
}
