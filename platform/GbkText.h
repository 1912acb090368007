// Text exchanged with hosts is GBK (code page 936); the UI works in Unicode.
// Every conversion between the two goes through these functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ScopedSeam.h"

namespace Tarn {

// GBK bytes as they are, by the names that say so: a parameter or a
// member declared with one of these takes the hosts' code page and
// converts nothing, so a readable (UTF-8) text handed to it would be shown
// or sent garbled. Every function and member that takes GBK this way is
// declared with one (the project's source check finds them by these names
// and holds every text handed to them to the wire table).
using GbkString = std::string;
using GbkView = std::string_view;
using GbkChars = const char*; // a GBK text, a printf format in GBK

// Host text to UTF-8. Lenient: a byte that does not start a valid GBK
// character (a broken trail byte, a lone lead byte at the end) becomes
// U+FFFD and decoding goes on with the next byte. Never fails.
std::string GbkToUtf8(GbkView gbk);

// Host text to UTF-16, with the same lenient rules as GbkToUtf8.
std::u16string GbkToUtf16(GbkView gbk);

// Host text to UTF-16 as it is shown, cut before it is converted: the whole
// text when it has at most `limit` characters, else its first `limit` - 1
// characters and "…" (U+2026), `limit` UTF-16 units in all. Only the bytes
// that the shown characters can take are read (a GBK character takes at
// most two: at most 2 * limit + 2 bytes), however long the text is; the
// same lenient rules as GbkToUtf8.
std::u16string GbkToUtf16Shown(GbkView gbk, std::size_t limit);

// Sees the number of bytes of every GBK text handed to the decoder (tests:
// what a conversion read). Null: nothing is told. Returns the observer it
// replaces.
using GbkDecodeObserver = void (*)(std::size_t bytes);
GbkDecodeObserver SetGbkDecodeObserver(GbkDecodeObserver observer);
using CScopedGbkDecodeObserver = CScopedSeam<&SetGbkDecodeObserver>;

// The outcome of a strict encoding of typed text into GBK.
struct SGbkEncoded {
    bool ok = false; // true when every character could be encoded
    std::string gbk; // the GBK bytes (complete only when ok)
    char32_t badChar = 0; // the first character GBK cannot hold (U+FFFD for broken UTF-8)
    std::size_t badOffset = 0; // its byte offset in the UTF-8 input
};

// Typed text (UTF-8) to GBK. Strict: the first character that GBK cannot
// hold stops the conversion and is reported; nothing is replaced by "?".
SGbkEncoded Utf8ToGbk(std::string_view utf8);

// The number of bytes the UTF-8 text takes once encoded in GBK, or -1 when
// a character cannot be encoded. Byte limits of host fields (30 bytes for
// names, ...) are checked against this count.
long GbkByteLength(std::string_view utf8);

// UTF-16 <-> UTF-8 helpers (unpaired surrogates become U+FFFD).
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Appends the UTF-8 form of one code point; a surrogate or a point past
// U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);
// Appends the UTF-8 form of any point up to U+10FFFF, a surrogate alone
// included (as JSON readers write a lone \u escape).
void AppendUtf8Point(std::string& out, char32_t cp);

} // namespace Tarn
