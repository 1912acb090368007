// The positional layouts of the UPS, power-meter and battery views, driven
// with value lists alone.
#include <gtest/gtest.h>

#include "JsonOut.h"
#include "ViewMappings.h"

using namespace Rules;

namespace {

// `count` values "v0", "v1", ...; ids run backwards so that only the
// position can place them.
Iot::ListUiPropValue Values(int count)
{
    Iot::ListUiPropValue list;
    for (int i = 0; i < count; ++i) {
        Iot::SUiPropValue& value = list.emplace_back();
        value.ui_prop_id = count - 1 - i;
        value.prop_value = "v" + std::to_string(i);
        value.alarm_info = "alarm" + std::to_string(i);
    }
    return list;
}

// Spells the text that Values() puts at position i, so the expected tables below read as positions
// in the received list.
std::string V(int i)
{
    return "v" + std::to_string(i);
}

} // namespace

TEST(UpsMapping, ShortListsAreIgnored)
{
    EXPECT_FALSE(MapUpsValues(Values(0)));
    EXPECT_FALSE(MapUpsValues(Values(16)));
    EXPECT_TRUE(MapUpsValues(Values(17)));
}

TEST(UpsMapping, SeventeenValuesGoToTheirCellsByPosition)
{
    const auto texts = MapUpsValues(Values(17));
    ASSERT_TRUE(texts);
    // The first nine values fill the cells in list order. The closing "50" is a fixed text that
    // comes from no value in the list.
    const std::vector<SCellText> out{
        {0, 1, V(0)}, {0, 2, V(1)}, {0, 3, V(2)}, {1, 1, V(3)}, {1, 2, V(4)},
        {1, 3, V(5)}, {2, 1, V(6)}, {2, 2, V(7)}, {2, 3, V(8)}, {3, 2, "50"},
    };
    EXPECT_EQ(texts->outCells, out);
    // Here the order is not that of the list: positions 12, 10, 9 and 11 feed the four cells, so a
    // simple running index would put them in the wrong places.
    const std::vector<SCellText> power{{0, 1, V(12)}, {0, 3, V(10)}, {1, 1, V(9)}, {1, 3, V(11)}};
    EXPECT_EQ(texts->powerCells, power);
    EXPECT_EQ(texts->hp, V(13));
    EXPECT_EQ(texts->sideSts, V(15));
    EXPECT_EQ(texts->upsSts, V(16));
    EXPECT_EQ(texts->lowBatteryLamp, 1); // "v14" is not "正常"
}

TEST(UpsMapping, ValuesAfterTheSeventeenthAreNotShown)
{
    const auto first = MapUpsValues(Values(17));
    // With 25 values the ids count down from 24 instead of 16, so the same position carries a
    // different id than in the shorter list. Equal results therefore also show that ids play no
    // part.
    Iot::ListUiPropValue longer = Values(25);
    // The same first 17 values as Values(17) (ids aside).
    const auto texts = MapUpsValues(longer);
    ASSERT_TRUE(first && texts);
    EXPECT_EQ(texts->outCells, first->outCells);
    EXPECT_EQ(texts->powerCells, first->powerCells);
    EXPECT_EQ(texts->hp, first->hp);
    EXPECT_EQ(texts->sideSts, first->sideSts);
    EXPECT_EQ(texts->upsSts, first->upsSts);
}

TEST(UpsMapping, OnlyTheExactGbkNormalGivesTheGreenLamp)
{
    struct Case {
        std::string value;
        int lamp;
    };
    // The lamp compares bytes, without trimming or decoding. Anything but the exact four GBK bytes
    // gives 1, including an empty value, so an unknown state is shown as a low battery.
    const Case cases[] = {
        {"\xD5\xFD\xB3\xA3", 0}, // "正常" in GBK
        {"\xD5\xFD\xB3\xA3 ", 1}, // followed by a blank
        {" \xD5\xFD\xB3\xA3", 1},
        {"", 1},
        {FakeHost::Gbk("异常"), 1},
        {"\xE6\xAD\xA3\xE5\xB8\xB8", 1}, // "正常" in UTF-8: not the host's text
        {"\xD5\xFD", 1}, // "正" alone
    };
    for (const Case& c : cases) {
        Iot::ListUiPropValue values = Values(17);
        // Position 14 drives the lamp alone; its text appears in none of the cells.
        values[14].prop_value = c.value;
        const auto texts = MapUpsValues(values);
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->lowBatteryLamp, c.lamp) << c.value;
    }
}

TEST(UpsMapping, TextsAreKeptAsReceived)
{
    // The mapping neither decodes nor replaces anything: empty texts and invalid bytes pass
    // through to the cells unchanged.
    Iot::ListUiPropValue values = Values(17);
    values[0].prop_value = "220.5V";
    values[1].prop_value = "";
    values[13].prop_value = FakeHost::Gbk("市电正常");
    values[16].prop_value = "\xFF"; // not GBK: the view decodes it
    const auto texts = MapUpsValues(values);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->outCells[0].text, "220.5V");
    EXPECT_EQ(texts->outCells[1].text, "");
    EXPECT_EQ(texts->hp, FakeHost::Gbk("市电正常"));
    EXPECT_EQ(texts->upsSts, "\xFF");
}

TEST(VoltMapping, FifteenValuesFillTheTwelvePhaseCellsOnePhaseAfterTheOther)
{
    EXPECT_FALSE(MapVoltValues(Values(14)));
    const auto cells = MapVoltValues(Values(15));
    ASSERT_TRUE(cells);
    // Value i of the first twelve goes to {i % 4, i / 4 + 1}: value 6 gives {2, 2} and value 11
    // gives {3, 3}. Values 12 to 14 must be present for the list to be accepted but are not shown,
    // and "50" is again a fixed text.
    const std::vector<SCellText> expected{
        {0, 1, V(0)}, {1, 1, V(1)}, {2, 1, V(2)}, {3, 1, V(3)},  {0, 2, V(4)},  {1, 2, V(5)}, {2, 2, V(6)},
        {3, 2, V(7)}, {0, 3, V(8)}, {1, 3, V(9)}, {2, 3, V(10)}, {3, 3, V(11)}, {4, 2, "50"},
    };
    EXPECT_EQ(*cells, expected);
    const auto longer = MapVoltValues(Values(20));
    ASSERT_TRUE(longer);
    EXPECT_EQ(*longer, expected);
}

TEST(BatMapping, FiftySixValuesGiveFiftyCellsAndSixTotals)
{
    EXPECT_FALSE(MapBatValues(Values(55)));
    const auto texts = MapBatValues(Values(56));
    ASSERT_TRUE(texts);
    // The size is asserted first because front() and back() on an empty vector are undefined.
    ASSERT_EQ(texts->cells.size(), 50u);
    EXPECT_EQ(texts->cells.front(), V(0));
    EXPECT_EQ(texts->cells.back(), V(49));
    // The totals start at position 50 and fill two columns row by row: value 50 + k goes to {k /
    // 2, 1 + 2 * (k % 2)}, so value 53, with k = 3, lands in {1, 3}.
    const std::vector<SCellText> sums{{0, 1, V(50)}, {0, 3, V(51)}, {1, 1, V(52)},
                                      {1, 3, V(53)}, {2, 1, V(54)}, {2, 3, V(55)}};
    EXPECT_EQ(texts->sumCells, sums);
    const auto longer = MapBatValues(Values(70));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->cells, texts->cells);
    EXPECT_EQ(longer->sumCells, sums);
}
