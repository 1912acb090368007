/*
 * Converts text between GBK, UTF-8 and UTF-16, with iconv for the GBK side and hand-written code
 * for the Unicode forms. GBK is decoded to UTF-8 first, and the UTF-16 functions pass that result
 * on through Utf8ToUtf16. Decoding replaces bad bytes and goes on, while encoding stops at the
 * first character it cannot convert and reports where. The iconv descriptors are kept per thread
 * and reset before a conversion; the only state shared between threads is the atomic decode
 * observer.
 */
#include "GbkText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace Tarn {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char16_t kEllipsis = 0x2026;

std::atomic<GbkDecodeObserver> decodeObserver{nullptr};

// One iconv descriptor per direction and thread, opened on first use.
class CIconv {
public:
    CIconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        // iconv_open signals failure with (iconv_t)-1, not null. Throwing here means the
        // destructor never closes that value, and the next call on this thread tries to open
        // again.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("本系统不能转换GBK编码(iconv)");
    }
    ~CIconv() { iconv_close(cd_); }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    iconv_t Reset()
    {
        // Null buffers put the descriptor back in its initial state, so nothing left from an
        // earlier or failed conversion reaches the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

CIconv& Decoder()
{
    // A descriptor carries conversion state, so two threads must not use the same one at once.
    thread_local CIconv decoder("UTF-8", "GBK");
    return decoder;
}

CIconv& Encoder()
{
    thread_local CIconv encoder("GBK", "UTF-8");
    return encoder;
}

// Reads one code point of UTF-8 at text[pos]; advances pos. A malformed
// sequence gives U+FFFD and advances by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes; a lower result is an overlong form. C0
    // 80 decodes to 0, below 0x80, and is refused.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // pos + extra is the index of the sequence's last byte, so it must lie inside the text before
    // the loop reads it.
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        ++pos; // truncated sequence
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    // Surrogates are filtered here because AppendUtf8Point would encode them as they are.
    AppendUtf8Point(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp);
}

// The lead byte tells the length and each later byte carries six bits: U+4E2D becomes E4 B8 AD.
void AppendUtf8Point(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string GbkToUtf8(GbkView gbk)
{
    std::string out;
    if (gbk.empty())
        return out;
    // Loaded once, so the pointer tested is the one called even if another thread swaps the
    // observer in between.
    if (const GbkDecodeObserver observer = decodeObserver.load(std::memory_order_relaxed))
        observer(gbk.size());
    // A GBK byte never needs more than 3 bytes of UTF-8 (U+FFFD included).
    std::string buffer(gbk.size() * 3 + 4, '\0');
    iconv_t cd = Decoder().Reset();
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    while (inLeft > 0) {
        const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen with the bound above
        // EILSEQ or EINVAL: one byte that starts no valid character.
        static const char kFffd[] = "\uFFFD"; // its three bytes of UTF-8
        if (outLeft < 3)
            break;
        for (int i = 0; i < 3; ++i)
            *outPtr++ = kFffd[i];
        outLeft -= 3;
        // iconv leaves `in` at the offending byte. Skipping just that one keeps a valid byte after
        // it: 81 20 41 gives U+FFFD, a space and "A".
        ++in;
        --inLeft;
        cd = Decoder().Reset();
    }
    buffer.resize(buffer.size() - outLeft);
    return buffer;
}

std::u16string GbkToUtf16(GbkView gbk)
{
    return Utf8ToUtf16(GbkToUtf8(gbk));
}

std::u16string GbkToUtf16Shown(GbkView gbk, std::size_t limit)
{
    if (limit == 0)
        return {};
    // The first limit + 1 characters lie within these bytes, whole: enough
    // to tell whether the text has more than `limit`.
    const std::size_t prefix = 2 * limit + 2;
    // The cut may split a character at the end of the prefix, but that one is never shown. With
    // limit 3 the prefix is 8 bytes, at least four characters, of which two are kept before the
    // ellipsis.
    const bool longer = gbk.size() > prefix;
    std::u16string text = GbkToUtf16(gbk.substr(0, prefix));
    if (!longer && text.size() <= limit)
        return text;
    std::size_t keep = std::min(text.size(), limit - 1);
    // The result is then one unit shorter than `limit`.
    if (keep > 0 && keep < text.size() && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep; // never half a surrogate pair
    text.resize(keep);
    text += kEllipsis;
    return text;
}

GbkDecodeObserver SetGbkDecodeObserver(GbkDecodeObserver observer)
{
    return decodeObserver.exchange(observer);
}

SGbkEncoded Utf8ToGbk(std::string_view utf8)
{
    SGbkEncoded result;
    if (utf8.empty()) {
        result.ok = true;
        return result;
    }
    // A character never needs more GBK bytes than it has UTF-8 bytes.
    std::string buffer(utf8.size() + 4, '\0');
    iconv_t cd = Encoder().Reset();
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) {
        // iconv stops with `in` at the first character it could not convert, so the distance from
        // the start is its offset. DecodeUtf8 advances the copy `pos`, leaving badOffset as it is.
        result.badOffset = static_cast<std::size_t>(in - utf8.data());
        std::size_t pos = result.badOffset;
        result.badChar = pos < utf8.size() ? DecodeUtf8(utf8, pos) : kReplacement;
        buffer.resize(buffer.size() - outLeft);
        result.gbk = std::move(buffer);
        return result;
    }
    // Flush any shift state (none for GBK, but harmless).
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    buffer.resize(buffer.size() - outLeft);
    result.ok = true;
    result.gbk = std::move(buffer);
    return result;
}

long GbkByteLength(std::string_view utf8)
{
    SGbkEncoded encoded = Utf8ToGbk(utf8);
    return encoded.ok ? static_cast<long>(encoded.gbk.size()) : -1;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half gives ten bits: D83D DE00 is 0x10000 + 0xF400 + 0x200 = U+1F600. An
            // unpaired half skips this and becomes U+FFFD in AppendUtf8.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no sequence gives more UTF-16 units than it has bytes, and a malformed
    // byte gives one.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = DecodeUtf8(text, pos);
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

} // namespace Tarn
