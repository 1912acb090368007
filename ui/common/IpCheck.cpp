/*
 * Cuts a dotted address at its dots into four numbers, then checks the leftover text and the
 * ranges.
 */
#include "IpCheck.h"

#include <QString>

#include "NumberConvert.h"

namespace {

int StrToIntDef(const QString& text, int fallback)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

} // namespace

bool IsValidIp(std::string ipText)
{
    QString work = QString::fromLatin1(ipText.data(), static_cast<int>(ipText.size())) + QLatin1Char('.');
    int parts[4] = {0, 0, 0, 0};
    int taken = 0;
    while (taken < 4) {
        const int dot = work.indexOf(QLatin1Char('.'));
        if (dot < 0)
            break;
        parts[taken++] = StrToIntDef(work.left(dot), 0);
        work = work.mid(dot + 1);
    }
    if (taken == 4 && !work.isEmpty())
        return false;
    for (int part : parts) {
        if (part < 0 || part > 255)
            return false;
    }
    return parts[0] != 0 && parts[3] != 0;
}
