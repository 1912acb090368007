/*
 * Hands UTF-8 copies of Qt texts to the Tarn readers; the throwing forms turn a failed read into
 * EConvertError. Real numbers take their separator from one process-wide override, else from the
 * system locale, asked afresh on each call.
 */
#include "NumberConvert.h"

#include <QLocale>

#include <algorithm>
#include <utility>

#include "NumberText.h"

namespace {

QChar g_separatorOverride;

} // namespace

int ParseBracketId(const QString& text)
{
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0)
        return 0;
    // "[12] x" has brackets at 0 and 3, so count is 2. "][" gives 0 - 1 - 1 = -2, which becomes an
    // empty text that StrToInt refuses.
    const int count = close - open - 1;
    return StrToInt(count > 0 ? text.mid(open + 1, count) : QString());
}

bool TryStrToInt(const QString& text, int& value)
{
    return Tarn::StrToIntStrict(text.toStdString(), value);
}

int StrToInt(const QString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(Tarn::InvalidIntegerText(text.toStdString()));
    return value;
}

int StrToIntWithHex(const QString& text)
{
    int value = 0;
    if (!Tarn::StrToIntHex(text.toStdString(), value))
        throw EConvertError(Tarn::InvalidIntegerText(text.toStdString()));
    return value;
}

QString IntToStr(long long value)
{
    return QString::number(value);
}

bool AllAsciiDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QChar SystemDecimalSeparator()
{
    if (!g_separatorOverride.isNull())
        return g_separatorOverride;
    const QString point = QLocale::system().decimalPoint();
    // A decimal point that is not exactly one UTF-16 unit falls back to a point.
    return point.size() == 1 ? point[0] : QLatin1Char('.');
}

QChar SetDecimalSeparatorOverride(QChar separator)
{
    return std::exchange(g_separatorOverride, separator);
}

QString FloatToStr(double value)
{
    const QChar separator = SystemDecimalSeparator();
    const char c = separator.unicode() < 128 ? static_cast<char>(separator.unicode()) : '.';
    return QString::fromLatin1(Tarn::FloatToStr15(value, c));
}

bool TryStrToSingle(const QString& text, float& value)
{
    const QChar separator = SystemDecimalSeparator();
    // Tested before the cast below, which would narrow U+066B to 0x6B, the letter k.
    if (separator.unicode() >= 128)
        return false;
    return Tarn::StrToSingleText(text.toStdString(), static_cast<char>(separator.unicode()), value);
}
