/*
 * Converts host text between GBK and QString and prepares typed text for sending. Decoding goes
 * through UTF-16 and encoding through UTF-8. ToGbk only reports a character that does not fit,
 * while ToGbkField builds on it and tells the operator.
 */
#include "GbkQt.h"

#include <algorithm>

#include "MessageDlg.h"
#include "GbkText.h"
#include "Trim.h"

QString FromGbk(Tarn::GbkView gbk)
{
    // Bytes below 0x80 are the same characters in GBK as in ASCII.
    if (std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
    const std::u16string text = Tarn::GbkToUtf16(gbk);
    return QString::fromStdU16String(text);
}

QString HostText(const Tarn::GbkString& gbk)
{
    return FromGbk(gbk.c_str());
}

bool ToGbk(const QString& text, std::string& gbk, QString* badChar)
{
    const QByteArray utf8 = text.toUtf8();
    Tarn::SGbkEncoded encoded = Tarn::Utf8ToGbk(std::string_view(utf8.constData(), utf8.size()));
    if (!encoded.ok) {
        if (badChar) {
            // Built from the whole code point, because a character above U+FFFF takes two QChars.
            const char32_t cp = encoded.badChar;
            *badChar = QString::fromUcs4(&cp, 1);
        }
        return false;
    }
    // The output is written only on success; after a failure the caller's string still holds its
    // old text.
    gbk = std::move(encoded.gbk);
    return true;
}

bool ToGbkField(const QString& fieldName, const QString& text, std::string& gbk)
{
    QString bad;
    if (ToGbk(text, gbk, &bad))
        return true;
    ShowMessageDlg(QStringLiteral("错误"), QStringLiteral("%1中的字符“%2”无法发送到主机，请修改。").arg(fieldName, bad),
                   mtInformation, mbOK, 0);
    return false;
}

long GbkLength(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Counts bytes, not characters: "设备1" has a length of 5, two for each Chinese character and
    // one for the digit.
    return Tarn::GbkByteLength(std::string_view(utf8.constData(), utf8.size()));
}

QString TrimText(const QString& text)
{
    const std::u16string trimmed = Tarn::Trim(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
    return QString::fromStdU16String(trimmed);
}
