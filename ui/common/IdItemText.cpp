#include "IdItemText.h"

#include <algorithm>
#include <charconv>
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
    std::memcpy(buffer, item.data(), std::min(item.size(), size - 1));
}

std::optional<qint64> IdOfItemText(const QString& text)
{
    const qsizetype close = text.indexOf(QLatin1String("] "));
    if (!text.startsWith(QLatin1Char('[')) || close < 2)
        return std::nullopt;
    const std::string prefix = text.left(close + 2).toStdString();
    qint64 id = 0;
    const auto [end, error] = std::from_chars(prefix.data() + 1, prefix.data() + prefix.size(), id);
    // Only the builder's own form: no sign but "-", no zeros in front.
    if (error != std::errc() || end != prefix.data() + close || Prefix(id) != prefix)
        return std::nullopt;
    return id;
}
