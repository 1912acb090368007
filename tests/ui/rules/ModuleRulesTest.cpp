// The module list's serial-number check, without a window.
#include <gtest/gtest.h>

#include <climits>

#include "ModuleRules.h"

namespace {

TEST(ModuleRules, SerialNumberJoinsBatchAndPaddedNumber)
{
    // The serial is the batch's digits followed by the number padded to at least four: 12 and 34
    // give 120034, 5 and 12345 give 512345. 214748 with 3647 lands exactly on INT_MAX, and one
    // more is refused.
    const struct {
        int batch;
        int number;
        bool ok;
        int serial;
    } cases[] = {
        {12, 34, true, 120034},     {1, 1, true, 10001},       {1, 123, true, 10123},
        {999, 9999, true, 9999999}, {5, 12345, true, 512345},  {214748, 3647, true, INT_MAX},
        {214748, 3648, false, 0},   {999999, 99999, false, 0}, {INT_MAX, INT_MAX, false, 0},
        {-1, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.batch) + "/" + std::to_string(c.number));
        // A refused pair must leave the output untouched, which the -7 shows.
        int serial = -7;
        EXPECT_EQ(Rules::ModuleSerialNumber(c.batch, c.number, serial), c.ok);
        EXPECT_EQ(serial, c.ok ? c.serial : -7);
    }
}

} // namespace
