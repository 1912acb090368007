/*
 * Turns a device's value list into positioned texts for the UPS, power-meter and battery views.
 * Each mapper checks the length of the list first and returns nullopt when it is too short, so a
 * view gets a full set of texts or none. ValueText relies on that check, as it indexes without one
 * of its own.
 */
#include "ViewMappings.h"

#include "WireTexts.h"

namespace Rules {

namespace {

std::string ValueText(const Iot::ListUiPropValue& values, int position)
{
    return values[static_cast<size_t>(position)].prop_value;
}

} // namespace

std::optional<SUpsTexts> MapUpsValues(const Iot::ListUiPropValue& values)
{
    if (values.size() < static_cast<size_t>(kUpsValueCount))
        return std::nullopt;
    SUpsTexts texts;
    // k runs along the rows, three phases in each: value 5 goes to row 1, column 3.
    for (int k = 0; k < 9; ++k)
        texts.outCells.push_back({k / 3, kPhaseA + k % 3, ValueText(values, k)});
    texts.outCells.push_back({3, kPhaseB, FixedFrequencyText()});

    texts.powerCells = {
        {0, 1, ValueText(values, 12)},
        {0, 3, ValueText(values, 10)},
        {1, 1, ValueText(values, 9)},
        {1, 3, ValueText(values, 11)},
    };
    texts.hp = ValueText(values, 13);
    texts.lowBatteryLamp = values[14].prop_value == Iot::Detail::kTextNormal ? 0 : 1;
    texts.sideSts = ValueText(values, 15);
    texts.upsSts = ValueText(values, 16);
    return texts;
}

std::optional<std::vector<SCellText>> MapVoltValues(const Iot::ListUiPropValue& values)
{
    if (values.size() < static_cast<size_t>(kVoltValueCount))
        return std::nullopt;
    std::vector<SCellText> cells;
    // Here k runs down the columns instead: value 6 goes to row 2, column 2.
    for (int k = 0; k < 12; ++k)
        cells.push_back({k % 4, kPhaseA + k / 4, ValueText(values, k)});
    cells.push_back({4, kPhaseB, FixedFrequencyText()});
    return cells;
}

std::optional<SBatTexts> MapBatValues(const Iot::ListUiPropValue& values)
{
    if (values.size() < static_cast<size_t>(kBatValueCount))
        return std::nullopt;
    SBatTexts texts;
    for (int i = 0; i < kBatCellCount; ++i)
        texts.cells.push_back(ValueText(values, i));
    // The sums follow the cell voltages, two to a row: k = 3 puts value 53 in row 1, column 3.
    for (int k = 0; k < 6; ++k)
        texts.sumCells.push_back({k / 2, k % 2 == 0 ? 1 : 3, ValueText(values, kBatCellCount + k)});
    return texts;
}

} // namespace Rules
