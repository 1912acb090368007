// The readers of each address text: the operator's exactly the form,
// nothing around it; a host's as the C library's "%d" and "%02X" fields read
// it, still without signs or numbers beyond a byte.
#include "AddressText.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

TEST(AddressText, DottedIpTable)
{
    const struct {
        const char* text;
        std::optional<uint32_t> ip;
    } cases[] = {
        {"192.168.1.10", 0xC0A8010Au},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"127.0.0.2", 0x7F000002u},
        {"010.001.0.09", 0x0A010009u}, // decimal, leading zeros within three digits
        {"256.1.1.1", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"1.2.3.999", std::nullopt},
        {"0192.168.1.10", std::nullopt}, // four digits
        {"1.2.3.0004", std::nullopt},
        {"99999999999.1.1.1", std::nullopt},
        {"-1.2.3.4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.-2.3.4", std::nullopt},
        {"1.+2.3.4", std::nullopt},
        {" 1.2.3.4", std::nullopt},
        {"1.2.3.4 ", std::nullopt},
        {"1. 2.3.4", std::nullopt},
        {"1 .2.3.4", std::nullopt},
        {"1.2.3.4\n", std::nullopt},
        {"1.2.3.4xyz", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1..2.3", std::nullopt},
        {"1.x.2.3", std::nullopt},
        {"0x7f.0.0.1", std::nullopt},
        {"127.1", std::nullopt},
        {"", std::nullopt},
        {"\xEF\xBC\x91.2.3.4", std::nullopt}, // full-width 1
        {"1.2.3.\xD9\xA4", std::nullopt}, // Arabic-Indic 4
        {"1.2.3.4\xEF\xBC\x90", std::nullopt}, // full-width 0 after
    };
    for (const auto& c : cases) {
        // The preset is a value that no row expects, so a reader that writes to its output and
        // then refuses the text is caught.
        uint32_t ip = 0x12345678u;
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
        // failing row. The quotes around the text make a leading or trailing space visible in the
        // message.
        EXPECT_EQ(Tarn::ReadDottedIp(c.text, ip), c.ip.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(ip, c.ip.value_or(0x12345678u)) << '"' << c.text << '"';
    }
    // A zero byte ends nothing: the text is taken as a whole.
    uint32_t ip = 7;
    // The explicit length of 8 keeps the zero byte inside the view. Built from the pointer alone,
    // the view would end after seven characters and be the valid text 1.2.3.4.
    EXPECT_FALSE(Tarn::ReadDottedIp(std::string_view("1.2.3.4\0", 8), ip));
    EXPECT_EQ(ip, 7u);
}

// The strict form is six fields of one or two hex digits in either case, joined by colons, with
// nothing before or after. The bytes come out in the order in which they are written.
TEST(AddressText, MacAddressTable)
{
    using Mac = std::array<unsigned char, 6>;
    const struct {
        const char* text;
        // The expected bytes are a std::array because an optional cannot hold a built-in array.
        std::optional<Mac> mac;
    } cases[] = {
        {"46:E4:88:E4:6F:DE", Mac{0x46, 0xE4, 0x88, 0xE4, 0x6F, 0xDE}},
        {"46:e4:88:e4:6f:de", Mac{0x46, 0xE4, 0x88, 0xE4, 0x6F, 0xDE}},
        {"0:1:2:a:B:f", Mac{0, 1, 2, 0x0A, 0x0B, 0x0F}},
        {"FF:FF:FF:FF:FF:FF", Mac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"-1:-1:-1:-1:-1:-1", std::nullopt},
        {"+F:E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F:-1", std::nullopt},
        {" 46:E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F:DE ", std::nullopt},
        {"46: E4:88:E4:6F:DE", std::nullopt},
        {"46 :E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F:DE:-1", std::nullopt},
        {"46:E4:88:E4:6F:DE:00", std::nullopt},
        {"46:E4:88:E4:6F:DEx", std::nullopt},
        {"046:E4:88:E4:6F:DE", std::nullopt}, // three digits
        {"46:E4:88:E4:6F:DEF", std::nullopt},
        {"46:E4:88:E4:6F", std::nullopt},
        {"46-E4-88-E4-6F-DE", std::nullopt},
        {"46.E4.88.E4.6F.DE", std::nullopt},
        {"46E488E46FDE", std::nullopt},
        {"46::88:E4:6F:DE", std::nullopt},
        {"0x4:E4:88:E4:6F:DE", std::nullopt},
        {"G6:E4:88:E4:6F:DE", std::nullopt},
        // The characters next to the hex digits in ASCII.
        {"g6:E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F:Dg", std::nullopt},
        {"46:E4:88:E4:6F:DG", std::nullopt},
        {"/6:E4:88:E4:6F:DE", std::nullopt},
        {"4::E4:88:E4:6F:DE", std::nullopt},
        {"@6:E4:88:E4:6F:DE", std::nullopt},
        {"`6:E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F:D`", std::nullopt},
        {"46:E4:88:E4:6F:D@", std::nullopt},
        {"", std::nullopt},
        {"\xEF\xBC\x94\xEF\xBC\x96:E4:88:E4:6F:DE", std::nullopt}, // full-width 46
        {"46:E4:88:E4:6F:\xD9\xA1", std::nullopt}, // Arabic-Indic 1
        {"\xEF\xAC\x80:E4:88:E4:6F:DE", std::nullopt}, // the ligature "ff"
    };
    for (const auto& c : cases) {
        // No row expects six nines, so they show whether a refused text left the output alone.
        // "46:E4:88:E4:6F:DEF" goes wrong only in its last field, when a reader that stores as it
        // goes would already have changed five bytes.
        unsigned char mac[6] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(Tarn::ReadMacAddress(c.text, mac), c.mac.has_value()) << '"' << c.text << '"';
        // Copied into a std::array so that the comparison is by content; two built-in arrays would
        // be compared by their addresses.
        const Mac got{mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]};
        EXPECT_EQ(got, c.mac.value_or(Mac{9, 9, 9, 9, 9, 9})) << '"' << c.text << '"';
    }
}

// The lenient reader skips white space before a number and ignores what follows the fourth one,
// but the dots must come directly after their numbers. Many rows spell the same address,
// 0x7F000221, so that only the spelling varies.
TEST(AddressText, HostDottedIpTable)
{
    const struct {
        const char* text;
        // The row with 4294967329 guards the range check: cut to 32 bits that number becomes 33,
        // and the text would pass as the valid address 127.0.2.33.
        std::optional<uint32_t> ip;
    } cases[] = {
        {"127.0.2.33", 0x7F000221u},
        {"127.0.2.33 ", 0x7F000221u},
        {" 127.0.2.33", 0x7F000221u},
        {"127.0.2.33\n", 0x7F000221u},
        {"127.0.2.33\r\n", 0x7F000221u},
        {"\t127.\v0. 2.\f33", 0x7F000221u}, // white space before each number
        {"127.0.2.33xyz", 0x7F000221u},
        {"127.0.2.33.44", 0x7F000221u},
        {"127.0.2.33:3333", 0x7F000221u},
        {"127.0.2.33\xEF\xBC\x90", 0x7F000221u}, // a full-width 0 after the fourth number
        {"0127.000.0002.00033", 0x7F000221u}, // as many digits as sent
        {"255.255.255.255", 0xFFFFFFFFu},
        {"0.0.0.0", 0u},
        {"127 .0.2.33", std::nullopt}, // white space before a dot
        {"127.0.2 .33", std::nullopt},
        {"-1.0.2.33", std::nullopt},
        {"+127.0.2.33", std::nullopt},
        {"127.0.2.-33", std::nullopt},
        {"127.0.2. +33", std::nullopt},
        {"256.0.2.33", std::nullopt},
        {"127.0.2.256", std::nullopt},
        {"127.0.2.4294967329", std::nullopt}, // 2^32 + 33
        {"127.0.2.99999999999999999999999", std::nullopt},
        {"127.0.2", std::nullopt},
        {"127.0.2.", std::nullopt},
        {"127.0.2. ", std::nullopt},
        {"127..2.33", std::nullopt},
        {"127,0,2,33", std::nullopt},
        {"0x7f.0.2.33", std::nullopt}, // "0" then "x" where a dot belongs
        {"\xEF\xBC\x91.0.2.33", std::nullopt}, // full-width 1
        {"\xC2\xA0"
         "127.0.2.33",
         std::nullopt}, // no-break space
        {"", std::nullopt},
        {" ", std::nullopt},
        {"\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        uint32_t ip = 0x12345678u;
        EXPECT_EQ(Tarn::ReadHostDottedIp(c.text, ip), c.ip.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(ip, c.ip.value_or(0x12345678u)) << '"' << c.text << '"';
        // The operator's reader takes only the exact form.
        uint32_t strict = 0;
        // Rows that the strict reader refuses are skipped here, since the host's reader may accept
        // more.
        if (Tarn::ReadDottedIp(c.text, strict)) {
            // What the strict reader accepts, the host's table must accept with the same value.
            // The fallback ~strict differs from strict in every bit, so a row that expects a
            // refusal fails here if the strict reader took its text.
            EXPECT_EQ(strict, c.ip.value_or(~strict)) << '"' << c.text << '"';
        }
    }
    // A zero byte after the fourth number is text after it.
    uint32_t ip = 7;
    EXPECT_TRUE(Tarn::ReadHostDottedIp(std::string_view("1.2.3.4\0", 8), ip));
    EXPECT_EQ(ip, 0x01020304u);
    // The same eight bytes go to both readers, so the differing results come only from how each
    // treats text after the address.
    EXPECT_FALSE(Tarn::ReadDottedIp(std::string_view("1.2.3.4\0", 8), ip));
}

// Several texts refused in the strict MAC table are accepted here, such as one with a seventh
// field or with a third digit in the last field: reading stops once six fields are filled. Signs,
// a missing field and other separators are still refused.
TEST(AddressText, HostMacAddressTable)
{
    using Mac = std::array<unsigned char, 6>;
    // Shared by the rows that spell this one address with other letter case, white space or
    // trailing text.
    const Mac de{0x46, 0xE4, 0x88, 0xE4, 0x6F, 0xDE};
    const struct {
        const char* text;
        std::optional<Mac> mac;
    } cases[] = {
        {"46:E4:88:E4:6F:DE", de},
        {"46:E4:88:E4:6F:DE\n", de},
        {"46:E4:88:E4:6F:DE\r\n", de},
        {" 46:e4:88:e4:6f:de ", de},
        {"46: E4:\t88:\nE4:6F: DE", de}, // white space before each field
        {"46:E4:88:E4:6F:DE:00", de}, // text after the sixth field
        {"46:E4:88:E4:6F:DEF", de}, // a field is at most two digits
        {"46:E4:88:E4:6F:DEx", de},
        {"0:1:2:a:B:f", Mac{0, 1, 2, 0x0A, 0x0B, 0x0F}},
        {"46 :E4:88:E4:6F:DE", std::nullopt}, // white space before a colon
        {"046:E4:88:E4:6F:DE", std::nullopt}, // three digits: the third is where the colon belongs
        {"-1:E4:88:E4:6F:DE", std::nullopt},
        {"+F:E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F:-1", std::nullopt},
        {"46:E4:88:E4:6F: +D", std::nullopt},
        {"0x4:E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F", std::nullopt},
        {"46:E4:88:E4:6F:", std::nullopt},
        {"46:E4:88:E4:6F:\n", std::nullopt},
        {"46::88:E4:6F:DE", std::nullopt},
        {"46-E4-88-E4-6F-DE", std::nullopt},
        {"g6:E4:88:E4:6F:DE", std::nullopt},
        {"46:E4:88:E4:6F:g0", std::nullopt},
        {"G6:E4:88:E4:6F:DE", std::nullopt},
        {"/6:E4:88:E4:6F:DE", std::nullopt},
        {"@6:E4:88:E4:6F:DE", std::nullopt},
        {"`6:E4:88:E4:6F:DE", std::nullopt},
        {"\xEF\xBC\x94\xEF\xBC\x96:E4:88:E4:6F:DE", std::nullopt}, // full-width 46
        {"", std::nullopt},
        {"\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // Set afresh for each row, so bytes from an accepted row cannot carry over and hide a
        // write by a refused one.
        unsigned char mac[6] = {9, 9, 9, 9, 9, 9};
        EXPECT_EQ(Tarn::ReadHostMacAddress(c.text, mac), c.mac.has_value()) << '"' << c.text << '"';
        const Mac got{mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]};
        // "46:E4:88:E4:6F:g0" fails at its sixth field, and all six nines must still be there, not
        // five new bytes and one old.
        EXPECT_EQ(got, c.mac.value_or(Mac{9, 9, 9, 9, 9, 9})) << '"' << c.text << '"';
    }
}

} // namespace
